// Windows-style synchronisation objects: a recursive mutex with a name and a
// timed wait (the owning thread may take it again), and a manual-reset event.
// Waits answer WAIT_OBJECT_0 or WAIT_TIMEOUT; time-outs run on md::Clock.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>

namespace md {

constexpr uint32_t WAIT_OBJECT_0 = 0;
constexpr uint32_t WAIT_TIMEOUT = 258;
constexpr uint32_t INFINITE = 0xFFFFFFFF;

class NamedMutex {
public:
    explicit NamedMutex(std::string name = {}) : m_name(std::move(name)) {}
    NamedMutex(const NamedMutex&) = delete;
    NamedMutex& operator=(const NamedMutex&) = delete;

    const std::string& Name() const { return m_name; }
    // WAIT_OBJECT_0 once this thread owns it (once more), else WAIT_TIMEOUT.
    uint32_t Wait(uint32_t timeoutMs);
    // Gives up one level of ownership; false when this thread owns none.
    bool Release();

private:
    std::string m_name;
    std::mutex m_guard;
    std::condition_variable m_released;
    std::thread::id m_owner;
    uint32_t m_depth = 0;
};

class ManualResetEvent {
public:
    explicit ManualResetEvent(bool signalled = false) : m_signalled(signalled) {}
    ManualResetEvent(const ManualResetEvent&) = delete;
    ManualResetEvent& operator=(const ManualResetEvent&) = delete;

    void Set();
    void Reset();
    bool IsSet();
    // WAIT_OBJECT_0 when signalled (it stays signalled), else WAIT_TIMEOUT.
    uint32_t Wait(uint32_t timeoutMs);

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_signalled;
};

} // namespace md
