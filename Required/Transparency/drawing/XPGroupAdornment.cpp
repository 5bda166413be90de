// The transparency group adornment: the item (and what it holds) drawn as
// one group with its opacity, blend mode, knockout and isolation, when any
// differs from the defaults; and its ink report.
#include "Required/Transparency/drawing/XPEffectImages.h"
#include "Required/Transparency/drawing/XPPooledBoss.h"
#include "Required/Transparency/drawing/XPRenderSupport.h"

#include "Platform/Public/IDocument.h"
#include "Platform/Public/IGraphicAttributes.h"
#include "Platform/Public/IHierarchy.h"
#include "Platform/Public/InterfacePtr.h"
#include "PluginFrame/ImplementationRecord.h"
#include "Required/Transparency/interfaces/IXPAttributeUtils.h"

namespace transparency {

void MakeEffectTest(XPPooledBoss& boss);

namespace {

// Needed compares every field with its default, and both passes of CXPGroupAdornment::Draw rely on
// it to decide whether there is a group at all.
struct Group {
    int32_t blend = 0;
    double opacity = XPDefaults::kOpacity;
    bool16 knockout = kFalse, isolation = kFalse;
    bool Needed() const { return blend != 0 || !XPRealsEqual(opacity, XPDefaults::kOpacity) || knockout || isolation; }
};

// Without an attribute list or the attribute utilities the defaults come back, so Needed is false
// and the item draws with no group.
Group ReadGroup(IZelUnknown* item)
{
    Group g;
    InterfacePtr<IGraphicAttributeList> attributes(item, IGraphicAttributeList::kDefaultIID);
    Utils<IXPAttributeUtils> u;
    if (attributes && u) {
        u->GetBlendMode(&g.blend, attributes);
        u->GetOpacity(&g.opacity, attributes);
        u->GetKnockoutGroup(&g.knockout, attributes);
        u->GetIsolationGroup(&g.isolation, attributes);
    }
    return g;
}

} // namespace

// Draw works as a bracket around the item: the pass with order 1 saves the port and opens the
// group, the pass with order 256 closes the group and restores the port. Whatever is drawn between
// the two lands in the group.
class CXPGroupAdornment : public CAdornmentShape {
public:
    explicit CXPGroupAdornment(IZelUnknown* boss) : CAdornmentShape(boss) {}
    int32_t GetDrawOrder() override { return kBeforeShape | kAfterShape; }
    double GetPriority() override { return -1000.0; }

    void Draw(IZelUnknown* item, int32_t order, GraphicsData* gd, int32_t flags) override
    {
        IGraphicsPort* port = gd ? gd->GetGraphicsPort() : nullptr;
        if (!port || (order != 1 && order != 256) || (flags & 1))
            return;
        if ((flags & kPrintingFlag) && gd->GetViewPortAttributes()->Get(0x10806) != 0)
            return;
        // An item delegate (interface 0x1081a) would be asked first, and the
        // bounds of a drag's feedback (flag 0x80) replaced; this host has
        // neither delegates nor drags.
        if (gd->GetDrawOptions().displayQuality == 0)
            return;
        // While XPRenderItemMask renders this very item, its UID is in the newest mask record, and
        // the item is drawn without its own group. Other items nested in it have different UIDs
        // and still open theirs.
        const int32_t mask = XPLocateDrawState(kXPMaskState, 0);
        if (mask >= 0 && XPGetDrawState(mask)->value2 == int32_t(GetUID(item).Get()))
            return;
        // The attributes are read afresh in each pass. Both passes must reach the same answer here
        // and in the tests above, or a begin would lack its end and a save its restore.
        const Group g = ReadGroup(item);
        if (!g.Needed())
            return;
        if (order == 256) {
            port->EndTransparencyGroup();
            port->GRestore();
            return;
        }
        // Opacity is kept as a percentage and the port takes a fraction: 50 becomes 0.5.
        const float alpha = float(g.opacity * 0.01);
        const ZelRect bounds = XPGetPaintedBounds(GetUIDRef(item), InnerToPasteboardMatrix(item).Inverse());
        port->GSave();
        // Set after GSave, so that the GRestore of the closing pass undoes both, and before the
        // group begins.
        port->SetOpacity(alpha, 0);
        port->SetBlendMode(g.blend);
        InterfacePtr<IDocument> doc(XPDocumentOf(GetDataBase(item)));
        BlitwellObject space = XPBeginBlendContext(doc);
        port->BeginTransparencyGroup(bounds, space, g.isolation, g.knockout);
        // Ends the blend context once the group has been begun with it. A null space, as when
        // there is no document or colour service, is accepted and ignored.
        XPPassToRenderService(space);
    }
};

class CXPGroupInkReport : public CZelImplementation<IInkReport> {
public:
    explicit CXPGroupInkReport(IZelUnknown* boss) : CZelImplementation(boss) {}
    void ReportInks(IZelUnknown* item, IInkCollector* collector) override
    {
        InterfacePtr<IGraphicAttributeList> attributes(item, IGraphicAttributeList::kDefaultIID);
        if (!attributes || !collector)
            return;
        const Group g = ReadGroup(item);
        // Blend modes 10 to 15 inclusive report all four process inks; 9 or 16 adds none. Opacity,
        // knockout and isolation play no part in the report.
        if (g.blend >= 10 && g.blend <= 15)
            collector->AddCyan(), collector->AddMagenta(), collector->AddYellow(), collector->AddBlack();
    }
};

ZEL_REGISTER_IMPLEMENTATION(CXPGroupAdornment, kXPGroupAdornmentImpl)
ZEL_REGISTER_IMPLEMENTATION(CXPGroupInkReport, kXPGroupInkReportImpl)

namespace {
// This function runs only for a newly built boss. One taken from the free list keeps the parts it
// was given the first time, so they must not carry state from one use to the next.
XPBossPool gGroupPool(kXPGroupAdornmentBoss, [](XPPooledBoss& boss) {
    boss.Set<CXPGroupAdornment>(boss.shape);
    boss.Set<CXPGroupInkReport>(boss.inks);
    MakeEffectTest(boss);
});
IZelUnknown* CreateGroupBoss() { return gGroupPool.Create(); }
} // namespace

ZEL_REGISTER_BOSS_CREATOR(kXPGroupAdornmentBoss, CreateGroupBoss)

} // namespace transparency
