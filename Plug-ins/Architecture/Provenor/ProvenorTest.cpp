// The file information dialog with the built module loaded into a host: the
// General panel's edits, each one undo step on one field; keywords trimmed,
// duplicates beeping; Load with "Preserve Additional Information" on and
// off, refused files alerting with the document unchanged; Save read back
// by exiftool and a failed save leaving the old file; Go to URL opening
// only web addresses; the Summary of an unsaved, unmanaged document.
#include "Plug-ins/Architecture/Provenor/ProvenorIDs.h"

#include "Platform/Host/Program/testing/HostDocumentTest.h"
#include "Platform/Public/IActions.h"
#include "Platform/Public/ICmdUtils.h"
#include "Platform/Public/IMetadata.h"
#include "Platform/Public/InterfacePtr.h"
#include "Platform/Public/Utils.h"
#include "Platform/Public/testing/PeerCommand.h"
#include "Platform/Vistrel/SystemBeep.h"
#include "Platform/Vistrel/VistrelPart.h"
#include "Platform/Win32/FakeOpener.h"

#include <gtest/gtest.h>

#include <csignal>
#include <fstream>
#include <iterator>
#include <sys/resource.h>

namespace {

using namespace provenor;
using State = ITriStateControlData::State;

// Drives the real dialog through scripted answers and checks both what it showed and what the
// document holds afterwards. A test prepares the document by command, queues the answers for file
// choosers, then calls Run, which queues the dialog's own steps, fires the menu action and returns
// the transcript. Counts of undo steps, beeps and alerts are compared with values taken
// beforehand, as they add up during a test. The sample below holds a title and two keywords, which
// have fields in the dialog, and a format, which has none.
constexpr const char* kExtraFile = R"(<?xml version="1.0"?>
<x:meta xmlns:x="urn:example:wrapper">
<rdf:RDF xmlns:rdf="http://www.w3.org/1999/02/22-rdf-syntax-ns#">
 <rdf:Description rdf:about="" xmlns:dc="http://purl.org/dc/elements/1.1/">
  <dc:title><rdf:Alt><rdf:li xml:lang="x-default">Loaded title</rdf:li></rdf:Alt></dc:title>
  <dc:subject><rdf:Bag><rdf:li>north</rdf:li><rdf:li>south</rdf:li></rdf:Bag></dc:subject>
  <dc:format>text/plain</dc:format>
 </rdf:Description>
</rdf:RDF>
</x:meta>
)";

// The document, its database and the temporary folder come from the base fixture; the module's
// path is supplied by the build through PROVENOR_MODULE.
class ProvenorTest : public host::fixtures::HostDocumentTest {
protected:
    ProvenorTest() : HostDocumentTest(host::fixtures::HostSetUp{{}, {PROVENOR_MODULE}, nullptr}) {}
    // The error code is global, so one left by a refused load or a failed save would otherwise
    // reach the next test.
    void TearDown() override { ErrorUtils::ZelSetGlobalErrorCode(0); }

