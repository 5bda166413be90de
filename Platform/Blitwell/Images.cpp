// Images in memory, tiles over shared buffers, and virtual images that read
// their pixels tile by tile from a client.
#include "Platform/Blitwell/BlitwellObjects.h"

#include "Platform/Win32/GlobalMemory.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

namespace blitwell {

namespace {

// Virtual images are read in tiles of this size, on a grid from the image's
// top-left corner.
constexpr int32_t kTileSize = 256;

// Wants at least one pixel each way; a null, empty or inverted rectangle fails.
bool ValidRect(const BlitwellRect* r) { return r && r->left < r->right && r->top < r->bottom; }

// Subtracts in 64 bits: from -2000000000 to 2000000000 is 4000000000, which int32_t cannot hold.
int64_t Extent(int32_t low, int32_t high) { return static_cast<int64_t>(high) - low; }

// The space's components at 8 bits each must give the depth, with or
// without an alpha byte.
bool DepthFits(BlitwellObject space, int32_t bitsPerPixel)
{
    // A CMYK space takes 32 or 40 bits, gray 8 or 16. The depth is thus a whole number of bytes,
    // which every division by 8 in the copying code counts on.
    ColorSpace* cs = As<ColorSpace>(space);
    return cs && (bitsPerPixel == 8 * cs->components || bitsPerPixel == 8 * (cs->components + 1));
}

// Rectangles wider or taller than int32 can express are refused up front.
bool SizeFits(const BlitwellRect* r)
{
    // Once this has passed, plain int32_t subtraction of the edges cannot overflow. It reads r
    // without a check, so ValidRect has to come first.
    return Extent(r->left, r->right) <= INT32_MAX && Extent(r->top, r->bottom) <= INT32_MAX;
}

// Copies row by row, since source and target may have different row lengths; bytes of out beyond
// each copied row stay as they are. rect must lie inside the image's bounds.
int32_t CopyFromRows(const Image& image, const uint8_t* rows, const BlitwellRect& rect, uint8_t* out,
                     int32_t outRowBytes)
{
    const size_t pixelBytes = static_cast<size_t>(image.bitsPerPixel / 8);
    const size_t length = static_cast<size_t>(rect.right - rect.left) * pixelBytes;
    for (int32_t y = rect.top; y < rect.bottom; ++y) {
        // Offsets count from the image's own corner: with bounds starting at 10, a rect starting
        // at 12 and 4 bytes a pixel, each row begins 8 bytes in.
        const uint8_t* from = rows + static_cast<size_t>(y - image.bounds.top) * static_cast<size_t>(image.rowBytes)
                            + static_cast<size_t>(rect.left - image.bounds.left) * pixelBytes;
        std::memcpy(out + static_cast<size_t>(y - rect.top) * static_cast<size_t>(outRowBytes), from, length);
    }
    return kBlitwellNoError;
}

// Asks the client for each grid tile that rect touches and copies the shared part. When a tile is
// refused midway, the parts already copied remain in out.
int32_t CopyFromClient(const Image& image, const BlitwellRect& rect, uint8_t* out, int32_t outRowBytes)
{
    auto* client = As<VirtualImageClient>(image.client);
    const BlitwellRect& b = image.bounds;
    // Rounds down to the tile holding rect's first column. For bounds starting at 100 and rect at
    // 700, 600 / 256 gives column 2, and the first tile begins at 100 + 512 = 612.
    const int32_t firstColumn = static_cast<int32_t>((static_cast<int64_t>(rect.left) - b.left) / kTileSize);
    const int32_t firstRow = static_cast<int32_t>((static_cast<int64_t>(rect.top) - b.top) / kTileSize);
    // The counters are 64 bits wide so that stepping past the last tile cannot overflow for images
    // that end near INT32_MAX.
    for (int64_t ty = b.top + static_cast<int64_t>(firstRow) * kTileSize; ty < rect.bottom; ty += kTileSize) {
        for (int64_t tx = b.left + static_cast<int64_t>(firstColumn) * kTileSize; tx < rect.right; tx += kTileSize) {
            // Tiles on the right and bottom edges are cut to the image, so a client is never asked
            // for pixels outside it.
            BlitwellRect tile{static_cast<int32_t>(tx), static_cast<int32_t>(ty),
                              static_cast<int32_t>(std::min<int64_t>(tx + kTileSize, b.right)),
                              static_cast<int32_t>(std::min<int64_t>(ty + kTileSize, b.bottom))};
            BlitwellObject answer = client->getTile(client->data, &tile);
            Image* t = As<Image>(answer);
            // The answer must match the requested rectangle and depth exactly, as the copy below
            // relies on both. A virtual image is refused because it has no rows of its own to copy
            // from.
            bool fits = t && t->storage != Image::Storage::Virtual && t->bitsPerPixel == image.bitsPerPixel
                     && t->bounds.left == tile.left && t->bounds.top == tile.top && t->bounds.right == tile.right
                     && t->bounds.bottom == tile.bottom;
            if (!fits) {
                Release(answer);
                return kBlitwellNoTile;
            }
            BlitwellRect part{std::max(tile.left, rect.left), std::max(tile.top, rect.top),
                              std::min(tile.right, rect.right), std::min(tile.bottom, rect.bottom)};
            const size_t pixelBytes = static_cast<size_t>(image.bitsPerPixel / 8);
            uint8_t* at = out + static_cast<size_t>(part.top - rect.top) * static_cast<size_t>(outRowBytes)
                        + static_cast<size_t>(part.left - rect.left) * pixelBytes;
            CopyFromRows(*t, t->base, part, at, outRowBytes);
            // The client's answer is a reference that belongs to this function, so it is released
            // on this path and on the refusal above.
            Release(answer);
        }
    }
    return kBlitwellNoError;
}

} // namespace

// The pixels start out as zeros. The checks run in order: the rectangle is tested for null before
// its size is computed, and its size before int32_t subtraction is used.
BlitwellObject NewImageAlloc(const BlitwellRect* bounds, BlitwellObject space, int32_t bitsPerPixel)
{
    if (!ValidRect(bounds) || !SizeFits(bounds) || !DepthFits(space, bitsPerPixel))
        return nullptr;
    const int32_t rowBytes = RowBytesFor(bounds->right - bounds->left, bitsPerPixel);
    if (rowBytes == 0)
        return nullptr;
    // Both factors are widened first, so large images give their true size for the comparison with
    // free memory instead of a wrapped one.
    const uint64_t size = static_cast<uint64_t>(rowBytes) * static_cast<uint64_t>(bounds->bottom - bounds->top);
    // Memory is short when the image would not fit what is free now: the
    // system would only page it out (or kill us) on first touch.
    if (size > win32::GetAvailPhysicalMem() || size > SIZE_MAX)
        return nullptr;
    auto* rows = static_cast<uint8_t*>(std::calloc(static_cast<size_t>(size), 1));
    if (!rows)
        return nullptr;
    auto* image = new (std::nothrow) Image(Image::Storage::Memory, *bounds, space, bitsPerPixel);
    // Until an image has taken over the rows nothing else frees them, so they are given back here.
    if (!image) {
        std::free(rows);
        return nullptr;
    }
    image->rowBytes = rowBytes;
    image->base = rows;
    return Handle(image);
}

BlitwellObject NewVirtualImageClient(void* clientData, BlitwellVirtualImageGetTileFn getTile,
                                     BlitwellVirtualImageDisposeFn dispose)
{
    if (!getTile)
        return nullptr;
    return Handle(new (std::nothrow) VirtualImageClient(clientData, getTile, dispose));
}

// No tile is read here; the client is first asked when pixels are copied. The image takes its own
// reference to the client.
BlitwellObject NewVirtualImage(BlitwellObject client, const BlitwellRect* bounds, BlitwellObject space,
                               int32_t bitsPerPixel)
{
    if (!As<VirtualImageClient>(client) || !ValidRect(bounds) || !SizeFits(bounds)
        || !DepthFits(space, bitsPerPixel))
        return nullptr;
    auto* image = new (std::nothrow) Image(Image::Storage::Virtual, *bounds, space, bitsPerPixel);
    if (image)
        image->client = AddRef(client);
    return Handle(image);
}

// Wraps pixels that already lie in a shared buffer without copying them, so later writes to the
// buffer show in the image.
BlitwellObject NewVirtualImageTile(WrenloSharedBuffer buffer, const BlitwellRect* bounds, int32_t rowBytes,
                                   BlitwellObject space, int32_t bitsPerPixel)
{
    const SharedBuffers& shared = BoundSharedBuffers();
    if (!buffer || !shared.addRef || !ValidRect(bounds) || !SizeFits(bounds) || !DepthFits(space, bitsPerPixel))
        return nullptr;
    const uint64_t rowLength = static_cast<uint64_t>(bounds->right - bounds->left) * (bitsPerPixel / 8);
    const uint64_t height = static_cast<uint64_t>(bounds->bottom - bounds->top);
    // The last row needs only its pixels, not its padding. A tile of 256 by 256 at 32 bits with
    // 1088 bytes a row needs 255 * 1088 + 1024 = 278464 bytes. Testing rowBytes for 0 or less
    // first keeps the cast to unsigned honest.
    if (rowBytes <= 0 || static_cast<uint64_t>(rowBytes) < rowLength
        || (height - 1) * static_cast<uint64_t>(rowBytes) + rowLength > shared.getSize(buffer))
        return nullptr;
    auto* image = new (std::nothrow) Image(Image::Storage::Tile, *bounds, space, bitsPerPixel);
    if (!image)
        return nullptr;
    // The reference is taken only once the image exists, so a failed allocation leaves the
    // buffer's count alone.
    image->buffer = shared.addRef(buffer);
    image->base = static_cast<uint8_t*>(shared.getBuffer(buffer));
    image->rowBytes = rowBytes;
    return Handle(image);
}

// Anything that is not an image gives an empty rectangle at 0, 0.
void ImageGetBounds(BlitwellObject image, BlitwellRect* bounds)
{
    if (!bounds)
        return;
    Image* i = As<Image>(image);
    *bounds = i ? i->bounds : BlitwellRect{0, 0, 0, 0};
}

// The caller gets a new reference and has to release it.
BlitwellObject ImageGetColorSpace(BlitwellObject image)
{
    Image* i = As<Image>(image);
    return i ? AddRef(i->space) : nullptr;
}

int32_t ImageGetBitsPerPixel(BlitwellObject image)
{
    Image* i = As<Image>(image);
    return i ? i->bitsPerPixel : 0;
}

int32_t ImageGetRowBytes(BlitwellObject image)
{
    Image* i = As<Image>(image);
    return i ? i->rowBytes : 0;
}

// The address carries no reference and is good only while the image lives.
void* ImageGetBaseAddress(BlitwellObject image)
{
    Image* i = As<Image>(image);
    return i ? i->base : nullptr;
}

int32_t ImageCopyPixels(BlitwellObject image, const BlitwellRect* rect, void* buffer, int32_t rowBytes)
{
    Image* i = As<Image>(image);
    // Nothing is clipped: a rect reaching outside the image is refused whole. The row length is
    // compared in 64 bits, and a negative or too short rowBytes fails, so rows written to the
    // buffer cannot overlap.
    if (!i || !ValidRect(rect) || !buffer || rect->left < i->bounds.left || rect->top < i->bounds.top
        || rect->right > i->bounds.right || rect->bottom > i->bounds.bottom
        || static_cast<int64_t>(rowBytes) < Extent(rect->left, rect->right) * (i->bitsPerPixel / 8))
        return kBlitwellBadArgument;
    auto* out = static_cast<uint8_t*>(buffer);
    if (i->storage == Image::Storage::Virtual)
        return CopyFromClient(*i, *rect, out, rowBytes);
    return CopyFromRows(*i, i->base, *rect, out, rowBytes);
}

} // namespace blitwell

