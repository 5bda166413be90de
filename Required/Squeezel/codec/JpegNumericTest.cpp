// Numeric stages in isolation: inverse DCT, colour output, colour input and
// edge filling, and the constant tables of the encoder.
#include "Required/Squeezel/codec/JpegDecodeState.h"
#include "Required/Squeezel/codec/JpegEncodeState.h"
#include "Required/Squeezel/codec/JpegTestSupport.h"
#include "Required/Squeezel/codec/JpegZigzag.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <random>

namespace squeezel::test {
namespace {

TEST(InverseDct, DcOnlyBlockIsFlat)
{
    struct Case {
        int c, q;
    } cases[] = {{0, 16}, {1, 8}, {-1, 8}, {3, 1}, {-3, 1}, {50, 20}, {-50, 20}, {7, 255}, {-7, 255}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.c << " x " << c.q);
        int32_t block[65] = {};
        // The transform takes dequantised input, so the coefficient is multiplied by its quantiser
        // and by the table factor of position 0.
        block[0] = c.c * c.q * 32768; // M[0] = 32768
        uint8_t out[64];
        decode::InverseDct8(block, 0, 0, out, 8);
        // A lone DC value adds F / 8 to every sample, moved up by 128, rounded half up and
        // clamped. 50 x 20 gives 125 + 128.5, so 253; 7 x 255 gives 351, clamped to 255; 3 x 1
        // gives 128.875, so 128.
        const int expected = std::clamp(static_cast<int>(std::floor(c.c * c.q / 8.0 + 128.5)), 0, 255);
        EXPECT_EQ(out[0], expected);
        EXPECT_EQ(Bytes(out, out + 64), Bytes(64, static_cast<uint8_t>(expected)));
    }
}

TEST(InverseDct, SingleAcGivesIdenticalRowsOrColumns)
{
    uint16_t quant[64];
    // One value for all 64 quantisers, so differences between entries of dq come from the position
    // factors alone.
    std::fill(std::begin(quant), std::end(quant), uint16_t{10});
    int32_t dq[80];
    decode::BuildDequantTable(quant, dq);
    EXPECT_EQ(dq[0], 10 * 32768);
    EXPECT_EQ(dq[1], 10 * 23624);
    EXPECT_EQ(dq[4], 10 * 17032);
    EXPECT_EQ(dq[63], 10 * 430476);
    // (0, 1): horizontal frequency only, every row alike.
    int32_t block[65] = {};
    block[1] = 5 * dq[1];
    uint8_t out[64];
    // The two numbers after the block are the highest row and column that may hold a coefficient;
    // here row 0, column 1.
    decode::InverseDct8(block, 0, 1, out, 8);
    for (int r = 1; r < 8; ++r)
        EXPECT_EQ(0, std::memcmp(out, out + 8 * r, 8));
    // A positive coefficient at this frequency is a cosine falling from left to right.
    EXPECT_GT(out[0], out[7]);
    // (1, 0): vertical frequency only, every column alike; full paths agree.
    int32_t column[65] = {};
    // The block is in natural order and dq in zigzag order: row 1, column 0 is block[8] but dq[2].
    column[8] = 5 * dq[2];
    int32_t full[65];
    // Copied before the first call, because the transform leaves its block zeroed.
    std::memcpy(full, column, sizeof column);
    uint8_t sparse[64], dense[64];
    decode::InverseDct8(column, 1, 0, sparse, 8);
    // Bounds of 7, 7 declare the whole block in use, so a shortcut taken for the sparse bounds
    // must give the same bytes as the full work.
    decode::InverseDct8(full, 7, 7, dense, 8);
    EXPECT_EQ(Bytes(sparse, sparse + 64), Bytes(dense, dense + 64));
    for (int r = 0; r < 8; ++r)
        EXPECT_EQ(Bytes(sparse + 8 * r, sparse + 8 * r + 8), Bytes(8, sparse[8 * r]));
    EXPECT_GT(sparse[0], sparse[56]);
}

// A decode state producing one pixel from the given component samples.
std::unique_ptr<decode::DecodeState> OnePixelState(int components, int transform, bool extended,
    std::vector<uint16_t>& samples, std::vector<int32_t>& tables, Bytes& output)
{
    // The state keeps raw pointers into tables and output, so the caller owns these vectors and
    // must neither resize nor destroy them while the state is in use.
    auto s = std::make_unique<decode::DecodeState>();
    s->frame.width = 1;
    s->frame.height = 1;
    s->frame.components = components;
    s->frame.colourTransform = transform;
    s->extended = extended;
    samples.resize(components * 8);
    // Two tables of 2048 entries, one for each value of an 11-bit sample.
    tables.resize(2 * 2048);
    output.resize(components);
    for (int c = 0; c < components; ++c) {
        s->frame.component[c] = {static_cast<uint8_t>(c + 1), 1, 1, 0, true};
        s->comp[c].rowSamples = 8;
    }
    s->colourP = tables.data();
    s->colourQ = tables.data() + 2048;
    s->outputRow = output.data();
    // Runs after the pointers and the transform are set, as the tables are written through colourP
    // and colourQ.
    decode::BuildColourTables(*s);
    return s;
}

Bytes ConvertPixel(int transform, bool extended, const std::vector<int>& pixel)
{
    std::vector<uint16_t> samples;
    std::vector<int32_t> tables;
    Bytes output;
    const int n = static_cast<int>(pixel.size());
    auto s = OnePixelState(n, transform, extended, samples, tables, output);
    Bytes narrow(n * 8);
    for (int c = 0; c < n; ++c) {
        narrow[c * 8] = static_cast<uint8_t>(pixel[c]);
        // Extended samples carry 11 bits, so 8-bit values are multiplied by 8 (255 becomes 2040).
        // The fourth component stays at 8 bits even then.
        samples[c * 8] = static_cast<uint16_t>(extended && c < 3 ? pixel[c] * 8 : pixel[c]);
        s->comp[c].sampleRows
            = extended ? static_cast<void*>(samples.data() + c * 8) : static_cast<void*>(narrow.data() + c * 8);
    }
    // Both sample buffers must still be alive here, since sampleRows points into one of them.
    decode::ProduceRow(*s);
    return output;
}

TEST(ColourOutput, KnownPixels)
{
    // In the second case red is 255 + 1.402 x 127, clamped to 255, green is 255 - 0.714 x 127,
    // about 164, and blue is 255. With transform 2 the colours come out inverted as ink while the
    // fourth value passes unchanged.
    struct Case {
        const char* name;
        int transform;
        std::vector<int> in;
        Bytes out;
    } cases[] = {
        {"neutral grey", 1, {128, 128, 128}, {128, 128, 128}},
        {"red saturates", 1, {255, 128, 255}, {255, 164, 255}},
        {"black stays black", 1, {0, 128, 128}, {0, 0, 0}},
        {"YCCK white is no ink", 2, {255, 128, 128, 200}, {0, 0, 0, 200}},
        {"YCCK black is full ink", 2, {0, 128, 128, 7}, {255, 255, 255, 7}},
    };
    for (const Case& c : cases) {
        for (bool extended : {false, true}) {
            SCOPED_TRACE(testing::Message() << c.name << (extended ? " extended" : ""));
            Bytes got = ConvertPixel(c.transform, extended, c.in);
            ASSERT_EQ(got.size(), c.out.size());
            // The 8-bit path must match exactly; the extended one may differ by 1.
            for (size_t i = 0; i < got.size(); ++i)
                EXPECT_NEAR(got[i], c.out[i], extended ? 1 : 0) << i;
        }
    }
}

TEST(ColourOutput, ThreeToTwoUpsamplingAveragesTheMiddle)
{
    // H factors 3, 2, 1: component 1 gives s0, (s0 + s1 + 1) >> 1, s1 per group.
    decode::DecodeState s;
    // Six pixels make two groups of three. Component 1 gives 40, (40 + 61 + 1) >> 1 = 51, 61 and
    // then 100, 50, 0; component 2 repeats 90 and then 7 three times each.
    s.frame.width = 6;
    s.frame.height = 1;
    s.frame.components = 3;
    s.frame.maxH = 3;
    s.frame.maxV = 1;
    const uint8_t h[3] = {3, 2, 1};
    uint8_t rows[3][24] = {{10, 20, 30, 40, 50, 60}, {40, 61, 100, 0}, {90, 7}};
    for (int c = 0; c < 3; ++c) {
        s.frame.component[c] = {static_cast<uint8_t>(c + 1), h[c], 1, 0, c == 0};
        s.comp[c].rowSamples = 8 * h[c];
        s.comp[c].sampleRows = rows[c];
    }
    // Six pixels of three components; both buffers live on the stack and must outlast ProduceRow.
    uint8_t expand[3 * 6];
    uint8_t out[3 * 6];
    s.expandRow = expand;
    s.outputRow = out;
    decode::ProduceRow(s);
    EXPECT_EQ(Bytes(out, out + 18), (Bytes{10, 40, 90, 20, 51, 90, 30, 61, 90, 40, 100, 7, 50, 50, 7, 60, 0, 7}));
}

// An encode state over a width x 1 image of the given layout.
std::unique_ptr<encode::EncodeState> InputState(int width, int components, int transform, bool extended)
{
    auto s = std::make_unique<encode::EncodeState>();
    s->frame.width = static_cast<uint16_t>(width);
    s->frame.height = 1;
    s->frame.components = components;
    s->frame.colourTransform = transform;
    s->extended = extended;
    // Rounded up to whole blocks: a width of 10 gives 2 blocks and rows of 16 samples, of which
    // validWidth marks the first 10 as real.
    s->mcusPerRow = (width + 7) / 8;
    for (int c = 0; c < components; ++c) {
        s->frame.component[c] = {static_cast<uint8_t>(c + 1), 1, 1, 0, true};
        auto& ec = s->comp[c];
        // Just the first three components widen to 16 bits; a fourth keeps 8-bit samples.
        ec.sixteen = extended && c < 3;
        ec.rowSamples = s->mcusPerRow * 8;
        ec.validWidth = width;
        ec.validHeight = 1;
        // Eight rows at two bytes a sample, enough for either sample size. The memory belongs to
        // work, so the tests end with FreeAll.
        ec.rows = s->work.Take(s->error, static_cast<size_t>(8 * ec.rowSamples) * 2);
    }
    encode::BuildInputTables(*s);
    return s;
}

TEST(ColourInput, GreyKeepsNeutralChroma)
{
    for (bool extended : {false, true}) {
        SCOPED_TRACE(extended ? "extended" : "8-bit");
        // A width of 256 gives each grey level its own pixel, so the column index is also the
        // expected luma.
        auto s = InputState(256, 3, 1, extended);
        Bytes row(256 * 3);
        for (int v = 0; v < 256; ++v)
            row[v * 3] = row[v * 3 + 1] = row[v * 3 + 2] = static_cast<uint8_t>(v);
        encode::ConvertRow(*s, row.data(), 0);
        for (int v = 0; v < 256; ++v) {
            SCOPED_TRACE(v);
            if (extended) {
                auto at = [&](int c) { return static_cast<const uint16_t*>(s->comp[c].rows)[v]; };
                // 16-bit samples are 8-bit values times 256; the tolerance of 128 is half of one
                // 8-bit step.
                EXPECT_NEAR(at(0), v * 256, 128);
                EXPECT_NEAR(at(1), 128 * 256, 128);
                EXPECT_NEAR(at(2), 128 * 256, 128);
            } else {
                auto at = [&](int c) { return static_cast<const uint8_t*>(s->comp[c].rows)[v]; };
                EXPECT_EQ(at(0), v);
                EXPECT_EQ(at(1), 128);
                EXPECT_EQ(at(2), 128);
            }
        }
        s->work.FreeAll();
    }
}

TEST(ColourInput, PartlyCoveredBlockMirrorsItsSamples)
{
    auto s = InputState(10, 1, 0, false);
    // The second block has two real samples, 80 and 90. The six missing ones are mirrored back and
    // forth: 90 80, then 80 90, then 90 80.
    Bytes row = {0, 1, 2, 3, 4, 5, 6, 7, 80, 90};
    encode::ConvertRow(*s, row.data(), 0);
    encode::CompleteMcuRow(*s, 1, false);
    const auto* samples = static_cast<const uint8_t*>(s->comp[0].rows);
    EXPECT_EQ(Bytes(samples + 8, samples + 16), (Bytes{80, 90, 90, 80, 80, 90, 90, 80}));
    s->work.FreeAll();
}

encode::QuantBlock g_captured;

// The callback gets no pointer to the test's own data, so the block is copied into a global that
// the checks read after TransformMcuRow returns.
void Capture(encode::EncodeState&, int, int, int, encode::QuantBlock& block) { g_captured = block; }

TEST(ForwardDct, UncappedQuantiserKeepsItsDeadZone)
{
    // A horizontal cosine of amplitude a gives F(0, 1) near 8a / sqrt 2. With
    // the written quantiser capped at 12 but the uncapped one at 64, |F| below
    // 32 (half the uncapped quantiser) is coded 0 although F / 12 rounds to 2.
    struct Case {
        // 5.3 gives F near 30, under 32, so 0. 6.0 gives near 33.9, past the dead zone, and 33.9 /
        // 12 rounds to 3; the negative case mirrors it.
        double amplitude;
        int coded;
    } cases[] = {{5.3, 0}, {6.0, 3}, {-6.0, -3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.amplitude);
        encode::EncodeState s;
        s.frame.width = s.frame.height = 8;
        s.frame.components = 1;
        s.frame.component[0] = {1, 1, 1, 0, true};
        s.mcusPerRow = 1;
        s.quantTables = 1;
        for (int k = 0; k < 64; ++k) {
            s.written[0][k] = k == 1 ? 12 : 16;
            s.uncapped[0][k] = k == 1 ? 64 : 16;
        }
        // Combines the written and uncapped tables, so both must be filled before this call.
        encode::BuildScaledQuantisers(s);
        uint8_t rows[64];
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x)
                rows[y * 8 + x]
                    = static_cast<uint8_t>(std::lround(128 + c.amplitude * std::cos((2 * x + 1) * M_PI / 16)));
        auto& ec = s.comp[0];
        encode::QuantBlock transformed;
        ec.rows = rows;
        ec.rowSamples = 8;
        ec.blocksPerRow = ec.blockRows = 1;
        ec.rowBlocks = &transformed;
        ec.validWidth = ec.validHeight = 8;
        encode::TransformMcuRow(s, Capture);
        EXPECT_EQ(g_captured.coef[0], 0);
        EXPECT_EQ(g_captured.coef[1], c.coded);
        // Count gives the position after the last nonzero coefficient and not how many there are:
        // coef[0] is 0 and coef[1] is 3, yet it is 2. A block of zeros gives 1.
        EXPECT_EQ(g_captured.Count(), c.coded ? 2 : 1);
    }
}

