// The row path: images that cannot be read strip by strip are read row by row
// through a per-compression reader, and bands of rows are filled from them.
// WindowReader is the sliding window of file bytes those readers share.
#pragma once

#include "tiff/TiffLibrary.h"

#include <cstdint>

namespace tagwell::tiff {

struct TiffImage;
struct TileNode;

struct WindowReader {
    TIFFIOProcRecord* io = nullptr;
    uint32_t multiplier = 0;  // 2..16
    uint32_t minimum = 0;     // bytes a caller needs in one piece
    uint64_t position = 0;    // wanted file position
    uint8_t* buffer = nullptr;
    uint32_t offset = 0;      // of position within the buffer
    uint32_t blockSize = 0;
    uint32_t windowSize = 0;
    uint32_t valid = 0;       // bytes of the buffer holding file data or zeros past its end
    int64_t windowStart = -1;
};

[[nodiscard]] uint16_t WindowReaderStart(WindowReader& r);
// Makes at least `minimum` bytes from `position` available at buffer + offset
// (bytes past the end of the file read as zeros).
[[nodiscard]] uint16_t WindowReaderFill(WindowReader& r);
void WindowReaderStop(WindowReader& r);

struct PackBitsRowState;
struct CcittRowState;
struct LineWorkRowState;

struct RowPathState {
    WindowReader* raw[16] = {};
    uint16_t rawPlanes = 0;
    uint32_t rawRowBytes = 0;
    PackBitsRowState* packBits = nullptr;
    CcittRowState* ccitt = nullptr;
    LineWorkRowState* lineWork = nullptr;
};

inline constexpr uint16_t kDecoderRaw = 1;
inline constexpr uint16_t kDecoderCcitt = 2;
inline constexpr uint16_t kDecoderPackBits = 3;
inline constexpr uint16_t kDecoderLineWork = 6;

[[nodiscard]] uint16_t RowPathStart(TiffImage* image);
uint16_t RowPathStop(TiffImage* image);
[[nodiscard]] uint16_t ReadRowBytes(TiffImage* image, uint32_t row, uint32_t byteOffset, uint32_t length,
                                    uint8_t* destination);
[[nodiscard]] uint16_t ReadPlaneRowBytes(TiffImage* image, uint16_t plane, uint32_t row, uint32_t byteOffset,
                                         uint32_t length, uint8_t* destination);
// Chunky rows: always succeeds; a row that cannot be read is filled with a
// 50 % pattern (bilevel) or zeros.
uint16_t FetchRow(TiffImage* image, uint32_t row, uint8_t* destination, uint32_t firstPixel, uint32_t endPixel);
[[nodiscard]] uint16_t FetchPlaneRow(TiffImage* image, uint16_t plane, uint32_t row, uint32_t firstPixel,
                                     uint32_t endPixel, uint8_t* destination);
// Fills a band (rows node->top .. of the virtual image's tile height) into
// the node's memory block in the cache format.
[[nodiscard]] uint16_t FillTileFromRows(TiffImage* image, TileNode* node, uint16_t plane);

// Bytes of one stored row of one plane for the raw reader.
uint64_t RawRowBytes(TiffImage* image);

} // namespace tagwell::tiff
