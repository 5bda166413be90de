// Counting and the common image record.
#include "Platform/Blitwell/BlitwellObjects.h"

#include <cairo.h>

#include <cstdlib>
#include <new>

namespace blitwell {

BlitwellObject AddRef(BlitwellObject object)
{
    // A null object is passed through unchanged, so callers can store an optional reference
    // without testing it first.
    if (auto* o = reinterpret_cast<Object*>(object))
        o->refs.fetch_add(1);
    return object;
}

void Release(BlitwellObject object)
{
    auto* o = reinterpret_cast<Object*>(object);
    // fetch_sub gives the count before the subtraction, so 1 means the last reference has just
    // gone. The virtual destructor then runs the one for the object's kind.
    if (o && o->refs.fetch_sub(1) == 1)
        delete o;
}

Image::Image(Storage s, const BlitwellRect& b, BlitwellObject cs, int32_t bpp)
    : Object(kKind), storage(s), bounds(b), space(AddRef(cs)), bitsPerPixel(bpp)
{
}

Image::~Image()
{
    // Only Memory rows came from the C heap. A tile's base points into its shared buffer, which is
    // let go below.
    if (storage == Storage::Memory)
        std::free(base);
    if (buffer)
        BoundSharedBuffers().release(buffer);
    Release(client);
    Release(space);
}

int32_t RowBytesFor(int32_t width, int32_t bitsPerPixel)
{
    if (width <= 0 || bitsPerPixel <= 0 || bitsPerPixel % 8 != 0)
        return 0;
    // cairo's own rule for the formats it has, so its surfaces wrap our rows.
    if (bitsPerPixel == 8 || bitsPerPixel == 32) {
        int stride = cairo_format_stride_for_width(bitsPerPixel == 8 ? CAIRO_FORMAT_A8 : CAIRO_FORMAT_ARGB32, width);
        return stride > 0 ? stride : 0;
    }
    // Rows round up to 4 bytes in 64-bit arithmetic: 13 pixels of 24 bits are 39 bytes, stored as
    // 40.
    uint64_t bytes = (static_cast<uint64_t>(width) * (bitsPerPixel / 8) + 3) / 4 * 4;
    return bytes <= INT32_MAX ? static_cast<int32_t>(bytes) : 0;
}

} // namespace blitwell
