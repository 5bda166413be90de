/*
 * Turns byte counts into the cluster figures of the older Win32 call, always with clusters of 8 *
 * 512 = 4096 bytes whatever the file system uses. The bytes come from the installed source or,
 * without one, from GetDiskFreeSpaceExA.
 */
#include "Platform/Win32/FreeSpace.h"

#include "Platform/Win32/Files.h"

#include <algorithm>
#include <atomic>

namespace win32 {

namespace {

std::atomic<FreeSpaceSource> gSource{nullptr};

constexpr uint32_t kBytesPerSector = 512;
constexpr uint32_t kSectorsPerCluster = 8;
constexpr uint64_t kClusterBytes = uint64_t(kBytesPerSector) * kSectorsPerCluster;

// Rounds down to whole clusters: 12388 bytes give 3. Counts above UINT32_MAX stop there.
uint32_t Clusters(uint64_t bytes)
{
    return static_cast<uint32_t>(std::min<uint64_t>(bytes / kClusterBytes, UINT32_MAX));
}

} // namespace

void SetFreeSpaceSource(FreeSpaceSource source) { gSource = source; }

bool GetDiskFreeSpaceA(const char* root, uint32_t* sectorsPerCluster, uint32_t* bytesPerSector,
                       uint32_t* freeClusters, uint32_t* totalClusters)
{
    uint64_t freeBytes = 0, totalBytes = 0;
    // Loaded once, so the pointer tested is the pointer called even if another thread changes the
    // source.
    if (FreeSpaceSource source = gSource.load()) {
        if (!source(root ? root : "", &freeBytes, &totalBytes)) {
            SetLastError(ERROR_PATH_NOT_FOUND);
            return false;
        }
    } else if (!GetDiskFreeSpaceExA(root, &freeBytes, &totalBytes, nullptr)) {
        return false;
    }
    if (sectorsPerCluster)
        *sectorsPerCluster = kSectorsPerCluster;
    if (bytesPerSector)
        *bytesPerSector = kBytesPerSector;
    if (freeClusters)
        *freeClusters = Clusters(freeBytes);
    if (totalClusters)
        *totalClusters = Clusters(totalBytes);
    return true;
}

} // namespace win32
