// PackBits decoding (TIFF 6.0 §9) of strips in memory, and the row-path
// reader that decodes packed rows straight from the file through a window.
#include "tiff/PackBits.h"

#include "tiff/ImageObject.h"
#include "tiff/RowPath.h"
#include "tiff/TiffErrors.h"

#include <cstring>

namespace tagwell::tiff {

uint16_t PackBitsDecodeRow(const uint8_t** cursor, const uint8_t* end, uint8_t** output, uint32_t rowBytes)
{
    const uint8_t* in = *cursor;
    uint8_t* out = *output;
    uint32_t done = 0;
    while (done < rowBytes) {
        if (in >= end)
            return kImPackBitsRowLength; // the data ends inside the row
        const int8_t n = static_cast<int8_t>(*in++);
        if (n == -128)
            return kImPackBitsMinus128;
        if (n >= 0) {
            const uint32_t run = uint32_t(n) + 1;
            if (done + run > rowBytes)
                return kImPackBitsOverrun;
            if (uint64_t(end - in) < run)
                return kImPackBitsRowLength;
            std::memcpy(out + done, in, run);
            in += run;
            done += run;
        } else {
            const uint32_t run = uint32_t(1 - n);
            if (done + run > rowBytes)
                return kImPackBitsOverrun;
            if (in >= end)
                return kImPackBitsRowLength;
            std::memset(out + done, *in++, run);
            done += run;
        }
    }
    *cursor = in;
    *output = out + rowBytes;
    return kImOk;
}

uint16_t PackBitsDecodeStrip(const uint8_t* input, uint64_t inputBytes, uint8_t* output, uint32_t rowBytes,
                             uint32_t rows)
{
    const uint8_t* end = input + inputBytes;
    for (uint32_t r = 0; r < rows; ++r) {
        const uint16_t err = PackBitsDecodeRow(&input, end, &output, rowBytes);
        if (err)
            return err == kImPackBitsOverrun || err == kImPackBitsMinus128 ? err : kImPackBitsRowLength;
    }
    return kImOk;
}

struct PackBitsRowState {
    WindowReader reader;
    uint8_t* row = nullptr;
    uint32_t rowBytes = 0;
    uint32_t nextRow = 0xFFFFFFFF;
    uint64_t offset = 0;
    uint32_t strip = 0xFFFFFFFF;
};

uint16_t PackBitsRowPathStart(TiffImage* image)
{
    const uint64_t rowBytes = (uint64_t(image->derived.bits) * image->derived.width * image->derived.samplesPerPixel + 7) / 8;
    if (rowBytes > kMaxRowBytes)
        return kImNotSupported;
    auto* s = new (std::nothrow) PackBitsRowState;
    if (!s)
        return kImNoMemory;
    s->rowBytes = static_cast<uint32_t>(rowBytes);
    s->row = new (std::nothrow) uint8_t[rowBytes + 129];
    s->reader.io = image->io;
    s->reader.multiplier = 4;
    s->reader.minimum = static_cast<uint32_t>(rowBytes + (rowBytes + 31) / 32 + 128);
    if (!s->row || WindowReaderStart(s->reader)) {
        delete[] s->row;
        delete s;
        return kImNoMemory;
    }
    image->layout->rowPath->packBits = s;
    return kImOk;
}

void PackBitsRowPathStop(TiffImage* image)
{
    PackBitsRowState*& s = image->layout->rowPath->packBits;
    if (!s)
        return;
    WindowReaderStop(s->reader);
    delete[] s->row;
    delete s;
    s = nullptr;
}

uint16_t PackBitsReadRow(TiffImage* image, uint32_t row, uint32_t byteOffset, uint32_t length, uint8_t* destination)
{
    PackBitsRowState* s = image->layout->rowPath->packBits;
    if (!s)
        return kImBadArgument;
    if (uint64_t(byteOffset) + length > s->rowBytes)
        return kImBadArgument;
    const uint32_t rps = image->derived.rowsPerStrip ? image->derived.rowsPerStrip : 1;
    const uint32_t strip = row / rps;
    if (strip != s->strip || row < s->nextRow || s->nextRow == 0xFFFFFFFF) {
        if (strip >= static_cast<uint32_t>(ImGetTagSize(image, tag::StripOffsets) / 4 + 1))
            return kImRowOutside;
        s->nextRow = strip * rps;
        TField f;
        (void)ImGetTag(image, tag::StripOffsets, &f);
        if (!f.present || strip >= f.count)
            return kImRowOutside;
        s->offset = TfGetAsADWord(image, &f, int(strip));
        s->strip = strip;
    }
    while (s->nextRow <= row) {
        s->reader.position = s->offset;
        uint16_t err = WindowReaderFill(s->reader);
        if (err)
            return err;
        const uint8_t* in = s->reader.buffer + s->reader.offset;
        const uint8_t* end = s->reader.buffer + s->reader.valid;
        const uint8_t* start = in;
        uint8_t* out = s->row;
        err = PackBitsDecodeRow(&in, end, &out, s->rowBytes);
        if (err) {
            s->strip = 0xFFFFFFFF;
            return err;
        }
        s->offset += uint64_t(in - start);
        ++s->nextRow;
    }
    std::memcpy(destination, s->row + byteOffset, length);
    return kImOk;
}

} // namespace tagwell::tiff
