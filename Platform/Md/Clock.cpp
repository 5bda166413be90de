#include "Platform/Md/Clock.h"

#include <algorithm>

namespace md {

namespace {

class SystemClock : public Clock {
public:
    uint32_t GetTickCount() override
    {
        auto now = std::chrono::steady_clock::now().time_since_epoch();
        return static_cast<uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(now).count());
    }
    // Long enough to cost nothing, short enough to notice a changed clock.
    std::chrono::milliseconds Slice(uint32_t remainingMs) override
    {
        return std::chrono::milliseconds(std::min<uint32_t>(remainingMs, 100));
    }
};

SystemClock gSystemClock;
std::atomic<Clock*> gClock{&gSystemClock};

} // namespace

Clock& GetClock() { return *gClock.load(); }

void SetClock(Clock* clock) { gClock = clock ? clock : &gSystemClock; }

uint32_t GetTickCount() { return GetClock().GetTickCount(); }

std::chrono::milliseconds TestClock::Slice(uint32_t remainingMs)
{
    // A real pause short enough that virtual waits end quickly, long enough
    // for the other thread to make progress.
    return std::chrono::milliseconds(remainingMs == 0 ? 0 : 1);
}

} // namespace md
