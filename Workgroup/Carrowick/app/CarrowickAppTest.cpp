// The built program run on signed workflow files against a real WebDAV
// server, and the pieces of its start-up that are pure text handling.
#include "Carrowick/app/AnswerScript.h"
#include "Carrowick/app/CRunApplication.h"
#include "Carrowick/app/testing/ProgramTest.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

namespace fs = std::filesystem;
using namespace carrowick_testing;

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
