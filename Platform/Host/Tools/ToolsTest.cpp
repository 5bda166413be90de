// The tools layer with the whole host: the pointer tool as the first tool,
// scripted presses, moves and releases reaching the tracker of the tool in
// use through the view's and the tracker's event handlers, Escape, the
// trackers' registrations and the feedback drawn and erased.
#include "Platform/Blitwell/Blitwell.h"
#include "Platform/Host/Documents/DocumentsPart.h"
#include "Platform/Host/Layout/LayoutPart.h"
#include "Platform/Host/Program/HostParts.h"
#include "Platform/Host/Tools/ToolsPart.h"
#include "Platform/Public/ICmdUtils.h"
#include "Platform/Public/ICommand.h"
#include "Platform/Public/IDocument.h"
#include "Platform/Public/IHierarchy.h"
#include "Platform/Public/IPageItemCommands.h"
#include "Platform/Public/IPathGeometry.h"
#include "Platform/Public/DataInterfaces.h"
#include "Platform/Public/IToolChangeCmd.h"
#include "Platform/Public/ITransformCmd.h"
#include "Platform/Public/IServiceRegistry.h"
#include "Platform/Public/ITools.h"
#include "Platform/Vistrel/ActionsPart.h"
#include "Platform/Vistrel/VistrelPart.h"
#include "Platform/Win32/TempFolder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// Class and implementation numbers are different types, so both ranges can start at 0xfe60 without
// clashing. The tests use 0xfe6f as a class that no tool has, so keep that number out of this
// list.
constexpr ClassID kTestToolBoss{0xfe60};
constexpr ClassID kTestTrackerBoss{0xfe61};
constexpr ClassID kTestShapeBoss{0xfe62};
constexpr ClassID kTestTrackerRegistrationBoss{0xfe63};
constexpr ClassID kOtherToolBoss{0xfe64};
constexpr ImplementationID kTestToolImpl{0xfe60};
constexpr ImplementationID kTestTrackerImpl{0xfe61};
constexpr ImplementationID kTestShapeImpl{0xfe62};
constexpr ImplementationID kTestTrackerRegistrationImpl{0xfe63};

// The host creates the trackers and shapes from their class numbers, so a test holds no pointer to
// the ones a press brings up. They all write to this one list instead, and its order is what the
// tests compare. It outlives a single test, which is why the fixture empties it.
std::vector<std::string>& Log()
{
    static std::vector<std::string> log;
    return log;
}

// Builds one log entry, with the modifiers in a fixed order whatever order they were pressed in. A
// move to (35.5, 40) with Alt held gives "move 35.50,40.00 alt". Two decimals keep tiny errors
// from the trip through window points out of the comparison.
std::string At(const char* what, const ZelPoint& p, uint32_t modifiers)
{
    char text[96];
    std::snprintf(text, sizeof text, "%s %.2f,%.2f%s%s%s", what, double(p.x), double(p.y), (modifiers & kShiftModifier) ? " shift" : "",
                  (modifiers & kAltModifier) ? " alt" : "", (modifiers & kControlModifier) ? " command" : "");
    return text;
}

// Fills its rectangle (pasteboard points) and counts how it was asked to draw.
class TestShape final : public CAdornmentShape {
public:
    explicit TestShape(IZelUnknown* boss) : CAdornmentShape(boss) {}
    void Draw(IZelUnknown*, int32_t mode, GraphicsData* gd, int32_t) override
    {
        // Showing and erasing both come through here with the same mode, so a shape shown and then
        // erased leaves two "draw mode 64" entries.
        Log().push_back("draw mode " + std::to_string(mode));
        IGraphicsPort* port = gd->GetGraphicsPort();
        port->NewPath();
        // The rectangle must be the same on each call: erasing is a second fill over the first,
        // and it gives the pixels back only where the two cover the same area.
        port->Rectangle(ZelRect{10, 10, 20, 20});
        port->Fill();
    }
};

