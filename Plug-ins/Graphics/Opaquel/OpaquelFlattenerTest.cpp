// The flattener settings and style dialogs, the Pages panel's spread
// flattening and the Edit and View menus' transparency items, in a host
// with Opaquel, the transparency plug-in and stand-ins of the host's
// generic style editor and Pages panel: dialogs driven by the dialog
// script, the stored styles, spreads and preferences read back after undo
// and redo.
#include "Plug-ins/Graphics/Opaquel/OpaquelCore.h"
#include "Plug-ins/Graphics/Opaquel/OpaquelIDs.h"
#include "Plug-ins/Graphics/Opaquel/testing/OpaquelTesting.h"
#include "Required/Transparency/testing/TransparencyHost.h"

#include "Platform/Host/Documents/DocumentsPart.h"
#include "Platform/Host/Layout/LayoutPart.h"
#include "Platform/Public/DataInterfaces.h"
#include "Platform/Public/IActions.h"
#include "Platform/Public/IHierarchy.h"
#include "Platform/Public/IPagesPanel.h"
#include "Platform/Vistrel/PalettePanels.h"
#include "Platform/Vistrel/VistrelPart.h"
#include "Required/Transparency/interfaces/IXPPreferences.h"

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

using namespace opaquel;
using namespace opaquel_testing;
using transparency::IFlattenerSettings;
using xptest::XPHost;
using Step = vistrel::DialogStep;

// ---- without a host ----------------------------------------------------------------------

TEST(OpaquelCore, ResolutionsShowAutoForZeroAndReadBackWithinTheirRange)
{
    // The second value is negative but within 1e-8 of zero, so it too shows as Auto and not as a
    // number.
    EXPECT_EQ(ResolutionText(0), "Auto");
    EXPECT_EQ(ResolutionText(-0.000000001), "Auto");
    EXPECT_EQ(ResolutionText(300), "300");
    EXPECT_EQ(ResolutionText(72.5), "72.5");
    // The pairs at 9600 and 9600.5 pin the upper limit as inclusive. "300 %" and "12pt" are
    // numbers to ParseFieldNumber and are refused only by ParseResolution; "nan" and "1e999" are
    // dropped in ParseFieldNumber for being not finite or out of range.
    const std::vector<std::pair<const char*, std::optional<double>>> cases = {
        {"Auto", 0.0}, {" auto ", 0.0}, {"300", 300.0}, {"1200 dpi", 1200.0}, {"0", 0.0}, {"9600", 9600.0},
        {"9600.5", std::nullopt}, {"-1", std::nullopt}, {"", std::nullopt}, {"300 %", std::nullopt},
        {"12pt", std::nullopt}, {"fast", std::nullopt}, {"nan", std::nullopt}, {"1e999", std::nullopt},
    };
    for (const auto& [text, value] : cases)
        EXPECT_EQ(ParseResolution(text), value) << "'" << text << "'";
}

TEST(OpaquelCore, TheThreeOptionsChangeOnlyTheirOwnFlagBits)
{
    // The three options are bits 0x01, 0x10 and 0x80, together 0x91.
    EXPECT_EQ(MergeFlattenerFlags(0, true, true, true), 0x91);
    EXPECT_EQ(MergeFlattenerFlags(0x91, false, false, false), 0);
    // 0x6e holds none of the three option bits, so turning on strokesToFills alone adds 0x10 and
    // gives 0x7e.
    EXPECT_EQ(MergeFlattenerFlags(0x6e, false, true, false), 0x7e) << "0x02, 0x04, 0x08, 0x20 and 0x40 kept";
    // Starting from all ones also covers the bits above the low byte, which must survive.
    EXPECT_EQ(MergeFlattenerFlags(~0, false, false, false), ~0x91);
}

TEST(OpaquelCore, SpreadItemStatesFromTheSelectedSpreadsClasses)
{
    EXPECT_EQ(ClassifySpread(0, 1), SpreadFlattening::kDefault);
    EXPECT_EQ(ClassifySpread(1, 0), SpreadFlattening::kNone);
    EXPECT_EQ(ClassifySpread(1, 1), SpreadFlattening::kDefault) << "flattening on overrides nothing else";
    // 63 holds both bit 0x1 and bit 0x2, so here the use of transparency alone decides between
    // Custom and None.
    EXPECT_EQ(ClassifySpread(63, 1), SpreadFlattening::kCustom);
    EXPECT_EQ(ClassifySpread(63, 0), SpreadFlattening::kNone);
    struct Case {
        int32_t selected, ofClass;
        bool equal;
        int16_t state;
    };
    // The last two cases reach the mixed mark by different ways: too few spreads of the class, or
    // enough of them with unequal settings.
    const std::vector<Case> cases = {
        {0, 0, true, 0},  // no spread selected: disabled
        {2, 0, true, 1},  // none of that class: enabled
        {2, 2, true, 3},  // all of it: checked
        {2, 1, true, 5},  // some: the mixed mark
        {2, 2, false, 5}, // all custom, with different settings
    };
    for (const Case& c : cases)
        EXPECT_EQ(SpreadItemState(c.selected, c.ofClass, c.equal), c.state) << c.selected << " " << c.ofClass;
}

// ---- in a host ---------------------------------------------------------------------------

constexpr WidgetID kStyleList{0xbc10};
constexpr WidgetID kNewButton{0xbc11};
constexpr WidgetID kEditButton{0xbc12};
constexpr WidgetID kDeleteButton{0xbc13};
constexpr WidgetID kLoadButton{0xbc14};
constexpr WidgetID kSaveButton{0xbc15};
constexpr const char* kEditorTitle = "Style Editor";
constexpr const char* kStyleTitle = "Transparency Flattener Style";

