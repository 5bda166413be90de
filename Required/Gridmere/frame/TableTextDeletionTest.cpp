// Tables carried in their story's text: deleting text that holds table
// frames through the story's delete command takes the whole table, the rows
// whose characters went, or only the frames, and one undo brings the
// document back to the same saved bytes (redo to those after the deletion).
#include "Required/Gridmere/frame/TableInStoryFixture.h"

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
