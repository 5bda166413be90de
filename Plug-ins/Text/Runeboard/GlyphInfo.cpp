/*
 * Builds the text that describes a glyph: its character codes, for CJK fonts also the double-byte
 * codes, and the features that produce it. OwnCharacter first decides whether the glyph is the
 * plain form of a character or has to be traced back to characters plus features. Describe turns
 * that result into feature names, using the table below, and GlyphInfoText joins the parts with
 * line breaks. Tags are packed integers throughout and become text through TagText. No state is
 * kept between calls.
 */
#include "Plug-ins/Text/Runeboard/GlyphInfo.h"

#include "Plug-ins/Text/Runeboard/GlyphInsertion.h"

#include "Platform/Fontrel/CMaps.h"
#include "Platform/Fontrel/GlyphSets.h"

#include <cstdio>
#include <string_view>
#include <utility>
#include <vector>

namespace runeboard {

namespace {

// An entry that is not registered keeps its name here, but the description shows its bare tag in
// place of the name.
struct FeatureNameEntry {
    const char* tag;
    const char* name;
    bool registered; // named in the tip
};
// Searched from the top by comparing whole strings, so each tag must be exactly four characters
// long; the order has no effect on the result.
constexpr FeatureNameEntry kFeatureNames[] = {
    {"aalt", "Access All Alternates", true},
    {"abvm", "Above-base Mark Positioning", false},
    {"abvs", "Above-base Substitutions", false},
    {"afrc", "Alternative Fractions", true},
    {"akhn", "Akhands", false},
    {"blwf", "Below-base Forms", false},
    {"blwm", "Below-base Mark Positioning", false},
    {"blws", "Below-base Substitutions", false},
    {"calt", "Connection Forms", true},
    {"case", "Case-Sensitive Forms", true},
    {"ccmp", "Glyph Composition / Decomposition", false},
    {"clig", "Contextual Ligatures", true},
    {"cpsp", "Capital Spacing", true},
    {"crcy", "Currency", true},
    {"cswh", "Contextual Swash", true},
    {"curs", "Cursive Positioning", false},
    {"c2sc", "Small Capitals From Capitals", true},
    {"dist", "Distances", false},
    {"dlig", "Discretionary Ligatures", true},
    {"dnom", "Denominators", true},
    {"dpng", "Diphthongs", true},
    {"expt", "Expert Forms", true},
    {"falt", "Final Glyph on Line Alternates", false},
    {"fin2", "Terminal Forms #2", false},
    {"fin3", "Terminal Forms #3", false},
    {"fina", "Terminal Forms", true},
    {"frac", "Fractions", true},
    {"fwid", "Full Widths", true},
    {"half", "Half Forms", false},
    {"haln", "Halant Forms", false},
    {"halt", "Alternate Half Widths", true},
    {"hist", "Historical Forms", true},
    {"hkna", "Horizontal Kana", true},
    {"hlig", "Historical Ligatures", true},
    {"hngl", "Hangul", true},
    {"hwid", "Half Widths", true},
    {"init", "Initial Forms", true},
    {"isol", "Isolated Forms", false},
    {"ital", "Italics", true},
    {"jajp", "Japanese Forms", true},
    {"jalt", "Justification Alternates", false},
    {"jp78", "JIS78 Forms", true},
    {"jp83", "JIS83 Forms", true},
    {"jp90", "JIS90 Forms", true},
    {"kern", "Kerning", true},
    {"kokr", "Korean Forms", true},
    {"lfbd", "Left Bounds", true},
    {"liga", "Standard Ligatures", true},
    {"lnum", "Lining Figures", true},
    {"locl", "Localized Forms", false},
    {"mark", "Mark Positioning", true},
    {"med2", "Medial Forms #2", false},
    {"medi", "Medial Forms", true},
    {"mgrk", "Mathematical Greek", true},
    {"mkmk", "Mark to Mark Positioning", false},
    {"mset", "Mark Positioning via Substitution", true},
    {"nalt", "Alternate Annotation Forms", true},
    {"nukt", "Nukta Forms", false},
    {"numr", "Numerators", true},
    {"onum", "Oldstyle Figures", true},
    {"opbd", "Optical Bounds", true},
    {"ordn", "Ordinals", true},
    {"ornm", "Ornaments", true},
    {"palt", "Proportional Alternate Widths", true},
    {"pnum", "Proportional Figures", true},
    {"pres", "Pre-Base Substitutions", false},
    {"pstf", "Post-base Forms", false},
    {"psts", "Post-base Substitutions", false},
    {"pwid", "Proportional Widths", true},
    {"qwid", "Quarter Widths", true},
    {"rand", "Randomize", true},
    {"rlig", "Required Ligatures", false},
    {"rphf", "Reph Forms", false},
    {"rtbd", "Right Bounds", true},
    {"ruby", "Ruby Notation Forms", true},
    {"salt", "Stylistic Alternates", true},
    {"sinf", "Scientific Inferiors", true},
    {"size", "Optical size", false},
    {"smcp", "Small Capitals", true},
    {"smpl", "Simplified Forms", true},
    {"subs", "Subscript", true},
    {"sups", "Superscript", true},
    {"swsh", "Swash", true},
    {"titl", "Titling", true},
    {"tnam", "Traditional Name Forms", true},
    {"tnum", "Tabular Figures", true},
    {"trad", "Traditional Forms", true},
    {"twid", "Third Widths", true},
    {"valt", "Alternate Vertical Metrics", true},
    {"vatu", "Vattu Variants", false},
    {"vert", "Vertical Writing", true},
    {"vhal", "Alternate Vertical Half Metrics", true},
    {"vivn", "Vietnamese Forms", true},
    {"vkna", "Vertical Kana Alternates", true},
    {"vkrn", "Vertical Kerning", true},
    {"vpal", "Proportional Alternate Vertical Metrics", true},
    {"vrt2", "Vertical Alternates and Rotation", true},
    {"zero", "Slashed Zero", true},
    {"zhcn", "Simplified Chinese Forms", true},
    {"zhtw", "Traditional Chinese Forms", true},
};

// The result points into the constant table and stays valid; it is null for a tag that is not
// listed.
const FeatureNameEntry* EntryOf(int32_t tag)
{
    const std::string text = TagText(tag);
    for (const FeatureNameEntry& e : kFeatureNames)
        if (text == e.tag)
            return &e;
    return nullptr;
}

// Pads to four digits, so 0x41 becomes 0041; a larger value is written in full, and eight digits
// still fit the buffer.
std::string Hex4(uint32_t value)
{
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%04X", value);
    return buffer;
}

// A character's code in the script's double-byte encoding; 0 when the
// engine has no encoding for the script or the character has no code.
uint32_t DoubleByteCode(int32_t script, char16_t character)
{
    // Only Japanese and Traditional Chinese have a map named here; for other scripts the result is
    // 0, which the caller shows as dashes.
    const char* cmap = script == kScriptJapanese ? "UniJIS-UCS2-H" : script == kScriptTradChinese ? "UniCNS-UCS2-H"
                                                                                                  : nullptr;
    if (!cmap || !character)
        return 0;
    const fontrel::CMapSetHandle set = fontrel::OpenCMapSet();
    const fontrel::ConverterHandle converter = fontrel::NewConverter();
    uint32_t code = 0;
    std::string bytes;
    // The map must be attached before converting. The bytes are joined with the first one highest,
    // so 0x88 0x9F becomes 0x889F; the cast to uint8_t keeps bytes above 0x7F from being
    // sign-extended. If a step fails, the code stays 0.
    if (set && converter && fontrel::AttachCMap(converter, set, cmap) &&
        fontrel::FromUnicode(converter, std::u16string_view(&character, 1), bytes))
        for (char b : bytes)
            code = (code << 8) | uint8_t(b);
    // Reached whether or not the conversion worked. The converter lets go of the map before it is
    // released, and the set it came from is closed last.
    fontrel::DetachCMap(converter);
    fontrel::ReleaseConverter(converter);
    fontrel::CloseCMapSet(set);
    return code;
}

const char* EncodingLabel(int32_t script)
{
    switch (script) {
    case kScriptJapanese:
        return "Shift-JIS: ";
    case kScriptTradChinese:
        return "Big5: ";
    case kScriptKorean:
        return "Korean Encoding: ";
    case kScriptSimpChinese:
        return "GB: ";
    default:
        return "Double Byte: ";
    }
}

// The glyph's character when the font maps it straight back, else 0 (and
// the reverse search's source in *source, *found telling whether it has
// characters and a feature).
char16_t OwnCharacter(const GlyphFont& font, int32_t glyph, GlyphSource* source, bool* found)
{
    char16_t privateUse = 0;
    // The private use character counts only when there is no ordinary one.
    char16_t ch = GlyphToCharacter(font, glyph, &privateUse);
    if (!ch)
        ch = privateUse;
    *found = false;
    // The character must lead back to this very glyph. An alternate whose character maps to
    // another glyph has none of its own, so the reverse search runs instead. As a result a
    // non-zero return and *found never occur together.
    if (!ch || CharacterToGlyph(font, ch) != glyph) {
        ch = 0;
        *found = FindGlyphSource(font, glyph, 0, source) && !source->characters.empty() && !source->tags.empty();
    }
    return ch;
}

constexpr int32_t kLnum = GlyphTag("lnum"), kOnum = GlyphTag("onum"), kPnum = GlyphTag("pnum"),
                  kTnum = GlyphTag("tnum");

// Shapes the character's default glyph with both features on and checks that exactly this glyph
// comes out. A character the font does not map gives a negative start and fails before shaping.
bool PairReproduces(const GlyphFont& font, char16_t character, int32_t first, int32_t second, int32_t glyph)
{
    const int32_t start = CharacterToGlyph(font, character);
    uint32_t out = 0;
    return start >= 0 &&
           fontrel::ShapeGlyphWith(font.handle, uint32_t(start), {EngineTag(first), EngineTag(second)}, &out) &&
           int32_t(out) == glyph;
}

// Collects pairs of feature tag and alternate index, then writes them out. They come from the
// reverse search if it succeeded, else from the feature that turns the base glyph into this one; a
// glyph with its own character gets no pairs and an empty text.
std::string Describe(const GlyphFont& font, const int32_t* base, int32_t glyph, char16_t ch, const GlyphSource& source,
                     bool found)
{
    std::vector<std::pair<int32_t, int32_t>> pairs;
    char16_t character = ch;
    if (found) {
        // Tags and indices run in parallel, one index for each tag.
        for (size_t i = 0; i < source.tags.size(); ++i)
            pairs.emplace_back(source.tags[i], source.indices[i]);
        character = source.characters[0];
    } else if (base && *base != glyph && !ch) {
        int32_t index = 0;
        // A tag of 0 means that no feature leads from the base to the glyph, and the list stays
        // empty.
        if (const int32_t tag = FeatureTurning(font, *base, glyph, &index))
            pairs.emplace_back(tag, index);
        character = GlyphToCharacter(font, *base, nullptr);
    }
    // The first numeral tag gets the companion that completes the figure
    // style, when the pair reproduces the glyph.
    struct Companion {
        int32_t tag;
        // The Pair members are the tags tried in shaping, and first and second the tags then added
        // to the text; first has priority.
        int32_t first, firstPair, second, secondPair;
    };
    static constexpr Companion kCompanions[] = {
        {kLnum, kTnum, kTnum, kPnum, kPnum}, // lnum+tnum, else lnum+pnum
        {kOnum, kPnum, kPnum, kTnum, kTnum},
        {kPnum, kOnum, kOnum, kLnum, kLnum},
        {kTnum, kOnum, kOnum, kLnum, kLnum},
    };
    // The loop ends at the first numeral tag, whether or not a companion fits. For onum it tries
    // onum with pnum, then onum with tnum. The added tag carries index -1, so no number is printed
    // after it.
    for (size_t i = 0; i < pairs.size(); ++i) {
        const Companion* companion = nullptr;
        for (const Companion& c : kCompanions)
            if (c.tag == pairs[i].first)
                companion = &c;
        if (!companion)
            continue;
        if (PairReproduces(font, character, companion->tag, companion->firstPair, glyph))
            pairs.emplace_back(companion->first, -1);
        else if (PairReproduces(font, character, companion->tag, companion->secondPair, glyph))
            pairs.emplace_back(companion->second, -1);
        break;
    }
    std::string text;
    for (const auto& [tag, index] : pairs) {
        if (!text.empty())
            text += " + ";
        text += IsRegisteredFeature(tag) ? FeatureName(tag) : TagText(tag);
        // The index appears from 2 upwards: salt with index 2 reads "Stylistic Alternates,2
        // (salt)", while index 1 reads "Stylistic Alternates (salt)".
        if (index > 1)
            text += "," + std::to_string(index);
        text += " (" + TagText(tag) + ")";
    }
    return text;
}

} // namespace

// The first letter sits in the lowest byte: 0x746C6161 gives "aalt".
std::string TagText(int32_t tag)
{
    std::string text(4, ' ');
    for (int i = 0; i < 4; ++i)
        text[size_t(i)] = char((uint32_t(tag) >> (8 * i)) & 0xff);
    return text;
}

// Also returns the names of entries that are not registered, so a caller that must leave those out
// has to ask IsRegisteredFeature as well.
std::string FeatureName(int32_t tag)
{
    const FeatureNameEntry* e = EntryOf(tag);
    return e ? e->name : std::string();
}

bool IsRegisteredFeature(int32_t tag)
{
    const FeatureNameEntry* e = EntryOf(tag);
    return e && e->registered;
}

// A null glyph, glyph -1 or an invalid font gives an empty string. The base may be null; then only
// the reverse search can supply features.
std::string FeatureDescription(const GlyphFont& font, const int32_t* base, const int32_t* glyph)
{
    if (!glyph || *glyph == -1 || !font.IsValid())
        return std::string();
    GlyphSource source;
    bool found = false;
    const char16_t ch = OwnCharacter(font, *glyph, &source, &found);
    return Describe(font, base, *glyph, ch, source, found);
}

std::string GlyphInfoText(const GlyphFont& font, const int32_t* base, const int32_t* glyph)
{
    if (!glyph || !font.IsValid() || *glyph == -1)
        return std::string();
    GlyphSource source;
    bool found = false;
    // Looked up once and shared with Describe, so the reverse search is not repeated for the code
    // lines.
    const char16_t ch = OwnCharacter(font, *glyph, &source, &found);
    const std::string description = Describe(font, base, *glyph, ch, source, found);
    std::string text;
    // A glyph traced back to several characters lists them all, so one made from f and i reads
    // "Unicode: 0066 + 0069".
    if (found || ch) {
        text = "Unicode: ";
        if (found)
            for (size_t i = 0; i < source.characters.size(); ++i)
                text += (i ? " + " : "") + Hex4(source.characters[i]);
        else
            text += Hex4(ch);
    }
    if (IsCJKScript(font.script)) {
        // In CJK fonts the Unicode line is always there, with dashes when no character is known,
        // so that the encoding line comes second.
        if (!found && !ch)
            text = "Unicode: ----";
        text += "\n";
        text += EncodingLabel(font.script);
        // Without a source the string holds one character even if ch is 0. The loop then still
        // runs once, DoubleByteCode returns 0 for it, and the line shows dashes instead of ending
        // after the label.
        std::u16string characters = found ? source.characters : std::u16string(1, ch);
        for (size_t i = 0; i < characters.size(); ++i) {
            const uint32_t code = DoubleByteCode(font.script, characters[i]);
            text += (i ? " + " : "") + (code ? Hex4(code) : std::string("----"));
        }
    }
    if (!description.empty()) {
        // The break is added only after earlier text, so a description on its own does not start
        // with an empty line.
        if (!text.empty())
            text += "\n";
        text += description;
    }
    return text;
}

} // namespace runeboard
