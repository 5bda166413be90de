#include "Legacy/Lzw.h"
#include "Legacy/ResultCodes.h"

#include "Platform/Win32/GlobalMemory.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

HGLOBAL32 BlockOf(const Bytes& data, size_t size)
{
    HGLOBAL32 h = win32::GlobalAlloc(win32::GMEM_MOVEABLE | win32::GMEM_ZEROINIT, size);
    if (!data.empty()) {
        void* p = win32::GlobalLock(h);
        std::memcpy(p, data.data(), data.size());
        win32::GlobalUnlock(h);
    }
    return h;
}

Bytes Contents(HGLOBAL32 h, size_t size)
{
    auto* p = static_cast<uint8_t*>(win32::GlobalLock(h));
    Bytes out(p, p + size);
    win32::GlobalUnlock(h);
    return out;
}

// Compresses with a context opened for `declared` bytes; the stream or the error.
SpErr Compress(const Bytes& data, uint32_t declared, Bytes* stream)
{
    HGLOBAL32 ctx = 0, out = 0;
    SpErr e = LzwCmOpen(&ctx, declared, &out);
    if (e)
        return e;
    uint32_t size = 0;
    e = LzwCmStrip(ctx, static_cast<uint32_t>(data.size()), data.data(), &size);
    if (!e)
        *stream = Contents(out, size);
    EXPECT_EQ(LzwCmClose(ctx), kOk);
    return e;
}

SpErr Decompress(const Bytes& stream, uint32_t largestOutput, Bytes* data, uint32_t streamSize = 0)
{
    HGLOBAL32 table = 0, codes = 0;
    EXPECT_EQ(LzwDeOpen(static_cast<uint32_t>(stream.size() * 8 / 9 + 1), &table, &codes), kOk);
    HGLOBAL32 in = BlockOf(stream, stream.size());
    HGLOBAL32 out = win32::GlobalAlloc(win32::GMEM_MOVEABLE | win32::GMEM_ZEROINIT, largestOutput ? largestOutput : 1);
    SpErr e = LzwDeChunk(in, streamSize ? streamSize : static_cast<uint32_t>(stream.size()), codes, table,
                         largestOutput, out);
    *data = Contents(out, largestOutput);
    EXPECT_EQ(Contents(in, stream.size()), stream) << "the input block must stay as it was";
    win32::GlobalFree(in);
    win32::GlobalFree(out);
    LzwDeClose(table, codes);
    return e;
}

// Packs codes most significant bit first with the stream's width rules.
Bytes Pack(const std::vector<uint16_t>& codes)
{
    Bytes out;
    uint32_t acc = 0, next = 258;
    unsigned bits = 0, width = 9;
    for (uint16_t c : codes) {
        acc = acc << width | c;
        bits += width;
        while (bits >= 8) {
            out.push_back(static_cast<uint8_t>(acc >> (bits - 8)));
            bits -= 8;
        }
        if (c == 256) {
            width = 9;
            next = 258;
        } else if (++next == (1u << width)) {
            ++width;
        }
    }
    if (bits)
        out.push_back(static_cast<uint8_t>(acc << (8 - bits)));
    return out;
}

Bytes Random(size_t n, unsigned seed)
{
    std::mt19937 rng(seed);
    Bytes b(n);
    for (auto& x : b)
        x = static_cast<uint8_t>(rng());
    return b;
}

TEST(Lzw, OneByteStripIsTwentySevenBits)
{
    Bytes stream;
    ASSERT_EQ(Compress({'A'}, 1, &stream), kOk);
    // 256, 65, 257 at 9 bits each
    EXPECT_EQ(stream, (Bytes{0x80, 0x10, 0x60, 0x20}));
}

TEST(Lzw, RoundTripsOverSizes)
{
    Bytes text;
    for (int i = 0; text.size() < 65536; ++i)
        for (char c : std::string("strip ") + std::to_string(i % 97) + " of the layout; ")
            text.push_back(static_cast<uint8_t>(c));
    text.resize(65536);
    struct Case {
        const char* name;
        Bytes data;
        uint32_t declared;
    };
    const Case cases[] = {
        {"empty", {}, 1},
        {"one byte", {0x00}, 1},
        {"odd", {1, 2, 3, 1, 2, 3, 1}, 7},
        {"5000 equal", Bytes(5000, 0x5A), 5000},
        {"64 KiB compressible", text, 8000},
        {"incompressible, past a table clear", Random(16000, 7), 16000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Bytes stream, back;
        ASSERT_EQ(Compress(c.data, c.declared, &stream), kOk);
        ASSERT_EQ(Decompress(stream, static_cast<uint32_t>(c.data.size()), &back), kOk);
        EXPECT_EQ(back, c.data);
    }
}

TEST(Lzw, CompressorStaysInsideItsBlocks)
{
    HGLOBAL32 ctx = 0, out = 0;
    EXPECT_EQ(LzwCmOpen(&ctx, 40000, &out), kErrLzwTooLarge);
    EXPECT_EQ(ctx, 0u);
    Bytes stream;
    // 64 KiB of noise cannot fit blocks sized for 16000 bytes.
    EXPECT_EQ(Compress(Random(65536, 3), 16000, &stream), kErrLzwTooLarge);
}

TEST(Lzw, DecodesStreamsByTheTable)
{
    struct Case {
        const char* name;
        std::vector<uint16_t> codes;
        Bytes expect;
        SpErr answer;
    };
    const Case cases[] = {
        {"string being defined", {256, 'a', 258, 257}, {'a', 'a', 'a'}, kOk},
        {"known strings", {256, 'a', 'b', 258, 259, 257}, {'a', 'b', 'a', 'b', 'b', 'a'}, kOk},
        {"clears in a row count as one", {256, 256, 'x', 256, 'y', 258, 257}, {'x', 'y', 'y', 'y'}, kOk},
        {"no leading clear", {'a', 257}, {}, kErrLzwNoClear},
        {"code past the next free one", {256, 'a', 300, 257}, {}, kErrLzwDamaged},
        {"no end code", {256, 'a', 'b'}, {}, kErrLzwDamaged},
        {"a string code right after a clear", {256, 258, 257}, {}, kErrLzwDamaged},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Bytes back;
        uint32_t room = static_cast<uint32_t>(c.expect.size() ? c.expect.size() : 8);
        EXPECT_EQ(Decompress(Pack(c.codes), room, &back), c.answer);
        if (c.answer == kOk) {
            EXPECT_EQ(back, c.expect);
        }
    }
}

TEST(Lzw, DecoderRefusesOutputBeyondItsLimitAndOddInputs)
{
    Bytes stream, back;
    ASSERT_EQ(Compress(Bytes(300, 'q'), 300, &stream), kOk);
    EXPECT_EQ(Decompress(stream, 299, &back), kErrLzwDamaged);
    // A stream cut to an odd length ends without its end code.
    Bytes cut(stream.begin(), stream.begin() + (stream.size() % 2 ? stream.size() - 2 : stream.size() - 1));
    ASSERT_EQ(cut.size() % 2, 1u);
    EXPECT_EQ(Decompress(cut, 300, &back), kErrLzwDamaged);
}

} // namespace
