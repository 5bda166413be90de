// Downloads of the built program from a real WebDAV server, with the folder
// dialog, conflict questions and credentials answered by script, and the
// server notifications caught by a scripted loopback listener.
#include "Platform/Win32/FakeOpener.h"
#include "Workgroup/Carrowick/app/testing/ProgramTest.h"
#include "Workgroup/Shared/UrlText.h"
#include "Workgroup/Testing/LoopbackServers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

namespace {

namespace fs = std::filesystem;
using namespace carrowick_testing;

// Fixture for the download cases. Its helpers build workflow text and dialog answers as plain
// strings, so a case joins the pieces with "+", has Workflow write them to a file, runs the
// program on it and then compares the disk and the captured output with what the case expects.
class DownloadTest : public ProgramTest {
protected:
    // Both arguments go into the markup as they are, so the caller passes text that is already
    // valid there. Results can be concatenated to put several downloads in one workflow file, and
    // extra takes the Element strings that belong to this one download.
    static std::string Download(const std::string& url, const std::string& extra = "")
    {
        return "<DownloadFile><url>" + url + "</url>" + extra + "</DownloadFile>";
    }

    // The value is not escaped: a "&" or "<" in it would change the markup. The notification URLs
    // used below carry a single query parameter and so need no ampersand.
    static std::string Element(const std::string& name, const std::string& value)
    {
        return "<" + name + ">" + value + "</" + name + ">";
    }

    // The answer to the folder dialog: folder in Windows form.
    static std::string ChooseFolderAnswer(const fs::path& folder)
    {
        // An answer line separates its fields by spaces, so a space within the path has to be
        // escaped, and then "%" as well to keep it distinct from an escape. Working character by
        // character keeps the "%" of an inserted "%20" from being escaped again: "a b%" becomes
        // "a%20b%25".
        std::string text;
        for (char c : win32::ToWindowsPath(folder.string()))
            text += c == ' ' ? std::string("%20") : c == '%' ? std::string("%25") : std::string(1, c);
        // The newline ends the answer, which lets answers be joined into a longer script.
        return "3300 1 e3302=" + text + "\n";
    }

