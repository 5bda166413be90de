// The drop shadow: a blurred copy of the item's silhouette behind it,
// offset, in the shadow's colour, opacity and blend mode; kept in the
// host's image cache per resolution and draw options.
#include "Required/Transparency/drawing/XPEffectImages.h"
#include "Required/Transparency/drawing/XPPooledBoss.h"
#include "Required/Transparency/drawing/XPRenderSupport.h"

#include "Platform/Public/IDocument.h"
#include "Platform/Public/IGraphicAttributes.h"
#include "Platform/Public/IInks.h"
#include "Platform/Public/ISwatches.h"
#include "Platform/Public/InterfacePtr.h"
#include "PluginFrame/ImplementationRecord.h"
#include "Required/Transparency/effects/BlurEngine.h"
#include "Required/Transparency/effects/XPCreateImage.h"
#include "Required/Transparency/effects/XPMemoryImage.h"
#include "Required/Transparency/interfaces/IXPAttributeUtils.h"

#include <algorithm>
#include <cmath>

namespace transparency {

namespace {

// Fields start at the XPDefaults values, so a getter that leaves its target alone yields the
// default. Lengths are in points and opacity is a percentage. hasAttributes is kept apart from
// mode so that WillDraw can tell an item without an attribute list from one whose shadow is off.
struct Shadow {
    int32_t mode = 0;
    double x = XPDefaults::kDropShadowOffset, y = XPDefaults::kDropShadowOffset;
    double blur = XPDefaults::kDropShadowBlurRadius;
    UID color = kInvalidUID;
    double opacity = XPDefaults::kDropShadowOpacity;
    int32_t blend = XPDefaults::kDropShadowBlendMode;
    bool hasAttributes = false;
};

Shadow ReadShadow(IZelUnknown* item)
{
    Shadow s;
    InterfacePtr<IGraphicAttributeList> attributes(item, IGraphicAttributeList::kDefaultIID);
    Utils<IXPAttributeUtils> u;
    s.hasAttributes = attributes != nullptr;
    // Without the attribute utility the defaults stand, with mode 0, which the callers take as no
    // shadow.
    if (!u)
        return s;
    u->GetDropShadowMode(&s.mode, attributes);
    u->GetDropShadowXOffset(&s.x, attributes);
    u->GetDropShadowYOffset(&s.y, attributes);
    u->GetDropShadowBlurRadius(&s.blur, attributes);
    u->GetDropShadowColor(&s.color, attributes);
    u->GetDropShadowOpacity(&s.opacity, attributes);
    u->GetDropShadowBlendMode(&s.blend, attributes);
    return s;
}

// Shifts the rectangle by the offset and then grows it by the blur on each side. With offset 7, 7
// and blur 5, {0, 0, 100, 50} becomes {2, 2, 112, 62}. The result covers the shadow alone, so a
// caller that needs the item too must unite the two.
ZelRect ShadowRect(const ZelRect& r, const Shadow& s)
{
    return {double(r.left) + s.x - s.blur, double(r.top) + s.y - s.blur, double(r.right) + s.x + s.blur,
            double(r.bottom) + s.y + s.blur};
}

BlitwellObject PortOf(GraphicsData* gd)
{
    InterfacePtr<IBlitwellPortAccess> access(gd ? gd->GetGraphicsPort() : nullptr, IBlitwellPortAccess::kDefaultIID);
    return access ? access->GetBlitwellPort() : nullptr;
}

} // namespace

// Draw works in two stages: it gets a blurred gray mask, from the cache or by rendering the item,
// and Paint then fills a rectangle through that mask. The bounds methods, WillDraw and Draw each
// read the attributes afresh, so no shadow settings are kept between calls.
class CXPDropShadowAdornment : public CAdornmentShape {
public:
    explicit CXPDropShadowAdornment(IZelUnknown* boss) : CAdornmentShape(boss) {}
    int32_t GetDrawOrder() override { return kBeforeShape; }
    double GetPriority() override { return -900.0; }

