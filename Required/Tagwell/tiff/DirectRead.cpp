// The direct reads: spans of rows, sample planes and converted tiles of a
// running virtual image, in the caller's format (the ImDRdSet options). A
// second converter turns the cache format of the tiles into it. Spans are
// copied from the cache tile by tile; sub-byte spans start at bit 0.
#include "Required/Tagwell/tiff/DirectRead.h"

#include "Required/Tagwell/tiff/ImageObject.h"
#include "Required/Tagwell/tiff/TiffErrors.h"
#include "Required/Tagwell/tiff/VirtualImage.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace tagwell::tiff {

// Lives from DirectReadStart to DirectReadStop. The span reads use the row buffers, while
// ImDRdLockTile and ImDRdUnlockTile share the block, its position and the lock flags.
struct DirectReadState {
    // Its `in` side is the cache format and its `out` side the caller's.
    SampleConverter converter; // cache to caller
    uint8_t* sampleRow = nullptr;
    // Holds a span or an interleaved row in the cache format while it waits for conversion.
    uint8_t* row = nullptr;
    uint8_t** planeRows = nullptr; // one per plane, made on first use
    uint16_t planes = 0;
    MemHandle block = 0;           // one converted tile
    // Position of the tile converted into block, or -1 for none. The 64-bit type leaves room for
    // -1 beside the full uint32_t range.
    int64_t blockRow = -1;
    int64_t blockColumn = -1;
    bool blockLocked = false;
    bool* planeLocked = nullptr;   // cache tiles held for the converted tile
};

