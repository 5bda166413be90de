// The options dialog and the menu actions with the module loaded into a
// host: the menu's enabling by selection, the delete action, and the dialog
// driven headless through Vistrel's script (mixed values shown as none and
// kept, the defaults changed without a selection, the align list of the
// feature set 0x0101, the spacing field's range and blank).
#include "Platform/Host/Documents/DocumentsPart.h"
#include "Platform/Host/Program/HostParts.h"
#include "Platform/Public/IActions.h"
#include "Platform/Public/ICmdUtils.h"
#include "Platform/Public/IDocument.h"
#include "Platform/Public/IHierarchy.h"
#include "Platform/Public/IPathGeometry.h"
#include "Platform/Public/IPageItemCommands.h"
#include "Platform/Public/ISelection.h"
#include "Platform/Public/ISelectionUtils.h"
#include "Platform/Public/ITextFrames.h"
#include "Platform/Public/ITextModel.h"
#include "Platform/Public/ITextSelection.h"
#include "Platform/Public/InterfacePtr.h"
#include "Platform/Public/Utils.h"
#include "Platform/Vistrel/VistrelPart.h"
#include "Platform/Win32/TempFolder.h"
#include "Required/Arcscribe/ArcscribeIDs.h"
#include "Required/Arcscribe/commands/CommandIDs.h"
#include "Required/Arcscribe/commands/ICommandData.h"
#include "Required/Arcscribe/data/IArcscribeData.h"
#include "Required/Arcscribe/tools/ArcscribeTools.h"
#include "Required/Arcscribe/ui/ArcscribeUI.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace arcscribe {
namespace {

// Drives the options dialog, the menu actions and the tools through a running host and checks what
// they show and what they leave in the document. The ArcscribeUITest fixture starts a host with
// both modules, opens a document with one spread and builds paths on it; tests select items, queue
// scripted answers, run an action and then read the transcript and the stored options. An answer
// has to be queued before its dialog opens. Two derived fixtures add text selections and the
// feature set 0x0101, and one plain test checks the value lists without a host.
ZelPathPoint Plain(double x, double y) { return ZelPathPoint(ZelPoint{x, y}); }

// Builds one scripted action. Value and text share the signature because the kinds use different
// ones: Type fills the text, Pick puts the row in value, Nudge the direction.
vistrel::DialogStep Step(vistrel::DialogStep::Kind kind, WidgetID widget, int32_t value = 0, std::string text = {})
{
    vistrel::DialogStep s;
    s.kind = kind;
    s.widget = widget;
    s.value = value;
    s.text = std::move(text);
    return s;
}
vistrel::DialogStep Type(WidgetID widget, std::string text) { return Step(vistrel::DialogStep::kType, widget, 0, std::move(text)); }
vistrel::DialogStep Pick(WidgetID widget, int32_t index) { return Step(vistrel::DialogStep::kPick, widget, index); }
vistrel::DialogStep Click(WidgetID widget) { return Step(vistrel::DialogStep::kClick, widget); }
vistrel::DialogStep Nudge(int32_t direction) { return Step(vistrel::DialogStep::kNudge, kSpacingNudgeWidgetID, direction); }
vistrel::DialogAnswer Flip()
{
    vistrel::DialogAnswer a;
    a.check = {{kFlipBoxWidgetID, ITriStateControlData::kSelected}};
    return a;
}
vistrel::DialogAnswer Steps(std::vector<vistrel::DialogStep> steps)
{
    vistrel::DialogAnswer a;
    a.steps = std::move(steps);
    return a;
}

class ArcscribeUITest : public ::testing::Test {
protected:
    // A feature set other than 0 goes to the host before parts are registered and modules loaded,
    // so that they start up under it; 0 leaves the host as built. Failures are reported by EXPECT,
    // as GoogleTest's ASSERT macros cannot be used in a constructor.
    explicit ArcscribeUITest(uint16_t featureSet = 0)
    {
        // Each fixture keeps its workspace file in its own temporary folder, so defaults one test
        // changes do not reach the next.
        setenv("VELTRANE_WORKSPACE", (m_folder.Path() + "/Session.vws").c_str(), 1);
        if (featureSet)
            m_host.SetFeatureSet(featureSet);
        EXPECT_EQ(host::RegisterHostParts(m_host), "");
        const host::LoadResult r = m_host.LoadPlugIn(ARCSCRIBE_MODULE);
        EXPECT_TRUE(r.ok) << r.error;
        const host::LoadResult offsets = m_host.LoadPlugIn(SKIRTLINE_MODULE);
        EXPECT_TRUE(offsets.ok) << offsets.error;
        EXPECT_EQ(m_host.StartUp(), "");
        m_handler = InterfacePtr<IDocFileHandler>(CreateObjectTyped<IDocFileHandler>(kDocFileHandlerBoss));
        EXPECT_EQ(m_handler->New(&m_document), 0);
        m_db = m_document.GetDataBase();
        m_spread = host::NewSpread(m_db, ZelRect{0, 0, 612, 792}, 1);
        m_actions = InterfacePtr<IActionManager>(m_host.ApplicationObject(), IActionManager::kDefaultIID);
        m_selection = InterfacePtr<ISelectionManager>(m_host.ApplicationObject(), ISelectionManager::kDefaultIID);
    }
    // Takes things down in steps: the selection and action pointers go first, then the document,
    // then the handler, and the host shuts down last, when the fixture holds no interface of it
    // any more.
    ~ArcscribeUITest() override
    {
        m_selection = {};
        m_actions = {};
        CloseDocument();
        m_handler = {};
        m_host.ShutDown();
        unsetenv("VELTRANE_WORKSPACE");
    }
    void CloseDocument()
    {
        // In the destructor m_selection is already empty and this is skipped. A test that closes
        // the document itself still has it, and the selection then lets go of the items before
        // their database closes.
        if (m_selection)
            m_selection->DeselectAll();
        if (m_document.GetDataBase())
            m_handler->Close(m_document, 0, kFalse, kTrue);
        // Resetting the reference lets a second call do nothing, as happens when a test has closed
        // the document and the destructor runs afterwards.
        m_document = UIDRef();
        m_db = nullptr;
    }

