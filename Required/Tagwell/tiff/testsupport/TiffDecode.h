// Test driver: opens a TIFF held in memory and decodes every strip, tile or
// band into the cache format, the way the virtual image manager will.
#pragma once

#include "Required/Tagwell/tiff/SampleConverter.h"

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
// than maxPixels samples are opened but not decoded.
DecodedImage DecodeTiff(const std::vector<uint8_t>& bytes, const ConversionOptions& options,
                        uint64_t maxPixels = uint64_t(1) << 26);

} // namespace tagwell::tiff::testing

#include "Required/Tagwell/tiff/MemoryIO.h"

namespace tagwell::tiff {
struct TiffImage;
}

namespace tagwell::tiff::testing {

// An image file object opened over bytes in memory; closed and disposed of at
// scope end. `error` is the answer of ImOpenImageFile.
class OpenedFile {
public:
    explicit OpenedFile(std::vector<uint8_t> bytes, uint16_t mode = 1, bool create = false);
    ~OpenedFile();
    OpenedFile(const OpenedFile&) = delete;
    OpenedFile& operator=(const OpenedFile&) = delete;
    // Closes now (writing directories when asked); answers ImCloseImageFile.
    uint16_t Close(int write);

    MemoryIO io;
    void* library = nullptr;
    void* file = nullptr;
    TiffImage* image = nullptr;
    uint16_t error = 0;

private:
    bool m_open = false;
};

} // namespace tagwell::tiff::testing
