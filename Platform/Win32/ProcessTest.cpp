#include "Platform/Win32/HeadlessDialog.h"
#include "Platform/Win32/Modules.h"
#include "Platform/Win32/Paths.h"
#include "Platform/Win32/NotSupported.h"
#include "Platform/Win32/Process.h"
#include "Platform/Win32/Security.h"

#include <gtest/gtest.h>

#include <unistd.h>

namespace {

using namespace win32;

TEST(CommandLines, SplitAndQuoteByTheWindowsRules)
{
    struct Case {
        const char* line;
        std::vector<std::string> args;
    };
    // Three backslashes before a quote give one backslash and a literal quote. Two give one
    // backslash, and the quote then opens a group, so the blank in "b c" stays inside the
    // argument. Backslashes before anything else are kept, as in C:\dir\, and a doubled quote
    // inside a group stands for one quote.
    const Case cases[] = {
        {"prog a b", {"prog", "a", "b"}},
        {"\"C:\\Program Files\\x.exe\" -s", {"C:\\Program Files\\x.exe", "-s"}},
        {"p \"two words\" three", {"p", "two words", "three"}},
        {"p a\\\\\\\"b", {"p", "a\\\"b"}},
        {"p a\\\\\"b c\"", {"p", "a\\b c"}},
        {"p C:\\dir\\ x", {"p", "C:\\dir\\", "x"}},
        {"p \"say \"\"hi\"\"\"", {"p", "say \"hi\""}},
        {"  p   \t ", {"p"}},
        {"", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(SplitCommandLine(c.line), c.args);
    }
    // These are the arguments that plain joining would lose or change: an empty one, blanks,
    // quotes, and a trailing backslash next to a closing quote, which would escape that quote if
    // it were not doubled.
    const std::vector<std::string> roundTrip = {"p", "", "a b", "end\\", "q\"q", "x\\\\\"y", "C:\\dir with\\"};
    EXPECT_EQ(SplitCommandLine(JoinCommandLine(roundTrip)), roundTrip);
}

// Answers 0xFFFF when the start fails. A program's normal exit status is at most 255, so the two
// can't be confused.
uint32_t RunAndWait(const char* app, const char* line)
{
    PROCESS_INFORMATION pi;
    if (!CreateProcessA(app, line, nullptr, &pi))
        return 0xFFFF;
    EXPECT_EQ(WaitForSingleObject(pi.hProcess, INFINITE), WAIT_OBJECT_0);
    uint32_t code = 0;
    EXPECT_TRUE(GetExitCodeProcess(pi.hProcess, &code));
    CloseProcessHandle(pi.hThread);
    CloseProcessHandle(pi.hProcess);
    return code;
}

TEST(CommandLines, TheProgramsOwnStartsWithItsFullPath)
{
    const std::vector<std::string> arguments = SplitCommandLine(GetCommandLineA());
    ASSERT_FALSE(arguments.empty());
    // Compared in native form, since the command line holds the Windows form of the path.
    EXPECT_EQ(ToNativePath(arguments[0]), GetModuleFileName(nullptr));
    EXPECT_EQ(arguments[0].front(), '\\');
    // Both sides are const char*, so this compares the addresses and not the characters.
    EXPECT_EQ(GetCommandLineA(), GetCommandLineA()) << "one text for the process";
}

TEST(Processes, ArgumentsArriveWholeAndNoShellRuns)
{
    // test(1) answers 0 only when its operands arrive as written.
    EXPECT_EQ(RunAndWait("\\usr\\bin\\test", "test \"a b\" = \"a b\""), 0u);
    EXPECT_EQ(RunAndWait("/usr/bin/test", "test \"a b\" = a"), 1u);
    EXPECT_EQ(RunAndWait(nullptr, "/usr/bin/test \"$(id);x\" = \"$(id);x\""), 0u);
    // The first half holds and 1 -eq 2 doesn't, so the joined expression is false and test answers
    // 1.
    EXPECT_EQ(RunAndWait(nullptr, "/usr/bin/test \"$HOME\" = \"$HOME\" -a 1 -eq 2"), 1u);
    PROCESS_INFORMATION pi;
    EXPECT_FALSE(CreateProcessA("/no/such/program", "x", nullptr, &pi));
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
    // The search of unquoted prefixes that Windows does is never done.
    EXPECT_FALSE(CreateProcessA(nullptr, "/usr/bin/te st", nullptr, &pi));
    // A number that is no handle must fail at once, even with an endless timeout.
    EXPECT_EQ(WaitForSingleObject(12345, INFINITE), WAIT_FAILED);
}

TEST(Processes, TimedWaitAndExitCodes)
{
    PROCESS_INFORMATION pi;
    // The 0.2 seconds must outlast the next two checks, which expect the child to be still
    // running.
    ASSERT_TRUE(CreateProcessA("/bin/sleep", "sleep 0.2", nullptr, &pi));
    uint32_t code = 0;
    EXPECT_TRUE(GetExitCodeProcess(pi.hProcess, &code));
    // 259 lies above the largest normal exit status, so it can't be mistaken for one here.
    EXPECT_EQ(code, STILL_ACTIVE);
    EXPECT_EQ(WaitForSingleObject(pi.hProcess, 0), WAIT_TIMEOUT);
    EXPECT_EQ(WaitForSingleObject(pi.hProcess, INFINITE), WAIT_OBJECT_0);
    EXPECT_TRUE(GetExitCodeProcess(pi.hProcess, &code));
    EXPECT_EQ(code, 0u);
    EXPECT_TRUE(CloseProcessHandle(pi.hProcess));
    // The first close released the handle, so the same number is refused the second time.
    EXPECT_FALSE(CloseProcessHandle(pi.hProcess));
    CloseProcessHandle(pi.hThread);
}

// All a limited child writes, up to its end of output.
std::string ReadAll(int pipe)
{
    std::string out;
    char buffer[4096];
    // The loop ends at the end of the stream (0) and also on an error or after 10 seconds of
    // silence (-1). In those cases the caller gets what had arrived until then.
    for (int64_t got; (got = ReadPipe(pipe, buffer, sizeof buffer, 10000)) > 0;)
        out.append(buffer, static_cast<size_t>(got));
    return out;
}

// Owns one limited child for the length of a scope. The braces at each use fill the options in
// order: arguments, CPU seconds, memory bytes, input pipe, output pipe. The destructor doesn't
// wait for the child; a test that wants the exit code calls Wait first.
struct Limited {
    LIMITED_PROCESS_INFORMATION pi;
    bool started = false;
    explicit Limited(LIMITED_PROCESS_OPTIONS options) { started = CreateLimitedProcess(options, &pi); }
    ~Limited()
    {
        // Runs after a failed start too, when both fields are still -1.
        ClosePipe(pi.inputPipe);
        ClosePipe(pi.outputPipe);
        if (started)
            CloseProcessHandle(pi.hProcess);
    }
    uint32_t Wait()
    {
        EXPECT_EQ(WaitForSingleObject(pi.hProcess, INFINITE), WAIT_OBJECT_0);
        uint32_t code = 0;
        EXPECT_TRUE(GetExitCodeProcess(pi.hProcess, &code));
        return code;
    }
};

TEST(LimitedProcesses, ArgumentsPipesLimitsAndNothingElseInherited)
{
    // Each argument arrives as given, whatever it holds; no shell reads it.
    {
        Limited p({{"/usr/bin/test", "a \"b\" $(id)", "=", "a \"b\" $(id)"}});
        ASSERT_TRUE(p.started);
        EXPECT_EQ(p.Wait(), 0u);
    }
    // Input in, output out; closing the input ends the child.
    {
        Limited p({{"/bin/cat"}, 0, 0, true, true});
        ASSERT_TRUE(p.started);
        // The length is given because the text holds a zero byte: 3 + 1 + 3 = 7.
        ASSERT_TRUE(WritePipe(p.pi.inputPipe, "one\0two", 7));
        // cat ends its output only when its input ends, so the input must be closed before
        // ReadAll.
        ClosePipe(p.pi.inputPipe);
        // Keeps the destructor from closing the same number again, which might by then belong to
        // another descriptor.
        p.pi.inputPipe = -1;
        EXPECT_EQ(ReadAll(p.pi.outputPipe), std::string("one\0two", 7));
        EXPECT_EQ(p.Wait(), 0u);
    }
    // The limits are the child's own, set before the program runs.
    {
        // 512u << 20 is 536870912, the figure looked for below. The columns are the soft and the
        // hard limit: 7 CPU seconds come with a hard limit of 8, while the address space has the
        // same value in both.
        Limited p({{"/bin/cat", "/proc/self/limits"}, 7, 512u << 20, false, true});
        ASSERT_TRUE(p.started);
        const std::string limits = ReadAll(p.pi.outputPipe);
        EXPECT_NE(limits.find("Max cpu time              7                    8"), std::string::npos) << limits;
        EXPECT_NE(limits.find("Max address space         536870912            536870912"), std::string::npos)
            << limits;
        EXPECT_NE(limits.find("Max core file size        0                    0"), std::string::npos) << limits;
        EXPECT_EQ(p.Wait(), 0u);
    }
    // No descriptor of ours reaches the child: it sees its three and the
    // one it opens to list them.
    {
        // A duplicate made by dup stays open across exec, so it would show up in the child's list
        // if the child didn't close it.
        const int open = ::dup(2);
        Limited p({{"/bin/ls", "/proc/self/fd"}, 0, 0, true, true});
        ASSERT_TRUE(p.started);
        EXPECT_EQ(ReadAll(p.pi.outputPipe), "0\n1\n2\n3\n");
        EXPECT_EQ(p.Wait(), 0u);
        ::close(open);
    }
    // A program that cannot start leaves nothing behind.
    {
        Limited p({{"/no/such/program"}, 0, 0, true, true});
        EXPECT_FALSE(p.started);
        EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
        EXPECT_EQ(p.pi.inputPipe, -1);
        // With no slash in the name, a search through PATH would be the only other way to find it.
        Limited q({{"relative-name"}});
        EXPECT_FALSE(q.started) << "a name is never searched for";
        Limited empty(LIMITED_PROCESS_OPTIONS{});
        EXPECT_FALSE(empty.started);
    }
}

TEST(LimitedProcesses, TimeOutsEndingAndAGoneReader)
{
    Limited p({{"/bin/sleep", "30"}, 0, 0, true, true});
    ASSERT_TRUE(p.started);
    char byte = 0;
    // sleep writes nothing, so the 50 milliseconds run out while the stream is still open: -1, not
    // 0.
    EXPECT_EQ(ReadPipe(p.pi.outputPipe, &byte, 1, 50), -1);
    EXPECT_EQ(GetLastError(), ERROR_TIMEOUT);
    ASSERT_TRUE(TerminateProcess(p.pi.hProcess, 0x5eu));
    // The child died by a signal, yet its code reads as the 0x5e given to TerminateProcess. This
    // wait also reaps it, which the next check depends on.
    EXPECT_EQ(p.Wait(), 0x5eu);
    EXPECT_FALSE(TerminateProcess(p.pi.hProcess, 1)) << "a reaped process is never signalled";
    EXPECT_EQ(ReadPipe(p.pi.outputPipe, &byte, 1, 1000), 0) << "its output has ended";
    // Writing to a child that has gone fails; no SIGPIPE ends us.
    std::string block(1 << 20, 'x');
    // No timeout is given, so the write would wait for good if the missing reader were not
    // noticed.
    EXPECT_FALSE(WritePipe(p.pi.inputPipe, block.data(), block.size()));
    EXPECT_FALSE(TerminateProcess(4321, 1));
}

TEST(TokenGroups, AdministratorsCountOnlyWhenEnabledForUse)
{
    std::vector<TokenGroup> groups = GetTokenGroups();
    EXPECT_TRUE(TokenGroupsGrant(groups, kUsersSid));
    // The administrators group is expected exactly when the tests run as root.
    EXPECT_EQ(TokenGroupsGrant(groups, kAdministratorsSid), geteuid() == 0);
    // A deny-only group doesn't grant even though it is also marked enabled; the mandatory flag
    // without the enabled one grants nothing either.
    EXPECT_FALSE(TokenGroupsGrant({{kAdministratorsSid, SE_GROUP_ENABLED | SE_GROUP_USE_FOR_DENY_ONLY}},
                                  kAdministratorsSid));
    EXPECT_FALSE(TokenGroupsGrant({{kAdministratorsSid, SE_GROUP_MANDATORY}}, kAdministratorsSid));
    EXPECT_TRUE(TokenGroupsGrant({{kAdministratorsSid, SE_GROUP_ENABLED}}, kAdministratorsSid));
}

TEST(MessageTexts, EscapesOfTheMessageFormatter)
{
    // %n becomes a carriage return and line feed, and %t a tab. %% and %. give the bare character,
    // %0 ends the text there, and inserts such as %1 stay as written.
    EXPECT_EQ(FormatMessageFromString("one%ntwo%tthree"), "one\r\ntwo\tthree");
    EXPECT_EQ(FormatMessageFromString("100%% sure%."), "100% sure.");
    EXPECT_EQ(FormatMessageFromString("kept %1 insert"), "kept %1 insert");
    EXPECT_EQ(FormatMessageFromString("stop%0 here"), "stop");
    EXPECT_EQ(FormatMessageFromString("trailing %"), "trailing %");
    testing::internal::CaptureStderr();
    // The dialog answers OK without a user and writes its text to stderr, with each CR LF pair
    // reduced to a line feed.
    EXPECT_EQ(ShowMessageDialog(7, "Title", "a\r\nb", "OK"), IDOK);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "[dialog 7] Title\na\nb\n[OK]\n");
}

TEST(NotSupported, AnswersItsFailure)
{
    // These calls hand the error back as their result, so GetLastError isn't consulted.
    EXPECT_EQ(WNetAddConnectionA("\\\\server\\share", nullptr, "a:"), ERROR_NOT_SUPPORTED);
    EXPECT_EQ(WNetCancelConnectionA("a:", true), ERROR_NOT_SUPPORTED);
    EXPECT_EQ(StgSetTimes("x", nullptr, nullptr, nullptr), STG_E_INVALIDFUNCTION);
}

} // namespace

