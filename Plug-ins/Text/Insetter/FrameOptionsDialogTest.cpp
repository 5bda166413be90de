// The text frame settings dialog with the built module loaded into a host:
// the fields it shows over selected text frames or the defaults, the edits
// it applies at once through the frame commands, the one undo step it
// leaves at OK, Cancel withdrawing every edit, and values it refuses.
#include "Plug-ins/Text/Insetter/InsetterIDs.h"

#include "Platform/Host/Program/testing/HostDocumentTest.h"
#include "Platform/Host/Text/StoryPart.h"
#include "Platform/Host/Text/TextFrames.h"
#include "Platform/Public/IActions.h"
#include "Platform/Public/ICmdUtils.h"
#include "Platform/Public/ISelection.h"
#include "Platform/Public/ITextFrameColumns.h"
#include "Platform/Public/ITextFramePrefs.h"
#include "Platform/Public/ITextFrames.h"
#include "Platform/Public/InterfacePtr.h"
#include "Platform/Public/Utils.h"
#include "Platform/Vistrel/VistrelPart.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace insetter;
using State = ITriStateControlData::State;

// Drives the settings dialog through a scripted answer and compares what it showed with what the
// document holds afterwards. A test selects frames or nothing, hands Run a list of steps, then
// checks the transcript's fields, the frames or defaults read afresh, and the undo count. The
// script is shared by all runs in a test and must hold the answer before the dialog opens. Tests
// that loop over cases undo each one, because the next case starts from the same frame.
struct Frame {
    double left, right;
    int32_t count;
    double gutter, width;
    int32_t fixed;
    // Doubles are compared exactly. This holds because the expected sizes come out whole, such as
    // (300 - 12) / 2 = 144.
    bool operator==(const Frame&) const = default;
};
// Lets a failed comparison print the frame's numbers; it stands in the same namespace as Frame so
// that the lookup from gtest finds it.
std::ostream& operator<<(std::ostream& os, const Frame& f)
{
    return os << "{" << f.left << ".." << f.right << ", " << f.count << " x " << f.width << " gutter " << f.gutter
              << (f.fixed ? " fixed" : "") << "}";
}

// Each test gets a new fixture, so its two frames start as built here whatever another test did to
// its own.
class FrameOptionsDialog : public host::fixtures::HostDocumentTest {
protected:
    FrameOptionsDialog() : HostDocumentTest(host::fixtures::HostSetUp{{}, {INSETTER_MODULE}, nullptr})
    {
        m_db->BeginTransaction("Frames");
        // 300 wide: two columns with gutter 12 are 144 wide; three are 92.
        m_two = host::NewTextFrame(m_db, host::NewStory(m_db), ZelRect{0, 0, 300, 200}, 2, 12.0);
        // The rectangle is left, top, right, bottom: this frame lies below the first one and has
        // the same width. Its columns are (300 - 2 * 12) / 3 = 92 wide.
        m_three = host::NewTextFrame(m_db, host::NewStory(m_db), ZelRect{0, 300, 300, 500}, 3, 12.0);
        m_db->EndTransaction();
    }
    // An empty list clears the selection, which is how a test gets the dialog to work on the
    // defaults.
    void Select(std::vector<UID> items)
    {
        InterfacePtr<ISelectionManager> sel(m_host.ApplicationObject(), ISelectionManager::kDefaultIID);
        if (items.empty())
            sel->DeselectAll();
        else
            sel->SelectItems(UIDList(m_db, items));
    }
    // Reads the frame from the database on each call and not from the dialog, so it can be used
    // after an edit, a cancel or an undo alike.
    Frame FrameOf(UID uid)
    {
        InterfacePtr<ITextFrame> f(m_db, uid, ITextFrame::kDefaultIID);
        InterfacePtr<ITextColumnData> c(m_db, uid, ITextColumnData::kDefaultIID);
        return {double(f->GetBounds().left), double(f->GetBounds().right), c->GetColumnCount(), double(c->GetGutter()),
                double(c->GetColumnWidth()), c->GetFixedWidth()};
    }
    // The order is left, top, right, bottom, so a top inset of 4 reads {0, 4, 0, 0}.
    std::vector<double> InsetsOf(UID uid)
    {
        ZelReal v[4];
        InterfacePtr<ITextInset>(m_db, uid, ITextInset::kDefaultIID)->GetInsets(&v[0], &v[1], &v[2], &v[3]);
        return {double(v[0]), double(v[1]), double(v[2]), double(v[3])};
    }
    vistrel::DialogScript& Script() { return *vistrel::TheDialogScript(m_host); }
    // The dialog run against the answer; its transcript.
    const vistrel::DialogTranscript& Run(vistrel::DialogAnswer answer)
    {
        answer.title = "Text Frame Options";
        // The answer is queued before Open, since a modal dialog returns only when it has been
        // closed and nothing could answer it later.
        Script().Expect(std::move(answer));
        InterfacePtr<IDialogMgr> dialogs(m_host.ApplicationObject(), IDialogMgr::kDefaultIID);
        InterfacePtr<IDialog> dialog(
            dialogs->CreateNewDialog(RsrcSpec{0, kInsetterPluginID, 501, kFrameOptionsDialogView}, IDialogMgr::kModal));
        // A fatal assertion cannot be used in a function that returns a value, so a missing dialog
        // is reported here and the call to Open is guarded by hand.
        EXPECT_TRUE(dialog);
        if (dialog)
            (void)dialog->Open();
        EXPECT_FALSE(Script().Transcripts().empty());
        return Script().Transcripts().back();
    }
    static std::string Field(const std::vector<std::pair<WidgetID, std::string>>& widgets, WidgetID id)
    {
        for (const auto& [w, text] : widgets)
            if (w == id)
                return text;
        // A missing widget gives a text of its own, because an empty string is a real result: it
        // is what a field shows for frames that differ.
        return "(none)";
    }
    // These helpers fill one step record: the text goes into the last member, while the check
    // state, the nudge amount and the row share the number before it.
    static vistrel::DialogStep Type(WidgetID id, std::string text) { return {vistrel::DialogStep::kType, id, {}, 0, std::move(text)}; }
    static vistrel::DialogStep Check(WidgetID id, State state) { return {vistrel::DialogStep::kCheck, id, {}, int32_t(state)}; }
    static vistrel::DialogStep Nudge(WidgetID id, int32_t up) { return {vistrel::DialogStep::kNudge, id, {}, up}; }
    static vistrel::DialogStep Pick(WidgetID id, int32_t row) { return {vistrel::DialogStep::kPick, id, {}, row}; }
    static int32_t Undos() { return Utils<ICmdUtils>()->GetUndoCount(); }
    static std::string UndoName()
    {
        ZelString name;
        Utils<ICmdUtils>()->GetUndoName(&name);
        return name.GetPlatformString();
    }