// These helpers build one step each; the fields a kind of step does not use keep an empty text or
// a zero.
Step Click(WidgetID id) { return Step{Step::kClick, id}; }
Step Pick(WidgetID id, int32_t row) { return Step{Step::kPick, id, {}, row}; }
Step Type(WidgetID id, std::string text) { return Step{Step::kType, id, {}, 0, std::move(text)}; }
// The fourth field carries a row for a pick, an x for a track and here the state of the box: 2 for
// checked, 0 for clear.
Step Check(WidgetID id, bool on) { return Step{Step::kCheck, id, {}, on ? 2 : 0}; }
// The level slider's track runs 4 to 104: level n sits at 4 + 25 (n - 1).
Step Level(int32_t x) { return Step{Step::kTrack, kFlatLevelWidget, {}, x}; }

// Builds an answer without steps that presses OK unless told otherwise; the caller fills in the
// steps.
vistrel::DialogAnswer Answer(const char* title, WidgetID press = kOKButtonWidgetID)
{
    vistrel::DialogAnswer a;
    a.title = title;
    a.press = press;
    return a;
}

// Looks a widget up in one of a transcript's lists. A widget that is not in the list gives
// "(none)", which keeps it apart from one that is there with an empty text.
std::string ShownOf(const std::vector<std::pair<WidgetID, std::string>>& widgets, WidgetID id)
{
    for (const auto& [w, text] : widgets)
        if (w == id)
            return text;
    return "(none)";
}

// Gives each test its own host with Opaquel loaded, the flattener style list and the action
// manager. RunEditor drives the whole style editor, while AddStyle goes straight to the list and
// the edit command to prepare a style without a dialog.
class OpaquelFlattener : public ::testing::Test {
protected:
    OpaquelFlattener() : m_host(WithOpaquel(true)) {}
    void SetUp() override
    {
        ASSERT_TRUE(m_host.Loaded()) << m_host.LoadError();
        InterfacePtr<ISession> session(m_host.Host().HostObject(), ISession::kDefaultIID);
        // The query returns a pointer of a general type, so it is cast to the interface that was
        // asked for before the smart pointer takes it.
        m_styles = InterfacePtr<IGenericStyleListMgr>(
            static_cast<IGenericStyleListMgr*>(session->QueryWorkspace(transparency::IID_IFLATTENERSTYLELISTMGR)));
        ASSERT_TRUE(m_styles);
        // The three predefined styles take indexes 0 to 2. Tests count on this when they look for
        // the first added style at index 3.
        ASSERT_EQ(m_styles->GetNumStyles(), 3);
        m_actions = InterfacePtr<IActionManager>(m_host.Host().ApplicationObject(), IActionManager::kDefaultIID);
        ASSERT_TRUE(m_actions);
    }
    void TearDown() override
    {
        // Only the Pages panel fixture sets m_pages. The palette is hidden here, while the host
        // still exists, because the members are destroyed after TearDown.
        if (m_pages)
            Utils<IPaletteUtils>()->HidePalette(m_pages);
    }

    vistrel::DialogScript& Script() { return *vistrel::TheDialogScript(m_host.Host()); }
    // Gives the settings of the style now at index n. Tests ask again after an undo or redo
    // instead of holding on to an earlier result.
    InterfacePtr<IFlattenerSettings> Style(int32_t n)
    {
        return InterfacePtr<IFlattenerSettings>(m_styles->GetNthStyleRef(n), IFlattenerSettings::kDefaultIID);
    }
    std::vector<std::string> StyleNames()
    {
        std::vector<std::string> names;
        for (int32_t i = 0; i < m_styles->GetNumStyles(); ++i)
            names.push_back(m_styles->GetNthStyleName(i).GetPlatformString());
        return names;
    }
    // The style editor through Edit > Transparency Flattener Styles..., with
    // its steps; the style dialogs and file dialogs it opens are answered
    // from the answers queued after it.
    const vistrel::DialogTranscript& RunEditor(std::vector<Step> steps, std::vector<vistrel::DialogAnswer> nested = {})
    {
        vistrel::DialogAnswer editor = Answer(kEditorTitle);
        editor.steps = std::move(steps);
        // The editor's answer is queued before the nested ones because the editor opens first and
        // its steps then open the others. The action comes last, since it runs the dialogs.
        Script().Expect(editor);
        for (auto& a : nested)
            Script().Expect(std::move(a));
        // Transcripts pile up over a test, so only those added from this index on belong to this
        // run.
        const size_t before = Script().Transcripts().size();
        EXPECT_TRUE(m_actions->PerformAction(kFlattenerStylesAction));
        EXPECT_GT(Script().Transcripts().size(), before);
        for (size_t i = before; i < Script().Transcripts().size(); ++i)
            EXPECT_TRUE(Script().Transcripts()[i].expected) << Script().Transcripts()[i].title;
        // A nested dialog finishes before the editor that opened it, so the editor's transcript
        // comes last. Tests that want the style dialog take the one just before it.
        return Script().Transcripts().back();
    }
    // A style of the user's, added through the list with these values.
    int32_t AddStyle(const char* name, int32_t level, double resolution, int32_t flags)
    {
        // The list takes only a name here; the values follow through an edit command on the index
        // found for that name. Callers read Undos() after this call, so that the steps it makes
        // are not counted as the test's own.
        EXPECT_EQ(m_styles->AddStyle(ZelString(name)), 0);
        const int32_t n = m_styles->GetStyleIndexByName(ZelString(name));
        InterfacePtr<ICommand> edit(CmdUtils::CreateCommand(transparency::kFlatStEditCmdBoss));
        InterfacePtr<IIntData> index(edit, IIntData::kDefaultIID);
        InterfacePtr<IFlattenerSettings> values(edit, IFlattenerSettings::kDefaultIID);
        // Copying the style's present values first keeps those not set below, such as the gradient
        // resolution, as they were.
        values->CopyFrom(Style(n));
        values->SetFlattenerLevel(level);
        values->SetFlattenerResolution(resolution);
        values->SetFlattenerFlags(flags);
        index->Set(n);
        EXPECT_EQ(CmdUtils::ProcessCommand(edit), 0);
        return n;
    }

