// Modified Huffman encoding (ITU-T T.4 §4.1.1) of bilevel rows, 1 = black.
// Each row starts with a white run (0 when the row starts black) and ends on
// a byte boundary.
#include "Required/Tagwell/tiff/Ccitt.h"

#include "Required/Tagwell/tiff/CodeOutput.h"
#include "Required/Tagwell/tiff/TiffErrors.h"

#include <cstring>

namespace tagwell::tiff {

namespace {
// Stops at width, so padding bits never lengthen a run. It answers 0 when the first pixel has the
// other colour, giving the white 0 that opens a black row.
uint32_t RunLength(const uint8_t* row, uint32_t from, uint32_t width, bool black)
{
    uint32_t x = from;
    while (x < width) {
        const bool bit = (row[x >> 3] >> (7 - (x & 7))) & 1;
        if (bit != black)
            break;
        ++x;
    }
    return x - from;
}
} // namespace

// On entry *length is the output's capacity, on success the bytes written; after an overflow it
// stays 0.
uint16_t CcittEncodeStrip(const CcittTables& t, uint32_t rows, uint32_t width, const uint8_t* input,
                          uint32_t rowStride, uint8_t* output, uint64_t* length)
{
    const uint64_t capacity = *length;
    *length = 0;
    if (capacity)
        std::memset(output, 0, capacity);
    BitOutput out(output, capacity);
    for (uint32_t r = 0; r < rows; ++r) {
        const uint8_t* row = input + uint64_t(r) * rowStride;
        bool black = false;
        // The second condition lets a row of width 0 in once, to emit a single white run of 0.
        for (uint32_t x = 0; x < width || (x == 0 && width == 0);) {
            uint32_t run = RunLength(row, x, width, black);
            x += run;
            const uint8_t* values = black ? t.blackValues : t.whiteValues;
            const uint8_t* lengths = black ? t.blackLengths : t.whiteLengths;
            auto emit = [&](unsigned n) { return out.Put(values[n], lengths[n]); };
            bool ok = true;
            // A run of 5200 becomes 2560, 2560, 64 and 16. Exactly 2560 is left to the next step,
            // where 2560 / 64 + 63 is also 103.
            while (ok && run > 2560) {
                ok = emit(103);
                run -= 2560;
            }
            if (ok && run >= 64) {
                ok = emit(run / 64 + 63);
                run %= 64;
            }
            // The terminating code is written even for 0, since make-up codes alone do not end a
            // run: 128 pixels are code 65, then code 0.
            if (!ok || !emit(run))
                return kImCcittOverflow;
            black = !black;
            if (width == 0)
                break;
        }
        if (!out.AlignByte())
            return kImCcittOverflow;
    }
    *length = out.Length();
    return kImOk;
}

} // namespace tagwell::tiff
