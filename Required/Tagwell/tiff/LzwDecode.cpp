// LZW decoding (TIFF 6.0 §13), the whole strip in one pass into the output.
// Codes are read most significant bit first; the width grows one code
// early, when the count of codes since Clear reaches 512, 1024 and 2048.
// Each string already stands in the output, so a code's string is one copy
// from where it was first written.
// Trap: the copies move whole words, so bytes past a string are written too;
// the strings after it overwrite them, and the fast copies run only while
// the output has room for the longest string and a spare block.
#include "Required/Tagwell/tiff/Lzw.h"

#include "Required/Tagwell/tiff/TiffErrors.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace tagwell::tiff {

namespace {

// 16 bytes from src to dst through a register: the two may overlap.
inline void Move16(uint8_t* dst, const uint8_t* src)
{
    uint8_t block[16];
    std::memcpy(block, src, 16);
    std::memcpy(dst, block, 16);
}

// n bytes from src to dst (src before dst) in 16-byte steps; up to 15 bytes
// past dst + n are written.
inline void CopyString(uint8_t* dst, const uint8_t* src, uint64_t n)
{
    for (uint64_t i = 0; i < n; i += 16)
        Move16(dst + i, src + i);
}

} // namespace

LzwDecodeState* LzwNewDecodeState()
{
    auto* state = new (std::nothrow) LzwDecodeState;
    if (state)
        for (uint32_t i = 0; i < 256; ++i)
            state->table[i] = {0, 1, i}; // the roots: one byte, their own
    return state;
}

void LzwFreeDecodeState(LzwDecodeState* state)
{
    delete state;
}

uint16_t LzwCodeMask(unsigned n)
{
    return n >= 16 ? 0xFFFF : static_cast<uint16_t>((1u << n) - 1);
}

namespace {

enum class Step { Define, Again, End, Fault };

// The decoder between codes: the width schedule, the next free entry and
// where the previous string was written, with its first eight bytes.
struct StripDecoder {
    LzwDecodeState::Entry* table;
    uint8_t* output;
    unsigned width = 9;
    uint32_t codesSeen = 258, limit = 512; // width schedule
    uint32_t next = 258; // next free table entry
    uint32_t prev = 0xFFFF;
    uint64_t prevAt = 0, prevLength = 0, prevHead = 0;
    uint64_t out = 0;

    // Clear, End, the width schedule and the first code after Clear are
    // taken here; Define says the code's string goes out. Every branch is
    // rarely taken.
    Step Take(uint32_t code)
    {
        if (code >= kLzwClear && code <= kLzwEnd) {
            if (code == kLzwEnd)
                return Step::End;
            width = 9;
            codesSeen = 258;
            limit = 512;
            next = 258;
            prev = 0xFFFF;
            return Step::Again;
        }
        if (++codesSeen == limit) {
            ++width;
            limit <<= 1;
            if (width == 13)
                return Step::Fault;
        }
        if (prev == 0xFFFF) {
            if (code > 255)
                return Step::Fault;
            prevAt = out;
            prevLength = 1;
            prevHead = code;
            output[out++] = static_cast<uint8_t>(code);
            prev = code;
            return Step::Again;
        }
        if (code > next || next >= kLzwTableSize)
            return Step::Fault;
        return Step::Define;
    }

    // Codes until End or a fault, or (Again) the end of the input or the
    // output. Fast runs while 8 bytes of input remain and the output has
    // room for the longest string and a spare block: a string, as a table
    // entry (the roots included), goes out as its head and, past eight
    // bytes, a copy from where it was first written. Otherwise reads and
    // copies are bounded by the ends. The input is read from bitPos on.
    template <bool Fast>
    [[gnu::always_inline]] Step Run(const uint8_t* input, uint32_t count, uint64_t capacity, uint64_t& bitPos)
    {
        const uint64_t totalBits = uint64_t(count) * 8;
        const uint64_t fastInput = count >= 8 ? (uint64_t(count) - 8) * 8 : 0;
        const uint64_t fastOutput = capacity > kLzwTableSize + 16 ? capacity - kLzwTableSize - 16 : 0;
        while (Fast ? out <= fastOutput && bitPos <= fastInput : out < capacity && bitPos + width <= totalBits) {
            uint64_t word = 0;
            if constexpr (Fast) {
                std::memcpy(&word, input + (bitPos >> 3), 8);
                word = __builtin_bswap64(word);
            } else {
                for (uint64_t i = bitPos >> 3, shift = 56; i < count && shift <= 56; ++i, shift -= 8)
                    word |= uint64_t(input[i]) << shift;
            }
            const uint32_t code = static_cast<uint32_t>((word << (bitPos & 7)) >> (64 - width));
            bitPos += width;
            const Step step = Take(code);
            if (step == Step::Again)
                continue;
            if (step != Step::Define)
                return step;
            // The new entry: the previous string and the first byte of this
            // one, which is where the previous string stands followed by this
            // string; for code = next the entry read is the new one.
            const uint64_t first = (code == next ? prevHead : table[code].head) & 0xFF;
            table[next] = {static_cast<uint32_t>(prevAt), static_cast<uint32_t>(prevLength + 1),
                prevLength < 8 ? prevHead | first << (8 * prevLength) : prevHead};
            const LzwDecodeState::Entry e = table[code];
            uint64_t n = e.length;
            if constexpr (Fast) {
                // The string being defined ends with its own first byte,
                // which the copy reads before it is written.
                std::memcpy(output + out, &e.head, 8);
                if (e.length > 8) {
                    CopyString(output + out + 8, output + e.offset + 8, e.length - 8);
                    if (code == next)
                        output[out + e.length - 1] = static_cast<uint8_t>(first);
                }
            } else {
                n = std::min<uint64_t>(e.length, capacity - out);
                if (code < 256) {
                    output[out] = static_cast<uint8_t>(code);
                } else if (code == next) {
                    const uint64_t head = std::min<uint64_t>(n, e.length - 1);
                    std::memmove(output + out, output + e.offset, head);
                    if (n > head)
                        output[out + head] = static_cast<uint8_t>(first);
                } else {
                    std::memcpy(output + out, output + e.offset, n);
                }
            }
            ++next;
            prevAt = out;
            prevLength = e.length;
            prevHead = e.head;
            prev = code;
            out += n;
        }
        return Step::Again;
    }
};

} // namespace

uint16_t LzwDecodeStrip(const uint8_t* input, uint32_t count, LzwDecodeState& state, uint64_t capacity,
                        uint8_t* output, uint64_t* produced)
{
    *produced = 0;
    // The first code must be Clear (when there is room for output at all);
    // a code cut by the end of the input is dropped.
    if (count < 2 || capacity == 0)
        return kImOk;
    if (((uint32_t(input[0]) << 8 | input[1]) >> 7) != kLzwClear)
        return kImLzwDecode;
    StripDecoder d{state.table, output};
    uint64_t bitPos = 9; // past the first Clear
    Step step = d.Run<true>(input, count, capacity, bitPos);
    if (step == Step::Again)
        step = d.Run<false>(input, count, capacity, bitPos);
    if (step == Step::Fault)
        return kImLzwDecode;
    *produced = d.out;
    return kImOk;
}

} // namespace tagwell::tiff
