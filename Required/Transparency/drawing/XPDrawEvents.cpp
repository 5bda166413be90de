// The draw-event handler: at a spread's beginning it chooses the drawing
// mode of the spread (plain, a transparency group per item, overprint
// preview into separations, or a window's delegate), and around each item
// it opens and closes what the mode asks. At the highest display quality a
// spread with transparency in a CMYK blending space is drawn as one group.
#include "Required/Transparency/drawing/XPEffectImages.h"
#include "Required/Transparency/drawing/XPRenderSupport.h"

#include "Platform/Public/DataInterfaces.h"
#include "Platform/Public/ICmdUtils.h"
#include "Platform/Public/IDocument.h"
#include "Platform/Public/IGraphicAttributes.h"
#include "Platform/Public/IHierarchy.h"
#include "Platform/Public/IInks.h"
#include "Platform/Public/IPageItems.h"
#include "Platform/Public/IServiceRegistry.h"
#include "Platform/Public/ISwatches.h"
#include "Platform/Public/InterfacePtr.h"
#include "Platform/Public/MemoryPool.h"
#include "Platform/Public/Utils.h"
#include "Platform/Public/ZelImplementation.h"
#include "Platform/Win32/GlobalMemory.h"
#include "PluginFrame/ImplementationRecord.h"
#include "PluginFrame/PlugIn.h"
#include "Required/Transparency/interfaces/IFlattenerSettings.h"
#include "Required/Transparency/interfaces/IXPAttributeUtils.h"
#include "Required/Transparency/interfaces/IXPPreferences.h"

#include <algorithm>
#include <cmath>

namespace transparency {

namespace {

// Drawing events are tied together by a stack of state records and by numbered viewport
// attributes. A spread's begin event pushes a record with the chosen mode, the item events read
// that record to decide what to do, and the spread's end event undoes the spread's settings and
// pops it. In overprint mode an item pushes a record of its own, which holds the port it replaced
// and the images it draws into, and its end event paints them back. A failed overprint attempt
// rewrites the spread's mode, so later items draw plainly.
constexpr int32_t kMaxSpotInks = 10;

enum : int32_t { kModePlain = 0, kModeGroups = 1, kModeOverprint = 2, kModeDelegate = 3 };

// value1 holds the spread's UID, by which EndSpread recognises its own record, and value2 holds
// the mode, which BeginOverprint may lower to plain while the spread is being drawn. group is 1
// when a transparency group was opened around the whole spread.
struct XPSpreadState : XPDrawState {
    XPSpreadState(UID spread, int32_t mode, int32_t group) : XPDrawState(kXPSpreadState, int32_t(spread.Get()), mode), group(group) {}
    int32_t group;
};

// images is set only when the item really draws into separations, so an empty reference tells
// EndOverprint that there is nothing to paint. keptPort is the port to put back, and back maps
// image pixels to the item's inner coordinates.
struct XPOverprintRecord : XPDrawState {
    XPOverprintRecord() : XPDrawState(kXPOverprintState, 0, 0) {}
    BlitwellRef keptPort;
    BlitwellRef images;
    ZelMatrix back;
};

// A negative position means that no spread is being drawn; callers must be ready for null.
XPSpreadState* NewestSpread()
{
    const int32_t at = XPLocateDrawState(kXPSpreadState, 0);
    return at >= 0 ? static_cast<XPSpreadState*>(XPGetDrawState(at)) : nullptr;
}

// Null without a document or the utilities, which BeginSpread treats as a spread without
// transparency.
IXPDocPrefs* DocPrefsOf(IDocument* doc)
{
    Utils<IXPFlatteningUtils> utils;
    return utils && doc ? utils->QueryDocPrefs(doc) : nullptr;
}

// Narrows to float in the order a, b, c, d, tx, ty, the same order as the unit matrix {1, 0, 0, 1,
// 0, 0} in EndOverprint.
void BlitwellMatrixOf(const ZelMatrix& m, BlitwellMatrix out)
{
    const double v[6] = {m.a, m.b, m.c, m.d, m.tx, m.ty};
    for (int i = 0; i < 6; ++i)
        out[i] = float(v[i]);
}

uint64_t FreeMemory() { return std::max(win32::GetAvailPhysicalMem(), win32::GetAvailPhysicalMem()); }

IColorService* ColorService()
{
    Utils<IColorServiceUtils> utils;
    return utils ? utils->QueryColorService() : nullptr;
}

} // namespace

class CXPDrawEventServiceProvider : public CServiceProvider {
public:
    explicit CXPDrawEventServiceProvider(IZelUnknown* boss) : CServiceProvider(boss, kDrawEventHandlerService) {}
};

ZEL_REGISTER_IMPLEMENTATION(CXPDrawEventServiceProvider, kXPDrawEventServiceProviderImpl)

class CXPDrawEventHandler : public CZelImplementation<IDrawEventHandler> {
public:
    explicit CXPDrawEventHandler(IZelUnknown* boss) : CZelImplementation(boss) {}