    UID NewItem(ClassID cls, std::vector<ZelPathPoint> points, bool open = true)
    {
        const UID item = m_db->NewUID(cls);
        InterfacePtr<IHierarchy>(m_db, m_spread, IHierarchy::kDefaultIID)->AddChild(item);
        InterfacePtr<IPathGeometry>(m_db, item, IPathGeometry::kDefaultIID)->AppendPath(points, open ? kTrue : kFalse);
        return item;
    }
    // A path along x with text from 10 to 130 linked to a new item.
    UID PathWithText(const ArcscribeOptions& options, bool vertical = false, double y = 0)
    {
        // The path is 100 + 50 = 150 long, so a range of 10 to 130 leaves space at both ends. The
        // link and the options are written straight to the data, with no command and no text
        // inserted; tests that need real text use StoryOnPath. Give each further path its own y,
        // since the shape is 50 high.
        const UID path = NewItem(kSplineItemBoss, {Plain(0, y), Plain(100, y), Plain(100, y + 50)});
        const UID item = NewItem(kArcscribeItemBoss, {Plain(0, y), Plain(1, y)});
        InterfacePtr<IArcscribeData> data = Data(path);
        data->SetItemUID(item);
        ArcscribeRange range;
        range.geometry.SetFromPath(InterfacePtr<IPathGeometry>(m_db, path, IPathGeometry::kDefaultIID));
        range.SetStart(10);
        range.SetEnd(130);
        range.vertical = vertical ? kTrue : kFalse;
        data->SetRange(range);
        data->SetOptions(options, kFalse);
        return path;
    }
    InterfacePtr<IArcscribeData> Data(UID item) { return InterfacePtr<IArcscribeData>(m_db, item, IArcscribeData::kDefaultIID); }
    void Select(std::vector<UID> items)
    {
        if (items.empty())
            m_selection->DeselectAll();
        else
            m_selection->SelectItems(UIDList(m_db, std::move(items)));
    }
    vistrel::DialogScript& Script() { return *vistrel::TheDialogScript(m_host); }
    // The submenu's items as shown: "name: state" lines.
    std::vector<std::string> Submenu()
    {
        std::vector<ShownMenuItem> items;
        m_actions->ShowMenu("Main:&Type:Arcscri&be", &items);
        std::vector<std::string> lines;
        for (const auto& i : items)
            lines.push_back(i.name + (i.state & kEnabledAction ? ": enabled" : ": disabled"));
        return lines;
    }
    // Runs the options dialog through its menu action with the answer.
    const vistrel::DialogTranscript& RunDialog(vistrel::DialogAnswer answer)
    {
        // The answer is queued first because the dialog plays it while PerformAction runs. The
        // reference returned points into the script's transcripts, so read it before another
        // dialog runs.
        Script().Expect(std::move(answer));
        EXPECT_TRUE(m_actions->PerformAction(kArcscribeOptionsAction));
        EXPECT_EQ(Script().Unexpected(), 0);
        return Script().Transcripts().back();
    }
    // An empty string is a real answer here, the way a mixed value shows, so a widget that is not
    // in the list gives "(missing)" instead.
    static std::string ShownOf(const std::vector<std::pair<WidgetID, std::string>>& widgets, WidgetID id)
    {
        for (const auto& [w, text] : widgets)
            if (w == id)
                return text;
        return "(missing)";
    }
    ArcscribeOptions DocumentDefaults()
    {
        InterfacePtr<IDocument> doc(m_db, m_db->GetRootUID(), IDocument::kDefaultIID);
        ArcscribeOptions o;
        InterfacePtr<IZYPDefaultOptions>(m_db, doc->GetDocWorkSpace(), IZYPDefaultOptions::kDefaultIID)->Get(o);
        return o;
    }
    // Read from the session's workspace, so it works with no document open.
    static ArcscribeOptions ApplicationDefaults()
    {
        Utils<IFrontDocUtils> utils;
        InterfacePtr<IZYPDefaultOptions> d(static_cast<IZYPDefaultOptions*>(utils->QuerySessionWorkspace(IZYPDefaultOptions::kDefaultIID)));
        ArcscribeOptions o;
        d->Get(o);
        return o;
    }

