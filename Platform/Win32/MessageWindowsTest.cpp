/*
 * Exercises window classes, ownership by thread and message queues through a procedure that
 * records each call it gets. The fixture registers one class before each test and unregisters it
 * after, which succeeds only if the test destroyed all its windows of that class. Tests that count
 * calls clear the record after creating windows, because WM_CREATE is recorded too. Other threads
 * are joined before results are read, so the checks do not depend on timing.
 */
#include "Platform/Win32/MessageWindows.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace win32 {
namespace {

struct Seen {
    HWND window;
    uint32_t message;
    WPARAM wParam;
    std::thread::id thread;
};
// Has no lock of its own: the recording procedure runs only on the test's thread, while the helper
// threads just post, peek or get refused.
std::vector<Seen> gSeen;

// Passing on the default answer of 0 also lets WM_CREATE succeed.
LRESULT Recorder(HWND window, uint32_t message, WPARAM wParam, LPARAM lParam)
{
    gSeen.push_back({window, message, wParam, std::this_thread::get_id()});
    return DefWindowProcA(window, message, wParam, lParam);
}

// Answers -1 to WM_CREATE alone, which makes CreateWindowExA undo the window and return 0.
LRESULT Refuser(HWND, uint32_t message, WPARAM, LPARAM) { return message == WM_CREATE ? -1 : 0; }

// Any distinct non-null address will do, as the instance is only compared. Being non-null, it
// differs from the nullptr instance used in the class rules test.
HMODULE Instance() { return reinterpret_cast<HMODULE>(&gSeen); }

class MessageWindowsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        gSeen.clear();
        WNDCLASSA c;
        c.lpfnWndProc = Recorder;
        c.hInstance = Instance();
        c.lpszClassName = "TestMessageWindow";
        ASSERT_NE(RegisterClassA(&c), 0);
    }
    void TearDown() override
    {
        // Leftover messages run first, while the class is still registered.
        PumpMessages();
        EXPECT_TRUE(UnregisterClassA("TestMessageWindow", Instance()));
    }
    // A non-zero parent also sets WS_CHILD, so Make(12345) asks for a child of a window that does
    // not exist.
    static HWND Make(HWND parent = 0)
    {
        return CreateWindowExA(0, "TestMessageWindow", nullptr, parent ? WS_CHILD : 0, 0, 0, 0, 0, parent, 0,
                               Instance(), nullptr);
    }
};

TEST_F(MessageWindowsTest, PostedFromAnotherThreadRunsOnTheWindowsThreadWhenItPumps)
{
    const HWND window = Make();
    ASSERT_NE(window, 0u);
    gSeen.clear();
    std::thread poster([window] {
        for (WPARAM i = 0; i < 3; ++i)
            EXPECT_TRUE(PostMessageA(window, WM_USER, i, 0));
    });
    // After the join all three messages are queued, so an empty record shows that posting alone
    // runs nothing.
    poster.join();
    EXPECT_TRUE(gSeen.empty()) << "nothing runs before the thread pumps";
    EXPECT_EQ(PumpMessages(), 3u);
    ASSERT_EQ(gSeen.size(), 3u);
    for (WPARAM i = 0; i < 3; ++i) {
        EXPECT_EQ(gSeen[i].message, WM_USER);
        EXPECT_EQ(gSeen[i].wParam, i) << "posting order";
        EXPECT_EQ(gSeen[i].thread, std::this_thread::get_id());
    }
    EXPECT_TRUE(DestroyWindow(window));
}

TEST_F(MessageWindowsTest, DestroyingDropsQueuedMessagesAndChildrenGoFirst)
{
    const HWND parent = Make();
    const HWND child = Make(parent);
    ASSERT_NE(child, 0u);
    EXPECT_EQ(GetParent(child), parent);
    // Queued before the destroy and never pumped, so the count of two below also proves that it
    // did not run.
    ASSERT_TRUE(PostMessageA(child, WM_USER, 7, 0));
    gSeen.clear();
    EXPECT_TRUE(DestroyWindow(parent));
    ASSERT_EQ(gSeen.size(), 2u);
    EXPECT_EQ(gSeen[0].window, child);
    EXPECT_EQ(gSeen[0].message, WM_DESTROY);
    EXPECT_EQ(gSeen[1].window, parent);
    EXPECT_EQ(PumpMessages(), 0u) << "the child's message went with it";
    EXPECT_FALSE(IsWindow(child));
    EXPECT_FALSE(PostMessageA(child, WM_USER, 0, 0));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_WINDOW_HANDLE);
    // Handles come from a counter that moves on, so the destroyed child's number is not the next
    // one given.
    const HWND next = Make();
    EXPECT_NE(next, child) << "a stale handle is not given again";
    DestroyWindow(next);
}

