// Strip layout, strip placement, the row path and the support services.
#include "Required/Tagwell/tiff/testsupport/TiffBuilder.h"
#include "Required/Tagwell/tiff/testsupport/TiffDecode.h"

#include "Required/Tagwell/tiff/ImageObject.h"
#include "Required/Tagwell/tiff/LineWork.h"
#include "Required/Tagwell/tiff/Memory.h"
#include "Required/Tagwell/tiff/OrderedList.h"
#include "Required/Tagwell/tiff/ResourceSlots.h"
#include "Required/Tagwell/tiff/RowPath.h"
#include "Required/Tagwell/tiff/StripLayout.h"
#include "Required/Tagwell/tiff/TiffErrors.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstring>

namespace tagwell::tiff::testing {
namespace {

// The values end up in the order 2, 1, 3: the first goes into an empty list, the next in front of
// it and the last behind it. Both insertions beside `na` must therefore move an end pointer as
// well.
TEST(OrderedList, InsertsAtEitherEndAndFinds)
{
    OrderedList* list;
    ASSERT_EQ(ListCreate(4, &list), 0);
    ListNode* found;
    const uint32_t a = 1, b = 2, c = 3;
    EXPECT_EQ(ListFind(list, &a, &found), kImNotFound);
    ListNode *na, *nb, *nc;
    ASSERT_EQ(ListInsertCopy(list, kListTail, nullptr, &a, &na), 0);
    ASSERT_EQ(ListInsertCopy(list, kListBefore, na, &b, &nb), 0); // before the head
    ASSERT_EQ(ListInsertCopy(list, kListAfter, na, &c, &nc), 0);  // after the tail
    EXPECT_EQ(list->head, nb);
    EXPECT_EQ(list->tail, nc);
    ASSERT_EQ(ListFind(list, &a, &found), 0);
    EXPECT_EQ(found, na);
    EXPECT_EQ(ListInsert(list, nullptr, kListHead, nullptr), kImWrongKind);
    EXPECT_EQ(ListStep(list, 5, nullptr, &found), kImBadArgument);
    // Removal takes the head, then the tail, then the one node left, so both end pointers are
    // moved inward before the last removal has to clear them together.
    ASSERT_EQ(ListRemove(list, nb), 0);
    ASSERT_EQ(ListRemove(list, nc), 0);
    ASSERT_EQ(ListRemove(list, na), 0);
    EXPECT_EQ(list->head, nullptr);
    EXPECT_EQ(list->tail, nullptr);
    EXPECT_EQ(list->count, 0);
    EXPECT_EQ(ListDestroy(list), 0);
}

TEST(Memory, MarkedBlocksSurviveDoubleFrees)
{
    void* p = MarkedHeapAlloc(10);
    ASSERT_NE(p, nullptr);
    MarkedHeapFree(p);
    void* q = ObjectAlloc(10);
    ObjectFree(q);
    MarkedHeapFree(nullptr);
    // The mark of a freed block is cleared, so its memory now being reused
    // elsewhere is what a second free would meet: nothing happens.
    uint8_t fake[32] = {};
    MarkedHeapFree(fake + 16);
    ObjectFree(fake + 16);
    SUCCEED();
}

// Loading the same resource again takes a new slot instead of sharing the old one, which is how
// seven loads fill the table. Slots are numbered from 1, which leaves 0 to mean failure.
TEST(ResourceSlots, SevenSlotsOnly)
{
    unsigned slots[8];
    for (int i = 0; i < 7; ++i) {
        slots[i] = LoadResourceSlot(BuiltInResources(), kCcittResourceType, 1);
        EXPECT_EQ(slots[i], unsigned(i + 1));
    }
    EXPECT_EQ(LoadResourceSlot(BuiltInResources(), kCcittResourceType, 1), 0u);
    EXPECT_EQ(LockResourceSlot(9), nullptr);
    for (int i = 0; i < 7; ++i)
        ReleaseResourceSlot(slots[i]);
    // The slots have to be released first: with the table still full, this load would return 0 for
    // that reason and the missing resource would go untested.
    EXPECT_EQ(LoadResourceSlot(BuiltInResources(), kCcittResourceType, 9), 0u); // no such resource
}

// An 8-bit gray striped image with the given strips.
TiffBuilder Striped(uint32_t w, uint32_t h, uint32_t rps, uint16_t compression,
                    const std::vector<std::vector<uint8_t>>& strips, bool big = false)
{
    // The blobs are added first because their offsets are the values of StripOffsets. Some tests
    // add BitsPerSample or ImageWidth again to the returned builder, counting on the later value
    // replacing the one set here.
    TiffBuilder b(big);
    std::vector<uint32_t> offsets, counts;
    for (const auto& s : strips) {
        offsets.push_back(b.AddBlob(s));
        counts.push_back(uint32_t(s.size()));
    }
    b.Add(0, tag::ImageWidth, 4, {w});
    b.Add(0, tag::ImageLength, 4, {h});
    b.Add(0, tag::BitsPerSample, 3, {8});
    b.Add(0, tag::Compression, 3, {compression});
    b.Add(0, tag::Photometric, 3, {1});
    b.Add(0, tag::StripOffsets, 4, offsets);
    // With `rps` 0 the tag is left out, and the image is then one strip however tall it is.
    if (rps)
        b.Add(0, tag::RowsPerStrip, 4, {rps});
    b.Add(0, tag::StripByteCounts, 4, counts);
    return b;
}

TEST(StripLayout, LayoutChecks)
{
    struct Case {
        const char* name;
        uint16_t extraTag, extraValue;
        uint16_t bits;
        uint16_t expected;
    } cases[] = {
        {"fill order 2", tag::FillOrder, 2, 8, kImBadFillOrder},
        {"predictor 3", tag::Predictor, 3, 8, kImBadPredictor},
        {"predictor 2 with 16 bits", tag::Predictor, 2, 16, kImPredictorBits},
        {"predictor 2 with 8 bits", tag::Predictor, 2, 8, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Thirty-two bytes hold 4 x 4 pixels even at 16 bits (4 * 4 * 2), so the strip is long
        // enough in all the cases and the byte count cannot be what fails.
        TiffBuilder b = Striped(4, 4, 0, 1, {std::vector<uint8_t>(32)});
        b.Add(0, tag::BitsPerSample, 3, {c.bits});
        b.Add(0, c.extraTag, 3, {c.extraValue});
        OpenedFile f(b.Build());
        ASSERT_EQ(f.error, 0);
        EXPECT_EQ(CheckStripLayout(f.image), c.expected);
    }
    // Without RowsPerStrip the image is one strip; a second offset is one too many.
    OpenedFile one(Striped(4, 4, 0, 1, {std::vector<uint8_t>(16)}).Build());
    ASSERT_EQ(CheckStripLayout(one.image), 0);
    EXPECT_EQ(one.image->layout->stripsPerPlane, 1u);
    OpenedFile two(Striped(4, 4, 0, 1, {std::vector<uint8_t>(16), std::vector<uint8_t>(16)}).Build());
    EXPECT_EQ(CheckStripLayout(two.image), kImOffsetCount);
}

TEST(StripLayout, LastStripHoldsTheRemainingRows)
{
    // Seven rows at 3 per strip split into 3, 3 and 1, which is 12, 12 and 4 bytes at 4 bytes a
    // row. Index 3 of the last tile is the final pixel of row 6.
    std::vector<std::vector<uint8_t>> strips = {std::vector<uint8_t>(12, 1), std::vector<uint8_t>(12, 2),
                                                std::vector<uint8_t>(4, 3)};
    const DecodedImage d = DecodeTiff(Striped(4, 7, 3, 1, strips).Build(), ConversionOptions{1, 1});
    ASSERT_EQ(d.error, 0);
    ASSERT_EQ(d.tiles.size(), 3u);
    EXPECT_EQ(d.tiles[2][3], 3);
    // A strip whose byte count is short is an error, not a half-read strip
    // (the last strip's spare bytes keep the image as a whole within what
    // its strips hold, which is checked at open).
    strips[1].resize(8);
    // The strips now hold 12 + 8 + 8 = 28 bytes, exactly 4 x 7, yet strip 1 needs 3 * 4 = 12 and
    // has 8. ReadTileFromFile compares those two numbers before it reads any data.
    strips[2].resize(8);
    const DecodedImage cut = DecodeTiff(Striped(4, 7, 3, 1, strips).Build(), ConversionOptions{1, 1});
    EXPECT_NE(cut.tileErrors[1], 0);
}

TEST(StripLayout, DamagedCompressedStripsAreErrors)
{
    std::vector<uint8_t> raw(64, 7);
    std::vector<uint8_t> z(128);
    uLongf zn = z.size();
    ASSERT_EQ(compress(z.data(), &zn, raw.data(), raw.size()), Z_OK);
    z.resize(zn);
    const DecodedImage good = DecodeTiff(Striped(8, 8, 0, 8, {z}).Build(), ConversionOptions{});
    EXPECT_EQ(good.error, 0);
    std::vector<uint8_t> bad = z;
    // The first two bytes are the zlib header and stay as they are, so it is the data behind it
    // that is damaged.
    bad[3] ^= 0x5A;
    bad[5] ^= 0xFF;
    EXPECT_NE(DecodeTiff(Striped(8, 8, 0, 8, {bad}).Build(), ConversionOptions{}).error, 0);
    // Half a stream runs out of input before the 64 bytes are made. Inflate reports that, like its
    // other failures, as kImNotSupported.
    std::vector<uint8_t> shortZ(z.begin(), z.begin() + long(z.size() / 2));
    EXPECT_EQ(DecodeTiff(Striped(8, 8, 0, 8, {shortZ}).Build(), ConversionOptions{}).error, kImNotSupported);
    // LZW that stops early.
    const std::vector<uint8_t> lzwShort = {0x80, 0x01, 0x80, 0x80}; // Clear, 3, End
    EXPECT_EQ(DecodeTiff(Striped(8, 8, 0, 5, {lzwShort}).Build(), ConversionOptions{}).error, kImLzwDecode);
}

TEST(StripLayout, DiscardedBuffersAreRebuilt)
{
    // In PackBits a count byte of -3 repeats the next byte 4 times, so each pair makes one row of
    // 4 and each strip two rows: strip 0 is all 9, strip 1 all 5.
    TiffBuilder b = Striped(4, 4, 2, 32773, {{uint8_t(-3), 9, uint8_t(-3), 9}, {uint8_t(-3), 5, uint8_t(-3), 5}});
    OpenedFile f(b.Build());
    ASSERT_EQ(f.error, 0);
    ASSERT_EQ(TileCodingStart(f.image, 4, 2), 0);
    MovableMemory& mem = GlobalMemory();
    for (uint32_t i = 0; i < 2; ++i) {
        // The working buffers are discardable between reads. Dropping them here forces
        // ReadTileFromFile to bring its compressed buffer back before use; at least one block has
        // to go, or the test would prove nothing.
        EXPECT_GE(DefaultMovableMemory().DiscardAll(), 1u);
        TileNode node;
        ASSERT_EQ(TileNodeInit(f.image, i, &node), 0);
        node.memory = mem.Alloc(f.image->virtualImage.cacheTileBytes);
        ASSERT_EQ(ReadTileFromFile(f.image, &node), 0);
        EXPECT_EQ(static_cast<uint8_t*>(mem.Lock(node.memory))[7], i ? 5 : 9);
        mem.Unlock(node.memory);
        mem.Free(node.memory);
    }
    TileCodingStop(f.image);
}

TEST(StripLayout, PlaceStripFindsTheNearestGap)
{
    OpenedFile f({}, 2, true);
    ASSERT_EQ(f.error, 0);
    const uint32_t w = 4, h = 4;
    ASSERT_EQ(ImSetTag(f.image, tag::ImageWidth, 4, 1, &w), 0);
    ASSERT_EQ(ImSetTag(f.image, tag::ImageLength, 4, 1, &h), 0);
    ASSERT_EQ(ImCalcDerivedValues(f.image), 0);
    ASSERT_EQ(TileCodingStart(f.image, 4, 4), 0);
    TileNode n[3];
    const uint32_t sizes[] = {10, 20, 30};
    for (int i = 0; i < 3; ++i) {
        n[i].byteCount = sizes[i];
        ASSERT_EQ(PlaceStrip(f.image, &n[i]), 0);
    }
    // Placing starts at 8, behind the file header. Strip 0 ends at 18, strip 1 at 20 + 20 = 40,
    // already a multiple of 4, and strip 2 at 70.
    EXPECT_EQ(n[0].offset, 8u);
    EXPECT_EQ(n[1].offset, 20u); // 18 raised to a multiple of 4
    EXPECT_EQ(n[2].offset, 40u);
    n[1].byteCount = 4; // shrinks: stays at the start of its gap
    ASSERT_EQ(PlaceStrip(f.image, &n[1]), 0);
    EXPECT_EQ(n[1].offset, 20u);
    // Strip 0 needs 25 bytes, but there are 12 before strip 1 (8 to 20) and 16 behind it (24 to
    // 40). The end of strip 2, 70, is raised to 72.
    n[0].byteCount = 25; // grows: the gap left by strip 1 is too small, the end is not
    ASSERT_EQ(PlaceStrip(f.image, &n[0]), 0);
    EXPECT_EQ(n[0].offset, 72u);
    // Strip 1 ends at 24 and strip 0 now begins at 72. Strip 2 lies in that stretch and slides
    // back from 40 to its start.
    n[2].byteCount = 8; // fits before strip 1 now that strip 0 moved away
    ASSERT_EQ(PlaceStrip(f.image, &n[2]), 0);
    EXPECT_EQ(n[2].offset, 24u);
    TileCodingStop(f.image);
}

TEST(RowPath, RawRowsWithPadding)
{
    // 9-bit rows of Compression 32771 take 2 bytes; read through the row path.
    TiffBuilder b = Striped(1, 3, 0, 32771, {{0x80, 0, 0x40, 0, 0x20, 0}});
    b.Add(0, tag::BitsPerSample, 3, {1});
    b.Add(0, tag::ImageWidth, 4, {9});
    OpenedFile f(b.Build());
    ASSERT_EQ(f.error, 0);
    ASSERT_EQ(RowPathStart(f.image), 0);
    EXPECT_EQ(RawRowBytes(f.image), 2u);
    uint8_t row[4];
    EXPECT_EQ(ReadRowBytes(f.image, 1, 0, 2, row), 0);
    EXPECT_EQ(row[0], 0x40);
    EXPECT_EQ(RowPathStop(f.image), 0);
    // RasterPadding 2 pads rows of Compression 32895 to 4 bytes.
    TiffBuilder p = Striped(3, 2, 0, 32895, {{1, 2, 3, 0, 4, 5, 6, 0}});
    p.Add(0, tag::RasterPadding, 3, {2});
    OpenedFile g(p.Build());
    ASSERT_EQ(RowPathStart(g.image), 0);
    // Three pixels of 8 bits would take 3 bytes; with padding they take 4. Row 1 then begins at
    // byte 4, whose value is 4, where unpadded rows would give the 0 at byte 3.
    EXPECT_EQ(RawRowBytes(g.image), 4u);
    EXPECT_EQ(ReadRowBytes(g.image, 1, 0, 3, row), 0);
    EXPECT_EQ(row[0], 4);
    EXPECT_EQ(RowPathStop(g.image), 0);
}

TEST(RowPath, FailedRowsShowThePatternAndFail)
{
    // A bilevel CCITT image in one large strip, so that it is read row by row;
    // its data is damaged, so every row fails. (The strip is long enough to
    // code the image: a shorter one is refused at open.)
    TiffBuilder b = Striped(600000, 2, 0, 2, {std::vector<uint8_t>(64, 0)});
    b.Add(0, tag::BitsPerSample, 3, {1});
    OpenedFile f(b.Build());
    ASSERT_EQ(f.error, 0);
    ASSERT_EQ(RowPathStart(f.image), 0);
    uint8_t row[4];
    // The expected pattern differs by row: 0x55 in row 0, 0xAA in rows 1 and 7. The error travels
    // in the return value while the caller still gets defined pixels, here 32 of one bit in 4
    // bytes.
    EXPECT_EQ(FetchRow(f.image, 0, row, 0, 32), kImBadCcittCode);
    EXPECT_EQ(row[0], 0x55);
    EXPECT_EQ(FetchRow(f.image, 1, row, 0, 32), kImBadCcittCode);
    EXPECT_EQ(row[3], 0xAA);
    EXPECT_EQ(FetchRow(f.image, 7, row, 0, 32), 0); // beyond the image: the pattern too
    EXPECT_EQ(row[0], 0xAA);
    EXPECT_EQ(RowPathStop(f.image), 0);
}

TEST(RowPath, SeventeenPlanesAreRefused)
{
    TiffBuilder b = Striped(70000, 1, 0, 1, std::vector<std::vector<uint8_t>>(17, std::vector<uint8_t>(70000)));
    b.Add(0, tag::SamplesPerPixel, 3, {17});
    b.Add(0, tag::BitsPerSample, 3, std::vector<uint32_t>(17, 8));
    b.Add(0, tag::PlanarConfiguration, 3, {2});
    b.Add(0, tag::Photometric, 3, {5});
    b.Add(0, tag::NumberOfInks, 3, {17});
    OpenedFile f(b.Build());
    ASSERT_EQ(f.error, 0);
    // The file opens with its 17 inks, one strip to a plane; the limit belongs to the row path. As
    // the start fails, no RowPathStop follows.
    EXPECT_EQ(RowPathStart(f.image), kImBadSamples);
}

std::vector<uint8_t> LineWorkRows(uint32_t width, const std::vector<uint8_t>& indices)
{
    std::vector<uint8_t> out;
    for (uint8_t v : indices) {
        // Rows are coded one at a time into a buffer of worst-case size, and the `n` bytes used
        // are appended. A row's length is thus known only after coding. Filling a row with one
        // index lets a test recognise it by any pixel.
        std::vector<uint8_t> row(width, v), coded(LineWorkRowWorstCase(width));
        uint64_t n;
        EXPECT_EQ(LineWorkEncodeStrip(row.data(), coded.data(), coded.size(), 1, width, width, &n), 0);
        out.insert(out.end(), coded.begin(), coded.begin() + long(n));
    }
    return out;
}

TEST(RowPath, LineWorkRowsRememberTheirStarts)
{
    std::vector<uint8_t> first = LineWorkRows(40, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11});
    std::vector<uint8_t> second = LineWorkRows(40, {20, 21});
    second[0] = 0x77; // a damaged start marker in the second strip
    TiffBuilder b = Striped(40, 14, 12, 32896, {first, second});
    std::vector<uint8_t> table(256 * 20, 0);
    for (int i = 0; i < 256; ++i)
        table[i * 20 + 4] = uint8_t(i);
    b.AddRaw(0, tag::ColorTable, 1, uint32_t(table.size()), table);
    b.Add(0, tag::Photometric, 3, {5}); // TIFF/IT line work: separated inks
    OpenedFile f(b.Build());
    ASSERT_EQ(f.error, 0);
    ASSERT_EQ(RowPathStart(f.image), 0);
    EXPECT_EQ(ImGetTagSize(f.image, tag::ColorMap), 2048);
    uint8_t row[40];
    // Coded rows have no fixed length, so row 10 is reached by going through the rows before it.
    // Going back to row 5 then needs the starts noted on the way, or a new pass from the strip's
    // beginning.
    ASSERT_EQ(ReadRowBytes(f.image, 10, 0, 40, row), 0);
    EXPECT_EQ(row[0], 10);
    ASSERT_EQ(ReadRowBytes(f.image, 5, 0, 40, row), 0);
    EXPECT_EQ(row[39], 5);
    EXPECT_EQ(ReadRowBytes(f.image, 12, 0, 40, row), kImBadLineWork);
    // Row 13 is itself undamaged, but its start depends on getting through row 12.
    EXPECT_EQ(ReadRowBytes(f.image, 13, 0, 40, row), kImBadLineWork); // same strip: at once
    ASSERT_EQ(ReadRowBytes(f.image, 3, 0, 40, row), 0);                // another strip reads again
    EXPECT_EQ(row[0], 3);
    EXPECT_EQ(RowPathStop(f.image), 0);
}

} // namespace
} // namespace tagwell::tiff::testing

