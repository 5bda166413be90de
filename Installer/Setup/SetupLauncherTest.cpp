/*
 * Tests the launcher at two levels. The plain tests fill an Environment by hand and call single
 * functions on small setup files in a temporary folder. The SetupProgram tests copy the real
 * program beside a recording installer, run it in a child process and judge it by its exit code,
 * its stderr and the "args.txt" the recorder leaves. Which of those can run depends on the rights
 * of the user running them, so each checks that first and skips where it has to.
 */
#include "Installer/Setup/SetupLauncher.h"
#include "Installer/Setup/SystemLanguage.h"

#include "Platform/Win32/Paths.h"
#include "Platform/Win32/Process.h"
#include "Platform/Win32/TempFolder.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

namespace {

namespace fs = std::filesystem;

void Write(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

std::string Read(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

setup::Environment EnvIn(const win32::TempFolder& dir)
{
    setup::Environment env;
    // ChooseLanguage and PlanLaunch append file names directly to the folder, so it must end in a
    // backslash.
    env.folder = win32::ToWindowsPath(dir.Path()) + "\\";
    env.systemLanguageId = "0409";
    return env;
}

TEST(SetupLanguages, TablesLetTheLastMatchDecide)
{
    struct Case {
        const char* text;
        const char* a;
        const char* b;
    };
    // "001d" shows the order at work: table A names it twice and the later sv_SE wins, while table
    // B has only en_US for it. "0807" and "0c0a" are keys of table B alone, so table A falls back
    // to en_US.
    const Case cases[] = {
        {"001d", "sv_SE", "en_US"}, {"", "fr_FR", "fr_FR"},     {"0009", "en_US", "en_US"},
        {"0x0009", "en_US", "en_US"}, {"0807", "en_US", "de_DE"}, {"041d", "en_US", "sv_SE"},
        {"0c0a", "en_US", "es_ES"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(setup::LookUpLanguageA(c.text), c.a);
        EXPECT_EQ(setup::LookUpLanguageB(c.text), c.b);
    }
    EXPECT_EQ(setup::LanguageIdOfLocale("de_CH.UTF-8"), "0807");
    // No entry exists for Swedish in Finland, so the bare language "sv" decides.
    EXPECT_EQ(setup::LanguageIdOfLocale("sv_FI"), "041d");
    EXPECT_EQ(setup::LanguageIdOfLocale("C"), "0409");
}

TEST(SetupLanguages, ChosenFromTheSetupFiles)
{
    struct Case {
        const char* name;
        const char* lid; // null: no setup.lid
        const char* ini; // null: no setup.inx and setup.ini
        const char* systemId;
        const char* language;
    };
    // "empty default" differs from a missing one: the empty text is found in every key and takes
    // the last entry, fr_FR, while a missing default falls back to "0009" and en_US.
    const Case cases[] = {
        {"nothing", nullptr, nullptr, "0409", ""},
        {"one language, no default", "[Languages]\nCount=1\n", nullptr, "0407", "en_US"},
        {"one language 001d", "[Languages]\nCount=1\ndefault=001d\n", nullptr, "0409", "sv_SE"},
        {"empty default", "[Languages]\ndefault=\n", nullptr, "0409", "fr_FR"},
        {"several languages", "[Languages]\nCount=2\ndefault=0007\n", nullptr, "0407", "0407"},
        {"ini, no default", nullptr, "[Languages]\nCount=1\n", "0407", "en_US"},
        {"ini, several", nullptr, "[Languages]\nCount=3\n", "0807", "de_DE"},
        {"lid wins over ini", "[Languages]\ndefault=0011\n", "[Languages]\ndefault=0010\n", "0409", "ja_JP"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        win32::TempFolder dir;
        if (c.lid)
            Write(dir / "setup.lid", c.lid);
        if (c.ini) {
            // Any content will do, because the launcher only checks that this file can be opened.
            Write(dir / "setup.inx", "compiled script");
            Write(dir / "setup.ini", c.ini);
        }
        setup::Environment env = EnvIn(dir);
        env.systemLanguageId = c.systemId;
        EXPECT_EQ(setup::ChooseLanguage(env), c.language);
    }
}

TEST(SetupRights, DenyOnlyGroupsGrantNothing)
{
    setup::Environment env;
    EXPECT_FALSE(setup::IsAdministrator(env));
    // The Administrators entry is present but marked for denial only, so finding the SID is not
    // enough.
    env.groups = {{win32::kUsersSid, win32::SE_GROUP_ENABLED},
                  {win32::kAdministratorsSid, win32::SE_GROUP_USE_FOR_DENY_ONLY}};
    EXPECT_FALSE(setup::IsAdministrator(env));
    // The deny-only flag outweighs the enabled flag when both are set.
    env.groups[1].attributes = win32::SE_GROUP_ENABLED | win32::SE_GROUP_USE_FOR_DENY_ONLY;
    EXPECT_FALSE(setup::IsAdministrator(env));
    env.groups[1].attributes = win32::SE_GROUP_ENABLED;
    EXPECT_TRUE(setup::IsAdministrator(env));
    setup::Environment old;
    old.ntFamily = false;
    EXPECT_TRUE(setup::IsAdministrator(old));
}

TEST(SetupLaunch, PlanQuotesThePathAndWaitsForSms)
{
    win32::TempFolder dir;
    Write(dir / "quorra.ini", "[LauncherApp]\nLaunch=Disk 1\\setup program\n");
    setup::Environment env = EnvIn(dir);
    struct Case {
        const char* commandLine;
        bool wait;
    };
    // "CLASSMSX" holds "SMS" in its middle and so waits; "/sms" does not, as the search respects
    // case.
    for (const Case& c : {Case{"", false}, Case{"-s -f1\"C:\\my answers.iss\"", false}, Case{"/SMS", true},
                          Case{"/x:CLASSMSX", true}, Case{"/sms", false}}) {
        SCOPED_TRACE(c.commandLine);
        env.commandLine = c.commandLine;
        setup::Launch plan = setup::PlanLaunch(env);
        EXPECT_EQ(plan.program, env.folder + "Disk 1\\setup program");
        EXPECT_EQ(plan.wait, c.wait);
        // Splitting the line again proves the quoting: the blanks in "Disk 1\setup program" must
        // not break the first argument.
        auto args = win32::SplitCommandLine(plan.commandLine);
        ASSERT_FALSE(args.empty());
        EXPECT_EQ(args[0], plan.program) << "one argument, blanks and all";
    }
}

TEST(SetupDialog, TextsInTheChosenLanguage)
{
    win32::TempFolder dir;
    // "%n" must come out as CR LF and "%%" as one percent sign. The button text is longer than its
    // buffer so that the cut at 31 characters shows.
    Write(dir / "quorra.ini", "[de_DE]\nXPExitMsg=Keine Rechte.%nBitte anmelden: 100%%\nXPExitHdr=Setup\n"
                              "XPExitOK=Beenden und noch viel mehr Text dahinter\n"
                              "[0407]\nXPExitMsg=by number\n");
    setup::Environment env = EnvIn(dir);
    setup::ExitTexts t = setup::ReadExitTexts(env, "de_DE");
    EXPECT_EQ(t.message, "Keine Rechte.\r\nBitte anmelden: 100%");
    EXPECT_EQ(t.title, "Setup");
    EXPECT_EQ(t.button, std::string("Beenden und noch viel mehr Text dahinter").substr(0, 31));
    // ChooseLanguage can answer a raw identifier, so a section named by number has to work as
    // well.
    EXPECT_EQ(setup::ReadExitTexts(env, "0407").message, "by number");
    EXPECT_EQ(setup::ReadExitTexts(env, "").message, "");
}

// The launcher program itself, copied beside a stand-in installer.
class SetupProgram : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Run may switch to another user, who must be able to enter this folder and read the files
        // in it.
        fs::permissions(m_dir.Path(), fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                          fs::perms::others_read | fs::perms::others_exec);
        // Setup takes its folder from its own path, so it has to be copied here to find these
        // setup files.
        fs::copy_file(SETUP_PROGRAM, m_dir / "Setup");
        fs::create_directory(m_dir / "Disk 1");
        fs::copy_file(ARGS_RECORDER, m_dir / "Disk 1/inst aller");
        Write(m_dir / "quorra.ini", "[LauncherApp]\nLaunch=Disk 1\\inst aller\n"
                                    "[de_DE]\nXPExitMsg=Zeile eins%nZeile zwei\nXPExitHdr=Setup\nXPExitOK=OK\n");
        Write(m_dir / "setup.lid", "[Languages]\nCount=1\ndefault=0007\n");
        // The recorder writes into its own folder, perhaps as a different user, so everyone may
        // write here.
        fs::permissions(m_dir / "Disk 1", fs::perms::all);
    }

    // Runs Setup, optionally as an unprivileged user; its stderr.
    std::string Run(const std::vector<std::string>& args, bool asNobody)
    {
        std::string errFile = m_dir / "stderr.txt";
        pid_t pid = fork();
        if (pid == 0) {
            // Opened before the rights are dropped, because the other user may not create files in
            // this folder.
            int fd = open(errFile.c_str(), O_CREAT | O_TRUNC | O_WRONLY, 0666);
            dup2(fd, 2);
            // The group has to change first; once the user is no longer root, setgid would be
            // refused. Exit code 97 marks a failure here and 98 a failed execv, and neither passes
            // the check for 0 below.
            if (asNobody && (setgid(65534) != 0 || setuid(65534) != 0))
                _exit(97);
            // execv takes pointers to mutable characters, so the arguments are copied into strings
            // that outlive the call.
            std::vector<std::string> copy = args;
            std::string program = m_dir / "Setup";
            std::vector<char*> argv{program.data()};
            for (auto& a : copy)
                argv.push_back(a.data());
            argv.push_back(nullptr);
            execv(program.c_str(), argv.data());
            _exit(98);
        }
        int status = 0;
        waitpid(pid, &status, 0);
        EXPECT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 0) << "Setup always ends with 0";
        return Read(errFile);
    }

    std::string RecordedArgs(bool wait)
    {
        std::string path = m_dir / "Disk 1/args.txt";
        // Without a wait the file is read at once. With it, the loop polls for up to 1000 times 10
        // ms, about ten seconds. The recorder renames its finished file into place, so once the
        // file exists it is complete.
        for (int i = 0; wait && i < 1000 && !fs::exists(path); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        return Read(path);
    }

    static bool IsAdmin() { return win32::TokenGroupsGrant(win32::GetTokenGroups(), win32::kAdministratorsSid); }

    win32::TempFolder m_dir;
};

TEST_F(SetupProgram, StartsTheInstallerWithEachArgumentWhole)
{
    if (!IsAdmin())
        GTEST_SKIP() << "starting the installer needs administrator rights";
    EXPECT_EQ(Run({"/SMS", "C:\\answer file.iss", "quote\"inside"}, false), "");
    // No polling here: "/SMS" makes Setup wait for the installer, so the record must be there as
    // soon as Setup ends.
    EXPECT_EQ(RecordedArgs(false), "/SMS\nC:\\answer file.iss\nquote\"inside\ndone\n") << "waited for the installer";
    // Removed so that the next read cannot pick up the first run's record.
    fs::remove(m_dir / "Disk 1/args.txt");
    EXPECT_EQ(Run({"-s", "two words"}, false), "");
    // Without "SMS" Setup may end before the installer does, so this read has to poll.
    EXPECT_EQ(RecordedArgs(true), "-s\ntwo words\ndone\n");
}

TEST_F(SetupProgram, WithoutRightsShowsTheExitDialog)
{
    // Root can drop its rights in the child; any other administrator cannot, and the test is
    // skipped for them.
    bool dropRights = geteuid() == 0;
    if (IsAdmin() && !dropRights)
        GTEST_SKIP() << "cannot run without administrator rights here";
    std::string shown = Run({"/SMS"}, dropRights);
    EXPECT_EQ(shown, "[dialog 104] Setup\nZeile eins\nZeile zwei\n[OK]\n");
    // "/SMS" was passed, so an installer started by mistake would have finished and left its
    // record before this check.
    EXPECT_FALSE(fs::exists(m_dir / "Disk 1/args.txt")) << "nothing was started";
}

} // namespace