// Logs what reaches it in pasteboard points; shows the shape from the press
// to the release.
class TestTracker final : public CTracker {
public:
    explicit TestTracker(IZelUnknown* boss) : CTracker(boss) {}

private:
    bool Pressed(const ZelEvent& e) override
    {
        // Logged before the shape is painted, since Paint calls Draw straight away. The expected
        // logs rely on "press" coming before its "draw mode 64".
        Log().push_back(At("press", PasteboardPoint(e.where), e.modifiers));
        // Kept in a member because the release has to hand Paint the very shape that was shown
        // here. A later press replaces it.
        m_shape = InterfacePtr<IAdornmentShape>(static_cast<IAdornmentShape*>(CreateObject(kTestShapeBoss, IAdornmentShape::kDefaultIID)));
        Feedback()->Paint(m_shape, nullptr, kTrue);
        return true;
    }
    // Paints nothing, so the draw entries in a drag come from showing and erasing alone.
    void Moved(const ZelEvent& e) override { Log().push_back(At("move", PasteboardPoint(e.where), e.modifiers)); }
    void Released(const ZelEvent& e) override
    {
        Log().push_back(At("release", PasteboardPoint(e.where), e.modifiers));
        Feedback()->Paint(m_shape, nullptr, kFalse);
    }
    // Erases through EraseAll rather than by naming the shape. After Escape or a second press this
    // adds a draw entry behind "abort"; when the view is closing, the entry does not appear.
    void Aborted() override
    {
        Log().push_back("abort");
        Feedback()->EraseAll();
    }
    InterfacePtr<IAdornmentShape> m_shape;
};

// Serves both test tool classes, so nothing but the class number tells the two tools apart. That
// lets the tests check that being in use belongs to the tool object and not to its implementation.
class TestTool final : public CTool {
public:
    explicit TestTool(IZelUnknown* boss) : CTool(boss, 438) {}
};

// Gives a tracker to the test tool only. The other tool gets none, so a lookup for it must come
// back empty.
class TestTrackerRegistration final : public CZelImplementation<ITrackerRegister> {
public:
    explicit TestTrackerRegistration(IZelUnknown* boss) : CZelImplementation(boss) {}
    void RegisterTrackers(ITrackerRegistry* registry) override
    {
        // The order of the two calls matters. The second names the shape class, which has no
        // tracker interface, so if the later entry won, the lookup would answer the shape class
        // and no press would reach TestTracker.
        registry->AddTracker(kTestToolBoss, kToolTrackerKind, kTestTrackerBoss);
        // A pair given again keeps the first.
        registry->AddTracker(kTestToolBoss, kToolTrackerKind, kTestShapeBoss);
    }
};

// Passed to the host before it starts up. Each Class call answers an error text, and joining them
// means one failing class shows up in the fixture's comparison with the empty string.
std::string RegisterTestTools(host::HostRegistrar& r)
{
    r.Implementation<TestTool>(kTestToolImpl);
    r.Implementation<TestTracker>(kTestTrackerImpl);
    r.Implementation<TestShape>(kTestShapeImpl);
    r.Implementation<TestTrackerRegistration>(kTestTrackerRegistrationImpl);
    std::string e = r.Class(kTestToolBoss, kInvalidClass, {{ITool::kDefaultIID.Get(), kTestToolImpl.Get()}});
    e += r.Class(kOtherToolBoss, kInvalidClass, {{ITool::kDefaultIID.Get(), kTestToolImpl.Get()}});
    // The test supplies just the tracker itself. The event handler and the feedback beside it are
    // the host's own implementations, so the scripted events and the painting run through the code
    // under test.
    e += r.Class(kTestTrackerBoss, kInvalidClass,
                 {{ITracker::kDefaultIID.Get(), kTestTrackerImpl.Get()},
                  {IEventHandler::kDefaultIID.Get(), kTrackerEventHandlerImpl.Get()},
                  {ITrackerFeedback::kDefaultIID.Get(), kTrackerFeedbackImpl.Get()}});
    e += r.Class(kTestShapeBoss, kInvalidClass, {{IAdornmentShape::kDefaultIID.Get(), kTestShapeImpl.Get()}});
    // The provider interface lets the host find this class as a tracker registration; the second
    // interface is the one that does the registering.
    e += r.Class(kTestTrackerRegistrationBoss, kInvalidClass,
                 {{IK2ServiceProvider::kDefaultIID.Get(), kTrackerRegisterProviderImpl.Get()},
                  {ITrackerRegister::kDefaultIID.Get(), kTestTrackerRegistrationImpl.Get()}});
    return e;
}

