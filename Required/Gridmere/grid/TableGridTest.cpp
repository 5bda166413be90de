// The grid of a table: its queries, its span edits (each undone and redone
// to the identical map) and its stream form.
#include "Platform/Host/Database/MemoryStream.h"
#include "Required/Gridmere/grid/CGridmere.h"
#include "Required/Gridmere/testing/GridmereTestHost.h"

#include <gtest/gtest.h>

#include <functional>

namespace gridmere {
namespace {

using testing::GridmereTestHost;

// Position comes first and size second: {3, 1, 1, 3} is one row by three columns at (3,1), ending
// at column 3. GridArea, used beside it below, gives an end row and end column instead, both
// exclusive.
struct Span {
    int32_t row, col, rows, cols;
};

// Reset fixes the size before any span goes in, as SetSpan needs rows and columns to lie in. The
// lists passed by these tests never overlap.
TableGrid MakeGrid(int32_t rows, int32_t columns, std::initializer_list<Span> spans)
{
    TableGrid g;
    g.Reset(rows, columns);
    for (const Span& s : spans)
        g.SetSpan({s.row, s.col}, {s.rows, s.cols});
    return g;
}

// Turns a grid into text so that a failed comparison shows its spans; a 2 x 3 grid with its first
// two cells merged gives "2x3 (0,0):1x2". Comparing two such texts relies on Spans() giving equal
// grids in the same order, however their spans were added.
std::string Describe(const TableGrid& g)
{
    std::string out = std::to_string(g.RowCount()) + "x" + std::to_string(g.ColumnCount());
    for (const auto& [a, s] : g.Spans())
        out += " (" + std::to_string(a.row) + "," + std::to_string(a.col) + "):" + std::to_string(s.rows) + "x" +
               std::to_string(s.cols);
    return out;
}

class TableGridTest : public ::testing::Test {
protected:
    // Each step needs the one before it: host, document, table, interface. A fatal failure here
    // makes gtest skip the test body, so no test runs on a null table.
    void SetUp() override
    {
        ASSERT_TRUE(m_host.Ready()) << m_host.Error();
        m_db = m_host.NewDocument();
        m_table = m_host.NewTable(m_db, 0, 0);
        m_model = InterfacePtr<IGridmere>(m_table, IGridmere::kDefaultIID);
    }
    // Returns the table's own grid by reference, so assigning to it replaces the map that m_model
    // answers from.
    TableGrid& Grid() { return GridmereTestHost::Grid(m_table); }