    // Declared first and so destroyed last: the interface pointers below go away while the host is
    // still there.
    XPHost m_host;
    InterfacePtr<IGenericStyleListMgr> m_styles;
    InterfacePtr<IActionManager> m_actions;
    InterfacePtr<IControlView> m_pages;
};

// ---- flattener styles ----------------------------------------------------------------------

using FlattenerStyles = OpaquelFlattener;

TEST_F(FlattenerStyles, ANewStyleIsOneStepWithTheValuesOfItsDialog)
{
    const int32_t undos = Undos();
    vistrel::DialogAnswer style = Answer(kStyleTitle);
    // The typed name replaces the proposed one, and row 5 of ResolutionRows is "1200". The steps
    // touch both resolutions and two of the three check boxes, so each kind of control is covered.
    style.steps = {Type(kFlatNameWidget, "Proofs"), Level(67), Pick(kFlatResolutionWidget, 5), Type(kFlatGradientWidget, "Auto"),
                   Check(kFlatTextToOutlinesWidget, true), Check(kFlatClipComplexWidget, false)};
    RunEditor({Click(kNewButton)}, {style});
    ASSERT_GE(Script().Transcripts().size(), 2u);
    // The editor's transcript is the last one, the style dialog's the one before.
    const vistrel::DialogTranscript& dialog = Script().Transcripts()[Script().Transcripts().size() - 2];
    EXPECT_EQ(dialog.title, kStyleTitle);
    EXPECT_EQ(ShownOf(dialog.shown, kFlatNameWidget), "Style 1") << "a unique name to start from";
    EXPECT_EQ(ShownOf(dialog.shown, kFlatLevelWidget), "3");
    // The list in shown holds the texts the dialog opened with and final those it ended with, so
    // the effect of a step is read from final.
    EXPECT_EQ(ShownOf(dialog.final, kFlatResolutionWidget), "1200") << "the row chosen goes into the field";

    ASSERT_EQ(StyleNames(), (std::vector<std::string>{"[Low Resolution]", "[Medium Resolution]", "[High Resolution]", "Proofs"}));
    InterfacePtr<IFlattenerSettings> s(Style(3));
    EXPECT_EQ(s->GetFlattenerLevel(), 4) << "x 67 is past half-way from 3 (54) to 4 (79)";
    EXPECT_EQ(s->GetFlattenerResolution(), 1200);
    EXPECT_EQ(s->GetGradientResolution(), 0) << "Auto reads as 0";
    // Only the box that was checked is left: 0x80 was cleared in the dialog, and 0x10 was never
    // set.
    EXPECT_EQ(s->GetFlattenerFlags(), 0x01);
    EXPECT_EQ(Undos(), undos + 1) << "added, edited and named: one step";

    // One undo must remove the style altogether, not just its name or values, and one redo must
    // bring all of it back.
    ASSERT_EQ(XPHost::Cmds()->Undo(), 0);
    EXPECT_EQ(m_styles->GetNumStyles(), 3);
    ASSERT_EQ(XPHost::Cmds()->Redo(), 0);
    ASSERT_EQ(m_styles->GetNumStyles(), 4);
    EXPECT_EQ(m_styles->GetNthStyleName(3).GetPlatformString(), "Proofs");
    EXPECT_EQ(Style(3)->GetFlattenerLevel(), 4);
    EXPECT_EQ(Style(3)->GetGradientResolution(), 0);
}

TEST_F(FlattenerStyles, ACancelledNewStyleLeavesNoStyleAndNoStep)
{
    const int32_t undos = Undos();
    // A name is typed before Cancel is pressed, so there is something for the dialog to throw
    // away.
    vistrel::DialogAnswer style{kStyleTitle, {{kFlatNameWidget, "Never"}}, kCancelButtonWidgetID};
    RunEditor({Click(kNewButton)}, {style});
    EXPECT_EQ(m_styles->GetNumStyles(), 3);
    EXPECT_EQ(Undos(), undos);
}

TEST_F(FlattenerStyles, EditShowsAutoAndKeepsOtherFlagBitsAndItsOwnName)
{
    // The flags are 0x52. Only 0x10 belongs to an option of the dialog; 0x02 and 0x40 have no
    // check box and must come through the edit. The resolution of 0 is there to be shown as Auto.
    const int32_t n = AddStyle("Mine", 2, 0, 0x10 | 0x02 | 0x40);
    const int32_t undos = Undos();
    vistrel::DialogAnswer style = Answer(kStyleTitle);
    style.steps = {Check(kFlatStrokesToFillsWidget, false)};
    RunEditor({Pick(kStyleList, n), Click(kEditButton)}, {style});
    ASSERT_GE(Script().Transcripts().size(), 2u);
    const vistrel::DialogTranscript& dialog = Script().Transcripts()[Script().Transcripts().size() - 2];
    EXPECT_EQ(ShownOf(dialog.shown, kFlatNameWidget), "Mine");
    EXPECT_EQ(ShownOf(dialog.shown, kFlatResolutionWidget), "Auto");
    EXPECT_EQ(ShownOf(dialog.shown, kFlatLevelWidget), "2");
    // A check box is listed with its mark before its label, so the first three characters tell its
    // state.
    EXPECT_EQ(ShownOf(dialog.shown, kFlatStrokesToFillsWidget).substr(0, 3), "[x]");
    EXPECT_TRUE(Script().Alerts().empty()) << "keeping its own name is no duplicate";
    InterfacePtr<IFlattenerSettings> s(Style(n));
    // 0x52 without 0x10 is 0x42: the box that was cleared is the only difference.
    EXPECT_EQ(s->GetFlattenerFlags(), 0x02 | 0x40);
    EXPECT_EQ(s->GetFlattenerResolution(), 0) << "Auto untouched stays 0";
    EXPECT_EQ(s->GetFlattenerLevel(), 2);
    EXPECT_EQ(m_styles->GetNthStyleName(n).GetPlatformString(), "Mine");
    EXPECT_EQ(Undos(), undos + 1);
    ASSERT_EQ(XPHost::Cmds()->Undo(), 0);
    // Undo brings the strokes bit back and redo clears it again, with the other two bits set
    // throughout.
    EXPECT_EQ(Style(n)->GetFlattenerFlags(), 0x52);
    ASSERT_EQ(XPHost::Cmds()->Redo(), 0);
    EXPECT_EQ(Style(n)->GetFlattenerFlags(), 0x42);
}

