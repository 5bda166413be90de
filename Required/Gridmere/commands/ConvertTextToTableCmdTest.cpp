// Convert Text to Table over texts of cells and rows: tabs part cells,
// returns part rows, short rows are padded, each cell holds its text and one
// return, nothing after the range joins a cell, and the step undoes whole.
#include "Platform/Host/Text/TextFrames.h"
#include "Platform/Public/ICmdUtils.h"
#include "Platform/Public/ITextFrames.h"
#include "Platform/Public/Utils.h"
#include "Required/Gridmere/GridmereIDs.h"
#include "Required/Gridmere/commands/ITableUtils.h"
#include "Required/Gridmere/grid/IGridmere.h"
#include "Required/Gridmere/grid/ITableGeometry.h"
#include "Required/Gridmere/grid/ITableStoryLink.h"
#include "Required/Gridmere/testing/StoryFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace gridmere {
namespace {

// Keeps control characters legible in a failure message: a tab becomes > and a return becomes |.
// Other characters are cut to one char, enough for the ASCII texts here, and the table characters
// 0x16 and 0x17 pass through for the caller to filter.
std::string Narrow(const std::u16string& s)
{
    std::string out;
    for (char16_t c : s)
        out += c == 9 ? '>' : c == 13 ? '|' : char(c);
    return out;
}

class ConvertTextToTableCmdTest : public testing::StoryFixture {
protected:
    // The story's text replaced by text (and its final return).
    void SetText(const std::u16string& text)
    {
        // The span counts the story's final return, so deleting one less keeps it and the new text
        // goes in before it: plain reads back as plain|. An earlier case's anchor and row
        // characters lie in the deleted span, so the cases can share one story.
        m_model->Delete(0, m_model->GetPrimaryStoryThreadSpan() - 1);
        m_model->Insert(0, WideString(text));
    }
    std::string StoryText()
    {
        WideString s;
        // This span covers the primary thread alone. Text moved into cells is outside it.
        m_model->GetText(0, m_model->GetPrimaryStoryThreadSpan(), &s);
        return Narrow(s.Get());
    }
    // Each cell's text without its closing return, row by row.
    std::string Cells(const UIDRef& table)
    {
        InterfacePtr<IGridmere> grid(table, IGridmere::kDefaultIID);
        std::string out;
        for (int32_t r = 0; r < grid->GetRowCount(); ++r) {
            for (int32_t c = 0; c < grid->GetColumnCount(); ++c) {
                RangeData range;
                // A cell with no text thread is written as [none], so the comparison fails with
                // its place visible and the unset range is not read.
                if (!m_model->GetThreadRange(table.GetUID(), grid->GetGridID({r, c}), &range)) {
                    out += "[none]";
                    continue;
                }
                WideString s;
                // The range takes in the cell's closing return: a cell holding a gives [a|], an
                // empty one [|].
                m_model->GetText(range.start, range.end - range.start, &s);
                const std::string t = Narrow(s.Get());
                out += "[" + t + "]";
            }
            out += "/";
        }
        return out;
    }
    Utils<ITableUtils> m_utils;
    Utils<ICmdUtils> m_cmds;
};

TEST_F(ConvertTextToTableCmdTest, TabsPartCellsReturnsPartRowsShortRowsArePadded)
{
    // The widest row sets the column count. In the first case a, tab, b makes two columns, so the
    // row holding only c gets an empty second cell.
    const struct {
        const char* what;
        std::u16string text;
        int32_t from, length;
        int32_t rows, columns;
        const char* cells;  // each with its closing return
        const char* story;  // the story's own text afterwards (anchor and row characters left out)
    } cases[] = {
        {"three words, a tab then a return", u"a\tb\rc", 0, 5, 2, 2, "[a|][b|]/[c|][|]/", "|"},
        {"no separator: one cell", u"plain", 0, 5, 1, 1, "[plain|]/", "|"},
        {"a closing return: one more row", u"a\tb\r", 0, 4, 2, 2, "[a|][b|]/[|][|]/", "|"},
        {"tabs in a row: empty cells", u"a\t\tb", 0, 4, 1, 3, "[a|][|][b|]/", "|"},
        {"nothing after the range joins a cell", u"x\ty\rzTAIL", 0, 5, 2, 2, "[x|][y|]/[z|][|]/", "TAIL|"},
        {"text before the range stays", u"AB x\ty", 3, 3, 1, 2, "[x|][y|]/", "AB |"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SetText(c.text);
        // The range is passed as start and end. The last case, from 3 with length 3, becomes 3 to
        // 6 and takes x, tab, y.
        const UIDRef table = m_utils->ConvertTextToTable(m_model.get(), {c.from, c.from + c.length, 0});
        ASSERT_NE(table.GetUID(), kInvalidUID);
        InterfacePtr<IGridmere> grid(table, IGridmere::kDefaultIID);
        EXPECT_EQ(grid->GetRowCount(), c.rows);
        EXPECT_EQ(grid->GetColumnCount(), c.columns);
        EXPECT_EQ(Cells(table), c.cells);
        std::string own;
        // The table's own characters are dropped so that the expected text does not depend on the
        // number of rows.
        for (char ch : StoryText())
            if (ch != 0x16 && ch != 0x17)
                own += ch;
        EXPECT_EQ(own, c.story);
        const int32_t anchor = InterfacePtr<ITableStoryLink>(table, ITableStoryLink::kDefaultIID)->GetTextIndex();
        EXPECT_EQ(anchor, c.from) << "the table stands where the range began";
    }
}

TEST_F(ConvertTextToTableCmdTest, TheStepUndoesWholeAndAnEmptyRangeConvertsNothing)
{
    SetText(u"a\tb\rc\td");
    const std::string before = StoryText();
    // Start equals end, so no table is made and the invalid UID comes back.
    EXPECT_EQ(m_utils->ConvertTextToTable(m_model.get(), {2, 2, 0}).GetUID(), kInvalidUID);
    EXPECT_EQ(StoryText(), before);
    const UIDRef table = m_utils->ConvertTextToTable(m_model.get(), {0, 7, 0});
    ASSERT_NE(table.GetUID(), kInvalidUID);
    ZelString name;
    m_cmds->GetUndoName(&name);
    EXPECT_EQ(name.GetPlatformString(), "Convert Text to Table");
    // A single Undo must restore the text and remove the table object. Had the conversion left
    // several steps, part of it would still stand.
    ASSERT_EQ(m_cmds->Undo(), 0);
    EXPECT_EQ(StoryText(), before);
    EXPECT_TRUE(m_db->UIDsOfClass(kTableModelBoss).empty());
    ASSERT_EQ(m_cmds->Redo(), 0);
    EXPECT_EQ(m_db->UIDsOfClass(kTableModelBoss).size(), 1u);
}

TEST_F(ConvertTextToTableCmdTest, ColumnsShareTheFramesWidthDownToThreePoints)
{
    host::NewTextFrame(m_db, m_story, {0, 0, 20, 400}, 1, 0.0);
    InterfacePtr<IFrameList>(m_db, m_story, IFrameList::kDefaultIID)->Recompose();
    SetText(u"1\t2\t3\t4\t5\t6\t7\t8\t9\t0");
    // Ten digits and nine tabs are 19 characters and make ten columns. An even share of the 20
    // point width would be 2 points each, so 3.0 shows the lower limit at work.
    const UIDRef narrow = m_utils->ConvertTextToTable(m_model.get(), {0, 19, 0});
    ASSERT_NE(narrow.GetUID(), kInvalidUID);
    InterfacePtr<ITableGeometry> geometry(narrow, ITableGeometry::kDefaultIID);
    EXPECT_DOUBLE_EQ(double(geometry->GetColumnsWidth(0, 1)), 3.0);
}

} // namespace
} // namespace gridmere
