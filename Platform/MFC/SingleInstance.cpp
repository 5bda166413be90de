#include "Platform/MFC/SingleInstance.h"

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace mfc {
namespace {

constexpr uint32_t kMaxText = 64 * 1024;
constexpr int kReadTimeoutMs = 2000;

bool MakeAddress(const std::string& path, sockaddr_un& address)
{
    std::memset(&address, 0, sizeof address);
    address.sun_family = AF_UNIX;
    if (path.empty() || path.size() >= sizeof address.sun_path)
        return false;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    return true;
}

// A folder that is ours alone: owned by us, mode 0700, not a link.
bool PrivateFolder(const std::string& folder)
{
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
        return false;
    struct stat st {};
    return ::lstat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::getuid() &&
           (st.st_mode & 0077) == 0;
}

bool ReadAll(int fd, void* data, size_t size)
{
    auto* p = static_cast<char*>(data);
    while (size) {
        pollfd pfd{fd, POLLIN, 0};
        if (::poll(&pfd, 1, kReadTimeoutMs) <= 0)
            return false;
        ssize_t n = ::read(fd, p, size);
        if (n <= 0)
            return false;
        p += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

bool WriteAll(int fd, const void* data, size_t size)
{
    auto* p = static_cast<const char*>(data);
    while (size) {
        ssize_t n = ::send(fd, p, size, MSG_NOSIGNAL);
        if (n <= 0)
            return false;
        p += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

int Connect(const std::string& path)
{
    sockaddr_un address;
    if (!MakeAddress(path, address))
        return -1;
    int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

} // namespace

std::string InstanceSocketPath(const std::string& program)
{
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    std::string folder;
    if (runtime && *runtime && PrivateFolder(runtime)) {
        folder = runtime;
    } else {
        const char* tmp = std::getenv("TMPDIR");
        folder = std::string(tmp && *tmp ? tmp : "/tmp") + "/veltrane-" + std::to_string(::getuid());
        if (!PrivateFolder(folder))
            return {};
    }
    return folder + "/" + program + ".instance";
}

std::unique_ptr<InstanceServer> InstanceServer::Listen(const std::string& path)
{
    sockaddr_un address;
    if (!MakeAddress(path, address))
        return nullptr;
    int probe = Connect(path);
    if (probe >= 0) {
        ::close(probe);
        return nullptr;  // another instance answers
    }
    struct stat st {};
    if (::lstat(path.c_str(), &st) == 0 && S_ISSOCK(st.st_mode))
        ::unlink(path.c_str());  // left by an instance that ended
    int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return nullptr;
    mode_t old = ::umask(0077);
    bool bound = ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    ::umask(old);
    int wake[2] = {-1, -1};
    if (!bound || ::listen(fd, 8) != 0 || ::pipe2(wake, O_CLOEXEC) != 0) {
        if (bound)
            ::unlink(path.c_str());
        ::close(fd);
        return nullptr;
    }
    return std::unique_ptr<InstanceServer>(new InstanceServer(fd, wake[0], wake[1], path));
}

InstanceServer::InstanceServer(int fd, int wake, int wakeWriter, std::string path) :
    m_fd(fd), m_wake(wake), m_wakeWriter(wakeWriter), m_path(std::move(path))
{
    m_thread = std::thread([this] { Serve(); });
}

InstanceServer::~InstanceServer() { Close(); }

void InstanceServer::Close()
{
    {
        std::lock_guard lock(m_mutex);
        if (m_closed)
            return;
        m_closed = true;
    }
    char stop = 0;
    while (::write(m_wakeWriter, &stop, 1) < 0 && errno == EINTR) {
    }
    m_thread.join();
    // Peers still waiting in the backlog are not answered: they go on alone.
    ::unlink(m_path.c_str());
    ::close(m_fd);
    ::close(m_wake);
    ::close(m_wakeWriter);
}

void InstanceServer::Serve()
{
    for (;;) {
        pollfd pfds[2] = {{m_fd, POLLIN, 0}, {m_wake, POLLIN, 0}};
        if (::poll(pfds, 2, -1) < 0) {
            if (errno == EINTR)
                continue;
            return;
        }
        if (pfds[1].revents)
            return;
        if (!(pfds[0].revents & POLLIN))
            continue;
        int peer = ::accept4(m_fd, nullptr, nullptr, SOCK_CLOEXEC);
        if (peer >= 0)
            TakeOne(peer);
    }
}

void InstanceServer::TakeOne(int peer)
{
    ucred cred{};
    socklen_t len = sizeof cred;
    bool ok = ::getsockopt(peer, SOL_SOCKET, SO_PEERCRED, &cred, &len) == 0 && cred.uid == ::getuid();
    InstanceMessage message;
    uint32_t length = 0;
    ok = ok && ReadAll(peer, &message.showCommand, sizeof message.showCommand) &&
         ReadAll(peer, &length, sizeof length) && length >= 1 && length <= kMaxText;
    if (ok) {
        message.text.resize(length);
        ok = ReadAll(peer, message.text.data(), length) && message.text.back() == '\0';
    }
    if (!ok) {
        char refusal = 0;
        (void)WriteAll(peer, &refusal, 1);
        ::close(peer);
        ++m_refused;
        return;
    }
    message.text.pop_back();
    char ack = 1;
    bool answered = WriteAll(peer, &ack, 1);
    ::close(peer);
    // A peer that could not be told yes carries out its files itself. Close
    // waits for this thread, so a message answered here is always kept.
    if (!answered)
        return;
    {
        std::lock_guard lock(m_mutex);
        m_taken.push_back(std::move(message));
    }
    m_arrived.notify_all();
}

bool InstanceServer::Receive(int timeoutMs, InstanceMessage& message)
{
    std::unique_lock lock(m_mutex);
    if (!m_arrived.wait_for(lock, std::chrono::milliseconds(timeoutMs), [this] { return !m_taken.empty(); }))
        return false;
    message = std::move(m_taken.front());
    m_taken.pop_front();
    return true;
}

bool HandOver(const std::string& path, const InstanceMessage& message)
{
    if (message.text.size() + 1 > kMaxText)
        return false;
    int fd = Connect(path);
    if (fd < 0)
        return false;
    uint32_t length = static_cast<uint32_t>(message.text.size() + 1);
    char ack = 0;
    bool ok = WriteAll(fd, &message.showCommand, sizeof message.showCommand) && WriteAll(fd, &length, sizeof length) &&
              WriteAll(fd, message.text.c_str(), length) && ReadAll(fd, &ack, 1) && ack == 1;
    ::close(fd);
    return ok;
}

} // namespace mfc
