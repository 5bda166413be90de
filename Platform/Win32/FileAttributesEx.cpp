/*
 * Fills a Windows attribute record from one stat of the translated path, then asks
 * GetFileAttributesA for the attribute bits. Failures before the record is touched leave it as the
 * caller had it.
 */
#include "Platform/Win32/FileAttributesEx.h"

#include "Platform/Win32/Errors.h"
#include "Platform/Win32/Paths.h"

#include <sys/stat.h>

namespace win32 {

bool GetFileAttributesExA(const char* path, GET_FILEEX_INFO_LEVELS level, WIN32_FILE_ATTRIBUTE_DATA* data)
{
    if (!path || !data || level != GetFileExInfoStandard) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return false;
    }
    const std::string native = ToNativePath(path);
    struct stat st{};
    if (native.empty() || ::stat(native.c_str(), &st) != 0) {
        if (native.empty())
            SetLastError(ERROR_PATH_NOT_FOUND);
        else
            SetLastErrorFromErrno();
        return false;
    }
    // This looks the path up a second time, so it can fail although stat just succeeded; the entry
    // then counts as a normal file.
    const uint32_t attributes = GetFileAttributesA(path);
    data->dwFileAttributes = attributes == INVALID_FILE_ATTRIBUTES ? FILE_ATTRIBUTE_NORMAL : attributes;
    data->ftCreationTime = FileTimeFromUnix(st.st_ctim.tv_sec, static_cast<uint32_t>(st.st_ctim.tv_nsec));
    data->ftLastAccessTime = FileTimeFromUnix(st.st_atim.tv_sec, static_cast<uint32_t>(st.st_atim.tv_nsec));
    data->ftLastWriteTime = FileTimeFromUnix(st.st_mtim.tv_sec, static_cast<uint32_t>(st.st_mtim.tv_nsec));
    const uint64_t size = S_ISDIR(st.st_mode) ? 0 : static_cast<uint64_t>(st.st_size);
    // A size of 5 GiB, 0x140000000, gives high 1 and low 0x40000000.
    data->nFileSizeHigh = static_cast<uint32_t>(size >> 32);
    data->nFileSizeLow = static_cast<uint32_t>(size);
    return true;
}

} // namespace win32
