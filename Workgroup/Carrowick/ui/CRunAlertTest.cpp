/*
 * Drives the alerts through a scripted dialog host that presses chosen buttons and records what
 * was shown, then checks results, visible controls and texts. Wrapping, table lookup and
 * formatting are checked directly on the functions and contents objects. One broad test builds the
 * alerts in each available language and looks for format directives left unfilled. Tests that
 * change the thread's language must put English back, because others compare English texts.
 */
#include "Workgroup/Carrowick/ui/CRunAlert.h"

#include "Platform/MFC/ScriptedDialogHost.h"
#include "Workgroup/Carrowick/ui/CRunLanguage.h"
#include "Workgroup/Carrowick/ui/RunUiStrings.h"
#include "Workgroup/Carrowick/ui/strings/RunTextTables.h"
#include "Workgroup/Shared/CError.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

class AlertTest : public ::testing::Test {
protected:
    void SetUp() override { mfc::SetDialogHost(&m_host); }
    void TearDown() override { mfc::SetDialogHost(nullptr); }

    // Returns a reference into m_shown, which keeps the copy alive after the call. The next call
    // replaces m_shown, so use one result before asking for another. A dialog index or control id
    // that does not exist throws and fails the test.
    const mfc::Control& Shown(uint32_t id, size_t dialog = 0)
    {
        m_shown = m_host.Shown();
        for (const mfc::Control& c : m_shown.at(dialog).controls)
            if (c.id == id)
                return c;
        throw std::runtime_error("no control");
    }

    mfc::ScriptedDialogHost m_host;
    std::vector<mfc::ShownDialog> m_shown;
};

TEST_F(AlertTest, ResStringAlertHidesButtonsWithoutString)
{
    // The press is queued first because RunAlert does not return until the dialog has been
    // answered.
    m_host.Press(IDD_RUN_ALERT, IDC_ALERT_MIDDLE);
    // 9999 has no string: the left button is not shown.
    CRunResStringAlertContents contents(3311, 3313, 9999, 3136, 3137, kAlertRight);
    EXPECT_EQ(RunAlert(contents), kAlertMiddle);
    EXPECT_TRUE(Shown(IDC_ALERT_RIGHT).visible);
    EXPECT_EQ(Shown(IDC_ALERT_RIGHT).text, "&Yes");
    EXPECT_TRUE(Shown(IDC_ALERT_MIDDLE).visible);
    EXPECT_FALSE(Shown(IDC_ALERT_LEFT).visible);
    EXPECT_EQ(Shown(IDC_ALERT_BOLD).text, "The upload could not be completed because there was a network problem.");
    // The transcript leaves out the hidden left button, and No stands before Yes because the
    // middle button is added to the dialog before the right one.
    EXPECT_EQ(m_host.Shown()[0].transcript,
              "[Veltrane Carrowick]\n"
              "The upload could not be completed because there was a network problem.\n"
              "Please try again or contact your server administrator.\n"
              "[No] [Yes]\n");
}

TEST_F(AlertTest, HiddenButtonCannotBePressedAndEscapeFallsToCancellingButton)
{
    m_host.Press(IDD_RUN_ALERT, IDC_ALERT_LEFT);  // hidden: treated as closing the alert
    // The second answer serves the second alert; both ways of closing must end at the middle
    // button, as this question has no left one.
    m_host.Press(IDD_RUN_ALERT, mfc::IDCANCEL);
    EXPECT_EQ(RunAlert(CRunOpenLocalAlertContents(1, "a.txt")), kAlertMiddle);  // No
    EXPECT_FALSE(AskOpenAfterDownload(3, ""));
    // Only the press on the hidden button counts as unexpected; closing the alert by the cancel id
    // does not.
    EXPECT_EQ(m_host.Unexpected(), 1u);
    EXPECT_EQ(Shown(IDC_ALERT_BOLD, 1).text, "Do you want to open 3 files after downloading?");
}

TEST_F(AlertTest, OpenLocalQuestionDefaultsToYes)
{
    // Without a host there is no scripted answer, so true here shows that the default is the right
    // button.
    mfc::SetDialogHost(nullptr);  // unanswered dialogs take their default button
    EXPECT_TRUE(AskOpenAfterDownload(1, "report.pdf"));
}