    vistrel::DialogScript& Script() { return *vistrel::TheDialogScript(m_host); }
    // The dialog opened from its menu action against the answer.
    vistrel::DialogTranscript Run(vistrel::DialogAnswer answer)
    {
        // Set here for every caller, so an answer passed to Run needs nothing but its steps.
        answer.title = "File Information";
        // Must come before the action: the transcript is read as soon as PerformAction returns, so
        // the steps have to be waiting by then.
        Script().Expect(std::move(answer));
        InterfacePtr<IActionManager> actions(m_host.ApplicationObject(), IActionManager::kDefaultIID);
        EXPECT_TRUE(actions && actions->PerformAction(kDocInfoActionID));
        EXPECT_FALSE(Script().Transcripts().empty());
        // EXPECT does not stop the function, so the empty case is handled again here; back() on an
        // empty vector is undefined.
        return Script().Transcripts().empty() ? vistrel::DialogTranscript{} : Script().Transcripts().back();
    }
    static std::string Field(const std::vector<std::pair<WidgetID, std::string>>& widgets, WidgetID id)
    {
        // Tells a widget missing from the transcript from one whose text is empty. If an ID occurs
        // twice, the last one counts.
        std::string found = "(none)";
        for (const auto& [w, text] : widgets)
            if (w == id)
                found = text;
        return found;
    }
    // The empty braces and the 0 fill the row list and the number, which a typing step does not
    // use.
    static vistrel::DialogStep Type(WidgetID id, std::string text) { return {vistrel::DialogStep::kType, id, {}, 0, std::move(text)}; }
    static vistrel::DialogStep Click(WidgetID id) { return {vistrel::DialogStep::kClick, id}; }
    static vistrel::DialogStep Pick(WidgetID id, int32_t n) { return {vistrel::DialogStep::kPick, id, {}, n}; }
    static vistrel::DialogStep Rows(WidgetID id, std::vector<int32_t> rows) { return {vistrel::DialogStep::kSelectRows, id, std::move(rows)}; }
    static vistrel::DialogStep Check(WidgetID id, State s) { return {vistrel::DialogStep::kCheck, id, {}, int32_t(s)}; }
    // Call it before Run, because the click that opens the chooser happens inside Run. WidgetID(0)
    // stands for the chosen path, not for a widget.
    void ChooseToOpen(const char* title, const std::string& path) { Script().Expect({title, {{WidgetID(0), path}}}); }

    InterfacePtr<IBasicMetadata> Basic() { return InterfacePtr<IBasicMetadata>(m_doc, IBasicMetadata::kDefaultIID); }
    int32_t Extras() { return InterfacePtr<IMetadataAccess>(m_doc, IMetadataAccess::kDefaultIID)->CountExtraProperties(); }
    std::string File(const char* name, const std::string& text)
    {
        // The temporary stream is closed at the end of this statement, so the text is written out
        // before the path is handed to a reader.
        std::ofstream(Path(name), std::ios::binary) << text;
        return Path(name);
    }
    static std::string Read(const std::string& path)
    {
        // Binary mode keeps the bytes as they are, so two reads can be compared exactly.
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    int32_t SetBasic(const char* title, const char* author, std::vector<ZelString> keywords)
    {
        // Title, author and keywords go in with a single command; the description's flag is kFalse
        // and it stays as it was.
        InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kSetBasicMetadataCmdBoss));
        InterfacePtr<ISetBasicMetadataCmdData>(cmd, ISetBasicMetadataCmdData::kDefaultIID)
            ->Set(m_doc, kTrue, title, kTrue, author, kFalse, {}, kTrue, keywords, kFalse, {}, kFalse, {}, kFalse, {},
                  kFalse, {}, kFalse, {});
        return CmdUtils::ProcessCommand(cmd);
    }
    static int32_t Undos() { return Utils<ICmdUtils>()->GetUndoCount(); }
    static int32_t Beeps() { return Utils<ISystemBeep>()->CountBeeps(); }
};

