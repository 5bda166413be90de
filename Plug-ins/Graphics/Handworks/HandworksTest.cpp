// The drawing tools: the shape rules on their own, then the plug-in loaded
// into a host with a layout view of set scale and size, driven by scripted
// presses, moves, keys and releases; dialogs answered by the dialog script.
#include "Plug-ins/Graphics/Handworks/HandworksIDs.h"
#include "Plug-ins/Graphics/Handworks/IHandworksPrefs.h"
#include "Plug-ins/Graphics/Handworks/ShapeGeometry.h"

#include "Platform/Host/Database/MemoryStream.h"
#include "Platform/Host/Documents/DocumentsPart.h"
#include "Platform/Host/Layout/LayoutPart.h"
#include "Platform/Host/Program/testing/HostDocumentTest.h"
#include "Platform/Public/ICmdUtils.h"
#include "Platform/Public/ICommand.h"
#include "Platform/Public/IDocument.h"
#include "Platform/Public/IGraphicAttributes.h"
#include "Platform/Public/IHierarchy.h"
#include "Platform/Public/IPathGeometry.h"
#include "Platform/Public/ISelection.h"
#include "Platform/Public/ITools.h"
#include "Platform/Public/InterfacePtr.h"
#include "Platform/Public/Utils.h"
#include "Platform/Vistrel/ActionsPart.h"
#include "Platform/Vistrel/VistrelPart.h"
#include "Platform/Win32/System.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <span>

