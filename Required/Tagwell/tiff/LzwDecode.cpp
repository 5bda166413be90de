// LZW decoding (TIFF 6.0 §13). Codes are read most significant bit first; the
// width grows one code early, when the count of codes since Clear reaches
// 512, 1024 and 2048. Strings are written backwards along their prefix chain.
#include "Required/Tagwell/tiff/Lzw.h"

#include "Required/Tagwell/tiff/TiffErrors.h"

#include <algorithm>

#include <cstring>
#include <new>

namespace tagwell::tiff {

LzwDecodeState* LzwNewDecodeState()
{
    return new (std::nothrow) LzwDecodeState;
}

void LzwFreeDecodeState(LzwDecodeState* state)
{
    delete state;
}

uint16_t LzwCodeMask(unsigned n)
{
    return n >= 16 ? 0xFFFF : static_cast<uint16_t>((1u << n) - 1);
}

uint16_t LzwDecodeStrip(const uint8_t* input, uint32_t count, LzwDecodeState& state, uint64_t capacity,
                        uint8_t* output, uint64_t* produced)
{
    *produced = 0;
    LzwDecodeState::Entry* table = state.table;
    const uint64_t totalBits = uint64_t(count) * 8;
    uint64_t bitPos = 0;
    uint64_t acc = 0; // bits not yet consumed, right-aligned
    unsigned accBits = 0;
    size_t inPos = 0;
    unsigned width = 9;
    uint32_t codesSeen = 258, limit = 512; // width schedule
    uint32_t next = 258;                   // next free table entry
    uint32_t prev = 0xFFFF;
    uint64_t prevAt = 0, prevLength = 0;   // where the previous string was written
    bool first = true;
    uint64_t out = 0;

    while (out < capacity) {
        if (bitPos + width > totalBits)
            break; // input ran out: a code cut by the end is dropped
        if (accBits < width) {
            if (inPos + 8 <= count) {
                // Refill whole bytes at once, most significant first.
                uint64_t word;
                std::memcpy(&word, input + inPos, 8);
                word = __builtin_bswap64(word);
                const unsigned take = (64 - accBits) / 8;
                acc = (take == 8 ? 0 : acc << (8 * take)) | (word >> (64 - 8 * take));
                accBits += 8 * take;
                inPos += take;
            }
            while (accBits <= 56 && inPos < count) {
                acc = (acc << 8) | input[inPos++];
                accBits += 8;
            }
        }
        const uint32_t code = static_cast<uint32_t>(acc >> (accBits - width)) & ((1u << width) - 1);
        accBits -= width;
        bitPos += width;

        if (first) {
            if (code != kLzwClear)
                return kImLzwDecode;
            first = false;
        }
        if (code == kLzwEnd)
            break;
        if (code == kLzwClear) {
            width = 9;
            codesSeen = 258;
            limit = 512;
            next = 258;
            prev = 0xFFFF;
            continue;
        }
        if (++codesSeen == limit) {
            ++width;
            limit <<= 1;
            if (width == 13)
                return kImLzwDecode;
        }
        if (prev == 0xFFFF) {
            if (code > 255)
                return kImLzwDecode;
            prevAt = out;
            prevLength = 1;
            output[out++] = static_cast<uint8_t>(code);
            prev = code;
            continue;
        }
        if (code > next || next >= kLzwTableSize)
            return kImLzwDecode;
        // The new entry: the previous string and the first byte of this one,
        // which is where the previous string stands followed by this string.
        table[next] = {static_cast<uint32_t>(prevAt), static_cast<uint32_t>(prevLength + 1)};
        ++next;
        const uint64_t at = out;
        if (code < 256) {
            output[out++] = static_cast<uint8_t>(code);
            prevLength = 1;
        } else {
            const LzwDecodeState::Entry e = table[code];
            const uint64_t n = std::min<uint64_t>(e.length, capacity - out);
            if (code == next - 1) {
                // The string being defined: the previous string, then its first byte.
                const uint64_t head = std::min<uint64_t>(n, e.length - 1);
                std::memmove(output + out, output + e.offset, head);
                if (n > head)
                    output[out + head] = output[e.offset];
            } else if (n <= 16 && out + 16 <= capacity && e.offset + 16 <= capacity) {
                // Short strings: one 16-byte move; bytes past the string are
                // rewritten by the strings that follow.
                uint8_t block[16];
                std::memcpy(block, output + e.offset, 16);
                std::memcpy(output + out, block, 16);
            } else {
                std::memcpy(output + out, output + e.offset, n);
            }
            out += n;
            prevLength = e.length;
        }
        prevAt = at;
        prev = code;
    }
    *produced = out;
    return kImOk;
}

} // namespace tagwell::tiff
