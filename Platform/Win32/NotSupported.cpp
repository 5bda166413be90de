/*
 * Fails each call at once without looking at its arguments; the network calls also set the last
 * error to the code they return, while the storage call only returns its status.
 */
#include "Platform/Win32/NotSupported.h"

namespace win32 {

uint32_t WNetAddConnectionA(const char*, const char*, const char*)
{
    SetLastError(ERROR_NOT_SUPPORTED);
    return ERROR_NOT_SUPPORTED;
}

uint32_t WNetCancelConnectionA(const char*, bool)
{
    SetLastError(ERROR_NOT_SUPPORTED);
    return ERROR_NOT_SUPPORTED;
}

int32_t StgSetTimes(const char*, const void*, const void*, const void*)
{
    return STG_E_INVALIDFUNCTION;
}

} // namespace win32
