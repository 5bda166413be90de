// The engine's glyph questions of a font, the part glyph panels reach by
// ordinal: the characters of a glyph (#55), how many alternates a
// substitution feature gives a glyph (#90), the glyph of one alternate, and
// the font's layout feature tags. A composite font answers for the
// component face that draws the glyph (its glyphs offset back into the
// font's glyph space); the tags of a composite font are its first
// component's.
//
// Tags are OpenType tags as Layout.h makes them (first letter most
// significant). Safe from one thread at a time, as the faces.
#pragma once

#include "Platform/Fontrel/FontDatabase.h"

#include <cstdint>
#include <string>
#include <vector>

namespace fontrel {

// #55: the UTF-16 units of the characters the font's character map takes to
// the glyph (a character beyond the BMP as its surrogate pair), ascending,
// at most room units (a character whose units do not fit is left out).
// *count gets the units written. Answers 0, with *count 0 when the glyph
// has no character; 1 for a stale handle, a glyph outside the font or a
// null out/count.
[[nodiscard]] int32_t GlyphToChars(FontHandle font, uint32_t glyph, char16_t* out, int32_t room, int32_t* count);

// #90: *count gets the number of alternates the feature's single and
// alternate substitutions give the glyph. Answers 0 when the feature covers
// the glyph; 1 (and *count 0) when it does not, the font has no such
// feature or the handle is stale.
[[nodiscard]] int32_t CountGlyphAlternates(FontHandle font, uint32_t glyph, uint32_t tag, int32_t* count);

// The glyph the feature gives at alternate index (1 the first, as #90
// counts them) in the font's glyph space; false when there is none.
bool AlternateGlyph(FontHandle font, uint32_t glyph, uint32_t tag, int32_t index, uint32_t* out);

// The glyphs the substitution rules of the features output, ascending,
// each once (a composite font's first component's); false when none of the
// features is in the font.
bool FeatureOutputGlyphs(FontHandle font, const std::vector<uint32_t>& tags, std::vector<uint32_t>* out);

// The one-glyph substitution rules that output the glyph (Layout.h's
// RulesProducing), input glyphs in the font's glyph space; empty for a
// stale handle. A composite font answers for the glyph's component.
struct GlyphSourceRule {
    uint32_t tag = 0;
    uint32_t input = 0;
    int32_t index = 1;
};
std::vector<GlyphSourceRule> FindGlyphRules(FontHandle font, uint32_t glyph);

// The glyph one glyph becomes under the features at once (each on); false
// when the result is not one glyph or the handle is stale.
bool ShapeGlyphWith(FontHandle font, uint32_t glyph, const std::vector<uint32_t>& tags, uint32_t* out);

// The glyph's name in its face ("charstringnames"); empty when the face
// names none.
std::string GlyphNameOf(FontHandle font, uint32_t glyph);

// The font's layout feature tags in its tables' order, each once; empty for
// a font without layout tables or a stale handle.
std::vector<uint32_t> FontFeatureTags(FontHandle font);

} // namespace fontrel