    // "D:\" of the program: the drive folder under its data folder.
    fs::path DriveD() const { return Root() / "home" / "Veltrane" / "drives" / "d"; }
};

TEST_F(DownloadTest, IntoTheChosenFolderRecreatingServerFolders)
{
    wgtest::ApacheDavServer& server = Server();
    WriteAll(server.DocumentRoot() / "dav" / "dl" / "one.txt", "first\n");
    // The name holds a real space on disk, while the workflow asks for it as "%20"; the local copy
    // must have the space again.
    WriteAll(server.DocumentRoot() / "dav" / "dl" / "sub" / "deep" / "two x.txt", "second\n");
    fs::path chosen = Root() / "chosen";
    fs::create_directories(chosen);
    std::string base = server.BaseUrl() + "/dav/dl/";
    // Only the second download gives a rootUrl. Its path below that root, "sub/deep/two x.txt", is
    // recreated under the chosen folder, whereas "one.txt" lands there directly. The service name
    // set here is the one expected in the dialog's prompt.
    std::string file = Workflow("down.qwf", "<SetBehavior><service>Team</service></SetBehavior>" +
                                                Download(base + "one.txt", Element("openLocal", "no")) +
                                                Download(base + "sub/deep/two%20x.txt",
                                                         Element("openLocal", "no") + Element("rootUrl", base)));
    // The script holds a single answer for two downloads, so the chosen folder has to serve both.
    RunResult run = Run({file}, ChooseFolderAnswer(chosen));
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(ReadAll(chosen / "one.txt"), "first\n");
    EXPECT_EQ(ReadAll(chosen / "sub" / "deep" / "two x.txt"), "second\n");
    EXPECT_NE(run.output.find("Choose a location to save files from \"Team\""), std::string::npos) << run.output;
    // One question for the whole target, and nothing else.
    EXPECT_EQ(run.output.find("Choose a location", run.output.find("Choose a location") + 1), std::string::npos);
    EXPECT_EQ(run.output.find("[Veltrane Carrowick]"), std::string::npos) << run.output;
}

// A local path whose "%" escape is cut short ends the request with the alert
// for an unexpected error, its number filled in.
TEST_F(DownloadTest, ACutEscapeInTheLocalPathShowsTheErrorAlertWithItsNumber)
{
    wgtest::ApacheDavServer& server = Server();
    WriteAll(server.DocumentRoot() / "dav" / "cut.txt", "never fetched\n");
    // An escape needs two hex digits and "cut%4" has only one after the percent sign.
    std::string file = Workflow("cut.qwf", Download(server.BaseUrl() + "/dav/cut.txt",
                                                    Element("openLocal", "no") + Element("filePath", "cut%4")));
    RunResult run = Run({file}, "132 1200\n");
    EXPECT_NE(run.output.find("\nThe upload could not be completed because an error of type -1 occurred.\n"),
              std::string::npos)
        << run.output;
    // A placeholder left unfilled in the message would show up as a percent sign, and so would the
    // path if it were echoed.
    EXPECT_EQ(run.output.find('%'), std::string::npos) << run.output;
    // The alert is all: no folder question, no transfer.
    EXPECT_EQ(run.output.find("[pressed"), run.output.rfind("[pressed")) << run.output;
}

// Covers a fixed choice to skip or replace, with and without a local file in the way, and the
// question put when the workflow makes no choice.
TEST_F(DownloadTest, ExistingLocalFilesFollowTheConflictChoice)
{
    wgtest::ApacheDavServer& server = Server();
    struct Case {
        const char* name;
        const char* onConflict;  // null: ask
        bool localBefore;
        // Expected content afterwards: "local\n" means the existing file was kept, "server\n" that
        // the download was written.
        const char* after;
    } cases[] = {
        {"skipped.txt", "skip", true, "local\n"},
        {"new-with-skip.txt", "skip", false, "server\n"},
        {"replaced.txt", "replace", true, "server\n"},
        {"asked-replace.txt", nullptr, true, "server\n"},
        {"asked-skip.txt", nullptr, true, "local\n"},
    };
    std::string requests;
    for (const Case& c : cases) {
        WriteAll(server.DocumentRoot() / "dav" / "conflicts" / c.name, "server\n");
        if (c.localBefore)
            WriteAll(DriveD() / "in" / c.name, "local\n");
        // The trailing backslash makes the path a folder, so the server's file name is added to
        // it: "D:\in\" and "skipped.txt" meet at DriveD()/in/skipped.txt.
        std::string extra = Element("filePath", "D:\\in\\") + Element("openLocal", "no");
        if (c.onConflict)
            extra += Element("onConflict", c.onConflict);
        requests += Download(server.BaseUrl() + "/dav/conflicts/" + c.name, extra);
    }
    // The answers are used in order, and the requests were appended in table order: the first goes
    // to "asked-replace.txt", the second to "asked-skip.txt". Reordering those two rows means
    // reordering the answers.
    RunResult run = Run({Workflow("conflicts.qwf", requests)}, "134 1200\n134 1202\n");
    EXPECT_EQ(run.status, 0) << run.output;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ReadAll(DriveD() / "in" / c.name), c.after);
        // No partial file may stay beside the target, whether the download was written or skipped.
        EXPECT_FALSE(fs::exists(DriveD() / "in" / (std::string(c.name) + ".download")));
    }
    EXPECT_NE(run.output.find("A file named \"asked-replace.txt\" from:"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("A file named \"asked-skip.txt\" from:"), std::string::npos) << run.output;
    // A choice given in the workflow must settle the conflict without a question.
    EXPECT_EQ(run.output.find("\"skipped.txt\" from:"), std::string::npos) << run.output;
}