// Each edit is one step that sets only its field, the texts trimmed; the
// panel shows the document again after each undo of them.
TEST_F(ProvenorTest, GeneralPanelEditsEachOneFieldInOneStep)
{
    // The author and keywords are filled in so that a title edit which overwrote them would show.
    ASSERT_EQ(SetBasic("Old title", "Ana", {"kept"}), 0);
    // Taken after the setup, whose own step must not count among the five below.
    const int32_t before = Undos();
    vistrel::DialogAnswer ok;
    // Five steps on five different fields; two of the texts carry outer blanks, to show that they
    // are trimmed before being stored.
    ok.steps = {Type(kTitleWidget, "  New title  "), Type(kJobNameWidget, " Issue 12 "), Pick(kCopyrightedWidget, 0),
                Type(kNoticeWidget, "(c) Ana"), Type(kOwnerURLWidget, "https://example.org/ana")};
    const vistrel::DialogTranscript t = Run(ok);
    // The shown list is the state at opening, before any step, so the title still reads as the
    // setup left it.
    EXPECT_EQ(Field(t.shown, kTitleWidget), "Old title");
    EXPECT_EQ(Field(t.shown, kAuthorWidget), "Ana");
    EXPECT_EQ(Field(t.shown, kCopyrightedWidget), "Unknown");
    EXPECT_EQ(Field(t.shown, kJobNameWidget), "");
    EXPECT_EQ(Field(t.shown, kPanelTitleWidget), "General");

    EXPECT_EQ(Undos(), before + 5);
    EXPECT_EQ(Basic()->GetTitle().GetPlatformString(), "New title");
    EXPECT_EQ(Basic()->GetAuthor().GetPlatformString(), "Ana") << "only the title was set";
    EXPECT_EQ(Basic()->GetKeywords(), (std::vector<ZelString>{"kept"}));
    const std::vector<IVeltraneBasicJobMetaData::Job> jobs =
        InterfacePtr<IJobMetadata>(m_doc, IJobMetadata::kDefaultIID)->GetJobs();
    // Stops the test here when there is no job, since jobs[0] is read next.
    ASSERT_EQ(jobs.size(), 1u);
    EXPECT_EQ(jobs[0].name.GetPlatformString(), "Issue 12");
    InterfacePtr<IRightsMetadata> rights(m_doc, IRightsMetadata::kDefaultIID);
    EXPECT_EQ(rights->GetCopyrighted(kTrue, kFalse), IRightsMetadata::kCopyrighted);
    EXPECT_EQ(rights->GetCopyrightNotice().GetPlatformString(), "(c) Ana");
    EXPECT_EQ(rights->GetOwnerURL().GetPlatformString(), "https://example.org/ana");

    // Five undos take back the five edits and stop short of the setup, which is why the title
    // returns to its old text and not to nothing.
    for (int i = 0; i < 5; ++i)
        ASSERT_EQ(Utils<ICmdUtils>()->Undo(), 0);
    EXPECT_EQ(Basic()->GetTitle().GetPlatformString(), "Old title");
    // Asks through the pointer obtained before the undos, so it has to report the document's
    // present state.
    EXPECT_EQ(rights->GetCopyrighted(kTrue, kFalse), IRightsMetadata::kUnknown);
}

// Follows one list through a single dialog: alpha, beta; then gamma is added, beta becomes delta
// and alpha is deleted, which leaves delta, gamma.
TEST_F(ProvenorTest, KeywordsAreTrimmedAndADuplicateBeeps)
{
    ASSERT_EQ(SetBasic("", "", {"alpha", "beta"}), 0);
    const int32_t beeps = Beeps();
    vistrel::DialogAnswer ok;
    // The order matters, as each step works on the list and edit box left by the one before.
    // Counted from 0, the clicks at 3 and 9 are the two that beep.
    ok.steps = {Type(kKeywordEditWidget, "  gamma  "), Click(kAddButtonWidget), // added, trimmed
                Type(kKeywordEditWidget, "alpha"), Click(kAddButtonWidget),     // a duplicate: beeps
                Type(kKeywordEditWidget, "   "), Click(kAddButtonWidget),       // blank: nothing, no beep
                Rows(kKeywordListWidget, {1}),                                  // beta into the edit box
                Click(kReplaceButtonWidget),                                    // its own text: nothing
                Type(kKeywordEditWidget, "gamma"), Click(kReplaceButtonWidget), // another's: beeps
                Type(kKeywordEditWidget, "delta"), Click(kReplaceButtonWidget), // beta becomes delta
                Rows(kKeywordListWidget, {0}), Click(kDeleteButtonWidget)};     // alpha goes
    const vistrel::DialogTranscript t = Run(ok);
    EXPECT_EQ(Field(t.shown, kKeywordListWidget), "alpha | beta");
    // Not an ASSERT, so that the checks of the document and the beeps still run; the if below
    // guards the indexing instead.
    EXPECT_EQ(t.typed.size(), ok.steps.size());
    if (t.typed.size() == ok.steps.size()) {
        EXPECT_EQ(t.typed[1].second.empty(), false);
        EXPECT_EQ(t.typed[0].second, "  gamma  ");
        // Entry 6 is the list after row 1 was chosen; the star marks the selected row. Gamma being
        // there without blanks shows that the first Add trimmed it.
        EXPECT_EQ(t.typed[6].second, "alpha | *beta | gamma");
        EXPECT_EQ(t.typed[12].second, "*alpha | delta | gamma");
        // Choosing row 0 copied alpha into the edit box, and deleting the keyword left the text
        // there.
        EXPECT_EQ(Field(t.final, kKeywordEditWidget), "alpha") << "the row chosen last";
    }
    EXPECT_EQ(Basic()->GetKeywords(), (std::vector<ZelString>{"delta", "gamma"}));
    EXPECT_EQ(Beeps(), beeps + 2);
    EXPECT_EQ(Field(t.final, kKeywordListWidget), "delta | gamma");
}

