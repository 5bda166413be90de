// One running instance per user: the first one listens on a local socket,
// a later one hands its command (show state and text, as WM_COPYDATA would
// carry them) to it and ends. The socket lives in $XDG_RUNTIME_DIR, else in
// a 0700 folder of ours under the temp folder; the listener takes messages
// only from peers of its own user id (SO_PEERCRED). Messages are taken on a
// thread of the listener's own, so a hand-over is answered while the
// program's main thread is busy (in a dialog, say), and wait to be received.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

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

    // Waits up to timeoutMs for one message taken; false when none came.
    // Peers of another user, probes and malformed messages are dropped.
    bool Receive(int timeoutMs, InstanceMessage& message);
    // Stops taking messages and removes the socket; the messages taken
    // before stay to be received.
    void Close();
    size_t Refused() const { return m_refused; }

private:
    InstanceServer(int fd, int wake, int wakeWriter, std::string path);
    void Serve();
    void TakeOne(int peer);

    int m_fd;
    int m_wake;
    int m_wakeWriter;
    std::string m_path;
    std::atomic<size_t> m_refused{0};
    std::mutex m_mutex;
    std::condition_variable m_arrived;
    std::deque<InstanceMessage> m_taken;
    bool m_closed = false;
    std::thread m_thread;
};

// Hands the message to the instance listening at path; true when it took it.
bool HandOver(const std::string& path, const InstanceMessage& message);

} // namespace mfc
