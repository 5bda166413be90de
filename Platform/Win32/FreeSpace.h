// GetDiskFreeSpaceA: the free space of the file system that holds a root, in
// clusters, as the callers of the first Win32 generation read it (they
// multiply free clusters, sectors per cluster and bytes per sector, which
// they must do in 64 bits). Counts past 32 bits are clamped, never wrapped.
//
// Tests replace what the file systems say with a source of their own.
#pragma once

#include <cstdint>
#include <string>

namespace win32 {

// Null root: the current folder's file system. False (with GetLastError)
// when the root cannot be examined.
bool GetDiskFreeSpaceA(const char* root, uint32_t* sectorsPerCluster, uint32_t* bytesPerSector,
                       uint32_t* freeClusters, uint32_t* totalClusters);

// A source answers the free and total bytes for the root as the caller
// wrote it (Windows form), or false for "cannot be examined"; null restores
// the file systems.
using FreeSpaceSource = bool (*)(const std::string& root, uint64_t* freeBytes, uint64_t* totalBytes);
void SetFreeSpaceSource(FreeSpaceSource source);

} // namespace win32
