// PackBits decoding (TIFF 6.0 §9) of strips in memory, and the row-path
// reader that decodes packed rows straight from the file through a window.
#include "Required/Tagwell/tiff/PackBits.h"

#include "Required/Tagwell/tiff/ImageObject.h"
#include "Required/Tagwell/tiff/RowPath.h"
#include "Required/Tagwell/tiff/TiffErrors.h"

#include <cstring>

namespace tagwell::tiff {

// Expands PackBits rows, either a whole strip held in memory or single rows fetched from the file.
// Both ways end in PackBitsDecodeRow, which checks each packet against the end of the row and of
// the input before writing it. For the row path, PackBitsRowPathStart hangs its state on
// image->layout->rowPath, PackBitsReadRow hands ReadSequentialRow a decoding callback, and
// PackBitsRowPathStop takes the state down.
uint16_t PackBitsDecodeRow(const uint8_t** cursor, const uint8_t* end, uint8_t** output, uint32_t rowBytes)
{
    // Works on copies, so the caller's cursors move only once the whole row has decoded.
    const uint8_t* in = *cursor;
    uint8_t* out = *output;
    uint32_t done = 0;
    while (done < rowBytes) {
        if (in >= end)
            return kImPackBitsRowLength; // the data ends inside the row
        const int8_t n = static_cast<int8_t>(*in++);
        if (n == -128)
            return kImPackBitsMinus128;
        // A literal packet: n = 2 copies the next 3 bytes.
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
            // A repeat packet: 0xFE is n = -2 and writes the next byte 3 times. With -128 already
            // refused, run lies between 2 and 128.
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
    // The row decoder moves input and output on, so each row starts right where the last one
    // stopped; input left after the last row is ignored.
    for (uint32_t r = 0; r < rows; ++r) {
        const uint16_t err = PackBitsDecodeRow(&input, end, &output, rowBytes);
        if (err)
            return err == kImPackBitsOverrun || err == kImPackBitsMinus128 ? err : kImPackBitsRowLength;
    }
    return kImOk;
}

struct PackBitsRowState {
    SequentialRows rows;
};

uint16_t PackBitsRowPathStart(TiffImage* image)
{
    const uint64_t rowBytes =
        (uint64_t(image->derived.bits) * image->derived.width * image->derived.samplesPerPixel + 7) / 8;
    if (rowBytes > kMaxRowBytes)
        return kImNotSupported;
    auto* s = new (std::nothrow) PackBitsRowState;
    if (!s)
        return kImNoMemory;
    // The window minimum allows for a packed row longer than its plain one: 1000 bytes ask for
    // 1000 + 32 + 128 = 1160.
    const uint16_t err =
        SequentialRowsStart(image, s->rows, static_cast<uint32_t>(rowBytes), rowBytes + (rowBytes + 31) / 32 + 128);
    if (err) {
        delete s;
        return err;
    }
    image->layout->rowPath->packBits = s;
    return kImOk;
}

void PackBitsRowPathStop(TiffImage* image)
{
    // A reference, so that the null set below lands in the row path and a second stop finds
    // nothing to do.
    PackBitsRowState*& s = image->layout->rowPath->packBits;
    if (!s)
        return;
    SequentialRowsStop(s->rows);
    delete s;
    s = nullptr;
}

uint16_t PackBitsReadRow(TiffImage* image, uint32_t row, uint32_t byteOffset, uint32_t length, uint8_t* destination)
{
    PackBitsRowState* s = image->layout->rowPath->packBits;
    if (!s)
        return kImBadArgument;
    const uint32_t rowBytes = s->rows.rowBytes;
    return ReadSequentialRow(image, s->rows, row, byteOffset, length, destination,
                             [rowBytes](const uint8_t** in, const uint8_t* end, uint8_t* out, bool) {
                                 return PackBitsDecodeRow(in, end, &out, rowBytes);
                             });
}

} // namespace tagwell::tiff
