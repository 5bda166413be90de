// Modified Huffman decoding (ITU-T T.4 §4.1.1): a 13-bit window indexes the
// lookup table of the current colour, one lookup per code. Bits past the end
// of the data read as zeros, which no code matches.
#include "Required/Tagwell/tiff/Ccitt.h"

#include "Required/Tagwell/tiff/ImageObject.h"
#include "Required/Tagwell/tiff/RowPath.h"
#include "Required/Tagwell/tiff/TiffErrors.h"

#include <cstring>
#include <new>

namespace tagwell::tiff {

namespace {
// Bits count from the top of each byte. Start 6, count 13 sets bits 6 and 7 singly, byte 1 whole,
// then bits 16 to 18 singly.
void SetBits(uint8_t* row, uint32_t start, uint32_t count)
{
    uint32_t end = start + count;
    while (start < end && (start & 7)) {
        row[start >> 3] |= static_cast<uint8_t>(0x80 >> (start & 7));
        ++start;
    }
    if (end - start >= 8) {
        std::memset(row + (start >> 3), 0xFF, (end - start) >> 3);
        start += (end - start) & ~7u;
    }
    while (start < end) {
        row[start >> 3] |= static_cast<uint8_t>(0x80 >> (start & 7));
        ++start;
    }
}
} // namespace

// The cursor moves only on success. Without write the codes are still checked and consumed, which
// lets a caller skip a row.
uint16_t CcittDecodeRow(const CcittTables& t, const uint8_t** cursor, const uint8_t* end, uint8_t* row,
                        uint32_t width, bool write)
{
    const uint8_t* in = *cursor;
    const uint64_t available = static_cast<uint64_t>(end - in) * 8;
    uint64_t bit = 0;
    // Three bytes always suffice: at most 7 bits of offset plus 13 of window make 20 of the 24. At
    // offset 3 the shift is 8.
    auto window = [&]() -> uint32_t {
        uint32_t w = 0;
        const uint64_t byte = bit >> 3;
        for (unsigned k = 0; k < 3; ++k)
            w = w << 8 | (byte + k < available / 8 ? in[byte + k] : 0u);
        return (w >> (11 - (bit & 7))) & 0x1FFF;
    };
    bool black = false;
    uint32_t position = 0;
    uint64_t run = 0;
    bool makeUpPending = false;
    // Position moves only at a terminating code, so a 64-pixel white row needs the code for 64 and
    // then the one for 0 before the loop ends.
    while (position < width || makeUpPending) {
        if (bit >= available)
            return kImBadCcittCode; // the row's codes run past the data
        const uint8_t n = (black ? t.blackLookup : t.whiteLookup)[window()];
        if (n == 0xFF)
            return kImBadCcittCode;
        bit += (black ? t.blackLengths : t.whiteLengths)[n];
        // Numbers from 64 up are make-up codes: 64 adds 64 pixels and 103 adds 2560. They
        // accumulate without changing colour, and checking each sum against width keeps run small
        // enough for the 32-bit casts below.
        if (n >= 64) {
            run += uint64_t(n - 63) * 64;
            makeUpPending = true;
            if (position + run > width)
                return kImBadCcittCode;
            continue;
        }
        run += n;
        if (position + run > width)
            return kImBadCcittCode; // a run past the row: damaged data
        // A run of 0 sets nothing but still switches colour, which is how a row starts black.
        if (write && black && run)
            SetBits(row, position, static_cast<uint32_t>(run));
        position += static_cast<uint32_t>(run);
        run = 0;
        makeUpPending = false;
        black = !black;
    }
    // The last code may have matched with the help of zeros supplied past the end; its length
    // shows that here. Otherwise the cursor rounds up to a byte, 17 bits consuming 3.
    if (bit > available)
        return kImBadCcittCode;
    *cursor = in + (bit + 7) / 8;
    return kImOk;
}

// Input itself serves as the cursor, so each row starts where the one before ended. An error
// leaves the rows already decoded in output.
uint16_t CcittDecodeStrip(const CcittTables& t, const uint8_t* input, uint64_t inputBytes, uint8_t* output,
                          uint32_t rows, uint32_t width, uint32_t rowBytes)
{
    const uint8_t* end = input + inputBytes;
    for (uint32_t r = 0; r < rows; ++r) {
        uint8_t* row = output + uint64_t(r) * rowBytes;
        std::memset(row, 0, rowBytes);
        const uint16_t err = CcittDecodeRow(t, &input, end, row, width, true);
        if (err)
            return err;
    }
    return kImOk;
}

// The tables belong to the library record and are only borrowed here, so they must outlive this
// state.
struct CcittRowState {
    const CcittTables* tables = nullptr;
    SequentialRows rows;
};

uint16_t CcittRowPathStart(TiffImage* image)
{
    if (uint32_t(image->derived.bits) * image->derived.samplesPerPixel != 1)
        return kImCcittNeedsBilevel;
    uint16_t err;
    const CcittTables* t = CcittTablesFor(image, &err);
    if (!t)
        return err;
    auto* s = new (std::nothrow) CcittRowState;
    if (!s)
        return kImNoMemory;
    const uint64_t width = image->derived.width;
    s->tables = t;
    // The last argument is 4.5 bits a pixel in whole bytes: width 1728 gives 972, against a
    // decoded row of 216. The 64-bit width keeps the product from overflowing.
    err = SequentialRowsStart(image, s->rows, static_cast<uint32_t>((width + 7) / 8), ((9 * width + 1) / 2 + 7) / 8);
    if (err) {
        delete s;
        return err;
    }
    image->layout->rowPath->ccitt = s;
    return kImOk;
}

// The reference clears the image's own pointer, so a second stop, or one without a start, does
// nothing.
void CcittRowPathStop(TiffImage* image)
{
    CcittRowState*& s = image->layout->rowPath->ccitt;
    if (!s)
        return;
    SequentialRowsStop(s->rows);
    delete s;
    s = nullptr;
}

uint16_t CcittReadRow(TiffImage* image, uint32_t row, uint32_t byteOffset, uint32_t length, uint8_t* destination)
{
    CcittRowState* s = image->layout->rowPath->ccitt;
    if (!s)
        return kImBadArgument;
    const CcittTables& t = *s->tables;
    const uint32_t width = image->derived.width, rowBytes = s->rows.rowBytes;
    return ReadSequentialRow(image, s->rows, row, byteOffset, length, destination,
                             [&](const uint8_t** in, const uint8_t* end, uint8_t* out, bool wanted) {
                                 // Decoding only sets black bits, so old contents must be cleared
                                 // first; a row that is not wanted leaves out untouched.
                                 if (wanted)
                                     std::memset(out, 0, rowBytes);
                                 return CcittDecodeRow(t, in, end, out, width, wanted);
                             });
}

} // namespace tagwell::tiff