namespace handworks {
namespace {

// ---- the shape rules -------------------------------------------------------------

TEST(ShapeRulesTest, ShiftMakesALineHorizontalVerticalOrDiagonal)
{
    // The press is fixed at (100, 100), so an offset of (10, 4) means the pointer stands at (110,
    // 104). The expected start differs from the press in centre mode alone.
    struct Case {
        ZelPoint offset;
        bool centre;
        ZelPoint start, end; // expected, the press at (100, 100)
    };
    // The rows at a ratio of exactly 2.5 fix the boundary: (10, 4) and (4, 10) already snap
    // straight. At (10, 6) the ratio is about 1.67, so both axes take the smaller length, 6. Each
    // axis keeps its own sign, so (-6, 10) becomes (-6, +6).
    const Case cases[] = {
        {{10, 4}, false, {100, 100}, {110, 100}},  // 10 / 4 = 2.5: horizontal
        {{10, 6}, false, {100, 100}, {106, 106}},  // a diagonal of the smaller offset
        {{0.5, 10}, false, {100, 100}, {100, 110}}, // dx truncates to 0: vertical
        {{-10, -6}, false, {100, 100}, {94, 94}},
        {{4, 10}, false, {100, 100}, {100, 110}},  // 10 / 4: vertical
        {{-6, 10}, false, {100, 100}, {94, 106}},
        {{0, 0}, false, {100, 100}, {100, 100}},
        // Centre mode: the start given is the mirror of the end about the press.
        {{10, 4}, true, {90, 100}, {110, 100}},
        {{10, 6}, true, {94, 94}, {106, 106}},
        {{0.5, 10}, true, {100, 90}, {100, 110}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.offset.x << ", " << c.offset.y << (c.centre ? " centred" : ""));
        ZelPoint end{100 + double(c.offset.x), 100 + double(c.offset.y)};
        // ConstrainLine changes both points in place, so centre mode must hand in the mirrored
        // start. For (10, 4) the points go in as (90, 96) and (110, 104) and come out as (90, 100)
        // and (110, 100).
        ZelPoint start = c.centre ? ZelPoint{100 - double(c.offset.x), 100 - double(c.offset.y)} : ZelPoint{100, 100};
        ConstrainLine(start, end, c.centre);
        EXPECT_NEAR(double(start.x), c.start.x, 1e-9);
        EXPECT_NEAR(double(start.y), c.start.y, 1e-9);
        EXPECT_NEAR(double(end.x), c.end.x, 1e-9);
        EXPECT_NEAR(double(end.y), c.end.y, 1e-9);
    }
}

TEST(ShapeRulesTest, ArrowKeysStopAtTheLimitsAndAreReadEverySevenTicksWhileMoving)
{
    // The drag is given as sides, inset and the time of the last key reading; the keys are in the
    // order up, down, left, right. The last two numbers are the values expected after that many
    // calls.
    struct Case {
        const char* what;
        PolygonDrag drag;
        ArrowKeys keys;
        int calls;
        int32_t sides, inset;
    };
    // A step that would pass a limit lands on it. From 3 one press of left gives 0, so a step is
    // at least 3, and 98 plus such a step would be 101 or more, which is cut to 100. Ten calls
    // from 97 sides reach 100 at the third, and the other seven must change nothing.
    const Case cases[] = {
        {"down stops at 3", {5, 0, 0}, {false, true, false, false}, 10, 3, 0},
        {"up stops at 100", {97, 0, 0}, {true, false, false, false}, 10, 100, 0},
        {"right from 98 gives 100", {6, 98, 0}, {false, false, false, true}, 1, 6, 100},
        {"right stops at 100", {6, 95, 0}, {false, false, false, true}, 5, 6, 100},
        {"left from 3 gives 0", {6, 3, 0}, {false, false, true, false}, 1, 6, 0},
        {"no key changes nothing", {6, 40, 0}, {}, 3, 6, 40},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PolygonDrag drag = c.drag;
        // The mouse is passed as resting, so each call is a reading whatever the time. The 7-tick
        // spacing would let every call after the first read even while moving.
        for (int i = 0; i < c.calls; ++i)
            StepPolygonKeys(drag, c.keys, 100 + 7 * static_cast<uint32_t>(i), false);
        EXPECT_EQ(drag.sides, c.sides);
        EXPECT_EQ(drag.inset, c.inset);
    }

    // While the mouse moves the keys are read only 7 sixtieths after the
    // last reading; while it rests, at every call.
    PolygonDrag drag{6, 0, 100};
    const ArrowKeys up{true, false, false, false};
    // The result says whether to draw again, not whether a reading took place: a held key gives
    // true at 106 although the side count stays as it was.
    EXPECT_TRUE(StepPolygonKeys(drag, up, 106, true));
    EXPECT_EQ(drag.sides, 6) << "6 ticks after the reading";
    EXPECT_TRUE(StepPolygonKeys(drag, up, 107, true));
    EXPECT_EQ(drag.sides, 7);
    // A reading moves the key time on to its own moment, so the next interval counts from 107 and
    // not from 100.
    EXPECT_EQ(drag.keyTime, 107u);
    EXPECT_TRUE(StepPolygonKeys(drag, up, 107, false)) << "a key down draws again";
    EXPECT_TRUE(StepPolygonKeys(drag, up, 108, false));
    // The count was 7 after the reading at 107; the two calls at rest, one of them at the same
    // tick 107, add one side each.
    EXPECT_EQ(drag.sides, 9) << "at rest every call reads";
    EXPECT_FALSE(StepPolygonKeys(drag, ArrowKeys{}, 108, false));

    // The tick clock wraps: a reading after the wrap is later, not earlier.
    PolygonDrag wrapped{6, 0, 0xfffffffeu};
    // Unsigned subtraction carries the interval over the wrap: 3 - 0xfffffffe is 5, too early for
    // a reading, and 5 - 0xfffffffe is 7, just enough. Comparing the two times directly would take
    // 3 for the earlier one.
    StepPolygonKeys(wrapped, up, 3, true);
    EXPECT_EQ(wrapped.sides, 6) << "5 ticks across the wrap";
    StepPolygonKeys(wrapped, up, 5, true);
    EXPECT_EQ(wrapped.sides, 7);
    // Exact arithmetic would give 60 and 6000 for these milliseconds. The expected values are one
    // lower, so replacing the conversion with a rounding or an integer formula would fail here.
    EXPECT_EQ(TicksToSixtieths(1000), 59u);
    EXPECT_EQ(TicksToSixtieths(100000), 5999u);
}

TEST(ShapeRulesTest, PolygonsFillTheirBoxAndShiftKeepsTheRegularProportions)
{
    struct Case {
        int32_t sides, inset;
        size_t corners;
    };
    // Without an inset there is one corner for each side. With one, an inner corner stands between
    // each two outer ones and doubles the count: 5 sides at 50 give 10 points, 100 sides at 100
    // give 200.
    const Case cases[] = {{3, 0, 3}, {6, 0, 6}, {5, 50, 10}, {100, 100, 200}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.sides << " sides, inset " << c.inset);
        const std::vector<ZelPathPoint> path = PolygonPath(ZelRect{10, 20, 110, 70}, c.sides, c.inset);
        ASSERT_EQ(path.size(), c.corners);
        // The start values lie far outside the box, so the first point replaces all four. Anchor
        // points are enough to measure the extent because the polygon's edges are straight.
        double left = 1e9, top = 1e9, right = -1e9, bottom = -1e9;
        for (const ZelPathPoint& p : path) {
            left = std::min(left, double(p.GetAnchorPoint().x));
            top = std::min(top, double(p.GetAnchorPoint().y));
            right = std::max(right, double(p.GetAnchorPoint().x));
            bottom = std::max(bottom, double(p.GetAnchorPoint().y));
        }
        // The outermost corners must touch all four edges of the 100 by 50 box, for odd side
        // counts too. A triangle merely inscribed in an ellipse filling the box would stop short
        // of the left, right and bottom edges.
        EXPECT_NEAR(left, 10, 1e-9);
        EXPECT_NEAR(top, 20, 1e-9);
        EXPECT_NEAR(right, 110, 1e-9);
        EXPECT_NEAR(bottom, 70, 1e-9);
        EXPECT_NEAR(path[0].GetAnchorPoint().x, 60, 1e-9) << "the first corner at the top's middle";
        EXPECT_NEAR(path[0].GetAnchorPoint().y, 20, 1e-9);

        // Shift: the box keeps the polygon's aspect inside the box dragged,
        // in each direction of the drag.
        const double a = PolygonAspect(c.sides, c.inset);
        // The four drags cover a wide box, a tall one, one with both directions reversed and one
        // with mixed signs. For the hexagon, whose aspect is about 0.866, the drag (100, 30) keeps
        // the height 30 and cuts the width to about 25.98, while (30, 100) keeps the width 30 and
        // cuts the height to about 34.64.
        for (const ZelPoint& drag : {ZelPoint{100, 30}, ZelPoint{30, 100}, ZelPoint{-100, -30}, ZelPoint{-30, 100}}) {
            ZelPoint end{200 + double(drag.x), 200 + double(drag.y)};
            ConstrainPolygon({200, 200}, end, c.sides, c.inset);
            const double w = double(end.x) - 200, h = double(end.y) - 200;
            EXPECT_NEAR(std::fabs(w) / std::fabs(h), a, 1e-9);
            // The constrained box may shrink on one axis but must not grow past the drag on
            // either; the small allowance is for rounding.
            EXPECT_LE(std::fabs(w), std::fabs(double(drag.x)) + 1e-9);
            EXPECT_LE(std::fabs(h), std::fabs(double(drag.y)) + 1e-9);
            EXPECT_GT(w * double(drag.x), 0) << "the drag's direction is kept";
            EXPECT_GT(h * double(drag.y), 0);
        }
    }
    // A hexagon with a corner at the top is taller than wide.
    EXPECT_NEAR(PolygonAspect(6, 0), std::sqrt(3.0) / 2, 1e-9);
}

// ---- the tools in a host -------------------------------------------------------

constexpr uint32_t kUpArrow = 0x26, kDownArrow = 0x28;

// Milliseconds on a clock that stands still unless a test adds to it. It is a global because the
// tick source is a plain function pointer and can carry no object with it.
uint64_t gTicks = 0;
uint64_t TestTicks() { return gTicks; }

// The test clock, set before the host starts and put back after it stops.
struct TestClock {
    // Each test starts from the same time, so a value left by an earlier test cannot shift the
    // moments at which the keys are read.
    TestClock()
    {
        win32::SetTickSource(&TestTicks);
        gTicks = 1000000;
    }
    ~TestClock() { win32::SetTickSource(nullptr); }
};

// The order of the bases matters: TestClock comes first, so it is built before HostDocumentTest
// and destroyed after it. Swapping them would let the host start and stop on the real clock.
class HandworksTest : private TestClock, public host::fixtures::HostDocumentTest {
protected:
    // Loads the plug-in module into the host, then makes the spread before the view, because
    // OpenView shows m_spread. Tests find a view at scale 1 and an empty spread.
    HandworksTest() : HostDocumentTest(host::fixtures::HostSetUp{{}, {HANDWORKS_MODULE}, nullptr})
    {
        m_spread = NewPageSpread();
        OpenView(1.0);
        m_tools = InterfacePtr<IToolManager>(CTool::ApplicationManager());
    }
    // The layout is closed and the tool manager let go here, while the host still runs; the base
    // class destructor that ends it comes later.
    ~HandworksTest() override
    {
        CloseLayout();
        m_tools = {};
    }
    // A test may call this again for another scale. Window() reads the view anew on each call, so
    // points converted before such a change no longer fit.
    void OpenView(double scale) { OpenLayout(m_db, m_spread, scale); }
    vistrel::DialogScript& Script() { return *vistrel::TheDialogScript(m_host); }
    // Tests think in pasteboard units while the scripted mouse works in the window's. The
    // conversion uses the view's present scale, so at scale 2 an offset of (10, 4) becomes one of
    // (20, 8) pixels.
    ZelPoint Window(const ZelPoint& pasteboard) { return m_view->GetPasteboardToDevice().Transform(pasteboard); }
    // A drag with the tool along pasteboard points (press, moves, release).
    void Drag(ClassID tool, const std::vector<ZelPoint>& points)
    {
        // A failed assertion here leaves this helper but not the calling test, which goes on and
        // checks for the item itself.
        ASSERT_TRUE(m_tools->SetActiveTool(tool));
        std::vector<ZelPoint> window;
        for (const ZelPoint& p : points)
            window.push_back(Window(p));
        // A list of one point is a click: a press and a release with no move between them. The
        // size dialog tests depend on that.
        EXPECT_TRUE(vistrel::DragAlong(m_view, window));
    }
    // Lists the lines, shapes and frames directly on the spread in the order of its tree. The
    // tests count on a newly drawn item being the last one.
    std::vector<UID> Items()
    {
        std::vector<UID> items;
        InterfacePtr<IHierarchy> tree(m_db, m_spread, IHierarchy::kDefaultIID);
        for (int32_t i = 0; i < tree->GetChildCount(); ++i) {
            const UID child = tree->GetChildUID(i);
            const ClassID cls = m_db->GetClass(child);
            if (cls == kSplineItemBoss || cls == kGraphicFrameBoss) // not the spread's pages
                items.push_back(child);
        }
        return items;
    }
    ZelRect Bounds(UID item) { return InterfacePtr<IGeometry>(m_db, item, IGeometry::kDefaultIID)->GetBounds(); }
    // Gives an empty list when the item has no path geometry or does not hold exactly one path.
    // Frames are therefore compared with a point count of 0.
    std::vector<ZelPathPoint> Path(UID item)
    {
        std::vector<ZelPathPoint> points;
        InterfacePtr<IPathGeometry> geometry(m_db, item, IPathGeometry::kDefaultIID);
        if (geometry && geometry->GetNumPaths() == 1)
            geometry->GetPathPoints(0, points);
        return points;
    }
    static void ExpectRect(const ZelRect& r, double left, double top, double right, double bottom)
    {
        EXPECT_NEAR(double(r.left), left, 1e-9);
        EXPECT_NEAR(double(r.top), top, 1e-9);
        EXPECT_NEAR(double(r.right), right, 1e-9);
        EXPECT_NEAR(double(r.bottom), bottom, 1e-9);
    }
    // The interface ID picks the tool pair, since the rectangles' and the ellipses' sizes are two
    // objects with the same interface on the session's side.
    InterfacePtr<IShapeSizePrefs> Size(ZelIID iid)
    {
        return InterfacePtr<IShapeSizePrefs>(static_cast<IShapeSizePrefs*>(QueryPreferences(iid, kSessionPreferences, nullptr)));
    }
    InterfacePtr<IPolygonPrefs> SessionPolygon()
    {
        return InterfacePtr<IPolygonPrefs>(static_cast<IPolygonPrefs*>(QueryPreferences(IID_IPOLYGONPREFS, kSessionPreferences, nullptr)));
    }
    // Reads the settings through the preferences query and the document, so a test sees what a
    // tool would find for that document rather than the command's own data.
    InterfacePtr<IPolygonPrefs> DocumentPolygon(const UIDRef& document)
    {
        InterfacePtr<IDocument> doc(document, IDocument::kDefaultIID);
        return InterfacePtr<IPolygonPrefs>(static_cast<IPolygonPrefs*>(QueryPreferences(IID_IPOLYGONPREFS, kDocumentPreferences, doc.get())));
    }
    // Runs the undoable command on the document named, or on the session when the reference is
    // empty. The data must be set before processing, because the command looks up both its target
    // and its values there. The result is 0 on success and -1 if the command or its data could not
    // be made. Values out of range are not reported: the settings ignore them and the result is
    // still 0.
    int32_t RunPolygonSettings(const UIDRef& target, int32_t sides, int32_t inset)
    {
        InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kPolygonPrefsCmdBoss));
        InterfacePtr<IPolygonPrefsCmdData> data(cmd, IID_IPOLYGONPREFSCMDDATA);
        if (!cmd || !data)
            return -1;
        data->SetValues(target, sides, inset);
        return CmdUtils::ProcessCommand(cmd);
    }

    UID m_spread = kInvalidUID;
    InterfacePtr<IToolManager> m_tools;
};

