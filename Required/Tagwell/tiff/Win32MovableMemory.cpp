/*
 * Hands out movable global blocks and records each handle with its size in m_sizes, which is also
 * the list of blocks it owns. A handle that is not listed is ignored, or answered with null, false
 * or 0. A discardable block can lose its memory while unlocked; Revive then gives it memory of the
 * recorded size again, but not its old contents, which the caller must reload.
 */
#include "Required/Tagwell/tiff/Win32MovableMemory.h"

#include "Platform/Win32/GlobalMemory.h"
#include "Platform/Win32/System.h"

namespace tagwell::tiff {

Win32MovableMemory::~Win32MovableMemory()
{
    for (const auto& [h, size] : m_sizes)
        (void)win32::GlobalFree(h);
}

MemHandle Win32MovableMemory::Alloc(size_t n)
{
    // In Win32 a movable block of 0 bytes starts out discarded, so at least 1 byte is asked for.
    const win32::HGLOBAL h = win32::GlobalAlloc(win32::GMEM_MOVEABLE, n ? n : 1);
    if (h)
        m_sizes[h] = n ? n : 1;
    return h;
}

void* Win32MovableMemory::Lock(MemHandle h)
{
    return m_sizes.count(h) ? win32::GlobalLock(h) : nullptr;
}

void Win32MovableMemory::Unlock(MemHandle h)
{
    if (m_sizes.count(h))
        (void)win32::GlobalUnlock(h);
}

void Win32MovableMemory::Free(MemHandle h)
{
    if (m_sizes.erase(h))
        (void)win32::GlobalFree(h);
}

void Win32MovableMemory::SetDiscardable(MemHandle h, bool discardable)
{
    // With GMEM_MODIFY only the attributes change, and the size of 0 is ignored.
    if (m_sizes.count(h))
        (void)win32::GlobalReAlloc(h, 0, win32::GMEM_MODIFY | (discardable ? win32::GMEM_DISCARDABLE : 0));
}

bool Win32MovableMemory::IsDiscarded(MemHandle h)
{
    return m_sizes.count(h) && (win32::GlobalFlags(h) & win32::GMEM_DISCARDED) != 0;
}

bool Win32MovableMemory::Revive(MemHandle h)
{
    auto it = m_sizes.find(h);
    if (it == m_sizes.end())
        return false;
    if (!(win32::GlobalFlags(h) & win32::GMEM_DISCARDED))
        return true;
    return win32::GlobalReAlloc(h, it->second, win32::GMEM_MOVEABLE) != 0;
}

size_t Win32MovableMemory::Size(MemHandle h)
{
    auto it = m_sizes.find(h);
    return it == m_sizes.end() ? 0 : it->second;
}

uint64_t Win32MovableMemory::Available()
{
    win32::MEMORYSTATUSEX status;
    return win32::GlobalMemoryStatusEx(&status) ? status.ullAvailPhys : 0;
}

} // namespace tagwell::tiff
