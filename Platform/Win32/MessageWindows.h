// Windows without anything on screen: window classes, windows that only
// receive messages, and the thread message queues that carry what other
// threads post to them. A component may post to a window from a thread of
// its own; the message waits in the queue of the thread that made the
// window and runs there, in posting order, when that thread pumps
// (PeekMessageA and DispatchMessageA, or PumpMessages).
//
// One table serves the whole process, whatever module calls: it lives in
// the layer's shared library (Win32Process), as the system's window manager
// does, so that a window made by a plug-in is the same window for the
// component that posts to it. Handles are 32-bit (0 is none); a handle
// of a destroyed window names nothing, and messages still queued for it are
// dropped.
#pragma once

#include "Platform/Win32/Errors.h"
#include "Platform/Win32/ShellFolders.h"

#include <cstddef>
#include <cstdint>

namespace win32 {

using WPARAM = uint32_t;
using LPARAM = int32_t;
using LRESULT = int32_t;
using ATOM = uint16_t;
using WNDPROC = LRESULT (*)(HWND window, uint32_t message, WPARAM wParam, LPARAM lParam);

constexpr uint32_t WM_CREATE = 0x0001;
constexpr uint32_t WM_DESTROY = 0x0002;
constexpr uint32_t WM_USER = 0x0400;

constexpr uint32_t WS_CHILD = 0x40000000;
constexpr uint32_t PM_NOREMOVE = 0x0000;
constexpr uint32_t PM_REMOVE = 0x0001;

constexpr uint32_t ERROR_INVALID_WINDOW_HANDLE = 1400;
constexpr uint32_t ERROR_CANNOT_FIND_WND_CLASS = 1407;
constexpr uint32_t ERROR_CLASS_ALREADY_EXISTS = 1410;
constexpr uint32_t ERROR_CLASS_DOES_NOT_EXIST = 1411;
constexpr uint32_t ERROR_CLASS_HAS_WINDOWS = 1412;

struct WNDCLASSA {
    uint32_t style = 0;
    WNDPROC lpfnWndProc = nullptr;
    int32_t cbClsExtra = 0;
    int32_t cbWndExtra = 0;
    HMODULE hInstance = nullptr;
    uint32_t hIcon = 0;
    uint32_t hCursor = 0;
    uint32_t hbrBackground = 0;
    const char* lpszMenuName = nullptr;
    const char* lpszClassName = nullptr;
};

struct MSG {
    HWND hwnd = 0;
    uint32_t message = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
};

// A class is known by its name (without regard to ASCII case) within the
// module instance that registered it. 0 when the name is missing or taken
// in that instance (ERROR_CLASS_ALREADY_EXISTS), or there is no procedure
// (ERROR_INVALID_PARAMETER).
WIN32_PROCESS_API ATOM RegisterClassA(const WNDCLASSA* windowClass);
// Refused while windows of the class exist (ERROR_CLASS_HAS_WINDOWS).
WIN32_PROCESS_API bool UnregisterClassA(const char* className, HMODULE instance);

// The window belongs to the calling thread; it has no place, size or title
// on this system (they are accepted and ignored). A child (WS_CHILD) needs
// a live parent (ERROR_INVALID_WINDOW_HANDLE). The procedure gets WM_CREATE
// first; an answer of -1 there refuses the window. 0 on failure.
WIN32_PROCESS_API HWND CreateWindowExA(uint32_t exStyle, const char* className, const char* windowName,
                                       uint32_t style, int32_t x, int32_t y, int32_t width, int32_t height,
                                       HWND parent, uint32_t menu, HMODULE instance, void* param);
// Only the thread that made the window may destroy it (ERROR_ACCESS_DENIED);
// its children go first. The procedure gets WM_DESTROY; messages still
// queued for the window are dropped.
WIN32_PROCESS_API bool DestroyWindow(HWND window);
WIN32_PROCESS_API bool IsWindow(HWND window);
WIN32_PROCESS_API HWND GetParent(HWND window);

// What a procedure answers for a message it does not handle: 0.
WIN32_PROCESS_API LRESULT DefWindowProcA(HWND window, uint32_t message, WPARAM wParam, LPARAM lParam);

// From any thread: queues the message for the window's thread and returns
// at once. False for a window that does not exist.
WIN32_PROCESS_API bool PostMessageA(HWND window, uint32_t message, WPARAM wParam, LPARAM lParam);

// The calling thread's queue: the first message for the window (0: any of
// the thread's windows) whose number lies in [first, last] (both 0: any),
// removed with PM_REMOVE. False when there is none; never waits.
WIN32_PROCESS_API bool PeekMessageA(MSG* message, HWND window, uint32_t first, uint32_t last, uint32_t remove);
// Runs the window's procedure with the message; 0 for a window that is gone.
WIN32_PROCESS_API LRESULT DispatchMessageA(const MSG* message);
// Dispatches what is queued for the calling thread now (not what those
// messages post in turn); answers how many ran.
WIN32_PROCESS_API size_t PumpMessages();

} // namespace win32