TEST_F(HandworksTest, TheNineToolsFollowThePointerToolWithTheirTrackers)
{
    ASSERT_TRUE(m_tools);
    struct Case {
        // A tool that heads its own place has no groupFirst and gives a row and a column. A
        // grouped tool names the head instead, leaves row and column 0 and is ordered by
        // groupPosition: behind the rectangle tool come the ellipse at 5 and the polygon at 10.
        // The toolID is separate from the class number, as with the ellipse tool's 0x2301 beside
        // its class 0x2302.
        ClassID tool, groupFirst;
        int32_t row, column, groupPosition, toolID, icon;
        ClassID tracker;
    };
    // In resource order.
    const Case cases[] = {
        {kZoomToolBoss, kInvalidClass, 25, 10, 0, 0x1e01, 1000, kZoomTrackerBoss},
        {kLineToolBoss, kInvalidClass, 10, 20, 0, 0xb01, 1300, kLineTrackerBoss},
        {kOvalToolBoss, kRectangleToolBoss, 0, 0, 5, 0x2301, 1400, kOvalTrackerBoss},
        {kOvalFrameToolBoss, kRectangleFrameToolBoss, 0, 0, 5, 0x2302, 1401, kOvalFrameTrackerBoss},
        {kRectangleToolBoss, kInvalidClass, 10, 30, 0, 0x901, 1500, kRectangleTrackerBoss},
        {kRectangleFrameToolBoss, kInvalidClass, 10, 25, 0, 0x902, 1501, kRectangleFrameTrackerBoss},
        {kPolygonToolBoss, kRectangleToolBoss, 0, 0, 10, 0x5001, 1600, kPolygonTrackerBoss},
        {kPolygonFrameToolBoss, kRectangleFrameToolBoss, 0, 0, 10, 0x5002, 1601, kPolygonFrameTrackerBoss},
        {kGradientToolBoss, kInvalidClass, 20, 10, 0, 0xa001, 1700, kGradientTrackerBoss},
    };
    // The host's pointer tool takes index 0, so nine tools make a count of 10 and row i of the
    // table is tool i + 1.
    ASSERT_EQ(m_tools->CountTools(), 1 + static_cast<int32_t>(std::size(cases)));
    InterfacePtr<ITrackerRegistry> registry(m_host.ApplicationObject(), ITrackerRegistry::kDefaultIID);
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.toolID);
        const ToolRecord* record = m_tools->GetNthTool(static_cast<int32_t>(i) + 1);
        ASSERT_TRUE(record);
        EXPECT_EQ(record->toolClass, c.tool);
        EXPECT_EQ(record->groupFirst, c.groupFirst);
        EXPECT_EQ(record->row, c.row);
        EXPECT_EQ(record->column, c.column);
        EXPECT_EQ(record->groupPosition, c.groupPosition);
        EXPECT_EQ(record->toolID, c.toolID);
        EXPECT_EQ(record->icon, c.icon);
        EXPECT_EQ(record->plugin, kHandworksPluginID);
        // The tracker is found by the pair of tool class and tracker kind. A tool whose
        // registration is lost would still stand in the toolbox but have nothing to run its drag.
        EXPECT_EQ(registry->GetTrackerClass(c.tool, kToolTrackerKind), c.tracker);
        InterfacePtr<ITool> tool(m_tools->QueryTool(c.tool));
        ASSERT_TRUE(tool);
        // The zoom tool reports 1024 and the gradient tool 56, the value of kGradientToolType; the
        // seven drawing tools share 64.
        EXPECT_EQ(tool->GetToolTypes(), c.tool == kZoomToolBoss ? 1024 : c.tool == kGradientToolBoss ? 56 : 64);
    }
}

