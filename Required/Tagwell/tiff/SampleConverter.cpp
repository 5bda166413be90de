// Sample conversion between the file format, the cache format and the
// caller's format. Work happens one row at a time in two work rows, one byte
// per sample, then packs back to the output bit depth.
#include "Required/Tagwell/tiff/SampleConverter.h"

#include "Required/Tagwell/tiff/ImageObject.h"
#include "Required/Tagwell/tiff/TiffErrors.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace tagwell::tiff {

// Values are stored as given and change nothing in a converter already set up, because
// ConverterSetup reads them when it works out the output format. An unknown key leaves the options
// as they were.
uint16_t SetConversionOption(ConversionOptions& o, uint16_t key, uint32_t value)
{
    switch (key) {
    case 2: o.force8Bits = value; return kImOk;
    case 3: o.keepBits = value; return kImOk;
    case 4: o.grayWhiteIsZero = value; return kImOk;
    case 5: o.grayBlackIsZero = value; return kImOk;
    case 6: o.evenRows = value; return kImOk;
    case 7: o.padByte = value; return kImOk;
    case 8: o.dropExtras = value; return kImOk;
    case 14: o.expandPalette = value; return kImOk;
    default: return kImBadPixelKey;
    }
}

// Rows are bit-packed and rounded up to whole bytes: 10 pixels of one 1-bit channel are 10 bits,
// so 2 bytes. The product is widened to 64 bits before it can overflow.
uint64_t InputRowBytes(const SampleConverter& c, uint32_t pixels)
{
    return (uint64_t(pixels) * c.in.channels * c.in.bits + 7) / 8;
}

uint64_t OutputRowBytes(const SampleConverter& c, uint32_t pixels)
{
    return (uint64_t(pixels) * c.out.channels * c.out.bits + 7) / 8;
}

