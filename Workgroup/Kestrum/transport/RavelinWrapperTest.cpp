/*
 * Drives the web transport component through `RavelinTransport` and checks what callers get back:
 * status codes, header and body text, files on disk and the exact bytes sent. The fixture installs
 * a module file at the library's place, and creating a transport then loads it, so a module has to
 * be installed before the transport under test exists. Exchanges run against scripted local
 * servers or a TLS Apache, usually through `Exchange`, which pairs a transport with one open
 * connection. Callbacks that have no context report through globals, which a test resets before
 * the request. Connection and request calls return the wrapper status minus 11000, while `GoToURL`
 * and the registration calls return it unshifted.
 */
#include "Workgroup/Kestrum/transport/HttpTransport.h"
#include "Workgroup/Kestrum/transport/RavelinWrapper.h"
#include "Workgroup/Kestrum/transport/RavelinWrapperTestSupport.h"

#include "Workgroup/Kestrum/settings/OptionsFile.h"
#include "Workgroup/Kestrum/settings/TestFolder.h"
#include "Workgroup/Shared/SharedTestSupport.h"

#include "Platform/Win32/FakeOpener.h"
#include "PluginFrame/ReloadedModulesLeakCheck.h"
#include "Workgroup/Testing/ApacheDavServer.h"
#include "Workgroup/Testing/LoopbackServers.h"
#include "Workgroup/Testing/TestFiles.h"

#include <gtest/gtest.h>
#include <openssl/x509_vfy.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <climits>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

namespace kestrum {
namespace {

namespace fs = std::filesystem;

using wgtest::ReadFile;

// Each test starts with the current module installed, whatever module an earlier test left behind.
// Tests that need another one install it themselves before they create a transport.
class RavelinTest : public ::testing::Test {
protected:
    // Keeps the installed path, because the tests derive the name of the waiting copy from it by
    // adding ".tmp".
    void SetUp() override { m_library = testing::InstallRavelin(RAVELIN_MODULE); }
    void TearDown() override
    {
        // The error code overload lets the removal pass quietly when no waiting copy is there. One
        // that was left would be considered at the next load and could change the outcome of the
        // following test.
        std::error_code ec;
        fs::remove(m_library + ".tmp", ec);
    }
    // A transport's first connection (to 127.0.0.1:1), closed again with the
    // transport; the status it was opened with.
    static int32_t ConnectOnce()
    {
        // The transport is local, so its instance is gone on return. With no other transport alive
        // the library is unloaded, and the next call loads whatever file is installed by then.
        RavelinTransport transport;
        uint32_t connection = 0;
        const int32_t status = transport.InitHTTPConnection("127.0.0.1", 1, connection);
        transport.CloseHTTPConnection(connection);
        return status;
    }

