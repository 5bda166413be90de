// Module resources: FindResourceA, LoadResource, LockResource,
// SizeofResource and LoadStringA over two kinds of module:
// - code modules (LoadLibraryA), whose resources are the ELF section
//   ".veltrane.res" that our resource tool builds in;
// - resource-only libraries (LoadResourceLibraryA), files of our own
//   container read whole as data: nothing in them is mapped or run as code.
//
// Section layout, little-endian: "VZRS", uint32 version 1, uint32 count,
// count x {uint32 type, uint32 name, uint16 language, uint16 0, uint32
// offset, uint32 size} (offsets from the section start), then the data.
// Only numeric types and names occur (MAKEINTRESOURCEA).
//
// Resource library, little-endian: "VRES", uint32 count, then per entry the
// type and the name (each a uint16 length and that many characters, or
// length 0 and a uint32 number), uint32 size, the bytes.
#pragma once

#include "Platform/Win32/Modules.h"

#include <cstdint>
#include <span>
#include <string>
#include <variant>
#include <vector>

namespace win32 {

constexpr char kResourceSectionName[] = ".veltrane.res";
constexpr uint16_t kResourceLanguage = 1033;

struct ResourceEntry {
    uint32_t type = 0;
    uint32_t name = 0;
    uint16_t language = kResourceLanguage;
    std::vector<uint8_t> data;
};

std::vector<uint8_t> BuildResourceSection(const std::vector<ResourceEntry>& entries);
// Checks every offset and size first; a damaged section gives a text and no
// entries. Empty text on success.
std::string ParseResourceSection(std::span<const uint8_t> section, std::vector<ResourceEntry>& entries);
// Reads the resource section of a module file; a module without one has no
// resources. Empty text on success.
std::string ReadModuleResources(const std::string& path, std::vector<ResourceEntry>& entries);

// A resource library's type or name: a number (MAKEINTRESOURCE) or a text,
// matched without regard to case.
using ResourceId = std::variant<uint32_t, std::string>;

struct ResourceLibraryEntry {
    ResourceId type;
    ResourceId name;
    std::vector<uint8_t> data;
};

constexpr uint32_t RT_STRING = 6;
constexpr uint32_t RT_RCDATA = 10;

// Null when the file is missing (ERROR_FILE_NOT_FOUND) or not a resource
// container (ERROR_BAD_FORMAT).
HMODULE LoadResourceLibraryA(const char* path);
bool FreeResourceLibrary(HMODULE module);
[[nodiscard]] bool IsResourceLibrary(HMODULE module);
// Writes a container file beside the target and renames it over; false
// when it cannot be written.
bool WriteResourceLibrary(const std::string& path, const std::vector<ResourceLibraryEntry>& entries);

using HRSRC = const void*;
using HGLOBAL = const void*;

inline const char* MAKEINTRESOURCEA(uint16_t id) { return reinterpret_cast<const char*>(uintptr_t(id)); }
inline bool IS_INTRESOURCE(const char* p) { return (reinterpret_cast<uintptr_t>(p) >> 16) == 0; }

// Null when the module has no such resource (GetLastError 1813 or 1814)
// or its resources are damaged. A code module's data stay valid for the
// life of the process, a resource library's while it stays loaded.
[[nodiscard]] HRSRC FindResourceA(HMODULE module, const char* name, const char* type);
[[nodiscard]] HRSRC FindResourceA(HMODULE module, const ResourceId& name, const ResourceId& type);
[[nodiscard]] HGLOBAL LoadResource(HMODULE module, HRSRC resource);
[[nodiscard]] const void* LockResource(HGLOBAL data);
[[nodiscard]] uint32_t SizeofResource(HMODULE module, HRSRC resource);
// String resources are RT_STRING entries named by their number. Copies at
// most size - 1 characters and answers the length copied; 0 when missing.
uint32_t LoadStringA(HMODULE module, uint32_t id, char* buffer, int32_t size);

constexpr uint32_t ERROR_BAD_FORMAT = 11;
constexpr uint32_t ERROR_RESOURCE_DATA_NOT_FOUND = 1812;
constexpr uint32_t ERROR_RESOURCE_TYPE_NOT_FOUND = 1813;
constexpr uint32_t ERROR_RESOURCE_NAME_NOT_FOUND = 1814;

} // namespace win32
