// A table's text copied as one unit and pasted into another table: a copy
// of the table made for a table frame in another story, of this document or
// another, or the same table once its text went. The cells' threads come
// keyed to the table they are pasted into, each cell's text with its
// styles where the document is the same; the paste is part of a step that
// undoes and redoes to the same stored bytes, and a paste that cannot go
// in changes nothing and fails.
#include "Platform/Host/Database/DataBase.h"
#include "Platform/Host/Text/StoryPart.h"
#include "Platform/Public/DataInterfaces.h"
#include "Platform/Public/IAttributeStrand.h"
#include "Platform/Public/ICmdUtils.h"
#include "Platform/Public/IHostCommands.h"
#include "Platform/Public/IOwnedItem.h"
#include "Platform/Public/IStoryThreads.h"
#include "Platform/Public/ITextModel.h"
#include "Platform/Public/InterfacePtr.h"
#include "Platform/Public/Utils.h"
#include "Required/Gridmere/GridmereIDs.h"
#include "Required/Gridmere/celltext/ITableCellText.h"
#include "Required/Gridmere/commands/ITableCommandData.h"
#include "Required/Gridmere/commands/ITableCommands.h"
#include "Required/Gridmere/frame/ITableLayout.h"
#include "Required/Gridmere/frame/ITableStoryText.h"
#include "Required/Gridmere/frame/TableTextDeleteRecord.h"
#include "Required/Gridmere/grid/ICellContentStore.h"
#include "Required/Gridmere/grid/IGridmere.h"
#include "Required/Gridmere/grid/ITableCellContent.h"
#include "Required/Gridmere/grid/ITableStoryLink.h"
#include "Required/Gridmere/grid/ITableThreadOrder.h"
#include "Required/Gridmere/testing/StoryFixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace gridmere {
namespace {

// A change made inside one step of the history, which the host's snapshots
// undo and redo.
class FunctionStep final : public UndoableStep {
public:
    FunctionStep(IDataBase* db, std::function<void()> f) : m_db(db), m_f(std::move(f)) {}
    void Do() override { m_f(); }
    void Undo() override {}
    void Redo() override {}
    IDataBase* GetDataBase() override { return m_db; }

private:
    IDataBase* m_db;
    std::function<void()> m_f;
};

class TableStoryTextTest : public testing::StoryFixture {
protected:
    // New Table 3 x 2 at index 10 of "0123456789abc", its cells' texts set
    // and two of them styled: (0, 1) "one" with a character style, (1, 1)
    // two paragraphs the first of which has a paragraph style, (2, 0) "last"
    // merged with (2, 1): five cells keep threads.
    void SetUp() override
    {
        StoryFixture::SetUp();
        m_source = NewTable(m_db, m_story, 10, 3, 2);
        ASSERT_NE(m_source, kInvalidUID);
        InterfacePtr<ITableCellText> text = CellText(UIDRef(m_db, m_source));
        ASSERT_EQ(text->SetCellText({0, 1}, WideString(u"one"), 1), 0);
        ASSERT_EQ(text->SetCellText({1, 1}, WideString(u"two\rlines"), 1), 0);
        ASSERT_EQ(text->SetCellText({2, 0}, WideString(u"last"), 1), 0);
        InterfacePtr<ITableCommands> commands(m_db, m_source, ITableCommands::kDefaultIID);
        ASSERT_EQ(commands->MergeCells({2, 0, 3, 2}), 0);
        const RangeData one = Thread(m_model, UIDRef(m_db, m_source), {0, 1});
        const RangeData two = Thread(m_model, UIDRef(m_db, m_source), {1, 1});
        ASSERT_TRUE(Strand(m_model, kCharacterStrandBoss)->ApplyStyle(one.start, 3, kCharacterStyle));
        ASSERT_TRUE(Strand(m_model, kParagraphStrandBoss)->ApplyStyle(two.start, 4, kParagraphStyle));
        ErrorUtils::ZelSetGlobalErrorCode(0);
    }
    void TearDown() override { ErrorUtils::ZelSetGlobalErrorCode(0); }

