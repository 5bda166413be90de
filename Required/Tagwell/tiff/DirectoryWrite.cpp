// Writes the directories of a tree being created and the header (TIFF 6.0 §2).
// Files made here are always "II". Directories go after the last data block,
// depth first: next siblings, then sub-images, then the image itself, so that
// every next-directory and SubIFDs offset is known when its directory is
// written.
#include "Required/Tagwell/tiff/ImageObject.h"
#include "Required/Tagwell/tiff/TiffErrors.h"

#include <cmath>
#include <cstring>
#include <vector>

namespace tagwell::tiff {

namespace {
// Lays the directories of a new TIFF file behind its data blocks and ends with the 8-byte header.
// WriteDirectoryTree starts a Writer at the end of the written blocks, WriteSubtree recurses
// through siblings and children, and WriteOneDirectory writes an image's long values, then its
// entry table, and moves the position past them. Finished offsets go into a shared list, from
// which a parent fills its SubIFDs tag. An error ends the recursion before the header is written.
struct Writer {
    uint32_t position = 0;
    uint32_t nextOffset = 0;
    uint32_t firstChildOffset = 0;
};

TField* FieldOf(ListNode* node)
{
    return reinterpret_cast<TField*>(NodeData(node));
}

// Single-precision values of the library's own float type become rationals.
uint16_t RationaliseFloats(TiffImage* image, TField* f)
{
    std::vector<int32_t> pairs(size_t(f->count) * 2);
    void* data;
    uint16_t err = TfLock(f, &data);
    if (err)
        return err;
    for (uint32_t i = 0; i < f->count; ++i) {
        float v;
        std::memcpy(&v, static_cast<uint8_t*>(data) + 4 * size_t(i), 4);
        DoubleToRat(v, &pairs[2 * size_t(i)]);
    }
    TfUnlock(f);
    // TIFF 6.0 §2 gives XResolution and its kin type RATIONAL: signed
    // rationals only where a value is negative.
    bool negative = false;
    for (uint32_t i = 0; i < f->count; ++i)
        negative = negative || pairs[2 * size_t(i)] < 0;
    // Denominators run from 1 to 100, so the sign sits in the numerator. One negative value turns
    // the whole field into type 10, except for tags 32772 to 32778, which stay type 5.
    const uint16_t type = (f->tag >= 32772 && f->tag <= 32778) || !negative ? 5 : 10;
    return ImSetTagInternal(image, f->tag, type, f->count, pairs.data());
}

uint16_t WriteOneDirectory(TiffImage* image, Writer& w, uint32_t* directoryOffset)
{
    if (image->kind != kImageKind)
        return kImWrongKind;
    if (!image->layout || !image->tags || image->tags->count < 1 || image->tags->count > kMaxTagsWritten)
        return kImBadArgument;
    for (ListNode* node = image->tags->head; node; node = node->next) {
        TField* f = FieldOf(node);
        if (f->present && f->type == kTypeLibraryFloat) {
            const uint16_t err = RationaliseFloats(image, f);
            if (err)
                return err;
        }
    }
    const uint32_t count = image->tags->count;
    // A 2-byte count, 12 bytes per entry and the 4-byte next offset: 10 tags take 126 bytes.
    std::vector<uint8_t> entries(2 + 12 * size_t(count) + 4, 0);
    const uint16_t count16 = static_cast<uint16_t>(count);
    std::memcpy(entries.data(), &count16, 2);
    uint32_t p = w.position;
    uint8_t* e = entries.data() + 2;
    for (ListNode* node = image->tags->head; node; node = node->next, e += 12) {
        TField* f = FieldOf(node);
        if (!f->present || !f->tag || !f->type)
            return kImBadArgument;
        int16_t elem;
        (void)GtTiffSizeof(f->type, &elem);
        const uint64_t size = uint64_t(elem) * f->count;
        std::memcpy(e, &f->tag, 2);
        std::memcpy(e + 2, &f->type, 2);
        std::memcpy(e + 4, &f->count, 4);
        // An entry has 4 bytes for its value. Two 16-bit numbers fit there; a rational of 8 bytes
        // goes into a block of its own at an even offset, which the entry then holds.
        if (size > 4) {
            p += p & 1;
            if (uint64_t(p) + size > 0xFFFFFFFFu)
                return kImNotSupported;
            void* data;
            uint16_t err = TfLock(f, &data);
            if (err)
                return err;
            err = WriteBlock(image, p, static_cast<uint32_t>(size), data);
            TfUnlock(f);
            if (err)
                return err;
            std::memcpy(e + 8, &p, 4);
            p += static_cast<uint32_t>(size);
        } else {
            std::memcpy(e + 8, f->value, size);
        }
    }
    p += p & 1;
    // The loop has moved e past the last entry, onto the closing 4 bytes; zero there ends the
    // chain.
    std::memcpy(e, &image->layout->nextDirectory, 4);
    const uint16_t err = WriteBlock(image, p, static_cast<uint32_t>(entries.size()), entries.data());
    if (err)
        return err;
    *directoryOffset = p;
    w.position = p + static_cast<uint32_t>(entries.size());
    return kImOk;
}

uint16_t WriteSubtree(TiffImage* image, Writer& w, std::vector<std::pair<TiffImage*, uint32_t>>& written)
{
    if (image->nextSibling) {
        const uint16_t err = WriteSubtree(image->nextSibling, w, written);
        if (err)
            return err;
    }
    if (image->firstChild) {
        const uint16_t err = WriteSubtree(image->firstChild, w, written);
        if (err)
            return err;
        // The chain of sub-images, in order, as just written.
        std::vector<uint32_t> offsets;
        // The written list has later siblings first, so the chain is walked from firstChild to
        // restore the order: kids finished at 500 and then 900 give the offsets 900, 500.
        for (TiffImage* kid = image->firstChild; kid; kid = kid->nextSibling)
            for (auto& [img, off] : written)
                if (img == kid)
                    offsets.push_back(off);
        if (!offsets.empty()) {
            const uint16_t setErr =
                ImSetTagInternal(image, tag::SubIFDs, 13, static_cast<uint32_t>(offsets.size()), offsets.data());
            if (setErr)
                return setErr;
        }
    }
    if (!image->layout)
        return kImBadArgument;
    if (image->nextSibling)
        image->layout->nextDirectory = w.nextOffset;
    uint32_t offset = 0;
    uint16_t err = WriteOneDirectory(image, w, &offset);
    if (err)
        return err;
    written.emplace_back(image, offset);
    // The root is entered first and finished last, so the offset the header needs is known only
    // here. Entries are copied in host byte order, so the "II" mark relies on a little-endian
    // host.
    if (image->root == image) {
        uint8_t header[8] = {'I', 'I', 42, 0};
        std::memcpy(header + 4, &offset, 4);
        err = WriteBlock(image, 0, 8, header);
        if (err)
            return err;
    }
    if (image->parent && !image->prevSibling)
        w.firstChildOffset = offset;
    if (image->prevSibling)
        w.nextOffset = offset;
    return kImOk;
}
} // namespace

uint16_t WriteDirectoryTree(TiffImage* root)
{
    uint16_t err = kImBadArgument;
    if (root->writtenBlocks && root->writtenBlocks->count) {
        // Directories go after everything written so far.
        uint64_t end = 0;
        for (ListNode* node = root->writtenBlocks->head; node; node = node->next) {
            WrittenBlock b;
            std::memcpy(&b, NodeData(node), sizeof b);
            end = std::max<uint64_t>(end, uint64_t(b.offset) + b.length);
        }
        Writer w;
        // Rounds up to a multiple of 4: 1001 becomes 1004, and 1000 stays.
        w.position = static_cast<uint32_t>((end + 3) & ~uint64_t(3));
        std::vector<std::pair<TiffImage*, uint32_t>> written;
        err = WriteSubtree(root, w, written);
    }
    // The block list and the layouts go on success and failure alike, so a second call finds no
    // blocks and returns kImBadArgument. Both must last until here, because WriteBlock records
    // into the list and nextDirectory is read from the layout.
    if (root->writtenBlocks) {
        (void)ListDestroy(root->writtenBlocks);
        root->writtenBlocks = nullptr;
    }
    FreeLayouts(root);
    return err;
}

} // namespace tagwell::tiff

extern "C" int16_t DoubleToRat(double value, int32_t result[2])
{
    const float f = static_cast<float>(value);
    int32_t n = 0;
    // The first fraction within 0.01 of the value wins, which favours small denominators: 72.5
    // misses with 73/1 and hits with 145/2. At 100 the last try is taken as it is.
    for (int32_t d = 1; d <= 100; ++d) {
        // The cast below truncates, so half a unit is added away from zero to round to nearest.
        // The clamp keeps the cast within the range of int32_t.
        const double scaled = double(f) * d + (f < 0 ? -0.5 : 0.5);
        n = scaled >= 2147483647.0 ? INT32_MAX : scaled <= -2147483648.0 ? INT32_MIN : static_cast<int32_t>(scaled);
        if (std::fabs(double(n) / d - double(f)) < 0.01 || d == 100) {
            result[0] = n;
            result[1] = d;
            return 0;
        }
    }
    return 0;
}