TEST_F(DownloadTest, RefusedCredentialsAreAskedForThroughTheDialog)
{
    wgtest::ApacheDavServer& server = Server();
    WriteAll(server.DocumentRoot() / "basic" / "private.txt", "for alice\n");
    std::string file = Workflow("auth.qwf", Download(server.BaseUrl() + "/basic/private.txt",
                                                     Element("filePath", "D:\\auth\\") + Element("openLocal", "no")));
    // The workflow gives no credentials, so the name and password come only from this answer. The
    // password must not turn up in the output, which is checked below.
    RunResult run = Run({file}, "136 1 e1700=alice e1701=looking-glass\n");
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(ReadAll(DriveD() / "auth" / "private.txt"), "for alice\n");
    EXPECT_NE(run.output.find("[Authentication]"), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("looking-glass"), std::string::npos) << run.output;
}

// The notification server asks for credentials too: the ones the workflow
// file gives are for the file's server and never reach it.
TEST_F(DownloadTest, GivenCredentialsGoOnlyToTheServerOfTheFile)
{
    // Every request gets a 401 with a Basic challenge, the reply that would prompt a client to
    // send whatever credentials it holds. The download is still expected to succeed, so a refused
    // notification does not stop the transfer.
    wgtest::ScriptedHttpServer listener([](const std::string&) {
        return wgtest::ScriptedHttpServer::Text(401, "Unauthorized", "", "WWW-Authenticate: Basic realm=\"Elsewhere\"\r\n");
    });
    wgtest::ApacheDavServer& server = Server();
    WriteAll(server.DocumentRoot() / "basic" / "given.txt", "for alice\n");
    std::string credentials = "<SetAuthentication><username>alice</username><password>looking-glass</password>"
                              "</SetAuthentication>";
    std::string extra = Element("filePath", "D:\\given\\") + Element("openLocal", "no") +
                        Element("urlPokeBegin", listener.BaseUrl() + "/begin?id=7");
    RunResult run = Run({Workflow("given.qwf", credentials + Download(server.BaseUrl() + "/basic/given.txt", extra))});
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(ReadAll(DriveD() / "given" / "given.txt"), "for alice\n");
    EXPECT_EQ(run.output, "") << "no question: the given credentials served";
    std::vector<std::string> requests = listener.Requests();
    // Without this check the loop below would pass on an empty list and prove nothing.
    EXPECT_FALSE(requests.empty());
    for (const std::string& request : requests)
        EXPECT_EQ(request.find("Authorization"), std::string::npos) << request;
}

TEST_F(DownloadTest, AMissingServerFileShowsTheAlertAndTransfersNothing)
{
    wgtest::ApacheDavServer& server = Server();
    WriteAll(server.DocumentRoot() / "dav" / "present.txt", "here\n");
    std::string extra = Element("filePath", "D:\\missing\\") + Element("openLocal", "no");
    // The existing file comes first on purpose: its absence afterwards shows that the whole target
    // is checked before anything is transferred.
    std::string file = Workflow("missing.qwf", Download(server.BaseUrl() + "/dav/present.txt", extra) +
                                                   Download(server.BaseUrl() + "/dav/absent.txt", extra));
    RunResult run = Run({file}, "132 1200\n");
    EXPECT_EQ(run.status, 1) << run.output;
    EXPECT_NE(run.output.find("The server \"127.0.0.1\" reported an error."), std::string::npos) << run.output;
    // The target stopped: the file checked before the missing one stays on the server too.
    EXPECT_FALSE(fs::exists(DriveD() / "missing" / "present.txt"));
    EXPECT_FALSE(fs::exists(DriveD() / "missing" / "absent.txt"));
}

