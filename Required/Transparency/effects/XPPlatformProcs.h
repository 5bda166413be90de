// The graphics manager's and the broker's procedures as the effects code
// calls them. One resolver binds to a broker bootstrap and looks every
// procedure up by name on first use; the binding lasts until unbound, and
// the procedures found are kept while it lasts.
//
// Every call below is safe while unbound or when the broker lacks the
// procedure: object answers are nil, counts 0, copies fail. Objects follow
// the graphics manager's rule: an answer is a new reference for the caller.
#pragma once

#include "Platform/Blitwell/Blitwell.h"
#include "Platform/Huelane/Huelane.h"
#include "Platform/Wrenlo/Wrenlo.h"

#include <cstddef>
#include <cstdint>
#include <utility>

namespace transparency {

// Binds to the bootstrap (null unbinds); a second binding replaces the first
// and forgets what it had found.
void XPBindPlatform(WrenloBootstrap bootstrap);
void XPUnbindPlatform();
bool XPPlatformBound();
// Whether the broker answers each of the procedures the plug-in binds at
// its start (its core and its container, error, string and memory
// interfaces).
bool XPBrokerComplete(WrenloBootstrap bootstrap);

namespace blitwell {
BlitwellObject AddRef(BlitwellObject object);
void Release(BlitwellObject object);
BlitwellObject NewColorSpaceBase(int32_t family, int32_t options, int32_t revision);
int32_t ColorSpaceGetNumComponents(BlitwellObject space);
BlitwellObject NewImageAlloc(const BlitwellRect& bounds, BlitwellObject space, int32_t bitsPerPixel);
BlitwellObject NewVirtualImageClient(void* data, BlitwellVirtualImageGetTileFn getTile,
                                     BlitwellVirtualImageDisposeFn dispose);
BlitwellObject NewVirtualImage(BlitwellObject client, const BlitwellRect& bounds, BlitwellObject space,
                               int32_t bitsPerPixel);
BlitwellObject NewVirtualImageTile(WrenloSharedBuffer buffer, const BlitwellRect& bounds, int32_t rowBytes,
                                   BlitwellObject space, int32_t bitsPerPixel);
BlitwellRect ImageGetBounds(BlitwellObject image);
BlitwellObject ImageGetColorSpace(BlitwellObject image);
int32_t ImageGetBitsPerPixel(BlitwellObject image);
int32_t ImageGetRowBytes(BlitwellObject image);
void* ImageGetBaseAddress(BlitwellObject image);
int32_t ImageCopyPixels(BlitwellObject image, const BlitwellRect& rect, void* buffer, int32_t rowBytes);
BlitwellObject NewColorSpaceCal(BlitwellObject profile, int32_t options, int32_t revision);
BlitwellObject NewColorSpaceSeparation(const char* name, BlitwellObject alternate, const float* tints, int32_t options,
                                       int32_t revision, float density);
int32_t ColorSpaceGetFamily(BlitwellObject space);
BlitwellObject ColorSpaceGetProfile(BlitwellObject space);
int32_t ColorProfileGetIntent(BlitwellObject profile);
HuelaneProfile ColorProfileGetICCProfile(BlitwellObject profile);
BlitwellObject NewColorProfileICCProfile(int32_t intent, HuelaneProfile profile, HuelaneProfile source);
BlitwellObject NewColorProfileFromHuelaneTrans(int32_t kind, HuelaneTransform perceptual, HuelaneTransform relative,
                                               HuelaneTransform absolute, HuelaneTransform saturation);
BlitwellObject NewImageList(BlitwellObject first);
int32_t ImageListAppend(BlitwellObject list, BlitwellObject image);
BlitwellObject ImageListGetNth(BlitwellObject list, int32_t n);
BlitwellObject NewConstantServer(BlitwellObject space, const float* components);
BlitwellObject NewImageServer(BlitwellObject image, const BlitwellMatrix matrix);
BlitwellObject NewCompositeServer(BlitwellObject list, const BlitwellMatrix matrix);
BlitwellObject RasterPortNewCompositePort(BlitwellObject list);
int32_t PortGetPortType(BlitwellObject port);
void PortConcat(BlitwellObject port, const BlitwellMatrix matrix);
BlitwellObject FlatteningPortNewPort8(int32_t mode, BlitwellObject compositeSpace, float left, float top, float right,
                                      float bottom, float gradientResolution, float flattenerResolution,
                                      float rasterValue1, float rasterValue2, float pointsPerInch);
void FlatteningPortSetGlobalRasterizationParameters(BlitwellObject port, int32_t balance, int32_t clip);
void FlatteningPortSetTextOptions1(BlitwellObject port, float size, int32_t first, int32_t second);
int32_t FlatteningPortDefineSpotColorPlate(BlitwellObject port, BlitwellObject separation);
} // namespace blitwell

// The colour engine's procedures; unbound, profiles compare unequal,
// nothing is made and the releases answer 'gen '.
namespace huelane {
int32_t ProfilesEqual(HuelaneProfile a, HuelaneProfile b);
HuelaneTransform MakeColorTransform(HuelaneProfile destination, HuelaneProfile source, int32_t intent, int32_t flags);
HuelaneTransform ConcatTransforms(HuelaneTransform second, HuelaneTransform first);
HuelaneProfile ProfileFromCode(uint32_t code);
int32_t UnReferenceProfile(HuelaneProfile profile);
int32_t UnReferenceTransform(HuelaneTransform transform);
} // namespace huelane

namespace wrenlo {
void* MemAlloc(size_t size);
void MemFree(void* block);
WrenloSharedBuffer SharedBuffNewBuffer(size_t size);
void SharedBuffRelease(WrenloSharedBuffer buffer);
void* SharedBuffGetBuffer(WrenloSharedBuffer buffer);
} // namespace wrenlo

// One reference to a graphics-manager object, released when it goes.
class BlitwellRef {
public:
    BlitwellRef() = default;
    // Takes over a reference the caller holds (an answer of the manager).
    explicit BlitwellRef(BlitwellObject adopted) : m_object(adopted) {}
    // Adds a reference of its own.
    static BlitwellRef Retain(BlitwellObject object) { return BlitwellRef(blitwell::AddRef(object)); }
    BlitwellRef(const BlitwellRef& other) : m_object(blitwell::AddRef(other.m_object)) {}
    BlitwellRef(BlitwellRef&& other) noexcept : m_object(std::exchange(other.m_object, nullptr)) {}
    BlitwellRef& operator=(BlitwellRef other) noexcept
    {
        std::swap(m_object, other.m_object);
        return *this;
    }
    ~BlitwellRef() { blitwell::Release(m_object); }

    BlitwellObject Get() const { return m_object; }
    // Hands the reference to the caller.
    BlitwellObject Detach() { return std::exchange(m_object, nullptr); }
    explicit operator bool() const { return m_object != nullptr; }

private:
    BlitwellObject m_object = nullptr;
};

} // namespace transparency