    static constexpr UID kCharacterStyle{0x4141};
    static constexpr UID kParagraphStyle{0x4242};

    UID NewTable(IDataBase* db, UID story, int32_t index, int32_t rows, int32_t columns)
    {
        InterfacePtr<ICommand> cmd(m_cmds->CreateCommand(kNewTableCmdBoss));
        InterfacePtr<INewTableCmdData>(cmd, INewTableCmdData::kDefaultIID)
            ->Set(db, story, index, rows, columns, 14.0, 60.0, kTextCellStoryThreadBoss);
        const int32_t error = m_cmds->ProcessCommand(cmd);
        return error == 0 && cmd->GetItemList()->Length() == 1 ? (*cmd->GetItemList())[0] : kInvalidUID;
    }
    static InterfacePtr<ITableCellText> CellText(const UIDRef& table)
    {
        InterfacePtr<IGridmere> grid(table, IGridmere::kDefaultIID);
        return InterfacePtr<ITableCellText>(InterfacePtr<IZelUnknown>(grid->QueryTextCellStore()),
                                            ITableCellText::kDefaultIID);
    }
    static InterfacePtr<ITableStoryText> StoryText(const UIDRef& table)
    {
        return InterfacePtr<ITableStoryText>(table, ITableStoryText::kDefaultIID);
    }
    static InterfacePtr<IAttributeStrand> Strand(ITextModel* story, ClassID kind)
    {
        return InterfacePtr<IAttributeStrand>(
            static_cast<IAttributeStrand*>(story->QueryStrand(kind, IAttributeStrand::kDefaultIID)));
    }
    static RangeData Thread(ITextModel* story, const UIDRef& table, const GridAddress& at)
    {
        InterfacePtr<IGridmere> grid(table, IGridmere::kDefaultIID);
        RangeData r{-1, -1, 0};
        story->GetThreadRange(table.GetUID(), grid->GetGridID(at), &r);
        return r;
    }
    // A story "ab" with a table frame anchored at its row characters (0x16
    // 0x17 0x17 at 2), and the frame.
    std::pair<UID, UID> StoryWithFrame(IDataBase* db)
    {
        const UID story = host::NewStory(db);
        InterfacePtr<ITextModel> model(db, story, ITextModel::kDefaultIID);
        db->BeginTransaction("Text with a table frame");
        model->Insert(0, WideString(std::u16string(u"ab\x16") + u"\x17\x17"));
        const UID frame = db->NewUID(kTableFrameBoss);
        InterfacePtr<IOwnedItemStrand> strand(
            static_cast<IOwnedItemStrand*>(model->QueryStrand(kOwnedItemStrandBoss, IOwnedItemStrand::kDefaultIID)));
        EXPECT_TRUE(strand && strand->AnchorItem(2, frame));
        db->EndTransaction();
        return {story, frame};
    }
    // Copy Table for Frames of the source for the frame; the copy.
    UID CopyTableFor(IDataBase* db, UID story, UID frame)
    {
        InterfacePtr<ICommand> cmd(m_cmds->CreateCommand(kCopyTableForFrameCmdBoss));
        InterfacePtr<IUIDData>(cmd, IUIDData::kDefaultIID)->Set(UIDRef(m_db, m_source));
        cmd->SetItemList(UIDList(db, {story, frame}));
        const int32_t error = m_cmds->ProcessCommand(cmd);
        return error == 0 && cmd->GetItemList()->Length() == 1 ? (*cmd->GetItemList())[0] : kInvalidUID;
    }
    // One step of the history; its error code.
    int32_t Step(IDataBase* db, std::function<void()> f)
    {
        InterfacePtr<ICommand> cmd(m_cmds->CreateCommand(kUndoableStepCmdBoss));
        InterfacePtr<IUndoableStepData>(cmd, IUndoableStepData::kDefaultIID)
            ->SetStep(std::make_unique<FunctionStep>(db, std::move(f)));
        const int32_t error = m_cmds->ProcessCommand(cmd);
        ErrorUtils::ZelSetGlobalErrorCode(0);
        return error;
    }
    // The story's characters (0x16 as <A>, 0x17 as <R>, returns as |), then
    // each anchor's GridID and its thread under the table (start+length).
    static std::string Dump(ITextModel* story, const UIDRef& table)
    {
        WideString all;
        story->GetText(0, story->TotalLength(), &all);
        std::string out;
        for (char16_t ch : all.Get())
            out += ch == 0x16 ? "<A>" : ch == 0x17 ? "<R>" : ch == kParagraphEnd ? "|" : std::string(1, char(ch));
        InterfacePtr<IGridmere> grid(table, IGridmere::kDefaultIID);
        for (auto it = grid->BeginAllCells(), end = grid->EndAllCells(); it != end; ++it) {
            RangeData r;
            const GridID id = grid->GetGridID(*it);
            out += " " + std::to_string(id) + ":";
            out += story->GetThreadRange(table.GetUID(), id, &r)
                       ? std::to_string(r.start) + "+" + std::to_string(r.Length())
                       : "none";
        }
        return out;
    }
    static std::map<uint32_t, std::pair<ClassID, std::vector<uint8_t>>> Image(IDataBase* db)
    {
        auto* host = static_cast<host::DataBase*>(db);
        host->WriteBackAll();
        return host->StoredImage();
    }

