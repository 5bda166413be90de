// Downloads of the component against Apache httpd (the library and its
// signature as files) and the scripted server (statuses, a cut body, a
// reset), with a key pair made for the test.
#include "Plug-ins/Online/Netherby/ComponentDownload.h"
#include "Plug-ins/Online/Netherby/InternetDownloadClient.h"
#include "Plug-ins/Online/Netherby/NetherbyTestSupport.h"

#include "Workgroup/Testing/ApacheDavServer.h"
#include "Workgroup/Testing/LoopbackServers.h"

namespace netherby {
namespace {

using namespace netherby::testing;
using wgtest::ScriptedHttpServer;

class DownloadTest : public MachineTest {
protected:
    void SetUp() override
    {
        MachineTest::SetUp();
        m_key.WritePublicKey(m_keyFile);
        MakeFolder(kComponentFolderOnC);
    }

    static std::string Folder() { return Native(kComponentFolderOnC); }
    static std::string Target() { return Folder() + "/VeltraneWeb.dll"; }

    // A server answering the library's address with body and its signature's
    // with signature ("" for a 404).
    static ScriptedHttpServer::Handler Serving(std::string body, std::string signature)
    {
        return [body, signature](const std::string& request) {
            if (request.starts_with("GET /VeltraneWeb.dll.sig "))
                return signature.empty() ? ScriptedHttpServer::Text(404, "Not Found", "")
                                         : ScriptedHttpServer::Text(200, "OK", signature);
            return ScriptedHttpServer::Text(200, "OK", body);
        };
    }