TEST_F(FlattenerStyles, RenamedEditsAreOneStepAndABadNameOrResolutionChangesNothing)
{
    // Level 2 and 300 dpi are the values each refused edit below must leave alone; the second
    // style is there to own a name that is already taken.
    const int32_t n = AddStyle("Mine", 2, 300, 0);
    (void)AddStyle("Other", 5, 600, 0);
    const int32_t undos = Undos();
    struct Case {
        const char* what;
        std::vector<Step> steps;
        const char* alert;
    };
    // Two of the cases also drag the level to 104, which is level 5. If the dialog stored its
    // values one at a time before refusing, the check on level 2 would show it. The name of two
    // blanks counts as empty.
    const std::vector<Case> refused = {
        {"another style's name", {Type(kFlatNameWidget, "Other"), Level(104)}, "A style with this name already exists."},
        {"a predefined style's name", {Type(kFlatNameWidget, "[High Resolution]")}, "A style with this name already exists."},
        {"an empty name", {Type(kFlatNameWidget, "  ")}, "Please enter a name for the style."},
        {"a resolution past 9600", {Type(kFlatResolutionWidget, "12000"), Level(104)}, "from 0 to 9600 dpi"},
        {"a resolution that is no number", {Type(kFlatGradientWidget, "fine")}, "from 0 to 9600 dpi"},
    };
    for (const Case& c : refused) {
        // Alerts add up over the loop, so each case compares with the count just before it.
        const size_t alerts = Script().Alerts().size();
        vistrel::DialogAnswer style = Answer(kStyleTitle);
        style.steps = c.steps;
        RunEditor({Pick(kStyleList, n), Click(kEditButton)}, {style});
        ASSERT_EQ(Script().Alerts().size(), alerts + 1) << c.what;
        EXPECT_NE(Script().Alerts().back().find(c.alert), std::string::npos) << c.what << ": " << Script().Alerts().back();
        EXPECT_EQ(m_styles->GetNthStyleName(n).GetPlatformString(), "Mine") << c.what;
        EXPECT_EQ(Style(n)->GetFlattenerLevel(), 2) << c.what;
        EXPECT_EQ(Style(n)->GetFlattenerResolution(), 300) << c.what;
        // Compared with the count from before the loop, so a step left behind by an earlier case
        // would fail here as well.
        EXPECT_EQ(Undos(), undos) << c.what;
    }
    // A new name and a new level: one step, undone together.
    vistrel::DialogAnswer style = Answer(kStyleTitle);
    // An x of 4 is the left end of the track and so level 1, different from the 2 the style has.
    style.steps = {Type(kFlatNameWidget, "Renamed"), Level(4)};
    RunEditor({Pick(kStyleList, n), Click(kEditButton)}, {style});
    EXPECT_EQ(m_styles->GetNthStyleName(n).GetPlatformString(), "Renamed");
    EXPECT_EQ(Style(n)->GetFlattenerLevel(), 1);
    EXPECT_EQ(Undos(), undos + 1);
    ASSERT_EQ(XPHost::Cmds()->Undo(), 0);
    EXPECT_EQ(m_styles->GetNthStyleName(n).GetPlatformString(), "Mine");
    EXPECT_EQ(Style(n)->GetFlattenerLevel(), 2);
}

