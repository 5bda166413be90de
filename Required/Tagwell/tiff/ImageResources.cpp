// Image resource blocks (tag 34377) and the conversion of a named clipping
// path (resource 2999 naming one of the paths 2000..2998) into ClipPath (343)
// and XClipPathUnits (344). All numbers inside the blocks are big-endian.
#include "Required/Tagwell/tiff/ImageObject.h"
#include "Required/Tagwell/tiff/TiffErrors.h"

#include <cstring>
#include <vector>

namespace tagwell::tiff {

namespace {
// Finds resource blocks by number and turns a named clipping path into the ClipPath and
// XClipPathUnits tags. WalkBlocks checks each block against the length and hands it to a visitor,
// which returns true to stop. ConvertClipPath walks twice, first for the name in block 2999 and
// then for the path that bears it, and BuildClipPath rewrites that path's records.
// GetDexilImageResource uses the same walk on a caller's buffer. Block pointers reach into the
// walked buffer, so they last only as long as it does.
uint16_t Be16(const uint8_t* p)
{
    return static_cast<uint16_t>(p[0] << 8 | p[1]);
}

uint32_t Be32(const uint8_t* p)
{
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}

struct Block {
    uint16_t id;
    const uint8_t* name; // length byte first
    const uint8_t* data;
    uint32_t size;
    bool signatureOk;
};

// Walks the blocks, never reading past `length`; a block that runs past the
// end ends the walk. Answers false when `visit` stopped it.
template <class Visit>
void WalkBlocks(const uint8_t* p, uint64_t length, Visit visit)
{
    uint64_t pos = 0;
    for (unsigned n = 0; n < kMaxResourceBlocks; ++n) {
        if (pos + 4 + 2 + 2 > length)
            return;
        Block b;
        b.signatureOk = std::memcmp(p + pos, "8BIM", 4) == 0;
        b.id = Be16(p + pos + 4);
        b.name = p + pos + 6;
        // The length byte counts too, and the sum is padded to even: a name of 0 characters takes
        // 2 bytes, one of 3 takes 4 and one of 4 takes 6.
        const uint64_t nameBytes = (uint64_t(b.name[0]) + 2) & ~uint64_t(1);
        const uint64_t sizeAt = pos + 6 + nameBytes;
        if (sizeAt + 4 > length)
            return;
        b.size = Be32(p + sizeAt);
        const uint64_t dataAt = sizeAt + 4;
        if (dataAt + b.size > length)
            return;
        b.data = p + dataAt;
        if (visit(b))
            return;
        pos = dataAt + ((uint64_t(b.size) + 1) & ~uint64_t(1));
    }
}

void Put(std::vector<uint8_t>& out, std::initializer_list<uint8_t> bytes)
{
    out.insert(out.end(), bytes);
}

void PutPoint(std::vector<uint8_t>& out, const uint8_t* point)
{
    // Stored vertical then horizontal; ClipPath wants horizontal first.
    const int32_t v = static_cast<int32_t>(Be32(point));
    const int32_t h = static_cast<int32_t>(Be32(point + 4));
    uint8_t bytes[8];
    std::memcpy(bytes, &h, 4);
    std::memcpy(bytes + 4, &v, 4);
    out.insert(out.end(), bytes, bytes + 8);
}

// Builds the ClipPath value from 26-byte path records; empty when the path
// holds no closed subpath.
std::vector<uint8_t> BuildClipPath(const uint8_t* records, uint32_t count)
{
    // One closed subpath of 3 knots gives 120 bytes: 16 here, 4 for the next item, 12 for the
    // first knot, 28 for each of the other two, 28 for the closing curve and 4 at the end.
    std::vector<uint8_t> out(16, 0);
    out[0] = 'I';
    out[1] = 'I';
    Put(out, {0x01, 0x06, 0x00, 0x00});
    bool sawLength = false;
    uint32_t knots = 0, seen = 0;
    const uint8_t* first = nullptr;
    const uint8_t* previous = nullptr;
    for (uint32_t i = 0; i < count; ++i) {
        const uint8_t* r = records + size_t(i) * 26;
        const uint16_t selector = Be16(r);
        if (selector == 0) {
            sawLength = true;
            knots = Be16(r + 2);
            seen = 0;
            continue;
        }
        // The knot count is 0 until a length record arrives, so knots before it are skipped, as
        // are those beyond its count.
        if ((selector != 1 && selector != 2) || seen >= knots)
            continue;
        ++seen;
        const uint8_t* before = r + 2;
        const uint8_t* anchor = r + 10;
        const uint8_t* after = r + 18;
        if (seen == 1) {
            first = r;
            Put(out, {0x03, 0x09, 0x00, 0x08});
            PutPoint(out, anchor);
        } else {
            Put(out, {0x08, 0x09, 0x00, 0x18});
            PutPoint(out, previous + 18);
            PutPoint(out, before);
            PutPoint(out, anchor);
        }
        previous = r;
        if (seen == knots) {
            // The closing curve runs from the last knot back to the first; a subpath of a single
            // knot gets it as well.
            Put(out, {0x08, 0x09, 0x00, 0x18});
            PutPoint(out, after);
            PutPoint(out, first + 2);
            PutPoint(out, first + 10);
            Put(out, {0x02, 0x06, 0x00, 0x00});
        }
    }
    if (!sawLength)
        out.clear();
    return out;
}
} // namespace

void ConvertClipPath(TiffImage* image)
{
    TField f;
    if (ImGetTag(image, tag::ImageResources, &f) || !f.present)
        return;
    void* data;
    if (TfLock(&f, &data))
        return;
    int16_t size;
    (void)GtTiffSizeof(f.type, &size);
    const uint64_t length = uint64_t(size) * f.count;
    const auto* blocks = static_cast<const uint8_t*>(data);
    const uint8_t* clipName = nullptr;
    WalkBlocks(blocks, length, [&](const Block& b) {
        // The block's data is itself a length byte and a name, which must fit in the block before
        // the second walk compares it.
        if (b.signatureOk && b.id == 2999 && b.size >= 1 && uint32_t(b.data[0]) + 1 <= b.size) {
            clipName = b.data;
            return true;
        }
        return false;
    });
    std::vector<uint8_t> clip;
    if (clipName) {
        // The first path with that name ends the walk, even when its size rules it out.
        WalkBlocks(blocks, length, [&](const Block& b) {
            if (!b.signatureOk || b.id < 2000 || b.id > 2998 || b.name[0] != clipName[0] ||
                std::memcmp(b.name + 1, clipName + 1, clipName[0]) != 0)
                return false;
            if (b.size % 26 == 0 && b.size / 26 > 2)
                clip = BuildClipPath(b.data, b.size / 26);
            return true;
        });
    }
    // The name found by the first walk points into the locked data, so the lock lasts through both
    // walks; clip is a copy of its own.
    TfUnlock(&f);
    if (clip.empty())
        return;
    if (ImSetTagInternal(image, tag::ClipPath, 1, static_cast<uint32_t>(clip.size()), clip.data()))
        return;
    // PutPoint copies coordinates unscaled, so this tag gives their scale: 0x1000000 units, 2 to
    // the 24th, span the width of the image.
    const uint32_t units = 0x1000000;
    (void)ImSetTagInternal(image, tag::XClipPathUnits, 4, 1, &units);
}

} // namespace tagwell::tiff

extern "C" int GetDexilImageResource(const void* blocks, int32_t length, uint16_t resourceId, void** data,
                                     int32_t* size)
{
    using namespace tagwell::tiff;
    if (data)
        *data = nullptr;
    if (size)
        *size = 0;
    if (!blocks || length <= 0 || !data)
        return 0;
    int found = 0;
    WalkBlocks(static_cast<const uint8_t*>(blocks), uint64_t(length), [&](const Block& b) {
        if (b.id != resourceId || !b.signatureOk)
            return false;
        *data = const_cast<uint8_t*>(b.data);
        // The block's size cannot exceed length, which is an int32_t, so the cast keeps its value.
        if (size)
            *size = static_cast<int32_t>(b.size);
        found = 1;
        return true;
    });
    return found;
}
