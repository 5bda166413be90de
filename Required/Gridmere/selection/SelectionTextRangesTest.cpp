// The selected cells' text as ranges of the story that holds the table:
// one range per row of a partial selection, one for rows across every
// column, split where a cell's thread ends, and walked one by one.
#include "Platform/Public/ICmdUtils.h"
#include "Platform/Public/ISelectionTextRanges.h"
#include "Platform/Public/Utils.h"
#include "Required/Gridmere/GridmereIDs.h"
#include "Required/Gridmere/commands/ITableCommandData.h"
#include "Required/Gridmere/commands/ITableCommands.h"
#include "Required/Gridmere/grid/IGridmere.h"
#include "Required/Gridmere/selection/ITableSelection.h"
#include "Required/Gridmere/testing/StoryFixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace gridmere {
namespace {

// Builds a story holding a 3 x 3 table with one distinct letter in each cell, selects areas of it
// and checks the text ranges that come back. SetUp makes the table and the selection by commands
// and object creation; the walk and the range lists are two interfaces of that one selection
// object, so each test only has to select and then ask. Texts turns a list of ranges back into
// letters, which shows the cells it covers.
class SelectionTextRangesTest : public testing::StoryFixture {
protected:
    void SetUp() override
    {
        StoryFixture::SetUp();
        // A fatal failure in the base SetUp only returns from that function, so without this check
        // the table would be built on a missing document or story.
        if (HasFatalFailure())
            return;
        Utils<ICmdUtils> cmds;
        InterfacePtr<ICommand> cmd(cmds->CreateCommand(kNewTableCmdBoss));
        InterfacePtr<INewTableCmdData>(cmd, INewTableCmdData::kDefaultIID)
            ->Set(m_db, m_story, 4, 3, 3, 14.0, 60.0, kTextCellStoryThreadBoss);
        ASSERT_EQ(cmds->ProcessCommand(cmd), 0);
        m_table = UIDRef(m_db, (*cmd->GetItemList())[0]);
        m_grid = InterfacePtr<IGridmere>(m_table, IGridmere::kDefaultIID);
        InterfacePtr<ITableCommands> commands(m_table, ITableCommands::kDefaultIID);
        ASSERT_TRUE(m_grid && commands);
        // Letters run row by row: cell (1, 2) gets 'a' + 1 * 3 + 2 = 'f'.
        for (int32_t row = 0; row < 3; ++row)
            for (int32_t column = 0; column < 3; ++column)
                ASSERT_EQ(commands->SetCellText({row, column}, WideString(std::u16string(1, char16_t(u'a' + row * 3 + column)))), 0);
        m_selection = InterfacePtr<ITableSelection>(CreateObjectTyped<ITableSelection>(kTableSelectionBoss));
        m_walk = InterfacePtr<ISelectionTextWalk>(m_selection, ISelectionTextWalk::kDefaultIID);
        m_ranges = InterfacePtr<ISelectionTextRanges>(m_selection, ISelectionTextRanges::kDefaultIID);
        ASSERT_TRUE(m_selection && m_walk && m_ranges);
    }
    // The ranges' texts, "|" between them.
    std::string Texts(std::unique_ptr<Marrowby::TextRangeList> list)
    {
        std::string out;
        for (const Marrowby::TextRange& r : *list) {
            WideString text;
            r.model->GetText(r.start, r.end - r.start, &text);
            out += (out.empty() ? "" : "|") + text.GetUTF8();
        }
        return out;
    }

    UIDRef m_table;
    InterfacePtr<IGridmere> m_grid;
    InterfacePtr<ITableSelection> m_selection;
    InterfacePtr<ISelectionTextWalk> m_walk;
    InterfacePtr<ISelectionTextRanges> m_ranges;
};

TEST_F(SelectionTextRangesTest, RowsOfAPartialSelectionAreARangeEachAndThreadsSplitThem)
{
    // Areas are top, left, bottom, right with the last two exclusive. {0, 1, 2, 3} gives two
    // stretches of two cells, so 4 thread ranges; {0, 0, 2, 3} gives one stretch of six cells, so
    // 6.
    struct Case {
        GridArea area;
        const char* cells;   // QueryCellRanges, cell ends shown as "/"
        int threadRanges;
    } const cases[] = {
        {{0, 1, 2, 3}, "b/c/|e/f/", 4},       // two rows, not every column
        {{0, 0, 2, 3}, "a/b/c/d/e/f/", 6},    // two rows across every column: one range
        {{2, 2, 3, 3}, "i/", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::AreaText(c.area));
        m_selection->Select(m_grid, c.area, 0, kFalse, kTrue);
        // The list is allocated anew on each query and belongs to the caller, hence the
        // unique_ptr.
        std::string cells = Texts(std::unique_ptr<Marrowby::TextRangeList>(m_ranges->QueryCellRanges()));
        // Maps whichever of these characters ends a cell to "/", so the expected strings stay
        // readable.
        for (char& ch : cells)
            if (ch == '\r' || ch == '\n' || ch == '\x1b' || ch == '\x1c')
                ch = '/';
        EXPECT_EQ(cells, c.cells);
        std::unique_ptr<Marrowby::TextRangeList> threads(m_ranges->QueryThreadRanges());
        EXPECT_EQ(int(threads->size()), c.threadRanges);
    }
}

TEST_F(SelectionTextRangesTest, TheWalkGivesTheSameRangesOneByOne)
{
    UIDRef story;
    int32_t start = -1, end = -1;
    // A value the walk never writes: failed calls leave the outputs alone, so the later check for
    // 0 shows that a successful call set it.
    int16_t flag = 7;
    EXPECT_FALSE(m_walk->GetNextRange(story, start, end, &flag)) << "before a first range";
    EXPECT_FALSE(m_walk->GetFirstRange(story, start, end, &flag)) << "nothing selected";

    // Two of three columns, so rows 1 and 2 come as separate stretches.
    m_selection->Select(m_grid, {1, 0, 3, 2}, 0, kFalse, kTrue);
    // The list works on its own copy of the area, so gathering it does not advance the walk.
    std::unique_ptr<Marrowby::TextRangeList> expected(m_ranges->QueryCellRanges());
    ASSERT_EQ(expected->size(), 2u);
    ASSERT_TRUE(m_walk->GetFirstRange(story, start, end, &flag));
    EXPECT_EQ(story, UIDRef(m_db, m_story));
    EXPECT_EQ(flag, 0);
    EXPECT_EQ(start, (*expected)[0].start);
    EXPECT_EQ(end, (*expected)[0].end);
    ASSERT_TRUE(m_walk->GetNextRange(story, start, end));
    EXPECT_EQ(start, (*expected)[1].start);
    EXPECT_EQ(end, (*expected)[1].end);
    EXPECT_FALSE(m_walk->GetNextRange(story, start, end));
    // The remaining area is used up and nothing resets it but another GetFirstRange.
    EXPECT_FALSE(m_walk->GetNextRange(story, start, end)) << "the walk stays at its end";

    m_selection->Deselect(kTrue);
    std::unique_ptr<Marrowby::TextRangeList> none(m_ranges->QueryCellRanges());
    // With no selection the answer is an empty list, not null.
    ASSERT_TRUE(none);
    EXPECT_TRUE(none->empty());
}

} // namespace
} // namespace gridmere
