// Compression 32896: the line-work run-length scheme of TIFF/IT (ISO 12639):
// 8-bit colour indices stored as runs between a start and an end marker, the
// colours in a ColorTable (34022) of ink values.
#pragma once

#include <cstdint>

namespace tagwell::tiff {

struct TiffImage;

[[nodiscard]] uint16_t LineWorkColorMap(TiffImage* image);
[[nodiscard]] uint16_t LineWorkDecodeRow(const uint8_t** cursor, const uint8_t* end, uint8_t* row, uint32_t width,
                                         bool write);
[[nodiscard]] uint16_t LineWorkDecodeStrip(const uint8_t* input, uint64_t inputBytes, uint8_t* output, uint32_t width,
                                           uint32_t rowStride, uint32_t rows);
// Worst case of one encoded row.
uint64_t LineWorkRowWorstCase(uint32_t width);
[[nodiscard]] uint16_t LineWorkEncodeStrip(const uint8_t* input, uint8_t* output, uint64_t capacity, uint32_t rows,
                                           uint32_t rowLength, uint32_t inputStride, uint64_t* length);

[[nodiscard]] uint16_t LineWorkRowPathStart(TiffImage* image);
void LineWorkRowPathStop(TiffImage* image);
[[nodiscard]] uint16_t LineWorkReadRow(TiffImage* image, uint32_t row, uint32_t byteOffset, uint32_t length,
                                       uint8_t* destination);

} // namespace tagwell::tiff
