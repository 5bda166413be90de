// Fuzzes the reader: directories, tags, image resources, and decoding of every
// strip, tile or band in two conversion settings.
#include "Required/Tagwell/tiff/testsupport/TiffDecode.h"

#include <cstddef>
#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace tagwell::tiff;
    if (size > (1u << 20))
        return 0;
    const std::vector<uint8_t> bytes(data, data + size);
    ConversionOptions keep;
    keep.keepBits = 1;
    ConversionOptions eight;
    eight.force8Bits = 1;
    eight.dropExtras = 1;
    eight.expandPalette = 1;
    eight.grayBlackIsZero = 1;
    for (const ConversionOptions& o : {keep, eight}) {
        testing::DecodedImage d = testing::DecodeTiff(bytes, o, uint64_t(1) << 19);
        volatile uint8_t sink = 0;
        for (const auto& tile : d.tiles)
            for (uint8_t b : tile)
                sink = sink ^ b;
        (void)sink;
    }
    return 0;
}