// Each shape drawn is one undo step named for the creation; undo takes the
// item away, redo brings it back with its path.
TEST_F(HandworksTest, EachShapeDrawnIsOneUndoStep)
{
    struct Case {
        const char* what;
        ClassID tool;
        std::vector<ZelPoint> drag;
        ClassID itemClass;
        size_t points; // of its one path; 0 for a frame (no path)
        bool16 open;
    };
    // The rectangle is dragged to the left, so a shape with its end before its start is covered
    // too. The polygon has 6 points because the document took the session's default of 6 sides
    // when it was made.
    const Case cases[] = {
        {"line", kLineToolBoss, {{100, 100}, {150, 120}, {200, 150}}, kSplineItemBoss, 2, kTrue},
        {"rectangle", kRectangleToolBoss, {{100, 100}, {70, 110}, {40, 130}}, kSplineItemBoss, 4, kFalse},
        {"ellipse", kOvalToolBoss, {{100, 100}, {200, 180}}, kSplineItemBoss, 4, kFalse},
        {"polygon", kPolygonToolBoss, {{100, 100}, {200, 180}}, kSplineItemBoss, 6, kFalse},
        {"rectangle frame", kRectangleFrameToolBoss, {{100, 100}, {200, 180}}, kGraphicFrameBoss, 0, kFalse},
        {"ellipse frame", kOvalFrameToolBoss, {{100, 100}, {200, 180}}, kGraphicFrameBoss, 0, kFalse},
        {"polygon frame", kPolygonFrameToolBoss, {{100, 100}, {200, 180}}, kGraphicFrameBoss, 0, kFalse},
    };
    Utils<ICmdUtils> cmds;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The count is taken afresh for each row, so the check is for one step more and does not
        // depend on what earlier rows left behind.
        const int32_t steps = cmds->GetUndoCount();
        Drag(c.tool, c.drag);
        const std::vector<UID> items = Items();
        ASSERT_EQ(items.size(), 1u);
        EXPECT_EQ(m_db->GetClass(items[0]), c.itemClass);
        EXPECT_EQ(cmds->GetUndoCount(), steps + 1);
        ZelString name;
        cmds->GetUndoName(&name);
        EXPECT_EQ(name.GetPlatformString(), "Create Page Item");
        InterfacePtr<IPathGeometry> geometry(m_db, items[0], IPathGeometry::kDefaultIID);
        // A frame is not asked for its path at all: index 0 would name a path it does not have.
        if (c.points) {
            ASSERT_EQ(Path(items[0]).size(), c.points);
            EXPECT_EQ(geometry->IsPathOpen(0), c.open);
        }
        // The new item is selected.
        InterfacePtr<ISession> session(m_host.HostObject(), ISession::kDefaultIID);
        InterfacePtr<ISelectionManager> selection(m_host.ApplicationObject(), ISelectionManager::kDefaultIID);
        ASSERT_TRUE(selection);
        EXPECT_EQ(selection->GetSelectedItems().Length(), 1);

        // One undo must remove the item together with its path. If the path were set in a step of
        // its own, this undo would leave an item on the spread.
        ASSERT_EQ(cmds->Undo(), 0);
        EXPECT_TRUE(Items().empty()) << "undo takes the whole shape away";
        ASSERT_EQ(cmds->Redo(), 0);
        ASSERT_EQ(Items().size(), 1u);
        // Redo must restore the geometry as well as the item; for frames both sides of the
        // comparison are 0.
        EXPECT_EQ(Path(Items()[0]).size(), c.points);
        // Leaves the spread empty again, since each round expects to find exactly one item.
        ASSERT_EQ(cmds->Undo(), 0);
    }
}

TEST_F(HandworksTest, ShiftDragsOfALineThroughTheViewAtTwiceTheScale)
{
    // At scale 2 the window offsets are double the pasteboard ones, yet the expected ends are the
    // same as at scale 1. The constraint must hold in pasteboard coordinates.
    OpenView(2.0);
    struct Case {
        ZelPoint offset, end;
    };
    const Case cases[] = {{{10, 4}, {110, 100}}, {{10, 6}, {106, 106}}, {{0.5, 10}, {100, 110}}, {{-10, -6}, {94, 94}}};
    Script().HoldShift(true);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.offset.x << ", " << c.offset.y);
        Drag(kLineToolBoss, {{100, 100}, {100 + c.offset.x, 100 + c.offset.y}});
        ASSERT_EQ(Items().size(), 1u);
        const std::vector<ZelPathPoint> path = Path(Items()[0]);
        ASSERT_EQ(path.size(), 2u);
        EXPECT_NEAR(path[0].GetAnchorPoint().x, 100, 1e-9);
        EXPECT_NEAR(path[0].GetAnchorPoint().y, 100, 1e-9);
        EXPECT_NEAR(path[1].GetAnchorPoint().x, c.end.x, 1e-9);
        EXPECT_NEAR(path[1].GetAnchorPoint().y, c.end.y, 1e-9);
        // Takes the line away so that the next round again finds its own line at index 0.
        ASSERT_EQ(Utils<ICmdUtils>()->Undo(), 0);
    }
    Script().HoldShift(false);
}