    Utils<ICmdUtils> m_cmds;
    UID m_source = kInvalidUID;
};

constexpr UID TableStoryTextTest::kCharacterStyle;
constexpr UID TableStoryTextTest::kParagraphStyle;

TEST_F(TableStoryTextTest, ATablesTextPastedIntoItsCopyInAnotherStoryIsKeyedToTheCopyAndUndoesToTheSameBytes)
{
    const UIDRef source(m_db, m_source);
    const std::string sourceDump = Dump(m_model, source);
    ASSERT_EQ(sourceDump, "0123456789<A><R><R>abc||one||two|lines|last| 0:17+1 1:18+4 2:22+1 3:23+10 4:33+5");
    const auto sourceImage = Image(m_db);
    std::unique_ptr<TableTextDeleteRecord> record(StoryText(source)->CopyText());
    ASSERT_TRUE(record);
    EXPECT_EQ(record->GetStart(), 17);
    EXPECT_EQ(record->GetLength(), 21);
    EXPECT_EQ(Dump(m_model, source), sourceDump) << "a copy leaves the text where it is";
    EXPECT_TRUE(Image(m_db) == sourceImage);
    EXPECT_TRUE(StoryText(source)->IsTextPresent());

    struct Case {
        const char* name;
        bool otherDocument;
    };
    for (const Case& c : {Case{"into the same document", false}, Case{"into another document", true}}) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<TableTextDeleteRecord> copy(StoryText(source)->CopyText());
        ASSERT_TRUE(copy);
        IDataBase* db = c.otherDocument ? m_host.NewDocument() : m_db;
        const std::pair<UID, UID> placed = StoryWithFrame(db);
        const UID story = placed.first;
        const UIDRef table(db, CopyTableFor(db, story, placed.second));
        ASSERT_NE(table.GetUID(), kInvalidUID);
        InterfacePtr<ITextModel> model(db, story, ITextModel::kDefaultIID);
        const auto before = Image(db);
        ASSERT_EQ(Step(db,
                       [&] {
                           InterfacePtr<ITableStoryLink>(table, ITableStoryLink::kDefaultIID)->Attach(story);
                           StoryText(table)->PasteText(copy.get(), 0);
                       }),
                  0);
        const std::string after = Dump(model, table);
        EXPECT_EQ(after, "ab<A><R><R>||one||two|lines|last| 0:6+1 1:7+4 2:11+1 3:12+10 4:22+5");
        EXPECT_EQ(copy->GetCopy(), nullptr) << "the copied text is given up";
        EXPECT_TRUE(StoryText(table)->IsTextPresent());
        EXPECT_FALSE(InterfacePtr<ITableThreadOrder>(table, ITableThreadOrder::kDefaultIID)->GetFlag());
        EXPECT_EQ(InterfacePtr<ICellAddressCmdData>(table, IID_ISTOREDCELLADDRESS)->GetAddress(), (GridAddress{-1, -1}));
        // Each cell's text is its content's thread, found through the table.
        InterfacePtr<ITableStoryLink> link(table, ITableStoryLink::kDefaultIID);
        EXPECT_EQ(link->GetTextRange(), (RangeData{6, 27, 0}));
        InterfacePtr<ICellContentStore> contents(table, ICellContentStore::kDefaultIID);
        InterfacePtr<IZelUnknown> content(contents->QueryCellContent({1, 1}));
        InterfacePtr<ITextStoryThread> thread(content, ITextStoryThread::kDefaultIID);
        ASSERT_TRUE(thread);
        int32_t span = 0;
        EXPECT_EQ(thread->GetTextStart(&span), 12);
        EXPECT_EQ(span, 10);
        // The styles are the document's: another document gets the text alone.
        const UID paragraph = c.otherDocument ? kInvalidUID : kParagraphStyle;
        const UID character = c.otherDocument ? kInvalidUID : kCharacterStyle;
        EXPECT_EQ(Strand(model, kParagraphStrandBoss)->GetStyleUID(12, nullptr, nullptr), paragraph);
        EXPECT_EQ(Strand(model, kParagraphStrandBoss)->GetStyleUID(17, nullptr, nullptr), kInvalidUID)
            << "the second paragraph had none";
        EXPECT_EQ(Strand(model, kCharacterStrandBoss)->GetStyleUID(8, nullptr, nullptr), character);
        EXPECT_EQ(Dump(m_model, source), sourceDump) << "the source as it was";

        const auto pasted = Image(db);
        ASSERT_EQ(m_cmds->Undo(), 0);
        EXPECT_TRUE(Image(db) == before) << "the copy of the table without its text";
        EXPECT_EQ(Dump(model, table), "ab<A><R><R>| 0:none 1:none 2:none 3:none 4:none");
        ASSERT_EQ(m_cmds->Redo(), 0);
        EXPECT_TRUE(Image(db) == pasted) << "the same bytes as pasted";
        EXPECT_EQ(Dump(model, table), after);
    }
}

