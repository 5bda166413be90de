// LZW, PackBits, Modified Huffman and line-work codecs, and the sample
// converter.
#include "Required/Tagwell/tiff/testsupport/TiffDecode.h"

#include "Required/Tagwell/tiff/Ccitt.h"
#include "Required/Tagwell/tiff/CcittCodes.h"
#include "Required/Tagwell/tiff/ImageObject.h"
#include "Required/Tagwell/tiff/LineWork.h"
#include "Required/Tagwell/tiff/Lzw.h"
#include "Required/Tagwell/tiff/PackBits.h"
#include "Required/Tagwell/tiff/TiffErrors.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>

namespace tagwell::tiff::testing {
namespace {

// Round-trips each codec (code a row or strip, decode it, compare), then feeds the decoders short
// or damaged data and checks the code they return. Small helpers own the LZW state, one fixture
// opens a library to reach the CCITT tables, and another describes a one-row image by its tags
// alone to drive the sample converter. Noise gives the LZW tests repeatable bytes: with the
// default run length, seven full-range bytes are followed by fourteen from 0 to 15, so the input
// mixes data that compresses poorly with data that compresses better.
std::vector<uint8_t> Noise(size_t n, unsigned seed, unsigned runEvery = 7)
{
    std::mt19937 rng(seed);
    std::vector<uint8_t> v(n);
    for (size_t i = 0; i < n; ++i)
        v[i] = (i / runEvery) % 3 ? static_cast<uint8_t>(rng() & 0x0F) : static_cast<uint8_t>(rng());
    return v;
}

// The encoder writes into a fixed buffer, so the output starts at the worst-case size and is
// trimmed to the reported length. A failure is recorded with EXPECT, so the caller still receives
// a vector.
std::vector<uint8_t> LzwEncode(const std::vector<uint8_t>& in)
{
    std::unique_ptr<LzwEncodeState, void (*)(LzwEncodeState*)> st(LzwNewEncodeState(), LzwFreeEncodeState);
    std::vector<uint8_t> out(LzwWorstCase(in.size()));
    uint64_t length = 0;
    EXPECT_EQ(LzwEncodeStrip(*st, in.size(), in.data(), out.data(), out.size(), &length), 0);
    out.resize(length);
    return out;
}

// The size of out is the capacity, so a caller limits the output by passing a smaller vector.
// Returning the codec's own code beside produced lets a test tell a short but successful decode
// from a refused one.
uint16_t LzwDecode(const std::vector<uint8_t>& in, std::vector<uint8_t>& out, uint64_t* produced)
{
    std::unique_ptr<LzwDecodeState, void (*)(LzwDecodeState*)> st(LzwNewDecodeState(), LzwFreeDecodeState);
    return LzwDecodeStrip(in.data(), uint32_t(in.size()), *st, out.size(), out.data(), produced);
}

TEST(Lzw, RoundTripsThroughManyTableResets)
{
    // Size 0 checks that an empty strip still codes and decodes. 200000 bytes give far more
    // strings than a 12-bit code table can hold, so the table has to be cleared and refilled.
    for (size_t n : {size_t(0), size_t(1), size_t(300), size_t(200000)}) {
        SCOPED_TRACE(n);
        const std::vector<uint8_t> in = Noise(n, 1);
        const std::vector<uint8_t> coded = LzwEncode(in);
        EXPECT_LE(coded.size(), LzwWorstCase(n));
        std::vector<uint8_t> out(n);
        uint64_t produced;
        ASSERT_EQ(LzwDecode(coded, out, &produced), 0);
        EXPECT_EQ(produced, n);
        EXPECT_EQ(out, in);
    }
}

TEST(Lzw, DamagedStrips)
{
    const std::vector<uint8_t> in = Noise(5000, 2);
    std::vector<uint8_t> coded = LzwEncode(in);
    std::vector<uint8_t> out(in.size());
    uint64_t produced;
    // Cut short: what was read decodes, the cut code is dropped.
    std::vector<uint8_t> cut(coded.begin(), coded.begin() + coded.size() / 2);
    ASSERT_EQ(LzwDecode(cut, out, &produced), 0);
    EXPECT_GT(produced, 0u);
    EXPECT_LT(produced, in.size());
    EXPECT_TRUE(std::equal(out.begin(), out.begin() + long(produced), in.begin()));
    // No leading Clear.
    std::vector<uint8_t> noClear = coded;
    // Clear is 256, whose nine bits, high bit first, begin with the byte 0x80. With 0x00 there,
    // the strip opens with code 0 instead.
    noClear[0] = 0x00;
    EXPECT_EQ(LzwDecode(noClear, out, &produced), kImLzwDecode);
    // A code beyond the next free one.
    std::vector<uint8_t> bad = {0x80, 0x00, 0x7F, 0xF0}; // Clear, 0, then 0x1FF
    // Read nine bits at a time, the bytes give 256, 1 and 511. After Clear and one literal the
    // next free entry is 258, so 511 has no string behind it.
    EXPECT_EQ(LzwDecode(bad, out, &produced), kImLzwDecode);
    // Output is cut at the capacity, filling it exactly.
    std::vector<uint8_t> small(1000);
    ASSERT_EQ(LzwDecode(coded, small, &produced), 0);
    EXPECT_EQ(produced, 1000u);
    EXPECT_TRUE(std::equal(small.begin(), small.end(), in.begin()));
}

TEST(Lzw, WorstCaseAndMask)
{
    EXPECT_EQ(LzwCodeMask(9), 0x1FF);
    EXPECT_EQ(LzwWorstCase(0), 4u);
    // Incompressible input never needs more than the worst case.
    std::mt19937 rng(5);
    std::vector<uint8_t> random(100000);
    for (uint8_t& b : random)
        b = uint8_t(rng());
    // LzwEncode allocates exactly the worst case and expects success, so a bound that is too small
    // already fails there.
    EXPECT_LE(LzwEncode(random).size(), LzwWorstCase(random.size()));
}

TEST(PackBits, EncodesRunsAndLiterals)
{
    struct Case {
        std::vector<uint8_t> row;
        // A header n from 0 to 127 precedes n + 1 literal bytes; a negative n repeats the next
        // byte 1 - n times. The 300 nines thus split into 127 + 127 + 46, from -126, -126 and -45.
        std::vector<uint8_t> coded;
    } cases[] = {
        {std::vector<uint8_t>(300, 9), {uint8_t(-126), 9, uint8_t(-126), 9, uint8_t(-45), 9}},
        {{1, 2, 2, 3}, {3, 1, 2, 2, 3}},             // a pair next to single bytes joins the literal
        {{5, 5, 5, 7, 7, 6, 6, 6}, {uint8_t(-2), 5, 0xFF, 7, uint8_t(-2), 6}}, // a pair between runs repeats
        {{4}, {0, 4}},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> out(PackBitsRowWorstCase(uint32_t(c.row.size())));
        uint64_t length;
        ASSERT_EQ(PackBitsEncodeStrip(c.row.data(), out.data(), out.size(), 1, uint32_t(c.row.size()),
                                      uint32_t(c.row.size()), &length), 0);
        out.resize(length);
        EXPECT_EQ(out, c.coded);
        std::vector<uint8_t> back(c.row.size());
        EXPECT_EQ(PackBitsDecodeStrip(out.data(), out.size(), back.data(), uint32_t(c.row.size()), 1), 0);
        EXPECT_EQ(back, c.row);
    }
}

TEST(PackBits, DecoderFailures)
{
    std::vector<uint8_t> out(8);
    // If 0x80 and the byte after it were skipped, 0x07 and its eight literals would fill the row
    // exactly. The decoder has to report the code instead.
    const std::vector<uint8_t> minus128 = {0x80, 1, 0x07, 1, 2, 3, 4, 5, 6, 7, 8};
    EXPECT_EQ(PackBitsDecodeStrip(minus128.data(), minus128.size(), out.data(), 8, 1), kImPackBitsMinus128);
    const std::vector<uint8_t> overrun = {uint8_t(-8), 1}; // 9 bytes into a row of 8
    EXPECT_EQ(PackBitsDecodeStrip(overrun.data(), overrun.size(), out.data(), 8, 1), kImPackBitsOverrun);
    const std::vector<uint8_t> shortData = {uint8_t(-3), 1};
    EXPECT_EQ(PackBitsDecodeStrip(shortData.data(), shortData.size(), out.data(), 8, 1), kImPackBitsRowLength);
    // Rows wider than 32767 bytes decode.
    std::vector<uint8_t> wide(40000, 3), coded(PackBitsRowWorstCase(40000)), back(40000);
    uint64_t length;
    // 32767 is the largest signed 16-bit value, so a 40000-byte row exposes a width or position
    // kept in such a type.
    ASSERT_EQ(PackBitsEncodeStrip(wide.data(), coded.data(), coded.size(), 1, 40000, 40000, &length), 0);
    EXPECT_EQ(PackBitsDecodeStrip(coded.data(), length, back.data(), 40000, 1), 0);
    EXPECT_EQ(back, wide);
}

// Gives each test an open library, a sub-image bound to it and the CCITT tables reached through
// that image. The tables are released with the library, so m_tables must not be used after
// TearDown.
class Ccitt : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(ImLibOpen(&m_library), 0);
        ASSERT_EQ(ImNewSubImageObject(&m_image), 0);
        // A sub-image normally takes its library from the image it is linked to. This one stands
        // alone, so the pointer is set directly before the tables are requested.
        static_cast<TiffImage*>(m_image)->library = static_cast<LibraryRecord*>(m_library);
        uint16_t err;
        m_tables = CcittTablesFor(static_cast<TiffImage*>(m_image), &err);
        ASSERT_NE(m_tables, nullptr);
    }
    void TearDown() override
    {
        // The image holds a plain pointer to the library record, which the last close deletes, so
        // the image goes first.
        EXPECT_EQ(ImDisposeSubImageObject(m_image), 0);
        EXPECT_EQ(ImLibClose(m_library), 0);
    }
    // length carries the capacity in and the coded size out. Alternating single pixels cost 9 bits
    // a pair (6 for white, 3 for black), so a byte per pixel plus 64 leaves ample room.
    std::vector<uint8_t> Encode(const std::vector<uint8_t>& row, uint32_t width)
    {
        std::vector<uint8_t> out(64 + width);
        uint64_t length = out.size();
        EXPECT_EQ(CcittEncodeStrip(*m_tables, 1, width, row.data(), uint32_t(row.size()), out.data(), &length), 0);
        out.resize(length);
        return out;
    }
    void* m_library = nullptr;
    void* m_image = nullptr;
    const CcittTables* m_tables = nullptr;
};

