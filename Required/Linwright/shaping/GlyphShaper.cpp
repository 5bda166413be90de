// The shaper's steps in the order Shape takes them. Positions are 16.16;
// runs' glyph counts follow every step that adds or removes records, so a
// run always counts the records it owns.
#include "Required/Linwright/shaping/GlyphShaper.h"

#include "Required/Linwright/shaping/CjkWidths.h"

#include "Platform/Fontrel/Face.h"
#include "Platform/Public/UnicodeClass.h"

#include <algorithm>
#include <cmath>

namespace linwright {

using fontrel::Fixed;
using fontrel::GlyphRecord;
using fontrel::MakeTag;
using fontrel::ToFixed;

// Turns text and its style runs into positioned glyph records, keeping one record per character
// even where ligatures form. Shape drives the steps: Prepare rewrites the text, MapGlyphs gives
// the first glyphs, and each group of runs that shape together is then substituted, measured
// through the hooks, refilled and, for Japanese, adjusted in width. Dropped characters and special
// widths come last. The steps share m_string, m_glyphs, m_flags and the runs' glyph counts, and
// find their place by m_runStart, so their order matters. MeasureRun is handed the shaper, whose
// ApplyPositioning and ApplyAdjustments move the records.
const fontrel::LayoutEngine* EngineFont::Layout() const { return face ? face->Layout() : nullptr; }
int32_t EngineFont::LayoutFeatureCount() const
{
    const fontrel::LayoutEngine* layout = Layout();
    return layout ? layout->CountLayoutFeatures() : 0;
}
bool EngineFont::HasFeature(uint32_t tag) const
{
    const fontrel::LayoutEngine* layout = Layout();
    return layout && layout->HasFeature(tag);
}
int32_t EngineFont::GlyphOf(char32_t c) const { return static_cast<int32_t>(fontrel::GlyphForChar(handle, c)); }

// A kern within 1e-8 of zero counts as none, and the automatic setting is a marker value, not an
// amount.
bool RunValues::ExplicitKern() const { return kern != kAutomaticKern && std::fabs(kern) > 1e-8; }

namespace {

// Bell, soft hyphen, zero width space and byte order mark. They are left out while shaping, so
// they cannot split a ligature, and ReinsertIgnorables gives them records afterwards.
bool IsDropped(char16_t c) { return c == 0x7 || c == 0xad || c == 0x200b || c == 0xfeff; }
// En, em, figure, punctuation, thin and hair space. They are shaped as plain spaces and get their
// real widths in FixSpecialWidths.
bool IsFixedSpace(char16_t c) { return c == 0x2002 || c == 0x2003 || (c >= 0x2007 && c <= 0x200a); }
bool IsVerticalRun(const StyleRun& run) { return (run.flags & kRunVerticalForms) != 0; }

// Walks runs by their glyph counts: which run a position belongs to.
struct RunCursor {
    // Held by reference, but a run's count is read once, on entering it. A caller that lengthens
    // the current run must raise left as well, as Prepare does for markers.
    const std::vector<StyleRun>& runs;
    size_t run = 0;
    int32_t left;
    explicit RunCursor(const std::vector<StyleRun>& r) : runs(r), left(r.empty() ? 0 : r[0].glyphCount) {}
    // Moves to the run that owns the next position; false past the last.
    bool Next()
    {
        // A loop and not a single step, so that runs without glyphs are passed over. The caller
        // takes one off left for each position it uses.
        while (run < runs.size() && left <= 0) {
            if (++run < runs.size())
                left = runs[run].glyphCount;
        }
        return run < runs.size();
    }
};

} // namespace

// On entry the runs' glyph counts cover the characters of text; on return they count the final
// records, the end record not included. The runs' flags are updated too.
void GlyphShaper::Shape(MeasureHooks& hooks, RunValuesReader& reader, const std::u16string& text,
                        std::vector<StyleRun>& runs, int32_t textOffset, const ShapeSettings& settings)
{
    m_hasTab = m_hasFixedSpace = m_hasEmQuad = m_hasInline = m_hasMarker = m_countChanged = m_hasBell = false;
    m_lastTab = -1;
    m_interiorSpace = 0;
    m_letterSpaceBase = 0;
    m_japanese = settings.japanese;
    m_textOffset = textOffset;
    m_expandMarkers = settings.expandMarkers;
    m_string.clear();
    m_expansions.clear();
    m_inlines.clear();
    m_glyphs.clear();
    m_perGlyph.clear();
    // Without runs there are no styles to shape with: the state is already cleared, and the hooks
    // are not called at all.
    if (runs.empty())
        return;

    // From here on, positions refer to this text and not to the caller's, because markers may have
    // been expanded in it.
    const std::u16string& input = Prepare(reader, text, runs, settings);
    MapGlyphs(reader, runs, settings.japanese);

    // Each run's characters in the shaping string, as they stand before any
    // feature removes records.
    m_runStart.assign(runs.size(), 0);
    std::vector<int32_t>& characters = m_characters;
    characters.assign(runs.size(), 0);
    // Runs of 3, 2 and 4 characters start at 0, 3 and 5. The counts are kept apart because
    // glyphCount drops when ligatures form, while feature ranges and measured text still go by
    // characters.
    for (size_t r = 0, at = 0; r < runs.size(); ++r) {
        m_runStart[r] = uint32_t(at);
        characters[r] = runs[r].glyphCount;
        at += size_t(runs[r].glyphCount);
    }
    // Each list keeps its room from the runs shaped before.
    if (m_runFeatures.size() < runs.size())
        m_runFeatures.resize(runs.size());
    for (size_t r = 0; r < runs.size(); ++r)
        m_runFeatures[r].Clear();

    Fixed position = 0;
    hooks.BeginMeasure(position);
    fontrel::FeatureList& groupList = m_groupList;
    for (size_t first = 0; first < runs.size();) {
        // The group: runs of one vertical-forms state whose styles shape together.
        size_t end = first + 1;
        // Each run is compared with its neighbour, not with the first of the group. A change of
        // vertical forms ends the group whatever the styles say.
        while (end < runs.size() && (runs[end].flags & kRunVerticalForms) == (runs[first].flags & kRunVerticalForms) &&
               reader.ShapesWith(runs[end - 1].style.get(), runs[end].style.get()))
            ++end;
        // These values stand for the whole group in ApplyGroup, including the font whose layout
        // tables are applied.
        const RunValues& groupValues = *reader.ValuesOf(runs[first].style.get());
        const int32_t groupStart = int32_t(m_runStart[first]);
        int32_t groupCount = 0;
        groupList.Clear();
        for (size_t r = first; r < end; ++r) {
            const RunValues& v = *reader.ValuesOf(runs[r].style.get());
            const RunValues* previous = r > 0 ? reader.ValuesOf(runs[r - 1].style.get()) : nullptr;
            const int32_t from = int32_t(m_runStart[r]) - groupStart;
            ChooseFeatures(v, previous, IsVerticalRun(runs[r]), from, from + characters[r] - 1, settings, groupList);
            // The run's own substitutions, from its first character, for its
            // positioning pass.
            for (size_t f = 0; f < groupList.Size(); ++f) {
                // Clips each group range to this run and rebases it. For a run at 3 with two
                // characters, a range 3..4 becomes 0..1; ranges of earlier runs end before 3 and
                // fall out as lo > hi.
                const auto [a, b] = groupList.ranges[f];
                const int32_t lo = std::max(a, from), hi = std::min(b, from + characters[r] - 1);
                if (lo <= hi)
                    m_runFeatures[r].AddFeature(groupList.tags[f], lo - from, hi - from, groupList.values[f]);
            }
            groupCount += characters[r];
        }
        // Reset even when no feature was chosen, since the counts below and InsertFillers read the
        // flags either way.
        m_flags.assign(size_t(groupCount), 0);
        if (groupList.Size() > 0)
            ApplyGroup(groupValues, groupStart, groupCount, groupList);
        int32_t removed = 0;
        for (size_t r = first; r < end; ++r) {
            const int32_t from = int32_t(m_runStart[r]) - groupStart;
            // A lost component is taken from the run that owns its character, so a ligature
            // reaching over a run boundary costs the later run a record.
            const int32_t gone = int32_t(std::count(m_flags.begin() + from, m_flags.begin() + from + characters[r],
                                                    fontrel::kLigatureComponent));
            runs[r].glyphCount -= gone;
            removed += gone;
        }
        if (removed > 0)
            m_countChanged = true;

        // Walks the records as they now lie, closed up after ligatures, so it advances by glyph
        // counts and not by m_runStart.
        int32_t at = groupStart;
        for (size_t r = first; r < end; ++r) {
            RunToMeasure m;
            m.glyphs = m_glyphs.data() + at;
            m.firstGlyph = at;
            m.count = runs[r].glyphCount;
            // The run's characters, which outnumber count when ligatures formed in it.
            m.text = std::u16string_view(m_string).substr(m_runStart[r], size_t(characters[r]));
            m.run = &runs[r];
            m.runIndex = int32_t(r);
            m.values = reader.ValuesOf(runs[r].style.get());
            m.position = position;
            m.next = r + 1 < runs.size() ? reader.ValuesOf(runs[r + 1].style.get()) : nullptr;
            m.previousGlyph = at > 0 ? &m_glyphs[size_t(at - 1)] : nullptr;
            m.previousChar = m_runStart[r] > 0 ? m_string[m_runStart[r] - 1] : 0;
            m.last = r + 1 == runs.size();
            m.vertical = IsVerticalRun(runs[r]);
            m.nextVertical = r + 1 < runs.size() && IsVerticalRun(runs[r + 1]);
            bool flag = false;
            // The end of one run is the start of the next, so the runs have to be measured in
            // order.
            position = hooks.MeasureRun(m, *this, &flag);
            if (m.vertical && flag)
                runs[r].flags |= kRunLayoutObject;
            at += runs[r].glyphCount;
        }
        // Fillers are placed between measured positions, so this follows the measuring. It also
        // has to come before the next group, whose start in m_runStart counts a record for every
        // character.
        if (removed > 0)
            InsertFillers(runs, first, end, reader, settings.japanese);
        // Runs once the fillers are in, when records and characters pair up one to one again. The
        // moved end position is where the next group begins.
        if (settings.japanese) {
            const size_t g = size_t(groupStart);
            position = ApplyCJKWidths(
                runs, first, end, reader, std::span<GlyphRecord>(m_glyphs).subspan(g),
                std::u16string_view(m_string).substr(g), position, end < runs.size(), settings.widthRules,
                g < m_perGlyph.size() ? std::span<int32_t>(m_perGlyph).subspan(g) : std::span<int32_t>());
        }
        first = end;
    }

    // Has to run while the sentinel is still in m_string, because the sum stops one character
    // short to leave it out.
    if (m_expandMarkers)
        ComputeLetterSpaceBase(reader, runs);
    // Passes the sentinel's record and the end record along with the text's own; the per-glyph
    // adjustments are empty unless the text is Japanese.
    hooks.EndMeasure(position, std::span<GlyphRecord>(m_glyphs.data(), m_string.size() + 1),
                     std::span<int32_t>(m_perGlyph.data(), m_japanese ? m_perGlyph.size() : 0));

    // The sentinel goes: its record stays as the end record.
    m_string.pop_back();
    // Prepare counted the sentinel in the last run. The walk back to the last run that still has
    // records keeps a count from going below zero.
    for (size_t r = runs.size(); r-- > 0;)
        if (runs[r].glyphCount > 0) {
            --runs[r].glyphCount;
            break;
        }
    // Cuts the old end record, so that the sentinel's record, whose x is where the text ends,
    // becomes the last one.
    m_glyphs.resize(m_string.size() + 1);
    if (m_japanese)
        m_perGlyph.resize(m_string.size() + 1, 0);

    // Comes before the special widths, which pair character i of the input with record i.
    ReinsertIgnorables(input, runs, reader);
    FixSpecialWidths(input, runs, reader, settings.inlineObjects);
}

// Maps a position in the expanded text back to the caller's. With offset 0 and a marker at 2 shown
// as three characters, 2 gives 2, while 3, 4 and 5 all give 3. The early break relies on the
// expansions being stored in ascending order, as Prepare adds them.
int32_t GlyphShaper::TextIndexOf(size_t i) const
{
    int32_t extra = 0; // the markers' text before i beyond their own characters
    for (const MarkerExpansion& e : m_expansions) {
        if (size_t(e.index) >= i)
            break;
        extra += std::min(int32_t(i) - e.index - 1, e.length - 1);
    }
    return m_textOffset + int32_t(i) - extra;
}

// Builds m_string with one character for each input character that is not dropped, so that later
// steps can match the two by position. The text returned still holds the dropped characters and
// the original codes, which FixSpecialWidths needs to tell a tab from a space.
const std::u16string& GlyphShaper::Prepare(RunValuesReader& reader, const std::u16string& text,
                                           std::vector<StyleRun>& runs, const ShapeSettings& settings)
{
    RunCursor cursor(runs);
    Fixed pending = 0;
    // The input walked: the caller's text until a marker expands, then a
    // copy that takes each marker's text after it, walked on through it.
    const std::u16string* input = &text;
    for (size_t i = 0; i < input->size(); ++i) {
        if (!cursor.Next())
            break;
        StyleRun& run = runs[cursor.run];
        --cursor.left;
        const RunValues& v = *reader.ValuesOf(run.style.get());
        const char16_t c = (*input)[i];
        bool counted = true;
        if (IsDropped(c)) {
            // The cursor has already counted this character off, so only the run's own count is
            // lowered.
            --run.glyphCount;
            continue;
        }
        if (c == 8 || c == 9) {
            m_string += u' ';
            m_hasTab = true;
            m_lastTab = int32_t(m_string.size()) - 1;
            // Interior space starts over at each tab, so that in the end only the word spaces
            // after the last tab are in the sum.
            m_interiorSpace = 0;
            pending = 0;
            counted = false;
        } else if (c == 10 || c == 13 || c == 0xa0) {
            m_string += u' ';
            counted = false;
        } else if ((c == 24 || c == 25) && settings.expandMarkers) {
            std::u16string shown =
                settings.markerTexts ? settings.markerTexts->MarkerText(c, run.style.get()) : std::u16string();
            // At least one character is needed: the marker's place takes shown[0], and n - 1 must
            // not go negative.
            if (shown.empty())
                shown = u" ";
            const int32_t n = int32_t(shown.size());
            // The caller's text is constant, so it is copied at the first marker that expands;
            // later markers extend the same copy.
            if (input != &m_input) {
                m_input.assign(text);
                input = &m_input;
            }
            // The marker's place takes the text's first character; the rest
            // follow it in the input and in the marker's run.
            m_input.insert(i + 1, shown, 1, std::u16string::npos);
            // A marker shown as "12." becomes "1" here, and "2." is walked next as ordinary text.
            // The run and the cursor both grow by 2, or those characters would be charged to the
            // following run.
            run.glyphCount += n - 1;
            cursor.left += n - 1;
            m_expansions.push_back(MarkerExpansion{int32_t(i), n});
            m_string += v.capitalisation == 2 ? UnicodeClass::ToUpper(shown[0]) : shown[0];
            m_hasMarker = true;
        } else if (c == 24 || c == 25) {
            m_string += u' '; // a marker not expanded: 2 or 4 em later
            m_hasMarker = true;
        } else if (c == 32) {
            m_string += u' ';
            // Held back until a counted character follows, so spaces at the end are not interior:
            // "a b " with a word space of 2.5 gives 2.5, not 5.
            pending += ToFixed(v.wordSpace);
            counted = false;
        } else if (c == 0x2001) {
            m_string += u' ';
            m_hasEmQuad = true;
        } else if (IsFixedSpace(c)) {
            m_string += u' ';
            m_hasFixedSpace = true;
        } else if (c == 0x2011) {
            // A non-breaking hyphen is shaped as the plain hyphen, so the font needs no glyph of
            // its own for it.
            m_string += u'-';
        } else if (c == 0xfffc) {
            m_string += u' ';
            m_hasInline = true;
        } else {
            m_string += v.capitalisation == 2 ? UnicodeClass::ToUpper(c) : c;
        }
        if (counted && pending != 0) {
            m_interiorSpace += pending / 65536.0;
            pending = 0;
        }
    }
    // A trailing space that belongs to the last run, so that the last real character is measured
    // with something after it. Shape takes it off again.
    m_string += u' '; // the sentinel
    ++runs.back().glyphCount;
    return *input;
}

void GlyphShaper::ComputeLetterSpaceBase(RunValuesReader& reader, const std::vector<StyleRun>& runs)
{
    // Word spaces count only between visible glyphs: a space's width waits
    // for the glyph after it, and the last width added is taken off again.
    double pending = 0, last = 0;
    size_t g = 0;
    const size_t end = m_string.size() - 1; // the sentinel is no glyph of the text
    for (const StyleRun& run : runs) {
        const RunValues& v = *reader.ValuesOf(run.style.get());
        const int32_t space = v.font.GlyphOf(U' ');
        for (int32_t k = 0; k < run.glyphCount && g < end; ++k, ++g) {
            const char16_t c = m_string[g];
            // Both glyph and character must say space. An ideographic space counts only where the
            // font gives it the same glyph as a plain one.
            if (m_glyphs[g].glyph == space && (c == u' ' || c == 0x3000)) {
                pending += v.wordSpace;
                continue;
            }
            m_letterSpaceBase += v.wordSpace + pending;
            last = v.wordSpace;
            pending = 0;
        }
    }
    m_letterSpaceBase -= last;
}

// Fills one record per character of m_string, sentinel included, and adds an empty end record, so
// later steps can read or write the record after the last glyph.
void GlyphShaper::MapGlyphs(RunValuesReader& reader, std::vector<StyleRun>& runs, bool japanese)
{
    m_glyphs.assign(m_string.size() + 1, GlyphRecord{});
    size_t at = 0;
    int32_t missing = 0;
    for (StyleRun& run : runs) {
        if (run.glyphCount <= 0)
            continue;
        const RunValues& v = *reader.ValuesOf(run.style.get());
        // Mapping supplies vertical forms where the font has no "vert" feature, and for kind 3.
        // Elsewhere ChooseFeatures asks for "vert", and the substitution brings them.
        const bool vertical =
            japanese && IsVerticalRun(run) && (v.font.kind == 3 || !v.font.HasFeature(MakeTag("vert")));
        int32_t count = run.glyphCount;
        // The length is given in bytes, two for each UTF-16 unit. If the call fails, the whole run
        // falls back to the missing glyph.
        if (fontrel::CharsToGlyphs(v.font.handle, m_string.data() + at, count * 2,
                                   fontrel::FLUnicodeTranslator::EncodingObj(), vertical, m_glyphs.data() + at,
                                   &count) != 0) {
            for (int32_t i = 0; i < run.glyphCount; ++i)
                m_glyphs[at + size_t(i)] = GlyphRecord{0, 0, v.font.missingGlyph, 0};
        }
        for (int32_t i = 0; i < run.glyphCount; ++i) {
            GlyphRecord& g = m_glyphs[at + size_t(i)];
            const char16_t c = m_string[at + size_t(i)];
            // The replacement character and the substitute control show the style's replacement
            // glyph, whatever the font maps them to.
            if (c == 0xfffd || c == 26)
                g.glyph = v.replacementGlyph;
        }
        missing = v.font.missingGlyph;
        at += size_t(run.glyphCount);
    }
    // The sentinel takes the missing glyph of the last run that has characters, in place of the
    // space it was mapped to.
    m_glyphs[m_string.size() - 1].glyph = missing; // the sentinel's
    m_perGlyph.assign(m_japanese ? m_glyphs.size() : 0, 0);
}

// Appends the substitution features for the characters first..last, both included and counted from
// the group's start. Small capitals the font cannot supply are marked as synthesized, which turns
// ligatures off for the run.
void GlyphShaper::ChooseFeatures(const RunValues& v, const RunValues* previous, bool vertical, int32_t first,
                                 int32_t last, const ShapeSettings& settings, fontrel::FeatureList& list)
{
    const EngineFont& font = v.font;
    const bool layout = font.LayoutFeatureCount() > 0;
    bool synthesized = false;
    switch (v.capitalisation) {
    case 2:
        if (font.HasFeature(MakeTag("case")))
            list.AddFeature(MakeTag("case"), first, last, -1);
        break;
    case 3:
        if (font.HasFeature(MakeTag("c2sc")))
            list.AddFeature(MakeTag("c2sc"), first, last, -1);
        // Value 3 wants small capitals for lower case too, so it goes on to ask for "smcp" just as
        // value 1 does.
        [[fallthrough]];
    case 1:
        if (!layout)
            synthesized = true;
        else if (font.HasFeature(MakeTag("smcp")))
            list.AddFeature(MakeTag("smcp"), first, last, -1);
        else if (!font.HasFeature(MakeTag("c2sc")))
            synthesized = true;
        break;
    default: break;
    }
    const bool ligatures = !synthesized && !settings.retry && v.ligatureTestPasses;
    int32_t ligatureFirst = first;
    // An explicit kern on the run before applies at this boundary. Starting one character later
    // leaves the first character out of the "liga" range, so it does not join a glyph across the
    // kern.
    if (ligatures && previous && previous != &v && previous->ExplicitKern())
        ligatureFirst = first + 1;
    if (settings.japanese) {
        if (ligatures && v.ligatures && std::fabs(v.rotation) <= 1e-8 && (!vertical || !v.rotateRoman))
            list.AddFeature(MakeTag("liga"), ligatureFirst, last, -1);
        if (v.otfHVKana) {
            // In vertical text, a font without "vkna" falls through to the horizontal kana when it
            // has them.
            if (vertical && font.HasFeature(MakeTag("vkna")))
                list.AddFeature(MakeTag("vkna"), first, last, -1);
            else if (font.HasFeature(MakeTag("hkna")))
                list.AddFeature(MakeTag("hkna"), first, last, -1);
        }
        if (v.otfRomanItalics && font.HasFeature(MakeTag("ital")))
            list.AddFeature(MakeTag("ital"), first, last, -1);
        if (vertical && font.HasFeature(MakeTag("vert")))
            list.AddFeature(MakeTag("vert"), first, last, -1);
    } else if (ligatures && v.ligatures) {
        list.AddFeature(MakeTag("liga"), ligatureFirst, last, -1);
    }
    if (layout) {
        if (v.alternateIndex != 0 && font.HasFeature(MakeTag("aalt")))
            list.AddFeature(MakeTag("aalt"), first, last, v.alternateIndex);
        // Walks the style's list backwards, so its last feature is added first.
        for (size_t i = v.features.size(); i-- > 0;) {
            const auto [tag, value] = v.features[i];
            // Contextual and historical ligatures and contextual alternates go whenever ligatures
            // are off; discretionary ligatures go only outside Japanese.
            if (!ligatures && (tag == MakeTag("clig") || tag == MakeTag("hlig") || tag == MakeTag("calt")))
                continue;
            if (tag == MakeTag("dlig") && !ligatures && !settings.japanese)
                continue;
            list.AddFeature(tag, first, last, value);
        }
    }
}

// Replaces the group's records with the substituted ones, by layout tables or else by glyph names,
// and marks the characters that ligatures took in m_flags. A font without a face leaves the
// records as mapped.
void GlyphShaper::ApplyGroup(const RunValues& v, int32_t first, int32_t count, const fontrel::FeatureList& list)
{
    const fontrel::LayoutEngine* layout = v.font.Layout();
    std::vector<GlyphRecord>& kept = m_kept;
    kept.clear();
    if (layout && layout->CountLayoutFeatures() > 0) {
        const std::u16string_view chars = std::u16string_view(m_string).substr(size_t(first), size_t(count));
        const bool vertical = false; // substitutions: vertical forms come as "vert" in the list
        layout->Apply(chars, list, vertical, &m_shaped, &m_flags);
        for (size_t i = 0; i < m_shaped.size(); ++i) {
            const fontrel::ShapedGlyph& g = m_shaped[i];
            if (i > 0 && m_shaped[i - 1].cluster == g.cluster)
                continue; // a multiple substitution keeps its first glyph: one record per character
            // Starts from the mapped record of the cluster's first character, so whatever the
            // substitution does not change is carried over.
            GlyphRecord r = m_glyphs[size_t(first) + g.cluster];
            // A glyph the features left as the character map gives it keeps
            // what mapping chose (vertical forms, the replacement glyph).
            if (g.glyph != v.font.face->GlyphForChar(chars[g.cluster]))
                r.glyph = int32_t(g.glyph);
            kept.push_back(r);
        }
    } else if (v.font.face) {
        // No layout tables: ligatures by glyph names, the last range first
        // so the earlier ranges' positions hold.
        std::vector<uint32_t>& glyphs = m_glyphIds;
        glyphs.clear();
        for (int32_t i = 0; i < count; ++i)
            glyphs.push_back(uint32_t(m_glyphs[size_t(first + i)].glyph));
        const fontrel::LayoutEngine* names = v.font.face->Layout();
        for (size_t f = list.Size(); f-- > 0 && names;)
            if (list.tags[f] == MakeTag("liga"))
                names->LigateByNames(glyphs, list.ranges[f].first, list.ranges[f].second, m_flags);
        size_t g = 0;
        for (int32_t i = 0; i < count; ++i)
            if (!(m_flags[size_t(i)] & fontrel::kLigatureComponent)) {
                // The ligated glyph list has closed up, so g moves on only at positions that kept
                // a glyph, while i walks every character.
                GlyphRecord r = m_glyphs[size_t(first + i)];
                r.glyph = int32_t(glyphs[g++]);
                kept.push_back(r);
            }
    } else {
        return;
    }
    // With nothing removed the records are overwritten in place. Otherwise the group shrinks, and
    // all later records slide down until InsertFillers restores their places.
    if (int32_t(kept.size()) == count) {
        std::copy(kept.begin(), kept.end(), m_glyphs.begin() + first);
        return;
    }
    m_glyphs.erase(m_glyphs.begin() + first, m_glyphs.begin() + first + count);
    m_glyphs.insert(m_glyphs.begin() + first, kept.begin(), kept.end());
}

// Brings the group back to one record per character by giving each component a ligature took a
// space glyph of its own, and returns to the runs the counts that Shape took off.
void GlyphShaper::InsertFillers(std::vector<StyleRun>& runs, size_t firstRun, size_t endRun, RunValuesReader& reader,
                                bool japanese)
{
    const int32_t groupStart = int32_t(m_runStart[firstRun]);
    const int32_t groupCount = int32_t(m_flags.size());
    const int32_t compacted = int32_t(std::count(m_flags.begin(), m_flags.end(), 0));
    // The run that owns each position of the group, as the text gave them.
    std::vector<size_t>& owner = m_owner;
    owner.assign(size_t(groupCount), firstRun);
    // Each run claims everything from its start to the end of the group, and the next run
    // overwrites its part, which leaves every position with its true owner.
    for (size_t r = firstRun + 1; r < endRun; ++r)
        std::fill(owner.begin() + (int32_t(m_runStart[r]) - groupStart), owner.end(), r);
    // The record after the group: the next group's first, or the end.
    const GlyphRecord after = m_glyphs[size_t(groupStart + compacted)];
    std::vector<GlyphRecord>& expanded = m_expanded;
    expanded.clear();
    int32_t c = 0; // the next compacted record
    for (int32_t p = 0; p < groupCount;) {
        // The first position takes a record even if flagged, because a filler copies the glyph
        // before it and there would be none.
        if (!(m_flags[size_t(p)] & fontrel::kLigatureComponent) || expanded.empty()) {
            expanded.push_back(m_glyphs[size_t(groupStart + c++)]);
            ++p;
            continue;
        }
        // A stretch of n removed components after the glyph just kept: n
        // fillers of the run's space glyph, spaced evenly up to the next
        // glyph (Roman), or all at the next glyph (Japanese).
        int32_t n = 0;
        while (p + n < groupCount && (m_flags[size_t(p + n)] & fontrel::kLigatureComponent))
            ++n;
        const GlyphRecord before = expanded.back();
        const GlyphRecord next = c < compacted ? m_glyphs[size_t(groupStart + c)] : after;
        // For a three-character ligature at 0 with the next glyph at 30, n is 2 and the step 10,
        // so the fillers stand at 10 and 20. In Japanese both stand at 30.
        const Fixed step = (next.x - before.x) / (n + 1);
        for (int32_t j = 0; j < n; ++j) {
            // The owner is looked up for each filler, since a stretch of components can run over a
            // run boundary.
            const size_t run = owner[size_t(p + j)];
            GlyphRecord filler = before;
            filler.glyph = reader.ValuesOf(runs[run].style.get())->font.GlyphOf(U' ');
            filler.x = japanese ? next.x : before.x + (j + 1) * step;
            expanded.push_back(filler);
            ++runs[run].glyphCount;
        }
        p += n;
    }
    m_glyphs.erase(m_glyphs.begin() + groupStart, m_glyphs.begin() + groupStart + compacted);
    m_glyphs.insert(m_glyphs.begin() + groupStart, expanded.begin(), expanded.end());
}

// Gives each dropped character a record of no width. Every other input character already has one,
// so a text no longer than m_string has none to restore.
void GlyphShaper::ReinsertIgnorables(const std::u16string& text, std::vector<StyleRun>& runs, RunValuesReader& reader)
{
    if (text.size() <= m_string.size())
        return;
    // Goes from left to right, so that all dropped characters before i are already back and index
    // i is the right place in the records.
    for (size_t i = 0; i < text.size(); ++i) {
        if (!IsDropped(text[i]))
            continue;
        if (text[i] == 0x7)
            m_hasBell = true;
        // The run that owns position i: the first whose records reach it.
        size_t run = 0;
        for (int32_t before = 0; run < runs.size(); ++run) {
            before += runs[run].glyphCount;
            if (int32_t(i) < before || run + 1 == runs.size())
                break;
        }
        const size_t from = std::min(i, m_glyphs.size() - 1);
        // The copy has the same x as the record it is put in front of, so the restored character
        // takes no room and nothing else moves.
        GlyphRecord copy = m_glyphs[from];
        copy.glyph = reader.ValuesOf(runs[run].style.get())->font.GlyphOf(U' ');
        m_glyphs.insert(m_glyphs.begin() + std::ptrdiff_t(std::min(i, m_glyphs.size() - 1)), copy);
        if (m_japanese)
            m_perGlyph.insert(m_perGlyph.begin() + std::ptrdiff_t(std::min(i, m_perGlyph.size())), 0);
        ++runs[run].glyphCount;
    }
}

// Gives tabs, fixed spaces, markers, inline objects and word spaces their proper widths, moving
// everything after them by the running difference.
void GlyphShaper::FixSpecialWidths(const std::u16string& text, std::vector<StyleRun>& runs, RunValuesReader& reader,
                                   InlineObjects* inlineObjects)
{
    const size_t n = std::min(text.size(), m_glyphs.size() - 1);
    bool wordSpaceDiffers = false;
    for (const StyleRun& run : runs) {
        const RunValues& v = *reader.ValuesOf(run.style.get());
        const fontrel::LayoutEngine* layout = v.font.Layout();
        if (!layout)
            continue;
        const double upem = v.font.face->Metrics().unitsPerEm;
        // The font's own space at the run's size: 250 units of 1000 at 10 points is 2.5, or 163840
        // in 16.16. Differences of up to 7 of those small units count as rounding.
        const Fixed b = ToFixed(layout->Advance(uint32_t(v.font.GlyphOf(U' ')), false) * v.pointSize / upem);
        wordSpaceDiffers = wordSpaceDiffers || std::abs(ToFixed(v.wordSpace) - b) > 7;
    }
    if (!(m_hasTab || m_hasFixedSpace || m_hasInline || m_hasMarker || wordSpaceDiffers))
        return;
    RunCursor cursor(runs);
    Fixed correction = 0;
    // Each record is overwritten as the loop passes, so the measured positions are carried in here
    // and nextOriginal; widths taken from corrected records would be wrong.
    Fixed here = m_glyphs[0].x; // the record's x before any correction
    for (size_t i = 0; i < n; ++i) {
        const Fixed nextOriginal = m_glyphs[i + 1].x;
        m_glyphs[i].x = here + correction;
        if (!cursor.Next())
            break;
        --cursor.left;
        const RunValues& v = *reader.ValuesOf(runs[cursor.run].style.get());
        const Fixed actual = nextOriginal - here;
        Fixed made = actual;
        const double em = v.em;
        auto advanceOf = [&](char16_t c) {
            const fontrel::LayoutEngine* layout = v.font.Layout();
            return layout ? ToFixed(layout->Advance(uint32_t(v.font.GlyphOf(c)), false) * v.pointSize /
                                    v.font.face->Metrics().unitsPerEm)
                          : actual;
        };
        switch (text[i]) {
        case 8:
        case 9: made = 0; break;
        case 24:
            // An expanded marker still has its code in the text, at the place of its first shown
            // character, and that character keeps its measured width.
            if (!m_expandMarkers)
                made = ToFixed(2 * em);
            break;
        case 25:
            if (!m_expandMarkers)
                made = ToFixed(4 * em);
            break;
        case 32: made = ToFixed(v.wordSpace); break;
        case 0x2002: made = ToFixed(v.en); break;
        case 0x2003: made = ToFixed(em); break;
        // A figure space is as wide as the font's zero, and a punctuation space below as wide as
        // its full stop. Without layout data both keep the measured width.
        case 0x2007: made = advanceOf(u'0'); break;
        case 0x2008: made = advanceOf(u'.'); break;
        case 0x2009: made = ToFixed(em / 8); break;
        case 0x200a: made = ToFixed(em / 24); break;
        case 0xfffc: {
            // The anchored object's frame, with the tracking after it and
            // an explicit kern; without one, an em.
            InlineObjectWidth found;
            found.index = int32_t(i);
            found.textIndex = TextIndexOf(i);
            if (inlineObjects && inlineObjects->InlineSize(found.textIndex, &found.width, &found.height)) {
                // The kern is a fraction of the em: 0.1 at an em of 10 widens the object by 1.
                found.width += v.tracking + (v.ExplicitKern() ? v.kern * em : 0.0);
                found.height = std::max(found.height, 0.0);
                m_inlines.push_back(found);
                made = ToFixed(found.width);
            } else {
                made = ToFixed(em);
            }
            break;
        }
        default: break;
        }
        // A space measured at 2.5 that should be 3 adds 0.5 here, and every later record moves by
        // that much.
        correction += made - actual;
        here = nextOriginal;
    }
    // The end record moves with the rest, so that the last glyph's width is right as well.
    m_glyphs[n].x = here + correction;
}

bool GlyphShaper::ApplyPositioning(const RunToMeasure& run, const fontrel::FeatureList& features)
{
    const fontrel::LayoutEngine* layout = run.values->font.Layout();
    if (!layout || run.count <= 0 || run.text.empty())
        return false;
    fontrel::FeatureList& list = m_positionList;
    list.Clear();
    // The run's substitutions are repeated, so that the glyphs positioned are the ones already in
    // the records. Shape stored their ranges relative to the run's first character.
    if (run.runIndex >= 0 && size_t(run.runIndex) < m_runFeatures.size())
        list = m_runFeatures[size_t(run.runIndex)];
    for (size_t f = 0; f < features.Size(); ++f)
        list.AddFeature(features.tags[f], features.ranges[f].first, features.ranges[f].second, features.values[f]);
    // Uses scratch flags, because m_flags still holds the group's removed components, which
    // InsertFillers needs after the measuring.
    layout->Apply(run.text, list, run.vertical, &m_shaped, &m_scratchFlags);
    // One record per cluster, as the substitution pass left them.
    std::vector<size_t>& starts = m_starts;
    starts.clear();
    for (size_t i = 0; i < m_shaped.size(); ++i)
        if (i == 0 || m_shaped[i - 1].cluster != m_shaped[i].cluster)
            starts.push_back(i);
    // Shaped alone, the run may group differently, as when a ligature with the previous run took
    // its first character. The positions would then belong to other glyphs.
    if (int32_t(starts.size()) != run.count)
        return false;
    const double scale = run.values->pointSize / run.values->font.face->Metrics().unitsPerEm;
    Fixed pen = run.position;
    for (int32_t k = 0; k < run.count; ++k) {
        const size_t first = starts[size_t(k)], last = size_t(k) + 1 < starts.size() ? starts[size_t(k) + 1] : m_shaped.size();
        const fontrel::ShapedGlyph& g = m_shaped[first];
        // Down, offsets are from the horizontal origin: less the vertical
        // origin they are what the features moved (y up, the line down).
        int32_t along = g.xOffset, across = g.yOffset;
        if (run.vertical) {
            int32_t ox = 0, oy = 0;
            layout->VerticalOrigin(g.glyph, &ox, &oy);
            // A glyph that nothing moved, with offset (-500, -880) and vertical origin (500, 880),
            // comes to 0 in both directions.
            along = -(g.yOffset + oy);
            across = g.xOffset + ox;
        }
        run.glyphs[k].x = pen + ToFixed(along * scale);
        run.glyphs[k].y = ToFixed(across * scale);
        // A character that became several glyphs has one record, so the advances of all its glyphs
        // are added to the pen. Offsets move only the glyph itself, never the pen.
        for (size_t i = first; i < last; ++i)
            pen += ToFixed(m_shaped[i].advance * scale);
    }
    // The record after the run gets the end position. It always exists, since m_glyphs holds one
    // record more than the shaping string.
    run.glyphs[run.count].x = pen;
    return true;
}

// Takes one left and right pair for each glyph from first on, and moves the glyphs after each by
// the running sum. Two pairs of (0.5, 0.25) move the second glyph by 0.75 and all later ones by
// 1.5.
void GlyphShaper::ApplyAdjustments(int32_t first, std::span<const std::pair<double, double>> pairs)
{
    auto t = [](double x) { return static_cast<Fixed>(std::trunc(x * 65536.0 + 0.5)); };
    if (m_perGlyph.size() < m_glyphs.size())
        m_perGlyph.resize(m_glyphs.size(), 0);
    Fixed sum = 0;
    for (size_t i = 0; i < pairs.size(); ++i) {
        const size_t g = size_t(first) + i;
        // The left part is only recorded for its own glyph, whose x does not change here; it moves
        // the glyphs after, together with the right part.
        if (g < m_perGlyph.size())
            m_perGlyph[g] += t(pairs[i].first);
        sum += t(pairs[i].first + pairs[i].second);
        if (g + 1 < m_glyphs.size())
            m_glyphs[g + 1].x += sum;
    }
    // The loop above ends at the record after the last pair, so the rest of the line is moved here
    // by the full sum.
    for (size_t g = size_t(first) + pairs.size() + 1; g < m_glyphs.size(); ++g)
        m_glyphs[g].x += sum;
}

} // namespace linwright
