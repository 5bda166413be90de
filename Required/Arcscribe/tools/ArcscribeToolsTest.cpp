// The type-on-path tools with the module loaded into a host: their records
// and trackers, scripted presses, drags and releases on open and closed
// paths, the cursors, and the bracket trackers' rules.
#include "Platform/Blitwell/Blitwell.h"
#include "Platform/Host/Documents/DocumentsPart.h"
#include "Platform/Host/Layout/LayoutPart.h"
#include "Platform/Host/Program/HostParts.h"
#include "Platform/Public/ICmdUtils.h"
#include "Platform/Public/ICommand.h"
#include "Platform/Public/IDocument.h"
#include "Platform/Public/IPathGeometry.h"
#include "Platform/Public/IHierarchy.h"
#include "Platform/Public/IPageItemCommands.h"
#include "Platform/Public/ISelection.h"
#include "Platform/Public/ITextFocus.h"
#include "Platform/Public/ITextFrames.h"
#include "Platform/Public/ITextHitTest.h"
#include "Platform/Public/ITextModel.h"
#include "Platform/Public/ITextSelection.h"
#include "Platform/Public/WideString.h"
#include "Platform/Public/ITools.h"
#include "Platform/Public/InterfacePtr.h"
#include "Platform/Public/Utils.h"
#include "Platform/Vistrel/ActionsPart.h"
#include "Platform/Win32/TempFolder.h"
#include "Required/Arcscribe/ArcscribeIDs.h"
#include "Required/Arcscribe/commands/CommandIDs.h"
#include "Required/Arcscribe/commands/ICommandData.h"
#include "Required/Arcscribe/data/IArcscribeData.h"
#include "Required/Arcscribe/tools/ArcscribeTools.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <optional>
#include <tuple>
#include <vector>

namespace arcscribe {
namespace {

// A path point made from one position alone, so the test paths run straight and positions along
// them can be read off the coordinates: on the path from (100, 100) to (300, 100) the point (150,
// 100) is position 50.
ZelPathPoint Plain(double x, double y) { return ZelPathPoint(ZelPoint{x, y}); }

// Each test gets its own host, document, spread, window and three bare paths, so nothing carries
// over from one test to the next. Within a test the cases share these paths, which is why most
// loops end by undoing what the case did.
class ArcscribeToolsTest : public ::testing::Test {
protected:
    // Failures in here are reported with EXPECT, because gtest's ASSERT macros return from the
    // function and a constructor cannot use them. A test therefore still runs after a failed
    // set-up step.
    ArcscribeToolsTest()
    {
        // The session file is pointed into the temporary folder before the host is started, so a
        // run neither reads nor leaves session state elsewhere.
        setenv("VELTRANE_WORKSPACE", (m_folder.Path() + "/Session.vws").c_str(), 1);
        // The host's own parts are registered first, then both plug-in modules are loaded, and
        // StartUp runs last, when everything it has to start is present.
        EXPECT_EQ(host::RegisterHostParts(m_host), "");
        const host::LoadResult r = m_host.LoadPlugIn(ARCSCRIBE_MODULE);
        EXPECT_TRUE(r.ok) << r.error;
        const host::LoadResult offsets = m_host.LoadPlugIn(SKIRTLINE_MODULE);
        EXPECT_TRUE(offsets.ok) << offsets.error;
        EXPECT_EQ(m_host.StartUp(), "");
        m_handler = InterfacePtr<IDocFileHandler>(CreateObjectTyped<IDocFileHandler>(kDocFileHandlerBoss));
        EXPECT_EQ(m_handler->New(&m_document), 0);
        m_db = m_document.GetDataBase();
        // The spread's rectangle has the same 612 by 792 size as the window opened on it below.
        m_spread = host::NewSpread(m_db, ZelRect{0, 0, 612, 792}, 1);
        // An open path of length 200, and two closed squares of side 100
        // drawn in opposite senses.
        m_open = NewItem({Plain(100, 100), Plain(300, 100)}, true);
        // The first side of this square runs from (100, 300) to (100, 400), so its position 30 is
        // (100, 330). The reversed square's first side runs from (300, 300) to (400, 300), so
        // there position 30 is (330, 300). The closed-path cases further down press on these
        // points.
        m_square = NewItem({Plain(100, 300), Plain(100, 400), Plain(200, 400), Plain(200, 300)}, false);
        m_reversed = NewItem({Plain(300, 300), Plain(400, 300), Plain(400, 400), Plain(300, 400)}, false);
        // Opened after the paths were added, at scale 1.0, so one pasteboard unit is one pixel.
        // The feedback test relies on this when it turns pixels back into pasteboard points by
        // subtracting an offset only.
        m_window = InterfacePtr<IZelUnknown>(host::OpenLayoutWindow(m_db, m_spread, 1.0, 612, 792));
        InterfacePtr<IWindow> window(m_window, IWindow::kDefaultIID);
        m_view = InterfacePtr<ILayoutView>(window ? window->QueryView() : nullptr);
        m_tools = InterfacePtr<IToolManager>(CTool::ApplicationManager());
    }
    // C++ destroys the members after this body, and so after ShutDown. The interface pointers are
    // therefore emptied by hand, in the order view, window, tools, document, handler, while the
    // host that serves them is still running.
    ~ArcscribeToolsTest() override
    {
        m_view = {};
        if (m_window)
            host::CloseLayoutWindow(m_window);
        m_window = {};
        m_tools = {};
        // The document reference has no database when New failed in the constructor, and then
        // there is nothing to close.
        if (m_document.GetDataBase())
            m_handler->Close(m_document, 0, kFalse, kTrue);
        m_handler = {};
        m_host.ShutDown();
        unsetenv("VELTRANE_WORKSPACE");
    }

