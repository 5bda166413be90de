// The hyphenation panel and dialog loaded into a host over a story of two
// paragraphs: the panel sits in a container with a text target server, as
// a host dialog holds it, and each edit is one undo step on the selected
// paragraph's attributes; the dialog is run by script, its edits reaching
// the text at OK (or as its preview) in one step.
#include "Plug-ins/Text/Syllabel/SyllabelIDs.h"

#include "Shared/Quillet/CTargetServer.h"
#include "Shared/Quillet/TextPanelAttach.h"
#include "Shared/Quillet/TextTargetObserver.h"

#include "Platform/Host/Program/testing/HostDocumentTest.h"
#include "Platform/Host/Text/StoryPart.h"
#include "Platform/Public/IAttributeStrand.h"
#include "Platform/Public/ICmdUtils.h"
#include "Platform/Public/ITextAttrValues.h"
#include "Platform/Public/ITextAttributeSuite.h"
#include "Platform/Public/ITextModel.h"
#include "Platform/Public/ITextSelection.h"
#include "Platform/Public/InterfacePtr.h"
#include "Platform/Public/Utils.h"
#include "Platform/Vistrel/ListWidgets.h"
#include "Platform/Vistrel/Sliders.h"
#include "Platform/Vistrel/VistrelPart.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace syllabel {
namespace {

// A host dialog's panel container: a panel with a subject and a text
// target server (the test's block of IDs).
constexpr ClassID kTestContainerBoss{0x7f0b1};
constexpr ImplementationID kTestServerImpl{0x7f0b1};

class CTestServer final : public quillet::CTextTargetServer {
public:
    explicit CTestServer(IZelUnknown* boss) : CTextTargetServer(boss, quillet::IID_ITEXTTARGETSERVER) {}
};

// The container needs the subject beside the server: the observers attach to the server's
// ISubject, and a mode box sends its enabling message through it. Without it the fields would
// never hear whether hyphenation is on.
std::string RegisterContainer(host::HostRegistrar& r)
{
    r.Implementation<CTestServer>(kTestServerImpl);
    r.InterfaceType(quillet::IID_ITEXTTARGETSERVER, IObserver::kDefaultIID);
    return r.Class(kTestContainerBoss, kInvalidClass,
                   {{IControlView::kDefaultIID.Get(), 0xfe5d},
                    {IPanelControlData::kDefaultIID.Get(), 0xfe5b},
                    {ISubject::kDefaultIID.Get(), 0x12d},
                    {quillet::IID_ITEXTTARGETSERVER.Get(), kTestServerImpl.Get()}});
}

constexpr WidgetID kAloneWidgetID{0x3299};
constexpr const char16_t* kText = u"Hyphenation first\rsecond paragraph\r";
// "Hyphenation first" has 17 characters and its return is the 18th, so the second paragraph starts
// at index 18. Changing kText means counting again.
constexpr int32_t kSecondParagraph = 18; // where it starts

using Step = vistrel::DialogStep;
Step Type(WidgetID id, std::string text) { return Step{Step::kType, id, {}, 0, std::move(text)}; }
Step Check(WidgetID id, bool on) { return Step{Step::kCheck, id, {}, on ? 2 : 0}; }

// Each test sets paragraph attributes by command and selects text. It then opens the panel in the
// served container or runs the scripted dialog, and reads back the paragraphs' own values and the
// undo count.
class SyllabelTest : public host::fixtures::HostDocumentTest {
protected:
    SyllabelTest() : HostDocumentTest(host::fixtures::HostSetUp{{RegisterContainer}, {SYLLABEL_MODULE}}) {}
    void SetUp() override
    {
        m_story = UIDRef(m_db, host::NewStory(m_db));
        m_model = InterfacePtr<ITextModel>(m_story, ITextModel::kDefaultIID);
        m_model->Insert(0, WideString(kText));
    }
    // Some tests end with their panel still open, so it is detached here before the model is let
    // go.
    void TearDown() override
    {
        Close();
        m_model = {};
    }

