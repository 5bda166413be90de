// New Table as one step: the table with its stores, defaults, rows and
// columns and its anchor in a story; undone without a trace and redone under
// the same UIDs; a part that fails fails it whole.
#include "Platform/Host/Text/StoryPart.h"
#include "Platform/Public/ICmdUtils.h"
#include "Platform/Public/IOwnedItem.h"
#include "Platform/Public/ITextModel.h"
#include "Platform/Public/InterfacePtr.h"
#include "Platform/Public/Utils.h"
#include "Required/Gridmere/GridmereIDs.h"
#include "Required/Gridmere/commands/ITableCommandData.h"
#include "Required/Gridmere/frame/ITableFrameList.h"
#include "Required/Gridmere/frame/ITableLayout.h"
#include "Required/Gridmere/grid/IGridmere.h"
#include "Required/Gridmere/grid/ITableGeometry.h"
#include "Required/Gridmere/grid/ITableStoryLink.h"
#include "Required/Gridmere/testing/StoryFixture.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace gridmere {
namespace {

class NewTableCmdTest : public testing::StoryFixture {
protected:
    // New Table; the new table's UID (kInvalidUID when it failed).
    int32_t NewTable(IDataBase* db, UID story, int32_t index, int32_t rows, int32_t columns, UID* table = nullptr)
    {
        InterfacePtr<ICommand> cmd(m_cmds->CreateCommand(kNewTableCmdBoss));
        InterfacePtr<INewTableCmdData>(cmd, INewTableCmdData::kDefaultIID)
            ->Set(db, story, index, rows, columns, 14.0, 60.0, kTextCellStoryThreadBoss);
        const int32_t error = m_cmds->ProcessCommand(cmd);
        ErrorUtils::ZelSetGlobalErrorCode(0);
        if (table)
            *table = error == 0 && cmd->GetItemList()->Length() == 1 ? (*cmd->GetItemList())[0] : kInvalidUID;
        return error;
    }
    std::u16string Text()
    {
        WideString text;
        m_model->GetText(0, m_model->TotalLength(), &text);
        return text.Get();
    }
    // Every live UID with its class.
    std::set<std::pair<uint32_t, uint32_t>> Objects()
    {
        std::set<std::pair<uint32_t, uint32_t>> out;
        for (ClassID cls : {kTableModelBoss, kTableCellListBoss, kGridIDAllocatorBoss, kTableFrameBoss})
            for (UID uid : m_db->UIDsOfClass(cls))
                out.insert({uid.Get(), cls.Get()});
        return out;
    }