// The transparency plug-in's own edit of a style, without the editor's
// sequence around it: the dialog's name and settings are one undo step, and a
// cancelled dialog changes nothing.
TEST_F(FlattenerStyles, AStylesOwnEditIsOneStepAndACancelChangesNothing)
{
    const int32_t n = AddStyle("Mine", 2, 300, 0);
    const int32_t undos = Undos();
    vistrel::DialogAnswer style = Answer(kStyleTitle);
    style.steps = {Type(kFlatNameWidget, "Renamed"), Level(4)};
    // Queued directly and not through RunEditor, because EditNthStyle opens the style dialog
    // without the editor.
    Script().Expect(style);
    EXPECT_TRUE(m_styles->EditNthStyle(n));
    EXPECT_EQ(m_styles->GetNthStyleName(n).GetPlatformString(), "Renamed");
    EXPECT_EQ(Style(n)->GetFlattenerLevel(), 1);
    EXPECT_EQ(Undos(), undos + 1);
    ASSERT_EQ(XPHost::Cmds()->Undo(), 0);
    EXPECT_EQ(m_styles->GetNthStyleName(n).GetPlatformString(), "Mine");
    EXPECT_EQ(Style(n)->GetFlattenerLevel(), 2);
    // After the redo the style is "Renamed" at level 1 again, and that is the state the cancelled
    // edit below has to keep.
    ASSERT_EQ(XPHost::Cmds()->Redo(), 0);
    EXPECT_EQ(m_styles->GetNthStyleName(n).GetPlatformString(), "Renamed");
    EXPECT_EQ(Style(n)->GetFlattenerLevel(), 1);

    vistrel::DialogAnswer cancelled{kStyleTitle, {}, kCancelButtonWidgetID};
    // Both a name and a level are changed before Cancel, so neither half of the edit may slip
    // through.
    cancelled.steps = {Type(kFlatNameWidget, "Again"), Level(104)};
    Script().Expect(cancelled);
    EXPECT_FALSE(m_styles->EditNthStyle(n));
    EXPECT_EQ(m_styles->GetNthStyleName(n).GetPlatformString(), "Renamed");
    EXPECT_EQ(Style(n)->GetFlattenerLevel(), 1);
    // Still the one step of the first edit; the cancelled one adds none.
    EXPECT_EQ(Undos(), undos + 1);
    // RunEditor checks that its dialogs were expected; this test does without it and asks the
    // script itself.
    EXPECT_EQ(Script().Unexpected(), 0);
}

TEST_F(FlattenerStyles, APredefinedStyleKeepsItsNameAndCannotBeEditedOrDeleted)
{
    // Opened as the transparency plug-in opens it: the name box is disabled.
    vistrel::DialogAnswer style{kStyleTitle, {}, kCancelButtonWidgetID};
    // The step tries to type into the disabled box; the transcript's typed list then records
    // "(disabled)" for it.
    style.steps = {Type(kFlatNameWidget, "Mine")};
    Script().Expect(style);
    EXPECT_FALSE(m_styles->EditNthStyle(2));
    // No editor surrounds this dialog, so its transcript is the last one.
    const vistrel::DialogTranscript& dialog = Script().Transcripts().back();
    EXPECT_EQ(ShownOf(dialog.shown, kFlatNameWidget), "[High Resolution]");
    EXPECT_EQ(ShownOf(dialog.typed, kFlatNameWidget), "(disabled)");
    EXPECT_EQ(ShownOf(dialog.shown, kFlatResolutionWidget), "1200");
    EXPECT_EQ(ShownOf(dialog.shown, kFlatGradientWidget), "300");
    EXPECT_EQ(ShownOf(dialog.shown, kFlatLevelWidget), "5");
    EXPECT_EQ(ShownOf(dialog.shown, kFlatClipComplexWidget).substr(0, 3), "[x]");

    // The editor neither edits nor deletes it.
    const int32_t undos = Undos();
    // Counted after the direct edit above. A style dialog opened by the Edit button would add a
    // transcript beyond the editor's own and also fail RunEditor's check for expected dialogs.
    const size_t dialogs = Script().Transcripts().size();
    RunEditor({Pick(kStyleList, 2), Click(kEditButton), Click(kDeleteButton)});
    EXPECT_EQ(Script().Transcripts().size(), dialogs + 1) << "the editor alone";
    EXPECT_EQ(m_styles->GetNumStyles(), 3);
    EXPECT_EQ(Undos(), undos);
}

TEST_F(FlattenerStyles, DeleteLoadAndSaveEachChangeTheListInOneStep)
{
    // 450 dpi and flag 0x80 are the values looked for again after the style has been saved,
    // deleted and loaded.
    const int32_t n = AddStyle("Mine", 2, 450, 0x80);
    const std::string path = (std::filesystem::path(m_host.Folder()) / "mine.flst").string();
    const int32_t undos = Undos();

    // The file dialogs take their path as the text of widget 0.
    vistrel::DialogAnswer save{"Save As", {{WidgetID(0), path}}};
    RunEditor({Pick(kStyleList, n), Click(kSaveButton)}, {save});
    ASSERT_TRUE(std::filesystem::exists(path));
    EXPECT_EQ(Undos(), undos) << "saving changes no document";

    RunEditor({Pick(kStyleList, n), Click(kDeleteButton)});
    // An index of -1 means the list has no style of that name, so the load below has to bring it
    // from the file.
    EXPECT_EQ(m_styles->GetStyleIndexByName(ZelString("Mine")), -1);
    EXPECT_EQ(Undos(), undos + 1);

    vistrel::DialogAnswer load{"Open", {{WidgetID(0), path}}};
    RunEditor({Click(kLoadButton)}, {load});
    // Looked up by name, since the test does not rely on where the load puts the style.
    const int32_t loaded = m_styles->GetStyleIndexByName(ZelString("Mine"));
    ASSERT_GE(loaded, 0);
    EXPECT_EQ(Style(loaded)->GetFlattenerResolution(), 450);
    EXPECT_EQ(Style(loaded)->GetFlattenerFlags(), 0x80);
    EXPECT_EQ(Undos(), undos + 2);

    // A file that is no styles file: the list's alert, nothing added, no step.
    const std::string foreign = (std::filesystem::path(m_host.Folder()) / "foreign.flst").string();
    // The temporary stream closes at the end of this statement, so the file is complete on disk
    // before the editor opens it.
    std::ofstream(foreign, std::ios::binary) << "not styles";
    const size_t alerts = Script().Alerts().size();
    vistrel::DialogAnswer bad{"Open", {{WidgetID(0), foreign}}};
    RunEditor({Click(kLoadButton)}, {bad});
    // Sets the global error code back to 0 after the refused load, before the undos below.
    ErrorUtils::ZelSetGlobalErrorCode(0);
    EXPECT_EQ(Script().Alerts().size(), alerts + 1);
    // The three predefined styles and the one loaded before; the foreign file added nothing.
    EXPECT_EQ(m_styles->GetNumStyles(), 4);
    EXPECT_EQ(Undos(), undos + 2);

    // Undo takes the load away, then gives the deleted style back.
    ASSERT_EQ(XPHost::Cmds()->Undo(), 0);
    // The first undo leaves only the predefined styles, because the delete is still in force. The
    // second one takes back the delete, and the style returns to index 3 with its own resolution.
    EXPECT_EQ(m_styles->GetNumStyles(), 3);
    ASSERT_EQ(XPHost::Cmds()->Undo(), 0);
    ASSERT_EQ(m_styles->GetStyleIndexByName(ZelString("Mine")), 3);
    EXPECT_EQ(Style(3)->GetFlattenerResolution(), 450);
}

