/*
 * Translates errno values to Win32 error codes and can store the result as the thread's last
 * error.
 */
#include "Platform/Win32/Errors.h"

#include <cerrno>

namespace win32 {

uint32_t ErrorFromErrno(int err)
{
    switch (err) {
    case 0: return ERROR_SUCCESS;
    // errno does not tell a missing file from a missing folder on the way to it, so both give this
    // code.
    case ENOENT: return ERROR_FILE_NOT_FOUND;
    case ENOTDIR: return ERROR_PATH_NOT_FOUND;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR: return ERROR_ACCESS_DENIED;
    case EBADF: return ERROR_INVALID_HANDLE;
    case ENOMEM: return ERROR_NOT_ENOUGH_MEMORY;
    case EBUSY:
    case ETXTBSY: return ERROR_SHARING_VIOLATION;
    case EEXIST: return ERROR_ALREADY_EXISTS;
    case ENOSPC:
    case EDQUOT: return ERROR_DISK_FULL;
    case ENAMETOOLONG: return ERROR_FILENAME_EXCED_RANGE;
    case ENOTEMPTY: return ERROR_DIR_NOT_EMPTY;
    case EINVAL: return ERROR_INVALID_PARAMETER;
    case EILSEQ: return ERROR_NO_UNICODE_TRANSLATION;
    case ENOTSUP: return ERROR_NOT_SUPPORTED;
    case EIO:
    case ENXIO:
    case ENODEV: return ERROR_NOT_READY;
    // An unlisted value still counts as a failure and never becomes ERROR_SUCCESS.
    default: return ERROR_ACCESS_DENIED;
    }
}

uint32_t SetLastErrorFromErrno()
{
    // Must run right after the failed call, since another library call in between may change
    // errno.
    uint32_t code = ErrorFromErrno(errno);
    SetLastError(code);
    return code;
}

} // namespace win32