// With a null source this describes the step from file to cache. With a source, the input is that
// converter's output, giving the step from cache to caller. It allocates nothing and leaves ready
// at 0, so ConverterAllocate must succeed before ConvertRows accepts the converter.
uint16_t ConverterSetup(SampleConverter& c, const SampleConverter* source, TiffImage* image)
{
    // Buffers must go before the reset below, which would lose their pointers. The reset also
    // means that source must not be c itself.
    ConverterFree(c);
    c = SampleConverter{};
    const DerivedValues& d = image->derived;
    const ConversionOptions& o = source ? image->drdSet : image->viSet;
    // In a planar image each plane goes through the first step as a one-channel image, so extras
    // and padding are left to the second step.
    const bool planar = d.planar == 2 && d.samplesPerPixel > 1;
    const bool hasMap = ImTagExists(image, tag::ColorMap);
    c.byteOrder = image->byteOrder;
    // The Lab shift belongs to the first step only; a second shift of 128 would cancel it.
    c.lab = source ? 0 : (d.lab ? 1 : 0);
    c.dropExtras = planar ? 0 : o.dropExtras;
    const uint32_t pad = planar ? 0 : o.padByte;
    // Tiled files deliver rows of tile width, which may be wider than the image. This count sizes
    // the work rows and limits what ConvertRows accepts.
    c.pixelsPerRow = (!source && d.tileWidth && ImTagExists(image, tag::TileWidth)) ? d.tileWidth : d.width;
    if (!source) {
        c.in.bits = d.bits;
        c.in.photometric = d.photometric;
        c.in.channels = planar ? 1 : d.samplesPerPixel;
        // The clamp keeps the subtraction on the next line from going below zero when the file
        // claims more extras than samples.
        c.in.extraChannels = planar ? 0 : std::min<uint16_t>(IGExtraSamples(image), c.in.channels);
        c.in.colourChannels = static_cast<uint16_t>(c.in.channels - c.in.extraChannels);
        c.in.associatedAlpha = c.in.extraChannels && d.firstExtraKind == 1;
        c.in.padByte = 0;
        c.differencingIn = d.predictor == 2;
        if (hasMap) {
            if (c.in.colourChannels != 1)
                return kImPaletteChannels;
            c.in.palette = 1;
        }
    } else {
        c.in = source->out;
        // The first step described a single plane, so the full channel counts have to be put back
        // before planes are treated as pixels.
        if (planar) {
            c.in.channels = d.samplesPerPixel;
            c.in.extraChannels = std::min<uint16_t>(IGExtraSamples(image), c.in.channels);
            c.in.colourChannels = static_cast<uint16_t>(c.in.channels - c.in.extraChannels);
            c.in.associatedAlpha = c.in.extraChannels && d.firstExtraKind == 1;
        }
    }
    if (c.in.channels == 0 || c.in.bits == 0 || (c.in.bits > 8 && c.in.bits != 16))
        return kImBadBits;
    // 16-bit samples are reduced to their high byte: the cache has no 16-bit form.
    c.out.bits = (o.keepBits && !o.force8Bits && c.in.bits <= 8) ? c.in.bits : 8;
    // The file's own photometric decides whether the image is gray, because c.in may already have
    // been flipped by the first step. If both gray options are set, white-is-zero wins for values
    // 0 and 1.
    const uint16_t p = d.photometric;
    if (o.grayWhiteIsZero && p <= 1)
        c.out.photometric = 0;
    else if (o.grayBlackIsZero)
        c.out.photometric = p <= 1 ? 1 : c.in.photometric;
    else
        c.out.photometric = c.in.photometric;

    const uint16_t C = c.in.colourChannels, E = c.in.extraChannels;
    c.out.extraChannels = E;
    c.out.associatedAlpha = c.in.associatedAlpha;
    c.out.palette = 0;
    c.out.padByte = 0;
    // Without expansion, palette indices pass through as ordinary samples and the output stays
    // marked as palette.
    if (C == 1 && hasMap && !o.expandPalette) {
        c.out.channels = c.in.channels;
        c.out.colourChannels = 1;
        c.out.palette = c.in.palette;
    } else if (C == 1 && hasMap) {
        c.expandPalette = 1;
        c.out.padByte = pad;
        c.out.colourChannels = d.expectedChannels ? d.expectedChannels : 3;
        // Three colours, no extras and a requested pad make 4 channels.
        c.out.channels = static_cast<uint16_t>(c.out.colourChannels + E + (pad && c.out.colourChannels == 3 ? 1 : 0));
        // 4-bit indices give 16 entries. The cap of 256 covers 16-bit indices, which Unpack
        // reduces to one byte.
        c.paletteEntries = 1u << std::min<uint16_t>(c.in.bits, 8);
        // This overrides keepBits, since expanded colours are written as whole bytes.
        c.out.bits = 8;
        if (c.in.photometric == 3)
            c.out.photometric = 2;
        c.paletteChannels = c.out.colourChannels;
    } else if (C <= 1 && c.dropExtras) {
        c.out.channels = c.out.colourChannels = 1;
        c.out.extraChannels = 0;
        c.out.associatedAlpha = 0;
    } else if (C <= 1) {
        c.out.channels = c.in.channels;
        c.out.colourChannels = 1;
    } else if (c.dropExtras) {
        c.out.colourChannels = C;
        c.out.extraChannels = 0;
        c.out.associatedAlpha = 0;
        // A pad is added only to three-colour pixels, and the channel count below includes it, so
        // OutputRowBytes allows for it.
        c.out.padByte = C == 3 ? pad : 0;
        c.out.channels = static_cast<uint16_t>(C + (c.out.padByte ? 1 : 0));
    } else {
        c.out.channels = c.in.channels;
        c.out.colourChannels = C;
        c.out.padByte = C == 3 ? pad : 0;
    }
    c.option6 = o.evenRows;
    c.differencingOut = 0;
    return kImOk;
}

// Builds the way back from cache to file by swapping the two formats of f. Run ConverterAllocate
// on f first: it clears dropExtras when nothing is really dropped, and a flag left set is refused
// below.
uint16_t ConverterSetupToFile(SampleConverter& c, const SampleConverter& f, TiffImage* image)
{
    ConverterFree(c);
    c = SampleConverter{};
    // The order matters only for 16-bit input, and cache samples have at most 8 bits.
    c.byteOrder = kOrderII;
    c.pixelsPerRow = f.pixelsPerRow;
    // Without associated alpha, the Lab shift undoes itself modulo 256: 200 becomes 72, and 72
    // becomes 200 again.
    c.lab = f.lab;
    c.in = f.out;
    c.out = f.in;
    c.out.padByte = 0;
    c.in.padByte = 0;
    c.differencingOut = image->derived.predictor == 2;
    if (f.expandPalette || f.dropExtras || f.in.bits == 16)
        return kImNotSupported; // the cache holds less than the file needs
    return kImOk;
}

