#include "Workgroup/Testing/LoopbackServers.h"

#include "Workgroup/Testing/ApacheDavServer.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <strings.h>

namespace wgtest {

namespace {

int ListenLoopback(uint16_t& port)
{
    int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    int one = 1;
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    if (fd < 0 || bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || listen(fd, 16) != 0
        || getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) != 0)
        throw std::runtime_error("cannot listen on loopback");
    port = ntohs(addr.sin_port);
    return fd;
}

int ConnectLoopback(uint16_t port)
{
    int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(port);
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (fd >= 0 && connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0)
        return fd;
    if (fd >= 0)
        close(fd);
    return -1;
}

// Waits for a connection or the wake pipe; -1 when asked to stop.
int AcceptOrStop(int listenFd, int wakeFd)
{
    pollfd fds[2] = {{listenFd, POLLIN, 0}, {wakeFd, POLLIN, 0}};
    for (;;) {
        if (poll(fds, 2, -1) < 0)
            continue;
        if (fds[1].revents)
            return -1;
        if (fds[0].revents & POLLIN)
            return accept4(listenFd, nullptr, nullptr, SOCK_CLOEXEC);
    }
}

bool WriteAll(int fd, const std::string& bytes)
{
    size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = send(fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
        if (n <= 0)
            return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

size_t HeadEnd(const std::string& b)
{
    size_t p = b.find("\r\n\r\n");
    return p == std::string::npos ? p : p + 4;
}

bool WantsClose(const std::string& request)
{
    size_t head = HeadEnd(request);
    std::string h = request.substr(0, head);
    for (auto& ch : h)
        ch = static_cast<char>(tolower(static_cast<unsigned char>(ch)));
    return h.find("\r\nconnection: close\r\n") != std::string::npos;
}

} // namespace

std::string TakeHttpMessage(std::string& buffer)
{
    size_t head = HeadEnd(buffer);
    if (head == std::string::npos)
        return {};
    std::string headers = buffer.substr(0, head);
    size_t bodyLen = 0;
    bool chunked = false;
    size_t pos = 0;
    while ((pos = headers.find("\r\n", pos)) != std::string::npos) {
        pos += 2;
        size_t eol = headers.find("\r\n", pos);
        if (eol == std::string::npos || eol == pos)
            break;
        std::string line = headers.substr(pos, eol - pos);
        if (strncasecmp(line.c_str(), "Content-Length:", 15) == 0)
            bodyLen = std::stoull(line.substr(15));
        else if (strncasecmp(line.c_str(), "Transfer-Encoding:", 18) == 0
            && line.find("chunked") != std::string::npos)
            chunked = true;
    }
    size_t end;
    if (chunked) {
        size_t term = buffer.find("\r\n0\r\n\r\n", head - 2);
        if (term == std::string::npos)
            return {};
        end = term + 7;
    } else {
        if (buffer.size() < head + bodyLen)
            return {};
        end = head + bodyLen;
    }
    std::string message = buffer.substr(0, end);
    buffer.erase(0, end);
    return message;
}

ScriptedHttpServer::Reply ScriptedHttpServer::Text(
    int status, const std::string& reason, const std::string& body, const std::string& extraHeaders)
{
    Reply r;
    r.bytes = "HTTP/1.1 " + std::to_string(status) + " " + reason + "\r\nContent-Length: "
        + std::to_string(body.size()) + "\r\n" + extraHeaders + "\r\n" + body;
    return r;
}

ScriptedHttpServer::ScriptedHttpServer(std::vector<Reply> replies)
    : ScriptedHttpServer([replies = std::move(replies), next = size_t(0)](const std::string&) mutable {
        if (replies.empty())
            return Text(500, "No Script", "");
        Reply r = replies[std::min(next, replies.size() - 1)];
        ++next;
        return r;
    })
{
}

ScriptedHttpServer::ScriptedHttpServer(Handler handler)
    : m_handler(std::move(handler))
{
    m_listen = ListenLoopback(m_port);
    if (pipe2(m_wake, O_CLOEXEC) != 0)
        throw std::runtime_error("pipe failed");
    m_thread = std::thread([this] { Serve(); });
}

ScriptedHttpServer::~ScriptedHttpServer()
{
    (void)!write(m_wake[1], "x", 1);
    m_thread.join();
    close(m_listen);
    close(m_wake[0]);
    close(m_wake[1]);
}

std::vector<std::string> ScriptedHttpServer::Requests() const
{
    std::lock_guard lock(m_mutex);
    return m_requests;
}

void ScriptedHttpServer::Serve()
{
    for (;;) {
        int fd = AcceptOrStop(m_listen, m_wake[0]);
        if (fd < 0)
            return;
        HandleConnection(fd);
        close(fd);
    }
}

void ScriptedHttpServer::HandleConnection(int fd)
{
    std::string buffer;
    char chunk[65536];
    pollfd fds[2] = {{fd, POLLIN, 0}, {m_wake[0], POLLIN, 0}};
    for (;;) {
        std::string request;
        while ((request = TakeHttpMessage(buffer)).empty()) {
            if (poll(fds, 2, 30000) <= 0 || fds[1].revents)
                return;
            ssize_t n = recv(fd, chunk, sizeof chunk, 0);
            if (n <= 0)
                return;
            buffer.append(chunk, static_cast<size_t>(n));
        }
        {
            std::lock_guard lock(m_mutex);
            m_requests.push_back(request);
        }
        Reply reply = m_handler(request);
        if (reply.silent) {
            while (poll(fds, 2, -1) > 0 && !fds[1].revents && recv(fd, chunk, sizeof chunk, 0) > 0) {
            }
            return;
        }
        if (reply.paceMs > 0) {
            const size_t head = std::min(HeadEnd(reply.bytes), reply.bytes.size());
            if (!WriteAll(fd, reply.bytes.substr(0, head)))
                return;
            for (char byte : reply.bytes.substr(head)) {
                if (poll(&fds[1], 1, reply.paceMs) != 0 || !WriteAll(fd, std::string(1, byte)))
                    return;
            }
            if (reply.close || WantsClose(request))
                return;
            continue;
        }
        if (reply.reset) {
            linger l{1, 0};
            setsockopt(fd, SOL_SOCKET, SO_LINGER, &l, sizeof l);
            return;
        }
        if (!WriteAll(fd, reply.bytes))
            return;
        if (reply.more) {
            std::string piece;
            while (!(piece = reply.more()).empty())
                if (!WriteAll(fd, piece))
                    return;
        }
        if (reply.close || WantsClose(request))
            return;
    }
}

CapturingProxy::CapturingProxy(uint16_t targetPort)
    : m_target(targetPort)
{
    m_listen = ListenLoopback(m_port);
    if (pipe2(m_wake, O_CLOEXEC) != 0)
        throw std::runtime_error("pipe failed");
    m_thread = std::thread([this] { Serve(); });
}

CapturingProxy::~CapturingProxy()
{
    m_stop = true;
    (void)!write(m_wake[1], "x", 1);
    m_thread.join();
    for (auto& t : m_relays)
        t.join();
    close(m_listen);
    close(m_wake[0]);
    close(m_wake[1]);
}

std::string CapturingProxy::ClientBytes() const
{
    std::lock_guard lock(m_mutex);
    return m_client;
}

std::string CapturingProxy::ServerBytes() const
{
    std::lock_guard lock(m_mutex);
    return m_server;
}

void CapturingProxy::Clear()
{
    std::lock_guard lock(m_mutex);
    m_client.clear();
    m_server.clear();
}

void CapturingProxy::Serve()
{
    for (;;) {
        int fd = AcceptOrStop(m_listen, m_wake[0]);
        if (fd < 0)
            return;
        m_relays.emplace_back([this, fd] { Relay(fd); });
    }
}

void CapturingProxy::Relay(int client)
{
    int server = ConnectLoopback(m_target);
    if (server < 0) {
        close(client);
        return;
    }
    char chunk[65536];
    pollfd fds[3] = {{client, POLLIN, 0}, {server, POLLIN, 0}, {m_wake[0], POLLIN, 0}};
    while (!m_stop) {
        if (poll(fds, 3, 1000) <= 0)
            continue;
        if (fds[2].revents)
            break;
        bool done = false;
        for (int side = 0; side < 2; ++side) {
            if (!(fds[side].revents & (POLLIN | POLLHUP | POLLERR)))
                continue;
            ssize_t n = recv(fds[side].fd, chunk, sizeof chunk, 0);
            if (n <= 0) {
                done = true;
                break;
            }
            {
                std::lock_guard lock(m_mutex);
                (side == 0 ? m_client : m_server).append(chunk, static_cast<size_t>(n));
            }
            if (!WriteAll(fds[1 - side].fd, std::string(chunk, static_cast<size_t>(n)))) {
                done = true;
                break;
            }
        }
        if (done)
            break;
    }
    close(client);
    close(server);
}

} // namespace wgtest