namespace {

// Gives null for a null image, a stopped virtual image or one without direct-read state, so the
// entry points need a single test.
DirectReadState* StateOf(TiffImage* image)
{
    return image && image->virtualImage.running ? image->directRead : nullptr;
}

// The width covered by whole tiles: with 64-pixel tiles, two across, it is 128 even if the image
// is only 100 wide.
uint32_t TileSpanPixels(const TiffImage* image)
{
    return image->virtualImage.tileWidth * image->grid.across;
}

// The bits after the last pixel of a bilevel span are white: 1 unless the
// photometric interpretation is 0 (white is zero).
void WhiteTail(uint8_t* span, uint32_t pixels, uint16_t photometric)
{
    // A full last byte has no tail. This also catches a span of zero pixels, for which pixels - 1
    // below would wrap.
    if (pixels % 8 == 0)
        return;
    // For 10 pixels the mask is 0xFF >> 2 = 0x3F, applied to span[1], so the two real pixels in
    // its top bits survive.
    const uint8_t tail = static_cast<uint8_t>(0xFF >> (pixels % 8));
    uint8_t& last = span[(pixels - 1) / 8];
    last = photometric != 0 ? uint8_t(last | tail) : uint8_t(last & ~tail);
}

// Operation 1 locks a cache tile and operation 3 in UnlockCache releases it. Each successful lock
// needs an unlock with the same plane, row and column.
uint16_t LockCache(TiffImage* image, uint16_t plane, uint32_t row, uint32_t column, uint8_t** tile)
{
    return static_cast<uint16_t>(_ImViPTile(1, image, plane, row, column, 0, tile));
}

void UnlockCache(TiffImage* image, uint16_t plane, uint32_t row, uint32_t column)
{
    (void)_ImViPTile(3, image, plane, row, column, 0, nullptr);
}

// Copies the span [x0, x1) of row r of plane p from the cache into out;
// *bytes receives the bytes copied. out must hold the tile-aligned span.
uint16_t CopySpan(TiffImage* image, uint32_t r, uint16_t p, uint32_t x0, uint32_t x1, uint8_t* out, uint32_t* bytes)
{
    *bytes = 0;
    if (x0 == x1)
        return kImOk;
    const VirtualImage& v = image->virtualImage;
    const SampleConverter::Format& cache = v.fileToCache.out;
    const uint32_t th = v.tileHeight, tw = v.tileWidth;
    const uint64_t inTile = uint64_t(r % th) * v.cacheRowBytes;
    // With one tile across and whole-byte samples the span is contiguous, so a single copy does
    // and no bit shift is needed.
    if (image->grid.across == 1 && cache.bits == 8) {
        uint8_t* tile;
        const uint32_t top = (r / th) * th;
        if (const uint16_t err = LockCache(image, p, top, 0, &tile))
            return err;
        const uint64_t n = uint64_t(x1 - x0) * cache.channels;
        std::memcpy(out, tile + inTile + uint64_t(x0) * cache.channels, n);
        UnlockCache(image, p, top, 0);
        *bytes = static_cast<uint32_t>(n);
        return kImOk;
    }
    // Bits per pixel in the cache, which may be less than 8.
    const uint64_t q = uint64_t(cache.bits) * cache.channels;
    uint64_t total = 0;
    for (uint32_t x = x0; x < x1;) {
        const uint32_t m = x % tw;
        // Each piece ends at a tile edge: with 64-pixel tiles and x = 100, m is 36 and at most 28
        // pixels are taken. Later pieces therefore start at the first pixel of their tile.
        const uint32_t count = std::min(x1 - x, tw - m);
        const uint64_t o = uint64_t(m) * q;
        // The bits before the first pixel count too: at 1 bit, pixels 7 and 8 give (7 + 2 + 7) / 8
        // = 2 bytes, although the two pixels alone would fit in one.
        const uint64_t n = ((o % 8) + count * q + 7) / 8;
        uint8_t* tile;
        const uint32_t column = x - m;
        if (const uint16_t err = LockCache(image, p, r, column, &tile))
            return err;
        std::memcpy(out + total, tile + inTile + o / 8, n);
        UnlockCache(image, p, r, column);
        total += n;
        x += count;
    }
    // Only the first piece can start inside a byte, so x0 alone determines the shift.
    const unsigned shift = static_cast<unsigned>((uint64_t(x0 % tw) * q) % 8);
    if (shift) {
        // Each byte takes its low bits from the byte after it. Running forward in place works
        // because out[i + 1] is still unshifted when it is read; the last byte is filled with
        // zeros.
        for (uint64_t i = 0; i < total; ++i)
            out[i] = static_cast<uint8_t>(out[i] << shift | (i + 1 < total ? out[i + 1] >> (8 - shift) : 0));
    }
    // The shift and the neighbouring pixels leave arbitrary bits after the span, so the tail is
    // set last.
    if (q == 1)
        WhiteTail(out, x1 - x0, cache.photometric);
    *bytes = static_cast<uint32_t>(total);
    return kImOk;
}

// What a span read starts with: the image's state, the span checked and
// nothing counted yet. An error, or 0 with *state null for an empty span.
uint16_t StartSpan(void* p, uint32_t row, uint32_t x0, uint32_t x1, const uint8_t* buffer, uint32_t* bytes,
                   TiffImage** image, DirectReadState** state)
{
    *image = AsImage(p);
    *state = StateOf(*image);
    if (!*state || !buffer || !bytes)
        return kImBadArgument;
    *bytes = 0;
    const DerivedValues& d = (*image)->derived;
    // The limits are the image's own width and length, not the tile grid's, so padding pixels in
    // edge tiles cannot be requested.
    if (row >= d.length || x0 > x1 || x1 > d.width)
        return kImRowOutside;
    // A null state with no error tells the caller to return at once, with *bytes already 0.
    if (x0 == x1)
        *state = nullptr;
    return kImOk;
}

// Allocates one byte per pixel across the whole tile span, which suits the 8-bit planes ImDRdRow
// uses it for. A failed allocation leaves the entry null, so the next call tries again.
uint8_t* PlaneRow(TiffImage* image, DirectReadState& s, uint16_t k)
{
    if (!s.planeRows[k])
        s.planeRows[k] = new (std::nothrow) uint8_t[size_t(TileSpanPixels(image)) + 8];
    return s.planeRows[k];
}

// Releases the cache tiles at blockRow and blockColumn, so it must run before those are reset to
// -1.
void UnlockHeld(TiffImage* image, DirectReadState& s)
{
    for (uint16_t k = 0; k < s.planes; ++k)
        if (s.planeLocked[k]) {
            UnlockCache(image, k, uint32_t(s.blockRow < 0 ? 0 : s.blockRow), uint32_t(s.blockColumn < 0 ? 0 : s.blockColumn));
            s.planeLocked[k] = false;
        }
}

} // namespace