TEST_F(Ccitt, CodeTablesArePrefixFree)
{
    // The longest Modified Huffman code has 13 bits, and 8192 is 2 to the 13th, so a 13-bit index
    // can reach every code.
    uint8_t lookup[8192];
    EXPECT_TRUE(CcittBuildLookup(CcittResourceTable(1), CcittResourceTable(3), lookup));
    EXPECT_TRUE(CcittBuildLookup(CcittResourceTable(2), CcittResourceTable(4), lookup));
}

TEST_F(Ccitt, RunsAtTheMakeUpLimits)
{
    // 2560 is the longest run a single make-up code carries. White 2561 needs 2560 + 1, black 5000
    // needs 2560 + 2432 + 8, and white 64 needs a make-up code followed by the terminating code
    // for 0. Widths 1 and 8 cover a zero-length white run and a colour change at a byte's last
    // bit.
    struct Case {
        uint32_t width;
        uint32_t blackFrom; // the row is white, then black from here
    } cases[] = {{2560, 2560}, {2561, 2561}, {5000, 0}, {100, 64}, {1, 0}, {8, 7}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width);
        std::vector<uint8_t> row((c.width + 7) / 8, 0);
        for (uint32_t x = c.blackFrom; x < c.width; ++x)
            row[x / 8] |= uint8_t(0x80 >> (x % 8));
        const std::vector<uint8_t> coded = Encode(row, c.width);
        std::vector<uint8_t> back(row.size(), 0);
        const uint8_t* cursor = coded.data();
        ASSERT_EQ(CcittDecodeRow(*m_tables, &cursor, coded.data() + coded.size(), back.data(), c.width, true), 0);
        EXPECT_EQ(cursor, coded.data() + coded.size()); // the row ends on the byte after its last bit
        EXPECT_EQ(back, row);
    }
    // A row starting black opens with the white run 0 (00110101).
    const std::vector<uint8_t> coded = Encode({0xFF}, 8);
    EXPECT_EQ(coded[0], 0x35);
}

