// Resources as data: resource-only libraries are files of our own container
// format, read whole and looked up in memory. Nothing in them is mapped or
// run as code, so loading one cannot execute anything. A handle of a loaded
// code module (or null, the program) reads the resource section built into
// that module (Win32/ResourceSection.h) the same way.
//
// Container: "VRES", uint32 count, then per entry: type and name (each a
// uint16 length followed by that many characters, or length 0 and a uint32
// number), uint32 size, the bytes. Little-endian throughout.
#pragma once

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

namespace win32 {

using HMODULE = void*;

constexpr uint32_t RT_STRING = 6;
constexpr uint32_t RT_RCDATA = 10;
constexpr uint32_t ERROR_RESOURCE_DATA_NOT_FOUND = 1812;
constexpr uint32_t ERROR_RESOURCE_NAME_NOT_FOUND = 1814;
constexpr uint32_t ERROR_BAD_FORMAT = 11;

// A resource's type or name: a number (MAKEINTRESOURCE) or a text.
using ResourceId = std::variant<uint32_t, std::string>;

struct ResourceEntry {
    ResourceId type;
    ResourceId name;
    std::vector<uint8_t> data;
};

struct ResourceInfo; // one entry of a loaded library
using HRSRC = const ResourceInfo*;

// Null when the file is missing or not a resource container.
HMODULE LoadResourceLibraryA(const char* path);
bool FreeResourceLibrary(HMODULE module);
[[nodiscard]] bool IsResourceLibrary(HMODULE module);

[[nodiscard]] HRSRC FindResourceA(HMODULE module, const ResourceId& name, const ResourceId& type);
// The resource's bytes (valid while its library stays loaded); null for none.
[[nodiscard]] const void* LoadResource(HMODULE module, HRSRC resource);
[[nodiscard]] const void* LockResource(const void* loaded);
[[nodiscard]] uint32_t SizeofResource(HMODULE module, HRSRC resource);
// String resources are RT_STRING entries named by their number. Copies at
// most size - 1 characters and answers the length copied; 0 when missing.
uint32_t LoadStringA(HMODULE module, uint32_t id, char* buffer, int32_t size);

// Writes a container file; false when it cannot be written.
bool WriteResourceLibrary(const std::string& path, const std::vector<ResourceEntry>& entries);

} // namespace win32
