// Compression 7: each strip or tile is a JPEG stream that the JPEG codec
// plug-in decodes; the library reaches it through the host by ID, so
// without that plug-in such images cannot be read (0x2A4F).
#pragma once

#include <cstdint>

namespace tagwell::tiff {

struct TiffImage;

// Decodes one strip or tile (its stored bytes) into `rows` rows of `stride`
// bytes. Nothing is written unless the frame has the tile's row size and at
// least `rows` rows; rows the decoder cannot deliver fail the strip.
[[nodiscard]] uint16_t JpegDecodeStrip(TiffImage* image, const uint8_t* bytes, uint32_t length, uint8_t* output,
                                       uint32_t stride, uint32_t rows);

} // namespace tagwell::tiff
