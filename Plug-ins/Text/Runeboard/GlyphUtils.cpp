/*
 * Turns the font engine's answers into the glyph lists, alternates and cell sizes the panel works
 * with. A GlyphFont is filled first, from the host's font object or from an engine handle, and
 * then passed to the query functions, which keep no state of their own. Feature tags are held in
 * panel byte order and swapped with EngineTag on each way into the engine. Engine failures come
 * back as 0, -1, false or a skipped entry. The list builders clear the list they are given, except
 * FeatureAlternates, which adds to it.
 */
#include "Plug-ins/Text/Runeboard/GlyphUtils.h"

#include "Platform/Fontrel/CMaps.h"
#include "Platform/Fontrel/Face.h"
#include "Platform/Fontrel/GlyphRuns.h"
#include "Platform/Fontrel/GlyphSets.h"
#include "Platform/Fontrel/Layout.h"
#include "Platform/Public/IZelFont.h"

#include <algorithm>
#include <string>

namespace runeboard {

namespace {

constexpr int32_t kAalt = GlyphTag("aalt");

// DictValue answers the size of the value, so a missing key and a value of another size both lead
// to the fallback.
int32_t DictInt(fontrel::DictHandle dict, const char* key, int32_t fallback)
{
    int32_t value = 0;
    return fontrel::DictValue(dict, key, &value, sizeof value) == int32_t(sizeof value) ? value : fallback;
}

// The engine's order is kept; only the bytes of each tag are swapped. For example 'aalt' comes as
// 0x61616c74 and is kept as 0x746c6161, the form GlyphTag gives.
std::vector<int32_t> FeatureTagsOf(fontrel::FontHandle handle)
{
    std::vector<int32_t> tags;
    for (uint32_t tag : fontrel::FontFeatureTags(handle))
        tags.push_back(FromEngineTag(tag));
    return tags;
}

// Two units leave room for a surrogate pair, so a glyph whose character lies above U+FFFF can
// count. Private-use characters count here too, unlike in GlyphToCharacter.
bool HasCharacter(const GlyphFont& font, int32_t glyph)
{
    char16_t units[2] = {};
    int32_t count = 0;
    return fontrel::GlyphToChars(font.handle, uint32_t(glyph), units, 2, &count) == 0 && count > 0;
}

// The native double-byte encodings the engine has CMaps for, with their
// byte ranges.
struct NativeEncoding {
    const char* cmap;
    bool (*lead)(int);
    bool (*trail)(int);
};
// The answers point to static tables and stay valid. For null the callers list the font by glyph
// index instead.
const NativeEncoding* NativeEncodingOf(int32_t script)
{
    static const NativeEncoding shiftJIS{
        "90msp-RKSJ-H", [](int b) { return (b >= 0x81 && b <= 0x9f) || (b >= 0xe0 && b <= 0xfc); },
        [](int b) { return (b >= 0x40 && b <= 0x7e) || (b >= 0x80 && b <= 0xfc); }};
    static const NativeEncoding big5{"B5-H", [](int b) { return b >= 0x81 && b <= 0xfe; },
                                     [](int b) { return (b >= 0x40 && b <= 0x7e) || (b >= 0xa1 && b <= 0xfe); }};
    switch (script) {
    case kScriptJapanese:
        return &shiftJIS;
    case kScriptTradChinese:
        return &big5;
    default:
        return nullptr; // no CMap for the Korean and simplified Chinese encodings here
    }
}

// Walks a native encoding lead byte by lead byte: one conversion and one
// mapping call per lead byte, each glyph handed to keep(glyph) in encoding
// order. False when the encoding's CMap is missing.
template <class Keep>
bool WalkNativeEncoding(const GlyphFont& font, const NativeEncoding& encoding, Keep keep)
{
    const fontrel::CMapSetHandle set = fontrel::OpenCMapSet();
    const fontrel::CMapHandle cmap = set ? fontrel::LoadCMap(set, encoding.cmap) : 0;
    if (!cmap) {
        fontrel::CloseCMapSet(set);
        return false;
    }
    std::string bytes;
    std::u16string units;
    // Large enough for any lead byte: the second byte runs from 1 to 255, which gives at most 255
    // codes, and each code gives one unit.
    std::vector<fontrel::GlyphRecord> records(256);
    // Lead 0 stands for the single-byte codes, which therefore come first: every byte that is not
    // itself a lead byte. Other leads are paired with each trail byte; in Shift-JIS, lead 0x81
    // gives 63 + 125 = 188 codes, or 376 bytes.
    for (int lead = 0; lead < 256; ++lead) {
        if (lead != 0 && !encoding.lead(lead))
            continue;
        bytes.clear();
        int codes = 0;
        for (int second = 1; second < 256; ++second) {
            if (lead == 0 && !encoding.lead(second)) {
                bytes.push_back(char(second));
                ++codes;
            } else if (lead != 0 && encoding.trail(second)) {
                bytes.push_back(char(lead));
                bytes.push_back(char(second));
                ++codes;
            }
        }
        units.clear();
        // Each code gives one unit (a code the encoding lacks one U+FFFD), so
        // unit i is code i; a count that disagrees is not trusted.
        if (codes == 0 || !fontrel::ToUnicode(cmap, bytes, units) || units.size() != size_t(codes))
            continue;
        // The count is the room in records on the way in and the number of records on the way out,
        // so it is set anew for each lead byte. A failing call drops only that lead byte's codes;
        // the walk goes on and still answers true.
        int32_t count = int32_t(records.size());
        if (fontrel::CharsToGlyphs(font.handle, units.data(), int32_t(units.size() * 2),
                                   fontrel::FLUnicodeTranslator::EncodingObj(), false, records.data(), &count) != 0)
            continue;
        // Record i belongs to unit i. Codes the encoding does not define became U+FFFD, and
        // without this test each would add the glyph the font gives U+FFFD.
        for (int32_t i = 0; i < count; ++i)
            if (units[size_t(i)] != u'\xfffd')
                keep(records[size_t(i)].glyph);
    }
    fontrel::ReleaseCMap(cmap);
    fontrel::CloseCMapSet(set);
    return true;
}

void AppendFixedSet(const GlyphFont& font, const char16_t* set, size_t n, GlyphIDList& list)
{
    list.Clear();
    for (size_t i = 0; i < n; ++i) {
        // Testing for above 0 drops both the -1 of a character the font lacks and glyph 0, even in
        // a font whose missing glyph has another index. Two characters may share a glyph, hence
        // the unique append.
        const int32_t glyph = CharacterToGlyph(font, set[i]);
        if (glyph > 0)
            list.AppendUnique(glyph);
    }
}

// Finds the face through glyph 0, so the answer stands for the whole font only when the font has a
// single face. FeatureAlternates rules out composite fonts before calling it.
const fontrel::LayoutEngine* EngineOfFont(const GlyphFont& font)
{
    uint32_t faceGlyph = 0;
    const fontrel::Face* face = fontrel::FaceOfGlyph(font.handle, 0, &faceGlyph);
    return face ? face->Layout() : nullptr;
}

} // namespace

bool IsCJKScript(int32_t script)
{
    return script == kScriptJapanese || script == kScriptTradChinese || script == kScriptKorean ||
           script == kScriptSimpChinese;
}

// An invalid handle or a font without a dictionary gives an empty font, for which IsValid is
// false. The missing glyph is not read on this path and stays 0; FromZelFont asks the host for it.
GlyphFont GlyphFont::FromEngine(fontrel::FontHandle handle)
{
    GlyphFont font;
    const fontrel::DictHandle dict = fontrel::FontDictionary(handle);
    if (!handle || !dict)
        return font;
    font.handle = handle;
    font.script = DictInt(dict, "writingscript", kScriptRoman);
    font.technology = DictInt(dict, "technology", 1);
    font.numGlyphs = std::max(0, DictInt(dict, "numglyphs", 0));
    font.featureTags = FeatureTagsOf(handle);
    return font;
}

GlyphFont GlyphFont::FromZelFont(IZelFont* zelFont)
{
    GlyphFont font;
    if (!zelFont || !zelFont->GetFontHandle())
        return font;
    font.handle = zelFont->GetFontHandle();
    font.script = zelFont->GetWritingScript();
    font.technology = zelFont->GetFontTechnology();
    font.missingGlyph = zelFont->GetMissingGlyph();
    // If the dictionary does not give the count it stays 0, and FontGlyphs then lists nothing for
    // a font that it goes through by index.
    int32_t numGlyphs = 0;
    if (zelFont->GetDictValue("numglyphs", &numGlyphs, sizeof numGlyphs) == int32_t(sizeof numGlyphs))
        font.numGlyphs = std::max(0, numGlyphs);
    font.featureTags = FeatureTagsOf(font.handle);
    return font;
}

bool GlyphFont::HasFeature(int32_t tag) const
{
    return std::find(featureTags.begin(), featureTags.end(), tag) != featureTags.end();
}

char16_t GlyphToCharacter(const GlyphFont& font, int32_t glyph, char16_t* privateUse)
{
    if (privateUse)
        *privateUse = 0;
    if (glyph < 0)
        return 0;
    char16_t unit = 0;
    int32_t count = 0;
    // There is room for one unit only, and exactly one is required: a glyph that stands for
    // several characters or for a surrogate pair has no single character to answer.
    if (fontrel::GlyphToChars(font.handle, uint32_t(glyph), &unit, 1, &count) != 0 || count != 1)
        return 0;
    // U+E001, for example, answers 0 and puts 0xE001 in *privateUse, so a caller can tell it from
    // a glyph without a character and still use it, as the ligature search does.
    if (unit >= 0xe000 && unit <= 0xf8ff) {
        if (privateUse)
            *privateUse = unit;
        return 0;
    }
    return unit;
}

int32_t CharacterToGlyph(const GlyphFont& font, char16_t character)
{
    fontrel::GlyphRecord record;
    int32_t count = 1;
    // The length is in bytes, so 2 is one UTF-16 unit. The engine can succeed and still give the
    // missing glyph, which counts here as not having the character.
    if (fontrel::CharsToGlyphs(font.handle, &character, 2, fontrel::FLUnicodeTranslator::EncodingObj(), false, &record,
                               &count) != 0 ||
        count != 1 || record.glyph == font.missingGlyph)
        return -1;
    return record.glyph;
}

// Chooses between three ways: the native encoding for a CJK CID-keyed font, component by component
// for a composite font, and plain glyph indices for the rest. The reserved sizes only save
// reallocations, since Append grows the list beyond them.
int32_t FontGlyphs(const GlyphFont& font, GlyphIDList& list)
{
    list.Clear();
    if (!font.IsValid())
        return 0;
    const NativeEncoding* native = IsCJKScript(font.script) ? NativeEncodingOf(font.script) : nullptr;
    if (native && font.technology == kTechnologyCID) {
        list.Reserve(11501);
        if (WalkNativeEncoding(font, *native, [&](int32_t glyph) {
                if (glyph != font.missingGlyph && HasCharacter(font, glyph))
                    list.Append(glyph);
            }))
            return list.Count();
        // Reached when the encoding's CMap could not be loaded; the font is then listed by index
        // below.
        list.Clear();
    }
    if (font.technology == kTechnologyComposite) {
        list.Reserve(1000);
        list.Reserve(9000);
        const fontrel::DictHandle dict = fontrel::FontDictionary(font.handle);
        const int32_t components = DictInt(dict, "NumQTCComponents", 0);
        std::vector<fontrel::DictHandle> dicts(size_t(std::max(0, components)));
        // The dictionary must deliver one handle per component, all of them: with 3 components, 3
        // times the handle size in bytes. Anything else leaves the list empty, since the loop
        // below reads every handle.
        if (components <= 0 ||
            fontrel::DictValue(dict, "QTCComponentDicts", dicts.data(), int32_t(dicts.size() * sizeof(dicts[0]))) !=
                int32_t(dicts.size() * sizeof(dicts[0])))
            return 0;
        for (int32_t c = 0; c < components; ++c) {
            // The fallback -1 matches no technology, so a component that does not report one is
            // listed by index.
            const int32_t technology = DictInt(dicts[size_t(c)], "technology", -1);
            const int32_t script = DictInt(dicts[size_t(c)], "writingscript", kScriptRoman);
            const NativeEncoding* encoding = IsCJKScript(script) ? NativeEncodingOf(script) : nullptr;
            // The walk maps characters through the composite font as a whole, so it also meets
            // glyphs that other components supply. The component test keeps only those of
            // component c; without it a glyph would be listed again for other components walked
            // this way.
            if (encoding && technology == kTechnologyCID &&
                WalkNativeEncoding(font, *encoding, [&](int32_t glyph) {
                    if (glyph != font.missingGlyph && fontrel::ComponentOfGlyph(font.handle, uint32_t(glyph)) == c)
                        list.Append(glyph);
                }))
                continue;
            const int32_t numGlyphs = DictInt(dicts[size_t(c)], "numglyphs", 0);
            for (int32_t g = 0; g < numGlyphs; ++g) {
                // Here g counts within the component, while the list holds the composite font's
                // own glyph IDs, so each index is translated before it is tested or stored.
                const int32_t glyph = int32_t(fontrel::FontGlyphOfComponentGlyph(font.handle, c, uint32_t(g)));
                if (glyph != font.missingGlyph && HasCharacter(font, glyph))
                    list.Append(glyph);
            }
        }
        return list.Count();
    }
    list.Reserve(font.numGlyphs);
    // With 5 glyphs and missing glyph 0 the list is 1, 2, 3, 4. Glyphs without a character stay
    // in, unlike on the index path of a composite font.
    for (int32_t g = 0; g < font.numGlyphs; ++g)
        if (g != font.missingGlyph)
            list.Append(g);
    return list.Count();
}

int32_t KnownLigatures(const GlyphFont& font, GlyphIDList& list)
{
    static constexpr char16_t kSet[] = {0xfb00, 0xfb01, 0xfb02, 0xfb03, 0xfb04, 0xfb05, 0xfb06};
    AppendFixedSet(font, kSet, std::size(kSet), list);
    return list.Count();
}

int32_t KnownFractions(const GlyphFont& font, GlyphIDList& list)
{
    static constexpr char16_t kSet[] = {0x00bc, 0x00bd, 0x00be, 0x2044, 0x2150, 0x2151, 0x2152, 0x2153,
                                        0x2154, 0x2155, 0x2156, 0x2157, 0x2158, 0x2159, 0x215a, 0x215b,
                                        0x215c, 0x215d, 0x215e, 0x215f};
    AppendFixedSet(font, kSet, std::size(kSet), list);
    return list.Count();
}

int32_t ShapeGlyph(const GlyphFont& font, int32_t glyph, int32_t tag, int32_t index)
{
    uint32_t out = 0;
    // Negative glyphs are stopped before the cast, which would turn -1 into the ID 0xffffffff.
    if (glyph < 0 || !fontrel::AlternateGlyph(font.handle, uint32_t(glyph), EngineTag(tag), index, &out))
        return -1;
    return int32_t(out);
}

// Keeps "not covered" (-1) apart from "covered, but without alternates" (0); HasAlternates depends
// on the difference.
int32_t CountAlternates(const GlyphFont& font, int32_t glyph, int32_t tag)
{
    int32_t count = 0;
    if (glyph < 0 || fontrel::CountGlyphAlternates(font.handle, uint32_t(glyph), EngineTag(tag), &count) != 0)
        return -1;
    return count;
}

bool HasAlternates(const GlyphFont& font, int32_t glyph, const int32_t* tag)
{
    const int32_t asked = tag ? *tag : kAalt;
    const int32_t count = CountAlternates(font, glyph, asked);
    // A count of 0 is a final no, also under 'aalt'. Only -1 goes on, and then only 'aalt' leads
    // to the search through the font's other features.
    if (count >= 0)
        return count > 0;
    if (asked != kAalt)
        return false;
    for (int32_t other : font.featureTags)
        if (other != kAalt && CountAlternates(font, glyph, other) > 0)
            return true;
    return false;
}

int32_t FeatureAlternates(const GlyphFont& font, const int32_t* glyphs, int32_t n, GlyphIDList& list)
{
    // These refusals answer 0 even if the list already has entries; the later exits answer the
    // list's count.
    if (n <= 0 || n > 19 || !glyphs || (IsCJKScript(font.script) && font.technology == kTechnologyCID))
        return 0;
    if (n == 1) {
        const int32_t glyph = glyphs[0];
        // The glyph itself goes in before its alternates, so with an empty list to start from, a
        // result of 1 means that no alternate was found.
        list.AppendUnique(glyph);
        auto collect = [&](int32_t tag) {
            const int32_t k = CountAlternates(font, glyph, tag);
            // Alternate indices start at 1. A feature that does not cover the glyph gives k = -1
            // and the loop does not run.
            for (int32_t i = 1; i <= k; ++i) {
                const int32_t alternate = ShapeGlyph(font, glyph, tag, i);
                if (alternate >= 0)
                    list.AppendUnique(alternate);
            }
            // The glyph and k distinct alternates would make k + 1 entries. If 'aalt' reports 3
            // but two of them are the same glyph, a list that began empty holds 3, fewer than 4,
            // and the first alternate of each other covering feature is added. For k of 0 or -1
            // this does not run, since the glyph is already in the list.
            if (tag == kAalt && list.Count() < k + 1)
                for (int32_t other : font.featureTags)
                    if (other != kAalt && CountAlternates(font, glyph, other) > 0) {
                        const int32_t alternate = ShapeGlyph(font, glyph, other, 1);
                        if (alternate >= 0)
                            list.AppendUnique(alternate);
                    }
        };
        // Where 'aalt' is used, it is asked alone and the other features only fill gaps. Without
        // it, or in a composite font, every feature is asked for all its alternates.
        if (font.HasFeature(kAalt) && font.technology != kTechnologyComposite)
            collect(kAalt);
        else
            for (int32_t tag : font.featureTags)
                collect(tag);
        return list.Count();
    }
    // A ligature search: the run's characters shaped under each feature; a
    // single glyph standing for them all is a ligature.
    const fontrel::LayoutEngine* engine = font.technology == kTechnologyComposite ? nullptr : EngineOfFont(font);
    if (!engine)
        return list.Count();
    std::u16string text;
    // The layout engine shapes text, not glyph IDs, so each glyph is turned back into its
    // character, a private-use one included. One glyph without a character ends the search,
    // because the run could no longer be shaped whole.
    for (int32_t i = 0; i < n; ++i) {
        char16_t privateUse = 0;
        char16_t ch = GlyphToCharacter(font, glyphs[i], &privateUse);
        if (!ch)
            ch = privateUse;
        if (!ch)
            return list.Count();
        text.push_back(ch);
    }
    std::vector<fontrel::ShapedGlyph> shaped;
    std::vector<uint8_t> flags;
    for (int32_t tag : font.featureTags) {
        if (tag == kAalt)
            continue;
        fontrel::FeatureList features;
        // The range includes its last position: for three characters it runs from 0 to 2. A new
        // feature list per tag keeps the features from acting together.
        features.AddFeature(EngineTag(tag), 0, int32_t(text.size()) - 1, -1);
        engine->Apply(text, features, false, &shaped, &flags);
        // One glyph left over is not enough: the second character must also be flagged as a
        // ligature component. The size test has to precede the reading of flags[1].
        if (shaped.size() == 1 && flags.size() > 1 && (flags[1] & fontrel::kLigatureComponent))
            list.AppendUnique(int32_t(shaped[0].glyph));
    }
    return list.Count();
}

int32_t FeatureGlyphs(const int32_t* tags, int32_t tagCount, const GlyphFont& font, GlyphIDList& list)
{
    list.Clear();
    std::vector<uint32_t> engineTags;
    for (int32_t i = 0; i < tagCount; ++i)
        engineTags.push_back(EngineTag(tags[i]));
    std::vector<uint32_t> outputs;
    if (!fontrel::FeatureOutputGlyphs(font.handle, engineTags, &outputs))
        return 0;
    // The list is already cleared when the engine fails, so no older entries remain. Reserving the
    // exact number lets the loop append without reallocating.
    list.Reserve(int32_t(outputs.size()));
    for (uint32_t glyph : outputs)
        list.Append(int32_t(glyph)); // the engine's outputs come once each already
    return list.Count();
}

// Builds the complete output list just to see whether it is empty, so it costs as much as
// FeatureGlyphs.
bool FeatureHasRules(const int32_t* tags, int32_t tagCount, const GlyphFont& font)
{
    GlyphIDList list;
    return FeatureGlyphs(tags, tagCount, font, list) > 0;
}

void CellFontSize(double left, double bottom, double right, double top, double cellSize, double* size,
                  double* baseline)
{
    const double extent = std::max(top - bottom, right - left);
    // The 8 points are a margin of 4 on either side. A box from -0.2 to 0.8 that is no wider than
    // 1 gives, in a 40-point cell, size 32 and baseline 4 + 6.4 = 10.4, so its top lies at 36. The
    // extent test keeps an empty box from dividing by zero.
    double s = extent > 1e-8 ? (cellSize - 8) / extent : cellSize / 2;
    // The lower limit wins over the margin: an extent of 2 in a 40-point cell would give 16 and is
    // raised to 20, so the box then takes the full 40 points. It also replaces the negative size
    // that a cell under 8 points would give.
    if (s < cellSize / 2 - 1e-8)
        s = cellSize / 2;
    *size = s;
    *baseline = 4 - bottom * s;
}

} // namespace runeboard
