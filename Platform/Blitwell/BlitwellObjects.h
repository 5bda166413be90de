// The graphics manager's objects behind the opaque BlitwellObject: one
// counted base with a kind, so every procedure can refuse a wrong object.
// Internal to the layer.
#pragma once

#include "Platform/Blitwell/Blitwell.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

namespace blitwell {

enum class Kind { ColorSpace, Image, VirtualImageClient, Profile, ImageList, Server, Port };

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

// One counted reference held by a member.
class Ref {
public:
    Ref() = default;
    explicit Ref(BlitwellObject adopted) : m_object(adopted) {}
    static Ref Retain(BlitwellObject object) { return Ref(AddRef(object)); }
    Ref(const Ref& other) : m_object(AddRef(other.m_object)) {}
    Ref& operator=(Ref other) noexcept
    {
        std::swap(m_object, other.m_object);
        return *this;
    }
    ~Ref() { Release(m_object); }
    BlitwellObject Get() const { return m_object; }
    explicit operator bool() const { return m_object != nullptr; }

private:
    BlitwellObject m_object = nullptr;
};

struct Profile;

struct ColorSpace : Object {
    static constexpr Kind kKind = Kind::ColorSpace;
    enum class Type { Base, Calibrated, Separation };
    ColorSpace(Type t, int32_t f, int32_t n) : Object(kKind), type(t), family(f), components(n) {}
    const Type type;
    const int32_t family;
    const int32_t components;
    Ref profile;              // calibrated
    std::string name;         // separation: the ink
    Ref alternate;            // separation
    std::vector<float> tints; // separation: the alternate colour at tint 1
    float density = 0;
};

struct Profile : Object {
    static constexpr Kind kKind = Kind::Profile;
    Profile() : Object(kKind) {}
    ~Profile() override;
    int32_t intent = 1;
    HuelaneProfile icc = nullptr;         // ICC kind: one reference
    HuelaneProfile source = nullptr;      // ... and the profile its colours come from, or null
    HuelaneTransform byIntent[4] = {};    // transform kind: to XYZ per intent, one reference each
    int32_t channels = 0;                 // device components
    // Device colours to sRGB, made on first use.
    std::mutex mutex;
    HuelaneTransform toRGB = nullptr;
    bool toRGBFailed = false;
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

struct ImageList : Object {
    static constexpr Kind kKind = Kind::ImageList;
    ImageList() : Object(kKind) {}
    std::vector<Ref> images;
};

struct Server : Object {
    static constexpr Kind kKind = Kind::Server;
    enum class Type { Constant, Image, Composite, Gradient };
    explicit Server(Type t) : Object(kKind), type(t) {}
    const Type type;
    int32_t gradientKind = 0;        // gradient: 1 linear, 2 radial
    std::vector<float> stopPositions; // gradient: 0 to 1, ascending
    std::vector<float> stopColors;    // gradient: sRGB, three per stop
    Ref space;                     // constant
    std::vector<float> components; // constant
    Ref source;                    // the image or the image list
    float matrix[6] = {1, 0, 0, 1, 0, 0};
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

// A colour of the space in sRGB 0 to 1 (false for nil or too few components).
bool ToRGB(BlitwellObject space, const float* components, float rgb[3]);
// A colour of the space as components of the family (gray, RGB or CMYK),
// each 0 to 1; separations through their alternate.
bool ToFamily(BlitwellObject space, const float* components, int32_t family, float* out);
// Device colours of a calibrated space's profile, or of a device family, to sRGB.
bool FamilyToRGB(int32_t family, const float* components, float rgb[3]);
bool ProfileToRGB(Profile& profile, const float* in, float* rgb, int32_t count);
bool ProfileToXYZ(Profile& profile, const float* in, float* xyz, int32_t count);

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