TEST_F(DownloadTest, NotificationsReachTheListenerAndTheFileIsOpened)
{
    wgtest::ScriptedHttpServer listener(
        [](const std::string&) { return wgtest::ScriptedHttpServer::Text(200, "OK", "thanks"); });
    wgtest::ApacheDavServer& server = Server();
    WriteAll(server.DocumentRoot() / "dav" / "poked" / "a.txt", "a\n");
    WriteAll(server.DocumentRoot() / "dav" / "poked" / "b.txt", "b\n");
    win32::FakeOpener opener;

    // Both downloads carry the same pair of notification URLs, yet the listener should see each
    // URL once, because the two files form one batch.
    std::string extra = Element("filePath", "D:\\poked\\") + Element("openLocal", "yes") +
                        Element("urlPokeBegin", listener.BaseUrl() + "/begin?id=7") +
                        Element("urlPokeEnd", listener.BaseUrl() + "/end?id=7");
    std::string file = Workflow("poke.qwf", Download(server.BaseUrl() + "/dav/poked/a.txt", extra) +
                                                Download(server.BaseUrl() + "/dav/poked/b.txt", extra));
    RunResult run = Run({file});
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(ReadAll(DriveD() / "poked" / "b.txt"), "b\n");

    std::vector<std::string> requests = listener.Requests();
    // An assertion that ends the test here, since the lines below index both requests.
    ASSERT_EQ(requests.size(), 2u) << "one begin for the batch, one end";
    // The begin notification names the first file of the batch. The URL already has a query, so
    // the path is appended with "&", and the space closing the expected text is the one before the
    // HTTP version, which shows that nothing follows the path.
    std::string local = "D:\\poked\\a.txt";
    EXPECT_NE(requests[0].find("/begin?id=7&localPath=" + EscapeURLSegment(local) + " "), std::string::npos)
        << requests[0];
    EXPECT_NE(requests[1].find("/end?id=7&status=completed "), std::string::npos) << requests[1];

    // Each downloaded file is opened, exactly as it was written.
    std::vector<std::string> opened = opener.Opened(2);
    // The order of opening is not part of the expectation, so the list is sorted to match the
    // alphabetical one below.
    std::sort(opened.begin(), opened.end());
    EXPECT_EQ(opened, (std::vector<std::string>{(DriveD() / "poked" / "a.txt").string(),
                                                (DriveD() / "poked" / "b.txt").string()}));
}