TEST_F(Ccitt, DamagedRowsFail)
{
    std::vector<uint8_t> row(2, 0);
    const uint8_t zeros[4] = {};
    const uint8_t* cursor = zeros;
    EXPECT_EQ(CcittDecodeRow(*m_tables, &cursor, zeros + 4, row.data(), 16, true), kImBadCcittCode);
    // A make-up code at the row's end still needs its terminating code.
    std::vector<uint8_t> white64 = Encode({0, 0, 0, 0, 0, 0, 0, 0}, 64); // 11011 00110101
    // The 13 bits take two bytes. The first, 0xD9, holds the make-up code 11011 and just three
    // bits of the terminating code.
    std::vector<uint8_t> cut = {white64[0]};
    cursor = cut.data();
    EXPECT_EQ(CcittDecodeRow(*m_tables, &cursor, cut.data() + 1, row.data(), 64, true), kImBadCcittCode);
    // Runs that pass the width.
    const std::vector<uint8_t> wide = Encode({0, 0}, 16);
    cursor = wide.data();
    EXPECT_EQ(CcittDecodeRow(*m_tables, &cursor, wide.data() + wide.size(), row.data(), 8, true), kImBadCcittCode);
    std::vector<uint8_t> out(2);
    uint64_t capacity = 1;
    // 0x55 alternates white and black, so a 16-pixel row needs 8 pairs of 9 bits, or 9 bytes,
    // against a stated capacity of 1.
    EXPECT_EQ(CcittEncodeStrip(*m_tables, 2, 16, std::vector<uint8_t>(4, 0x55).data(), 2, out.data(), &capacity),
              kImCcittOverflow);
}

