// The stroke collector over small tables: which grid edges give segments,
// where their ends go and which end codes they get, for single cells,
// merged cells, straight runs through crossings and edges without a stroke.
#include "Platform/Blitwell/testing/RecordedCalls.h"
#include "Platform/Host/Images/GraphicsPort.h"
#include "Platform/Public/InterfacePtr.h"
#include "Platform/Public/Undoer.h"
#include "Required/Gridmere/attributes/CellStrokeInfo.h"
#include "Required/Gridmere/attributes/ITableAttributes.h"
#include "Required/Gridmere/draw/StrokeCollector.h"
#include "Required/Gridmere/draw/TableBatches.h"
#include "Required/Gridmere/frame/ITableLayout.h"
#include "Required/Gridmere/grid/IGridmere.h"
#include "Required/Gridmere/testing/GridmereTestHost.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace gridmere {
namespace {

using testing::GridmereTestHost;

// The segments as "x0,y0/code -> x1,y1/code wW tT".
class SegmentLog final : public StrokeSegmentSink {
public:
    void AddSegment(IDataBase*, const StrokeEnd& start, const StrokeEnd& end, const PaintLook& look,
                    ITableAttrGradient*) override
    {
        char b[160];
        // %g drops trailing zeros, so 50.0 is logged as "50" and the expected strings have to be
        // written that way. Colour, tint and gradient are not logged.
        std::snprintf(b, sizeof b, "%g,%g/%d -> %g,%g/%d w%g t%d", double(start.point.x), double(start.point.y),
                      start.code, double(end.point.x), double(end.point.y), end.code, look.weight, look.type);
        lines.push_back(b);
    }
    std::vector<std::string> lines;
};

std::string Joined(const std::vector<std::string>& lines)
{
    std::string s;
    for (const std::string& l : lines)
        s += l + "\n";
    return s;
}

// The helpers are public because the lambdas in the case table call them through a
// StrokeCollectorTest reference, which protected members would not allow from inside a TEST_F
// body.
class StrokeCollectorTest : public ::testing::Test {
public:
    void SetUp() override
    {
        // A fatal failure in SetUp makes gtest skip the test body, so the tests use m_db without
        // checking it.
        ASSERT_TRUE(m_host.Ready()) << m_host.Error();
        m_db = m_host.NewDocument();
        ASSERT_TRUE(m_db);
    }
    // A table of rows x columns cells 20 high and 50 wide, every edge a
    // solid stroke of weight 1, shown whole by one frame whose grid lines
    // start at (0, 0).
    void MakeTable(int32_t rows, int32_t columns)
    {
        // Replaces m_table, so a test can call MakeTable again for each case; Strokes, Merge and
        // Frame work on the latest table.
        m_table = m_host.NewTable(m_db, rows, columns);
        InterfacePtr<ITableAttributes> attributes(m_table, ITableAttributes::kDefaultIID);
        attributes->SetRowHeight({0, rows}, 20.0, nullptr);
        attributes->SetColumnWidth({0, columns}, 50.0, nullptr);
        Strokes({0, 0, rows, columns}, CellStrokeInfo::kAllEdges, 1.0, kStrokeSolid);
        m_area = {0, 0, rows, columns};
    }
    void Strokes(const GridArea& area, uint32_t edges, double weight, int32_t type)
    {
        CellStrokeInfo stroke;
        stroke.edges = edges;
        // Only weight and type are marked as given; the colour is left out of the change.
        stroke.valueMask = CellStrokeInfo::kWeight | CellStrokeInfo::kStrokeType;
        stroke.weight = weight;
        stroke.strokeType = type;
        InterfacePtr<ITableAttributes>(m_table, ITableAttributes::kDefaultIID)->ApplyCellStrokes(area, stroke, nullptr);
    }
    void Merge(const GridArea& area)
    {
        InterfacePtr<IGridmere>(m_table, IGridmere::kDefaultIID)->MergeCells(area, UndoerRequest::kNotRequired);
    }
    // Places the frame in two steps, because the space around the grid is known only after a first
    // SetFrame. The first bounds have 100 to spare in both directions, and the distances from
    // there to the inner bounds become the margins of the second. If inner.left came out as 0.5,
    // the second frame would start at -0.5 and the grid at 0.
    InterfacePtr<ITableLayout> Frame()
    {
        const UIDRef frame(m_db, m_db->NewUID(kTableFrameBoss));
        InterfacePtr<ITableLayout> layout(frame, ITableLayout::kDefaultIID);
        layout->SetTable(InterfacePtr<IZelUnknown>(m_table, IGridmere::kDefaultIID));
        InterfacePtr<IGridmere> grid(m_table, IGridmere::kDefaultIID);
        const double w = 50.0 * grid->GetColumnCount(), h = 20.0 * grid->GetRowCount();
        // Placed so that its grid lines start at (0, 0) and its bounds hold
        // its outer strokes, whatever their weights.
        layout->SetFrame(nullptr, 0, {0, 0, w + 100, h + 100}, 0, grid->GetRowCount());
        const ZelRect inner = layout->GetInnerBounds();
        const double left = double(inner.left), top = double(inner.top);
        const double right = w + 100 - double(inner.right), bottom = h + 100 - double(inner.bottom);
        layout->SetFrame(nullptr, 0, {-left, -top, w + right, h + bottom}, 0, grid->GetRowCount());
        return layout;
    }

