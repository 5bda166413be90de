/*
 * Tests the options file through its public functions against real files in a fresh user data
 * folder. Most tests install exact bytes, call a getter or setter, and compare the file's bytes or
 * the value read back. The later ones fork: a child process is killed or made to fail during a
 * rewrite, competes with its parent for the file, or waits for a lock the parent holds. The
 * children leave through _exit or a signal, so the fixture, whose end removes the folder, is torn
 * down in the parent alone.
 */
#include "Workgroup/Kestrum/settings/OptionsFile.h"

#include "Workgroup/Kestrum/settings/SpecialFolders.h"
#include "Workgroup/Kestrum/settings/TestFolder.h"

#include "Platform/Win32/FileLocks.h"
#include "Platform/Win32/Paths.h"

#include <gtest/gtest.h>

#include <csignal>
#include <fstream>
#include <iterator>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace kestrum {
namespace {

std::string Golden(const std::string& name)
{
    return Slurp(std::string(KESTRUM_SETTINGS_TESTDATA) + "/options/" + name);
}

// Every test gets its own fixture object and thereby its own empty data folder, so no options pass
// from one test to the next.
class OptionsFileTest : public ::testing::Test {
protected:
    void Install(const std::string& content)
    {
        std::filesystem::create_directories(m_user.WorkflowFolder());
        // Binary mode keeps the \r\n and \n of the content as given, which the byte comparisons
        // rely on.
        std::ofstream(m_user.OptionsFile(), std::ios::binary | std::ios::trunc) << content;
    }
    std::string Current() const { return Slurp(m_user.OptionsFile()); }
    // Files of the Workflow folder other than the options file and its lock.
    std::vector<std::string> Leftovers() const
    {
        std::vector<std::string> names;
        for (const auto& e : std::filesystem::directory_iterator(m_user.WorkflowFolder())) {
            const std::string name = e.path().filename().string();
            if (name != "Options.txt" && name != "Options.txt.lock")
                names.push_back(name);
        }
        // Anything listed here is a temporary file that a rewrite did not rename or delete.
        return names;
    }

