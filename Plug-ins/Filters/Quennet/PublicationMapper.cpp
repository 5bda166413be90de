// The publication mapper: page size, origin, source platform and encoding.
#include "Plug-ins/Filters/Quennet/PublicationMapper.h"

#include "Plug-ins/Filters/Quennet/ElementValues.h"

#include "Platform/Public/IDocument.h"
#include "Platform/Public/IPageSetupPrefs.h"
#include "Platform/Public/InterfacePtr.h"

#include <cmath>

namespace quennet {

namespace {

// Takes the publication's document-wide settings over into the page setup, the conversion setup
// and the driver. ComputePageBounds decides the page size from the publication's own size and the
// kind table, and Map, acting in pass 1 only, stores the result with the binding, pages per spread
// and origin when a document is opened. Platform and encoding are read when placing as well.
// Settings the element lacks mostly leave the earlier value standing, which is why PeekValue is
// asked before reading.
struct PageSize {
    int32_t kind;
    double width;
    double height;
};

// Portrait sizes in points by page-size kind: 0-6 ISO A0-A6, 7-13 ISO B0-B6,
// 14-20 JIS B0-B6, 21 Letter, 22 Legal, 23 half Letter, 24 7 x 8.5 inches,
// 25 Tabloid, 31-34 the envelope and book sizes.
constexpr PageSize kPageSizes[] = {
    {0, 2383.93700787, 3370.39370079}, {1, 1683.77952756, 2383.93700787}, {2, 1190.5511811, 1683.77952756},
    {3, 841.889763778, 1190.5511811},  {4, 595.275590551, 841.889763778}, {5, 419.527559055, 595.275590551},
    {6, 297.637795275, 419.527559055}, {7, 2834.64566929, 4008.18897638}, {8, 2004.09448819, 2834.64566929},
    {9, 1417.32283464, 2004.09448819}, {10, 1000.62992126, 1417.32283464}, {11, 708.661417323, 1000.62992126},
    {12, 498.897637795, 708.661417323}, {13, 354.330708661, 498.897637795}, {14, 2919.68503937, 4127.24409449},
    {15, 2063.62204724, 2919.68503937}, {16, 1459.84251968, 2063.62204724}, {17, 1031.81102362, 1459.84251968},
    {18, 728.503937008, 1031.81102362}, {19, 515.905511811, 728.503937008}, {20, 362.834645669, 515.905511811},
    {21, 612, 792}, {22, 612, 1008}, {23, 396, 612}, {24, 504, 612}, {25, 792, 1224},
    {31, 291.968503937, 515.905511811}, {32, 362.834645669, 532.913385827}, {33, 283.464566929, 419.527559055},
    {34, 595.275590551, 728.503937008},
};

constexpr double kLetterWidth = 612;
constexpr double kLetterHeight = 792;

// Also refuses NaN and the infinities, which would otherwise end up in the page bounds.
bool UsableLength(double v) { return std::isfinite(v) && v > 0; }

} // namespace

int32_t ComputePageBounds(const orvelle::Element* publication, ZelRect& bounds)
{
    double width = 0;
    double height = 0;
    // Width and height count only as a pair: a width of 500 without a usable height gives 612 by
    // 792, not 500 by 792.
    const bool sized = ReadRealValue(PeekValue(publication, "GetPageWidth"), width) &&
                       ReadRealValue(PeekValue(publication, "GetPageHeight"), height) && UsableLength(width) &&
                       UsableLength(height);
    if (!sized) {
        width = kLetterWidth;
        height = kLetterHeight;
    }
    // Written before the kind is looked at, so the bounds are valid on every return, including the
    // one for an unknown kind.
    bounds = ZelRect{0, 0, width, height};
    if (!PeekValue(publication, "GetPageKind"))
        return 0;
    // The fallback of -1 matches no table row, so it ends in the same result as an unknown kind.
    const int32_t kind = ReadEnum<orvelle::ValuePageKindEnum>(publication, "GetPageKind", -1);
    // The own size still decides the orientation when a kind replaces it: 800 by 500 with kind 4
    // gives 841.89 by 595.28. The fallback size is upright, so a kind without a usable size stays
    // portrait.
    const bool landscape = height + 1e-8 < width;
    // Searched by kind and not indexed, because the table has no rows for 26 to 30 and position
    // and kind part after 25.
    for (const PageSize& size : kPageSizes) {
        if (size.kind != kind)
            continue;
        bounds = landscape ? ZelRect{0, 0, size.height, size.width} : ZelRect{0, 0, size.width, size.height};
        return kind;
    }
    return -1;
}

IPageSetupPrefs* QueryPageSetup(IDataBase* db)
{
    if (!db)
        return nullptr;
    InterfacePtr<IDocument> document(db, db->GetRootUID(), IDocument::kDefaultIID);
    if (!document)
        return nullptr;
    // The document's own pointer is released on return; the caller gets the one reference to the
    // preferences.
    return static_cast<IPageSetupPrefs*>(
        QueryPreferences(IPageSetupPrefs::kDefaultIID, kDocumentPreferences, document.get()));
}

void PublicationMapper::Map(IDataBase* db, UIDRef* document, int32_t pass)
{
    (void)document;
    const orvelle::Element* element = GetElement();
    if (pass != 1 || !element)
        return;
    DriverSet& driver = GetDriver();
    ConversionSetup& setup = driver.GetConversionSetup();
    if (!driver.IsPlacing()) {
        // Without a database or document only the binding and the pages per spread are skipped;
        // page bounds and origin are still taken.
        if (InterfacePtr<IPageSetupPrefs> setupPrefs{QueryPageSetup(db)}) {
            if (PeekValue(element, "GetRightToLeftPageBinding"))
                setupPrefs->SetRightToLeftBinding(ReadBool(element, "GetRightToLeftPageBinding") ? kTrue : kFalse);
            const int32_t mode = ReadInt(element, "GetNumberOfPagesPerSpread", 0);
            // Any other mode leaves the document's pages per spread alone.
            if (mode == IPageSetupPrefs::kSingleSided || mode == IPageSetupPrefs::kFacingPages)
                setupPrefs->SetPagesPerSpread(static_cast<int16_t>(mode));
        }
        // The answered kind is not needed here; only the bounds are kept.
        ComputePageBounds(element, setup.pageBounds);
        if (const auto* origin = dynamic_cast<const orvelle::ValuePoint*>(PeekValue(element, "GetOrigin"))) {
            const orvelle::OVPoint p = origin->GetPoint();
            driver.StorePoint(ZelPoint{double(p.X()), double(p.Y())});
        }
    }
    if (PeekValue(element, "GetFilePlatform")) {
        const int32_t platform = ReadInt(element, "GetFilePlatform", 0);
        // 1 becomes index 0, 2 becomes index 1, and any other value present becomes -1. A missing
        // platform does not get this far and keeps the earlier index.
        setup.platformIndex = platform == 1 ? 0 : platform == 2 ? 1 : -1;
    }
    if (PeekValue(element, "GetFileKind")) {
        setup.encodingCode = ReadEnum<orvelle::ValueFileKindEnum>(element, "GetFileKind", 0);
        // Only these two codes choose a converter. Code 210, for example, is stored as the
        // encoding code while the converter keeps its earlier value.
        if (setup.encodingCode == 209)
            setup.encodingConverter = 1;
        else if (setup.encodingCode == 386)
            setup.encodingConverter = 2;
    }
}

} // namespace quennet
