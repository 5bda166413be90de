// Marker and segment parsing of the decode filter: a minimal one-block
// stream, and that stream with one segment changed per case.
#include "Required/Squeezel/codec/JpegTestSupport.h"

#include "Required/Squeezel/codec/CodecErrors.h"
#include "Required/Squeezel/codec/JpegSegments.h"

#include <initializer_list>
#include <iterator>

namespace squeezel::test {
namespace {

// Concatenates the parts in order; an empty part adds nothing.
Bytes Join(std::initializer_list<Bytes> parts)
{
    Bytes out;
    for (const Bytes& p : parts)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}

// Segment with marker m and payload; the length counts itself.
Bytes Seg(int m, const Bytes& payload)
{
    Bytes out = {0xFF, static_cast<uint8_t>(m), static_cast<uint8_t>((payload.size() + 2) >> 8),
        static_cast<uint8_t>(payload.size() + 2)};
    out.insert(out.end(), payload.begin(), payload.end());
    return out;
}

const Bytes kSoi = {0xFF, 0xD8};
const Bytes kEoi = {0xFF, 0xD9};

// One table of 64 equal entries. A nonzero high nibble in pqtq makes each entry two bytes wide
// with a high byte of 0, so value has to fit in one byte either way.
Bytes Dqt(int pqtq = 0, int value = 1)
{
    Bytes p = {static_cast<uint8_t>(pqtq)};
    for (int k = 0; k < 64; ++k) {
        if (pqtq >> 4)
            p.push_back(0);
        p.push_back(static_cast<uint8_t>(value));
    }
    return Seg(0xDB, p);
}

// A frame of one component with id 1, the id that the default Sos names. Marker 0xC2 makes it
// progressive. Sampling holds h in the high nibble and v in the low one, so 0x51 asks for h 5 and
// v 1.
Bytes Sof(int marker = 0xC0, int width = 8, int height = 8, int sampling = 0x11, int quant = 0)
{
    return Seg(marker,
        {8, static_cast<uint8_t>(height >> 8), static_cast<uint8_t>(height), static_cast<uint8_t>(width >> 8),
            static_cast<uint8_t>(width), 1, 1, static_cast<uint8_t>(sampling), static_cast<uint8_t>(quant)});
}

// One code of length 1 for symbol: counts {1, 0...}.
Bytes Dht(int tcth, int symbol = 0)
{
    // The class and slot byte and sixteen counts make 17 bytes; resize sets the fifteen counts
    // after the first to zero.
    Bytes p = {static_cast<uint8_t>(tcth), 1};
    p.resize(17, 0);
    p.push_back(static_cast<uint8_t>(symbol));
    return Seg(0xC4, p);
}

// counts[0] is the number of codes of length 1, and lengths past the end of counts get 0. Nothing
// here checks that the number of symbols agrees with the counts.
Bytes DhtWith(int tcth, const std::vector<int>& counts, const Bytes& symbols)
{
    Bytes p = {static_cast<uint8_t>(tcth)};
    for (int len = 0; len < 16; ++len)
        p.push_back(static_cast<uint8_t>(len < static_cast<int>(counts.size()) ? counts[len] : 0));
    p.insert(p.end(), symbols.begin(), symbols.end());
    return Seg(0xC4, p);
}

// The default names component 1 with tables 0 and 0, Ss 0, Se 63, Ah and Al 0. Progressive cases
// have to pass their own payload, because the reader refuses Ss 0 with a nonzero Se in such a
// frame.
Bytes Sos(Bytes payload = {1, 1, 0x00, 0, 63, 0}) { return Seg(0xDA, payload); }

// DC size 0 ('0'), EOB ('0'), padded with 1-bits.
const Bytes kData = {0x3F};

// Keeps the order the reader asks for: SOI first, then quantisation tables, frame and Huffman
// tables ahead of SOS.
Bytes Valid() { return Join({kSoi, Dqt(), Sof(), Dht(0x00), Dht(0x10), Sos(), kData, kEoi}); }

// n must not exceed the size of whole, or the end iterator would run past the buffer.
Bytes Cut(const Bytes& whole, size_t n) { return Bytes(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(n)); }

// The seven fixed bytes are version 100, four flag bytes of 0 and transform 0. The extension
// follows directly, where the reader starts to look for tagged records.
Bytes App14(const Bytes& extension)
{
    Bytes p(kApp14Identifier, kApp14Identifier + kApp14IdentifierLength);
    Bytes fixed = {0, 100, 0, 0, 0, 0, 0};
    p.insert(p.end(), fixed.begin(), fixed.end());
    p.insert(p.end(), extension.begin(), extension.end());
    return Seg(0xEE, p);
}

TEST(JpegMarkers, MinimalStreamDecodes)
{
    Decoded d = DecodeOurs(Valid());
    ASSERT_TRUE(d.opened) << d.error;
    EXPECT_FALSE(d.errorFlag);
    // Every coefficient is 0, so only the level shift is left: 64 samples of 128.
    EXPECT_EQ(d.image.pixels, Bytes(64, 128));
}

// Many of the streams end with the faulty segment, so a reader that let it pass would run into the
// end of the source and report kErrUnexpectedEnd instead of the expected code.
TEST(JpegMarkers, RejectedSegments)
{
    // Each symbol is legal by itself (run 0, size 1), so only their number can be at fault.
    const Bytes a163(163, 0x01);
    // Some numbers behind the cases: 13 codes of length 5 fit the 32 available, so that DC table
    // fails on its count alone. A cut at 30 bytes falls inside the DQT segment, which covers bytes
    // 2 to 70. Four zero bytes hold 32 bits, enough for 16 blocks at two bits each where 64 by 64
    // samples need 64 blocks. The empty DRI segment takes the two EOI bytes as its interval and
    // ends two bytes over its length.
    struct Case {
        const char* name;
        Bytes stream;
        int32_t code;
    } cases[] = {
        {"SOF3 lossless", Join({kSoi, Dqt(), Sof(0xC3)}), kErrUnsupportedProcess},
        {"SOF5 differential", Join({kSoi, Dqt(), Sof(0xC5)}), kErrUnsupportedProcess},
        {"JPG", Join({kSoi, Seg(0xC8, {0})}), kErrInvalidData},
        {"SOF9 arithmetic", Join({kSoi, Dqt(), Sof(0xC9)}), kErrUnsupportedProcess},
        {"DAC", Join({kSoi, Seg(0xCC, {0, 0})}), kErrUnsupportedProcess},
        {"JPG extension", Join({kSoi, Seg(0xF0, {0})}), kErrUnsupportedProcess},
        {"DNL", Join({kSoi, Seg(0xDC, {0, 8})}), kErrInvalidData},
        {"TEM", Join({kSoi, Bytes{0xFF, 0x01}}), kErrInvalidData},
        {"reserved code", Join({kSoi, Seg(0x02, {})}), kErrInvalidData},
        {"second SOI", Join({kSoi, kSoi}), kErrInvalidData},
        {"DQT before SOI", Join({Dqt(), kSoi}), kErrInvalidData},
        {"DHT before SOI", Join({Dht(0x00), kSoi}), kErrInvalidData},
        {"SOS before SOI", Join({Sos(), kSoi}), kErrInvalidData},
        {"EOI before SOI", Join({kEoi, kSoi}), kErrInvalidData},
        {"second frame", Join({kSoi, Dqt(), Sof(), Sof()}), kErrInvalidData},
        {"precision 12", Join({kSoi, Seg(0xC1, {12, 0, 8, 0, 8, 1, 1, 0x11, 0})}), kErrInvalidData},
        {"width 0", Join({kSoi, Sof(0xC0, 0, 8)}), kErrOutOfRange},
        {"height 0", Join({kSoi, Sof(0xC0, 8, 0)}), kErrOutOfRange},
        {"no components", Join({kSoi, Seg(0xC0, {8, 0, 8, 0, 8, 0})}), kErrInvalidData},
        {"five components", Join({kSoi, Seg(0xC0, {8, 0, 8, 0, 8, 5})}), kErrInvalidData},
        {"sampling 0", Join({kSoi, Sof(0xC0, 8, 8, 0x01)}), kErrInvalidData},
        {"sampling 5", Join({kSoi, Sof(0xC0, 8, 8, 0x51)}), kErrInvalidData},
        {"DQT slot 4", Join({kSoi, Dqt(0x04)}), kErrInvalidData},
        {"DQT value 0", Join({kSoi, Dqt(0x00, 0)}), kErrInvalidData},
        {"DHT class 2", Join({kSoi, Dht(0x20)}), kErrInvalidData},
        {"DHT index 2 before a frame", Join({kSoi, Dht(0x02)}), kErrInvalidData},
        {"DHT index 2 in baseline", Join({kSoi, Dqt(), Sof(), Dht(0x12)}), kErrInvalidData},
        {"DHT without a free all-ones code", Join({kSoi, DhtWith(0x00, {2}, {0, 1})}), kErrInvalidData},
        {"DC table of 13 symbols", Join({kSoi, DhtWith(0x00, {0, 0, 0, 0, 13}, Bytes(13, 0))}), kErrOutOfRange},
        {"AC table of 163 symbols", Join({kSoi, Dqt(), Sof(), DhtWith(0x10, {0, 0, 0, 0, 0, 0, 0, 0, 163}, a163)}),
            kErrOutOfRange},
        {"DC symbol 12", Join({kSoi, Dht(0x00, 12)}), kErrInvalidData},
        {"AC size 11", Join({kSoi, Dht(0x10, 0x0B)}), kErrInvalidData},
        {"AC run 1 size 0 in a sequential frame", Join({kSoi, Dht(0x10, 0x10)}), kErrInvalidData},
        {"SOS before the tables", Join({kSoi, Dqt(), Sof(), Sos()}), kErrInvalidData},
        {"SOS of no components", Join({kSoi, Dqt(), Sof(), Dht(0), Dht(0x10), Sos({0, 0, 63, 0})}), kErrInvalidData},
        {"SOS of two components in a one-component frame",
            Join({kSoi, Dqt(), Sof(), Dht(0), Dht(0x10), Sos({2, 1, 0, 1, 0, 0, 63, 0})}), kErrInvalidData},
        {"SOS shorter than its components", Join({kSoi, Dqt(), Sof(), Dht(0), Dht(0x10), Seg(0xDA, {1, 1, 0})}),
            kErrInvalidData},
        {"SOS naming no frame component", Join({kSoi, Dqt(), Sof(), Dht(0), Dht(0x10), Sos({1, 9, 0x00, 0, 63, 0})}),
            kErrInvalidData},
        {"SOS component with an undefined quantisation table",
            Join({kSoi, Dqt(), Sof(0xC0, 8, 8, 0x11, 1), Dht(0), Dht(0x10), Sos()}), kErrInvalidData},
        {"SOS table selector 4", Join({kSoi, Dqt(), Sof(), Dht(0), Dht(0x10), Sos({1, 1, 0x04, 0, 63, 0})}),
            kErrInvalidData},
        {"progressive Se 64", Join({kSoi, Dqt(), Sof(0xC2), Dht(0), Sos({1, 1, 0, 1, 64, 0})}), kErrInvalidData},
        {"progressive Ss above Se", Join({kSoi, Dqt(), Sof(0xC2), Dht(0), Sos({1, 1, 0, 5, 4, 0})}), kErrInvalidData},
        {"progressive DC scan with Se 5", Join({kSoi, Dqt(), Sof(0xC2), Dht(0), Sos({1, 1, 0, 0, 5, 0})}),
            kErrInvalidData},
        {"progressive Al not below Ah", Join({kSoi, Dqt(), Sof(0xC2), Dht(0), Sos({1, 1, 0, 0, 0, 0x22})}),
            kErrInvalidData},
        {"progressive Al 12", Join({kSoi, Dqt(), Sof(0xC2), Dht(0), Sos({1, 1, 0, 0, 0, 0x0C})}), kErrInvalidData},
        {"progressive AC scan of two components",
            Join({kSoi, Dqt(), Seg(0xC2, {8, 0, 8, 0, 8, 2, 1, 0x11, 0, 2, 0x11, 0}), Dht(0),
                Sos({2, 1, 0, 2, 0, 1, 5, 0})}),
            kErrInvalidData},
        {"segment shorter than its contents", Join({kSoi, Seg(0xDD, {}), kEoi}), kErrInvalidData},
        {"DQT after the first progressive scan",
            Join({kSoi, Dqt(), Sof(0xC2), Dht(0), Sos({1, 1, 0, 0, 0, 0}), Bytes{0x3F}, Dqt()}), kErrInvalidData},
        {"APP14 after the first scan", Join({kSoi, Dqt(), Sof(), Dht(0), Dht(0x10), Sos(), kData, App14({})}),
            kErrInvalidData},
        {"APP14 scan table of 33", Join({kSoi, App14(Join({{3, 0, 200, 33}, Bytes(199, 0)}))}), kErrOutOfRange},
        {"APP14 scan table record below 5", Join({kSoi, App14({3, 0, 4, 1, 0, 0, 0})}), kErrInvalidData},
        {"APP14 scan table shorter than its count", Join({kSoi, App14({3, 0, 6, 2, 0, 0, 0, 0, 0})}), kErrInvalidData},
        {"APP14 record past the segment", Join({kSoi, App14({9, 0, 9, 0, 0})}), kErrInvalidData},
        {"APP14 text above 32767", Join({kSoi, App14(Join({{4, 0x80, 0x00}, Bytes(32768, 'x')}))}), kErrOutOfRange},
        {"end inside a segment", Cut(Valid(), 30), kErrUnexpectedEnd},
        {"scan ends before its last code", Join({kSoi, Dqt(), Sof(), Dht(0), Dht(0x10), Sos(), kEoi}), kErrInvalidData},
        {"end inside entropy data", Join({kSoi, Dqt(), Sof(0xC0, 64, 64), Dht(0), Dht(0x10), Sos(), Bytes(4, 0)}),
            kErrUnexpectedEnd},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Decoded d = DecodeOurs(c.stream);
        // A fault may keep the stream from opening or show only later in the error flag; either
        // counts as a rejection.
        EXPECT_TRUE(!d.opened || d.errorFlag);
        // Many checks share kErrInvalidData, so a match proves the kind of error but not which
        // check raised it.
        EXPECT_EQ(d.error, c.code);
    }
}

// The proc gets no context argument, so it records into a global that a test has to clear before
// use.
std::vector<int> g_markersSeen;

// Any result but zero keeps the segment's record; zero would make the reader unlink and free it.
int32_t KeepEverything(const uint8_t*, int32_t marker, int32_t)
{
    g_markersSeen.push_back(marker);
    return 1;
}

TEST(JpegMarkers, AcceptedVariants)
{
    // 176 AC symbols: runs 0 to 15 with sizes 0 to 10.
    Bytes symbols;
    // 16 * 11 = 176 symbols, exactly kMaxAcSymbolsProgressive. They include size 0 with runs 1 to
    // 14, which the reader takes only after a progressive frame header, so the table has to follow
    // the frame in the stream.
    for (int run = 0; run < 16; ++run)
        for (int size = 0; size <= 10; ++size)
            symbols.push_back(static_cast<uint8_t>(run << 4 | size));
    // 0x11 fills slot 1 with 16-bit entries of 0x0101, then 0x00 fills slot 0 with one-byte
    // entries of 20. The tables take 129 + 65 = 194 bytes, the whole payload.
    Bytes dqtMixed = Seg(0xDB, Join({{0x11}, Bytes(128, 1), {0x00}, Bytes(64, 20)}));
    struct Case {
        const char* name;
        Bytes stream;
    } cases[] = {
        {"junk before SOI", Join({{0x12, 0x34, 0x00}, Valid()})},
        {"RST7 between segments", Join({kSoi, Dqt(), Bytes{0xFF, 0xD7}, Sof(), Dht(0), Dht(0x10), Sos(), kData, kEoi})},
        {"fill bytes before a marker",
            Join({kSoi, Bytes{0xFF, 0xFF}, Dqt(), Sof(), Dht(0), Dht(0x10), Sos(), kData, kEoi})},
        {"16-bit then 8-bit tables in one DQT", Join({kSoi, dqtMixed, Sof(), Dht(0), Dht(0x10), Sos(), kData, kEoi})},
        {"176 AC symbols in a progressive frame",
            Join({kSoi, Dqt(), Sof(0xC2), Dht(0), DhtWith(0x10, {0, 0, 0, 0, 0, 0, 0, 0, 176}, symbols),
                Sos({1, 1, 0, 0, 0, 0}), kData, kEoi})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Decoded d = DecodeOurs(c.stream);
        ASSERT_TRUE(d.opened) << d.error;
        EXPECT_FALSE(d.errorFlag) << d.error;
        EXPECT_EQ(d.image.pixels.size(), 64u);
    }
    // Had the reader taken the wrong width for the first table, it would have lost its place and
    // slot 0 would not hold the 20s behind this estimate.
    Decoded mixed = DecodeOurs(Join({kSoi, dqtMixed, Sof(), Dht(0), Dht(0x10), Sos(), kData, kEoi}));
    EXPECT_FLOAT_EQ(mixed.info.qFactor, 0.25f); // table 0 read with one-byte values
}

// APP14 segments other than the maker's go to the proc like any other application segment or
// comment, including the one whose transform byte the reader acts on.
TEST(JpegMarkers, ApplicationSegmentsReachTheMarkerProc)
{
    // Four bytes are fewer than the seven fixed ones alone, so the reader does not even compare
    // this payload with the maker's identifier.
    Bytes shortApp14 = Seg(0xEE, {'V', 'e', 'l', 't'});
    // Version 100, no flags, transform 2 (YCCK).
    Bytes transformPayload(kTransformSegmentIdentifier, kTransformSegmentIdentifier + kTransformSegmentIdentifierLength);
    transformPayload.insert(transformPayload.end(), {0, 100, 0, 0, 0, 0, 2, 0, 0, 0, 0});
    Bytes transform = Seg(0xEE, transformPayload);
    Bytes comment = Seg(0xFE, {'h', 'i'});
    Bytes stream = Join({kSoi, shortApp14, transform, comment, Dqt(), Sof(), Dht(0), Dht(0x10), Sos(), kData, kEoi});
    g_markersSeen.clear();
    DecodeOptions options;
    options.markerProc = KeepEverything;
    Decoded d = DecodeOurs(stream, options);
    ASSERT_TRUE(d.opened);
    // Checks the order as well as the number: the calls follow the stream.
    EXPECT_EQ(g_markersSeen, (std::vector<int>{0xEE, 0xEE, 0xFE}));
}

TEST(JpegMarkers, MakersApp14ReachesTheInfo)
{
    // Text "ok" and a scan table of two entries.
    Bytes ext = {4, 0, 2, 'o', 'k', 3, 0, 11, 2, 1, 3, 0, 0, 0, 9, 0, 0, 1, 2};
    // The text record takes 3 + 2 bytes and the scan table 3 + 11, where 11 is 1 + 5 * 2. These 19
    // bytes are the whole extension, so no byte is left over for the reader to skip.
    Bytes stream = Join({kSoi, App14(ext), Dqt(), Sof(), Dht(0), Dht(0x10), Sos(), kData, kEoi});
    Decoded d = DecodeOurs(stream);
    ASSERT_TRUE(d.opened) << d.error;
    EXPECT_EQ(d.info.app14Version, 100);
    EXPECT_EQ(d.info.app14TextLength, 2);
    EXPECT_EQ(d.info.scanTableCount, 2);
    EXPECT_EQ(d.info.scanNumbers[0], 1);
    // Both scan numbers stand before the first offset in the record; a reader that took number and
    // offset in pairs would get a different value here.
    EXPECT_EQ(d.info.scanNumbers[1], 3);
    EXPECT_EQ(d.info.scanOffsets[0], 9);
    // The bytes 0, 0, 1, 2 are read high first; the opposite order would give 0x02010000.
    EXPECT_EQ(d.info.scanOffsets[1], 0x102);
}

// With the last entry at 103, first entries of 10, 16, 24 and 200 give 0.625, 1, 2 and 4. With the
// first entry at 16, last entries of 1, 13, 20 and 103 take the estimate from 0 up to 1.
TEST(JpegMarkers, QFactorEstimate)
{
    struct Case {
        int dc, last;
        float expected;
    } cases[] = {{16, 1, 0.0f}, {16, 20, 0.25f}, {16, 13, 0.16504854f}, {24, 103, 2.0f}, {16, 103, 1.0f},
        {200, 103, 4.0f}, {10, 103, 0.625f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.last);
        // Entries 1 to 62 stay 0, so the expected values rest on the first and last entries alone.
        uint16_t table[64] = {};
        table[0] = static_cast<uint16_t>(c.dc);
        table[63] = static_cast<uint16_t>(c.last);
        EXPECT_FLOAT_EQ(EstimateQFactor(table), c.expected);
    }
}

// A wrong restart number must not be an error or move any samples. Intervals of one block in a 40
// by 40 grey image give 25 intervals, with 24 markers between them. The test needs cjpeg on the
// path.
TEST(JpegMarkers, RestartNumbersOutOfSequence)
{
    TempDir dir;
    WritePnm(dir / "in.pnm", MakeImage(40, 40, 1));
    ASSERT_EQ(Shell("cjpeg -grayscale -restart 1B -outfile " + dir / "a.jpg " + dir / "in.pnm"), 0);
    Bytes original = ReadFile(dir / "a.jpg");
    Bytes shuffled = original;
    int restarts = 0;
    // Entropy-coded data puts 00 after a literal FF, so within the scan such a pair can only be a
    // restart marker. Comparing i + 1 with the size keeps the second index in range and copes with
    // an empty file.
    for (size_t i = 0; i + 1 < shuffled.size(); ++i)
        if (shuffled[i] == 0xFF && shuffled[i + 1] >= 0xD0 && shuffled[i + 1] <= 0xD7) {
            // All markers become RST3, which is the right number for only one in eight.
            shuffled[i + 1] = 0xD3;
            ++restarts;
        }
    // More than eight markers mean that the numbering in the original has wrapped at least once.
    ASSERT_GT(restarts, 8);
    Decoded a = DecodeOurs(original);
    Decoded b = DecodeOurs(shuffled);
    ASSERT_TRUE(b.opened);
    EXPECT_FALSE(b.errorFlag);
    // A decoder that placed its blocks by the restart number would give different pixels here.
    EXPECT_EQ(a.image.pixels, b.image.pixels);
}

// Decodes the same file with and without the info step and expects the same pixels, so parsing the
// header must not depend on that step having come first.
TEST(JpegMarkers, WithoutInfoTheFirstFillReadsTheHeader)
{
    TempDir dir;
    WritePnm(dir / "in.pnm", MakeImage(30, 20, 3));
    // Without a switch cjpeg writes a sequential file. With -progressive the frame marker is C2,
    // for which the reader sets wholeImage, so both ways of decoding are covered.
    for (const char* options : {"", "-progressive"}) {
        SCOPED_TRACE(options);
        ASSERT_EQ(Shell(std::string("cjpeg ") + options + " -outfile " + dir / "a.jpg " + dir / "in.pnm"), 0);
        Bytes jpeg = ReadFile(dir / "a.jpg");
        DecodeOptions withoutInfo;
        withoutInfo.withInfo = false;
        Decoded a = DecodeOurs(jpeg);
        Decoded b = DecodeOurs(jpeg, withoutInfo);
        EXPECT_EQ(a.image.pixels, b.image.pixels);
        // 30 * 20 * 3 = 1800 bytes; without this check two empty images would pass the comparison
        // above.
        EXPECT_EQ(b.image.pixels.size(), 30u * 20 * 3);
    }
}

} // namespace
} // namespace squeezel::test
