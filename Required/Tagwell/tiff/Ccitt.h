// Compression 2: one-dimensional Modified Huffman run lengths (ITU-T T.4
// §4.1), every row starting on a byte boundary, no EOL codes. 1 is black.
#pragma once

#include <cstdint>

namespace tagwell::tiff {

struct LibraryRecord;
struct TiffImage;

struct CcittTables {
    unsigned slots[4] = {};
    const uint8_t* whiteValues = nullptr;
    const uint8_t* blackValues = nullptr;
    const uint8_t* whiteLengths = nullptr;
    const uint8_t* blackLengths = nullptr;
    uint8_t whiteLookup[8192];
    uint8_t blackLookup[8192];
};

// Loads the code tables into the image's library (once per library).
[[nodiscard]] uint16_t CcittLoadTables(TiffImage* image);
// The tables of the image's library, loading them when needed; null when they
// cannot be loaded.
const CcittTables* CcittTablesFor(TiffImage* image, uint16_t* error);
void CcittFreeTables(LibraryRecord* library);
// Fills a lookup table from code values and lengths; false when two codes
// collide (the tables are not prefix-free).
bool CcittBuildLookup(const uint8_t* values, const uint8_t* lengths, uint8_t lookup[8192]);

// Decodes one row of `width` pixels from [*cursor, end); the cursor moves to
// the byte after the row's last code bit. With `write`, black runs are set in
// `row` (which the caller has cleared).
[[nodiscard]] uint16_t CcittDecodeRow(const CcittTables& t, const uint8_t** cursor, const uint8_t* end,
                                      uint8_t* row, uint32_t width, bool write);
[[nodiscard]] uint16_t CcittDecodeStrip(const CcittTables& t, const uint8_t* input, uint64_t inputBytes,
                                        uint8_t* output, uint32_t rows, uint32_t width, uint32_t rowBytes);
[[nodiscard]] uint16_t CcittEncodeStrip(const CcittTables& t, uint32_t rows, uint32_t width, const uint8_t* input,
                                        uint32_t rowStride, uint8_t* output, uint64_t* length);

[[nodiscard]] uint16_t CcittRowPathStart(TiffImage* image);
void CcittRowPathStop(TiffImage* image);
[[nodiscard]] uint16_t CcittReadRow(TiffImage* image, uint32_t row, uint32_t byteOffset, uint32_t length,
                                    uint8_t* destination);

} // namespace tagwell::tiff
