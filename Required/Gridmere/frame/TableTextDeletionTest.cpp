// Tables carried in their story's text: deleting text that holds table
// frames through the story's delete command takes the whole table, the rows
// whose characters went, or only the frames, and one undo brings the
// document back to the same saved bytes (redo to those after the deletion).
#include "Required/Gridmere/frame/TableInStoryFixture.h"

#include "Platform/Host/Text/TextEditCmds.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace gridmere {
namespace {

using testing::kAnchor;
using testing::kRows;
using TableTextDeletionTest = testing::TableInStoryFixture;

struct DeletionCase {
    const char* name; // the test's
    const char* what;
    int32_t index, count;
    std::u16string text; // the story's own text after the deletion
    std::string table;   // rows and the cells' text after it
    int32_t frames;      // table frames once the rows left are composed
    const char16_t* with = nullptr; // a replacement's text
};

std::u16string Rows(int32_t n) { return u"\x16" + std::u16string(size_t(n - 1), u'\x17'); }

const DeletionCase kDeletions[] = {
    {"EveryRow", "every row character with the anchor frame", kAnchor, kRows, u"0123456789abc\r", "none", 0},
    {"WithTextAround", "the table with text around it", 8, kRows + 3, u"01234567bc\r", "none", 0},
    {"SecondFramesRows", "the rows of the second frame", kAnchor + 4, 4, u"0123456789" + Rows(6) + u"abc\r",
     "6:r0|r1|r2|r3|r8|r9|", 2},
    {"TwoRowsOfTheSecondFrame", "two rows from the second frame's character", kAnchor + 4, 2,
     u"0123456789" + Rows(8) + u"abc\r",
     "8:r0|r1|r2|r3|r6|r7|r8|r9|", 2},
    {"SecondAndThirdFrames", "the second and third frames and the text after", kAnchor + 4, 9,
     u"0123456789" + Rows(4) + u"\r",
     "4:r0|r1|r2|r3|", 1},
    // The piece begins inside the first frame's rows, whose character
    // stays: the first frame's data speaks for them and the frame stays.
    {"InsideTheFirstFrame", "two rows inside the first frame", kAnchor + 2, 2, u"0123456789" + Rows(8) + u"abc\r",
     "8:r0|r1|r4|r5|r6|r7|r8|r9|", 2},
    {"FromInsideTheFirstFrame", "from inside the first frame over the second's character", kAnchor + 2, 4,
     u"0123456789" + Rows(6) + u"abc\r",
     "6:r0|r1|r6|r7|r8|r9|", 2},
    {"TableReplaced", "the table replaced by text", kAnchor - 1, kRows + 1, u"012345678XYabc\r", "none", 0, u"XY"},
    {"ThirdFramesRowsReplaced", "the third frame's rows replaced", kAnchor + 8, 2,
     u"0123456789" + Rows(8) + u"Zabc\r",
     "8:r0|r1|r2|r3|r4|r5|r6|r7|", 2, u"Z"},
};

class TableTextDeletionCaseTest : public TableTextDeletionTest, public ::testing::WithParamInterface<DeletionCase> {};

void PrintTo(const DeletionCase& c, std::ostream* out) { *out << c.what; }

INSTANTIATE_TEST_SUITE_P(Deletions, TableTextDeletionCaseTest, ::testing::ValuesIn(kDeletions),
                         [](const ::testing::TestParamInfo<DeletionCase>& info) { return std::string(info.param.name); });

TEST_P(TableTextDeletionCaseTest, UndoesAndRedoesToTheSameBytes)
{
    const DeletionCase& c = GetParam();
    SCOPED_TRACE(c.what);
    const std::u16string text = Text();
    const std::string table = Table();
    // Composing writes layout outside any step: what is compared is saved
    // between steps.
    const Saved before = Save();
    const int32_t steps = m_cmds->GetUndoCount();
    ASSERT_EQ(c.with ? Replace(c.index, c.count, c.with) : Delete(c.index, c.count), 0);
    EXPECT_EQ(m_cmds->GetUndoCount(), steps + 1) << "one step";
    EXPECT_EQ(Text(), c.text);
    EXPECT_EQ(Table(), c.table);
    // The cells' threads after the story's own text: "rN" and its return in
    // column 0, a return in column 1, per row left.
    const int32_t rowsLeft = c.table == "none" ? 0 : std::stoi(c.table);
    EXPECT_EQ(m_model->TotalLength() - m_model->GetPrimaryStoryThreadSpan(), rowsLeft * 4);
    const Saved after = Save();

    // Undo leaves the rows it gave back to be laid out again; composed, the
    // document is the same bytes as before.
    ASSERT_EQ(m_cmds->Undo(), 0);
    EXPECT_EQ(Text(), text);
    EXPECT_EQ(Table(), table);
    Compose();
    EXPECT_EQ(Differences(Save(), before), "") << "undo gives back the same bytes";
    ASSERT_EQ(m_cmds->Redo(), 0);
    EXPECT_EQ(Differences(Save(), after, false), "") << "redo gives the deletion's bytes";
    EXPECT_EQ(Text(), c.text) << "redone";
    // The rows left compose into the frames left.
    Compose();
    EXPECT_EQ(Frames(), c.frames);
    EXPECT_EQ(Text(), c.text);
    EXPECT_EQ(Table(), c.table);
}

// Text holding table frames copied into a story of another document: the
// frame that speaks for the copied rows brings a table along (a copy of the
// whole table with its cells' text, or a new table of the copied rows with
// their cells), the source stays as it was, and one undo gives the target
// back its bytes (redo those of the paste).
TEST_F(TableTextDeletionTest, TablesAndRowsCopiedIntoAnotherDocument)
{
    static const struct {
        const char* what;
        int32_t index, count;
        std::u16string text; // the target's own text after the paste
        std::string table;   // the new table's rows and cells' text
    } kCases[] = {
        {"the whole table with text around it", 8, kRows + 3, u"x89\x16" + std::u16string(kRows - 1, u'\x17') + u"ayz\r",
         "10:r0|r1|r2|r3|r4|r5|r6|r7|r8|r9|"},
        {"the rows of the second frame", kAnchor + 4, 4, u"x\x16\x17\x17\x17yz\r", "4:r4|r5|r6|r7|"},
        {"two rows from inside the first frame", kAnchor + 2, 2, u"x\x16\x17yz\r", "2:r2|r3|"},
        {"the first three rows with the text before", kAnchor - 1, 4, u"x9\x16\x17\x17yz\r", "3:r0|r1|r2|"},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.what);
        const Saved source = Save();
        IDataBase* db = m_host.NewDocument();
        const UID story = host::NewStory(db);
        InterfacePtr<ITextModel> model(db, story, ITextModel::kDefaultIID);
        db->BeginTransaction("Target");
        model->Insert(0, WideString(u"xyz"));
        host::NewTextFrame(db, story, {0, 0, 400, 400}, 1, 0.0);
        db->EndTransaction();
        InterfacePtr<IFrameList>(db, story, IFrameList::kDefaultIID)->Recompose();
        auto saved = [&, n = 0]() mutable {
            const std::string path = m_saveFolder.Path() + "/target-" + std::to_string(m_saves) + "-" + std::to_string(n++);
            EXPECT_TRUE(db->SaveACopy(SysFile(path)));
            std::ifstream in(path, std::ios::binary);
            return std::string(std::istreambuf_iterator<char>(in), {});
        };
        const std::string before = saved();
        const int32_t steps = m_cmds->GetUndoCount();

        InterfacePtr<ICommand> paste(host::NewCopyTextCmd(UIDRef(m_db, m_story), c.index, c.count, UIDRef(db, story), 1));
        ASSERT_EQ(m_cmds->ProcessCommand(paste), 0);
        EXPECT_EQ(m_cmds->GetUndoCount(), steps + 1) << "one step";
        auto state = [&] {
            WideString text;
            model->GetText(0, model->GetPrimaryStoryThreadSpan(), &text);
            const std::vector<UID> tables = static_cast<host::DataBase*>(db)->UIDsOfClass(kTableModelBoss);
            if (tables.size() != 1)
                return std::make_pair(text.Get(), std::to_string(tables.size()) + " tables");
            const UIDRef table(db, tables.front());
            InterfacePtr<IGridmere> grid(table, IGridmere::kDefaultIID);
            InterfacePtr<ITableStoryLink> link(table, ITableStoryLink::kDefaultIID);
            std::string cells = std::to_string(grid->GetRowCount()) + ":";
            for (int32_t r = 0; r < grid->GetRowCount(); ++r) {
                RangeData range{};
                WideString cell;
                if (model->GetThreadRange(table.GetUID(), int32_t(grid->GetGridID({r, 0})), &range))
                    model->GetText(range.start, range.end - range.start, &cell);
                for (char16_t ch : cell.Get())
                    cells += ch == u'\r' ? '|' : char(ch);
            }
            if (link->GetStoryRef() != UIDRef(db, story) || link->GetTextIndex() != int32_t(text.Get().find(u'\x16')))
                cells += " not anchored at its character";
            return std::make_pair(text.Get(), cells);
        };
        const auto pasted = state();
        EXPECT_EQ(pasted.first, c.text);
        EXPECT_EQ(pasted.second, c.table);
        EXPECT_EQ(Differences(Save(), source), "") << "the source as it was";
        const std::string after = saved();

        ASSERT_EQ(m_cmds->Undo(), 0);
        EXPECT_EQ(saved(), before) << "undo gives the target back its bytes";
        ASSERT_EQ(m_cmds->Redo(), 0);
        EXPECT_EQ(saved(), after) << "redo gives the paste's bytes";
        EXPECT_EQ(state(), pasted);
        // The new table's rows compose into frames of the target's story.
        InterfacePtr<IFrameList>(db, story, IFrameList::kDefaultIID)->Recompose();
        EXPECT_GE(static_cast<host::DataBase*>(db)->UIDsOfClass(kTableFrameBoss).size(), 1u);
        EXPECT_EQ(state(), pasted);
        ++m_saves;
    }
}

