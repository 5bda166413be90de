// Scope guard that keeps a movable block locked while its address is used.
#pragma once

#include "Platform/Win32/GlobalMemory.h"

#include <cstddef>

class LockedBlock {
public:
    explicit LockedBlock(win32::HGLOBAL h) : m_handle(h), m_ptr(h ? win32::GlobalLock(h) : nullptr) {}
    ~LockedBlock()
    {
        // Unlocks only what the constructor locked, so a null handle or a failed lock leaves the
        // lock count alone.
        if (m_ptr)
            win32::GlobalUnlock(m_handle);
    }
    // A copy would unlock the same block a second time.
    LockedBlock(const LockedBlock&) = delete;
    LockedBlock& operator=(const LockedBlock&) = delete;

    template <class T>
    [[nodiscard]] T* As() const { return static_cast<T*>(m_ptr); }
    // 0 without a lock, so minimum size checks fail too.
    [[nodiscard]] size_t Size() const { return m_ptr ? win32::GlobalSize(m_handle) : 0; }
    explicit operator bool() const { return m_ptr != nullptr; }

private:
    win32::HGLOBAL m_handle;
    void* m_ptr;
};
