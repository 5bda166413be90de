// The resolver: a table of (interface, method, procedure) names and the
// addresses found for them, looked up on first use.
#include "Required/Transparency/effects/XPPlatformProcs.h"

#include <array>
#include <atomic>
#include <mutex>

namespace transparency {

namespace {

// The values index both kNames and the resolver's address table, so a new entry must go at the
// same position here and in kNames. kProcCount has to stay last, because its value is the size of
// both tables.
enum Proc : size_t {
    kAddRef,
    kRelease,
    kNewColorSpaceBase,
    kColorSpaceGetNumComponents,
    kNewImageAlloc,
    kNewVirtualImageClient,
    kNewVirtualImage,
    kNewVirtualImageTile,
    kImageGetBounds,
    kImageGetColorSpace,
    kImageGetBitsPerPixel,
    kImageGetRowBytes,
    kImageGetBaseAddress,
    kImageCopyPixels,
    kMemAlloc,
    kMemFree,
    kSharedBuffNewBuffer,
    kSharedBuffRelease,
    kSharedBuffGetBuffer,
    kNewColorSpaceCal,
    kNewColorSpaceSeparation,
    kColorSpaceGetFamily,
    kColorSpaceGetProfile,
    kColorProfileGetIntent,
    kColorProfileGetICCProfile,
    kNewColorProfileICCProfile,
    kNewColorProfileFromHuelaneTrans,
    kNewImageList,
    kImageListAppend,
    kImageListGetNth,
    kNewConstantServer,
    kNewImageServer,
    kNewCompositeServer,
    kRasterPortNewCompositePort,
    kPortGetPortType,
    kPortConcat,
    kFlatteningPortNewPort8,
    kFlatteningPortSetRasterization,
    kFlatteningPortSetTextOptions,
    kFlatteningPortDefineSpotPlate,
    kHuelaneProfilesEqual,
    kHuelaneMakeColorTransform,
    kHuelaneConcatTransforms,
    kHuelaneProfileFromCode,
    kHuelaneUnReferenceProfile,
    kHuelaneUnReferenceTransform,
    kProcCount
};

// One row of a lookup. Where method is null, the procedure name is passed to the bootstrap in both
// places.
struct Name {
    const char* interfaceName;
    const char* method; // null: the procedure name
    const char* procedure;
};

constexpr const char* kBlitwell = "Blitwell";
constexpr const char* kHuelane = "Huelane";

// Indexed by Proc: kMemAlloc is 14, and entry 14 names Alloc of WrenloMemoryInterface. A row too
// few would still compile and leave null names at the end, and a swapped pair would call the wrong
// procedure through the wrong signature.
constexpr std::array<Name, kProcCount> kNames = {{
    {kBlitwell, nullptr, "BlitwellObjectAddRefProc"},
    {kBlitwell, nullptr, "BlitwellObjectReleaseProc"},
    {kBlitwell, nullptr, "BlitwellNewColorSpaceBaseProcV3"},
    {kBlitwell, nullptr, "BlitwellColorSpaceGetNumComponentsProc"},
    {kBlitwell, nullptr, "BlitwellNewImageAllocProcV4"},
    {kBlitwell, nullptr, "BlitwellNewVirtualImageClientProcV2"},
    {kBlitwell, nullptr, "BlitwellNewVirtualImageProcV5"},
    {kBlitwell, nullptr, "BlitwellNewVirtualImageTileProcV2"},
    {kBlitwell, nullptr, "BlitwellImageGetBoundsProc"},
    {kBlitwell, nullptr, "BlitwellImageGetColorSpaceProc"},
    {kBlitwell, nullptr, "BlitwellImageGetBitsPerPixelProc"},
    {kBlitwell, nullptr, "BlitwellImageGetRowBytesProc"},
    {kBlitwell, nullptr, "BlitwellImageGetBaseAddressProc"},
    {kBlitwell, nullptr, "BlitwellImageCopyPixelsProc"},
    {"WrenloMemoryInterface", "Alloc", "WrenloMemAllocProc"},
    {"WrenloMemoryInterface", "Free", "WrenloMemFreeProc"},
    {"WrenloSharedBuffInterface", "NewBuffer", "WrenloSharedBuffNewBufferProc"},
    {"WrenloSharedBuffInterface", "Release", "WrenloSharedBuffReleaseProc"},
    {"WrenloSharedBuffInterface", "GetBuffer", "WrenloSharedBuffGetBufferProc"},
    {kBlitwell, nullptr, "BlitwellNewColorSpaceCalProcV3"},
    {kBlitwell, nullptr, "BlitwellNewColorSpaceSeparationProcV3"},
    {kBlitwell, nullptr, "BlitwellColorSpaceGetFamilyProc"},
    {kBlitwell, nullptr, "BlitwellColorSpaceGetProfileProcV2"},
    {kBlitwell, nullptr, "BlitwellColorProfileGetIntentProc"},
    {kBlitwell, nullptr, "BlitwellColorProfileGetICCProfileProc"},
    {kBlitwell, nullptr, "BlitwellNewColorProfileICCProfileProcV3"},
    {kBlitwell, nullptr, "BlitwellNewColorProfileFromHuelaneTransProcV2"},
    {kBlitwell, nullptr, "BlitwellNewImageListProcV2"},
    {kBlitwell, nullptr, "BlitwellImageListAppendProc"},
    {kBlitwell, nullptr, "BlitwellImageListGetNthProc"},
    {kBlitwell, nullptr, "BlitwellNewConstantServerProcV2"},
    {kBlitwell, nullptr, "BlitwellNewImageServerProcV2"},
    {kBlitwell, nullptr, "BlitwellNewCompositeServerProcV3"},
    {kBlitwell, nullptr, "BlitwellRasterPortNewCompositePortV3Proc"},
    {kBlitwell, nullptr, "BlitwellPortGetPortTypeProc"},
    {kBlitwell, nullptr, "BlitwellPortConcatProc"},
    {kBlitwell, nullptr, "BlitwellFlatteningPortNewPort8Proc"},
    {kBlitwell, nullptr, "BlitwellFlatteningPortSetGlobalRasterizationParametersProc"},
    {kBlitwell, nullptr, "BlitwellFlatteningPortSetTextOptions1Proc"},
    {kBlitwell, nullptr, "BlitwellFlatteningPortDefineSpotColorPlateProc"},
    {kHuelane, nullptr, "Huelane_ProfilesEqualProc2"},
    {kHuelane, nullptr, "Huelane_MakeColorTransformProc2"},
    {kHuelane, nullptr, "Huelane_ConcatTransformsProc2"},
    {kHuelane, nullptr, "Huelane_ProfileFromCodeProc2"},
    {kHuelane, nullptr, "Huelane_UnReferenceProfileProc2"},
    {kHuelane, nullptr, "Huelane_UnReferenceTransformProc2"},
}};

// Holds the current bootstrap and the addresses found through it, shared by the wrappers below.
// Addresses already found are read without the lock; binding and first lookups take it.
class Resolver {
public:
    static Resolver& Instance()
    {
        // Created on first use, and the language guarantees that concurrent first calls construct
        // it once.
        static Resolver resolver;
        return resolver;
    }

