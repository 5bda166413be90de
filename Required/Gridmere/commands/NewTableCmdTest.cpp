// New Table as one step: the table with its stores, defaults, rows and
// columns and its anchor in a story; undone without a trace and redone under
// the same UIDs; a part that fails fails it whole.
#include "Platform/Host/Text/StoryPart.h"
#include "Platform/Public/ICmdUtils.h"
#include "Platform/Public/IOwnedItem.h"
#include "Platform/Public/ITextModel.h"
#include "Platform/Public/InterfacePtr.h"
#include "Platform/Public/Utils.h"
#include "Platform/Host/Database/DataBase.h"
#include "Platform/Public/DataInterfaces.h"
#include "Required/Gridmere/GridmereIDs.h"
#include "Platform/Public/IDocument.h"
#include "Required/Gridmere/attributes/ITableAttrList.h"
#include "Required/Gridmere/attributes/ITableAttributes.h"
#include "Required/Gridmere/celltext/ITableCellText.h"
#include "Required/Gridmere/frame/ITableStoryText.h"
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

// A copy of a table for a table frame standing at a table's character in a
// story of this document or of another: the copy holds the source's grid,
// stores and cells but none of its story and frames, and is one step.
TEST_F(NewTableCmdTest, ACopiedTableForFramesBringsNoStoryOrFrameAndIsUndoneAndRedone)
{
    UID source = kInvalidUID;
    ASSERT_EQ(NewTable(m_db, m_story, 10, 3, 2, &source), 0);
    InterfacePtr<IGridmere> sourceGrid(m_db, source, IGridmere::kDefaultIID);
    InterfacePtr<ITableCellText> sourceText(InterfacePtr<IZelUnknown>(sourceGrid->QueryTextCellStore()),
                                            ITableCellText::kDefaultIID);
    ASSERT_EQ(sourceText->SetCellText({1, 1}, WideString(u"kept"), 1), 0);
    const UID sourceFrame = InterfacePtr<ITableStoryLink>(m_db, source, ITableStoryLink::kDefaultIID)->GetOwnedItem();

    struct Case {
        const char* name;
        bool otherDocument;
    };
    for (const Case& c : {Case{"into the same document", false}, Case{"into another document", true}}) {
        SCOPED_TRACE(c.name);
        IDataBase* db = c.otherDocument ? m_host.NewDocument() : m_db;
        const UID story = host::NewStory(db);
        InterfacePtr<ITextModel> model(db, story, ITextModel::kDefaultIID);
        db->BeginTransaction("Text with a table frame");
        model->Insert(0, WideString(std::u16string(u"ab\x16") + u"\x17\x17"));
        const UID frame = db->NewUID(kTableFrameBoss);
        InterfacePtr<IOwnedItemStrand> strand(
            static_cast<IOwnedItemStrand*>(model->QueryStrand(kOwnedItemStrandBoss, IOwnedItemStrand::kDefaultIID)));
        ASSERT_TRUE(strand && strand->AnchorItem(2, frame));
        db->EndTransaction();
        auto copyFor = [&](const UIDRef& from, UID item, UID* table) {
            InterfacePtr<ICommand> cmd(m_cmds->CreateCommand(kCopyTableForFrameCmdBoss));
            InterfacePtr<IUIDData>(cmd, IUIDData::kDefaultIID)->Set(from);
            cmd->SetItemList(UIDList(db, {story, item}));
            const int32_t error = m_cmds->ProcessCommand(cmd);
            ErrorUtils::ZelSetGlobalErrorCode(0);
            *table = error == 0 && cmd->GetItemList()->Length() == 1 ? (*cmd->GetItemList())[0] : kInvalidUID;
            return error;
        };
        auto image = [db] {
            auto* host = static_cast<host::DataBase*>(db);
            host->WriteBackAll();
            return host->StoredImage();
        };
        const ClassID storyClass = db->GetClass(story);
        const size_t stories = db->UIDsOfClass(storyClass).size();
        const size_t tableFrames = db->UIDsOfClass(kTableFrameBoss).size();
        // The document's table defaults, made when first asked for.
        InterfacePtr<IDocument> document(db, db->GetRootUID(), IDocument::kDefaultIID);
        InterfacePtr<IWorkspaceTableDefaults> workspace(db, document->GetDocWorkSpace(), IWorkspaceTableDefaults::kDefaultIID);
        ASSERT_TRUE(workspace);
        const UID documentDefaults = workspace->GetOrCreateDefaults(workspace);
        const size_t defaults = db->UIDsOfClass(kTableDefaultsBoss).size();
        const int32_t objects = db->CountUIDs();
        const auto before = image();

        UID table = kInvalidUID;
        EXPECT_EQ(copyFor(UIDRef(m_db, m_story), frame, &table), 1) << "a source that is no table";
        EXPECT_EQ(db->CountUIDs(), objects);
        ASSERT_EQ(copyFor(UIDRef(m_db, source), frame, &table), 0);
        ASSERT_NE(table, kInvalidUID);
        EXPECT_EQ(db->UIDsOfClass(storyClass).size(), stories) << "no story came along";
        EXPECT_EQ(db->UIDsOfClass(kTableFrameBoss).size(), tableFrames) << "no frame came along";
        EXPECT_EQ(db->UIDsOfClass(kTableDefaultsBoss).size(), defaults) << "the document's defaults serve";
        InterfacePtr<ITableLayout> layout(db, frame, ITableLayout::kDefaultIID);
        auto check = [&] {
            InterfacePtr<IGridmere> grid(db, table, IGridmere::kDefaultIID);
            ASSERT_TRUE(grid);
            EXPECT_EQ(grid->GetRowCount(), 3);
            EXPECT_EQ(grid->GetColumnCount(), 2);
            EXPECT_EQ(grid->GetGridID({1, 1}), sourceGrid->GetGridID({1, 1})) << "the cells as they were";
            EXPECT_EQ(layout->GetTableRef(), UIDRef(db, table)) << "the frame shows the copy";
            InterfacePtr<ITableStoryLink> link(db, table, ITableStoryLink::kDefaultIID);
            EXPECT_EQ(link->GetOwnedItem(), frame);
            EXPECT_EQ(link->GetStoryRef().GetUID(), kInvalidUID) << "the caller attaches it";
            InterfacePtr<ITableFrameList> frames(db, table, ITableFrameList::kDefaultIID);
            for (int32_t row = 0; row < 3; ++row)
                EXPECT_NE(frames->GetFrameForRow(row), sourceFrame);
            EXPECT_EQ(InterfacePtr<ITableStoryText>(db, table, ITableStoryText::kDefaultIID)->IsTextPresent(), kFalse);
            EXPECT_EQ(InterfacePtr<ITableAttributes>(db, table, ITableAttributes::kDefaultIID)->GetDefaultsUID(),
                      documentDefaults);
            const UIDRef ref(db, table);
            EXPECT_EQ(db->GetClass(testing::GridmereTestHost::CellList(ref)), kTableCellListBoss);
            EXPECT_NE(testing::GridmereTestHost::CellList(ref), testing::GridmereTestHost::CellList(UIDRef(m_db, source)));
        };
        check();
        const int32_t made = db->CountUIDs();
        const auto after = image();
        const int32_t steps = m_cmds->GetUndoCount();

        ASSERT_EQ(m_cmds->Undo(), 0);
        EXPECT_EQ(db->CountUIDs(), objects);
        EXPECT_TRUE(image() == before) << "the frame as it stood, without a table";
        EXPECT_EQ(layout->GetTableRef().GetUID(), kInvalidUID);
        ASSERT_EQ(m_cmds->Redo(), 0);
        EXPECT_EQ(db->CountUIDs(), made);
        EXPECT_TRUE(image() == after) << "the same copy under the same UIDs";
        check();
        EXPECT_EQ(m_cmds->GetUndoCount(), steps);

        // A frame showing a table already is refused before anything is made.
        UID refused = kInvalidUID;
        EXPECT_EQ(copyFor(UIDRef(m_db, source), frame, &refused), 1);
        EXPECT_EQ(db->CountUIDs(), made);
        EXPECT_EQ(m_cmds->GetUndoCount(), steps);
        // The source stays as it was.
        InterfacePtr<ITableStoryLink> sourceLink(m_db, source, ITableStoryLink::kDefaultIID);
        EXPECT_EQ(sourceLink->GetStoryRef().GetUID(), m_story);
        EXPECT_EQ(sourceLink->GetOwnedItem(), sourceFrame);
    }
}

} // namespace
} // namespace gridmere