uint16_t DirectReadStart(TiffImage* image)
{
    // Drops the state of an earlier start, so calling this again replaces it instead of leaking
    // it.
    DirectReadStop(image);
    auto* s = new (std::nothrow) DirectReadState;
    if (!s)
        return kImNoMemory;
    // Attached before anything can fail, so that DirectReadStop can free a half-built state on
    // each error path below.
    image->directRead = s;
    const VirtualImage& v = image->virtualImage;
    const DerivedValues& d = image->derived;
    uint16_t err = ConverterSetup(s->converter, &v.fileToCache, image);
    if (err) {
        DirectReadStop(image);
        return err;
    }
    // Tiles may reach past the image's width.
    s->converter.pixelsPerRow = std::max(d.width, TileSpanPixels(image));
    if ((err = ConverterAllocate(s->converter, image))) {
        DirectReadStop(image);
        return err;
    }
    // At least 8 bits per sample are reserved because PlanarToChunky writes a whole byte for each.
    // For 128 pixels of three 8-bit channels, rowBytes is 384 + 8 = 392.
    const uint64_t bits = std::max<uint64_t>({8, s->converter.in.bits, d.bits});
    const uint64_t rowBytes = (uint64_t(s->converter.pixelsPerRow) * s->converter.in.channels * bits + 7) / 8 + 8;
    s->planes = image->grid.planes;
    // A row above kMaxRowBytes is not allocated and ends in the same kImNoMemory as a failed
    // allocation.
    s->row = rowBytes <= kMaxRowBytes ? new (std::nothrow) uint8_t[rowBytes] : nullptr;
    // The parentheses zero the array: PlaneRow takes null as not made yet, and DirectReadStop
    // deletes each entry.
    s->planeRows = new (std::nothrow) uint8_t*[s->planes]();
    s->planeLocked = new (std::nothrow) bool[s->planes]();
    if (!s->row || !s->planeRows || !s->planeLocked) {
        DirectReadStop(image);
        return kImNoMemory;
    }
    return kImOk;
}

// Accepts a partly built state, and does nothing when none is attached.
void DirectReadStop(TiffImage* image)
{
    DirectReadState* s = image->directRead;
    if (!s)
        return;
    // Cache tiles can be released only while the virtual image is still running, so this has to
    // come before that image is marked stopped.
    if (s->planeLocked && image->virtualImage.running)
        UnlockHeld(image, *s);
    ConverterFree(s->converter);
    delete[] s->sampleRow;
    delete[] s->row;
    if (s->planeRows)
        for (uint16_t k = 0; k < s->planes; ++k)
            delete[] s->planeRows[k];
    delete[] s->planeRows;
    delete[] s->planeLocked;
    if (s->block)
        GlobalMemory().Free(s->block);
    delete s;
    image->directRead = nullptr;
}

} // namespace tagwell::tiff

using namespace tagwell::tiff;