TEST(ForwardDct, NarrowTransformMatchesTheExactTransformAtItsExtremes)
{
    // With every quantiser 1 the 8-bit samples' transform gives F(u, v)
    // itself, rounded: at the blocks that drive each coefficient and the
    // rows' pass to their largest magnitudes a wrapped 16-bit lane would be
    // off by thousands; rounding in the products leaves less than 2.
    encode::EncodeState s;
    s.quantTables = 1;
    for (int k = 0; k < 64; ++k)
        s.written[0][k] = s.uncapped[0][k] = 1;
    encode::BuildScaledQuantisers(s);
    // A fixed seed keeps the noise blocks the same from run to run.
    std::mt19937 random(5);
    std::vector<Bytes> blocks = ExtremeSampleBlocks();
    for (int i = 0; i < 200; ++i) {
        Bytes noise(64);
        for (uint8_t& b : noise)
            b = static_cast<uint8_t>(random());
        blocks.push_back(noise);
    }
    double worst = 0;
    for (size_t i = 0; i < blocks.size(); ++i) {
        SCOPED_TRACE(i);
        encode::QuantBlock out{};
        encode::kPlainEncodeKernels.transform8(blocks[i].data(), 8, 1, s.quant[0], &out);
        for (int k = 0; k < 64; ++k) {
            // Output is in zigzag order, so each position is mapped back to its horizontal
            // frequency u and vertical frequency v: natural index 8 is u 0, v 1.
            const int n = kZigzagToNatural[k], u = n & 7, v = n >> 3;
            double f = 0;
            for (int y = 0; y < 8; ++y)
                for (int x = 0; x < 8; ++x)
                    f += (blocks[i][y * 8 + x] - 128) * std::cos((2 * x + 1) * u * M_PI / 16)
                        * std::cos((2 * y + 1) * v * M_PI / 16);
            // The DCT's scale factors, 1/2 per direction or the root of 1/8 at frequency 0. A
            // block of 255s has sum 127 x 64 and DC 1016.
            f *= (u ? 0.5 : std::sqrt(0.125)) * (v ? 0.5 : std::sqrt(0.125));
            worst = std::max(worst, std::abs(out.coef[k] - f));
        }
    }
    EXPECT_LT(worst, 2.0);
}

