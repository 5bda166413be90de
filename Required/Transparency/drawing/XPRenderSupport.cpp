/*
 * Supports effect drawing with a stack of state records, a mask renderer and helpers for blending,
 * caching and redraws. The mask renderer measures an item, draws it band by band into a 16-bit
 * gray working image and copies one byte of each pixel into an 8-bit mask. During each band's
 * drawing it keeps a mask record on the stack, which adornments look up to leave out their own
 * effect. A blend context begun here has to be handed back through XPPassToRenderService.
 */
#include "Required/Transparency/drawing/XPRenderSupport.h"

#include "Platform/Public/IDocument.h"
#include "Platform/Public/IGraphicAttributes.h"
#include "Platform/Public/IHierarchy.h"
#include "Platform/Public/IInks.h"
#include "Platform/Public/IPageItems.h"
#include "Platform/Public/ISwatches.h"
#include "Platform/Public/InterfacePtr.h"
#include "Platform/Win32/System.h"
#include "PluginFrame/PlugIn.h"
#include "Required/Transparency/effects/XPCreateImage.h"
#include "Required/Transparency/effects/XPMemoryImage.h"
#include "Required/Transparency/interfaces/IXPDocPrefs.h"
#include "Required/Transparency/interfaces/IXPPreferences.h"

#include <cmath>
#include <cstring>
#include <vector>