TEST(ConflictWrap, ContinuationKeepsIndent)
{
    // The line has 120 characters: the first 50 hold 4 blanks and 46 letters, the next piece 46
    // letters, and the remaining 24 end it, which makes 116 letters again. The newline at the end
    // of the text must survive.
    std::string line = "    " + std::string(116, 'x');
    std::string wrapped = WrapConflictText("head\n" + line + "\n", 50);
    EXPECT_EQ(wrapped, "head\n" + line.substr(0, 50) + "\n    " + std::string(46, 'x') + "\n    " +
                           std::string(24, 'x') + "\n");
    // Exactly the width is left alone; an indent to the width cannot wrap.
    EXPECT_EQ(WrapConflictText(std::string(50, 'y'), 50), std::string(50, 'y'));
    // 61 characters with an indent of 60: longer than the width, yet no room is left for a
    // continuation.
    std::string deep = std::string(60, ' ') + "z";
    EXPECT_EQ(WrapConflictText(deep, 50), deep);
}

TEST_F(AlertTest, ConflictChoices)
{
    struct Case {
        bool upload;
        uint32_t press;
        bool applyAll;
        int32_t choice;
        bool proceed;
    };
    // Checked box: skip 1 + 4 = 5 and replace 2 + 4 = 6. Cancelling stays 0 even with the box
    // checked, and the cancel id counts as the visible left button.
    const Case cases[] = {
        {true, IDC_ALERT_MIDDLE, true, 5, true},   {false, IDC_ALERT_RIGHT, true, 6, true},
        {false, IDC_ALERT_MIDDLE, false, 1, true}, {true, IDC_ALERT_RIGHT, false, 2, true},
        {true, IDC_ALERT_LEFT, true, 0, false},    {false, mfc::IDCANCEL, false, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.press);
        // Scripts one dialog: its template, the control to press and the state to give the check
        // box before the press.
        m_host.Expect({IDD_RUN_CONFLICT, c.press, {{IDC_APPLY_TO_ALL, c.applyAll}}, {}});
        // Starts at a value that is no choice, so the 0 expected after cancelling proves that the
        // function wrote it.
        int32_t choice = -1;
        EXPECT_EQ(RunConflictDialog("C:\\Work\\a.txt", "http://h/dav/a.txt", c.upload, choice), c.proceed);
        EXPECT_EQ(choice, c.choice);
    }
    EXPECT_EQ(m_host.Unexpected(), 0u);
}

TEST_F(AlertTest, ConflictTextsNameFileAndBothFolders)
{
    // One press per dialog; which button it is does not matter here, only the recorded texts do.
    // Dialog 0 is the upload and dialog 1 the download.
    m_host.Press(IDD_RUN_CONFLICT, IDC_ALERT_MIDDLE);
    m_host.Press(IDD_RUN_CONFLICT, IDC_ALERT_MIDDLE);
    int32_t choice = 0;
    (void)RunConflictDialog("C:\\Work\\a.txt", "http://h/dav/a.txt", true, choice);
    (void)RunConflictDialog("C:\\Work\\a.txt", "http://h/dav/a.txt", false, choice);
    // Every line is shorter than 50 characters, so wrapping leaves the text as it is. The local
    // folder comes first here and second in the download text below.
    EXPECT_EQ(Shown(IDC_ALERT_BOLD, 0).text,
              "A file named \"a.txt\" from:\n    \"C:\\Work\\\" \nalready exists at:\n    \"http://h/dav/\"\n");
    EXPECT_EQ(Shown(IDC_ALERT_RIGHT, 0).text, "&New Version");
    EXPECT_EQ(Shown(IDC_APPLY_TO_ALL, 0).text, "&Apply this to all files");
    EXPECT_EQ(Shown(IDC_ALERT_BOLD, 1).text,
              "A file named \"a.txt\" from:\n    \"http://h/dav/\"\nalready exists at:\n    \"C:\\Work\\\"\n");
    EXPECT_EQ(Shown(IDC_ALERT_RIGHT, 1).text, "&Replace");
    EXPECT_EQ(Shown(IDC_ALERT_PLAIN, 1).text, RunUiString(3324));
}

