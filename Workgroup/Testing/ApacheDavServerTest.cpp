#include "Workgroup/Testing/ApacheDavServer.h"
#include "Workgroup/Testing/LoopbackServers.h"
#include "Workgroup/Testing/NginxDavServer.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <fstream>

namespace {

// One raw exchange over a fresh connection: enough to check the peers
// without depending on the client code they exist to test.
std::string Exchange(uint16_t port, const std::string& request)
{
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(port);
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    EXPECT_EQ(connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    EXPECT_EQ(send(fd, request.data(), request.size(), 0), static_cast<ssize_t>(request.size()));
    std::string reply;
    char buf[4096];
    ssize_t n;
    while ((n = recv(fd, buf, sizeof buf, 0)) > 0)
        reply.append(buf, static_cast<size_t>(n));
    close(fd);
    return reply;
}

TEST(ApacheDavServer, ServesDavAndAsksForCredentials)
{
    auto server = wgtest::ApacheDavServer::Start();
    std::string put = Exchange(server->Port(),
        "PUT /dav/hello.txt HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: 5\r\nConnection: close\r\n\r\nhello");
    EXPECT_NE(put.find("HTTP/1.1 201"), std::string::npos) << put << server->ErrorLog();
    std::ifstream in(server->DocumentRoot() / "dav/hello.txt");
    std::string stored((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(stored, "hello");

    std::string basic = Exchange(server->Port(),
        "PROPFIND /basic/ HTTP/1.1\r\nHost: 127.0.0.1\r\nDepth: 0\r\nConnection: close\r\n\r\n");
    EXPECT_NE(basic.find("HTTP/1.1 401"), std::string::npos);
    EXPECT_NE(basic.find("WWW-Authenticate: Basic realm=\"Veltrane Test\""), std::string::npos);

    std::string digest = Exchange(server->Port(),
        "PROPFIND /digest/ HTTP/1.1\r\nHost: 127.0.0.1\r\nDepth: 0\r\nConnection: close\r\n\r\n");
    EXPECT_NE(digest.find("WWW-Authenticate: Digest realm=\"Veltrane Test\""), std::string::npos);

    // alice:looking-glass
    std::string authed = Exchange(server->Port(),
        "PROPFIND /basic/ HTTP/1.1\r\nHost: 127.0.0.1\r\nDepth: 0\r\n"
        "Authorization: Basic YWxpY2U6bG9va2luZy1nbGFzcw==\r\nConnection: close\r\n\r\n");
    EXPECT_NE(authed.find("HTTP/1.1 207"), std::string::npos) << authed;
}

// nginx makes a collection only when its URL ends in "/", and puts a file
// only into a collection that exists (it answers 500 otherwise).
TEST(NginxDavServer, ServesDavAndPropfind)
{
    auto server = wgtest::NginxDavServer::Start();
    std::string bare = Exchange(server->Port(), "MKCOL /dav/new HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n");
    EXPECT_NE(bare.find("HTTP/1.1 409"), std::string::npos) << bare;
    std::string orphan = Exchange(server->Port(),
        "PUT /dav/new/a.txt HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: 2\r\nConnection: close\r\n\r\nhi");
    EXPECT_EQ(orphan.find("HTTP/1.1 2"), std::string::npos) << orphan;
    EXPECT_FALSE(std::filesystem::exists(server->DocumentRoot() / "dav/new"));
    std::string made = Exchange(server->Port(), "MKCOL /dav/new/ HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n");
    EXPECT_NE(made.find("HTTP/1.1 201"), std::string::npos) << made << server->ErrorLog();
    std::string put = Exchange(server->Port(),
        "PUT /dav/new/a.txt HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: 2\r\nConnection: close\r\n\r\nhi");
    EXPECT_NE(put.find("HTTP/1.1 201"), std::string::npos) << put << server->ErrorLog();
    std::ifstream in(server->DocumentRoot() / "dav/new/a.txt");
    std::string stored((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(stored, "hi");
    std::string listing = Exchange(server->Port(),
        "PROPFIND /dav/new/ HTTP/1.1\r\nHost: 127.0.0.1\r\nDepth: 1\r\nConnection: close\r\n\r\n");
    EXPECT_NE(listing.find("HTTP/1.1 207"), std::string::npos) << listing;
    EXPECT_NE(listing.find("/dav/new/a.txt"), std::string::npos) << listing;
}

TEST(LoopbackServers, ProxyKeepsTheBytesBothWays)
{
    wgtest::ScriptedHttpServer origin({wgtest::ScriptedHttpServer::Text(200, "OK", "pong")});
    wgtest::CapturingProxy proxy(origin.Port());
    std::string req = "GET /ping HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n";
    std::string reply = Exchange(proxy.Port(), req);
    EXPECT_NE(reply.find("pong"), std::string::npos);
    ASSERT_EQ(origin.Requests().size(), 1u);
    EXPECT_EQ(origin.Requests()[0], req);
    // The origin closes only when the proxy does; wait for the relay to flush.
    for (int i = 0; i < 100 && proxy.ServerBytes().find("pong") == std::string::npos; ++i)
        usleep(10000);
    EXPECT_EQ(proxy.ClientBytes(), req);
    EXPECT_NE(proxy.ServerBytes().find("pong"), std::string::npos);
}

TEST(LoopbackServers, TakeHttpMessageFramesBodies)
{
    std::string buf = "POST / HTTP/1.1\r\nContent-Length: 3\r\n\r\nabcGET / HTTP/1.1\r\n\r\n";
    EXPECT_EQ(wgtest::TakeHttpMessage(buf), "POST / HTTP/1.1\r\nContent-Length: 3\r\n\r\nabc");
    EXPECT_EQ(wgtest::TakeHttpMessage(buf), "GET / HTTP/1.1\r\n\r\n");
    EXPECT_TRUE(buf.empty());
    std::string partial = "PUT / HTTP/1.1\r\nContent-Length: 10\r\n\r\nabc";
    EXPECT_EQ(wgtest::TakeHttpMessage(partial), "");
    std::string chunked = "PUT / HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n3\r\nabc\r\n0\r\n\r\n";
    const std::string whole = chunked;
    EXPECT_EQ(wgtest::TakeHttpMessage(chunked), whole);
}

} // namespace

namespace {

TEST(ApacheDavServer, StartsWithTlsAndASelfSignedCertificate)
{
    wgtest::ApacheDavServer::Options options;
    options.tls = true;
    auto server = wgtest::ApacheDavServer::Start(options);
    EXPECT_EQ(server->BaseUrl().rfind("https://127.0.0.1:", 0), 0u);
    EXPECT_TRUE(std::filesystem::exists(server->CertificateFile()));
    // A plain-text request on the TLS port is refused by the server.
    std::string reply = Exchange(server->Port(), "GET / HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n");
    EXPECT_NE(reply.find("400"), std::string::npos) << reply;
}

} // namespace
