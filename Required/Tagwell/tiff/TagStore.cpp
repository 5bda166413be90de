// Tag store of an image: TField records in ascending tag order, in an
// OrderedList. Values up to 4 bytes live in the record, up to 8000 bytes in a
// heap block, larger ones in a movable block.
#include "Required/Tagwell/tiff/ImageObject.h"
#include "Required/Tagwell/tiff/TiffErrors.h"

#include <algorithm>
#include <cstring>

namespace tagwell::tiff {

namespace {
// Keeps an image's tags as typed records in a sorted list and offers them to callers as words,
// double words, doubles, strings or raw bytes. Writes go through ImSetTagInternal, which finds the
// place in the list and lets FillField choose the storage by size. Lookups go through ImGetTag,
// which shares image->cursor between single lookups and walks over the list. Code that needs the
// bytes takes them with TfLock and gives them back with TfUnlock, whichever storage holds them.
// TfNuke releases a record's storage and has to come before the record is overwritten or removed.
constexpr uint32_t kSmallLimit = 8000;

TField* FieldOf(ListNode* node)
{
    return reinterpret_cast<TField*>(NodeData(node));
}

uint32_t ElementSize(uint16_t type)
{
    int16_t size;
    (void)GtTiffSizeof(type, &size);
    return static_cast<uint32_t>(size);
}

// Multiplies in 64 bits: 8-byte elements with a count near the 32-bit limit would wrap otherwise
// and pass for a small value.
uint64_t ValueSize(const TField& f)
{
    return uint64_t(ElementSize(f.type)) * f.count;
}

// Writes the value into a fresh record; memory failures leave it without one.
uint16_t FillField(TField& f, uint16_t tagNumber, uint16_t type, uint32_t count, const void* values)
{
    // The record is wiped without freeing anything, so a record that owns storage must go through
    // TfNuke first.
    f = TField{};
    f.present = 1;
    f.tag = tagNumber;
    f.type = type;
    f.count = count;
    const uint64_t size = uint64_t(ElementSize(type)) * count;
    if (size > 0xFFFFFFFFu)
        return kImNoMemory;
    if (size <= 4) {
        if (size && values)
            std::memcpy(f.value, values, size);
        return kImOk;
    }
    // 2,000 elements of 4 bytes are 8,000 bytes and still go to the heap; 2,001 take a movable
    // block.
    if (size <= kSmallLimit) {
        void* block = MarkedHeapAlloc(size);
        if (!block) {
            // With a count of 0 the failed record reads as an empty value, so later readers do not
            // look for the missing bytes.
            f.count = 0;
            return kImNoMemory;
        }
        if (values)
            std::memcpy(block, values, size);
        else
            std::memset(block, 0, size);
        f.ownsStorage = 1;
        f.smallBlock = block;
        // The first four bytes are mirrored in the record itself, for larger values too.
        // TfGetAsDouble reads its float from there.
        std::memcpy(f.value, block, 4);
        return kImOk;
    }
    MovableMemory& mem = GlobalMemory();
    const MemHandle h = mem.Alloc(size);
    if (!h) {
        f.count = 0;
        return kImNoMemory;
    }
    void* p = mem.Lock(h);
    if (!p) {
        mem.Free(h);
        f.count = 0;
        return kImCannotLock;
    }
    if (values)
        std::memcpy(p, values, size);
    else
        std::memset(p, 0, size);
    std::memcpy(f.value, p, 4);
    mem.Unlock(h);
    f.ownsStorage = 1;
    f.largeBlock = h;
    return kImOk;
}

bool Readable(const TiffImage* image)
{
    return image->openFlag || image->createFlag || image->newImage;
}

// Element i of a present record, widened; 0 for 8-byte types and indexes
// beyond the count.
uint32_t Element(TField* f, int index, bool* ok)
{
    *ok = false;
    // The sign test comes first, because a negative index would turn into a huge unsigned one.
    if (index < 0 || uint32_t(index) >= f->count)
        return 0;
    const uint32_t size = ElementSize(f->type);
    if (size == 8)
        return 0;
    void* data;
    if (TfLock(f, &data))
        return 0;
    // Values are widened without their sign, so a signed 16-bit -1 comes out as 65,535. The copies
    // through memcpy avoid any demand on alignment.
    const uint8_t* p = static_cast<const uint8_t*>(data) + size_t(index) * size;
    uint32_t v = 0;
    if (size == 1) {
        v = *p;
    } else if (size == 2) {
        uint16_t w;
        std::memcpy(&w, p, 2);
        v = w;
    } else {
        std::memcpy(&v, p, 4);
    }
    TfUnlock(f);
    *ok = true;
    return v;
}

// These values stand in for absent tags in word reads alone. A missing BitsPerSample gives 1
// through ImGetWord but 0 through ImGetDWord.
uint16_t DefaultWord(uint16_t tagNumber)
{
    switch (tagNumber) {
    case tag::BitsPerSample:
    case tag::Compression:
    case tag::FillOrder:
    case tag::SamplesPerPixel:
    case tag::PlanarConfiguration:
    case tag::Predictor:
    case tag::InkSet:
        return 1;
    case tag::ResolutionUnit:
        return 2;
    case tag::NumberOfInks:
        return 4;
    default:
        return 0;
    }
}

// The types accepted by ImGetaDWord and ImGetMaxDWord. Their elements are two or four bytes wide,
// which the loop in ImGetMaxDWord relies on.
bool IsArrayType(uint16_t type)
{
    return type == 3 || type == 4 || type == 13;
}
} // namespace

// Replaces the record of the tag or inserts a new one at its sorted place, so a tag occurs once.
// When the value cannot be stored, the error is returned but the record stays in the list, marked
// present.
uint16_t ImSetTagInternal(TiffImage* image, uint16_t tagNumber, uint16_t type, uint32_t count, const void* values)
{
    if (!image || !image->tags)
        return kImBadArgument;
    OrderedList* list = image->tags;
    for (ListNode* node = list->head; node; node = node->next) {
        TField* f = FieldOf(node);
        if (f->tag == tagNumber) {
            // The old storage goes before the new value is copied, so values must not point into
            // this record. The node itself stays, which keeps a cursor on it valid.
            TfNuke(f);
            return FillField(*f, tagNumber, type, count, values);
        }
        // The first larger tag marks the place: 257 goes in front of 258 when the list holds 256
        // and 258. ImGetTag stops its search early on the strength of this order.
        if (f->tag > tagNumber) {
            TField fresh;
            const uint16_t err = FillField(fresh, tagNumber, type, count, values);
            const uint16_t ins = ListInsertCopy(list, kListBefore, node, &fresh);
            // Once inserted, the list's copy owns the storage and fresh must not be released. It
            // still belongs to fresh when the insertion fails.
            if (ins) {
                TfNuke(&fresh);
                return ins == kImListNoMemory ? kImNoMemory : ins;
            }
            return err;
        }
    }
    TField fresh;
    const uint16_t err = FillField(fresh, tagNumber, type, count, values);
    const uint16_t ins = ListInsertCopy(list, kListTail, nullptr, &fresh);
    if (ins) {
        TfNuke(&fresh);
        return ins == kImListNoMemory ? kImNoMemory : ins;
    }
    return err;
}

} // namespace tagwell::tiff

