// The feather: before the item, its hard silhouette is shaped into a soft
// mask (a distance pass for sharp and rounded corners, the diffusion solver
// for diffused ones), set as the port's soft mask, and a transparency group
// is opened that the item draws into; after the item the group is closed.
#include "Required/Transparency/drawing/XPEffectImages.h"
#include "Required/Transparency/drawing/XPPooledBoss.h"
#include "Required/Transparency/drawing/XPRenderSupport.h"

#include "Platform/Public/IDocument.h"
#include "Platform/Public/IGraphicAttributes.h"
#include "Platform/Public/InterfacePtr.h"
#include "PluginFrame/ImplementationRecord.h"
#include "Required/Transparency/effects/FeatherDistance.h"
#include "Required/Transparency/interfaces/IXPAttributeUtils.h"

#include <algorithm>
#include <cmath>

namespace transparency {

void MakeEffectTest(XPPooledBoss& boss);

namespace {

// The result tells whether the item has an attribute list, not whether the feather is on; for that
// the caller must look at mode and width. Both are set to defaults first, so they are valid even
// without the attribute utility.
bool FeatherOn(IZelUnknown* item, int32_t* mode, double* width)
{
    InterfacePtr<IGraphicAttributeList> attributes(item, IGraphicAttributeList::kDefaultIID);
    Utils<IXPAttributeUtils> u;
    *mode = 0;
    *width = XPDefaults::kVignetteWidth;
    if (u) {
        u->GetVignetteMode(mode, attributes);
        u->GetVignetteWidth(width, attributes);
    }
    return attributes != nullptr;
}

} // namespace

// Draw runs twice around the item. Pass 1 sets the mask, opens the group and pushes a draw state;
// pass 256 closes the group if that state is on top. The state is the only link between the
// passes, as the object itself stores nothing.
class CXPFeatherAdornment : public CAdornmentShape {
public:
    explicit CXPFeatherAdornment(IZelUnknown* boss) : CAdornmentShape(boss) {}
    int32_t GetDrawOrder() override { return kBeforeShape | kAfterShape; }
    double GetPriority() override { return -800.0; }

    bool16 WillDraw(IZelUnknown* item, int32_t, GraphicsData* gd, int32_t flags) override
    {
        if (!gd || gd->GetDrawOptions().displayQuality == 0 || (flags & 0x80) || XPLocateDrawState(kXPMaskState, 0) >= 0)
            return kFalse;
        int32_t mode;
        double width;
        // Without an attribute list the answer is yes, and Draw makes the final decision from mode
        // and width.
        if (!FeatherOn(item, &mode, &width))
            return kTrue;
        return mode != 0 && std::fabs(width) >= 1e-8;
    }