// Settles the pad and extras flags, then builds the work rows and tables. It overwrites the buffer
// pointers without freeing them, so call it once after each setup.
uint16_t ConverterAllocate(SampleConverter& c, TiffImage* image)
{
    // Only three-colour pixels carry a pad. Palette expansion is the exception, because its single
    // input channel may become three.
    if (c.in.colourChannels != 3) {
        c.in.padByte = 0;
        if (!c.expandPalette)
            c.out.padByte = 0;
    }
    if (!c.expandPalette) {
        c.paletteEntries = 0;
        c.paletteChannels = 0;
    }
    // When no sample is added or removed, clearing the flag avoids the reshaping pass and allows
    // the identity shortcut.
    if (c.in.extraChannels == 0 && c.in.channels == c.out.channels && c.in.padByte == c.out.padByte)
        c.dropExtras = 0;
    // The work rows hold at least one byte per sample, for the wider format plus one spare channel
    // and 16 spare pixels. With 100 pixels, 3 channels in and 4 out at 8 bits, that is 116 * 5 =
    // 580 bytes.
    const uint64_t widest = std::max<uint64_t>(std::max(c.in.channels, c.out.channels), 1) + 1;
    const uint64_t bytes = (std::max<uint64_t>(8, c.in.bits) * (uint64_t(c.pixelsPerRow) + 16) * widest + 7) / 8;
    if (bytes > kMaxRowBytes)
        return kImNoMemory;
    c.workRowBytes = bytes;
    c.rowA = new (std::nothrow) uint8_t[bytes]();
    c.rowB = new (std::nothrow) uint8_t[bytes]();
    if (!c.rowA || !c.rowB) {
        ConverterFree(c);
        return kImNoMemory;
    }
    // Spreads short samples over 0 to 255 with rounding: 2-bit values become 0, 85, 170 and 255.
    // Photometric 3 is left out because its samples are indices, not intensities.
    if (c.in.bits < 8 && c.in.photometric != 3) {
        const unsigned levels = (1u << c.in.bits) - 1;
        c.scale = new (std::nothrow) uint8_t[256]();
        if (!c.scale) {
            ConverterFree(c);
            return kImNoMemory;
        }
        for (unsigned i = 0; i <= levels; ++i)
            c.scale[i] = static_cast<uint8_t>((i * 255 + levels / 2) / levels);
    }
    if (c.expandPalette) {
        const size_t n = size_t(c.paletteChannels) * c.paletteEntries;
        // The table starts zeroed, so entries stay 0 when the map is absent, of another type, or
        // too short.
        c.palette = new (std::nothrow) uint16_t[n]();
        if (!c.palette) {
            ConverterFree(c);
            return kImNoMemory;
        }
        TField f;
        void* data;
        if (ImGetTag(image, tag::ColorMap, &f) == 0 && f.present && f.type == 3 && TfLock(&f, &data) == 0) {
            const auto* map = static_cast<const uint16_t*>(data);
            // The map stores one whole channel after another: 768 values for 3 channels give 256
            // per channel. Taking the smaller count below keeps both the read and the write in
            // bounds.
            const uint32_t plane = f.count / c.paletteChannels;
            for (uint32_t k = 0; k < c.paletteChannels; ++k)
                for (uint32_t i = 0; i < std::min(plane, c.paletteEntries); ++i)
                    c.palette[size_t(k) * c.paletteEntries + i] = map[size_t(k) * plane + i];
            TfUnlock(&f);
        }
    }
    // Tested last, because the steps above may have cleared the pad and extras flags. Any step
    // that changes sample values or layout must be ruled out here, or ConvertRows will skip it.
    c.identity = c.in.bits == 8 && c.out.bits == 8 && c.in.channels == c.out.channels &&
                 c.in.photometric == c.out.photometric && c.in.padByte == c.out.padByte && !c.differencingIn &&
                 !c.differencingOut && !c.lab && !c.dropExtras && !c.expandPalette;
    c.ready = 1;
    return kImOk;
}