    void GetPaintedBBox(IZelUnknown* item, ZelRect* out, const ZelRect& in, const ZelMatrix& m) override
    {
        if (!out)
            return;
        const Shadow s = ReadShadow(item);
        // With the guard raised or the shadow off, the box is just the incoming one transformed,
        // and XPGetPaintedBounds is not called.
        if (XPAdjustBoundsGuard(0) > 0 || s.mode == 0) {
            *out = m.TransformRect(in);
            return;
        }
        const ZelMatrix toPasteboard = InnerToPasteboardMatrix(item);
        const ZelRect painted = toPasteboard.Inverse().TransformRect(XPGetPaintedBounds(GetUIDRef(item), ZelMatrix()));
        *out = (toPasteboard * m).TransformRect(ShadowRect(painted, s));
    }
    void AddToContentInkBounds(IZelUnknown* item, ZelRect* bounds) override
    {
        const Shadow s = ReadShadow(item);
        if (!bounds || s.mode == 0)
            return;
        const ZelMatrix toPasteboard = InnerToPasteboardMatrix(item);
        // The bounds arrive in pasteboard coordinates and go through the item's inner space, where
        // ShadowRect is applied. The union keeps the original area even when a large offset moves
        // the shadow clear of it.
        const ZelRect inner = toPasteboard.Inverse().TransformRect(*bounds);
        *bounds = RectUnion(*bounds, toPasteboard.TransformRect(ShadowRect(inner, s)));
    }
    bool16 WillDraw(IZelUnknown* item, int32_t, GraphicsData* gd, int32_t) override
    {
        if (!gd || gd->GetDrawOptions().displayQuality == 0 || XPLocateDrawState(kXPMaskState, 0) >= 0)
            return kFalse;
        const Shadow s = ReadShadow(item);
        // An item with no attribute list is accepted here whatever its mode; Draw reads the mode
        // again and returns if it is 0.
        return !s.hasAttributes || s.mode != 0;
    }