    // The item is made, hung under the spread and given its path directly, with no command
    // processed, so a test's single undo takes back the tool's step and leaves the paths standing.
    UID NewItem(std::vector<ZelPathPoint> points, bool open, ClassID cls = kSplineItemBoss)
    {
        const UID item = m_db->NewUID(cls);
        InterfacePtr<IHierarchy>(m_db, m_spread, IHierarchy::kDefaultIID)->AddChild(item);
        InterfacePtr<IPathGeometry>(m_db, item, IPathGeometry::kDefaultIID)->AppendPath(points, open ? kTrue : kFalse);
        return item;
    }
    ArcscribePathGeometry Geometry(UID item)
    {
        // Reads the path anew from the database at each call, so the result reflects the item as
        // it is now.
        return ArcscribePathGeometry(InterfacePtr<IPathGeometry>(m_db, item, IPathGeometry::kDefaultIID));
    }
    // Goes through the view's current transform, so the cases can be written in pasteboard points
    // while the trackers and cursors get window points.
    ZelPoint Window(const ZelPoint& pasteboard) { return m_view->GetPasteboardToDevice().Transform(pasteboard); }
    // Text from start to end along the path, as "Set Arcscribe" puts it.
    void SetText(UID path, double start, double end)
    {
        InterfacePtr<ICommand> set(CmdUtils::CreateCommand(kZYPSetArcscribeCmdBoss));
        InterfacePtr<IZYPPathTypeCmdData> data(set, IZYPPathTypeCmdData::kDefaultIID);
        // A fatal assertion returns from SetText only. The calling test goes on, with the failure
        // recorded.
        ASSERT_TRUE(set && data);
        ArcscribeRange range;
        range.geometry = Geometry(path);
        range.SetStart(start);
        range.SetEnd(end);
        data->SetReference(m_db, path);
        data->SetRange(range);
        data->SetOptions(ArcscribeOptions());
        // The path is named twice: in the command's data, together with the range and options, and
        // in the item list the command works on.
        set->SetItemList(UIDList(m_db, {path}));
        ASSERT_EQ(CmdUtils::ProcessCommand(set), 0);
    }
    // The story and range of the text selection in force; an invalid story
    // when none.
    std::tuple<UID, int32_t, int32_t> Focus()
    {
        // Follows the selection from the manager through its concrete selection and text target to
        // the focus and the focus's model. With no text target or no focus the later pointers stay
        // empty, and the result is the invalid story with -1, -1, which no real range equals.
        InterfacePtr<ISelectionManager> selection(m_host.ApplicationObject(), ISelectionManager::kDefaultIID);
        InterfacePtr<IZelUnknown> concrete(selection->QueryConcreteSelection());
        InterfacePtr<ITextTarget> target(concrete, ITextTarget::kDefaultIID);
        InterfacePtr<ITextFocus> f(target ? target->QueryTextFocus() : nullptr);
        InterfacePtr<ITextModel> model(f ? f->QueryTextModel() : nullptr);
        return f && model ? std::make_tuple(model->GetStoryUID(), f->GetStart(nullptr), f->GetEnd())
                          : std::make_tuple(kInvalidUID, -1, -1);
    }
    // Selects the range of the story through the host's select-text command.
    static bool SelectText(const UIDRef& story, int32_t start, int32_t end)
    {
        // False covers both a command that could not be made and one that was processed with an
        // error, so callers need a single assertion.
        Utils<ISelectionCmdUtils> utils;
        InterfacePtr<ICommand> cmd(utils ? utils->MakeSelectTextCmd(RangeData{start, end, 0}, story) : nullptr);
        return cmd && CmdUtils::ProcessCommand(cmd) == 0;
    }
    // "Arcscribe" on a diagonal path from (50, 450) to (250, 650), composed:
    // its story.
    UID ArcscribeOnADiagonal()
    {
        // The path is 200 units across and 200 down, about 282.8 long, so a text range from 0 to
        // 280 stays just inside it.
        const UID diagonal = NewItem({Plain(50, 450), Plain(250, 650)}, true);
        SetText(diagonal, 0, 280);
        // The path's data leads to the ghost spline, and the ghost spline, taken as a text frame,
        // leads to the story that holds the characters.
        const UID spline = InterfacePtr<IArcscribeData>(m_db, diagonal, IArcscribeData::kDefaultIID)->GetGhostSplineUID();
        const UID story = InterfacePtr<ITextFrame>(m_db, spline, ITextFrame::kDefaultIID)->GetStoryUID();
        InterfacePtr<ITextModel> text(m_db, story, ITextModel::kDefaultIID);
        InterfacePtr<ICommand> insert(text->CreateInsertCmd(0, WideString("Arcscribe")));
        EXPECT_EQ(CmdUtils::ProcessCommand(insert), 0);
        // The insert changes the story's characters. Composing here gives them their places, which
        // the caret lines the callers ask for depend on.
        InterfacePtr<IFrameList>(m_db, story, IFrameList::kDefaultIID)->Recompose();
        return story;
    }
    // The view's pixels as they stand.
    std::vector<uint8_t> ViewBytes()
    {
        // Takes a copy of the whole image, row by row with any bytes at the row ends, so a later
        // draw cannot change a picture kept for comparison. The image handle stays in scope while
        // its base address is read.
        BlitwellObject image = m_view->GetImage();
        const auto* base = static_cast<const uint8_t*>(BlitwellImageGetBaseAddress(image));
        return std::vector<uint8_t>(base, base + size_t(BlitwellImageGetRowBytes(image)) * size_t(m_view->GetHeight()));
    }
    // A new creation tracker of the tool on the view.
    InterfacePtr<ITracker> Tracker(ClassID tool = kArcscribeHorzToolBoss)
    {
        // Callers take a new tracker for each gesture, so the path and range read from a tracker's
        // data belong to that gesture alone.
        return InterfacePtr<ITracker>(m_tools->QueryTracker(tool, m_view));
    }

    // Declared before the host and so destroyed after it: the folder with the session file
    // outlives everything that may write there.
    win32::TempFolder m_folder;
    host::PlugInHost m_host;
    InterfacePtr<IDocFileHandler> m_handler;
    UIDRef m_document;
    IDataBase* m_db = nullptr;
    UID m_spread = kInvalidUID;
    UID m_open = kInvalidUID, m_square = kInvalidUID, m_reversed = kInvalidUID;
    InterfacePtr<IZelUnknown> m_window;
    InterfacePtr<ILayoutView> m_view;
    InterfacePtr<IToolManager> m_tools;
};

TEST_F(ArcscribeToolsTest, TheTwoToolsFollowThePointerToolWithTheirCreationTrackers)
{
    ASSERT_TRUE(m_tools);
    // The pointer tool and the plug-in's two tools. The pointer tool stands at index 0, so the
    // loop below looks up case i at index i + 1.
    ASSERT_EQ(m_tools->CountTools(), 3);
    EXPECT_EQ(m_tools->GetNthTool(0)->toolClass, kPointerToolBoss);
    struct Case {
        ClassID tool;
        int32_t groupPosition, toolID, icon;
        ClassID tracker;
        bool16 vertical;
    };
    const Case cases[] = {
        {kArcscribeHorzToolBoss, 10, 0xb303, 1130, kArcscribeHorzCreationTrackerBoss, kFalse},
        {kArcscribeVertToolBoss, 20, 0xb304, 1131, kArcscribeVertCreationTrackerBoss, kTrue},
    };
    // The registry is asked by tool class and tracker kind. The answer shows that the plug-in's
    // tracker registration ran, apart from what the tool records say.
    InterfacePtr<ITrackerRegistry> registry(m_host.ApplicationObject(), ITrackerRegistry::kDefaultIID);
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.groupPosition);
        const ToolRecord* record = m_tools->GetNthTool(static_cast<int32_t>(i) + 1);
        ASSERT_TRUE(record);
        EXPECT_EQ(record->toolClass, c.tool);
        EXPECT_EQ(record->groupFirst, ClassID(0x1903));
        EXPECT_EQ(record->groupPosition, c.groupPosition);
        EXPECT_EQ(record->toolID, c.toolID);
        EXPECT_EQ(record->icon, c.icon);
        EXPECT_EQ(record->plugin, kArcscribePlugInID);
        EXPECT_EQ(registry->GetTrackerClass(c.tool, kToolTrackerKind), c.tracker);
        ASSERT_TRUE(m_tools->SetActiveTool(c.tool));
        InterfacePtr<ITool> tool(m_tools->QueryTool(c.tool));
        ASSERT_TRUE(tool);
        EXPECT_TRUE(tool->IsInUse());

        // A click on the open path through the view, with the tool in use,
        // puts text along it; one undo takes it away.
        EXPECT_TRUE(vistrel::PressAt(m_view, Window({150, 100})));
        EXPECT_TRUE(vistrel::ReleaseAt(m_view, Window({150, 100})));
        InterfacePtr<IArcscribeData> path(m_db, m_open, IArcscribeData::kDefaultIID);
        EXPECT_NE(path->GetItemUID(), kInvalidUID);
        EXPECT_EQ(path->GetRangePtr()->vertical, c.vertical);
        // The undo is also needed for what follows: a path that carries text takes no second, so
        // without it the tracker's click below and the next tool's click would create nothing.
        ASSERT_EQ(Utils<ICmdUtils>()->Undo(), 0);
        EXPECT_EQ(path->GetItemUID(), kInvalidUID);
        InterfacePtr<ITracker> tracker = Tracker(c.tool);
        ASSERT_TRUE(tracker);
        // A single point means the press and the release happen at the same place, which is a
        // click.
        EXPECT_TRUE(vistrel::DragAlong(tracker, {Window({150, 100})}));
        ArcscribeRange range;
        InterfacePtr<IArcscribeCreationData> created(tracker, IArcscribeCreationData::kDefaultIID);
        ASSERT_TRUE(created && created->GetCreatedRange(range));
        EXPECT_EQ(range.vertical, c.vertical);
        ASSERT_EQ(Utils<ICmdUtils>()->Undo(), 0);
    }
}