// ---- spread flattening ----------------------------------------------------------------------

class PagesPanelFlattening : public OpaquelFlattener {
protected:
    void SetUp() override
    {
        OpaquelFlattener::SetUp();
        // A failed ASSERT in the base SetUp returns only from that function, so without this test
        // the code below would go on with a host that is not ready.
        if (HasFatalFailure())
            return;
        m_doc = m_host.NewDocument();
        m_db = m_doc.GetDataBase();
        // m_a is the only spread made with two pages, for the tests that select pages in place of
        // their spread.
        m_a = host::NewSpread(m_db, {0, 0, 400, 200}, 2);
        m_b = m_host.NewSpread(m_db, {0, 300, 200, 500});
        m_c = m_host.NewSpread(m_db, {0, 600, 200, 800});
        m_pages = InterfacePtr<IControlView>(CreateObjectTyped<IControlView>(ClassID(0x1836)));
        ASSERT_TRUE(m_pages);
        // The panel gets its widget ID before it is shown. Base class TearDown hides it again, as
        // m_pages is set from here on.
        m_pages->SetWidgetID(kPagesPanelWidgetID);
        Utils<IPaletteUtils>()->ShowPalette(m_pages);
    }
    // The page is the spread's child at position n in its hierarchy, so 0 and 1 are the pages of
    // m_a.
    UID Page(UID spread, int32_t n) { return InterfacePtr<IHierarchy>(m_db, spread, IHierarchy::kDefaultIID)->GetChildUID(n); }
    // Makes these items the panel's selection in the order given; an empty list leaves nothing
    // selected. Spreads and pages can be mixed.
    void SelectInPanel(const std::vector<UID>& items)
    {
        std::vector<UIDRef> refs;
        for (UID u : items)
            refs.emplace_back(m_db, u);
        InterfacePtr<IPanelItemSelection>(m_pages, IPanelItemSelection::kDefaultIID)->SelectItems(refs);
    }
    InterfacePtr<IFlattenerSettings> Spread(UID spread) { return InterfacePtr<IFlattenerSettings>(m_db, spread, IFlattenerSettings::kDefaultIID); }
    // The order is Default, None, Custom, the same as in the expected lists of the tests.
    std::vector<int16_t> States()
    {
        return {m_actions->UpdateActionState(kSpreadFlattenDefaultAction, nullptr),
                m_actions->UpdateActionState(kSpreadFlattenNoneAction, nullptr),
                m_actions->UpdateActionState(kSpreadFlattenCustomAction, nullptr)};
    }
    // Names a spread's class as ClassifySpread sees it, and for Custom adds the level, as in
    // "custom 2". A changed level therefore shows up in the same comparison as a changed class.
    std::string Kind(UID spread)
    {
        InterfacePtr<IFlattenerSettings> s(Spread(spread));
        switch (ClassifySpread(s->GetOverrideMask(), s->GetFlatteningOn())) {
        case SpreadFlattening::kNone: return "none";
        case SpreadFlattening::kCustom: return "custom " + std::to_string(s->GetFlattenerLevel());
        default: return "default";
        }
    }
    // Custom through its dialog, the level dragged to x.
    void Custom(int32_t x, WidgetID press = kOKButtonWidgetID)
    {
        vistrel::DialogAnswer dialog = Answer(kStyleTitle, press);
        dialog.steps = {Level(x)};
        // Queued before the action, which opens the dialog and needs its answer waiting. The
        // action is expected to return true even when the dialog is cancelled.
        Script().Expect(dialog);
        EXPECT_TRUE(m_actions->PerformAction(kSpreadFlattenCustomAction));
    }

    UIDRef m_doc;
    IDataBase* m_db = nullptr;
    UID m_a, m_b, m_c;
};

