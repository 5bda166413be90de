// The two element filters of the drivers: which elements are driven on
// their own (the rest are read by their parent's mapper), and which must
// outlive their chunk (the fonts, which later elements name).
#pragma once

#include "Platform/Orvelle/Element.h"

namespace quennet {

// False for the attribute, guide, tab, wrap, gradient and table-of-contents
// entry kinds that their parent's mapper reads; true otherwise and for null.
bool IsDrivenElement(const orvelle::Element* element);
// False for a font or a font list; true otherwise and for null.
bool IsNonFontElement(const orvelle::Element* element);

} // namespace quennet