TEST_F(ArcscribeToolsTest, ScriptedPressesAndDragsGiveTheRangeOfTheNewText)
{
    // The expected ranges for the closed paths depend on these flags. If a flag came out
    // otherwise, the cases would fail for a reason that has nothing to do with the trackers.
    ASSERT_FALSE(Geometry(m_square).GetOrientation()) << "the first square's orientation flag is clear";
    ASSERT_TRUE(Geometry(m_reversed).GetOrientation()) << "the second square's is set";
    const double side = 100;
    struct Case {
        const char* what;
        std::vector<ZelPoint> points; // pasteboard: the press, the moves, the release
        UID path;
        std::optional<std::pair<double, double>> range;
    };
    // The open path starts at x = 100, so a press at x = 120 is position 20 and a release at (150,
    // 101), one unit off the path, is position 50. A closed path takes one unit in the direction
    // of its orientation: 30 to 31 with the flag clear, 30 to 29 with it set. From 0 backwards the
    // end wraps round the perimeter of 400 to 399.
    const Case cases[] = {
        {"a click on an open path runs along all of it", {{150, 100}}, m_open, std::make_pair(0.0, 200.0)},
        {"5 units off the path still hits it", {{150, 105}}, m_open, std::make_pair(0.0, 200.0)},
        {"a drag forward", {{120, 100}, {135, 98}, {150, 101}}, m_open, std::make_pair(20.0, 50.0)},
        {"a drag from 50 back to 20 creates nothing", {{150, 100}, {130, 100}, {120, 100}}, m_open, std::nullopt},
        {"a drag back to the press is a click", {{150, 100}, {170, 100}, {150, 100}}, m_open, std::make_pair(0.0, 200.0)},
        {"a click at 30 on a closed path, orientation clear", {{100, 330}}, m_square, std::make_pair(30.0, 31.0)},
        {"a click at 0 on a closed path, orientation clear", {{100, 300}}, m_square, std::make_pair(0.0, 1.0)},
        {"a click at 30 on a closed path, orientation set", {{330, 300}}, m_reversed, std::make_pair(30.0, 29.0)},
        {"a click at 0 on a closed path, orientation set", {{300, 300}}, m_reversed, std::make_pair(0.0, 4 * side - 1)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        InterfacePtr<ITracker> tracker = Tracker();
        ASSERT_TRUE(tracker);
        std::vector<ZelPoint> window;
        for (const ZelPoint& p : c.points)
            window.push_back(Window(p));
        // True is expected in the case that creates nothing as well, since the press did hit a
        // path and was tracked.
        EXPECT_TRUE(vistrel::DragAlong(tracker, window));
        InterfacePtr<IArcscribeCreationData> data(tracker, IArcscribeCreationData::kDefaultIID);
        // The pressed path can still be read after the release, whether or not a range came of it.
        EXPECT_EQ(data->GetPath(), UIDRef(m_db, c.path));
        ArcscribeRange range;
        // Both sides are reduced to whether there is a range, and a mismatch ends the test here,
        // before the values of a range that was never filled in are compared.
        ASSERT_EQ(bool(data->GetCreatedRange(range)), c.range.has_value());
        InterfacePtr<IArcscribeData> path(m_db, c.path, IArcscribeData::kDefaultIID);
        if (c.range) {
            EXPECT_NEAR(range.GetStart(), c.range->first, 1e-6);
            EXPECT_NEAR(range.GetEnd(), c.range->second, 1e-6);
            EXPECT_EQ(range.sizeA, 18);
            // "Set Arcscribe" put the text there, the insertion point at
            // its start; one undo takes both away.
            ASSERT_NE(path->GetItemUID(), kInvalidUID);
            // The range is checked twice: above as the tracker reports it, here as the path's own
            // data holds it after the command.
            EXPECT_NEAR(path->GetRangePtr()->GetStart(), c.range->first, 1e-6);
            EXPECT_NEAR(path->GetRangePtr()->GetEnd(), c.range->second, 1e-6);
            const UID story = InterfacePtr<ITextFrame>(m_db, path->GetGhostSplineUID(), ITextFrame::kDefaultIID)->GetStoryUID();
            EXPECT_EQ(Focus(), std::make_tuple(story, 0, 0));
            ZelString name;
            Utils<ICmdUtils>()->GetUndoName(&name);
            EXPECT_EQ(name, ZelString("Set Arcscribe"));
            // Takes the text off again, since several cases press on the same path and each needs
            // it bare.
            ASSERT_EQ(Utils<ICmdUtils>()->Undo(), 0);
        }
        // Holds for both kinds of case: where text was made the undo has removed it, and where
        // none was made there was never an item.
        EXPECT_EQ(path->GetItemUID(), kInvalidUID) << "nothing left of it";
    }
}

TEST_F(ArcscribeToolsTest, APressAwayFromEveryPathDeselectsAndAPathWithTextTakesNoSecond)
{
    InterfacePtr<ISelectionManager> selection(m_host.ApplicationObject(), ISelectionManager::kDefaultIID);
    ASSERT_TRUE(selection);
    // Something is selected first, so that the empty selection after the missed press shows that
    // the press deselected and not that nothing was selected to begin with.
    selection->SelectItems(UIDList(m_db, {m_open}));
    ASSERT_EQ(selection->GetSelectedItems().Length(), 1);
    InterfacePtr<ITracker> tracker = Tracker();
    // The path lies at y = 100 and the tolerance is 5 units, so y = 106 misses, while the case
    // above with y = 105 still hits.
    EXPECT_FALSE(vistrel::PressAt(tracker, Window({150, 106}))) << "6 units away hits nothing";
    EXPECT_FALSE(tracker->IsTracking());
    EXPECT_EQ(selection->GetSelectedItems().Length(), 0);
    InterfacePtr<IArcscribeCreationData> data(tracker, IArcscribeCreationData::kDefaultIID);
    EXPECT_EQ(data->GetPath(), UIDRef());

    // Once the open path carries text, a click on it tracks and creates nothing.
    const UID item = NewItem({Plain(0, 0), Plain(1, 0)}, true, kArcscribeItemBoss);
    // The item's UID in the path's data is enough to mark the square as carrying text. No range or
    // ghost spline is set up, so the press below cannot land on text and meets only the path.
    InterfacePtr<IArcscribeData>(m_db, m_square, IArcscribeData::kDefaultIID)->SetItemUID(item);
    tracker = Tracker();
    // The gesture is still handled, unlike the miss above, which returned false. Only the outcome
    // is empty.
    EXPECT_TRUE(vistrel::DragAlong(tracker, {Window({100, 330})}));
    // The data interface belongs to one tracker, so it has to be fetched again from the new one.
    // The old pointer would still answer for the missed press.
    data = InterfacePtr<IArcscribeCreationData>(tracker, IArcscribeCreationData::kDefaultIID);
    ArcscribeRange range;
    EXPECT_FALSE(data->GetCreatedRange(range));
}

TEST_F(ArcscribeToolsTest, CursorsShowAPathThatCanTakeText)
{
    // A path that carries text takes no second: the plain cursor over it.
    const UID item = NewItem({Plain(0, 0), Plain(1, 0)}, true, kArcscribeItemBoss);
    InterfacePtr<IArcscribeData>(m_db, m_reversed, IArcscribeData::kDefaultIID)->SetItemUID(item);
    struct Case {
        ZelPoint where;
        int32_t horizontal, vertical;
    };
    // The first two points are on the open path and 4 units from it, inside the tolerance of 5.
    // The last lies on the top side of the reversed square, which was given an item above and so
    // counts as taken.
    const Case cases[] = {
        {{150, 100}, 401, 411}, // over a path without text
        {{150, 104}, 401, 411}, // near it
        {{150, 150}, 400, 410}, // over nothing
        {{350, 300}, 400, 410}, // over a path that carries text
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.where.x << "," << c.where.y);
        for (ClassID toolClass : {kArcscribeHorzToolBoss, kArcscribeVertToolBoss}) {
            InterfacePtr<ITool> tool(m_tools->QueryTool(toolClass));
            InterfacePtr<ICursorProvider> cursor(tool, ICursorProvider::kDefaultIID);
            ASSERT_TRUE(cursor);
            PluginID plugin;
            // The cursor number is only half of the answer. The plug-in ID that comes back with it
            // says whose resources the number belongs to.
            EXPECT_EQ(cursor->GetCursor(Window(c.where), 0, &plugin),
                      toolClass == kArcscribeHorzToolBoss ? c.horizontal : c.vertical);
            EXPECT_EQ(plugin, kArcscribePlugInID);
        }
    }
}

