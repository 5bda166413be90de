// What the Glyphs panel decides without its widgets: the alternates it
// lists for the text selection, the items of its Show menu for a font, the
// mode a menu index stands for, and the panel size it allows.
#pragma once

#include "Plug-ins/Text/Runeboard/GlyphGrid.h"

#include <string>
#include <vector>

namespace runeboard {

// The alternates shown for the selected characters (up to 20) and the
// selected glyph (-1 none): the glyph's and the characters' default glyphs'
// alternates (ligatures for several characters), the glyphs of the
// characters the reverse search finds for the glyph, and always the
// selected glyph of a one-character selection. List cleared first.
int32_t SelectionAlternates(const GlyphFont& font, const std::u16string& characters, int32_t glyph,
                            GlyphIDList& list);

// Show modes: 0 none, 1 alternates for the selection, 2 entire font, 4 a
// feature (3 is never set by the menu).
constexpr int32_t kShowNone = 0, kShowAlternates = 1, kShowEntireFont = 2, kShowFeature = 4;
int32_t ModeOfMenuIndex(int32_t index);
int32_t MenuIndexOfMode(int32_t mode);

// The Show menu for a font: "Alternates for Selection", "Entire Font",
// then, when the font has layout features, "-" and "<name> (<tag>)" per
// feature in the font's order (23 tags never listed; fractions, vertical,
// expert, traditional and JIS 78 forms only when the font has rules for
// them), "Access All Alternates (aalt)" last.
std::vector<std::string> ShowMenuItems(const GlyphFont& font);
// The index of the item with that text after a rebuild; "Entire Font" (1)
// when it is gone.
int32_t ReselectShowItem(const std::vector<std::string>& items, const std::string& text);
// The feature tag of an item ("Small Capitals (smcp)"): the four letters
// before its last ")"; 0 for an item without one.
int32_t TagOfShowItem(const std::string& item);

// The panel size the panel allows for a requested one: width held to
// [207, 1000], height to [102, 1000], then snapped to whole cells.
GridMetrics::PanelSize ConstrainDimensions(const GridMetrics& metrics, double width, double height,
                                           int32_t fontRowHeight, int32_t showRowHeight, int32_t selectedIndex,
                                           int32_t scroll);

} // namespace runeboard