TEST_F(PagesPanelFlattening, ItemsShowTheSelectedSpreadsSettings)
{
    SelectInPanel({m_b});
    // Prepares one spread of each class: m_b becomes None, m_c Custom at level 1, and m_a stays
    // Default.
    ASSERT_TRUE(m_actions->PerformAction(kSpreadFlattenNoneAction));
    SelectInPanel({m_c});
    Custom(4);
    struct Case {
        const char* what;
        std::vector<UID> selected;
        std::vector<int16_t> states; // Default, None, Custom
    };
    // 0 is disabled, 1 enabled, 3 checked and 5 mixed. For one Default and one None spread, each
    // of those items sees one of two spreads and gives 5, while Custom sees none and gives 1.
    // Pages stand for the spread they are on, so both pages of m_a give the same states as m_a
    // itself.
    const std::vector<Case> cases = {
        {"nothing selected", {}, {0, 0, 0}},
        {"a Default spread", {m_a}, {3, 1, 1}},
        {"a None spread", {m_b}, {1, 3, 1}},
        {"one Default, one None", {m_a, m_b}, {5, 5, 1}},
        {"a Custom spread and a Default one", {m_c, m_a}, {5, 1, 5}},
        {"the two pages of the Default spread", {Page(m_a, 0), Page(m_a, 1)}, {3, 1, 1}},
        {"a page of the Default spread and the None spread", {Page(m_a, 1), m_b}, {5, 5, 1}},
    };
    for (const Case& c : cases) {
        SelectInPanel(c.selected);
        EXPECT_EQ(States(), c.states) << c.what;
    }
    // Two Custom spreads with different settings: mixed; the same: checked.
    SelectInPanel({m_a});
    // m_a is now Custom at level 5 and m_c at level 1. Both are of the class but their settings
    // differ, hence 5 for Custom with 1 for the others.
    Custom(104);
    SelectInPanel({m_a, m_c});
    EXPECT_EQ(States(), (std::vector<int16_t>{1, 1, 5}));
    // Applied to both selected spreads, this gives them equal settings, and the mixed mark turns
    // into a check.
    Custom(4);
    EXPECT_EQ(States(), (std::vector<int16_t>{1, 1, 3}));

    std::vector<ShownMenuItem> items;
    m_actions->ShowMenu("PagesPanelPopup:SpreadFlattenSettings", &items);
    // Five rows are expected, and the names of rows 0, 2 and 4 are checked.
    ASSERT_EQ(items.size(), 5u);
    EXPECT_EQ(items[0].name, "Default");
    EXPECT_EQ(items[2].name, "None (Ignore Transparency)");
    EXPECT_EQ(items[4].name, "Custom...");
}

TEST_F(PagesPanelFlattening, DefaultAndNoneAreOneStepEachAndPagesCountTheirSpreadOnce)
{
    const int32_t undos = Undos();
    // Both pages of one spread and another spread.
    SelectInPanel({Page(m_a, 0), Page(m_a, 1), m_b});
    // Three items are selected but only two spreads. If m_a were taken once for each page, the
    // second turn would record None as its earlier state, and undo would not bring Default back.
    ASSERT_TRUE(m_actions->PerformAction(kSpreadFlattenNoneAction));
    EXPECT_EQ(Kind(m_a), "none");
    EXPECT_EQ(Kind(m_b), "none");
    // m_c was not selected and stays as it was.
    EXPECT_EQ(Kind(m_c), "default");
    EXPECT_EQ(Undos(), undos + 1);
    EXPECT_EQ(UndoName(), "Set Flattener Settings");
    ASSERT_EQ(XPHost::Cmds()->Undo(), 0);
    EXPECT_EQ(Kind(m_a), "default") << "the spread taken once, its own values given back";
    EXPECT_EQ(Kind(m_b), "default");
    ASSERT_EQ(XPHost::Cmds()->Redo(), 0);
    EXPECT_EQ(Kind(m_a), "none");

    SelectInPanel({m_b});
    ASSERT_TRUE(m_actions->PerformAction(kSpreadFlattenDefaultAction));
    EXPECT_EQ(Kind(m_b), "default");
    // Default empties the whole override mask, not just the bits ClassifySpread looks at.
    EXPECT_EQ(Spread(m_b)->GetOverrideMask(), 0);
    EXPECT_EQ(Undos(), undos + 2);

    // With nothing selected the action must refuse and return false, adding no step to the two
    // made above.
    SelectInPanel({});
    EXPECT_FALSE(m_actions->PerformAction(kSpreadFlattenNoneAction)) << "disabled without spreads";
    EXPECT_EQ(Undos(), undos + 2);
}

TEST_F(PagesPanelFlattening, CustomOnThreeSpreadsStartsFromTheFirstAndAppliesToAll)
{
    SelectInPanel({m_b});
    Custom(29); // level 2
    // Read after m_b was prepared, so that step is left out of the count.
    const int32_t undos = Undos();
    // m_b comes first in the selection although m_a was created before it, so the dialog's
    // starting values show that the order of selection counts.
    SelectInPanel({m_b, m_a, m_c});
    Custom(104);
    const vistrel::DialogTranscript& dialog = Script().Transcripts().back();
    EXPECT_EQ(ShownOf(dialog.shown, kFlatLevelWidget), "2") << "the first spread's settings";
    EXPECT_EQ(ShownOf(dialog.shown, kFlatNameWidget), "(none)") << "the settings view has no name";
    // Each spread ends with the full mask of 63 and flattening on, so m_b loses its level 2 as
    // well.
    for (UID s : {m_a, m_b, m_c}) {
        EXPECT_EQ(Kind(s), "custom 5");
        EXPECT_EQ(Spread(s)->GetOverrideMask(), 63);
        EXPECT_EQ(Spread(s)->GetFlatteningOn(), 1);
    }
    EXPECT_EQ(Undos(), undos + 1);
    EXPECT_EQ(UndoName(), "Set Flattener Settings");
    // One undo gives each spread its own earlier settings back: level 2 for m_b, Default for the
    // other two.
    ASSERT_EQ(XPHost::Cmds()->Undo(), 0);
    EXPECT_EQ(Kind(m_b), "custom 2");
    EXPECT_EQ(Kind(m_a), "default");
    EXPECT_EQ(Kind(m_c), "default");

    // Cancelled: nothing changes and no step is made.
    Custom(104, kCancelButtonWidgetID);
    EXPECT_EQ(Kind(m_a), "default");
    // The undo above brought the count back to undos, and the cancelled dialog must leave it
    // there.
    EXPECT_EQ(Undos(), undos);
}

// ---- the Edit and View menus ------------------------------------------------------------

using TransparencyMenus = PagesPanelFlattening;

