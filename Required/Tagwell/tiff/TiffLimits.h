// Ceilings on what a TIFF file may make the library do. Every loop and
// allocation driven by file contents is bounded by one of these.
#pragma once

#include <cstdint>

namespace tagwell::tiff {

// Entries of one directory (TIFF 6.0 §2: a 16-bit count; we refuse absurd ones).
inline constexpr uint32_t kMaxDirectoryEntries = 4096;
// Bytes of one tag value read from a file.
inline constexpr uint64_t kMaxTagValueBytes = 64u << 20;
// Nesting of SubIFDs and the length of one SubIFD chain.
inline constexpr unsigned kMaxSubImageDepth = 8;
inline constexpr unsigned kMaxChainLength = 256;
// One strip, tile or band after decoding, and one compressed strip.
inline constexpr uint64_t kMaxTileBytes = 256u << 20;
// One row of one plane.
inline constexpr uint64_t kMaxRowBytes = 64u << 20;
// Strips or tiles of one image.
inline constexpr uint64_t kMaxStripCount = 1u << 24;
// Image resource blocks walked in one run.
inline constexpr unsigned kMaxResourceBlocks = 65536;
// Tags written into one directory.
inline constexpr uint32_t kMaxTagsWritten = 256;
// Planes on the row path.
inline constexpr unsigned kMaxRowPathPlanes = 16;
// Piece size of a long tag value read (TIFF library convention).
inline constexpr uint32_t kValueReadPiece = 32768;
// Capacity of the per-image warnings text.
inline constexpr uint32_t kWarningsCapacity = 1000;

} // namespace tagwell::tiff
