/*
 * Drives the choices through a scripted dialog host, with files in a temporary folder as the ones
 * in the way. The number of dialogs shown tells whether an answer was reused or a parameter
 * decided alone. Each test gets a fresh fixture, so no remembered answer passes from one to the
 * next.
 */
#include "Workgroup/Carrowick/ui/CRunDownloadChoices.h"

#include "Platform/MFC/ScriptedDialogHost.h"
#include "Platform/Win32/Paths.h"
#include "Platform/Win32/TempFolder.h"
#include "Workgroup/Carrowick/ui/CRunAlert.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

class DownloadChoicesTest : public ::testing::Test {
protected:
    void SetUp() override { mfc::SetDialogHost(&m_host); }
    // Runs before the fixture's members are destroyed, so the installed pointer doesn't outlive
    // m_host.
    void TearDown() override { mfc::SetDialogHost(nullptr); }

    // Creates the file through its native path and answers the Windows form, which is what
    // localPath holds. The temporary stream closes at the end of its statement, so the file is
    // there when the path is used.
    std::string Existing(const char* name)
    {
        std::string native = m_dir.Path() + "/" + name;
        std::ofstream(native) << "old";
        return win32::ToWindowsPath(native);
    }

    win32::TempFolder m_dir;
    mfc::ScriptedDialogHost m_host;
    CRunDownloadChoices m_choices;
};

TEST_F(DownloadChoicesTest, OpenQuestionAskedOnceWithTheCount)
{
    CQWFRequestParams ask("DownloadFile", {});
    // One press serves two calls: the second has to take the stored yes.
    m_host.Press(IDD_RUN_ALERT, IDC_ALERT_RIGHT);
    EXPECT_TRUE(m_choices.ShouldOpenLocal(ask, 3, "C:\\d\\a.txt"));
    EXPECT_TRUE(m_choices.ShouldOpenLocal(ask, 3, "C:\\d\\b.txt"));
    ASSERT_EQ(m_host.Shown().size(), 1u);
    EXPECT_NE(m_host.Shown()[0].transcript.find("Do you want to open 3 files after downloading?"), std::string::npos);
    // The parameter goes before the stored yes, and "YES" is not "yes", so the file is not opened.
    EXPECT_FALSE(m_choices.ShouldOpenLocal(CQWFRequestParams("D", {{"openLocal", "YES"}}), 3, "x"));
    EXPECT_TRUE(m_choices.ShouldOpenLocal(CQWFRequestParams("D", {{"openLocal", "yes"}}), 3, "x"));
    EXPECT_EQ(m_host.Shown().size(), 1u);
}

TEST_F(DownloadChoicesTest, SkipForAllAsksOnce)
{
    CQWFRequestParams params("DownloadFile", {});
    // Only one dialog is scripted for the two files; its ticked box carries the skip over to
    // "b.txt".
    m_host.Expect({IDD_RUN_CONFLICT, IDC_ALERT_MIDDLE, {{IDC_APPLY_TO_ALL, true}}, {}});
    for (const char* name : {"a.txt", "b.txt"}) {
        SCOPED_TRACE(name);
        CRunCommandStatus status;
        status.localPath = Existing(name);
        status.url = "http://h/dav/a.txt";
        EXPECT_TRUE(m_choices.CheckLocalConflict(status, params));
        EXPECT_EQ(status.conflict, CRunCommandStatus::kSkip);
    }
    EXPECT_EQ(m_host.Shown().size(), 1u);

    // The remembered skip has no effect on a file that isn't there, and no dialog appears for it.
    CRunCommandStatus absent;
    absent.localPath = win32::ToWindowsPath(m_dir.Path() + "/none.txt");
    EXPECT_TRUE(m_choices.CheckLocalConflict(absent, params));
    EXPECT_EQ(absent.conflict, CRunCommandStatus::kConflictNone);
}

TEST_F(DownloadChoicesTest, ParameterDecidesAndCancelStops)
{
    CRunCommandStatus status;
    status.localPath = Existing("c.txt");
    EXPECT_TRUE(m_choices.CheckLocalConflict(status, CQWFRequestParams("D", {{"onConflict", "replace"}})));
    EXPECT_EQ(status.conflict, CRunCommandStatus::kReplace);
    EXPECT_TRUE(m_choices.CheckLocalConflict(status, CQWFRequestParams("D", {{"onConflict", "skip"}})));
    EXPECT_EQ(status.conflict, CRunCommandStatus::kSkip);
    CRunCommandStatus fresh;
    fresh.localPath = win32::ToWindowsPath(m_dir.Path() + "/new.txt");
    EXPECT_TRUE(m_choices.CheckLocalConflict(fresh, CQWFRequestParams("D", {{"onConflict", "skip"}})));
    EXPECT_EQ(fresh.conflict, CRunCommandStatus::kConflictNone) << "nothing to keep: it is fetched";
    // The left button is the cancel. It is the first dialog of this test, as the parameters
    // decided the cases above.
    m_host.Press(IDD_RUN_CONFLICT, IDC_ALERT_LEFT);
    EXPECT_FALSE(m_choices.CheckLocalConflict(status, CQWFRequestParams("D", {})));
    EXPECT_TRUE(m_host.Shown().size() == 1u);
}

} // namespace