    void Draw(IZelUnknown* item, int32_t pass, GraphicsData* gd, int32_t flags) override
    {
        IGraphicsPort* port = gd ? gd->GetGraphicsPort() : nullptr;
        // The shadow is painted in pass 1 only. It is also skipped while a kXPMaskState entry is
        // on the draw-state stack.
        if (pass != 1 || !port || XPLocateDrawState(kXPMaskState, 0) >= 0 || (flags & 1))
            return;
        const Shadow s = ReadShadow(item);
        if (s.mode == 0)
            return;
        BlitwellRef bwPort(PortOf(gd));
        // A null port shows nothing, so leave before the costly mask rendering.
        if (blitwell::PortGetPortType(bwPort.Get()) == kBlitwellNullPort)
            return;
        const bool printing = flags & kPrintingFlag;
        XPEffectResolution chosen;
        if (!XPChooseResolution(*gd, flags, &chosen))
            return;
        const ZelMatrix& m = gd->GetTransform();
        const double scale = std::max(m.XScale(), m.YScale());
        // A blur under half a point gets four times the resolution limit, so 72 becomes 288. This
        // is still only an upper limit: the next line keeps the result at or below the view port's
        // resolution times the larger axis scale.
        double wanted = chosen.resolution * (s.blur < 0.5 ? 4 : 1);
        double resolution = std::min(gd->GetViewPortAttributes()->GetResolution() * scale, wanted);
        const UIDRef ref = GetUIDRef(item);
        const bool cacheable = gd->GetViewPortAttributes()->AllowsCaching() && XPCanCacheItemImage(ref);
        ZelRect painted;
        // The bounds serve the pixel budget and the origin of a cached image. When neither
        // applies, as in printing without the cache, the call is spared.
        if (chosen.budget > 0 || cacheable)
            painted = XPGetPaintedBounds(ref, ZelMatrix());
        if (chosen.budget > 0) {
            const double w = painted.Width() + 4 * s.blur, h = painted.Height() + 4 * s.blur;
            // Solves (w / 72 * r) * (h / 72 * r) = budget for r; 5184 is 72 squared. A 1440 by
            // 1440 point area with a budget of 1000000 gives r = 50. Sizes of a point or less skip
            // this, which keeps the divisor away from zero.
            if (w > 1 && h > 1)
                resolution = std::min(resolution, std::sqrt(chosen.budget * 5184.0 / (w * h)));
        }
        const int32_t key = XPCacheKey(*gd);
        InterfacePtr<IImageCache> cache(cacheable ? XPQueryImageCache() : nullptr);
        // Kind 3 keeps shadow entries apart from the feather's, which use kind 4. The upper limit
        // has to include the same factor of four as above, or sharp images made for tiny blurs
        // would be rejected and removed.
        InterfacePtr<IImageCacheEntry> cached(
            cache ? XPFindCachedImage(cache, ref, 3, resolution, chosen.resolution * (s.blur < 0.5 ? 4 : 1), key) : nullptr);
        BlitwellRef image;
        ZelPoint origin{0, 0};
        int32_t width = 0, height = 0;
        if (cached) {
            // A hit may have another resolution than the one computed, and Paint scales by this
            // value, so it must come from the entry. The entry is stored without an origin, so
            // that is rebuilt from the painted bounds less the blur margin.
            resolution = cached->GetResolution();
            origin = {double(painted.left) - s.blur, double(painted.top) - s.blur};
            image = XPImageOfEntry(cached);
        } else {
            const int32_t start = XPTicks();
            XPMaskRequest request;
            request.item = ref;
            request.resolution = resolution;
            // A margin of one blur distance on each side gives the softened edge room to spread
            // beyond the silhouette.
            request.margins = {s.blur, s.blur, s.blur, s.blur};
            request.origin = &origin;
            request.gd = gd;
            request.bandThreshold = printing ? 65536 : 0;
            XPImageRef mask = XPRenderItemMask(request);
            if (!mask)
                return;
            XPRect mb;
            mask->GetBounds(&mb);
            // The destination takes the mask's size and colour space, so that the blur can write
            // pixel for pixel.
            BlitwellRef space;
            mask->GetColorSpace(&space);
            XPImageRef blurred;
            // Printing has no pixel budget, so the image grows with the item and the print
            // resolution; it is therefore created on disk, while other output uses an 8-bit memory
            // image.
            if (printing) {
                blurred = XPImageRef::Adopt(XPCreateImage(int32_t(mb.Width()), int32_t(mb.Height()), space, kPlaceOnDisk));
            } else {
                const BlitwellRect bounds{0, 0, int32_t(mb.Width()), int32_t(mb.Height())};
                BlitwellRef memory(blitwell::NewImageAlloc(bounds, space.Get(), 8));
                if (memory)
                    blurred = XPImageRef(new XPMemoryImage(memory));
            }
            if (!blurred || blurred->HasFailed())
                return;
            // Half the blur distance, converted from points to pixels: a blur of 5 points at 144
            // pixels per inch gives a radius of 5 pixels.
            const float radius = float(resolution / 72.0 * s.blur * 0.5);
            if (XPBlurMask(mask.Get(), blurred.Get(), radius, printing ? kBlurTrackBounds : 0) != kBlurOK)
                return;
            if (blurred->HasChangedBounds()) {
                XPRect changed;
                blurred->GetChangedBounds(&changed);
                // An empty changed area means the blur left nothing to paint.
                if (changed.left == changed.right || changed.top == changed.bottom)
                    return;
                // The changed bounds are in pixels and the origin is in points, so the corner is
                // divided by pixels per point: a left edge of 10 at 144 per inch moves the origin
                // by 5 points.
                origin = {double(origin.x) + changed.left / (resolution / 72.0), double(origin.y) + changed.top / (resolution / 72.0)};
            }
            blurred->GetImage(&image);
            // The elapsed ticks go in with the pixels, so the entry carries the time its rendering
            // took.
            if (cacheable && cache)
                XPStoreCachedImage(cache, ref, 3, blurred.Get(), resolution, XPTicks() - start, key);
        }
        if (!image)
            return;
        const BlitwellRect ib = blitwell::ImageGetBounds(image.Get());
        width = ib.right - ib.left;
        height = ib.bottom - ib.top;
        Paint(item, gd, s, image, origin, resolution, width, height);
    }

private:
    static void Paint(IZelUnknown* item, GraphicsData* gd, const Shadow& s, const BlitwellRef& image,
                      const ZelPoint& origin, double resolution, int32_t width, int32_t height)
    {
        IGraphicsPort* port = gd->GetGraphicsPort();
        port->GSave();
        // The order of these steps matters. Cancelling the item's own matrix gives pasteboard
        // coordinates; the origin and offset are then applied in points, and the scaling comes
        // last so that one unit equals one image pixel. At 144 per inch the scale is 0.5.
        port->Concat(InnerToPasteboardMatrix(item).Inverse());
        port->Concat(ZelMatrix::Translation(origin.x, origin.y));
        port->Concat(ZelMatrix::Translation(s.x, s.y));
        port->Concat(ZelMatrix::Scaling(72.0 / resolution, 72.0 / resolution));
        // The identity matrix suffices because the port's units are already image pixels.
        const BlitwellMatrix unit = {1, 0, 0, 1, 0, 0};
        BlitwellRef mask(blitwell::NewImageServer(image.Get(), unit));
        port->SetSoftMask(mask.Get(), ZelMatrix());
        IDataBase* db = GetDataBase(item);
        InterfacePtr<IColorData> swatch(db, s.color, IColorData::kDefaultIID);
        // With no colour set, or a colour that offers no IColorData, the shadow is filled with a
        // constant gray of 0, which is black.
        if (s.color == kInvalidUID || !swatch) {
            BlitwellRef gray(blitwell::NewColorSpaceBase(kBlitwellFamilyGray, 0, 1));
            const float black = 0;
            BlitwellRef constant(blitwell::NewConstantServer(gray.Get(), &black));
            port->SetPaintServer(constant.Get(), 0, ZelMatrix());
        } else {
            std::vector<float> components;
            // NewColorSpace also fills the components, so it has to run before SetColor reads
            // them.
            BlitwellRef space(swatch->NewColorSpace(&components));
            port->SetColor(space.Get(), components.data());
        }
        BlitwellObject context = nullptr;
        // In overprint preview the fill gets a group of its own, with the item's isolation and
        // knockout settings. The group's bounds are in image pixels, as the scaling is already in
        // force.
        if (gd->IsOverprintPreview()) {
            Utils<IXPAttributeUtils> u;
            InterfacePtr<IGraphicAttributeList> attributes(item, IGraphicAttributeList::kDefaultIID);
            bool16 isolation = kFalse, knockout = kFalse;
            if (u) {
                u->GetIsolationGroup(&isolation, attributes);
                u->GetKnockoutGroup(&knockout, attributes);
            }
            InterfacePtr<IDocument> doc(XPDocumentOf(db));
            context = XPBeginBlendContext(doc);
            port->BeginTransparencyGroup({0, 0, double(width), double(height)}, context, isolation, knockout);
            XPPassToRenderService(context);
        }
        // Opacity is stored as a percentage, so 75 becomes 0.75.
        port->SetOpacity(s.opacity * 0.01, 0);
        port->SetBlendMode(s.blend);
        port->FillRectangle(0, 0, width, height);
        // Must test the same condition as the opening above, and close the group before the
        // graphics state is restored.
        if (gd->IsOverprintPreview())
            port->EndTransparencyGroup();
        port->GRestore();
    }
};

// Reports the inks the shadow needs, read from the same attributes that Draw uses, so the two
// should be changed together.
class CXPDropShadowInkReport : public CZelImplementation<IInkReport> {
public:
    explicit CXPDropShadowInkReport(IZelUnknown* boss) : CZelImplementation(boss) {}
    void ReportInks(IZelUnknown* item, IInkCollector* collector) override
    {
        const Shadow s = ReadShadow(item);
        if (!collector || s.mode == 0)
            return;
        // These blend modes count as using all four process inks, whatever the shadow's own colour
        // is.
        if (s.blend >= 10 && s.blend <= 15)
            collector->AddCyan(), collector->AddMagenta(), collector->AddYellow(), collector->AddBlack();
        IDataBase* db = GetDataBase(item);
        InterfacePtr<IColorData> color(db, s.color, IColorData::kDefaultIID);
        // A colour that is not a spot adds nothing once the collector takes every process ink; a
        // spot colour is still reported.
        if (!color || (color->GetColorKind() != kSpotColor && collector->TakesEveryProcessInk()))
            return;
        ReportSwatchInks(db, s.color, collector, false);
    }
};

ZEL_REGISTER_IMPLEMENTATION(CXPDropShadowAdornment, kXPDropShadowAdornmentImpl)
ZEL_REGISTER_IMPLEMENTATION(CXPDropShadowInkReport, kXPDropShadowInkReportImpl)

class CXPEffectTest;
void MakeEffectTest(XPPooledBoss& boss);

namespace {
// Fills the slots of one pooled boss: the shape slot draws the shadow and the inks slot reports
// its inks.
XPBossPool gShadowPool(kXPDropShadowAdornmentBoss, [](XPPooledBoss& boss) {
    boss.Set<CXPDropShadowAdornment>(boss.shape);
    boss.Set<CXPDropShadowInkReport>(boss.inks);
    MakeEffectTest(boss);
});
IZelUnknown* CreateShadowBoss() { return gShadowPool.Create(); }
} // namespace

ZEL_REGISTER_BOSS_CREATOR(kXPDropShadowAdornmentBoss, CreateShadowBoss)

} // namespace transparency
