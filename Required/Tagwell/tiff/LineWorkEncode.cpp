// Line-work encoding: runs of equal indices in pieces of at most 65535, a
// piece under 256 as index and count, a longer one as index, 0 and a 16-bit
// big-endian count; both markers written as 0x00 0x00.
#include "Required/Tagwell/tiff/LineWork.h"

#include "Required/Tagwell/tiff/CodeOutput.h"
#include "Required/Tagwell/tiff/TiffErrors.h"

namespace tagwell::tiff {

uint64_t LineWorkRowWorstCase(uint32_t width)
{
    return 2 * uint64_t(width) + 4;
}

uint16_t LineWorkEncodeStrip(const uint8_t* input, uint8_t* output, uint64_t capacity, uint32_t rows,
                             uint32_t rowLength, uint32_t inputStride, uint64_t* length)
{
    *length = 0;
    ByteOutput out(output, capacity);
    auto put = [&](uint8_t b) { return out.Byte(b); };
    for (uint32_t r = 0; r < rows; ++r) {
        const uint8_t* row = input + uint64_t(r) * inputStride;
        if (!put(0) || !put(0))
            return kImNotSupported;
        for (uint32_t x = 0; x < rowLength;) {
            uint32_t run = 1;
            while (x + run < rowLength && row[x + run] == row[x])
                ++run;
            for (uint32_t left = run; left;) {
                const uint32_t piece = left > 65535 ? 65535 : left;
                bool ok = put(row[x]);
                if (piece < 256)
                    ok = ok && put(static_cast<uint8_t>(piece));
                else
                    ok = ok && put(0) && put(static_cast<uint8_t>(piece >> 8)) && put(static_cast<uint8_t>(piece));
                if (!ok)
                    return kImNotSupported;
                left -= piece;
            }
            x += run;
        }
        if (!put(0) || !put(0))
            return kImNotSupported;
    }
    *length = out.Length();
    return kImOk;
}

} // namespace tagwell::tiff