// Load takes the file's values; with the box off the properties without a
// field are dropped at once and after the load.
TEST_F(ProvenorTest, LoadKeepsOrDropsTheAdditionalPropertiesByTheBox)
{
    const std::string path = File("extra.xmp", kExtraFile);
    const struct {
        bool preserve;
        // One is the sample's format property; its title and subject have fields and do not count
        // as extra.
        int32_t extras;
    } cases[] = {{true, 1}, {false, 0}};
    for (const auto& c : cases) {
        // Gives the load something to replace. The second round goes on with the document of the
        // first, whose extra property is in it by then, so its 0 covers old properties as well as
        // loaded ones.
        ASSERT_EQ(SetBasic("Before", "", {}), 0);
        ChooseToOpen("Load Document Information", path);
        vistrel::DialogAnswer ok;
        // The box is checked whenever the dialog opens, so the preserving case needs no step.
        // Clearing it has to come before the click on Load.
        if (!c.preserve)
            ok.steps.push_back(Check(kPreserveBoxWidget, ITriStateControlData::kUnselected));
        ok.steps.push_back(Click(kLoadButtonWidget));
        const vistrel::DialogTranscript t = Run(ok);
        EXPECT_EQ(Field(t.shown, kPreserveBoxWidget), "[x] &Preserve Additional Information");
        EXPECT_EQ(Field(t.final, kTitleWidget), "Loaded title") << "the General panel follows the load";
        EXPECT_EQ(Basic()->GetTitle().GetPlatformString(), "Loaded title");
        EXPECT_EQ(Basic()->GetKeywords(), (std::vector<ZelString>{"north", "south"}));
        EXPECT_EQ(Extras(), c.extras) << "preserve " << c.preserve;
        // Shows that both answers were used up, so the file chooser really did open.
        EXPECT_EQ(Script().Pending(), 0u);
    }
}

