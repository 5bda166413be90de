// Shortcut files, in place of the shell's link objects: a small text file of
// our own ("VeltraneLink 1", then Key=Value lines) that names the target by
// its Windows path, by its path relative to the link's folder, and by its
// identity (device and inode, kind, size). Resolution finds a target that
// was moved, or whose folder was moved, and waits out a target that is only
// briefly unreachable; a link whose target cannot be found is left as it
// was, so it resolves again once the target is back. A symlink could do
// neither.
#pragma once

#include "Platform/Win32/Errors.h"
#include "Platform/Win32/ShellFolders.h"

#include <cstdint>
#include <string>

namespace win32 {

constexpr uint32_t SLR_NO_UI = 0x0001;
constexpr uint32_t SLR_UPDATE = 0x0004;
constexpr uint32_t kDefaultResolveTimeoutMs = 3000;

// Writes the link file (through a temporary and a rename). The target need
// not exist; when it does its identity is recorded.
HRESULT SaveShellLink(const char* linkPath, const char* target, const char* description);

// The stored target and description, without resolving. E_FAIL for a file
// that is not a link of ours.
HRESULT ReadShellLink(const char* linkPath, std::string* target, std::string* description);

// Finds the link's target: its stored path, then its path relative to the
// link, then a bounded search below the nearest existing folders above the
// stored path for an entry of the same identity. Under SLR_NO_UI the high 16
// bits of flags give the time-out in milliseconds (else
// kDefaultResolveTimeoutMs), during which a missing target is looked for
// again. With SLR_UPDATE a target found elsewhere is written back into the
// link. S_OK with the target in buffer (MAX_PATH), or
// HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND) when the target is not found,
// E_FAIL for a bad link file.
HRESULT ResolveShellLink(const char* linkPath, uint32_t flags, char* buffer, uint32_t size);

} // namespace win32
