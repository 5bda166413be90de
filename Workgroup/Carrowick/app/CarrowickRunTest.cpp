// Whole runs of the built program: the notifications a workflow file asks
// for around its uploads, the pages it opens, and a second start handing its
// file to the running instance.
#include "Platform/Win32/FakeOpener.h"
#include "Workgroup/Carrowick/app/testing/ProgramTest.h"
#include "Workgroup/Kestrum/settings/OptionsFile.h"
#include "Workgroup/Kestrum/transport/HttpTransport.h"
#include "Workgroup/Shared/UrlText.h"
#include "Workgroup/Testing/LoopbackServers.h"
#include "Workgroup/Testing/NginxDavServer.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>

namespace {

namespace fs = std::filesystem;
using namespace carrowick_testing;
using std::chrono::seconds;

// A listener taking notifications: every request is answered 200.
class PokeListener {
public:
    PokeListener() :
        m_server([](const std::string&) { return wgtest::ScriptedHttpServer::Text(200, "OK", ""); })
    {
    }

    std::string Url(const std::string& path) const { return m_server.BaseUrl() + path; }
    uint16_t Port() const { return m_server.Port(); }
    size_t RequestCount() const { return m_server.Requests().size(); }

    // The request target of every POST, in arrival order.
    std::vector<std::string> Posts() const
    {
        std::vector<std::string> targets;
        for (const std::string& request : m_server.Requests()) {
            if (request.rfind("POST ", 0) != 0)
                continue;
            size_t end = request.find(' ', 5);
            targets.push_back(request.substr(5, end - 5));
        }
        return targets;
    }

private:
    wgtest::ScriptedHttpServer m_server;
};

std::string Decoded(const std::string& text)
{
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size()) {
            out += static_cast<char>(std::stoi(text.substr(i + 1, 2), nullptr, 16));
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

// The "&name=value" pairs after prefix, decoded; empty when target does not
// begin with prefix.
std::map<std::string, std::string> FieldsAfter(const std::string& target, const std::string& prefix)
{
    std::map<std::string, std::string> fields;
    if (target.rfind(prefix, 0) != 0)
        return fields;
    std::string rest = target.substr(prefix.size());
    std::istringstream in(rest);
    std::string pair;
    while (std::getline(in, pair, '&')) {
        if (pair.empty())
            continue;
        size_t equals = pair.find('=');
        fields[pair.substr(0, equals)] = equals == std::string::npos ? "" : Decoded(pair.substr(equals + 1));
    }
    return fields;
}

// Runs with a browser that only writes down the pages it is asked to open.
class RunTest : public ProgramTest {
protected:

    // Removes what an earlier run left on the shared server at these paths
    // below its document root, so that nothing is in conflict.
    static void ClearOnServer(const std::vector<std::string>& paths)
    {
        for (const std::string& path : paths)
            fs::remove_all(Server().DocumentRoot() / path);
    }

    // The pages opened, once at least count of them were.
    std::vector<std::string> Opened(size_t count) const { return m_opener.Opened(count); }

    // The notification and page parameters of an upload request, each at
    // base + its own path with a "?job=7" query.
    static std::string Notifications(const std::string& base)
    {
        return "<urlPokeBegin>" + base + "/begin?job=7</urlPokeBegin><urlPokeFileBegin>" + base +
               "/file?job=7</urlPokeFileBegin><urlPokeFileEnd>" + base +
               "/fileend?job=7</urlPokeFileEnd><urlPokeEnd>" + base + "/end?job=7</urlPokeEnd><urlBrowseEnd>" +
               base + "/done?job=7</urlBrowseEnd>";
    }

    win32::FakeOpener m_opener;
};

TEST_F(RunTest, EveryFileOfAFolderUploadIsAnnouncedAndTheEndPageOpened)
{
    const std::map<std::string, std::string> files = {
        {"tree/a.txt", "alpha\n"},
        {"tree/b.txt", "bravo two\n"},
        {"tree/sub/README", "charlie\n"},
    };
    std::map<std::string, std::string> typeOf;
    for (const auto& [name, text] : files) {
        WriteAll(Root() / name, text);
        typeOf[win32::ToWindowsPath((Root() / name).string())] =
            fs::path(name).has_extension() ? fs::path(name).extension().string() : "application/octet-stream";
    }
    ClearOnServer({"dav/tree"});
    PokeListener listener;
    wgtest::ApacheDavServer& server = Server();
    std::string file =
        Workflow("pokes.qwf", Upload(server.BaseUrl() + "/dav/", Root() / "tree", Notifications(listener.Url(""))));
    RunResult run = Run({file});
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(run.output, "");
    for (const auto& [name, text] : files)
        EXPECT_EQ(ReadAll(server.DocumentRoot() / "dav" / name), text) << name;

    std::vector<std::string> posts = listener.Posts();
    ASSERT_EQ(posts.size(), 2 + 2 * files.size()) << ::testing::PrintToString(posts);
    EXPECT_EQ(posts.front(), "/begin?job=7&numFiles=3&totalSize=24");
    EXPECT_EQ(posts.back(), "/end?job=7");
    std::set<std::string> announced;
    for (size_t i = 1; i + 1 < posts.size(); i += 2) {
        std::map<std::string, std::string> begin = FieldsAfter(posts[i], "/file?job=7");
        ASSERT_EQ(begin.size(), 4u) << posts[i];
        const std::string& path = begin["localPath"];
        ASSERT_TRUE(typeOf.count(path)) << posts[i];
        EXPECT_TRUE(announced.insert(path).second) << "announced twice: " << path;
        std::string name = fs::relative(win32::ToNativePath(path), Root()).string();
        EXPECT_EQ(begin["length"], std::to_string(files.at(name).size())) << posts[i];
        EXPECT_EQ(begin["macFileType"], typeOf[path]) << posts[i];
        EXPECT_EQ(begin["macCreator"], "") << posts[i];
        EXPECT_EQ(posts[i + 1], "/fileend?job=7&status=completed");
    }
    EXPECT_EQ(Opened(1), std::vector<std::string>{listener.Url("/done?job=7")});
}

TEST_F(RunTest, TheOnlyFileOfAnUploadReportsItsOutcome)
{
    struct Case {
        const char* name;
        const char* folder;
        const char* status;
        int exitStatus;
    };
    const Case cases[] = {
        {"stored", "/dav/", "completed", 0},
        {"refused by the server", "/dav/missing/folder/", "failed", 1},
    };
    WriteAll(Root() / "only.txt", "just one\n");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_opener.Clear();
        ClearOnServer({"dav/only.txt"});
        PokeListener listener;
        std::string file = Workflow("only.qwf", Upload(Server().BaseUrl() + c.folder, Root() / "only.txt",
                                                       Notifications(listener.Url(""))));
        RunResult run = Run({file});
        EXPECT_EQ(run.status, c.exitStatus) << run.output;
        std::vector<std::string> posts = listener.Posts();
        ASSERT_EQ(posts.size(), 4u) << ::testing::PrintToString(posts);
        EXPECT_EQ(posts[0], "/begin?job=7&numFiles=1&totalSize=9");
        EXPECT_EQ(FieldsAfter(posts[1], "/file?job=7")["localPath"],
                  win32::ToWindowsPath((Root() / "only.txt").string()));
        EXPECT_EQ(posts[2], std::string("/fileend?job=7&status=") + c.status);
        EXPECT_EQ(posts[3], "/end?job=7");
        EXPECT_EQ(Opened(1), std::vector<std::string>{listener.Url("/done?job=7")});
    }
}

TEST_F(RunTest, NotificationsAndPagesOutsideTheTrustedDomainAreRefused)
{
    WriteAll(Root() / "quiet.txt", "no news\n");
    ClearOnServer({"dav/quiet.txt"});
    PokeListener listener;
    // The same listener, named by a host outside the trusted domain.
    std::string untrusted = "http://localhost:" + std::to_string(listener.Port());
    wgtest::ApacheDavServer& server = Server();
    std::string file =
        Workflow("untrusted.qwf", "<SetBehavior><urlBrowseBegin>" + untrusted +
                                      "/hello</urlBrowseBegin></SetBehavior>" +
                                      Upload(server.BaseUrl() + "/dav/", Root() / "quiet.txt", Notifications(untrusted)));
    RunResult run = Run({file});
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(ReadAll(server.DocumentRoot() / "dav" / "quiet.txt"), "no news\n");
    EXPECT_EQ(listener.RequestCount(), 0u);
    EXPECT_EQ(Opened(0), std::vector<std::string>{});
}

// The exit status says whether everything asked for was done; what the
// program refused without a dialog it says on standard error.
TEST_F(RunTest, TheExitStatusTellsWhetherEveryRequestSucceeded)
{
    wgtest::ApacheDavServer& server = Server();
    WriteAll(Root() / "good.txt", "fine\n");
    WriteAll(server.DocumentRoot() / "dav" / "there.txt", "there\n");
    const std::string dav = server.BaseUrl() + "/dav/";
    const uint16_t closed = wgtest::FindFreeLoopbackPort();
    const std::string untrusted = "http://localhost:" + std::to_string(server.Port()) + "/dav/";
    const auto download = [](const std::string& url) {
        return "<DownloadFile><url>" + url + "</url><filePath>D:\\status\\</filePath><openLocal>no</openLocal>"
               "</DownloadFile>";
    };
    struct Case {
        const char* name;
        std::string requests;
        const char* trusted;
        int status;
        std::string refusal; // expected on stderr; empty: no refusal line at all
    };
    const Case cases[] = {
        {"all good", Upload(dav, Root() / "good.txt") + download(dav + "there.txt"), ".0.0.1", 0, ""},
        {"one 404", Upload(dav, Root() / "good.txt") + download(dav + "absent.txt"), ".0.0.1", 1, ""},
        {"wrong password",
         "<SetAuthentication><username>alice</username><password>wrong</password></SetAuthentication>" +
             Upload(server.BaseUrl() + "/basic/", Root() / "good.txt"),
         ".0.0.1", 1, ""},
        {"refused connection", Upload("http://127.0.0.1:" + std::to_string(closed) + "/dav/", Root() / "good.txt"),
         ".0.0.1", 1, ""},
        {"failed folder", Upload(dav + "no/such/folder/", Root() / "good.txt"), ".0.0.1", 1, ""},
        {"untrusted host", Upload(untrusted, Root() / "good.txt"), ".0.0.1", 1,
         "carrowick: refused " + untrusted + ": the host \"localhost\" lies outside the trusted server domain"},
        {"no trusted domain", download(dav + "there.txt"), "", 1,
         "carrowick: refused " + dav + "there.txt: no trusted server domain is set"},
        {"missing local file", Upload(dav, Root() / "absent.txt"), ".0.0.1", 1,
         "carrowick: refused " + win32::ToWindowsPath((Root() / "absent.txt").string()) +
             ": there is no such file or folder"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove(server.DocumentRoot() / "dav" / "good.txt");
        std::string file = Workflow("status.qwf", c.requests);
        shared_test::EnvScope trusted("CARROWICK_TRUSTED_DOMAIN", c.trusted);
        shared_test::EnvScope scripted("CARROWICK_ANSWERS", (Root() / "no-answers.txt").string());
        WriteAll(Root() / "no-answers.txt", "");
        RunningProgram run(CARROWICK_PROGRAM, {file}, Root() / "status-out.txt");
        ASSERT_TRUE(run.WaitForExit(seconds(120)));
        EXPECT_EQ(run.Result().status, c.status) << run.Result().output << run.Errors();
        if (c.refusal.empty())
            EXPECT_EQ(run.Errors().find("carrowick: refused"), std::string::npos) << run.Errors();
        else
            EXPECT_NE(run.Errors().find(c.refusal), std::string::npos) << run.Errors();
    }
}

// A server gone silent fails the upload within the network time-out (plus
// the program's start and a loaded machine's slack), whether it went quiet
// after the check (a request without a body) or after the file was sent.
TEST_F(RunTest, ASilentServerFailsTheUploadWithinTheNetworkTimeout)
{
    WriteAll(Root() / "quiet.txt", std::string(4096, 'q'));
    struct Case {
        const char* silentAfter; // the method the server never answers
        int seconds;
        const char* shown; // the failure as the program reports it
    } cases[] = {
        {"PUT", 1, "Error uploading"},
        {"HEAD", 1, "because there was a network problem."},
        {"PUT", 3, "Error uploading"},
        {"HEAD", 3, "because there was a network problem."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.silentAfter) + " " + std::to_string(c.seconds));
        const std::string silent = std::string(c.silentAfter) + " ";
        wgtest::ScriptedHttpServer server([&](const std::string& request) {
            wgtest::ScriptedHttpServer::Reply reply = wgtest::ScriptedHttpServer::Text(404, "Not Found", "");
            reply.silent = request.rfind(silent, 0) == 0;
            return reply;
        });
        ASSERT_TRUE(kestrum::SetOption(kestrum::kNetworkTimeoutOption, std::to_string(c.seconds)));
        std::string file = Workflow("silent.qwf", Upload(server.BaseUrl() + "/dav/", Root() / "quiet.txt"));
        shared_test::EnvScope scripted("CARROWICK_ANSWERS", (Root() / "no-answers.txt").string());
        WriteAll(Root() / "no-answers.txt", "");
        const auto start = std::chrono::steady_clock::now();
        RunningProgram run(CARROWICK_PROGRAM, {file}, Root() / "silent-out.txt");
        ASSERT_TRUE(run.WaitForExit(seconds(120)));
        const auto took = std::chrono::steady_clock::now() - start;
        EXPECT_EQ(run.Result().status, 1) << run.Result().output << run.Errors();
        EXPECT_NE(run.Result().output.find(c.shown), std::string::npos) << run.Result().output;
        bool reached = false;
        for (const std::string& request : server.Requests())
            reached = reached || request.rfind(silent, 0) == 0;
        EXPECT_TRUE(reached) << ::testing::PrintToString(server.Requests());
        EXPECT_GE(took, seconds(c.seconds));
        EXPECT_LT(took, seconds(c.seconds + 4));
    }
}

// A server whose answer to the upload is longer than the transport keeps
// fails the file with a text of its own, not one of memory running short.
TEST_F(RunTest, AnAnswerTooLargeFailsTheUploadWithItsOwnText)
{
    WriteAll(Root() / "large.txt", "small question\n");
    const uint64_t length = (uint64_t(65) << 20);
    wgtest::ScriptedHttpServer server([&](const std::string& request) {
        if (request.rfind("PUT ", 0) != 0)
            return wgtest::ScriptedHttpServer::Text(404, "Not Found", "");
        wgtest::ScriptedHttpServer::Reply reply;
        reply.bytes = "HTTP/1.1 201 Created\r\nContent-Length: " + std::to_string(length) + "\r\n\r\n";
        reply.more = [left = length]() mutable {
            std::string piece(static_cast<size_t>(std::min<uint64_t>(left, 1u << 20)), 'x');
            left -= piece.size();
            return piece;
        };
        return reply;
    });
    std::string file = Workflow("large.qwf", Upload(server.BaseUrl() + "/dav/", Root() / "large.txt"));
    shared_test::EnvScope scripted("CARROWICK_ANSWERS", (Root() / "no-answers.txt").string());
    WriteAll(Root() / "no-answers.txt", "");
    RunningProgram run(CARROWICK_PROGRAM, {file}, Root() / "large-out.txt");
    ASSERT_TRUE(run.WaitForExit(seconds(120)));
    EXPECT_EQ(run.Result().status, 1) << run.Result().output << run.Errors();
    EXPECT_NE(run.Result().output.find("Error uploading  - Answer too large"), std::string::npos)
        << run.Result().output;
    EXPECT_EQ(run.Result().output.find("emory"), std::string::npos) << run.Result().output;
}

// nginx, the second peer: it makes collections only under their URL with
// the "/" and puts files only into collections that exist.
TEST_F(RunTest, ATreeGoesToNginxAndComesBackByteForByte)
{
    std::string binary;
    for (uint32_t i = 0; i < 300000; ++i)
        binary += static_cast<char>((i * 7919u) >> 3);
    const std::map<std::string, std::string> files = {
        {"tree/a b.txt", "with a blank\n"},
        {"tree/\xc3\xbc" "n\xc3\xaf c\xc3\xb6" "d\xc3\xa9.txt", "UTF-8 name\n"},
        {"tree/sub folder/deeper/empty.bin", ""},
        {"tree/sub folder/binary.bin", binary},
    };
    for (const auto& [name, bytes] : files)
        WriteAll(Root() / "up" / name, bytes);
    auto nginx = wgtest::NginxDavServer::Start();
    const std::string base = nginx->BaseUrl() + "/dav/";
    RunResult up = Run({Workflow("up.qwf", Upload(base, Root() / "up" / "tree"))});
    EXPECT_EQ(up.status, 0) << up.output << nginx->ErrorLog();

    std::string downloads;
    for (const auto& [name, bytes] : files) {
        EXPECT_EQ(ReadAll(nginx->DocumentRoot() / "dav" / name), bytes) << name;
        std::string url = base;
        for (const auto& segment : fs::path(name))
            url += EscapeURLSegment(segment.string()) + "/";
        url.pop_back();
        downloads += "<DownloadFile><url>" + url + "</url><filePath>D:\\back\\</filePath><rootUrl>" + base +
                     "</rootUrl><openLocal>no</openLocal></DownloadFile>";
    }
    RunResult down = Run({Workflow("down.qwf", downloads)});
    EXPECT_EQ(down.status, 0) << down.output;
    const fs::path back = Root() / "home" / "Veltrane" / "drives" / "d" / "back";
    for (const auto& [name, bytes] : files) {
        EXPECT_TRUE(fs::is_regular_file(back / name)) << name;
        EXPECT_EQ(ReadAll(back / name), bytes) << name;
    }
}

// The first start asks for credentials on the terminal (its stdin is held
// by the test) while a second start hands its file over.
TEST_F(RunTest, ASecondStartHandsItsFileToTheRunningOne)
{
    WriteAll(Root() / "secret.txt", "for alice\n");
    WriteAll(Root() / "second.txt", "handed over\n");
    ClearOnServer({"basic/secret.txt", "dav/second.txt"});
    wgtest::ApacheDavServer& server = Server();
    std::string first = Workflow("first.qwf", Upload(server.BaseUrl() + "/basic/", Root() / "secret.txt"));
    std::string second = Workflow("second.qwf", Upload(server.BaseUrl() + "/dav/", Root() / "second.txt"));
    shared_test::EnvScope terminal("CARROWICK_ANSWERS", "");

    RunningProgram running(CARROWICK_PROGRAM, {first}, Root() / "first-out.txt");
    running.Write("alice\n");
    ASSERT_TRUE(running.WaitForError(" (hidden): ", seconds(60))) << running.Errors();

    RunningProgram handing(CARROWICK_PROGRAM, {second}, Root() / "second-out.txt");
    bool handedAtOnce = handing.WaitForExit(seconds(60));
    EXPECT_TRUE(handedAtOnce) << "the second start waits for the first one's dialog";
    EXPECT_FALSE(running.WaitForExit(seconds(0)));
    running.Write("looking-glass\no\n");
    ASSERT_TRUE(handing.WaitForExit(seconds(60)));
    EXPECT_EQ(handing.Result().status, 0);
    EXPECT_EQ(handing.Result().output, "");
    EXPECT_EQ(handing.Errors(), "") << "no dialog in the second start";

    ASSERT_TRUE(running.WaitForExit(seconds(120))) << running.Errors();
    EXPECT_EQ(running.Result().status, 0) << running.Errors();
    EXPECT_EQ(ReadAll(server.DocumentRoot() / "basic" / "secret.txt"), "for alice\n");
    EXPECT_EQ(ReadAll(server.DocumentRoot() / "dav" / "second.txt"), "handed over\n");
}

} // namespace