TEST_F(HandworksTest, ADraggedRectangleStoresItsSizeForTheNextClick)
{
    // First click of the run: the dialog shows 100 by 100; confirming
    // draws it from the click.
    vistrel::DialogAnswer first;
    // The answer types nothing, so the dialog is confirmed with the values it opened with.
    first.title = "Rectangle";
    Script().Expect(first);
    Drag(kRectangleToolBoss, {{300, 200}});
    ASSERT_EQ(Script().Transcripts().size(), 1u);
    const auto& shown = Script().Transcripts()[0].shown;
    // A widget that was not shown gives the text "(none)", so a missing field fails the comparison
    // with a readable message.
    auto shownOf = [&](const std::vector<std::pair<WidgetID, std::string>>& widgets, WidgetID id) {
        for (const auto& [w, text] : widgets)
            if (w == id)
                return text;
        return std::string("(none)");
    };
    EXPECT_EQ(shownOf(shown, kRectangleWidthWidget), "100");
    EXPECT_EQ(shownOf(shown, kRectangleHeightWidget), "100");
    ASSERT_EQ(Items().size(), 1u);
    // The click is the top left corner: 300 + 100 and 200 + 100 give the right and bottom edges.
    ExpectRect(Bounds(Items()[0]), 300, 200, 400, 300);

    // A drag from (100, 100) to (40, 130) stores 60 by 30 (absolute).
    Drag(kRectangleToolBoss, {{100, 100}, {70, 120}, {40, 130}});
    ASSERT_EQ(Items().size(), 2u);
    // The drag ran to the left, but the bounds come out ordered. The stored width is |40 - 100| =
    // 60 and the height |130 - 100| = 30.
    ExpectRect(Bounds(Items()[1]), 40, 100, 100, 130);
    EXPECT_DOUBLE_EQ(Size(IID_IRECTANGLESIZEPREFS)->GetWidth(), 60);
    EXPECT_DOUBLE_EQ(Size(IID_IRECTANGLESIZEPREFS)->GetHeight(), 30);
    EXPECT_DOUBLE_EQ(Size(IID_IOVALSIZEPREFS)->GetWidth(), 100) << "the ellipse keeps its own";

    // The frame tool's click shows the size the rectangle tool left; cancel
    // creates nothing.
    vistrel::DialogAnswer cancel;
    cancel.title = "Rectangle";
    cancel.press = kCancelButtonWidgetID;
    Script().Expect(cancel);
    Drag(kRectangleFrameToolBoss, {{300, 300}});
    ASSERT_EQ(Script().Transcripts().size(), 2u);
    // The two rectangle tools share one size object, so the frame tool offers 60 by 30 although
    // the drag was made with the other tool. Cancelling has to leave the two items already there
    // untouched.
    EXPECT_EQ(shownOf(Script().Transcripts()[1].shown, kRectangleWidthWidget), "60");
    EXPECT_EQ(shownOf(Script().Transcripts()[1].shown, kRectangleHeightWidget), "30");
    EXPECT_EQ(Items().size(), 2u);
    // The drag in the middle had no answer prepared, so a dialog opened by it would be counted
    // here.
    EXPECT_EQ(Script().Unexpected(), 0);
}

TEST_F(HandworksTest, AnAltClickCentresTheSizeTypedOnTheClick)
{
    struct Case {
        const char* what;
        ClassID tool;
        std::string title;
        WidgetID width, height;
        bool alt;
        std::string w, h;
        // Empty when the row must make no item, whether the dialog refuses the text or the size
        // leaves nothing to draw.
        std::optional<ZelRect> made;
    };
    // With Alt the click is the centre: 200 - 25 to 200 + 25 across and 100 - 10 to 100 + 10 down.
    // Without it the size runs right and down from the click. The height "2O" ends in the letter
    // O, not a zero, so it looks like 20 but is no number.
    const Case cases[] = {
        {"alt: centred", kRectangleToolBoss, "Rectangle", kRectangleWidthWidget, kRectangleHeightWidget, true, "50", "20",
         ZelRect{175, 90, 225, 110}},
        {"no alt: from the click", kOvalFrameToolBoss, "Ellipse", kOvalWidthWidget, kOvalHeightWidget, false, "50", "20",
         ZelRect{200, 100, 250, 120}},
        {"a size past the field's range is refused", kOvalToolBoss, "Ellipse", kOvalWidthWidget, kOvalHeightWidget, false,
         "16385", "20", std::nullopt},
        {"a size that is no number is refused", kRectangleToolBoss, "Rectangle", kRectangleWidthWidget,
         kRectangleHeightWidget, false, "50", "2O", std::nullopt},
        {"a zero width makes no item", kRectangleToolBoss, "Rectangle", kRectangleWidthWidget, kRectangleHeightWidget,
         false, "0", "20", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        vistrel::DialogAnswer answer;
        answer.title = c.title;
        answer.type = {{c.width, c.w}, {c.height, c.h}};
        Script().Expect(answer);
        // Items from earlier rows stay on the spread, so the check compares with the count before
        // this click and looks at the last item.
        const auto before = Items();
        // Alt is held for the click alone, so it cannot carry over into the next row.
        Script().HoldAlt(c.alt);
        Drag(c.tool, {{200, 100}});
        Script().HoldAlt(false);
        EXPECT_EQ(Script().Unexpected(), 0);
        const auto after = Items();
        ASSERT_EQ(after.size(), before.size() + (c.made ? 1 : 0));
        if (c.made)
            ExpectRect(Bounds(after.back()), c.made->left, c.made->top, c.made->right, c.made->bottom);
    }
}

TEST_F(HandworksTest, PolygonDragsTakeTheSettingsAndTheArrowKeysOfTheirOwnDrag)
{
    // The session gets 8 sides and the document 5, so the corner count of the first polygon tells
    // which settings the tool used.
    ASSERT_EQ(RunPolygonSettings(UIDRef(), 8, 0), 0);
    ASSERT_EQ(RunPolygonSettings(m_doc, 5, 0), 0);
    // The document's settings are the front's.
    m_tools->SetActiveTool(kPolygonToolBoss);
    Drag(kPolygonToolBoss, {{100, 100}, {200, 200}});
    ASSERT_EQ(Items().size(), 1u);
    EXPECT_EQ(Path(Items()[0]).size(), 5u);

    // The up arrow held while the mouse moves: read every 7 sixtieths of a
    // second (117 ms), so moves 50 ms apart add one side each second move.
    Script().HoldKey(kUpArrow, true);
    // The events are sent one by one instead of through Drag(), because the clock has to advance
    // between the moves.
    ASSERT_TRUE(vistrel::PressAt(m_view, Window({300, 100})));
    for (int i = 1; i <= 6; ++i) {
        // Seven sixtieths are about 117 ms. Steps of 60 ms pass that at 120, 240 and 360 ms after
        // the press, so moves 2, 4 and 6 read the key and 5 sides become 8.
        gTicks += 60;
        vistrel::MoveTo(m_view, Window({300.0 + 10 * i, 100.0 + 10 * i}));
    }
    ASSERT_TRUE(vistrel::ReleaseAt(m_view, Window({360, 160})));
    Script().HoldKey(kUpArrow, false);
    ASSERT_EQ(Items().size(), 2u);
    EXPECT_EQ(Path(Items()[1]).size(), 8u) << "5 sides and three readings";

    // At rest (moves to the same point) every move reads the keys.
    Script().HoldKey(kDownArrow, true);
    // The clock is left standing from here on, so the readings in this drag come from the mouse
    // being at rest and not from time passing.
    ASSERT_TRUE(vistrel::PressAt(m_view, Window({100, 300})));
    vistrel::MoveTo(m_view, Window({160, 360}));
    // Two readings bring 5 sides down to 3; the remaining moves show that the count stays there.
    for (int i = 0; i < 10; ++i)
        vistrel::MoveTo(m_view, Window({160, 360}));
    ASSERT_TRUE(vistrel::ReleaseAt(m_view, Window({160, 360})));
    Script().HoldKey(kDownArrow, false);
    ASSERT_EQ(Items().size(), 3u);
    EXPECT_EQ(Path(Items()[2]).size(), 3u) << "down stops at 3 sides";

    // The next drag starts again from the stored settings.
    Drag(kPolygonToolBoss, {{300, 300}, {350, 350}});
    ASSERT_EQ(Items().size(), 4u);
    EXPECT_EQ(Path(Items()[3]).size(), 5u);
    // The arrow keys changed the drags' own counts, to 8 and then to 3, without writing to the
    // document's settings.
    EXPECT_EQ(DocumentPolygon(m_doc)->GetNumSides(), 5);
}

TEST_F(HandworksTest, PolygonSettingsKeepTheirRangeAndChangeWithUndo)
{
    InterfacePtr<IPolygonPrefs> session = SessionPolygon();
    ASSERT_TRUE(session);
    EXPECT_EQ(session->GetNumSides(), 6);
    EXPECT_EQ(session->GetStarInset(), 0);
    struct Case {
        int32_t sides, inset, keptSides, keptInset;
    };
    // A value out of range is ignored, not moved to the nearest limit: 2 and 101 sides both leave
    // 6, and an inset of -1 or 101 leaves 0. The limits themselves, 3 and 100 sides and 0 and 100
    // for the inset, are accepted.
    const Case cases[] = {
        {2, -1, 6, 0}, {101, 101, 6, 0}, {3, 0, 3, 0}, {100, 100, 100, 100}, {7, 50, 7, 50},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.sides << ", " << c.inset);
        // Each row starts again from 6 and 0; otherwise a refused value would show what the
        // previous row had set.
        session->SetNumSides(6);
        session->SetStarInset(0);
        session->SetNumSides(c.sides);
        session->SetStarInset(c.inset);
        EXPECT_EQ(session->GetNumSides(), c.keptSides);
        EXPECT_EQ(session->GetStarInset(), c.keptInset);
    }
    session->SetNumSides(6);
    session->SetStarInset(0);

    // The command on the session; a new document copies the session's; its
    // own change leaves the session's alone; undo puts each back.
    Utils<ICmdUtils> cmds;
    // The setters called above make no undo step of their own. The command does, which is why the
    // undo name is checked after it.
    ASSERT_EQ(RunPolygonSettings(UIDRef(), 8, 50), 0);
    ZelString name;
    cmds->GetUndoName(&name);
    EXPECT_EQ(name.GetPlatformString(), "Polygon Settings");
    EXPECT_EQ(session->GetNumSides(), 8);
    EXPECT_EQ(session->GetStarInset(), 50);
    UIDRef second;
    // Creating the document is what triggers the copy of the session's 8 and 50 into its
    // workspace.
    ASSERT_EQ(m_files->New(&second), 0);
    InterfacePtr<IPolygonPrefs> own = DocumentPolygon(second);
    ASSERT_TRUE(own);
    EXPECT_EQ(own->GetNumSides(), 8);
    EXPECT_EQ(own->GetStarInset(), 50);
    ASSERT_EQ(RunPolygonSettings(second, 12, 20), 0);
    EXPECT_EQ(own->GetNumSides(), 12);
    EXPECT_EQ(session->GetNumSides(), 8);
    // This document was made by the fixture, before the session changed to 8. The copy is taken at
    // creation, so later session changes do not reach it.
    EXPECT_EQ(DocumentPolygon(m_doc)->GetNumSides(), 6) << "an earlier document keeps its own";
    // The last step is the change of the second document, from 12 and 20 back to 8 and 50. The
    // pointer obtained earlier must show the restored values, so undo has to refresh the live
    // object.
    ASSERT_EQ(cmds->Undo(), 0);
    EXPECT_EQ(own->GetNumSides(), 8);
    EXPECT_EQ(own->GetStarInset(), 50);
    // The settings belong to the second document, so the pointer is let go before that document is
    // closed.
    own = {};
    m_files->Close(second, 0, kFalse, kTrue);
}