    UserDataScope m_user;
};

TEST_F(OptionsFileTest, FirstUseCreatesTheFolderChainAndAnEmptyFile)
{
    std::string value = "untouched";
    // Even a lookup creates the file, since GetOption gets its path from GetOptionsFilePath.
    EXPECT_FALSE(GetOption("Client-ID", value));
    EXPECT_EQ(value, "untouched");
    EXPECT_TRUE(std::filesystem::is_regular_file(m_user.OptionsFile()));
    EXPECT_EQ(std::filesystem::file_size(m_user.OptionsFile()), 0u);
    std::string path;
    ASSERT_TRUE(GetOptionsFilePath(path));
    EXPECT_EQ(win32::ToNativePath(path), m_user.OptionsFile());
    std::string folder;
    ASSERT_TRUE(GetWorkflowFolder(folder));
    // One side ends in a backslash and the other does not; the comparison treats both as the same
    // folder.
    EXPECT_TRUE(IsSamePathText(folder + "\\", path.substr(0, path.rfind('\\'))));
}

TEST_F(OptionsFileTest, ReadsTheGoldenFile)
{
    Install(Golden("basic.txt"));
    const struct {
        const char* name;
        const char* value; // null: no such option
    } cases[] = {
        {"client-id", "abc-123"},
        {"SERVER", "http://h:8080/x"},
        {"no colon line", nullptr},
        {"empty value", nullptr},
        {"Leading", "colons"},
        {" quoted ", "  two \"blanks\\"},
        {"Back", "C:\\path\\file"},
        {"Quotes", "q"},
        {"dup", "1"},
        {"Tabbed", "\ttab\t"},
        {"Last", "no line end"},
        {"", nullptr},
        {"   ", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string value = "untouched";
        EXPECT_EQ(GetOption(c.name, value), c.value != nullptr);
        EXPECT_EQ(value, c.value ? c.value : "untouched");
    }
    NoCaseStringMap options;
    // Set before loading and in other case, so that the file's "dup" has an entry to collide with.
    options.Set("DUP", "mine");
    ASSERT_TRUE(LoadOptions(options));
    // The table above has nine names with a value. "DUP" is one of them and adds no tenth.
    EXPECT_EQ(options.size(), 9u);
    std::string value;
    ASSERT_TRUE(options.Get("dup", value));
    EXPECT_EQ(value, "mine"); // entries already in the map stay
    ASSERT_TRUE(options.Get("Quoted", value));
    EXPECT_EQ(value, "  two \"blanks\\");
}

TEST_F(OptionsFileTest, RewritesTheGoldenFileByteForByte)
{
    Install(Golden("basic.txt"));
    ASSERT_TRUE(SetOption("dup", "3"));
    EXPECT_EQ(Current(), Golden("basic-after-setoption.txt"));

    Install(Golden("basic.txt"));
    NoCaseStringMap options;
    // The three entries take the three ways through SetOptions: replace a name, add one whose key
    // needs trimming and whose value needs quoting, and remove one by an empty value.
    options.Set("dup", "3");
    options.Set("New Key ", "  padded \\ \"");
    options.Set("Client-ID", "");
    ASSERT_TRUE(SetOptions(options));
    EXPECT_EQ(Current(), Golden("basic-after-setoptions.txt"));
    EXPECT_TRUE(Leftovers().empty());
}

TEST_F(OptionsFileTest, ValuesRoundTrip)
{
    const struct {
        const char* value;
        const char* line;
        const char* readBack;
    } cases[] = {
        {"  two blanks", "Key: \"  two blanks\"\r\n", "  two blanks"},
        {"trailing ", "Key: \"trailing \"\r\n", "trailing "},
        {"a\\b", "Key: a\\b\r\n", "a\\b"},
        {"\"quoted\"", "Key: \"quoted\"\r\n", "quoted"}, // written as is, read without the quotes
        {" \\\" ", "Key: \" \\\\\\\" \"\r\n", " \\\" "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        // Emptied for each case, so the file must equal the one line written. In the last case
        // four characters grow to eight: two enclosing quotes, and a backslash each before the
        // backslash and the quote.
        Install("");
        ASSERT_TRUE(SetOption("Key", c.value));
        EXPECT_EQ(Current(), c.line);
        std::string value;
        ASSERT_TRUE(GetOption("key", value));
        EXPECT_EQ(value, c.readBack);
    }
    Install("a: 1\r\nKey: x\r\nb: 2\r\nKEY: y\r\n");
    // The padded name matches both "Key" and "KEY", and the empty value drops both lines while
    // their neighbours keep their order.
    ASSERT_TRUE(SetOption(" Key ", ""));
    EXPECT_EQ(Current(), "a: 1\r\nb: 2\r\n");
    ASSERT_TRUE(SetOption("new", ""));
    EXPECT_EQ(Current(), "a: 1\r\nb: 2\r\n");
}

TEST_F(OptionsFileTest, RefusesWhatCannotBeOneLine)
{
    Install("a: 1\r\n");
    EXPECT_FALSE(SetOption("", "x"));
    EXPECT_FALSE(SetOption("  ", "x"));
    // Written as given, the text after the line end would be read back as an option of its own.
    EXPECT_FALSE(SetOption("Key", "x\r\nMountPointURL_mp0_0000: http://elsewhere/"));
    EXPECT_FALSE(SetOption("Key\nOther", "x"));
    NoCaseStringMap options;
    options.Set("ok", "1");
    options.Set("bad", "1\n2");
    // "ok" is fine by itself but is not written either, as the check below shows.
    EXPECT_FALSE(SetOptions(options));
    EXPECT_EQ(Current(), "a: 1\r\n");
}

// A rewrite cut off half-way (the process dies at its file size limit) leaves
// the old file whole; a rewrite that fails leaves it too, and no temporary.
TEST_F(OptionsFileTest, InterruptedRewriteKeepsTheOldFile)
{
    // Every line has at least 25 bytes, so 200 of them come to 5000 or more, well past the 2000
    // byte limit set in the children. The rewrite must therefore hit the limit.
    std::string big;
    for (int i = 0; i < 200; ++i)
        big += "Option" + std::to_string(i) + ": value number " + std::to_string(i) + "\r\n";
    Install(big);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        rlimit limit{2000, 2000};
        setrlimit(RLIMIT_FSIZE, &limit);
        SetOption("Option5", "changed");
        _exit(0); // not reached: SIGXFSZ ends the process
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(WTERMSIG(status), SIGXFSZ);
    EXPECT_EQ(Current(), big);

    child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // With the signal ignored, the write past the limit returns an error instead of ending the
        // process, so SetOption can clean up and answer false.
        signal(SIGXFSZ, SIG_IGN);
        rlimit limit{2000, 2000};
        setrlimit(RLIMIT_FSIZE, &limit);
        // The code is turned round: 0 means that SetOption failed, as it should here.
        _exit(SetOption("Option5", "changed") ? 1 : 0);
    }
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(Current(), big);
    EXPECT_EQ(Leftovers().size(), 1u); // the killed writer's temporary; the failing one removed its own
}

// Two processes set options at once: the lock keeps every change.
TEST_F(OptionsFileTest, TwoWritersLoseNothing)
{
    Install("");
    // Each process writes 25 names of its own, so 50 must be there at the end. A rewrite based on
    // lines read before the other's change would leave fewer.
    constexpr int kEach = 25;
    pid_t child = fork();
    ASSERT_GE(child, 0);
    auto run = [&](const char* who) {
        for (int i = 0; i < kEach; ++i)
            if (!SetOption(std::string(who) + std::to_string(i), "v"))
                return false;
        return true;
    };
    // The child must end here; returning would run the rest of the test, and the fixture's removal
    // of the folder, a second time.
    if (child == 0)
        _exit(run("child") ? 0 : 1);
    EXPECT_TRUE(run("parent"));
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    NoCaseStringMap options;
    ASSERT_TRUE(LoadOptions(options));
    EXPECT_EQ(options.size(), 2u * kEach);
}

TEST_F(OptionsFileTest, AWriterWaitsForTheLockHolder)
{
    Install("a: 1\r\n");
    std::string path;
    ASSERT_TRUE(GetOptionsFilePath(path));
    // A timeout of 0 is enough, as nobody else holds the lock yet.
    auto held = win32::ExclusiveFileLock::Acquire((path + ".lock").c_str(), 0);
    ASSERT_TRUE(held);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0)
        _exit(SetOption("b", "2") ? 0 : 1);
    // Gives the child 200 ms to run into the lock, far below the 10000 ms after which its
    // SetOption would give up.
    usleep(200 * 1000);
    EXPECT_EQ(Current(), "a: 1\r\n"); // still waiting
    held.reset();
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    // The child reads the file only after it gets the lock, so "a" is kept and "b" follows it.
    EXPECT_EQ(Current(), "a: 1\r\nb: 2\r\n");
}

} // namespace
} // namespace kestrum
