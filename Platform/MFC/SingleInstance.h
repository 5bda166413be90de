// One running instance per user: the first one listens on a local socket,
// a later one hands its command (show state and text, as WM_COPYDATA would
// carry them) to it and ends. The socket lives in $XDG_RUNTIME_DIR, else in
// a 0700 folder of ours under the temp folder; the listener takes messages
// only from peers of its own user id (SO_PEERCRED).
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace mfc {

struct InstanceMessage {
    int32_t showCommand = 0;
    std::string text;
};

// The socket path for the program; empty when no private folder could be had.
std::string InstanceSocketPath(const std::string& program);

class InstanceServer {
public:
    // Listens at path; null when another instance already listens there or
    // the socket cannot be made. A stale socket file is replaced.
    static std::unique_ptr<InstanceServer> Listen(const std::string& path);
    ~InstanceServer();
    InstanceServer(const InstanceServer&) = delete;
    InstanceServer& operator=(const InstanceServer&) = delete;

    // Waits up to timeoutMs for one message; false when none came. Peers of
    // another user, probes and malformed messages are dropped on the way.
    bool Receive(int timeoutMs, InstanceMessage& message);
    size_t Refused() const { return m_refused; }

private:
    InstanceServer(int fd, std::string path) : m_fd(fd), m_path(std::move(path)) {}
    bool ReceiveOne(int timeoutMs, InstanceMessage& message);
    int m_fd;
    std::string m_path;
    size_t m_refused = 0;
};

// Hands the message to the instance listening at path; true when it took it.
bool HandOver(const std::string& path, const InstanceMessage& message);

} // namespace mfc
