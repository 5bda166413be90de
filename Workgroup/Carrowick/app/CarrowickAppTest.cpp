// The built program run on signed workflow files against a real WebDAV
// server, and the pieces of its start-up that are pure text handling.
#include "Carrowick/app/AnswerScript.h"
#include "Carrowick/app/CRunApplication.h"

#include "Carrowick/CRunFile.h"
#include "Carrowick/WorkflowFile.h"
#include "Carrowick/KestrumBinding.h"
#include "Shared/SharedTestSupport.h"
#include "Testing/ApacheDavServer.h"
#include "transport/Ravelin.h"
#include "Win32/Paths.h"
#include "Win32/TempFolder.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <sstream>

extern char** environ;

namespace {

namespace fs = std::filesystem;

std::string ReadAll(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

void WriteAll(const fs::path& path, const std::string& text)
{
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

// A workflow file holding inner, signed.
std::string SignedWorkflow(const std::string& inner)
{
    constexpr char kBlank[] = "<Signature>                                </Signature>";
    std::string text = std::string("<?xml version=\"1.0\"?>\r\n<VeltraneWorkflow>") + kBlank + "\r\n" + inner +
                       "</VeltraneWorkflow>\r\n";
    size_t at = text.find("<Signature>");
    std::string digest = WorkflowDigest(text.data(), text.size());
    text.replace(at + 11, 32, digest);
    return text;
}

// One Apache peer for the whole binary, started on first use.
wgtest::ApacheDavServer& Server()
{
    static std::unique_ptr<wgtest::ApacheDavServer> server = wgtest::ApacheDavServer::Start();
    return *server;
}

struct RunResult {
    int status = -1;
    std::string output;
};

// The shared folders, the user's data and the runtime folder in a temporary
// folder, the client library and the transport installed there.
class ProgramTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        fs::create_directories(Root() / "run");
        ::chmod((Root() / "run").c_str(), 0700);
        Install(KESTRUM_LIBRARY, win32::ToNativePath(carrowick::CKestrumBinding::LibraryPath()));
        Install(RAVELIN_MODULE, kestrum::Ravelin::LibraryPath());
    }

    static void Install(const std::string& from, const std::string& to)
    {
        fs::create_directories(fs::path(to).parent_path());
        fs::copy_file(from, to, fs::copy_options::overwrite_existing);
    }

    // Runs the program with the given arguments and answer script (none: no
    // dialog may come up); stdout is collected.
    RunResult Run(std::vector<std::string> arguments, const std::string& answers = "")
    {
        fs::path script = Root() / "answers.txt";
        WriteAll(script, answers);
        shared_test::EnvScope scripted("CARROWICK_ANSWERS", script.string());
        fs::path out = Root() / "stdout.txt";
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
        std::vector<std::string> all{CARROWICK_PROGRAM};
        all.insert(all.end(), arguments.begin(), arguments.end());
        std::vector<char*> argv;
        for (std::string& a : all)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        pid_t pid = 0;
        RunResult result;
        if (posix_spawn(&pid, CARROWICK_PROGRAM, &actions, nullptr, argv.data(), environ) == 0) {
            int status = 0;
            ::waitpid(pid, &status, 0);
            result.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        }
        posix_spawn_file_actions_destroy(&actions);
        result.output = ReadAll(out);
        return result;
    }

    std::string Workflow(const std::string& name, const std::string& runabout)
    {
        fs::path path = Root() / name;
        WriteAll(path, SignedWorkflow("<Runabout>" + runabout + "</Runabout>\r\n"));
        return path.string();
    }

    static std::string Upload(const std::string& url, const fs::path& local, const std::string& extra = "")
    {
        return "<UploadFiles><url>" + url + "</url><filePath>" + win32::ToWindowsPath(local.string()) +
               "</filePath>" + extra + "</UploadFiles>";
    }

    fs::path Root() const { return m_root.Path(); }

    win32::TempFolder m_root;
    shared_test::EnvScope m_common{"XDG_DATA_DIRS", m_root / "common"};
    shared_test::EnvScope m_home{"XDG_DATA_HOME", m_root / "home"};
    shared_test::EnvScope m_config{"XDG_CONFIG_HOME", m_root / "config"};
    shared_test::EnvScope m_runtime{"XDG_RUNTIME_DIR", m_root / "run"};
    shared_test::EnvScope m_trusted{"CARROWICK_TRUSTED_DOMAIN", ".0.0.1"};
};

TEST_F(ProgramTest, UploadsAFolderTreeAndEndsByItself)
{
    WriteAll(Root() / "tree" / "notes one.txt", "first file\n");
    WriteAll(Root() / "tree" / "sub" / "two.txt", "second file\n");
    wgtest::ApacheDavServer& server = Server();
    std::string file = Workflow("upload.qwf", "<SetBehavior><service>Team</service></SetBehavior>" +
                                                  Upload(server.BaseUrl() + "/dav/", Root() / "tree"));
    RunResult run = Run({file});
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(ReadAll(server.DocumentRoot() / "dav" / "tree" / "notes one.txt"), "first file\n");
    EXPECT_EQ(ReadAll(server.DocumentRoot() / "dav" / "tree" / "sub" / "two.txt"), "second file\n");
    // All went well and no history was asked for: no dialog came up.
    EXPECT_EQ(run.output, "") << run.output;
}

TEST_F(ProgramTest, RefusedCredentialsAreAskedForThroughTheDialog)
{
    WriteAll(Root() / "secret.txt", "for alice\n");
    wgtest::ApacheDavServer& server = Server();
    std::string file = Workflow("auth.qwf", "<SetBehavior><service>Team</service></SetBehavior>" +
                                                Upload(server.BaseUrl() + "/basic/", Root() / "secret.txt"));
    RunResult run = Run({file}, "136 1 e1700=alice e1701=looking-glass\n");
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(ReadAll(server.DocumentRoot() / "basic" / "secret.txt"), "for alice\n");
    EXPECT_NE(run.output.find("[Authentication]"), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("looking-glass"), std::string::npos) << run.output;
}

TEST_F(ProgramTest, ExistingFilesFollowTheConflictChoice)
{
    wgtest::ApacheDavServer& server = Server();
    WriteAll(server.DocumentRoot() / "dav" / "kept.txt", "on the server\n");
    WriteAll(server.DocumentRoot() / "dav" / "replaced.txt", "on the server\n");
    WriteAll(Root() / "kept.txt", "local\n");
    WriteAll(Root() / "replaced.txt", "local\n");
    std::string url = server.BaseUrl() + "/dav/";
    std::string file = Workflow("conflicts.qwf", Upload(url, Root() / "kept.txt", "<onConflict>skip</onConflict>") +
                                                     Upload(url, Root() / "replaced.txt",
                                                            "<onConflict>replace</onConflict>"));
    RunResult run = Run({file});
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(ReadAll(server.DocumentRoot() / "dav" / "kept.txt"), "on the server\n");
    EXPECT_EQ(ReadAll(server.DocumentRoot() / "dav" / "replaced.txt"), "local\n");
}

TEST_F(ProgramTest, AFailedTransferShowsTheHistory)
{
    WriteAll(Root() / "lost.txt", "no parent\n");
    wgtest::ApacheDavServer& server = Server();
    std::string file = Workflow("fails.qwf", Upload(server.BaseUrl() + "/dav/missing/folder/", Root() / "lost.txt"));
    RunResult run = Run({file});
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_FALSE(fs::exists(server.DocumentRoot() / "dav" / "missing"));
    EXPECT_NE(run.output.find("lost.txt"), std::string::npos) << run.output;
}

TEST_F(ProgramTest, EndsAtOnceWithoutWork)
{
    struct Case {
        const char* name;
        std::vector<std::string> arguments;
    };
    std::string other = Workflow("other.qwf", "");
    WriteAll(Root() / "pixmere.qwf", SignedWorkflow("<Pixmere><UploadFiles><url>x</url></UploadFiles></Pixmere>\r\n"));
    const Case cases[] = {
        {"no arguments", {}},
        {"only switches", {"-q", "--x"}},
        {"no such file", {(Root() / "absent.qwf").string()}},
        {"requests for another target", {(Root() / "pixmere.qwf").string()}},
        {"an empty target", {other}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RunResult run = Run(c.arguments);
        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(run.output, "");
    }
}

TEST(HandOver, TextOfASecondInstanceAndItsReading)
{
    win32::TempFolder folder;
    fs::path root = folder.Path();
    fs::path plain = root / "plain.qwf";
    fs::path blank = root / "with blank.qwf";
    WriteAll(plain, "x");
    WriteAll(blank, "x");
    std::string text = HandOverText({"-switch", plain.string(), (root / "absent.qwf").string(), blank.string()});
    EXPECT_EQ(text, plain.string() + " \"" + blank.string() + "\" ");
    EXPECT_EQ(HandOverPaths(text), (std::vector<std::string>{plain.string(), blank.string()}));
    EXPECT_EQ(HandOverText({"-only", "--switches"}), "");

    struct Case {
        const char* text;
        std::vector<std::string> paths;
    };
    const Case cases[] = {
        {"  \"/a b/c.qwf\"  /d.qwf ", {"/a b/c.qwf", "/d.qwf"}},
        {"\"/a b/c.qwf", {}},
        {"/d.qwf \"x", {"/d.qwf"}},
        {"\"\"", {}},
        {"", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(HandOverPaths(c.text), c.paths);
    }
}

TEST(AnswerScript, Lines)
{
    mfc::ScriptStep step;
    std::string error;
    ASSERT_TRUE(ParseAnswerLine("136 1 c1702=1 e1700=alice e1701=a%20b%25c", step, error)) << error;
    EXPECT_EQ(step.templateId, 136u);
    EXPECT_EQ(step.press, 1u);
    ASSERT_EQ(step.checks.size(), 1u);
    EXPECT_EQ(step.checks[0], std::make_pair(1702u, true));
    ASSERT_EQ(step.edits.size(), 2u);
    EXPECT_EQ(step.edits[1].second, "a b%c");
    for (const char* bad : {"136", "x 1", "136 1 c1=2", "136 1 e1=%41", "136 1 q1=0", "136 1 c=1"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(ParseAnswerLine(bad, step, error));
        EXPECT_FALSE(error.empty());
    }
}

} // namespace
