// The resolver: a table of (interface, method, procedure) names and the
// addresses found for them, looked up on first use.
#include "Required/Transparency/effects/XPPlatformProcs.h"

#include <array>
#include <atomic>
#include <mutex>

namespace transparency {

namespace {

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
    kProcCount
};

struct Name {
    const char* interfaceName;
    const char* method; // null: the procedure name
    const char* procedure;
};

constexpr const char* kBlitwell = "Blitwell";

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
}};

class Resolver {
public:
    static Resolver& Instance()
    {
        static Resolver resolver;
        return resolver;
    }

    void Bind(WrenloBootstrap bootstrap)
    {
        std::lock_guard lock(m_mutex);
        for (auto& p : m_procs)
            p.store(nullptr);
        m_bootstrap.store(bootstrap);
    }

    bool Bound() const { return m_bootstrap.load() != nullptr; }

    WrenloProc Get(Proc which)
    {
        if (WrenloProc found = m_procs[which].load(std::memory_order_acquire))
            return found;
        std::lock_guard lock(m_mutex);
        WrenloBootstrap bootstrap = m_bootstrap.load();
        if (!bootstrap)
            return nullptr;
        const Name& n = kNames[which];
        WrenloProc found = bootstrap(n.interfaceName, n.method ? n.method : n.procedure, n.procedure);
        m_procs[which].store(found, std::memory_order_release);
        return found;
    }

private:
    std::mutex m_mutex;
    std::atomic<WrenloBootstrap> m_bootstrap{nullptr};
    std::array<std::atomic<WrenloProc>, kProcCount> m_procs{};
};

template <class F>
F Get(Proc which)
{
    return reinterpret_cast<F>(Resolver::Instance().Get(which));
}

} // namespace

void XPBindPlatform(WrenloBootstrap bootstrap) { Resolver::Instance().Bind(bootstrap); }
void XPUnbindPlatform() { Resolver::Instance().Bind(nullptr); }
bool XPPlatformBound() { return Resolver::Instance().Bound(); }

namespace blitwell {

BlitwellObject AddRef(BlitwellObject object)
{
    auto f = object ? Get<BlitwellObjectAddRefFn>(kAddRef) : nullptr;
    return f ? f(object) : nullptr;
}

void Release(BlitwellObject object)
{
    if (auto f = object ? Get<BlitwellObjectReleaseFn>(kRelease) : nullptr)
        f(object);
}

BlitwellObject NewColorSpaceBase(int32_t family, int32_t options, int32_t revision)
{
    auto f = Get<BlitwellNewColorSpaceBaseFn>(kNewColorSpaceBase);
    return f ? f(family, options, revision) : nullptr;
}

int32_t ColorSpaceGetNumComponents(BlitwellObject space)
{
    auto f = Get<BlitwellColorSpaceGetNumComponentsFn>(kColorSpaceGetNumComponents);
    return f ? f(space) : 0;
}

BlitwellObject NewImageAlloc(const BlitwellRect& bounds, BlitwellObject space, int32_t bitsPerPixel)
{
    auto f = Get<BlitwellNewImageAllocFn>(kNewImageAlloc);
    return f ? f(&bounds, space, bitsPerPixel) : nullptr;
}

BlitwellObject NewVirtualImageClient(void* data, BlitwellVirtualImageGetTileFn getTile,
                                     BlitwellVirtualImageDisposeFn dispose)
{
    auto f = Get<BlitwellNewVirtualImageClientFn>(kNewVirtualImageClient);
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
    return f ? f(buffer, &bounds, rowBytes, space, bitsPerPixel) : nullptr;
}

BlitwellRect ImageGetBounds(BlitwellObject image)
{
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
    return f ? f(image) : nullptr;
}

int32_t ImageCopyPixels(BlitwellObject image, const BlitwellRect& rect, void* buffer, int32_t rowBytes)
{
    auto f = Get<BlitwellImageCopyPixelsFn>(kImageCopyPixels);
    return f ? f(image, &rect, buffer, rowBytes) : kBlitwellBadArgument;
}

} // namespace blitwell

namespace wrenlo {

void* MemAlloc(size_t size)
{
    auto f = Get<WrenloMemAllocFn>(kMemAlloc);
    return f ? f(size) : nullptr;
}

void MemFree(void* block)
{
    if (auto f = block ? Get<WrenloMemFreeFn>(kMemFree) : nullptr)
        f(block);
}

WrenloSharedBuffer SharedBuffNewBuffer(size_t size)
{
    auto f = Get<WrenloSharedBuffNewBufferFn>(kSharedBuffNewBuffer);
    return f ? f(size) : nullptr;
}

void SharedBuffRelease(WrenloSharedBuffer buffer)
{
    if (auto f = buffer ? Get<WrenloSharedBuffReleaseFn>(kSharedBuffRelease) : nullptr)
        f(buffer);
}

void* SharedBuffGetBuffer(WrenloSharedBuffer buffer)
{
    auto f = Get<WrenloSharedBuffGetBufferFn>(kSharedBuffGetBuffer);
    return f ? f(buffer) : nullptr;
}

} // namespace wrenlo

} // namespace transparency