TEST(EncodeFilter, FlatBlocksComeBackExactly)
{
    for (int value : {128, 200, 17}) {
        SCOPED_TRACE(value);
        Image flat{16, 16, 1, Bytes(256, static_cast<uint8_t>(value))};
        DCTEncodeParams params;
        Encoded ours = EncodeOurs(flat, params);
        ASSERT_TRUE(ours.opened);
        Decoded back = DecodeOurs(ours.jpeg);
        // DC = 8 x (v - 128) rounded to the quantiser 16, every AC zero.
        const int dc = static_cast<int>(std::lround(8.0 * (value - 128) / 16.0));
        const int expected = std::clamp(static_cast<int>(std::floor(dc * 16 / 8.0 + 128.5)), 0, 255);
        EXPECT_EQ(back.image.pixels, Bytes(256, static_cast<uint8_t>(expected)));
    }
}

TEST(EncoderTables, PreparedTablesAreValid)
{
    auto check = [](const encode::PreparedTable& t, int most) {
        // Counts the codes still free, starting with the two of length 1; each length takes its
        // share and the rest double. Counts of 0, 1, 5 leave 4, 6, 2. The value is even after
        // doubling, so a minimum of 1 means that at least one code stays unused at each length.
        int32_t space = 2;
        int total = 0;
        for (int len = 0; len < 16; ++len) {
            space = (space - t.counts[len]) * 2;
            EXPECT_GE(space, 1) << "length " << len + 1;
            total += t.counts[len];
        }
        EXPECT_EQ(total, t.symbolCount);
        EXPECT_LE(total, most);
    };
    for (int i = 0; i < 8; ++i) {
        SCOPED_TRACE(testing::Message() << "DC" << i);
        // At most 12 DC symbols, the size categories 0 to 11, and below at most 162 AC symbols: 16
        // runs times 10 sizes, plus end of block and the run of 16 zeros.
        check(encode::kPreparedDc[i], 12);
    }
    for (int i = 0; i < 10; ++i) {
        SCOPED_TRACE(testing::Message() << "AC" << i);
        check(encode::kPreparedAc[i], 162);
    }
}

