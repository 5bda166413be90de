#include "Platform/Md/Sync.h"

#include "Platform/Md/Clock.h"

#include <thread>

namespace md {

uint32_t NamedMutex::Wait(uint32_t timeoutMs)
{
    const std::thread::id me = std::this_thread::get_id();
    bool got = WaitWithTimeout(timeoutMs == INFINITE ? 0xFFFFFFFEu : timeoutMs, [&](std::chrono::milliseconds slice) {
        std::unique_lock<std::mutex> lock(m_guard);
        if (!m_released.wait_for(lock, slice, [&] { return m_depth == 0 || m_owner == me; }))
            return false;
        m_owner = me;
        ++m_depth;
        return true;
    });
    return got ? WAIT_OBJECT_0 : WAIT_TIMEOUT;
}

bool NamedMutex::Release()
{
    std::lock_guard<std::mutex> lock(m_guard);
    if (m_depth == 0 || m_owner != std::this_thread::get_id())
        return false;
    if (--m_depth == 0) {
        m_owner = {};
        m_released.notify_all();
    }
    return true;
}

void ManualResetEvent::Set()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_signalled = true;
    m_changed.notify_all();
}

void ManualResetEvent::Reset()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_signalled = false;
}

bool ManualResetEvent::IsSet()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_signalled;
}

uint32_t ManualResetEvent::Wait(uint32_t timeoutMs)
{
    bool got = WaitWithTimeout(timeoutMs == INFINITE ? 0xFFFFFFFEu : timeoutMs, [this](std::chrono::milliseconds slice) {
        std::unique_lock<std::mutex> lock(m_mutex);
        return m_changed.wait_for(lock, slice, [this] { return m_signalled; });
    });
    return got ? WAIT_OBJECT_0 : WAIT_TIMEOUT;
}

} // namespace md
