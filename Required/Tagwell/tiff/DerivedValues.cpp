// ImCalcDerivedValues: the layout values of an image taken from its tags once,
// checked, with two repairs (Indexed added to palette images, ColorMap removed
// from gray ones).
#include "Required/Tagwell/tiff/ImageObject.h"
#include "Required/Tagwell/tiff/TiffErrors.h"

#include <cstring>
#include <vector>

namespace tagwell::tiff {

namespace {
// Photometric 0 and 1 expect one channel, or three when indexed and grayColorMap are both set.
// Photometric 5 (separated) takes its count from NumberOfInks, and the remaining values, palette
// included, expect three.
uint16_t ExpectedChannels(const DerivedValues& d)
{
    switch (d.photometric) {
    case 0:
    case 1: return (d.indexed && d.grayColorMap) ? 3 : 1;
    case 5: return d.inks;
    default: return 3;
    }
}

// A photometric value without a case accepts no depth. Zero passes the `<= 8` tests, so the caller
// must refuse bits == 0 first, as ImCalcDerivedValues does.
bool AcceptedBits(uint16_t photometric, uint16_t bits)
{
    switch (photometric) {
    case 0:
    case 1: return bits == 1 || bits == 2 || bits == 4 || bits == 6 || bits == 8 || bits == 16;
    case 2:
    case 5: return bits <= 8 || bits == 16;
    case 3: return bits == 1 || bits == 2 || bits == 4 || bits == 6 || bits == 8;
    case 8:
    case 9: return bits <= 8;
    default: return false;
    }
}

// Whether the three planes of the ColorMap are equal over 2^bits entries.
bool GrayColorMap(TiffImage* image, uint16_t bits)
{
    TField f;
    // Type 3 is SHORT, which the cast to uint16_t below relies on.
    if (ImGetTag(image, tag::ColorMap, &f) || !f.present || f.type != 3)
        return false;
    void* data;
    if (TfLock(&f, &data))
        return false;
    const auto* map = static_cast<const uint16_t*>(data);
    // The map holds its three planes one after another: with 4 bits and a count of 48, plane is 16
    // and entry 0 is compared at indexes 0, 16 and 32.
    const uint32_t plane = f.count / 3;
    // Taking the smaller of 2^bits and plane keeps index 2 * plane + i inside a short map. The
    // test for 32 keeps the shift defined.
    const uint32_t entries = std::min<uint32_t>(bits < 32 ? (1u << bits) : plane, plane);
    bool gray = true;
    for (uint32_t i = 0; i < entries && gray; ++i)
        gray = map[i] == map[plane + i] && map[i] == map[2 * plane + i];
    TfUnlock(&f);
    return gray;
}
} // namespace

} // namespace tagwell::tiff

using namespace tagwell::tiff;