// A workflow file's "filePath" names a place inside drive D: or is refused
// with a line on standard error; nothing outside the drive changes.
TEST_F(DownloadTest, DrivePathsStayInsideTheDriveOrAreRefused)
{
    wgtest::ApacheDavServer& server = Server();
    WriteAll(server.DocumentRoot() / "dav" / "paths" / "victim.txt", "from the server\n");
    const fs::path outside = Root() / "outside";
    // This file has the same name as the one on the server, so a download that followed the link
    // out of the drive would overwrite it visibly.
    WriteAll(outside / "victim.txt", "precious\n");
    // The drive folder has to exist before the link can be created in it.
    fs::create_directories(DriveD());
    fs::create_directories(Root() / "chosen");
    fs::create_symlink(outside, DriveD() / "link");
    // In each row either landsAt or refusal is set. Surplus ".." steps after "D:\" stop at the
    // drive's root, so the first row lands at "victim.txt". In "D:/mixed\sep/../in/" both slashes
    // separate, "sep" and ".." cancel out, and the file lands at "mixed/in/victim.txt".
    struct Case {
        const char* filePath;
        const char* landsAt; // below D:, or null: refused
        const char* refusal;
    } cases[] = {
        {"D:\\..\\..\\..\\..\\..\\..\\victim.txt", "victim.txt", nullptr},
        {"D:\\", "victim.txt", nullptr},
        {"D:/mixed\\sep/../in/", "mixed/in/victim.txt", nullptr},
        {"D:\\link\\victim.txt", nullptr, "a link in the path leads outside drive D:"},
        {"D:\\link\\new\\", nullptr, "a link in the path leads outside drive D:"},
        {"\\\\server\\share\\victim.txt", nullptr, "a network path names no folder on this system"},
        {"..\\victim.txt", nullptr, "the path leads outside the chosen folder"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.filePath);
        // The first two rows land at the same place. A file left by an earlier row would already
        // exist for the next download and could also pass for its result.
        for (const char* landed : {"victim.txt", "mixed"})
            fs::remove_all(DriveD() / landed);
        std::string file = Workflow("paths.qwf", Download(server.BaseUrl() + "/dav/paths/victim.txt",
                                                          Element("filePath", c.filePath) + Element("openLocal", "no")));
        WriteAll(Root() / "answers.txt", ChooseFolderAnswer(Root() / "chosen"));
        // The variable must be set before the program is started on the next line, and the scope
        // ends with this round of the loop.
        shared_test::EnvScope scripted("CARROWICK_ANSWERS", (Root() / "answers.txt").string());
        RunningProgram run(CARROWICK_PROGRAM, {file}, Root() / "paths-out.txt");
        ASSERT_TRUE(run.WaitForExit(std::chrono::seconds(120)));
        if (c.landsAt) {
            EXPECT_EQ(run.Result().status, 0) << run.Errors();
            EXPECT_EQ(ReadAll(DriveD() / c.landsAt), "from the server\n");
        } else {
            EXPECT_EQ(run.Result().status, 1) << run.Errors();
            EXPECT_NE(run.Errors().find(std::string("carrowick: refused ")), std::string::npos) << run.Errors();
            EXPECT_NE(run.Errors().find(c.refusal), std::string::npos) << run.Errors();
        }
        EXPECT_EQ(ReadAll(outside / "victim.txt"), "precious\n");
        // Exactly one entry may remain outside, which also catches a newly made folder such as the
        // "new" of "D:\link\new\".
        EXPECT_EQ(std::distance(fs::directory_iterator(outside), fs::directory_iterator()), 1);
    }
}

// A server that answers every name: HEAD with the size, GET with the body.
TEST_F(DownloadTest, HostileServerNamesStayInsideTheChosenFolder)
{
    wgtest::ScriptedHttpServer hostile([](const std::string& request) {
        const std::string body = "hostile\n";
        wgtest::ScriptedHttpServer::Reply reply = wgtest::ScriptedHttpServer::Text(200, "OK", body);
        // Searching backwards from position 0 can match only at the start, so this tests for a
        // HEAD request. Its reply keeps the headers of the full answer and loses the body, whose
        // bytes come last.
        if (request.rfind("HEAD ", 0) == 0)
            reply.bytes.resize(reply.bytes.size() - body.size());
        return reply;
    });
    // Two levels below Root(), so that a climb of one or two steps would still end inside the
    // test's own tree, where the loop at the end looks for it.
    fs::path chosen = Root() / "jail" / "chosen";
    fs::create_directories(chosen);
    // The workflow's own decoding turns these into ".." segments and
    // escaped slashes into real ones before the names are taken.
    std::string base = hostile.BaseUrl() + "/r/";
    std::string file = Workflow("hostile.qwf",
                                Download(base + "%2E%2E/%2E%2E/climb.txt",
                                         Element("rootUrl", base) + Element("openLocal", "no")) +
                                    Download(base + "..%2F..%2Fslash.txt", Element("openLocal", "no")));
    RunResult run = Run({file}, ChooseFolderAnswer(chosen));
    EXPECT_EQ(run.status, 0) << run.output;
    // The names are brought down to their last part and the run succeeds, unlike a "filePath" that
    // climbs, which is refused.
    EXPECT_EQ(ReadAll(chosen / "climb.txt"), "hostile\n");
    EXPECT_EQ(ReadAll(chosen / "slash.txt"), "hostile\n") << run.output;
    for (const fs::path& outside : {Root() / "jail" / "climb.txt", Root() / "climb.txt", Root() / "slash.txt",
                                    Root() / "jail" / "slash.txt"})
        EXPECT_FALSE(fs::exists(outside)) << outside;
}

} // namespace