    // Set by the constructor inside its transaction; tests pass them to Select and to the readers.
    UID m_two = kInvalidUID, m_three = kInvalidUID;
};

// Over frames of 2 and 3 columns the count and width are blank and the
// common gutter shows; a gutter change keeps each frame's count, and the
// dialog's edits are one step that undo puts back.
TEST_F(FrameOptionsDialog, MixedFramesShowBlankAndAGutterChangeKeepsEachCount)
{
    Select({m_two, m_three});
    // Counted after the selection is made, so that the difference at the end comes from the dialog
    // alone.
    const int32_t before = Undos();
    vistrel::DialogAnswer ok;
    // The first two steps change the frames; the last three go to widgets that are expected to be
    // disabled and so must add nothing.
    ok.steps = {Type(kGutterWidget, "6"), Type(kTopInsetWidget, "4"), Pick(kFirstBaselineWidget, 2),
                Pick(kAlignmentWidget, 1), Check(kIgnoreWrapWidget, ITriStateControlData::kSelected)};
    const vistrel::DialogTranscript& t = Run(ok);
    // The counts are 2 and 3 and the widths 144 and 92, so neither has one value to show, while
    // the gutter is 12 in both.
    EXPECT_EQ(Field(t.shown, kColumnCountWidget), "");
    EXPECT_EQ(Field(t.shown, kGutterWidget), "12");
    EXPECT_EQ(Field(t.shown, kColumnWidthWidget), "");
    EXPECT_EQ(Field(t.shown, kFixedWidthWidget), "[ ] &Fixed Column Width");
    EXPECT_EQ(Field(t.shown, kTopInsetWidget), "0");
    for (WidgetID w : {kFirstBaselineWidget, kAlignmentWidget, kIgnoreWrapWidget})
        EXPECT_EQ(Field(t.typed, w), "(disabled)") << "no frame command for it yet: " << w.Get();

    // With gutter 6 the columns become (300 - 6) / 2 = 147 and (300 - 2 * 6) / 3 = 96 wide; the
    // frames themselves keep their 300.
    EXPECT_EQ(FrameOf(m_two), (Frame{0, 300, 2, 6, 147, 0}));
    EXPECT_EQ(FrameOf(m_three), (Frame{0, 300, 3, 6, 96, 0}));
    EXPECT_EQ(InsetsOf(m_two), (std::vector<double>{0, 4, 0, 0}));
    EXPECT_EQ(Undos(), before + 1) << "the dialog's edits are one step";
    EXPECT_EQ(UndoName(), "Text Frame Options");
    // One undo has to take back both the gutter and the inset, in both frames.
    ASSERT_EQ(Utils<ICmdUtils>()->Undo(), 0);
    EXPECT_EQ(FrameOf(m_two), (Frame{0, 300, 2, 12, 144, 0}));
    EXPECT_EQ(FrameOf(m_three), (Frame{0, 300, 3, 12, 92, 0}));
    EXPECT_EQ(InsetsOf(m_two), (std::vector<double>{0, 0, 0, 0}));
}

