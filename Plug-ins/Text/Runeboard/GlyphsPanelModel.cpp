/*
 * Works out the panel's contents and size as plain functions that keep no state between calls. The
 * alternates for a selection are gathered from the glyph, from its characters and from a reverse
 * search, and merged without duplicates. Show menu items are built as text, and the tag of a
 * feature is later read back out of that text, so ShowMenuItems and TagOfShowItem have to agree on
 * its form.
 */
#include "Plug-ins/Text/Runeboard/GlyphsPanelModel.h"

#include "Plug-ins/Text/Runeboard/GlyphInfo.h"
#include "Plug-ins/Text/Runeboard/GlyphInsertion.h"

#include <algorithm>
#include <cmath>

namespace runeboard {

namespace {

// These characters stand in the text for a glyph that was inserted by its id, so they say nothing
// about which glyph is meant.
bool IsInsertedByID(char16_t c) { return c == u'\xfffd' || c == u'\x1a'; }

constexpr int32_t kNeverListed[] = {
    GlyphTag("abvm"), GlyphTag("blwm"), GlyphTag("ccmp"), GlyphTag("cpsp"), GlyphTag("curs"), GlyphTag("dist"),
    GlyphTag("halt"), GlyphTag("kern"), GlyphTag("lfbd"), GlyphTag("mark"), GlyphTag("mkmk"), GlyphTag("opbd"),
    GlyphTag("palt"), GlyphTag("pnum"), GlyphTag("valt"), GlyphTag("vhal"), GlyphTag("vkrn"), GlyphTag("vpal"),
    GlyphTag("cswh"), GlyphTag("clig"), GlyphTag("vrt2"), GlyphTag("ordn"), GlyphTag("size")};
// Looked up after kNeverListed, so a tag placed in both tables would stay hidden even when the
// font has rules for it.
constexpr int32_t kListedWithRules[] = {GlyphTag("frac"), GlyphTag("vert"), GlyphTag("expt"), GlyphTag("trad"),
                                        GlyphTag("jp78")};

template <class Array>
bool Contains(const Array& array, int32_t tag)
{
    return std::find(std::begin(array), std::end(array), tag) != std::end(array);
}

} // namespace

int32_t SelectionAlternates(const GlyphFont& font, const std::u16string& characters, int32_t glyph,
                            GlyphIDList& list)
{
    list.Clear();
    const size_t n = characters.size();
    if (glyph == -1 && n == 1)
        return 0;
    // FeatureAlternates gives nothing for these fonts, so the selected glyph is added directly. A
    // longer selection leaves the list empty.
    if (IsCJKScript(font.script) && font.technology == kTechnologyCID) {
        if (n == 1 && glyph != -1)
            list.Append(glyph);
        return list.Count();
    }
    // With a placeholder character only the glyph counts: its default glyph and the reverse search
    // would bring in unrelated glyphs.
    if (glyph != -1 && n == 1 && IsInsertedByID(characters[0])) {
        FeatureAlternates(font, &glyph, 1, list);
    } else {
        if (n == 1 && glyph != -1)
            FeatureAlternates(font, &glyph, 1, list);
        // FeatureAlternates yields nothing for more than 19 glyphs, so longer selections are not
        // converted at all.
        if (n >= 1 && n <= 19 && !IsInsertedByID(characters[0])) {
            std::vector<int32_t> defaults;
            for (char16_t c : characters) {
                const int32_t g = CharacterToGlyph(font, c);
                // Stopping early leaves defaults shorter than n, and the size test below then
                // drops the whole run, so a ligature is never looked up for part of the selection.
                if (g < 0)
                    break;
                defaults.push_back(g);
            }
            if (defaults.size() == n) {
                // Collected apart and then merged, so the alternates of the selected glyph stay in
                // front.
                GlyphIDList more;
                FeatureAlternates(font, defaults.data(), int32_t(n), more);
                for (int32_t g : more)
                    list.AppendUnique(g);
            }
        }
        GlyphSource source;
        // Leads from an alternate back to the ordinary glyph: a small capital A is traced to "a",
        // whose default glyph joins the list.
        if (glyph != -1 && FindGlyphSource(font, glyph, 0, &source))
            for (char16_t c : source.characters) {
                const int32_t g = CharacterToGlyph(font, c);
                if (g >= 0)
                    list.AppendUnique(g);
            }
    }
    if (n == 1 && glyph != -1)
        list.AppendUnique(glyph);
    return list.Count();
}

int32_t ModeOfMenuIndex(int32_t index)
{
    if (index < 0)
        return kShowNone;
    return index == 0 ? kShowAlternates : index == 1 ? kShowEntireFont : kShowFeature;
}

// Not an exact inverse of ModeOfMenuIndex: each index from 2 up gives mode 4, but mode 4 gives
// back index 3, the first item after the separator.
int32_t MenuIndexOfMode(int32_t mode) { return mode >= 1 && mode <= 4 ? mode - 1 : -1; }

std::vector<std::string> ShowMenuItems(const GlyphFont& font)
{
    std::vector<std::string> items{"Alternates for Selection", "Entire Font"};
    if (font.featureTags.empty())
        return items;
    items.push_back("-");
    bool hasAalt = false;
    for (int32_t tag : font.featureTags) {
        // Held back here and added after the loop, so it comes last wherever the font has it.
        if (tag == GlyphTag("aalt")) {
            hasAalt = true;
            continue;
        }
        if (Contains(kNeverListed, tag))
            continue;
        if (Contains(kListedWithRules, tag) && !FeatureHasRules(&tag, 1, font))
            continue;
        std::string name = tag == GlyphTag("alts") ? std::string() : FeatureName(tag);
        // A tag without a known name is shown as its own letters, which keeps the "(tag)" ending
        // that TagOfShowItem reads.
        if (name.empty() && tag != GlyphTag("alts"))
            name = TagText(tag);
        items.push_back(name + " (" + TagText(tag) + ")");
    }
    if (hasAalt)
        items.push_back("Access All Alternates (aalt)");
    return items;
}

int32_t ReselectShowItem(const std::vector<std::string>& items, const std::string& text)
{
    const auto found = std::find(items.begin(), items.end(), text);
    return found == items.end() ? 1 : int32_t(found - items.begin());
}

int32_t TagOfShowItem(const std::string& item)
{
    const size_t close = item.rfind(')');
    // In "Small Capitals (smcp)" the last ")" is at 20 and the letters start at 16. With fewer
    // than four characters before it, the subtraction would wrap around.
    if (close == std::string::npos || close < 4)
        return 0;
    const std::string letters = item.substr(close - 4, 4);
    // The first letter goes into the lowest byte, as in GlyphTag. Going through uint8_t keeps a
    // char above 0x7F from spreading its sign bit over the other letters.
    return int32_t(uint32_t(uint8_t(letters[0])) | (uint32_t(uint8_t(letters[1])) << 8) |
                   (uint32_t(uint8_t(letters[2])) << 16) | (uint32_t(uint8_t(letters[3])) << 24));
}

GridMetrics::PanelSize ConstrainDimensions(const GridMetrics& metrics, double width, double height,
                                           int32_t fontRowHeight, int32_t showRowHeight, int32_t selectedIndex,
                                           int32_t scroll)
{
    // NaN or infinities from a damaged request fall to the nearest limit.
    const double w = std::isnan(width) ? 207 : std::clamp(width, 207.0, 1000.0);
    // NaN needs its own test, because clamp's comparisons are all false for it and would let it
    // through to the integer conversion, where it is undefined.
    const double h = std::isnan(height) ? 102 : std::clamp(height, 102.0, 1000.0);
    // Both values are in range by now, so the conversion only drops the fraction: 207.9 becomes
    // 207 before the snapping.
    return metrics.ConstrainPanelSize(int32_t(w), int32_t(h), fontRowHeight, showRowHeight, selectedIndex, scroll);
}

} // namespace runeboard