    void Register(IDrawEventDispatcher* d) override
    {
        for (int32_t e : {kBeginItemDrawEvent, kEndItemDrawEvent, kBeginSpreadDrawEvent, kEndSpreadDrawEvent})
            d->RegisterHandler(e, this, 1);
    }
    // Has to name the same four events as Register; one missing here would leave the dispatcher
    // holding this handler for it.
    void UnRegister(IDrawEventDispatcher* d) override
    {
        for (int32_t e : {kBeginItemDrawEvent, kEndItemDrawEvent, kBeginSpreadDrawEvent, kEndSpreadDrawEvent})
            d->UnRegisterHandler(e, this);
    }
    // The handlers below use the graphics data and its port without checking them, so this test
    // has to come first. The result is kFalse on every path, also when an event was acted on.
    bool16 HandleEvent(int32_t event, DrawEventData* data) override
    {
        if (!data || !data->gd || !data->gd->GetGraphicsPort())
            return kFalse;
        switch (event) {
        case kBeginSpreadDrawEvent: BeginSpread(*data); break;
        case kEndSpreadDrawEvent: EndSpread(*data); break;
        case kBeginItemDrawEvent:
        case kEndItemDrawEvent: Item(event == kBeginItemDrawEvent, *data); break;
        default: break;
        }
        return kFalse;
    }

private:
    static void BeginSpread(DrawEventData& e)
    {
        GraphicsData& gd = *e.gd;
        const bool printing = e.flags & kPrintingFlag;
        InterfacePtr<ISpread> spread(e.object, ISpread::kDefaultIID);
        const UID uid = spread ? GetUID(e.object) : kInvalidUID;
        InterfacePtr<IDocument> doc(XPDocumentOf(GetDataBase(e.object)));
        InterfacePtr<IXPDocPrefs> prefs(DocPrefsOf(doc));
        ViewPortAttributes& vp = *gd.GetViewPortAttributes();
        const int32_t quality = gd.GetDrawOptions().displayQuality;
        // Kept as a lambda so that the spread is examined only when the cheaper conditions before
        // it have passed.
        auto transparent = [&] { return prefs && prefs->SpreadHasTransparency(uid, kTrue); };
        int32_t mode = kModePlain;
        // At quality 0 the mode stays plain on screen and in print alike, and Item then returns at
        // once.
        if (quality != 0) {
            if (printing) {
                // Only the two lowest bits of 0xa01 count, and they must equal 1: a value of 5
                // passes (5 & 3 = 1), a value of 3 does not.
                if ((vp.Get(0x10881) != 0 || (vp.Get(0xa01) & 3) == 1) && transparent())
                    mode = kModeGroups;
            } else {
                Utils<IXPFlatteningUtils> utils;
                // Overprint preview is tested before transparency, so a spread that has both is
                // drawn into separations and gets no group per item.
                if (utils && utils->IsOverprintPreviewOn(gd.GetView())) {
                    mode = kModeOverprint;
                    vp.Set(0x10804, 1);
                } else if (transparent()) {
                    // A window's delegate (interface 0x10881) would be asked
                    // first; no window here has one.
                    mode = kModeGroups;
                }
            }
        }
        int32_t group = 0;
        // Independent of the mode chosen above: a spread in overprint mode can also be wrapped in
        // this group.
        if (quality == 3 && !printing && transparent() && vp.Get(0x7c01) != 0) {
            // This blending space is fetched only to learn its family and is handed on at once;
            // the group below fetches another. Each XPBeginBlendContext in this code is matched by
            // one XPPassToRenderService.
            BlitwellObject space = XPBeginBlendContext(doc);
            const int32_t family = blitwell::ColorSpaceGetFamily(space);
            XPPassToRenderService(space);
            if (family == kBlitwellFamilyCMYK) {
                const ZelRect bounds = XPGetPaintedBounds(GetUIDRef(e.object), ZelMatrix());
                BlitwellObject blending = XPBeginBlendContext(doc);
                gd.GetGraphicsPort()->BeginTransparencyGroup(bounds, blending, 1, 0);
                XPPassToRenderService(blending);
                vp.Set(0x10805, 1);
                group = 1;
            }
        }
        // Pushed in plain mode too, so that EndSpread has a record to pop and the items of this
        // spread do not pick up the mode of an older record.
        XPPushDrawState(std::make_unique<XPSpreadState>(uid, mode, group));
    }

