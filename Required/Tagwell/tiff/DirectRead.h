// The direct reads' per-image state, made and freed with the virtual image.
#pragma once

#include <cstdint>

namespace tagwell::tiff {

struct TiffImage;

// Builds the cache-to-caller converter from the ImDRdSet options and the
// row buffers; 0x4001 when memory runs out (nothing is left attached).
[[nodiscard]] uint16_t DirectReadStart(TiffImage* image);
void DirectReadStop(TiffImage* image);

} // namespace tagwell::tiff