namespace tagwell::tiff::testing {
namespace {

TEST(StripLayout, WrittenLineWorkReadsBackRowByRow)
{
    std::vector<uint8_t> bytes;
    const uint32_t w = 50, h = 6;
    {
        OpenedFile f({}, 2, true);
        ASSERT_EQ(f.error, 0);
        const uint16_t eight = 8, lw = 32896, five = 5;
        const uint32_t rps = 4;
        std::vector<uint8_t> table(256 * 20, 0);
        ASSERT_EQ(ImSetTag(f.image, tag::ImageWidth, 4, 1, &w), 0);
        ASSERT_EQ(ImSetTag(f.image, tag::ImageLength, 4, 1, &h), 0);
        ASSERT_EQ(ImSetTag(f.image, tag::BitsPerSample, 3, 1, &eight), 0);
        ASSERT_EQ(ImSetTag(f.image, tag::Compression, 3, 1, &lw), 0);
        ASSERT_EQ(ImSetTag(f.image, tag::Photometric, 3, 1, &five), 0);
        ASSERT_EQ(ImSetTag(f.image, tag::RowsPerStrip, 4, 1, &rps), 0);
        ASSERT_EQ(ImSetTag(f.image, tag::ColorTable, 1, uint32_t(table.size()), table.data()), 0);
        ASSERT_EQ(ImCalcDerivedValues(f.image), 0);
        ASSERT_EQ(TileCodingStart(f.image, w, rps), 0);
        MovableMemory& mem = GlobalMemory();
        TileNode nodes[2];
        for (uint32_t i = 0; i < 2; ++i) {
            ASSERT_EQ(TileNodeInit(f.image, i, &nodes[i]), 0);
            nodes[i].memory = mem.Alloc(f.image->virtualImage.cacheTileBytes);
            auto* p = static_cast<uint8_t*>(mem.Lock(nodes[i].memory));
            // Row 5 of the image is row 1 of tile 1, so it gets 1 * 4 + 1 = 5. The loop fills the
            // whole tile, which for tile 1 goes past the image's last row.
            for (uint32_t k = 0; k < f.image->virtualImage.cacheTileBytes; ++k)
                p[k] = uint8_t(i * 4 + k / w); // one index per row
            mem.Unlock(nodes[i].memory);
            ASSERT_EQ(WriteTileToFile(f.image, &nodes[i]), 0);
        }
        // Where a strip lands and how long it is are known once WriteTileToFile has run, so the
        // two tags are set after both writes and before the file is closed.
        const uint32_t offsets[] = {nodes[0].offset, nodes[1].offset};
        const uint32_t counts[] = {nodes[0].byteCount, nodes[1].byteCount};
        ASSERT_EQ(ImSetTag(f.image, tag::StripOffsets, 4, 2, offsets), 0);
        ASSERT_EQ(ImSetTag(f.image, tag::StripByteCounts, 4, 2, counts), 0);
        for (TileNode& n : nodes)
            mem.Free(n.memory);
        TileCodingStop(f.image);
        ASSERT_EQ(f.Close(1), 0);
        bytes = f.io.bytes;
    }
    OpenedFile back(bytes);
    ASSERT_EQ(back.error, 0);
    EXPECT_FALSE(UsesDirectPath(back.image)); // line work read from a file goes row by row
    ASSERT_EQ(RowPathStart(back.image), 0);
    uint8_t row[50];
    // The order goes to the last strip first, back to the first one, and then skips rows 1 and 2,
    // so no row is found just by reading on.
    for (uint32_t r : {5u, 0u, 3u}) {
        ASSERT_EQ(ReadRowBytes(back.image, r, 0, w, row), 0);
        EXPECT_EQ(row[0], r);
        EXPECT_EQ(row[49], r);
    }
    EXPECT_EQ(RowPathStop(back.image), 0);
}

TEST(TagStoreCopy, CopyNeedsBothImagesAndTheTag)
{
    void *a, *b;
    ASSERT_EQ(ImNewSubImageObject(&a), 0);
    ASSERT_EQ(ImNewSubImageObject(&b), 0);
    const uint32_t v = 9;
    ASSERT_EQ(ImSetTag(a, 300, 4, 1, &v), 0);
    // A null image and a tag that `a` lacks give different errors. These calls leave tag 300 out
    // of `b`, so the 9 read at the end must come from the copy that succeeds.
    EXPECT_EQ(ImCopyTag(a, nullptr, 300), kImCopyTagNull);
    EXPECT_EQ(ImCopyTag(a, b, 301), kImBadKey);
    EXPECT_EQ(ImCopyTags(nullptr, b), kImCopyTagsNull);
    EXPECT_EQ(ImCopyTag(a, b, 300), 0);
    EXPECT_EQ(ImGetDWord(b, 300), 9u);
    EXPECT_EQ(ImDisposeSubImageObject(a), 0);
    EXPECT_EQ(ImDisposeSubImageObject(b), 0);
}

} // namespace
} // namespace tagwell::tiff::testing

