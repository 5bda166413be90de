// The tip of a glyph in the grid and the alternates pop-up: the Unicode
// value(s) that produce it, for a CJK font its code in the script's
// double-byte encoding, and the layout features involved ("Oldstyle
// Figures (onum) + Tabular Figures (tnum)").
#pragma once

#include "Plug-ins/Text/Runeboard/GlyphUtils.h"

#include <string>

namespace runeboard {

// The English name of a layout feature (the Show menu's and the tip's
// text); empty for a tag the table lacks.
std::string FeatureName(int32_t tag);
// Whether the tip names the feature (else it shows the tag alone).
bool IsRegisteredFeature(int32_t tag);
// The tag as its four letters.
std::string TagText(int32_t tag);

// The tip of glyph, from the list whose first entry is base (may be null);
// empty for a null glyph, an invalid font or the glyph -1.
std::string GlyphInfoText(const GlyphFont& font, const int32_t* base, const int32_t* glyph);

// The feature line alone.
std::string FeatureDescription(const GlyphFont& font, const int32_t* base, const int32_t* glyph);

} // namespace runeboard
