// Publishing the procedures with the broker, and binding the broker's shared
// buffers that tiles hold on to.
#include "Platform/Blitwell/BlitwellObjects.h"

namespace blitwell {

namespace {

// Registering and unregistering both pass this string, so the two must keep using the same one.
constexpr const char* kInterface = "Blitwell";

// Written in one place, BlitwellRegister, and there only after every lookup has succeeded. Other
// code reads it through BoundSharedBuffers.
SharedBuffers gShared;

// Erases a function's type so that procedures with different signatures fit in one table. Whoever
// fetches one has to cast it back to its exact type before calling, because a call through another
// function type is undefined behaviour.
template <class F>
WrenloProc AsProc(F f)
{
    return reinterpret_cast<WrenloProc>(f);
}

struct Published {
    const char* name;
    WrenloProc proc;
};

// The names are what callers ask for, so changing one breaks them even though this still compiles.
// The cast hides signatures from the compiler too: if a function's parameters change, nothing here
// complains, while callers go on using the type they knew. Some names carry a version that the
// function's own name lacks, as with BlitwellNewColorSpaceCal, so a name can't be derived from its
// function. A new procedure needs an entry here to be published.
const Published kProcedures[] = {
    {"BlitwellObjectAddRefProc", AsProc(&AddRef)},
    {"BlitwellObjectReleaseProc", AsProc(&Release)},
    {"BlitwellNewColorSpaceBaseProcV3", AsProc(&NewColorSpaceBase)},
    {"BlitwellNewColorSpaceCalProcV3", AsProc(&BlitwellNewColorSpaceCal)},
    {"BlitwellNewColorSpaceSeparationProcV3", AsProc(&BlitwellNewColorSpaceSeparation)},
    {"BlitwellColorSpaceGetFamilyProc", AsProc(&ColorSpaceGetFamily)},
    {"BlitwellColorSpaceGetNumComponentsProc", AsProc(&ColorSpaceGetNumComponents)},
    {"BlitwellColorSpaceGetProfileProcV2", AsProc(&BlitwellColorSpaceGetProfile)},
    {"BlitwellColorSpaceGetNameProc", AsProc(&BlitwellColorSpaceGetName)},
    {"BlitwellColorSpaceToRGBProc", AsProc(&BlitwellColorSpaceToRGB)},
    {"BlitwellNewColorProfileICCProfileProcV3", AsProc(&BlitwellNewColorProfileICCProfile)},
    {"BlitwellNewColorProfileFromHuelaneTransProcV2", AsProc(&BlitwellNewColorProfileFromHuelaneTrans)},
    {"BlitwellColorProfileGetIntentProc", AsProc(&BlitwellColorProfileGetIntent)},
    {"BlitwellColorProfileGetICCProfileProc", AsProc(&BlitwellColorProfileGetICCProfile)},
    {"BlitwellColorProfileToXYZProc", AsProc(&BlitwellColorProfileToXYZ)},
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
    {"BlitwellNewImageListProcV2", AsProc(&BlitwellNewImageList)},
    {"BlitwellImageListAppendProc", AsProc(&BlitwellImageListAppend)},
    {"BlitwellImageListCountProc", AsProc(&BlitwellImageListCount)},
    {"BlitwellImageListGetNthProc", AsProc(&BlitwellImageListGetNth)},
    {"BlitwellNewConstantServerProcV2", AsProc(&BlitwellNewConstantServer)},
    {"BlitwellNewImageServerProcV2", AsProc(&BlitwellNewImageServer)},
    {"BlitwellNewCompositeServerProcV3", AsProc(&BlitwellNewCompositeServer)},
    {"BlitwellNewGradientServerProc", AsProc(&BlitwellNewGradientServer)},
    {"BlitwellNewRasterPortProc", AsProc(&BlitwellNewRasterPort)},
    {"BlitwellNewNullPortProc", AsProc(&BlitwellNewNullPort)},
    {"BlitwellRasterPortNewCompositePortV3Proc", AsProc(&BlitwellRasterPortNewCompositePort)},
    {"BlitwellPortGetPortTypeProc", AsProc(&BlitwellPortGetPortType)},
    {"BlitwellPortConcatProc", AsProc(&BlitwellPortConcat)},
    {"BlitwellPortSetColorMapperProc", AsProc(&BlitwellPortSetColorMapper)},
    {"BlitwellPortSaveProc", AsProc(&BlitwellPortSave)},
    {"BlitwellPortRestoreProc", AsProc(&BlitwellPortRestore)},
    {"BlitwellPortSetMatrixProc", AsProc(&BlitwellPortSetMatrix)},
    {"BlitwellPortGetMatrixProc", AsProc(&BlitwellPortGetMatrix)},
    {"BlitwellPortNewPathProc", AsProc(&BlitwellPortNewPath)},
    {"BlitwellPortMoveToProc", AsProc(&BlitwellPortMoveTo)},
    {"BlitwellPortLineToProc", AsProc(&BlitwellPortLineTo)},
    {"BlitwellPortCurveToProc", AsProc(&BlitwellPortCurveTo)},
    {"BlitwellPortClosePathProc", AsProc(&BlitwellPortClosePath)},
    {"BlitwellPortRectangleProc", AsProc(&BlitwellPortRectangle)},
    {"BlitwellPortFillProc", AsProc(&BlitwellPortFill)},
    {"BlitwellPortStrokeProc", AsProc(&BlitwellPortStroke)},
    {"BlitwellPortClipProc", AsProc(&BlitwellPortClip)},
    {"BlitwellPortSetLineWidthProc", AsProc(&BlitwellPortSetLineWidth)},
    {"BlitwellPortSetColorProc", AsProc(&BlitwellPortSetColor)},
    {"BlitwellPortSetPaintServerProc", AsProc(&BlitwellPortSetPaintServer)},
    {"BlitwellPortSetSoftMaskProc", AsProc(&BlitwellPortSetSoftMask)},
    {"BlitwellPortSetOpacityProc", AsProc(&BlitwellPortSetOpacity)},
    {"BlitwellPortSetBlendModeProc", AsProc(&BlitwellPortSetBlendMode)},
    {"BlitwellPortSetOverprintProc", AsProc(&BlitwellPortSetOverprint)},
    {"BlitwellPortBeginGroupProc", AsProc(&BlitwellPortBeginGroup)},
    {"BlitwellPortEndGroupProc", AsProc(&BlitwellPortEndGroup)},
    {"BlitwellPortFlushProc", AsProc(&BlitwellPortFlush)},
    {"BlitwellPortSetLineCapProc", AsProc(&BlitwellPortSetLineCap)},
    {"BlitwellPortSetStrokeAdjustProc", AsProc(&BlitwellPortSetStrokeAdjust)},
    {"BlitwellPortTakesStructureProc", AsProc(&BlitwellPortTakesStructure)},
    {"BlitwellPortBeginTablePieceProc", AsProc(&BlitwellPortBeginTablePiece)},
    {"BlitwellPortBeginTableRowProc", AsProc(&BlitwellPortBeginTableRow)},
    {"BlitwellPortTableCellSpanProc", AsProc(&BlitwellPortTableCellSpan)},
    {"BlitwellPortEndTablePieceProc", AsProc(&BlitwellPortEndTablePiece)},
    {"BlitwellNewRecordingPortProc", AsProc(&BlitwellNewRecordingPort)},
    {"BlitwellRecordingPortGetCountProc", AsProc(&BlitwellRecordingPortGetCount)},
    {"BlitwellRecordingPortGetCallProc", AsProc(&BlitwellRecordingPortGetCall)},
    {"BlitwellRecordingPortClearProc", AsProc(&BlitwellRecordingPortClear)},
    {"BlitwellFlatteningPortNewPort8Proc", AsProc(&BlitwellFlatteningPortNewPort8)},
    {"BlitwellFlatteningPortSetGlobalRasterizationParametersProc",
     AsProc(&BlitwellFlatteningPortSetGlobalRasterizationParameters)},
    {"BlitwellFlatteningPortSetTextOptions1Proc", AsProc(&BlitwellFlatteningPortSetTextOptions1)},
    {"BlitwellFlatteningPortDefineSpotColorPlateProc", AsProc(&BlitwellFlatteningPortDefineSpotColorPlate)},
    {"BlitwellFlatteningPortGetSettingsProc", AsProc(&BlitwellFlatteningPortGetSettings)},
    {"BlitwellFlatteningPortGetSpotPlateNameProc", AsProc(&BlitwellFlatteningPortGetSpotPlateName)},
    {"BlitwellFlatteningPortWriteFileProc", AsProc(&BlitwellFlatteningPortWriteFile)},
};

// The inverse of AsProc, for procedures of the broker's shared buffer interface. F appears only in
// the return type, so each call must spell it out, and nothing checks that it fits the name asked
// for. A null answer stays null through the cast, which lets BlitwellRegister test the results
// together.
template <class F>
F Lookup(WrenloBootstrap bootstrap, const char* method, const char* proc)
{
    return reinterpret_cast<F>(bootstrap("WrenloSharedBuffInterface", method, proc));
}

} // namespace

// Hands out a reference to the one table, not a copy, so a caller that took it before registration
// sees the procedures once they are bound.
const SharedBuffers& BoundSharedBuffers() { return gShared; }

} // namespace blitwell

