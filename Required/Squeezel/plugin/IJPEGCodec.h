// The JPEG codec plug-in's two services, reached by ID through the host's
// CreateObject: the decoder (class and interface 0x1c02) turns a JPEG stream
// read from a host stream into rows of 8-bit samples, the encoder (class
// and interface 0x1c01) writes rows as a JPEG stream. Rows are packed, each
// width x components bytes with a pixel's components interleaved.
#pragma once

#include "Platform/Public/IZelStream.h"

#include <cstdint>

constexpr ClassID kJPEGEncoderBoss{0x1c01};
constexpr ClassID kJPEGDecoderBoss{0x1c02};

// Filled by IJPEGDecoder::Open. components is a request on entry: 5 asks for
// the components as stored, anything else for YCbCr -> RGB (3) or
// YCCK -> CMYK (4). The two blocks belong to the decoder and are valid until
// its Close.
struct JPEGImageInfo {
    uint16_t width = 0;
    uint16_t height = 0;
    int16_t components = 0;
    int16_t frameKind = 0; // 0 baseline, 1 extended sequential, 2 progressive
    int32_t resolution = 0; // pixels per inch, 16.16 fixed point
    const uint8_t* resources = nullptr; // image resource blocks, or null
    int32_t resourcesLength = 0;
    const uint8_t* profile = nullptr;   // ICC profile, or null
    int32_t profileLength = 0;
};

class IJPEGDecoder : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0x1c02};
    // 3: reads the header; kFalse when it cannot (the host's global error
    // code then says why, when the data were at fault).
    virtual bool16 Open(JPEGImageInfo* info, IZelStream* stream) = 0;
    // 4: the next rows; kFalse when they could not all be delivered.
    virtual bool16 ReadRows(uint8_t* buffer, int32_t rows) = 0;
    virtual bool16 Close() = 0; // 5

protected:
    ~IJPEGDecoder() = default;
};

struct JPEGWriteInfo {
    int16_t xDensity = 0; // pixels per inch, written into the JFIF segment
    int16_t yDensity = 0;
    uint16_t width = 0;
    uint16_t height = 0;
    int16_t components = 0; // 1 grey, 3 RGB (stored as YCbCr), 4 CMYK (YCCK)
    const uint8_t* resources = nullptr; // image resource blocks, or null
    int32_t resourcesLength = 0;
    int32_t quality = 0; // -2 (finest) .. 8 (coarsest)
    uint8_t mode = 0;    // 0 baseline, 1 baseline or extended, 2 progressive
};

class IJPEGEncoder : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0x1c01};
    // 3: writes the headers; kFalse for components other than 1, 3, 4, a
    // quality outside -2..8, or when the stream takes nothing.
    virtual bool16 Open(const JPEGWriteInfo* info, IZelStream* stream) = 0;
    virtual bool16 WriteRows(const uint8_t* buffer, int32_t rows) = 0; // 4
    // 5: ends the stream; kFalse when anything failed, its end included.
    virtual bool16 Close() = 0;

protected:
    ~IJPEGEncoder() = default;
};
