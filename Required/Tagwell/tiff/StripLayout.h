// Strip and tile layout (TIFF 6.0 §3, §15): checking what an image's tags
// describe, sizing the coding buffers, and the two coding operations of the
// direct path: loading one strip or tile from the file into the cache format,
// and storing one back (convert, compress, place, write).
#pragma once

#include <cstdint>

namespace tagwell::tiff {

struct TiffImage;
struct TileNode;
struct LzwEncodeState;

[[nodiscard]] uint16_t CheckStripLayout(TiffImage* image);
// The most bytes one coded byte of the compression can decode to; 0 for a
// compression without a known bound (which the reader cannot decode).
uint64_t MostBytesPerCodedByte(uint16_t compression);
bool UsesDirectPath(TiffImage* image);
[[nodiscard]] uint16_t CompressedBufferSize(TiffImage* image, uint16_t compression, uint32_t tileWidth,
                                            uint32_t rowBytes, uint32_t rows, uint32_t largestByteCount,
                                            LzwEncodeState** encoder, uint64_t* size);

// Sets up the coding state of the image for tiles of the given size (the
// TIFF tile, a whole strip, or a band of rows): converters and buffers. For an
// image being created, the strip layout is made first.
// The row path needs no compressed buffers: rowPath skips them.
[[nodiscard]] uint16_t TileCodingStart(TiffImage* image, uint32_t tileWidth, uint32_t tileHeight, bool rowPath = false);
void TileCodingStop(TiffImage* image);

// Strips or tiles of the image (all planes).
uint32_t TileCount(TiffImage* image);
// Rows the strip or tile `index` holds.
uint32_t TileRows(TiffImage* image, uint32_t index);
// Fills a node for strip or tile `index` from the offsets and byte counts.
[[nodiscard]] uint16_t TileNodeInit(TiffImage* image, uint32_t index, TileNode* node);

// The node's memory block (cache tile bytes) must exist; on failure it is
// freed and the node's memory set to 0.
[[nodiscard]] uint16_t ReadTileFromFile(TiffImage* image, TileNode* node);
[[nodiscard]] uint16_t WriteTileToFile(TiffImage* image, TileNode* node);
[[nodiscard]] uint16_t PlaceStrip(TiffImage* image, TileNode* node);

} // namespace tagwell::tiff
