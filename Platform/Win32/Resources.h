// Module resources: FindResourceA, LoadResource, LockResource and
// SizeofResource over the resource section that our resource tool builds
// into a module (ELF section ".veltrane.res").
//
// Section layout, little-endian: "VZRS", uint32 version 1, uint32 count,
// count x {uint32 type, uint32 name, uint16 language, uint16 0, uint32
// offset, uint32 size} (offsets from the section start), then the data.
// Only numeric types and names occur (MAKEINTRESOURCEA).
#pragma once

#include "Win32/Modules.h"

#include <cstdint>
#include <span>
#include <string>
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

using HRSRC = const void*;
using HGLOBAL = const void*;

inline const char* MAKEINTRESOURCEA(uint16_t id) { return reinterpret_cast<const char*>(uintptr_t(id)); }
inline bool IS_INTRESOURCE(const char* p) { return (reinterpret_cast<uintptr_t>(p) >> 16) == 0; }

// Null when the module has no such resource (GetLastError 1813) or its
// section is damaged. The data stay valid for the life of the process.
HRSRC FindResourceA(HMODULE module, const char* name, const char* type);
HGLOBAL LoadResource(HMODULE module, HRSRC resource);
const void* LockResource(HGLOBAL data);
uint32_t SizeofResource(HMODULE module, HRSRC resource);

constexpr uint32_t ERROR_RESOURCE_TYPE_NOT_FOUND = 1813;
constexpr uint32_t ERROR_RESOURCE_DATA_NOT_FOUND = 1812;

} // namespace win32
