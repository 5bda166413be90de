// The Glyphs panel's font knowledge: the glyph lists it shows (the whole
// font, known ligatures and fractions, a feature's glyphs), the alternates
// of a glyph, whether a glyph has any, a glyph's character, and the size a
// cell draws a font at. All of it goes through the font engine by handle
// (Platform/Fontrel/GlyphRuns.h, GlyphSets.h, CMaps.h); a failing engine
// call counts as no glyph for that entry and nothing reports an error.
#pragma once

#include "Plug-ins/Text/Runeboard/GlyphLists.h"

#include "Platform/Fontrel/FontDatabase.h"

#include <cstdint>
#include <vector>

class IZelFont;

namespace runeboard {

// Writing scripts and technologies as the font reports them.
constexpr int32_t kScriptRoman = 0;
constexpr int32_t kScriptJapanese = 1;
constexpr int32_t kScriptTradChinese = 2;
constexpr int32_t kScriptKorean = 3;
constexpr int32_t kScriptSimpChinese = 25;
constexpr int32_t kTechnologyCID = 3;
constexpr int32_t kTechnologyComposite = 4;

bool IsCJKScript(int32_t script);

// What the panel asks of a font, read once from the host's font object (or
// from the engine's dictionary by handle): engine handle, script,
// technology, missing glyph, glyph count and the layout feature tags in the
// font's order (GlyphTag form).
struct GlyphFont {
    fontrel::FontHandle handle = 0;
    int32_t script = kScriptRoman;
    int32_t technology = 1;
    int32_t missingGlyph = 0;
    int32_t numGlyphs = 0;
    std::vector<int32_t> featureTags;

    static GlyphFont FromZelFont(IZelFont* font); // an empty font (handle 0) for null
    static GlyphFont FromEngine(fontrel::FontHandle handle);
    bool HasFeature(int32_t tag) const;
    bool IsValid() const { return handle != 0; }
};

// The character of a glyph, 0 when it has none. A private-use character
// (U+E000..U+F8FF) never counts: the result is then 0 and *privateUse (when
// given; always reset to 0 first) gets it.
char16_t GlyphToCharacter(const GlyphFont& font, int32_t glyph, char16_t* privateUse);

// The default glyph of a character (-1 when the font has none or the
// engine fails).
int32_t CharacterToGlyph(const GlyphFont& font, char16_t character);

// The whole font, the list cleared first; the count. A CID-keyed font of a
// CJK script with a native encoding the engine knows (Shift-JIS, Big Five)
// is walked in encoding order, lead byte by lead byte (at most 256 mapping
// calls), keeping glyphs that are not the missing glyph and have a
// character; a composite font by its components in order; any other font
// lists every glyph index but the missing glyph.
int32_t FontGlyphs(const GlyphFont& font, GlyphIDList& list);

// The glyphs of fixed character sets, each above 0 once, in set order.
int32_t KnownLigatures(const GlyphFont& font, GlyphIDList& list);
int32_t KnownFractions(const GlyphFont& font, GlyphIDList& list);

// The glyph the feature gives the glyph at alternate index (1 the first);
// -1 when none.
int32_t ShapeGlyph(const GlyphFont& font, int32_t glyph, int32_t tag, int32_t index);
// The number of alternates the feature gives the glyph; -1 when the
// feature does not cover it.
int32_t CountAlternates(const GlyphFont& font, int32_t glyph, int32_t tag);

// Whether the glyph has alternates under the tag ('aalt' when null); when
// the question fails under 'aalt', any other feature covering the glyph
// with an alternate answers true.
bool HasAlternates(const GlyphFont& font, int32_t glyph, const int32_t* tag);

// The alternates of glyphs[0] (n == 1) or the ligatures of the run (n > 1),
// appended unique to list (not cleared); the list's count. 0 when n is 0
// or above 19, or for a CJK CID-keyed font.
int32_t FeatureAlternates(const GlyphFont& font, const int32_t* glyphs, int32_t n, GlyphIDList& list);

// The glyphs a substitution feature produces (its rules' outputs), once
// each, list cleared first; the count.
int32_t FeatureGlyphs(const int32_t* tags, int32_t tagCount, const GlyphFont& font, GlyphIDList& list);
// Whether the features have any rule with an output (a menu's test).
bool FeatureHasRules(const int32_t* tags, int32_t tagCount, const GlyphFont& font);

// The point size and baseline offset a cell of cellSize points draws the
// font at, from its bounding box (em units, y up): size = (cell - 8) /
// max(height, width) but at least cell / 2 (also for an empty box);
// baseline = 4 - bottom x size.
void CellFontSize(double left, double bottom, double right, double top, double cellSize, double* size,
                  double* baseline);

} // namespace runeboard