    static void EndSpread(DrawEventData& e)
    {
        XPSpreadState* record = NewestSpread();
        // A record of another spread is left alone, since popping it would take the mode away from
        // a spread that is still being drawn.
        if (!record || record->value1 != int32_t(GetUID(e.object).Get()))
            return;
        // The group has to be closed before the pop, because the pop removes the record that says
        // it was opened.
        if (record->group) {
            e.gd->GetGraphicsPort()->EndTransparencyGroup();
            e.gd->GetViewPortAttributes()->Set(0x10805, 0);
        }
        e.gd->GetViewPortAttributes()->Set(0x10804, 0);
        XPPopDrawState(kXPSpreadState);
    }

    static void Item(bool begins, DrawEventData& e)
    {
        XPSpreadState* record = NewestSpread();
        if (!record || record->value2 == kModePlain)
            return;
        if (record->value2 == kModeGroups) {
            // A knockout group's members are its elements: a group of its own
            // around the whole would make it their only element.
            if (!IsKnockoutGroup(e.object))
                begins ? OpenItemGroup(e) : CloseItemGroup(e);
        }
        else if (record->value2 == kModeOverprint)
            begins ? BeginOverprint(e) : EndOverprint(e);
    }

    // Only an item with children counts, so a single item with the knockout attribute still gets a
    // group of its own. Item asks this at both the beginning and the end, and the answers must
    // agree or a group would be opened without being closed.
    static bool IsKnockoutGroup(IZelUnknown* item)
    {
        InterfacePtr<IHierarchy> tree(item, IHierarchy::kDefaultIID);
        InterfacePtr<IGraphicAttributeList> attributes(item, IGraphicAttributeList::kDefaultIID);
        Utils<IXPAttributeUtils> utils;
        bool16 knockout = kFalse;
        if (tree && tree->GetChildCount() > 0 && attributes && utils)
            utils->GetKnockoutGroup(&knockout, attributes);
        return knockout != kFalse;
    }

    static void OpenItemGroup(DrawEventData& e)
    {
        ViewPortAttributes& vp = *e.gd->GetViewPortAttributes();
        vp.Set(0x16101, 1);
        // The painted bounds are taken in pasteboard coordinates, while the group is opened in
        // those of the item, hence the conversion.
        const ZelRect bounds =
            PasteboardToInner(e.object, XPGetPaintedBounds(GetUIDRef(e.object), ZelMatrix()));
        // The setting is static and shared by all pools, so the former value is kept and put back
        // after the group is opened.
        const bool was = MemoryPool::SetStaticUseTempMemory(true);
        InterfacePtr<IDocument> doc(XPDocumentOf(GetDataBase(e.object)));
        BlitwellObject space = XPBeginBlendContext(doc);
        e.gd->GetGraphicsPort()->BeginTransparencyGroup(bounds, space, 1, 0);
        XPPassToRenderService(space);
        MemoryPool::SetStaticUseTempMemory(was);
        // Counts open item groups: an item inside a group brings it from 1 to 2, and the two
        // closing calls bring it back to 0.
        vp.Set(0x10803, vp.Get(0x10803) + 1);
    }