// Tag values go straight into image->derived before they are checked, so they stay there after an
// error return. The first check that fails decides the code.
extern "C" int16_t ImCalcDerivedValues(void* p)
{
    TiffImage* image = AsImage(p);
    if (!image)
        return kImBadArgument;
    DerivedValues& d = image->derived;
    d.bits = ImGetWord(image, tag::BitsPerSample);
    d.samplesPerPixel = ImGetWord(image, tag::SamplesPerPixel);
    d.planar = ImGetWord(image, tag::PlanarConfiguration);
    d.photometric = ImGetWord(image, tag::Photometric);
    d.indexed = ImGetWord(image, tag::Indexed);
    d.compression = ImGetWord(image, tag::Compression);
    d.predictor = ImGetWord(image, tag::Predictor);
    d.inks = ImGetWord(image, tag::NumberOfInks);
    d.inkSet = ImGetWord(image, tag::InkSet);
    d.rowsPerStrip = ImGetDWord(image, tag::RowsPerStrip);
    d.width = ImGetDWord(image, tag::ImageWidth);
    d.length = ImGetDWord(image, tag::ImageLength);
    d.tileWidth = ImGetDWord(image, tag::TileWidth);
    d.tileLength = ImGetDWord(image, tag::TileLength);
    d.xResolution = ImGetDouble(image, tag::XResolution);
    d.yResolution = ImGetDouble(image, tag::YResolution);
    d.lab = false;

    const bool palette = ImTagExists(image, tag::ColorMap) || ImTagExists(image, tag::ColorTable);
    if (palette && !ImTagExists(image, tag::Indexed) && d.photometric != 0 && d.photometric != 1) {
        const uint16_t one = 1;
        (void)ImSetTagInternal(image, tag::Indexed, 3, 1, &one);
        // The field was read before the tag was added, so it has to be brought in line by hand.
        d.indexed = 1;
    }
    // Only a ColorMap triggers this; a gray image with just a ColorTable keeps its tags.
    if (ImTagExists(image, tag::ColorMap) && (d.photometric == 0 || d.photometric == 1)) {
        (void)ImDeleteTag(image, tag::ColorMap);
        (void)ImDeleteTag(image, tag::Indexed);
        d.indexed = 0;
    }
    if (d.photometric == 8)
        d.lab = true;
    if (d.width == 0)
        return kImNoWidth;
    if (d.length == 0)
        return kImNoLength;
    if (d.samplesPerPixel == 0)
        return kImBadSamples;
    if (d.bits == 0)
        return kImBadBits;
    TField bitsField;
    // One depth is kept for the whole image, so depths of 8, 8, 8 pass and 8, 8, 4 fail. Values
    // beyond SamplesPerPixel are not compared.
    if (d.samplesPerPixel > 1 && ImGetTag(image, tag::BitsPerSample, &bitsField) == 0 && bitsField.present &&
        bitsField.count > 1) {
        for (uint32_t i = 1; i < bitsField.count && i < d.samplesPerPixel; ++i)
            if (TfGetAsAWord(image, &bitsField, int(i)) != d.bits)
                return kImBitsDiffer;
    }
    if (d.photometric == 3) {
        TField map;
        if (ImGetTag(image, tag::ColorMap, &map) || !map.present)
            return kImNoColorMap;
        // At 4 bits up to 3 * 16 = 48 values are accepted, and a shorter map passes too. The limit
        // of 16 keeps the shift in range.
        if (d.bits <= 16 && map.count > 3u * (1u << d.bits))
            return kImColorMapTooLong;
    }
    // YCbCr is taken only with compression 7 (JPEG). It has its own branch because AcceptedBits
    // would refuse it at any depth.
    if (d.photometric == 6) {
        if (d.compression != 7)
            return kImBadPhotometric;
    } else if (d.photometric == 4 || d.photometric == 7 || d.photometric > 9) {
        return kImBadPhotometric;
    } else if (!AcceptedBits(d.photometric, d.bits)) {
        return kImBadBits;
    }
    if (ImTagExists(image, tag::TileByteCounts) && ImTagExists(image, tag::StripByteCounts))
        return kImByteCountCount;

    const uint16_t extra = IGExtraSamples(image);
    // Four samples with one extra leave three colour samples. The comparison stops the unsigned
    // subtraction from wrapping when extra is the larger.
    d.colourSamples = d.samplesPerPixel > extra ? static_cast<uint16_t>(d.samplesPerPixel - extra) : 0;
    d.expectedChannels = ExpectedChannels(d);
    TField extraField;
    if (ImGetTag(image, tag::ExtraSamples, &extraField) == 0 && extraField.present) {
        d.extraSamples = static_cast<uint16_t>(d.samplesPerPixel - d.colourSamples);
        d.firstExtraKind = TfGetAsWord(image, &extraField);
    } else {
        // Without the tag the surplus samples still count as extra, but with a warning and kind 0.
        if (d.samplesPerPixel > d.colourSamples)
            AddWarning(image, kImWarnExtraSamples);
        d.extraSamples = static_cast<uint16_t>(d.samplesPerPixel - d.colourSamples);
        d.firstExtraKind = 0;
    }
    if (d.photometric == 0 || d.photometric == 1)
        d.grayColorMap = true;
    else if (d.photometric == 3 || (d.photometric == 2 && ImTagExists(image, tag::ColorMap)))
        d.grayColorMap = GrayColorMap(image, d.bits);
    else
        d.grayColorMap = false;
    return kImOk;
}