    // Declared before the host, and so destroyed after it: the folder outlives the host whose
    // workspace file is placed in it.
    win32::TempFolder m_folder;
    host::PlugInHost m_host;
    InterfacePtr<IDocFileHandler> m_handler;
    InterfacePtr<IActionManager> m_actions;
    InterfacePtr<ISelectionManager> m_selection;
    UIDRef m_document;
    IDataBase* m_db = nullptr;
    UID m_spread = kInvalidUID;
};

const ArcscribeOptions kPlain(kEffectRainbow, kAlignBaseline, kToPathTop, 0, 0);

// The bare path carries path data but no type item, so both actions are disabled for it, while
// with nothing selected the options stay enabled. The last case shows that one path with text is
// enough for both.
TEST_F(ArcscribeUITest, TheSubmenuEnablesItsEntriesByWhatIsSelected)
{
    const UID withText = PathWithText(kPlain);
    const UID bare = NewItem(kSplineItemBoss, {Plain(0, 200), Plain(100, 200)});
    const UID rectangle = NewItem(kSplineItemBoss, {Plain(0, 300), Plain(0, 350), Plain(50, 350), Plain(50, 300)}, false);
    static const struct {
        const char* what;
        std::vector<int> selected; // 0 the path with text, 1 the bare path, 2 the rectangle
        const char* options;
        const char* remove;
    } cases[] = {
        {"nothing selected", {}, "&Options...: enabled", "&Delete Type from Path: disabled"},
        {"a path without text", {1}, "&Options...: disabled", "&Delete Type from Path: disabled"},
        {"a path with text and a rectangle", {0, 2}, "&Options...: enabled", "&Delete Type from Path: enabled"},
    };
    const UID items[] = {withText, bare, rectangle};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<UID> selected;
        for (int i : c.selected)
            selected.push_back(items[i]);
        Select(selected);
        EXPECT_EQ(Submenu(), (std::vector<std::string>{c.options, c.remove}));
    }
    // The context menu carries the same two actions.
    std::vector<ShownMenuItem> context;
    m_actions->ShowMenu("RtMouseText:Arcscri&be", &context);
    ASSERT_EQ(context.size(), 2u);
    EXPECT_EQ(context[0].action, kArcscribeOptionsAction);
    EXPECT_EQ(context[1].action, kArcscribeDeleteAction);
}