// Cancel withdraws every edit made while the dialog was open and leaves
// no step; OK with no edit leaves none either.
TEST_F(FrameOptionsDialog, CancelWithdrawsTheLiveEdits)
{
    Select({m_two});
    const int32_t before = Undos();
    vistrel::DialogAnswer cancel;
    cancel.press = kCancelButtonWidgetID;
    // The edits touch the columns, the insets and the fixed width flag, so that Cancel has to take
    // back more than one kind of change.
    cancel.steps = {Type(kColumnCountWidget, "3"), Type(kLeftInsetWidget, "10"), Check(kFixedWidthWidget, ITriStateControlData::kSelected)};
    const vistrel::DialogTranscript& t = Run(cancel);
    EXPECT_EQ(Field(t.shown, kColumnCountWidget), "2");
    EXPECT_EQ(Field(t.shown, kColumnWidthWidget), "144");
    // Shows that the count had really changed before Cancel; without this the unchanged frame
    // below would prove little.
    EXPECT_EQ(Field(t.final, kColumnCountWidget), "3") << "applied while open";
    EXPECT_EQ(FrameOf(m_two), (Frame{0, 300, 2, 12, 144, 0}));
    EXPECT_EQ(InsetsOf(m_two), (std::vector<double>{0, 0, 0, 0}));
    EXPECT_EQ(Undos(), before);

    // An answer without steps: the dialog is opened and closed with nothing edited.
    vistrel::DialogAnswer ok;
    Run(ok);
    EXPECT_EQ(Undos(), before);
}

