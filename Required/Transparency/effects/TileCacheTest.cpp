/*
 * Checks where effect images are placed, how rows travel to and from their files, and how the row
 * cache and the graphics manager's tiles see the same bytes. The fixture scripts the readings of
 * available memory through a global hook, so a placement can be forced without using up real
 * memory. Images are filled with a computed pattern, then compared with the backing file or with
 * rows read back. Lifetimes are checked by dropping references and looking for the file on disk.
 * The hook and the folder permissions are shared with later tests, so they are put back after use.
 */
#include "Required/Transparency/effects/XPCreateImage.h"
#include "Required/Transparency/effects/XPRowCache.h"
#include "Required/Transparency/effects/XPVirtualImage.h"

#include "Required/Transparency/effects/EffectsTestSupport.h"

#include "Platform/Public/FileUtils.h"
#include "Platform/Win32/FloatControl.h"
#include "Platform/Win32/GlobalMemory.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>

namespace {

using namespace transparency;
using namespace transparency::test;
namespace fs = std::filesystem;

// Readings of the available memory, in turn; the last one repeats.
std::vector<uint64_t> gReadings;
size_t gReading = 0;
uint64_t NextReading()
{
    // The index stops at the last entry: with {5000}, calls 0, 1 and 2 answer 5000. The list must
    // not be empty, because size() - 1 would wrap to the largest size_t.
    uint64_t r = gReadings[std::min(gReading, gReadings.size() - 1)];
    ++gReading;
    return r;
}

class TileCache : public ::testing::Test {
protected:
    // Runs even when a failed ASSERT leaves a test early, so scripted readings do not leak into
    // the next test.
    void TearDown() override { win32::SetAvailPhysicalMemSource(nullptr); }
    static void Readings(std::vector<uint64_t> readings)
    {
        // List and counter are set before the hook goes in, so the first call through it starts at
        // entry 0.
        gReadings = std::move(readings);
        gReading = 0;
        win32::SetAvailPhysicalMemSource(&NextReading);
    }
};

std::string PathOf(const XPImageRef& image)
{
    // A null reference and an image without a file both fail the cast and give an empty path.
    auto* disk = dynamic_cast<XPVirtualImage*>(image.Get());
    return disk ? disk->Path().GetPlatformString() : std::string();
}

uint32_t ModeOf(const std::string& path)
{
    struct stat st;
    // lstat describes a link itself rather than its target. The mask drops the file type, and a
    // path that cannot be examined gives 0, which matches none of the modes expected here.
    return ::lstat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

Pixels Pattern(int32_t width, int32_t height)
{
    Pixels p(size_t(width) * size_t(height));
    // The row number adds 7 per row, so bytes depend on the row as well as the running index. With
    // width 37, the first byte of row 1 is 37 * 31 + 7 = 1154, stored as 130.
    for (size_t i = 0; i < p.size(); ++i)
        p[i] = uint8_t(i * 31 + i / size_t(width) * 7);
    return p;
}

TEST_F(TileCache, PlacementChoosesMemoryOrDisk)
{
    const BlitwellRef gray = Gray();
    // The image takes 100 x 100 x 1 = 10000 bytes, so a reading of 9999 is just exceeded and one
    // of 10000 just reached. XPCreateImage takes two readings itself; a third entry serves whoever
    // asks next.
    struct Case {
        int32_t placement;
        std::vector<uint64_t> readings;
        const char* where; // "memory", "disk" or "none"
    } cases[] = {
        {kPlaceInMemory, {1 << 30}, "memory"},
        {kPlaceInMemory, {9999, 9999}, "none"},  // over both readings
        {kPlaceInMemory, {9999, 1 << 30}, "memory"},
        {kPlaceMemoryUnlessLarge, {1 << 30}, "memory"},
        {kPlaceMemoryUnlessLarge, {10000, 10000}, "disk"}, // reaches both
        {kPlaceOnDisk, {1 << 30}, "disk"},
        // The graphics manager finds memory short after all: disk.
        {kPlaceMemoryUnlessLarge, {1 << 30, 1 << 30, 10}, "disk"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.placement << " " << c.where << " " << c.readings.size());
        Readings(c.readings);
        XPImageRef image = XPImageRef::Adopt(XPCreateImage(100, 100, gray, c.placement));
        win32::SetAvailPhysicalMemSource(nullptr);
        if (std::string(c.where) == "none") {
            EXPECT_FALSE(image);
            continue;
        }
        ASSERT_TRUE(image);
        // A width of 100 is a multiple of 4, so rows aligned to 4 bytes stay packed and an
        // in-memory image can give its base address.
        EXPECT_EQ(image->GetBaseAddress() != nullptr, std::string(c.where) == "memory");
        XPRect b;
        image->GetBounds(&b);
        EXPECT_EQ(b, (XPRect{0, 0, 100, 100}));
    }
    // Bad arguments are refused before placement matters: a zero width here, a missing colour
    // space below.
    EXPECT_EQ(XPCreateImage(0, 10, gray, kPlaceOnDisk), nullptr);
    EXPECT_EQ(XPCreateImage(10, 10, BlitwellRef(), kPlaceOnDisk), nullptr);
}

TEST_F(TileCache, LargeImageLivesInAPrivateFileGoneAfterDestruction)
{
    // The single reading repeats, and 20000 bytes reach it both times, which sends the image to
    // disk.
    Readings({5000});
    XPImageRef image = XPImageRef::Adopt(XPCreateImage(200, 100, Gray(), kPlaceMemoryUnlessLarge));
    win32::SetAvailPhysicalMemSource(nullptr);
    ASSERT_TRUE(image);
    const std::string path = PathOf(image);
    ASSERT_FALSE(path.empty());
    EXPECT_EQ(ModeOf(path), 0600u);
    EXPECT_EQ(ModeOf(fs::path(path).parent_path()), 0700u);
    const Pixels pattern = Pattern(200, 100);
    WriteAll(image.Get(), pattern);
    EXPECT_EQ(ReadFileBytes(path), pattern) << "rows of the file are the image's rows, no header";
    // Assigning an empty reference swaps the old one into a temporary, whose destruction releases
    // the image before the next line looks for the file.
    image = XPImageRef();
    EXPECT_FALSE(fs::exists(path));
}

TEST_F(TileCache, WholeWidthAndRowTransfersAgree)
{
    const int32_t w = 37, h = 23;
    const Pixels pattern = Pattern(w, h);
    XPImageRef whole = DiskImage(w, h);
    WriteAll(whole.Get(), pattern);
    XPImageRef rows = DiskImage(w, h);
    for (int32_t y = 0; y < h; ++y) {
        // Two pieces per row.
        ASSERT_EQ(rows->WriteRows({0, y, 10, y + 1}, pattern.data() + y * w), 0);
        ASSERT_EQ(rows->WriteRows({10, y, w, y + 1}, pattern.data() + y * w + 10), 0);
    }
    EXPECT_EQ(ReadAll(rows.Get()), pattern);
    // The rectangle is 5 wide and 4 high. Its first byte comes from row 7, column 3, which is
    // pattern index 7 * 37 + 3 = 262.
    Pixels part(size_t(5 * 4));
    ASSERT_EQ(whole->ReadRows({3, 7, 8, 11}, part.data()), 0);
    for (int32_t y = 0; y < 4; ++y)
        for (int32_t x = 0; x < 5; ++x)
            EXPECT_EQ(part[size_t(y * 5 + x)], pattern[size_t((7 + y) * w + 3 + x)]);

    XPImageRef fresh = DiskImage(w, h);
    EXPECT_EQ(ReadAll(fresh.Get()), Pixels(size_t(w * h), 0)) << "rows never written read as 0";
    Pixels one(static_cast<size_t>(w));
    // Rows run from 0 to 22, so row 23 is the first one outside. The refusals cover the bottom,
    // left and top edges.
    EXPECT_EQ(whole->ReadRows({0, h, w, h + 1}, one.data()), 1) << "outside";
    EXPECT_EQ(whole->ReadRows({-1, 0, 3, 1}, one.data()), 1);
    EXPECT_EQ(whole->WriteRows({0, -1, w, 0}, one.data()), 1);
    EXPECT_EQ(ReadAll(whole.Get()), pattern) << "a refused write changed nothing";
}

TEST_F(TileCache, ChangedBoundsMakeTheImageThatPart)
{
    const int32_t w = 50, h = 60;
    const Pixels pattern = Pattern(w, h);
    XPImageRef image = DiskImage(w, h);
    WriteAll(image.Get(), pattern);
    EXPECT_EQ(image->HasChangedBounds(), 0);
    // The image now starts at file column 10, row 20. Its own bounds restart at 0 and become 20 x
    // 20, while GetChangedBounds keeps the file's coordinates.
    EXPECT_EQ(image->SetChangedBounds({10, 20, 30, 40}), 1);
    EXPECT_EQ(image->HasChangedBounds(), 1);
    XPRect b;
    image->GetBounds(&b);
    EXPECT_EQ(b, (XPRect{0, 0, 20, 20}));
    image->GetChangedBounds(&b);
    EXPECT_EQ(b, (XPRect{10, 20, 30, 40}));
    Pixels row(20);
    ASSERT_EQ(image->ReadRows({0, 0, 20, 1}, row.data()), 0);
    EXPECT_EQ(row, Pixels(pattern.begin() + 20 * w + 10, pattern.begin() + 20 * w + 30)) << "file row 20 from column 10";
    // The file has 50 columns, but the request is checked against the new width of 20, so 21 is
    // refused.
    EXPECT_EQ(image->ReadRows({0, 0, 21, 1}, row.data()), 1);
}

TEST_F(TileCache, VirtualImageReadTileByTileEqualsItsFile)
{
    const int32_t w = 700, h = 300; // tiles of 256: 3 x 2
    XPImageRef image = DiskImage(w, h);
    const Pixels pattern = Pattern(w, h);
    WriteAll(image.Get(), pattern);
    const std::string path = PathOf(image);
    BlitwellRef tiles;
    image->GetImage(&tiles);
    ASSERT_TRUE(tiles);
    EXPECT_EQ(blitwell::ImageGetBaseAddress(tiles.Get()), nullptr);

    // The caller's floating-point word survives the tile requests.
    const uint32_t saved = win32::_control87(0, 0);
    // Unmasks division by zero, giving a control word that differs from a fully masked one, so a
    // tile request that failed to restore it would show below. A call with mask 0 only reads the
    // word.
    win32::_control87(win32::_MCW_EM & ~win32::_EM_ZERODIVIDE, win32::_MCW_EM);
    const uint32_t callers = win32::_control87(0, 0);
    Pixels read(size_t(w * h));
    EXPECT_EQ(blitwell::ImageCopyPixels(tiles.Get(), {0, 0, w, h}, read.data(), w), kBlitwellNoError);
    EXPECT_EQ(win32::_control87(0, 0), callers);
    // Put back before the remaining checks, so they do not run with the trap enabled.
    win32::_control87(saved, win32::_MCW_EM);
    EXPECT_EQ(read, ReadFileBytes(path));

    // The graphics manager's image keeps the file alive.
    image = XPImageRef();
    // Dropping the effect image must not remove the file while tiles can still be requested from
    // it.
    EXPECT_TRUE(fs::exists(path));
    Pixels corner(size_t(10 * 10));
    EXPECT_EQ(blitwell::ImageCopyPixels(tiles.Get(), {690, 290, 700, 300}, corner.data(), 10), kBlitwellNoError);
    // The last of the 100 bytes is pixel (699, 299), the last one of the pattern.
    EXPECT_EQ(corner[99], pattern.back());
    tiles = BlitwellRef();
    EXPECT_FALSE(fs::exists(path));
}

TEST_F(TileCache, RowCacheEvictsTheFarthestRowAndWritesBack)
{
    const int32_t w = 16, h = 10;
    XPImageRef image = DiskImage(w, h);
    const std::string path = PathOf(image);
    XPRowCache cache;
    // Three slots for the three rows written next, so the request for row 5 has to push one out.
    ASSERT_TRUE(cache.Attach(image.Get(), 3));
    EXPECT_TRUE(cache.IsCached());
    for (int32_t row : {0, 1, 9}) {
        uint8_t* bytes = cache.GetRow(row);
        ASSERT_NE(bytes, nullptr);
        std::fill_n(bytes, w, uint8_t(100 + row));
        EXPECT_TRUE(cache.ReleaseRow(row, true));
    }
    EXPECT_EQ(ReadFileBytes(path), Pixels()) << "dirty rows stay in the cache";
    // Row 0 is farthest from row 5 (rows 1 and 9 are 4 away).
    ASSERT_NE(cache.GetRow(5), nullptr);
    Pixels file = ReadFileBytes(path);
    ASSERT_GE(file.size(), size_t(w));
    EXPECT_EQ(file[0], 100);
    EXPECT_EQ(ReadFileBytes(path).size(), size_t(w)) << "only row 0 was written back";
    // Every slot in use: no row.
    ASSERT_NE(cache.GetRow(1), nullptr);
    ASSERT_NE(cache.GetRow(9), nullptr);
    // Rows 5, 1 and 9 now hold the three slots, and a row in use must not be evicted while a
    // caller has its pointer.
    EXPECT_EQ(cache.GetRow(2), nullptr);
    EXPECT_FALSE(cache.ReleaseRow(3, false)) << "not cached";
    EXPECT_EQ(cache.GetRow(h), nullptr);
    // Releasing with false must not clear the earlier dirty mark: the bytes of rows 1 and 9 are
    // still expected in the image at the end.
    for (int32_t row : {1, 5, 9})
        cache.ReleaseRow(row, false);
    uint8_t* again = cache.GetRow(0);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again[w - 1], 100) << "read back from the file";
    cache.ReleaseRow(0, false);
    // Detaching writes the remaining dirty rows, so it has to come before the image is read
    // directly.
    EXPECT_TRUE(cache.Detach());
    Pixels expected(size_t(w * h), 0);
    std::fill_n(expected.begin(), w, uint8_t(100));
    std::fill_n(expected.begin() + w, w, uint8_t(101));
    std::fill_n(expected.begin() + 9 * w, w, uint8_t(109));
    EXPECT_EQ(ReadAll(image.Get()), expected);

    // An image in memory is reached directly.
    XPImageRef memory = MemoryImage(16, 4);
    ASSERT_TRUE(cache.Attach(memory.Get(), 1));
    EXPECT_FALSE(cache.IsCached());
    // Row 2 of a packed 16-byte row image starts at 2 * 16 = 32.
    EXPECT_EQ(cache.GetRow(2), memory->GetBaseAddress() + 32);
    EXPECT_TRUE(cache.ReleaseRow(2, true));
    // Rows padded for alignment are not packed: reached through the cache.
    XPImageRef padded = MemoryImage(15, 4);
    EXPECT_EQ(padded->GetBaseAddress(), nullptr);
    ASSERT_TRUE(cache.Attach(padded.Get(), 2));
    EXPECT_TRUE(cache.IsCached());
}

TEST_F(TileCache, FileIsMadeOnlyInAPrivateFolderAndNeverThroughALink)
{
    XPImageRef first = DiskImage(8, 8);
    // The folder's location is learned from a throwaway image, which is released again so that its
    // file is out of the way.
    const fs::path folder = fs::path(PathOf(first)).parent_path();
    ASSERT_FALSE(folder.empty());
    first = XPImageRef();

    // A link planted at the file's name is left alone.
    const fs::path victim = fs::path(EffectsEnvironment::Folder()) / "victim";
    { std::ofstream(victim) << "keep"; }
    fs::create_symlink(victim, folder / "vimg");
    EXPECT_EQ(FileUtils::OpenNewFile((folder / "vimg").string().c_str()), nullptr);
    XPImageRef image = DiskImage(8, 8);
    ASSERT_FALSE(image->HasFailed());
    EXPECT_NE(PathOf(image), (folder / "vimg").string());
    WriteAll(image.Get(), Pixels(64, 7));
    EXPECT_EQ(ReadFileBytes(victim.string()), (Pixels{'k', 'e', 'e', 'p'}));
    image = XPImageRef();
    // Removes the link itself and leaves its target.
    fs::remove(folder / "vimg");

    // A folder others may write into is never used: the temporary folder
    // gives way to the recovery folder, and without that nothing is made.
    const fs::path recovery = fs::path(EffectsEnvironment::Folder()) / "cache" / "Marrowby VImg";
    fs::permissions(folder, fs::perms::group_write | fs::perms::others_write, fs::perm_options::add);
    XPImageRef moved = DiskImage(8, 8);
    EXPECT_EQ(fs::path(PathOf(moved)).parent_path(), recovery);
    moved = XPImageRef();
    fs::permissions(recovery, fs::perms::others_write, fs::perm_options::add);
    XPImageRef refused = DiskImage(8, 8);
    EXPECT_TRUE(refused->HasFailed());
    Pixels row(8);
    EXPECT_EQ(refused->ReadRows({0, 0, 8, 1}, row.data()), 1);
    // XPCreateImage turns the same failure into null, so its callers do not receive a failed
    // image.
    EXPECT_EQ(XPCreateImage(8, 8, Gray(), kPlaceOnDisk), nullptr);
    // Both folders go back to 0700, or the images made after this point would be refused as well.
    fs::permissions(folder, fs::perms::owner_all, fs::perm_options::replace);
    fs::permissions(recovery, fs::perms::owner_all, fs::perm_options::replace);

    // A temporary folder on another volume: the recovery folder serves.
    const char* saved = std::getenv("TMPDIR");
    // Copied into a string, because a later setenv may invalidate the pointer getenv returned.
    const std::string savedTmp = saved ? saved : "";
    // Runs only where /dev/shm exists and lies on a different volume from the test folder.
    if (fs::is_directory("/dev/shm") && !FileUtils::OnSameVolume("/dev/shm", EffectsEnvironment::Folder().c_str())) {
        win32::TempFolder elsewhere;
        const fs::path shm = fs::path("/dev/shm") / fs::path(elsewhere.Path()).filename();
        fs::create_directory(shm);
        ::setenv("TMPDIR", shm.c_str(), 1);
        XPImageRef recovered = DiskImage(8, 8);
        EXPECT_EQ(fs::path(PathOf(recovered)).parent_path(), recovery);
        // The image goes first, then the folder made for this case.
        recovered = XPImageRef();
        fs::remove_all(shm);
    }
    ::setenv("TMPDIR", savedTmp.c_str(), 1);
}

} // namespace
