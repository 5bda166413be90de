// Publishing the procedures with the broker, and binding the broker's shared
// buffers that tiles hold on to.
#include "Platform/Blitwell/BlitwellObjects.h"

namespace blitwell {

namespace {

constexpr const char* kInterface = "Blitwell";

SharedBuffers gShared;

template <class F>
WrenloProc AsProc(F f)
{
    return reinterpret_cast<WrenloProc>(f);
}

struct Published {
    const char* name;
    WrenloProc proc;
};

const Published kProcedures[] = {
    {"BlitwellObjectAddRefProc", AsProc(&AddRef)},
    {"BlitwellObjectReleaseProc", AsProc(&Release)},
    {"BlitwellNewColorSpaceBaseProcV3", AsProc(&NewColorSpaceBase)},
    {"BlitwellColorSpaceGetFamilyProc", AsProc(&ColorSpaceGetFamily)},
    {"BlitwellColorSpaceGetNumComponentsProc", AsProc(&ColorSpaceGetNumComponents)},
    {"BlitwellNewImageAllocProcV4", AsProc(&NewImageAlloc)},
    {"BlitwellNewVirtualImageClientProcV2", AsProc(&NewVirtualImageClient)},
    {"BlitwellNewVirtualImageProcV5", AsProc(&NewVirtualImage)},
    {"BlitwellNewVirtualImageTileProcV2", AsProc(&NewVirtualImageTile)},
    {"BlitwellImageGetBoundsProc", AsProc(&ImageGetBounds)},
    {"BlitwellImageGetColorSpaceProc", AsProc(&ImageGetColorSpace)},
    {"BlitwellImageGetBitsPerPixelProc", AsProc(&ImageGetBitsPerPixel)},
    {"BlitwellImageGetRowBytesProc", AsProc(&ImageGetRowBytes)},
    {"BlitwellImageGetBaseAddressProc", AsProc(&ImageGetBaseAddress)},
    {"BlitwellImageCopyPixelsProc", AsProc(&ImageCopyPixels)},
};

template <class F>
F Lookup(WrenloBootstrap bootstrap, const char* method, const char* proc)
{
    return reinterpret_cast<F>(bootstrap("WrenloSharedBuffInterface", method, proc));
}

} // namespace

const SharedBuffers& BoundSharedBuffers() { return gShared; }

} // namespace blitwell

extern "C" int32_t BlitwellRegister(WrenloBootstrap bootstrap)
{
    using namespace blitwell;
    if (!bootstrap)
        return 0;
    SharedBuffers shared;
    shared.addRef = Lookup<WrenloSharedBuffAddRefFn>(bootstrap, "AddRef", "WrenloSharedBuffAddRefProc");
    shared.release = Lookup<WrenloSharedBuffReleaseFn>(bootstrap, "Release", "WrenloSharedBuffReleaseProc");
    shared.getBuffer = Lookup<WrenloSharedBuffGetBufferFn>(bootstrap, "GetBuffer", "WrenloSharedBuffGetBufferProc");
    shared.getSize = Lookup<WrenloSharedBuffGetSizeFn>(bootstrap, "GetSize", "WrenloSharedBuffGetSizeProc");
    auto publish = reinterpret_cast<WrenloRegisterProcAddressFn>(
        bootstrap("Wrenlo", "WrenloRegisterProcAddress", "WrenloRegisterProcAddress"));
    if (!shared.addRef || !shared.release || !shared.getBuffer || !shared.getSize || !publish)
        return 0;
    gShared = shared;
    for (const Published& p : kProcedures)
        if (!publish(kInterface, p.name, p.name, p.proc))
            return 0;
    return 1;
}

extern "C" void BlitwellUnregister(WrenloBootstrap bootstrap)
{
    if (!bootstrap)
        return;
    auto unpublish = reinterpret_cast<WrenloUnregisterInterfaceFn>(
        bootstrap("Wrenlo", "WrenloUnregisterInterface", "WrenloUnregisterInterface"));
    if (unpublish)
        unpublish(blitwell::kInterface);
}
