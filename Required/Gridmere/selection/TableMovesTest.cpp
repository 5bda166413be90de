// The twelve keyboard moves as functions of a grid and a selection's
// anchor: steps and extensions from corners and merged cells, wrapping,
// the story flag's turn of plain steps, and the jumps.
#include "Required/Gridmere/grid/CGridmere.h"
#include "Required/Gridmere/selection/TableMoves.h"
#include "Required/Gridmere/testing/GridmereTestHost.h"

#include <gtest/gtest.h>

namespace gridmere {
namespace {

using testing::AreaText;

// googletest builds a new fixture object for each test, so every test has its own host, document
// and tables.
class TableMovesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_host.Ready()) << m_host.Error();
        m_db = m_host.NewDocument();
    }
    IGridmere* Table(int32_t rows, int32_t columns, std::initializer_list<std::pair<GridAddress, GridSpan>> merged)
    {
        const UIDRef table = m_host.NewTable(m_db, rows, columns);
        // Each entry is a merged cell's anchor and its size in rows and columns: {{1, 1}, {2, 2}}
        // covers rows 1-2 and columns 1-2.
        for (const auto& [at, span] : merged)
            GridAccess(table)->SetSpan(at, span);
        // The vector keeps the interface referenced, so the raw pointer returned stays usable for
        // the whole test, even after a second call grows the vector.
        m_tables.emplace_back(table, IGridmere::kDefaultIID);
        return m_tables.back().get();
    }
    // Declared before m_tables because members are destroyed in reverse order: the interfaces are
    // let go while their host still exists.
    testing::GridmereTestHost m_host;
    IDataBase* m_db = nullptr;
    std::vector<InterfacePtr<IGridmere>> m_tables;
};

struct MoveCase {
    const char* name;
    int32_t kind;
    // Areas are {top row, left column, bottom row, right column}, the last two exclusive: {4, 3,
    // 5, 4} is the one place (4, 3).
    GridArea current;
    GridAddress anchor; // kBadGridAddress: no multi-cell selection
    // 0 asks for a plain step. Other values extend the selection, and the expected area is then
    // the single place reached, not the grown selection.
    int16_t extend;
    // Left as {} when nothing is remembered; otherwise a vertical move takes its column from here
    // and a horizontal one its row.
    GridArea remembered;
    GridArea expected;
};