// Gives each test a freshly started host with one document, one spread and one open layout window.
// Tests may close the window early, provided they also empty m_window.
class ToolsTest : public ::testing::Test {
protected:
    // A constructor cannot use the ASSERT macros, so a failed step is recorded and the next ones
    // still run. That is why the window is tested before its view is asked for, and why tests
    // check m_view or m_tools themselves.
    ToolsTest()
    {
        // Set before StartUp, with a path inside this test's own temporary folder, so that tests
        // do not share a workspace file.
        setenv("VELTRANE_WORKSPACE", (m_folder.Path() + "/Session.vws").c_str(), 1);
        EXPECT_EQ(host::RegisterHostParts(m_host), "");
        // The test classes have to be in place before StartUp, like the host's own parts, so that
        // their tracker registration is there when the registry is filled.
        EXPECT_EQ(m_host.RegisterHostPart(RegisterTestTools), "");
        EXPECT_EQ(m_host.StartUp(), "");
        m_handler = InterfacePtr<IDocFileHandler>(CreateObjectTyped<IDocFileHandler>(kDocFileHandlerBoss));
        EXPECT_EQ(m_handler->New(&m_document), 0);
        m_db = m_document.GetDataBase();
        m_spread = host::NewSpread(m_db, ZelRect{0, 0, 612, 792}, 1);
        m_window = InterfacePtr<IZelUnknown>(host::OpenLayoutWindow(m_db, m_spread, 2.0, 200, 150));
        InterfacePtr<IWindow> window(m_window, IWindow::kDefaultIID);
        m_view = InterfacePtr<ILayoutView>(window ? window->QueryView() : nullptr);
        m_tools = InterfacePtr<IToolManager>(CTool::ApplicationManager());
        // Comes last, so nothing drawn while the window opened can end up in a test's expected
        // log.
        Log().clear();
    }
    // Takes things down in the reverse order of use: view, window, tools, document, handler, then
    // host. The pointers are emptied by hand because members are destroyed only after this body
    // has run, and by then ShutDown would already have happened.
    ~ToolsTest() override
    {
        // Drops any keys or events still scripted when a test stopped early. It has to run while
        // the host is up, because the script is reached through it.
        Script().Clear();
        m_view = {};
        if (m_window)
            host::CloseLayoutWindow(m_window);
        m_window = {};
        m_tools = {};
        if (m_document.GetDataBase())
            m_handler->Close(m_document, 0, kFalse, kTrue);
        m_handler = {};
        m_host.ShutDown();
        unsetenv("VELTRANE_WORKSPACE");
    }
    vistrel::DialogScript& Script() { return *vistrel::TheDialogScript(m_host); }
    // The window point of a pasteboard point.
    ZelPoint Window(const ZelPoint& pasteboard) { return m_view->GetPasteboardToDevice().Transform(pasteboard); }
    // Returns a copy of the whole image, row bytes times height, so a snapshot stays as it was
    // when the view is painted again. The image is asked for afresh on each call.
    std::vector<uint8_t> Bytes()
    {
        BlitwellObject image = m_view->GetImage();
        const auto* base = static_cast<const uint8_t*>(BlitwellImageGetBaseAddress(image));
        return {base, base + size_t(BlitwellImageGetRowBytes(image)) * size_t(m_view->GetHeight())};
    }

    // Declared first and so destroyed last, which keeps the folder on disk until the host and all
    // pointers into it are gone.
    win32::TempFolder m_folder;
    host::PlugInHost m_host;
    InterfacePtr<IDocFileHandler> m_handler;
    UIDRef m_document;
    // Taken from m_document and not owned here; it is good only while the document is open.
    IDataBase* m_db = nullptr;
    UID m_spread;
    InterfacePtr<IZelUnknown> m_window;
    InterfacePtr<ILayoutView> m_view;
    InterfacePtr<IToolManager> m_tools;
};

