// The virtual image manager: the tile grid, the tile states and the memory
// budget. Tiles live in movable memory: a clean unlocked tile is
// discardable, so the system may take its block and the next lock reloads
// it; a dirty tile never is. The trap: the budget is library-wide, so making
// room for one image's tile may write or drop another image's tiles.
#include "Required/Tagwell/tiff/VirtualImage.h"

#include "Required/Tagwell/tiff/DirectRead.h"
#include "Required/Tagwell/tiff/ImageObject.h"
#include "Required/Tagwell/tiff/RowPath.h"
#include "Required/Tagwell/tiff/StripLayout.h"
#include "Required/Tagwell/tiff/TiffErrors.h"

#include "Platform/Win32/System.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace tagwell::tiff {

namespace {

// Operation codes that _ImViPTile dispatches on.
enum : uint16_t { kOpLock = 1, kOpDirty = 2, kOpUnlock = 3, kOpFlush = 4, kOpRelease = 5 };

// Rounds up, so a partial tile at the edge counts: 1000 over 256 gives 1255 / 256 = 4. A zero
// divisor gives 0 rather than a fault.
uint64_t CeilDiv(uint64_t a, uint64_t b)
{
    return b ? (a + b - 1) / b : 0;
}

// Physical memory and swap the system could still hand out (64-bit).
uint64_t AvailableToImages()
{
    win32::MEMORYSTATUSEX status;
    // A failed query counts as no memory at all: a budget measured from it is 0, and PlanGrid's
    // band shrinks until the clamp brings it back to one row.
    if (!win32::GlobalMemoryStatusEx(&status))
        return 0;
    return status.ullAvailPhys + status.ullAvailPageFile;
}

LibraryRecord* AsLibrary(void* p)
{
    auto* lib = static_cast<LibraryRecord*>(p);
    // The kind field is compared before a caller's pointer is used as a library; a mismatch comes
    // back as null, like a null pointer.
    return lib && lib->kind == kLibraryKind ? lib : nullptr;
}

void Uncount(TiffImage* image, uint64_t bytes)
{
    // Clamped to what is in use, so the unsigned total stops at 0 instead of wrapping to a value
    // that would look far over budget.
    if (LibraryRecord* lib = image->library)
        lib->virtualMemoryInUse -= std::min(lib->virtualMemoryInUse, bytes);
}

void Count(TiffImage* image, uint64_t bytes)
{
    if (LibraryRecord* lib = image->library)
        lib->virtualMemoryInUse += bytes;
}

// The node of the tile holding (row, column) of a plane; 0x2A34 outside the grid.
uint16_t NodeAt(TiffImage* image, uint16_t plane, uint32_t row, uint32_t column, TileNode** node)
{
    const VirtualGrid& g = image->grid;
    const VirtualImage& v = image->virtualImage;
    *node = nullptr;
    // Zero tile sizes are turned away here because the divisions below depend on them.
    if (!v.running || !image->tiles || v.tileWidth == 0 || v.tileHeight == 0)
        return kImNotSupported;
    const uint64_t across = column / v.tileWidth, down = row / v.tileHeight;
    if (plane >= g.planes || across >= g.across || down >= g.down)
        return kImTileOutside;
    // Planes follow one another, and within a plane tiles run left to right, then down. With 4
    // across, 12 per plane and 256 x 256 tiles, plane 1, row 300, column 600 gives 2 + 12 + 4 =
    // 18. BuildNodes inverts this for the row path, so the two must change together.
    const uint64_t index = across + uint64_t(plane) * g.perPlane + down * g.across;
    if (index >= g.total || index >= image->tileCount)
        return kImTileOutside;
    *node = &image->tiles[index];
    return kImOk;
}

// On success the node holds a locked block and its pointer, but its state is left to the caller.
// The bytes counted are tileBytes, not the padded size of the block.
uint16_t ObtainMemory(TiffImage* image, TileNode* node)
{
    VirtualImage& v = image->virtualImage;
    VirtualGrid& g = image->grid;
    MovableMemory& mem = GlobalMemory();
    MemHandle h = 0;
    // The one block GiveUpMemory set aside is used up first. The system may have discarded it
    // meanwhile; then the handle is freed and a new block allocated.
    if (g.spare) {
        if (mem.IsDiscarded(g.spare))
            mem.Free(g.spare);
        else
            h = g.spare;
        g.spare = 0;
    }
    if (!h) {
        // The remainder is taken before the subtraction, so 1 to 4 bytes are added to the larger
        // of the two sizes: 1000 and 600 with 10 bytes per row give 1000 - 2 + 4 = 1002.
        const uint64_t size = std::max<uint64_t>(v.cacheTileBytes, v.largestByteCount) - v.cacheRowBytes % 4 + 4;
        h = mem.Alloc(size);
        if (!h)
            return kImNoMemory;
    }
    // A reused spare may still be marked discardable from its last tile, so the mark is cleared
    // before the lock.
    mem.SetDiscardable(h, false);
    void* p = mem.Lock(h);
    if (!p) {
        mem.Free(h);
        return kImCannotLock;
    }
    node->memory = h;
    node->pointer = static_cast<uint8_t*>(p);
    Count(image, image->tileBytes);
    // Widens the row range that ImViNeedImageMem searches for tiles to evict; -1 stands for no
    // tile with memory. A tile outside the range would not be found for eviction.
    if (g.firstRowWithMemory < 0 || node->top < g.firstRowWithMemory)
        g.firstRowWithMemory = node->top;
    if (node->top > g.lastRowWithMemory)
        g.lastRowWithMemory = node->top;
    return kImOk;
}

// Release, eviction and failed loads: the block becomes the spare or goes.
uint16_t GiveUpMemory(TiffImage* image, TileNode* node)
{
    // Unwritten changes are dropped here, so a caller that wants them kept runs Flush first. The
    // row range is not narrowed; ImViNeedImageMem does that while scanning.
    if (!node->memory)
        return kImTileNoMemory;
    MovableMemory& mem = GlobalMemory();
    VirtualGrid& g = image->grid;
    if (node->pointer)
        mem.Unlock(node->memory);
    // One block per image is kept back for the next ObtainMemory, which saves an allocation when
    // tiles are swapped one for one. It no longer counts against the budget.
    if (!g.spare)
        g.spare = node->memory;
    else
        mem.Free(node->memory);
    node->memory = 0;
    node->pointer = nullptr;
    node->locks = 0;
    node->dirty = false;
    node->state = kTileOnFile;
    Uncount(image, image->tileBytes);
    return kImOk;
}

uint16_t Flush(TiffImage* image, TileNode* node)
{
    // A locked tile is passed over with success, even when dirty, so its changes stay unwritten
    // until it has been unlocked and flushed.
    if (node->state != kTileInMemory || !node->dirty)
        return kImOk;
    // On failure the tile stays dirty and not discardable, so its data survives and a later flush
    // can try again. The block is opened to discarding only after the write, since from then on it
    // can be read back.
    const uint16_t err = WriteTileToFile(image, node);
    if (err)
        return err;
    node->dirty = false;
    GlobalMemory().SetDiscardable(node->memory, true);
    return kImOk;
}

// Without flush, changes are lost. A tile that is not in memory and unlocked is left as it is and
// reported as success, so releasing twice does no harm.
uint16_t Release(TiffImage* image, TileNode* node, bool flush)
{
    if (flush) {
        const uint16_t err = Flush(image, node);
        if (err)
            return err;
    }
    return node->state == kTileInMemory ? GiveUpMemory(image, node) : kImOk;
}

// Bands of tiles a running image keeps: the band being read, the one
// before it (rows of a request may straddle two) and the next.
constexpr uint64_t kBandsInWindow = 3;

// The window of a running image: a few bands of tiles across every plane.
uint64_t WindowOf(const TiffImage* image)
{
    const VirtualGrid& g = image->grid;
    // With 4 tiles across, 1 plane and 65536 bytes per tile a band is 262144 bytes, and three
    // bands give 786432. An image with 2 tile rows gets two bands.
    const uint64_t band = uint64_t(g.across) * std::max<uint16_t>(g.planes, 1) * image->virtualImage.cacheTileBytes;
    return std::min<uint64_t>(kBandsInWindow, std::max<uint32_t>(g.down, 1)) * band;
}

void JoinWorkBudget(TiffImage* image)
{
    if (LibraryRecord* lib = image->library) {
        // The amount is remembered in the grid so that LeaveWorkBudget takes back exactly what was
        // added, even if the tile sizes have changed since.
        image->grid.window = WindowOf(image);
        lib->workBudget += image->grid.window;
    }
}

void LeaveWorkBudget(TiffImage* image)
{
    if (LibraryRecord* lib = image->library)
        lib->workBudget -= std::min(lib->workBudget, image->grid.window);
    // Zeroing the window makes a second call subtract nothing; both Start and Detach call this.
    image->grid.window = 0;
}

// Tiles beyond the budget are given up, farthest from the last lock first.
// The budget is the caller's when it asked for one; otherwise the work's, the
// windows of the running images, so that a place streaming through an image
// holds a few bands however much memory the system has (two thirds of what
// the system could hand out stay its ceiling).
uint16_t CheckBudget(TiffImage* image)
{
    LibraryRecord* lib = image->library;
    if (!lib)
        return kImOk;
    // Zero means not measured yet. The measured ceiling is then kept in the library record, so
    // later changes in system memory do not move it.
    if (lib->maxVirtualMemory == 0)
        lib->maxVirtualMemory = static_cast<uint32_t>(std::min<uint64_t>(AvailableToImages() / 3 * 2, 0xFFFFFFFFu));
    const uint64_t budget =
        lib->budgetAsked ? lib->maxVirtualMemory : std::min<uint64_t>(lib->maxVirtualMemory, lib->workBudget);
    if (lib->virtualMemoryInUse <= budget)
        return kImOk;
    // The excess is asked back from all open images. The budget is soft: when there is nothing
    // left to evict the call still succeeds, and the tile about to be loaded is not counted yet,
    // so usage can pass the limit.
    uint32_t want = static_cast<uint32_t>(std::min<uint64_t>(lib->virtualMemoryInUse - budget, 0xFFFFFFFFu));
    return static_cast<uint16_t>(ImViNeedMem(lib, &want));
}

// Gives the node a block and fills it, from the file on the direct path or through the row path
// otherwise. On success the block stays locked for Lock; on failure the node is back on file with
// its bytes uncounted once, since GiveUpMemory already uncounts.
uint16_t Load(TiffImage* image, TileNode* node)
{
    uint16_t err = ObtainMemory(image, node);
    if (err)
        return err;
    err = image->grid.direct ? ReadTileFromFile(image, node) : FillTileFromRows(image, node, node->plane);
    if (err) {
        // The loaders free the block of a tile they could not fill.
        if (node->memory)
            (void)GiveUpMemory(image, node);
        else
            Uncount(image, image->tileBytes);
        node->memory = 0;
        node->pointer = nullptr;
        node->state = kTileOnFile;
    }
    return err;
}

uint16_t Lock(TiffImage* image, TileNode* node, uint8_t** pointer)
{
    // This must come before the state is read: making room may evict this very tile, which then
    // has to take the on-file branch below.
    uint16_t err = CheckBudget(image);
    if (err)
        return err;
    MovableMemory& mem = GlobalMemory();
    switch (node->state) {
    case kTileNew:
        if ((err = ObtainMemory(image, node)))
            return err;
        std::memset(node->pointer, 0, static_cast<size_t>(image->virtualImage.cacheTileBytes));
        // A new tile has no data in the file, so it starts as zeros and counts as dirty; otherwise
        // its block could be discarded without the strip ever being stored.
        node->dirty = true;
        break;
    case kTileLocked:
        // Nested locks need option 11. They share one pointer and one memory lock, and are told
        // apart by the count alone.
        if (!image->viMultipleLocks)
            return kImTileLocked;
        ++node->locks;
        *pointer = node->pointer;
        return kImOk;
    case kTileInMemory:
        // The discarded block goes back first so that its bytes are uncounted; Load then counts
        // the new block.
        if (mem.IsDiscarded(node->memory)) {
            (void)GiveUpMemory(image, node);
            if ((err = Load(image, node)))
                return err;
            break;
        }
        // Discarding is switched off before the lock, so the block is held for as long as the tile
        // is in use.
        mem.SetDiscardable(node->memory, false);
        node->pointer = static_cast<uint8_t*>(mem.Lock(node->memory));
        if (!node->pointer)
            return kImCannotLock;
        break;
    case kTileOnFile:
        if ((err = Load(image, node)))
            return err;
        break;
    default: return kImNotSupported;
    }
    node->state = kTileLocked;
    node->locks = 1;
    // The eviction scan measures distance from this tile's corner. Nested locks return earlier and
    // do not move it.
    image->grid.lastRow = node->top;
    image->grid.lastColumn = node->left;
    *pointer = node->pointer;
    return kImOk;
}

uint16_t Unlock(TiffImage* image, TileNode* node)
{
    switch (node->state) {
    // Unlocking a tile that is in memory but not locked counts as success, while one without
    // memory is an error.
    case kTileInMemory: return kImOk;
    case kTileOnFile: return kImTileNotLocked;
    case kTileLocked: break;
    default: return kImNotSupported;
    }
    if (!node->memory)
        return kImTileNoMemory;
    if (node->locks == 0)
        return kImTileNotLocked;
    if (--node->locks > 0)
        return kImOk;
    MovableMemory& mem = GlobalMemory();
    mem.Unlock(node->memory);
    // The block is movable once unlocked, so the old address must not be used again; the next Lock
    // fetches a new one.
    node->pointer = nullptr;
    node->state = kTileInMemory;
    // A dirty tile keeps its block until Flush has written it.
    if (!node->dirty)
        mem.SetDiscardable(node->memory, true);
    // With option 10 set, the last unlock also writes and frees the tile, so a write error can
    // surface from an unlock.
    return image->viReleaseOnUnlock ? Release(image, node, true) : kImOk;
}

uint16_t MarkDirty(TiffImage* image, TileNode* node)
{
    // The tile must be locked, because the mark then reaches Unlock, which keeps a dirty block
    // from being discarded. Open mode 2 is the one that allows writing.
    if (node->state != kTileLocked)
        return kImTileNotLocked;
    if (image->openMode != 2)
        return kImReadOnly;
    node->dirty = true;
    return kImOk;
}

// Locks, unlocks and releases a tile never stored, so it is written
// zero-filled.
uint16_t StoreNew(TiffImage* image, TileNode* node)
{
    uint8_t* p;
    uint16_t err = Lock(image, node, &p);
    if (!err)
        err = Unlock(image, node);
    // If unlocking has already released the tile under option 10, this finds it on file and does
    // nothing.
    if (!err)
        err = Release(image, node, true);
    return err;
}

// Frees blocks without writing them, so changes to be kept must be flushed beforehand. Blocks
// still locked are unlocked first, and a missing array is accepted.
void FreeTileNodeArray(TiffImage* image)
{
    if (!image->tiles)
        return;
    MovableMemory& mem = GlobalMemory();
    for (uint32_t i = 0; i < image->tileCount; ++i) {
        TileNode& n = image->tiles[i];
        if (!n.memory)
            continue;
        if (n.pointer)
            mem.Unlock(n.memory);
        mem.Free(n.memory);
        Uncount(image, image->tileBytes);
    }
    delete[] image->tiles;
    image->tiles = nullptr;
    image->tileCount = 0;
}

// Detaches the running virtual image: coding buffers, converters, direct
// reads, the spare block and the row path go whatever happened before.
void Detach(TiffImage* image)
{
    // The grid is reset last because the steps before it read its spare block, path and window.
    // Clearing newImage means a caller that wants to start again as a new image must restore it,
    // as ImViStart does on failure.
    VirtualGrid& g = image->grid;
    DirectReadStop(image);
    if (g.spare)
        GlobalMemory().Free(g.spare);
    if (!g.direct)
        (void)RowPathStop(image);
    // Tiles still holding memory (locked ones) keep it until the node array
    // goes; their bytes leave the budget then.
    TileCodingStop(image);
    LeaveWorkBudget(image);
    g = VirtualGrid{};
    image->newImage = false;
}

// Tile size and grid of the path: TIFF tiles, strips, or bands of rows.
uint16_t PlanGrid(TiffImage* image, bool direct, uint32_t* tileWidth, uint32_t* tileHeight)
{
    const DerivedValues& d = image->derived;
    const StripLayout& l = *image->layout;
    VirtualGrid& g = image->grid;
    g.direct = direct;
    g.tiled = direct && l.tiled;
    if (g.tiled) {
        *tileWidth = d.tileWidth;
        *tileHeight = d.tileLength;
    } else if (direct) {
        *tileWidth = d.width;
        *tileHeight = d.rowsPerStrip ? std::min(d.rowsPerStrip, d.length) : d.length;
    } else {
        *tileWidth = d.width;
        uint64_t bits = uint64_t(d.bits) * d.width;
        if (d.planar == 0)
            bits *= d.samplesPerPixel;
        if (bits == 0)
            return kImNotSupported;
        uint64_t band;
        const uint32_t rps = d.rowsPerStrip;
        if (rps == d.length || rps == 1) {
            // Rounds 32000 / bits to the nearest row count: 8000 bits per row give 36000 / 8000 =
            // 4 rows. A row of 100000 bits gives 0, which the clamp below raises to 1.
            band = (bits / 2 + 32000) / bits;
        } else {
            band = rps;
            const uint64_t quarter = AvailableToImages() / 4;
            // Drops one row at a time until bits * band no longer exceeds a quarter of the
            // available memory; it may reach 0, which the clamp also catches.
            while (band > 0 && quarter < bits * band)
                --band;
        }
        band = std::clamp<uint64_t>(band, 1, d.length);
        *tileHeight = static_cast<uint32_t>(band);
    }
    if (*tileWidth == 0 || *tileHeight == 0)
        return kImNotSupported;
    g.planes = (d.planar == 2 && d.samplesPerPixel > 1) ? d.samplesPerPixel : 1;
    g.across = static_cast<uint32_t>(CeilDiv(d.width, *tileWidth));
    g.down = static_cast<uint32_t>(CeilDiv(d.length, *tileHeight));
    const uint64_t perPlane = uint64_t(g.across) * g.down;
    // Tested in 64 bits before the counts are narrowed to 32, so an oversized grid is refused
    // rather than truncated.
    if (perPlane * g.planes > kMaxStripCount)
        return kImNotSupported;
    g.perPlane = static_cast<uint32_t>(perPlane);
    g.total = static_cast<uint32_t>(perPlane * g.planes);
    g.firstRowWithMemory = -1;
    g.lastRowWithMemory = 0;
    // An existing image on the direct path must have as many strips or tiles as the grid, since
    // nodes are matched to them by index. A new image has none to compare.
    if (direct && !image->newImage && g.total != TileCount(image))
        return kImOffsetCount;
    return kImOk;
}

// An existing image opened for writing keeps its strips in the extents
// list, ordered by offset, so rewritten strips find their places.
uint16_t JoinExtents(TiffImage* image, TileNode* node)
{
    OrderedList* list = image->virtualImage.extents;
    if (!list)
        return kImOk;
    if (node->byteCount == 0)
        return kImNotSupported;
    ListNode* after = nullptr;
    // Finds the last strip with a lower offset. A strip with an equal offset goes in front of the
    // one already listed, and one below all others becomes the head. PlaceStrip depends on this
    // order.
    for (ListNode* n = list->head; n && reinterpret_cast<TileNode*>(n)->offset < node->offset; n = n->next)
        after = n;
    node->link = ListNode{};
    node->placed = true;
    return after ? ListInsert(list, &node->link, kListAfter, after) : ListInsert(list, &node->link, kListHead, nullptr);
}

uint16_t BuildNodes(TiffImage* image)
{
    const VirtualGrid& g = image->grid;
    const VirtualImage& v = image->virtualImage;
    image->tiles = new (std::nothrow) TileNode[g.total];
    if (!image->tiles)
        return kImNoMemory;
    // Set before the loop because it can fail halfway; ImViStart then frees the array through
    // FreeTileNodeArray, which needs the count.
    image->tileCount = g.total;
    image->tileBytes = v.cacheTileBytes;
    const DerivedValues& d = image->derived;
    for (uint32_t i = 0; i < g.total; ++i) {
        TileNode& n = image->tiles[i];
        if (g.direct) {
            uint16_t err = TileNodeInit(image, i, &n);
            if (err)
                return err;
            // New tiles begin zero-filled at their first lock instead of being read from the file.
            n.state = image->newImage ? kTileNew : kTileOnFile;
            if (!image->newImage && image->openMode == 2 && (err = JoinExtents(image, &n)))
                return err;
        } else {
            // Splits the index into plane and position: node 18 with 12 per plane and 4 across is
            // plane 1, position 6, so tile row 1 and column 2, or top 256 and left 512 with 256 x
            // 256 tiles.
            const uint32_t inPlane = i % g.perPlane;
            n.plane = static_cast<uint16_t>(i / g.perPlane);
            n.top = (inPlane / g.across) * v.tileHeight;
            n.left = (inPlane % g.across) * v.tileWidth;
            n.state = kTileOnFile;
        }
    }
    if (g.direct && !image->newImage && g.total == 1) {
        // A lone strip's byte count is held to twice its decoded size, plus
        // room for what every coded stream carries however small the image
        // (LZW's clear and end codes, Deflate's header, block and check):
        // a 1 x 1 image codes into more than 2 bytes.
        constexpr uint64_t kCodedStreamOverhead = 64;
        // A 100 x 100 image of one 8-bit sample gets 2 * 100 * 100 + 64 = 20064 bytes. A larger
        // count from the file is lowered to that.
        const uint64_t cap =
            2 * uint64_t(d.length) * ((uint64_t(d.bits) * d.width * d.samplesPerPixel + 7) / 8) + kCodedStreamOverhead;
        if (image->tiles[0].byteCount > cap)
            image->tiles[0].byteCount = static_cast<uint32_t>(std::min<uint64_t>(cap, 0xFFFFFFFFu));
    }
    return kImOk;
}

// Returns at the first failure without undoing anything; ImViStart cleans up through Detach. The
// window is left before the grid is reset, because the reset would lose the amount to take back
// from the library.
uint16_t Start(TiffImage* image)
{
    VirtualGrid& g = image->grid;
    LeaveWorkBudget(image);
    g = VirtualGrid{};
    if (image->newImage) {
        FreeLayout(image);
        image->layout = new (std::nothrow) StripLayout;
        if (!image->layout)
            return kImNoMemory;
        // Tells ImViStart that the layout was made by this run and must go if the start fails.
        g.newLayout = true;
    } else if (!ValidByteOrder(image) || !image->layout) {
        return kImBadArgument;
    }
    uint16_t err = CheckStripLayout(image);
    if (err)
        return err;
    const bool direct = UsesDirectPath(image);
    // The row path can only fill tiles, so an image open for writing has to qualify for the direct
    // path.
    if (!direct && image->openMode == 2)
        return kImNeedsDirect;
    uint32_t tileWidth = 0, tileHeight = 0;
    if ((err = PlanGrid(image, direct, &tileWidth, &tileHeight)))
        return err;
    // BuildNodes reads the tile size and bytes from the virtual image, so it has to follow this
    // call, which is handed the planned size.
    if ((err = TileCodingStart(image, tileWidth, tileHeight, !direct)))
        return err;
    if (!direct && (err = RowPathStart(image)))
        return err;
    if ((err = BuildNodes(image)))
        return err;
    if ((err = DirectReadStart(image)))
        return err;
    // Joined last, so a failed start never raises the shared budget.
    JoinWorkBudget(image);
    return kImOk;
}

} // namespace