    // Sets an int32 (the mode) or int16 paragraph attribute over the whole story.
    void SetParagraphs(ClassID cls, int32_t value, int32_t start = 0, int32_t end = -1)
    {
        // A negative end means the end of the story, so a call that gives only a start covers
        // everything from there on.
        if (end < 0)
            end = m_model->TotalLength();
        // The command takes a start and a length, hence end - start.
        InterfacePtr<ICommand> cmd(Utils<ITextAttrUtils>()->MakeApplyAttributesCmd(m_model, start, end - start, 0, 0));
        InterfacePtr<IZelUnknown> attr(static_cast<IZelUnknown*>(CreateObject(cls, IID_IZELUNKNOWN)));
        // The mode is an int32 under its own interface ID and everything else is written as an
        // int16. The zone (a real number) and the capitals box (a boolean) therefore can't be set
        // through this helper.
        if (cls == kHyphenationModeAttr)
            InterfacePtr<ITextAttrInt32>(attr, kHyphenationModeIID)->Set(value);
        else
            InterfacePtr<ITextAttrInt16>(attr, ITextAttrInt16::kDefaultIID)->Set(int16_t(value));
        InterfacePtr<IAttributeListData>(cmd, IAttributeListData::kDefaultIID)->GetAttributeList()->ApplyAttribute(attr);
        // A failed ASSERT leaves only this helper, not the test that called it. The command may
        // itself count as a step, so tests read Undos() after their set-up.
        ASSERT_EQ(CmdUtils::ProcessCommand(cmd), 0);
    }
    void Select(int32_t start, int32_t end)
    {
        InterfacePtr<ICommand> cmd(Utils<ISelectionCmdUtils>()->MakeSelectTextCmd(RangeData{start, end, 0}, m_story));
        ASSERT_EQ(CmdUtils::ProcessCommand(cmd), 0);
    }
    // The paragraph's own value of a hyphenation attribute at a position,
    // as text ("-": none of its own).
    std::string Value(ClassID cls, int32_t at = 0)
    {
        // Only overrides are read, so a value the paragraph takes from its style or from the
        // default comes back as "-", even though the panel shows it.
        InterfacePtr<IAttributeStrand> paras(
            static_cast<IAttributeStrand*>(m_model->QueryStrand(kParagraphStrandBoss, IAttributeStrand::kDefaultIID)));
        const AttributeBossList* list = nullptr;
        // GetStyleUID is called only for the start and length it reports; a length of 0 or less
        // ends the walk.
        for (int32_t i = 0;; ++i) {
            int32_t start = 0, length = 0;
            (void)paras->GetStyleUID(i, &start, &length);
            if (length <= 0)
                break;
            // The start belongs to the run and the end doesn't: position 17 is still in the first
            // paragraph, 18 in the second.
            if (at >= start && at < start + length) {
                list = paras->GetOverrides(i);
                break;
            }
        }
        if (!list)
            return "-";
        InterfacePtr<IZelUnknown> attr(list->QueryByClassID(cls, IID_IZELUNKNOWN));
        if (!attr)
            return "-";
        // The class is tested as well as the interface, so no other attribute is reported as a
        // mode.
        if (InterfacePtr<ITextAttrInt32> mode(attr, kHyphenationModeIID); mode && cls == kHyphenationModeAttr)
            return std::to_string(mode->Get());
        if (InterfacePtr<ITextAttrRealNumber> real(attr, ITextAttrRealNumber::kDefaultIID); real) {
            char text[32];
            // %g drops trailing zeros, so 18.0 reads "18" and compares equal to the text typed. It
            // keeps six significant digits, enough for 8640.5.
            std::snprintf(text, sizeof text, "%g", real->Get());
            return text;
        }
        if (InterfacePtr<ITextAttrBoolean> b(attr, ITextAttrBoolean::kDefaultIID); b)
            return b->Get() ? "true" : "false";
        if (InterfacePtr<ITextAttrInt16> n(attr, ITextAttrInt16::kDefaultIID); n)
            return std::to_string(n->Get());
        // The paragraph has the attribute, but under none of the value interfaces tried above.
        return "?";
    }