    void Bind(WrenloBootstrap bootstrap)
    {
        std::lock_guard lock(m_mutex);
        // Addresses from the previous bootstrap are forgotten before the new one is set. The lock
        // keeps a lookup in progress from storing an old address after this loop. A pointer that a
        // caller has already received is not recalled.
        for (auto& p : m_procs)
            p.store(nullptr);
        m_bootstrap.store(bootstrap);
    }

    bool Bound() const { return m_bootstrap.load() != nullptr; }

    // Returns the address for one entry, or null when nothing is bound or the bootstrap does not
    // know the name. Safe to retry after binding, since a failed lookup leaves null in the table
    // and the next call asks again.
    WrenloProc Get(Proc which)
    {
        // The acquire load pairs with the release store below, so a thread that sees the address
        // also sees what was written before it was published.
        if (WrenloProc found = m_procs[which].load(std::memory_order_acquire))
            return found;
        std::lock_guard lock(m_mutex);
        WrenloBootstrap bootstrap = m_bootstrap.load();
        // Nothing is stored here, so a later Bind starts with an empty entry.
        if (!bootstrap)
            return nullptr;
        const Name& n = kNames[which];
        // Called with the mutex held. The bootstrap must not come back into Get for an unresolved
        // entry or into Bind on this thread, because std::mutex is not recursive.
        WrenloProc found = bootstrap(n.interfaceName, n.method ? n.method : n.procedure, n.procedure);
        m_procs[which].store(found, std::memory_order_release);
        return found;
    }

private:
    std::mutex m_mutex;
    std::atomic<WrenloBootstrap> m_bootstrap{nullptr};
    std::array<std::atomic<WrenloProc>, kProcCount> m_procs{};
};

// Casts the untyped address to the caller's function type. The compiler cannot check that F
// belongs to the given entry, so the two must be matched by hand. Null stays null, which is what
// the wrappers test for.
template <class F>
F Get(Proc which)
{
    return reinterpret_cast<F>(Resolver::Instance().Get(which));
}

} // namespace

// Rebinding also empties the address table. A null bootstrap has the same effect as
// XPUnbindPlatform.
void XPBindPlatform(WrenloBootstrap bootstrap) { Resolver::Instance().Bind(bootstrap); }

// Tests a candidate bootstrap without binding it: the resolver and its table are not touched, so
// this can run before XPBindPlatform.
bool XPBrokerComplete(WrenloBootstrap bootstrap)
{
    if (!bootstrap)
        return false;
    static const Name kBroker[] = {
        {"Wrenlo", nullptr, "WrenloRegisterProcAddress"},
        {"Wrenlo", nullptr, "WrenloReportError"},
        {"Wrenlo", nullptr, "WrenloUnregisterInterface"},
        {"Wrenlo", nullptr, "WrenloGetUnregisterCount"},
        {"Wrenlo", nullptr, "WrenloIsMultiThreaded"},
        {"WrenloContainerInterface", "GetMethod", "WrenloGetMethodV3Proc"},
        {"WrenloErrorInterface", "NewError", "WrenloNewErrorProc"},
        {"WrenloStringInterface", "NewStringAtom", "WrenloNewStringAtomProc"},
        {"WrenloMemoryInterface", "Alloc", "WrenloMemAllocProc"},
    };
    // Stops at the first name that is not found. The addresses are only compared with null and not
    // kept.
    for (const Name& n : kBroker)
        if (!bootstrap(n.interfaceName, n.method ? n.method : n.procedure, n.procedure))
            return false;
    return true;
}
// After this the wrappers give their fallback answers, and releases no longer reach the platform,
// so objects should be given back first.
void XPUnbindPlatform() { Resolver::Instance().Bind(nullptr); }
bool XPPlatformBound() { return Resolver::Instance().Bound(); }

namespace blitwell {

// Null goes straight through without a lookup. Null for a real object means that no reference was
// added, so the result, not the argument, tells whether one is owned.
BlitwellObject AddRef(BlitwellObject object)
{
    auto f = object ? Get<BlitwellObjectAddRefFn>(kAddRef) : nullptr;
    return f ? f(object) : nullptr;
}

void Release(BlitwellObject object)
{
    // The null test comes before the lookup, so releasing nothing never calls the bootstrap.
    if (auto f = object ? Get<BlitwellObjectReleaseFn>(kRelease) : nullptr)
        f(object);
}

// Null when the procedure cannot be found, which a caller sees just like a failed creation. The
// other wrappers that make objects answer the same way.
BlitwellObject NewColorSpaceBase(int32_t family, int32_t options, int32_t revision)
{
    auto f = Get<BlitwellNewColorSpaceBaseFn>(kNewColorSpaceBase);
    return f ? f(family, options, revision) : nullptr;
}

int32_t ColorSpaceGetNumComponents(BlitwellObject space)
{
    auto f = Get<BlitwellColorSpaceGetNumComponentsFn>(kColorSpaceGetNumComponents);
    // With 0 components XPCreateImage refuses the image, so an unbound platform ends there in null
    // rather than in an image of size 0.
    return f ? f(space) : 0;
}

// Takes bits, not bytes, per pixel: XPCreateImage passes 8 x components, so three components
// become 24.
BlitwellObject NewImageAlloc(const BlitwellRect& bounds, BlitwellObject space, int32_t bitsPerPixel)
{
    auto f = Get<BlitwellNewImageAllocFn>(kNewImageAlloc);
    return f ? f(&bounds, space, bitsPerPixel) : nullptr;
}

BlitwellObject NewVirtualImageClient(void* data, BlitwellVirtualImageGetTileFn getTile,
                                     BlitwellVirtualImageDisposeFn dispose)
{
    auto f = Get<BlitwellNewVirtualImageClientFn>(kNewVirtualImageClient);
    // When null comes back for want of the procedure, neither callback has been passed on, and
    // data is still the caller's to dispose of.
    return f ? f(data, getTile, dispose) : nullptr;
}

BlitwellObject NewVirtualImage(BlitwellObject client, const BlitwellRect& bounds, BlitwellObject space,
                               int32_t bitsPerPixel)
{
    auto f = Get<BlitwellNewVirtualImageFn>(kNewVirtualImage);
    return f ? f(client, &bounds, space, bitsPerPixel) : nullptr;
}

BlitwellObject NewVirtualImageTile(WrenloSharedBuffer buffer, const BlitwellRect& bounds, int32_t rowBytes,
                                   BlitwellObject space, int32_t bitsPerPixel)
{
    auto f = Get<BlitwellNewVirtualImageTileFn>(kNewVirtualImageTile);
    // The buffer is passed on as it is. If the procedure is missing, nothing has taken it and the
    // caller still has to release it.
    return f ? f(buffer, &bounds, rowBytes, space, bitsPerPixel) : nullptr;
}

BlitwellRect ImageGetBounds(BlitwellObject image)
{
    // Starts as an empty rectangle, so a missing procedure yields defined bounds. XPMemoryImage
    // then refuses its transfers, as no non-empty rectangle fits inside.
    BlitwellRect bounds{0, 0, 0, 0};
    if (auto f = Get<BlitwellImageGetBoundsFn>(kImageGetBounds))
        f(image, &bounds);
    return bounds;
}

BlitwellObject ImageGetColorSpace(BlitwellObject image)
{
    auto f = Get<BlitwellImageGetColorSpaceFn>(kImageGetColorSpace);
    return f ? f(image) : nullptr;
}

int32_t ImageGetBitsPerPixel(BlitwellObject image)
{
    auto f = Get<BlitwellImageGetBitsPerPixelFn>(kImageGetBitsPerPixel);
    // XPMemoryImage divides this by 8, so the fallback of 0 gives it 0 bytes per pixel.
    return f ? f(image) : 0;
}

int32_t ImageGetRowBytes(BlitwellObject image)
{
    auto f = Get<BlitwellImageGetRowBytesFn>(kImageGetRowBytes);
    return f ? f(image) : 0;
}

void* ImageGetBaseAddress(BlitwellObject image)
{
    auto f = Get<BlitwellImageGetBaseAddressFn>(kImageGetBaseAddress);
    // Null makes XPMemoryImage report failure and refuse to read or write.
    return f ? f(image) : nullptr;
}

int32_t ImageCopyPixels(BlitwellObject image, const BlitwellRect& rect, void* buffer, int32_t rowBytes)
{
    auto f = Get<BlitwellImageCopyPixelsFn>(kImageCopyPixels);
    // An error code rather than 0 bits of data: the buffer has not been written, and the caller
    // must not use its contents.
    return f ? f(image, &rect, buffer, rowBytes) : kBlitwellBadArgument;
}

BlitwellObject NewColorSpaceCal(BlitwellObject profile, int32_t options, int32_t revision)
{
    auto f = Get<BlitwellNewColorSpaceCalFn>(kNewColorSpaceCal);
    return f ? f(profile, options, revision) : nullptr;
}

BlitwellObject NewColorSpaceSeparation(const char* name, BlitwellObject alternate, const float* tints, int32_t options,
                                       int32_t revision, float density)
{
    auto f = Get<BlitwellNewColorSpaceSeparationFn>(kNewColorSpaceSeparation);
    return f ? f(name, alternate, tints, options, revision, density) : nullptr;
}

int32_t ColorSpaceGetFamily(BlitwellObject space)
{
    auto f = Get<BlitwellColorSpaceGetFamilyFn>(kColorSpaceGetFamily);
    // The fallback is -1 here, unlike the 0 of the size queries, so callers need to test for it
    // before comparing families.
    return f ? f(space) : -1;
}

BlitwellObject ColorSpaceGetProfile(BlitwellObject space)
{
    auto f = Get<BlitwellColorSpaceGetProfileFn>(kColorSpaceGetProfile);
    return f ? f(space) : nullptr;
}

int32_t ColorProfileGetIntent(BlitwellObject profile)
{
    auto f = Get<BlitwellColorProfileGetIntentFn>(kColorProfileGetIntent);
    return f ? f(profile) : -1;
}

HuelaneProfile ColorProfileGetICCProfile(BlitwellObject profile)
{
    auto f = Get<BlitwellColorProfileGetICCProfileFn>(kColorProfileGetICCProfile);
    return f ? f(profile) : nullptr;
}

BlitwellObject NewColorProfileICCProfile(int32_t intent, HuelaneProfile profile, HuelaneProfile source)
{
    auto f = Get<BlitwellNewColorProfileICCProfileFn>(kNewColorProfileICCProfile);
    return f ? f(intent, profile, source) : nullptr;
}

// Four transforms of the same type stand side by side, so a swapped pair compiles without
// complaint. The order is perceptual, relative, absolute, saturation.
BlitwellObject NewColorProfileFromHuelaneTrans(int32_t kind, HuelaneTransform perceptual, HuelaneTransform relative,
                                               HuelaneTransform absolute, HuelaneTransform saturation)
{
    auto f = Get<BlitwellNewColorProfileFromHuelaneTransFn>(kNewColorProfileFromHuelaneTrans);
    return f ? f(kind, perceptual, relative, absolute, saturation) : nullptr;
}

BlitwellObject NewImageList(BlitwellObject first)
{
    auto f = Get<BlitwellNewImageListFn>(kNewImageList);
    return f ? f(first) : nullptr;
}

int32_t ImageListAppend(BlitwellObject list, BlitwellObject image)
{
    auto f = Get<BlitwellImageListAppendFn>(kImageListAppend);
    // Answers 1 when the procedure is missing; the list is then unchanged.
    return f ? f(list, image) : 1;
}

BlitwellObject ImageListGetNth(BlitwellObject list, int32_t n)
{
    auto f = Get<BlitwellImageListGetNthFn>(kImageListGetNth);
    return f ? f(list, n) : nullptr;
}

BlitwellObject NewConstantServer(BlitwellObject space, const float* components)
{
    auto f = Get<BlitwellNewConstantServerFn>(kNewConstantServer);
    return f ? f(space, components) : nullptr;
}

BlitwellObject NewImageServer(BlitwellObject image, const BlitwellMatrix matrix)
{
    auto f = Get<BlitwellNewImageServerFn>(kNewImageServer);
    return f ? f(image, matrix) : nullptr;
}

BlitwellObject NewCompositeServer(BlitwellObject list, const BlitwellMatrix matrix)
{
    auto f = Get<BlitwellNewCompositeServerFn>(kNewCompositeServer);
    return f ? f(list, matrix) : nullptr;
}

BlitwellObject RasterPortNewCompositePort(BlitwellObject list)
{
    auto f = Get<BlitwellRasterPortNewCompositePortFn>(kRasterPortNewCompositePort);
    return f ? f(list) : nullptr;
}

int32_t PortGetPortType(BlitwellObject port)
{
    auto f = Get<BlitwellPortGetPortTypeFn>(kPortGetPortType);
    return f ? f(port) : -1;
}

// Gives no sign when the procedure is missing: the port simply keeps its matrix. The two port
// setters further down behave the same way.
void PortConcat(BlitwellObject port, const BlitwellMatrix matrix)
{
    if (auto f = Get<BlitwellPortConcatFn>(kPortConcat))
        f(port, matrix);
}

// Nine floats follow one another, so the compiler will not notice arguments in the wrong order.
// They are forwarded exactly as declared.
BlitwellObject FlatteningPortNewPort8(int32_t mode, BlitwellObject compositeSpace, float left, float top, float right,
                                      float bottom, float gradientResolution, float flattenerResolution,
                                      float rasterValue1, float rasterValue2, float pointsPerInch)
{
    auto f = Get<BlitwellFlatteningPortNewPortFn>(kFlatteningPortNewPort8);
    return f ? f(mode, compositeSpace, left, top, right, bottom, gradientResolution, flattenerResolution, rasterValue1,
                 rasterValue2, pointsPerInch)
             : nullptr;
}

void FlatteningPortSetGlobalRasterizationParameters(BlitwellObject port, int32_t balance, int32_t clip)
{
    if (auto f = Get<BlitwellFlatteningPortSetRasterizationFn>(kFlatteningPortSetRasterization))
        f(port, balance, clip);
}

void FlatteningPortSetTextOptions1(BlitwellObject port, float size, int32_t first, int32_t second)
{
    if (auto f = Get<BlitwellFlatteningPortSetTextOptionsFn>(kFlatteningPortSetTextOptions))
        f(port, size, first, second);
}

int32_t FlatteningPortDefineSpotColorPlate(BlitwellObject port, BlitwellObject separation)
{
    auto f = Get<BlitwellFlatteningPortDefineSpotPlateFn>(kFlatteningPortDefineSpotPlate);
    // 1 when the procedure is missing, in which case no plate has been defined.
    return f ? f(port, separation) : 1;
}

} // namespace blitwell

namespace huelane {

int32_t ProfilesEqual(HuelaneProfile a, HuelaneProfile b)
{
    auto f = Get<Huelane_ProfilesEqualFn>(kHuelaneProfilesEqual);
    // Without the procedure the profiles count as different, even when both handles are the same.
    return f ? f(a, b) : 0;
}

// The destination comes before the source, and both have the same type, so reversing them goes
// unnoticed at compile time.
HuelaneTransform MakeColorTransform(HuelaneProfile destination, HuelaneProfile source, int32_t intent, int32_t flags)
{
    auto f = Get<Huelane_MakeColorTransformFn>(kHuelaneMakeColorTransform);
    return f ? f(destination, source, intent, flags) : nullptr;
}

// The arguments stand in reverse: second is named before first.
HuelaneTransform ConcatTransforms(HuelaneTransform second, HuelaneTransform first)
{
    auto f = Get<Huelane_ConcatTransformsFn>(kHuelaneConcatTransforms);
    return f ? f(second, first) : nullptr;
}

HuelaneProfile ProfileFromCode(uint32_t code)
{
    auto f = Get<Huelane_ProfileFromCodeFn>(kHuelaneProfileFromCode);
    return f ? f(code) : nullptr;
}

// Unlike blitwell::Release, a null handle is not filtered here but passed on. The result is the
// procedure's own code, or kHuelaneGeneralError when it cannot be found.
int32_t UnReferenceProfile(HuelaneProfile profile)
{
    auto f = Get<Huelane_UnReferenceProfileFn>(kHuelaneUnReferenceProfile);
    return f ? f(profile) : kHuelaneGeneralError;
}

int32_t UnReferenceTransform(HuelaneTransform transform)
{
    auto f = Get<Huelane_UnReferenceTransformFn>(kHuelaneUnReferenceTransform);
    return f ? f(transform) : kHuelaneGeneralError;
}

} // namespace huelane

namespace wrenlo {

// Null can mean an unbound platform as well as a failed allocation, so the result has to be tested
// in either case.
void* MemAlloc(size_t size)
{
    auto f = Get<WrenloMemAllocFn>(kMemAlloc);
    return f ? f(size) : nullptr;
}

void MemFree(void* block)
{
    // Null is ignored without a lookup. A block must be freed while the platform is still bound,
    // because otherwise the call does nothing.
    if (auto f = block ? Get<WrenloMemFreeFn>(kMemFree) : nullptr)
        f(block);
}

WrenloSharedBuffer SharedBuffNewBuffer(size_t size)
{
    auto f = Get<WrenloSharedBuffNewBufferFn>(kSharedBuffNewBuffer);
    return f ? f(size) : nullptr;
}

// Accepts null, so cleanup code can call it whether or not SharedBuffNewBuffer succeeded.
void SharedBuffRelease(WrenloSharedBuffer buffer)
{
    if (auto f = buffer ? Get<WrenloSharedBuffReleaseFn>(kSharedBuffRelease) : nullptr)
        f(buffer);
}

// Does not filter a null buffer as SharedBuffRelease does, so callers test the handle first.
void* SharedBuffGetBuffer(WrenloSharedBuffer buffer)
{
    auto f = Get<WrenloSharedBuffGetBufferFn>(kSharedBuffGetBuffer);
    return f ? f(buffer) : nullptr;
}

} // namespace wrenlo

} // namespace transparency
