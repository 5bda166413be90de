#include "Platform/Md/Thread.h"

#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace md {

WorkerThread::WorkerThread(std::function<uint32_t()> body, bool lowestPriority)
{
    m_thread = std::thread([this, body = std::move(body), lowestPriority] {
        if (lowestPriority) {
            // Linux keeps a nice value per thread; lowering it needs no privilege.
            setpriority(PRIO_PROCESS, static_cast<id_t>(syscall(SYS_gettid)), 19);
        }
        PassBoundary();
        uint32_t code = body();
        std::lock_guard<std::mutex> lock(m_mutex);
        m_exitCode = code;
        m_ended = true;
        m_changed.notify_all();
    });
}

WorkerThread::~WorkerThread() { Join(); }

uint32_t WorkerThread::SuspendThread()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_count++;
}

uint32_t WorkerThread::ResumeThread()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    uint32_t previous = m_count;
    if (m_count > 0 && --m_count == 0)
        m_changed.notify_all();
    return previous;
}

uint32_t WorkerThread::SuspendCount()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_count;
}

bool WorkerThread::IsParked()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_parked;
}

void WorkerThread::PassBoundary()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    m_parked = true;
    m_changed.wait(lock, [this] { return m_count == 0; });
    m_parked = false;
}

bool WorkerThread::HasEnded()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_ended;
}

uint32_t WorkerThread::ExitCode()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_exitCode;
}

void WorkerThread::Join()
{
    if (!m_thread.joinable())
        return;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_count = 0;
        m_changed.notify_all();
    }
    m_thread.join();
}

} // namespace md