// The double-click on either polygon tool: the dialog shows the front
// document's settings and OK changes them in one step; a value out of the
// fields' range is refused and changes nothing.
TEST_F(HandworksTest, ThePolygonSettingsDialogShowsAndChangesTheFrontDocumentsSettings)
{
    ASSERT_EQ(RunPolygonSettings(m_doc, 9, 25), 0);
    Utils<ICmdUtils> cmds;
    struct Case {
        ClassID tool;
        std::string sides, inset;
        int32_t keptSides, keptInset;
    };
    // The rows build on each other: a refused row must leave the 7 and 100 of the row before. One
    // bad field refuses the whole dialog, so "101" sides with a valid inset of 10 does not set the
    // inset either.
    const Case cases[] = {
        {kPolygonToolBoss, "12", "40", 12, 40},
        {kPolygonFrameToolBoss, "7.9", "100", 7, 100}, // truncated to whole numbers
        {kPolygonToolBoss, "101", "10", 7, 100},
        {kPolygonFrameToolBoss, "5", "-1", 7, 100},
        {kPolygonToolBoss, "", "10", 7, 100},
    };
    // The texts the next dialog should open with, starting from the 9 and 25 set above and renewed
    // at the end of each round.
    std::string shownSides = "9", shownInset = "25";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sides + " / " + c.inset);
        vistrel::DialogAnswer answer;
        answer.title = "Polygon Settings";
        answer.type = {{kPolygonSidesWidget, c.sides}, {kPolygonInsetWidget, c.inset}};
        Script().Expect(answer);
        const int32_t steps = cmds->GetUndoCount();
        InterfacePtr<ITool> tool(m_tools->QueryTool(c.tool));
        ASSERT_TRUE(tool);
        // This is the call a double-click on the tool leads to, made directly without the toolbox.
        tool->DisplayOptions();
        EXPECT_EQ(Script().Unexpected(), 0);
        const auto& shown = Script().Transcripts().back().shown;
        // The loop below checks just the widgets it meets, so with no widgets shown it would pass
        // without comparing anything.
        ASSERT_EQ(shown.size() >= 2, true);
        for (const auto& [widget, text] : shown) {
            if (widget == kPolygonSidesWidget) {
                EXPECT_EQ(text, shownSides);
            }
            if (widget == kPolygonInsetWidget) {
                EXPECT_EQ(text, shownInset);
            }
        }
        InterfacePtr<IPolygonPrefs> prefs = DocumentPolygon(m_doc);
        EXPECT_EQ(prefs->GetNumSides(), c.keptSides);
        EXPECT_EQ(prefs->GetStarInset(), c.keptInset);
        // An undo step is expected only if a value differs from what was shown. The refused rows
        // must therefore add none.
        const bool changed = std::to_string(c.keptSides) != shownSides || std::to_string(c.keptInset) != shownInset;
        EXPECT_EQ(cmds->GetUndoCount(), steps + (changed ? 1 : 0));
        shownSides = std::to_string(c.keptSides);
        shownInset = std::to_string(c.keptInset);
    }
    EXPECT_EQ(SessionPolygon()->GetNumSides(), 6) << "the session keeps its own";
}