TEST_F(ArcscribeToolsTest, TheTextCursorShowsOverTextOnAPath)
{
    // Text from 20 to 180 along the open path, as "Set Arcscribe" puts it
    // there: the item's ghost spline carries the text band.
    InterfacePtr<ICommand> set(CmdUtils::CreateCommand(kZYPSetArcscribeCmdBoss));
    ASSERT_TRUE(set);
    InterfacePtr<IZYPPathTypeCmdData> data(set, IZYPPathTypeCmdData::kDefaultIID);
    ArcscribeRange range;
    range.geometry = Geometry(m_open);
    range.SetStart(20);
    range.SetEnd(180);
    data->SetReference(m_db, m_open);
    data->SetRange(range);
    data->SetOptions(ArcscribeOptions());
    set->SetItemList(UIDList(m_db, {m_open}));
    ASSERT_EQ(CmdUtils::ProcessCommand(set), 0);
    InterfacePtr<IArcscribeData> path(m_db, m_open, IArcscribeData::kDefaultIID);
    const UID spline = path->GetGhostSplineUID();
    ASSERT_NE(spline, kInvalidUID);
    // The spline is of the plug-in's own class and still answers as one of the host's text frames,
    // which lets the host's text code work on it.
    EXPECT_EQ(m_db->GetClass(spline), kArcscribeGhostSplineBoss);
    EXPECT_TRUE(InterfacePtr<ITextFrame>(m_db, spline, ITextFrame::kDefaultIID)) << "a text frame of the host's";

    struct Case {
        ZelPoint where;
        int32_t cursor;
        PluginID plugin;
    };
    // Text covers positions 20 to 180, so x = 150 is inside it at position 50, and x = 290, at
    // position 190, is past its end. There the plain cursor shows, because the path cannot take a
    // second text. The host's cursor comes with the invalid plug-in ID.
    const Case cases[] = {
        {{150, 100}, kHostTextCursor, kInvalidPlugin},     // on the text
        {{150, 95}, kHostTextCursor, kInvalidPlugin},      // in its band, above the baseline
        {{290, 100}, kArcscribeHorzCursor, kArcscribePlugInID}, // the path past the text carries it already
        {{150, 150}, kArcscribeHorzCursor, kArcscribePlugInID}, // over nothing
    };
    InterfacePtr<ITool> tool(m_tools->QueryTool(kArcscribeHorzToolBoss));
    InterfacePtr<ICursorProvider> cursor(tool, ICursorProvider::kDefaultIID);
    ASSERT_TRUE(cursor);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.where.x << "," << c.where.y);
        PluginID plugin;
        EXPECT_EQ(cursor->GetCursor(Window(c.where), 0, &plugin), c.cursor);
        EXPECT_EQ(plugin, c.plugin);
    }
}

// A type-on-path item is never selected itself: its path is, once.
// A press on text, on a path or in a text frame, puts the caret where it
// hits (the place whose caret the host's text hit test draws there), and
// dragging on selects from there to each place the mouse reaches; a move
// off the text keeps what is selected. The text cursor shows over both.
TEST_F(ArcscribeToolsTest, APressOnTextPutsTheCaretWhereItHitsAndADragSelects)
{
    SetText(m_open, 20, 180);
    const UID spline = InterfacePtr<IArcscribeData>(m_db, m_open, IArcscribeData::kDefaultIID)->GetGhostSplineUID();
    // A text frame over empty page, away from the paths.
    InterfacePtr<ICommand> create(CmdUtils::CreateCommand(kNewPageItemCmdBoss));
    // The frame's rectangle, (300, 500) to (500, 600), meets none of the three paths, so a press
    // in it can hit only its own text.
    InterfacePtr<INewPageItemCmdData>(create, INewPageItemCmdData::kDefaultIID)
        ->Set(m_db, kSplineItemBoss, 0, m_spread, {{300, 500}, {500, 600}});
    InterfacePtr<IPageItemContentData>(create, IPageItemContentData::kDefaultIID)->Set(UIDRef(), IPageItemContentData::kTextContent);
    ASSERT_EQ(CmdUtils::ProcessCommand(create), 0);
    // The command leaves the new page item in its item list. The text lives one level down, in the
    // frame's content, whose UID is what can be asked for a story.
    const UID frame = InterfacePtr<IGraphicFrameData>(m_db, (*create->GetItemList())[0], IGraphicFrameData::kDefaultIID)->GetContentUID();
    // Types the word at the start of the frame's story and composes it. Each call types it again,
    // so the loop below calls it once for each frame.
    const auto storyOf = [&](UID textFrame) {
        const UID story = InterfacePtr<ITextFrame>(m_db, textFrame, ITextFrame::kDefaultIID)->GetStoryUID();
        InterfacePtr<ITextModel> text(m_db, story, ITextModel::kDefaultIID);
        InterfacePtr<ICommand> insert(text->CreateInsertCmd(0, WideString("Arcscribe")));
        EXPECT_EQ(CmdUtils::ProcessCommand(insert), 0);
        InterfacePtr<IFrameList>(m_db, story, IFrameList::kDefaultIID)->Recompose();
        return story;
    };
    InterfacePtr<ISelectionManager> selection(m_host.ApplicationObject(), ISelectionManager::kDefaultIID);
    Utils<ITextHitTest> hits;
    InterfacePtr<ITool> tool(m_tools->QueryTool(kArcscribeHorzToolBoss));
    InterfacePtr<ICursorProvider> cursor(tool, ICursorProvider::kDefaultIID);
    {
        // Text on a path that holds no character yet: the caret at its start.
        InterfacePtr<ITracker> tracker = Tracker();
        // This block has to run before the loop, which puts characters into the same story. Here
        // the press at position 50 is inside the text range, yet the only place for the caret is
        // index 0.
        EXPECT_TRUE(vistrel::DragAlong(tracker, {Window({150, 100})}));
        const UID empty = InterfacePtr<ITextFrame>(m_db, spline, ITextFrame::kDefaultIID)->GetStoryUID();
        EXPECT_EQ(Focus(), std::make_tuple(empty, 0, 0));
        // Its caret, before anything drew the new text, stands across the
        // path with the height of the line it starts.
        ZelPoint top, bottom;
        ASSERT_TRUE(hits->GetCaretLine(m_db, empty, 0, &top, &bottom));
        InterfacePtr<IWaxLine> line(InterfacePtr<IWaxStrand>(m_db, empty, IWaxStrand::kDefaultIID)->QueryNthLine(0));
        InterfacePtr<IWaxLineMetrics> metrics(line ? line->QueryMetrics() : nullptr);
        ASSERT_TRUE(metrics);
        // Guards the comparison after it, which a line of no height and a caret of no length would
        // also pass.
        EXPECT_GT(double(metrics->GetAscent()), 5.0);
        EXPECT_NEAR(std::hypot(double(bottom.x) - double(top.x), double(bottom.y) - double(top.y)),
                    double(metrics->GetAscent()) + double(metrics->GetDescent()), 1e-6);
    }
    // The same steps and expectations run on both kinds of text, so a press on a path has to
    // behave as a press in an ordinary frame does.
    for (const UID textFrame : {spline, frame}) {
        SCOPED_TRACE(textFrame == spline ? "on the path" : "in a text frame");
        const UID story = storyOf(textFrame);
        // The window point at the middle of the caret at an index.
        const auto at = [&](int32_t index) {
            // Aims halfway along the caret, well within the line's height. EXPECT is used because
            // the lambda returns a point, and gtest's ASSERT macros need a function that returns
            // nothing.
            ZelPoint top, bottom;
            EXPECT_TRUE(hits->GetCaretLine(m_db, story, index, &top, &bottom));
            return Window(ZelPoint{(double(top.x) + double(bottom.x)) / 2, (double(top.y) + double(bottom.y)) / 2});
        };
        PluginID plugin;
        EXPECT_EQ(cursor->GetCursor(at(4), 0, &plugin), kHostTextCursor);

        // Clears what the previous step selected, so the focus read after the press can only come
        // from that press.
        selection->DeselectAll();
        InterfacePtr<ITracker> tracker = Tracker();
        EXPECT_TRUE(vistrel::PressAt(tracker, at(3)));
        EXPECT_EQ(Focus(), std::make_tuple(story, 3, 3)) << "the caret where the press hit";
        EXPECT_TRUE(vistrel::MoveTo(tracker, at(7)));
        EXPECT_EQ(Focus(), std::make_tuple(story, 3, 7));
        // The index pressed, 3, stays the fixed end of the range while the other end follows the
        // mouse, and the range is reported in ascending order: a move to 7 gives 3 to 7, and one
        // to 1 gives 1 to 3.
        EXPECT_TRUE(vistrel::MoveTo(tracker, at(1)));
        EXPECT_EQ(Focus(), std::make_tuple(story, 1, 3)) << "back past the press";
        EXPECT_TRUE(vistrel::MoveTo(tracker, Window({150, 150})));
        EXPECT_EQ(Focus(), std::make_tuple(story, 1, 3)) << "off the text";
        // The release counts as a last move. It comes straight from a point off the text and still
        // extends the selection from 3 to 9.
        EXPECT_TRUE(vistrel::ReleaseAt(tracker, at(9)));
        EXPECT_EQ(Focus(), std::make_tuple(story, 3, 9));
        InterfacePtr<IArcscribeCreationData> data(tracker, IArcscribeCreationData::kDefaultIID);
        ArcscribeRange range;
        EXPECT_FALSE(data->GetCreatedRange(range)) << "nothing is created";
    }
}