TEST(Environment, VariablesAreSetReadAndRemoved)
{
    const char* name = "VELTRANE_PROCESS_TEST_VARIABLE";
    ASSERT_TRUE(win32::SetEnvironmentVariableA(name, "value"));
    char small[3] = {};
    // "value" needs 5 characters and a terminator. Too small a buffer answers 6, while a
    // successful copy answers 5, without the terminator.
    EXPECT_EQ(win32::GetEnvironmentVariableA(name, small, sizeof small), 6u); // the size it needs
    EXPECT_EQ(win32::GetEnvironmentVariableA(name, nullptr, 0), 6u);
    char buffer[16] = {};
    EXPECT_EQ(win32::GetEnvironmentVariableA(name, buffer, sizeof buffer), 5u);
    EXPECT_STREQ(buffer, "value");
    ASSERT_TRUE(win32::SetEnvironmentVariableA(name, nullptr));
    EXPECT_EQ(win32::GetEnvironmentVariableA(name, buffer, sizeof buffer), 0u);
    EXPECT_EQ(win32::GetLastError(), win32::ERROR_ENVVAR_NOT_FOUND);
    // An environment entry is stored as name=value, so a name can't hold an equals sign.
    EXPECT_FALSE(win32::SetEnvironmentVariableA("A=B", "x"));
    EXPECT_EQ(win32::GetLastError(), win32::ERROR_INVALID_PARAMETER);
}