    GridmereTestHost m_host;
    IDataBase* m_db = nullptr;
    UIDRef m_table;
    GridArea m_area;
};

TEST_F(StrokeCollectorTest, EdgesAndTheirEndsInSmallTables)
{
    // A null edit leaves the table as MakeTable built it. The segments come crossing by crossing,
    // the horizontal one before the vertical: for one cell that is top, left, right, bottom. In
    // the heavier left side case the top starts at -2, half of the left side's weight 4, while the
    // left side starts at 0.5, half of the top's weight 1.
    const struct Case {
        const char* what;
        int32_t rows, columns;
        std::function<void(StrokeCollectorTest&)> edit;
        std::vector<std::string> want; // in the sweep's order
    } cases[] = {
        {"one cell: the horizontal strokes cover the corners",
         1, 1, nullptr,
         {"-0.5,0/3 -> 50.5,0/5 w1 t1", "0,0.5/2 -> 0,19.5/8 w1 t1", "50,0.5/4 -> 50,19.5/16 w1 t1",
          "-0.5,20/9 -> 50.5,20/17 w1 t1"}},
        {"a T crossing: the run stops half a weight short on both sides, the cross stroke is barred",
         1, 2, nullptr,
         {"-0.5,0/3 -> 49.5,0/2048 w1 t1", "0,0.5/2 -> 0,19.5/8 w1 t1", "50.5,0/2048 -> 100.5,0/5 w1 t1",
          "50,-0.5/512 -> 50,20.5/256 w1 t1", "100,0.5/4 -> 100,19.5/16 w1 t1",
          "-0.5,20/9 -> 49.5,20/2048 w1 t1", "50.5,20/2048 -> 100.5,20/17 w1 t1"}},
        {"a merged cell: no edge inside it, its top read once and copied along",
         2, 2, [](StrokeCollectorTest& t) { t.Merge({0, 0, 1, 2}); },
         {"-0.5,0/3 -> 50,0/2048 w1 t1", "0,0.5/2 -> 0,19.5/2048 w1 t1", "50,0/2048 -> 100.5,0/5 w1 t1",
          "100,0.5/4 -> 100,19.5/2048 w1 t1", "-0.5,20/128 -> 49.5,20/2048 w1 t1", "0,20.5/2048 -> 0,39.5/8 w1 t1",
          "50.5,20/2048 -> 100.5,20/64 w1 t1", "50,19.5/512 -> 50,40.5/256 w1 t1", "100,20.5/2048 -> 100,39.5/16 w1 t1",
          "-0.5,40/9 -> 49.5,40/2048 w1 t1", "50.5,40/2048 -> 100.5,40/17 w1 t1"}},
        {"an inner edge of type None gives no segment",
         1, 2, [](StrokeCollectorTest& t) { t.Strokes({0, 0, 1, 2}, CellStrokeInfo::kInnerVertical, 1.0, kStrokeNone); },
         {"-0.5,0/3 -> 50,0/2048 w1 t1", "0,0.5/2 -> 0,19.5/8 w1 t1", "50,0/2048 -> 100.5,0/5 w1 t1",
          "100,0.5/4 -> 100,19.5/16 w1 t1", "-0.5,20/9 -> 50,20/2048 w1 t1", "50,20/2048 -> 100.5,20/17 w1 t1"}},
        {"a top of weight 0 gives no segment and the sides stop at the grid line",
         1, 1, [](StrokeCollectorTest& t) { t.Strokes({0, 0, 1, 1}, CellStrokeInfo::kTopEdge, 0.0, kStrokeSolid); },
         {"0,0/2048 -> 0,19.5/8 w1 t1", "50,0/2048 -> 50,19.5/16 w1 t1", "-0.5,20/9 -> 50.5,20/17 w1 t1"}},
        {"a heavier left side: the top ends meet it as the thicker crossing",
         1, 1, [](StrokeCollectorTest& t) { t.Strokes({0, 0, 1, 1}, CellStrokeInfo::kLeftEdge, 4.0, kStrokeSolid); },
         {"-2,0/2048 -> 50.5,0/5 w1 t1", "0,0.5/2048 -> 0,19.5/2048 w4 t1", "50,0.5/4 -> 50,19.5/16 w1 t1",
          "-2,20/2048 -> 50.5,20/17 w1 t1"}},
    };
    for (const Case& c : cases) {
        // Names the case in the output of any failure below it.
        SCOPED_TRACE(c.what);
        MakeTable(c.rows, c.columns);
        if (c.edit)
            c.edit(*this);
        // Made after the edit, since the margins Frame measures have to be those of the edited
        // strokes.
        InterfacePtr<ITableLayout> layout = Frame();
        SegmentLog log;
        TableStrokeCollector collector(log, layout);
        collector.CollectStrokes(m_area);
        EXPECT_EQ(Joined(log.lines), Joined(c.want));
        EXPECT_EQ(collector.UnspentVertices(), 0) << "every crossing's uses spent, drawn or not";
    }
}

// Checks the one arrangement the small tables above do not have: a crossing where four equal
// strokes meet, so that exactly one of the four ends has to cover it.
TEST_F(StrokeCollectorTest, AnInnerCrossingOfEqualStrokes)
{
    MakeTable(3, 3);
    InterfacePtr<ITableLayout> layout = Frame();
    SegmentLog log;
    TableStrokeCollector collector(log, layout);
    collector.CollectStrokes(m_area);
    // Looks for the exact text anywhere in the log, so these checks do not depend on the order of
    // the sweep.
    auto has = [&](const std::string& s) {
        for (const std::string& l : log.lines)
            if (l == s)
                return true;
        return false;
    };
    // Row line 1 through the crossing at (50, 20): the segment ending there
    // goes on by half the weight with code 1024, the next one starts half a
    // weight in; the vertical segments are shortened there (the one from the
    // table's top is barred where it leaves the top stroke).
    EXPECT_TRUE(has("-0.5,20/128 -> 50.5,20/1024 w1 t1")) << Joined(log.lines);
    // This segment has an inner crossing at both ends: it starts half a weight after (50, 20) and
    // ends half a weight past (100, 20).
    EXPECT_TRUE(has("50.5,20/2048 -> 100.5,20/1024 w1 t1")) << Joined(log.lines);
    EXPECT_TRUE(has("50,-0.5/512 -> 50,19.5/2048 w1 t1")) << Joined(log.lines);
    EXPECT_TRUE(has("50,20.5/2048 -> 50,39.5/2048 w1 t1")) << Joined(log.lines);
    // Four row lines of 3 edges and four column lines of 3 edges, 12 + 12.
    EXPECT_EQ(log.lines.size(), 24u);
    EXPECT_EQ(collector.UnspentVertices(), 0);
}

TEST_F(StrokeCollectorTest, NothingForAnAreaWithoutRowsAndFewCrossingsAliveInATallOne)
{
    MakeTable(200, 3);
    InterfacePtr<ITableLayout> layout = Frame();
    SegmentLog log;
    TableStrokeCollector collector(log, layout);
    // An area with topRow equal to bottomRow, then one with leftCol equal to rightCol: each
    // returns before the first crossing is made. The full sweep that follows on the same collector
    // also shows that a sweep starts afresh.
    collector.CollectStrokes({5, 0, 5, 3});
    EXPECT_TRUE(log.lines.empty());
    collector.CollectStrokes({0, 0, 3, 0});
    EXPECT_TRUE(log.lines.empty());
    collector.CollectStrokes(m_area);
    // 4 column lines of 200 edges and 201 row lines of 3 edges make 800 + 603 = 1403 segments.
    EXPECT_EQ(log.lines.size(), size_t(200 * 4 + 201 * 3));
    // Three columns have 4 crossings on each row line. The sweep holds two lines and one crossing
    // more, 9, which the limit of 12 leaves room for, however many rows there are.
    EXPECT_LE(collector.PeakVertices(), size_t(3 * 4)) << "about two rows of crossings";
    EXPECT_EQ(collector.UnspentVertices(), 0);
}

// Goes through TableStrokeBatch instead of the log, to see that the collected segments arrive in
// the batch and reach the port as lines.
TEST_F(StrokeCollectorTest, TheStrokeBatchBuildsThroughTheCollector)
{
    MakeTable(1, 1);
    InterfacePtr<ITableLayout> layout = Frame();
    TableStrokeBatch strokes;
    strokes.Build(m_area, layout);
    EXPECT_TRUE(strokes.IsValid());
    // One segment for each side of the single cell.
    EXPECT_EQ(strokes.CountSegments(), 4u);
    BlitwellObject recording = BlitwellNewRecordingPort(200, 200);
    {
        // The inner block destroys the port before the recording is read and released.
        host::GraphicsPort port(recording, 200, 200);
        strokes.Draw(&port, layout->GetBounds());
    }
    // Keeps only the calls that begin with MoveTo or LineTo; four sides with one of each make the
    // 8 expected below.
    std::vector<std::string> path;
    for (const std::string& l : blitwell_testing::CallLines(recording))
        if (l.rfind("MoveTo", 0) == 0 || l.rfind("LineTo", 0) == 0)
            path.push_back(l);
    // Can go here because path holds its own strings, which the message of the last check still
    // uses.
    BlitwellObjectRelease(recording);
    // The order of the strokes' first appearance, each side a group of its
    // own order (the side's stroke counter).
    EXPECT_EQ(path.size(), 8u) << Joined(path);
}

} // namespace
} // namespace gridmere