TEST(LineWork, EncodesLongRunsAndChecksRows)
{
    std::vector<uint8_t> row(300, 5);
    std::vector<uint8_t> out(LineWorkRowWorstCase(300));
    uint64_t length;
    ASSERT_EQ(LineWorkEncodeStrip(row.data(), out.data(), out.size(), 1, 300, 300, &length), 0);
    out.resize(length);
    // The run length 300 is 0x012C, stored high byte first as 0x01, 0x2C.
    EXPECT_EQ(out, (std::vector<uint8_t>{0, 0, 5, 0, 0x01, 0x2C, 0, 0}));
    std::vector<uint8_t> back(300);
    EXPECT_EQ(LineWorkDecodeStrip(out.data(), out.size(), back.data(), 300, 300, 1), 0);
    EXPECT_EQ(back, row);
    const std::vector<uint8_t> shortRow = {0xE1, 0, 7, 9, 0xE2, 0}; // 9 pixels of 10
    EXPECT_EQ(LineWorkDecodeStrip(shortRow.data(), shortRow.size(), back.data(), 10, 10, 1), kImBadLineWork);
    // The same long form with a count of 0: a run that covers no pixels is refused.
    const std::vector<uint8_t> zeroCount = {0, 0, 7, 0, 0, 0, 0, 0};
    EXPECT_EQ(LineWorkDecodeStrip(zeroCount.data(), zeroCount.size(), back.data(), 10, 10, 1), kImBadLineWork);
}