TEST_F(TransparencyMenus, TheBlendSpaceIsTheFrontDocumentsOrTheApplications)
{
    // Asks for both states afresh at each call, RGB first and CMYK second.
    auto states = [&] {
        return std::vector<int16_t>{m_actions->UpdateActionState(kBlendSpaceRGBAction, nullptr),
                                    m_actions->UpdateActionState(kBlendSpaceCMYKAction, nullptr)};
    };
    InterfacePtr<IDocument> doc(m_doc, IDocument::kDefaultIID);
    InterfacePtr<transparency::IXPPreferences> docPrefs(static_cast<transparency::IXPPreferences*>(
        QueryPreferences(transparency::IID_IXPPREFERENCES, kDocumentPreferences, doc)));
    InterfacePtr<transparency::IXPPreferences> appPrefs(static_cast<transparency::IXPPreferences*>(
        QueryPreferences(transparency::IID_IXPPREFERENCES, kSessionPreferences, nullptr)));
    ASSERT_TRUE(docPrefs && appPrefs);
    // Kept to show at the end of the change that the application's preference did not move along
    // with the document's.
    const int32_t appSpace = appPrefs->GetBlendingSpace();
    // A new document starts with CMYK checked, so choosing RGB below is a real change.
    EXPECT_EQ(states(), (std::vector<int16_t>{1, 3}));
    ASSERT_TRUE(m_actions->PerformAction(kBlendSpaceRGBAction));
    // RGB is stored as 2.
    EXPECT_EQ(docPrefs->GetBlendingSpace(), 2);
    EXPECT_EQ(states(), (std::vector<int16_t>{3, 1}));
    EXPECT_EQ(UndoName(), "Set Transparency Blending Space");
    EXPECT_EQ(appPrefs->GetBlendingSpace(), appSpace) << "the document's alone";
    ASSERT_EQ(XPHost::Cmds()->Undo(), 0);
    EXPECT_EQ(states(), (std::vector<int16_t>{1, 3}));

    std::vector<ShownMenuItem> items;
    m_actions->ShowMenu("Main:&Edit:Transparency Blend Space", &items);
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0].name, "Document RGB");
    EXPECT_EQ(items[1].name, "Document CMYK");
    ZelString name;
    // Given a string, UpdateActionState also fills in the item's text, which is compared on the
    // next line.
    EXPECT_EQ(m_actions->UpdateActionState(kFlattenerStylesAction, &name), kEnabledAction);
    EXPECT_EQ(name.GetPlatformString(), "Transparency &Flattener Styles...");
}

TEST(TransparencyMenusWithoutDocument, TheBlendSpaceChangesTheApplications)
{
    // Builds its own host instead of using the fixture, whose SetUp opens a document that would
    // take the change.
    XPHost host(WithOpaquel(true));
    ASSERT_TRUE(host.Loaded()) << host.LoadError();
    InterfacePtr<IActionManager> actions(host.Host().ApplicationObject(), IActionManager::kDefaultIID);
    InterfacePtr<transparency::IXPPreferences> appPrefs(static_cast<transparency::IXPPreferences*>(
        QueryPreferences(transparency::IID_IXPPREFERENCES, kSessionPreferences, nullptr)));
    ASSERT_TRUE(actions && appPrefs);
    // Picks whichever of 2 (RGB) and 3 (CMYK) is not set now, so the action has something to
    // change whatever the application starts with.
    const int32_t other = appPrefs->GetBlendingSpace() == 2 ? 3 : 2;
    const ActionID choose = other == 2 ? kBlendSpaceRGBAction : kBlendSpaceCMYKAction;
    ASSERT_TRUE(actions->PerformAction(choose));
    EXPECT_EQ(appPrefs->GetBlendingSpace(), other);
    // With no document in front, the check mark follows the application's preference.
    EXPECT_EQ(actions->UpdateActionState(choose, nullptr), 3);
    // Without a layout view there is no overprint preview to switch.
    EXPECT_EQ(actions->UpdateActionState(kOverprintPreviewAction, nullptr), kDisabled_Unselected);
    EXPECT_FALSE(actions->PerformAction(kOverprintPreviewAction));
}

TEST_F(TransparencyMenus, OverprintPreviewTogglesTheFrontViewsAndShowsACheck)
{
    InterfacePtr<IZelUnknown> window;
    {
        IZelUnknown* w = nullptr;
        // The call hands back the window through its last argument, so a raw pointer receives it
        // before the smart pointer takes it over. The window stays open, giving the menu item a
        // front view to work on.
        xptest::RenderSpread(m_db, m_b, 1, 200, 200, 2, &w);
        window = InterfacePtr<IZelUnknown>(w);
    }
    InterfacePtr<transparency::IXPOverprintPreview> preview(window, transparency::IXPOverprintPreview::kDefaultIID);
    ASSERT_TRUE(preview);
    ZelString name;
    // The item starts enabled without a check, so the preview is off before the first toggle.
    EXPECT_EQ(m_actions->UpdateActionState(kOverprintPreviewAction, &name), kEnabledAction);
    EXPECT_EQ(name.GetPlatformString(), "O&verprint Preview");
    ASSERT_TRUE(m_actions->PerformAction(kOverprintPreviewAction));
    EXPECT_EQ(preview->IsOn(), 1);
    EXPECT_EQ(m_actions->UpdateActionState(kOverprintPreviewAction, nullptr), 3);
    // The same action switches the preview off again; there is no separate item for that.
    ASSERT_TRUE(m_actions->PerformAction(kOverprintPreviewAction));
    EXPECT_EQ(preview->IsOn(), 0);
    // Once the window is closed no layout view is left in front, and the item goes back to
    // disabled.
    host::CloseLayoutWindow(window);
    EXPECT_EQ(m_actions->UpdateActionState(kOverprintPreviewAction, nullptr), kDisabled_Unselected);
}

} // namespace