// A stored record reads back; one cut short or out of range keeps the
// defaults for what does not read.
TEST_F(HandworksTest, StoredPolygonSettingsReadBackOnlyInRange)
{
    InterfacePtr<IPolygonPrefs> prefs = DocumentPolygon(m_doc);
    ASSERT_TRUE(prefs);
    prefs->SetNumSides(12);
    prefs->SetStarInset(30);
    std::vector<uint8_t> bytes;
    {
        host::MemoryStream out(&bytes);
        prefs->ReadWrite(&out, kPolygonPrefsWorkspaceDataImpl);
    }
    // Two 32-bit integers, the sides first and then the inset, with no header. Stored documents
    // hold this layout, so changing the order or the size would make them unreadable.
    ASSERT_EQ(bytes.size(), 8u);
    struct Case {
        const char* what;
        std::vector<int32_t> stored;
        int32_t sides, inset;
    };
    // Range is judged for each field on its own: {101, 30} resets the sides to 6 but keeps the
    // inset 30. A record cut short loses both, so {8} gives 6 sides although the 8 was there to
    // read.
    const Case cases[] = {
        {"in range", {12, 30}, 12, 30},
        {"the limits", {3, 100}, 3, 100},
        {"sides past the range", {101, 30}, 6, 30},
        {"sides below", {2, 30}, 6, 30},
        {"inset below", {8, -1}, 8, 0},
        {"inset past", {8, 101}, 8, 0},
        {"cut short", {8}, 6, 0},
        {"nothing", {}, 6, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The value 40 is neither a default nor in any record, so a field that reading failed to
        // replace would show up.
        prefs->SetNumSides(40);
        prefs->SetStarInset(40);
        std::vector<uint8_t> stored(c.stored.size() * 4);
        // An empty vector may give a null data pointer, which memcpy must not be handed even for a
        // length of 0.
        if (!stored.empty())
            std::memcpy(stored.data(), c.stored.data(), stored.size());
        if (c.stored.size() == 2) {
            // The bytes must equal the written record exactly when the row holds 12 and 30. This
            // ties the records built by hand to the form the settings really write.
            EXPECT_EQ(c.stored[0] == 12 && c.stored[1] == 30, stored == bytes) << "the stored form is the two int32s";
        }
        host::MemoryStream in{std::span<const uint8_t>(stored)};
        prefs->ReadWrite(&in, kPolygonPrefsWorkspaceDataImpl);
        EXPECT_EQ(prefs->GetNumSides(), c.sides);
        EXPECT_EQ(prefs->GetStarInset(), c.inset);
    }
}

TEST_F(HandworksTest, TheZoomCursorSaysWhetherTheNextClickCanStillZoom)
{
    InterfacePtr<ITool> zoom(m_tools->QueryTool(kZoomToolBoss));
    InterfacePtr<ICursorProvider> cursor(zoom, ICursorProvider::kDefaultIID);
    ASSERT_TRUE(cursor);
    struct Case {
        double scale;
        bool alt;
        int32_t cursor;
    };
    // A limit blocks one direction only: at 40 the plain cursor is 300, but with Alt it is 292,
    // since zooming out is still possible. At 0.05 it is the other way round. The rows 39.99 and
    // 0.0501 show that anything short of a limit still counts as free to zoom.
    const Case cases[] = {
        {40, false, 300}, {39.99, false, 291}, {1, false, 291}, {0.05, false, 291},
        {0.05, true, 300}, {0.0501, true, 292}, {1, true, 292}, {40, true, 292},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.scale << (c.alt ? " alt" : ""));
        m_view->SetZoom(c.scale);
        // Starts with a wrong value on purpose, so the check below proves that GetCursor sets it.
        // The invalid plug-in goes with the host's own cursors, which this tool shows.
        PluginID plugin = kHandworksPluginID;
        EXPECT_EQ(cursor->GetCursor(ZelPoint{10, 10}, c.alt ? kAltModifier : 0, &plugin), c.cursor);
        EXPECT_EQ(plugin, kInvalidPlugin);
    }
    // The fixture's destructor closes the layout once more, so CloseLayout must bear being called
    // with no layout open.
    CloseLayout();
    EXPECT_EQ(cursor->GetCursor(ZelPoint{10, 10}, 0, nullptr), 0) << "no layout view";
}

// The view is 600 by 400 pixels.
TEST_F(HandworksTest, ClicksStepTheZoomAndMarqueesFillTheWindowAsTheyShowOnScreen)
{
    struct Case {
        const char* what;
        double scale;
        bool alt;
        std::vector<ZelPoint> drag; // pasteboard
        double zoomed;
    };
    // The factor is the smaller of 600 / width and 400 / height, with the marquee measured in
    // pixels. At 200 % the 150 by 100 units are 300 by 200 pixels, so the factor is 2 and the
    // scale 4. A marquee of 150 by 50 gives 4 and 8, and 4 is taken. Alt divides instead: 150 by
    // 100 pixels at 10 % would give 0.025, which is raised to 0.05.
    const Case cases[] = {
        {"a click zooms one step in", 1.0, false, {{100, 100}}, 1.25},
        {"alt: one step out", 1.0, true, {{100, 100}}, 0.75},
        {"3 units is a click", 1.0, false, {{100, 100}, {103, 103}}, 1.25},
        {"a half-window marquee at 100 %", 1.0, false, {{10, 10}, {160, 110}, {310, 210}}, 2.0},
        {"a half-window marquee at 200 % (measured on screen)", 2.0, false, {{10, 10}, {160, 110}}, 4.0},
        {"at 3000 % no further than 4000 %", 30.0, false, {{1, 1}, {11, 1 + 200.0 / 30}}, 40.0},
        {"a marquee twice as wide as high fits the width", 1.0, false, {{10, 10}, {160, 60}}, 4.0},
        {"alt: a quarter window at 10 % stops at 5 %", 0.1, true, {{10, 10}, {1510, 1010}}, 0.05},
        {"alt: a half window at 100 %", 1.0, true, {{10, 10}, {310, 210}}, 0.5},
        {"a click at 4000 % stays", 40.0, false, {{5, 5}}, 40.0},
    };
    Utils<ICmdUtils> cmds;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The scale must be set before the drag, because Drag() converts the pasteboard points
        // with the view's scale at that moment.
        m_view->SetZoom(c.scale);
        const int32_t steps = cmds->GetUndoCount();
        Script().HoldAlt(c.alt);
        Drag(kZoomToolBoss, c.drag);
        Script().HoldAlt(false);
        EXPECT_NEAR(m_view->GetZoom(), c.zoomed, 1e-9);
        EXPECT_EQ(cmds->GetUndoCount(), steps) << "a zoom changes no document";
        EXPECT_TRUE(Items().empty());
    }
    // The double-click on the tool gives 100 % from any scale.
    for (double scale : {0.05, 8.0, 40.0}) {
        m_view->SetZoom(scale);
        InterfacePtr<ITool>(m_tools->QueryTool(kZoomToolBoss))->DisplayOptions();
        EXPECT_DOUBLE_EQ(m_view->GetZoom(), 1.0);
    }
}

