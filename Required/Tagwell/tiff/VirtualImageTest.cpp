// The virtual image and the direct reads: tile locks, the row path's bands,
// tiles of a new image, eviction under a small budget, blocks the system
// discards, the budget's reading, and the direct reads' spans, planes and
// converted tiles.
#include "Required/Tagwell/tiff/VirtualImage.h"

#include "Required/Tagwell/tiff/ImageObject.h"
#include "Required/Tagwell/tiff/TiffErrors.h"
#include "Required/Tagwell/tiff/Win32MovableMemory.h"
#include "Required/Tagwell/tiff/testsupport/TiffBuilder.h"
#include "Required/Tagwell/tiff/testsupport/TiffDecode.h"

#include "Platform/Win32/GlobalMemory.h"
#include "Platform/Win32/System.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace tagwell::tiff::testing {
namespace {

using Bytes = std::vector<uint8_t>;

// An uncompressed striped image: `planes` buffers of rows (one for chunky
// data), strips of `rps` rows.
Bytes Striped(uint32_t width, uint32_t height, uint16_t bits, uint16_t samples, uint32_t rps,
              const std::vector<Bytes>& planes, uint16_t photometric, uint16_t compression = 1)
{
    // The blobs go after the directories, so AddBlob answers references here, and Build() turns
    // them into file offsets.
    TiffBuilder b(false, true);
    const bool planar = planes.size() > 1;
    // Rows are padded to whole bytes: 20 pixels of 8 bits make (160 + 7) / 8 = 20 bytes, 24 pixels
    // of 1 bit make (24 + 7) / 8 = 3. In planar data a row holds one sample per pixel.
    const uint64_t rowBytes = (uint64_t(bits) * width * (planar ? 1 : samples) + 7) / 8;
    // Rounded up so that a remainder of rows gets its own, shorter strip.
    const uint32_t strips = (height + rps - 1) / rps;
    std::vector<uint32_t> offsets, counts;
    // Planes are the outer loop because a planar TIFF lists all strips of the first plane, then
    // all of the second, and so on. The bytes go in as given: `compression` only fills the tag, so
    // the caller must pass data already packed for it.
    for (const Bytes& plane : planes)
        for (uint32_t s = 0; s < strips; ++s) {
            // The last strip holds only the rows that are left.
            const uint32_t rows = std::min(rps, height - s * rps);
            const Bytes strip(plane.begin() + long(s * rps * rowBytes), plane.begin() + long((s * rps + rows) * rowBytes));
            offsets.push_back(b.AddBlob(strip));
            counts.push_back(uint32_t(strip.size()));
        }
    AddStripImage(b, 0, {width, height, bits, samples, compression, photometric, rps, offsets, counts, planar});
    return b.Build();
}

// Test pixels that tell places apart. The term i * 7 repeats every 256 bytes, so without i / 97
// two tiles of 512 bytes would be identical and a read from the wrong tile would pass. The seed
// shifts the whole pattern, which separates planes.
Bytes Ramp(size_t n, unsigned seed = 1)
{
    Bytes b(n);
    for (size_t i = 0; i < n; ++i)
        b[i] = uint8_t(i * 7 + seed * 13 + i / 97);
    return b;
}

// ImViSet and ImDRdSet share one signature, so the layer to set is passed as a function. The value
// goes in as 4 bytes, and a refusal is reported without ending the test.
void Set(void* image, int16_t (*set)(void*, uint16_t, const void*, uint32_t), uint16_t key, uint32_t value)
{
    EXPECT_EQ(set(image, key, &value, 4), 0) << "key " << key;
}

// The 20 by 16 image in strips of 4 rows gives four tiles. The calls build on each other's lock
// state, so their order matters.
TEST(VirtualImage, TileLocksOnceOrCountedAndTheGridsEdges)
{
    const Bytes pixels = Ramp(20 * 16);
    OpenedFile f(Striped(20, 16, 8, 1, 4, {pixels}, 1));
    ASSERT_EQ(f.error, 0);
    ASSERT_EQ(ImViStart(f.file), 0);
    // A second start is refused, and the grid of the first stays usable for the calls below.
    EXPECT_EQ(ImViStart(f.file), kImVirtualRunning);
    uint8_t* tile = nullptr;
    // Row 5 lies in tile 5 / 4 = 1. The address answered is the start of that tile, byte 4 * 20 =
    // 80 of the pixels, not the start of row 5.
    ASSERT_EQ(_ImViPTile(1, f.file, 0, 5, 0, 0, &tile), 0);
    EXPECT_EQ(std::memcmp(tile, pixels.data() + 4 * 20, 4 * 20), 0);
    // Row 6 is in the same tile as row 5, so this is a second lock of a locked tile.
    EXPECT_EQ(_ImViPTile(1, f.file, 0, 6, 0, 0, &tile), kImTileLocked);
    // The tile is locked, so the refusal comes from the file being open for reading. After the
    // unlock the same call answers that the tile is not locked: the lock is checked first.
    EXPECT_EQ(_ImViPTile(2, f.file, 0, 5, 0, 0, nullptr), kImReadOnly);
    EXPECT_EQ(_ImViPTile(3, f.file, 0, 5, 0, 0, nullptr), 0);
    EXPECT_EQ(_ImViPTile(2, f.file, 0, 5, 0, 0, nullptr), kImTileNotLocked);
    EXPECT_EQ(_ImViPTile(3, f.file, 0, 5, 0, 0, nullptr), 0) << "an unlocked tile in memory";
    EXPECT_EQ(_ImViPTile(3, f.file, 0, 9, 0, 0, nullptr), kImTileNotLocked) << "a tile on file";
    // Each of the next three calls is one step past an edge: rows run from 0 to 15, columns from 0
    // to 19, and plane 0 is the only one.
    EXPECT_EQ(_ImViPTile(1, f.file, 0, 16, 0, 0, &tile), kImTileOutside);
    EXPECT_EQ(_ImViPTile(1, f.file, 0, 0, 20, 0, &tile), kImTileOutside);
    EXPECT_EQ(_ImViPTile(1, f.file, 1, 0, 0, 0, &tile), kImTileOutside);
    EXPECT_EQ(_ImViPTile(9, f.file, 0, 0, 0, 0, &tile), kImNotSupported);

    // With key 11 at 1, locks are counted. Rows 0 and 3 both fall in tile 0, so the two locks
    // below take its count to 2 and the first unlock leaves it locked.
    Set(f.file, ImViSet, 11, 1);
    ASSERT_EQ(_ImViPTile(1, f.file, 0, 0, 0, 0, &tile), 0);
    ASSERT_EQ(_ImViPTile(1, f.file, 0, 3, 0, 0, &tile), 0);
    EXPECT_EQ(_ImViPTile(3, f.file, 0, 0, 0, 0, nullptr), 0);
    EXPECT_EQ(f.image->tiles[0].state, kTileLocked) << "two locks need two unlocks";
    EXPECT_EQ(_ImViPTile(3, f.file, 0, 0, 0, 0, nullptr), 0);
    EXPECT_EQ(f.image->tiles[0].state, kTileInMemory);

    uint32_t v = 0;
    uint16_t small = 0;
    // The size must fit the key: key 1 is a 4-byte value, so a 2-byte destination is refused.
    EXPECT_EQ(ImViGet(f.file, 1, &small, 2), kImBadLength);
    EXPECT_EQ(ImViGet(f.file, 1, &v, 4), 0);
    // Key 1 answers the tile's width, which for strips is the image's 20 pixels, and key 2 its 4
    // rows.
    EXPECT_EQ(v, 20u);
    EXPECT_EQ(ImViGet(f.file, 2, &v, 4), 0);
    EXPECT_EQ(v, 4u);
    EXPECT_EQ(ImViGet(f.file, 99, &v, 4), kImNotSupported);
    EXPECT_EQ(ImViSet(f.file, 9, &v, 4), 0);
    EXPECT_EQ(ImViStop(f.file, 0), 0);
    // A stop needs a running virtual image; the one before has already ended it.
    EXPECT_EQ(ImViStop(f.file, 0), kImNotSupported);
    // A second start builds a new grid; the old one goes with it.
    ASSERT_EQ(ImViStart(f.file), 0);
    EXPECT_EQ(ImViStop(f.file, 0), 0);
}

TEST(VirtualImage, RowPathBandsOfABilevelStrip)
{
    // One PackBits strip (over 65535 bytes) of a 1-bit, 8000-pixel-wide
    // image is read on the row path in bands of (4000 + 32000) / 8000 = 4
    // rows.
    const uint32_t w = 8000, h = 100;
    Bytes raw(size_t(w / 8) * h);
    // Runs of 40 bytes alternate, and a row of 1000 bytes has 25 of them. As 25 is odd, each row
    // begins with the opposite pattern of the row above, so a read that is off by one row cannot
    // match.
    for (size_t i = 0; i < raw.size(); ++i)
        raw[i] = uint8_t((i / 40) % 2 ? 0xF0 : 0x0F);
    Bytes packed;
    // Each row is packed on its own, in literal PackBits runs of at most 128 bytes. A row of 1000
    // bytes takes seven runs of 128 and one of 104, so 1008 bytes with the 8 length bytes, and 100
    // rows make 100800 bytes.
    for (uint32_t y = 0; y < h; ++y)
        for (uint32_t x = 0; x < w / 8; x += 128) {
            const uint32_t n = std::min<uint32_t>(128, w / 8 - x);
            // A literal run of n bytes is announced by n - 1: 127 for 128 bytes, 103 for the last
            // 104.
            packed.push_back(uint8_t(n - 1));
            packed.insert(packed.end(), raw.begin() + long(y * (w / 8) + x), raw.begin() + long(y * (w / 8) + x + n));
        }
    TiffBuilder b(false, true);
    const uint32_t at = b.AddBlob(packed);
    AddStripImage(b, 0, {w, h, 1, 1, 32773, 1, h, {at}, {uint32_t(packed.size())}});
    OpenedFile f(b.Build());
    ASSERT_EQ(f.error, 0);
    // Both layers get their settings before the start, which is when the virtual image takes up
    // its own.
    Set(f.file, ImViSet, 3, 1);
    Set(f.file, ImDRdSet, 3, 1);
    ASSERT_EQ(ImViStart(f.file), 0);
    EXPECT_FALSE(f.image->grid.direct);
    uint32_t band = 0;
    // The tile height is that of a band, 4 rows, not the strip's 100.
    EXPECT_EQ(ImViGet(f.file, 2, &band, 4), 0);
    EXPECT_EQ(band, 4u);
    Bytes row(w / 8);
    // Reading all rows in order goes through 25 bands, so decoding has to carry on correctly
    // inside the strip from one band to the next.
    for (uint32_t y = 0; y < h; ++y) {
        uint32_t bytes = 0;
        ASSERT_EQ(ImDRdRow(f.file, y, 0, w, row.data(), &bytes), 0);
        EXPECT_EQ(std::memcmp(row.data(), raw.data() + y * (w / 8), w / 8), 0) << "row " << y;
    }
    EXPECT_EQ(ImViStop(f.file, 0), 0);
}

TEST(VirtualImage, ANewImageStoppedWithFlushWritesEveryTile)
{
    OpenedFile f({}, 2, true);
    ASSERT_EQ(f.error, 0);
    const uint32_t w = 20, h = 10, rps = 3;
    // ImSetTag reads through a pointer, so the variable must be as wide as the field type: 2 bytes
    // for type 3 (SHORT), 4 bytes for type 4 (LONG).
    auto set16 = [&](uint16_t t, uint16_t v) { EXPECT_EQ(ImSetTag(f.file, t, 3, 1, &v), 0); };
    auto set32 = [&](uint16_t t, uint32_t v) { EXPECT_EQ(ImSetTag(f.file, t, 4, 1, &v), 0); };
    set32(256, w);
    set32(257, h);
    set16(258, 8);
    set16(259, 1);
    set16(262, 1);
    set16(277, 1);
    set32(278, rps);
    // Runs once the tags are complete and before the start, which builds the grid of tiles.
    ASSERT_EQ(ImCalcDerivedValues(f.file), 0);
    Set(f.file, ImViSet, 3, 1);
    ASSERT_EQ(ImViStart(f.file), 0);
    uint8_t* tile = nullptr;
    // With 3 rows a strip, row 4 lies in strip 4 / 3 = 1, which covers rows 3 to 5.
    ASSERT_EQ(_ImViPTile(1, f.file, 0, 4, 0, 0, &tile), 0);
    EXPECT_EQ(tile[0], 0) << "a new tile starts zero-filled";
    std::memset(tile, 0xAB, rps * w);
    // Marking dirty has to come before the unlock, as it is refused on a tile that is not locked.
    EXPECT_EQ(_ImViPTile(2, f.file, 0, 4, 0, 0, nullptr), 0);
    EXPECT_EQ(_ImViPTile(3, f.file, 0, 4, 0, 0, nullptr), 0);
    // Strips 0, 2 and 3 were never locked, so this flush has to create them as well as write the
    // dirty strip 1. It also sets the strip tables, so it comes before the close.
    ASSERT_EQ(ImViStop(f.file, 1), 0);
    ASSERT_EQ(f.Close(1), 0);

    OpenedFile back(f.io.bytes);
    ASSERT_EQ(back.error, 0);
    // Tag 273 holds the strip offsets. Ten rows in strips of 3 need four strips, the last with a
    // single row, and each offset takes 4 bytes.
    EXPECT_EQ(ImGetTagSize(back.file, 273), 4 * 4) << "four strips";
    const DecodedImage d = DecodeTiff(f.io.bytes, ConversionOptions{});
    ASSERT_EQ(d.error, 0);
    ASSERT_EQ(d.tiles.size(), 4u);
    // One byte per strip is enough to show that the 0xAB fill reached strip 1 and no other.
    for (size_t s = 0; s < 4; ++s)
        EXPECT_EQ(d.tiles[s][0], s == 1 ? 0xAB : 0) << "strip " << s;
}

// A striped gray image of `strips` strips of 8 rows of 64 pixels.
struct Tall {
    // A tile is 64 * 8 = 512 bytes, the unit in which the tests below count their budgets.
    static constexpr uint32_t kWidth = 64, kRows = 8;
    explicit Tall(uint32_t strips) : pixels(Ramp(size_t(kWidth) * kRows * strips)), height(kRows * strips) {}
    Bytes File() const { return Striped(kWidth, height, 8, 1, kRows, {pixels}, 1); }
    Bytes pixels;
    uint32_t height;
};

TEST(VirtualImage, EvictionKeepsTheMemoryInUseWithinTheBudget)
{
    const Tall tall(32);
    OpenedFile f(tall.File());
    ASSERT_EQ(f.error, 0);
    auto* library = static_cast<LibraryRecord*>(f.library);
    const uint64_t tileBytes = Tall::kWidth * Tall::kRows;
    // Room for 4 tiles, 2048 bytes, against an image of 32 tiles, so most of each pass has to
    // evict.
    uint32_t budget = uint32_t(4 * tileBytes);
    ASSERT_EQ(ImLibSetMaxVirtualImageMem(f.library, &budget), 0);
    ASSERT_EQ(ImViStart(f.file), 0);
    Bytes row(Tall::kWidth);
    uint64_t most = 0;
    for (int pass = 0; pass < 2; ++pass)
        for (uint32_t i = 0; i < tall.height; ++i) {
            // With 256 rows the second pass runs from row 255 down to row 0. It comes back to
            // tiles the first pass pushed out, and their pixels must be right after the reload.
            const uint32_t y = pass == 0 ? i : tall.height - 1 - i; // then back up: evicted tiles reload
            uint32_t bytes = 0;
            ASSERT_EQ(ImDRdRow(f.file, y, 0, Tall::kWidth, row.data(), &bytes), 0);
            ASSERT_EQ(std::memcmp(row.data(), tall.pixels.data() + y * Tall::kWidth, Tall::kWidth), 0) << "row " << y;
            // Sampled after every row, since a peak in the middle would not show at the end.
            most = std::max(most, library->virtualMemoryInUse);
        }
    EXPECT_LE(most, budget + tileBytes) << "at most the budget and the tile being locked";
    // The tiles kept are the neighbourhood of the last reads (the top of
    // the image after reading upwards).
    size_t inMemory = 0;
    // The last read was in tile 0 and about four tiles fit, so those still in memory must have low
    // numbers. At least 3 must remain, which shows that eviction frees what it needs and does not
    // empty the cache.
    for (uint32_t t = 0; t < f.image->tileCount; ++t)
        if (f.image->tiles[t].memory) {
            ++inMemory;
            EXPECT_LT(t, 8u) << "tile " << t;
        }
    EXPECT_GE(inMemory, 3u);
    EXPECT_EQ(ImViStop(f.file, 0), 0);
    // The count belongs to the library, not to the image, so a stop that forgot a tile would take
    // budget from every later image.
    EXPECT_EQ(library->virtualMemoryInUse, 0u);
    // A budget of 0 withdraws the one asked for, so it does not carry over into other work of the
    // library.
    budget = 0;
    EXPECT_EQ(ImLibSetMaxVirtualImageMem(f.library, &budget), 0);
}

TEST(VirtualImage, WithoutAskedBudgetAStreamHoldsAFewBandsOfTiles)
{
    // Two images read row by row at once, one of them through every
    // strip: neither holds more than its window of three bands, whatever
    // the system's memory. A budget the caller asks for is kept instead.
    const Tall tall(64), other(16);
    OpenedFile f(tall.File()), g(other.File());
    ASSERT_EQ(f.error, 0);
    ASSERT_EQ(g.error, 0);
    auto* library = static_cast<LibraryRecord*>(f.library);
    // The limits below only make sense if both files share one library, as virtualMemoryInUse then
    // counts the tiles of both images together.
    ASSERT_EQ(library, static_cast<LibraryRecord*>(g.library));
    const uint64_t tileBytes = Tall::kWidth * Tall::kRows;
    // Without a budget the limit is 2 images * 3 bands + 1 tile being locked = 7 tiles, 3584
    // bytes. With 64 tiles asked for it is 64 + 16 = 80, the tiles of both images together.
    const struct {
        const char* name;
        uint32_t asked;
        uint64_t most; // tile bytes held at once
    } cases[] = {
        {"the work's budget", 0, 2 * 3 * tileBytes + tileBytes},
        {"a budget asked for", uint32_t(64 * tileBytes), 64 * tileBytes + 16 * tileBytes},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        uint32_t budget = c.asked;
        ASSERT_EQ(ImLibSetMaxVirtualImageMem(f.library, &budget), 0);
        ASSERT_EQ(ImViStart(f.file), 0);
        ASSERT_EQ(ImViStart(g.file), 0);
        Bytes row(Tall::kWidth);
        uint64_t most = 0;
        for (uint32_t y = 0; y < tall.height; ++y) {
            uint32_t bytes = 0;
            ASSERT_EQ(ImDRdRow(f.file, y, 0, Tall::kWidth, row.data(), &bytes), 0);
            ASSERT_EQ(std::memcmp(row.data(), tall.pixels.data() + y * Tall::kWidth, Tall::kWidth), 0) << "row " << y;
            // The smaller image has 128 rows, so over the 512 rows of the tall one it is read
            // through four times. This reuses the row buffer, so the comparison above has to come
            // first.
            ASSERT_EQ(ImDRdRow(g.file, y % other.height, 0, Tall::kWidth, row.data(), &bytes), 0);
            most = std::max(most, library->virtualMemoryInUse);
        }
        EXPECT_LE(most, c.most);
        if (c.asked) {
            // The small image has only 16 tiles, so more than that shows that tiles of the tall
            // one were kept beyond its three-band window.
            EXPECT_GT(most, 16 * tileBytes) << "the asked budget is used";
        }
        EXPECT_EQ(ImViStop(f.file, 0), 0);
        EXPECT_EQ(ImViStop(g.file, 0), 0);
        // The library's own budget lasts only while an image runs; both must be stopped before it
        // is back at 0 and the next case can start afresh.
        EXPECT_EQ(library->workBudget, 0u);
    }
    uint32_t budget = 0;
    EXPECT_EQ(ImLibSetMaxVirtualImageMem(f.library, &budget), 0);
}

TEST(VirtualImage, DiscardedBlocksReloadAndDirtyOnesAreKept)
{
    Win32MovableMemory memory;
    // Installed before any file is opened, so that the blocks of tiles come from it. The inner
    // scopes close their files before the count of blocks is taken and the memory is removed.
    SetGlobalMemory(&memory);
    {
        const Tall tall(4);
        OpenedFile f(tall.File());
        ASSERT_EQ(f.error, 0);
        ASSERT_EQ(ImViStart(f.file), 0);
        uint8_t* tile = nullptr;
        ASSERT_EQ(_ImViPTile(1, f.file, 0, 9, 0, 0, &tile), 0);
        ASSERT_EQ(_ImViPTile(3, f.file, 0, 9, 0, 0, nullptr), 0);
        TileNode& node = f.image->tiles[1];
        ASSERT_EQ(node.state, kTileInMemory);
        EXPECT_TRUE(win32::GlobalFlags(node.memory) & win32::GMEM_DISCARDABLE) << "clean and unlocked";
        (void)win32::GlobalDiscard(node.memory);
        // The block was discarded while its node still held the handle. The lock has to notice
        // this, revive the block and read strip 1 again, which begins at byte 8 * 64 = 512.
        ASSERT_EQ(_ImViPTile(1, f.file, 0, 9, 0, 0, &tile), 0);
        EXPECT_EQ(std::memcmp(tile, tall.pixels.data() + Tall::kRows * Tall::kWidth, Tall::kRows * Tall::kWidth), 0);
        EXPECT_FALSE(win32::GlobalFlags(node.memory) & win32::GMEM_DISCARDABLE) << "locked";
        EXPECT_EQ(_ImViPTile(3, f.file, 0, 9, 0, 0, nullptr), 0);
        EXPECT_EQ(ImViStop(f.file, 0), 0);
    }
    {
        // A written tile stays in memory, not discardable, until flushed.
        OpenedFile f({}, 2, true);
        // A new image of 16 by 8 pixels in two strips of 4 rows, LZW-compressed through tag 259
        // below.
        const uint32_t values[][2] = {{256, 16}, {257, 8}, {278, 4}};
        for (auto [t, v] : values)
            ASSERT_EQ(ImSetTag(f.file, uint16_t(t), 4, 1, &v), 0);
        for (auto [t, v] : {std::pair<uint16_t, uint16_t>{258, 8}, {259, 5}, {262, 1}, {277, 1}})
            ASSERT_EQ(ImSetTag(f.file, t, 3, 1, &v), 0);
        ASSERT_EQ(ImCalcDerivedValues(f.file), 0);
        ASSERT_EQ(ImViStart(f.file), 0);
        uint8_t* tile = nullptr;
        ASSERT_EQ(_ImViPTile(1, f.file, 0, 0, 0, 0, &tile), 0);
        ASSERT_EQ(_ImViPTile(3, f.file, 0, 0, 0, 0, nullptr), 0);
        // The tile was not marked dirty, but it has no copy on file yet. If the system discarded
        // it, there would be nothing to reload.
        EXPECT_FALSE(win32::GlobalFlags(f.image->tiles[0].memory) & win32::GMEM_DISCARDABLE);
        // Operation 4 stores the tile. From then on it can be read back, so it may be discarded.
        ASSERT_EQ(_ImViPTile(4, f.file, 0, 0, 0, 0, nullptr), 0);
        EXPECT_TRUE(win32::GlobalFlags(f.image->tiles[0].memory) & win32::GMEM_DISCARDABLE) << "flushed";
        EXPECT_EQ(ImViStop(f.file, 1), 0);
        EXPECT_EQ(f.Close(1), 0);
    }
    // Both files are closed by now, so a handle still listed here would be a leaked tile or
    // buffer.
    EXPECT_EQ(memory.Outstanding(), 0u);
    // The library must let go of `memory` before it goes out of scope.
    SetGlobalMemory(nullptr);
}

// Plain functions, because the Win32 layer takes its readings through function pointers. The shift
// is done in 64 bits, as 16 GiB does not fit in 32.
uint64_t g16GiB() { return uint64_t(16) << 30; }
uint64_t g3GiB() { return uint64_t(3) << 30; }
uint64_t gNone() { return 0; }

TEST(VirtualImage, TheBudgetComesFromSixtyFourBitReadings)
{
    // The expected budget is two thirds of memory and swap together. 3 GiB and no swap give 2 GiB;
    // 32 GiB give over 21 GiB, which must stop at 0xFFFFFFFF and not wrap to a small number.
    struct Case {
        uint64_t (*physical)();
        uint64_t (*swap)();
        uint32_t budget;
    } cases[] = {
        {g16GiB, g16GiB, 0xFFFFFFFFu}, // two thirds of 32 GiB: the most a 32-bit budget holds
        {g3GiB, gNone, uint32_t(uint64_t(2) << 30)},
    };
    const Tall tall(2);
    for (const Case& c : cases) {
        win32::SetAvailPhysicalMemSource(c.physical);
        win32::SetAvailPageFileSource(c.swap);
        OpenedFile f(tall.File());
        uint32_t budget = 0;
        // No budget is asked for, so the library has to work one out from the readings set above.
        ASSERT_EQ(ImLibSetMaxVirtualImageMem(f.library, &budget), 0);
        ASSERT_EQ(ImViStart(f.file), 0);
        uint8_t* tile = nullptr;
        ASSERT_EQ(_ImViPTile(1, f.file, 0, 0, 0, 0, &tile), 0);
        ASSERT_EQ(ImLibGetMaxVirtualImageMem(f.library, &budget), 0);
        EXPECT_EQ(budget, c.budget);
        EXPECT_EQ(_ImViPTile(3, f.file, 0, 0, 0, 0, nullptr), 0);
        EXPECT_EQ(ImViStop(f.file, 0), 0);
        budget = 0;
        EXPECT_EQ(ImLibSetMaxVirtualImageMem(f.library, &budget), 0);
    }
    // The sources are global, so they are put back for the tests that follow.
    win32::SetAvailPhysicalMemSource(nullptr);
    win32::SetAvailPageFileSource(nullptr);
}

TEST(VirtualImage, AFailedLoadLeavesTheTileOnFile)
{
    // The second strip's LZW data is garbage: its lock fails, every time,
    // and the stop frees what the start made.
    const Tall tall(3);
    // Compression 5 (LZW) is only the tag's value: Striped stores the ramp bytes as they are, in
    // every strip. The lock of row 0 therefore meets data that is not LZW.
    Bytes file = Striped(Tall::kWidth, tall.height, 8, 1, Tall::kRows, {tall.pixels}, 1, 5);
    OpenedFile f(file);
    ASSERT_EQ(f.error, 0);
    ASSERT_EQ(ImViStart(f.file), 0);
    uint8_t* tile = nullptr;
    EXPECT_NE(_ImViPTile(1, f.file, 0, 0, 0, 0, &tile), 0);
    // The failed lock must undo its own work: the node is back on file without a block, the
    // library's count is 0, and a second lock tries again and fails the same way.
    EXPECT_EQ(f.image->tiles[0].state, kTileOnFile);
    EXPECT_EQ(f.image->tiles[0].memory, 0u);
    EXPECT_NE(_ImViPTile(1, f.file, 0, 0, 0, 0, &tile), 0);
    EXPECT_EQ(static_cast<LibraryRecord*>(f.library)->virtualMemoryInUse, 0u);
    EXPECT_EQ(ImViStop(f.file, 0), 0);
}

TEST(DirectRead, SpansOfBilevelRowsStartAtBitZeroAndEndWhite)
{
    // Row 0: 0b10110011 0b10001111; spans are checked against the bits.
    const Bytes rows{0xB3, 0x8F, 0x00, 0x55, 0xFF, 0x00};
    OpenedFile f(Striped(24, 2, 1, 1, 2, {rows}, 1));
    ASSERT_EQ(f.error, 0);
    Set(f.file, ImViSet, 3, 1);
    Set(f.file, ImDRdSet, 3, 1);
    ASSERT_EQ(ImViStart(f.file), 0);
    // The 0x77 fill and the 9 in `bytes` are marks: the empty span must leave the first alone and
    // set the second to 0.
    Bytes out(4, 0x77);
    uint32_t bytes = 9;
    EXPECT_EQ(ImDRdRow(f.file, 0, 5, 5, out.data(), &bytes), 0);
    EXPECT_EQ(bytes, 0u);
    EXPECT_EQ(out, Bytes(4, 0x77)) << "an empty span writes nothing";
    // Photometric 1 makes a set bit white, so the six bits after the span are filled with ones.
    // The span starts in the middle of a byte, and its bits move 3 places left.
    ASSERT_EQ(ImDRdRow(f.file, 0, 3, 13, out.data(), &bytes), 0);
    // Bits 3..12 of 10110011 10001111: 1001 1100 01, then six white bits.
    EXPECT_EQ(out[0], 0x9C);
    EXPECT_EQ(out[1], 0x7F);
    // Three refusals: row 2 of a two-row image, an end of 25 past the width of 24, and a span
    // whose end lies before its start.
    for (auto [row, x0, x1] : {std::tuple{2u, 0u, 1u}, {0u, 0u, 25u}, {0u, 4u, 3u}})
        EXPECT_EQ(ImDRdRow(f.file, row, x0, x1, out.data(), &bytes), kImRowOutside);
    EXPECT_EQ(ImDRdSampleRow(f.file, 0, 2, 0, 1, out.data(), &bytes), kImRowOutside);
    EXPECT_EQ(ImViStop(f.file, 0), 0);
}

TEST(DirectRead, PlanesSamplesKeysAndConvertedTiles)
{
    const uint32_t w = 8, h = 4;
    const Bytes rgb = Ramp(size_t(w) * h * 3, 5);
    {
        OpenedFile f(Striped(w, h, 8, 3, 2, {rgb}, 2));
        ASSERT_EQ(ImViStart(f.file), 0);
        Bytes blue(w);
        uint32_t bytes = 0;
        // Sample 2 of row 1: pixel x is at (8 + x) * 3 + 2 in the interleaved source.
        ASSERT_EQ(ImDRdSampleRow(f.file, 2, 1, 0, w, blue.data(), &bytes), 0);
        for (uint32_t x = 0; x < w; ++x)
            EXPECT_EQ(blue[x], rgb[(w + x) * 3 + 2]);
        // Two different refusals: key 9 cannot be set at all, while key 6 is known but cannot be
        // read back.
        EXPECT_EQ(ImDRdSet(f.file, 9, &bytes, 4), kImBadDirectKey);
        EXPECT_EQ(ImDRdGet(f.file, 6, &bytes, 4), kImKeyNotReadable);
        uint16_t channels = 0;
        EXPECT_EQ(ImDRdGet(f.file, 4, &channels, 2), 0);
        EXPECT_EQ(channels, 3);

        // The same tile locked twice in a row is converted once: its cache
        // tile is not locked again.
        uint32_t rowBytes = 0, stride = 0;
        uint8_t* tile = nullptr;
        // Row 2 starts the second strip, so the converted tile is 2 rows of 24 bytes and begins at
        // byte 48 of the source. The cache tile under it stays locked until ImDRdUnlockTile.
        ASSERT_EQ(ImDRdLockTile(f.file, 2, 0, &rowBytes, &stride, &tile), 0);
        EXPECT_EQ(rowBytes, w * 3);
        EXPECT_EQ(std::memcmp(tile, rgb.data() + 2 * w * 3, 2 * w * 3), 0);
        EXPECT_EQ(f.image->tiles[1].state, kTileLocked);
        EXPECT_EQ(ImDRdUnlockTile(f.file, 2, 0), 0);
        EXPECT_EQ(f.image->tiles[1].state, kTileInMemory);
        ASSERT_EQ(ImDRdLockTile(f.file, 2, 0, &rowBytes, &stride, &tile), 0);
        EXPECT_EQ(f.image->tiles[1].state, kTileInMemory) << "nothing converted again";
        EXPECT_EQ(std::memcmp(tile, rgb.data() + 2 * w * 3, 2 * w * 3), 0);
        EXPECT_EQ(ImDRdUnlockTile(f.file, 2, 0), 0);
        EXPECT_EQ(ImViStop(f.file, 0), 0);
    }
    {
        // Planar 16-bit rows cannot be interleaved.
        std::vector<Bytes> planes(3, Ramp(size_t(w) * h * 2));
        OpenedFile f(Striped(w, h, 16, 3, 4, planes, 2));
        ASSERT_EQ(f.error, 0);
        ASSERT_EQ(ImViStart(f.file), 0);
        Bytes out(w * 3);
        uint32_t bytes = 0;
        // The start accepts such an image; the refusal comes from the read.
        EXPECT_EQ(ImDRdRow(f.file, 0, 0, w, out.data(), &bytes), kImBadBits);
        EXPECT_EQ(ImViStop(f.file, 0), 0);
    }
    {
        // Planar 8-bit rows are interleaved.
        std::vector<Bytes> planes{Ramp(w * h, 1), Ramp(w * h, 2), Ramp(w * h, 3)};
        OpenedFile f(Striped(w, h, 8, 3, 4, planes, 2));
        ASSERT_EQ(ImViStart(f.file), 0);
        Bytes out(w * 3);
        uint32_t bytes = 0;
        // Pixels 2 to 4 of row 3, three samples each, give 9 bytes. Pixel x of the span is byte 26
        // + x of its plane and goes to out[x * 3 + p].
        ASSERT_EQ(ImDRdRow(f.file, 3, 2, 5, out.data(), &bytes), 0);
        EXPECT_EQ(bytes, 9u);
        for (uint32_t x = 0; x < 3; ++x)
            for (uint32_t p = 0; p < 3; ++p)
                EXPECT_EQ(out[x * 3 + p], planes[p][3 * w + 2 + x]);
        EXPECT_EQ(ImViStop(f.file, 0), 0);
    }
    Bytes a{1, 2, 3}, b{4, 5, 6}, chunky(6);
    uint8_t* rows[2] = {a.data(), b.data()};
    EXPECT_EQ(PlanarToChunky(3, 2, rows, chunky.data()), 0);
    EXPECT_EQ(chunky, (Bytes{1, 4, 2, 5, 3, 6}));
    Bytes c(3), d(3);
    uint8_t* back[2] = {c.data(), d.data()};
    EXPECT_EQ(ChunkyToPlanar(3, 2, chunky.data(), back), 0);
    EXPECT_EQ(c, a);
    // A step of 2 from sample 1 takes bytes 1, 3 and 5 of 1 4 2 5 3 6, which are 4, 5 and 6.
    EXPECT_EQ(ChunkyToPlane(3, 2, 1, chunky.data(), d.data()), 0);
    EXPECT_EQ(d, b);
}

} // namespace
} // namespace tagwell::tiff::testing