// The table's text taken out leaves no thread of the table in its story,
// and its undelete, or a copy pasted into the same table, brings the same
// threads back under the same keys: the same stored bytes.
TEST_F(TableStoryTextTest, ATablesTextTakenOutComesBackByItsUndeleteOrByItsCopy)
{
    const UIDRef source(m_db, m_source);
    const std::string before = Dump(m_model, source);
    const auto image = Image(m_db);
    const std::string gone = "0123456789<A><R><R>abc| 0:none 1:none 2:none 3:none 4:none";
    std::unique_ptr<TableTextDeleteRecord> taken;
    ASSERT_EQ(Step(m_db, [&] { taken.reset(StoryText(source)->DeleteText()); }), 0);
    ASSERT_TRUE(taken);
    EXPECT_TRUE(taken->HoldsDelete());
    EXPECT_EQ(Dump(m_model, source), gone);
    EXPECT_FALSE(StoryText(source)->IsTextPresent());
    ASSERT_EQ(Step(m_db, [&] { StoryText(source)->UndeleteText(taken.get()); }), 0);
    EXPECT_FALSE(taken->HoldsDelete()) << "given back once";
    EXPECT_EQ(Dump(m_model, source), before);
    EXPECT_TRUE(Image(m_db) == image) << "undeleted: the bytes the table and its story had";

    std::unique_ptr<TableTextDeleteRecord> copy(StoryText(source)->CopyText());
    ASSERT_TRUE(copy);
    ASSERT_EQ(Step(m_db, [&] { std::unique_ptr<TableTextDeleteRecord>(StoryText(source)->DeleteText()); }), 0);
    EXPECT_EQ(Dump(m_model, source), gone);
    ASSERT_EQ(Step(m_db, [&] { StoryText(source)->PasteText(copy.get(), 0); }), 0);
    EXPECT_EQ(Dump(m_model, source), before);
    EXPECT_TRUE(StoryText(source)->IsTextPresent());
    EXPECT_TRUE(Image(m_db) == image) << "pasted: the bytes the table and its story had";
}