// Clearing the pointers makes a second call harmless, and clearing ready makes ConvertRows refuse
// the converter until it is allocated again.
void ConverterFree(SampleConverter& c)
{
    delete[] c.rowA;
    delete[] c.rowB;
    delete[] c.scale;
    delete[] c.palette;
    c.rowA = c.rowB = c.scale = nullptr;
    c.palette = nullptr;
    c.ready = 0;
}

namespace {
void Unpack(const SampleConverter& c, const uint8_t* src, uint8_t* dst, uint64_t n)
{
    const unsigned bits = c.in.bits;
    if (bits == 8) {
        std::memcpy(dst, src, n);
    } else if (bits == 16) {
        // The high byte comes first in MM order and second in II order.
        const unsigned high = c.byteOrder == kOrderMM ? 0 : 1;
        for (uint64_t i = 0; i < n; ++i)
            dst[i] = src[2 * i + high];
    } else {
        // Samples are packed from the top bit down. In byte 0x1B with 2-bit samples, the third has
        // shift 4, and 0x1B00 >> 10 masked with 3 gives 2.
        const unsigned mask = (1u << bits) - 1;
        uint64_t bit = 0;
        for (uint64_t i = 0; i < n; ++i, bit += bits) {
            const uint64_t byte = bit >> 3;
            const unsigned shift = bit & 7;
            unsigned v = unsigned(src[byte]) << 8;
            // The next byte is read only when a sample crosses into it, so the last sample never
            // reads beyond the packed row.
            if (shift + bits > 8)
                v |= src[byte + 1];
            dst[i] = static_cast<uint8_t>((v >> (16 - shift - bits)) & mask);
        }
    }
}

void Pack(const uint8_t* src, uint8_t* dst, uint64_t n, unsigned bits)
{
    const uint64_t bytes = (n * bits + 7) / 8;
    // Samples are ORed in, so the target must start at zero; this also zeroes the unused bits of
    // the last byte. Source and target must be different buffers.
    std::memset(dst, 0, bytes);
    const unsigned mask = (1u << bits) - 1;
    uint64_t bit = 0;
    for (uint64_t i = 0; i < n; ++i, bit += bits) {
        const unsigned v = src[i] & mask;
        const uint64_t byte = bit >> 3;
        const unsigned shift = bit & 7;
        const unsigned placed = v << (16 - shift - bits);
        dst[byte] |= static_cast<uint8_t>(placed >> 8);
        if (shift + bits > 8)
            dst[byte + 1] |= static_cast<uint8_t>(placed);
    }
}
} // namespace