    // Declared first and therefore destroyed last: the interface pointer below lets go of the
    // table while the host still exists.
    GridmereTestHost m_host;
    IDataBase* m_db = nullptr;
    UIDRef m_table;
    InterfacePtr<IGridmere> m_model;
};

TEST_F(TableGridTest, QueriesAnswerAnchorsSpansAndWholeAreas)
{
    // 4 x 4: (0,0) 2x2, (1,2) 2x1, (3,1) 1x3.
    Grid() = MakeGrid(4, 4, {{0, 0, 2, 2}, {1, 2, 2, 1}, {3, 1, 1, 3}});
    EXPECT_TRUE(m_model->IsAnchor({0, 0}));
    EXPECT_FALSE(m_model->IsAnchor({1, 1}));
    EXPECT_FALSE(m_model->IsAnchor({2, 2}));
    EXPECT_TRUE(m_model->IsAnchor({0, 3}));
    EXPECT_TRUE(m_model->IsAnchor({9, 9})) << "outside the grid: a plain cell";
    // A covered position reports a span of one cell and, below, an area of just itself; GetAnchor
    // is the query that leads to the merged cell holding it.
    EXPECT_EQ(m_model->GetCellSpan({1, 1}), GridSpan(1, 1)) << "a covered position";
    EXPECT_EQ(m_model->GetCellArea({1, 1}), GridArea(1, 1, 2, 2));
    EXPECT_EQ(m_model->GetAnchor({1, 1}), GridAddress(0, 0));
    EXPECT_EQ(m_model->GetAnchor({2, 2}), GridAddress(1, 2));
    // Row 3 is merged from column 1 to 3, so the anchor is found two columns to the left. Position
    // (2,0) lies in no span and is its own anchor.
    EXPECT_EQ(m_model->GetAnchor({3, 3}), GridAddress(3, 1));
    EXPECT_EQ(m_model->GetAnchor({2, 0}), GridAddress(2, 0));

    // An area is whole when no merged cell crosses its border. Merging also needs more than one
    // cell, so {2, 0, 3, 1} is whole but cannot be merged. The edge test is looser: {0, 0, 2, 3}
    // passes although (1,2) sticks out below, while {2, 0, 4, 4} fails because the same cell
    // crosses its top.
    struct {
        GridArea area;
        bool whole, canMerge, edgeWhole;
    } cases[] = {
        {{0, 0, 2, 2}, true, false, true},   // exactly one merged cell
        {{0, 0, 3, 2}, true, true, true},    // a merged cell and a row of plain cells
        {{0, 0, 2, 3}, false, false, true},  // crossed by (1,2) 2x1 at its bottom
        {{1, 1, 2, 2}, false, false, false}, // its corner is covered
        {{2, 0, 3, 1}, true, false, true},   // a single cell
        {{0, 2, 3, 4}, true, true, true},
        {{2, 0, 4, 4}, false, false, false}, // (1,2) crosses its top
        {{2, 2, 2, 2}, false, false, false}, // empty, corner covered
        {{0, 3, 0, 4}, true, true, false},   // empty, corner an anchor: the merge itself refuses it
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.area.topRow) + "," + std::to_string(c.area.leftCol) + "-" +
                     std::to_string(c.area.bottomRow) + "," + std::to_string(c.area.rightCol));
        EXPECT_EQ(bool(m_model->IsWholeCellArea(c.area)), c.whole);
        EXPECT_EQ(bool(m_model->CanMergeCells(c.area)), c.canMerge);
        EXPECT_EQ(bool(m_model->IsAreaEdgeWhole(c.area)), c.edgeWhole);
    }
    EXPECT_FALSE(m_model->IsValidCellArea({1, 1}, {1, 1})) << "a covered address";
    EXPECT_FALSE(m_model->IsValidCellArea({0, 0}, {0, 2})) << "an empty span";
    // Starting at column 1 and four wide, the area would end at column 5 of a table with 4.
    EXPECT_FALSE(m_model->IsValidCellArea({3, 1}, {1, 4})) << "beyond the table";
    EXPECT_TRUE(m_model->IsValidCellArea({0, 0}, {3, 2}));
    // Row 4 is the first one past the end, since rows run from 0 to 3.
    EXPECT_EQ(m_model->GetGridID({4, 0}), kInvalidGridID);
}

// One edit with the grid expected on either side of it; `before` is also what undo must bring
// back, and `after` what redo must.
struct EditCase {
    const char* name;
    TableGrid before;
    // Receives the live grid, the request that collects its undo record, and the table the record
    // belongs to.
    std::function<void(TableGrid&, UndoerRequest&, const UIDRef&)> edit;
    TableGrid after;
};