TEST_F(ArcscribeUITest, DeleteRemovesTheTextOfTheSelectedPathsAndUndoPutsItBack)
{
    const UID first = PathWithText(kPlain), second = PathWithText(kPlain, false, 100);
    const UID bare = NewItem(kSplineItemBoss, {Plain(0, 200), Plain(100, 200)});
    // The bare path in the selection must not hinder the delete, and the second path shows that
    // text outside the selection stays.
    Select({first, bare});
    ASSERT_TRUE(m_actions->PerformAction(kArcscribeDeleteAction));
    EXPECT_EQ(Data(first)->GetItemUID(), kInvalidUID);
    EXPECT_NE(Data(second)->GetItemUID(), kInvalidUID) << "not selected";
    ASSERT_EQ(Utils<ICmdUtils>()->Undo(), 0);
    EXPECT_NE(Data(first)->GetItemUID(), kInvalidUID);
    // Only the bare path left selected: the action is disabled and does nothing.
    Select({bare});
    EXPECT_FALSE(m_actions->PerformAction(kArcscribeDeleteAction));
}

TEST_F(ArcscribeUITest, MixedEffectsShowNoneAndASpacingChangeKeepsEach)
{
    const UID a = PathWithText(ArcscribeOptions(kEffectRainbow, kAlignBaseline, kToPathTop, 0, 0));
    const UID b = PathWithText(ArcscribeOptions(kEffect3DRibbon, kAlignBaseline, kToPathTop, 4, 0), false, 100);
    Select({a, b});
    const auto& t = RunDialog(Steps({Type(kSpacingFieldWidgetID, "12")}));
    EXPECT_EQ(ShownOf(t.shown, kEffectListWidgetID), "") << "effects differ";
    EXPECT_EQ(ShownOf(t.shown, kSpacingFieldWidgetID), "") << "spacings differ";
    EXPECT_EQ(ShownOf(t.shown, kAlignListWidgetID), "Baseline");
    EXPECT_EQ(ShownOf(t.shown, kToPathListWidgetID), "Top");
    EXPECT_EQ(ShownOf(t.shown, kFlipBoxWidgetID), "[ ] &Flip");
    // The effect was shown as none and not touched, so each path keeps its own, while the typed 12
    // goes to both.
    EXPECT_EQ(Data(a)->GetOptionsPtr()->GetEffect(), kEffectRainbow);
    EXPECT_EQ(Data(b)->GetOptionsPtr()->GetEffect(), kEffect3DRibbon);
    EXPECT_EQ(Data(a)->GetOptionsPtr()->GetSpacing(), 12);
    EXPECT_EQ(Data(b)->GetOptionsPtr()->GetSpacing(), 12);
}

