// Encode filter against the reference tools: djpeg and jpegtran must accept
// our streams in strict mode, and the pixels must come back within the
// tolerance the quality implies.
#include "Required/Squeezel/codec/JpegTestSupport.h"

#include "Required/Squeezel/codec/CodecErrors.h"

namespace squeezel::test {
namespace {

// Encodes generated images through the filter and judges the resulting streams by outside tools,
// by the project's own decoder and by their marker bytes. The parameterised test runs a list of
// EncodeCase values, setting its error bound from what cjpeg loses at the same table scaling. The
// plain tests then pin down marker order, quantisers, prepared Huffman tables, refused parameters,
// row delivery and the APP segments. Order matters where a test drives the filter itself: open
// over a target Stm, write the rows, close the filter, then close a buffered target before its
// bytes are read.
struct EncodeCase {
    const char* name;
    int width, height, channels;
    uint8_t transform;
    uint8_t mode;
    float qFactor;
    uint8_t h0, v0; // factors of component 0 (others 1); 0 = all 1
    uint8_t extended;
    uint16_t passes;
    uint16_t script;
    int32_t noRestart;
    double cmykTolerance; // four components: mean absolute error allowed
};

// IJG quality whose table scaling equals qFactor (ITU-T T.81 K.1 tables).
int EquivalentQuality(float q)
{
    // IJG scales its tables by 200 - 2 x quality per cent from quality 50 up and by 5000 / quality
    // below, so the two branches are the inverses of these. A factor of 0.5 gives 75 and 2.5 gives
    // 20; both branches give 50 at 1.0. Adding 0.5 rounds to the nearest quality: 0.75 gives 62.5
    // and becomes 63.
    return q <= 1.0f ? static_cast<int>(100 - 50 * q + 0.5f) : static_cast<int>(50 / q + 0.5f);
}

// Mean error of cjpeg at the equivalent quality and sampling on the same image.
double ReferenceError(const TempDir& dir, const Image& source, const EncodeCase& c)
{
    WritePnm(dir / "src.pnm", source);
    // The sampling is spelled out even when every factor is 1, because cjpeg by default halves the
    // chroma of a colour image both ways and its error would then not be comparable.
    std::string sampling = c.h0 ? std::to_string(c.h0) + "x" + std::to_string(c.v0) : "1x1";
    std::string options = "-quality " + std::to_string(EquivalentQuality(c.qFactor)) + " -sample " + sampling;
    if (c.channels == 1)
        options += " -grayscale";
    // EXPECT and not ASSERT, since a fatal assertion can't be used in a function that returns a
    // value. The space at the end of "ref.jpg " separates the two file names in the command.
    EXPECT_EQ(Shell("cjpeg " + options + " -outfile " + dir / "ref.jpg " + dir / "src.pnm"), 0);
    EXPECT_EQ(Shell("djpeg -nosmooth -outfile " + dir / "ref.pnm " + dir / "ref.jpg"), 0);
    return Compare(ReadPnm(dir / "ref.pnm").pixels, source.pixels).mean;
}

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// EncodeCase; without it a failing case is printed as raw bytes.
void PrintTo(const EncodeCase& c, std::ostream* os) { *os << c.name; }

// Empty on purpose: it only ties the parameter type to the tests, and each case builds its own
// image and directory.
class EncodeAgainstDjpeg : public ::testing::TestWithParam<EncodeCase> { };

TEST_P(EncodeAgainstDjpeg, StrictToolsAcceptAndPixelsReturn)
{
    const EncodeCase& c = GetParam();
    Image source = MakeImage(c.width, c.height, c.channels, 7);
    Encoded ours = EncodeOurs(source, EncodeParamsFor(c));
    ASSERT_TRUE(ours.opened) << "error " << ours.error;
    ASSERT_EQ(ours.closeAnswer, 0) << "error " << ours.error;
    TempDir dir;
    WriteFile(dir / "ours.jpg", ours.jpeg);
    // jpegtran re-codes the coefficients without an inverse DCT, so this run checks the entropy
    // coding and markers apart from the pixels. With -strict a mere warning also fails the
    // command.
    EXPECT_EQ(Shell("jpegtran -strict -outfile " + dir / "copy.jpg " + dir / "ours.jpg"), 0);
    // The quality implies the error cjpeg makes at the same table scaling:
    // ours may be at most a quarter worse. djpeg writes no CMYK file, so four
    // components are read back through its library; every stream says its
    // colour transform in the form djpeg reads.
    ASSERT_EQ(Shell("djpeg -strict -nosmooth -outfile " + dir / "back.pnm " + dir / "ours.jpg"), 0);
    // Holds for four components only; with one or three the value from the table is replaced
    // below.
    double tolerance = c.cmykTolerance;
    Bytes back;
    if (c.channels != 4) {
        // The constant 0.5 leaves room where the reference error is close to zero. A reference
        // mean of 2.0 allows 1.25 x 2.0 + 0.5 = 3.0.
        tolerance = 1.25 * ReferenceError(dir, source, c) + 0.5;
        back = ReadPnm(dir / "back.pnm").pixels;
    } else {
        back = DecodeWithReference(ours.jpeg, JCS_CMYK);
    }
    EXPECT_LE(Compare(back, source.pixels).mean, tolerance);
    Decoded mine = DecodeOurs(ours.jpeg);
    ASSERT_TRUE(mine.opened) << mine.error;
    EXPECT_FALSE(mine.errorFlag) << mine.error;
    EXPECT_LE(Compare(mine.image.pixels, source.pixels).mean, tolerance);
    // This compares the two decoders with each other and not with the source, so the loss of
    // encoding cancels out and a small bound on the worst sample is possible.
    EXPECT_LE(Compare(mine.image.pixels, back).maximum, 3) << "ours and djpeg's read the stream alike";
}

// Values stand in the order of EncodeCase's fields. Most sizes are not multiples of the MCU, to
// reach the padding at the edges: at 101 wide with 2x2 sampling there are 7 MCUs, so luma column
// 13 starts at sample 104, lies wholly beyond the image and takes the DC of the block before it
// (ForEachMcuRowBlock). Two passes need mode 1 or above. The names become test names, so they must
// be unique and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(Ours, EncodeAgainstDjpeg,
    ::testing::Values(EncodeCase{"baselineRgb", 67, 45, 3, 1, 0, 1.0f, 0, 0, 0, 0, 1, 0, 6.0},
        EncodeCase{"baselineFine", 64, 64, 3, 1, 0, 0.1f, 0, 0, 0, 0, 1, 0, 2.0},
        EncodeCase{"baselineCoarse", 50, 30, 3, 1, 0, 2.5f, 0, 0, 0, 0, 1, 1, 10.0},
        EncodeCase{"grey", 99, 61, 1, 0, 0, 0.5f, 0, 0, 0, 0, 1, 0, 4.0},
        EncodeCase{"extendedPrecision", 40, 40, 3, 1, 0, 0.5f, 0, 0, 1, 0, 1, 0, 4.0},
        EncodeCase{"restartMarkers", 130, 33, 3, 1, 0, 1.0f, 0, 0, 0, 0, 1, 0, 6.0},
        EncodeCase{"subsampled420", 101, 77, 3, 1, 1, 0.75f, 2, 2, 0, 0, 1, 1, 6.0},
        EncodeCase{"subsampled422", 40, 21, 3, 1, 1, 0.75f, 2, 1, 0, 0, 1, 1, 6.0},
        EncodeCase{"optimisedShared", 70, 70, 3, 1, 0, 1.0f, 0, 0, 0, 1, 1, 0, 6.0},
        EncodeCase{"optimisedPerComponent", 70, 35, 3, 1, 1, 1.0f, 0, 0, 0, 2, 1, 0, 6.0},
        EncodeCase{"progressive1", 123, 57, 3, 1, 2, 0.5f, 0, 0, 0, 0, 1, 1, 4.0},
        EncodeCase{"progressive2", 64, 48, 3, 1, 2, 0.5f, 0, 0, 1, 0, 2, 1, 4.0},
        EncodeCase{"progressive3", 33, 65, 3, 1, 2, 0.5f, 0, 0, 0, 0, 3, 1, 4.0},
        EncodeCase{"progressive4", 48, 48, 3, 1, 2, 0.5f, 0, 0, 0, 0, 4, 1, 4.0},
        EncodeCase{"progressiveGrey", 45, 31, 1, 0, 2, 0.25f, 0, 0, 0, 0, 3, 1, 3.0},
        EncodeCase{"ycck", 37, 29, 4, 2, 1, 0.5f, 0, 0, 1, 0, 1, 0, 6.0},
        EncodeCase{"cmykProgressive", 37, 29, 4, 0, 2, 0.5f, 0, 0, 0, 0, 2, 1, 4.0},
        EncodeCase{"tiny", 1, 1, 3, 1, 0, 1.0f, 0, 0, 0, 0, 1, 0, 8.0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(EncodeFilter, MarkerOrder)
{
    const char comment[] = "made here";
    DCTEncodeParams params;
    params.colourTransform = 1;
    params.writeJfif = 1;
    params.app14 = 1;
    params.comment = comment;
    // Leaves out the terminating null, which would otherwise become part of the comment segment.
    params.commentLength = sizeof comment - 1;
    Encoded ours = EncodeOurs(MakeImage(20, 20, 3), params);
    ASSERT_TRUE(ours.opened);
    // In order: SOI, APP0, COM, APP14, DQT, SOF0, DRI, DHT, SOS, two restart markers, EOI. The 20
    // rows make three MCU rows of 8, and two markers are what one between neighbouring MCU rows
    // gives.
    EXPECT_EQ(MarkerSequence(ours.jpeg),
        (std::vector<int>{0xD8, 0xE0, 0xFE, 0xEE, 0xDB, 0xC0, 0xDD, 0xC4, 0xDA, 0xD0, 0xD1, 0xD9}));
    // With a statistics pass first the headers come after it, JFIF still first.
    params.optimisationPasses = 1;
    // Takes away both DRI and the RST markers, which leaves the second list shorter than the
    // first. The setting stays in params for the progressive stream too.
    params.noRestartMarkers = 1;
    Encoded optimised = EncodeOurs(MakeImage(20, 20, 3), params);
    ASSERT_TRUE(optimised.opened);
    EXPECT_EQ(MarkerSequence(optimised.jpeg), (std::vector<int>{0xD8, 0xE0, 0xFE, 0xEE, 0xDB, 0xC0, 0xC4, 0xDA, 0xD9}));
    // A progressive stream: one DHT before the first of its scans.
    params.mode = 2;
    Encoded progressive = EncodeOurs(MakeImage(20, 20, 3), params);
    ASSERT_TRUE(progressive.opened);
    std::vector<int> markers = MarkerSequence(progressive.jpeg);
    // The other options carry over, writeJfif included, yet a progressive stream is expected to
    // have no APP0. With restart markers off, DHT comes straight after SOF2.
    EXPECT_EQ(
        std::vector<int>(markers.begin(), markers.begin() + 6), (std::vector<int>{0xD8, 0xFE, 0xEE, 0xDB, 0xC2, 0xC4}));
    EXPECT_EQ(std::count(markers.begin(), markers.end(), 0xDA), 7); // script 1 for three components
    EXPECT_EQ(std::count(markers.begin(), markers.end(), 0xC4), 1);
}

TEST(EncodeFilter, QuantiserSelection)
{
    struct Case {
        const char* name;
        // Small factors are finer. The 1e30 case is far beyond the range of an integer, so the
        // scaled value has to be limited before it is converted.
        float q;
        int width;
        // The DC entry grows more slowly than the others: at factor 1.5 it goes from 16 to 20,
        // where plain scaling would give 24, while entry 1 goes from 11 to 16.5 and rounds to 17.
        // Entry 63 shows the cap of three quarters of maxQ: 94 x 0.75 = 70.5, rounded to 71.
        int dc, entry1, entry63;
    } cases[] = {
        {"unit", 1.0f, 16, 16, 11, 64}, // entry 63 capped: max(12, 85 x 0.75)
        {"coarser", 1.5f, 16, 20, 17, 71}, // DC 16 + trunc(16 x 0.25 + 0.5); maxQ 94
        {"huge", 1e30f, 16, 255, 191, 191}, // every quantiser at maxQ 255, then max(cap, 191)
        {"largeImage", 1.0f, 1300, 16, 11, 64},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DCTEncodeParams params;
        params.qFactor = c.q;
        Encoded ours = EncodeOurs(MakeImage(c.width, 8, 1), params);
        ASSERT_TRUE(ours.opened);
        Bytes dqt = SegmentPayload(ours.jpeg, 0xDB);
        // One table is a byte of precision and table number followed by 64 entries in zig-zag
        // order, so entry k is at k + 1.
        ASSERT_GE(dqt.size(), 65u);
        EXPECT_EQ(dqt[1], c.dc);
        EXPECT_EQ(dqt[2], c.entry1);
        EXPECT_EQ(dqt[64], c.entry63);
    }
    // The large-image set differs from the normal one at zig-zag 3 (natural 8 vs 2).
    DCTEncodeParams params;
    Bytes normal = SegmentPayload(EncodeOurs(MakeImage(16, 8, 1), params).jpeg, 0xDB);
    Bytes large = SegmentPayload(EncodeOurs(MakeImage(1300, 8, 1), params).jpeg, 0xDB);
    // Entry 5 in zig-zag order, which is natural position 2 (row 0, column 2). Width alone
    // separates the two images, 16 against 1300.
    EXPECT_EQ(normal[1 + 5], 11);
    EXPECT_EQ(large[1 + 5], 17);
}

TEST(EncodeFilter, PreparedTablesByQuality)
{
    // QFactor 0.02 selects DC tables 6 and 7 and AC tables 8 and 9.
    DCTEncodeParams params;
    params.qFactor = 0.02f;
    params.colourTransform = 1;
    Encoded ours = EncodeOurs(MakeImage(16, 16, 3), params);
    ASSERT_TRUE(ours.opened);
    // No statistics pass is asked for here; with one the tables would come from the image and not
    // from the prepared set.
    Bytes dht = SegmentPayload(ours.jpeg, 0xC4);
    ASSERT_FALSE(dht.empty());
    EXPECT_EQ(dht[0], 0x00);
    const uint8_t dc6[16] = {0, 0, 6, 2, 3, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(0, std::memcmp(dht.data() + 1, dc6, 16));
    // Each table is a class and number byte, 16 counts and then its symbols. The counts of the
    // first table add up to 12, so the next one starts at 17 + 12 = 29, and the third, the first
    // AC table (0x10), at 58.
    size_t pos = 17 + 12;
    EXPECT_EQ(dht[pos], 0x01);
    const uint8_t dc7[16] = {0, 0, 6, 3, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(0, std::memcmp(dht.data() + pos + 1, dc7, 16));
    pos += 17 + 12;
    EXPECT_EQ(dht[pos], 0x10);
    const uint8_t ac8[16] = {0, 2, 1, 3, 4, 1, 3, 3, 2, 3, 3, 3, 2, 6, 9, 117};
    EXPECT_EQ(0, std::memcmp(dht.data() + pos + 1, ac8, 16));
}

TEST(EncodeFilter, RejectedParameters)
{
    static const char text[] = "abc";
    struct Case {
        const char* name;
        // A plain function pointer is enough because the lambdas capture nothing. Each one makes a
        // single fault in parameters that are otherwise accepted, so the code reported can be
        // traced to it.
        void (*change)(DCTEncodeParams&);
        int32_t code;
    } cases[] = {
        {"sampling factor 5",
            [](DCTEncodeParams& p) {
                // The remaining factors are set to 1 so that the 5 is the only value outside the
                // range 1 to 4.
                p.h[0] = 5;
                p.v[0] = 1;
                p.h[1] = p.v[1] = p.h[2] = p.v[2] = 1;
            },
            kErrInvalidParameter},
        {"baseline above 10 blocks",
            [](DCTEncodeParams& p) {
                // One MCU would hold 4 x 4 + 1 + 1 = 18 blocks, above the 10 a scan may have.
                p.h[0] = 4;
                p.v[0] = 4;
                p.h[1] = p.v[1] = p.h[2] = p.v[2] = 1;
            },
            kErrInvalidParameter},
        {"transform 2 on three components", [](DCTEncodeParams& p) { p.colourTransform = 2; }, kErrInvalidParameter},
        {"JFIF units 3",
            [](DCTEncodeParams& p) {
                p.writeJfif = 1;
                p.jfifUnits = 3;
            },
            kErrInvalidParameter},
        {"negative QFactor", [](DCTEncodeParams& p) { p.qFactor = -1; }, kErrInvalidParameter},
        {"mode 3", [](DCTEncodeParams& p) { p.mode = 3; }, kErrInvalidParameter},
        {"script 5",
            [](DCTEncodeParams& p) {
                p.mode = 2;
                p.progressiveScript = 5;
            },
            kErrInvalidParameter},
        {"comment too long",
            [](DCTEncodeParams& p) {
                p.comment = text;
                // The segment's 16-bit length counts its own two bytes, so 65534 would need 65536.
                // The text has only four bytes, so the length must be refused before the comment
                // is read.
                p.commentLength = 65534;
            },
            kErrCommentTooLong},
        {"APP14 text without APP14",
            [](DCTEncodeParams& p) {
                p.app14Text = text;
                p.app14TextLength = 3;
            },
            kErrOptionCombination},
        {"negative APP14 text length",
            [](DCTEncodeParams& p) {
                p.app14 = 1;
                p.app14TextLength = -1;
            },
            kErrHuffmanTableTooLarge},
        {"per-component tables in baseline", [](DCTEncodeParams& p) { p.optimisationPasses = 2; },
            kErrOptionCombination},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DCTEncodeParams params;
        params.colourTransform = 1;
        // Runs after colourTransform is set, so that a case can replace it.
        c.change(params);
        Encoded ours = EncodeOurs(MakeImage(16, 16, 3), params);
        EXPECT_FALSE(ours.opened);
        EXPECT_EQ(ours.error, c.code);
    }
    // Progressive two-component images have no script.
    DCTEncodeParams params;
    // Starts from fresh parameters, because the YCbCr transform set above doesn't fit two
    // components and could be refused for that instead.
    params.mode = 2;
    Encoded two = EncodeOurs(MakeImage(16, 16, 2), params);
    EXPECT_FALSE(two.opened);
    EXPECT_EQ(two.error, kErrInvalidParameter);
}

TEST(EncodeFilter, CloseBeforeEveryRowIsAnError)
{
    int32_t error = 0;
    MemoryTarget target;
    uint8_t buffer[256];
    Stm out;
    InitAppStm(out, &target, buffer, sizeof buffer, true);
    DCTEncodeParams params;
    params.errorProc = RecordError;
    params.clientData = &error;
    params.width = 16;
    params.height = 16;
    params.components = 1;
    Stm* filter = DCTEncodeOpen(&out, &params, nullptr, nullptr);
    ASSERT_NE(filter, nullptr);
    // One row short of the height given to the filter. The rows themselves are all accepted; the
    // shortage shows only at Close.
    Image image = MakeImage(16, 15, 1);
    ASSERT_EQ(filter->procedures->Write(image.pixels.data(), 1, static_cast<int32_t>(image.pixels.size()), filter),
        static_cast<int32_t>(image.pixels.size()));
    EXPECT_EQ(filter->procedures->Close(filter), -1);
    EXPECT_EQ(error, kErrOutOfOrder);
}

// Writes image in calls of the given item size and item counts (the last
// count repeated; 0 means a row's bytes, -1 the whole image's), then extra
// bytes; answers the stream and what the calls answered.
struct Pieces {
    const char* name;
    int32_t itemSize; // 0: a row's bytes
    // For a 45 x 37 RGB image (4995 bytes) the counts 7, 225, 1350 with one-byte items give calls
    // of 7, 225, 1350, 1350, 1350 and 713.
    std::vector<int32_t> counts;
};

struct PieceResult {
    Bytes jpeg;
    int32_t error = 0;
    bool everyItem = true; // each call took every item
    int32_t extraAnswer = 0; // items taken of the extra bytes
    int32_t closeAnswer = 0;
};

PieceResult EncodeInPieces(const Image& image, DCTEncodeParams params, const Pieces& pieces, int32_t extraBytes)
{
    PieceResult result;
    MemoryTarget target;
    // An odd size, so that the target's flushes don't line up with rows or blocks.
    uint8_t buffer[777];
    Stm out;
    InitAppStm(out, &target, buffer, sizeof buffer, true);
    params.errorProc = RecordError;
    params.clientData = &result.error;
    params.width = static_cast<uint16_t>(image.width);
    params.height = static_cast<uint16_t>(image.height);
    params.components = static_cast<uint8_t>(image.channels);
    Stm* filter = DCTEncodeOpen(&out, &params, &DefaultMemProcs, nullptr);
    // After a failed open everyItem is still true and closeAnswer still 0, so callers have to look
    // at error first.
    if (!filter)
        return result;
    const int32_t row = image.width * image.channels;
    const int32_t size = pieces.itemSize ? pieces.itemSize : row;
    size_t pos = 0;
    for (size_t i = 0; pos < image.pixels.size(); ++i) {
        const int32_t count = pieces.counts[std::min(i, pieces.counts.size() - 1)];
        const auto items = count < 0 ? image.pixels.size() : static_cast<size_t>(count);
        // The item size must divide the image's bytes and no count may be 0. Otherwise n becomes
        // 0, pos stops short of the end and the loop doesn't finish.
        const size_t n = std::min(items, (image.pixels.size() - pos) / static_cast<size_t>(size));
        // Once a call falls short, the && skips the later writes, but pos still advances so that
        // the loop ends.
        result.everyItem = result.everyItem
            && filter->procedures->Write(image.pixels.data() + pos, size, static_cast<int32_t>(n), filter)
                == static_cast<int32_t>(n);
        pos += n * static_cast<size_t>(size);
    }
    if (extraBytes > 0) {
        const Bytes extra(static_cast<size_t>(extraBytes), 7);
        result.extraAnswer = filter->procedures->Write(extra.data(), 1, extraBytes, filter);
    }
    // The filter goes first, as closing it may still write to out. Closing out then moves what is
    // left in its buffer to target.bytes; taking the bytes earlier could lose the end of the
    // stream. closeTarget is 0 by default, so out is still open here.
    result.closeAnswer = filter->procedures->Close(filter);
    out.procedures->Close(&out);
    result.jpeg = std::move(target.bytes);
    return result;
}

// Rows reach the encoder straight from the caller's memory when whole rows
// come while none is part-filled, through the row buffer otherwise: every
// way of cutting the same pixels gives the same stream, and a byte past the
// image is refused whichever way the last row came.
TEST(EncodeFilter, AnyCutOfTheRowsGivesTheSameStream)
{
    // The fourth way leaves 7 bytes in the row buffer, so the next call must first fill up that
    // row before whole rows can be taken from its memory. In RGB a row is 135 bytes and the 225
    // bytes also end within a row.
    static const Pieces kPieces[] = {
        {"the image at once", 1, {-1}},
        {"row by row", 0, {1}},
        {"rows three at a time", 0, {3}},
        {"a part row, then many rows", 1, {7, 45 * 5, 45 * 30}},
        {"items of three bytes, 67 at a time", 3, {67}},
        {"byte by byte", 1, {1}},
    };
    for (const CutMode& m : kCutModes) {
        SCOPED_TRACE(m.name);
        const Image image = MakeImage(45, 37, m.channels);
        const DCTEncodeParams params = CutParams(m);
        const PieceResult reference = EncodeInPieces(image, params, kPieces[0], 0);
        ASSERT_EQ(reference.error, 0);
        ASSERT_EQ(reference.closeAnswer, 0);
        // Makes sure the reference itself decodes; the comparisons below would also pass if every
        // stream were broken in the same way.
        ASSERT_FALSE(DecodeWithReference(reference.jpeg, m.channels == 3 ? JCS_RGB : JCS_GRAYSCALE).empty());
        for (const Pieces& p : kPieces) {
            SCOPED_TRACE(p.name);
            const PieceResult same = EncodeInPieces(image, params, p, 0);
            EXPECT_TRUE(same.everyItem);
            EXPECT_EQ(same.error, 0);
            // Compared as a truth value so that a failure doesn't print both streams.
            EXPECT_TRUE(same.jpeg == reference.jpeg);
            const PieceResult over = EncodeInPieces(image, params, p, 5);
            EXPECT_TRUE(over.everyItem);
            // The five extra bytes are refused as a whole, and since the filter stays in error
            // Close fails too, although the image was complete.
            EXPECT_EQ(over.extraAnswer, 0);
            EXPECT_EQ(over.error, kErrOutOfOrder);
            EXPECT_EQ(over.closeAnswer, -1);
        }
    }
}

// The image and bytes past it in one call: the rows are taken, the rest refused.
TEST(EncodeFilter, BytesPastTheImageInTheSameCallAreRefused)
{
    const Image image = MakeImage(45, 37, 3);
    const DCTEncodeParams params = CutParams(kCutModes[0]);
    const PieceResult reference = EncodeInPieces(image, params, {"", 1, {-1}}, 0);
    Bytes longer = image.pixels;
    longer.resize(longer.size() + 10, 7);
    // The height stays 37, so the filter expects 4995 bytes and gets 5005 in a single call.
    const PieceResult over = EncodeInPieces({image.width, image.height, image.channels, longer}, params, {"", 1, {-1}}, 0);
    EXPECT_FALSE(over.everyItem);
    EXPECT_EQ(over.error, kErrOutOfOrder);
    EXPECT_EQ(over.closeAnswer, -1);
    EXPECT_TRUE(over.jpeg == reference.jpeg); // the whole image is written before the refusal
}

// A target that can tell and seek: every byte goes through FlushBuffer.
struct SeekableTarget {
    // Its client pointer refers to the enclosing object, so a SeekableTarget must not be copied or
    // moved while in use.
    Stm stm;
    Bytes bytes;
    size_t position = 0;

    SeekableTarget()
    {
        static const StmProcs procs
            = {StmAnswerMinusOne, Put, StmGenericRead, StmGenericWrite, StmGenericUnget, StmAnswerZero, StmAnswerZero,
                StmAnswerMinusOne, StmAnswerMinusOne, StmAnswerMinusOne, Seek, Tell, StmAnswerZero, "seekable"};
        stm.procedures = &procs;
        stm.flags = kStmWriting;
        stm.client = this;
    }
    static SeekableTarget& Of(Stm* stm) { return *static_cast<SeekableTarget*>(stm->client); }
    static int32_t Put(int32_t byte, Stm* stm)
    {
        SeekableTarget& t = Of(stm);
        // Leaves no room in the stream's buffer, so that the next byte comes here as well and
        // position stays exact for Tell.
        stm->count = 0;
        if (t.position == t.bytes.size())
            t.bytes.push_back(static_cast<uint8_t>(byte));
        else
            t.bytes[t.position] = static_cast<uint8_t>(byte);
        // A byte at the end extends the stream and one before it overwrites, which is what
        // back-patching needs. The position must stay at or below bytes.size().
        ++t.position;
        // The mask keeps a written 0xFF at 255, distinct from the -1 that means failure.
        return byte & 0xff;
    }
    // The origin argument is ignored: position is taken as counted from the start.
    static int32_t Seek(Stm* stm, int32_t position, int32_t)
    {
        Of(stm).position = static_cast<size_t>(position);
        return 0;
    }
    static int32_t Tell(Stm* stm) { return static_cast<int32_t>(Of(stm).position); }
};

TEST(EncodeFilter, App14ScanTableIsBackPatched)
{
    Image image = MakeImage(48, 40, 3);
    SeekableTarget target;
    int32_t error = 0;
    DCTEncodeParams params;
    params.errorProc = RecordError;
    params.clientData = &error;
    params.width = 48;
    params.height = 40;
    params.components = 3;
    params.colourTransform = 1;
    params.mode = 2;
    params.progressiveScript = 1;
    params.app14 = 1;
    static const char text[] = "kept text";
    params.app14Text = text;
    params.app14TextLength = sizeof text - 1;
    // The offsets are known only after the scans have been written, so the filter has to return to
    // the table in APP14, and for that the target must answer Tell and Seek.
    Stm* filter = DCTEncodeOpen(&target.stm, &params, nullptr, nullptr);
    ASSERT_NE(filter, nullptr) << error;
    ASSERT_EQ(filter->procedures->Write(image.pixels.data(), 1, static_cast<int32_t>(image.pixels.size()), filter),
        static_cast<int32_t>(image.pixels.size()));
    ASSERT_EQ(filter->procedures->Close(filter), 0) << error;
    Decoded back = DecodeOurs(target.bytes);
    ASSERT_TRUE(back.opened) << back.error;
    EXPECT_EQ(back.info.app14Version, 100);
    EXPECT_EQ(back.info.app14TextLength, sizeof text - 1);
    // Script 1 for three components marks scans 3, 4 and 7.
    ASSERT_EQ(back.info.scanTableCount, 3);
    EXPECT_EQ(back.info.scanNumbers[0], 3);
    EXPECT_EQ(back.info.scanNumbers[2], 7);
    int32_t previous = 0;
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        // Offsets count from the start of the stream, which here is position 0 of the target, so
        // they index bytes directly.
        const int32_t offset = back.info.scanOffsets[i];
        EXPECT_GT(offset, previous);
        ASSERT_LT(static_cast<size_t>(offset) + 1, target.bytes.size());
        EXPECT_EQ(target.bytes[offset], 0xFF); // a marker follows the scan's data
        previous = offset;
    }
    // Scan 7 is the last of the script, so its data is followed by just the two bytes of EOI.
    EXPECT_EQ(static_cast<size_t>(previous) + 2, target.bytes.size()); // the last one ends before EOI
}

TEST(EncodeFilter, App14TransformOverridesTheDecodeRequest)
{
    Image image = MakeImage(24, 16, 3);
    for (uint16_t app14 : {0, 1}) {
        SCOPED_TRACE(app14);
        DCTEncodeParams params;
        params.colourTransform = 1;
        params.app14 = app14;
        Encoded ours = EncodeOurs(image, params);
        ASSERT_TRUE(ours.opened);
        DecodeOptions asStored;
        // Asks for the stored components without conversion. Only the stream with APP14 states its
        // transform, and that overrides the request.
        asStored.colourTransform = 0;
        Decoded back = DecodeOurs(ours.jpeg, asStored);
        ASSERT_TRUE(back.opened);
        EXPECT_EQ(back.info.colourTransform, app14 ? 1 : 0);
        const double error = Compare(back.image.pixels, image.pixels).mean;
        if (app14) {
            EXPECT_LT(error, 12.0); // converted back to RGB
        } else {
            EXPECT_GT(error, 20.0); // left as YCbCr
        }
    }
}

TEST(EncodeFilter, CallerSegmentsAndJfif)
{
    // The caller's JFIF record is kept only as the list's first record.
    auto record = [](const Bytes& bytes) {
        // The record holds the whole segment with marker and length. The filter only borrows the
        // list, so the test frees it after encoding; freeing a takes b along through next.
        SegmentRecord* r = AllocateSegmentRecord(&DefaultMemProcs, static_cast<int32_t>(bytes.size()));
        std::memcpy(r->Bytes(), bytes.data(), bytes.size());
        return r;
    };
    const Bytes jfif = {0xFF, 0xE0, 0, 16, 'J', 'F', 'I', 'F', 0, 1, 1, 0, 0, 1, 0, 1, 0, 0};
    const Bytes app2 = {0xFF, 0xE2, 0, 4, 'x', 'y'};
    for (bool jfifFirst : {true, false}) {
        SCOPED_TRACE(jfifFirst ? "first" : "second");
        SegmentRecord* a = record(jfifFirst ? jfif : app2);
        SegmentRecord* b = record(jfifFirst ? app2 : jfif);
        a->next = b;
        DCTEncodeParams params;
        params.segments = a;
        params.writeJfif = 1;
        Encoded ours = EncodeOurs(MakeImage(8, 8, 1), params);
        ASSERT_TRUE(ours.opened);
        std::vector<int> markers = MarkerSequence(ours.jpeg);
        EXPECT_EQ(std::count(markers.begin(), markers.end(), 0xE0), 1);
        Bytes app0 = SegmentPayload(ours.jpeg, 0xE0);
        // The length field of 16 less its own two bytes. In this payload byte 6 is the minor
        // version and byte 9 the low byte of the horizontal density, here the image width of 8.
        ASSERT_EQ(app0.size(), 14u);
        // Ours writes version 1.02 and, without densities, units 0 with the image size.
        EXPECT_EQ(app0[6], jfifFirst ? 1 : 2);
        if (!jfifFirst) {
            EXPECT_EQ(app0[9], 8);
        }
        // The APP2 record is written in both orders; only a JFIF record that isn't first is
        // dropped in favour of the filter's own.
        EXPECT_FALSE(SegmentPayload(ours.jpeg, 0xE2).empty());
        FreeSegmentList(&DefaultMemProcs, a);
    }
}

} // namespace
} // namespace squeezel::test
