// Ceilings of the font engine's readers of outside input: what a font
// folder's walk visits and what one composite-font file may hold. Input past
// them is refused (the file is no font, the walk stops), never cut short.
#pragma once

#include <cstddef>
#include <cstdint>

namespace fontrel {

constexpr size_t kMaxCompositeFileBytes = 4u << 20;
constexpr uint16_t kMaxFileTables = 64;
constexpr size_t kMaxComponents = 256;
constexpr size_t kMaxRangesPerComponent = 65536;
constexpr size_t kMaxResourceLines = 1u << 20;
constexpr size_t kMaxFolderEntries = 4096; // files and folders of one folder tree
constexpr int kMaxFolderDepth = 8;

} // namespace fontrel