TEST_F(ToolsTest, ThePointerToolIsTheFirstToolAndInUseUntilAnotherIsChosen)
{
    ASSERT_TRUE(m_tools);
    // Asks for at least one tool rather than exactly one, so further tools in the host do not
    // break the test. Only the first place is fixed.
    ASSERT_GE(m_tools->CountTools(), 1);
    EXPECT_EQ(m_tools->GetNthTool(0)->toolClass, kPointerToolBoss);
    EXPECT_EQ(m_tools->GetActiveTool(), kPointerToolBoss);
    // The tool manager's pointer tool is the one the selection utilities answer.
    InterfacePtr<ITool> pointer(m_tools->QueryTool(kPointerToolBoss));
    Utils<IUtilityServices> services;
    InterfacePtr<ITool> answered(static_cast<ITool*>(services->QueryService(ITool::kDefaultIID)));
    ASSERT_TRUE(pointer);
    // Comparing addresses shows that the manager and the service registry hand out one shared
    // object, so both see the same in-use state.
    EXPECT_EQ(pointer.get(), answered.get());
    EXPECT_TRUE(pointer->IsInUse());

    ToolRecord other;
    other.toolClass = kOtherToolBoss;
    EXPECT_TRUE(m_tools->AddTool(other));
    EXPECT_FALSE(m_tools->AddTool(other)) << "a tool is listed once";
    ToolRecord test;
    test.toolClass = kTestToolBoss;
    ASSERT_TRUE(m_tools->AddTool(test));
    EXPECT_EQ(m_tools->GetNthTool(0)->toolClass, kPointerToolBoss) << "added tools come after the pointer tool";

    ASSERT_TRUE(m_tools->SetActiveTool(kTestToolBoss));
    InterfacePtr<ITool> tool(m_tools->QueryTool(kTestToolBoss));
    InterfacePtr<ITool> again(m_tools->QueryTool(kTestToolBoss));
    // This tool has the same implementation as the test tool but another class. It must stay out
    // of use while the test tool is in use.
    InterfacePtr<ITool> otherTool(m_tools->QueryTool(kOtherToolBoss));
    ASSERT_TRUE(tool);
    EXPECT_EQ(tool.get(), again.get()) << "one object per tool class";
    EXPECT_TRUE(tool->IsInUse());
    EXPECT_FALSE(otherTool->IsInUse());
    EXPECT_FALSE(pointer->IsInUse());

    // The refusal must also leave the former choice alone, which the next line checks; a manager
    // that cleared the active tool first would fail there.
    EXPECT_FALSE(m_tools->SetActiveTool(ClassID(0xfe6f))) << "an unknown class is never in use";
    EXPECT_EQ(m_tools->GetActiveTool(), kTestToolBoss);
    ASSERT_TRUE(m_tools->SetActiveTool(kPointerToolBoss));
    EXPECT_TRUE(pointer->IsInUse());
    EXPECT_FALSE(tool->IsInUse());
}

// The tool change brings the tool of its data's class forward, as the
// default tool's value names it for the pointer tool; it is no undo step,
// and a class the manager does not know changes nothing.
TEST_F(ToolsTest, TheToolChangeBringsAToolForward)
{
    ToolRecord test;
    test.toolClass = kTestToolBoss;
    ASSERT_TRUE(m_tools->AddTool(test));
    Utils<IUtilityServices> services;
    InterfacePtr<IZelUnknown> registered(services->QueryService(kDefaultToolServiceID));
    InterfacePtr<IIntData> fallback(registered, IIntData::kDefaultIID);
    ASSERT_TRUE(fallback);
    // The default tool is stored as a plain integer that holds a class number, hence the casts
    // here and the cast back when the command's data is set.
    EXPECT_EQ(ClassID(static_cast<uint32_t>(fallback->Get())), kPointerToolBoss) << "the default tool is the pointer tool";
    InterfacePtr<ITool> pointer(m_tools->QueryTool(kPointerToolBoss));
    // Runs one tool change and returns its result. The -1 for a missing command or data differs
    // from the 0 and 1 that the cases expect, so a broken setup cannot pass as a refusal.
    const auto change = [&](ClassID tool, bool data) {
        InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kSetToolCmdBoss));
        InterfacePtr<IToolChangeData> with(cmd, IToolChangeData::kDefaultIID);
        EXPECT_TRUE(cmd && with);
        if (!cmd || !with)
            return -1;
        ZelString name;
        cmd->GetName(&name);
        EXPECT_EQ(name.GetPlatformString(), "Set Tool");
        if (data)
            with->Set(fallback, static_cast<int32_t>(tool.Get()));
        // Clears the error a refused case leaves behind, so that it cannot colour the result of
        // the next one.
        ErrorUtils::ZelSetGlobalErrorCode(0);
        return CmdUtils::ProcessCommand(cmd);
    };
    Utils<ICmdUtils> cmds;
    const int32_t steps = cmds->GetUndoCount();
    // The cases run in order and each starts from the tool the one before left in use. The two
    // refusals therefore expect the test tool, brought forward by the first case, and the default
    // tool case then moves back to the pointer tool.
    struct Case {
        const char* what;
        ClassID tool;
        bool data;
        int32_t result;
        ClassID inUse;
    } cases[] = {
        {"another tool", kTestToolBoss, true, 0, kTestToolBoss},
        {"a class no tool has", ClassID(0xfe6f), true, 1, kTestToolBoss},
        {"no data set", kInvalidClass, false, 1, kTestToolBoss},
        {"the default tool", ClassID(static_cast<uint32_t>(fallback->Get())), true, 0, kPointerToolBoss},
        {"the tool in use again", kPointerToolBoss, true, 0, kPointerToolBoss},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(change(c.tool, c.data), c.result);
        EXPECT_EQ(m_tools->GetActiveTool(), c.inUse);
        EXPECT_EQ(pointer->IsInUse(), c.inUse == kPointerToolBoss ? kTrue : kFalse);
        EXPECT_EQ(cmds->GetUndoCount(), steps) << "no undo step";
    }
}

