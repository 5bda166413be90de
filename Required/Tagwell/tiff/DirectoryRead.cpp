// Reads the directories of a TIFF file (TIFF 6.0 §2) into the tree of image
// objects: the first directory into the image file object, then its SubIFDs
// and their chains. Only the first top-level directory is read. Every offset
// and size comes from the file and is checked against the file size; SubIFD
// nesting and chains are bounded and a directory offset seen twice ends the
// chain.
#include "Required/Tagwell/tiff/ImageObject.h"
#include "Required/Tagwell/tiff/TiffErrors.h"

#include <bit>
#include <cstring>
#include <set>
#include <vector>

namespace tagwell::tiff {

static_assert(std::endian::native == std::endian::little, "the store keeps values little-endian");

namespace {
struct Reader {
    TiffImage* root = nullptr;
    uint32_t fileSize = 0;
    std::vector<uint8_t> scratch;
    std::set<uint32_t> visited;
};

uint32_t ElementSize(uint16_t type)
{
    int16_t size;
    (void)GtTiffSizeof(type, &size);
    return static_cast<uint32_t>(size);
}

// Swaps elements of `type` from the file's big-endian order to host order.
void SwapElements(uint8_t* p, uint16_t type, uint64_t bytes)
{
    switch (type) {
    case 3: case 8:
        for (uint64_t i = 0; i + 2 <= bytes; i += 2)
            std::swap(p[i], p[i + 1]);
        break;
    case 4: case 9: case 11: case 13: case 5: case 10:
        for (uint64_t i = 0; i + 4 <= bytes; i += 4) {
            std::swap(p[i], p[i + 3]);
            std::swap(p[i + 1], p[i + 2]);
        }
        break;
    default:
        break; // bytes, ASCII, undefined and doubles keep their order
    }
}

uint16_t ReadBytes(TiffImage* image, Reader& r, uint32_t offset, uint64_t count, uint8_t* out)
{
    if (uint64_t(offset) + count > r.fileSize)
        return kImBadArgument;
    return CallIO(image, 1, offset, static_cast<uint32_t>(count), out);
}

// Reads count elements in pieces of at most 32768 bytes, swapped when "MM".
uint16_t ReadValue(TiffImage* image, Reader& r, uint32_t offset, uint16_t type, uint32_t count, uint8_t* out)
{
    if (!ValidByteOrder(image))
        return kImBadArgument;
    const uint32_t size = ElementSize(type);
    const uint64_t total = uint64_t(size) * count;
    const uint64_t piece = (kValueReadPiece / size) * size;
    for (uint64_t done = 0; done < total;) {
        const uint64_t n = std::min(piece, total - done);
        const uint16_t err = ReadBytes(image, r, static_cast<uint32_t>(offset + done), n, out + done);
        if (err)
            return err;
        if (image->byteOrder == kOrderMM)
            SwapElements(out + done, type, n);
        done += n;
    }
    return kImOk;
}

uint16_t Read16(TiffImage* image, Reader& r, uint32_t offset, uint16_t* v)
{
    uint8_t b[2];
    const uint16_t err = ReadValue(image, r, offset, 3, 1, b);
    std::memcpy(v, b, 2);
    return err;
}

uint16_t Read32(TiffImage* image, Reader& r, uint32_t offset, uint32_t* v)
{
    uint8_t b[4];
    const uint16_t err = ReadValue(image, r, offset, 4, 1, b);
    std::memcpy(v, b, 4);
    return err;
}

uint16_t ReadDirectory(TiffImage* image, Reader& r, uint32_t offset, unsigned depth);

// Reads the directory at `offset` into a new image linked by `how`; a failure
// removes that image again and is not passed on.
TiffImage* ReadLinked(TiffImage* anchor, uint16_t how, Reader& r, uint32_t offset, unsigned depth)
{
    if (r.visited.count(offset) || r.visited.size() >= kMaxChainLength * kMaxSubImageDepth)
        return nullptr;
    TiffImage* image = NewImage();
    if (!image)
        return nullptr;
    if (ImLinkImage(image, how, anchor)) {
        (void)ImUnlinkImage(image);
        DisposeImage(image);
        return nullptr;
    }
    if (ReadDirectory(image, r, offset, depth)) {
        (void)ImUnlinkImage(image);
        DisposeImage(image);
        return nullptr;
    }
    return image;
}

uint16_t ReadEntries(TiffImage* image, Reader& r, uint32_t offset, uint16_t* entryCount)
{
    uint16_t count;
    uint16_t err = Read16(image, r, offset, &count);
    if (err)
        return err;
    *entryCount = count;
    if (count > kMaxDirectoryEntries || uint64_t(offset) + 2 + 12ull * count > r.fileSize)
        return kImBadArgument;
    for (uint32_t i = 0; i < count; ++i) {
        const uint32_t at = offset + 2 + 12 * i;
        uint8_t entry[12];
        err = ReadBytes(image, r, at, 12, entry);
        if (err == kImSkipEntry)
            continue;
        if (err)
            return err;
        uint16_t tagNumber, type;
        uint32_t n;
        std::memcpy(&tagNumber, entry, 2);
        std::memcpy(&type, entry + 2, 2);
        std::memcpy(&n, entry + 4, 4);
        if (image->byteOrder == kOrderMM) {
            tagNumber = __builtin_bswap16(tagNumber);
            type = __builtin_bswap16(type);
            n = __builtin_bswap32(n);
        }
        const uint64_t size = uint64_t(ElementSize(type)) * n;
        if (tagNumber == tag::ImageSourceData || size == 0)
            continue;
        const uint8_t* value;
        if (size <= 4) {
            std::memcpy(r.scratch.data(), entry + 8, 4);
            if (image->byteOrder == kOrderMM)
                SwapElements(r.scratch.data(), type, size);
            value = r.scratch.data();
        } else {
            uint32_t valueOffset;
            std::memcpy(&valueOffset, entry + 8, 4);
            if (image->byteOrder == kOrderMM)
                valueOffset = __builtin_bswap32(valueOffset);
            if (size > kMaxTagValueBytes || uint64_t(valueOffset) + size > r.fileSize) {
                AddWarning(image, kImSkipEntry); // value outside the file: the entry is dropped
                continue;
            }
            if (r.scratch.size() < size)
                r.scratch.resize(size);
            err = ReadValue(image, r, valueOffset, type, n, r.scratch.data());
            if (err == kImSkipEntry)
                continue;
            if (err)
                return err;
            value = r.scratch.data();
        }
        err = ImSetTagInternal(image, tagNumber, type, n, value);
        if (err)
            return err;
    }
    return kImOk;
}

uint16_t ReadDirectory(TiffImage* image, Reader& r, uint32_t offset, unsigned depth)
{
    r.visited.insert(offset);
    FreeLayout(image);
    image->layout = new (std::nothrow) StripLayout;
    if (!image->layout)
        return kImNoMemory;
    image->byteOrder = r.root->byteOrder;
    uint16_t count = 0;
    const uint16_t err = ReadEntries(image, r, offset, &count);
    if (err) {
        for (ListNode* node = image->tags->head; node;) {
            ListNode* next = node->next;
            TfNuke(reinterpret_cast<TField*>(NodeData(node)));
            (void)ListRemove(image->tags, node);
            node = next;
        }
        FreeLayout(image);
        return err;
    }
    ConvertClipPath(image);

    // The SubIFD chain is read iteratively so its length cannot exhaust the stack.
    uint32_t next = 0;
    if (Read32(image, r, offset + 2 + 12u * count, &next)) {
        AddWarning(image, kImWarnNextDirectory);
        next = 0;
    }
    if (image->parent && image->prevSibling == nullptr) {
        TiffImage* last = image;
        for (unsigned n = 0; next && next < r.fileSize && n < kMaxChainLength; ++n) {
            TiffImage* sibling = ReadLinked(last, 2, r, next, depth);
            if (!sibling)
                break;
            last = sibling;
            next = sibling->layout ? sibling->layout->nextDirectory : 0;
            sibling->layout->nextDirectory = 0;
        }
    } else if (image->parent) {
        image->layout->nextDirectory = next; // handed back to the chain walk above
    }

    TField subIfds;
    if (depth < kMaxSubImageDepth && ImGetTag(image, tag::SubIFDs, &subIfds) == 0 && subIfds.present &&
        subIfds.count > 0) {
        const uint32_t first = ImGetaDWord(image, tag::SubIFDs, 0);
        if (first && first < r.fileSize)
            (void)ReadLinked(image, 3, r, first, depth + 1);
    }
    return kImOk;
}
} // namespace

uint16_t ReadDirectoryTree(TiffImage* root)
{
    Reader r;
    r.root = root;
    r.scratch.resize(8);
    uint16_t err = FileSize(root, &r.fileSize);
    if (err)
        return err;
    uint16_t magic;
    uint32_t first;
    if ((err = Read16(root, r, 2, &magic)) || (err = Read32(root, r, 4, &first)))
        return err;
    if (magic != 42)
        return kImBadArgument;
    return ReadDirectory(root, r, first, 0);
}

} // namespace tagwell::tiff