TEST_F(TableGridTest, SpanEditsUndoAndRedoToTheIdenticalMap)
{
    using R = TableGrid::Range;
    // The largest deletion removes rows 2 to 4. The cell on rows 0-2 keeps two rows, the one on
    // rows 2-3 vanishes, the one on rows 3-6 keeps its last two and is anchored at row 2, the one
    // at row 6 moves to row 3, and the one on rows 1-6 shrinks to three. In the split cases R is a
    // first index and a count: R{1, 1} splits column 1 alone, so the cells in columns 0 and 2 grow
    // to two rows.
    const EditCase cases[] = {
        {"rows inserted before row 0 copy its merges", MakeGrid(3, 4, {{0, 1, 1, 2}}),
         [](TableGrid& g, UndoerRequest& u, const UIDRef& t) { g.InsertRows(0, 2, kFalse, kTrue, kFalse, u, t); },
         MakeGrid(5, 4, {{0, 1, 1, 2}, {1, 1, 1, 2}, {2, 1, 1, 2}})},
        {"a row inserted after the last copies its merges", MakeGrid(3, 4, {{2, 0, 1, 3}}),
         [](TableGrid& g, UndoerRequest& u, const UIDRef& t) { g.InsertRows(2, 1, kTrue, kTrue, kFalse, u, t); },
         MakeGrid(4, 4, {{2, 0, 1, 3}, {3, 0, 1, 3}})},
        {"without the extension flag a cell ending on the line grows", MakeGrid(3, 4, {{2, 0, 1, 3}}),
         [](TableGrid& g, UndoerRequest& u, const UIDRef& t) { g.InsertRows(2, 1, kTrue, kFalse, kFalse, u, t); },
         MakeGrid(4, 4, {{2, 0, 2, 3}})},
        {"with the extension flag a cell ending on the line keeps its rows", MakeGrid(4, 2, {{0, 0, 2, 1}}),
         [](TableGrid& g, UndoerRequest& u, const UIDRef& t) { g.InsertRows(2, 1, kFalse, kTrue, kFalse, u, t); },
         MakeGrid(5, 2, {{0, 0, 2, 1}})},
        {"a cell crossing the line grows either way", MakeGrid(4, 2, {{0, 1, 3, 1}}),
         [](TableGrid& g, UndoerRequest& u, const UIDRef& t) { g.InsertRows(1, 2, kTrue, kTrue, kTrue, u, t); },
         MakeGrid(6, 2, {{0, 1, 5, 1}})},
        {"rows deleted cut merged cells above, inside and below the band",
         MakeGrid(8, 4, {{0, 0, 3, 1}, {2, 1, 2, 1}, {3, 2, 4, 1}, {6, 0, 2, 2}, {1, 3, 6, 1}}),
         [](TableGrid& g, UndoerRequest& u, const UIDRef& t) { g.DeleteRows(2, 3, u, t); },
         MakeGrid(5, 4, {{0, 0, 2, 1}, {2, 2, 2, 1}, {3, 0, 2, 2}, {1, 3, 3, 1}})},
        {"rows deleted take a merged cell wholly inside them", MakeGrid(4, 3, {{1, 0, 2, 3}}),
         [](TableGrid& g, UndoerRequest& u, const UIDRef& t) { g.DeleteRows(1, 2, u, t); }, MakeGrid(2, 3, {})},
        {"a column inserted before column 0 copies its vertical merges", MakeGrid(3, 2, {{0, 0, 2, 1}}),
         [](TableGrid& g, UndoerRequest& u, const UIDRef& t) { g.InsertColumns(0, 1, kFalse, kTrue, kFalse, u, t); },
         MakeGrid(3, 3, {{0, 0, 2, 1}, {0, 1, 2, 1}})},
        {"a column deleted narrows a merged cell across it", MakeGrid(2, 4, {{0, 0, 1, 3}}),
         [](TableGrid& g, UndoerRequest& u, const UIDRef& t) { g.DeleteColumns(1, 1, u, t); },
         MakeGrid(2, 3, {{0, 0, 1, 2}})},
        {"a merge over merged cells", MakeGrid(4, 4, {{0, 0, 2, 2}, {2, 2, 1, 2}}),
         [](TableGrid& g, UndoerRequest& u, const UIDRef& t) { g.Merge({0, 0, 3, 4}, u, t); },
         MakeGrid(4, 4, {{0, 0, 3, 4}})},
        {"an unmerge", MakeGrid(3, 3, {{1, 1, 2, 2}}),
         [](TableGrid& g, UndoerRequest& u, const UIDRef& t) { g.Unmerge({1, 1}, u, t); }, MakeGrid(3, 3, {})},
        {"a cut along a row through a merged cell", MakeGrid(4, 3, {{1, 0, 2, 2}}),
         [](TableGrid& g, UndoerRequest& u, const UIDRef& t) { g.CutSpansAtRow(2, R{0, 2}, u, t); },
         MakeGrid(4, 3, {{1, 0, 1, 2}, {2, 0, 1, 2}})},
        {"a split row: the cells beside the split cell cover the new row", MakeGrid(3, 3, {}),
         [](TableGrid& g, UndoerRequest& u, const UIDRef& t) { g.InsertSplitRow(1, R{1, 1}, u, t); },
         MakeGrid(4, 3, {{1, 0, 2, 1}, {1, 2, 2, 1}})},
        {"a split row through a merged cell", MakeGrid(3, 3, {{1, 0, 1, 2}}),
         [](TableGrid& g, UndoerRequest& u, const UIDRef& t) { g.InsertSplitRow(1, R{0, 2}, u, t); },
         MakeGrid(4, 3, {{1, 0, 1, 2}, {2, 0, 1, 2}, {1, 2, 2, 1}})},
        {"a split column", MakeGrid(3, 3, {}),
         [](TableGrid& g, UndoerRequest& u, const UIDRef& t) { g.InsertSplitColumn(1, R{1, 1}, u, t); },
         MakeGrid(3, 4, {{0, 1, 1, 2}, {2, 1, 1, 2}})},
    };
    for (const EditCase& c : cases) {
        SCOPED_TRACE(c.name);
        Grid() = c.before;
        // A new request for each case keeps one edit's record out of the next.
        SingleUndoerRequest request;
        // The edit must run on the table's own grid, not on a copy, because the undo and redo
        // below are checked by reading that grid again.
        c.edit(Grid(), request, m_table);
        EXPECT_EQ(Describe(Grid()), Describe(c.after));
        // Takes ownership of the record out of the request, so it can be replayed here by hand.
        std::unique_ptr<Undoer> undoer = request.OrphanUndoer();
        undoer->Undo();
        EXPECT_EQ(Describe(Grid()), Describe(c.before));
        undoer->Redo();
        EXPECT_EQ(Describe(Grid()), Describe(c.after));
        // Shows that redo leaves the record able to undo once more.
        undoer->Undo();
        EXPECT_EQ(Describe(Grid()), Describe(c.before)) << "a second undo";
    }
}

