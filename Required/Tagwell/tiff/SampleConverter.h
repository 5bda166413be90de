// SampleConverter: turns rows of one sample format into another: unpacks 1..8
// or 16-bit samples, undoes or applies horizontal differencing (TIFF 6.0 §14),
// scales sub-byte samples, expands palettes, drops extra samples (associated
// alpha composited over white), inverts gray, re-signs CIE L*a*b* and packs.
// Built once per started image, then used for any number of rows.
#pragma once

#include <cstdint>

namespace tagwell::tiff {

// The conversion options of ImViSet / ImDRdSet (keys 2..8 and 14).
struct ConversionOptions {
    uint32_t force8Bits = 0;      // 2
    uint32_t keepBits = 0;        // 3
    uint32_t grayWhiteIsZero = 0; // 4
    uint32_t grayBlackIsZero = 0; // 5
    uint32_t evenRows = 0;        // 6
    uint32_t padByte = 0;         // 7
    uint32_t dropExtras = 0;      // 8
    uint32_t expandPalette = 0;   // 14
};

// Sets an option by key; 0x2A4E for another key.
[[nodiscard]] uint16_t SetConversionOption(ConversionOptions& options, uint16_t key, uint32_t value);

struct SampleConverter {
    uint32_t ready = 0;
    uint32_t identity = 0;
    uint32_t pixelsPerRow = 0;
    uint32_t expandPalette = 0;
    uint32_t lab = 0;
    uint32_t dropExtras = 0;
    uint16_t byteOrder = 0;
    struct Format {
        uint16_t bits = 0;
        uint16_t channels = 0;
        uint16_t photometric = 0;
        uint32_t padByte = 0;
        uint16_t colourChannels = 0;
        uint16_t extraChannels = 0;
        uint32_t associatedAlpha = 0;
        uint32_t palette = 0;
    } in, out;
    uint32_t differencingIn = 0;
    uint32_t differencingOut = 0;
    uint32_t option6 = 0;
    uint32_t paletteEntries = 0;
    uint16_t paletteChannels = 0;
    uint8_t* rowA = nullptr;
    uint8_t* rowB = nullptr;
    uint64_t workRowBytes = 0;
    uint8_t* scale = nullptr;
    uint16_t* palette = nullptr;
};

struct TiffImage;

// File to cache (source null, options of ImViSet) or cache to caller (the
// source's output as input, options of ImDRdSet).
[[nodiscard]] uint16_t ConverterSetup(SampleConverter& c, const SampleConverter* source, TiffImage* image);
// Cache back to file: the reverse of a file-to-cache converter, with
// differencing applied when the image has Predictor 2.
[[nodiscard]] uint16_t ConverterSetupToFile(SampleConverter& c, const SampleConverter& fileToCache,
                                            TiffImage* image);
[[nodiscard]] uint16_t ConverterAllocate(SampleConverter& c, TiffImage* image);
[[nodiscard]] uint16_t ConvertRows(SampleConverter& c, uint32_t rows, const uint8_t* source, uint8_t* destination,
                                   uint32_t pixels, uint32_t sourceStride, uint32_t destinationStride);
void ConverterFree(SampleConverter& c);
[[nodiscard]] uint16_t ConverterReport(const SampleConverter& c, uint16_t key, void* out, uint32_t size);

// Bytes of a row of `pixels` in the converter's input or output format.
uint64_t InputRowBytes(const SampleConverter& c, uint32_t pixels);
uint64_t OutputRowBytes(const SampleConverter& c, uint32_t pixels);

} // namespace tagwell::tiff
