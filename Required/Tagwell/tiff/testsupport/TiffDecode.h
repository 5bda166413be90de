// Test driver: opens a TIFF held in memory and decodes every strip, tile or
// band into the cache format, the way the virtual image manager will.
#pragma once

#include "tiff/SampleConverter.h"

#include <cstdint>
#include <vector>

namespace tagwell::tiff::testing {

struct DecodedImage {
    uint16_t error = 0;     // first failure (0 when everything decoded)
    uint16_t openError = 0; // of ImOpenImageFile
    bool directPath = false;
    bool tiled = false;
    bool planar = false;
    uint32_t width = 0, length = 0;
    uint32_t tileWidth = 0, tileHeight = 0;
    uint32_t cacheRowBytes = 0;
    std::vector<std::vector<uint8_t>> tiles; // index order of the file (planes after each other)
    std::vector<uint16_t> tileErrors;
    SampleConverter::Format out{};
};

// Decodes with the given options on the virtual-image set; images of more
// than maxPixels are opened but not decoded.
DecodedImage DecodeTiff(const std::vector<uint8_t>& bytes, const ConversionOptions& options,
                        uint64_t maxPixels = uint64_t(1) << 26);

} // namespace tagwell::tiff::testing