TEST(EncoderTables, ScriptsCoverTheirComponents)
{
    for (int script = 1; script <= 4; ++script)
        for (int components : {1, 2, 3, 4}) {
            SCOPED_TRACE(testing::Message() << "script " << script << ", " << components << " components");
            encode::ScanScript s = encode::ProgressiveScript(script, components);
            // Two components have no progressive script, shown by null entries; the other counts
            // must have one.
            if (components == 2) {
                EXPECT_EQ(s.entries, nullptr);
                continue;
            }
            ASSERT_NE(s.entries, nullptr);
            // The first scan must carry the DC coefficient, and nothing else, for all components
            // together.
            EXPECT_EQ(s.entries[0].ss, 0);
            EXPECT_EQ(s.entries[0].se, 0);
            EXPECT_EQ(s.entries[0].count, components);
            // Every coefficient of every component ends at full precision (Al 0).
            for (int c = 0; c < components; ++c) {
                // Marks each position that some scan of this component brings down to bit 0,
                // whether as a first pass or as a refinement. One unmarked position would leave
                // the image short of full precision.
                bool refined[64] = {};
                for (int i = 0; i < s.count; ++i) {
                    const auto& e = s.entries[i];
                    EXPECT_LT(e.acTable, s.acTables);
                    if (c >= e.first && c < e.first + e.count && e.al == 0)
                        for (int k = e.ss; k <= e.se; ++k)
                            refined[k] = true;
                }
                for (int k = 0; k < 64; ++k)
                    EXPECT_TRUE(refined[k]) << "component " << c << " position " << k;
            }
        }
}

} // namespace
} // namespace squeezel::test