TEST(OpErrorAlert, TableLookup)
{
    struct Case {
        OpErrorTable table;
        int32_t direction;
        int32_t code;
        const char* bold;
        uint32_t plain;
    };
    // The cases cover exact rows, the two fallbacks and the order of the rows. Code 77 on upload
    // falls to the end row and -42 on download to that direction's own catch-all. For -6665 on
    // download the plain text 3343 shows that the earlier of its two rows was taken. Direction 2
    // has no row in the selection table, so code 5 ends at the fallback there, though it has a row
    // for direction 0.
    const Case cases[] = {
        {OpErrorTable::kTransfer, 0, -6658, "The upload could not be completed because there was a network problem.",
         3137},
        {OpErrorTable::kTransfer, 0, 77, "The upload could not be completed because an error of type 77 occurred.",
         3139},
        {OpErrorTable::kTransfer, 1, -6665, "There was a problem contacting the server.  Please check your proxy settings.",
         3343},
        {OpErrorTable::kTransfer, 1, 12, "The file \"b.doc\" was locked or in use and could not be downloaded.", 3337},
        {OpErrorTable::kTransfer, 1, -42, "The download could not be completed because an error of type -42 occurred.",
         3349},
        {OpErrorTable::kTransfer, 0, -6664, "The server \"srv.example\" is not responding.", 3133},
        // An answer over the transport's limit is no shortage of memory.
        {OpErrorTable::kTransfer, 0, -6636,
         "The upload could not be completed because the server's answer was too large.", 3137},
        {OpErrorTable::kTransfer, 1, -6636,
         "The download could not be completed because the server's answer was too large.", 3347},
        {OpErrorTable::kSelection, 0, 5,
         "The file \"b.doc\" cannot be uploaded because a folder of that same name already exists at the chosen "
         "location.",
         3129},
        {OpErrorTable::kSelection, 2, 5, "The upload could not be completed because an error of type 5 occurred.",
         3139},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        CRunOpErrorAlertContents contents(c.table, c.direction, c.code, "D:\\in\\b.doc", "http://srv.example/x/b.doc");
        EXPECT_EQ(contents.BoldText(), c.bold);
        EXPECT_EQ(contents.PlainText(), RunUiString(c.plain));
        EXPECT_EQ(contents.RightButtonText(), "OK");
        // An empty left text hides that button, which leaves OK as the answer when the alert is
        // closed.
        EXPECT_EQ(contents.LeftButtonText(), "");
    }
    // Without a local path the file name is the URL's last segment.
    EXPECT_EQ(CRunOpErrorAlertContents(OpErrorTable::kTransfer, 1, 21, "", "http://h/a/c.txt").BoldText(),
              "The file \"c.txt\" cannot be downloaded because a folder of that same name already exists at the "
              "chosen location.");
}

TEST(OpErrorAlert, UploadLimits)
{
    // The name is empty, so the host is cut out of the URL; code 13 shows the number as a plain
    // count.
    EXPECT_EQ(CRunOpErrorAlertContents(13, "", 40, "http://limits.example/dav/").BoldText(),
              "limits.example will not accept more than 40 items.");
    // The row for code 13 has a plain string number without a text, so that line is hidden.
    EXPECT_EQ(CRunOpErrorAlertContents(13, "Server", 40).PlainText(), "");
    std::string bytes = CRunOpErrorAlertContents(11, "Server", 1024).BoldText();
    // rfind from position 0 tests for a prefix. The amount itself is left open; the next check
    // only demands that 1024 was turned into a byte size and not printed as digits.
    EXPECT_EQ(bytes.rfind("Server will not accept a file larger than ", 0), 0u) << bytes;
    EXPECT_EQ(bytes.find("1024"), std::string::npos) << bytes;
}

// A printf directive left in a text the user reads: %s, %d, %u, %ld or %%.
bool HoldsDirective(const std::string& text)
{
    // A percent sign at the very end, or before another character such as a blank, is ordinary
    // text: "100%" does not count.
    for (size_t at = text.find('%'); at != std::string::npos; at = text.find('%', at + 1))
        if (at + 1 < text.size() && std::string("sdu%l").find(text[at + 1]) != std::string::npos)
            return true;
    return false;
}