// These give C callers the same counting functions that the table publishes directly, so
// references taken by one route can be dropped by the other.
extern "C" BlitwellObject BlitwellObjectAddRef(BlitwellObject object) { return blitwell::AddRef(object); }
extern "C" void BlitwellObjectRelease(BlitwellObject object) { blitwell::Release(object); }

// Works in two stages: first everything needed from the broker is looked up, then the buffers are
// bound and the table is published. Returns 1 when every entry was accepted, and 0 for a null
// bootstrap, a failed lookup or a refused entry.
extern "C" int32_t BlitwellRegister(WrenloBootstrap bootstrap)
{
    using namespace blitwell;
    if (!bootstrap)
        return 0;
    // The lookups fill a local copy, so a broker that lacks one of them leaves any earlier binding
    // in gShared as it was.
    SharedBuffers shared;
    shared.addRef = Lookup<WrenloSharedBuffAddRefFn>(bootstrap, "AddRef", "WrenloSharedBuffAddRefProc");
    shared.release = Lookup<WrenloSharedBuffReleaseFn>(bootstrap, "Release", "WrenloSharedBuffReleaseProc");
    shared.getBuffer = Lookup<WrenloSharedBuffGetBufferFn>(bootstrap, "GetBuffer", "WrenloSharedBuffGetBufferProc");
    shared.getSize = Lookup<WrenloSharedBuffGetSizeFn>(bootstrap, "GetSize", "WrenloSharedBuffGetSizeProc");
    // This procedure belongs to the broker's own interface, not the shared buffer one, so it can't
    // go through Lookup, which has that interface's name built in.
    auto publish = reinterpret_cast<WrenloRegisterProcAddressFn>(
        bootstrap("Wrenlo", "WrenloRegisterProcAddress", "WrenloRegisterProcAddress"));
    if (!shared.addRef || !shared.release || !shared.getBuffer || !shared.getSize || !publish)
        return 0;
    // Bound before the first entry is published: from then on a caller can fetch a procedure and
    // make tiles, which need these functions.
    gShared = shared;
    // The first refusal ends the loop. Entries accepted before it are not withdrawn here, and
    // gShared stays bound. Each entry passes its name twice, so one string serves where the shared
    // buffer lookups use two, such as "AddRef" and "WrenloSharedBuffAddRefProc".
    for (const Published& p : kProcedures)
        if (!publish(kInterface, p.name, p.name, p.proc))
            return 0;
    return 1;
}

// Withdraws by interface name, without walking the table. gShared is left bound, so tiles that
// outlive the registration can still reach the functions that release their buffers.
extern "C" void BlitwellUnregister(WrenloBootstrap bootstrap)
{
    if (!bootstrap)
        return;
    auto unpublish = reinterpret_cast<WrenloUnregisterInterfaceFn>(
        bootstrap("Wrenlo", "WrenloUnregisterInterface", "WrenloUnregisterInterface"));
    // A broker without this procedure is tolerated: the call then does nothing, and the caller
    // gets no sign of it.
    if (unpublish)
        unpublish(blitwell::kInterface);
}
