// The built internet library, loaded by its bare name as programs load it,
// against scripted loopback servers.
#include "Platform/Ravelin/WinInet.h"

#include "Platform/Win32/Errors.h"
#include "Workgroup/Testing/LoopbackServers.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace wininet {
namespace {

using wgtest::ScriptedHttpServer;

// The 22 entries, looked up once.
struct Library {
    win32::HMODULE module = win32::LoadLibraryA("wininet");
#define ENTRY(name) name##Fn name = reinterpret_cast<name##Fn>(win32::GetProcAddress(module, #name))
    ENTRY(InternetOpenA);
    ENTRY(InternetOpenUrlA);
    ENTRY(InternetReadFile);
    ENTRY(InternetCloseHandle);
    ENTRY(InternetQueryOptionA);
    ENTRY(InternetSetOptionA);
    ENTRY(InternetGetLastResponseInfoA);
    ENTRY(InternetAttemptConnect);
    ENTRY(InternetConnectA);
    ENTRY(HttpOpenRequestA);
    ENTRY(HttpSendRequestA);
    ENTRY(HttpQueryInfoA);
    ENTRY(FtpGetFileA);
    ENTRY(FtpGetCurrentDirectoryA);
    ENTRY(FtpSetCurrentDirectoryA);
    ENTRY(InternetCrackUrlA);
    ENTRY(FtpOpenFileA);
    ENTRY(InternetCheckConnectionA);
    ENTRY(HttpSendRequestExA);
    ENTRY(HttpEndRequestA);
    ENTRY(InternetWriteFile);
    ENTRY(InternetGetConnectedState);
#undef ENTRY
};

const Library& Lib()
{
    static const Library library;
    return library;
}

class WinInetTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_NE(Lib().module, nullptr) << win32::GetModuleLoadError();
        m_session = Lib().InternetOpenA("Ravelin", INTERNET_OPEN_TYPE_PRECONFIG, nullptr, nullptr, 0);
        ASSERT_NE(m_session, 0u);
    }
    void TearDown() override { Lib().InternetCloseHandle(m_session); }

    static uint32_t Status(HINTERNET request)
    {
        uint32_t status = 0, length = sizeof status;
        EXPECT_TRUE(Lib().HttpQueryInfoA(request, HTTP_QUERY_STATUS_CODE | HTTP_QUERY_FLAG_NUMBER, &status, &length,
                                         nullptr));
        return status;
    }
    // The whole body in reads of `block` bytes; false when a read failed.
    static bool ReadAll(HINTERNET request, std::string& body, uint32_t block = 256)
    {
        body.clear();
        std::string buffer(block, '\0');
        for (;;) {
            uint32_t got = 0;
            if (!Lib().InternetReadFile(request, buffer.data(), block, &got))
                return false;
            if (got == 0)
                return true;
            body.append(buffer, 0, got);
        }
    }

    HINTERNET m_session = 0;
};

TEST_F(WinInetTest, EveryEntryIsThere)
{
    const Library& l = Lib();
    const void* entries[] = {
        (void*)l.InternetOpenA, (void*)l.InternetOpenUrlA, (void*)l.InternetReadFile, (void*)l.InternetCloseHandle,
        (void*)l.InternetQueryOptionA, (void*)l.InternetSetOptionA, (void*)l.InternetGetLastResponseInfoA,
        (void*)l.InternetAttemptConnect, (void*)l.InternetConnectA, (void*)l.HttpOpenRequestA,
        (void*)l.HttpSendRequestA, (void*)l.HttpQueryInfoA, (void*)l.FtpGetFileA, (void*)l.FtpGetCurrentDirectoryA,
        (void*)l.FtpSetCurrentDirectoryA, (void*)l.InternetCrackUrlA, (void*)l.FtpOpenFileA,
        (void*)l.InternetCheckConnectionA, (void*)l.HttpSendRequestExA, (void*)l.HttpEndRequestA,
        (void*)l.InternetWriteFile, (void*)l.InternetGetConnectedState};
    for (size_t i = 0; i < std::size(entries); ++i)
        EXPECT_NE(entries[i], nullptr) << "entry " << i;
}