// Every alert the program shows, in every language: each directive of its
// texts is filled (the inserts hold no "%").
TEST(AlertTexts, EveryDirectiveIsFilledInEveryLanguage)
{
    using Make = std::function<std::unique_ptr<CRunAlertMi::AlertContents>()>;
    // Holds functions that make the alerts, not the alerts themselves, because some contents fix
    // their texts in the constructor and so must be built anew after each change of language.
    std::vector<std::pair<std::string, Make>> alerts = {
        {"conflict, upload",
         [] { return std::make_unique<CRunUploadConflictAlertMd>("C:\\In\\a.txt", "http://h.example/d/a.txt"); }},
        {"conflict, download",
         [] { return std::make_unique<CRunDownloadConflictAlertMd>("C:\\In\\a.txt", "http://h.example/d/a.txt"); }},
        {"open one", [] { return std::make_unique<CRunOpenLocalAlertContents>(1, "a.txt"); }},
        {"open several", [] { return std::make_unique<CRunOpenLocalAlertContents>(3, "a.txt"); }},
        // As the progress window's Stop and the request target ask.
        {"stop", [] { return std::make_unique<CRunResStringAlertContents>(3209, 3210, 3211, 3212, 3213, 2); }},
        {"memory", [] { return std::make_unique<CRunResStringAlertContents>(3000, 0, 0, 3140, 3141, 0); }},
        {"request error",
         [] { return std::make_unique<CRunResStringCodeAlertContents>(3000, 0, 0, 3138, 3139, 0, -1); }},
        {"start-up", [] { return std::make_unique<CRunResStringAlertContents>(StartFailureAlert()); }},
    };
    // 1599 is in no row and stands for the unknown codes. The lambda captures the code by value,
    // since it runs long after the loop variable is gone.
    for (int32_t code : {1501, 1502, 1503, 1504, 1505, 1506, 1508, 1509, 1510, 1511, 1599})
        alerts.emplace_back("start-up " + std::to_string(code), [code] {
            return std::make_unique<CRunResStringAlertContents>(StartFailureAlert(code));
        });
    // Every row of both tables, and their ends.
    for (OpErrorTable table : {OpErrorTable::kTransfer, OpErrorTable::kSelection})
        for (int32_t direction : {0, 1, 2, 3})
            for (int32_t code : {-6665, -6664, -6659, -6658, -6654, -6644, -6636, 1, 3, 5, 6, 8, 11, 12, 13, 21, 4711})
                alerts.emplace_back("table " + std::to_string(direction) + " " + std::to_string(code),
                                    [table, direction, code] {
                                        // 2 tables, 4 directions and 17 codes give 136 alerts.
                                        // Most pairs have no row of their own and so exercise the
                                        // fallbacks; 4711 does so in every direction.
                                        return std::make_unique<CRunOpErrorAlertContents>(
                                            table, direction, code, "C:\\In\\a.txt", "http://h.example/d/a.txt");
                                    });
    // The three upload limits again, now through the constructor that takes a name and a number:
    // 11 and 12 as byte sizes, 13 as a count.
    for (int32_t code : {11, 12, 13})
        alerts.emplace_back("limit " + std::to_string(code), [code] {
            return std::make_unique<CRunOpErrorAlertContents>(code, "Team", 40, "http://h.example/d/");
        });

    // English is added by hand; the loop then appends the locale of each translation.
    std::vector<uint32_t> locales = {kLocaleEnglish};
    for (const RunLanguageTexts* language : RunTranslations())
        locales.push_back(language->locale);
    for (uint32_t locale : locales) {
        SCOPED_TRACE(locale);
        // Has to precede make(), or the texts would be built in the language of the previous
        // round.
        SetThreadLocale(locale);
        for (const auto& [name, make] : alerts) {
            SCOPED_TRACE(name);
            std::unique_ptr<CRunAlertMi::AlertContents> alert = make();
            for (const std::string& text : {alert->RightButtonText(), alert->LeftButtonText(),
                                            alert->MiddleButtonText(), alert->BoldText(), alert->PlainText()})
                EXPECT_FALSE(HoldsDirective(text)) << text;
        }
    }
    // The locale outlives the test, and the comparison below expects the English text.
    SetThreadLocale(kLocaleEnglish);
    EXPECT_EQ(CRunResStringCodeAlertContents(3000, 0, 0, 3138, 3139, 0, -1).BoldText(),
              "The upload could not be completed because an error of type -1 occurred.");
}

TEST(RunUiStrings, FormatInsertsNeverActAsDirectives)
{
    // The inserted "%s" must come out as it is and must not consume the next insert, while "%%"
    // becomes a single percent sign.
    EXPECT_EQ(FormatRunText("%s and %d, %ld%%", {"%s", "7", "8"}), "%s and 7, 8%");
    // A directive without an insert left for it becomes empty.
    EXPECT_EQ(FormatRunText("%s/%s", {"a"}), "a/");
    EXPECT_EQ(FormatRunText("100%", {}), "100%");
}

} // namespace
