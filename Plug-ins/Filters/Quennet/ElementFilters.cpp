// Element filters by type code.
#include "Plug-ins/Filters/Quennet/ElementFilters.h"

#include "Platform/Orvelle/ElementClasses.h"

namespace quennet {

// The listed codes are exceptions, so an engine class not named here is driven by default.
// ElementFiltersTest repeats the same set as numbers and checks it against every engine class, so
// a change here must be made there too.
bool IsDrivenElement(const orvelle::Element* element)
{
    // Null is answered first because the type is read through the pointer.
    if (!element)
        return true;
    using namespace orvelle::EL;
    switch (element->GetElementType()) {
    case kORVCharacterAttributes:
    case kORVClippingPath:
    case kORVGradient:
    case kORVGuide:
    case kORVHyphenationAttributes:
    case kORVJustificationAttributes:
    case kORVParagraphAttributes:
    case kORVParagraphRule:
    case kORVTab:
    case kORVTabList:
    case kORVTextWrapSettings:
    case kORVTOCEntry:
    case kORVTOCEntryList:
    case kORVWarichuAttributes:
    case kORVIndexReference: return false;
    default: return true;
    }
}

bool IsNonFontElement(const orvelle::Element* element)
{
    if (!element)
        return true;
    const int32_t type = element->GetElementType();
    return type != orvelle::EL::kORVFont && type != orvelle::EL::kORVFontList;
}

} // namespace quennet