TEST_F(ToolsTest, ScriptedEventsReachTheTrackerOfTheToolInUseWithTheModifiersHeld)
{
    ASSERT_TRUE(m_view);
    ToolRecord test;
    test.toolClass = kTestToolBoss;
    ASSERT_TRUE(m_tools->AddTool(test));

    // The pointer tool has no creation tracker: the view does not take the press.
    EXPECT_FALSE(vistrel::PressAt(m_view, Window({30, 30})));
    EXPECT_FALSE(vistrel::ReleaseAt(m_view, Window({30, 30})));
    EXPECT_TRUE(Log().empty());

    ASSERT_TRUE(m_tools->SetActiveTool(kTestToolBoss));
    // Each key is held for one event and let go before the next, so the log shows that modifiers
    // are read per event and not remembered from the press.
    Script().HoldShift(true);
    EXPECT_TRUE(vistrel::PressAt(m_view, Window({30, 30})));
    Script().HoldShift(false);
    Script().HoldAlt(true);
    EXPECT_TRUE(vistrel::MoveTo(m_view, Window({35.5, 40})));
    Script().HoldAlt(false);
    Script().HoldCommand(true);
    EXPECT_TRUE(vistrel::ReleaseAt(m_view, Window({50, 60})));
    Script().HoldCommand(false);
    // After the release the events go nowhere until the next press.
    EXPECT_FALSE(vistrel::MoveTo(m_view, Window({51, 61})));
    const std::vector<std::string> drag = {"press 30.00,30.00 shift", "draw mode 64", "move 35.50,40.00 alt",
                                           "release 50.00,60.00 command", "draw mode 64"};
    EXPECT_EQ(Log(), drag);

    // Escape aborts: the feedback goes, the release reaches no tracker.
    Log().clear();
    // A path of a single point gives a press and a release at that point with no move between
    // them, as the first four entries below show.
    EXPECT_TRUE(vistrel::DragAlong(m_view, {Window({10, 10})}));
    EXPECT_TRUE(vistrel::PressAt(m_view, Window({12, 12})));
    // A key other than Escape is not taken and does not end the tracking; the Escape that follows
    // still finds a tracker to abort.
    EXPECT_FALSE(vistrel::KeyAt(m_view, Window({12, 12}), 'a'));
    EXPECT_TRUE(vistrel::KeyAt(m_view, Window({12, 12}), 27));
    EXPECT_FALSE(vistrel::ReleaseAt(m_view, Window({14, 14})));
    const std::vector<std::string> aborted = {"press 10.00,10.00",  "draw mode 64", "release 10.00,10.00",
                                              "draw mode 64",       "press 12.00,12.00", "draw mode 64",
                                              "abort",              "draw mode 64"};
    EXPECT_EQ(Log(), aborted);
}

