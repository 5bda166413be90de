// The graphics manager's objects behind the opaque BlitwellObject: one
// counted base with a kind, so every procedure can refuse a wrong object.
// Internal to the layer.
#pragma once

#include "Platform/Blitwell/Blitwell.h"

#include <atomic>
#include <cstddef>
#include <cstdint>

namespace blitwell {

enum class Kind { ColorSpace, Image, VirtualImageClient };

struct Object {
    explicit Object(Kind k) : kind(k) {}
    virtual ~Object() = default;
    std::atomic<int32_t> refs{1};
    const Kind kind;
};

// The object as the kind asked for, or null.
template <class T>
T* As(BlitwellObject object)
{
    auto* o = reinterpret_cast<Object*>(object);
    return o && o->kind == T::kKind ? static_cast<T*>(o) : nullptr;
}

inline BlitwellObject Handle(Object* object) { return reinterpret_cast<BlitwellObject>(object); }
BlitwellObject AddRef(BlitwellObject object);
void Release(BlitwellObject object);

struct ColorSpace : Object {
    static constexpr Kind kKind = Kind::ColorSpace;
    ColorSpace(int32_t f, int32_t n) : Object(kKind), family(f), components(n) {}
    const int32_t family;
    const int32_t components;
};

struct VirtualImageClient : Object {
    static constexpr Kind kKind = Kind::VirtualImageClient;
    VirtualImageClient(void* d, BlitwellVirtualImageGetTileFn t, BlitwellVirtualImageDisposeFn x)
        : Object(kKind), data(d), getTile(t), dispose(x)
    {
    }
    ~VirtualImageClient() override
    {
        if (dispose)
            dispose(data);
    }
    void* const data;
    const BlitwellVirtualImageGetTileFn getTile;
    const BlitwellVirtualImageDisposeFn dispose;
};

// Memory images own their rows; tiles borrow a shared buffer's; virtual
// images have no rows and ask their client.
struct Image : Object {
    static constexpr Kind kKind = Kind::Image;
    enum class Storage { Memory, Tile, Virtual };
    Image(Storage s, const BlitwellRect& b, BlitwellObject space, int32_t bpp);
    ~Image() override;

    int32_t Width() const { return bounds.right - bounds.left; }
    int32_t Height() const { return bounds.bottom - bounds.top; }

    const Storage storage;
    const BlitwellRect bounds;
    BlitwellObject space; // one reference
    const int32_t bitsPerPixel;
    int32_t rowBytes = 0;
    uint8_t* base = nullptr;
    WrenloSharedBuffer buffer = nullptr; // tiles: one reference
    BlitwellObject client = nullptr;     // virtual images: one reference
};

// Bytes of one row in the layout cairo uses for the depth; 0 when it does
// not fit 32 bits.
int32_t RowBytesFor(int32_t width, int32_t bitsPerPixel);

// The broker's shared-buffer procedures, bound at registration.
struct SharedBuffers {
    WrenloSharedBuffAddRefFn addRef = nullptr;
    WrenloSharedBuffReleaseFn release = nullptr;
    WrenloSharedBuffGetBufferFn getBuffer = nullptr;
    WrenloSharedBuffGetSizeFn getSize = nullptr;
};
const SharedBuffers& BoundSharedBuffers();

// The procedures, as the registration table publishes them.
BlitwellObject NewColorSpaceBase(int32_t family, int32_t options, int32_t revision);
int32_t ColorSpaceGetFamily(BlitwellObject space);
int32_t ColorSpaceGetNumComponents(BlitwellObject space);
BlitwellObject NewImageAlloc(const BlitwellRect* bounds, BlitwellObject space, int32_t bitsPerPixel);
BlitwellObject NewVirtualImageClient(void* clientData, BlitwellVirtualImageGetTileFn getTile,
                                     BlitwellVirtualImageDisposeFn dispose);
BlitwellObject NewVirtualImage(BlitwellObject client, const BlitwellRect* bounds, BlitwellObject space,
                               int32_t bitsPerPixel);
BlitwellObject NewVirtualImageTile(WrenloSharedBuffer buffer, const BlitwellRect* bounds, int32_t rowBytes,
                                   BlitwellObject space, int32_t bitsPerPixel);
void ImageGetBounds(BlitwellObject image, BlitwellRect* bounds);
BlitwellObject ImageGetColorSpace(BlitwellObject image);
int32_t ImageGetBitsPerPixel(BlitwellObject image);
int32_t ImageGetRowBytes(BlitwellObject image);
void* ImageGetBaseAddress(BlitwellObject image);
int32_t ImageCopyPixels(BlitwellObject image, const BlitwellRect* rect, void* buffer, int32_t rowBytes);

} // namespace blitwell