// A converter over a described image, without a file.
struct ConverterFixture {
    void* image = nullptr;
    SampleConverter c;
    // BitsPerSample needs one value per sample, hence the vector of spp equal entries. Tests add
    // further tags and viSet flags after construction but before Start, which sets the converter
    // up from them.
    ConverterFixture(uint16_t photometric, uint16_t bits, uint16_t spp, uint16_t byteOrder = kOrderII)
    {
        EXPECT_EQ(ImNewSubImageObject(&image), 0);
        Img()->byteOrder = byteOrder;
        const uint32_t w = 4, h = 1;
        std::vector<uint16_t> bps(spp, bits);
        EXPECT_EQ(ImSetTag(image, tag::ImageWidth, 4, 1, &w), 0);
        EXPECT_EQ(ImSetTag(image, tag::ImageLength, 4, 1, &h), 0);
        EXPECT_EQ(ImSetTag(image, tag::BitsPerSample, 3, spp, bps.data()), 0);
        EXPECT_EQ(ImSetTag(image, tag::SamplesPerPixel, 3, 1, &spp), 0);
        EXPECT_EQ(ImSetTag(image, tag::Photometric, 3, 1, &photometric), 0);
    }
    ~ConverterFixture()
    {
        ConverterFree(c);
        EXPECT_EQ(ImDisposeSubImageObject(image), 0);
    }
    TiffImage* Img() { return static_cast<TiffImage*>(image); }
    // Derived values are computed before setup, and allocation happens only when setup succeeded.
    // The first failing code of those two steps is returned.
    uint16_t Start()
    {
        (void)ImCalcDerivedValues(image);
        uint16_t err = ConverterSetup(c, nullptr, Img());
        return err ? err : ConverterAllocate(c, Img());
    }
    // The buffer is prefilled with 0xEE and cut to the converted row size, so a byte the converter
    // leaves unwritten tends to show in the comparison.
    std::vector<uint8_t> Run(const std::vector<uint8_t>& in, uint32_t pixels)
    {
        std::vector<uint8_t> out(64, 0xEE);
        EXPECT_EQ(ConvertRows(c, 1, in.data(), out.data(), pixels, uint32_t(in.size()), 64), 0);
        out.resize(OutputRowBytes(c, pixels));
        return out;
    }
};

TEST(SampleConverter, BitDepths)
{
    {
        ConverterFixture f(1, 1, 1);
        f.Img()->viSet.keepBits = 1;
        ASSERT_EQ(f.Start(), 0);
        EXPECT_EQ(f.Run({0xA0}, 4), (std::vector<uint8_t>{0xA0})); // through 0/255 and back
    }
    {
        ConverterFixture f(1, 4, 1);
        f.Img()->viSet.force8Bits = 1;
        ASSERT_EQ(f.Start(), 0);
        // Four-bit samples are scaled by 17 to span 0 to 255, so 15 becomes 255 and 1 becomes 17.
        EXPECT_EQ(f.Run({0xF1, 0x00}, 4), (std::vector<uint8_t>{255, 17, 0, 0}));
    }
    for (uint16_t order : {kOrderII, kOrderMM}) {
        ConverterFixture f(1, 16, 1, order);
        ASSERT_EQ(f.Start(), 0);
        const std::vector<uint8_t> sample = order == kOrderMM ? std::vector<uint8_t>{0x12, 0x34}
                                                              : std::vector<uint8_t>{0x34, 0x12};
        EXPECT_EQ(f.Run(sample, 1), (std::vector<uint8_t>{0x12}));
    }
}

