// GetLastError and SetLastError: one value per thread for the process, in
// the layer's shared library, so that a module reads what another set.
#include "Platform/Win32/Modules.h"

namespace win32 {

namespace {
thread_local uint32_t tLastError = ERROR_SUCCESS;
} // namespace

uint32_t GetLastError() { return tLastError; }
void SetLastError(uint32_t code) { tLastError = code; }

} // namespace win32
