// The row path: images that cannot be read strip by strip are read row by row
// through a per-compression reader, and bands of rows are filled from them.
// WindowReader is the sliding window of file bytes those readers share.
#pragma once

#include "Required/Tagwell/tiff/TiffLibrary.h"

#include <cstdint>
#include <cstring>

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
    uint32_t valid = 0;       // bytes of the buffer that hold file data
    int64_t windowStart = -1;
    uint64_t fileSize = 0;    // asked of the I/O procedure at start
};

[[nodiscard]] uint16_t WindowReaderStart(WindowReader& r);
// Makes at least `minimum` bytes from `position` available at buffer + offset.
// Only `valid` bytes of the buffer are file data: readers must not decode past
// them, so a cut file is an error rather than zeros.
[[nodiscard]] uint16_t WindowReaderFill(WindowReader& r);
void WindowReaderStop(WindowReader& r);

// A row reader that decodes the rows of a strip one after another from the
// file (PackBits, Modified Huffman): a row before the last one decoded, or in
// another strip, restarts at the strip's first row.
struct SequentialRows {
    WindowReader reader;
    uint8_t* row = nullptr;
    uint32_t rowBytes = 0;
    uint32_t nextRow = 0xFFFFFFFF;
    uint64_t offset = 0;
    uint32_t strip = 0xFFFFFFFF;
};

[[nodiscard]] uint16_t SequentialRowsStart(TiffImage* image, SequentialRows& s, uint32_t rowBytes,
                                           uint64_t minimumWindow);
void SequentialRowsStop(SequentialRows& s);
// decode(cursor, end, row buffer, wanted) decodes one row, advancing the cursor.
template <class Decode>
uint16_t ReadSequentialRow(TiffImage* image, SequentialRows& s, uint32_t row, uint32_t byteOffset, uint32_t length,
                           uint8_t* destination, Decode decode);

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
// Chunky rows. A row that cannot be read is filled with a 50 % pattern
// (bilevel) or zeros; a row beyond the image answers 0, a damaged one its
// error.
[[nodiscard]] uint16_t FetchRow(TiffImage* image, uint32_t row, uint8_t* destination, uint32_t firstPixel, uint32_t endPixel);
[[nodiscard]] uint16_t FetchPlaneRow(TiffImage* image, uint16_t plane, uint32_t row, uint32_t firstPixel,
                                     uint32_t endPixel, uint8_t* destination);
// Fills a band (rows node->top .. of the virtual image's tile height) into
// the node's memory block in the cache format.
[[nodiscard]] uint16_t FillTileFromRows(TiffImage* image, TileNode* node, uint16_t plane);

// Bytes of one stored row of one plane for the raw reader.
uint64_t RawRowBytes(TiffImage* image);

// StripOffsets[index]; 0x2A2D when there is no such strip.
[[nodiscard]] uint16_t StripOffset(TiffImage* image, uint32_t index, uint32_t* offset);
uint32_t RowsPerStripOf(TiffImage* image);

template <class Decode>
uint16_t ReadSequentialRow(TiffImage* image, SequentialRows& s, uint32_t row, uint32_t byteOffset, uint32_t length,
                           uint8_t* destination, Decode decode)
{
    if (uint64_t(byteOffset) + length > s.rowBytes)
        return 0x2A01;
    const uint32_t rps = RowsPerStripOf(image);
    const uint32_t strip = row / rps;
    if (strip != s.strip || row < s.nextRow || s.nextRow == 0xFFFFFFFF) {
        uint32_t offset;
        const uint16_t err = StripOffset(image, strip, &offset);
        if (err)
            return err;
        s.nextRow = strip * rps;
        s.offset = offset;
        s.strip = strip;
    }
    while (s.nextRow <= row) {
        s.reader.position = s.offset;
        uint16_t err = WindowReaderFill(s.reader);
        if (err)
            return err;
        const uint8_t* in = s.reader.buffer + s.reader.offset;
        const uint8_t* start = in;
        err = decode(&in, s.reader.buffer + s.reader.valid, s.row, s.nextRow == row);
        if (err) {
            s.strip = 0xFFFFFFFF;
            return err;
        }
        s.offset += uint64_t(in - start);
        ++s.nextRow;
    }
    std::memcpy(destination, s.row + byteOffset, length);
    return 0;
}

} // namespace tagwell::tiff