// The caret a press on text on a path puts there shows in the front view:
// across the diagonal path, as its glyphs stand, every pixel it changes on
// its stroke; a draw of the view paints the same caret again, and
// deselecting gives every byte back (and the view draws plain again).
TEST_F(ArcscribeToolsTest, TheCaretOnAPathShowsAcrossItAndGoesWithTheSelection)
{
    const UID story = ArcscribeOnADiagonal();
    InterfacePtr<ISelectionManager> selection(m_host.ApplicationObject(), ISelectionManager::kDefaultIID);
    // Drawn once before the copy is taken, so that later differences come from the caret and not
    // from text the view had yet to show.
    m_view->Draw();
    const std::vector<uint8_t> plain = ViewBytes();

    ZelPoint top, bottom;
    ASSERT_TRUE(Utils<ITextHitTest>()->GetCaretLine(m_db, story, 4, &top, &bottom));
    // The path runs in the direction (1, 1), so a line is at right angles to it when its x and y
    // differences add up to zero.
    EXPECT_NEAR(double(bottom.x) - double(top.x) + double(bottom.y) - double(top.y), 0, 1e-6) << "across the path";
    const ZelPoint a = Window(top), b = Window(bottom);
    InterfacePtr<ITracker> tracker = Tracker();
    EXPECT_TRUE(vistrel::DragAlong(tracker, {ZelPoint{(double(a.x) + double(b.x)) / 2, (double(a.y) + double(b.y)) / 2}}));
    EXPECT_EQ(Focus(), std::make_tuple(story, 4, 4));

    const std::vector<uint8_t> shown = ViewBytes();
    const size_t row = size_t(BlitwellImageGetRowBytes(m_view->GetImage()));
    int changed = 0;
    const double dx = double(b.x) - double(a.x), dy = double(b.y) - double(a.y), length = std::hypot(dx, dy);
    // Steps through the image four bytes at a time, one pixel each. Within a row i % row / 4 is
    // the column, and i / row is the line.
    for (size_t i = 0; i < shown.size(); i += 4) {
        if (std::equal(shown.begin() + long(i), shown.begin() + long(i) + 4, plain.begin() + long(i)))
            continue;
        ++changed;
        // The pixel's centre, within a pixel of the stroke.
        const double x = double((i % row) / 4) + 0.5 - double(a.x), y = double(i / row) + 0.5 - double(a.y);
        // The dot product gives the distance along the stroke and the cross product the distance
        // from it. For a stroke of (3, -4), length 5, the point (3, -4) gives along = (9 + 16) / 5
        // = 5 and off = 0, which is the stroke's far end.
        const double along = (x * dx + y * dy) / length, off = std::fabs(x * dy - y * dx) / length;
        EXPECT_LE(off, 1.0) << "pixel " << (i % row) / 4 << "," << i / row;
        EXPECT_GE(along, -1.0);
        EXPECT_LE(along, length + 1.0);
    }
    // The loop only checks where the changed pixels lie, so an image with no caret at all would
    // pass it. This count requires that there is one.
    EXPECT_GE(changed, int(length)) << "the whole stroke";
    m_view->Draw();
    EXPECT_EQ(ViewBytes(), shown) << "the hooked view paints the caret again after it draws";

    selection->DeselectAll();
    EXPECT_EQ(ViewBytes(), plain) << "the caret taken away";
    // One more draw after the caret is gone: anything still attached to the view's drawing would
    // paint it again here.
    m_view->Draw();
    EXPECT_EQ(ViewBytes(), plain) << "and its hook with it";
}

