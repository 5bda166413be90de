#include "Platform/Md/Clock.h"
#include "Platform/Md/MessageQueue.h"
#include "Platform/Md/Sync.h"
#include "Platform/Md/Thread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {

// Installs a test clock for one test.
class ClockScope {
public:
    explicit ClockScope(uint32_t step) : m_clock(1000, step) { md::SetClock(&m_clock); }
    ~ClockScope() { md::SetClock(nullptr); }
    md::TestClock& Clock() { return m_clock; }

private:
    md::TestClock m_clock;
};

} // namespace

TEST(MdMutex, RecursiveOwnershipAndTimeOutOnTheTestClock)
{
    ClockScope scope(100000);
    md::NamedMutex mutex("MutexToProtectOpThreadState");
    EXPECT_EQ(mutex.Name(), "MutexToProtectOpThreadState");
    ASSERT_EQ(mutex.Wait(600000), md::WAIT_OBJECT_0);
    ASSERT_EQ(mutex.Wait(600000), md::WAIT_OBJECT_0) << "the owner takes it again";

    uint32_t other = 0, start = 0, end = 0;
    std::thread([&] {
        start = md::GetTickCount();
        other = mutex.Wait(600000);
        end = md::GetTickCount();
        EXPECT_FALSE(mutex.Release()) << "a thread that does not own it cannot release it";
    }).join();
    EXPECT_EQ(other, md::WAIT_TIMEOUT);
    EXPECT_GE(end - start, 600000u) << "the time-out ran on the test clock";

    EXPECT_TRUE(mutex.Release());
    EXPECT_TRUE(mutex.Release());
    EXPECT_FALSE(mutex.Release());
    std::thread([&] {
        EXPECT_EQ(mutex.Wait(0), md::WAIT_OBJECT_0);
        mutex.Release();
    }).join();
}

TEST(MdEvent, ManualResetStaysSignalled)
{
    ClockScope scope(5);
    md::ManualResetEvent event;
    EXPECT_EQ(event.Wait(10), md::WAIT_TIMEOUT);
    std::thread([&] { event.Set(); }).join();
    EXPECT_EQ(event.Wait(10), md::WAIT_OBJECT_0);
    EXPECT_EQ(event.Wait(10), md::WAIT_OBJECT_0) << "manual reset: it stays set";
    event.Reset();
    EXPECT_EQ(event.Wait(10), md::WAIT_TIMEOUT);
}

TEST(MdThread, StartsSuspendedAndHoldsBetweenPasses)
{
    std::atomic<int> passes{0};
    std::atomic<bool> quit{false};
    md::WorkerThread* self = nullptr;
    md::WorkerThread thread([&]() -> uint32_t {
        while (!quit) {
            self->PassBoundary();
            ++passes;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return 7;
    });
    self = &thread;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(passes, 0) << "created suspended";
    EXPECT_EQ(thread.ResumeThread(), 1u);
    while (passes < 3)
        std::this_thread::yield();
    EXPECT_EQ(thread.SuspendThread(), 0u);
    EXPECT_EQ(thread.SuspendThread(), 1u);
    while (!thread.IsParked())
        std::this_thread::yield();
    int held = passes;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(passes, held);
    EXPECT_EQ(thread.ResumeThread(), 2u);
    EXPECT_EQ(thread.ResumeThread(), 1u);
    while (passes < held + 2)
        std::this_thread::yield();
    quit = true;
    thread.Join();
    EXPECT_TRUE(thread.HasEnded());
    EXPECT_EQ(thread.ExitCode(), 7u);
}

TEST(MdMessages, PostedFromAnyThreadRunInOrderWhenPumped)
{
    md::MessageQueue queue;
    std::vector<int> order;
    std::thread([&] {
        for (int i = 0; i < 3; ++i)
            queue.Post([&order, i] { order.push_back(i); });
    }).join();
    queue.Post([&] { queue.Post([&] { order.push_back(99); }); });
    EXPECT_TRUE(order.empty());
    EXPECT_EQ(queue.Pump(), 4u);
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(queue.Pending(), 1u) << "a message posted while pumping waits for the next pump";
    queue.Pump();
    EXPECT_EQ(order.back(), 99);
}
