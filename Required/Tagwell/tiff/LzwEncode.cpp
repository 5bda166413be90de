// LZW encoding (TIFF 6.0 §13). The dictionary maps a string's code and the
// next byte to the code of the string one byte longer: for the roots through
// a direct table, for longer strings by open addressing. The encoder clears
// after assigning entry 4093 so codes never need 13 bits.
// Trap: the direct table is never cleared; an entry counts only while it
// carries the current epoch.
#include "Required/Tagwell/tiff/Lzw.h"

#include "Required/Tagwell/tiff/TiffErrors.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace tagwell::tiff {

namespace {
constexpr uint32_t kEpochs = 1u << 20;
constexpr int kChildBits = 13;
constexpr uint32_t kChildSlots = sizeof(LzwEncodeState::children) / sizeof(uint32_t);
static_assert(kChildSlots == 1u << kChildBits && kChildSlots >= 2 * kLzwTableSize, "at most half full");

// Codes most significant bit first, with the decoder's width schedule; whole
// 32-bit words go out at once while the output has room for them.
class CodeWriter {
public:
    CodeWriter(uint8_t* out, uint64_t capacity) : m_out(out), m_capacity(capacity) {}

    [[nodiscard]] uint16_t Emit(uint32_t code)
    {
        m_acc = (m_acc << m_width) | code;
        m_bits += m_width;
        if (m_bits >= 32 && !Flush32())
            return kImLzwEncode;
        if (code == kLzwClear) {
            m_width = 9;
            m_count = 258;
            m_limit = 512;
        } else if (++m_count == m_limit) {
            ++m_width;
            m_limit <<= 1;
            if (m_width == 13 && code != kLzwEnd)
                return kImLzwEncode;
        }
        return kImOk;
    }

    // The pending bits, the last byte padded with zero bits; the length.
    [[nodiscard]] bool Finish(uint64_t* length)
    {
        while (m_bits >= 8)
            if (!Put(static_cast<uint8_t>(m_acc >> (m_bits -= 8))))
                return false;
        if (m_bits && !Put(static_cast<uint8_t>(m_acc << (8 - m_bits))))
            return false;
        *length = m_pos;
        return true;
    }

private:
    bool Put(uint8_t byte)
    {
        if (m_pos >= m_capacity)
            return false;
        m_out[m_pos++] = byte;
        return true;
    }

    bool Flush32()
    {
        m_bits -= 32;
        const uint32_t word = static_cast<uint32_t>(m_acc >> m_bits);
        if (m_pos + 4 <= m_capacity) {
            const uint32_t bigEndian = __builtin_bswap32(word);
            std::memcpy(m_out + m_pos, &bigEndian, 4);
            m_pos += 4;
            return true;
        }
        for (int shift = 24; shift >= 0; shift -= 8)
            if (!Put(static_cast<uint8_t>(word >> shift)))
                return false;
        return true;
    }

    uint8_t* m_out;
    uint64_t m_capacity;
    uint64_t m_pos = 0;
    uint64_t m_acc = 0;
    unsigned m_bits = 0;
    unsigned m_width = 9;
    uint32_t m_count = 258;
    uint32_t m_limit = 512;
};
} // namespace

LzwEncodeState* LzwNewEncodeState()
{
    auto* s = new (std::nothrow) LzwEncodeState;
    if (s) {
        std::memset(s->rootChild, 0, sizeof s->rootChild);
        s->epoch = 0;
        LzwInitTable(*s);
    }
    return s;
}

void LzwFreeEncodeState(LzwEncodeState* state)
{
    delete state;
}

void LzwInitTable(LzwEncodeState& state)
{
    // Every direct entry of a former epoch reads as absent.
    if (++state.epoch == kEpochs) {
        std::memset(state.rootChild, 0, sizeof state.rootChild);
        state.epoch = 1;
    }
    std::memset(state.children, 0, sizeof state.children);
}

uint64_t LzwWorstCase(uint64_t n)
{
    uint64_t f = 0, g = 0, h = 0, k = 0;
    while (n > 0) {
        uint64_t take = std::min<uint64_t>(n, 254);
        f += take;
        n -= take;
        take = std::min<uint64_t>(n, 512);
        g += take;
        n -= take;
        take = std::min<uint64_t>(n, 1024);
        h += take;
        n -= take;
        take = std::min<uint64_t>(n, 2048);
        k += take + 1;
        n -= take;
    }
    // Two bytes more than the classic bound, which is a byte short for an
    // empty strip (Clear and End take 18 bits).
    return (9 * f + 10 * g + 11 * h + 12 * k + 19) / 8 + 2;
}

uint16_t LzwEncodeStrip(LzwEncodeState& state, uint64_t count, const uint8_t* input, uint8_t* output,
                        uint64_t capacity, uint64_t* length)
{
    *length = 0;
    CodeWriter writer(output, capacity);
    LzwInitTable(state);
    uint16_t err = writer.Emit(kLzwClear);
    uint32_t next = 258;
    bool pending = false; // a current string is held
    uint32_t current = 0;
    for (uint64_t i = 0; i < count && !err; ++i) {
        const uint8_t c = input[i];
        if (!pending) {
            current = c;
            pending = true;
            continue;
        }
        if (current < 256) {
            uint32_t& child = state.rootChild[current << 8 | c];
            if ((child >> 12) == state.epoch) {
                current = child & 0xFFF;
                continue;
            }
            child = state.epoch << 12 | next;
        } else {
            const uint32_t key = current << 8 | c;
            uint32_t slot = (key * 2654435761u) >> (32 - kChildBits);
            uint32_t entry;
            while ((entry = state.children[slot]) != 0 && (entry >> 12) != key)
                slot = (slot + 1) & (kChildSlots - 1);
            if (entry) {
                current = entry & 0xFFF;
                continue;
            }
            state.children[slot] = key << 12 | next;
        }
        // Entry `next` extends the current string by c: emit the current
        // code and go on from c; after entry 4093, c goes out too, then
        // Clear, and the next string starts afresh.
        err = writer.Emit(current);
        current = c;
        if (++next == 4094 && !err) {
            err = writer.Emit(c);
            LzwInitTable(state);
            if (!err)
                err = writer.Emit(kLzwClear);
            next = 258;
            pending = false;
        }
    }
    if (!err && pending)
        err = writer.Emit(current);
    if (!err)
        err = writer.Emit(kLzwEnd);
    if (!err && !writer.Finish(length))
        err = kImLzwEncode;
    if (err)
        *length = 0;
    return err;
}

} // namespace tagwell::tiff
