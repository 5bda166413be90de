#include "replica/LocalFile.h"

#include "broker/KestrumResult.h"

#include "Win32/FileAttributesEx.h"
#include "Win32/Paths.h"

#include <md5.h>

#include <cstdio>
#include <memory>

namespace kestrum {

int32_t ReadLocalFileStatistics(const std::string& path, LocalFileStatistics& statistics)
{
    statistics = LocalFileStatistics{};
    win32::WIN32_FILE_ATTRIBUTE_DATA entry;
    if (!win32::GetFileAttributesExA(path.c_str(), win32::GetFileExInfoStandard, &entry)) {
        const uint32_t error = win32::GetLastError();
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
    if (path.empty())
        return false;
    std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(win32::ToNativePath(path).c_str(), "rb"), &std::fclose);
    if (!file)
        return false;
    MD5_CTX md5;
    MD5Init(&md5);
    uint8_t chunk[1024];
    size_t n;
    while ((n = std::fread(chunk, 1, sizeof chunk, file.get())) > 0)
        MD5Update(&md5, chunk, n);
    if (std::ferror(file.get()))
        return false;
    MD5Final(digest.data(), &md5);
    return true;
}

} // namespace kestrum
