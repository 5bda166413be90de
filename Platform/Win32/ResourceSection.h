// The resource section that our resource tool builds into a code module
// (ELF section ".veltrane.res"); FindResourceA and its companions
// (Win32/ResourceData.h) read it for a module handle.
//
// Section layout, little-endian: "VZRS", uint32 version 1, uint32 count,
// count x {uint32 type, uint32 name, uint16 language, uint16 0, uint32
// offset, uint32 size} (offsets from the section start), then the data.
// Only numeric types and names occur.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace win32 {

constexpr char kResourceSectionName[] = ".veltrane.res";
constexpr uint16_t kResourceLanguage = 1033;

struct SectionResource {
    uint32_t type = 0;
    uint32_t name = 0;
    uint16_t language = kResourceLanguage;
    std::vector<uint8_t> data;
};

std::vector<uint8_t> BuildResourceSection(const std::vector<SectionResource>& entries);
// Checks every offset and size first; a damaged section gives a text and no
// entries. Empty text on success.
[[nodiscard]] std::string ParseResourceSection(std::span<const uint8_t> section, std::vector<SectionResource>& entries);
// Reads the resource section of a module file; a module without one has no
// resources. Empty text on success.
[[nodiscard]] std::string ReadModuleResources(const std::string& path, std::vector<SectionResource>& entries);

} // namespace win32