// Each row is unpacked to bytes, reshaped and recoded in the work rows, then written packed. The
// order of steps matters: differences are undone on stored values, while inversion needs samples
// already scaled to 0 to 255. Strides are in bytes.
uint16_t ConvertRows(SampleConverter& c, uint32_t rows, const uint8_t* source, uint8_t* destination, uint32_t pixels,
                     uint32_t sourceStride, uint32_t destinationStride)
{
    if (!c.ready)
        return kImBadArgument;
    if (c.identity) {
        // No work row is used here, so the pixelsPerRow limit does not apply. Rows already in
        // place are skipped, and memmove copes with overlap within a row.
        const uint64_t n = OutputRowBytes(c, pixels);
        for (uint32_t r = 0; r < rows; ++r) {
            const uint8_t* s = source + uint64_t(r) * sourceStride;
            uint8_t* d = destination + uint64_t(r) * destinationStride;
            if (s != d)
                std::memmove(d, s, n);
        }
        return kImOk;
    }
    if (pixels > c.pixelsPerRow)
        return kImBadArgument;
    const uint16_t inCh = c.in.channels;
    const uint64_t n = uint64_t(pixels) * inCh;
    for (uint32_t r = 0; r < rows; ++r) {
        const uint8_t* src = source + uint64_t(r) * sourceStride;
        uint8_t* a = c.rowA;
        uint8_t* b = c.rowB;
        std::memcpy(a, src, static_cast<size_t>((n * c.in.bits + 7) / 8));
        Unpack(c, a, b, n);
        // cur holds the current samples and other is scratch; a step that changes the pixel size
        // writes to other and swaps them.
        uint8_t* cur = b;
        uint8_t* other = a;
        unsigned perPixel = inCh;
        // Each sample adds its left neighbour in the same channel, wrapping at the stored depth:
        // for 4 bits, 14 followed by a difference of 3 gives 17 & 15 = 1.
        if (c.differencingIn) {
            const uint8_t mask = c.in.bits == 8 ? 0xFF : static_cast<uint8_t>((1u << c.in.bits) - 1);
            for (uint64_t i = inCh; i < n; ++i)
                cur[i] = static_cast<uint8_t>((cur[i] + cur[i - inCh]) & mask);
        }
        if (c.scale)
            for (uint64_t i = 0; i < n; ++i)
                cur[i] = c.scale[cur[i]];
        if (c.expandPalette) {
            const unsigned pc = c.paletteChannels;
            const unsigned E = c.in.extraChannels;
            const unsigned pad = c.out.padByte && pc == 3 ? 1 : 0;
            const unsigned outPer = pc + pad + E;
            uint8_t colour[8] = {};
            // No index equals -1, so the first pixel always looks up its colour. Runs of the same
            // index then reuse it.
            int lastIndex = -1;
            for (uint32_t x = 0; x < pixels; ++x) {
                const uint8_t* px = cur + uint64_t(x) * inCh;
                const uint32_t index = std::min<uint32_t>(px[0], c.paletteEntries - 1);
                if (int(index) != lastIndex) {
                    for (unsigned k = 0; k < pc && k < 8; ++k)
                        colour[k] = static_cast<uint8_t>(c.palette[size_t(k) * c.paletteEntries + index] / 256);
                    lastIndex = int(index);
                }
                // The output order is pad, colours, then extras.
                uint8_t* o = other + uint64_t(x) * outPer;
                if (pad)
                    *o++ = 0;
                for (unsigned k = 0; k < pc; ++k)
                    *o++ = colour[k < 8 ? k : 7];
                for (unsigned k = 0; k < E && 1 + k < inCh; ++k)
                    *o++ = px[1 + k];
            }
            std::swap(cur, other);
            perPixel = outPer;
        } else if ((c.in.colourChannels != c.in.channels || c.out.padByte) && !(c.in.padByte && c.out.padByte) &&
                   c.dropExtras) {
            const unsigned C = c.in.colourChannels;
            const unsigned skip = c.in.padByte ? 1 : 0;
            const unsigned outPer = C + (c.out.padByte ? 1 : 0);
            for (uint32_t x = 0; x < pixels; ++x) {
                const uint8_t* px = cur + uint64_t(x) * inCh + skip;
                uint8_t* o = other + uint64_t(x) * outPer;
                if (c.out.padByte)
                    *o++ = 0;
                // Associated alpha is blended onto white: a sample of 50 with alpha 100 gives 50 +
                // 155 = 205. The minimum keeps the sum within 255, and alpha 0 gives white.
                const unsigned alpha = (c.in.associatedAlpha && C + skip < inCh) ? px[C] : 255;
                for (unsigned k = 0; k < C; ++k) {
                    const unsigned v = px[k];
                    *o++ = c.in.associatedAlpha ? static_cast<uint8_t>(std::min(v, alpha) + 255 - alpha)
                                                : static_cast<uint8_t>(v);
                }
            }
            std::swap(cur, other);
            perPixel = outPer;
        }
        const uint64_t m = uint64_t(pixels) * perPixel;
        // Subtracting from 255 is right at reduced depths too, because scaling came earlier: 2-bit
        // 1 is 85, inverts to 170, and shifts down to 2.
        if ((c.in.photometric == 0 && c.out.photometric == 1) || (c.in.photometric == 1 && c.out.photometric == 0))
            for (uint64_t i = 0; i < m; ++i)
                cur[i] = static_cast<uint8_t>(255 - cur[i]);
        // Takes back the scaling by keeping the top bits. Palette indices were never scaled, so
        // they must not be shifted.
        if (c.out.bits < 8 && c.out.photometric != 3)
            for (uint64_t i = 0; i < m; ++i)
                cur[i] = static_cast<uint8_t>(cur[i] >> (8 - c.out.bits));
        if (c.lab && perPixel >= 3) {
            const bool alpha = c.in.associatedAlpha && perPixel >= 4;
            for (uint32_t x = 0; x < pixels; ++x) {
                uint8_t* px = cur + uint64_t(x) * perPixel;
                // Adding 128 turns the signed a and b samples into unsigned ones: -10, stored as
                // 246, becomes 118.
                if (!alpha) {
                    px[1] = static_cast<uint8_t>(px[1] + 128);
                    px[2] = static_cast<uint8_t>(px[2] + 128);
                } else {
                    // With alpha 255 the added terms are zero, so an opaque pixel comes out as in
                    // the branch above.
                    const unsigned av = px[3];
                    px[0] = static_cast<uint8_t>(px[0] + 255 - av);
                    px[1] = static_cast<uint8_t>((px[1] - 128) + (127 - av / 2));
                    px[2] = static_cast<uint8_t>((px[2] - 128) + (127 - av / 2));
                }
            }
        }
        // Runs from the end so that each left neighbour still has its original value: 10, 12, 15
        // becomes 10, 2, 3. Pack later masks negative results to the stored depth.
        if (c.differencingOut)
            for (uint64_t i = m; i-- > perPixel;)
                cur[i] = static_cast<uint8_t>(cur[i] - cur[i - perPixel]);
        uint8_t* dst = destination + uint64_t(r) * destinationStride;
        if (c.out.bits < 8) {
            Pack(cur, other, m, c.out.bits);
            std::memcpy(dst, other, static_cast<size_t>((m * c.out.bits + 7) / 8));
        } else {
            std::memcpy(dst, cur, static_cast<size_t>(m));
        }
    }
    return kImOk;
}