TEST_F(ArcscribeUITest, TheSpacingFieldRefusesNumbersOutOfRangeAndABlankKeepsEachSpacing)
{
    const UID a = PathWithText(ArcscribeOptions(kEffectRainbow, kAlignBaseline, kToPathTop, 5, 0));
    const UID b = PathWithText(ArcscribeOptions(kEffectSkew, kAlignBaseline, kToPathTop, 7, 0), false, 100);
    Select({a, b});
    // The order of the rows matters: the refused ones expect the 5 and 7 left by the blank row,
    // and the row that stores -800 has to come last.
    static const struct {
        const char* typed;
        int16_t spacingA, spacingB;
        bool accepted; // OK closes the dialog
    } cases[] = {
        {"", 5, 7, true},         // blank: each keeps its own
        {"900", 5, 7, false},     // out of range: refused, nothing applied
        {"-801", 5, 7, false},
        {"12x", 5, 7, false},
        {"-800", -800, -800, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        // Row 4 of the effect list is Gravity. It is picked along with the spacing so that an
        // accepted dialog visibly applies something even when the spacing is blank.
        const auto& t = RunDialog(Steps({Type(kSpacingFieldWidgetID, c.typed), Pick(kEffectListWidgetID, 4)}));
        EXPECT_EQ(t.pressed, c.accepted ? kOKButtonWidgetID : kCancelButtonWidgetID);
        EXPECT_EQ(Data(a)->GetOptionsPtr()->GetSpacing(), c.spacingA);
        EXPECT_EQ(Data(b)->GetOptionsPtr()->GetSpacing(), c.spacingB);
        // Checked for accepted rows only: the first row has already set Gravity, so after a
        // refused one the effect would prove nothing.
        if (c.accepted) {
            EXPECT_EQ(Data(a)->GetOptionsPtr()->GetEffect(), kEffectGravity);
        }
    }
}

// The spacing field's list and its nudge buttons put a number into the
// field and apply it as a typed one. Each case starts from two paths of
// spacings 5 and 7 (the field blank); rows 5, 12 and 26 of the list are
// -12, a separator and 36.
TEST_F(ArcscribeUITest, TheSpacingListAndNudgeButtonsSetTheFieldAndApplyIt)
{
    const UID a = PathWithText(ArcscribeOptions(kEffectRainbow, kAlignBaseline, kToPathTop, 5, 0));
    const UID b = PathWithText(ArcscribeOptions(kEffectSkew, kAlignBaseline, kToPathTop, 7, 0), false, 100);
    Select({a, b});
    const struct {
        const char* what;
        std::vector<vistrel::DialogStep> steps;
        bool shift;
        const char* field; // as it stands at the end
        int16_t spacingA, spacingB;
    } cases[] = {
        {"a row of the list", {Pick(kSpacingFieldWidgetID, 5)}, false, "-12", -12, -12},
        {"a separator changes nothing", {Pick(kSpacingFieldWidgetID, 12)}, false, "", 5, 7},
        {"a blank field nudged up counts from 0", {Nudge(1)}, false, "1", 1, 1},
        {"with Shift down by 5", {Nudge(-1)}, true, "-5", -5, -5},
        {"a row nudged up twice", {Pick(kSpacingFieldWidgetID, 26), Nudge(1), Nudge(1)}, false, "38", 38, 38},
        {"held at the range's end", {Type(kSpacingFieldWidgetID, "798"), Nudge(1)}, true, "800", 800, 800},
        {"a text the field refuses is not nudged", {Type(kSpacingFieldWidgetID, "12x"), Nudge(1)}, false, "12x", 5, 7},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Puts both paths back to 5 and 7, so a case does not depend on the one before and the
        // field opens blank.
        Data(a)->SetOptions(ArcscribeOptions(kEffectRainbow, kAlignBaseline, kToPathTop, 5, 0), kTrue);
        Data(b)->SetOptions(ArcscribeOptions(kEffectSkew, kAlignBaseline, kToPathTop, 7, 0), kTrue);
        // Shift is set before the dialog runs, since the nudges are played inside it, and let go
        // again afterwards.
        Script().HoldShift(c.shift);
        const auto& t = RunDialog(Steps(c.steps));
        Script().HoldShift(false);
        EXPECT_EQ(ShownOf(t.final, kSpacingFieldWidgetID), c.field);
        EXPECT_EQ(Data(a)->GetOptionsPtr()->GetSpacing(), c.spacingA);
        EXPECT_EQ(Data(b)->GetOptionsPtr()->GetSpacing(), c.spacingB);
        EXPECT_EQ(Data(b)->GetOptionsPtr()->GetEffect(), kEffectSkew) << "only the spacing changes";
    }
}

TEST_F(ArcscribeUITest, WithoutASelectionTheDialogChangesTheFrontDocumentsDefaultsElseTheApplications)
{
    const ArcscribeOptions application = ApplicationDefaults();
    Select({});
    const auto& t = RunDialog(Steps({Pick(kEffectListWidgetID, 2)}));
    EXPECT_EQ(ShownOf(t.shown, kEffectListWidgetID), "Rainbow");
    EXPECT_EQ(ShownOf(t.shown, kSpacingFieldWidgetID), "0");
    // Row 2 is the third entry, 3D Ribbon. With a document in front, its defaults change and the
    // application's stay.
    EXPECT_EQ(DocumentDefaults().GetEffect(), kEffect3DRibbon);
    EXPECT_EQ(ApplicationDefaults(), application);

    // With no document left, the same action writes to the application's defaults; the effect,
    // which was not touched, stays.
    CloseDocument();
    (void)RunDialog(Steps({Type(kSpacingFieldWidgetID, "-24")}));
    EXPECT_EQ(ApplicationDefaults().GetSpacing(), -24);
    EXPECT_EQ(ApplicationDefaults().GetEffect(), application.GetEffect());
}

TEST_F(ArcscribeUITest, FlipExchangesTopAndBottomAndTheDeleteButtonRemovesTheText)
{
    const UID a = PathWithText(kPlain);
    Select({a});
    const auto& t = RunDialog(Flip());
    EXPECT_EQ(ShownOf(t.final, kToPathListWidgetID), "Bottom");
    // Ticking the box does two things: the flip is stored and Top becomes Bottom, both in the open
    // dialog and in the path's options.
    EXPECT_EQ(Data(a)->GetOptionsPtr()->GetFlip(), 1);
    EXPECT_EQ(Data(a)->GetOptionsPtr()->GetToPath(), kToPathBottom);

    (void)RunDialog(Steps({Click(kDeleteButtonWidgetID)}));
    EXPECT_EQ(Data(a)->GetItemUID(), kInvalidUID);

    // Now a path without text: the dialog does not open for it.
    EXPECT_FALSE(m_actions->PerformAction(kArcscribeOptionsAction));
}

// A double-click on either tool's button opens the dialog where the menu's
// "&Options..." is enabled, and nothing where it is not.
TEST_F(ArcscribeUITest, EachToolOpensTheDialogWhereTheMenuWould)
{
    const UID text = PathWithText(kPlain);
    const UID bare = NewItem(kSplineItemBoss, {Plain(0, 300), Plain(100, 300)});
    for (const ClassID cls : {kArcscribeHorzToolBoss, kArcscribeVertToolBoss}) {
        SCOPED_TRACE(cls.Get());
        InterfacePtr<ITool> tool(CreateObjectTyped<ITool>(cls));
        ASSERT_TRUE(tool);
        // Each tool types its own number, so the second cannot pass on the spacing the first one
        // left.
        const int16_t spacing = cls == kArcscribeHorzToolBoss ? 6 : -9;
        Select({text});
        Script().Expect(Steps({Type(kSpacingFieldWidgetID, std::to_string(spacing))}));
        // The count shows that exactly one dialog ran; for the bare path it must stay the same,
        // and no answer is queued there, so an opened dialog would count as unexpected.
        const size_t before = Script().Transcripts().size();
        tool->DisplayOptions();
        EXPECT_EQ(Script().Unexpected(), 0);
        ASSERT_EQ(Script().Transcripts().size(), before + 1);
        EXPECT_EQ(Data(text)->GetOptionsPtr()->GetSpacing(), spacing);

        Select({bare});
        EXPECT_EQ(m_actions->UpdateActionState(kArcscribeOptionsAction, nullptr) & kEnabledAction, 0);
        tool->DisplayOptions();
        EXPECT_EQ(Script().Transcripts().size(), before + 1);
        EXPECT_EQ(Script().Unexpected(), 0);
    }
}

// A text selection in the text of a path, or in a plain text frame.
class ArcscribeTextSelectionTest : public ArcscribeUITest {
protected:
    // The story of a path's text as "Set Arcscribe" makes it, with text.
    UID StoryOnPath(UID path)
    {
        // Unlike PathWithText this runs the real command, after which the path has a ghost spline
        // with a story. The path is named twice, as the data's reference and in the item list.
        InterfacePtr<ICommand> set(CmdUtils::CreateCommand(kZYPSetArcscribeCmdBoss));
        InterfacePtr<IZYPPathTypeCmdData> data(set, IZYPPathTypeCmdData::kDefaultIID);
        ArcscribeRange range;
        range.geometry.SetFromPath(InterfacePtr<IPathGeometry>(m_db, path, IPathGeometry::kDefaultIID));
        range.SetStart(0);
        range.SetEnd(range.geometry.GetTotalLength());
        data->SetReference(m_db, path);
        data->SetRange(range);
        data->SetOptions(ArcscribeOptions());
        set->SetItemList(UIDList(m_db, {path}));
        EXPECT_EQ(CmdUtils::ProcessCommand(set), 0);
        const UID spline = Data(path)->GetGhostSplineUID();
        // The link back from spline to path is what the availability test follows, so it is
        // checked before the text goes in.
        EXPECT_EQ(InterfacePtr<IArcscribeSplineData>(m_db, spline, IArcscribeSplineData::kDefaultIID)->GetPathItemUID(), path);
        // The ghost spline as wide as the path and a line high (its size
        // does not follow the text yet), so the text is composed into it.
        InterfacePtr<ITextFrame>(m_db, spline, ITextFrame::kDefaultIID)->SetBounds(ZelRect{0, -20, 300, 10});
        return WithText(spline);
    }
    // A plain text frame's story, with text.
    UID StoryInFrame()
    {
        InterfacePtr<ICommand> create(CmdUtils::CreateCommand(kNewPageItemCmdBoss));
        InterfacePtr<INewPageItemCmdData>(create, INewPageItemCmdData::kDefaultIID)
            ->Set(m_db, kSplineItemBoss, 0, m_spread, {{300, 300}, {500, 400}});
        InterfacePtr<IPageItemContentData>(create, IPageItemContentData::kDefaultIID)->Set(UIDRef(), IPageItemContentData::kTextContent);
        EXPECT_EQ(CmdUtils::ProcessCommand(create), 0);
        // The new frame is the first item on the command's list. The text frame is its content, a
        // separate object with its own UID.
        InterfacePtr<IGraphicFrameData> frame(m_db, (*create->GetItemList())[0], IGraphicFrameData::kDefaultIID);
        return WithText(frame->GetContentUID());
    }
    UID WithText(UID textFrame)
    {
        InterfacePtr<ITextFrame> frame(m_db, textFrame, ITextFrame::kDefaultIID);
        const UID story = frame ? frame->GetStoryUID() : kInvalidUID;
        InterfacePtr<ITextModel> text(m_db, story, ITextModel::kDefaultIID);
        EXPECT_TRUE(text);
        // EXPECT does not stop the helper, so it returns before the null model is used; a fatal
        // assertion is not possible in a function that returns a value.
        if (!text)
            return kInvalidUID;
        InterfacePtr<ICommand> insert(text->CreateInsertCmd(0, WideString("Type on a path")));
        EXPECT_EQ(CmdUtils::ProcessCommand(insert), 0);
        // The availability test reads each frame's text start and span, so the story is composed
        // again after the insertion.
        InterfacePtr<IFrameList>(m_db, story, IFrameList::kDefaultIID)->Recompose();
        return story;
    }
    void SelectText(UID story, int32_t start, int32_t end)
    {
        RangeData range;
        range.start = start;
        range.end = end;
        InterfacePtr<ICommand> cmd(Utils<ISelectionCmdUtils>()->MakeSelectTextCmd(range, UIDRef(m_db, story)));
        // A failed assertion returns from this helper only, and the calling test runs on.
        ASSERT_EQ(CmdUtils::ProcessCommand(cmd), 0);
    }
};

TEST_F(ArcscribeTextSelectionTest, TextOnAPathOpensTheOptionsAndOtherTextNeither)
{
    const UID onPath = StoryOnPath(NewItem(kSplineItemBoss, {Plain(0, 0), Plain(300, 0)}));
    const UID inFrame = StoryInFrame();
    // The inserted text has 14 characters, so both ranges lie inside it. Delete stays disabled for
    // any text selection.
    SelectText(onPath, 2, 6);
    EXPECT_EQ(Submenu(), (std::vector<std::string>{"&Options...: enabled", "&Delete Type from Path: disabled"}));
    SelectText(onPath, 3, 3); // a text cursor
    EXPECT_EQ(Submenu(), (std::vector<std::string>{"&Options...: enabled", "&Delete Type from Path: disabled"}));
    // The plain frame has no spline data, so the walk over the frames fails at it and the options
    // are disabled too.
    SelectText(inFrame, 2, 6);
    EXPECT_EQ(Submenu(), (std::vector<std::string>{"&Options...: disabled", "&Delete Type from Path: disabled"}));
}

TEST(ArcscribeValueLists, AlignListsFollowTheFeatureSetAndTheDirections)
{
    // The first row sets both direction flags without the feature set to show that they are
    // ignored; the second sets both with it to show that mixed wins over vertical.
    static const struct {
        bool japanese, mixed, vertical;
        std::vector<int16_t> values;
        const char* first;
    } cases[] = {
        {false, true, true, {1, 2, 3, 4}, "Ascender"},
        {true, true, true, {5, 3, 6, 7, 8, 4}, "AboveRightEmBox"},
        {true, false, true, {5, 3, 6, 7, 8, 4}, "RightEmBox"},
        {true, false, false, {5, 3, 6, 7, 8, 4}, "AboveEmBox"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.first);
        const auto list = AlignEntries(c.japanese, c.mixed, c.vertical);
        std::vector<int16_t> values;
        for (const auto& e : list)
            values.push_back(e.value);
        EXPECT_EQ(values, c.values);
        // The three six-entry lists hold the same values in the same order, so the first key is
        // what tells them apart.
        EXPECT_STREQ(list[0].key, c.first);
    }
    EXPECT_EQ(IndexOfValue(EffectEntries(), kMixedEnum), -1);
    EXPECT_EQ(ValueAtIndex(ToPathEntries(), -1), kMixedEnum);
    EXPECT_EQ(AlignPictureIcon(6, true), 1040);
    EXPECT_EQ(AlignPictureIcon(1, false), 0);
}

class ArcscribeJapaneseUITest : public ArcscribeUITest {
protected:
    // The set goes through the base constructor because it must be in place before the host
    // starts.
    ArcscribeJapaneseUITest() : ArcscribeUITest(kJapaneseFeatureSet) {}
};

TEST_F(ArcscribeJapaneseUITest, HorizontalAndVerticalPathsTakeTheSixEntriesOfBothDirections)
{
    const UID h = PathWithText(kPlain);
    const UID v = PathWithText(kPlain, true, 100);
    // One horizontal and one vertical path count as mixed directions, which selects the list that
    // starts with AboveRightEmBox.
    Select({h, v});
    // Baseline is the last of the six; the first is the em box's upper
    // right edge (align 5).
    const auto& t = RunDialog(Steps({Pick(kAlignListWidgetID, 0)}));
    EXPECT_EQ(ShownOf(t.shown, kAlignListWidgetID), "Baseline");
    EXPECT_EQ(ShownOf(t.final, kAlignListWidgetID), "Above/Right Embox");
    EXPECT_EQ(ShownOf(t.final, kAlignPictureWidgetID), "icon 1035") << "the picture as opened";
    // The value 5 picked as row 0 goes to both paths, whatever their direction.
    EXPECT_EQ(Data(h)->GetOptionsPtr()->GetAlign(), kAlignEmBoxTop);
    EXPECT_EQ(Data(v)->GetOptionsPtr()->GetAlign(), kAlignEmBoxTop);
}

} // namespace
} // namespace arcscribe
