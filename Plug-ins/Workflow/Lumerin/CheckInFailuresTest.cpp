// Check in when the server fails it: a connection dropped during the upload
// (a loopback relay in front of Apache that resets the PUT) and a wrong
// password. Nothing is lost: the edits stay in the locked replica, the
// document is open again, and one alert says what failed.
#include "Plug-ins/Workflow/Lumerin/LumerinTestHost.h"

#include "Platform/Public/IHierarchy.h"
#include "Workgroup/Testing/LoopbackServers.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>

namespace {

using namespace lumerin;
using lumtest::Host;
using lumtest::ReadFile;
using wgtest::ScriptedHttpServer;
namespace fs = std::filesystem;

// One request to Apache on a connection of its own, and its whole answer.
std::string AskApache(std::string request)
{
    // The answer ends with the connection.
    const size_t head = request.find("\r\n\r\n");
    // The cut keeps the CRLF that ends the last header line, so each line in this string has its
    // own end and the search in the loop always finds one. The request has to hold its whole head,
    // up to the blank line.
    std::string lines = request.substr(0, head + 2), kept;
    for (size_t at = 0; at < lines.size();) {
        const size_t end = lines.find("\r\n", at);
        const std::string line = lines.substr(at, end - at + 2);
        // Header names have no fixed case, so the 11 characters of "Connection:" are compared
        // without regard to it.
        if (strncasecmp(line.c_str(), "Connection:", 11) != 0)
            kept += line;
        at = end + 2;
    }
    // The rest of the request starts with the CRLF of the blank line, so the new header becomes
    // the last of the head and the body follows unchanged.
    request = kept + "Connection: close\r\n" + request.substr(head + 2);
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = htons(lumtest::Server().Port());
    std::string answer;
    // If the connection cannot be made the answer stays empty, and the relay then passes on no
    // bytes.
    if (connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0) {
        // One write may take only part of a large upload, so the loop goes on from what was sent.
        for (size_t sent = 0; sent < request.size();) {
            const ssize_t n = write(fd, request.data() + sent, request.size() - sent);
            if (n <= 0)
                break;
            sent += size_t(n);
        }
        char buffer[65536];
        // Reading stops when Apache closes the connection, which the "Connection: close" header
        // asks for. On a connection kept alive this would wait for more data after the answer was
        // complete.
        for (ssize_t n; (n = read(fd, buffer, sizeof buffer)) > 0;)
            answer.append(buffer, size_t(n));
    }
    close(fd);
    return answer;
}

class CheckInFailures : public lumtest::WorkgroupFixture {};

TEST_F(CheckInFailures, AConnectionDroppedDuringTheUploadKeepsTheEditsOpenInTheLockedReplica)
{
    // Atomic, so that the relay's handler may read it on another thread than the one that sets it.
    // It is declared before the relay because the handler holds a reference to it, and locals are
    // destroyed in reverse order.
    std::atomic<bool> dropUploads{false};
    ScriptedHttpServer relay([&](const std::string& request) {
        // Only a PUT is reset. Other methods still reach Apache while the flag is set, so it is
        // the upload itself that fails.
        if (dropUploads && request.rfind("PUT ", 0) == 0) {
            ScriptedHttpServer::Reply reset;
            reset.reset = true;
            return reset;
        }
        ScriptedHttpServer::Reply r;
        r.bytes = AskApache(request);
        r.close = true;
        return r;
    });
    auto host = Restart("dropped");
    // The folder is addressed through the relay, so requests for it pass the handler above.
    // OnServer below reads the file from disk instead and does not depend on the relay.
    const std::string folder = relay.BaseUrl() + "/dav/dropped/";
    {
        const int32_t made = host->Session()->MakeCollection(ZelString(folder));
        ASSERT_TRUE(made == 0 || made == 21) << made;
        ASSERT_EQ(lumtest::CreateServerAt("Relayed", folder), 0);
    }
    InterfacePtr<IAssetLinkService> links = host->Provider<IAssetLinkService>();
    const std::string url = folder + "issue.mrbd";
    UIDRef doc = NewDocument(*host, 1);
    links->AddDocument(&doc, ZelString(url), kFalse);
    ASSERT_EQ(host->Script().Alerts(), std::vector<std::string>{});
    links->OpenFromServer(ZelString(url), kTrue);
    doc = Front();
    ASSERT_TRUE(doc.GetDataBase());
    // Read before the edit, as the measure for both later comparisons: the replica has to differ
    // from it and the server's file has to equal it.
    const std::string onServer = ReadFile(OnServer("dropped/issue.mrbd"));

    EditDocument(doc);
    // Set only now, because adding and opening the document above have to get through.
    dropUploads = true;
    links->CheckIn(doc);
    const auto alerts = host->Script().Alerts();
    ASSERT_EQ(alerts.size(), 1u) << "one alert";
    // Only the start of the message is compared; the reason that follows "because" is left open.
    EXPECT_EQ(alerts[0].rfind("Checking in document failed because", 0), 0u) << alerts[0];

    // The edits: in the replica, which is open again and still checked out.
    const UIDRef reopened = Front();
    ASSERT_TRUE(reopened.GetDataBase()) << "the document is open again";
    const std::string replica = Replica(*host, url);
    // Comparing inside EXPECT_FALSE gives a bool, so a failure prints the message and not the
    // bytes of two documents.
    EXPECT_FALSE(ReadFile(replica) == onServer) << "the saved edits are in the replica";
    EXPECT_TRUE(ReadFile(OnServer("dropped/issue.mrbd")) == onServer) << "the server kept its file";
    EXPECT_NE(lumtest::LockDiscovery(URL("dropped/issue.mrbd")).find("activelock"), std::string::npos)
        << "the lock is kept";

    // Once the server takes it, the check in goes through.
    dropUploads = false;
    links->CheckIn(reopened);
    // The alerts were not cleared, so a count that is still 1 means the second check in added
    // none.
    EXPECT_EQ(host->Script().Alerts().size(), 1u) << host->Script().Alerts().back();
    EXPECT_TRUE(ReadFile(OnServer("dropped/issue.mrbd")) == ReadFile(replica));
    EXPECT_EQ(lumtest::LockDiscovery(URL("dropped/issue.mrbd")).find("activelock"), std::string::npos);
    EXPECT_EQ(host->Script().Unexpected(), 0);
}

TEST_F(CheckInFailures, AWrongPasswordRefusesTheCheckInWithOneAlertAndKeepsTheEdits)
{
    using Answer = vistrel::DialogAnswer;
    const Answer login{"Login", {{0x8100, wgtest::ApacheDavServer::kUser}, {0x8101, wgtest::ApacheDavServer::kPassword}}};
    const Answer wrong{"Login", {{0x8100, wgtest::ApacheDavServer::kUser}, {0x8101, "not-the-password"}}};
    auto host = Restart("password");
    const std::string folder = lumtest::Server().BaseUrl() + "/basic/password/";
    // The answer has to be waiting before MakeCollection, the first request to the folder that
    // needs a login.
    host->Script().Expect(login);
    {
        const int32_t made = host->Session()->MakeCollection(ZelString(folder));
        ASSERT_TRUE(made == 0 || made == 21) << made;
        ASSERT_EQ(lumtest::CreateServerAt("With login", folder), 0);
    }
    InterfacePtr<IAssetLinkService> links = host->Provider<IAssetLinkService>();
    const std::string url = folder + "issue.mrbd";
    const fs::path file = lumtest::Server().DocumentRoot() / "basic" / "password" / "issue.mrbd";
    UIDRef doc = NewDocument(*host, 1);
    links->AddDocument(&doc, ZelString(url), kFalse);
    ASSERT_EQ(host->Script().Alerts(), std::vector<std::string>{});
    links->OpenFromServer(ZelString(url), kTrue);
    doc = Front();
    ASSERT_TRUE(doc.GetDataBase());
    const std::string onServer = ReadFile(file);

    // Logged off; the next login is given a wrong password, and the one
    // asked for after it is cancelled.
    ASSERT_EQ(host->Session()->SetAuthentication(ZelString(), ZelString()), 0);
    // Two logins are queued in the order they are asked for: the wrong password first, then the
    // cancel that ends the asking.
    host->Script().Expect(wrong);
    host->Script().Expect(Answer{"Login", {}, kCancelButtonWidgetID});
    EditDocument(doc);
    links->CheckIn(doc);
    const auto alerts = host->Script().Alerts();
    ASSERT_EQ(alerts.size(), 1u) << "one alert";
    EXPECT_EQ(alerts[0], "The username or password was not accepted by the server. Please verify them and try again.");
    ASSERT_TRUE(Front().GetDataBase()) << "the document is open again";
    EXPECT_FALSE(ReadFile(Replica(*host, url)) == onServer) << "the saved edits are in the replica";
    EXPECT_TRUE(ReadFile(file) == onServer) << "the server kept its file";
    // The three are the login at the start, the one with the wrong password and the cancelled one.
    EXPECT_EQ(host->Script().Transcripts().size(), 3u) << "asked again after the wrong one";
    EXPECT_EQ(host->Script().Unexpected(), 0);
}

} // namespace
