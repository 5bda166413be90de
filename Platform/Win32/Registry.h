// The registry: a key tree with the hives HKEY_LOCAL_MACHINE,
// HKEY_CURRENT_USER, HKEY_CLASSES_ROOT and HKEY_USERS (a hive of its own
// here, not the parent of HKEY_CURRENT_USER), kept in one text file in the
// REGEDIT4 format ($VELTRANE_REGISTRY, else
// $XDG_CONFIG_HOME/Veltrane/registry.reg). Every change rewrites the file
// through a temporary and a rename under an exclusive lock, after taking in
// what other processes wrote, so no writer loses another's change; readers
// take in a changed file before they look.
//
// Beneath the stored keys lie read-only defaults, which a stored value
// overrides: HKEY_CLASSES_ROOT\.<ext> "Content Type" from the system MIME
// table (/etc/mime.types), and "CommonFilesDir" of the system's version key
// (kSystemVersionKey) under HKEY_LOCAL_MACHINE, the common files folder of
// ShellFolders.h.
//
// Key and value names compare without regard to ASCII case. Results are
// Win32 error numbers (ERROR_SUCCESS, ERROR_FILE_NOT_FOUND, ERROR_MORE_DATA,
// ERROR_ACCESS_DENIED when a key opened without the right is written or the
// file cannot be written, ERROR_CANTWRITE when saving fails).
#pragma once

#include "Platform/Win32/Errors.h"

#include <cstdint>
#include <string>

namespace win32 {

using HKEY = uint32_t;
using LONG = int32_t;

constexpr HKEY HKEY_CLASSES_ROOT = 0x80000000;
constexpr HKEY HKEY_CURRENT_USER = 0x80000001;
constexpr HKEY HKEY_LOCAL_MACHINE = 0x80000002;
constexpr HKEY HKEY_USERS = 0x80000003;

// The system's key of its current version's settings under
// HKEY_LOCAL_MACHINE, whose "CommonFilesDir" names the common files folder.
// Its path, which callers look up by these exact names, includes the
// system maker's name: held here once, as bytes.
inline constexpr char kSystemVersionKey[] = {
    0x53, 0x4f, 0x46, 0x54, 0x57, 0x41, 0x52, 0x45, 0x5c, 0x4d, 0x69, 0x63, 0x72, 0x6f, 0x73, 0x6f, 0x66, 0x74,
    0x5c, 0x57, 0x69, 0x6e, 0x64, 0x6f, 0x77, 0x73, 0x5c, 0x43, 0x75, 0x72, 0x72, 0x65, 0x6e, 0x74, 0x56, 0x65,
    0x72, 0x73, 0x69, 0x6f, 0x6e, 0};

constexpr uint32_t KEY_QUERY_VALUE = 0x0001;
constexpr uint32_t KEY_SET_VALUE = 0x0002;
constexpr uint32_t KEY_CREATE_SUB_KEY = 0x0004;
constexpr uint32_t KEY_ENUMERATE_SUB_KEYS = 0x0008;
constexpr uint32_t KEY_READ = 0x20019;
constexpr uint32_t KEY_WRITE = 0x20006;
constexpr uint32_t KEY_ALL_ACCESS = 0xF003F;

constexpr uint32_t REG_NONE = 0;
constexpr uint32_t REG_SZ = 1;
constexpr uint32_t REG_EXPAND_SZ = 2;
constexpr uint32_t REG_BINARY = 3;
constexpr uint32_t REG_DWORD = 4;
constexpr uint32_t REG_MULTI_SZ = 7;

constexpr uint32_t REG_OPTION_NON_VOLATILE = 0;
constexpr uint32_t REG_CREATED_NEW_KEY = 1;
constexpr uint32_t REG_OPENED_EXISTING_KEY = 2;

constexpr LONG ERROR_KEY_DELETED = 1018;

LONG RegOpenKeyExA(HKEY key, const char* subKey, uint32_t options, uint32_t access, HKEY* result);
LONG RegCreateKeyExA(HKEY key, const char* subKey, uint32_t reserved, char* keyClass, uint32_t options,
                     uint32_t access, const void* security, HKEY* result, uint32_t* disposition);
LONG RegCloseKey(HKEY key);

// Win32 rules: data may be null to ask the size; a string value's size
// counts its terminator; *size too small gives ERROR_MORE_DATA and the size
// needed.
LONG RegQueryValueExA(HKEY key, const char* name, uint32_t* reserved, uint32_t* type, uint8_t* data, uint32_t* size);
// A null or empty name is the key's default value.
LONG RegSetValueExA(HKEY key, const char* name, uint32_t reserved, uint32_t type, const uint8_t* data, uint32_t size);
LONG RegDeleteValueA(HKEY key, const char* name);
// Refuses a key that has subkeys (ERROR_ACCESS_DENIED), as Win32 does.
LONG RegDeleteKeyA(HKEY key, const char* subKey);

// Subkeys and values in name order; ERROR_NO_MORE_ITEMS past the end.
LONG RegEnumKeyExA(HKEY key, uint32_t index, char* name, uint32_t* nameSize, uint32_t* reserved = nullptr,
                   char* keyClass = nullptr, uint32_t* classSize = nullptr, void* lastWrite = nullptr);
LONG RegEnumValueA(HKEY key, uint32_t index, char* name, uint32_t* nameSize, uint32_t* reserved, uint32_t* type,
                   uint8_t* data, uint32_t* dataSize);

// An open key closed when it goes.
class ScopedKey {
public:
    ScopedKey() = default;
    ~ScopedKey()
    {
        if (m_key)
            RegCloseKey(m_key);
    }
    ScopedKey(const ScopedKey&) = delete;
    ScopedKey& operator=(const ScopedKey&) = delete;
    HKEY* Out() { return &m_key; }
    HKEY Get() const { return m_key; }

private:
    HKEY m_key = 0;
};

// The registry's file (native path); an empty path restores the default.
// Open keys stay valid across a change of file and name the same path in it.
void SetRegistryFile(std::string nativePath);
std::string GetRegistryFile();

} // namespace win32
