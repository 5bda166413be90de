// The SDK's ink helpers: the walk collector that gathers a drawing's inks,
// and the colour mapper through the host's ink utilities.
#include "Platform/Public/IInks.h"

#include "Platform/Public/IGraphicAttributes.h"
#include "Platform/Public/IHierarchy.h"
#include "Platform/Public/IPageItems.h"
#include "Platform/Public/ISwatches.h"
#include "Platform/Public/InterfacePtr.h"
#include "Platform/Public/Utils.h"

namespace {

// Gathers inks item by item during a walk: the fill's first, then those of each adornment that can
// report inks, all into the collector that the ink data holds. NewInkResourceCollector makes it
// and DeleteInkResourceCollector frees it.
class InkResourceCollector final : public CItemCollector {
public:
    InkResourceCollector(const ZelRect& bounds, IInkResourceData* data) : m_bounds(bounds), m_data(data) {}

    bool Visit(IZelUnknown* item, const ZelMatrix& m) override
    {
        // With no data or no collector there is nowhere to report to, and this is the one case
        // that answers false; an item skipped below still answers true.
        IInkCollector* collector = m_data ? m_data->GetCollector() : nullptr;
        if (!collector)
            return false;
        // Empty bounds turn the area test off, so every visited item reports. Otherwise an item is
        // skipped when its painted box, carried through m, misses the bounds; one without geometry
        // is still reported.
        if (!RectIsEmpty(m_bounds)) {
            InterfacePtr<IGeometry> geometry(item, IGeometry::kDefaultIID);
            if (geometry && !RectsIntersect(geometry->GetPaintedBBox(m), m_bounds))
                return true;
        }
        ReportFill(item, collector);
        InterfacePtr<IAdornmentList> adornments(item, IAdornmentList::kDefaultIID);
        for (int32_t i = 0; adornments && i < adornments->CountAdornments(); ++i) {
            InterfacePtr<IInkReport> report(CreateObjectTyped<IInkReport>(adornments->GetNthAdornment(i)));
            if (report)
                report->ReportInks(item, collector);
        }
        return true;
    }

private:
    static void ReportFill(IZelUnknown* item, IInkCollector* collector)
    {
        InterfacePtr<IGraphicAttributeList> attributes(item, IGraphicAttributeList::kDefaultIID);
        if (!attributes)
            return;
        InterfacePtr<ISwatchReference> fill(
            static_cast<ISwatchReference*>(attributes->QueryAttribute(kFillColorAttrBoss, ISwatchReference::kDefaultIID)));
        // The true makes a fill in a space other than CMYK count as all four process inks.
        if (fill)
            ReportSwatchInks(GetDataBase(item), fill->GetReferenceUID(), collector, true);
    }

    ZelRect m_bounds;
    // Borrowed and never released here, so it must outlive the collector.
    IInkResourceData* m_data;
};

} // namespace

void ReportSwatchInks(IDataBase* db, UID swatch, IInkCollector* collector, bool otherSpacesAsProcess)
{
    InterfacePtr<IColorData> color(db, swatch, IColorData::kDefaultIID);
    if (!color || !collector)
        return;
    // Spot colours are settled before the components are looked at: one whose name has no ink in
    // the list adds nothing and does not fall back to process inks.
    if (color->GetColorKind() == kSpotColor) {
        InterfacePtr<ISwatchColor> named(db, swatch, ISwatchColor::kDefaultIID);
        Utils<ISwatchListUtils> lists;
        InterfacePtr<ISwatchList> list(lists ? lists->QuerySwatchList(db) : nullptr);
        InterfacePtr<IInkList> inks(list, IInkList::kDefaultIID);
        const UID ink = inks && named ? inks->FindInk(named->GetSwatchName()) : kInvalidUID;
        if (ink != kInvalidUID)
            collector->AddInk(ink);
        return;
    }
    if (color->GetSpaceKind() != kColorSpaceKindCMYK) {
        if (otherSpacesAsProcess) // light becomes all four inks
            collector->AddCyan(), collector->AddMagenta(), collector->AddYellow(), collector->AddBlack();
        return;
    }
    // The tolerance keeps rounding residue from counting as ink: components 0, 0.4, 1 and 1e-9 add
    // magenta and yellow only.
    if (color->GetComponent(0) > 1e-8)
        collector->AddCyan();
    if (color->GetComponent(1) > 1e-8)
        collector->AddMagenta();
    if (color->GetComponent(2) > 1e-8)
        collector->AddYellow();
    if (color->GetComponent(3) > 1e-8)
        collector->AddBlack();
}

CItemCollector* NewInkResourceCollector(const ZelRect& bounds, IInkResourceData* data, IItemWalker*)
{
    return new InkResourceCollector(bounds, data);
}

void DeleteInkResourceCollector(CItemCollector* collector) { delete collector; }

void InstallBlitwellPort_ColorMapper(BlitwellObject port, IInkList* inks, int32_t a, int32_t b, int32_t c, int32_t d,
                                     int32_t e)
{
    Utils<IInkUtils> utils;
    // Without the host's ink utilities the port is left as it was, and the caller is not told.
    if (utils)
        utils->InstallColorMapper(port, inks, a, b, c, d, e);
}

void DeinstallBlitwellPort_ColorMapper(BlitwellObject port)
{
    Utils<IInkUtils> utils;
    if (utils)
        utils->RemoveColorMapper(port);
}