// A selected range of text on a path shows as a band along the path over
// its glyphs: on the diagonal path every pixel it changes lies between the
// carets at the range's ends and within their height, and it fills that
// band. It follows the text's edits at the view's next draw (typing before
// it, deleting in it, the undo of the typing), and deselecting gives every
// byte back.
TEST_F(ArcscribeToolsTest, ASelectedRangeOnAPathShowsAlongItAndFollowsTheEdits)
{
    const UID story = ArcscribeOnADiagonal();
    InterfacePtr<ITextModel> text(m_db, story, ITextModel::kDefaultIID);
    InterfacePtr<IFrameList> frames(m_db, story, IFrameList::kDefaultIID);
    // Runs an edit and composes the story afterwards, so the caret positions that expectBand asks
    // for are those of the changed text.
    const auto edit = [&](ICommand* made) {
        InterfacePtr<ICommand> cmd(made);
        EXPECT_EQ(CmdUtils::ProcessCommand(cmd), 0);
        frames->Recompose();
    };
    InterfacePtr<ISelectionManager> selection(m_host.ApplicationObject(), ISelectionManager::kDefaultIID);
    m_view->Draw();
    const std::vector<uint8_t> plain = ViewBytes();
    const size_t row = size_t(BlitwellImageGetRowBytes(m_view->GetImage()));
    // The pixels changed from plain must lie within the band from the caret
    // at start to the one at end (a pixel's slack) and cover nine tenths of it.
    const auto expectBand = [&](int32_t start, int32_t end) {
        // Three corners define the band: a and b are the top and bottom of the caret at start, c
        // is the top of the caret at end. The vector u runs along the text from a to c, and v runs
        // across it from a to b. A failed assertion leaves this lambda only.
        ZelPoint t0, b0, t1, b1;
        ASSERT_TRUE(Utils<ITextHitTest>()->GetCaretLine(m_db, story, start, &t0, &b0));
        ASSERT_TRUE(Utils<ITextHitTest>()->GetCaretLine(m_db, story, end, &t1, &b1));
        const ZelPoint a = Window(t0), b = Window(b0), c = Window(t1);
        const double ux = double(c.x) - double(a.x), uy = double(c.y) - double(a.y), length = std::hypot(ux, uy);
        const double vx = double(b.x) - double(a.x), vy = double(b.y) - double(a.y), height = std::hypot(vx, vy);
        // Keeps the division by length below meaningful and rejects a range too short to measure.
        // An empty range would fail here.
        ASSERT_GT(length, 5.0);
        const std::vector<uint8_t> shown = ViewBytes();
        int changed = 0, outside = 0;
        for (size_t i = 0; i < shown.size(); i += 4) {
            if (std::equal(shown.begin() + long(i), shown.begin() + long(i) + 4, plain.begin() + long(i)))
                continue;
            ++changed;
            const double x = double((i % row) / 4) + 0.5 - double(a.x), y = double(i / row) + 0.5 - double(a.y);
            const double along = (x * ux + y * uy) / length, across = (x * vx + y * vy) / height;
            if (along < -1.0 || along > length + 1.0 || across < -1.0 || across > height + 1.0)
                ++outside;
        }
        EXPECT_EQ(outside, 0) << start << ".." << end;
        // A minimum and a maximum hold the area: for a band 40 long and 20 high at least 720
        // changed pixels are expected, and at most 1016, which is 1.1 times 42 by 22. The maximum
        // leaves room for partly covered pixels at the edges.
        EXPECT_GE(changed, int(0.9 * length * height)) << start << ".." << end;
        EXPECT_LE(changed, int(1.1 * (length + 2) * (height + 2))) << start << ".." << end;
    };

    ASSERT_TRUE(SelectText(UIDRef(m_db, story), 2, 6));
    expectBand(2, 6);
    const std::vector<uint8_t> shown = ViewBytes();
    m_view->Draw();
    EXPECT_EQ(ViewBytes(), shown) << "the hooked view paints the same highlight after it draws";

    // Two characters typed before the selection push it from 2..6 to 4..8. The focus moves with
    // the edit itself, while the pixels follow at the next draw.
    edit(text->CreateInsertCmd(0, WideString("ab")));
    EXPECT_EQ(Focus(), std::make_tuple(story, 4, 8));
    m_view->Draw();
    const std::vector<uint8_t> typed = ViewBytes();
    m_view->Draw();
    EXPECT_EQ(ViewBytes(), typed);
    // This host draws no glyph outlines: the view is plain but for the
    // highlight, which now stands where a fresh selection of 4..8 does.
    expectBand(4, 8);
    selection->DeselectAll();
    EXPECT_EQ(ViewBytes(), plain);
    // Selecting the same range afresh gives a picture to compare with byte for byte, so the
    // highlight that followed the typing has to match one that was never moved.
    ASSERT_TRUE(SelectText(UIDRef(m_db, story), 4, 8));
    EXPECT_EQ(ViewBytes(), typed) << "the range as typing left it, where its glyphs went";

    // Takes out two characters from index 5, both inside the selection 4..8, so its start stays
    // and its end moves back to 6.
    edit(text->CreateDeleteCmd(5, 2));
    EXPECT_EQ(Focus(), std::make_tuple(story, 4, 6));
    ASSERT_EQ(Utils<ICmdUtils>()->Undo(), 0); // the delete
    ASSERT_EQ(Utils<ICmdUtils>()->Undo(), 0); // the typing
    // The undos do not go through the edit lambda, so the story has to be composed here before
    // positions are asked for again.
    frames->Recompose();
    EXPECT_EQ(text->TotalLength(), 10);
    // Where the selection stands after the undos is read and not fixed by the test, which requires
    // only the same story and an end within the text. The later steps work with whatever range
    // came back.
    const auto [undoneStory, undoneStart, undoneEnd] = Focus();
    EXPECT_EQ(undoneStory, story);
    EXPECT_LE(undoneEnd, text->TotalLength()) << "held to the text the undo left";
    m_view->Draw();
    selection->DeselectAll();
    m_view->Draw();
    EXPECT_EQ(ViewBytes(), plain) << "the undo gave the first text back, and deselecting every byte";
    ASSERT_TRUE(SelectText(UIDRef(m_db, story), undoneStart, undoneEnd));
    // An empty range shows a caret and no band, and expectBand would fail on its zero length.
    if (undoneEnd > undoneStart)
        expectBand(undoneStart, undoneEnd);

    selection->DeselectAll();
    EXPECT_EQ(ViewBytes(), plain) << "the highlight taken away";
}

TEST_F(ArcscribeToolsTest, SelectingATypeOnPathItemSelectsItsPathOnce)
{
    SetText(m_open, 20, 180);
    SetText(m_square, 0, 50);
    const UID item = InterfacePtr<IArcscribeData>(m_db, m_open, IArcscribeData::kDefaultIID)->GetItemUID();
    const UID squareItem = InterfacePtr<IArcscribeData>(m_db, m_square, IArcscribeData::kDefaultIID)->GetItemUID();
    ASSERT_NE(item, kInvalidUID);
    ASSERT_NE(squareItem, kInvalidUID);
    // An item whose path went (its link cut) stands for nothing.
    const UID orphan = NewItem({Plain(0, 0), Plain(1, 0)}, true, kArcscribeItemBoss);
    InterfacePtr<ISelectionManager> selection(m_host.ApplicationObject(), ISelectionManager::kDefaultIID);
    ASSERT_TRUE(selection);
    static const struct {
        // In the first rows an item is replaced by its path, and a path that comes up twice is
        // kept once. With two items the order is reversed: the open path's item followed by the
        // square's gives the square and then the open path. A list with no items keeps its order.
        const char* what;
        std::vector<int> selected, expected; // 0 the open path, 1 its item, 2 the square, 3 its item, 4 the orphan
    } cases[] = {
        {"the item", {1}, {0}},
        {"the item and its path", {1, 0}, {0}},
        {"the path and its item", {0, 1}, {0}},
        {"two items", {1, 3}, {2, 0}}, // walked from the end
        {"a plain path and an item", {4, 2, 1}, {2, 0}},
        {"paths only", {2, 0}, {2, 0}},
    };
    // The numbers in the cases are indices into this array, so its order has to match the list
    // given beside the case fields.
    const UID uids[] = {m_open, item, m_square, squareItem, orphan};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<UID> given, expected;
        for (int i : c.selected)
            given.push_back(uids[i]);
        for (int i : c.expected)
            expected.push_back(uids[i]);
        selection->SelectItems(UIDList(m_db, given));
        EXPECT_EQ(selection->GetSelectedItems().UIDs(), expected);
    }
}

