// LZW decoding (TIFF 6.0 §13). Codes are read most significant bit first; the
// width grows one code early, when the count of codes since Clear reaches
// 512, 1024 and 2048. Strings are written backwards along their prefix chain.
#include "tiff/Lzw.h"

#include "tiff/TiffErrors.h"

#include <cstring>
#include <new>

namespace tagwell::tiff {

LzwDecodeState* LzwNewDecodeState()
{
    auto* s = new (std::nothrow) LzwDecodeState;
    if (!s)
        return nullptr;
    for (uint32_t i = 0; i < 256; ++i)
        s->table[i] = {0xFFFF, 1, static_cast<uint8_t>(i), static_cast<uint8_t>(i)};
    return s;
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
    uint64_t acc = 0;   // bits not yet consumed, right-aligned
    unsigned accBits = 0;
    size_t inPos = 0;
    unsigned width = 9;
    uint32_t codesSeen = 258, limit = 512; // width schedule
    uint32_t next = 258;                   // next free table entry
    uint32_t prev = 0xFFFF;
    bool first = true;
    uint64_t out = 0;

    for (;;) {
        if (bitPos + width > totalBits)
            break; // input ran out: a code cut by the end is dropped
        while (accBits < width) {
            acc = (acc << 8) | input[inPos++];
            accBits += 8;
        }
        const uint32_t code = static_cast<uint32_t>(acc >> (accBits - width)) & LzwCodeMask(width);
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
            if (out < capacity)
                output[out++] = static_cast<uint8_t>(code);
            prev = code;
            continue;
        }
        if (code > next)
            return kImLzwDecode;
        if (next >= kLzwTableSize)
            return kImLzwDecode;
        // The new entry first: for code == next it is the string being written.
        const uint8_t firstChar = code < next ? table[code].first : table[prev].first;
        table[next] = {static_cast<uint16_t>(prev), static_cast<uint16_t>(table[prev].length + 1), firstChar,
                       table[prev].first};
        ++next;
        const uint32_t length = table[code].length;
        if (out + length <= capacity) {
            uint8_t* p = output + out + length;
            for (uint32_t c = code; c != 0xFFFF; c = table[c].prefix)
                *--p = table[c].last;
            out += length;
        } else if (out < capacity) {
            // The string passes the end: keep the part that fits.
            uint32_t c = code;
            for (uint64_t skip = out + length - capacity; skip; --skip)
                c = table[c].prefix;
            uint8_t* p = output + capacity;
            for (; c != 0xFFFF; c = table[c].prefix)
                *--p = table[c].last;
            out = capacity;
        }
        prev = code;
    }
    *produced = out;
    return kImOk;
}

} // namespace tagwell::tiff
