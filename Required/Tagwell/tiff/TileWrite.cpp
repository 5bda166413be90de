// Storing one strip or tile: convert back to the file format, compress, find
// the strip a place in the file, write it. Strips are kept in an extents list
// ordered by offset; a strip whose length changed moves to the nearest gap
// that holds it, searching outward from its old place.
#include "Required/Tagwell/tiff/StripLayout.h"

#include "Required/Tagwell/tiff/Ccitt.h"
#include "Required/Tagwell/tiff/ImageObject.h"
#include "Required/Tagwell/tiff/LineWork.h"
#include "Required/Tagwell/tiff/Lzw.h"
#include "Required/Tagwell/tiff/PackBits.h"
#include "Required/Tagwell/tiff/TiffErrors.h"

#include <cstring>

namespace tagwell::tiff {

namespace {
TileNode* AsTile(ListNode* n)
{
    return reinterpret_cast<TileNode*>(n);
}

// After a strip, the gap starts at the strip's end rounded up to a multiple of 4: offset 100 with
// 10 bytes gives (100 + 10 + 3) & ~3 = 112. The 64-bit sum cannot wrap near the 4 GB limit.
// Without a predecessor the gap starts at endOfFile.
uint64_t GapStart(TiffImage* image, ListNode* p)
{
    if (!p)
        return image->root ? image->root->endOfFile : image->endOfFile;
    return (uint64_t(AsTile(p)->offset) + AsTile(p)->byteCount + 3) & ~uint64_t(3);
}

uint64_t GapEnd(ListNode* n)
{
    return n ? AsTile(n)->offset : 0xFFFFFFFFull;
}

bool Fits(TiffImage* image, ListNode* p, ListNode* n, uint32_t bytes)
{
    const uint64_t start = GapStart(image, p);
    // Rounding can push the start past the next strip's offset, so the order is tested first; the
    // unsigned subtraction would otherwise wrap into a huge gap.
    return GapEnd(n) >= start && GapEnd(n) - start >= bytes;
}

uint16_t Take(TiffImage* image, TileNode* node, ListNode* p, uint16_t where, ListNode* reference)
{
    const uint64_t start = GapStart(image, p);
    // Offsets are kept in 32 bits, so a strip that would end past 0xFFFFFFFF is refused before the
    // node or the list changes.
    if (start + node->byteCount > 0xFFFFFFFFull)
        return kImNotSupported;
    node->offset = static_cast<uint32_t>(start);
    node->placed = true;
    node->link = ListNode{};
    return ListInsert(image->virtualImage.extents, &node->link, where, reference);
}
} // namespace

// byteCount must already hold the new length, since the gaps are measured against it. The
// neighbours are read before the unlink; the gap between them then includes the strip's own old
// room, so a strip that shrank or grew into slack stays between them.
uint16_t PlaceStrip(TiffImage* image, TileNode* node)
{
    OrderedList* list = image->virtualImage.extents;
    if (!list)
        return kImBadArgument;
    ListNode *p, *n;
    if (node->placed) {
        p = node->link.prev;
        n = node->link.next;
        uint16_t err = ListUnlink(list, &node->link);
        if (err)
            return err;
        node->placed = false;
    } else if (!list->head) {
        return Take(image, node, nullptr, kListHead, nullptr);
    } else {
        p = list->head;
        n = p->next;
    }
    if (Fits(image, p, n, node->byteCount))
        return p ? Take(image, node, p, kListAfter, p) : Take(image, node, nullptr, kListHead, nullptr);
    // p walks towards the head and n towards the tail. With strips A, B, C, D and B taken out, the
    // gap from A to C was tried above; the rounds here try before A, after C, then after D.
    while (p || n) {
        if (p) {
            ListNode* before = p->prev;
            if (Fits(image, before, p, node->byteCount))
                return Take(image, node, before, kListBefore, p);
        }
        if (n && Fits(image, n, n->next, node->byteCount))
            return Take(image, node, n, kListAfter, n);
        p = p ? p->prev : nullptr;
        n = n ? n->next : nullptr;
    }
    // The gap behind the tail has already failed by now, so Take's range check refuses here and
    // the strip stays out of the list with placed false.
    return Take(image, node, list->tail, list->tail ? kListAfter : kListHead, list->tail);
}

uint16_t WriteTileToFile(TiffImage* image, TileNode* node)
{
    VirtualImage& v = image->virtualImage;
    if (!v.running || !v.encoded || !node->memory)
        return kImBadArgument;
    MovableMemory& mem = GlobalMemory();
    auto* tile = static_cast<uint8_t*>(mem.Lock(node->memory));
    if (!tile)
        return kImCannotLock;
    const StripLayout& l = *image->layout;
    // An untiled node finds its strip by its top row: plane 1 with 10 strips per plane, top 64 and
    // 32 rows per strip gives 10 + 2 = 12. The max guards the division against a zero
    // rowsPerStrip.
    const uint32_t index =
        node->plane * l.stripsPerPlane + (l.tiled ? 0 : node->top / std::max(image->derived.rowsPerStrip, 1u));
    const uint32_t rows = TileRows(image, index);
    uint16_t err = ConvertRows(v.cacheToFile, rows, tile, v.fileTile, v.tileWidth, v.cacheRowBytes, v.fileRowBytes);
    const uint64_t bytes = uint64_t(rows) * v.fileRowBytes;
    uint64_t length = 0;
    if (!err) {
        switch (image->derived.compression) {
        case 1:
            std::memcpy(v.encoded, v.fileTile, bytes);
            length = bytes;
            break;
        case 2: {
            const CcittTables* t = CcittTablesFor(image, &err);
            // This coder gets no separate capacity argument, so length carries the buffer size in
            // and the coded length out.
            length = v.encodedSize;
            if (t)
                err = CcittEncodeStrip(*t, rows, v.tileWidth, v.fileTile, v.fileRowBytes, v.encoded, &length);
            break;
        }
        case 5: err = LzwEncodeStrip(*v.lzwEncode, bytes, v.fileTile, v.encoded, v.encodedSize, &length); break;
        case 32773:
            err = PackBitsEncodeStrip(v.fileTile, v.encoded, v.encodedSize, rows, v.fileRowBytes, v.fileRowBytes,
                                      &length);
            break;
        case 32896:
            err = LineWorkEncodeStrip(v.fileTile, v.encoded, v.encodedSize, rows, v.tileWidth, v.fileRowBytes,
                                      &length);
            break;
        default: err = kImNotSupported; break;
        }
    }
    // A placed strip that codes to the same length is overwritten where it lies. Otherwise
    // byteCount is updated before PlaceStrip, which reads it.
    if (!err && (length != node->byteCount || !node->placed)) {
        node->byteCount = static_cast<uint32_t>(length);
        err = PlaceStrip(image, node);
    }
    if (!err)
        err = WriteBlock(image, node->offset, node->byteCount, v.encoded);
    // Reached on failure too, so the lock taken above is balanced whichever step set err.
    mem.Unlock(node->memory);
    return err;
}

} // namespace tagwell::tiff