    // The panel, made from its view, in a served container, attached; or
    // the widget of a class alone there.
    void Open(ClassID alone = kInvalidClass)
    {
        // Assigning a new container doesn't detach the old one, so a test that opens more than
        // once calls Close in between.
        m_container = InterfacePtr<IControlView>(static_cast<IControlView*>(CreateObject(kTestContainerBoss, IControlView::kDefaultIID)));
        if (alone != kInvalidClass) {
            InterfacePtr<IControlView> box(static_cast<IControlView*>(CreateObject(alone, IControlView::kDefaultIID)));
            // The box gets an ID of the test's own, so that Widget can find it whatever its class.
            box->SetWidgetID(kAloneWidgetID);
            InterfacePtr<IPanelControlData>(m_container, IPanelControlData::kDefaultIID)->AddWidget(box);
            quillet::AttachTextPanel(m_container, kTrue);
            return;
        }
        InterfacePtr<IDialogMgr> dialogs(m_host.ApplicationObject(), IDialogMgr::kDefaultIID);
        // This is the same view, by the same call, that the dialog's controller puts into its
        // container; 1200 is kPanelViewRsrcID.
        InterfacePtr<IControlView> panel(dialogs->CreateWidgetFromView(RsrcSpec{0, kSyllabelPluginID, 501, 1200}));
        ASSERT_TRUE(panel);
        InterfacePtr<IPanelControlData>(m_container, IPanelControlData::kDefaultIID)->AddWidget(panel);
        // Attaching comes last, once the panel is below the container, so that its fields'
        // observers are there to be attached.
        quillet::AttachTextPanel(m_container, kTrue);
    }
    void Close()
    {
        // With nothing open this does nothing, so TearDown may follow a test's own Close.
        if (m_container)
            quillet::AttachTextPanel(m_container, kFalse);
        m_container = {};
    }
    // The search starts at m_container, so this and the helpers built on it work only between Open
    // and Close. Tests of the dialog read its transcript instead.
    IControlView* Widget(WidgetID id) { return vistrel::FindWidgetBelow(m_container, id); }
    // A user's typing into a field.
    void TypeInto(WidgetID id, const char* text)
    {
        InterfacePtr<ITextControlData>(Widget(id), ITextControlData::kDefaultIID)->SetString(ZelString(text));
        // The change is sent by hand after the text is set; the field's observer takes it as the
        // user's entry and stores the number.
        InterfacePtr<ISubject>(Widget(id), ISubject::kDefaultIID)->Change(ClassID(0), ITextControlData::kDefaultIID, nullptr);
    }
    void CheckBox(WidgetID id, bool on)
    {
        // Here the change notice is asked for with the last argument, so none has to be sent by
        // hand.
        InterfacePtr<ITriStateControlData>(Widget(id), ITriStateControlData::kDefaultIID)
            ->SetState(on ? ITriStateControlData::kSelected : ITriStateControlData::kUnselected, kTrue);
    }
    std::string Text(WidgetID id)
    {
        InterfacePtr<ITextControlData> text(Widget(id), ITextControlData::kDefaultIID);
        return text ? text->GetString().GetPlatformString() : "(none)";
    }
    std::string Box(WidgetID id)
    {
        InterfacePtr<ITriStateControlData> box(Widget(id), ITriStateControlData::kDefaultIID);
        return !box ? "(none)" : box->GetState() == ITriStateControlData::kSelected ? "ticked"
                             : box->GetState() == ITriStateControlData::kUnknown  ? "mixed"
                                                                                  : "unticked";
    }
    // Which of the panel's fields are enabled, as "+" or "-" each.
    std::string Enabled()
    {
        // The signs stand in this order: shortest word, after first, before last, hyphen limit,
        // zone, slider, capitals. The Hyphenate box is left out because it has to stay enabled
        // whatever the mode.
        std::string out;
        for (WidgetID id : {kShortestWordWidgetID, kAfterFirstWidgetID, kBeforeLastWidgetID, kHyphenLimitWidgetID,
                            kHyphenationZoneWidgetID, kHyphenationSliderWidgetID, kCapitalsWidgetID})
            out += Widget(id)->IsEnabled() ? "+" : "-";
        return out;
    }
    int32_t Undos() { return Utils<ICmdUtils>()->GetUndoCount(); }
    // What a transcript's list holds for a widget ("" for nothing).
    static std::string Of(const std::vector<std::pair<WidgetID, std::string>>& widgets, WidgetID id)
    {
        // All matches are joined, so a widget listed twice gives both its texts in a row.
        std::string out;
        for (const auto& [w, shown] : widgets)
            if (w == id)
                out += shown;
        return out;
    }
    vistrel::DialogScript& Script() { return *vistrel::TheDialogScript(m_host); }
    // The stand-alone dialog run against the answer.
    const vistrel::DialogTranscript& RunDialog(vistrel::DialogAnswer answer)
    {
        // The title is filled in here, so the tests' answers leave it out.
        answer.title = "Hyphenation";
        // The answer has to be waiting before the dialog opens, because the dialog is modal and
        // the script works it from inside Open.
        Script().Expect(answer);
        InterfacePtr<IDialogMgr> dialogs(m_host.ApplicationObject(), IDialogMgr::kDefaultIID);
        InterfacePtr<IDialog> dialog(dialogs->CreateNewDialog(RsrcSpec{0, kSyllabelPluginID, 501, 1100}, IDialogMgr::kModal));
        EXPECT_TRUE(dialog);
        if (dialog)
            (void)dialog->Open();
        EXPECT_FALSE(Script().Transcripts().empty());
        // The reference points into the script's own list; the tests finish reading one transcript
        // before they run another dialog.
        return Script().Transcripts().back();
    }