// A file the reader refuses: the alert names it, the document keeps its
// values and the dialog stays open; Load and Append alike.
TEST_F(ProvenorTest, ARefusedFileAlertsAndLeavesTheDocument)
{
    ASSERT_EQ(SetBasic("Mine", "Ana", {"kept"}), 0);
    // Puts a DOCTYPE with an entity ahead of the XML declaration, which XML allows nowhere but at
    // the very start. The rest is the sample that the Load test accepts.
    const std::string hostile = File("hostile.xmp", std::string("<!DOCTYPE r [<!ENTITY e \"x\">]>\n") + kExtraFile);
    const struct {
        WidgetID button;
        const char* title;
    } cases[] = {{kLoadButtonWidget, "Load Document Information"}, {kAppendButtonWidget, "Append Document Information"}};
    for (const auto& c : cases) {
        // Taken anew in each round, since the alerts of the first round are still in the list
        // during the second.
        const size_t alerts = Script().Alerts().size();
        const int32_t undos = Undos();
        ChooseToOpen(c.title, hostile);
        vistrel::DialogAnswer ok;
        // The edit after the click is the proof that the dialog is still open: it could not reach
        // the document otherwise.
        ok.steps = {Click(c.button), Type(kAuthorWidget, "Ana Vidal")};
        const vistrel::DialogTranscript t = Run(ok);
        ASSERT_EQ(Script().Alerts().size(), alerts + 1);
        EXPECT_EQ(Script().Alerts().back(), hostile + " is not a valid metadata file.");
        EXPECT_EQ(Basic()->GetTitle().GetPlatformString(), "Mine");
        EXPECT_EQ(Basic()->GetKeywords(), (std::vector<ZelString>{"kept"}));
        // The refused load leaves no step behind, not even an empty one.
        EXPECT_EQ(Undos(), undos + 1) << "only the author's step after it";
        EXPECT_EQ(Basic()->GetAuthor().GetPlatformString(), "Ana Vidal") << "the dialog stayed open";
        // Puts the author back, so that the next round's edit to the same name is a real change
        // again.
        ASSERT_EQ(SetBasic("Mine", "Ana", {"kept"}), 0);
    }
}

TEST_F(ProvenorTest, SaveWritesAFileExiftoolReadsAndAFailedSaveKeepsTheOldFile)
{
    ASSERT_EQ(SetBasic("Harbour", "Jon Ek", {"sea", "boats"}), 0);
    const std::string path = Path("saved.xmp");
    // The chooser answers without an extension, while the file is looked for as saved.xmp, so Save
    // has to add it.
    Script().Expect({"Save Document Information", {{WidgetID(0), Path("saved")}}});
    vistrel::DialogAnswer ok;
    // The notice is typed in the same dialog just before Save, so the file must hold the current
    // edit too.
    ok.steps = {Type(kNoticeWidget, "(c) Jon Ek"), Click(kSaveButtonWidget)};
    Run(ok);
    // A separate program reads the file, so a mistake shared by the plug-in's own writer and
    // reader would show. With -s three times exiftool prints bare values, one line per tag.
    const testing_peer::PeerOutput read =
        testing_peer::RunPeer("/usr/bin/exiftool -s -s -s -Title -Creator -Subject -Rights '" + path + "'");
    EXPECT_EQ(read.status, 0) << read.output;
    EXPECT_EQ(read.output, "Harbour\nJon Ek\nsea, boats\n(c) Jon Ek\n");

    // A write the file system refuses past a few bytes (as a full disk
    // would): the alert, and the old file as it was.
    const std::string old = Read(path);
    ASSERT_EQ(SetBasic("Harbour at dusk, with a much longer title than before", "Jon Ek", {"sea"}), 0);
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    // The default action of SIGXFSZ ends the process; when it is ignored, a write past the limit
    // fails with an error that Save can report.
    auto* previous = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    // Lowers the soft limit and keeps the hard one, which an ordinary process could not raise
    // again.
    small.rlim_cur = 64;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const size_t alerts = Script().Alerts().size();
    Script().Expect({"Save Document Information", {{WidgetID(0), path}}});
    vistrel::DialogAnswer again;
    again.steps = {Click(kSaveButtonWidget)};
    Run(again);
    // Restored before the assertions, because a failing ASSERT leaves the test at once and the
    // limit holds for the whole process.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previous);
    ASSERT_EQ(Script().Alerts().size(), alerts + 1);
    EXPECT_EQ(Script().Alerts().back(), path + " could not be saved; the file was left as it was.");
    EXPECT_EQ(Read(path), old);
    // Counts the names containing "saved"; the old file accounts for one, so a leftover named
    // after it would make two.
    size_t left = 0;
    for (const auto& entry : std::filesystem::directory_iterator(m_folder.Path()))
        left += entry.path().filename().string().find("saved") != std::string::npos;
    EXPECT_EQ(left, 1u) << "no temporary left beside it";
}