    static void CloseItemGroup(DrawEventData& e)
    {
        ViewPortAttributes& vp = *e.gd->GetViewPortAttributes();
        vp.Set(0x16101, 0);
        e.gd->GetGraphicsPort()->EndTransparencyGroup();
        vp.Set(0x10803, vp.Get(0x10803) - 1);
    }

    static void BeginOverprint(DrawEventData& e);
    static void EndOverprint(DrawEventData& e);
};

// Separations of the item: the process image in the blending space's
// process colours and one image per spot ink of the document; the item
// draws into them through the composite port, and its end paints their
// composite back. Without memory, with more than ten spot inks, or when a
// separation cannot be made, the item draws plainly, overprint preview goes
// off for the window and a warning follows the drawing.
void CXPDrawEventHandler::BeginOverprint(DrawEventData& e)
{
    GraphicsData& gd = *e.gd;
    IGraphicsPort* port = gd.GetGraphicsPort();
    auto record = std::make_unique<XPOverprintRecord>();
    const int32_t open = XPLocateDrawState(kXPOverprintState, 0);
    // The child gets an empty record so that its own end event has something to pop and paints
    // nothing; the images stay with the parent's record.
    if (open >= 0 && static_cast<XPOverprintRecord*>(XPGetDrawState(open))->images) {
        // A child of an item drawn into separations draws into the same ones.
        XPPushDrawState(std::move(record));
        return;
    }
    const bool was = MemoryPool::SetStaticUseTempMemory(true);
    IDataBase* db = GetDataBase(e.object);
    InterfacePtr<IDocument> doc(XPDocumentOf(db));
    ZelRect area = gd.GetTransform().TransformRect(XPGetPaintedBounds(GetUIDRef(e.object), ZelMatrix()));
    // Used only when neither the port nor the view can give a clip area.
    ZelRect clip{0, 0, 1000, 1000};
    InterfacePtr<ILayoutView> view(gd.GetView(), ILayoutView::kDefaultIID);
    if (InterfacePtr<IPortClipBounds> c{port, IPortClipBounds::kDefaultIID})
        clip = c->GetClipBounds();
    else if (view)
        clip = view->GetBounds();
    area = {std::max(double(area.left), double(clip.left)), std::max(double(area.top), double(clip.top)),
            std::min(double(area.right), double(clip.right)), std::min(double(area.bottom), double(clip.bottom))};
    // Fractions are cut off: an area 100.7 wide gets 100 columns of pixels.
    const int64_t width = int64_t(std::trunc(area.Width())), height = int64_t(std::trunc(area.Height()));

    BlitwellObject blending = XPBeginBlendContext(doc);
    BlitwellRef profile(blitwell::ColorSpaceGetProfile(blending));
    BlitwellRef process(blitwell::NewColorSpaceCal(profile.Get(), 1, 1));
    XPPassToRenderService(blending);

    bool tooMany = false, ok = false;
    BlitwellRef list;
    const uint64_t free = FreeMemory();
    // Sizes in 64 bits: an area a row cannot hold is refused like one memory cannot.
    const bool fits = width > 0 && height > 0 && width <= kXPMaxMaskSide && height <= kXPMaxMaskSide;
    // The side limits are tested first, so that a negative size is not turned into a huge unsigned
    // number and the product stays within range. The check asks for 5 bytes per pixel, where a
    // four-component image at 8 bits each takes 4; an area of 1000 by 800 needs 4,000,000 free
    // bytes.
    if (fits && process && uint64_t(width * height * 5) <= free) {
        const BlitwellRect bounds{0, 0, int32_t(width), int32_t(height)};
        BlitwellRef image(blitwell::NewImageAlloc(bounds, process.Get(), 8 * blitwell::ColorSpaceGetNumComponents(process.Get())));
        if (image)
            list = BlitwellRef(blitwell::NewImageList(image.Get()));
    }
    InterfacePtr<IInkList> inks(db, doc ? doc->GetDocWorkSpace() : kInvalidUID, IInkList::kDefaultIID);
    if (list) {
        InterfacePtr<ISwatchList> swatches(inks, ISwatchList::kDefaultIID);
        InterfacePtr<IColorService> service(ColorService());
        const std::vector<UID> spots = inks ? inks->GetInkList(kSpotInks) : std::vector<UID>();
        // Ten spot inks pass and eleven do not. The flag is kept apart from ok because it selects
        // the text of the warning.
        tooMany = spots.size() > size_t(kMaxSpotInks);
        ok = !tooMany;
        for (size_t i = 0; ok && i < spots.size(); ++i) {
            // Assumed to fail until the last line of the pass, so that every break leaves ok
            // false. A document without spot inks skips the loop and goes on with the process
            // image alone.
            ok = false;
            // Free memory is read again for each plate because the plates made before have used
            // some. The check asks for 2 bytes per pixel, and a plate takes 1.
            if (uint64_t(width * height * 2) > FreeMemory())
                break;
            InterfacePtr<IInk> ink(db, spots[i], IInk::kDefaultIID);
            ZelString name;
            if (ink)
                ink->GetName(&name);
            // An ink is matched to its colour by name, so an ink without a swatch of the same name
            // ends the attempt.
            InterfacePtr<IColorData> color(db, swatches ? swatches->FindSwatch(name) : kInvalidUID, IColorData::kDefaultIID);
            if (!color || !service)
                break;
            BlitwellObject alternate = service->NewColorSpace(color->GetSpaceKind(), doc, 0, 0);
            std::vector<float> tints = color->GetAlternateTints();
            // The separation receives a bare pointer with no length, so the array must hold one
            // tint per component of the alternate space; missing tints become 0. The max keeps a
            // negative count from becoming an enormous size.
            tints.resize(size_t(std::max(0, blitwell::ColorSpaceGetNumComponents(alternate))), 0.0f);
            BlitwellRef separation(blitwell::NewColorSpaceSeparation(name.GetPlatformString().c_str(), alternate,
                                                                     tints.data(), 1, 1, float(ink->GetNeutralDensity())));
            // Released before the result is tested, so that the failing path gives it back as
            // well.
            service->ReleaseColorSpace(alternate);
            if (!separation)
                break;
            const BlitwellRect bounds{0, 0, int32_t(width), int32_t(height)};
            BlitwellRef plate(blitwell::NewImageAlloc(bounds, separation.Get(), 8));
            if (!plate || blitwell::ImageListAppend(list.Get(), plate.Get()) != 0)
                break;
            ok = true;
        }
    }
    // Reached on success and failure alike, since the code above leaves its loop with break and
    // never returns.
    MemoryPool::SetStaticUseTempMemory(was);
    BlitwellRef composite(ok ? blitwell::RasterPortNewCompositePort(list.Get()) : nullptr);
    InterfacePtr<IBlitwellPortAccess> access(port, IBlitwellPortAccess::kDefaultIID);
    if (composite && access) {
        Utils<IInkUtils> inkUtils;
        if (inkUtils && (!inkUtils->GetProcessPrintedInks(inks).empty() || !inkUtils->GetAliasedInks(inks).empty()))
            InstallBlitwellPort_ColorMapper(composite.Get(), inks, 0, 1, 1, 0, 0);
        // Leads from the item to the pasteboard, to the device and then to the images. With
        // area.left 120 and area.top 40, the device point (120, 40) lands on pixel (0, 0).
        const ZelMatrix m =
            InnerToPasteboardMatrix(e.object) * gd.GetTransform() * ZelMatrix::Translation(-double(area.left), -double(area.top));
        BlitwellMatrix fm;
        BlitwellMatrixOf(m, fm);
        blitwell::PortConcat(composite.Get(), fm);
        record->back = m.Inverse();
        // Has to be read before the next line replaces it, as EndOverprint needs it to put the
        // port back.
        record->keptPort = BlitwellRef(access->GetBlitwellPort());
        access->SetBlitwellPort(composite.Get());
        port->PortChanged();
        record->images = list;
        gd.SetOverprintPreview(true);
        gd.GetViewPortAttributes()->Set(0x16101, 1);
    } else {
        // The warning is scheduled and not run, because a dialog must not come up in the middle of
        // drawing.
        InterfacePtr<ICommand> warning(CmdUtils::CreateCommand(kXPWarningCmdBoss));
        InterfacePtr<IStringData> text(warning, IStringData::kDefaultIID);
        if (text) {
            PlugInResourceAccess resources;
            ZelString key(tooMany ? "XP_TooManySpotsOPPWarning" : "XP_CantDoOPPWarning");
            key.Translate();
            text->Set(key);
            CmdUtils::ScheduleCommand(warning);
        }
        InterfacePtr<IWindow> window(QueryLayoutWindowOfView(gd.GetView()));
        // Turning the switch off also invalidates the window's view, so the spread is drawn again
        // without the preview.
        if (InterfacePtr<IXPOverprintPreview> preview{window, IXPOverprintPreview::kDefaultIID})
            preview->SetOn(0);
        // What failed for this item fails for the next: the rest of the
        // spread draws plainly, and the user is warned once.
        if (XPSpreadState* spread = NewestSpread())
            spread->value2 = kModePlain;
    }
    // Must stay the last use of the record, which the move leaves empty.
    XPPushDrawState(std::move(record));
}

void CXPDrawEventHandler::EndOverprint(DrawEventData& e)
{
    // Goes on only when the overprint record is the newest on the stack, at position 0.
    if (XPLocateDrawState(kXPOverprintState, 0) != 0)
        return;
    auto* record = static_cast<XPOverprintRecord*>(XPGetDrawState(0));
    IGraphicsPort* port = e.gd->GetGraphicsPort();
    if (record->images) {
        InterfacePtr<IBlitwellPortAccess> access(port, IBlitwellPortAccess::kDefaultIID);
        // Taken before the kept port goes back, because the record does not hold the composite
        // port.
        BlitwellRef composite(access->GetBlitwellPort());
        DeinstallBlitwellPort_ColorMapper(composite.Get());
        // The item's own port must be back before anything is painted; otherwise the composite
        // would be drawn into the separations it is made from.
        access->SetBlitwellPort(record->keptPort.Get());
        port->PortChanged();
        const BlitwellMatrix unit = {1, 0, 0, 1, 0, 0};
        BlitwellRef server(blitwell::NewCompositeServer(record->images.Get(), unit));
        // The first image is the process image. The spot plates were made with the same bounds, so
        // its size stands for them all.
        BlitwellRef first(blitwell::ImageListGetNth(record->images.Get(), 0));
        const BlitwellRect b = blitwell::ImageGetBounds(first.Get());
        port->GSave();
        port->SetPaintServer(server.Get(), 0, ZelMatrix());
        // The rectangle is given in image pixels, and this matrix undoes the one the item was
        // drawn with, so pixel (0, 0) returns to the upper left corner of the area. The save and
        // restore keep the change from later drawing.
        port->Concat(record->back);
        port->FillRectangle(b.left, b.top, b.right, b.bottom);
        port->GRestore();
        port->SetFlatness(0.0);
        e.gd->SetOverprintPreview(false);
    }
    // Comes after the last use of record, which belongs to the stack and goes away with the pop.
    XPPopDrawState(kXPOverprintState);
    e.gd->GetViewPortAttributes()->Set(0x16101, 0);
}

ZEL_REGISTER_IMPLEMENTATION(CXPDrawEventHandler, kXPDrawEventHandlerImpl)

} // namespace transparency