TEST_F(TableGridTest, AMergeThatChangesNothingRecordsNothing)
{
    Grid() = MakeGrid(3, 3, {{0, 0, 2, 2}});
    SingleUndoerRequest request;
    // The area is exactly the cell already merged, so the map stays as it is and the request must
    // stay empty.
    Grid().Merge({0, 0, 2, 2}, request, m_table);
    EXPECT_EQ(request.Count(), 0u);
}

// Writes the numbers through the same stream class the grid is written to, so expected bytes match
// in width and byte order without being spelled out.
std::vector<uint8_t> Ints(std::initializer_list<int32_t> values)
{
    std::vector<uint8_t> bytes;
    host::MemoryStream out(&bytes);
    for (int32_t v : values)
        out.XferInt32(v);
    return bytes;
}

TEST(TableGridStream, WritesInt32sAndReadsThemBack)
{
    TableGrid g = MakeGrid(5, 4, {{0, 1, 2, 3}, {3, 0, 2, 1}});
    std::vector<uint8_t> bytes;
    host::MemoryStream out(&bytes);
    g.ReadWrite(&out);
    // Rows, columns, the number of spans, then four numbers a span: 5 x 4 with two spans, (0,1)
    // 2x3 and (3,0) 2x1.
    EXPECT_EQ(bytes, Ints({5, 4, 2, 0, 1, 2, 3, 3, 0, 2, 1}));

    TableGrid read;
    host::MemoryStream in{std::span<const uint8_t>(bytes)};
    // The same method reads or writes; the stream it is given decides which.
    read.ReadWrite(&in);
    EXPECT_EQ(in.GetStreamState(), kStreamStateGood);
    EXPECT_TRUE(read == g);

    // A stored span of (1, 1) is a plain cell.
    const std::vector<uint8_t> plain = Ints({2, 2, 1, 1, 1, 1, 1});
    host::MemoryStream plainIn{std::span<const uint8_t>(plain)};
    // `read` still holds the 5 x 4 grid, so this also shows that reading replaces the old size and
    // spans. The single stored span is dropped rather than kept as a merge.
    read.ReadWrite(&plainIn);
    EXPECT_EQ(plainIn.GetStreamState(), kStreamStateGood);
    EXPECT_EQ(Describe(read), "2x2");
}

TEST(TableGridStream, ABadStreamFailsAndLeavesTheGridEmpty)
{
    // Each list starts with rows, columns and span count. In the column overlap, (0,1) covers rows
    // 0 to 2 of column 1 and (2,0) covers row 2 up to column 2, so they meet at (2,1), which is
    // neither one's anchor.
    const struct {
        const char* why;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"a span outside the grid", Ints({2, 2, 1, 1, 1, 2, 1})},
        {"spans that overlap", Ints({4, 4, 2, 0, 0, 2, 2, 1, 1, 2, 2})},
        {"spans that overlap in a column", Ints({4, 4, 2, 0, 1, 3, 1, 2, 0, 1, 3})},
        {"an empty span", Ints({3, 3, 1, 0, 0, 0, 2})},
        {"a negative anchor", Ints({3, 3, 1, -1, 0, 2, 1})},
        {"a negative size", Ints({-3, 3, 0})},
        {"more spans than the stream holds", Ints({3, 3, 1000})},
        {"a count below zero", Ints({3, 3, -1})},
        {"a cut span", Ints({3, 3, 1, 0, 0, 2})},
        {"the same anchor twice", Ints({3, 3, 2, 0, 0, 2, 1, 0, 0, 1, 2})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        // Starts with a merged cell, so an empty result proves the failed read cleared the grid
        // instead of leaving it untouched.
        TableGrid g = MakeGrid(2, 2, {{0, 0, 2, 2}});
        host::MemoryStream in{std::span<const uint8_t>(c.bytes)};
        g.ReadWrite(&in);
        EXPECT_NE(in.GetStreamState(), kStreamStateGood);
        EXPECT_EQ(Describe(g), "0x0");
    }
}

} // namespace
} // namespace gridmere