    UIDRef m_story;
    InterfacePtr<ITextModel> m_model;
    InterfacePtr<IControlView> m_container;
};

TEST_F(SyllabelTest, TheHyphenateBoxShowsTheModeAndEnablesTheFields)
{
    // The Hyphenate box is ticked at 3 alone, so modes 1 and 2 untick it and disable the fields
    // just as 0 does.
    const struct {
        int32_t mode;
        const char* box;
        const char* enabled;
    } cases[] = {
        {0, "unticked", "-------"},
        {1, "unticked", "-------"},
        {2, "unticked", "-------"},
        {3, "ticked", "+++++++"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        SetParagraphs(kHyphenationModeAttr, c.mode);
        Select(0, 5);
        // Fresh widgets are made for each mode, and a field starts out believing hyphenation is
        // on. A "-" therefore proves that the box's message reached that field.
        Open();
        EXPECT_EQ(Box(kHyphenateWidgetID), c.box);
        EXPECT_EQ(Enabled(), c.enabled);
        EXPECT_TRUE(Widget(kHyphenateWidgetID)->IsEnabled()) << "the box itself stays usable";
        Close();
    }

    // Ticking it stores 3 in one step and enables the fields; unticking 0.
    SetParagraphs(kHyphenationModeAttr, 0);
    Select(0, 5);
    Open();
    const int32_t before = Undos();
    // The box sends its message only when it is shown from an attribute, so the fields turning on
    // also proves that the box was shown again after the edit was stored.
    CheckBox(kHyphenateWidgetID, true);
    EXPECT_EQ(Value(kHyphenationModeAttr), "3");
    EXPECT_EQ(Value(kHyphenationModeAttr, kSecondParagraph), "0") << "only the selected paragraph";
    EXPECT_EQ(Undos(), before + 1);
    EXPECT_EQ(Enabled(), "+++++++");
    CheckBox(kHyphenateWidgetID, false);
    EXPECT_EQ(Value(kHyphenationModeAttr), "0");
    EXPECT_EQ(Enabled(), "-------");
    EXPECT_EQ(Undos(), before + 2);
}

TEST_F(SyllabelTest, EachFieldStoresItsAttributeInOneUndoStepWithinItsLimits)
{
    // Mode 3 is needed first: with any other mode the fields would be disabled.
    SetParagraphs(kHyphenationModeAttr, 3);
    SetParagraphs(kShortestWordAttr, 5);
    Select(0, 5);
    Open();
    EXPECT_EQ(Text(kShortestWordWidgetID), "5");
    // The rows run in order on one open panel, so a refused value must leave what an earlier row
    // stored: after "50", typing "51" still reads "50". 65546 is 65536 + 10, so a cast to 16 bits
    // ahead of the range check would turn it into an acceptable 10.
    const struct {
        WidgetID field;
        const char* typed;
        ClassID attribute;
        const char* stored; // null: refused, nothing stored, no step
    } cases[] = {
        {kShortestWordWidgetID, "7", kShortestWordAttr, "7"},
        {kAfterFirstWidgetID, "3", kMinBeforeHyphenAttr, "3"},
        {kBeforeLastWidgetID, "4", kMinAfterHyphenAttr, "4"},
        {kHyphenLimitWidgetID, "50", kHyphenLimitAttr, "50"},
        {kHyphenLimitWidgetID, "51", kHyphenLimitAttr, nullptr},
        {kHyphenLimitWidgetID, "-1", kHyphenLimitAttr, nullptr},
        {kShortestWordWidgetID, "65546", kShortestWordAttr, nullptr}, // never narrowed to 10
        {kShortestWordWidgetID, "many", kShortestWordAttr, nullptr},
        {kHyphenationZoneWidgetID, "18", kHyphenationZoneAttr, "18"},
        {kHyphenationZoneWidgetID, "8640", kHyphenationZoneAttr, "8640"},
        {kHyphenationZoneWidgetID, "8640.5", kHyphenationZoneAttr, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        // Both paragraphs are read before typing, since a refusal is judged by nothing having
        // changed.
        const std::string was = Value(c.attribute), other = Value(c.attribute, kSecondParagraph);
        const int32_t before = Undos();
        TypeInto(c.field, c.typed);
        EXPECT_EQ(Value(c.attribute), c.stored ? c.stored : was);
        EXPECT_EQ(Undos(), before + (c.stored ? 1 : 0));
        EXPECT_EQ(Value(c.attribute, kSecondParagraph), other) << "the other paragraph keeps its own";
    }

    // The capitals box (on by default), then undo and redo of that step.
    EXPECT_EQ(Box(kCapitalsWidgetID), "ticked");
    CheckBox(kCapitalsWidgetID, false);
    EXPECT_EQ(Value(kHyphenateCapitalsAttr), "false");
    ASSERT_EQ(Utils<ICmdUtils>()->Undo(), 0);
    // Undo takes the override away altogether instead of storing true, so the paragraph has no
    // value of its own again.
    EXPECT_EQ(Value(kHyphenateCapitalsAttr), "-");
    ASSERT_EQ(Utils<ICmdUtils>()->Redo(), 0);
    EXPECT_EQ(Value(kHyphenateCapitalsAttr), "false");
}

TEST_F(SyllabelTest, ParagraphsThatDifferShowTheBoxesMixed)
{
    SetParagraphs(kHyphenationModeAttr, 3);
    // This overwrites the second paragraph alone, leaving modes 3 and 1 side by side.
    SetParagraphs(kHyphenationModeAttr, 1, kSecondParagraph);
    // The first paragraph gets no shortest word of its own, so its default of 5 is what differs
    // from 4 and leaves the field blank.
    SetParagraphs(kShortestWordAttr, 4, kSecondParagraph);
    // The range 2 to 21 starts inside the first paragraph and ends inside the second; touching a
    // paragraph is enough to select it for these attributes.
    Select(2, kSecondParagraph + 3);
    Open();
    EXPECT_EQ(Box(kHyphenateWidgetID), "mixed");
    EXPECT_EQ(Box(kCapitalsWidgetID), "ticked") << "both paragraphs take the default";
    EXPECT_EQ(Text(kShortestWordWidgetID), "") << "5 and 4";
    // Ticking the mixed box sets both paragraphs in one step.
    const int32_t before = Undos();
    // A mixed box has no single old value to keep: ticking stores 3 in both paragraphs, over the 3
    // and the 1.
    CheckBox(kHyphenateWidgetID, true);
    EXPECT_EQ(Value(kHyphenationModeAttr), "3");
    EXPECT_EQ(Value(kHyphenationModeAttr, kSecondParagraph), "3");
    EXPECT_EQ(Undos(), before + 1);
    EXPECT_EQ(Enabled(), "+++++++");
}

TEST_F(SyllabelTest, TheSliderStoresTheWholeStepBelowItsValue)
{
    SetParagraphs(kHyphenationModeAttr, 3);
    SetParagraphs(kHyphenationWeightAttr, 2);
    Select(0, 5);
    Open();
    InterfacePtr<ISliderControlData> slider(Widget(kHyphenationSliderWidgetID), ISliderControlData::kDefaultIID);
    ASSERT_TRUE(slider);
    EXPECT_EQ(slider->GetValue(), 2) << "shown from the paragraph";
    // The maximum comes from the slider observer's AutoAttach, so this also shows that the
    // observer was attached.
    EXPECT_EQ(slider->GetMaximum(), 10);
    const struct {
        double value;
        const char* stored;
    } cases[] = {{7.9, "7"}, {0.2, "0"}, {10, "10"}, {25, "10"}};
    // The order matters for 25, which follows 10: the stored value has to stay 10, since
    // SetAttribute takes nothing above it.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        const int32_t before = Undos();
        slider->SetValue(c.value, kTrue);
        EXPECT_EQ(Value(kHyphenationWeightAttr), c.stored);
        // At most one step, not exactly one: a value that stores nothing new, as 25 after 10,
        // needn't add any.
        EXPECT_LE(Undos(), before + 1);
    }
}

TEST_F(SyllabelTest, EachKindOfModeBoxTicksAndStoresItsOwnValues)
{
    // A box of each kind alone in a served container.
    const struct {
        ClassID box;
        const char* tickedFor; // the modes 0-3 that tick it
        int32_t ticked, unticked;
    } cases[] = {
        {kHyphenateBoxBoss, "---+", 3, 0},      {kNeverHyphenateBoxBoss, "+---", 0, 0},
        {kAnyHyphenationBoxBoss, "-+++", 1, 0}, {kMoreHyphenationBoxBoss, "--++", 2, 1},
        {kMostHyphenationBoxBoss, "---+", 3, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.box.Get());
        std::string ticks;
        for (int32_t mode = 0; mode <= 3; ++mode) {
            // The mode is set anew in each round, which also wipes out what the clicks at mode 1
            // stored.
            SetParagraphs(kHyphenationModeAttr, mode);
            Select(0, 5);
            Open(c.box);
            // A mixed box would count as "-" here, but both paragraphs have the same mode.
            ticks += Box(kAloneWidgetID) == "ticked" ? "+" : "-";
            // Storing is tried from mode 1 alone. There the "any" box is already ticked, so
            // ticking must leave 1 and unticking store 0, while the "most" box goes from unticked
            // to 3 and then to 2.
            if (mode == 1) {
                CheckBox(kAloneWidgetID, true);
                EXPECT_EQ(Value(kHyphenationModeAttr), std::to_string(c.ticked));
                CheckBox(kAloneWidgetID, false);
                EXPECT_EQ(Value(kHyphenationModeAttr), std::to_string(c.unticked));
            }
            Close();
        }
        EXPECT_EQ(ticks, c.tickedFor);
    }
}

TEST_F(SyllabelTest, TheDialogChangesTheTextOnlyAtOKInOneStep)
{
    SetParagraphs(kHyphenationModeAttr, 3);
    Select(0, 5);
    const int32_t before = Undos();

    vistrel::DialogAnswer cancelled;
    cancelled.press = kCancelButtonWidgetID;
    // The edits are of two kinds, a typed number and a box, and Cancel has to drop both.
    cancelled.steps = {Type(kShortestWordWidgetID, "9"), Check(kCapitalsWidgetID, false)};
    const vistrel::DialogTranscript& gone = RunDialog(cancelled);
    EXPECT_TRUE(gone.expected);
    EXPECT_EQ(Value(kShortestWordAttr), "-");
    EXPECT_EQ(Undos(), before) << "Cancel leaves the text as it was";

    vistrel::DialogAnswer ok;
    // No button is named in this answer, so the run ends with the script's default one, which
    // applies the edits.
    ok.steps = {Type(kShortestWordWidgetID, "9"), Type(kHyphenationZoneWidgetID, "18"), Check(kCapitalsWidgetID, false)};
    (void)RunDialog(ok);
    EXPECT_EQ(Value(kShortestWordAttr), "9");
    EXPECT_EQ(Value(kHyphenationZoneAttr), "18");
    EXPECT_EQ(Value(kHyphenateCapitalsAttr), "false");
    EXPECT_EQ(Value(kShortestWordAttr, kSecondParagraph), "-");
    EXPECT_EQ(Undos(), before + 1) << "the dialog's edits are one step";
    // A single Undo has to take back all three edits, since they were applied as one step.
    ASSERT_EQ(Utils<ICmdUtils>()->Undo(), 0);
    EXPECT_EQ(Value(kShortestWordAttr), "-");
    EXPECT_EQ(Value(kHyphenateCapitalsAttr), "-");

    // Unticking Hyphenate in the dialog disables the fields there: what is
    // typed into them afterwards is refused.
    vistrel::DialogAnswer off;
    // The steps run in order, so the box is unticked before the typing starts. The Undo above took
    // back only the dialog's edits, so the mode is 3 and the box starts out ticked.
    off.steps = {Check(kHyphenateWidgetID, false), Type(kShortestWordWidgetID, "4")};
    const vistrel::DialogTranscript& t = RunDialog(off);
    EXPECT_EQ(Value(kHyphenationModeAttr), "0");
    EXPECT_EQ(Value(kShortestWordAttr), "-");
    // The field is disabled while the dialog is still open, so the box's message passes between
    // the fields there before OK.
    EXPECT_EQ(Of(t.typed, kShortestWordWidgetID), "(disabled)");
}

TEST_F(SyllabelTest, ThePreviewShowsTheEditsAndAWrongNumberPreviewsNothing)
{
    SetParagraphs(kHyphenationModeAttr, 3);
    Select(0, 5);
    const int32_t before = Undos();

    // Previewed, then cancelled: the text is as it was.
    vistrel::DialogAnswer cancelled;
    cancelled.press = kCancelButtonWidgetID;
    // Preview is ticked first, so both numbers are typed while it is on.
    cancelled.steps = {Check(kPreviewCheckBoxWidgetID, true), Type(kAfterFirstWidgetID, "4"), Type(kBeforeLastWidgetID, "5")};
    (void)RunDialog(cancelled);
    EXPECT_EQ(Value(kMinBeforeHyphenAttr), "-");
    // The preview mustn't leave an undo step behind once the dialog is cancelled.
    EXPECT_EQ(Undos(), before);

    // Previewed, then OK: one step with both edits.
    vistrel::DialogAnswer ok = cancelled;
    // The copied answer still says Cancel, so the button has to be changed.
    ok.press = kOKButtonWidgetID;
    (void)RunDialog(ok);
    EXPECT_EQ(Value(kMinBeforeHyphenAttr), "4");
    EXPECT_EQ(Value(kMinAfterHyphenAttr), "5");
    EXPECT_EQ(Undos(), before + 1);

    // A number beyond its limit, typed while previewing, previews nothing:
    // the field shows the paragraph's value again, and OK applies only the
    // other edit.
    vistrel::DialogAnswer wrong;
    // 9000 is above the zone's limit of 8640. The hyphen limit is typed after it to show that a
    // refused number doesn't stop later edits.
    wrong.steps = {Check(kPreviewCheckBoxWidgetID, true), Type(kHyphenationZoneWidgetID, "9000"),
                   Type(kHyphenLimitWidgetID, "2")};
    const vistrel::DialogTranscript& t = RunDialog(wrong);
    const std::string zone = Of(t.final, kHyphenationZoneWidgetID);
    // 36 is the zone the paragraph has without an override. It is looked for within the text, so
    // anything else the field shows around the number doesn't matter.
    EXPECT_NE(zone.find("36"), std::string::npos) << zone;
    EXPECT_EQ(Value(kHyphenationZoneAttr), "-");
    EXPECT_EQ(Value(kHyphenLimitAttr), "2");
    // The count is still taken from the start of the test: one step for the earlier OK and one for
    // this run.
    EXPECT_EQ(Undos(), before + 2);
}

} // namespace
} // namespace syllabel