// A paste that cannot go in leaves every byte as it was, keeps the copy
// and fails with 1; a table in no story has no text to copy.
TEST_F(TableStoryTextTest, APasteThatCannotGoInChangesNothingAndFails)
{
    const UIDRef source(m_db, m_source);
    // A table of 2 x 2 and one of 4 x 2 in another story, their text taken out.
    const auto [story, frame] = StoryWithFrame(m_db);
    InterfacePtr<ITextModel> model(m_db, story, ITextModel::kDefaultIID);
    model->Insert(0, WideString(u"0123456789"));
    const UIDRef small(m_db, NewTable(m_db, story, 10, 2, 2));
    const UIDRef large(m_db, NewTable(m_db, story, 0, 4, 2));
    ASSERT_NE(small.GetUID(), kInvalidUID);
    ASSERT_NE(large.GetUID(), kInvalidUID);
    for (const UIDRef& t : {small, large})
        ASSERT_EQ(Step(m_db, [&] { std::unique_ptr<TableTextDeleteRecord>(StoryText(t)->DeleteText()); }), 0);
    // A copy of the table for the frame, not attached to any story.
    const UIDRef unplaced(m_db, CopyTableFor(m_db, story, frame));
    ASSERT_NE(unplaced.GetUID(), kInvalidUID);
    EXPECT_EQ(StoryText(unplaced)->CopyText(), nullptr) << "no story, no text to copy";

    std::unique_ptr<TableTextDeleteRecord> copy(StoryText(source)->CopyText());
    ASSERT_TRUE(copy);
    TableTextDeleteRecord empty(source, 17, 21);
    struct Case {
        const char* name;
        UIDRef table;
        TableTextDeleteRecord* record;
    };
    const Case cases[] = {
        {"no record", small, nullptr},
        {"a record without copied text", small, &empty},
        {"a table with fewer text cells than the copy's threads", small, copy.get()},
        {"a table with more", large, copy.get()},
        {"a table whose text is in its story already", source, copy.get()},
        {"a table in no story", unplaced, copy.get()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto before = Image(m_db);
        const bool present = StoryText(c.table)->IsTextPresent();
        ErrorUtils::ZelSetGlobalErrorCode(0);
        StoryText(c.table)->PasteText(c.record, 0);
        EXPECT_EQ(ErrorUtils::ZelGetGlobalErrorCode(), IErrorUtils::kFailure);
        ErrorUtils::ZelSetGlobalErrorCode(0);
        EXPECT_TRUE(Image(m_db) == before) << "every byte as it was";
        EXPECT_EQ(bool(StoryText(c.table)->IsTextPresent()), present);
        EXPECT_NE(copy->GetCopy(), nullptr) << "the copy is kept";
        EXPECT_EQ(InterfacePtr<ICellAddressCmdData>(c.table, IID_ISTOREDCELLADDRESS)->GetAddress(),
                  (GridAddress{-1, -1}));
    }
}

} // namespace
} // namespace gridmere
