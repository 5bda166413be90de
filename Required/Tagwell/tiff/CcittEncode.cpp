// Modified Huffman encoding (ITU-T T.4 §4.1.1) of bilevel rows, 1 = black.
// Each row starts with a white run (0 when the row starts black) and ends on
// a byte boundary.
#include "tiff/Ccitt.h"

#include "tiff/TiffErrors.h"

#include <cstring>

namespace tagwell::tiff {

namespace {
class BitOut {
public:
    BitOut(uint8_t* out, uint64_t capacity) : m_out(out), m_capacity(capacity) {}
    bool Put(uint32_t value, unsigned length)
    {
        for (unsigned i = length; i-- > 0;) {
            if (m_bit == 0) {
                if (m_pos >= m_capacity)
                    return false;
                m_out[m_pos] = 0;
            }
            if ((value >> i) & 1)
                m_out[m_pos] |= static_cast<uint8_t>(0x80 >> m_bit);
            if (++m_bit == 8) {
                m_bit = 0;
                ++m_pos;
            }
        }
        return true;
    }
    void AlignByte()
    {
        if (m_bit) {
            m_bit = 0;
            ++m_pos;
        }
    }
    uint64_t Length() const { return m_pos; }

private:
    uint8_t* m_out;
    uint64_t m_capacity;
    uint64_t m_pos = 0;
    unsigned m_bit = 0;
};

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

uint16_t CcittEncodeStrip(const CcittTables& t, uint32_t rows, uint32_t width, const uint8_t* input,
                          uint32_t rowStride, uint8_t* output, uint64_t* length)
{
    const uint64_t capacity = *length;
    *length = 0;
    if (capacity)
        std::memset(output, 0, capacity);
    BitOut out(output, capacity);
    for (uint32_t r = 0; r < rows; ++r) {
        const uint8_t* row = input + uint64_t(r) * rowStride;
        bool black = false;
        for (uint32_t x = 0; x < width || (x == 0 && width == 0);) {
            uint32_t run = RunLength(row, x, width, black);
            x += run;
            const uint8_t* values = black ? t.blackValues : t.whiteValues;
            const uint8_t* lengths = black ? t.blackLengths : t.whiteLengths;
            auto emit = [&](unsigned n) { return out.Put(values[n], lengths[n]); };
            bool ok = true;
            while (ok && run > 2560) {
                ok = emit(103);
                run -= 2560;
            }
            if (ok && run >= 64) {
                ok = emit(run / 64 + 63);
                run %= 64;
            }
            if (!ok || !emit(run))
                return kImCcittOverflow;
            black = !black;
            if (width == 0)
                break;
        }
        out.AlignByte();
    }
    *length = out.Length();
    return kImOk;
}

} // namespace tagwell::tiff