extern "C" {

int16_t ImDRdSet(void* p, uint16_t key, const void* value, uint32_t size)
{
    TiffImage* image = AsImage(p);
    if (!image || !value)
        return kImBadArgument;
    const uint32_t word = OptionWord(value, size);
    switch (key) {
    // Key 1 is accepted but changes nothing.
    case 1: return kImOk;
    case 2: case 3: case 4: case 5: case 6: case 7: case 8: case 14:
        return static_cast<int16_t>(SetConversionOption(image->drdSet, key, word));
    default: return kImBadDirectKey;
    }
}

// Keys 1 and 2 are answered without a running read. The converter's keys need one, and give
// kImNotSupported otherwise.
int16_t ImDRdGet(void* p, uint16_t key, void* out, uint32_t size)
{
    TiffImage* image = AsImage(p);
    if (!image || !out)
        return kImBadArgument;
    switch (key) {
    case 1:
    case 2: return static_cast<int16_t>(TileSizeAnswer(image, key, out, size));
    case 3: case 4: case 5: case 8: case 10: case 11: case 12: case 13: case 14: case 15: {
        DirectReadState* s = StateOf(image);
        if (!s)
            return kImNotSupported;
        return static_cast<int16_t>(ConverterReport(s->converter, key, out, size));
    }
    default: return kImKeyNotReadable;
    }
}

// Copies the span from the cache, interleaves it if the planes are separate, then converts it to
// the caller's format.
int16_t ImDRdRow(void* p, uint32_t row, uint32_t x0, uint32_t x1, uint8_t* buffer, uint32_t* bytes)
{
    TiffImage* image;
    DirectReadState* s;
    if (const uint16_t err = StartSpan(p, row, x0, x1, buffer, bytes, &image, &s); err || !s)
        return static_cast<int16_t>(err);
    // When neither converter changes anything, the span is built directly in the caller's buffer
    // and s->row is skipped. CopySpan then writes there, so the buffer must have room for its
    // tile-aligned bytes.
    const bool straight = s->converter.identity && image->virtualImage.fileToCache.identity;
    uint8_t* span = straight ? buffer : s->row;
    const uint16_t planes = image->grid.planes;
    uint32_t n = 0;
    if (planes == 1) {
        if (const uint16_t err = CopySpan(image, row, 0, x0, x1, span, &n))
            return static_cast<int16_t>(err);
    } else {
        // PlanarToChunky moves whole bytes, so separate planes are supported at 8 bits only.
        if (image->derived.bits != 8)
            return kImBadBits;
        for (uint16_t k = 0; k < planes; ++k) {
            uint8_t* planeRow = PlaneRow(image, *s, k);
            if (!planeRow)
                return kImNoMemory;
            if (const uint16_t err = CopySpan(image, row, k, x0, x1, planeRow, &n))
                return static_cast<int16_t>(err);
        }
        (void)PlanarToChunky(x1 - x0, planes, s->planeRows, span);
        // CopySpan reported one plane: 100 pixels in three planes make 300 bytes.
        n *= planes;
    }
    *bytes = n;
    if (straight)
        return kImOk;
    const uint16_t err = ConvertRows(s->converter, 1, span, buffer, x1 - x0, 0, 0);
    const SampleConverter::Format& out = s->converter.out;
    // Conversion can produce bilevel output from another format, so the tail is set again using
    // the output's photometric value.
    if (!err && out.bits == 1 && out.channels == 1)
        WhiteTail(buffer, x1 - x0, out.photometric);
    return static_cast<int16_t>(err);
}

// Delivers one sample of each pixel. It copies directly where the cache already holds that sample
// by itself, and otherwise fetches the full pixels into sampleRow and picks the sample out.
int16_t ImDRdSampleRow(void* p, uint16_t plane, uint32_t row, uint32_t x0, uint32_t x1, uint8_t* buffer,
                       uint32_t* bytes)
{
    TiffImage* image;
    DirectReadState* s;
    if (const uint16_t err = StartSpan(p, row, x0, x1, buffer, bytes, &image, &s); err || !s)
        return static_cast<int16_t>(err);
    const uint16_t callerChannels = s->converter.out.channels;
    const uint16_t cacheChannels = image->virtualImage.fileToCache.out.channels;
    const bool chunky = image->grid.planes == 1;
    // For chunky data `plane` is a channel index, for separate planes a grid plane, hence the two
    // limits.
    if (plane >= (chunky ? std::max(callerChannels, cacheChannels) : image->grid.planes))
        return kImBadArgument;
    if (!s->sampleRow)
        s->sampleRow = new (std::nothrow) uint8_t[uint64_t(TileSpanPixels(image)) * std::max<uint16_t>(callerChannels, 1) + 8];
    if (!s->sampleRow)
        return kImNoMemory;
    uint16_t err;
    if (s->converter.identity) {
        if (chunky && cacheChannels > 1) {
            err = CopySpan(image, row, 0, x0, x1, s->sampleRow, bytes);
            if (!err)
                (void)ChunkyToPlane(x1 - x0, cacheChannels, plane, s->sampleRow, buffer);
        } else {
            // Here the cache row holds just the wanted sample. Chunky data with one channel is
            // always stored as plane 0.
            err = CopySpan(image, row, chunky ? 0 : plane, x0, x1, buffer, bytes);
        }
    } else {
        // Conversion needs all the channels of a pixel, so the whole row is converted before one
        // is extracted.
        err = static_cast<uint16_t>(ImDRdRow(image, row, x0, x1, s->sampleRow, bytes));
        if (!err)
            (void)ChunkyToPlane(x1 - x0, callerChannels, plane, s->sampleRow, buffer);
    }
    // The buffer is given up on an error and made again by the next call.
    if (err) {
        delete[] s->sampleRow;
        s->sampleRow = nullptr;
    }
    return static_cast<int16_t>(err);
}

// Stops at the first row that fails, leaving the earlier rows written. The stride must cover what
// ImDRdRow writes per row, or rows overwrite each other. With row0 >= row1 nothing is checked and
// the result is kImOk.
int16_t ImDRdRect(void* p, uint32_t row0, uint32_t row1, uint32_t x0, uint32_t x1, uint8_t* buffer, uint32_t stride)
{
    for (uint32_t r = row0; r < row1; ++r, buffer += stride) {
        uint32_t n;
        if (const int16_t err = ImDRdRow(p, r, x0, x1, buffer, &n))
            return err;
    }
    return kImOk;
}

// Converts a whole tile into the single block and leaves it locked until ImDRdUnlockTile is called
// with the same row and column.
int16_t ImDRdLockTile(void* p, uint32_t row, uint32_t column, uint32_t* rowBytes, uint32_t* rowStride, uint8_t** tile)
{
    TiffImage* image = AsImage(p);
    DirectReadState* s = StateOf(image);
    if (!s || !rowBytes || !rowStride || !tile)
        return kImBadArgument;
    *tile = nullptr;
    const VirtualImage& v = image->virtualImage;
    const VirtualGrid& g = image->grid;
    const SampleConverter& c = s->converter;
    const uint64_t bytes = (uint64_t(c.out.bits) * v.tileWidth * c.out.channels + 7) / 8;
    // With evenRows set, a row of 25 bytes gets a stride of 26.
    const uint64_t stride = bytes + ((image->drdSet.evenRows && (bytes & 1)) ? 1 : 0);
    if (stride * v.tileHeight > kMaxTileBytes)
        return kImNotSupported;
    *rowBytes = static_cast<uint32_t>(bytes);
    *rowStride = static_cast<uint32_t>(stride);
    MovableMemory& mem = GlobalMemory();
    if (s->blockLocked)
        return kImTileLocked; // one converted tile at a time
    // The last converted tile is reused if its memory was not discarded in the meantime. No cache
    // tiles are locked on this path.
    if (s->block && s->blockRow == row && s->blockColumn == column && !mem.IsDiscarded(s->block)) {
        mem.SetDiscardable(s->block, false);
        *tile = static_cast<uint8_t*>(mem.Lock(s->block));
        if (!*tile)
            return kImCannotLock;
        s->blockLocked = true;
        return kImOk;
    }
    // Forgets the old position first, so that a failure below cannot leave it matching a block
    // with other contents.
    s->blockRow = s->blockColumn = -1;
    if (!s->block && !(s->block = mem.Alloc(stride * v.tileHeight)))
        return kImNoMemory;
    // Discarded memory has lost its contents but the handle can be revived, and the tile is
    // converted afresh anyway.
    if (mem.IsDiscarded(s->block) && !mem.Revive(s->block))
        return kImNoMemory;
    mem.SetDiscardable(s->block, false);
    auto* out = static_cast<uint8_t*>(mem.Lock(s->block));
    if (!out)
        return kImCannotLock;
    for (uint16_t k = 0; k < s->planes; ++k)
        s->planeLocked[k] = false;
    // The bottom tile row converts only rows inside the image: with length 100, tile height 32 and
    // four tiles down, that is 100 - 96 = 4.
    const uint32_t rows = row / v.tileHeight + 1 == g.down ? image->derived.length - (g.down - 1) * v.tileHeight
                                                            : v.tileHeight;
    uint16_t err = kImOk;
    // Set before any cache tile is locked, because UnlockHeld finds the tiles by this position.
    s->blockRow = row;
    s->blockColumn = column;
    if (s->planes == 1) {
        uint8_t* cache;
        err = LockCache(image, 0, row, column, &cache);
        if (!err) {
            // The cache tile stays locked along with the converted one, and ImDRdUnlockTile
            // releases both.
            s->planeLocked[0] = true;
            err = ConvertRows(s->converter, rows, cache, out, v.tileWidth, v.cacheRowBytes, *rowStride);
        }
    } else if (image->derived.bits != 8) {
        err = kImBadBits;
    } else {
        // Per plane: the locked cache tile, and the row of it being interleaved.
        auto** rows2 = new (std::nothrow) uint8_t*[size_t(s->planes) * 2]();
        // The error also keeps both loops below from running, so the null pointers are not used.
        if (!rows2)
            err = kImNoMemory;
        uint8_t** cacheTiles = rows2;
        uint8_t** planeRows = rows2 ? rows2 + s->planes : nullptr;
        for (uint16_t k = 0; k < s->planes && !err; ++k) {
            err = LockCache(image, k, row, column, &cacheTiles[k]);
            // Recorded per plane, so a failure at the third plane releases just the first two.
            s->planeLocked[k] = !err;
        }
        for (uint32_t r = 0; r < rows && !err; ++r) {
            for (uint16_t k = 0; k < s->planes; ++k)
                planeRows[k] = cacheTiles[k] + uint64_t(r) * v.cacheRowBytes;
            (void)PlanarToChunky(v.tileWidth, s->planes, planeRows, s->row);
            err = ConvertRows(s->converter, 1, s->row, out + uint64_t(r) * stride, v.tileWidth, 0, 0);
        }
        delete[] rows2;
    }
    // Releases the cache tiles while the position is still known, then the block, then clears the
    // position so the unfinished tile is not reused.
    if (err) {
        UnlockHeld(image, *s);
        mem.Unlock(s->block);
        mem.SetDiscardable(s->block, true);
        s->blockRow = s->blockColumn = -1;
        return static_cast<int16_t>(err);
    }
    s->blockLocked = true;
    *tile = out;
    return kImOk;
}

int16_t ImDRdUnlockTile(void* p, uint32_t row, uint32_t column)
{
    TiffImage* image = AsImage(p);
    DirectReadState* s = StateOf(image);
    if (!s)
        return kImBadArgument;
    // The position must be the one given to ImDRdLockTile; any other is refused and the lock
    // stays.
    if (!s->blockLocked || s->blockRow != row || s->blockColumn != column)
        return kImTileNotLocked;
    UnlockHeld(image, *s);
    MovableMemory& mem = GlobalMemory();
    mem.Unlock(s->block);
    // The block may now be discarded, but its position is kept so that locking the same tile again
    // can skip the conversion.
    mem.SetDiscardable(s->block, true);
    s->blockLocked = false;
    return kImOk;
}

// Takes one byte per sample: with three planes, pixel 2 of plane 1 lands at out[2 * 3 + 1] =
// out[7].
int16_t PlanarToChunky(uint32_t count, uint16_t planes, uint8_t** planeRows, uint8_t* out)
{
    for (uint32_t j = 0; j < count; ++j)
        for (uint16_t i = 0; i < planes; ++i)
            out[uint64_t(j) * planes + i] = planeRows[i][j];
    return 0;
}

// The inverse of PlanarToChunky, with the same index calculation on the input side.
int16_t ChunkyToPlanar(uint32_t count, uint16_t planes, const uint8_t* in, uint8_t** planeRows)
{
    for (uint32_t j = 0; j < count; ++j)
        for (uint16_t i = 0; i < planes; ++i)
            planeRows[i][j] = in[uint64_t(j) * planes + i];
    return 0;
}

// `step` is the number of samples per pixel: step 3 and sample 1 pick bytes 1, 4, 7 and so on.
int16_t ChunkyToPlane(uint32_t count, uint16_t step, uint16_t sample, const uint8_t* in, uint8_t* out)
{
    for (uint32_t j = 0; j < count; ++j)
        out[j] = in[sample + uint64_t(j) * step];
    return 0;
}

} // extern "C"
