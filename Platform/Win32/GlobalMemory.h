// Movable global memory (GlobalAlloc and friends) over the handle table.
//
// An HGLOBAL is a 32-bit handle naming a block in one process-wide table, so
// records that keep a handle in a 32-bit field keep it unchanged. A block's
// address is valid only while it is locked; resizing may move it. A stale or
// foreign handle fails cleanly instead of reaching freed memory.
#pragma once

#include "Platform/Win32/Errors.h"
#include "Platform/Win32/HandleTable.h"

#include <cstddef>
#include <cstdint>

namespace win32 {

using HGLOBAL = Handle32;

constexpr uint32_t GMEM_FIXED = 0x0000;
constexpr uint32_t GMEM_MOVEABLE = 0x0002;
constexpr uint32_t GMEM_ZEROINIT = 0x0040;
constexpr uint32_t GMEM_MODIFY = 0x0080;
constexpr uint32_t GMEM_DISCARDABLE = 0x0100;
constexpr uint32_t GMEM_DISCARDED = 0x4000;
constexpr uint32_t GMEM_INVALID_HANDLE = 0x8000;
constexpr uint32_t GMEM_LOCKCOUNT = 0x00FF;
constexpr uint32_t ERROR_NOT_LOCKED = 158;

// 0 on failure (GetLastError: ERROR_NOT_ENOUGH_MEMORY).
[[nodiscard]] HGLOBAL GlobalAlloc(uint32_t flags, size_t bytes);
// The same handle, or 0 when the block cannot be resized (it is left as it
// was). A size of 0 with GMEM_MOVEABLE discards the block's content; with
// GMEM_MODIFY only the block's GMEM_DISCARDABLE mark is set from flags.
[[nodiscard]] HGLOBAL GlobalReAlloc(HGLOBAL block, size_t bytes, uint32_t flags);
// 0 on success, the handle itself on failure.
HGLOBAL GlobalFree(HGLOBAL block);
// Null for a bad or discarded block; each lock counts.
[[nodiscard]] void* GlobalLock(HGLOBAL block);
// True while the block stays locked.
bool GlobalUnlock(HGLOBAL block);
[[nodiscard]] size_t GlobalSize(HGLOBAL block);
// Lock count in the low byte, GMEM_DISCARDABLE for a block marked so,
// GMEM_DISCARDED for a discarded block, GMEM_INVALID_HANDLE for a bad one.
[[nodiscard]] uint32_t GlobalFlags(HGLOBAL block);
// Drops the content, keeping the handle (the block reads as discarded).
HGLOBAL GlobalDiscard(HGLOBAL block);

// Physical memory available to the process now, in bytes (64-bit: machines
// hold more than 4 GiB): the machine's available memory, but never more than
// the process may still map under its address-space limit. Callers size work
// buffers and choose between memory and disk by it.
[[nodiscard]] uint64_t GetAvailPhysicalMem();
// The bytes the process may still map under its address-space limit
// (RLIMIT_AS less what is mapped now); UINT64_MAX without a limit. Not
// replaced by the test source: a request larger than this can never be
// held, whatever the budget.
[[nodiscard]] uint64_t GetAddressSpaceHeadroom();

// Test switch: replaces the reading (null restores the system's), so tests
// can force a budget or a shortage; the source is called on every reading.
using AvailPhysicalMemSource = uint64_t (*)();
void SetAvailPhysicalMemSource(AvailPhysicalMemSource source);

// Test switch: allocations that would bring the bytes held over the limit
// fail as if memory ran out. 0 lifts the limit.
void SetGlobalMemoryLimit(uint64_t bytes);
[[nodiscard]] uint64_t GlobalBytesInUse();

} // namespace win32