// A 5 x 4 table whose cell (1, 1) is merged over 2 x 2.
TEST_F(TableMovesTest, StepsAndExtensionsFromCornersAndMergedCells)
{
    IGridmere* table = Table(5, 4, {{{1, 1}, {2, 2}}});
    // Next from the whole merged cell skips its covered column 2 and gives (1, 3); next onto it
    // names only its anchor, while down onto it takes all of {1, 1, 3, 3}. Extensions start at the
    // corner opposite the anchor: {4, 0, 5, 3} anchored at (4, 0) ends in column 2, so extending
    // left reaches column 1. Left from (1, 3) with row 2 remembered lands on the covered place (2,
    // 2), hence the whole merged cell.
    const MoveCase cases[] = {
        {"next from the last cell wraps to the first", kMoveNextCell, {4, 3, 5, 4}, kBadGridAddress, 0, {}, {0, 0, 1, 1}},
        {"previous from the first wraps to the last", kMovePreviousCell, {0, 0, 1, 1}, kBadGridAddress, 0, {}, {4, 3, 5, 4}},
        {"next keeps a plain 2 x 2 selection", kMoveNextCell, {3, 0, 5, 2}, {3, 0}, 0, {}, {3, 0, 5, 2}},
        {"next leaves a merged cell selected whole", kMoveNextCell, {1, 1, 3, 3}, {1, 1}, 0, {}, {1, 3, 2, 4}},
        {"next onto a merged cell: its anchor", kMoveNextCell, {1, 0, 2, 1}, kBadGridAddress, 0, {}, {1, 1, 2, 2}},
        {"previous over covered places", kMovePreviousCell, {2, 3, 3, 4}, kBadGridAddress, 0, {}, {2, 0, 3, 1}},
        {"down onto the merged cell takes it whole", kMoveDown, {0, 2, 1, 3}, kBadGridAddress, 0, {}, {1, 1, 3, 3}},
        {"down from the merged cell leaves by its bottom", kMoveDown, {1, 1, 3, 3}, {1, 1}, 0, {}, {3, 1, 4, 2}},
        {"right from the merged cell leaves by its right", kMoveRight, {1, 1, 3, 3}, {1, 1}, 0, {}, {1, 3, 2, 4}},
        {"up from the top row wraps to the bottom", kMoveUp, {0, 3, 1, 4}, kBadGridAddress, 0, {}, {4, 3, 5, 4}},
        {"left from the first column wraps", kMoveLeft, {2, 0, 3, 1}, kBadGridAddress, 0, {}, {2, 3, 3, 4}},
        {"the remembered column replaces the step's", kMoveDown, {1, 1, 3, 3}, {1, 1}, 0, {0, 2, 1, 3}, {3, 2, 4, 3}},
        {"the remembered row replaces the step's", kMoveLeft, {1, 3, 2, 4}, kBadGridAddress, 0, {2, 3, 3, 4}, {1, 1, 3, 3}},
        {"a multi-cell selection steps from its anchor", kMoveDown, {3, 0, 5, 3}, {3, 2}, 0, {}, {4, 2, 5, 3}},
        {"extending up at the top row: no move", kMoveUp, {0, 0, 1, 1}, {0, 0}, 1, {}, kZeroGridArea},
        {"extending down at the bottom row: no move", kMoveDown, {4, 0, 5, 1}, {4, 0}, 1, {}, kZeroGridArea},
        {"extending left at the first column: no move", kMoveLeft, {3, 0, 4, 1}, {3, 0}, 1, {}, kZeroGridArea},
        {"extending right at the last column: no move", kMoveRight, {3, 3, 4, 4}, {3, 3}, 1, {}, kZeroGridArea},
        {"extending down reaches the next row", kMoveDown, {3, 0, 4, 1}, {3, 0}, 1, {}, {4, 0, 5, 1}},
        {"extending down into the merged cell", kMoveDown, {0, 1, 1, 2}, {0, 1}, 1, {}, {1, 1, 2, 2}},
        {"extending down past the merged cell", kMoveDown, {1, 1, 3, 3}, {1, 1}, 2, {}, {3, 2, 4, 3}},
        {"extending up shrinks a selection grown down", kMoveUp, {2, 3, 5, 4}, {2, 3}, 1, {}, {3, 3, 4, 4}},
        {"extending left shrinks a selection grown right", kMoveLeft, {4, 0, 5, 3}, {4, 0}, 1, {}, {4, 1, 5, 2}},
        {"extending right from the merged cell", kMoveRight, {1, 1, 3, 3}, {1, 1}, 1, {}, {2, 3, 3, 4}},
        {"table top keeps the column", kMoveTableTop, {3, 2, 4, 3}, kBadGridAddress, 0, {}, {0, 2, 1, 3}},
        {"table bottom from the anchor's column", kMoveTableBottom, {0, 0, 2, 4}, {0, 3}, 0, {}, {4, 3, 5, 4}},
        {"row start into the merged cell", kMoveRowStart, {2, 3, 3, 4}, kBadGridAddress, 0, {1, 3, 2, 4}, {1, 0, 2, 1}},
        {"row end", kMoveRowEnd, {2, 0, 3, 1}, kBadGridAddress, 0, {}, {2, 3, 3, 4}},
        {"frame top without frames: the table's top", kMoveFrameTop, {3, 1, 4, 2}, kBadGridAddress, 0, {}, {0, 1, 1, 2}},
        {"frame bottom without frames", kMoveFrameBottom, {0, 0, 1, 1}, kBadGridAddress, 0, {}, {4, 0, 5, 1}},
        {"an unknown kind", 13, {0, 0, 1, 1}, kBadGridAddress, 0, {}, kZeroGridArea},
    };
    for (const MoveCase& c : cases) {
        SCOPED_TRACE(c.name);
        MoveContext context;
        // The anchor doubles as a switch: with kBadGridAddress the move sees no selection,
        // although `selected` is still filled in.
        context.present = c.anchor != kBadGridAddress;
        context.anchor = c.anchor;
        context.selected = c.current;
        EXPECT_EQ(AreaText(MoveArea(c.kind, c.current, table, c.extend, c.remembered, context)), AreaText(c.expected));
    }
}

