// PackBits run-length coding (TIFF 6.0 §9), row by row: each row ends exactly
// at its boundary.
#pragma once

#include <cstdint>

namespace tagwell::tiff {

struct TiffImage;

// Decodes one row of rowBytes from [*cursor, end); both cursors advance.
[[nodiscard]] uint16_t PackBitsDecodeRow(const uint8_t** cursor, const uint8_t* end, uint8_t** output,
                                         uint32_t rowBytes);
[[nodiscard]] uint16_t PackBitsDecodeStrip(const uint8_t* input, uint64_t inputBytes, uint8_t* output,
                                           uint32_t rowBytes, uint32_t rows);
// Worst case of one encoded row.
uint64_t PackBitsRowWorstCase(uint32_t rowBytes);
[[nodiscard]] uint16_t PackBitsEncodeStrip(const uint8_t* input, uint8_t* output, uint64_t capacity, uint32_t rows,
                                           uint32_t rowBytes, uint32_t inputStride, uint64_t* length);

// Row path (decoder type 3).
[[nodiscard]] uint16_t PackBitsRowPathStart(TiffImage* image);
void PackBitsRowPathStop(TiffImage* image);
[[nodiscard]] uint16_t PackBitsReadRow(TiffImage* image, uint32_t row, uint32_t byteOffset, uint32_t length,
                                       uint8_t* destination);

} // namespace tagwell::tiff
