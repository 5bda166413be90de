// The free-transform tool in a host: scripted drags over selected path
// items in a layout view at 100 %, each drag one named undo step.
#include "Plug-ins/Layout/Warpwell/WarpwellGeometry.h"
#include "Plug-ins/Layout/Warpwell/WarpwellIDs.h"

#include "Platform/Host/Documents/DocumentsPart.h"
#include "Platform/Host/Layout/LayoutPart.h"
#include "Platform/Host/Program/testing/HostDocumentTest.h"
#include "Platform/Public/ICmdUtils.h"
#include "Platform/Public/ICommand.h"
#include "Platform/Public/IDocument.h"
#include "Platform/Public/IHierarchy.h"
#include "Platform/Public/IPageItemCommands.h"
#include "Platform/Public/IPathGeometry.h"
#include "Platform/Public/ISelection.h"
#include "Platform/Public/ITools.h"
#include "Platform/Public/InterfacePtr.h"
#include "Platform/Public/Utils.h"
#include "Platform/Vistrel/ActionsPart.h"
#include "Platform/Vistrel/VistrelPart.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

namespace warpwell {
namespace {

// Turns pasteboard coordinates into mouse events on a layout view and reads the results back from
// the item's path and the undo list, so the tests see only what a user's drag would leave behind.
// The constructor opens a spread and makes the free-transform tool active. A test then binds
// m_selected to the database, calls Rectangle, drags, and compares Corners and UndoName with
// worked-out values. Key state lives in the host's dialog script, not in the drag calls, so a test
// has to hold and let go of Shift, Alt and Command around its events.
class WarpwellTest : public host::fixtures::HostDocumentTest {
protected:
    WarpwellTest() : HostDocumentTest(host::fixtures::HostSetUp{{}, {WARPWELL_MODULE}, nullptr})
    {
        m_spread = NewPageSpread();
        OpenLayout(m_db, m_spread);
        m_tools = InterfacePtr<IToolManager>(CTool::ApplicationManager());
        // EXPECT rather than ASSERT, because ASSERT returns from the function and cannot be used
        // in a constructor. A tool that fails to activate is reported here, but the test body
        // still runs.
        EXPECT_TRUE(m_tools && m_tools->SetActiveTool(kWarpwellToolBoss));
    }
    ~WarpwellTest() override
    {
        Script().Clear();
        m_tools = {};
    }
    vistrel::DialogScript& Script() { return *vistrel::TheDialogScript(m_host); }
    // The geometry and all expected values are in pasteboard points, while the mouse events take
    // view coordinates, so each point goes through the view's matrix first.
    ZelPoint Window(const ZelPoint& p) { return m_view->GetPasteboardToDevice().Transform(p); }
    // A rectangle path item, selected with whatever was selected before
    // unless told otherwise.
    UID Rectangle(const ZelRect& r, bool select = true)
    {
        InterfacePtr<ICommand> create(CmdUtils::CreateCommand(kCreatePageItemCmdBoss));
        InterfacePtr<ICreatePageItemCmdData> data(create, ICreatePageItemCmdData::kDefaultIID);
        data->Set(kSplineItemBoss, UIDRef(m_db, m_spread), r);
        EXPECT_EQ(CmdUtils::ProcessCommand(create), 0);
        // The UID is known only once the command has been processed; the new item is the first in
        // the command's list.
        const UID item = (*create->GetItemList())[0];
        InterfacePtr<IPathGeometry> path(m_db, item, IPathGeometry::kDefaultIID);
        // The created path is replaced by four plain corners in a fixed order: top-left,
        // top-right, bottom-right, bottom-left. The expected lists in the tests use this order,
        // and a flip or a turn does not change it, since each point keeps its index.
        path->ClearPaths();
        path->AppendPath({ZelPathPoint(ZelPoint{r.left, r.top}), ZelPathPoint(ZelPoint{r.right, r.top}),
                          ZelPathPoint(ZelPoint{r.right, r.bottom}), ZelPathPoint(ZelPoint{r.left, r.bottom})},
                         kFalse);
        if (select) {
            // The list grows with each call and is selected as a whole, so a second rectangle
            // joins the first instead of replacing it. The list must already be bound to m_db.
            m_selected.Append(item);
            Selection()->SelectItems(m_selected);
        }
        return item;
    }
    InterfacePtr<ISelectionManager> Selection()
    {
        return InterfacePtr<ISelectionManager>(m_host.ApplicationObject(), ISelectionManager::kDefaultIID);
    }
    std::vector<ZelPoint> Corners(UID item)
    {
        std::vector<ZelPathPoint> points;
        // Reads path 0 only, the one Rectangle appended, and keeps just the anchor of each point.
        InterfacePtr<IPathGeometry>(m_db, item, IPathGeometry::kDefaultIID)->GetPathPoints(0, points);
        std::vector<ZelPoint> out;
        for (const ZelPathPoint& p : points)
            out.push_back(p.GetAnchorPoint());
        return out;
    }
    void Drag(const std::vector<ZelPoint>& points)
    {
        std::vector<ZelPoint> window;
        // The result of the drag is dropped, because callers judge by corners and undo steps. A
        // test that needs to know whether the press was taken calls DragAlong itself.
        for (const ZelPoint& p : points)
            window.push_back(Window(p));
        (void)vistrel::DragAlong(m_view, window);
    }
    static void ExpectCorners(const std::vector<ZelPoint>& got, const std::vector<ZelPoint>& want)
    {
        // Guards the indexing below. A failure here leaves only this helper, so the calling test
        // goes on.
        ASSERT_EQ(got.size(), want.size());
        for (size_t i = 0; i < got.size(); ++i) {
            EXPECT_NEAR(double(got[i].x), double(want[i].x), 1e-6) << "corner " << i;
            EXPECT_NEAR(double(got[i].y), double(want[i].y), 1e-6) << "corner " << i;
        }
    }
    std::string UndoName()
    {
        ZelString name;
        Utils<ICmdUtils>()->GetUndoName(&name);
        return name.GetPlatformString();
    }