TEST(SampleConverter, PredictorAlphaGrayAndLab)
{
    {
        ConverterFixture f(1, 4, 1);
        const uint16_t two = 2;
        ASSERT_EQ(ImSetTag(f.image, tag::Predictor, 3, 1, &two), 0);
        f.Img()->viSet.keepBits = 1;
        ASSERT_EQ(f.Start(), 0);
        EXPECT_EQ(f.Run({0xF2, 0x10}, 4), (std::vector<uint8_t>{0xF1, 0x22})); // 15, 15+2 = 1 (mod 16), 2, 2
    }
    {
        ConverterFixture f(2, 8, 4);
        const uint16_t associated = 1;
        ASSERT_EQ(ImSetTag(f.image, tag::ExtraSamples, 3, 1, &associated), 0);
        f.Img()->viSet.dropExtras = 1;
        ASSERT_EQ(f.Start(), 0);
        // Alpha 0 turns the first pixel white in spite of its 10, 20, 30, while alpha 255 leaves
        // the second as it is: the associated alpha takes effect over white before the extra
        // sample is dropped.
        EXPECT_EQ(f.Run({10, 20, 30, 0, 10, 20, 30, 255}, 2), (std::vector<uint8_t>{255, 255, 255, 10, 20, 30}));
    }
    {
        ConverterFixture f(1, 8, 1);
        f.Img()->viSet.grayWhiteIsZero = 1;
        ASSERT_EQ(f.Start(), 0);
        EXPECT_EQ(f.Run({0, 1, 200, 255}, 4), (std::vector<uint8_t>{255, 254, 55, 0}));
    }
    {
        ConverterFixture f(2, 8, 3);
        f.Img()->viSet.grayWhiteIsZero = 1;
        ASSERT_EQ(f.Start(), 0);
        EXPECT_TRUE(f.c.identity);
    }
    {
        ConverterFixture f(8, 8, 3);
        ASSERT_EQ(f.Start(), 0);
        // L is unsigned and passes through. The other two samples are signed and shift by 128, so
        // 0x80 (-128) becomes 0 and 0x7F (127) becomes 255.
        EXPECT_EQ(f.Run({50, 0x80, 0x7F}, 1), (std::vector<uint8_t>{50, 0x00, 0xFF}));
    }
}

TEST(SampleConverter, PalettesAndGrayMaps)
{
    {
        ConverterFixture f(3, 2, 1);
        std::vector<uint16_t> map(12);
        // A ColorMap stores all reds, then all greens, then all blues, in 16 bits each. The output
        // keeps the high byte, so entry 3 gives 0x30, 3, 255.
        for (int i = 0; i < 4; ++i) {
            map[i] = uint16_t(i * 0x1000);
            map[4 + i] = uint16_t(0x100 * i);
            map[8 + i] = 0xFFFF;
        }
        ASSERT_EQ(ImSetTag(f.image, tag::ColorMap, 3, 12, map.data()), 0);
        f.Img()->viSet.expandPalette = 1;
        ASSERT_EQ(f.Start(), 0);
        // 0x1B is 00 01 10 11, so the four pixels pick entries 0 to 3 in turn.
        EXPECT_EQ(f.Run({0x1B}, 4), (std::vector<uint8_t>{0, 0, 255, 0x10, 1, 255, 0x20, 2, 255, 0x30, 3, 255}));
    }
    {
        ConverterFixture f(3, 8, 2);
        std::vector<uint16_t> map(768);
        ASSERT_EQ(ImSetTag(f.image, tag::ColorMap, 3, 768, map.data()), 0);
        (void)ImCalcDerivedValues(f.image);
        // ExtraSamples with no values: both samples count as colour.
        const uint16_t none = 0;
        ASSERT_EQ(ImSetTag(f.image, tag::ExtraSamples, 3, 0, &none), 0);
        SampleConverter c;
        // ConverterSetup is called directly because Start would compute the derived values again
        // after the tag has changed.
        EXPECT_EQ(ConverterSetup(c, nullptr, f.Img()), kImPaletteChannels);
    }
    void* map;
    ASSERT_EQ(ImMkGrayMap(1, 4, &map), 0);
    const auto* m = static_cast<const uint16_t*>(map);
    // Four levels lie 65535 / 3 = 21845 apart, and the same ramp is repeated for each of the three
    // colours.
    EXPECT_EQ(std::vector<uint16_t>(m, m + 12),
              (std::vector<uint16_t>{0, 21845, 43690, 65535, 0, 21845, 43690, 65535, 0, 21845, 43690, 65535}));
    EXPECT_EQ(ImDisposeGrayMap(map), 0);
    ASSERT_EQ(ImMkGrayMap(0, 4, &map), 0);
    EXPECT_EQ(static_cast<const uint16_t*>(map)[0], 65535);
    EXPECT_EQ(ImDisposeGrayMap(map), 0);
}

} // namespace
} // namespace tagwell::tiff::testing