    void Draw(IZelUnknown* item, int32_t pass, GraphicsData* gd, int32_t flags) override
    {
        IGraphicsPort* port = gd ? gd->GetGraphicsPort() : nullptr;
        if (!port || gd->GetDrawOptions().displayQuality == 0 || (flags & 0x80) || XPLocateDrawState(kXPMaskState, 0) >= 0)
            return;
        if ((flags & kPrintingFlag) && gd->GetViewPortAttributes()->Get(0x10806) != 0)
            return;
        const UIDRef ref = GetUIDRef(item);
        if (pass == 256) {
            // Pass 1 may have returned without opening anything, so the group is closed only when
            // the newest state is a feather of this same database and item. Without this test the
            // port would lose a group and a saved state belonging to something else.
            XPDrawState* newest = XPGetDrawState(0);
            if (newest && newest->kind == kXPFeatherState && newest->value1 == XPDataBaseValue(ref.GetDataBase()) &&
                newest->value2 == int32_t(ref.GetUID().Get())) {
                // Undoes pass 1 in reverse: the group was opened inside the saved graphics state,
                // so it must end before the restore.
                port->EndTransparencyGroup();
                port->GRestore();
                XPPopDrawState(kXPFeatherState);
            }
            return;
        }
        if (pass != 1)
            return;
        int32_t mode;
        double width;
        FeatherOn(item, &mode, &width);
        InterfacePtr<IBlitwellPortAccess> access(port, IBlitwellPortAccess::kDefaultIID);
        BlitwellRef bwPort(access ? access->GetBlitwellPort() : nullptr);
        if (blitwell::PortGetPortType(bwPort.Get()) == kBlitwellNullPort)
            mode = 0;
        if (mode == 0 || !(width > 1e-8))
            return;
        const ZelMatrix toPasteboard = InnerToPasteboardMatrix(item);
        // Passing the inverse matrix gives the bounds in the item's inner coordinates, which the
        // mask, its origin and the group below also use.
        const ZelRect bounds = XPGetPaintedBounds(ref, toPasteboard.Inverse());
        InterfacePtr<IGraphicAttributeList> attributes(item, IGraphicAttributeList::kDefaultIID);
        Utils<IXPAttributeUtils> u;
        int32_t corners = XPDefaults::kVignetteCorners;
        if (u)
            u->GetVignetteCorners(&corners, attributes);
        const bool cacheable = gd->GetViewPortAttributes()->AllowsCaching() && XPCanCacheItemImage(ref);
        XPEffectResolution chosen;
        if (!XPChooseResolution(*gd, flags, &chosen))
            return;
        const ZelMatrix m = toPasteboard * gd->GetTransform();
        double resolution = std::min(gd->GetViewPortAttributes()->GetResolution() * std::max(m.XScale(), m.YScale()),
                                     chosen.resolution);
        if (chosen.budget > 0) {
            // The area is in square inches, so budget / area is the square of a resolution. At
            // quality 3, 1440 by 720 points is 200 square inches, and 2000000 / 200 limits the
            // resolution to 100. Diffused corners count the area five times, which lowers the
            // limit to about 44. The minimum of 1 prevents division by zero for an empty item.
            const double area = std::max(1.0, (bounds.Width() / 72.0) * (bounds.Height() / 72.0) *
                                                  (corners == kFeatherDiffused ? 5 : 1));
            resolution = std::min(resolution, std::sqrt(chosen.budget / area));
        }
        // Points to whole pixels, rounded down: 9 points at 100 per inch is 12.5, so 12.
        const int32_t widthPixels = int32_t(std::trunc(width * resolution / 72.0));
        // Two pixels expressed in points, given to diffused corners only; at 144 per inch that is
        // 1 point. The origin below moves out by the same amount so that the mask stays aligned
        // with the item.
        const double margin = corners == kFeatherDiffused ? 144.0 / resolution : 0.0;
        const int32_t key = XPCacheKey(*gd);
        InterfacePtr<IImageCache> cache(cacheable ? XPQueryImageCache() : nullptr);
        InterfacePtr<IImageCacheEntry> cached(
            cache ? XPFindCachedImage(cache, ref, 4, resolution, chosen.resolution, key) : nullptr);
        ZelPoint origin{double(bounds.left) - margin, double(bounds.top) - margin};
        BlitwellRef image;
        if (cached) {
            // The entry's resolution may differ from the computed one, and the placement matrix
            // below needs the one its pixels were made at.
            resolution = cached->GetResolution();
            image = XPImageOfEntry(cached);
        } else {
            XPMaskRequest request;
            request.item = ref;
            request.matrix = toPasteboard.Inverse();
            request.resolution = resolution;
            request.margins = {margin, margin, margin, margin};
            request.origin = &origin;
            request.gd = gd;
            request.flags = 1;
            request.bandThreshold = (flags & kPrintingFlag) ? 65536 : 0;
            XPImageRef mask = XPRenderItemMask(request);
            // The silhouette is shaped in place, so the image taken and cached afterwards is the
            // finished soft mask, and a cache hit needs no feathering.
            if (!mask || !XPFeatherMask(mask.Get(), widthPixels, corners))
                return;
            mask->GetImage(&image);
            if (cacheable && cache)
                XPStoreCachedImage(cache, ref, 4, mask.Get(), resolution, XPTicks(), key);
        }
        if (!image)
            return;
        // From here on there must be no early return: the saved state, the group and the pushed
        // draw state belong together, and pass 256 relies on finding all three.
        port->GSave();
        const float s = float(72.0 / resolution);
        // Scales image pixels to points and moves them to the origin, so the port's own matrix can
        // stay as it is.
        const BlitwellMatrix place = {s, 0, 0, s, float(origin.x), float(origin.y)};
        BlitwellRef server(blitwell::NewImageServer(image.Get(), place));
        port->SetSoftMask(server.Get(), ZelMatrix());
        bool16 knockout = kFalse, isolation = kFalse;
        if (u) {
            u->GetKnockoutGroup(&knockout, attributes);
            u->GetIsolationGroup(&isolation, attributes);
        }
        InterfacePtr<IDocument> doc(XPDocumentOf(ref.GetDataBase()));
        BlitwellObject context = XPBeginBlendContext(doc);
        port->BeginTransparencyGroup(bounds, context, isolation, knockout);
        XPPassToRenderService(context);
        // The database value and item UID recorded here are the ones pass 256 compares before it
        // closes the group.
        XPPushDrawState(std::make_unique<XPDrawState>(kXPFeatherState, XPDataBaseValue(ref.GetDataBase()),
                                                      int32_t(ref.GetUID().Get())));
    }
};

ZEL_REGISTER_IMPLEMENTATION(CXPFeatherAdornment, kXPFeatherAdornmentImpl)

namespace {
// Only the shape slot is set here, since the feather, unlike the shadow, has no ink report.
XPBossPool gFeatherPool(kXPFeatherAdornmentBoss, [](XPPooledBoss& boss) {
    boss.Set<CXPFeatherAdornment>(boss.shape);
    MakeEffectTest(boss);
});
IZelUnknown* CreateFeatherBoss() { return gFeatherPool.Create(); }
} // namespace

ZEL_REGISTER_BOSS_CREATOR(kXPFeatherAdornmentBoss, CreateFeatherBoss)

} // namespace transparency
