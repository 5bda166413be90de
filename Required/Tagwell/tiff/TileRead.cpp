// Loading one strip or tile: read the stored bytes, decompress, convert to the
// cache format. Every decoder must fill the whole tile: a strip that decodes
// short or fails is an error and the tile stays on file.
#include "Required/Tagwell/tiff/StripLayout.h"

#include "Required/Tagwell/tiff/Ccitt.h"
#include "Required/Tagwell/tiff/ImageObject.h"
#include "Required/Tagwell/tiff/JpegStrips.h"
#include "Required/Tagwell/tiff/LineWork.h"
#include "Required/Tagwell/tiff/Lzw.h"
#include "Required/Tagwell/tiff/PackBits.h"
#include "Required/Tagwell/tiff/TiffErrors.h"

#include <zlib.h>

#include <cstring>

namespace tagwell::tiff {

namespace {
// Revalidates a discardable buffer and locks it.
uint16_t UseBuffer(MemHandle h, uint8_t** data)
{
    // The block is brought back first, then barred from discarding, then locked, so that it cannot
    // vanish between the steps. Its old contents do not matter, as ReadTileFromFile fills it anew
    // and makes it discardable again at the end.
    MovableMemory& mem = GlobalMemory();
    if (mem.IsDiscarded(h) && !mem.Revive(h))
        return kImNoMemory;
    mem.SetDiscardable(h, false);
    *data = static_cast<uint8_t*>(mem.Lock(h));
    return *data ? kImOk : kImCannotLock;
}

uint16_t Inflate(const uint8_t* in, uint64_t inBytes, uint8_t* out, uint64_t outBytes)
{
    z_stream z{};
    if (inflateInit(&z) != Z_OK)
        return kImNotSupported;
    z.next_in = const_cast<Bytef*>(in);
    z.avail_in = static_cast<uInt>(inBytes);
    z.next_out = out;
    z.avail_out = static_cast<uInt>(outBytes);
    // All input and all output room are given at once. With Z_FINISH, a tile that is full before
    // the stream's end gives Z_BUF_ERROR, which is accepted; a wrong checksum gives Z_DATA_ERROR
    // and fails even when the tile is full.
    const int rc = inflate(&z, Z_FINISH);
    const bool full = z.avail_out == 0;
    inflateEnd(&z);
    // A damaged or short stream is an error; extra data after a full tile is not.
    if (!full || (rc != Z_STREAM_END && rc != Z_BUF_ERROR && rc != Z_OK))
        return kImNotSupported;
    return kImOk;
}
} // namespace

uint16_t ReadTileFromFile(TiffImage* image, TileNode* node)
{
    VirtualImage& v = image->virtualImage;
    MovableMemory& mem = GlobalMemory();
    // The early returns here and after the lock leave the node's memory with the caller, unlike
    // the later failures, which free it.
    if (!v.running || !node->memory)
        return kImTileNoMemory;
    auto* tile = static_cast<uint8_t*>(mem.Lock(node->memory));
    if (!tile)
        return kImCannotLock;
    const uint16_t compression = image->derived.compression;
    // TileRows gets the strip's index counted over the planes: with 3 strips a plane and 3 rows a
    // strip, plane 1 and top 6 give 3 + 6 / 3 = 5. The max keeps a rowsPerStrip of 0 from dividing
    // by zero.
    const uint32_t rows = TileRows(image, [&] {
        const StripLayout& l = *image->layout;
        return node->plane * l.stripsPerPlane + (l.tiled ? 0 : node->top / std::max(image->derived.rowsPerStrip, 1u));
    }());
    const uint64_t sourceBytes = image->layout->tiled ? v.fileTileBytes : uint64_t(rows) * v.fileRowBytes;
    const bool identity = v.fileToCache.identity;
    uint8_t* compressed = nullptr;
    uint8_t* decoded = nullptr;
    uint16_t err = kImOk;
    if (compression != 1)
        err = UseBuffer(v.compressed, &compressed);
    if (!err && !identity)
        err = UseBuffer(v.decoded, &decoded);

    // With equal formats the rows go straight into the tile, and `decoded` stays null.
    uint8_t* target = identity ? tile : decoded; // where decoded file-format rows go
    if (!err) {
        if (compression == 1) {
            const uint64_t room = identity ? v.cacheTileBytes : v.decodedSize;
            if (node->byteCount < sourceBytes)
                err = kImBadArgument; // truncated strip
            else
                err = CallIO(image, 1, node->offset, static_cast<uint32_t>(std::min<uint64_t>(sourceBytes, room)),
                             target);
        } else if (node->byteCount > v.compressedSize) {
            err = kImBadArgument;
        } else {
            // The tail is cleared up to 16 bytes beyond compressedSize, 36 bytes for a count of
            // 100 and a size of 120, so that bytes of an earlier strip do not follow the data in
            // this reused buffer.
            std::memset(compressed + node->byteCount, 0, static_cast<size_t>(v.compressedSize + 16 - node->byteCount));
            err = CallIO(image, 1, node->offset, node->byteCount, compressed);
        }
    }
    if (!err) {
        switch (compression) {
        case 1: break;
        case 2: {
            const CcittTables* t = CcittTablesFor(image, &err);
            if (t)
                err = CcittDecodeStrip(*t, compressed, node->byteCount, target, rows, v.tileWidth, v.fileRowBytes);
            break;
        }
        case 5: {
            uint64_t produced = 0;
            err = LzwDecodeStrip(compressed, node->byteCount, *v.lzwDecode, sourceBytes, target, &produced);
            // The LZW decoder may end without an error and still have made too few bytes, so its
            // output is counted here.
            if (!err && produced < sourceBytes)
                err = kImLzwDecode;
            break;
        }
        case 7: err = JpegDecodeStrip(image, compressed, node->byteCount, target, v.fileRowBytes, rows); break;
        case 8: err = Inflate(compressed, node->byteCount, target, sourceBytes); break;
        case 32773:
            err = PackBitsDecodeStrip(compressed, node->byteCount, target, v.fileRowBytes, rows);
            break;
        case 32896:
            err = LineWorkDecodeStrip(compressed, node->byteCount, target, v.tileWidth, v.fileRowBytes, rows);
            break;
        default: err = kImNotSupported; break;
        }
    }
    if (!err && !identity)
        err = ConvertRows(v.fileToCache, rows, decoded, tile, v.tileWidth, v.fileRowBytes, v.cacheRowBytes);
    if (compressed)
        mem.Unlock(v.compressed);
    if (decoded)
        mem.Unlock(v.decoded);
    // Success and failure both pass through here, so the buffers become discardable again either
    // way, after their unlock.
    if (v.compressed)
        mem.SetDiscardable(v.compressed, true);
    if (v.decoded)
        mem.SetDiscardable(v.decoded, true);
    mem.Unlock(node->memory);
    // The handle is zeroed along with the free, so after such an error the caller has no tile left
    // to lock or free.
    if (err) {
        mem.Free(node->memory);
        node->memory = 0;
    }
    return err;
}

} // namespace tagwell::tiff
