/*
 * Reads the size, write time and digest of a local file and decides whether it equals the server's
 * copy. The comparison runs from cheap to costly: existence and size first, the digest of the
 * content last.
 */
#include "Workgroup/Kestrum/replica/LocalFile.h"

#include "Workgroup/Kestrum/broker/KestrumResult.h"
#include "Workgroup/Kestrum/dav/ContentDigest.h"

#include "Platform/Win32/FileAttributesEx.h"
#include "Platform/Win32/Paths.h"

#include <algorithm>
#include <vector>

namespace kestrum {

int32_t ReadLocalFileStatistics(const std::string& path, LocalFileStatistics& statistics)
{
    statistics = LocalFileStatistics{};
    win32::WIN32_FILE_ATTRIBUTE_DATA entry;
    if (!win32::GetFileAttributesExA(path.c_str(), win32::GetFileExInfoStandard, &entry)) {
        const uint32_t error = win32::GetLastError();
        // A missing file or folder is an answer, not a failure: the result is kOK and the caller
        // must look at missing.
        return error == win32::ERROR_FILE_NOT_FOUND || error == win32::ERROR_PATH_NOT_FOUND ? kOK
                                                                                              : kFileOpenFailure;
    }
    statistics.missing = false;
    statistics.size = (static_cast<uint64_t>(entry.nFileSizeHigh) << 32) | entry.nFileSizeLow;
    statistics.lastWriteTime = win32::FileTimeToUInt64(entry.ftLastWriteTime);
    return kOK;
}

bool ComputeLocalFileDigest(const std::string& path, std::array<uint8_t, 16>& digest)
{
    const std::vector<uint8_t> bytes = ContentDigestOfFile(path);
    // Anything but 16 bytes counts as no digest, and the caller's array stays unchanged.
    if (bytes.size() != digest.size())
        return false;
    std::copy(bytes.begin(), bytes.end(), digest.begin());
    return true;
}

bool LocalFileMatchesServer(const std::string& path, const std::array<uint8_t, 16>& serverDigest,
                            bool serverHasDigest, int64_t serverSize)
{
    LocalFileStatistics stats;
    if (ReadLocalFileStatistics(path, stats) != kOK || stats.missing ||
        static_cast<int64_t>(stats.size) != serverSize)
        return false;
    // Two empty files are equal even when the server gave no digest. A longer file without a
    // server digest counts as different.
    if (serverSize == 0)
        return true;
    std::array<uint8_t, 16> local{};
    return serverHasDigest && ComputeLocalFileDigest(path, local) && local == serverDigest;
}

} // namespace kestrum