    UID m_spread = kInvalidUID;
    InterfacePtr<IToolManager> m_tools;
    // Starts without a database; each test that makes a rectangle first assigns UIDList(m_db).
    UIDList m_selected{nullptr};
};

TEST_F(WarpwellTest, TheToolStandsInTheToolboxWithItsTracker)
{
    ASSERT_EQ(m_tools->CountTools(), 2);
    const ToolRecord* record = m_tools->GetNthTool(1);
    ASSERT_TRUE(record);
    EXPECT_EQ(record->toolClass, kWarpwellToolBoss);
    EXPECT_EQ(record->row, 15);
    EXPECT_EQ(record->column, 30);
    EXPECT_EQ(record->icon, 128);
    InterfacePtr<ITrackerRegistry> registry(m_host.ApplicationObject(), ITrackerRegistry::kDefaultIID);
    // The registry is what leads from the active tool to the tracker that handles its drags, so
    // both class IDs have to agree here.
    EXPECT_EQ(registry->GetTrackerClass(kWarpwellToolBoss, kToolTrackerKind), kWarpwellTrackerBoss);
    EXPECT_EQ(InterfacePtr<ITool>(m_tools->QueryTool(kWarpwellToolBoss))->GetToolTypes(), kWarpwellToolType);
}

// Every drag is one undo step named for what it did; undo puts the item
// back. The rectangle is (100, 100)-(200, 150), centre (150, 125).
TEST_F(WarpwellTest, EachDragIsOneStepNamedMoveRotateScaleOrSkew)
{
    m_selected = UIDList(m_db);
    const UID item = Rectangle(ZelRect{100, 100, 200, 150});
    struct Case {
        const char* what;
        std::vector<ZelPoint> drag;
        bool shift, command;
        const char* name;
        std::vector<ZelPoint> corners;
    };
    const double c30 = std::cos(30 * M_PI / 180), s30 = std::sin(30 * M_PI / 180);
    // A corner (dx, dy) from the centre turned by 45 degrees counter-clockwise.
    const auto turned = [](double dx, double dy, double deg) {
        // The signs are those of a counter-clockwise turn with y downwards. The top-right corner
        // (50, -25) turned by 30 degrees gives x = 150 + 43.30 - 12.5 = 180.80 and y = 125 - 25 -
        // 21.65 = 78.35.
        const double r = deg * M_PI / 180;
        return ZelPoint{150 + dx * std::cos(r) + dy * std::sin(r), 125 - dx * std::sin(r) + dy * std::cos(r)};
    };
    // The press point picks the action: (150, 125) is the centre handle, (120, 110) plain inside,
    // and (212, 125) lies 12 units right of the box, in the rotation zone. Scales follow from the
    // distance to the opposite side: dragging the right handle to 300 gives (300 - 100) / 100 = 2,
    // to 50 gives -0.5, and to 100.5 gives 0.005, held at 0.035. The skew carries the top edge 50
    // units over a height of 50, which is 45 degrees. A null name marks a drag that must leave no
    // step.
    const Case cases[] = {
        {"move inside", {{150, 125}, {165, 135}, {180, 145}}, false, false, "Move",
         {{130, 120}, {230, 120}, {230, 170}, {130, 170}}},
        {"the centre handle moves too", {{150, 125}, {150, 105}}, false, false, "Move",
         {{100, 80}, {200, 80}, {200, 130}, {100, 130}}},
        {"shift (10, 4) moves horizontally", {{120, 110}, {130, 114}}, true, false, "Move",
         {{110, 100}, {210, 100}, {210, 150}, {110, 150}}},
        {"shift (10, 6) moves 45 degrees", {{120, 110}, {130, 116}}, true, false, "Move",
         {{106, 106}, {206, 106}, {206, 156}, {106, 156}}},
        {"the right handle scales", {{200, 125}, {250, 125}, {300, 125}}, false, false, "Scale",
         {{100, 100}, {300, 100}, {300, 150}, {100, 150}}},
        {"past the reference it flips", {{200, 125}, {50, 125}}, false, false, "Scale",
         {{100, 100}, {50, 100}, {50, 150}, {100, 150}}},
        {"held at 3.5 percent", {{200, 125}, {100.5, 125}}, false, false, "Scale",
         {{100, 100}, {103.5, 100}, {103.5, 150}, {100, 150}}},
        {"command on the top handle skews", {{150, 100}, {200, 100}}, false, true, "Skew",
         {{150, 100}, {250, 100}, {200, 150}, {100, 150}}},
        {"rotation by 30 degrees", {{212, 125}, {150 + 62 * c30, 125 - 62 * s30}}, false, false, "Rotate",
         {turned(-50, -25, 30), turned(50, -25, 30), turned(50, 25, 30), turned(-50, 25, 30)}},
        {"shift snaps 30 degrees to 45", {{212, 125}, {150 + 62 * c30, 125 - 62 * s30}}, true, false, "Rotate",
         {turned(-50, -25, 45), turned(50, -25, 45), turned(50, 25, 45), turned(-50, 25, 45)}},
        {"shift snaps 20 degrees to nothing", {{212, 125}, {150 + 62 * std::cos(20 * M_PI / 180), 125 - 62 * std::sin(20 * M_PI / 180)}},
         true, false, nullptr, {{100, 100}, {200, 100}, {200, 150}, {100, 150}}},
    };
    Utils<ICmdUtils> cmds;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Read afresh for each case, so the check counts only the step of this drag.
        const int32_t steps = cmds->GetUndoCount();
        // The keys are set before the press and let go after the release, so they hold for the
        // whole drag and do not leak into the next case.
        Script().HoldShift(c.shift);
        Script().HoldCommand(c.command);
        Drag(c.drag);
        Script().HoldShift(false);
        Script().HoldCommand(false);
        ExpectCorners(Corners(item), c.corners);
        if (!c.name) {
            EXPECT_EQ(cmds->GetUndoCount(), steps) << "no change, no step";
            continue;
        }
        EXPECT_EQ(cmds->GetUndoCount(), steps + 1);
        EXPECT_EQ(UndoName(), c.name);
        // The undo is also the set-up of the next case, which expects the rectangle at its first
        // place. If it fails, the later corners would mean nothing, so the test stops.
        ASSERT_EQ(cmds->Undo(), 0);
        ExpectCorners(Corners(item), {{100, 100}, {200, 100}, {200, 150}, {100, 150}});
    }
}

// Alt pressed while the mouse rests switches the reference to the centre at
// once; let go, back to the opposite side.
TEST_F(WarpwellTest, AltSwitchesTheScaleReferenceMidDrag)
{
    m_selected = UIDList(m_db);
    const UID item = Rectangle(ZelRect{100, 100, 200, 150});
    ASSERT_TRUE(vistrel::PressAt(m_view, Window({200, 125})));
    EXPECT_TRUE(vistrel::MoveTo(m_view, Window({250, 125})));
    Script().HoldAlt(true);
    EXPECT_TRUE(vistrel::MoveTo(m_view, Window({250, 125}))); // at rest: Alt alone
    EXPECT_TRUE(vistrel::ReleaseAt(m_view, Window({250, 125})));
    Script().HoldAlt(false);
    // About the centre (150, 125): 100 / 50, twice as wide both ways.
    ExpectCorners(Corners(item), {{50, 100}, {250, 100}, {250, 150}, {50, 150}});
    // Puts the rectangle back to 100 units wide, from which the second half starts.
    Utils<ICmdUtils>()->Undo();

    ASSERT_TRUE(vistrel::PressAt(m_view, Window({200, 125})));
    Script().HoldAlt(true);
    EXPECT_TRUE(vistrel::MoveTo(m_view, Window({250, 125})));
    Script().HoldAlt(false);
    // Moving to the same point lets the drag take up the released key. The reference is the left
    // side again, so the ratio is (250 - 100) / 100 = 1.5 and the left edge stays at 100.
    EXPECT_TRUE(vistrel::MoveTo(m_view, Window({250, 125})));
    EXPECT_TRUE(vistrel::ReleaseAt(m_view, Window({250, 125})));
    ExpectCorners(Corners(item), {{100, 100}, {250, 100}, {250, 150}, {100, 150}});
}

// A rotation that would carry the item off the pasteboard stops within a
// degree of where it would leave it.
TEST_F(WarpwellTest, ABlockedRotationStopsWithinADegreeOfTheLimit)
{
    // The pasteboard's top is -792: the item's top edge is 2 units below it.
    m_selected = UIDList(m_db);
    const ZelRect r{0, -790, 200, -780};
    const UID item = Rectangle(r);
    const ZelPoint centre{100, -785};
    // The turn (counter-clockwise, degrees) at which the item's top would
    // reach the pasteboard's: 100 sin a + 5 cos a = 7.
    double lo = 0, hi = 45;
    // The height grows steadily from 5 at 0 degrees to about 74 at 45, so there is one crossing,
    // near 1.15 degrees. lo stays on the side that still fits, and 60 halvings take the interval
    // below what a double can tell apart.
    for (int i = 0; i < 60; ++i) {
        const double mid = (lo + hi) / 2;
        (100 * std::sin(mid * M_PI / 180) + 5 * std::cos(mid * M_PI / 180) > 7 ? hi : lo) = mid;
    }
    const double limit = lo;
    // Starts level with the centre, 12 units right of the item, and asks for 40 degrees, far past
    // the limit, so the accepted angle has to come from the fitting.
    Drag({{212, centre.y}, {100 + 112 * std::cos(40 * M_PI / 180), -785 - 112 * std::sin(40 * M_PI / 180)}});
    const std::vector<ZelPoint> corners = Corners(item);
    ASSERT_EQ(corners.size(), 4u);
    // The right end of the top edge turned up: its angle about the centre.
    const double turnedBy = UnwrapAngle(PointAngle(corners[1], centre) - PointAngle(ZelPoint{200, -790}, centre), 0);
    EXPECT_LE(turnedBy, limit + 1e-9);
    EXPECT_GE(turnedBy, limit - 1.00000001);
    double top = 0;
    for (const ZelPoint& p : corners)
        top = std::min(top, double(p.y));
    EXPECT_GE(top, -792 - 1e-9);
    EXPECT_EQ(UndoName(), "Rotate");
}

TEST_F(WarpwellTest, EscapeClicksAndPressesAwayFromTheSelectionChangeNothing)
{
    m_selected = UIDList(m_db);
    const UID item = Rectangle(ZelRect{100, 100, 200, 150});
    Utils<ICmdUtils> cmds;
    const int32_t steps = cmds->GetUndoCount();
    ASSERT_TRUE(vistrel::PressAt(m_view, Window({150, 125})));
    EXPECT_TRUE(vistrel::MoveTo(m_view, Window({190, 160})));
    // Escape has already ended the drag, so whether anyone takes this release does not matter.
    EXPECT_TRUE(vistrel::KeyAt(m_view, Window({190, 160}), 27));
    (void)vistrel::ReleaseAt(m_view, Window({190, 160}));
    Drag({{150, 125}});            // a click
    Drag({{400, 400}, {450, 450}}); // far from the selection
    EXPECT_EQ(cmds->GetUndoCount(), steps);
    ExpectCorners(Corners(item), {{100, 100}, {200, 100}, {200, 150}, {100, 150}});
    // Nothing selected: the press is not the tool's.
    Selection()->DeselectAll();
    // Calls DragAlong directly because here its result is the point: with no selection the tool
    // must refuse the press.
    EXPECT_FALSE(vistrel::DragAlong(m_view, {Window({150, 125}), Window({170, 135})}));
    EXPECT_EQ(cmds->GetUndoCount(), steps);
}

// Several items scale about the bounds of all of them in one step.
TEST_F(WarpwellTest, SeveralItemsScaleTogetherInOneStep)
{
    m_selected = UIDList(m_db);
    const UID a = Rectangle(ZelRect{100, 100, 150, 150});
    const UID b = Rectangle(ZelRect{150, 150, 200, 200});
    Utils<ICmdUtils> cmds;
    const int32_t steps = cmds->GetUndoCount();
    Drag({{200, 200}, {300, 300}}); // the bottom-right corner, the reference (100, 100)
    EXPECT_EQ(cmds->GetUndoCount(), steps + 1);
    EXPECT_EQ(UndoName(), "Scale");
    // The common bounds are (100, 100)-(200, 200), so both axes scale by 200 / 100 = 2 about (100,
    // 100). The second item's top-left moves from 150 to 200; scaled about its own corner it would
    // have stayed at 150.
    ExpectCorners(Corners(a), {{100, 100}, {200, 100}, {200, 200}, {100, 200}});
    ExpectCorners(Corners(b), {{200, 200}, {300, 200}, {300, 300}, {200, 300}});
}

// While a drag goes on its cursor stays: Command on a side handle swaps
// the resize cursor for the skew cursor and back; a rotation's follows the
// mouse round the centre; the release takes it away.
TEST_F(WarpwellTest, TheDragsCursorFollowsCommandAndTheRotation)
{
    m_selected = UIDList(m_db);
    Rectangle(ZelRect{100, 100, 200, 150});
    Utils<IToolUtils> utils;
    PluginID plugin;
    EXPECT_EQ(utils->GetModalCursor(&plugin), kNoCursor);
    ASSERT_TRUE(vistrel::PressAt(m_view, Window({150, 100})));
    EXPECT_EQ(utils->GetModalCursor(&plugin), 277);
    Script().HoldCommand(true);
    EXPECT_TRUE(vistrel::MoveTo(m_view, Window({160, 100})));
    EXPECT_EQ(utils->GetModalCursor(&plugin), 137);
    EXPECT_EQ(plugin, kWarpwellPluginID);
    Script().HoldCommand(false);
    // The mouse stays where it was, so only the released Command key can bring the resize cursor
    // back.
    EXPECT_TRUE(vistrel::MoveTo(m_view, Window({160, 100})));
    EXPECT_EQ(utils->GetModalCursor(&plugin), 277);
    EXPECT_EQ(plugin, kInvalidPlugin);
    const int32_t steps = Utils<ICmdUtils>()->GetUndoCount();
    // The top handle scales along y only, and the pointer is still at y = 100, so the scale is 1
    // and no step is made.
    EXPECT_TRUE(vistrel::ReleaseAt(m_view, Window({160, 100})));
    EXPECT_EQ(utils->GetModalCursor(&plugin), kNoCursor);
    EXPECT_EQ(Utils<ICmdUtils>()->GetUndoCount(), steps) << "a sideways drag of the top handle scales nothing";

    ASSERT_TRUE(vistrel::PressAt(m_view, Window({212, 125})));
    EXPECT_EQ(utils->GetModalCursor(&plugin), 132);
    EXPECT_TRUE(vistrel::MoveTo(m_view, Window({150, 180})));
    EXPECT_EQ(utils->GetModalCursor(&plugin), 129) << "below the centre";
    EXPECT_EQ(plugin, kWarpwellPluginID);
    EXPECT_TRUE(vistrel::KeyAt(m_view, Window({150, 180}), 27));
    EXPECT_EQ(utils->GetModalCursor(&plugin), kNoCursor) << "Escape takes it away";
}

TEST_F(WarpwellTest, TheCursorShowsWhatAPressWouldDo)
{
    // The cursor provider is an interface of the tool itself, so it can be asked without any press
    // or drag.
    InterfacePtr<ICursorProvider> cursors(InterfacePtr<ITool>(m_tools->QueryTool(kWarpwellToolBoss)), ICursorProvider::kDefaultIID);
    ASSERT_TRUE(cursors);
    PluginID plugin;
    EXPECT_EQ(cursors->GetCursor(Window({150, 125}), 0, &plugin), 271) << "nothing selected";
    m_selected = UIDList(m_db);
    Rectangle(ZelRect{100, 100, 200, 150});
    struct Case {
        ZelPoint p;
        int32_t cursor;
        PluginID plugin;
    };
    // The last three rotation cursors come from points 10 units outside an edge: below the centre
    // gives 129, above it 134, to the right 132. A cursor number means little without its owner,
    // so each case names the plug-in as well.
    const Case cases[] = {
        {{120, 110}, 276, kInvalidPlugin}, {{150, 125}, 276, kInvalidPlugin}, {{150, 100}, 277, kInvalidPlugin},
        {{100, 125}, 278, kInvalidPlugin}, {{100, 100}, 280, kInvalidPlugin}, {{200, 100}, 279, kInvalidPlugin},
        {{150, 160}, 129, kWarpwellPluginID}, {{150, 90}, 134, kWarpwellPluginID}, {{210, 125}, 132, kWarpwellPluginID},
        {{400, 400}, 271, kInvalidPlugin},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.p.x << ", " << c.p.y);
        EXPECT_EQ(cursors->GetCursor(Window(c.p), 0, &plugin), c.cursor);
        // The variable is shared by all cases. The last one follows a plug-in cursor, so it also
        // shows that the ID is set back to kInvalidPlugin for a host cursor.
        EXPECT_EQ(plugin, c.plugin);
    }
}

} // namespace
} // namespace warpwell