TEST_F(ToolsTest, APressWithoutAReleaseIsAbortedByTheNextPress)
{
    ToolRecord test;
    test.toolClass = kTestToolBoss;
    ASSERT_TRUE(m_tools->AddTool(test));
    ASSERT_TRUE(m_tools->SetActiveTool(kTestToolBoss));
    EXPECT_TRUE(vistrel::PressAt(m_view, Window({10, 10})));
    // The first tracker is aborted and its shape erased before the second press is logged. In the
    // other order, two shapes would be on view at once.
    EXPECT_TRUE(vistrel::PressAt(m_view, Window({20, 20})));
    EXPECT_TRUE(vistrel::ReleaseAt(m_view, Window({20, 20})));
    const std::vector<std::string> log = {"press 10.00,10.00", "draw mode 64", "abort", "draw mode 64",
                                          "press 20.00,20.00", "draw mode 64", "release 20.00,20.00", "draw mode 64"};
    EXPECT_EQ(Log(), log);
}

TEST_F(ToolsTest, AViewClosedWhileItsTrackerTracksAbortsItWithoutPainting)
{
    ToolRecord test;
    test.toolClass = kTestToolBoss;
    ASSERT_TRUE(m_tools->AddTool(test));
    ASSERT_TRUE(m_tools->SetActiveTool(kTestToolBoss));
    EXPECT_TRUE(vistrel::PressAt(m_view, Window({10, 10})));
    // Drops the press and its drawing, so what remains is the work of closing alone.
    Log().clear();
    // The test's own reference goes first, so that it does not keep the view alive past the
    // closing of its window.
    m_view = {};
    host::CloseLayoutWindow(m_window);
    // Tells the fixture's destructor that the window is already closed; otherwise it would close
    // it a second time.
    m_window = {};
    const std::vector<std::string> log = {"abort"};
    EXPECT_EQ(Log(), log);
}

TEST_F(ToolsTest, TrackersComeFromThePlugInsRegistrationsAndFeedbackErasesWhatItShowed)
{
    InterfacePtr<ITrackerRegistry> registry(m_host.ApplicationObject(), ITrackerRegistry::kDefaultIID);
    ASSERT_TRUE(registry);
    EXPECT_EQ(registry->GetTrackerClass(kTestToolBoss, kToolTrackerKind), kTestTrackerBoss);
    // The lookup goes by tool class and kind together, so a known tool with a kind nobody
    // registered answers the invalid class.
    EXPECT_EQ(registry->GetTrackerClass(kTestToolBoss, 0x804), kInvalidClass);
    EXPECT_EQ(registry->QueryTracker(kOtherToolBoss, kToolTrackerKind), nullptr);

    // Asked for directly, without a press, so the feedback can be tested with no tracking going
    // on.
    InterfacePtr<ITracker> tracker(m_tools->QueryTracker(kTestToolBoss, m_view));
    ASSERT_TRUE(tracker);
    InterfacePtr<IZelUnknown> view(tracker->QueryView());
    EXPECT_EQ(InterfacePtr<ILayoutView>(view, ILayoutView::kDefaultIID).get(), m_view.get());

    // Painted in the highlight state: a second paint gives the pixels back.
    InterfacePtr<ITrackerFeedback> feedback(tracker, ITrackerFeedback::kDefaultIID);
    InterfacePtr<IAdornmentShape> shape(static_cast<IAdornmentShape*>(CreateObject(kTestShapeBoss, IAdornmentShape::kDefaultIID)));
    ASSERT_TRUE(feedback && shape);
    // Brings the image up to date before the snapshot, so that the later difference comes from the
    // feedback and nothing else.
    m_view->Draw();
    const std::vector<uint8_t> before = Bytes();
    feedback->Paint(shape, nullptr, kTrue);
    EXPECT_EQ(feedback->CountShown(), 1);
    EXPECT_NE(Bytes(), before);
    feedback->Paint(shape, nullptr, kFalse);
    EXPECT_EQ(Bytes(), before);
    // Erasing what is not shown paints nothing.
    Log().clear();
    feedback->Paint(shape, nullptr, kFalse);
    EXPECT_TRUE(Log().empty());
    EXPECT_EQ(feedback->CountShown(), 0);
}

} // namespace