    Utils<ICmdUtils> m_cmds;
};

TEST_F(NewTableCmdTest, ATableAnchoredAtIndexTenIsOneStepUndoneAndRedoneUnderTheSameUIDs)
{
    const auto before = Objects();
    UID table = kInvalidUID;
    ASSERT_EQ(NewTable(m_db, m_story, 10, 3, 2, &table), 0);
    ASSERT_NE(table, kInvalidUID);
    auto check = [&] {
        InterfacePtr<IGridmere> grid(m_db, table, IGridmere::kDefaultIID);
        ASSERT_TRUE(grid);
        EXPECT_EQ(grid->GetRowCount(), 3);
        EXPECT_EQ(grid->GetColumnCount(), 2);
        InterfacePtr<ITableGeometry> geometry(m_db, table, ITableGeometry::kDefaultIID);
        EXPECT_EQ(double(geometry->GetRowsHeight(0, 3)), 42.0);
        EXPECT_EQ(double(geometry->GetColumnsWidth(0, 2)), 120.0);
        // The anchor and two row characters, then the six cells' threads.
        EXPECT_EQ(Text(), std::u16string(u"0123456789\x16\x17\x17" u"abc\r") + std::u16string(6, u'\r'));
        InterfacePtr<ITableStoryLink> link(m_db, table, ITableStoryLink::kDefaultIID);
        EXPECT_EQ(link->GetStoryRef().GetUID(), m_story);
        EXPECT_EQ(link->GetTextIndex(), 10);
        InterfacePtr<ITableFrameList> frames(m_db, table, ITableFrameList::kDefaultIID);
        EXPECT_EQ(frames->GetFrameForRow(2), link->GetOwnedItem()) << "the anchor frame starts at row 0";
        const UIDRef ref(m_db, table);
        EXPECT_EQ(m_db->GetClass(testing::GridmereTestHost::CellList(ref)), kTableCellListBoss);
        EXPECT_EQ(m_db->GetClass(testing::GridmereTestHost::Allocator(ref)), kGridIDAllocatorBoss);
    };
    check();
    const auto made = Objects();
    EXPECT_EQ(made.size(), before.size() + 4) << "table, allocator, cell list, frame";
    const int32_t steps = m_cmds->GetUndoCount();

    ASSERT_EQ(m_cmds->Undo(), 0);
    EXPECT_EQ(Objects(), before) << "no table, store or frame";
    EXPECT_EQ(Text(), std::u16string(u"0123456789abc\r"));
    InterfacePtr<IOwnedItemStrand> strand(
        static_cast<IOwnedItemStrand*>(m_model->QueryStrand(kOwnedItemStrandBoss, IOwnedItemStrand::kDefaultIID)));
    EXPECT_EQ(strand->GetItemAt(10), kInvalidUID) << "no owned item";
    ASSERT_EQ(m_cmds->Redo(), 0);
    EXPECT_EQ(Objects(), made) << "the same UIDs";
    check();
    EXPECT_EQ(m_cmds->GetUndoCount(), steps);
}

TEST_F(NewTableCmdTest, APartThatFailsLeavesNothingAndItsErrorReachesTheCaller)
{
    const auto before = Objects();
    const int32_t steps = m_cmds->GetUndoCount();
    const struct {
        const char* what;
        bool database;
        int32_t index;
    } cases[] = {
        {"an anchor past the story's end", true, 99},
        {"no database", false, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(NewTable(c.database ? m_db : nullptr, m_story, c.index, 3, 2), 1);
        EXPECT_EQ(Objects(), before);
        EXPECT_EQ(Text(), std::u16string(u"0123456789abc\r"));
        EXPECT_EQ(m_cmds->GetUndoCount(), steps);
    }
}

TEST_F(NewTableCmdTest, WithoutAStoryOrPlaceTheTableStandsUnanchored)
{
    for (const auto& [story, index] : {std::pair{kInvalidUID, 3}, std::pair{m_story, -1}}) {
        UID table = kInvalidUID;
        ASSERT_EQ(NewTable(m_db, story, index, 2, 2, &table), 0);
        InterfacePtr<ITableStoryLink> link(m_db, table, ITableStoryLink::kDefaultIID);
        EXPECT_EQ(link->GetStoryRef().GetUID(), kInvalidUID);
        EXPECT_EQ(Text(), std::u16string(u"0123456789abc\r"));
        EXPECT_TRUE(m_db->UIDsOfClass(kTableFrameBoss).empty());
    }
}

// A table frame standing at a table's character with no table, as text that
// holds one arrives pasted or given back.
TEST_F(NewTableCmdTest, ATableForFramesUndoneAndRedone)
{
    m_db->BeginTransaction("Text with a table frame");
    m_model->Insert(10, WideString(std::u16string(1, u'\x16')));
    const UID frame = m_db->NewUID(kTableFrameBoss);
    InterfacePtr<IOwnedItemStrand> strand(
        static_cast<IOwnedItemStrand*>(m_model->QueryStrand(kOwnedItemStrandBoss, IOwnedItemStrand::kDefaultIID)));
    ASSERT_TRUE(strand && strand->AnchorItem(10, frame));
    m_db->EndTransaction();
    auto forFrame = [&](UID item, UID* table) {
        InterfacePtr<ICommand> cmd(m_cmds->CreateCommand(kNewTableForFrameCmdBoss));
        InterfacePtr<INewTableCmdData>(cmd, INewTableCmdData::kDefaultIID)
            ->Set(m_db, m_story, -1, 3, 0, 0.0, 0.0, kTextCellStoryThreadBoss);
        cmd->SetItemList(UIDList(m_db, {item}));
        const int32_t error = m_cmds->ProcessCommand(cmd);
        ErrorUtils::ZelSetGlobalErrorCode(0);
        *table = error == 0 && cmd->GetItemList()->Length() == 1 ? (*cmd->GetItemList())[0] : kInvalidUID;
        return error;
    };
    const auto before = Objects();
    UID table = kInvalidUID;
    ASSERT_EQ(forFrame(frame, &table), 0);
    ASSERT_NE(table, kInvalidUID);
    InterfacePtr<ITableLayout> layout(m_db, frame, ITableLayout::kDefaultIID);
    auto check = [&] {
        InterfacePtr<IGridmere> grid(m_db, table, IGridmere::kDefaultIID);
        ASSERT_TRUE(grid);
        EXPECT_EQ(grid->GetRowCount(), 0) << "the rows come with the cells given back";
        EXPECT_EQ(layout->GetTableRef(), UIDRef(m_db, table)) << "the frame shows the new table";
        InterfacePtr<ITableStoryLink> link(m_db, table, ITableStoryLink::kDefaultIID);
        EXPECT_EQ(link->GetOwnedItem(), frame);
        EXPECT_EQ(link->GetStoryRef().GetUID(), kInvalidUID) << "the caller attaches it";
        const UIDRef ref(m_db, table);
        EXPECT_EQ(m_db->GetClass(testing::GridmereTestHost::CellList(ref)), kTableCellListBoss);
        EXPECT_EQ(m_db->GetClass(testing::GridmereTestHost::Allocator(ref)), kGridIDAllocatorBoss);
        EXPECT_EQ(strand->GetItemAt(10), frame);
    };
    check();
    const auto made = Objects();
    EXPECT_EQ(made.size(), before.size() + 3) << "table, allocator, cell list";
    const int32_t steps = m_cmds->GetUndoCount();

    ASSERT_EQ(m_cmds->Undo(), 0);
    EXPECT_EQ(Objects(), before);
    EXPECT_EQ(layout->GetTableRef().GetUID(), kInvalidUID) << "the frame as it stood";
    EXPECT_EQ(strand->GetItemAt(10), frame);
    ASSERT_EQ(m_cmds->Redo(), 0);
    EXPECT_EQ(Objects(), made) << "the same UIDs";
    check();
    EXPECT_EQ(m_cmds->GetUndoCount(), steps);

    // A frame that shows a table already, and an object that is no table
    // frame, are refused before anything is made.
    for (UID item : {frame, m_story}) {
        UID refused = kInvalidUID;
        EXPECT_EQ(forFrame(item, &refused), 1);
        EXPECT_EQ(Objects(), made);
        EXPECT_EQ(m_cmds->GetUndoCount(), steps);
    }
}

} // namespace
} // namespace gridmere
