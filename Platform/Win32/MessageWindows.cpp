// The process's window classes, windows and thread queues. One mutex guards
// them; window procedures always run outside it, so a procedure may create,
// destroy or post freely.
#include "Platform/Win32/MessageWindows.h"

#include <algorithm>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace win32 {

namespace {


// Held through unique_ptr, so its address stays the same while the vector of classes grows or
// shrinks; each Window keeps a plain pointer to it. The windows count protects that pointer:
// UnregisterClassA refuses to free a class while the count is above zero.
struct WindowClass {
    std::string name; // ASCII lower case
    HMODULE instance = nullptr;
    WNDPROC procedure = nullptr;
    ATOM atom = 0;
    int32_t windows = 0;
};

struct Window {
    WindowClass* windowClass = nullptr;
    HWND parent = 0;
    // The creating thread. It selects the queue that posted messages go to, and it is the one
    // thread DestroyWindow accepts.
    std::thread::id thread;
};

// Everything here is read and written under mutex. The mutex is not recursive, so code that holds
// it must not call a window procedure or another function that locks.
struct State {
    std::mutex mutex;
    std::vector<std::unique_ptr<WindowClass>> classes;
    std::map<HWND, Window> windows;
    std::map<std::thread::id, std::deque<MSG>> queues;
    HWND lastWindow = 0;
    // One below the first atom handed out, since RegisterClassA increments before use: the first
    // class gets 0xC000.
    ATOM lastAtom = 0xC000 - 1;
};

// Built on first use, which the language makes safe when several threads arrive at once.
State& TheState()
{
    static State state;
    return state;
}

// Changes ASCII letters only, whatever the C locale, so a class name matches the same way in every
// environment; other bytes stay as they are.
std::string Lower(std::string_view text)
{
    std::string out(text);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return out;
}

// Expects a name already passed through Lower and the lock held. The pointer stays valid after the
// lock is released only while the class cannot be unregistered.
WindowClass* FindClass(State& s, const std::string& name, HMODULE instance)
{
    for (auto& c : s.classes)
        if (c->name == name && c->instance == instance)
            return c.get();
    return nullptr;
}

// The window and its descendants, children first; the caller holds the lock.
void CollectFamily(State& s, HWND window, std::vector<HWND>& out)
{
    for (const auto& [handle, w] : s.windows)
        if (w.parent == window)
            CollectFamily(s, handle, out);
    out.push_back(window);
}

} // namespace

ATOM RegisterClassA(const WNDCLASSA* windowClass)
{
    if (!windowClass || !windowClass->lpfnWndProc || !windowClass->lpszClassName || !*windowClass->lpszClassName) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    State& s = TheState();
    std::lock_guard lock(s.mutex);
    const std::string name = Lower(windowClass->lpszClassName);
    if (FindClass(s, name, windowClass->hInstance)) {
        SetLastError(ERROR_CLASS_ALREADY_EXISTS);
        return 0;
    }
    // Atoms are not reused after a class is unregistered. Stopping at 0xFFFF keeps the 16-bit
    // counter from wrapping to 0, which callers read as failure.
    if (s.lastAtom == 0xFFFF) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return 0;
    }
    auto c = std::make_unique<WindowClass>();
    c->name = name;
    c->instance = windowClass->hInstance;
    c->procedure = windowClass->lpfnWndProc;
    c->atom = ++s.lastAtom;
    s.classes.push_back(std::move(c));
    return s.lastAtom;
}

bool UnregisterClassA(const char* className, HMODULE instance)
{
    if (!className) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return false;
    }
    State& s = TheState();
    std::lock_guard lock(s.mutex);
    WindowClass* c = FindClass(s, Lower(className), instance);
    if (!c) {
        SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
        return false;
    }
    if (c->windows > 0) {
        SetLastError(ERROR_CLASS_HAS_WINDOWS);
        return false;
    }
    // This frees the WindowClass. With its count at zero, no entry in the window table still
    // points to it.
    std::erase_if(s.classes, [c](const auto& p) { return p.get() == c; });
    return true;
}