// The open path carries text from 50 to 150, on its top line.
class ArcscribeBracketTest : public ArcscribeToolsTest {
protected:
    // The base constructor has already built the host and the open path. The text is then put in
    // place by writing the path's data directly, with no command, so the first step an undo meets
    // is the one made by the drag under test.
    ArcscribeBracketTest()
    {
        const UID item = NewItem({Plain(0, 0), Plain(1, 0)}, true, kArcscribeItemBoss);
        InterfacePtr<IArcscribeData> data(m_db, m_open, IArcscribeData::kDefaultIID);
        data->SetItemUID(item);
        ArcscribeRange range;
        range.geometry = Geometry(m_open);
        range.SetStart(50);
        range.SetEnd(150);
        data->SetRange(range);
        data->SetOptions(ArcscribeOptions(1, 4, 1, 0, 0), kFalse);
    }
    // A drag of a bracket along the points (pasteboard) and its result.
    std::optional<std::pair<ArcscribeOptions, ArcscribeRange>> Drag(int32_t kind, int32_t hit,
                                                                     const std::vector<ZelPoint>& points)
    {
        InterfacePtr<ITrackerRegistry> registry(m_host.ApplicationObject(), ITrackerRegistry::kDefaultIID);
        // Bracket trackers are registered for the item's class under their own kinds, not for a
        // tool, so they come from the registry. The registry is given no view, which is why it is
        // set by hand next.
        InterfacePtr<ITracker> tracker(registry->QueryTracker(kArcscribeItemBoss, kind));
        InterfacePtr<IArcscribeBracketTrackerData> data(tracker, IArcscribeBracketTrackerData::kDefaultIID);
        if (!tracker || !data)
            return std::nullopt;
        tracker->SetView(m_view);
        // The path and the bracket have to be known before the press, since a bracket tracker does
        // not look for a path under the mouse as a creation tracker does.
        data->Set(UIDRef(m_db, m_open), hit);
        std::vector<ZelPoint> window;
        for (const ZelPoint& p : points)
            window.push_back(Window(p));
        EXPECT_TRUE(vistrel::DragAlong(tracker, window));
        ArcscribeOptions options;
        ArcscribeRange range;
        InterfacePtr<IArcscribeData> path(m_db, m_open, IArcscribeData::kDefaultIID);
        // With no result the path must still hold the 50 to 150 that the fixture gave it.
        if (!data->GetResult(options, range)) {
            EXPECT_NEAR(path->GetRangePtr()->GetStart(), 50, 1e-9) << "nothing changed";
            EXPECT_NEAR(path->GetRangePtr()->GetEnd(), 150, 1e-9);
            return std::nullopt;
        }
        // "Change Size and Position" gave the path the drag's range and
        // options; one undo gives the press's back.
        ZelString name;
        Utils<ICmdUtils>()->GetUndoName(&name);
        EXPECT_EQ(name, ZelString("Change Size and Position"));
        EXPECT_NEAR(path->GetRangePtr()->GetStart(), range.GetStart(), 1e-9);
        EXPECT_NEAR(path->GetRangePtr()->GetEnd(), range.GetEnd(), 1e-9);
        EXPECT_EQ(path->GetRangePtr()->geometry.GetFlip(), range.geometry.GetFlip());
        EXPECT_EQ(path->GetOptionsPtr()->GetToPath(), options.GetToPath());
        EXPECT_EQ(path->GetOptionsPtr()->GetFlip(), options.GetFlip());
        // Besides checking the undo, this puts the text back at 50 to 150 on its top line, where
        // each case expects to start.
        EXPECT_EQ(Utils<ICmdUtils>()->Undo(), 0);
        EXPECT_NEAR(path->GetRangePtr()->GetStart(), 50, 1e-9);
        EXPECT_NEAR(path->GetRangePtr()->GetEnd(), 150, 1e-9);
        EXPECT_EQ(path->GetOptionsPtr()->GetToPath(), 1);
        return std::make_pair(options, range);
    }
};

