// Opaquel in a started host beside the transparency plug-in: the
// transparency panel over mixed selections, its edits and its slider drag
// as undo steps; the feather dialog with its defaults, mixed values and
// preview; the tick-mark slider's ticks, drawing and tracking; and the
// blend mode list and slider geometry without a host.
#include "Plug-ins/Graphics/Opaquel/OpaquelCore.h"
#include "Plug-ins/Graphics/Opaquel/OpaquelIDs.h"
#include "Plug-ins/Graphics/Opaquel/testing/OpaquelTesting.h"
#include "Required/Transparency/testing/TransparencyHost.h"

#include "Platform/Host/Text/StoryPart.h"
#include "Platform/Public/ISelection.h"
#include "Platform/Public/IActions.h"
#include "Platform/Public/IInks.h"
#include "Platform/Public/ISwatches.h"
#include "Platform/Public/ICommand.h"
#include "Platform/Public/ITextModel.h"
#include "Platform/Public/ITextSelection.h"
#include "Platform/Vistrel/GraphicsPort.h"
#include "Platform/Vistrel/PalettePanels.h"
#include "Platform/Vistrel/Sliders.h"
#include "Platform/Vistrel/VistrelPart.h"
#include "Required/Transparency/interfaces/IXPAttributeSuite.h"

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace {

using namespace opaquel;
using namespace opaquel_testing;
using transparency::CXPTransparencyData;
using transparency::CXPVignetteData;
using xptest::XPHost;
using T = transparency::IXPAttributeSuite;
using State = ITriStateControlData::State;

// ---- without a host ----------------------------------------------------------------------

TEST(OpaquelCore, BlendModeListMapsValuesAndRowsBothWays)
{
    // Sixteen modes and four separators make the twenty rows. The separators sit at rows 1, 7, 10
    // and 15, so a mode's row runs ahead of its value: Luminosity is value 15 but row 19.
    ASSERT_EQ(BlendModeRows().size(), 20u);
    // The round trip is the strong check here: since each value comes back from its row, no two
    // modes can share one, and none may land on a "-" row.
    for (int32_t value = 0; value < 16; ++value) {
        const int32_t row = BlendModeToListIndex(value);
        ASSERT_GE(row, 0) << value;
        EXPECT_STRNE(BlendModeRows()[size_t(row)], "-") << value;
        EXPECT_EQ(ListIndexToBlendMode(row), value);
    }
    // Values on either side of 0 to 15 have no row and answer -1, the same index the panel's list
    // holds when it has no single mode to show.
    EXPECT_EQ(BlendModeToListIndex(16), -1);
    EXPECT_EQ(BlendModeToListIndex(-1), -1);
    for (int32_t separator : {1, 7, 10, 15, 20, -1})
        EXPECT_EQ(ListIndexToBlendMode(separator), 0) << "row " << separator << " applies Normal";
    // The loop above would still pass if two names changed places, so these two lines tie a name
    // to its value near each end of the list.
    EXPECT_STREQ(BlendModeRows()[size_t(BlendModeToListIndex(1))], "Multiply");
    EXPECT_STREQ(BlendModeRows()[size_t(BlendModeToListIndex(15))], "Luminosity");
}

TEST(OpaquelCore, TicksFallOnTheWholeValuesInsideTheRange)
{
    // A tick at a value v belongs at left + (v - minimum) * (right - left) / (maximum - minimum),
    // with the smaller end taken as the minimum. For 0.5 to 3 on 0 to 100, value 1 gives 0.5 / 2.5
    // * 100 = 20 and value 2 gives 60. Value 3 is the end itself, and whole values on an end get
    // no tick.
    struct Case {
        SliderRange range;
        int32_t left, right;
        std::vector<int32_t> ticks;
    };
    const std::vector<Case> cases = {
        {{1, 5}, 0, 100, {25, 50, 75}},     // 2, 3 and 4 only
        {{5, 1}, 0, 100, {25, 50, 75}},     // the ends swapped
        {{1, 5}, 10, 90, {30, 50, 70}},
        {{0, 1}, 0, 50, {}},                // no whole value inside
        {{0.5, 3}, 0, 100, {20, 60}},       // 1 and 2
        {{1, 4}, 0, 10, {3, 7}},            // 3.33 and 6.67 rounded
    };
    for (const Case& c : cases)
        EXPECT_EQ(TickPositions(c.range, c.left, c.right), c.ticks) << c.range.minimum << ".." << c.range.maximum;
}

TEST(OpaquelCore, PositionToValueMeasuresFromTheTracksLeftEndAndClamps)
{
    // The expected value is the minimum plus the rounded number of 20-point spans from the left
    // end. At x 14 on a track from 4, 10 / 20 is 0.5 and rounds up to give 2; at x 13, 9 / 20 is
    // 0.45 and stays at 1.
    struct Case {
        int32_t x, trackLeft, trackRight;
        double value;
    };
    // Range 1 to 5: one value per 20 points on a track of 80.
    const std::vector<Case> cases = {
        {4, 4, 84, 1},    {84, 4, 84, 5},  {44, 4, 84, 3},
        {14, 4, 84, 2},   // exactly half-way between 1 and 2 rounds up
        {13, 4, 84, 1},   {15, 4, 84, 2},
        {-50, 4, 84, 1},  {500, 4, 84, 5}, // outside the track: the ends
        {20, 20, 100, 1}, {100, 20, 100, 5}, {60, 20, 100, 3}, // a track not starting at 4
        {10, 10, 10, 1},  // an empty track answers the minimum
    };
    for (const Case& c : cases)
        EXPECT_EQ(PositionToValue(c.x, {1, 5}, c.trackLeft, c.trackRight), c.value)
            << "x " << c.x << " on " << c.trackLeft << ".." << c.trackRight;
    // The way back: 3 lies two of the four values along, so it falls at half of the 100 points. In
    // the second check the range has no width, and a plain division by it would have no answer,
    // hence the fixed left end.
    EXPECT_EQ(ValueToPosition(3, {1, 5}, 0, 100), 50);
    EXPECT_EQ(ValueToPosition(3, {1, 1}, 7, 100), 7) << "an empty range sits at the left";
}

TEST(OpaquelCore, FieldNumbers)
{
    // A field may hold its unit, so blanks around the number, a percent sign and "pt" are
    // accepted. Any other tail, as in "4x", makes the whole text invalid instead of being cut off.
    EXPECT_EQ(ParseFieldNumber("40"), 40.0);
    EXPECT_EQ(ParseFieldNumber(" 12.5 % "), 12.5);
    EXPECT_EQ(ParseFieldNumber("7pt"), 7.0);
    // The last three matter because the C number parsers accept them: "nan" and "inf" are valid
    // spellings there and "1e999" overflows to infinity. None of them may reach an attribute as a
    // number.
    for (const char* bad : {"", "  ", "abc", "4x", "nan", "inf", "1e999"})
        EXPECT_FALSE(ParseFieldNumber(bad).has_value()) << bad;
    // Whole numbers are written without a decimal point, so text comparisons such as "100" in the
    // panel tests hold. A tiny negative value rounds to zero and must lose its sign too, or the
    // field would read "-0".
    EXPECT_EQ(FormatFieldNumber(100), "100");
    EXPECT_EQ(FormatFieldNumber(12.5), "12.5");
    EXPECT_EQ(FormatFieldNumber(-0.0001), "0");
}

// ---- in a host ---------------------------------------------------------------------------

class OpaquelHost : public ::testing::Test {
protected:
    OpaquelHost() : m_host(WithOpaquel()) {}
    // Each step needs the one before it: the document gives the database, the database takes the
    // spread and the swatch, and the frames need both. A fatal failure here makes the test
    // framework skip the test body, so the tests may use these members unchecked.
    void SetUp() override
    {
        ASSERT_TRUE(m_host.Loaded()) << m_host.LoadError();
        m_doc = m_host.NewDocument();
        m_db = m_doc.GetDataBase();
        ASSERT_NE(m_db, nullptr);
        m_spread = m_host.NewSpread(m_db);
        m_red = m_host.NewSwatch(m_db, "Red", false, kColorSpaceKindRGB, {1, 0, 0});
        m_a = m_host.NewFrame(m_db, m_spread, {20, 20, 120, 100}, m_red);
        m_b = m_host.NewFrame(m_db, m_spread, {150, 40, 260, 160}, m_red);
    }
    // Runs before the members are destroyed, so the panel is hidden and released while the host is
    // still up. Tests that never call ShowPanel leave m_panel null and skip the hiding.
    void TearDown() override
    {
        if (m_panel)
            vistrel::ShowPalettePanel(m_panel, false);
        m_panel = InterfacePtr<IControlView>();
    }

    UIDList Both() const { return UIDList(m_db, {m_a, m_b}); }
    // An empty list means that nothing is to be selected and takes the DeselectAll path. Tests
    // write that as UIDList(m_db), a list with a database but no items.
    void Select(const UIDList& items)
    {
        InterfacePtr<ISelectionManager> sel(m_host.Host().ApplicationObject(), ISelectionManager::kDefaultIID);
        ASSERT_TRUE(sel);
        if (items.IsEmpty())
            sel->DeselectAll();
        else
            sel->SelectItems(items);
    }
    // Reaches the attribute suite through the current selection, so what it reads depends on the
    // last Select. The pointer may come back null, and the readers below test it before asking for
    // a value.
    InterfacePtr<T> Suite()
    {
        InterfacePtr<ISelectionManager> sel(m_host.Host().ApplicationObject(), ISelectionManager::kDefaultIID);
        InterfacePtr<IZelUnknown> abstract(sel->QueryAbstractSelection());
        return InterfacePtr<T>(abstract, T::kDefaultIID);
    }
    // One item's value of a real kind as the suite reads it (the default
    // when the item has none); the selection is left on that item.
    double Real(UID item, T::AttributeType type, double otherwise)
    {
        // This replaces the test's selection. A test that goes on to edit both frames has to call
        // Select(Both()) again first, or its edit reaches only the item read last.
        Select(UIDList(m_db, {item}));
        InterfacePtr<T> suite(Suite());
        return suite && suite->GetValueCount(type) > 0 ? suite->GetRealValue(0, type) : otherwise;
    }
    // The counterpart of Real for the enumerated kinds, with the same effect on the selection.
    // Passing a fallback that no item could hold, such as -1, lets a check tell an absent value
    // from a stored 0.
    int32_t Enum(UID item, T::AttributeType type, int32_t otherwise)
    {
        Select(UIDList(m_db, {item}));
        InterfacePtr<T> suite(Suite());
        return suite && suite->GetValueCount(type) > 0 ? suite->GetEnumValue(0, type) : otherwise;
    }
    // Looked up on first use and kept for the rest of the test. The plain pointer returned is
    // borrowed from m_dialogs, so callers must not release it.
    IDialogMgr* Dialogs()
    {
        if (!m_dialogs)
            m_dialogs = InterfacePtr<IDialogMgr>(m_host.Host().ApplicationObject(), IDialogMgr::kDefaultIID);
        return m_dialogs.get();
    }
    vistrel::DialogScript& Script() { return *vistrel::TheDialogScript(m_host.Host()); }

    // The panel, built from its view and shown.
    void ShowPanel()
    {
        // 501 is the resource type of views. A failed assertion in this helper returns from the
        // helper only, and the calling test would carry on without a panel.
        m_panel = InterfacePtr<IControlView>(Dialogs()->CreateWidgetFromView(RsrcSpec{0, kOpaquelPluginID, 501, kTransparencyPanelView}));
        ASSERT_TRUE(m_panel);
        ASSERT_TRUE(vistrel::ShowPalettePanel(m_panel, true));
    }
    // Works only after ShowPanel. The pointer is borrowed from the panel, and the readers below
    // use it without a null check, so they must be given IDs that the panel really has.
    IControlView* Widget(WidgetID id)
    {
        InterfacePtr<IPanelControlData> panel(m_panel, IPanelControlData::kDefaultIID);
        return panel ? panel->FindWidget(id) : nullptr;
    }
    // Answers -1 both for mixed blend modes and for a disabled panel, so a test that needs to tell
    // them apart must look at Enabled as well.
    int32_t Row() { return InterfacePtr<IDropDownListController>(Widget(kBlendModeWidget), IDropDownListController::kDefaultIID)->GetSelected(); }
    // Blank text likewise stands for differing opacities or for a disabled panel; a selection
    // without any opacity of its own reads "100".
    std::string Opacity() { return InterfacePtr<ITextControlData>(Widget(kOpacityWidget), ITextControlData::kDefaultIID)->GetString().GetPlatformString(); }
    State Box(WidgetID id) { return InterfacePtr<ITriStateControlData>(Widget(id), ITriStateControlData::kDefaultIID)->GetState(); }
    bool Enabled(WidgetID id) { return Widget(id)->IsEnabled(); }
    // The slider is another interface on the opacity field's own widget, which is why it is looked
    // up under the same ID as the text.
    InterfacePtr<IPopupSlider> Slider() { return InterfacePtr<IPopupSlider>(Widget(kOpacityWidget), IPopupSlider::kDefaultIID); }

    // Declared first, so it is destroyed last: the interface pointers further down are released
    // while the host that made their objects still exists.
    XPHost m_host;
    UIDRef m_doc;
    IDataBase* m_db = nullptr;
    UID m_spread, m_red, m_a, m_b;
    InterfacePtr<IDialogMgr> m_dialogs;
    InterfacePtr<IControlView> m_panel;
};

// ---- the transparency panel ---------------------------------------------------------------

using TransparencyPanel = OpaquelHost;

TEST_F(TransparencyPanel, ShowsMixedValuesBlankAndAbsentOnesAsTheDefaults)
{
    // The four numbers of a and b are blend mode, opacity, knockout and isolation, in that order.
    // Only the kinds listed are applied to the frames; the other numbers are fillers, so the first
    // case leaves both frames with no attribute at all.
    struct Case {
        const char* what;
        CXPTransparencyData a, b;
        std::vector<T::AttributeType> kinds;
        int32_t row;
        std::string opacity;
        State knockout, isolation;
    };
    const std::vector<Case> cases = {
        {"none: Normal, 100", {}, {}, {}, 0, "100", ITriStateControlData::kUnselected, ITriStateControlData::kUnselected},
        {"opacities 50 and 80", {0, 50, 0, 0}, {0, 80, 0, 0}, {T::kOpacity}, 0, "", ITriStateControlData::kUnselected,
         ITriStateControlData::kUnselected},
        {"Multiply and Screen", {1, 100, 0, 0}, {2, 100, 0, 0}, {T::kBlendMode}, -1, "100",
         ITriStateControlData::kUnselected, ITriStateControlData::kUnselected},
        {"knockout on one", {0, 100, kTrue, 0}, {0, 100, kFalse, 0}, {T::kKnockoutGroup}, 0, "100",
         ITriStateControlData::kUnknown, ITriStateControlData::kUnselected},
        {"both isolated, 40", {0, 40, 0, kTrue}, {0, 40, 0, kTrue}, {T::kOpacity, T::kIsolationGroup}, 0, "40",
         ITriStateControlData::kUnselected, ITriStateControlData::kSelected},
        {"both Luminosity", {15, 100, 0, 0}, {15, 100, 0, 0}, {T::kBlendMode}, 19, "100",
         ITriStateControlData::kUnselected, ITriStateControlData::kUnselected},
    };
    // The panel is built once and stays up through all the cases, so each one also checks that it
    // reloads when the selection changes and keeps nothing from the case before.
    ShowPanel();
    for (const Case& c : cases) {
        // New frames for each case, since attributes applied earlier would stay on the old ones.
        // Reusing them would leave the "knockout on one" case with the blend modes of the case
        // before it.
        const UID a = m_host.NewFrame(m_db, m_spread, {0, 0, 10, 10});
        const UID b = m_host.NewFrame(m_db, m_spread, {20, 0, 30, 10});
        if (!c.kinds.empty()) {
            ASSERT_EQ(m_host.ApplyTransparency(UIDList(m_db, {a}), c.a, {c.kinds.begin(), c.kinds.end()}), 0);
            ASSERT_EQ(m_host.ApplyTransparency(UIDList(m_db, {b}), c.b, {c.kinds.begin(), c.kinds.end()}), 0);
        }
        Select(UIDList(m_db, {a, b}));
        // Each control has its own sign for mixed values: row -1, blank text, or a box in the
        // unknown state. Opacities 50 and 80 give a blank field, while blend mode, which neither
        // frame has, still shows row 0.
        EXPECT_EQ(Row(), c.row) << c.what;
        EXPECT_EQ(Opacity(), c.opacity) << c.what;
        EXPECT_EQ(Box(kKnockoutGroupWidget), c.knockout) << c.what;
        EXPECT_EQ(Box(kIsolationGroupWidget), c.isolation) << c.what;
        // Mixed values must not disable a control, because editing it is how the user gives all
        // the selected items one value.
        for (WidgetID id : {kBlendModeWidget, kOpacityWidget, kKnockoutGroupWidget, kIsolationGroupWidget})
            EXPECT_TRUE(Enabled(id)) << c.what;
    }
}

TEST_F(TransparencyPanel, EachEditIsOneStepAndASeparatorAppliesNormal)
{
    // Starting from Multiply makes the separator edit below visible. Frames already at Normal
    // would read 0 afterwards whether or not anything had been applied.
    ASSERT_EQ(m_host.ApplyTransparency(Both(), {1, 100, 0, 0}, {T::kBlendMode}), 0);
    ShowPanel();
    Select(Both());
    EXPECT_EQ(Row(), BlendModeToListIndex(1));

    int32_t undos = Undos();
    // Row 7 is one of the separators. Choosing a row or setting a box is enough to start the edit,
    // whereas the text field further down needs a separate Change call on its subject.
    InterfacePtr<IDropDownListController>(Widget(kBlendModeWidget), IDropDownListController::kDefaultIID)->Select(7, kTrue);
    EXPECT_EQ(Undos(), undos + 1);
    EXPECT_EQ(UndoName(), "Set Transparency Attributes");
    EXPECT_EQ(Enum(m_a, T::kBlendMode, 0), 0) << "a separator row applies Normal";
    EXPECT_EQ(Enum(m_b, T::kBlendMode, 0), 0);

    // The reads above left only the second frame selected, so both are selected again before the
    // next edit.
    Select(Both());
    undos = Undos();
    InterfacePtr<ITriStateControlData>(Widget(kKnockoutGroupWidget), ITriStateControlData::kDefaultIID)
        ->SetState(ITriStateControlData::kSelected, kTrue);
    EXPECT_EQ(Undos(), undos + 1);
    Select(Both());
    EXPECT_EQ(Box(kKnockoutGroupWidget), ITriStateControlData::kSelected) << "the panel reloads after the change";

    // A typed opacity applies when it is a number from 0 to 100.
    undos = Undos();
    // One text of each kind that must be refused: not a number, above the range, below it, and
    // blank. The undo count is compared once after the loop, so a single wrongly applied text is
    // enough to fail it.
    for (const char* bad : {"abc", "140", "-3", ""}) {
        InterfacePtr<ITextControlData>(Widget(kOpacityWidget), ITextControlData::kDefaultIID)->SetString(ZelString(bad));
        // SetString only changes the text. The panel acts on the Change sent through the widget's
        // subject, as it would on a finished entry, so without this line the loop would test
        // nothing.
        InterfacePtr<ISubject>(Widget(kOpacityWidget), ISubject::kDefaultIID)->Change(ClassID(0), ITextControlData::kDefaultIID, nullptr);
    }
    EXPECT_EQ(Undos(), undos) << "no valid opacity, nothing applied";
    InterfacePtr<ITextControlData>(Widget(kOpacityWidget), ITextControlData::kDefaultIID)->SetString(ZelString("35"));
    InterfacePtr<ISubject>(Widget(kOpacityWidget), ISubject::kDefaultIID)->Change(ClassID(0), ITextControlData::kDefaultIID, nullptr);
    EXPECT_EQ(Undos(), undos + 1);
    EXPECT_DOUBLE_EQ(Real(m_b, T::kOpacity, 100), 35);

    // The panel follows the undo and the redo at once, the selection kept.
    ASSERT_EQ(XPHost::Cmds()->Undo(), 0);
    // Real above left the second frame selected alone, so the field shows that frame's opacity
    // here and after the redo. Nothing is selected anew in between, which means the panel must
    // have reloaded by itself.
    EXPECT_EQ(Opacity(), "100");
    ASSERT_EQ(XPHost::Cmds()->Redo(), 0);
    EXPECT_EQ(Opacity(), "35");
    ASSERT_EQ(XPHost::Cmds()->Undo(), 0);
    // Selecting both frames checks them together: if the undo had missed one, 35 and 100 would be
    // mixed and the field would be blank.
    Select(Both());
    EXPECT_EQ(Opacity(), "100");
}

TEST_F(TransparencyPanel, ASliderDragIsOneStepAndNoneWhenItReturns)
{
    ShowPanel();
    Select(Both());
    ASSERT_EQ(Opacity(), "100");
    const int32_t undos = Undos();

    // A drag is one BeginDrag, any number of DragTo calls and one EndDrag. The opacities change
    // during the moves, but the undo step is settled only at the end.
    Slider()->BeginDrag();
    Slider()->DragTo(70);
    EXPECT_DOUBLE_EQ(Real(m_a, T::kOpacity, 100), 70) << "applied live while dragging";
    // Reading the live value selected the first frame alone in the middle of the drag, so the
    // selection of both is put back before the drag goes on.
    Select(Both());
    Slider()->DragTo(40);
    // The drag passes through 70 and 40 and ends on the 100 it started from. Only the start and
    // end values decide whether there is a step, not the moves between.
    Slider()->DragTo(100);
    Slider()->EndDrag();
    EXPECT_EQ(Undos(), undos) << "back where it began: no step";
    EXPECT_DOUBLE_EQ(Real(m_a, T::kOpacity, 100), 100);

    Select(Both());
    Slider()->BeginDrag();
    // Three moves, yet the count may grow by one only. A step for each move would make it three,
    // and the single Undo below would then stop at 60 instead of 100.
    for (double v : {90.0, 60.0, 40.0})
        Slider()->DragTo(v);
    Slider()->EndDrag();
    EXPECT_EQ(Undos(), undos + 1);
    EXPECT_EQ(UndoName(), "Set Transparency Attributes");
    EXPECT_DOUBLE_EQ(Real(m_a, T::kOpacity, 100), 40);
    EXPECT_DOUBLE_EQ(Real(m_b, T::kOpacity, 100), 40);
    EXPECT_GE(Script().WaitCursors(), 2) << "the busy cursor while dragging";

    ASSERT_EQ(XPHost::Cmds()->Undo(), 0);
    EXPECT_DOUBLE_EQ(Real(m_a, T::kOpacity, 100), 100) << "the whole drag undone at once";
}

TEST_F(TransparencyPanel, HidingThePanelDuringADragLeavesNoHalfStep)
{
    ShowPanel();
    Select(Both());
    const int32_t undos = Undos();
    Slider()->BeginDrag();
    Slider()->DragTo(25);
    // The panel goes away with no EndDrag sent, so hiding it has to close the drag itself. It does
    // so by giving up the change: the opacity is back at 100 and the undo count is as before.
    ASSERT_TRUE(vistrel::ShowPalettePanel(m_panel, false));
    EXPECT_EQ(Undos(), undos);
    EXPECT_DOUBLE_EQ(Real(m_a, T::kOpacity, 100), 100);
    ASSERT_TRUE(vistrel::ShowPalettePanel(m_panel, true));
}

TEST_F(TransparencyPanel, ATextSelectionOrNoneDisablesAndClears)
{
    ShowPanel();
    // All three values differ from the defaults. A panel that merely kept the old values, or that
    // fell back to Normal and 100, would therefore fail the checks for cleared controls below.
    ASSERT_EQ(m_host.ApplyTransparency(Both(), {2, 60, kTrue, 0}, {T::kBlendMode, T::kOpacity, T::kKnockoutGroup}), 0);
    Select(Both());
    ASSERT_EQ(Opacity(), "60");

    // Text cannot be selected through Select, which takes page items, so a story is made and two
    // of its three characters are selected by a command.
    const UIDRef story(m_db, host::NewStory(m_db));
    InterfacePtr<ITextModel>(story, ITextModel::kDefaultIID)->Insert(0, WideString(u"abc"));
    RangeData range;
    range.start = 0;
    range.end = 2;
    InterfacePtr<ICommand> cmd(Utils<ISelectionCmdUtils>()->MakeSelectTextCmd(range, story));
    ASSERT_TRUE(cmd);
    ASSERT_EQ(XPHost::Cmds()->ProcessCommand(cmd), 0);
    for (WidgetID id : {kBlendModeWidget, kOpacityLabelWidget, kOpacityWidget, kKnockoutGroupWidget, kIsolationGroupWidget})
        EXPECT_FALSE(Enabled(id)) << id.Get();
    // Cleared is not the same as default: the list has no row and the opacity is blank, where page
    // items without attributes would show Normal and 100. The knockout box drops the check it had
    // for the two frames.
    EXPECT_EQ(Row(), -1);
    EXPECT_EQ(Opacity(), "");
    EXPECT_EQ(Box(kKnockoutGroupWidget), ITriStateControlData::kUnselected);

    // A change while disabled applies nothing.
    const int32_t undos = Undos();
    // Row 2 holds a real mode other than Normal, so the unchanged undo count shows that the edit
    // was refused and not that it made no difference.
    InterfacePtr<IDropDownListController>(Widget(kBlendModeWidget), IDropDownListController::kDefaultIID)->Select(2, kTrue);
    EXPECT_EQ(Undos(), undos);

    // Selecting a frame again brings back its stored 60, so clearing the controls changed only the
    // display and not the item.
    Select(UIDList(m_db, {m_a}));
    EXPECT_TRUE(Enabled(kOpacityWidget));
    EXPECT_EQ(Opacity(), "60");
    Select(UIDList(m_db));
    EXPECT_FALSE(Enabled(kOpacityWidget)) << "nothing selected";
}

// ---- the feather dialog -------------------------------------------------------------------

class FeatherDialog : public OpaquelHost {
protected:
    // Runs the dialog against the answer; the dialog (its widgets as they
    // were left) for the checks after.
    InterfacePtr<IDialog> Run(vistrel::DialogAnswer answer)
    {
        // The answer must be queued before Open, because a modal dialog runs to its end inside
        // that call. An answer that names no button to press is taken as OK.
        Script().Expect(std::move(answer));
        InterfacePtr<IDialog> dialog(Dialogs()->CreateNewDialog(RsrcSpec{0, kOpaquelPluginID, 501, kFeatherDialogView},
                                                                IDialogMgr::kModal));
        // EXPECT is used here because the framework's ASSERT macros return without a value and so
        // cannot stand in a function that returns one. The null test that follows keeps a failed
        // creation from being opened.
        EXPECT_TRUE(dialog);
        if (dialog)
            (void)dialog->Open();
        return dialog;
    }
    // The widget is borrowed from the dialog's panel, so the dialog pointer returned by Run has to
    // be kept for as long as the widget is in use.
    static IControlView* In(IDialog* dialog, WidgetID id) { return dialog->GetDialogPanel()->FindWidget(id); }
    static std::string Text(IDialog* d, WidgetID id)
    {
        return InterfacePtr<ITextControlData>(In(d, id), ITextControlData::kDefaultIID)->GetString().GetPlatformString();
    }
    // Makes one step for an answer's steps list, which is played in order. The preview tests need
    // that order, since a text typed before the preview box is checked is a different case from
    // one typed after it.
    static vistrel::DialogStep Type(WidgetID id, std::string text)
    {
        vistrel::DialogStep s;
        s.kind = vistrel::DialogStep::kType;
        s.widget = id;
        s.text = std::move(text);
        return s;
    }
    static vistrel::DialogStep Check(WidgetID id, State state)
    {
        vistrel::DialogStep s;
        s.kind = vistrel::DialogStep::kCheck;
        s.widget = id;
        s.value = state;
        return s;
    }
    // Gives all the items the same feather, with each of the three kinds written explicitly. Mode
    // 3 is a feather switched on and mode 0 one switched off.
    void Feather(const UIDList& items, int32_t mode, double width, int32_t corners)
    {
        CXPVignetteData d;
        d.mode = mode;
        d.width = width;
        d.corners = corners;
        ASSERT_EQ(m_host.ApplyVignette(items, d, {T::kVignetteMode, T::kVignetteWidth, T::kVignetteCorners}), 0);
    }
};

TEST_F(FeatherDialog, OpensOnNoFeatherWithTheDefaultsAndOptionsDisabled)
{
    Select(Both());
    vistrel::DialogAnswer cancel;
    cancel.press = kCancelButtonWidgetID;
    InterfacePtr<IDialog> d(Run(cancel));
    ASSERT_TRUE(d);
    EXPECT_EQ(d->GetTitle().GetPlatformString(), "Feather");
    EXPECT_EQ(InterfacePtr<ITriStateControlData>(In(d, kFeatherCheckBoxWidget), ITriStateControlData::kDefaultIID)->GetState(),
              ITriStateControlData::kUnselected);
    // Neither frame has a feather, so the width and the corners come from the defaults. They are
    // filled in although the options are disabled, ready for the moment the box is checked.
    EXPECT_EQ(Text(d, kFeatherWidthWidget), "9");
    EXPECT_EQ(InterfacePtr<IDropDownListController>(In(d, kFeatherCornersWidget), IDropDownListController::kDefaultIID)
                  ->GetItem(2).GetPlatformString(),
              "Diffused");
    EXPECT_EQ(InterfacePtr<IDropDownListController>(In(d, kFeatherCornersWidget), IDropDownListController::kDefaultIID)->GetSelected(), 2);
    for (WidgetID id : {kFeatherWidthWidget, kFeatherCornersWidget, kFeatherWidthLabelWidget})
        EXPECT_FALSE(In(d, id)->IsEnabled()) << id.Get();
    EXPECT_TRUE(In(d, kPreviewCheckBoxWidgetID)->IsEnabled()) << "page items take a preview";
}

TEST_F(FeatherDialog, MixedWidthsStayBlankAndOnlyWhatWasEditedApplies)
{
    // Only the widths differ. Mode and corners agree on both frames, so the blank width field can
    // come from nothing but 5 against 10.
    Feather(UIDList(m_db, {m_a}), 3, 5, 0);
    Feather(UIDList(m_db, {m_b}), 3, 10, 0);
    Select(Both());
    const int32_t undos = Undos();
    vistrel::DialogAnswer ok;
    // The corners are the one thing edited. Both frames start at corners 0 and must end at 1,
    // while the blank width is skipped and leaves 5 and 10 where they were.
    ok.pick = {{kFeatherCornersWidget, 1}};
    InterfacePtr<IDialog> d(Run(ok));
    EXPECT_EQ(Script().Transcripts().back().shown.size(), 8u);
    EXPECT_EQ(Text(d, kFeatherWidthWidget), "") << "widths 5 and 10";
    EXPECT_EQ(Undos(), undos + 1);
    EXPECT_EQ(UndoName(), "Set Vignette Parameters");
    EXPECT_DOUBLE_EQ(Real(m_a, T::kVignetteWidth, 0), 5);
    EXPECT_DOUBLE_EQ(Real(m_b, T::kVignetteWidth, 0), 10);
    EXPECT_EQ(Enum(m_a, T::kVignetteCorners, -1), 1);
    EXPECT_EQ(Enum(m_b, T::kVignetteCorners, -1), 1);
}

TEST_F(FeatherDialog, TheBoxWritesModeThreeOnAndZeroOff)
{
    struct Case {
        const char* what;
        int32_t before;
        State box;
        int32_t after;
    };
    const std::vector<Case> cases = {
        {"on", 0, ITriStateControlData::kSelected, 3},
        {"off", 3, ITriStateControlData::kUnselected, 0},
    };
    for (const Case& c : cases) {
        // The frames carry a width of 12 even when the mode is 0, so the "on" case also shows that
        // the dialog takes the stored width instead of its default of 9.
        Feather(Both(), c.before, 12, 2);
        Select(Both());
        vistrel::DialogAnswer ok;
        ok.check = {{kFeatherCheckBoxWidget, c.box}};
        InterfacePtr<IDialog> d(Run(ok));
        // The dialog is already closed, but its widgets keep the state they were left in, so the
        // check sees whether the options followed the box during the run.
        EXPECT_EQ(In(d, kFeatherWidthWidget)->IsEnabled(), c.box == ITriStateControlData::kSelected) << c.what;
        EXPECT_EQ(Enum(m_a, T::kVignetteMode, -1), c.after) << c.what;
        EXPECT_DOUBLE_EQ(Real(m_b, T::kVignetteWidth, 0), 12) << c.what;
    }
}

TEST_F(FeatherDialog, PreviewReplacesOneStepCancelPutsItBackOkKeepsOne)
{
    Feather(Both(), 3, 5, 2);
    // Cancel runs first and OK second. The OK pass ends with an Undo, so both passes, and the part
    // after the loop, start from a width of 5.
    for (WidgetID press : {kCancelButtonWidgetID, kOKButtonWidgetID}) {
        Select(Both());
        const int32_t undos = Undos();
        vistrel::DialogAnswer answer;
        answer.press = press;
        // Two widths are typed with the preview on. The preview of 30 has to take the place of the
        // one of 20; stacked on it, OK would leave two steps instead of one.
        answer.steps = {Check(kPreviewCheckBoxWidgetID, ITriStateControlData::kSelected), Type(kFeatherWidthWidget, "20"),
                        Type(kFeatherWidthWidget, "30")};
        InterfacePtr<IDialog> d(Run(answer));
        if (press == kCancelButtonWidgetID) {
            EXPECT_EQ(Undos(), undos) << "Cancel";
            EXPECT_DOUBLE_EQ(Real(m_a, T::kVignetteWidth, 0), 5);
            // An unchanged undo count would also fit a dialog that previewed nothing. The step
            // left to redo shows that a preview was applied and then undone.
            EXPECT_TRUE(XPHost::Cmds()->CanRedo()) << "the preview had been applied";
        } else {
            EXPECT_EQ(Undos(), undos + 1) << "OK: the previews leave one step";
            EXPECT_EQ(UndoName(), "Set Vignette Parameters");
            EXPECT_DOUBLE_EQ(Real(m_a, T::kVignetteWidth, 0), 30);
            ASSERT_EQ(XPHost::Cmds()->Undo(), 0);
            // One Undo leads straight to 5. Reading 20 here would mean that the first preview had
            // left a step of its own.
            EXPECT_DOUBLE_EQ(Real(m_b, T::kVignetteWidth, 0), 5);
        }
    }

    // Switching the preview off puts the page back at once.
    Select(Both());
    const int32_t undos = Undos();
    vistrel::DialogAnswer off;
    off.press = kCancelButtonWidgetID;
    // With the preview off again, the 50 is only text in a field, and Cancel then drops it.
    off.steps = {Check(kPreviewCheckBoxWidgetID, ITriStateControlData::kSelected), Type(kFeatherWidthWidget, "44"),
                 Check(kPreviewCheckBoxWidgetID, ITriStateControlData::kUnselected), Type(kFeatherWidthWidget, "50")};
    InterfacePtr<IDialog> d(Run(off));
    EXPECT_EQ(Undos(), undos);
    EXPECT_DOUBLE_EQ(Real(m_a, T::kVignetteWidth, 0), 5);
}

TEST_F(FeatherDialog, WithoutPageItemsThePreviewIsOff)
{
    Select(UIDList(m_db));
    const int32_t undos = Undos();
    vistrel::DialogAnswer answer;
    answer.press = kCancelButtonWidgetID;
    // The same steps that give a preview when frames are selected; with nothing selected they must
    // apply nothing.
    answer.steps = {Check(kPreviewCheckBoxWidgetID, ITriStateControlData::kSelected), Type(kFeatherWidthWidget, "20")};
    InterfacePtr<IDialog> d(Run(answer));
    EXPECT_EQ(Undos(), undos);
    // The fixture undoes nothing itself, so anything to redo could come only from a preview taken
    // back on Cancel. The box's own state cannot serve as proof, since it is restored when the
    // dialog closes.
    EXPECT_FALSE(XPHost::Cmds()->CanRedo()) << "nothing was previewed";
    EXPECT_TRUE(In(d, kPreviewCheckBoxWidgetID)->IsEnabled()) << "given back its state when the dialog closes";
}

TEST_F(FeatherDialog, AWidthOutOfRangeKeepsTheDialogFromApplying)
{
    Feather(Both(), 3, 5, 2);
    Select(Both());
    const int32_t undos = Undos();
    vistrel::DialogAnswer ok;
    ok.type = {{kFeatherWidthWidget, "1001"}};
    InterfacePtr<IDialog> d(Run(ok));
    // The answer asked for OK. A recorded Cancel means that the dialog refused to close with 1001
    // in the field and the script then had to leave it the other way.
    EXPECT_EQ(Script().Transcripts().back().pressed, kCancelButtonWidgetID);
    EXPECT_EQ(Undos(), undos);
}

// ---- the drop shadow dialog ---------------------------------------------------------------

class DropShadowDialog : public FeatherDialog {
protected:
    InterfacePtr<IDialog> RunShadow(vistrel::DialogAnswer answer)
    {
        Script().Expect(std::move(answer));
        InterfacePtr<IDialog> dialog(Dialogs()->CreateNewDialog(RsrcSpec{0, kOpaquelPluginID, 501, kDropShadowDialogView},
                                                                IDialogMgr::kModal));
        EXPECT_TRUE(dialog);
        if (dialog)
            (void)dialog->Open();
        return dialog;
    }
    // The tests below rely on the fixed values: vertical offset 4, opacity 50 and blur 2. Only the
    // horizontal offset and the colour vary between calls, and an invalid colour UID leaves the
    // colour kind out altogether.
    void Shadow(const UIDList& items, double x, UID color)
    {
        transparency::CXPDropShadowData d;
        d.mode = 1;
        d.blendMode = 0;
        d.xOffset = x;
        d.yOffset = 4;
        d.opacity = 50;
        d.blurRadius = 2;
        d.color = color;
        std::vector<int> kinds = {T::kDropShadowMode, T::kDropShadowBlendMode, T::kDropShadowXOffset, T::kDropShadowYOffset,
                                  T::kDropShadowOpacity, T::kDropShadowBlurRadius};
        if (color != kInvalidUID)
            kinds.push_back(T::kDropShadowColor);
        ASSERT_EQ(m_host.ApplyShadow(items, d, kinds), 0);
    }
    // Blank text is a real result, meaning mixed values, so a widget missing from the transcript
    // answers "(none)" and cannot be mistaken for it.
    static std::string Shown(const vistrel::DialogTranscript& t, WidgetID id)
    {
        for (const auto& [w, text] : t.shown)
            if (w == id)
                return text;
        return "(none)";
    }
    // Selects the item like Real and Enum, and answers the invalid UID for an item without a
    // shadow colour.
    UID ShadowColor(UID item)
    {
        Select(UIDList(m_db, {item}));
        InterfacePtr<T> suite(Suite());
        return suite && suite->GetValueCount(T::kDropShadowColor) > 0 ? suite->GetUIDValue(0, T::kDropShadowColor) : kInvalidUID;
    }
    vistrel::DialogAnswer Cancel()
    {
        vistrel::DialogAnswer a;
        a.press = kCancelButtonWidgetID;
        return a;
    }
};

TEST_F(DropShadowDialog, OpensOnNoShadowWithTheDefaults)
{
    Select(Both());
    InterfacePtr<IDialog> d(RunShadow(Cancel()));
    ASSERT_TRUE(d);
    const vistrel::DialogTranscript& t = Script().Transcripts().back();
    EXPECT_EQ(t.title, "Drop Shadow");
    // The transcript writes a check box as its mark and its label, with the access key's ampersand
    // left in, so the expected text has to contain it.
    EXPECT_EQ(Shown(t, kDSCheckBoxWidget), "[ ] &Drop Shadow");
    EXPECT_EQ(Shown(t, kDSBlendModeWidget), "Multiply");
    EXPECT_EQ(Shown(t, kDSOpacityWidget), "75");
    EXPECT_EQ(Shown(t, kDSXOffsetWidget), "7");
    EXPECT_EQ(Shown(t, kDSYOffsetWidget), "7");
    EXPECT_EQ(Shown(t, kDSBlurWidget), "5");
    EXPECT_EQ(Shown(t, kDSColorListWidget), "Black") << "the default shadow colour";
    // As in the feather dialog, the defaults are shown while the options stay disabled, because
    // the box that switches the shadow on is not checked.
    for (WidgetID id : {kDSBlendModeWidget, kDSOpacityWidget, kDSXOffsetWidget, kDSBlurWidget, kDSColorListWidget})
        EXPECT_FALSE(In(d, id)->IsEnabled()) << id.Get();
}

TEST_F(DropShadowDialog, ABlankOffsetLeavesEachItemsOwn)
{
    Shadow(UIDList(m_db, {m_a}), 3, m_red);
    Shadow(UIDList(m_db, {m_b}), 9, m_red);
    Select(Both());
    const int32_t undos = Undos();
    vistrel::DialogAnswer ok;
    // Only the blur is typed. It must reach both frames as 11 while the blank horizontal offset, 3
    // on one and 9 on the other, is left out of what is applied.
    ok.type = {{kDSBlurWidget, "11"}};
    InterfacePtr<IDialog> d(RunShadow(ok));
    const vistrel::DialogTranscript& t = Script().Transcripts().back();
    EXPECT_EQ(Shown(t, kDSXOffsetWidget), "");
    EXPECT_EQ(Shown(t, kDSYOffsetWidget), "4");
    EXPECT_EQ(Shown(t, kDSCheckBoxWidget), "[x] &Drop Shadow");
    EXPECT_EQ(Shown(t, kDSColorListWidget), "Red");
    EXPECT_EQ(Undos(), undos + 1);
    EXPECT_EQ(UndoName(), "Set Drop Shadow Parameters");
    EXPECT_DOUBLE_EQ(Real(m_a, T::kDropShadowXOffset, 0), 3);
    EXPECT_DOUBLE_EQ(Real(m_b, T::kDropShadowXOffset, 0), 9);
    EXPECT_DOUBLE_EQ(Real(m_a, T::kDropShadowBlurRadius, 0), 11);
    EXPECT_DOUBLE_EQ(Real(m_b, T::kDropShadowBlurRadius, 0), 11);
}

TEST_F(DropShadowDialog, DifferentColoursShowMixedUntilOneIsChosen)
{
    const UID blue = m_host.NewSwatch(m_db, "Blue", false, kColorSpaceKindRGB, {0, 0, 1});
    Shadow(UIDList(m_db, {m_a}), 3, m_red);
    Shadow(UIDList(m_db, {m_b}), 3, blue);
    Select(Both());
    // OK without a choice: each keeps its colour.
    vistrel::DialogAnswer ok;
    // A new blur gives OK something to apply. The colours therefore have to survive a real change,
    // not just a dialog that had nothing to do.
    ok.type = {{kDSBlurWidget, "6"}};
    InterfacePtr<IDialog> d(RunShadow(ok));
    EXPECT_EQ(Shown(Script().Transcripts().back(), kDSColorListWidget), "Mixed");
    EXPECT_EQ(ShadowColor(m_a), m_red);
    EXPECT_EQ(ShadowColor(m_b), blue);

    Select(Both());
    // The row is found by name in the list of the dialog just closed. The index is still good for
    // the next one, because the colours still differ and the list opens with the same extra
    // entries.
    InterfacePtr<IDropDownListController> rows(In(d, kDSColorListWidget), IDropDownListController::kDefaultIID);
    int32_t blueRow = -1;
    for (int32_t i = 0; i < rows->Count(); ++i)
        if (rows->GetItem(i).GetPlatformString() == "Blue")
            blueRow = i;
    ASSERT_GE(blueRow, 0);
    vistrel::DialogAnswer choose;
    vistrel::DialogStep pick;
    pick.kind = vistrel::DialogStep::kPick;
    pick.widget = kDSColorListWidget;
    pick.value = blueRow;
    choose.steps = {pick};
    InterfacePtr<IDialog> again(RunShadow(choose));
    InterfacePtr<IDropDownListController> after(In(again, kDSColorListWidget), IDropDownListController::kDefaultIID);
    // Once a colour is chosen the extra entries are gone and the rows have moved up, so blueRow no
    // longer fits this list. The selected row is compared by its text instead.
    for (int32_t i = 0; i < after->Count(); ++i)
        EXPECT_NE(after->GetItem(i).GetPlatformString(), "Mixed") << "the blank and Mixed entries went";
    EXPECT_EQ(after->GetItem(after->GetSelected()).GetPlatformString(), "Blue");
    EXPECT_EQ(ShadowColor(m_a), blue);
    EXPECT_EQ(ShadowColor(m_b), blue);

    // The same colour on both shows that colour.
    Select(Both());
    // The run before gave both frames blue, so the list has one colour to show and opens on its
    // name instead of "Mixed".
    InterfacePtr<IDialog> same(RunShadow(Cancel()));
    EXPECT_EQ(Shown(Script().Transcripts().back(), kDSColorListWidget), "Blue");
}

TEST_F(DropShadowDialog, PreviewReplacesOneStepUncheckingOrCancelPutsItBack)
{
    Shadow(Both(), 3, m_red);
    for (WidgetID press : {kCancelButtonWidgetID, kOKButtonWidgetID}) {
        Select(Both());
        // The count is taken anew in each pass, after the selection and before the dialog, so each
        // comparison covers the steps of one dialog only.
        const int32_t undos = Undos();
        vistrel::DialogAnswer answer;
        answer.press = press;
        answer.steps = {Check(kDSPreviewWidget, ITriStateControlData::kSelected), Type(kDSBlurWidget, "12"),
                        Type(kDSBlurWidget, "14")};
        InterfacePtr<IDialog> d(RunShadow(answer));
        if (press == kCancelButtonWidgetID) {
            EXPECT_EQ(Undos(), undos);
            EXPECT_DOUBLE_EQ(Real(m_a, T::kDropShadowBlurRadius, 0), 2);
            EXPECT_TRUE(XPHost::Cmds()->CanRedo()) << "the preview had been applied";
        } else {
            EXPECT_EQ(Undos(), undos + 1) << "OK after a preview applies nothing further";
            // The blur is 14, the last one typed, and it comes from the preview's own step: OK
            // keeps that step as the result and does not apply the values a second time.
            EXPECT_DOUBLE_EQ(Real(m_a, T::kDropShadowBlurRadius, 0), 14);
            ASSERT_EQ(XPHost::Cmds()->Undo(), 0);
            EXPECT_DOUBLE_EQ(Real(m_b, T::kDropShadowBlurRadius, 0), 2);
        }
    }
    Select(Both());
    const int32_t undos = Undos();
    vistrel::DialogAnswer off;
    // Here the box is unchecked before OK, so no preview is left to keep and OK has to apply the
    // -20 itself. The count still grows by one, as it does when the preview stays on.
    off.steps = {Check(kDSPreviewWidget, ITriStateControlData::kSelected), Type(kDSXOffsetWidget, "-20"),
                 Check(kDSPreviewWidget, ITriStateControlData::kUnselected)};
    off.press = kOKButtonWidgetID;
    InterfacePtr<IDialog> d(RunShadow(off));
    EXPECT_EQ(Undos(), undos + 1) << "unchecked: the preview went, OK applied once";
    EXPECT_DOUBLE_EQ(Real(m_a, T::kDropShadowXOffset, 0), -20);
}

TEST_F(DropShadowDialog, AValueOutOfItsRangeKeepsTheDialogFromApplying)
{
    Shadow(Both(), 3, m_red);
    // The offsets run from -1000 to 1000 and the blur goes up to 144, so -1000.5 and 145 lie just
    // outside. "abc" and "nan" check that text without a usable number is refused in the same way.
    const std::vector<std::pair<WidgetID, const char*>> cases = {
        {kDSXOffsetWidget, "1001"}, {kDSYOffsetWidget, "-1000.5"}, {kDSBlurWidget, "145"},
        {kDSOpacityWidget, "-1"},   {kDSOpacityWidget, "abc"},     {kDSBlurWidget, "nan"},
    };
    for (const auto& [widget, text] : cases) {
        Select(Both());
        const int32_t undos = Undos();
        vistrel::DialogAnswer ok;
        ok.type = {{widget, text}};
        InterfacePtr<IDialog> d(RunShadow(ok));
        EXPECT_EQ(Script().Transcripts().back().pressed, kCancelButtonWidgetID) << text;
        EXPECT_EQ(Undos(), undos) << text;
    }
    Select(Both());
    vistrel::DialogAnswer edge;
    // The end values themselves must pass. The blank opacity counts as not edited, unlike "abc"
    // above, so it does not hold back OK and the stored 50 stays.
    edge.type = {{kDSXOffsetWidget, "-1000"}, {kDSBlurWidget, "144"}, {kDSOpacityWidget, ""}};
    InterfacePtr<IDialog> d(RunShadow(edge));
    EXPECT_DOUBLE_EQ(Real(m_a, T::kDropShadowXOffset, 0), -1000) << "the ends are in range";
    EXPECT_DOUBLE_EQ(Real(m_b, T::kDropShadowBlurRadius, 0), 144);
    EXPECT_DOUBLE_EQ(Real(m_b, T::kDropShadowOpacity, 0), 50) << "a blank opacity leaves each item's";
}

TEST_F(DropShadowDialog, AShadowSwitchedOnWithTheDefaultsDrawsTheTransparencyGolden)
{
    const UID spread = m_host.NewSpread(m_db, {0, 0, 240, 160});
    const UID frame = m_host.NewFrame(m_db, spread, {40, 30, 160, 110}, m_red);
    Select(UIDList(m_db, {frame}));
    vistrel::DialogAnswer ok;
    // Checking the box is the only edit, so every other value of the shadow that gets drawn comes
    // from the dialog's defaults.
    ok.check = {{kDSCheckBoxWidget, ITriStateControlData::kSelected}};
    InterfacePtr<IDialog> d(RunShadow(ok));
    EXPECT_EQ(Enum(frame, T::kDropShadowMode, 0), 1);
    // The default colour is stored as the UID of the document's own black swatch, looked up here
    // through the swatch list and not by its name.
    EXPECT_EQ(ShadowColor(frame), InterfacePtr<ISwatchList>(Utils<ISwatchListUtils>()->QuerySwatchList(m_db))->GetBlackSwatchUID());
    Select(UIDList(m_db));
    const xptest::RGBImage image = xptest::RenderSpread(m_db, spread, 1.0, 240, 160, 2);
    // The picture is taken from the transparency plug-in's test data, so changing one of the
    // dialog's defaults makes this test fail even if the drawing code is untouched.
    EXPECT_TRUE(xptest::MatchesGolden(image, std::string(TRANSPARENCY_TESTDATA) + "/shadow-q2.png", 12, 38.0));
}

// ---- the Object menu's dialogs --------------------------------------------------------------

using DialogActions = OpaquelHost;

TEST_F(DialogActions, DropShadowAndFeatherNeedSelectedPageItems)
{
    InterfacePtr<IActionManager> actions(m_host.Host().ApplicationObject(), IActionManager::kDefaultIID);
    ASSERT_TRUE(actions);
    ZelString name;
    Select(UIDList(m_db));
    // The name is filled in even though the action is disabled, since a menu shows its text in
    // either state.
    EXPECT_EQ(actions->UpdateActionState(kDropShadowAction, &name), kDisabled_Unselected);
    EXPECT_EQ(name.GetPlatformString(), "&Drop Shadow...");
    // No answer is queued for this call: a disabled action has to return false without opening its
    // dialog.
    EXPECT_FALSE(actions->PerformAction(kFeatherAction));

    Select(Both());
    // The name is optional, and a caller interested only in the state passes null.
    EXPECT_EQ(actions->UpdateActionState(kDropShadowAction, nullptr), kEnabledAction);
    EXPECT_EQ(actions->UpdateActionState(kFeatherAction, &name), kEnabledAction);
    EXPECT_EQ(name.GetPlatformString(), "Feat&her...");
    vistrel::DialogAnswer cancel;
    cancel.press = kCancelButtonWidgetID;
    // Queued before the action is performed, because the dialog opens and closes within
    // PerformAction.
    Script().Expect(cancel);
    EXPECT_TRUE(actions->PerformAction(kFeatherAction));
    // Fatal on purpose: calling back() on an empty list is undefined, so the test must stop here
    // if no dialog was recorded.
    ASSERT_FALSE(Script().Transcripts().empty());
    EXPECT_EQ(Script().Transcripts().back().title, "Feather");
}

// ---- the tick-mark slider -------------------------------------------------------------------

using TickMarkSlider = OpaquelHost;

TEST_F(TickMarkSlider, DrawsTicksAtTheInnerWholeValuesAndTracksWholeValues)
{
    // The slider is made straight from its class, without a panel or a dialog, so range, value and
    // size all have to be set by hand before it is drawn.
    InterfacePtr<IControlView> slider(CreateObjectTyped<IControlView>(kTickMarkSliderWidgetBoss));
    ASSERT_TRUE(slider);
    InterfacePtr<ISliderControlData> data(slider, ISliderControlData::kDefaultIID);
    ASSERT_TRUE(data);
    data->SetRange(1, 5);
    data->SetValue(3, kFalse);
    slider->Resize(108, 12);

    vistrel::GraphicsPort port;
    slider->Draw(port);
    // Each tick is three vertical lines (x - 1, x, x + 1) from the top.
    std::vector<int32_t> middles;
    // The port records each drawing call as text. Only vertical lines from 0 to 11, the full
    // height of 12, in this one colour are kept, which picks the middle line out of the three that
    // make up a tick.
    for (const std::string& op : port.Operations()) {
        int x1, y1, x2, y2;
        // Room for the seven characters of a colour such as "#d4d0c8" and the ending zero; the
        // width of 7 in the format keeps sscanf within it.
        char colour[8];
        if (std::sscanf(op.c_str(), "line %d %d %d %d %7s", &x1, &y1, &x2, &y2, colour) == 5 && x1 == x2 && y1 == 0 &&
            y2 == 11 && std::string(colour) == "#d4d0c8")
            middles.push_back(x1);
    }
    // The ticks divide the slider's whole width: 108 points over four values give 27 each, hence
    // 27, 54 and 81.
    EXPECT_EQ(middles, (std::vector<int32_t>{1, 27, 54, 81})) << "the groove's inner line, then ticks at 2, 3 and 4";
    // The thumb is centred on 54, from 50 to 58, which is where value 3 falls on the track: 4 + 2
    // * 25. As the last operation it is painted over the ticks.
    EXPECT_EQ(port.Operations().back(), "fill 50 5 58 13 #d4d0c8") << "the thumb at 3, below the frame";

    InterfacePtr<ISliderTracker> tracker(slider, ISliderTracker::kDefaultIID);
    ASSERT_TRUE(tracker);
    // The track runs from 4 to 104: 25 points a value.
    const std::vector<std::pair<int32_t, double>> drags = {{4, 1}, {16, 1}, {17, 2}, {54, 3}, {104, 5}, {-20, 1}, {300, 5}};
    // The value changes half-way between two positions: x 16 is 12 / 25 = 0.48 of a value along
    // and stays at 1, while x 17 is 0.52 along and gives 2. Points beyond either end of the track
    // stop at 1 and 5.
    for (const auto& [x, value] : drags) {
        tracker->TrackTo({x, 6});
        EXPECT_EQ(data->GetValue(), value) << "x " << x;
    }
}

} // namespace
