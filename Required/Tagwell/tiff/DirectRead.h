// The direct reads' per-image state, made and freed with the virtual image,
// and what their options and answers share with the virtual image's.
#pragma once

#include <cstdint>

namespace tagwell::tiff {

struct TiffImage;

// Builds the cache-to-caller converter from the ImDRdSet options and the
// row buffers; 0x4001 when memory runs out (nothing is left attached).
[[nodiscard]] uint16_t DirectReadStart(TiffImage* image);
void DirectReadStop(TiffImage* image);

// The 32-bit word of an option value of `size` bytes (fewer are read as
// its low bytes).
uint32_t OptionWord(const void* value, uint32_t size);
// Keys 1 and 2 of ImViGet and ImDRdGet: tile width and height, 4 bytes.
[[nodiscard]] uint16_t TileSizeAnswer(const TiffImage* image, uint16_t key, void* out, uint32_t size);

} // namespace tagwell::tiff