// While the mouse is down each tracker shows the brackets of the range it
// would give, and only them: every pixel the feedback changes lies by one
// of the brackets now expected, and each of them shows. The release (or
// Escape) takes the feedback away to the byte.
TEST_F(ArcscribeBracketTest, TheTrackersShowTheBracketsOfTheRangeWhileTheMouseIsDown)
{
    // A second open path, at y = 200 and clear of the others, for the case that makes new text:
    // the fixture's open path already carries some and would take no more.
    const UID bare = NewItem({Plain(100, 200), Plain(300, 200)}, true);
    m_view->Draw();
    const std::vector<uint8_t> plain = ViewBytes();
    const size_t row = size_t(BlitwellImageGetRowBytes(m_view->GetImage()));
    // The brackets stand across the path at y, each at one of the xs: the
    // line there, its 8-pixel box beside it.
    const auto expectBrackets = [&](double y, std::vector<double> xs) {
        const std::vector<uint8_t> shown = ViewBytes();
        std::vector<int> near(xs.size(), 0);
        int changed = 0, stray = 0;
        for (size_t i = 0; i < shown.size(); i += 4) {
            if (std::equal(shown.begin() + long(i), shown.begin() + long(i) + 4, plain.begin() + long(i)))
                continue;
            ++changed;
            // Where the pasteboard's origin falls in the window. Subtracting it turns a pixel's
            // centre into a pasteboard point, which is enough because the window stands at scale
            // 1.
            const ZelPoint at = Window({0, 0});
            const double px = double((i % row) / 4) + 0.5 - double(at.x), py = double(i / row) + 0.5 - double(at.y);
            bool any = false;
            for (size_t k = 0; k < xs.size(); ++k)
                if (std::fabs(px - xs[k]) <= 14 && std::fabs(py - y) <= 20) {
                    any = true;
                    // A changed pixel up to 14 units to the side belongs to a bracket, box
                    // included, but only those within 1.5 units count for its line. So the box
                    // alone cannot stand in for a missing line.
                    near[k] += std::fabs(px - xs[k]) <= 1.5 ? 1 : 0;
                }
            stray += any ? 0 : 1;
        }
        EXPECT_GT(changed, 0);
        EXPECT_EQ(stray, 0);
        for (size_t k = 0; k < xs.size(); ++k)
            EXPECT_GE(near[k], 8) << "the bracket line at " << xs[k];
    };
    InterfacePtr<ITrackerRegistry> registry(m_host.ApplicationObject(), ITrackerRegistry::kDefaultIID);
    const auto bracketTracker = [&](int32_t kind, int32_t hit) {
        InterfacePtr<ITracker> tracker(registry->QueryTracker(kArcscribeItemBoss, kind));
        tracker->SetView(m_view);
        InterfacePtr<IArcscribeBracketTrackerData>(tracker, IArcscribeBracketTrackerData::kDefaultIID)
            ->Set(UIDRef(m_db, m_open), hit);
        return tracker;
    };
    // The text at positions 50 to 150 has its brackets at x = 150 and x = 250. Moving the centre
    // by 20 gives positions 70 to 170, so the brackets stand at x = 170 and 270 with the centre
    // one at 220. New text starts with one bracket at the press, x = 150, and gets its second when
    // the mouse moves to 250.
    const struct {
        const char* what;
        // A function and not a finished tracker, so each tracker is made when its case runs, after
        // the undo of the case before.
        std::function<InterfacePtr<ITracker>()> make;
        ZelPoint press, move;
        double y;
        std::vector<double> atPress, atMove; // the brackets' xs
        bool escape;
    } cases[] = {
        {"the end bracket", [&] { return bracketTracker(kArcscribeEndPointTrackerKind, 1); }, {250, 100}, {230, 104}, 100,
         {150, 250}, {150, 230}, false},
        {"the start bracket, then Escape", [&] { return bracketTracker(kArcscribeEndPointTrackerKind, 0); }, {150, 100},
         {170, 96}, 100, {150, 250}, {170, 250}, true},
        {"the centre bracket", [&] { return bracketTracker(kArcscribeCentreTrackerKind, 2); }, {200, 100}, {220, 106},
         100, {}, {170, 220, 270}, false},
        {"a new text's range", [&] { return Tracker(); }, {150, 200}, {250, 202}, 200, {150}, {150, 250}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        InterfacePtr<ITracker> tracker = c.make();
        ASSERT_TRUE(tracker);
        EXPECT_TRUE(vistrel::PressAt(tracker, Window(c.press)));
        // A press on the centre bracket is not yet a drag, so nothing is shown until the mouse has
        // moved beyond the threshold. Here it moves 20 units in x and 6 in y.
        if (c.atPress.empty()) {
            EXPECT_EQ(ViewBytes(), plain) << "nothing before the drag starts";
        } else {
            expectBrackets(c.y, c.atPress);
        }
        EXPECT_TRUE(vistrel::MoveTo(tracker, Window(c.move)));
        expectBrackets(c.y, c.atMove);
        EXPECT_TRUE(c.escape ? vistrel::KeyAt(tracker, Window(c.move), 27) : vistrel::ReleaseAt(tracker, Window(c.move)));
        // (A new text's caret shows at its start until it is deselected.)
        InterfacePtr<ISelectionManager>(m_host.ApplicationObject(), ISelectionManager::kDefaultIID)->DeselectAll();
        EXPECT_EQ(ViewBytes(), plain) << "the feedback taken away";
        InterfacePtr<ITrackerFeedback> feedback(tracker, ITrackerFeedback::kDefaultIID);
        EXPECT_EQ(feedback->CountShown(), 0);
        // Escape ends the drag without a command, so there is no step to undo in that case, and an
        // undo there would reach for something else.
        if (!c.escape) { // the drag's one step
            ASSERT_EQ(Utils<ICmdUtils>()->Undo(), 0);
        }
    }
    EXPECT_EQ(InterfacePtr<IArcscribeData>(m_db, bare, IArcscribeData::kDefaultIID)->GetItemUID(), kInvalidUID)
        << "the new text undone";
}

TEST_F(ArcscribeBracketTest, EndBracketsMoveAlongThePathAndNeverCross)
{
    struct Case {
        const char* what;
        int32_t hit;
        std::vector<ZelPoint> points;
        std::optional<std::pair<double, double>> range;
    };
    // A position is x minus 100: the start released at x = 180 is at 80. Released at x = 290 it
    // would be at 190, but it stops at the end, 150. The end released at x = 110 would be at 10
    // and stops at the start, 50. An empty range is therefore a permitted result.
    const Case cases[] = {
        {"the start moved on", 0, {{150, 100}, {170, 95}, {180, 100}}, std::make_pair(80.0, 150.0)},
        {"the start dragged beyond the end stops at it", 0, {{150, 100}, {290, 100}}, std::make_pair(150.0, 150.0)},
        {"the end moved back", 1, {{250, 100}, {230, 104}}, std::make_pair(50.0, 130.0)},
        {"the end dragged before the start stops at it", 1, {{250, 100}, {110, 100}}, std::make_pair(50.0, 50.0)},
        {"a press and release without a move changes nothing", 0, {{150, 100}}, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The hit code picks the bracket, 0 for the start and 1 for the end. Only that side of the
        // range may change.
        const auto result = Drag(kArcscribeEndPointTrackerKind, c.hit, c.points);
        ASSERT_EQ(result.has_value(), c.range.has_value());
        if (c.range) {
            EXPECT_NEAR(result->second.GetStart(), c.range->first, 1e-6);
            EXPECT_NEAR(result->second.GetEnd(), c.range->second, 1e-6);
            EXPECT_EQ(result->first.GetToPath(), 1) << "the options stay";
        }
    }
}

TEST_F(ArcscribeBracketTest, TheCentreDragMovesTheTextAndFlipsItAcrossThePath)
{
    struct Case {
        const char* what;
        std::vector<ZelPoint> points;
        bool changes;
        int32_t flip, toPath;
        double middle;
    };
    // The middle starts at position 100, and the text is 100 long. The threshold lies just above
    // 3, so moves of exactly 3 units in x and y are no drag. A release at x = 240 puts the middle
    // at 140; at x = 290 it would be 190, but half the text has to fit before the path's end at
    // 200, which holds it at 150.
    const Case cases[] = {
        {"a move of 3 units is no drag", {{200, 100}, {203, 97}, {203, 103}}, false, 0, 0, 0},
        {"along the path, on its side", {{200, 100}, {250, 90}, {240, 90}}, true, 0, 1, 140},
        {"held on the open path at its end", {{200, 100}, {250, 90}, {290, 90}}, true, 0, 1, 150},
        {"across the path: flipped, top becomes bottom", {{200, 100}, {200, 110}, {220, 130}}, true, 1, 2, 120},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto result = Drag(kArcscribeCentreTrackerKind, 2, c.points);
        ASSERT_EQ(result.has_value(), c.changes);
        // The flip, line and middle given for a case without a change are fillers and are not
        // compared.
        if (!c.changes)
            continue;
        EXPECT_EQ(result->first.GetFlip(), c.flip);
        EXPECT_EQ(result->first.GetToPath(), c.toPath);
        // The flip is kept both in the options and in the range's geometry, and the two have to
        // agree.
        EXPECT_EQ(result->second.geometry.GetFlip() != kFalse, c.flip == 1);
        const double start = result->second.GetStart(), end = result->second.GetEnd();
        // The absolute difference is taken because flipped text can have its start after its end.
        EXPECT_NEAR(std::fabs(end - start), 100, 1e-6) << "the text keeps its length";
        EXPECT_NEAR((start + end) / 2, c.middle, 1e-6);
    }
}

// These rules are plain functions of numbers, so this test and the next use TEST without the
// fixture and need no host or document.
TEST(ArcscribeTrackerRules, EndBracketsNeverCrossOnAnOpenPath)
{
    struct Case {
        bool open, flip, draggingStart;
        double position, start, end, expected;
    };
    // Unflipped, a start dragged to 150 is held at the end, 100, and an end dragged to 10 is held
    // at the start, 20. Flipped, with the start at 100 and the end at 20, the limits change sides:
    // a start dragged to 10 is held at 20, and an end dragged to 150 at 100. On a closed path 150
    // stays 150.
    const Case cases[] = {
        {true, false, true, 150, 20, 100, 100},  // the start dragged beyond the end stops there
        {true, false, true, 60, 20, 100, 60},
        {true, false, false, 10, 20, 100, 20},   // the end dragged before the start
        {true, false, false, 120, 20, 100, 120},
        {true, true, true, 10, 100, 20, 20},     // flipped: the start stays after the end
        {true, true, false, 150, 100, 20, 100},
        {true, false, true, 100 + 1e-9, 20, 100, 100 + 1e-9}, // within the tolerance
        {false, false, true, 150, 20, 100, 150}, // a closed path wraps
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.position << (c.flip ? " flipped" : "") << (c.draggingStart ? " start" : " end"));
        // The comparison allows only a few units in the last place, so it can tell 100 + 1e-9 from
        // 100. The tolerance case thus requires the position to come back unchanged and not cut to
        // the end.
        EXPECT_DOUBLE_EQ(LimitEndPoint(c.open, c.flip, c.draggingStart, c.position, c.start, c.end), c.expected);
    }
}

TEST(ArcscribeTrackerRules, ACentreDragAcrossThePathExchangesTopAndBottom)
{
    struct Case {
        int32_t candidate;
        bool flipAtPress, flipNow;
        int32_t toPath;
    };
    // What counts is whether the flip differs from the one at the press. If it does, 1 and 2
    // change places: candidate 2, flipped at the press and not now, gives 1. The centre line, 3,
    // is its own opposite and stays in both rows.
    const Case cases[] = {
        {1, false, false, 1}, {1, false, true, 2}, {2, false, false, 2}, {2, true, false, 1},
        {3, false, true, 3},  {3, true, true, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.candidate << c.flipAtPress << c.flipNow);
        const CentreDragResult r = CentreDragOptions(c.candidate, c.flipAtPress, c.flipNow);
        EXPECT_EQ(r.toPath, c.toPath);
        // The resulting flip is the present one, whatever it was at the press.
        EXPECT_EQ(r.flip, c.flipNow);
    }
}

} // namespace
} // namespace arcscribe