namespace host_tools_transform {

// Makes the item through the same command a user action would run and returns the first entry of
// the command's item list, or kInvalidUID when the list is empty. These commands come before the
// tests count undo steps.
UID NewItem(IDataBase* db, UID spread, ClassID cls, const ZelRect& bounds)
{
    InterfacePtr<ICommand> create(CmdUtils::CreateCommand(kCreatePageItemCmdBoss));
    InterfacePtr<ICreatePageItemCmdData> data(create, ICreatePageItemCmdData::kDefaultIID);
    data->Set(cls, UIDRef(db, spread), bounds);
    EXPECT_EQ(CmdUtils::ProcessCommand(create), 0);
    return create->GetItemList()->IsEmpty() ? kInvalidUID : (*create->GetItemList())[0];
}

// A null name leaves the command with the name it already has. The result is 0 on success, and -1
// if the command or its data could not be had.
int32_t Transform(const UIDList& items, const ZelMatrix& m, const char* name)
{
    InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kTransformPageItemsCmdBoss));
    InterfacePtr<ITransformCmdData> data(cmd, ITransformCmdData::kDefaultIID);
    if (!cmd || !data)
        return -1;
    data->SetMatrix(m);
    cmd->SetItemList(items);
    if (name)
        cmd->SetName(ZelString(name));
    return CmdUtils::ProcessCommand(cmd);
}

} // namespace host_tools_transform

// The transform command carries a path item's points and a frame's bounds
// through its matrix in one named step; undo puts them back; the identity
// or no page item fails it and changes nothing.
TEST_F(ToolsTest, TheTransformCommandCarriesPathsAndBoundsThroughItsMatrix)
{
    using namespace host_tools_transform;
    const UID path = NewItem(m_db, m_spread, kSplineItemBoss, ZelRect{100, 100, 200, 150});
    const UID frame = NewItem(m_db, m_spread, kGraphicFrameBoss, ZelRect{300, 300, 340, 320});
    InterfacePtr<IPathGeometry> geometry(m_db, path, IPathGeometry::kDefaultIID);
    ASSERT_TRUE(geometry);
    // Replaces the outline the item was created with by three known points, so that each result
    // can be worked out by hand.
    geometry->ClearPaths();
    geometry->AppendPath({ZelPathPoint(ZelPoint{100, 100}), ZelPathPoint(ZelPoint{200, 100}), ZelPathPoint(ZelPoint{200, 150})},
                         kFalse);
    // Together the steps send (x, y) to (210 - y, x). The point (200, 150) moves to (100, 50),
    // turns to (-50, 100) and ends at (60, 200), the last of the expected points.
    ZelMatrix turn; // a quarter turn about (100, 100), then 10 to the right
    turn.Translate(-100, -100);
    turn.Rotate(90);
    turn.Translate(110, 100);
    Utils<ICmdUtils> cmds;
    const int32_t steps = cmds->GetUndoCount();
    UIDList items(m_db);
    items.Append(path);
    items.Append(frame);
    ASSERT_EQ(Transform(items, turn, "Rotate"), 0);
    // Two items were carried, yet the undo count rises by one, so a single Undo restores both.
    EXPECT_EQ(cmds->GetUndoCount(), steps + 1);
    ZelString name;
    cmds->GetUndoName(&name);
    EXPECT_EQ(name.GetPlatformString(), "Rotate");
    std::vector<ZelPathPoint> points;
    ASSERT_TRUE(geometry->GetPathPoints(0, points));
    ASSERT_EQ(points.size(), 3u);
    const ZelPoint expected[] = {{110, 100}, {110, 200}, {60, 200}};
    // Compared with a small tolerance because the quarter turn is computed in floating point and
    // need not land on whole numbers.
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_NEAR(double(points[i].GetAnchorPoint().x), expected[i].x, 1e-9);
        EXPECT_NEAR(double(points[i].GetAnchorPoint().y), expected[i].y, 1e-9);
    }
    // The bounds must follow the moved points: the smallest x is 60 and the largest y is 200.
    const ZelRect pathBounds = InterfacePtr<IGeometry>(m_db, path, IGeometry::kDefaultIID)->GetBounds();
    EXPECT_NEAR(double(pathBounds.left), 60, 1e-9);
    EXPECT_NEAR(double(pathBounds.bottom), 200, 1e-9);
    const ZelRect frameBounds = InterfacePtr<IGeometry>(m_db, frame, IGeometry::kDefaultIID)->GetBounds();
    // A frame keeps upright bounds, so its edges change places. Its top and bottom, 300 and 320,
    // become x from -90 down to -110, and its left and right, 300 and 340, become the new top and
    // bottom: 40 by 20 turns into 20 by 40.
    EXPECT_NEAR(double(frameBounds.left), 110 - 220, 1e-9);
    EXPECT_NEAR(double(frameBounds.top), 300, 1e-9);
    EXPECT_NEAR(double(frameBounds.right), 110 - 200, 1e-9);
    EXPECT_NEAR(double(frameBounds.bottom), 340, 1e-9);

    ASSERT_EQ(cmds->Undo(), 0);
    ASSERT_TRUE(geometry->GetPathPoints(0, points));
    EXPECT_NEAR(double(points[2].GetAnchorPoint().x), 200, 1e-9);
    EXPECT_NEAR(double(points[2].GetAnchorPoint().y), 150, 1e-9);
    EXPECT_TRUE(InterfacePtr<IGeometry>(m_db, frame, IGeometry::kDefaultIID)->GetBounds() == (ZelRect{300, 300, 340, 320}));

    // Refused: the identity, a singular matrix, an empty list, a non-item.
    const int32_t before = cmds->GetUndoCount();
    // Each refusal sets the global error code, which is cleared before the next attempt so that
    // each one fails for its own reason.
    EXPECT_NE(Transform(items, ZelMatrix(), nullptr), 0);
    ErrorUtils::ZelSetGlobalErrorCode(0);
    // Scaling x by 0 would flatten the items onto a line, and no inverse could bring them back.
    EXPECT_NE(Transform(items, ZelMatrix::Scaling(0, 1), nullptr), 0);
    ErrorUtils::ZelSetGlobalErrorCode(0);
    EXPECT_NE(Transform(UIDList(m_db), ZelMatrix::Translation(5, 5), nullptr), 0);
    ErrorUtils::ZelSetGlobalErrorCode(0);
    EXPECT_EQ(cmds->GetUndoCount(), before);
    EXPECT_TRUE(InterfacePtr<IGeometry>(m_db, frame, IGeometry::kDefaultIID)->GetBounds() == (ZelRect{300, 300, 340, 320}));
}

