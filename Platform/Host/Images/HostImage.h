// A placed image as the host holds it: its attributes and its pixels, one
// buffer of interleaved samples (layout 1) or one buffer per sample (layout
// 2), rows top to bottom, each rowBytes long.
#pragma once

#include "Platform/Public/IImageFormats.h"
#include "Platform/Public/InterfacePtr.h"

#include <cstdint>
#include <vector>

namespace host {

struct ImageShape {
    int32_t width = 0;
    int32_t height = 0;
    int32_t samples = 0; // per pixel
    int32_t bits = 0;    // per sample
    int32_t layout = 1;
    int32_t colorSpace = 0;

    int32_t Planes() const { return layout == 2 ? samples : 1; }
    // One row of one buffer.
    uint64_t RowBytes() const
    {
        const uint64_t perPixel = layout == 2 ? 1 : uint64_t(samples);
        return (perPixel * uint64_t(width) * uint64_t(bits) + 7) / 8;
    }
    // Read from the attributes 100-110; false when they do not describe an
    // image (sizes of 0 or beyond 2^31, bits outside 1-16, no samples).
    bool From(IImageAttributeList* attributes);
};

// Where placed rows go. The host image keeps them; a consumer that only
// looks at them (or drops them) hands out one band buffer again and again.
class RowSink {
public:
    virtual ~RowSink() = default;
    // Called once the image's shape is known; false refuses it.
    virtual bool Begin(const ImageShape& shape) = 0;
    // Room for `rows` rows of `plane` from `firstRow`, rowBytes apart; null
    // when there is none.
    virtual uint8_t* Rows(int32_t plane, int32_t firstRow, int32_t rows, int32_t* rowBytes) = 0;
    // The rows handed out last are filled.
    virtual void Filled(int32_t plane, int32_t firstRow, int32_t rows) { (void)plane, (void)firstRow, (void)rows; }
};

class HostImage final : public RowSink {
public:
    ImageShape shape;
    InterfacePtr<IImageAttributeList> attributes;
    std::vector<std::vector<uint8_t>> planes;

    bool Begin(const ImageShape& s) override;
    uint8_t* Rows(int32_t plane, int32_t firstRow, int32_t rows, int32_t* rowBytes) override;
    const uint8_t* Row(int32_t plane, int32_t row) const
    {
        return planes[size_t(plane)].data() + uint64_t(row) * shape.RowBytes();
    }
};

} // namespace host