// With Fixed Column Width on, a changed count widens or narrows each
// frame so that its columns keep their width (inside its insets).
TEST_F(FrameOptionsDialog, AFixedWidthResizesTheFramesToTheirColumns)
{
    struct Case {
        const char* name;
        std::vector<vistrel::DialogStep> steps;
        // The state expected of m_two after OK, before the undo.
        Frame two;
    };
    // The frame's left edge stays and its right edge moves to columns plus gutters plus insets.
    // Three columns give 3 * 144 + 2 * 12 = 456, one gives 144, and a typed width of 100 gives 2 *
    // 100 + 12 = 212. Insets of 10 and 20, typed while the width is not yet fixed, first narrow
    // the columns to (300 - 30 - 12) / 2 = 129, and three of those need 441. Ten columns with
    // gutter 40 need 360 for gutters alone, more than the old 300, so the frame must grow before
    // the count is set.
    const Case cases[] = {
        {"a column more", {Check(kFixedWidthWidget, ITriStateControlData::kSelected), Nudge(kColumnCountNudgeWidget, 1)},
         {0, 456, 3, 12, 144, 1}},
        {"a column less", {Check(kFixedWidthWidget, ITriStateControlData::kSelected), Type(kColumnCountWidget, "1")},
         {0, 144, 1, 12, 144, 1}},
        {"a width typed", {Check(kFixedWidthWidget, ITriStateControlData::kSelected), Type(kColumnWidthWidget, "100")},
         {0, 212, 2, 12, 100, 1}},
        {"insets kept around the columns",
         {Type(kLeftInsetWidget, "10"), Type(kRightInsetWidget, "20"), Check(kFixedWidthWidget, ITriStateControlData::kSelected),
          Type(kColumnCountWidget, "3")},
         {0, 3 * 129 + 24 + 30, 3, 12, 129, 1}},
        {"many columns widen the frame first",
         {Check(kFixedWidthWidget, ITriStateControlData::kSelected), Type(kGutterWidget, "40"), Type(kColumnCountWidget, "10")},
         {0, 10 * 144 + 9 * 40, 10, 40, 144, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Select({m_two});
        const int32_t before = Undos();
        vistrel::DialogAnswer ok;
        ok.steps = c.steps;
        Run(ok);
        EXPECT_EQ(FrameOf(m_two), c.two);
        EXPECT_EQ(Undos(), before + 1);
        // Fatal, because the next case would otherwise start from a frame that was already
        // resized.
        ASSERT_EQ(Utils<ICmdUtils>()->Undo(), 0);
        EXPECT_EQ(FrameOf(m_two), (Frame{0, 300, 2, 12, 144, 0}));
    }
}

// Values out of a field's range, or that leave a frame's columns no room,
// are refused with an alert before any command runs; the fields show the
// frame again and the edits made before stay.
TEST_F(FrameOptionsDialog, RefusedValuesAlertAndKeepTheEditsBefore)
{
    struct Case {
        const char* name;
        WidgetID field;
        const char* text;
        const char* alert;
    };
    // The first five texts fail the field's own range, and 2.5 gets the same alert as 41. The last
    // two are within 0 to 8640 but fail against the frame: a left inset of 290 leaves 10, less
    // than the gutter of 12, and a gutter of 300 leaves the two columns a width of 0.
    const Case cases[] = {
        {"too many columns", kColumnCountWidget, "41", "Enter a value between 1 and 40."},
        {"no whole count", kColumnCountWidget, "2.5", "Enter a value between 1 and 40."},
        {"no number", kGutterWidget, "wide", "Enter a value between 0 and 8640."},
        {"a negative inset", kTopInsetWidget, "-1", "Enter a value between 0 and 8640."},
        {"a narrow width", kColumnWidthWidget, "11", "Enter a value between 12 and 8640."},
        {"insets wider than the frame", kLeftInsetWidget, "290", "These settings leave the columns of a frame no room."},
        {"a gutter wider than the frame", kGutterWidget, "300", "These settings leave the columns of a frame no room."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Select({m_two});
        // The script keeps the alerts of earlier cases, so each case counts from here.
        const size_t alerts = Script().Alerts().size();
        const int32_t before = Undos();
        vistrel::DialogAnswer ok;
        // The bottom inset is a valid edit made first; it does not affect the column width, so the
        // frame's numbers stay at 2 x 144.
        ok.steps = {Type(kBottomInsetWidget, "5"), Type(c.field, c.text)};
        const vistrel::DialogTranscript& t = Run(ok);
        ASSERT_EQ(Script().Alerts().size(), alerts + 1);
        EXPECT_NE(Script().Alerts().back().find(c.alert), std::string::npos) << Script().Alerts().back();
        EXPECT_EQ(Field(t.final, kBottomInsetWidget), "5");
        EXPECT_EQ(Field(t.final, kColumnCountWidget), "2") << "the field shows the frame again";
        EXPECT_EQ(FrameOf(m_two), (Frame{0, 300, 2, 12, 144, 0}));
        EXPECT_EQ(InsetsOf(m_two), (std::vector<double>{0, 0, 0, 5})) << "the edit before stays";
        // The step comes from the bottom inset alone; the refused value adds none.
        EXPECT_EQ(Undos(), before + 1);
        ASSERT_EQ(Utils<ICmdUtils>()->Undo(), 0);
    }
}

// With nothing selected the dialog shows and edits the front document's
// defaults through "Set Frame Options"; undo puts back only those, and the
// application's defaults stay as they were.
TEST_F(FrameOptionsDialog, WithNoFrameTheDocumentsDefaultsChangeInOneStep)
{
    Select({});
    InterfacePtr<IDocument> doc(m_doc, IDocument::kDefaultIID);
    // Both preference objects are fetched before the dialog runs and read again after it and after
    // the undo, so they must show the current values and not a snapshot.
    InterfacePtr<ITextFramePrefs> own(static_cast<ITextFramePrefs*>(
        QueryPreferences(ITextFramePrefs::kDefaultIID, kDocumentPreferences, doc.get())));
    InterfacePtr<ITextFramePrefs> session(
        static_cast<ITextFramePrefs*>(QueryPreferences(ITextFramePrefs::kDefaultIID, kSessionPreferences, nullptr)));
    ASSERT_TRUE(own && session);
    const int32_t before = Undos();
    vistrel::DialogAnswer ok;
    // The 99 stands in the middle to show that a refusal neither drops the edits before it nor
    // stops those after it. Justify is picked before the spacing limit is typed, since that choice
    // enables the limit's box.
    ok.steps = {Type(kColumnCountWidget, "3"), Type(kGutterWidget, "18"), Type(kLeftInsetWidget, "6"),
                Check(kFixedWidthWidget, ITriStateControlData::kSelected), Type(kColumnCountWidget, "99"),
                Pick(kFirstBaselineWidget, 4), Pick(kAlignmentWidget, 3), Type(kSpacingLimitWidget, "8")};
    const vistrel::DialogTranscript& t = Run(ok);
    EXPECT_EQ(Field(t.shown, kColumnCountWidget), "1");
    EXPECT_EQ(Field(t.shown, kGutterWidget), "12");
    EXPECT_EQ(Field(t.shown, kColumnWidthWidget), "144");
    EXPECT_EQ(Field(t.shown, kFirstBaselineWidget), "Ascent");
    EXPECT_EQ(Field(t.shown, kAlignmentWidget), "Top");
    EXPECT_EQ(Field(t.final, kColumnCountWidget), "3") << "99 refused, the defaults shown again";
    EXPECT_EQ(own->GetNumberOfColumns(), 3);
    EXPECT_EQ(own->GetGutter(), 18);
    EXPECT_TRUE(own->GetFixedColumnWidth());
    double l = 0, top = 0, r = 0, b = 0;
    own->GetInsets(&l, &top, &r, &b);
    EXPECT_EQ(l, 6);
    EXPECT_EQ(own->GetFirstBaselineKind(), ITextFramePrefs::kFixed) << "the row found by its text";
    EXPECT_EQ(own->GetVerticalJustification(), ITextFramePrefs::kJustify);
    EXPECT_EQ(own->GetParagraphSpacingLimit(), 8) << "the limit box enabled by Justify";
    EXPECT_EQ(session->GetNumberOfColumns(), 1);
    EXPECT_EQ(Undos(), before + 1);
    // The step has the command's name here, while edits to selected frames carry the dialog's
    // title.
    EXPECT_EQ(UndoName(), "Set Frame Options");
    ASSERT_EQ(Utils<ICmdUtils>()->Undo(), 0);
    EXPECT_EQ(own->GetNumberOfColumns(), 1);
    EXPECT_EQ(own->GetGutter(), 12);
    EXPECT_FALSE(own->GetFixedColumnWidth());
}

// A column width below 12 points shows blank; a gutter change leaves the
// blank width alone and shows the columns' new width.
TEST_F(FrameOptionsDialog, AColumnNarrowerThanTwelvePointsShowsBlank)
{
    m_db->BeginTransaction("Narrow");
    // Two columns in 30 with gutter 10 are (30 - 10) / 2 = 10 wide, under the field's minimum of
    // 12.
    const UID narrow = host::NewTextFrame(m_db, host::NewStory(m_db), ZelRect{0, 600, 30, 700}, 2, 10.0);
    m_db->EndTransaction();
    Select({narrow});
    vistrel::DialogAnswer ok;
    ok.steps = {Type(kGutterWidget, "4")};
    const vistrel::DialogTranscript& t = Run(ok);
    EXPECT_EQ(Field(t.shown, kColumnWidthWidget), "");
    // Gutter 4 gives (30 - 4) / 2 = 13, which the field can show.
    EXPECT_EQ(Field(t.final, kColumnWidthWidget), "13") << "shown again once the columns are wide enough";
    EXPECT_EQ(FrameOf(narrow), (Frame{0, 30, 2, 4, 13, 0}));
    // The blank width must not be checked against its range of 12 to 8640 when another field
    // changes, or the gutter edit would raise an alert.
    EXPECT_EQ(Script().Alerts().size(), 0u);
}

// The Object menu's item opens the dialog while text frames, or no page
// items, are selected.
TEST_F(FrameOptionsDialog, TheMenuItemOpensTheDialog)
{
    InterfacePtr<IActionManager> actions(m_host.ApplicationObject(), IActionManager::kDefaultIID);
    ASSERT_TRUE(actions);
    Select({m_two});
    vistrel::DialogAnswer cancel;
    // Run is not used here, since the action itself opens the dialog; the title and the queued
    // answer therefore have to be set by hand.
    cancel.title = "Text Frame Options";
    cancel.press = kCancelButtonWidgetID;
    Script().Expect(cancel);
    EXPECT_TRUE(actions->PerformAction(kFrameOptionsAction));
    ASSERT_FALSE(Script().Transcripts().empty());
    EXPECT_EQ(Script().Transcripts().back().title, "Text Frame Options");
    EXPECT_TRUE(Script().Transcripts().back().expected);
}

} // namespace