using namespace blitwell;

extern "C" {

BlitwellObject BlitwellNewImageAlloc(const BlitwellRect* bounds, BlitwellObject space, int32_t bitsPerPixel)
{
    return NewImageAlloc(bounds, space, bitsPerPixel);
}
void BlitwellImageGetBounds(BlitwellObject image, BlitwellRect* bounds) { ImageGetBounds(image, bounds); }
BlitwellObject BlitwellImageGetColorSpace(BlitwellObject image) { return ImageGetColorSpace(image); }
int32_t BlitwellImageGetRowBytes(BlitwellObject image) { return ImageGetRowBytes(image); }
void* BlitwellImageGetBaseAddress(BlitwellObject image) { return ImageGetBaseAddress(image); }

// A list starts with one image and is only ever added to here, which is why other code may call
// front() on it without checking.
BlitwellObject BlitwellNewImageList(BlitwellObject first)
{
    if (!As<Image>(first))
        return nullptr;
    auto* list = new (std::nothrow) ImageList;
    if (list)
        list->images.push_back(Ref::Retain(first));
    return Handle(list);
}

int32_t BlitwellImageListAppend(BlitwellObject list, BlitwellObject image)
{
    ImageList* l = As<ImageList>(list);
    Image* i = As<Image>(image);
    if (!l || !i)
        return 1;
    Image* first = As<Image>(l->images.front().Get());
    // Only sizes are compared, not corners. The composite port uses one x and y for all the
    // plates, so an image of another size would be written outside its rows.
    if (i->Width() != first->Width() || i->Height() != first->Height())
        return 1;
    l->images.push_back(Ref::Retain(image));
    return 0;
}

int32_t BlitwellImageListCount(BlitwellObject list)
{
    ImageList* l = As<ImageList>(list);
    return l ? int32_t(l->images.size()) : 0;
}

// Returns a new reference for the caller to release, or null when n is out of range.
BlitwellObject BlitwellImageListGetNth(BlitwellObject list, int32_t n)
{
    ImageList* l = As<ImageList>(list);
    return l && n >= 0 && size_t(n) < l->images.size() ? AddRef(l->images[size_t(n)].Get()) : nullptr;
}

} // extern "C"
