// Bounded output of the encoders: whole bytes (PackBits, line work) and codes
// packed most significant bit first (LZW, Modified Huffman). Writing past the
// capacity fails instead of overflowing.
#pragma once

#include <cstdint>
#include <cstring>

namespace tagwell::tiff {

class ByteOutput {
public:
    ByteOutput(uint8_t* out, uint64_t capacity) : m_out(out), m_capacity(capacity) {}
    bool Byte(uint8_t b)
    {
        if (m_pos >= m_capacity)
            return false;
        m_out[m_pos++] = b;
        return true;
    }
    bool Bytes(const uint8_t* p, uint64_t n)
    {
        if (m_pos + n > m_capacity)
            return false;
        std::memcpy(m_out + m_pos, p, n);
        m_pos += n;
        return true;
    }
    uint64_t Length() const { return m_pos; }

private:
    uint8_t* m_out;
    uint64_t m_capacity;
    uint64_t m_pos = 0;
};

class BitOutput {
public:
    BitOutput(uint8_t* out, uint64_t capacity) : m_out(out), m_capacity(capacity) {}
    // Appends the low `width` bits of `code` (width up to 24).
    bool Put(uint32_t code, unsigned width)
    {
        m_acc = (m_acc << width) | (code & ((1u << width) - 1));
        m_bits += width;
        while (m_bits >= 8) {
            if (m_pos >= m_capacity)
                return false;
            m_bits -= 8;
            m_out[m_pos++] = static_cast<uint8_t>(m_acc >> m_bits);
        }
        return true;
    }
    // Pads the last byte with zero bits.
    bool AlignByte()
    {
        if (m_bits) {
            if (m_pos >= m_capacity)
                return false;
            m_out[m_pos++] = static_cast<uint8_t>(m_acc << (8 - m_bits));
            m_bits = 0;
        }
        return true;
    }
    uint64_t Length() const { return m_pos; }

private:
    uint8_t* m_out;
    uint64_t m_capacity;
    uint64_t m_pos = 0;
    uint64_t m_acc = 0;
    unsigned m_bits = 0;
};

} // namespace tagwell::tiff