// A body many times the library's buffer arrives whole, read a little at a
// time; the request carries the agent's name, and a redirect is followed.
TEST_F(WinInetTest, OpenUrlFollowsRedirectsAndStreamsTheBody)
{
    std::string big(1 << 20, '\0');
    for (size_t i = 0; i < big.size(); ++i)
        big[i] = static_cast<char>(i * 31 + (i >> 9));
    ScriptedHttpServer server([&](const std::string& request) {
        if (request.starts_with("GET /moved "))
            return ScriptedHttpServer::Text(302, "Found", "", "Location: /file\r\n");
        return ScriptedHttpServer::Text(200, "OK", big, "Content-Type: application/octet-stream\r\n");
    });
    const HINTERNET request = Lib().InternetOpenUrlA(m_session, (server.BaseUrl() + "/moved").c_str(), nullptr, 0,
                                                     INTERNET_FLAG_RELOAD | INTERNET_FLAG_RAW_DATA |
                                                         INTERNET_FLAG_NO_CACHE_WRITE, 0);
    ASSERT_NE(request, 0u) << win32::GetLastError();
    EXPECT_EQ(Status(request), 200u);
    char type[64];
    uint32_t length = sizeof type;
    ASSERT_TRUE(Lib().HttpQueryInfoA(request, HTTP_QUERY_CONTENT_TYPE, type, &length, nullptr));
    EXPECT_STREQ(type, "application/octet-stream");
    std::string body;
    ASSERT_TRUE(ReadAll(request, body, 1000));
    EXPECT_TRUE(body == big) << body.size();
    EXPECT_TRUE(Lib().InternetCloseHandle(request));

    ASSERT_EQ(server.Requests().size(), 2u);
    for (const std::string& sent : server.Requests())
        EXPECT_NE(sent.find("\r\nUser-Agent: Ravelin\r\n"), std::string::npos) << sent;
}

TEST_F(WinInetTest, FailuresGiveTheirWinInetNumbers)
{
    const std::string head = "HTTP/1.1 200 OK\r\nContent-Length: 1000\r\n\r\n";
    ScriptedHttpServer server([&](const std::string& request) {
        ScriptedHttpServer::Reply reply;
        if (request.starts_with("GET /cut "))
            reply.bytes = head + std::string(300, 'c'), reply.close = true;
        else if (request.starts_with("GET /reset "))
            reply.reset = true;
        else if (request.starts_with("GET /silent "))
            reply.silent = true;
        else if (request.starts_with("GET /ftp "))
            reply = ScriptedHttpServer::Text(301, "Moved", "", "Location: ftp://127.0.0.1/x\r\n");
        else
            reply = ScriptedHttpServer::Text(404, "Not Found", "no such file");
        return reply;
    });
    uint32_t second = 1000;
    ASSERT_TRUE(Lib().InternetSetOptionA(m_session, INTERNET_OPTION_RECEIVE_TIMEOUT, &second, sizeof second));

    // A short body: what came is read, then the read fails.
    HINTERNET request = Lib().InternetOpenUrlA(m_session, (server.BaseUrl() + "/cut").c_str(), nullptr, 0, 0, 0);
    ASSERT_NE(request, 0u);
    std::string body;
    EXPECT_FALSE(ReadAll(request, body));
    EXPECT_EQ(win32::GetLastError(), ERROR_INTERNET_CONNECTION_ABORTED);
    EXPECT_EQ(body, std::string(300, 'c'));
    Lib().InternetCloseHandle(request);

    // A missing file is an answer, not a failure.
    request = Lib().InternetOpenUrlA(m_session, (server.BaseUrl() + "/missing").c_str(), nullptr, 0, 0, 0);
    ASSERT_NE(request, 0u);
    EXPECT_EQ(Status(request), 404u);
    Lib().InternetCloseHandle(request);

    struct Case {
        std::string url;
        uint32_t error;
    } cases[] = {
        {server.BaseUrl() + "/reset", ERROR_INTERNET_CONNECTION_RESET},
        {server.BaseUrl() + "/silent", ERROR_INTERNET_TIMEOUT},
        {server.BaseUrl() + "/ftp", 0},
        {"http://127.0.0.1:1/", ERROR_INTERNET_CANNOT_CONNECT},
        {"ftp://127.0.0.1/file", ERROR_INTERNET_UNRECOGNIZED_SCHEME},
        {"file:///etc/passwd", ERROR_INTERNET_UNRECOGNIZED_SCHEME},
        {"http://", ERROR_INTERNET_INVALID_URL},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        EXPECT_EQ(Lib().InternetOpenUrlA(m_session, c.url.c_str(), nullptr, 0, 0, 0), 0u);
        if (c.error)
            EXPECT_EQ(win32::GetLastError(), c.error);
        else // a redirect to another scheme is refused
            EXPECT_TRUE(win32::GetLastError() == ERROR_HTTP_REDIRECT_FAILED ||
                        win32::GetLastError() == ERROR_INTERNET_UNRECOGNIZED_SCHEME)
                << win32::GetLastError();
    }
}

