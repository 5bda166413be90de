// The shell's folder query and the registry's home value behind
// FileUtilities' well-known folders.
#include "Workgroup/Shared/FileUtilities.h"

#include "Platform/Win32/Registry.h"

#include <cstring>

namespace plt {

namespace {

// OpenOrCreate tests the create bit in this mask, so taking it out would also stop missing keys
// from being made.
constexpr uint32_t kReadWriteCreate = 0x2001F; // KEY_READ | KEY_SET_VALUE | KEY_CREATE_SUB_KEY
constexpr uint32_t kHomeValueSize = 261;

// The access mask chooses the call as well: with the create right a missing key is made, without
// it the key must already exist.
bool OpenOrCreate(win32::HKEY parent, const char* name, uint32_t access, win32::ScopedKey& key)
{
    if (access & win32::KEY_CREATE_SUB_KEY)
        return win32::RegCreateKeyExA(parent, name, 0, nullptr, win32::REG_OPTION_NON_VOLATILE, access, nullptr,
                                      key.Out(), nullptr) == win32::ERROR_SUCCESS;
    return win32::RegOpenKeyExA(parent, name, 0, access, key.Out()) == win32::ERROR_SUCCESS;
}

} // namespace

win32::SHGetFolderPathProc GetSHGetFolderPathProc()
{
    // The query is part of our Win32 layer, so it is always there.
    static const win32::SHGetFolderPathProc proc = &win32::SHGetFolderPathA;
    return proc;
}

std::string CallSHRoutines(int folder)
{
    win32::SHGetFolderPathProc proc = GetSHGetFolderPathProc();
    char path[kPathBufferSize] = {};
    // Cleared first, so that a code read after a failure cannot be left over from an earlier call.
    win32::SetLastError(0);
    // CSIDL_FLAG_CREATE has a missing folder made. S_FALSE, though a success code, throws too.
    if (!proc || proc(0, folder | win32::CSIDL_FLAG_CREATE, nullptr, win32::SHGFP_TYPE_CURRENT, path) != win32::S_OK)
        throw gen::CError(gen::SystemErrorCode(proc ? win32::GetLastError() : 0, gen::kErrorSpecialFolder),
                          "CallSHRoutines, SHGetFolderPath failed");
    return path;
}

std::string ReadHomeFolderValue()
{
    win32::ScopedKey software;
    uint32_t access = kReadWriteCreate;
    // An account without write rights falls back to reading, and the lowered access then keeps
    // OpenOrCreate from trying to create the subkeys.
    if (win32::RegOpenKeyExA(win32::HKEY_LOCAL_MACHINE, "SOFTWARE", 0, access, software.Out()) != win32::ERROR_SUCCESS) {
        access = win32::KEY_READ;
        if (win32::RegOpenKeyExA(win32::HKEY_LOCAL_MACHINE, "SOFTWARE", 0, access, software.Out()) != win32::ERROR_SUCCESS)
            return {};
    }
    win32::ScopedKey maker, common;
    if (!OpenOrCreate(software.Get(), "Veltrane", access, maker) || !OpenOrCreate(maker.Get(), "CommonFiles", access, common))
        return {};
    char value[kHomeValueSize] = {};
    // Offers 260 of the 261 zeroed bytes, so the last one stays zero. A longer value fails the
    // query and gives the empty text.
    uint32_t size = sizeof value - 1, type = 0;
    if (win32::RegQueryValueExA(common.Get(), "VeltraneHome", nullptr, &type, reinterpret_cast<uint8_t*>(value), &size) !=
            win32::ERROR_SUCCESS ||
        (type != win32::REG_SZ && type != win32::REG_EXPAND_SZ))
        return {};
    // A stored string may or may not include its terminator, and size counts it if present: seven
    // characters stored with one give size 8 and a text of 7.
    return std::string(value, strnlen(value, size));
}

} // namespace plt
