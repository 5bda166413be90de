/*
 * Resolves a glyph of a font to the face that draws it and that face's layout engine, asks the
 * engine in the face's own glyph numbers, and turns any glyphs in the answer back into the font's
 * numbers. For a composite font the way back goes through the component the asked glyph belongs
 * to, so an answer stays within that component's block. Questions about the font as a whole start
 * from glyph 0. Nothing is kept here between calls: each one looks the face up again, and a failed
 * lookup becomes the function's failure answer.
 */
#include "Platform/Fontrel/GlyphSets.h"

#include "Platform/Fontrel/Face.h"
#include "Platform/Fontrel/Layout.h"

namespace fontrel {

namespace {

// The face drawing the glyph and its layout engine; null when either is
// missing.
const LayoutEngine* EngineOf(FontHandle font, uint32_t glyph, uint32_t* faceGlyph)
{
    const Face* face = FaceOfGlyph(font, glyph, faceGlyph);
    // The bound keeps glyph numbers past the face's last glyph from reaching the engine. The face
    // is tested first, since its glyph count is needed for the comparison.
    if (!face || *faceGlyph >= uint32_t(face->GlyphCount()))
        return nullptr;
    return face->Layout();
}

// A face glyph back in the font's glyph space (a composite font's blocks).
uint32_t ToFontGlyph(FontHandle font, uint32_t fontGlyph, uint32_t faceGlyph)
{
    // A negative component marks a font that is not composite, where face and font numbers are the
    // same. Otherwise fontGlyph only selects the component; the number converted is faceGlyph.
    const int32_t component = ComponentOfGlyph(font, fontGlyph);
    return component < 0 ? faceGlyph : FontGlyphOfComponentGlyph(font, component, faceGlyph);
}

} // namespace

int32_t GlyphToChars(FontHandle font, uint32_t glyph, char16_t* out, int32_t room, int32_t* count)
{
    if (!out || !count)
        return 1;
    *count = 0;
    uint32_t faceGlyph = 0;
    const LayoutEngine* engine = EngineOf(font, glyph, &faceGlyph);
    if (!engine)
        return 1;
    std::vector<char32_t> characters;
    engine->CharactersOfGlyph(faceGlyph, &characters);
    const bool composite = ComponentOfGlyph(font, glyph) >= 0;
    for (char32_t c : characters) {
        // A composite font's component may draw characters that a later
        // component takes over: only those the font maps to this glyph count.
        if (composite && GlyphForChar(font, c) != glyph)
            continue;
        const int32_t units = c > 0xffff ? 2 : 1;
        // Room is checked for the whole character, so half a surrogate pair is never written.
        // Running out of room still answers 0.
        if (*count + units > room)
            continue;
        if (units == 1) {
            out[(*count)++] = char16_t(c);
        } else {
            // U+20B9F gives v = 0x10B9F: the high ten bits, 0x42, make 0xD842 and the low ten,
            // 0x39F, make 0xDF9F.
            const char32_t v = c - 0x10000;
            out[(*count)++] = char16_t(0xd800 + (v >> 10));
            out[(*count)++] = char16_t(0xdc00 + (v & 0x3ff));
        }
    }
    return 0;
}

int32_t CountGlyphAlternates(FontHandle font, uint32_t glyph, uint32_t tag, int32_t* count)
{
    if (!count)
        return 1;
    *count = 0;
    uint32_t faceGlyph = 0;
    const LayoutEngine* engine = EngineOf(font, glyph, &faceGlyph);
    if (!engine)
        return 1;
    std::vector<uint32_t> alternates;
    if (!engine->GlyphAlternates(faceGlyph, tag, &alternates))
        return 1;
    *count = static_cast<int32_t>(alternates.size());
    return 0;
}

bool AlternateGlyph(FontHandle font, uint32_t glyph, uint32_t tag, int32_t index, uint32_t* out)
{
    uint32_t faceGlyph = 0;
    const LayoutEngine* engine = EngineOf(font, glyph, &faceGlyph);
    if (!engine || !out || index < 1)
        return false;
    std::vector<uint32_t> alternates;
    // The answer needs no check: an uncovered glyph leaves the list empty, so the size test below
    // refuses every index.
    engine->GlyphAlternates(faceGlyph, tag, &alternates);
    if (size_t(index) > alternates.size())
        return false;
    *out = ToFontGlyph(font, glyph, alternates[size_t(index) - 1]);
    return true;
}

bool FeatureOutputGlyphs(FontHandle font, const std::vector<uint32_t>& tags, std::vector<uint32_t>* out)
{
    out->clear();
    uint32_t faceGlyph = 0;
    const Face* face = FaceOfGlyph(font, 0, &faceGlyph);
    const LayoutEngine* engine = face ? face->Layout() : nullptr;
    if (!engine || !engine->FeatureOutputs(tags, out))
        return false;
    for (uint32_t& g : *out)
        g = ToFontGlyph(font, 0, g);
    return true;
}

std::vector<GlyphSourceRule> FindGlyphRules(FontHandle font, uint32_t glyph)
{
    std::vector<GlyphSourceRule> rules;
    uint32_t faceGlyph = 0;
    const LayoutEngine* engine = EngineOf(font, glyph, &faceGlyph);
    if (!engine)
        return rules;
    std::vector<LayoutEngine::GlyphRule> found;
    engine->RulesProducing(faceGlyph, &found);
    // The index passes through unchanged, because it counts the same list AlternateGlyph reads.
    for (const LayoutEngine::GlyphRule& rule : found)
        rules.push_back({rule.tag, ToFontGlyph(font, glyph, rule.input), rule.index});
    return rules;
}

bool ShapeGlyphWith(FontHandle font, uint32_t glyph, const std::vector<uint32_t>& tags, uint32_t* out)
{
    uint32_t faceGlyph = 0;
    const LayoutEngine* engine = EngineOf(font, glyph, &faceGlyph);
    if (!engine || !out)
        return false;
    std::vector<std::pair<uint32_t, uint32_t>> features;
    for (uint32_t tag : tags)
        features.emplace_back(tag, 1);
    std::vector<uint32_t> shaped;
    engine->ShapeGlyph(faceGlyph, features, &shaped);
    // A glyph that splits into several has no single answer, and *out then keeps its old value.
    if (shaped.size() != 1)
        return false;
    *out = ToFontGlyph(font, glyph, shaped[0]);
    return true;
}

std::string GlyphNameOf(FontHandle font, uint32_t glyph)
{
    uint32_t faceGlyph = 0;
    const Face* face = FaceOfGlyph(font, glyph, &faceGlyph);
    return face && faceGlyph < uint32_t(face->GlyphCount()) ? face->GlyphName(faceGlyph) : std::string();
}

std::vector<uint32_t> FontFeatureTags(FontHandle font)
{
    uint32_t faceGlyph = 0;
    const Face* face = FaceOfGlyph(font, 0, &faceGlyph);
    const LayoutEngine* engine = face ? face->Layout() : nullptr;
    return engine ? engine->FeatureTags() : std::vector<uint32_t>{};
}

} // namespace fontrel
