// A table put into its story at a text index and taken out again: the
// anchor character, the table frame as the owned item at it, and the table's
// link, each undone and redone through the host's steps.
#include "Platform/Host/Text/StoryPart.h"
#include "Platform/Public/DataInterfaces.h"
#include "Platform/Public/ICmdUtils.h"
#include "Platform/Public/IOwnedItem.h"
#include "Platform/Public/ITextModel.h"
#include "Platform/Public/InterfacePtr.h"
#include "Platform/Public/Utils.h"
#include "Required/Gridmere/GridmereIDs.h"
#include "Required/Gridmere/frame/ITableLayout.h"
#include "Required/Gridmere/grid/IGridmere.h"
#include "Required/Gridmere/grid/ITableStoryLink.h"
#include "Required/Gridmere/testing/StoryFixture.h"

#include <gtest/gtest.h>

#include <string>

namespace gridmere {
namespace {

class TableAnchorCmdsTest : public testing::StoryFixture {
protected:
    void SetUp() override
    {
        StoryFixture::SetUp();
        if (HasFatalFailure())
            return;
        m_table = m_host.NewTable(m_db, 3, 2);
        m_link = InterfacePtr<ITableStoryLink>(m_table, ITableStoryLink::kDefaultIID);
    }
    int32_t Anchor(const UIDRef& table, int32_t index)
    {
        InterfacePtr<ICommand> cmd(m_cmds->CreateCommand(kAnchorTableCmdBoss));
        InterfacePtr<IIntData>(cmd, IIntData::kDefaultIID)->Set(index);
        cmd->SetItemList(UIDList(m_db, {table.GetUID(), m_story}));
        const int32_t error = m_cmds->ProcessCommand(cmd);
        ErrorUtils::ZelSetGlobalErrorCode(0);
        return error;
    }
    int32_t Unanchor()
    {
        InterfacePtr<ICommand> cmd(m_cmds->CreateCommand(kUnanchorTableCmdBoss));
        cmd->SetItemList(UIDList(m_db, {m_table.GetUID()}));
        return m_cmds->ProcessCommand(cmd);
    }
    std::u16string Text()
    {
        WideString text;
        m_model->GetText(0, m_model->TotalLength(), &text);
        return text.Get();
    }
    InterfacePtr<IOwnedItemStrand> Strand()
    {
        return InterfacePtr<IOwnedItemStrand>(
            static_cast<IOwnedItemStrand*>(m_model->QueryStrand(kOwnedItemStrandBoss, IOwnedItemStrand::kDefaultIID)));
    }
    size_t Frames() { return m_db->UIDsOfClass(kTableFrameBoss).size(); }
    // Anchored at 10: the character, the frame as the owned item there, the link.
    void ExpectAnchored(UID frame)
    {
        EXPECT_EQ(Text(), std::u16string(u"0123456789\x16" u"abc\r"));
        EXPECT_EQ(Strand()->GetItemAt(10), frame);
        EXPECT_EQ(m_link->GetStoryRef().GetUID(), m_story);
        EXPECT_EQ(m_link->GetOwnedItem(), frame);
        EXPECT_EQ(m_link->GetTextIndex(), 10);
        InterfacePtr<ITableLayout> layout(m_db, frame, ITableLayout::kDefaultIID);
        ASSERT_TRUE(layout);
        EXPECT_EQ(layout->GetTableRef(), m_table);
        EXPECT_EQ(layout->GetGridArea(), GridArea(0, 0, 0, 2)) << "empty at row 0";
        EXPECT_TRUE(layout->IsAnchorFrame());
    }
    void ExpectNotAnchored(UID frame)
    {
        EXPECT_EQ(Text(), std::u16string(u"0123456789abc\r"));
        EXPECT_FALSE(frame != kInvalidUID && m_db->IsValidUID(frame)) << "no frame object";
        EXPECT_EQ(Frames(), 0u);
        EXPECT_EQ(Strand()->GetItemAt(10), kInvalidUID) << "no owned item";
        EXPECT_EQ(m_link->GetStoryRef().GetUID(), kInvalidUID);
        EXPECT_EQ(m_link->GetOwnedItem(), kInvalidUID);
    }

    Utils<ICmdUtils> m_cmds;
    UIDRef m_table;
    InterfacePtr<ITableStoryLink> m_link;
};

TEST_F(TableAnchorCmdsTest, AnchoringIsUndoneWithoutATraceAndRedoneUnderTheSameFrame)
{
    ASSERT_EQ(Anchor(m_table, 10), 0);
    ASSERT_EQ(Frames(), 1u);
    const UID frame = m_link->GetOwnedItem();
    ExpectAnchored(frame);
    ASSERT_EQ(m_cmds->Undo(), 0);
    ExpectNotAnchored(frame);
    ASSERT_EQ(m_cmds->Redo(), 0);
    ExpectAnchored(frame);

    // Out again, reading story and place from the table itself.
    ASSERT_EQ(Unanchor(), 0);
    ExpectNotAnchored(frame);
    ASSERT_EQ(m_cmds->Undo(), 0);
    ExpectAnchored(frame);
}

TEST_F(TableAnchorCmdsTest, ARefusedAnchorLeavesNothing)
{
    const struct {
        const char* what;
        int32_t index;
        bool inStoryAlready;
    } cases[] = {
        {"no place", -1, false},
        {"past the story's end", 40, false},
        {"a table already in a story", 3, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const UIDRef table = m_host.NewTable(m_db, 2, 2);
        if (c.inStoryAlready)
            InterfacePtr<ITableStoryLink>(table, ITableStoryLink::kDefaultIID)->SetStory(m_story);
        const int32_t steps = m_cmds->GetUndoCount();
        EXPECT_EQ(Anchor(table, c.index), 1);
        EXPECT_EQ(Text(), std::u16string(u"0123456789abc\r"));
        EXPECT_EQ(Frames(), 0u);
        EXPECT_EQ(m_cmds->GetUndoCount(), steps) << "no step stays";
    }
}

TEST_F(TableAnchorCmdsTest, RowCharactersFollowTheRowsAfterTheAnchor)
{
    const UIDRef table = m_host.NewTable(m_db, 1, 2);
    ASSERT_EQ(Anchor(table, 10), 0);
    InterfacePtr<IGridmere> grid(table, IGridmere::kDefaultIID);
    grid->InsertRows({1, 2}, kFalse, 12.0, 0, UndoerRequest::kNotRequired);
    EXPECT_EQ(Text(), std::u16string(u"0123456789\x16\x17\x17" u"abc\r"));
    grid->InsertRows({0, 1}, kFalse, 12.0, 0, UndoerRequest::kNotRequired);
    EXPECT_EQ(Text(), std::u16string(u"0123456789\x16\x17\x17\x17" u"abc\r")) << "the anchor stays first";
    grid->DeleteRows({0, 3}, UndoerRequest::kNotRequired);
    EXPECT_EQ(Text(), std::u16string(u"0123456789\x16" u"abc\r")) << "one row left: its anchor";
}

} // namespace
} // namespace gridmere
