// A worker thread that is created suspended and can be held between passes:
// SuspendThread takes effect when the thread next reaches a pass boundary
// (PassBoundary), never inside a pass. Counts follow SuspendThread and
// ResumeThread: each answers the suspend count before the call.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>

namespace md {

class WorkerThread {
public:
    // The thread starts suspended (count 1); body runs once it is resumed.
    // With lowestPriority the thread yields to every other (nice 19).
    explicit WorkerThread(std::function<uint32_t()> body, bool lowestPriority = false);
    // Joins the thread; the body must have been told to end before.
    ~WorkerThread();
    WorkerThread(const WorkerThread&) = delete;
    WorkerThread& operator=(const WorkerThread&) = delete;

    uint32_t SuspendThread();
    uint32_t ResumeThread();
    uint32_t SuspendCount();
    // True while the thread waits at a boundary because it is suspended.
    bool IsParked();
    // Called by the body between passes: waits while the count is above 0.
    void PassBoundary();
    // True once the body returned; its result then in ExitCode.
    bool HasEnded();
    uint32_t ExitCode();
    // Resumes fully and waits for the body's end.
    void Join();

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    uint32_t m_count = 1;
    bool m_parked = false;
    bool m_ended = false;
    uint32_t m_exitCode = 0;
    std::thread m_thread;
};

} // namespace md