namespace tagwell::tiff::testing {
namespace {

// Movable memory that refuses its n-th allocation.
class FailingMemory final : public MovableMemory {
public:
    explicit FailingMemory(unsigned failAt) : m_failAt(failAt) {}
    // The count is compared before it is raised, so `failAt` counts from 0 and a single call is
    // refused, with handle 0: with 2, the third call fails and the fourth goes through again.
    MemHandle Alloc(size_t n) override { return m_count++ == m_failAt ? 0 : m_heap.Alloc(n); }
    void* Lock(MemHandle h) override { return m_heap.Lock(h); }
    void Unlock(MemHandle h) override { m_heap.Unlock(h); }
    void Free(MemHandle h) override { m_heap.Free(h); }
    void SetDiscardable(MemHandle h, bool d) override { m_heap.SetDiscardable(h, d); }
    bool IsDiscarded(MemHandle h) override { return m_heap.IsDiscarded(h); }
    bool Revive(MemHandle h) override { return m_heap.Revive(h); }
    size_t Size(MemHandle h) override { return m_heap.Size(h); }
    uint64_t Available() override { return m_heap.Available(); }
    unsigned Count() const { return m_count; }
    size_t Outstanding() const { return m_heap.Outstanding(); }

private:
    HeapMovableMemory m_heap;
    unsigned m_failAt;
    unsigned m_count = 0;
};

TEST(Memory, EveryMovableAllocationMayFail)
{
    // A Deflate strip image with a tag value large enough for a movable block,
    // read through a converter (Predictor 2) so that every buffer is made.
    std::vector<uint8_t> pixels(40 * 30);
    for (size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = uint8_t(i / 7);
    std::vector<uint8_t> z(2048);
    uLongf zn = z.size();
    ASSERT_EQ(compress(z.data(), &zn, pixels.data(), pixels.size()), Z_OK);
    z.resize(zn);
    TiffBuilder b = Striped(40, 30, 30, 8, {z});
    b.Add(0, tag::Predictor, 3, {2});
    b.AddRaw(0, 700, 7, 9000, std::vector<uint8_t>(9000, 1));
    const std::vector<uint8_t> file = b.Build();
    // The pixels were compressed without taking differences, though the file says Predictor 2. The
    // result need not look like `pixels`, because the runs below are compared with this
    // undisturbed decode.
    const DecodedImage whole = DecodeTiff(file, ConversionOptions{});
    ASSERT_EQ(whole.error, 0);
    unsigned tried = 0;
    // The loop has no bound of its own. If a decode makes 6 allocations, `failAt` 0 to 5 refuse
    // one each; at 6 nothing is refused, so the decode has to succeed and the loop ends with
    // `tried` at 6.
    for (unsigned failAt = 0;; ++failAt, ++tried) {
        FailingMemory memory(failAt);
        SetGlobalMemory(&memory);
        const DecodedImage d = DecodeTiff(file, ConversionOptions{});
        // `memory` lives for one round, so it must stop being the global memory before it goes out
        // of scope.
        SetGlobalMemory(nullptr);
        EXPECT_EQ(memory.Outstanding(), 0u) << "leak when allocation " << failAt << " fails";
        if (failAt >= memory.Count()) {
            EXPECT_EQ(d.error, 0);
            EXPECT_GE(tried, 4u); // tag block, compressed, decoded and tile memory
            break;
        }
        EXPECT_NE(d.error, 0) << failAt;
        // A failure may hit one tile and spare another. Tiles reported as good must then equal
        // those of the undisturbed decode.
        for (size_t i = 0; i < d.tiles.size(); ++i) {
            if (d.tileErrors[i] == 0) {
                EXPECT_EQ(d.tiles[i], whole.tiles[i]);
            }
        }
    }
}

} // namespace
} // namespace tagwell::tiff::testing
