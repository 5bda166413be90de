// PackBits encoding (TIFF 6.0 §9): each row cut into chunks of at most 127
// bytes; within a chunk, runs of 3 or more become repeats, single bytes
// literals, and runs of 2 stay repeats unless a literal can absorb them.
#include "Required/Tagwell/tiff/PackBits.h"

#include "Required/Tagwell/tiff/CodeOutput.h"
#include "Required/Tagwell/tiff/TiffErrors.h"

#include <cstring>
#include <vector>

namespace tagwell::tiff {

namespace {
// Packs rows into PackBits bytes. PackBitsEncodeStrip cuts each row into chunks, EncodeChunk
// splits a chunk into runs of equal bytes and holds short ones back until it knows how to write
// them, and Repeat writes a run as the count byte 1 - run and the value, so 3 equal bytes start
// with 0xFE. The output goes through one ByteOutput, and a false from it stops the encoding.
bool Repeat(ByteOutput& out, uint8_t value, uint32_t run)
{
    return out.Byte(static_cast<uint8_t>(1 - int(run))) && out.Byte(value);
}

// One chunk of at most 127 bytes.
bool EncodeChunk(ByteOutput& out, const uint8_t* p, uint32_t n)
{
    // kLiteral holds bytes not yet written, kPairs holds runs of 2 that may still join a literal,
    // kNone holds nothing. A chunk of 127 bytes can gather at most 127 literals or 63 pairs, which
    // both buffers can take.
    enum { kNone, kLiteral, kPairs } state = kNone;
    uint8_t literal[128];
    uint32_t literalLength = 0;
    uint8_t pairs[64];
    uint32_t pairCount = 0;
    auto flushLiteral = [&] {
        // The count byte is the length less one: 5 bytes start with 4. It runs only in state
        // kLiteral, where at least one byte is held, so the subtraction cannot wrap.
        const bool ok = out.Byte(static_cast<uint8_t>(literalLength - 1)) && out.Bytes(literal, literalLength);
        literalLength = 0;
        return ok;
    };
    auto flushPairs = [&] {
        for (uint32_t i = 0; i < pairCount; ++i)
            if (!Repeat(out, pairs[i], 2))
                return false;
        pairCount = 0;
        return true;
    };
    for (uint32_t i = 0; i < n;) {
        uint32_t run = 1;
        while (i + run < n && p[i + run] == p[i])
            ++run;
        const uint8_t v = p[i];
        i += run;
        switch (state) {
        case kNone:
            if (run == 1) {
                literal[literalLength++] = v;
                state = kLiteral;
            } else if (run == 2) {
                pairs[pairCount++] = v;
                state = kPairs;
            } else if (!Repeat(out, v, run)) {
                return false;
            }
            break;
        case kLiteral:
            // A pair costs 2 bytes inside the literal or as a repeat, but leaving the literal
            // could cost another count byte afterwards.
            if (run <= 2) {
                for (uint32_t k = 0; k < run; ++k)
                    literal[literalLength++] = v;
            } else {
                if (!flushLiteral() || !Repeat(out, v, run))
                    return false;
                state = kNone;
            }
            break;
        case kPairs:
            if (run == 1) {
                // The single byte needs a literal anyway, so the held pairs move into it in order:
                // A A B becomes 02 A A B, and singles that follow add no further count byte.
                for (uint32_t k = 0; k < pairCount; ++k) {
                    literal[literalLength++] = pairs[k];
                    literal[literalLength++] = pairs[k];
                }
                pairCount = 0;
                literal[literalLength++] = v;
                state = kLiteral;
            } else if (run == 2) {
                pairs[pairCount++] = v;
            } else {
                if (!flushPairs() || !Repeat(out, v, run))
                    return false;
                state = kNone;
            }
            break;
        }
    }
    if (state == kLiteral)
        return flushLiteral();
    if (state == kPairs)
        return flushPairs();
    return true;
}
} // namespace

uint64_t PackBitsRowWorstCase(uint32_t rowBytes)
{
    // One count byte for each started chunk of 127 and one to spare: 200 bytes give 200 + 2 + 1 =
    // 203.
    return uint64_t(rowBytes) + (uint64_t(rowBytes) + 126) / 127 + 1;
}

uint16_t PackBitsEncodeStrip(const uint8_t* input, uint8_t* output, uint64_t capacity, uint32_t rows,
                             uint32_t rowBytes, uint32_t inputStride, uint64_t* length)
{
    *length = 0;
    ByteOutput out(output, capacity);
    for (uint32_t r = 0; r < rows; ++r) {
        const uint8_t* row = input + uint64_t(r) * inputStride;
        for (uint32_t done = 0; done < rowBytes;) {
            const uint32_t chunk = std::min<uint32_t>(127, rowBytes - done);
            if (!EncodeChunk(out, row + done, chunk))
                return kImNotSupported;
            done += chunk;
        }
    }
    *length = out.Length();
    return kImOk;
}

} // namespace tagwell::tiff
