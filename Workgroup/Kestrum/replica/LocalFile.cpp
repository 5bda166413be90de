#include "replica/LocalFile.h"

#include "broker/KestrumResult.h"

#include "Win32/Files.h"
#include "Win32/Paths.h"

#include <md5.h>

#include <cerrno>
#include <cstdio>
#include <memory>
#include <sys/stat.h>

namespace kestrum {

int32_t ReadLocalFileStatistics(const std::string& path, LocalFileStatistics& statistics)
{
    statistics = LocalFileStatistics{};
    const std::string native = win32::ToNativePath(path);
    struct stat st{};
    if (native.empty() || ::stat(native.c_str(), &st) != 0) {
        if (native.empty() || errno == ENOENT || errno == ENOTDIR)
            return kOK;
        return kFileOpenFailure;
    }
    statistics.missing = false;
    statistics.size = static_cast<uint64_t>(st.st_size);
    statistics.lastWriteTime = win32::FileTimeToUInt64(
        win32::FileTimeFromUnix(st.st_mtim.tv_sec, static_cast<uint32_t>(st.st_mtim.tv_nsec)));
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