// Reports the output side of the converter. The size must match the value exactly, otherwise
// nothing is written. Keys are numbered separately from SetConversionOption: 3 is the output depth
// here but keepBits there. Ask after ConverterAllocate, which may still clear the pad flag.
uint16_t ConverterReport(const SampleConverter& c, uint16_t key, void* out, uint32_t size)
{
    auto put16 = [&](uint16_t v) -> uint16_t {
        if (size != 2)
            return kImBadLength;
        std::memcpy(out, &v, 2);
        return kImOk;
    };
    auto put32 = [&](uint32_t v) -> uint16_t {
        if (size != 4)
            return kImBadLength;
        std::memcpy(out, &v, 4);
        return kImOk;
    };
    switch (key) {
    case 3: return put16(c.out.bits);
    case 4: return put16(c.out.channels);
    case 5: return put32(c.out.padByte);
    // Nonzero only when bilevel samples are widened to bytes.
    case 8: return put32(c.in.bits == 1 && c.out.bits == 8);
    case 10: return put32(0);
    case 11: return put16(c.out.photometric);
    case 12: return put16(c.out.colourChannels);
    case 13: return put16(c.out.extraChannels);
    case 14: return put32(c.out.associatedAlpha);
    case 15: return put32(c.out.palette);
    default: return kImBadPixelKey;
    }
}

} // namespace tagwell::tiff

// Builds a gray ramp in three consecutive channels, the layout ConverterAllocate reads from a
// colour map. The caller releases it with ImDisposeGrayMap; on failure *map stays null.
extern "C" int16_t ImMkGrayMap(int16_t photometric, uint16_t entries, void** map)
{
    using namespace tagwell::tiff;
    *map = nullptr;
    auto* m = static_cast<uint16_t*>(MarkedHeapAlloc(size_t(entries) * 3 * 2));
    if (!m)
        return kImNoMemory;
    // A single entry would otherwise divide by zero.
    const uint32_t levels = entries > 1 ? entries - 1u : 1u;
    for (uint32_t i = 0; i < entries; ++i) {
        // Four entries give 0, 21845, 43690 and 65535, or the reverse unless photometric is 1.
        // Even with 65535 entries the product fits in 32 bits.
        const uint32_t up = (i * 65535u + levels / 2) / levels;
        const uint16_t v = static_cast<uint16_t>(photometric == 1 ? up : 65535u - up);
        m[i] = m[entries + i] = m[2 * size_t(entries) + i] = v;
    }
    *map = m;
    return 0;
}

// The map has to go back to the marked heap it came from, not to free or delete.
extern "C" int16_t ImDisposeGrayMap(void* map)
{
    tagwell::tiff::MarkedHeapFree(map);
    return 0;
}