namespace transparency {

namespace {

std::vector<std::unique_ptr<XPDrawState>>& Stack()
{
    static std::vector<std::unique_ptr<XPDrawState>> stack;
    return stack;
}

int32_t gBoundsGuard = 0;
int32_t gCacheVisits = 0; // the depth counter of XPCanCacheItemImage's walk

constexpr int32_t kMaxCacheVisits = 16;
constexpr int64_t kBandBytes = 0x200000;

BlitwellRef Gray()
{
    return BlitwellRef(blitwell::NewColorSpaceBase(kBlitwellFamilyGray, 0, 1));
}

int64_t PixelsFor(double resolution, double points)
{
    // Truncates to whole pixels, then rounds up to a multiple of 4: 101.5 points at 72 per inch
    // give 101, then 104. The negated comparison also catches NaN, and -1 makes the caller give
    // up.
    const double v = std::trunc(resolution * points / 72.0);
    if (!(v >= 0) || v > double(INT32_MAX))
        return -1;
    return (int64_t(v) + 3) / 4 * 4;
}

bool CanCache(const UIDRef& item)
{
    // Counts every item visited in the walk and is never lowered on return, so the limit is on the
    // total, not on nesting. A group with 16 children makes 17 visits and is refused.
    if (++gCacheVisits > kMaxCacheVisits)
        return false;
    Utils<IPageItemUtils> utils;
    if (!item.GetDataBase() || item.GetUID() == kInvalidUID || !utils || utils->IsDrawnLive(item) ||
        utils->IsBeingEdited(item))
        return false;
    if (utils->IsLeaf(item)) {
        InterfacePtr<IGraphicAttributeList> attributes(item, IGraphicAttributeList::kDefaultIID);
        if (attributes) {
            Utils<IGraphicStyleUtils> styles;
            InterfacePtr<IZelUnknown> renderer(styles ? styles->QueryFillRenderer(attributes->GetAttributes()) : nullptr);
            InterfacePtr<ISwatchReference> service(renderer, ISwatchReference::kDefaultIID);
            // A leaf whose fill renderer refers to a swatch is accepted at once. Any other leaf
            // goes on to the child walk below, which accepts it if it has no children.
            const int32_t check = !renderer ? 1 : (service && service->GetReferenceUID() != kInvalidUID ? 0 : 1);
            if (check == 0)
                return true;
        }
    }
    InterfacePtr<IHierarchy> tree(item, IHierarchy::kDefaultIID);
    // Without a hierarchy the loop starts at -1 and is skipped. One refused descendant refuses the
    // whole item.
    for (int32_t i = tree ? tree->GetChildCount() - 1 : -1; i >= 0; --i)
        if (!CanCache(UIDRef(item.GetDataBase(), tree->GetChildUID(i))))
            return false;
    return true;
}

IColorService* QueryRenderService()
{
    Utils<IColorServiceUtils> utils;
    return utils ? utils->QueryColorService() : nullptr;
}

} // namespace

void XPPushDrawState(std::unique_ptr<XPDrawState> record)
{
    if (record)
        Stack().push_back(std::move(record));
}

int32_t XPPopDrawState(int32_t kind)
{
    auto& s = Stack();
    if (s.empty())
        return 0;
    // Only the newest record can go. With a feather record (6) above a mask record (4), popping 4
    // returns 6 and removes nothing.
    if (s.back()->kind != kind)
        return s.back()->kind;
    s.pop_back();
    return 0;
}

XPDrawState* XPGetDrawState(int32_t n)
{
    auto& s = Stack();
    // Position 0 is the last element of the vector; with three records, position 2 is element 0.
    return n >= 0 && size_t(n) < s.size() ? s[s.size() - 1 - size_t(n)].get() : nullptr;
}

int32_t XPLocateDrawState(int32_t kind, int32_t start)
{
    if (start < 0)
        return -1;
    // The null past the oldest record ends the search. To find the next match, call again with the
    // found position plus 1.
    for (int32_t n = start; XPDrawState* r = XPGetDrawState(n); ++n)
        if (r->kind == kind)
            return n;
    return -1;
}

int32_t XPAdjustBoundsGuard(int32_t delta)
{
    gBoundsGuard += delta;
    return gBoundsGuard;
}

ZelRect XPGetPaintedBounds(const UIDRef& item, const ZelMatrix& matrix)
{
    InterfacePtr<IGeometry> geometry(item, IGeometry::kDefaultIID);
    if (!geometry)
        return {};
    // The guard is raised for just the length of the query, so code reached from GetPaintedBBox
    // can detect it; XPAdjustBoundsGuard(0) reads it unchanged.
    XPAdjustBoundsGuard(1);
    const ZelRect r = geometry->GetPaintedBBox(matrix);
    XPAdjustBoundsGuard(-1);
    return r;
}

int32_t XPDataBaseValue(IDataBase* db) { return db ? db->GetValue32() : 0; }

XPImageRef XPRenderItemMask(const XPMaskRequest& req)
{
    InterfacePtr<IGeometry> drawing(req.item, IGeometry::kDefaultIID);
    if (!drawing || !(req.resolution > 0))
        return {};
    ZelRect b = XPGetPaintedBounds(req.item, req.matrix);
    b = {ZelReal(double(b.left) - double(req.margins.left)), ZelReal(double(b.top) - double(req.margins.top)),
         ZelReal(double(b.right) + double(req.margins.right)), ZelReal(double(b.bottom) + double(req.margins.bottom))};
    // Written before the size checks, so the caller gets an origin even when the mask comes back
    // empty. It includes the left and top margins.
    if (req.origin)
        *req.origin = {b.left, b.top};
    const int64_t w = PixelsFor(req.resolution, b.Width()), h = PixelsFor(req.resolution, b.Height());
    // Sizes are 64-bit; one that a row or a side cannot hold draws nothing.
    if (w <= 0 || h <= 0 || w > kXPMaxMaskSide || h > kXPMaxMaskSide)
        return {};
    const BlitwellRef gray = Gray();
    // A threshold below 1 turns banding off. For example, 4000 x 3000 pixels with a threshold of
    // 10,000,000 are banded: 0x200000 / 4000 gives 524 rows, so five full bands and a last one of
    // 380.
    const bool banded = req.bandThreshold >= 1 && w * h >= req.bandThreshold;
    int64_t bandRows = banded ? std::min<int64_t>(kBandBytes / w, h) : h;
    XPImageRef mask;
    if (banded) {
        mask = XPImageRef::Adopt(XPCreateImage(int32_t(w), int32_t(h), gray, kPlaceOnDisk));
    } else {
        const BlitwellRect bounds{0, 0, int32_t(w), int32_t(h)};
        BlitwellRef image(blitwell::NewImageAlloc(bounds, gray.Get(), 8));
        if (image)
            mask = XPImageRef(new XPMemoryImage(image));
    }
    if (!mask || mask->HasFailed())
        return {};
    BlitwellRef working;
    // If the working image can't be allocated, the band is halved until it fits: 524, 262, 131 and
    // so on. This applies to unbanded masks too, which then are also drawn in several passes. At 0
    // rows the loop gives up.
    while (!working && bandRows >= 1) {
        const BlitwellRect bounds{0, 0, int32_t(w), int32_t(bandRows)};
        working = BlitwellRef(blitwell::NewImageAlloc(bounds, gray.Get(), 16));
        if (!working)
            bandRows /= 2;
    }
    if (!working)
        return {};
    const ZelMatrix toPasteboard = InnerToPasteboardMatrix(InterfacePtr<IZelUnknown>(req.item, IID_IZELUNKNOWN));
    auto* rows = static_cast<uint8_t*>(blitwell::ImageGetBaseAddress(working.Get()));
    const int32_t rowBytes = blitwell::ImageGetRowBytes(working.Get());
    const int32_t flags = 4096 | (XPIsItemInCurrentDatabase(req.item) ? 512 : 0);
    std::vector<uint8_t> band(size_t(w) * size_t(bandRows));
    for (int64_t first = 0; first < h; first += bandRows) {
        const int64_t n = std::min(bandRows, h - first);
        // The working image is reused, so coverage left from the band before would otherwise show
        // in this one.
        std::memset(rows, 0, size_t(rowBytes) * size_t(bandRows));
        // A fresh offscreen per band: it starts from the cleared rows.
        InterfacePtr<IOffscreen> offscreen(CreateObjectTyped<IOffscreen>(kOffscreenBoss));
        if (!offscreen || !offscreen->CreateOverImage(working.Get()))
            return {};
        offscreen->SetDrawingSettings(req.item.GetDataBase(), req.resolution, req.gd);
        if (GraphicsData* gd = offscreen->GetGraphicsData())
            gd->GetViewPortAttributes()->Set(0x10801, 1); // drawing knows it renders a transparency mask
        // The middle factors move the top left of the bounds to zero, scale points to pixels (by 2
        // at 144 per inch) and shift up by the rows already done. That shift comes after the
        // scaling because first counts pixel rows.
        const ZelMatrix m = toPasteboard * req.matrix * ZelMatrix::Translation(-double(b.left), -double(b.top)) *
                            ZelMatrix::Scaling(req.resolution / 72.0, req.resolution / 72.0) *
                            ZelMatrix::Translation(0, -double(first)) * toPasteboard.Inverse();
        // CXPGroupAdornment::Draw finds this record and skips the item's own group. It must be
        // popped straight after DrawItem, before any return, or later ordinary drawing of the item
        // would skip its group as well.
        XPPushDrawState(std::make_unique<XPDrawState>(kXPMaskState, XPDataBaseValue(req.item.GetDataBase()),
                                                      int32_t(req.item.GetUID().Get())));
        offscreen->DrawItem(req.item, m, {0, 0, double(w), double(n)}, flags);
        XPPopDrawState(kXPMaskState);
        for (int64_t y = 0; y < n; ++y) {
            const uint8_t* from = rows + size_t(y) * size_t(rowBytes);
            uint8_t* to = band.data() + size_t(y) * size_t(w);
            for (int64_t x = 0; x < w; ++x) {
                // A working pixel takes two bytes, and the second is the coverage. For a hard mask
                // any coverage counts in full, so 1 becomes 255.
                const uint8_t coverage = from[2 * x + 1];
                to[x] = (req.flags & 1) ? (coverage ? 255 : 0) : coverage;
            }
        }
        if (mask->WriteRows({0, int32_t(first), int32_t(w), int32_t(first + n)}, band.data()) != 0)
            return {};
    }
    return mask;
}

bool XPCanCacheItemImage(const UIDRef& item)
{
    // Reset for each query, since the walk only ever adds to the counter.
    gCacheVisits = 0;
    return CanCache(item);
}

BlitwellObject XPBeginBlendContext(IDocument* document)
{
    if (!document)
        return nullptr;
    InterfacePtr<IXPPreferences> prefs(
        static_cast<IXPPreferences*>(QueryPreferences(IID_IXPPREFERENCES, kDocumentPreferences, document)));
    InterfacePtr<IColorService> service(QueryRenderService());
    if (!service)
        return nullptr;
    // Without preferences the document is treated as CMYK with the value 22. Every blending space
    // but RGB passes 1.
    const int32_t space = prefs ? prefs->GetBlendingSpace() : kBlendingSpaceCMYK;
    return service->BeginBlendContext(document, space != kBlendingSpaceRGB ? 1 : 0, prefs ? prefs->GetXPInteger() : 22);
}

void XPPassToRenderService(BlitwellObject space)
{
    // Lets callers pass on the result of XPBeginBlendContext without testing it.
    if (!space)
        return;
    InterfacePtr<IColorService> service(QueryRenderService());
    if (service)
        service->EndBlendContext(space);
}

int32_t XPQueryItemTransparencyData(const UIDRef& item)
{
    InterfacePtr<IGeometry> pageItem(item, IGeometry::kDefaultIID);
    if (!pageItem)
        return 0;
    InterfacePtr<IAdornmentList> adornments(item, IAdornmentList::kDefaultIID);
    InterfacePtr<IZelUnknown> boss(item, IID_IZELUNKNOWN);
    bool any = false;
    for (int32_t i = 0; adornments && i < adornments->CountAdornments(); ++i) {
        InterfacePtr<IXPEffectTest> test(CreateObjectTyped<IXPEffectTest>(adornments->GetNthAdornment(i)));
        if (!test)
            continue;
        any = true;
        if (int32_t active = test->IsEffectActive(boss))
            return active;
    }
    if (any)
        return 0;
    // The item's own test is asked only when no adornment offers one. If adornments offer tests
    // and all are inactive, the answer is 0 without coming here.
    InterfacePtr<IXPEffectTest> own(item, IID_IXPITEMTRANSPARENCY);
    return own ? own->IsEffectActive(boss) : 0;
}

void XPInvalidateItemsInViews(const UIDList& items)
{
    for (int32_t i = 0; i < items.Length(); ++i)
        if (InterfacePtr<IGeometry> g{items.GetRef(i), IGeometry::kDefaultIID})
            g->Invalidate();
}

void XPInvalidateDocumentViews(IDataBase* document)
{
    InterfacePtr<IWindowList> windows(document, document ? document->GetRootUID() : kInvalidUID, IWindowList::kDefaultIID);
    Utils<IFrontDocUtils> front;
    for (int32_t i = 0; windows && front && i < windows->CountWindows(); ++i) {
        InterfacePtr<IWindow> window(windows->QueryNthWindow(i));
        XPInvalidateItemsInViews(front->GetVisibleItems(window));
    }
}

UID XPGetHierarchyUID(const UIDRef& item)
{
    InterfacePtr<IHierarchy> tree(item, IHierarchy::kDefaultIID);
    return tree ? GetUID(tree) : kInvalidUID;
}

bool XPIsItemInCurrentDatabase(const UIDRef& item)
{
    Utils<IFrontDocUtils> front;
    // The item's database is tested first, because a null one would otherwise match a front
    // document that has no database.
    return front && item.GetDataBase() && front->GetFrontDocumentRef().GetDataBase() == item.GetDataBase();
}

IDocument* XPDocumentOf(IDataBase* db)
{
    return static_cast<IDocument*>(InstantiateOrNil(db, db ? db->GetRootUID() : kInvalidUID, IDocument::kDefaultIID));
}

IImageCache* XPQueryImageCache()
{
    InterfacePtr<ISession> session(gPlugInHost, ISession::kDefaultIID);
    return session ? static_cast<IImageCache*>(session->QueryWorkspace(IImageCache::kDefaultIID)) : nullptr;
}

// The result is truncated: 1000 milliseconds give 59.99988, hence 59. Even the largest 32-bit tick
// count gives about 257.7 million, which fits, but the value drops back to 0 when the tick count
// wraps.
int32_t XPTicks() { return int32_t(double(win32::GetTickCount()) * 0.05999988000024); }

} // namespace transparency