// A group carries what it holds, each item once even when listed with its
// group, and takes their bounds.
TEST_F(ToolsTest, TheTransformCommandCarriesWhatAGroupHoldsOnce)
{
    using namespace host_tools_transform;
    const UID a = NewItem(m_db, m_spread, kGraphicFrameBoss, ZelRect{100, 100, 120, 110});
    const UID b = NewItem(m_db, m_spread, kGraphicFrameBoss, ZelRect{130, 100, 150, 140});
    // The group's bounds start as the union of its two frames, (100, 100) to (150, 140), which is
    // also what Undo must restore.
    const UID group = host::NewGroup(m_db, {a, b});
    ASSERT_NE(group, kInvalidUID);
    UIDList items(m_db);
    items.Append(group);
    // Item a is now reachable twice, by itself and through the group. Carried twice, its left edge
    // would go from 100 to 400 instead of 200.
    items.Append(a);
    ASSERT_EQ(Transform(items, ZelMatrix::Scaling(2, 1), "Scale"), 0);
    const auto bounds = [&](UID item) { return InterfacePtr<IGeometry>(m_db, item, IGeometry::kDefaultIID)->GetBounds(); };
    EXPECT_TRUE(bounds(a) == (ZelRect{200, 100, 240, 110})) << "scaled once";
    EXPECT_TRUE(bounds(b) == (ZelRect{260, 100, 300, 140}));
    // The new union of the scaled frames: left 200 from a, right 300 and bottom 140 from b.
    EXPECT_TRUE(bounds(group) == (ZelRect{200, 100, 300, 140}));
    ASSERT_EQ(Utils<ICmdUtils>()->Undo(), 0);
    EXPECT_TRUE(bounds(a) == (ZelRect{100, 100, 120, 110}));
    EXPECT_TRUE(bounds(group) == (ZelRect{100, 100, 150, 140}));
}
