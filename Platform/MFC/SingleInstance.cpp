#include "MFC/SingleInstance.h"

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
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
    if (!bound || ::listen(fd, 8) != 0) {
        ::close(fd);
        return nullptr;
    }
    return std::unique_ptr<InstanceServer>(new InstanceServer(fd, path));
}

InstanceServer::~InstanceServer()
{
    ::close(m_fd);
    ::unlink(m_path.c_str());
}

bool InstanceServer::Receive(int timeoutMs, InstanceMessage& message)
{
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        if (ReceiveOne(timeoutMs, message))
            return true;
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            return false;
        timeoutMs = static_cast<int>(left.count());
    }
}

bool InstanceServer::ReceiveOne(int timeoutMs, InstanceMessage& message)
{
    pollfd pfd{m_fd, POLLIN, 0};
    if (::poll(&pfd, 1, timeoutMs) <= 0)
        return false;
    int peer = ::accept4(m_fd, nullptr, nullptr, SOCK_CLOEXEC);
    if (peer < 0)
        return false;
    ucred cred{};
    socklen_t len = sizeof cred;
    bool ok = ::getsockopt(peer, SOL_SOCKET, SO_PEERCRED, &cred, &len) == 0 && cred.uid == ::getuid();
    int32_t show = 0;
    uint32_t length = 0;
    std::string text;
    ok = ok && ReadAll(peer, &show, sizeof show) && ReadAll(peer, &length, sizeof length) && length >= 1 &&
         length <= kMaxText;
    if (ok) {
        text.resize(length);
        ok = ReadAll(peer, text.data(), length) && text.back() == '\0';
    }
    char ack = ok ? 1 : 0;
    (void)WriteAll(peer, &ack, 1);
    ::close(peer);
    if (!ok) {
        ++m_refused;
        return false;
    }
    text.pop_back();
    message.showCommand = show;
    message.text = std::move(text);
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