    ravelin::testing::SigningKey m_key;
    const std::string m_keyFile = (Root() / "Netherby.pem").string();
};

TEST_F(DownloadTest, TheSignedLibraryTakesItsPlaceOrWaits)
{
    auto apache = wgtest::ApacheDavServer::Start();
    const std::string library = ReadBytes(RAVELIN_MODULE);
    Publish(apache->DocumentRoot() / "dav" / "netherby", "VeltraneWeb.dll", library, m_key.Sign(library));
    const std::string address = apache->BaseUrl() + "/dav/netherby/VeltraneWeb.dll";

    std::vector<std::string> waiting;
    ASSERT_EQ(DownloadFile(address, kComponentFolderOnC, &waiting, m_keyFile), 0);
    EXPECT_TRUE(ReadBytes(Target()) == library);
    EXPECT_TRUE(waiting.empty());

    // Over a library: the new copy waits beside it, the old one untouched.
    WriteBytes(Target(), "the library in use");
    ASSERT_EQ(DownloadFile(address, kComponentFolderOnC, &waiting, m_keyFile), 0);
    EXPECT_EQ(ReadBytes(Target()), "the library in use");
    EXPECT_TRUE(ReadBytes(Target() + ".tmp") == library);
    EXPECT_EQ(waiting, std::vector<std::string>{std::string(kComponentFolderOnC) + "\\VeltraneWeb.dll.tmp"});
    EXPECT_EQ(Listing(Folder()), "VeltraneWeb.dll VeltraneWeb.dll.tmp");

    // Without a waiting list it replaces the file.
    fs::remove(Target() + ".tmp");
    ASSERT_EQ(DownloadFile(address, kComponentFolderOnC, nullptr, m_keyFile), 0);
    EXPECT_TRUE(ReadBytes(Target()) == library);
    EXPECT_EQ(Listing(Folder()), "VeltraneWeb.dll");
}

TEST_F(DownloadTest, StatusesAndBrokenAnswersLeaveNoFile)
{
    const std::string body = "library bytes";
    const std::string signature = m_key.Sign(body);
    ScriptedHttpServer server([&](const std::string& request) {
        auto status = [](int code) { return ScriptedHttpServer::Text(code, "Status", "an error page"); };
        ScriptedHttpServer::Reply reply;
        const size_t end = request.find(' ', 4);
        const std::string path = request.substr(4, end - 4);
        if (path.ends_with(".sig"))
            return ScriptedHttpServer::Text(200, "OK", signature);
        if (path == "/404/VeltraneWeb.dll") return status(404);
        if (path == "/410/VeltraneWeb.dll") return status(410);
        if (path == "/401/VeltraneWeb.dll") return status(401);
        if (path == "/408/VeltraneWeb.dll") return status(408);
        if (path == "/503/VeltraneWeb.dll") return status(503);
        if (path == "/504/VeltraneWeb.dll") return status(504);
        if (path == "/500/VeltraneWeb.dll") return status(500);
        if (path == "/empty/VeltraneWeb.dll") return ScriptedHttpServer::Text(200, "OK", "");
        if (path == "/ftp/VeltraneWeb.dll")
            return ScriptedHttpServer::Text(302, "Found", "", "Location: ftp://127.0.0.1/VeltraneWeb.dll\r\n");
        if (path == "/moved/VeltraneWeb.dll")
            return ScriptedHttpServer::Text(302, "Found", "", "Location: /good/VeltraneWeb.dll\r\n");
        if (path == "/cut/VeltraneWeb.dll") {
            reply.bytes = "HTTP/1.1 200 OK\r\nContent-Length: 100000\r\n\r\n" + std::string(3000, 'x');
            reply.close = true;
            return reply;
        }
        if (path == "/reset/VeltraneWeb.dll") {
            reply.reset = true;
            return reply;
        }
        return ScriptedHttpServer::Text(200, "OK", body);
    });

    struct Case {
        std::string address;
        int32_t code;
    } cases[] = {
        {server.BaseUrl() + "/good/VeltraneWeb.dll", 0},
        {server.BaseUrl() + "/moved/VeltraneWeb.dll", 0},
        {server.BaseUrl() + "/404/VeltraneWeb.dll", kFileNotOnServer},
        {server.BaseUrl() + "/410/VeltraneWeb.dll", kFileNotOnServer},
        {server.BaseUrl() + "/401/VeltraneWeb.dll", kRequestFailed},
        {server.BaseUrl() + "/408/VeltraneWeb.dll", kRequestFailed},
        {server.BaseUrl() + "/503/VeltraneWeb.dll", kRequestFailed},
        {server.BaseUrl() + "/504/VeltraneWeb.dll", kRequestFailed},
        {server.BaseUrl() + "/500/VeltraneWeb.dll", kRequestFailed},
        {server.BaseUrl() + "/empty/VeltraneWeb.dll", kFileNotOnServer},
        {server.BaseUrl() + "/cut/VeltraneWeb.dll", kReadFailed},
        {server.BaseUrl() + "/reset/VeltraneWeb.dll", kRequestFailed},
        {server.BaseUrl() + "/ftp/VeltraneWeb.dll", kRequestFailed},
        {"http://127.0.0.1:1/VeltraneWeb.dll", kRequestFailed},
        {"file:///etc/VeltraneWeb.dll", kRequestFailed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.address);
        std::error_code ec;
        fs::remove(Target(), ec);
        std::vector<std::string> waiting;
        EXPECT_EQ(DownloadFile(c.address, kComponentFolderOnC, &waiting, m_keyFile), c.code);
        EXPECT_EQ(Listing(Folder()), c.code == 0 ? "VeltraneWeb.dll" : "") << "never a partial file";
        if (c.code == 0) {
            EXPECT_EQ(ReadBytes(Target()), body);
        }
    }
    ASSERT_FALSE(server.Requests().empty());
    for (const std::string& request : server.Requests())
        EXPECT_NE(request.find("\r\nUser-Agent: Ravelin\r\n"), std::string::npos) << request;
}

TEST_F(DownloadTest, UnsignedAlteredOrWronglySignedCodeIsDeleted)
{
    const std::string body = "library bytes";
    ravelin::testing::SigningKey stranger;
    struct Case {
        const char* what;
        std::string signature;
    } cases[] = {
        {"no signature on the server", ""},
        {"a signature of other bytes", m_key.Sign("library bytes, altered")},
        {"signed with another key", stranger.Sign(body)},
        {"a signature file too long", std::string(kMaxSignatureFile + 1, 's')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScriptedHttpServer server(Serving(body, c.signature));
        EXPECT_EQ(DownloadFile(server.BaseUrl() + "/VeltraneWeb.dll", kComponentFolderOnC, nullptr, m_keyFile),
                  kDownloadRefused);
        EXPECT_EQ(Listing(Folder()), "");
    }
    // The key comes from beside the plug-in only: none there, nothing installed.
    ScriptedHttpServer server(Serving(body, m_key.Sign(body)));
    EXPECT_EQ(DownloadFile(server.BaseUrl() + "/VeltraneWeb.dll", kComponentFolderOnC, nullptr,
                           (Root() / "missing.pem").string()),
              kDownloadRefused);
    EXPECT_EQ(Listing(Folder()), "");
}

TEST_F(DownloadTest, TheComponentsFolderIsPreparedAndTheLibraryCounted)
{
    auto apache = wgtest::ApacheDavServer::Start();
    const std::string library = ReadBytes(RAVELIN_MODULE);
    Publish(apache->DocumentRoot() / "dav" / "netherby", "VeltraneWeb.dll", library, m_key.Sign(library));
    fs::remove_all(Native("C:\\Program Files"));

    ASSERT_EQ(DownloadComponent(apache->BaseUrl() + "/dav/netherby/", m_keyFile), 0);
    EXPECT_TRUE(ReadBytes(Target()) == library);
    EXPECT_EQ(GetText(win32::HKEY_LOCAL_MACHINE, kCommonFilesKey, kHomeValue), "C:\\");
    EXPECT_EQ(GetNumber(win32::HKEY_LOCAL_MACHINE, kCommonFilesKey, kUsageCountValue), 1);
    const std::string counted = std::string(kComponentFolderOnC) + "\\VeltraneWeb.dll";
    EXPECT_EQ(GetNumber(win32::HKEY_LOCAL_MACHINE, SharedDllsKey().c_str(), counted.c_str()), 1);

    EXPECT_EQ(DownloadComponent(apache->BaseUrl() + "/dav/missing/", m_keyFile), kFileNotOnServer);
}

TEST_F(DownloadTest, TheBaseAddressComesFromTheUsersSettingElseTheDefault)
{
    EXPECT_EQ(GetContentBaseAddress(), kDefaultContentAddress);
    SetText(win32::HKEY_CURRENT_USER, kContentKey, kContentValue, "");
    EXPECT_EQ(GetContentBaseAddress(), kDefaultContentAddress);
    SetText(win32::HKEY_CURRENT_USER, kContentKey, kContentValue, "http://127.0.0.1:9/content/");
    EXPECT_EQ(GetContentBaseAddress(), "http://127.0.0.1:9/content/");
}

TEST(InternetDownloadClient, ErrorsAndStatusesMapToTheirCodes)
{
    const std::pair<uint32_t, int32_t> errors[] = {
        {12001, 120}, {12002, 121}, {12003, 120}, {12004, 120}, {12005, 122}, {12006, 123}, {12007, 124},
        {12008, 120}, {12009, 125}, {12013, 129}, {12017, 133}, {12018, 120}, {12019, 120}, {12020, 134},
        {12021, 107}, {12022, 120}, {12023, 135}, {12024, 120}, {12025, 120}, {12026, 136}, {12029, 139},
        {12033, 143}, {12034, 120}, {12109, 120}, {12110, 144}, {12111, 145}, {12112, 120}, {12171, 120},
        {12172, 10},  {12000, 10},  {6, 146},     {0, 10}};
    for (auto [error, code] : errors) {
        SCOPED_TRACE(error);
        EXPECT_EQ(MapInternetError(error), code);
    }
    const std::pair<uint32_t, int32_t> statuses[] = {{200, 0},   {206, 0},   {304, 0},   {207, 120}, {301, 120},
                                                     {401, 131}, {403, 120}, {404, 111}, {410, 111}, {408, 121},
                                                     {503, 121}, {504, 121}, {500, 120}};
    for (auto [status, code] : statuses) {
        SCOPED_TRACE(status);
        EXPECT_EQ(MapHttpStatus(status), code);
    }
}

} // namespace
} // namespace netherby