TEST_F(TableMovesTest, OneRowTablesFramesAndTheStoryFlag)
{
    IGridmere* row = Table(1, 3, {});
    MoveContext none;
    EXPECT_EQ(AreaText(MoveAreaDown({0, 1, 1, 2}, row, 0, kZeroGridArea, none)), AreaText({0, 1, 1, 2}))
        << "down from the only row wraps to it";

    IGridmere* table = Table(6, 3, {{{0, 0}, {2, 3}}});
    // The merged cell covers all of row 1, so going back from (2, 0) finds no cell before its
    // anchor (0, 0).
    EXPECT_EQ(AreaText(PreviousCellArea({2, 0, 3, 1}, table)), AreaText({0, 0, 1, 1}))
        << "a row covered from above is passed over";

    // Cells that do not compose vertically turn plain steps by the story's
    // answer; extensions keep their direction.
    MoveContext horizontal;
    // No cell counts as vertical now: up from (3, 1) goes left to column 0 while storyFlag is true
    // and right to column 2 while it is false.
    horizontal.verticalCell = [](const GridAddress&) { return false; };
    horizontal.storyFlag = true;
    EXPECT_EQ(AreaText(MoveAreaUp({3, 1, 4, 2}, table, 0, kZeroGridArea, horizontal)), AreaText({3, 0, 4, 1}));
    horizontal.storyFlag = false;
    EXPECT_EQ(AreaText(MoveAreaUp({3, 1, 4, 2}, table, 0, kZeroGridArea, horizontal)), AreaText({3, 2, 4, 3}));
    horizontal.present = true;
    horizontal.anchor = {3, 1};
    horizontal.selected = {3, 1, 4, 2};
    EXPECT_EQ(AreaText(MoveAreaUp({3, 1, 4, 2}, table, 1, kZeroGridArea, horizontal)), AreaText({2, 1, 3, 2}));

    MoveContext framed;
    // Two frames split the six rows into 0-2 and 3-5: row 4's frame starts at row 3, and row 0's
    // frame ends at row 2.
    framed.frameArea = [](int32_t row) { return row < 3 ? GridArea{0, 0, 3, 3} : GridArea{3, 0, 6, 3}; };
    EXPECT_EQ(AreaText(FrameTopArea({4, 2, 5, 3}, table, kZeroGridArea, framed)), AreaText({3, 2, 4, 3}));
    EXPECT_EQ(AreaText(FrameBottomArea({0, 0, 2, 3}, table, kZeroGridArea, framed)), AreaText({2, 0, 3, 1}));
    EXPECT_EQ(AreaText(FrameTopArea({2, 1, 3, 2}, table, kZeroGridArea, framed)), AreaText({0, 0, 2, 3}))
        << "the frame's first row is the merged cell's";

    // Filled by position, so the order of MoveContext's members matters. {0, 0, 2, 3} is exactly
    // the anchor's merged area and counts as one cell; taking in row 2 as well makes it several.
    MoveContext single{true, {0, 0}, {0, 0, 2, 3}, {}, false, {}};
    EXPECT_TRUE(IsSingleCellSelection(table, single)) << "the anchor's merged cell selected";
    single.selected = {0, 0, 3, 3};
    EXPECT_FALSE(IsSingleCellSelection(table, single));
    EXPECT_TRUE(IsSingleCellSelection(table, MoveContext{})) << "no selection";
}

} // namespace
} // namespace gridmere