TEST_F(MessageWindowsTest, ClassAndWindowRules)
{
    WNDCLASSA again;
    again.lpfnWndProc = Recorder;
    again.hInstance = Instance();
    again.lpszClassName = "testmessagewindow";
    EXPECT_EQ(RegisterClassA(&again), 0) << "names compare without regard to case";
    EXPECT_EQ(GetLastError(), ERROR_CLASS_ALREADY_EXISTS);

    EXPECT_EQ(CreateWindowExA(0, "TestMessageWindow", nullptr, 0, 0, 0, 0, 0, 0, 0, nullptr, nullptr), 0u)
        << "a class is known only in its own instance";
    EXPECT_EQ(GetLastError(), ERROR_CANNOT_FIND_WND_CLASS);
    EXPECT_EQ(Make(12345), 0u);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_WINDOW_HANDLE);

    const HWND window = Make();
    EXPECT_FALSE(UnregisterClassA("TestMessageWindow", Instance()));
    EXPECT_EQ(GetLastError(), ERROR_CLASS_HAS_WINDOWS);
    // Starts as true so that a false result can only come from the refused call in the other
    // thread.
    bool destroyedElsewhere = true;
    std::thread([&] { destroyedElsewhere = DestroyWindow(window); }).join();
    EXPECT_FALSE(destroyedElsewhere) << "only the window's own thread destroys it";
    EXPECT_TRUE(DestroyWindow(window));

    WNDCLASSA refusing;
    refusing.lpfnWndProc = Refuser;
    refusing.hInstance = Instance();
    refusing.lpszClassName = "Refusing";
    ASSERT_NE(RegisterClassA(&refusing), 0);
    EXPECT_EQ(CreateWindowExA(0, "Refusing", nullptr, 0, 0, 0, 0, 0, 0, 0, Instance(), nullptr), 0u);
    // Unregistering fails while the class counts any window, so success shows that the refusal
    // brought the count back to zero.
    EXPECT_TRUE(UnregisterClassA("Refusing", Instance())) << "the refused window is gone";
}

TEST_F(MessageWindowsTest, PeekFiltersByWindowAndNumberAndLeavesTheRest)
{
    const HWND a = Make(), b = Make();
    ASSERT_TRUE(PostMessageA(a, WM_USER + 1, 0, 0));
    ASSERT_TRUE(PostMessageA(b, WM_USER + 2, 0, 0));
    MSG m;
    // The message for b is second in the queue; the peek passes over a's message and, with
    // PM_NOREMOVE, leaves both in place.
    EXPECT_TRUE(PeekMessageA(&m, b, 0, 0, PM_NOREMOVE));
    EXPECT_EQ(m.message, WM_USER + 2u);
    // The only message for a is WM_USER + 1, just below the range; the one inside it belongs to b,
    // and both filters must match.
    EXPECT_FALSE(PeekMessageA(&m, a, WM_USER + 2, WM_USER + 9, PM_REMOVE));
    EXPECT_TRUE(PeekMessageA(&m, 0, WM_USER + 1, WM_USER + 1, PM_REMOVE));
    EXPECT_EQ(m.hwnd, a);
    // Also starts as true, so the false below must come from the peek on a thread that has no
    // queue.
    bool elsewhere = true;
    std::thread([&] { elsewhere = PeekMessageA(&m, 0, 0, 0, PM_NOREMOVE); }).join();
    EXPECT_FALSE(elsewhere) << "another thread's queue is its own";
    // Only b's message is left, as a's was removed by the peek with PM_REMOVE.
    EXPECT_EQ(PumpMessages(), 1u);
    DestroyWindow(a);
    DestroyWindow(b);
}

} // namespace
} // namespace win32
