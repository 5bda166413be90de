// Strips and tiles go through ReadTileFromFile, other images through the
// row path in bands of 16 rows, as the virtual image manager will do it.
#include "Required/Tagwell/tiff/testsupport/TiffDecode.h"

#include "Required/Tagwell/tiff/ImageObject.h"
#include "Required/Tagwell/tiff/MemoryIO.h"
#include "Required/Tagwell/tiff/RowPath.h"
#include "Required/Tagwell/tiff/StripLayout.h"
#include "Required/Tagwell/tiff/TiffErrors.h"

#include <algorithm>
#include <cstring>

namespace tagwell::tiff::testing {

namespace {
// Decodes a TIFF held in memory into cache tiles and keeps a file object open for tests that need
// one. DecodeTiff opens the image over a MemoryIO, checks the strip layout, picks the direct or
// the row path, starts tile coding and hands one node at a time to Fetch. Fetch fills a memory
// block for that node and appends its bytes and error to the DecodedImage. Tile coding starts
// before the row path and stops after it; then the file is closed and disposed of, and the library
// closed last.
void Fetch(TiffImage* image, DecodedImage& out, TileNode& node, uint32_t index, bool rowPath)
{
    MovableMemory& mem = GlobalMemory();
    const VirtualImage& v = image->virtualImage;
    // The block has 16 bytes more than a cache tile; only the first cacheTileBytes are copied out
    // below.
    node.memory = mem.Alloc(v.cacheTileBytes + 16);
    uint16_t err = node.memory ? kImOk : kImNoMemory;
    if (!err)
        err = rowPath ? FillTileFromRows(image, &node, node.plane) : ReadTileFromFile(image, &node);
    std::vector<uint8_t> tile;
    if (!err) {
        auto* p = static_cast<uint8_t*>(mem.Lock(node.memory));
        tile.assign(p, p + v.cacheTileBytes);
        mem.Unlock(node.memory);
    }
    if (node.memory)
        mem.Free(node.memory);
    // Keeps the first failure only. Later tiles are still decoded, each with its own entry in
    // tileErrors.
    if (err && !out.error)
        out.error = err;
    (void)index;
    // A failed node adds an empty vector, so tiles and tileErrors stay parallel.
    out.tiles.push_back(std::move(tile));
    out.tileErrors.push_back(err);
}
} // namespace

DecodedImage DecodeTiff(const std::vector<uint8_t>& bytes, const ConversionOptions& options, uint64_t maxPixels)
{
    DecodedImage out;
    MemoryIO io(bytes);
    void* library = nullptr;
    void* file = nullptr;
    if (ImLibOpen(&library) || ImNewImageFileObject(&file)) {
        out.error = out.openError = kImNoMemory;
        if (library)
            (void)ImLibClose(library);
        return out;
    }
    const uint16_t mode = 1;
    const uint32_t lib = ImLibHandle(library);
    (void)ImOpenSet(file, 1, &mode, 2);
    (void)ImOpenSet(file, 3, &lib, 4);
    (void)ImOpenSet(file, 4, &io.handle, 4);
    out.openError = static_cast<uint16_t>(ImOpenImageFile(file));
    auto* image = static_cast<TiffImage*>(file);
    if (out.openError) {
        out.error = out.openError;
    } else if (uint64_t(image->derived.width) * image->derived.length * std::max<uint16_t>(image->derived.samplesPerPixel, 1) > maxPixels) {
        // The product is taken in 64 bits and zero samples count as one. With the default limit of
        // 67108864, 8192 x 8192 x 1 just passes and 8192 x 8192 x 3 is refused.
        out.error = kImNotSupported;
    } else {
        image->viSet = options;
        const DerivedValues& d = image->derived;
        out.width = d.width;
        out.length = d.length;
        uint16_t err = CheckStripLayout(image);
        const bool direct = !err && UsesDirectPath(image);
        out.directPath = direct;
        out.tiled = image->layout && image->layout->tiled;
        out.planar = image->layout && image->layout->planar;
        const uint32_t tw = out.tiled ? d.tileWidth : d.width;
        // A strip is as high as rowsPerStrip on the direct path. On the row path a band has 16
        // rows, or the whole length of a shorter image: 10 rows give one band of 10.
        const uint32_t th = out.tiled ? d.tileLength : (direct ? d.rowsPerStrip : std::min<uint32_t>(d.length, 16));
        if (!err)
            err = TileCodingStart(image, tw, th, !direct);
        if (!err && !direct)
            err = RowPathStart(image);
        if (!err) {
            out.tileWidth = tw;
            out.tileHeight = th;
            out.cacheRowBytes = image->virtualImage.cacheRowBytes;
            out.out = image->virtualImage.fileToCache.out;
            if (direct) {
                const uint32_t count = TileCount(image);
                for (uint32_t i = 0; i < count; ++i) {
                    TileNode node;
                    if (TileNodeInit(image, i, &node) == 0)
                        Fetch(image, out, node, i, false);
                }
            } else {
                // Rounds up: 40 rows in bands of 16 give (40 + 15) / 16 = 3 bands, starting at
                // rows 0, 16 and 32.
                const uint32_t bands = (d.length + th - 1) / th;
                const uint16_t planes = image->layout->planes;
                for (uint16_t plane = 0; plane < planes; ++plane)
                    for (uint32_t b = 0; b < bands; ++b) {
                        TileNode node;
                        node.top = b * th;
                        node.plane = plane;
                        Fetch(image, out, node, b, true);
                    }
            }
        }
        if (!direct)
            (void)RowPathStop(image);
        TileCodingStop(image);
        if (err && !out.error)
            out.error = err;
    }
    (void)ImCloseImageFile(file, 0);
    (void)ImDisposeImageFileObject(file);
    (void)ImLibClose(library);
    return out;
}

} // namespace tagwell::tiff::testing

namespace tagwell::tiff::testing {

// io is the first member, so its handle exists before the open and outlives the destructor's body.
OpenedFile::OpenedFile(std::vector<uint8_t> bytes, uint16_t mode, bool create) : io(std::move(bytes))
{
    (void)ImLibOpen(&library);
    (void)ImNewImageFileObject(&file);
    const uint32_t lib = ImLibHandle(library);
    const uint32_t createFlag = create ? 1 : 0;
    (void)ImOpenSet(file, 1, &mode, 2);
    (void)ImOpenSet(file, 2, &createFlag, 4);
    (void)ImOpenSet(file, 3, &lib, 4);
    (void)ImOpenSet(file, 4, &io.handle, 4);
    error = static_cast<uint16_t>(ImOpenImageFile(file));
    image = static_cast<TiffImage*>(file);
    m_open = true;
}

// Only the first call reaches ImCloseImageFile; later ones, the destructor's included, answer 0.
uint16_t OpenedFile::Close(int write)
{
    if (!m_open)
        return 0;
    m_open = false;
    return static_cast<uint16_t>(ImCloseImageFile(file, write));
}

OpenedFile::~OpenedFile()
{
    (void)Close(0);
    (void)ImDisposeImageFileObject(file);
    (void)ImLibClose(library);
}

} // namespace tagwell::tiff::testing