// Blanks around an address are trimmed, and the scheme matches in any case but is passed on as
// typed. Other schemes, a control character, an inner blank and an empty field open nothing. The
// \x01 literal is split because the b would otherwise be read as a further hex digit.
TEST_F(ProvenorTest, GoToURLOpensOnlyWebAddresses)
{
    win32::FakeOpener opener;
    const struct {
        const char* typed;
        const char* opened; // null: nothing
    } cases[] = {
        {"  https://example.org/rights  ", "https://example.org/rights"},
        {"HTTP://example.org/a?b=1", "HTTP://example.org/a?b=1"},
        {"file:///etc/passwd", nullptr},
        {"javascript:alert(1)", nullptr},
        {"http://example.org/a\x01" "b", nullptr},
        {"http://example.org/a b", nullptr},
        {"", nullptr},
    };
    for (const auto& c : cases) {
        // Forgets the address of the round before, which would otherwise be taken for this one's.
        opener.Clear();
        vistrel::DialogAnswer ok;
        ok.steps = {Type(kOwnerURLWidget, c.typed), Click(kGoToURLWidget)};
        Run(ok);
        // Waits up to 5000 ms for an expected address. Where none is expected it can only watch
        // for a while, and 200 ms keeps those cases short.
        const std::vector<std::string> opened =
            opener.Opened(c.opened ? 1 : 0, std::chrono::milliseconds(c.opened ? 5000 : 200));
        EXPECT_EQ(opened, c.opened ? std::vector<std::string>{c.opened} : std::vector<std::string>{}) << c.typed;
    }
}

TEST_F(ProvenorTest, TheSummaryOfANewUnmanagedDocument)
{
    vistrel::DialogAnswer ok;
    // Rows count from 0, so this picks the third panel.
    ok.steps = {Rows(kPanelListWidget, {2})};
    const vistrel::DialogTranscript t = Run(ok);
    // These widgets are in the transcript although General is the panel shown at opening. An empty
    // text, not "(none)", means that the widget exists and has nothing to show.
    for (WidgetID w : {kServerURLWidget, kCheckedOutToWidget, kModificationDateWidget, kCreationDateWidget,
                       kLocalFileWidget})
        EXPECT_EQ(Field(t.shown, w), "") << w.Get();
    EXPECT_EQ(Field(t.final, kPanelTitleWidget), "Summary");

    // The creation date is the fifth pair of flag and value; the other flags stay kFalse.
    InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kSetBasicMetadataCmdBoss));
    InterfacePtr<ISetBasicMetadataCmdData>(cmd, ISetBasicMetadataCmdData::kDefaultIID)
        ->Set(m_doc, kFalse, {}, kFalse, {}, kFalse, {}, kFalse, {}, kTrue, {2026, 3, 14, 9, 26, 53}, kFalse, {},
              kFalse, {}, kFalse, {}, kFalse, {});
    ASSERT_EQ(CmdUtils::ProcessCommand(cmd), 0);
    // Gives the document a file, which the local file field shows at the next opening.
    ASSERT_TRUE(m_db->SaveAs(SysFile(Path("summary.doc"))));
    const vistrel::DialogTranscript saved = Run({});
    const std::string created = Field(saved.shown, kCreationDateWidget);
    EXPECT_TRUE(created.find("26") != std::string::npos && created.find(", 09:26:53") != std::string::npos) << created;
    // Saving the database does not set the modification date in the metadata, so the field stays
    // empty.
    EXPECT_EQ(Field(saved.shown, kModificationDateWidget), "");
    EXPECT_EQ(Field(saved.shown, kLocalFileWidget), Path("summary.doc"));
}

} // namespace
