// LZW encoding (TIFF 6.0 §13). The dictionary is a tree: each code's children
// hang off its first-child link as a search tree ordered by character. The
// encoder clears after assigning entry 4093 so codes never need 13 bits.
#include "Required/Tagwell/tiff/Lzw.h"

#include "Required/Tagwell/tiff/CodeOutput.h"
#include "Required/Tagwell/tiff/TiffErrors.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace tagwell::tiff {

namespace {
constexpr unsigned kMaxSearchSteps = 1000;

class CodeEmitter {
public:
    explicit CodeEmitter(BitOutput& w) : m_w(w) {}

    uint16_t Emit(uint32_t code)
    {
        if (!m_w.Put(code, m_width))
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

private:
    BitOutput& m_w;
    unsigned m_width = 9;
    uint32_t m_count = 258;
    uint32_t m_limit = 512;
};
} // namespace

LzwEncodeState* LzwNewEncodeState()
{
    auto* s = new (std::nothrow) LzwEncodeState;
    if (s) {
        std::memset(s->rootStamp, 0, sizeof s->rootStamp);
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
    std::memset(state.dictionary, 0, sizeof state.dictionary);
    if (++state.epoch == 0) {
        std::memset(state.rootStamp, 0, sizeof state.rootStamp);
        state.epoch = 1;
    }
    for (uint32_t i = 0; i < 256; ++i)
        state.dictionary[i].character = static_cast<uint8_t>(i);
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
    BitOutput writer(output, capacity);
    CodeEmitter emit(writer);
    LzwEncodeState::Entry* dict = state.dictionary;
    LzwInitTable(state);
    uint16_t err = emit.Emit(kLzwClear);
    uint32_t next = 258;
    int32_t current = -1;
    // Entry `next` extends the current string by c: emit the current code
    // and go on from c; clear after entry 4093.
    auto addEntry = [&](uint8_t c) -> uint16_t {
        dict[next] = {c, 0, 0, 0};
        uint16_t e = emit.Emit(static_cast<uint32_t>(current));
        current = c;
        if (++next == 4094 && !e) {
            e = emit.Emit(static_cast<uint32_t>(current));
            LzwInitTable(state);
            if (!e)
                e = emit.Emit(kLzwClear);
            next = 258;
            current = -1;
        }
        return e;
    };
    for (uint64_t i = 0; i < count && !err; ++i) {
        const uint8_t c = input[i];
        if (current < 0) {
            current = c;
            continue;
        }
        if (current < 256) {
            const uint32_t slot = uint32_t(current) << 8 | c;
            if (state.rootStamp[slot] == state.epoch) {
                current = state.rootChild[slot];
                continue;
            }
            state.rootStamp[slot] = state.epoch;
            state.rootChild[slot] = static_cast<uint16_t>(next);
            err = addEntry(c);
            continue;
        }
        // Find c among the children of the current code.
        uint16_t* link = &dict[current].firstChild;
        unsigned steps = 0;
        while (*link && dict[*link].character != c) {
            if (++steps > kMaxSearchSteps)
                return kImLzwEncode;
            link = c < dict[*link].character ? &dict[*link].smaller : &dict[*link].larger;
        }
        if (*link) {
            current = *link;
            continue;
        }
        *link = static_cast<uint16_t>(next);
        err = addEntry(c);
    }
    if (!err && current >= 0)
        err = emit.Emit(static_cast<uint32_t>(current));
    if (!err)
        err = emit.Emit(kLzwEnd);
    if (!err && !writer.AlignByte())
        err = kImLzwEncode;
    if (err)
        return err;
    *length = writer.Length();
    return kImOk;
}

} // namespace tagwell::tiff