TEST_F(WinInetTest, RequestsThroughAConnectionCarryTheirBodies)
{
    ScriptedHttpServer server([](const std::string& request) {
        return ScriptedHttpServer::Text(201, "Created", "took " + std::to_string(request.size()));
    });
    const HINTERNET connection = Lib().InternetConnectA(m_session, "127.0.0.1", server.Port(), nullptr, nullptr,
                                                        INTERNET_SERVICE_HTTP, 0, 0);
    ASSERT_NE(connection, 0u);
    HINTERNET request = Lib().HttpOpenRequestA(connection, "POST", "/form", nullptr, nullptr, nullptr, 0, 0);
    ASSERT_NE(request, 0u);
    char form[] = "a=1&b=2";
    ASSERT_TRUE(Lib().HttpSendRequestA(request, "X-One: 1\r\n", 0xFFFFFFFF, form, 7));
    EXPECT_EQ(Status(request), 201u);
    EXPECT_FALSE(Lib().HttpSendRequestA(request, nullptr, 0, nullptr, 0)) << "sent once";
    EXPECT_EQ(win32::GetLastError(), ERROR_INTERNET_INCORRECT_HANDLE_STATE);
    const std::string first = server.Requests().back();
    EXPECT_TRUE(first.starts_with("POST /form HTTP/1.1\r\n")) << first;
    EXPECT_NE(first.find("\r\nX-One: 1\r\n"), std::string::npos);
    EXPECT_TRUE(first.ends_with("\r\n\r\na=1&b=2"));
    EXPECT_TRUE(Lib().InternetCloseHandle(request)); // its connection goes with it

    request = Lib().HttpOpenRequestA(connection, "PUT", "doc", nullptr, nullptr, nullptr, 0, 0);
    INTERNET_BUFFERSA in;
    in.lpcszHeader = "X-Two: 2";
    in.dwHeadersLength = 8;
    ASSERT_TRUE(Lib().HttpSendRequestExA(request, &in, nullptr, 0, 0));
    uint32_t written = 0;
    ASSERT_TRUE(Lib().InternetWriteFile(request, "hello ", 6, &written));
    ASSERT_TRUE(Lib().InternetWriteFile(request, "world", 5, &written));
    EXPECT_EQ(written, 5u);
    ASSERT_TRUE(Lib().HttpEndRequestA(request, nullptr, 0, 0));
    EXPECT_TRUE(server.Requests().back().starts_with("PUT /doc HTTP/1.1\r\n"));
    EXPECT_TRUE(server.Requests().back().ends_with("\r\n\r\nhello world"));
    std::string body;
    ASSERT_TRUE(ReadAll(request, body));
    EXPECT_TRUE(body.starts_with("took "));

    // Closing the session closes what was opened under it.
    EXPECT_TRUE(Lib().InternetCloseHandle(m_session));
    EXPECT_FALSE(Lib().InternetCloseHandle(request));
    EXPECT_FALSE(Lib().InternetCloseHandle(connection));
    m_session = Lib().InternetOpenA("Ravelin", INTERNET_OPEN_TYPE_DIRECT, nullptr, nullptr, 0);
}

TEST_F(WinInetTest, OptionsAreNumbersOfFourBytes)
{
    uint32_t value = 45000, length = sizeof value;
    for (uint32_t option : {INTERNET_OPTION_CONNECT_TIMEOUT, INTERNET_OPTION_DATA_RECEIVE_TIMEOUT,
                            INTERNET_OPTION_RECEIVE_TIMEOUT, INTERNET_OPTION_SEND_TIMEOUT,
                            INTERNET_OPTION_DATA_SEND_TIMEOUT, INTERNET_OPTION_LISTEN_TIMEOUT}) {
        SCOPED_TRACE(option);
        value = 45000 + option;
        ASSERT_TRUE(Lib().InternetSetOptionA(m_session, option, &value, sizeof value));
        value = 0;
        length = sizeof value;
        ASSERT_TRUE(Lib().InternetQueryOptionA(m_session, option, &value, &length));
        EXPECT_EQ(value, 45000 + option);
    }
    value = 3;
    EXPECT_TRUE(Lib().InternetSetOptionA(m_session, INTERNET_OPTION_CONNECT_RETRIES, &value, sizeof value));
    EXPECT_FALSE(Lib().InternetSetOptionA(m_session, INTERNET_OPTION_CONNECT_RETRIES, &value, 2));
    EXPECT_EQ(win32::GetLastError(), ERROR_INTERNET_BAD_OPTION_LENGTH);
    EXPECT_FALSE(Lib().InternetSetOptionA(m_session, 9999, &value, sizeof value));
    EXPECT_EQ(win32::GetLastError(), ERROR_INTERNET_INVALID_OPTION);
    length = 2;
    EXPECT_FALSE(Lib().InternetQueryOptionA(m_session, INTERNET_OPTION_CONNECT_TIMEOUT, &value, &length));
    EXPECT_EQ(length, 4u);
}