HWND CreateWindowExA(uint32_t, const char* className, const char*, uint32_t style, int32_t, int32_t, int32_t, int32_t,
                     HWND parent, uint32_t, HMODULE instance, void*)
{
    State& s = TheState();
    HWND handle = 0;
    WNDPROC procedure = nullptr;
    {
        std::lock_guard lock(s.mutex);
        WindowClass* c = className ? FindClass(s, Lower(className), instance) : nullptr;
        if (!c) {
            SetLastError(ERROR_CANNOT_FIND_WND_CLASS);
            return 0;
        }
        // Handle 0 is never in the table, so WS_CHILD without a parent is refused here too. A
        // parent given without WS_CHILD must also exist.
        if (((style & WS_CHILD) || parent != 0) && !s.windows.contains(parent)) {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return 0;
        }
        // Handles are not given again soon: a stale handle names nothing.
        do
            ++s.lastWindow;
        while (s.lastWindow == 0 || s.windows.contains(s.lastWindow));
        handle = s.lastWindow;
        // The window is in the table before WM_CREATE runs, so its procedure can already post to
        // it, look up its parent or create children of it.
        s.windows[handle] = Window{c, parent, std::this_thread::get_id()};
        ++c->windows;
        procedure = c->procedure;
    }
    // Runs with the lock released. A refusal goes through DestroyWindow, so the procedure also
    // gets WM_DESTROY and the class count drops back. The error is set afterwards so that nothing
    // in the teardown replaces it.
    if (procedure(handle, WM_CREATE, 0, 0) == -1) {
        DestroyWindow(handle);
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    return handle;
}

bool DestroyWindow(HWND window)
{
    State& s = TheState();
    std::vector<HWND> family;
    {
        std::lock_guard lock(s.mutex);
        auto it = s.windows.find(window);
        if (it == s.windows.end()) {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return false;
        }
        if (it->second.thread != std::this_thread::get_id()) {
            SetLastError(ERROR_ACCESS_DENIED);
            return false;
        }
        // The family is fixed here as a list of handles, not iterators, because the procedures
        // called below may change the table.
        CollectFamily(s, window, family);
    }
    for (HWND member : family) {
        // The procedure pointer is copied under the lock and called after it is released; calling
        // it with the lock held would deadlock as soon as it posted a message or destroyed a
        // window.
        WNDPROC procedure = nullptr;
        {
            std::lock_guard lock(s.mutex);
            auto it = s.windows.find(member);
            if (it == s.windows.end())
                continue; // its procedure destroyed it already
            procedure = it->second.windowClass->procedure;
        }
        procedure(member, WM_DESTROY, 0, 0);
        // Looked up afresh, since WM_DESTROY may have led the procedure to destroy this same
        // window. Without the second check the class count would drop twice.
        std::lock_guard lock(s.mutex);
        auto it = s.windows.find(member);
        if (it == s.windows.end())
            continue;
        --it->second.windowClass->windows;
        // The queue is cleared after WM_DESTROY, so messages the procedure posted to its own
        // window while handling it go as well. The window leaves the table last, as its entry
        // supplies the thread and the class.
        auto queue = s.queues.find(it->second.thread);
        if (queue != s.queues.end())
            std::erase_if(queue->second, [member](const MSG& m) { return m.hwnd == member; });
        s.windows.erase(it);
    }
    return true;
}

// 0 is the answer both for a top-level window and for an unknown handle; only the unknown handle
// sets the last error.
HWND GetParent(HWND window)
{
    State& s = TheState();
    std::lock_guard lock(s.mutex);
    auto it = s.windows.find(window);
    if (it == s.windows.end()) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    return it->second.parent;
}

bool IsWindow(HWND window)
{
    State& s = TheState();
    std::lock_guard lock(s.mutex);
    return s.windows.contains(window);
}

LRESULT DefWindowProcA(HWND, uint32_t, WPARAM, LPARAM) { return 0; }

bool PostMessageA(HWND window, uint32_t message, WPARAM wParam, LPARAM lParam)
{
    State& s = TheState();
    std::lock_guard lock(s.mutex);
    auto it = s.windows.find(window);
    if (it == s.windows.end()) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return false;
    }
    // The queue is that of the window's thread, not the caller's, and is created by the first
    // message posted to it. Appending under the lock gives messages from several threads one
    // order.
    s.queues[it->second.thread].push_back(MSG{window, message, wParam, lParam});
    return true;
}

bool PeekMessageA(MSG* message, HWND window, uint32_t first, uint32_t last, uint32_t remove)
{
    if (!message)
        return false;
    State& s = TheState();
    std::lock_guard lock(s.mutex);
    auto queue = s.queues.find(std::this_thread::get_id());
    if (queue == s.queues.end())
        return false;
    // Both bounds at 0 switch the number filter off; otherwise they are inclusive. With first and
    // last both 0x0401, only message 0x0401 matches.
    const bool anyNumber = first == 0 && last == 0;
    for (auto it = queue->second.begin(); it != queue->second.end(); ++it) {
        if (window != 0 && it->hwnd != window)
            continue;
        if (!anyNumber && (it->message < first || it->message > last))
            continue;
        *message = *it;
        // The message was copied out before this erase, which invalidates the iterator; the return
        // straight after means it is not used again.
        if (remove & PM_REMOVE)
            queue->second.erase(it);
        return true;
    }
    return false;
}

LRESULT DispatchMessageA(const MSG* message)
{
    if (!message)
        return 0;
    // Only the lookup is locked. A handle that has left the table yields 0 and its procedure is
    // not called.
    WNDPROC procedure = nullptr;
    {
        State& s = TheState();
        std::lock_guard lock(s.mutex);
        auto it = s.windows.find(message->hwnd);
        if (it == s.windows.end())
            return 0;
        procedure = it->second.windowClass->procedure;
    }
    return procedure(message->hwnd, message->message, message->wParam, message->lParam);
}

size_t PumpMessages()
{
    std::deque<MSG> batch;
    {
        State& s = TheState();
        std::lock_guard lock(s.mutex);
        auto queue = s.queues.find(std::this_thread::get_id());
        if (queue == s.queues.end())
            return 0;
        // Taking the whole queue at once lets procedures post without disturbing the loop, and
        // what they post waits for the next pump. A procedure that reposts to itself therefore
        // cannot keep this call running forever. While the batch runs, PeekMessageA does not see
        // its remaining messages.
        batch.swap(queue->second);
    }
    // A message whose window went meanwhile is dropped by DispatchMessage.
    size_t ran = 0;
    for (const MSG& m : batch) {
        DispatchMessageA(&m);
        ++ran;
    }
    return ran;
}

} // namespace win32
