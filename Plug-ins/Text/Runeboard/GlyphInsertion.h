// How a glyph of a font gets into text, which holds characters: its own
// character when the font maps that character straight back to it; else
// the characters and the layout features that turn them into it, as
// character attributes; else a placeholder character (U+FFFD in a Roman
// font, U+001A otherwise) with a glyph-form attribute naming the glyph by
// ID (and by name when the font names it). Also the reverse search that
// finds the characters and feature of a glyph.
#pragma once

#include "Plug-ins/Text/Runeboard/GlyphUtils.h"

#include <cstdint>
#include <string>
#include <vector>

namespace runeboard {

// The characters and features that produce a glyph; one alternate index
// per tag.
struct GlyphSource {
    std::u16string characters;
    std::vector<int32_t> tags;
    std::vector<int32_t> indices;
};

// The reverse search: the first one-glyph substitution rule that outputs
// the glyph from a glyph with a character, a rule of 'aalt' only when no
// other feature has one; with a filter tag (0 none) a rule of that feature
// comes first. False when no rule leads to the glyph from a character.
bool FindGlyphSource(const GlyphFont& font, int32_t glyph, int32_t filterTag, GlyphSource* out);

// The feature (and its alternate index) that turns base into wanted: the
// first feature other than 'aalt' and 'vrt2' that does; else the last of
// those two that does; 0 when none.
int32_t FeatureTurning(const GlyphFont& font, int32_t base, int32_t wanted, int32_t* index);

// An attribute of the inserted text: the class, its value interface and
// the value (a Boolean as 0 or 1).
struct AttributeSetting {
    uint32_t classID = 0;
    uint32_t iid = 0;
    int32_t value = 0;
    bool operator==(const AttributeSetting&) const = default;
};

// The attribute classes set to their defaults before a glyph goes in, in
// this order, when the font has layout features.
extern const uint32_t kResetAttributeClasses[13];

constexpr uint32_t kAlternateGlyphAttrBoss = 0x4282;
constexpr uint32_t kAlternateGlyphAttrIID = 0x421c;
constexpr uint32_t kGlyphFormAttrBoss = 0x1b5e;
constexpr uint32_t kGlyphFormAttrIID = 0x1b14;

struct GlyphInsertion {
    std::u16string text;
    std::vector<AttributeSetting> attributes; // in the order they are made
    // The alternate-glyph attribute (class 0x4282): made when there are
    // features or a CJK form; its feature list and form value.
    bool alternateGlyph = false;
    std::vector<FeatureUse> features;
    int32_t formValue = 0;
    // The glyph-ID fallback: a glyph-form attribute on the one placeholder.
    bool glyphForm = false;
    int32_t glyphID = -1;
    std::string glyphName;
};

// What inserting wanted (base when wanted is null) puts into the text;
// false, with nothing planned, for a null base or a wanted glyph of -1.
bool PlanGlyphInsertion(const GlyphFont& font, const int32_t* base, const int32_t* wanted, GlyphInsertion* out);

} // namespace runeboard
