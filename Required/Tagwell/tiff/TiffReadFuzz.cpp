// Fuzzes the reader: directories, tags, image resources, and decoding of every
// strip, tile or band in two conversion settings. An image whose layout the
// library accepts is reserved whole, as a host placing it would: a damaged
// directory declaring more than its file can hold must be refused before
// that, so the run's memory limit (the replay's address-space limit) holds.
#include "Required/Tagwell/tiff/ImageObject.h"
#include "Required/Tagwell/tiff/StripLayout.h"
#include "Required/Tagwell/tiff/TiffLibrary.h"
#include "Required/Tagwell/tiff/testsupport/TiffDecode.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace tagwell::tiff;
    // 256 KiB of LZW may declare up to 1 GiB of sound image.
    if (size > (1u << 18))
        return 0;
    const std::vector<uint8_t> bytes(data, data + size);
    {
        testing::OpenedFile f(bytes);
        if (f.error == 0 && f.image && CheckStripLayout(f.image) == 0) {
            const DerivedValues& d = f.image->derived;
            const uint64_t declared = (uint64_t(d.width) * d.samplesPerPixel * d.bits + 7) / 8 * d.length;
            // A compression without a known bound is one the reader cannot
            // decode, so its size is never checked against the file: a host
            // fails its first row. Only the rest are reserved.
            if (MostBytesPerCodedByte(ImGetWord(f.image, tag::Compression)) != 0) {
                std::unique_ptr<uint8_t[]> whole(new uint8_t[declared + 1]);
                whole[declared] = 1;
                asm volatile("" : : "r"(whole.get()) : "memory");
            }
        }
    }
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