TEST(WinInet, CrackUrlCopiesOrPointsAtEachPart)
{
    ASSERT_NE(Lib().module, nullptr);
    struct Case {
        const char* url;
        INTERNET_SCHEME scheme;
        const char* host;
        INTERNET_PORT port;
        const char* user;
        const char* path;
        const char* extra;
    } cases[] = {
        {"http://example.org/a/b.dll", INTERNET_SCHEME_HTTP, "example.org", 80, "", "/a/b.dll", ""},
        {"https://u:p@h.example:8443/x?y=1#z", INTERNET_SCHEME_HTTPS, "h.example", 8443, "u", "/x", "?y=1#z"},
        {"ftp://h/f", INTERNET_SCHEME_FTP, "h", 21, "", "/f", ""},
        {"http://h", INTERNET_SCHEME_HTTP, "h", 80, "", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        char host[64], user[16], path[64];
        URL_COMPONENTSA parts;
        parts.lpszHostName = host;
        parts.dwHostNameLength = sizeof host;
        parts.lpszUserName = user;
        parts.dwUserNameLength = sizeof user;
        parts.lpszUrlPath = path;
        parts.dwUrlPathLength = sizeof path;
        parts.dwExtraInfoLength = 1; // pointed at, not copied
        ASSERT_TRUE(Lib().InternetCrackUrlA(c.url, 0, 0, &parts));
        EXPECT_EQ(parts.nScheme, c.scheme);
        EXPECT_STREQ(host, c.host);
        EXPECT_EQ(parts.nPort, c.port);
        EXPECT_STREQ(user, c.user);
        EXPECT_STREQ(path, c.path);
        EXPECT_EQ(std::string(parts.lpszExtraInfo, parts.dwExtraInfoLength), c.extra);
    }
    for (const char* bad : {"no scheme", "http://:80/", "http://h:99999/", "http://h:/"}) {
        SCOPED_TRACE(bad);
        URL_COMPONENTSA parts;
        EXPECT_FALSE(Lib().InternetCrackUrlA(bad, 0, 0, &parts));
    }
    char tiny[2];
    URL_COMPONENTSA parts;
    parts.lpszHostName = tiny;
    parts.dwHostNameLength = sizeof tiny;
    EXPECT_FALSE(Lib().InternetCrackUrlA("http://longer/", 0, 0, &parts));
    EXPECT_EQ(parts.dwHostNameLength, 7u) << "the size needed";
}

TEST_F(WinInetTest, FtpIsNotSpokenAndTheRestAnswersPlainly)
{
    const Library& l = Lib();
    EXPECT_EQ(l.InternetConnectA(m_session, "127.0.0.1", 21, nullptr, nullptr, INTERNET_SERVICE_FTP, 0, 0), 0u);
    EXPECT_EQ(win32::GetLastError(), win32::ERROR_NOT_SUPPORTED);
    char text[16];
    uint32_t length = sizeof text;
    EXPECT_FALSE(l.FtpGetFileA(1, "a", "b", 0, 0, 0, 0));
    EXPECT_FALSE(l.FtpGetCurrentDirectoryA(1, text, &length));
    EXPECT_FALSE(l.FtpSetCurrentDirectoryA(1, "/"));
    EXPECT_EQ(l.FtpOpenFileA(1, "a", 0, 0, 0), 0u);
    EXPECT_EQ(win32::GetLastError(), win32::ERROR_NOT_SUPPORTED);

    uint32_t error = 7;
    length = sizeof text;
    EXPECT_TRUE(l.InternetGetLastResponseInfoA(&error, text, &length));
    EXPECT_EQ(error, 0u);
    EXPECT_EQ(length, 0u);
    EXPECT_EQ(l.InternetAttemptConnect(0), 0u);
    uint32_t flags = 0;
    EXPECT_TRUE(l.InternetGetConnectedState(&flags, 0));

    ScriptedHttpServer server({ScriptedHttpServer::Text(200, "OK", "")});
    EXPECT_TRUE(l.InternetCheckConnectionA(server.BaseUrl().c_str(), FLAG_ICC_FORCE_CONNECTION, 0));
    EXPECT_FALSE(l.InternetCheckConnectionA("http://127.0.0.1:1/", FLAG_ICC_FORCE_CONNECTION, 0));
    EXPECT_EQ(win32::GetLastError(), ERROR_INTERNET_CANNOT_CONNECT);
    EXPECT_FALSE(l.InternetReadFile(m_session, text, 1, &length)) << "a session is no request";
    EXPECT_EQ(win32::GetLastError(), ERROR_INTERNET_INCORRECT_HANDLE_TYPE);
}

} // namespace
} // namespace wininet