// Deleting the anchor's character with only some rows would leave rows with
// no anchor and no frame: the edit fails and changes nothing.
TEST_F(TableTextDeletionTest, TheAnchorWithoutEveryRowIsRefusedAndNothingChanges)
{
    const Saved before = Save();
    const int32_t steps = m_cmds->GetUndoCount();
    for (const auto& [index, count] : {std::pair{kAnchor, 3}, std::pair{5, 7}}) {
        SCOPED_TRACE(index);
        EXPECT_EQ(Delete(index, count), 1);
        EXPECT_EQ(m_cmds->GetUndoCount(), steps);
        EXPECT_EQ(Differences(Save(), before), "");
    }
}

// The table is busy: its row layout state suspended (rows stay, only the
// frame goes), or inside its own row deletion (the table stays whole).
TEST_F(TableTextDeletionTest, ASuspendedRowStateOrTheTablesOwnRowDeletionLeavesItsRows)
{
    const Saved before = Save();
    {
        InterfacePtr<ITableRowDamage> damage(m_table, ITableRowDamage::kDefaultIID);
        damage->SetSuspended(kTrue);
        ASSERT_EQ(Delete(kAnchor + 4, 4), 0);
        damage->SetSuspended(kFalse);
        EXPECT_EQ(InterfacePtr<IGridmere>(m_table, IGridmere::kDefaultIID)->GetRowCount(), kRows) << "no Delete Rows";
        EXPECT_EQ(Frames(), 2) << "the second frame went";
        ASSERT_EQ(m_cmds->Undo(), 0);
        EXPECT_EQ(Differences(Save(), before), "");
    }
    {
        InterfacePtr<IGridmere> grid(m_table, IGridmere::kDefaultIID);
        static_cast<CGridmere*>(grid.get())->SetDeleteRowsState(1);
        ASSERT_EQ(Delete(kAnchor, kRows), 0);
        static_cast<CGridmere*>(grid.get())->SetDeleteRowsState(0);
        EXPECT_TRUE(m_db->IsValidUID(m_table.GetUID())) << "no Delete Table";
        EXPECT_EQ(grid->GetRowCount(), kRows);
        EXPECT_EQ(Frames(), 0) << "only the frames went";
        ASSERT_EQ(m_cmds->Undo(), 0);
        EXPECT_EQ(Differences(Save(), before), "");
    }
}

} // namespace
} // namespace gridmere