using namespace tagwell::tiff;

extern "C" {

// Unknown types count as single bytes, so the function succeeds for any type and sets a nonzero
// size.
int16_t GtTiffSizeof(uint16_t type, int16_t* size)
{
    switch (type) {
    case 1: case 2: case 6: case 7: *size = 1; break;
    case 3: case 8: *size = 2; break;
    case 4: case 9: case 11: case 13: case kTypeLibraryFloat: *size = 4; break;
    case 5: case 10: case 12: *size = 8; break;
    default: *size = 1; break;
    }
    return 0;
}

int16_t ImSetTag(void* p, uint16_t tagNumber, uint16_t type, uint32_t count, const void* values)
{
    TiffImage* image = AsImage(p);
    if (!image)
        return kImBadArgument;
    return static_cast<int16_t>(ImSetTagInternal(image, tagNumber, type, count, values));
}

// Tag 0 gives the first record and tag 1 the one after the cursor, which walks the whole store.
// Other numbers are looked up. An absent tag is no error: the result is kImOk with present at 0,
// so callers test both.
int16_t ImGetTag(void* p, uint16_t tagNumber, TField* out)
{
    *out = TField{};
    TiffImage* image = AsImage(p);
    if (!image || !Readable(image) || !image->tags)
        return kImTagNotReadable;
    ListNode* node = nullptr;
    if (tagNumber == 0) {
        node = image->tags->head;
    } else if (tagNumber == 1) {
        if (!image->cursor)
            return kImTagNotReadable;
        node = image->cursor->next;
    } else {
        for (node = image->tags->head; node && FieldOf(node)->tag < tagNumber; node = node->next) {
        }
        if (node && FieldOf(node)->tag != tagNumber)
            node = nullptr;
    }
    // Every lookup that gets this far moves the cursor, and a miss clears it. A walk with tag 1 is
    // therefore thrown off by any other read in between, ImTagExists and ImGetWord included.
    image->cursor = node;
    if (node)
        *out = *FieldOf(node);
    return kImOk;
}

int16_t ImDeleteTag(void* p, uint16_t tagNumber)
{
    TiffImage* image = AsImage(p);
    if (!image)
        return kImDeleteTagNull;
    if (!image->tags)
        return kImOk;
    for (ListNode* node = image->tags->head; node; node = node->next) {
        if (FieldOf(node)->tag == tagNumber) {
            // A cursor left on the removed node would be followed by the next call with tag 1.
            if (image->cursor == node)
                image->cursor = nullptr;
            // The storage is released while the record can still be reached; after the node is
            // removed, its block or handle would be lost.
            TfNuke(FieldOf(node));
            return static_cast<int16_t>(ListRemove(image->tags, node));
        }
    }
    return kImOk;
}

int16_t ImCopyTag(void* source, void* target, uint16_t tagNumber)
{
    TiffImage* from = AsImage(source);
    TiffImage* to = AsImage(target);
    if (!from || !to || !from->tags)
        return kImCopyTagNull;
    for (ListNode* node = from->tags->head; node; node = node->next) {
        TField* f = FieldOf(node);
        if (f->tag != tagNumber)
            continue;
        void* data;
        uint16_t err = TfLock(f, &data);
        if (err)
            return static_cast<int16_t>(err);
        // The target gets its own copy of the bytes, so the lock on the source has to last until
        // this call returns.
        err = ImSetTagInternal(to, f->tag, f->type, f->count, data);
        TfUnlock(f);
        return static_cast<int16_t>(err);
    }
    return kImBadKey;
}

// Tags that the target alone has are kept, and those in both are replaced. A tag that fails to
// copy neither stops the loop nor shows in the result.
int16_t ImCopyTags(void* source, void* target)
{
    TiffImage* from = AsImage(source);
    TiffImage* to = AsImage(target);
    if (!from || !to || !from->tags)
        return kImCopyTagsNull;
    for (ListNode* node = from->tags->head; node; node = node->next)
        (void)ImCopyTag(from, to, FieldOf(node)->tag);
    return kImOk;
}

int ImTagExists(void* p, uint16_t tagNumber)
{
    TField f;
    return ImGetTag(p, tagNumber, &f) == 0 && f.present ? 1 : 0;
}

int ImGetTagSize(void* p, uint16_t tagNumber)
{
    TField f;
    if (ImGetTag(p, tagNumber, &f) || !f.present)
        return 0;
    const uint64_t size = ValueSize(f);
    return size > 0x7FFFFFFF ? 0x7FFFFFFF : static_cast<int>(size);
}

// The pointer may lead into the record itself, so f has to outlive its use. For a movable block it
// holds until TfUnlock, which each successful lock needs.
int16_t TfLock(TField* f, void** data)
{
    *data = nullptr;
    if (!f || !f->present)
        return kImBadArgument;
    if (ValueSize(*f) <= 4) {
        *data = f->value;
    } else if (f->smallBlock) {
        *data = f->smallBlock;
    } else if (f->largeBlock) {
        *data = GlobalMemory().Lock(f->largeBlock);
        if (!*data)
            return kImCannotLock;
    } else {
        return kImCannotLock; // the value could not be stored
    }
    return kImOk;
}

int16_t TfUnlock(TField* f)
{
    // Tests the same limit that FillField used to choose the storage; inline and heap values have
    // nothing to unlock.
    if (f && f->present && f->largeBlock && ValueSize(*f) > kSmallLimit)
        GlobalMemory().Unlock(f->largeBlock);
    return kImOk;
}

int16_t TfNuke(TField* f)
{
    if (!f)
        return kImOk;
    if (f->ownsStorage) {
        if (f->smallBlock)
            MarkedHeapFree(f->smallBlock);
        if (f->largeBlock)
            GlobalMemory().Free(f->largeBlock);
    }
    // Clearing the owner flag and the pointers makes a second call harmless. Tag, type and count
    // stay readable.
    f->smallBlock = nullptr;
    f->largeBlock = 0;
    f->ownsStorage = 0;
    f->present = 0;
    return kImOk;
}

// A value longer than the buffer is cut without an error: 10 bytes into a capacity of 4 copy 4.
// ImGetLpStr refuses in that case.
int16_t TFieldToBuf(TField* f, void* buffer, uint16_t capacity)
{
    if (!f || !f->present || !buffer)
        return kImBadArgument;
    void* data;
    const uint16_t err = TfLock(f, &data);
    if (err)
        return static_cast<int16_t>(err);
    std::memcpy(buffer, data, static_cast<size_t>(std::min<uint64_t>(ValueSize(*f), capacity)));
    TfUnlock(f);
    return kImOk;
}

// On success the caller owns the new block and has to free it. Each failure path unlocks and frees
// what was taken, and *handle stays 0.
int16_t TFieldToHand(TField* f, uint32_t* handle)
{
    *handle = 0;
    if (!f || !f->present)
        return kImBadArgument;
    const uint64_t size = ValueSize(*f);
    MovableMemory& mem = GlobalMemory();
    const MemHandle h = mem.Alloc(size);
    if (!h)
        return kImNoMemory;
    void* dst = mem.Lock(h);
    if (!dst) {
        mem.Free(h);
        return kImCannotLock;
    }
    void* src;
    const uint16_t err = TfLock(f, &src);
    if (err) {
        mem.Unlock(h);
        mem.Free(h);
        return static_cast<int16_t>(err);
    }
    std::memcpy(dst, src, size);
    TfUnlock(f);
    mem.Unlock(h);
    *handle = h;
    return kImOk;
}

// The default is chosen by f->tag, so the tag must be set even in an absent record. A present
// record gives 0 for an index past its count, not the default, and larger values keep their low 16
// bits.
uint16_t TfGetAsAWord(void* image, TField* f, int index)
{
    if (!f->present)
        return DefaultWord(f->tag);
    bool ok;
    return static_cast<uint16_t>(Element(f, index, &ok));
}

uint16_t TfGetAsWord(void* image, TField* f)
{
    return TfGetAsAWord(image, f, 0);
}

uint32_t TfGetAsADWord(void* image, TField* f, int index)
{
    if (!f->present)
        return 0;
    bool ok;
    return Element(f, index, &ok);
}

uint32_t TfGetAsDWord(void* image, TField* f)
{
    uint32_t v = f->present ? TfGetAsADWord(image, f, 0) : 0;
    // Limits the value to 1 up to the image length; a stored 0xFFFFFFFF, meaning one single strip,
    // becomes the length. The nested read asks for a different tag, so it does not come back here.
    if (f->tag == tag::RowsPerStrip) {
        const uint32_t length = ImGetDWord(image, tag::ImageLength);
        if (v == 0 || v > length)
            v = length;
    }
    return v;
}

double TfGetAsDouble(void* image, TField* f)
{
    if (!f->present || f->count == 0)
        return 0.0;
    void* data;
    if (TfLock(f, &data))
        return 0.0;
    const uint8_t* p = static_cast<const uint8_t*>(data);
    // Holds the first element, with zeros behind it when it is shorter than 8 bytes. For a
    // rational, u[0] is the numerator and u[1] the denominator; s has the same bits as signed
    // numbers.
    uint32_t u[2] = {0, 0};
    std::memcpy(u, p, ElementSize(f->type) >= 8 ? 8 : ElementSize(f->type));
    int32_t s[2];
    std::memcpy(s, u, 8);
    TfUnlock(f);
    auto asFloat = [&] {
        float v;
        std::memcpy(&v, f->value, 4);
        return static_cast<double>(v);
    };
    if (f->tag == tag::XResolution || f->tag == tag::YResolution) {
        double r;
        if (f->type == 5)
            r = u[1] ? double(u[0]) / double(u[1]) : 0.0;
        else
            r = asFloat();
        TField unit;
        if (ImGetTag(image, tag::ResolutionUnit, &unit) == 0 && unit.present) {
            const uint16_t ru = TfGetAsWord(image, &unit);
            // Without an absolute unit the result is scaled so that the longer side measures 4
            // units. For 1,200 x 800 pixels and r = 2, w is 150 and h is 100, which gives 300.
            if (ru == 1 && r != 0.0) {
                const double w = ImGetDWord(image, tag::ImageWidth) / r / 4;
                const double h = ImGetDWord(image, tag::ImageLength) / r / 4;
                r *= std::max(w, h);
            } else if (ru == 3) {
                // Turns dots per centimetre into dots per inch: 118 becomes 299.72.
                r *= 2.54;
            }
        }
        return r;
    }
    // These tags are read as signed rationals whatever their type. An element shorter than 8 bytes
    // leaves s[1] at 0 and gives 0.0.
    if (f->tag >= 32772 && f->tag <= 32778)
        return s[1] ? double(s[0]) / double(s[1]) : 0.0;
    switch (f->type) {
    case kTypeLibraryFloat: return asFloat();
    case 1: case 2: case 7: return double(p[0]);
    case 6: return double(static_cast<int8_t>(p[0]));
    case 3: return double(uint16_t(u[0]));
    case 8: return double(int16_t(uint16_t(u[0])));
    case 4: return double(u[0]);
    case 9: return double(s[0]);
    case 5: return u[1] ? double(u[0]) / double(u[1]) : 0.0;
    case 10: return s[1] ? double(s[0]) / double(s[1]) : 0.0;
    default: return 0.0;
    }
}

uint16_t ImGetWord(void* image, uint16_t tagNumber)
{
    TField f;
    (void)ImGetTag(image, tagNumber, &f);
    // ImGetTag clears the record before anything can fail, so its result can be ignored. The tag
    // number is put back because the default lookup depends on it.
    f.tag = tagNumber;
    return TfGetAsWord(image, &f);
}

uint32_t ImGetDWord(void* image, uint16_t tagNumber)
{
    TField f;
    (void)ImGetTag(image, tagNumber, &f);
    f.tag = tagNumber;
    return TfGetAsDWord(image, &f);
}

double ImGetDouble(void* image, uint16_t tagNumber)
{
    TField f;
    (void)ImGetTag(image, tagNumber, &f);
    f.tag = tagNumber;
    return TfGetAsDouble(image, &f);
}

uint16_t ImGetaWord(void* image, uint16_t tagNumber, int index)
{
    return static_cast<uint16_t>(ImGetaDWord(image, tagNumber, index));
}

uint32_t ImGetaDWord(void* image, uint16_t tagNumber, int index)
{
    TField f;
    if (ImGetTag(image, tagNumber, &f) || !f.present || !IsArrayType(f.type))
        return 0;
    bool ok;
    return Element(&f, index, &ok);
}

// Locks the value once for the whole scan, where a loop over ImGetaDWord would search the list and
// lock for each element. An empty or absent array gives 0.
uint32_t ImGetMaxDWord(void* image, uint16_t tagNumber)
{
    TField f;
    if (ImGetTag(image, tagNumber, &f) || !f.present || !IsArrayType(f.type))
        return 0;
    void* data;
    if (TfLock(&f, &data))
        return 0;
    uint32_t best = 0;
    const uint8_t* p = static_cast<const uint8_t*>(data);
    for (uint32_t i = 0; i < f.count; ++i) {
        uint32_t v;
        if (f.type == 3) {
            uint16_t w;
            std::memcpy(&w, p + 2 * size_t(i), 2);
            v = w;
        } else {
            std::memcpy(&v, p + 4 * size_t(i), 4);
        }
        best = std::max(best, v);
    }
    TfUnlock(&f);
    return best;
}

uint16_t ImGetMaxWord(void* image, uint16_t tagNumber)
{
    return static_cast<uint16_t>(ImGetMaxDWord(image, tagNumber));
}

// An absent tag returns kImOk and leaves the buffer untouched, so callers should not rely on the
// result alone. No terminator is added; the string ends as it was stored.
int16_t ImGetLpStr(void* image, uint16_t tagNumber, char* buffer, uint32_t capacity)
{
    TField f;
    const int16_t err = ImGetTag(image, tagNumber, &f);
    if (err || !f.present)
        return err;
    if (!buffer)
        return kImBadArgument;
    if (ValueSize(f) > capacity)
        return kImBadLength;
    void* data;
    const int16_t lockErr = TfLock(&f, &data);
    if (lockErr)
        return lockErr;
    std::memcpy(buffer, data, ValueSize(f));
    TfUnlock(&f);
    return 0;
}

// An ExtraSamples tag decides by its count. Otherwise the samples beyond the colour channels are
// counted: RGB with 4 samples per pixel has 1 extra.
uint16_t IGExtraSamples(void* image)
{
    TField f;
    if (ImGetTag(image, tag::ExtraSamples, &f) == 0 && f.present)
        return static_cast<uint16_t>(f.count);
    const uint16_t spp = ImGetWord(image, tag::SamplesPerPixel);
    uint16_t colour;
    if (ImTagExists(image, tag::ColorMap) || ImTagExists(image, tag::Indexed)) {
        colour = 1;
    } else {
        TiffImage* img = AsImage(image);
        const uint16_t photometric = ImGetWord(image, tag::Photometric);
        if (photometric == 0 || photometric == 1)
            colour = (img && img->derived.indexed && img->derived.grayColorMap) ? 3 : 1;
        else if (photometric == 5)
            colour = ImGetWord(image, tag::NumberOfInks);
        else
            colour = 3;
    }
    // The comparison keeps the subtraction from wrapping when there are fewer samples than colour
    // channels, as with 1 sample against 3.
    return spp > colour ? static_cast<uint16_t>(spp - colour) : 0;
}

} // extern "C"