uint32_t OptionWord(const void* value, uint32_t size)
{
    uint32_t word = 0;
    // Short values fill the first bytes and the rest stay 0, so on little-endian Windows a 2-byte
    // 5 reads as 5. Bytes past the fourth are ignored.
    std::memcpy(&word, value, std::min<uint32_t>(size, 4));
    return word;
}

uint16_t TileSizeAnswer(const TiffImage* image, uint16_t key, void* out, uint32_t size)
{
    if (size != 4)
        return kImBadLength;
    const uint32_t v = key == 1 ? image->virtualImage.tileWidth : image->virtualImage.tileHeight;
    std::memcpy(out, &v, 4);
    return kImOk;
}

// Nothing is flushed here; changed tiles are stored only if ImViStop or a flush ran before.
// directRead is tested too, so direct reads left without a running image are also detached.
void DisposeVirtualImage(TiffImage* image)
{
    if (image->virtualImage.running || image->directRead)
        Detach(image);
    FreeTileNodeArray(image);
}

} // namespace tagwell::tiff

using namespace tagwell::tiff;

extern "C" {

int16_t ImViSet(void* p, uint16_t key, const void* value, uint32_t size)
{
    TiffImage* image = AsImage(p);
    if (!image || !value)
        return kImBadArgument;
    const uint32_t word = OptionWord(value, size);
    switch (key) {
    case 2: case 3: case 4: case 5: case 6: case 7: case 8: case 14:
        return static_cast<int16_t>(SetConversionOption(image->viSet, key, word));
    // Options 10 and 11 are looked up at each unlock or nested lock, so a change applies to tiles
    // already loaded.
    case 10: image->viReleaseOnUnlock = word; return kImOk;
    case 11: image->viMultipleLocks = word; return kImOk;
    default: return kImOk; // 1, 9, 12, 13 and unknown keys change nothing
    }
}

int16_t ImViGet(void* p, uint16_t key, void* out, uint32_t size)
{
    TiffImage* image = AsImage(p);
    if (!image || !out)
        return kImBadArgument;
    switch (key) {
    case 1:
    // Keys 1 and 2 answer the tile width and height, while in ImViSet key 2 is a conversion
    // option. Keys 6 and 7 can be set but not read back.
    case 2: return static_cast<int16_t>(TileSizeAnswer(image, key, out, size));
    case 3: case 4: case 5: case 8: case 10: case 11: case 12: case 13: case 14: case 15:
        return static_cast<int16_t>(ConverterReport(image->virtualImage.fileToCache, key, out, size));
    default: return kImNotSupported;
    }
}

int16_t ImViStart(void* p)
{
    TiffImage* image = AsImage(p);
    if (!image)
        return kImBadArgument;
    if (image->virtualImage.running)
        return kImVirtualRunning;
    // ImViStop leaves the node array in place, so it is freed here before BuildNodes makes
    // another.
    FreeTileNodeArray(image); // an earlier run's array
    const uint16_t err = Start(image);
    if (err) {
        // Both flags are saved before Detach, which clears them. Restoring newImage lets the
        // caller correct the cause and start again.
        const bool newLayout = image->grid.newLayout;
        const bool isNew = image->newImage;
        Detach(image);
        FreeTileNodeArray(image);
        image->newImage = isNew;
        if (newLayout)
            FreeLayout(image);
        return static_cast<int16_t>(err);
    }
    return kImOk;
}

int16_t ImViStop(void* p, int flush)
{
    TiffImage* image = AsImage(p);
    if (!image)
        return kImBadArgument;
    uint16_t err = kImOk;
    if (!image->virtualImage.running) {
        err = kImNotSupported;
    } else {
        // An error does not end the loop, so the remaining tiles still get written or freed; the
        // last error is the one returned.
        for (uint32_t i = 0; i < image->tileCount; ++i) {
            TileNode& n = image->tiles[i];
            uint16_t e = kImOk;
            switch (n.state) {
            case kTileNew:
                if (flush)
                    e = StoreNew(image, &n);
                break;
            case kTileInMemory: e = Release(image, &n, flush != 0); break;
            case kTileLocked:
            case kTileOnFile: break;
            default: e = kImNotSupported; break;
            }
            if (e)
                err = e;
        }
        if (!err && flush && image->openMode == 2) {
            const bool tiled = image->layout && image->layout->tiled;
            uint32_t* offsets = new (std::nothrow) uint32_t[image->tileCount + 1];
            uint32_t* counts = new (std::nothrow) uint32_t[image->tileCount + 1];
            if (!offsets || !counts)
                err = kImNoMemory;
            for (uint32_t i = 0; !err && i < image->tileCount; ++i) {
                // The tags are set only when all tiles are on file. A tile left locked by the
                // caller makes the stop fail here, and the offsets and counts are not stored.
                if (image->tiles[i].state != kTileOnFile)
                    err = kImTileNotWritten;
                offsets[i] = image->tiles[i].offset;
                counts[i] = image->tiles[i].byteCount;
            }
            if (!err)
                err = ImSetTagInternal(image, tiled ? tag::TileOffsets : tag::StripOffsets, 4, image->tileCount, offsets);
            if (!err)
                err = ImSetTagInternal(image, tiled ? tag::TileByteCounts : tag::StripByteCounts, 4, image->tileCount,
                                       counts);
            delete[] offsets;
            delete[] counts;
        }
    }
    // Runs on errors as well, so the virtual image is down after any stop. The nodes stay until
    // the next start or DisposeVirtualImage.
    Detach(image);
    return static_cast<int16_t>(err);
}

// Any row and column inside a tile select it; they need not be its corner. The flag matters for
// release alone, where nonzero writes changes first.
int16_t _ImViPTile(uint16_t operation, void* p, uint16_t plane, uint32_t row, uint32_t column, int flag,
                   uint8_t** pointer)
{
    TiffImage* image = AsImage(p);
    if (!image)
        return kImBadArgument;
    TileNode* node;
    uint16_t err = NodeAt(image, plane, row, column, &node);
    if (err)
        return static_cast<int16_t>(err);
    switch (operation) {
    case kOpLock:
        // The pointer is cleared before the call, and Lock sets it on success alone, so a refused
        // lock hands back null.
        if (!pointer)
            return kImBadArgument;
        *pointer = nullptr;
        return static_cast<int16_t>(Lock(image, node, pointer));
    case kOpDirty: return static_cast<int16_t>(MarkDirty(image, node));
    case kOpUnlock: return static_cast<int16_t>(Unlock(image, node));
    case kOpFlush: return static_cast<int16_t>(Flush(image, node));
    case kOpRelease: return static_cast<int16_t>(Release(image, node, flag != 0));
    default: return kImNotSupported;
    }
}

// Writes what is unlocked and dirty but keeps the tiles in memory, unlike ImViStop. Locked tiles
// are skipped without an error.
int16_t ImViFlushImage(void* p)
{
    TiffImage* image = AsImage(p);
    if (!image)
        return kImBadArgument;
    if (!image->virtualImage.running)
        return kImOk;
    uint16_t last = kImOk;
    for (uint32_t i = 0; i < image->tileCount; ++i) {
        TileNode& n = image->tiles[i];
        switch (n.state) {
        case kTileNew: {
            uint8_t* data;
            // A lock and unlock give a never-used tile its zero-filled block, which Flush can then
            // write. A failure here ends the call, while a failed flush of an existing tile is
            // remembered and the loop goes on.
            uint16_t err = Lock(image, &n, &data);
            if (!err)
                err = Unlock(image, &n);
            if (!err)
                err = Flush(image, &n);
            if (err)
                return static_cast<int16_t>(err);
            break;
        }
        case kTileInMemory:
            if (uint16_t err = Flush(image, &n))
                last = err;
            break;
        case kTileLocked:
        case kTileOnFile: break;
        default: last = kImNotSupported; break;
        }
    }
    return static_cast<int16_t>(last);
}

int16_t ImViHiPri(void* p)
{
    TiffImage* image = AsImage(p);
    if (!image)
        return kImBadArgument;
    LibraryRecord* lib = image->library;
    if (!lib || lib->kind != kLibraryKind || !lib->openImages)
        return kImWrongKind;
    // The list holds root images, so a subimage moves its whole file. ImViNeedMem starts at the
    // head, which makes the tail the last to lose tiles.
    TiffImage* root = image->root ? image->root : image;
    OrderedList* list = lib->openImages;
    TiffImage* tail = nullptr;
    if (list->tail)
        std::memcpy(&tail, NodeData(list->tail), sizeof tail);
    if (tail == root)
        return kImOk;
    ListNode* node;
    if (ListFind(list, &root, &node))
        return kImNotFound;
    uint16_t err = ListUnlink(list, node);
    if (!err)
        err = ListInsert(list, node, kListTail, nullptr);
    return static_cast<int16_t>(err);
}

// On return *bytes holds what could not be freed. Running out of tiles is still success, so a
// caller that needs the full amount has to look at that value.
int16_t ImViNeedMem(void* library, uint32_t* bytes)
{
    LibraryRecord* lib = AsLibrary(library);
    if (!lib || !bytes)
        return kImWrongKind;
    if (!lib->openImages)
        return kImOk;
    uint16_t count = 0;
    (void)ListCount(lib->openImages, &count);
    ListNode* node = lib->openImages->head;
    for (uint16_t i = 0; i < count && node && *bytes; ++i, node = node->next) {
        TiffImage* file = nullptr;
        std::memcpy(&file, NodeData(node), sizeof file);
        if (const int16_t err = ImViNeedFileMem(file, bytes))
            return err;
    }
    return kImOk;
}

int16_t ImViNeedFileMem(void* p, uint32_t* bytes)
{
    TiffImage* image = AsImage(p);
    if (!image || !bytes)
        return kImBadArgument;
    if (*bytes == 0)
        return kImOk;
    // Later siblings give up tiles first, then the children, and this image last. Each step lowers
    // the same counter, and the walk ends once it reaches 0.
    if (image->nextSibling)
        if (const int16_t err = ImViNeedFileMem(image->nextSibling, bytes))
            return err;
    if (*bytes && image->firstChild)
        if (const int16_t err = ImViNeedFileMem(image->firstChild, bytes))
            return err;
    return *bytes ? ImViNeedImageMem(image, bytes) : kImOk;
}

// Each pass scans the rows that may hold memory, evicts the farthest unlocked tile and narrows the
// range. For 150000 bytes and 65536 per tile the need falls to 84464, then 18928, then 0: three
// tiles.
int16_t ImViNeedImageMem(void* p, uint32_t* bytes)
{
    TiffImage* image = AsImage(p);
    if (!image || !bytes)
        return kImBadArgument;
    if (!image->virtualImage.running || !image->tiles)
        return kImOk;
    VirtualGrid& g = image->grid;
    const VirtualImage& v = image->virtualImage;
    const uint64_t tileBytes = v.cacheTileBytes;
    MovableMemory& mem = GlobalMemory();
    while (*bytes) {
        if (g.firstRowWithMemory < 0)
            return kImOk;
        TileNode* best = nullptr;
        uint64_t bestDistance = 0;
        bool seen = false;
        uint32_t lastSeenRow = 0;
        const uint32_t from = static_cast<uint32_t>(g.firstRowWithMemory);
        for (uint64_t row = from; row <= g.lastRowWithMemory && row < image->derived.length; row += v.tileHeight) {
            for (uint64_t column = 0; column < image->derived.width; column += v.tileWidth) {
                for (uint16_t plane = 0; plane < g.planes; ++plane) {
                    TileNode* n;
                    if (NodeAt(image, plane, uint32_t(row), uint32_t(column), &n) || !n->memory)
                        continue;
                    // The first tile found with memory, locked or not, becomes the new start of
                    // the range, so later scans skip the empty rows above it.
                    if (!seen)
                        g.firstRowWithMemory = n->top;
                    seen = true;
                    lastSeenRow = n->top;
                    if (n->state != kTileInMemory)
                        continue;
                    if (mem.IsDiscarded(n->memory)) {
                        (void)GiveUpMemory(image, n);
                        continue;
                    }
                    // Distance is horizontal plus vertical, subtracting the smaller from the
                    // larger because the values are unsigned. From row 256, column 512 a tile at
                    // top 1024, left 0 is 512 + 768 = 1280 away.
                    const uint64_t dx = n->left > g.lastColumn ? n->left - g.lastColumn : g.lastColumn - n->left;
                    const uint64_t dy = n->top > g.lastRow ? n->top - g.lastRow : g.lastRow - n->top;
                    // On equal distance the tile scanned later wins, that is the one lower or
                    // further right.
                    if (!best || dx + dy >= bestDistance) {
                        best = n;
                        bestDistance = dx + dy;
                    }
                }
            }
        }
        if (!best) {
            // Nothing to evict. Locked tiles keep their rows in the range, so
            // they can go once unlocked.
            if (!seen) {
                g.firstRowWithMemory = -1;
                g.lastRowWithMemory = 0;
            } else {
                g.lastRowWithMemory = lastSeenRow;
            }
            return kImOk;
        }
        // A dirty tile is written before its block goes. If that fails, the tile keeps its data
        // and the error travels up to the lock that asked for room, possibly on another image.
        if (const uint16_t err = Release(image, best, true))
            return static_cast<int16_t>(err);
        if (tileBytes >= *bytes) {
            *bytes = 0;
            break;
        }
        g.lastRowWithMemory = lastSeenRow;
        *bytes -= static_cast<uint32_t>(tileBytes);
    }
    return kImOk;
}

} // extern "C"