    // Full path of the installed library, as returned by `InstallRavelin`.
    std::string m_library;
};

TEST_F(RavelinTest, SettingsRecordHasItsFixedLayout)
{
    // The component reads this record by position, so a moved field would be misread without a
    // compile error. The offsets also fix the room between fields: 40 - 8 gives 32 bytes for name,
    // 108 - 44 gives 64 for text64 and 364 - 108 gives 256 for interfaceFont.
    EXPECT_EQ(offsetof(ravelin::RavelinSettings, name), 8u);
    EXPECT_EQ(offsetof(ravelin::RavelinSettings, language), 40u);
    EXPECT_EQ(offsetof(ravelin::RavelinSettings, text64), 44u);
    EXPECT_EQ(offsetof(ravelin::RavelinSettings, interfaceFont), 108u);
    EXPECT_EQ(offsetof(ravelin::RavelinSettings, idleTimeout), 364u);
    EXPECT_EQ(offsetof(ravelin::RavelinSettings, reserved), 368u);
}

TEST_F(RavelinTest, LoadsOnFirstInstanceAndUnloadsWithTheLast)
{
    // Holds only while no other transport is alive in the process, so a transport kept in a static
    // would break this test.
    EXPECT_FALSE(Ravelin::IsLoaded());
    {
        RavelinTransport a;
        RavelinTransport b;
        // Nothing has been connected yet: creating the transports is enough to load the library.
        EXPECT_TRUE(Ravelin::IsLoaded());
        uint32_t connection = 0;
        ASSERT_EQ(a.InitHTTPConnection("127.0.0.1", 1, connection), 0);
        EXPECT_NE(connection, 0u);
        a.CloseHTTPConnection(connection);
        // Closing takes the handle by reference and sets it to 0, so the caller is not left with a
        // stale number.
        EXPECT_EQ(connection, 0u);
    }
    // Both transports ended with the block above; the check must stay outside it.
    EXPECT_FALSE(Ravelin::IsLoaded());
}

TEST_F(RavelinTest, VersionStampGatesOnlySecondMajorVersions)
{
    // The expected value is the shifted status: too old is 101, and 101 - 11000 = -10899. The
    // newer module and the one without a stamp both load and answer 0.
    struct Case {
        const char* module;
        int32_t status;
    } cases[] = {{RAVELIN_OLD_MODULE, -10899}, {RAVELIN_NEXT_MODULE, 0}, {RAVELIN_UNSTAMPED_MODULE, 0},
                 {RAVELIN_MODULE, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.module);
        // Replacing the file between rounds takes effect because `ConnectOnce` leaves no instance
        // behind that would keep the previous module loaded.
        testing::InstallRavelin(c.module);
        EXPECT_EQ(ConnectOnce(), c.status);
    }
}

TEST_F(RavelinTest, ErrorInsideTheComponentIsStatusTenWithTheFolderRestored)
{
    testing::InstallRavelin(RAVELIN_FAULTY_MODULE);
    const fs::path before = fs::current_path();
    {
        // The inner block ends the transport, and with it the loaded faulty module, before the
        // current module is installed again.
        RavelinTransport transport;
        uint32_t connection = 0;
        ASSERT_EQ(transport.InitHTTPConnection("127.0.0.1", 1, connection), 0);
        // Filled beforehand so that the empty strings expected below prove that a failed request
        // clears both outputs, not merely that it leaves them untouched.
        std::string headers = "x", body = "y";
        // The method name "FAULT" makes this module raise its error. Status 10 comes back shifted:
        // 10 - 11000 = -10990.
        EXPECT_EQ(transport.DoURLRequest(connection, "http://127.0.0.1:1/", "FAULT", "A: b\r\n", "xml", "", headers,
                                         body), -10990);
        EXPECT_EQ(headers, "");
        EXPECT_EQ(body, "");
        // The call guard has to put the working folder back on the error path too, since the
        // folder belongs to the whole process.
        EXPECT_EQ(fs::current_path(), before);
        transport.CloseHTTPConnection(connection);
    }
    testing::InstallRavelin(RAVELIN_MODULE);
}

TEST_F(RavelinTest, PendingUpdateReplacesTheLibraryBeforeLoading)
{
    // The installed file is too old; the waiting copy is current.
    testing::InstallRavelin(RAVELIN_OLD_MODULE);
    fs::copy_file(RAVELIN_MODULE, m_library + ".tmp");
    // Set explicitly so that the outcome doesn't depend on the rights of the build output: with
    // 0755 only the owner may write, which the loader accepts.
    fs::permissions(m_library + ".tmp", fs::perms(0755));
    // Status 0 already proves the swap came before the load, since the installed old module would
    // have answered -10899.
    EXPECT_EQ(ConnectOnce(), 0);
    EXPECT_FALSE(fs::exists(m_library + ".tmp"));
    EXPECT_EQ(ReadFile(m_library), ReadFile(RAVELIN_MODULE));
}

TEST_F(RavelinTest, PendingUpdateThatOthersMayWriteIsLeftAlone)
{
    // The waiting copy is the old module on purpose: had it been taken, the connection below would
    // answer -10899 instead of 0.
    fs::copy_file(RAVELIN_OLD_MODULE, m_library + ".tmp");
    // 0775 differs from the accepted 0755 only by the group's write bit, and that alone is enough
    // for a refusal.
    fs::permissions(m_library + ".tmp", fs::perms(0775));
    EXPECT_EQ(ConnectOnce(), 0);
    EXPECT_TRUE(fs::exists(m_library + ".tmp"));
    // The refused copy stays on disk and its path is reported, so a caller can tell the user which
    // file was passed over.
    EXPECT_EQ(Ravelin::RefusedUpdate(), m_library + ".tmp");
    EXPECT_EQ(ReadFile(m_library), ReadFile(RAVELIN_MODULE));
}

TEST_F(RavelinTest, TooOldOrMissingLibraryFailsEveryOperation)
{
    // Two ways to end up without an instance. A missing file gives 100 and a file that is too old
    // gives 101, and each later call repeats that status.
    struct Case {
        const char* what;
        bool remove;
        int32_t wrapperStatus;
    } cases[] = {{"version 2.7.0.0 with version 6 requested", false, kRavelinStatusTooOld},
                 {"no library file", true, kRavelinStatusLoadFailed}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.remove)
            fs::remove(m_library);
        else
            testing::InstallRavelin(RAVELIN_OLD_MODULE);
        RavelinTransport transport;
        uint32_t connection = 0;
        // Shifted here, for example 100 - 11000 = -10900 for the missing file.
        EXPECT_EQ(transport.InitHTTPConnection("127.0.0.1", 80, connection), c.wrapperStatus - 11000);
        std::string headers = "x", body = "y";
        // Handle 1 was never given out. The load status is answered all the same, and both outputs
        // are cleared.
        EXPECT_EQ(transport.DoURLRequest(1, "http://127.0.0.1/", "GET", "", "", "", headers, body),
                  c.wrapperStatus - 11000);
        EXPECT_EQ(headers, "");
        EXPECT_EQ(body, "");
        // These two calls hand the wrapper status through as it is, so the same failure reads 100
        // or 101 here and not -10900 or -10899.
        EXPECT_EQ(transport.GoToURL("http://127.0.0.1/"), c.wrapperStatus);
        EXPECT_EQ(transport.RegisterHttpProgressProc(nullptr, 0), c.wrapperStatus);
        // The transport is still alive at this point: a library that was turned down is not kept
        // loaded for it.
        EXPECT_FALSE(Ravelin::IsLoaded());
        testing::InstallRavelin(RAVELIN_MODULE);
    }
}

// A transport with one connection for the length of a test. Declare it after the server, so that
// it is destroyed first and closes its connection while the server still runs.
struct Exchange {
    RavelinTransport transport;
    uint32_t connection = 0;
    // Port 0 is enough for the plain HTTP tests, because their requests carry the server's
    // absolute URL.
    explicit Exchange(const std::string& server = "127.0.0.1", int32_t port = 0)
    {
        // An `EXPECT` because the `ASSERT` macros return from the function, which a constructor
        // doesn't allow. A failed opening is therefore reported and the test goes on.
        EXPECT_EQ(transport.InitHTTPConnection(server, port, connection), 0);
    }
    // The destructor body runs before the members are destroyed, so the transport still exists
    // when the connection is closed.
    ~Exchange() { transport.CloseHTTPConnection(connection); }
};

TEST_F(RavelinTest, HeaderLinesGoOutAsWrittenWithNothingOfCurlsOwn)
{
    wgtest::ScriptedHttpServer server({wgtest::ScriptedHttpServer::Text(200, "OK", "answer")});
    Exchange x;
    // The If header is folded over continuation lines, the last of them only a tab. Code that
    // parsed and rebuilt the headers would join or drop these lines.
    const std::string headers = "Host: 127.0.0.1\r\nIf: (<a>)\r\n\t(<b>)\r\n\t\r\nUser-Agent: Lumerin\r\n";
    std::string responseHeaders, responseBody;
    ASSERT_EQ(x.transport.DoURLRequest(x.connection, server.BaseUrl() + "/x", "POST", headers, "", "",
                                       responseHeaders, responseBody), 0);
    ASSERT_EQ(server.Requests().size(), 1u);
    // Compares the whole request, so an added Accept, Content-Length or second Host line would
    // fail here. Only the blank line that ends the block is supplied.
    EXPECT_EQ(server.Requests()[0], "POST /x HTTP/1.1\r\n" + headers + "\r\n");
    EXPECT_EQ(responseBody, "answer");
    EXPECT_EQ(responseHeaders.rfind("HTTP/1.1 200 OK\r\n", 0), 0u);
    EXPECT_FALSE(responseHeaders.ends_with("\r\n\r\n")) << "the blank line that ends the block is not kept";
}

TEST_F(RavelinTest, BodiesStreamFromAndToFiles)
{
    fs::path folder = testing::RavelinCommonFolder();
    const std::string upload = (folder / "up.bin").string(), download = (folder / "down.bin").string();
    // As 7 is odd, i * 7 runs through all 256 byte values before it repeats, so NUL, CR and LF
    // occur throughout and any text handling on the way would show.
    std::string content(300000, '\0');
    for (size_t i = 0; i < content.size(); ++i)
        content[i] = static_cast<char>(i * 7);
    // The temporary stream is closed at the end of the statement, so the file is complete before
    // the request reads it.
    std::ofstream(upload, std::ios::binary) << content;
    std::ofstream(download, std::ios::binary) << "old replica";

    wgtest::ScriptedHttpServer server([&](const std::string& request) {
        if (request.rfind("GET /missing", 0) == 0)
            return wgtest::ScriptedHttpServer::Text(404, "Not Found", "error page");
        if (request.rfind("GET", 0) == 0)
            return wgtest::ScriptedHttpServer::Text(200, "OK", content);
        // Matches lower case only; the upper case PUT falls through to the 201 below.
        if (request.rfind("put", 0) == 0)
            return wgtest::ScriptedHttpServer::Text(204, "No Content", "");
        return wgtest::ScriptedHttpServer::Text(201, "Created", "");
    });
    Exchange x;
    std::string headers, body;
    // The caller supplies the length itself, since the transport adds no header lines of its own.
    const std::string length = "Content-Length: " + std::to_string(content.size()) + "\r\n";
    // The same file argument is the source for a PUT and the target for a GET; the method decides
    // the direction.
    ASSERT_EQ(x.transport.DoURLRequest(x.connection, server.BaseUrl() + "/f", "PUT", length, "", upload, headers, body), 0);
    EXPECT_EQ(server.Requests().back(), "PUT /f HTTP/1.1\r\n" + length + "\r\n" + content);

    // Mask 027 takes the group's write bit and all rights of others from 0666, which leaves 0640.
    // A temporary file's private 0600 would show up as a difference.
    const mode_t mask = ::umask(027);
    ASSERT_EQ(x.transport.DoURLRequest(x.connection, server.BaseUrl() + "/f", "GET", "", "", download, headers, body), 0);
    ::umask(mask);
    EXPECT_EQ(body, "") << "a body written to a file is not handed back";
    EXPECT_EQ(ReadFile(download), content);
    struct stat st {};
    ASSERT_EQ(::stat(download.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u) << "a received file gets the mode the umask gives";
    // A handle of 0 means that no response buffer is held once the body went to the file.
    EXPECT_EQ(x.transport.Request().responseBody, 0u);

    // An error page is read but never replaces the file.
    ASSERT_EQ(x.transport.DoURLRequest(x.connection, server.BaseUrl() + "/missing", "GET", "", "", download, headers,
                                       body), 0);
    // The call answered 0 although the server said 404: the status tells that the exchange
    // completed, and the HTTP result has to be read from the header block.
    EXPECT_EQ(headers.rfind("HTTP/1.1 404", 0), 0u);
    EXPECT_EQ(ReadFile(download), content);

    // "put" is not PUT: the file is ignored.
    ASSERT_EQ(x.transport.DoURLRequest(x.connection, server.BaseUrl() + "/f", "put", "", "", upload, headers, body), 0);
    EXPECT_EQ(server.Requests().back(), "put /f HTTP/1.1\r\n\r\n");
}

TEST_F(RavelinTest, PostSendsOneFileAndReceivesIntoAnother)
{
    fs::path folder = testing::RavelinCommonFolder();
    const std::string sent = (folder / "post.txt").string(), answer = (folder / "answer.txt").string();
    std::ofstream(sent) << "a=1";
    wgtest::ScriptedHttpServer server({wgtest::ScriptedHttpServer::Text(200, "OK", "thanks")});
    Exchange x;
    std::string headers, body;
    // This overload takes the file to send and the file to receive separately, which a POST needs
    // because it may do both.
    ASSERT_EQ(x.transport.DoURLRequest(x.connection, server.BaseUrl() + "/p", "POST", "Content-Length: 3\r\n", "",
                                       sent, answer, headers, body), 0);
    EXPECT_EQ(server.Requests().back(), "POST /p HTTP/1.1\r\nContent-Length: 3\r\n\r\na=1");
    EXPECT_EQ(ReadFile(answer), "thanks");
    EXPECT_EQ(body, "");
}

// Keeps what a sink is handed; refuses the piece that would bring it past
// refuseAfter bytes.
struct RecordingSink final : BodySink {
    // Number of `Begin` calls: 1 for an answer with a body, 0 for one without.
    int begins = 0;
    std::string headers;
    std::string body;
    // Atomic because the server's handler polls it while the request is still delivering pieces.
    // The strings are not guarded and are read only after the request has returned.
    std::atomic<size_t> received{0};
    // The default never refuses.
    size_t refuseAfter = SIZE_MAX;

    bool Begin(std::string_view text) override
    {
        ++begins;
        headers = text;
        return true;
    }
    bool Take(std::string_view bytes) override
    {
        // A piece is taken whole or not at all. With a limit of 1000, a body of 600 bytes takes
        // 400 more but refuses 401, so body never grows past the limit.
        if (body.size() + bytes.size() > refuseAfter)
            return false;
        body += bytes;
        // Published after the append, so the count never runs ahead of the stored bytes.
        received = body.size();
        return true;
    }
};

// The server holds the second half back until the sink has had the first:
// the body reaches the caller while the rest is on its way, not once it is
// all in.
TEST_F(RavelinTest, ASinkIsHandedTheBodyAsItArrives)
{
    std::string body;
    for (int i = 0; body.size() < 200000; ++i)
        body += "<D:response><D:href>/f/" + std::to_string(i) + "</D:href></D:response>\n";
    const std::string first = body.substr(0, body.size() / 2), second = body.substr(body.size() / 2);
    // The sink and the flag are declared before the server because its handler refers to both.
    RecordingSink sink;
    std::atomic<bool> heldBack{false};
    wgtest::ScriptedHttpServer server([&](const std::string& request) {
        if (request.rfind("PROPFIND /empty", 0) == 0)
            return wgtest::ScriptedHttpServer::Reply{"HTTP/1.1 204 No Content\r\nX-Seen: 1\r\n\r\n"};
        wgtest::ScriptedHttpServer::Reply reply;
        // The interim 100 block comes first so that the header check below also shows it is
        // dropped: the sink must see only the 207 block.
        reply.bytes = "HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 207 Multi-Status\r\nContent-Length: " +
                      std::to_string(body.size()) + "\r\n\r\n" + first;
        // The first call waits and returns the second half, later calls return an empty string.
        // The counter lives in the lambda, which is why it is mutable.
        reply.more = [&, step = 0]() mutable {
            if (step++ > 0)
                return std::string();
            // The deadline keeps a component that collects the whole body first from hanging the
            // test: the wait ends, heldBack stays false and the expectation below fails.
            const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
            while (sink.received < first.size() && std::chrono::steady_clock::now() < until)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            heldBack = sink.received == first.size();
            return second;
        };
        return reply;
    });
    Exchange x;
    std::string headers;
    ASSERT_EQ(x.transport.DoURLRequestToSink(x.connection, server.BaseUrl() + "/list/", "PROPFIND", "", "", sink,
                                             headers), 0);
    EXPECT_TRUE(heldBack) << "the first half reached the sink before the server sent the second";
    EXPECT_EQ(sink.begins, 1);
    EXPECT_EQ(sink.headers.rfind("HTTP/1.1 207 Multi-Status\r\nContent-Length: ", 0), 0u) << sink.headers;
    EXPECT_EQ(sink.headers, headers) << "the sink sees the final header block the caller gets";
    EXPECT_TRUE(sink.body == body) << "every piece, in order, once";
    EXPECT_EQ(x.transport.Request().responseBody, 0u);

    RecordingSink none;
    ASSERT_EQ(x.transport.DoURLRequestToSink(x.connection, server.BaseUrl() + "/empty", "PROPFIND", "", "", none,
                                             headers), 0);
    EXPECT_EQ(none.begins, 0) << "an answer without a body tells the sink nothing";
    EXPECT_EQ(headers.rfind("HTTP/1.1 204 No Content\r\nX-Seen: 1", 0), 0u);
}

// A sink that refuses stops the exchange as cancelled; a connection lost
// mid-body fails as a network failure after the sink had pieces, which is
// why a receiver keeps nothing until the request answers 0.
TEST_F(RavelinTest, ASinkCanStopTheExchangeAndALostConnectionFailsIt)
{
    const std::string body(300000, 'b');
    wgtest::ScriptedHttpServer server([&](const std::string& request) {
        if (request.rfind("PROPFIND /cut", 0) == 0) {
            // Announces 600000 bytes but carries 300000 and then closes, so the loss can be
            // noticed only from the missing rest.
            wgtest::ScriptedHttpServer::Reply reply{"HTTP/1.1 207 Multi-Status\r\nContent-Length: " +
                                                    std::to_string(body.size() * 2) + "\r\n\r\n" + body};
            reply.close = true;
            return reply;
        }
        return wgtest::ScriptedHttpServer::Text(207, "Multi-Status", body);
    });
    {
        Exchange x;
        RecordingSink sink;
        // Far below the 300000 bytes on offer, so the refusal is certain to come before the end.
        sink.refuseAfter = 1000;
        std::string headers = "x";
        EXPECT_EQ(x.transport.DoURLRequestToSink(x.connection, server.BaseUrl() + "/all", "PROPFIND", "", "", sink,
                                                 headers), kRavelinStatusCancelled - kTransportStatusBase);
        // The sink had already been given the header block, yet the caller's copy is cleared when
        // the exchange fails.
        EXPECT_EQ(headers, "");
        EXPECT_LE(sink.body.size(), 1000u);
    }
    {
        Exchange x;
        RecordingSink sink;
        std::string headers = "x";
        EXPECT_EQ(x.transport.DoURLRequestToSink(x.connection, server.BaseUrl() + "/cut", "PROPFIND", "", "", sink,
                                                 headers), ravelin::kRavelinNetworkError - kTransportStatusBase);
        EXPECT_EQ(headers, "");
        EXPECT_EQ(sink.begins, 1);
        // All that was sent did reach the sink, so a sink full of data says nothing about success;
        // only the returned status does.
        EXPECT_EQ(sink.body, body);
    }
}

// The component's progress callback has no context: the test's refusal point
// travels in a global.
uint32_t g_refuseAfter = 0;
uint32_t g_progressCalls = 0;
// Lets the exchange go on while fewer than g_refuseAfter bytes are done. With 1, a call at 0 bytes
// is accepted and the first call that reports any byte cancels.
void RefusingProgress(const void* event, bool* answer)
{
    ++g_progressCalls;
    auto* info = static_cast<const ravelin::RavelinProgressInfo*>(event);
    *answer = info->bytesDone < g_refuseAfter;
}

TEST_F(RavelinTest, RefusedProgressCancelsAndKeepsTheOldFile)
{
    // The file exists beforehand, since the point is that a cancelled download leaves the earlier
    // content in place.
    const std::string download = (fs::path(testing::RavelinCommonFolder()) / "keep.bin").string();
    std::ofstream(download) << "previous";
    const std::string big(4 << 20, 'x');
    wgtest::ScriptedHttpServer server({wgtest::ScriptedHttpServer::Text(200, "OK", big)});
    Exchange x;
    ASSERT_EQ(x.transport.RegisterHttpProgressProc(RefusingProgress, 0), 0);
    g_refuseAfter = 1;
    g_progressCalls = 0;
    std::string headers = "x", body = "y";
    EXPECT_EQ(x.transport.DoURLRequest(x.connection, server.BaseUrl() + "/big", "GET", "", "", download, headers, body),
              kRavelinStatusCancelled - 11000);
    EXPECT_EQ(kRavelinStatusCancelled - 11000, -10988);
    EXPECT_GT(g_progressCalls, 0u);
    EXPECT_EQ(headers, "");
    EXPECT_EQ(ReadFile(download), "previous");
    // Passing null takes the callback off again.
    ASSERT_EQ(x.transport.RegisterHttpProgressProc(nullptr, 0), 0);
}

// A server that takes the request and then says nothing is given up after
// the option's seconds, as a network failure; one whose answer comes a byte
// at a time keeps the exchange going however long it takes.
TEST_F(RavelinTest, SilentConnectionsAreGivenUpAndSlowOnesAreNot)
{
    TestFolder data{"timeout"};
    // The option is stored below this folder, so the scope has to be in place before `SetOption`;
    // the user's own settings stay untouched.
    shared_test::EnvScope home("XDG_DATA_HOME", data.Path());
    ASSERT_TRUE(SetOption(kNetworkTimeoutOption, "1"));
    wgtest::ScriptedHttpServer server([](const std::string& request) {
        wgtest::ScriptedHttpServer::Reply reply =
            wgtest::ScriptedHttpServer::Text(200, "OK", "slow, but moving all along");
        if (request.rfind("GET /silent", 0) == 0)
            reply.silent = true;
        else
            reply.paceMs = 100; // about 3 s in all, never a silent second
        return reply;
    });
    Exchange x;
    std::string headers = "x", body = "y";
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(x.transport.DoURLRequest(x.connection, server.BaseUrl() + "/silent", "GET", "", "", "", headers, body),
              ravelin::kRavelinNetworkError - kTransportStatusBase);
    // A loose bound that only rules out waiting without end; the next test measures the time-out
    // closely.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(30));
    EXPECT_EQ(headers + body, "");
    // Runs on the connection whose last request timed out, and lasts longer than the one second
    // set: the limit applies to silence, not to the whole exchange.
    ASSERT_EQ(x.transport.DoURLRequest(x.connection, server.BaseUrl() + "/slow", "GET", "", "", "", headers, body), 0);
    EXPECT_EQ(body, "slow, but moving all along");
}

// Silence after a request with a body counts from the last byte sent, as
// after one without: the bytes just sent never make a quiet server look
// alive. The bound leaves the loaded machine room (the averaged rate this
// replaced gave up 6 s late); the lower one shows the time-out itself ended it.
TEST_F(RavelinTest, SilenceCountsFromTheLastByteMovedEitherWay)
{
    TestFolder data{"silence"};
    shared_test::EnvScope home("XDG_DATA_HOME", data.Path());
    wgtest::ScriptedHttpServer server([](const std::string&) {
        wgtest::ScriptedHttpServer::Reply reply;
        reply.silent = true;
        return reply;
    });
    const std::string body(4096, 'b');
    // PUT sends 4096 bytes before the silence and HEAD sends none. Two settings for each show that
    // the wait follows the option and not a fixed time.
    struct Case {
        const char* method;
        int seconds;
    } cases[] = {{"PUT", 1}, {"HEAD", 1}, {"PUT", 3}, {"HEAD", 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.method) + " " + std::to_string(c.seconds));
        // Set before the new `Exchange`, so that its transport starts with this round's value.
        ASSERT_TRUE(SetOption(kNetworkTimeoutOption, std::to_string(c.seconds)));
        Exchange x;
        std::string headers = "x", answer = "y";
        const auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(x.transport.DoURLRequest(x.connection, server.BaseUrl() + "/quiet", c.method, "",
                                           c.method == std::string("PUT") ? body : "", "", headers, answer),
                  ravelin::kRavelinNetworkError - kTransportStatusBase);
        const auto took = std::chrono::steady_clock::now() - start;
        // For the setting of 3 the wait must be at least 3 and less than 7 seconds. Ending sooner
        // would mean some other failure caused the network status.
        EXPECT_GE(took, std::chrono::seconds(c.seconds));
        EXPECT_LT(took, std::chrono::seconds(c.seconds + 4));
        EXPECT_EQ(headers + answer, "");
    }
}

int32_t g_certificateError = 0;
bool g_acceptCertificate = false;
// Records the reported error before it answers, so a test can check the reason as well as the
// decision.
void CertificateDecision(const void* event, bool* answer)
{
    g_certificateError = static_cast<const ravelin::RavelinCertificateError*>(event)->errorCode;
    *answer = g_acceptCertificate;
}

TEST_F(RavelinTest, SelfSignedCertificateIsDecidedByTheCallback)
{
    // Declared outside the block below, so the connection is closed before the server goes away.
    auto apache = wgtest::ApacheDavServer::Start({.tls = true});
    const std::string url = apache->BaseUrl() + "/dav/";
    {
        Exchange x("https://127.0.0.1", apache->Port());
        std::string headers, body;
        const std::string head = "Host: 127.0.0.1:" + std::to_string(apache->Port()) + "\r\n";
        // No callback: refused.
        EXPECT_EQ(x.transport.DoURLRequest(x.connection, url, "OPTIONS", head, "", "", headers, body), 19 - 11000);

        ASSERT_EQ(x.transport.RegisterCertificateErrorProc(CertificateDecision, 0), 0);
        g_acceptCertificate = false;
        g_certificateError = 0;
        // Refusing gives the same status as having no callback: 19 - 11000 = -10981.
        EXPECT_EQ(x.transport.DoURLRequest(x.connection, url, "OPTIONS", head, "", "", headers, body), -10981);
        // The callback receives OpenSSL's own verification code, not a wrapper status.
        EXPECT_EQ(g_certificateError, X509_V_ERR_DEPTH_ZERO_SELF_SIGNED_CERT);

        g_acceptCertificate = true;
        // Only the global changed; the callback is still registered. The earlier refusals on this
        // connection are not remembered, so the new answer counts.
        EXPECT_EQ(x.transport.DoURLRequest(x.connection, url, "OPTIONS", head, "", "", headers, body), 0);
        EXPECT_EQ(headers.rfind("HTTP/1.1 200", 0), 0u) << headers;
    }
}

// Without a program that shows dialogs the answer (one byte) is "do not
// trust"; a record shorter than its 20 bytes is refused.
TEST_F(RavelinTest, CertificateDialogAnswersDoNotTrust)
{
    RavelinTransport transport;
    // Five 32-bit values make up the 20 bytes, and the first one states the record's size.
    const int32_t request[5] = {20, 0, 0, 0, 18};
    // The second byte is a guard: it must still be 7 afterwards, which shows that only one byte is
    // written.
    uint8_t answer[2] = {7, 7};
    EXPECT_EQ(transport.DoCertificteErrorDialog(request, answer), 0);
    EXPECT_EQ(answer[0], 0);
    EXPECT_EQ(answer[1], 7);
    // The array itself still has 20 bytes; only the stated size is 16, so it is this field that
    // gets the record refused.
    const int32_t cut[5] = {16, 0, 0, 0, 18};
    EXPECT_NE(transport.DoCertificteErrorDialog(cut, answer), 0);
}

TEST_F(RavelinTest, BrowserGetsTheUrlAsOneArgumentWithoutAShell)
{
    win32::FakeOpener opener;
    RavelinTransport transport;
    // A shell would split this at the blank and the semicolon and run the substitution. It must
    // arrive as a single argument, character for character.
    const std::string url = "http://h/a b;touch $(echo x)&c";
    EXPECT_EQ(transport.GoToURL(url), 0);
    EXPECT_EQ(opener.Opened(1), std::vector<std::string>{url});
}

TEST_F(RavelinTest, BrowserRefusesOptionLikeUrlsAndOtherSchemes)
{
    RavelinTransport transport;
    for (const char* url : {"--help", "", "file:///etc/passwd", "smb://h/share", "javascript:alert(1)", "httpx://h/",
                            "h/page.html"}) {
        SCOPED_TRACE(url);
        // `GoToURL` returns the plain wrapper status, so a refusal is 19 here and not -10981.
        EXPECT_EQ(transport.GoToURL(url), 19);
    }
}

} // namespace
} // namespace kestrum