// ---- the gradient tool ---------------------------------------------------------

// The selected frame's fill gradient: its angle and length, or NaN when it
// has none.
std::pair<double, double> FillGradient(IDataBase* db, UID item)
{
    // Each missing piece, the attribute list or either attribute, ends in NaN. A gradient that was
    // never set thus stays distinct from the angle 0 and length 0 of an empty vector.
    InterfacePtr<IGraphicAttributeList> list(db, item, IGraphicAttributeList::kDefaultIID);
    InterfacePtr<IGraphicAttrRealNumber> angle(
        list ? static_cast<IGraphicAttrRealNumber*>(list->QueryAttribute(kGradientFillAngleAttrBoss, IGraphicAttrRealNumber::kDefaultIID))
             : nullptr);
    InterfacePtr<IGraphicAttrRealNumber> length(
        list ? static_cast<IGraphicAttrRealNumber*>(list->QueryAttribute(kGradientFillLengthAttrBoss, IGraphicAttrRealNumber::kDefaultIID))
             : nullptr);
    return {angle ? angle->Get() : std::nan(""), length ? length->Get() : std::nan("")};
}

// A drag sets the selection's fill gradient through the host's gradient
// service in one undo step; Shift constrains the vector as a line's; undo
// and redo take it back and forth.
TEST_F(HandworksTest, AGradientDragSetsTheFillVectorOfTheSelectionInOneStep)
{
    Drag(kRectangleFrameToolBoss, {{100, 100}, {300, 250}}); // selected once drawn
    const std::vector<UID> items = Items();
    ASSERT_EQ(items.size(), 1u);
    const UID frame = items[0];
    struct Case {
        const char* what;
        std::vector<ZelPoint> drag;
        bool shift;
        double angle, length;
    };
    // Angles run counterclockwise with y growing down, so (0, 50) is -90 and (-30, -30) is 135,
    // with the length sqrt(30² + 30²). With Shift, (10, 6) becomes (6, 6), hence -45 and sqrt(72).
    // A drag that ends where it began is still sent: it sets 0 and 0 and makes its own undo step.
    const Case cases[] = {
        {"to the right", {{120, 150}, {170, 150}, {220, 150}}, false, 0, 100},
        {"downwards (y grows down)", {{120, 150}, {120, 200}}, false, -90, 50},
        {"up and left", {{200, 200}, {170, 170}}, false, 135, std::sqrt(1800.0)},
        {"shift (10, 4) is horizontal", {{120, 150}, {130, 154}}, true, 0, 10},
        {"shift (10, 6) is 45 degrees of the smaller", {{120, 150}, {130, 156}}, true, -45, std::sqrt(72.0)},
        {"a drag back to its start sends the empty vector", {{120, 150}, {160, 170}, {120, 150}}, false, 0, 0},
    };
    Utils<ICmdUtils> cmds;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // NaN in the first round, when the frame has no fill gradient yet; in later rounds the
        // vector that the previous round's redo left in place.
        const std::pair<double, double> before = FillGradient(m_db, frame);
        const int32_t steps = cmds->GetUndoCount();
        Script().HoldShift(c.shift);
        Drag(kGradientToolBoss, c.drag);
        Script().HoldShift(false);
        EXPECT_EQ(cmds->GetUndoCount(), steps + 1);
        const auto [angle, length] = FillGradient(m_db, frame);
        EXPECT_NEAR(angle, c.angle, 1e-9);
        EXPECT_NEAR(length, c.length, 1e-9);
        EXPECT_EQ(Items().size(), 1u) << "the tool makes no item";
        // Undo puts the gradient back as it was, redo brings the drag's.
        ASSERT_EQ(cmds->Undo(), 0);
        const auto [undoneAngle, undoneLength] = FillGradient(m_db, frame);
        // NaN is not equal to itself, so the state without a gradient needs its own test. The
        // other values are compared exactly, because undo must restore the stored number and not
        // compute it again.
        EXPECT_TRUE(std::isnan(before.first) ? std::isnan(undoneAngle) : undoneAngle == before.first);
        EXPECT_TRUE(std::isnan(before.second) ? std::isnan(undoneLength) : undoneLength == before.second);
        ASSERT_EQ(cmds->Redo(), 0);
        EXPECT_NEAR(FillGradient(m_db, frame).second, c.length, 1e-9);
    }
}

TEST_F(HandworksTest, EscapeOrAnEmptySelectionLeavesTheGradientAlone)
{
    Drag(kRectangleFrameToolBoss, {{100, 100}, {300, 250}});
    const UID frame = Items().at(0);
    Utils<ICmdUtils> cmds;
    const int32_t steps = cmds->GetUndoCount();
    ASSERT_TRUE(m_tools->SetActiveTool(kGradientToolBoss));
    // The events are sent singly because the key has to arrive between the press and the release,
    // while the tracker is still running.
    EXPECT_TRUE(vistrel::PressAt(m_view, Window({120, 150})));
    EXPECT_TRUE(vistrel::MoveTo(m_view, Window({200, 180})));
    // 27 is the key code of Escape. The release after it may or may not be taken, so its result is
    // not checked.
    EXPECT_TRUE(vistrel::KeyAt(m_view, Window({200, 180}), 27));
    (void)vistrel::ReleaseAt(m_view, Window({200, 180}));
    EXPECT_EQ(cmds->GetUndoCount(), steps);
    EXPECT_TRUE(std::isnan(FillGradient(m_db, frame).second)) << "the aborted drag set nothing";

    // Nothing selected: the service has nothing to change and makes no step.
    InterfacePtr<ISelectionManager>(m_host.ApplicationObject(), ISelectionManager::kDefaultIID)->DeselectAll();
    // The view must still accept the drag, as Drag() expects, although the gradient has nothing to
    // go to. An undo step here would be an empty one for the user.
    Drag(kGradientToolBoss, {{120, 150}, {200, 180}});
    EXPECT_EQ(cmds->GetUndoCount(), steps);
    EXPECT_TRUE(std::isnan(FillGradient(m_db, frame).second));
}

} // namespace
} // namespace handworks
