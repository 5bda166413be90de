// The tick counter behind every time-out of the threads layer. Tests install
// a TestClock so that waits of ten minutes end at once: each wait that finds
// nothing moves the test clock on by its step instead of sleeping.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>

namespace md {

class Clock {
public:
    virtual ~Clock() = default;
    // Milliseconds since an arbitrary start; wraps like GetTickCount.
    virtual uint32_t GetTickCount() = 0;
    // The real time one attempt of a wait may block, at most remainingMs.
    virtual std::chrono::milliseconds Slice(uint32_t remainingMs) = 0;
    // Called after an attempt that found nothing.
    virtual void AfterAttempt() {}
};

// The installed clock: the steady system clock unless a test set another.
Clock& GetClock();
// Null restores the system clock. The clock must outlive its use.
void SetClock(Clock* clock);

uint32_t GetTickCount();

// Virtual time: starts at start, moves only by Advance and, after each wait
// attempt that found nothing, by step milliseconds.
class TestClock : public Clock {
public:
    explicit TestClock(uint32_t start = 1000, uint32_t step = 0) : m_now(start), m_step(step) {}
    uint32_t GetTickCount() override { return m_now.load(); }
    std::chrono::milliseconds Slice(uint32_t remainingMs) override;
    void AfterAttempt() override { m_now += m_step.load(); }

    void Advance(uint32_t ms) { m_now += ms; }
    void SetStep(uint32_t ms) { m_step = ms; }

private:
    std::atomic<uint32_t> m_now;
    std::atomic<uint32_t> m_step;
};

// Repeats attempt (given the real time it may block) until it answers true or
// timeoutMs of the installed clock have passed. True when an attempt succeeded.
template <class Attempt>
bool WaitWithTimeout(uint32_t timeoutMs, Attempt attempt)
{
    Clock& clock = GetClock();
    const uint32_t start = clock.GetTickCount();
    for (;;) {
        uint32_t elapsed = clock.GetTickCount() - start;
        uint32_t remaining = elapsed >= timeoutMs ? 0 : timeoutMs - elapsed;
        if (attempt(clock.Slice(remaining)))
            return true;
        if (remaining == 0)
            return false;
        clock.AfterAttempt();
    }
}

} // namespace md
