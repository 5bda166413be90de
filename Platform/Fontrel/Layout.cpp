// The layout engine over HarfBuzz: its own blob and face of the file (no
// FreeType state is shared with the Face, whose glyph loads would otherwise
// fight over sizes), HarfBuzz's OpenType functions at the face's units per
// em, and one buffer reused from call to call.
#include "Platform/Fontrel/Layout.h"

#include "Platform/Fontrel/Face.h"

#include <hb-ot.h>
#include <hb.h>

#include <algorithm>
#include <array>
#include <map>
#include <set>

namespace fontrel {

// Entry i of tags, ranges and values describes one feature over an inclusive range of UTF-16
// units. A call that carries on directly after an entry with the same tag and value extends it:
// 0..3 followed by 4..7 becomes one entry 0..7. A gap or an overlap makes a new entry. A range
// that ends before it starts is dropped, which is what callers passing size - 1 as last get for
// empty text.
void FeatureList::AddFeature(uint32_t tag, int32_t first, int32_t last, int32_t value)
{
    if (last < first)
        return;
    // The search covers every entry, not just the newest, so features added in turn for each
    // stretch of text still merge with their own earlier ranges.
    for (size_t i = tags.size(); i-- > 0;)
        if (tags[i] == tag && values[i] == value && ranges[i].second == first - 1) {
            ranges[i].second = last;
            return;
        }
    tags.push_back(tag);
    ranges.emplace_back(first, last);
    values.push_back(value);
}

// The three vectors are indexed together, so they have to be emptied together.
void FeatureList::Clear()
{
    tags.clear();
    ranges.clear();
    values.clear();
}

namespace {

// Every feature HarfBuzz turns on by itself for the scripts composed here
// (its common, horizontal and vertical defaults); each is turned off before
// the list's own, so that only what the list asks for applies.
constexpr std::array kDefaultOn = {
    MakeTag("abvm"), MakeTag("blwm"), MakeTag("ccmp"), MakeTag("locl"), MakeTag("mark"), MakeTag("mkmk"),
    MakeTag("rlig"), MakeTag("calt"), MakeTag("clig"), MakeTag("curs"), MakeTag("dist"), MakeTag("kern"),
    MakeTag("liga"), MakeTag("rclt"), MakeTag("vert"), MakeTag("ltra"), MakeTag("ltrm"), MakeTag("rand"),
    MakeTag("frac"), MakeTag("numr"), MakeTag("dnom"), MakeTag("trak")};

// Appends a table's feature tags to ordered, skipping those already there, and adds them to into.
// HarfBuzz lists a tag once per feature record, so repeats are normal.
void CollectTags(hb_face_t* face, hb_tag_t table, std::set<uint32_t>& into, std::vector<uint32_t>& ordered)
{
    std::array<hb_tag_t, 64> page{};
    unsigned int start = 0;
    for (;;) {
        // count goes in as the page's capacity and comes back as the number of tags written. With
        // 150 records the pages hold 64, 64 and 22, and start reaches 150, the total. The test for
        // a count of 0 ends the loop even if the total is never reached.
        unsigned int count = page.size();
        const unsigned int total = hb_ot_layout_table_get_feature_tags(face, table, start, &count, page.data());
        for (unsigned int i = 0; i < count; ++i)
            if (std::find(ordered.begin(), ordered.end(), page[i]) == ordered.end())
                ordered.push_back(page[i]);
        into.insert(page.begin(), page.begin() + count);
        start += count;
        if (count == 0 || start >= total)
            break;
    }
}

} // namespace

// The engine's HarfBuzz objects and the caches built from them. owner is borrowed, so the Face has
// to outlive the engine. The const methods fill the mutable members and reuse the buffers, so
// const here does not mean that two threads may call at once.
struct LayoutEngine::Impl {
    const Face* owner = nullptr;
    hb_blob_t* blob = nullptr;
    hb_face_t* face = nullptr;
    hb_font_t* font = nullptr;
    hb_buffer_t* buffer = nullptr;
    std::set<uint32_t> tags;
    std::vector<uint32_t> orderedTags;
    // (glyph, character) pairs sorted, made by the first CharactersOfGlyph.
    mutable std::vector<std::pair<uint32_t, char32_t>> reverseMap;
    // A flag of its own, since a face that maps no characters leaves reverseMap empty and would
    // otherwise be scanned again at every question.
    mutable bool reverseMapBuilt = false;
    bool positioning = false;
    int32_t verticalFallback = 0;
    std::vector<hb_feature_t> features; // reused
    // Shaping glyph IDs: a sub-font whose character map is the identity and
    // a buffer without Unicode properties, so that no normalisation or
    // script rule touches the glyphs (made on first use).
    mutable hb_font_t* glyphFont = nullptr;
    // The substitution lookups of each feature asked about, collected once.
    mutable std::map<uint32_t, std::vector<unsigned int>> featureLookups;
    // Returns the feature's substitution lookups in ascending order, over all scripts and
    // languages. The reference stays good while other tags are added, because a std::map does not
    // move its elements; RulesProducing relies on this when it calls GlyphAlternates inside its
    // loop. A tag found only in the positioning table gets an empty list, and that is cached too.
    const std::vector<unsigned int>& LookupsOf(uint32_t tag) const
    {
        auto found = featureLookups.find(tag);
        if (found != featureLookups.end())
            return found->second;
        std::vector<unsigned int>& lookups = featureLookups[tag];
        hb_set_t* set = hb_set_create();
        // HarfBuzz reads the tag list up to HB_TAG_NONE, so the terminator is required.
        const hb_tag_t features[] = {tag, HB_TAG_NONE};
        hb_ot_layout_collect_lookups(face, HB_OT_TAG_GSUB, nullptr, nullptr, features, set);
        for (hb_codepoint_t lookup = HB_SET_VALUE_INVALID; hb_set_next(set, &lookup);)
            lookups.push_back(lookup);
        hb_set_destroy(set);
        return lookups;
    }
    mutable hb_buffer_t* glyphBuffer = nullptr;
    // HarfBuzz's destroy functions accept null, so this also cleans up after an Open that gave up
    // early and a glyphFont that was never made. The objects are reference counted: a font holds
    // its face and a face its blob, and each call here drops only the engine's own reference.
    ~Impl()
    {
        hb_buffer_destroy(glyphBuffer);
        hb_font_destroy(glyphFont);
        hb_buffer_destroy(buffer);
        hb_font_destroy(font);
        hb_face_destroy(face);
        hb_blob_destroy(blob);
    }
};

LayoutEngine::LayoutEngine(std::unique_ptr<Impl> impl) : m_impl(std::move(impl)) {}
// Defaulted here and not in the class, because destroying the unique_ptr needs the complete Impl.
LayoutEngine::~LayoutEngine() = default;

// Builds blob, face, font and buffer in turn, each from the one before where it needs it, and then
// reads the feature tags once so that later questions about tags never go back to the tables.
// Returns null when the file cannot be read or the buffer cannot be allocated; what was made by
// then goes with impl.
std::unique_ptr<LayoutEngine> LayoutEngine::Open(const Face& face, const std::string& path, int index)
{
    auto impl = std::make_unique<Impl>();
    impl->owner = &face;
    impl->blob = hb_blob_create_from_file_or_fail(path.c_str());
    if (!impl->blob)
        return nullptr;
    impl->face = hb_face_create(impl->blob, static_cast<unsigned int>(index));
    impl->font = hb_font_create(impl->face); // OpenType functions, scale = units per em
    impl->buffer = hb_buffer_create();
    if (!hb_buffer_allocation_successful(impl->buffer))
        return nullptr;
    std::set<uint32_t> positioning;
    // Substitution tags come first in orderedTags; a tag that is in both tables keeps its place
    // among them. The positioning tags go through a set of their own, so that
    // HasPositioningFeatures can tell them apart before they join tags.
    CollectTags(impl->face, HB_OT_TAG_GSUB, impl->tags, impl->orderedTags);
    CollectTags(impl->face, HB_OT_TAG_GPOS, positioning, impl->orderedTags);
    impl->positioning = !positioning.empty();
    impl->tags.insert(positioning.begin(), positioning.end());
    const FaceMetrics m = face.Metrics();
    // Advance gives this for a glyph whose vertical metrics yield no downward advance.
    impl->verticalFallback = static_cast<int32_t>(m.ascender + m.descender);
    return std::unique_ptr<LayoutEngine>(new LayoutEngine(std::move(impl)));
}

int32_t LayoutEngine::CountLayoutFeatures() const { return static_cast<int32_t>(m_impl->tags.size()); }
bool LayoutEngine::HasFeature(uint32_t tag) const { return m_impl->tags.count(tag) != 0; }
bool LayoutEngine::HasPositioningFeatures() const { return m_impl->positioning; }
const std::vector<uint32_t>& LayoutEngine::FeatureTags() const { return m_impl->orderedTags; }

namespace {
// Lets a glyph number stand in for a character: shaping looks up "character" 57 and gets glyph 57.
hb_bool_t IdentityGlyph(hb_font_t*, void*, hb_codepoint_t unicode, hb_codepoint_t* glyph, void*)
{
    *glyph = unicode;
    return true;
}
} // namespace

void LayoutEngine::ShapeGlyph(uint32_t glyph, uint32_t tag, uint32_t value, std::vector<uint32_t>* out) const
{
    ShapeGlyph(glyph, {{tag, value}}, out);
}

// Shapes a single glyph number as if it were text and lists the glyphs that come out. Features not
// asked for are switched off as in Apply, so the result shows the asked substitutions alone.
// Asking for a feature the font lacks gives the glyph itself back.
void LayoutEngine::ShapeGlyph(uint32_t glyph, const std::vector<std::pair<uint32_t, uint32_t>>& asked,
                              std::vector<uint32_t>* out) const
{
    out->clear();
    if (!m_impl->glyphFont) {
        static hb_font_funcs_t* funcs = [] {
            hb_font_funcs_t* f = hb_font_funcs_create();
            hb_font_funcs_set_nominal_glyph_func(f, IdentityGlyph, nullptr, nullptr);
            hb_font_funcs_make_immutable(f);
            return f;
        }();
        // The sub-font takes everything but the character lookup from its parent, so m_impl->font
        // still maps real characters for Apply and CharactersOfGlyph.
        m_impl->glyphFont = hb_font_create_sub_font(m_impl->font);
        hb_font_set_funcs(m_impl->glyphFont, funcs, nullptr, nullptr);
        m_impl->glyphBuffer = hb_buffer_create();
    }
    hb_buffer_t* buffer = m_impl->glyphBuffer;
    hb_buffer_reset(buffer);
    // Has to be set on each call, since the reset above restores HarfBuzz's default Unicode
    // functions.
    hb_buffer_set_unicode_funcs(buffer, hb_unicode_funcs_get_empty());
    hb_buffer_add(buffer, glyph, 0);
    hb_buffer_set_direction(buffer, HB_DIRECTION_LTR);
    hb_buffer_set_script(buffer, HB_SCRIPT_LATIN);
    // hb_buffer_add, unlike hb_buffer_add_utf16, does not set the content type, and hb_shape needs
    // the buffer marked as Unicode input.
    hb_buffer_set_content_type(buffer, HB_BUFFER_CONTENT_TYPE_UNICODE);
    std::vector<hb_feature_t> features;
    for (uint32_t off : kDefaultOn)
        features.push_back({off, 0, HB_FEATURE_GLOBAL_START, HB_FEATURE_GLOBAL_END});
    // Added after the switched-off defaults because for the same tag HarfBuzz lets the later entry
    // win.
    for (const auto& [tag, value] : asked)
        features.push_back({tag, value, HB_FEATURE_GLOBAL_START, HB_FEATURE_GLOBAL_END});
    hb_shape(m_impl->glyphFont, buffer, features.data(), static_cast<unsigned int>(features.size()));
    unsigned int count = 0;
    const hb_glyph_info_t* info = hb_buffer_get_glyph_infos(buffer, &count);
    for (unsigned int i = 0; i < count; ++i)
        out->push_back(info[i].codepoint);
}

// Merges what all the feature's lookups offer for the glyph into one list without repeats. An
// alternate's index is its position in this merged list plus 1, so the order of lookups and the
// skipping of repeats decide the indices that AlternateGlyph and RulesProducing use. The result
// tells whether any lookup covers the glyph; a tag known only for positioning passes the first
// test but has no lookups and ends as false.
bool LayoutEngine::GlyphAlternates(uint32_t glyph, uint32_t tag, std::vector<uint32_t>* out) const
{
    out->clear();
    if (!HasFeature(tag))
        return false;
    bool covered = false;
    std::array<hb_codepoint_t, 64> page{};
    for (unsigned int lookup : m_impl->LookupsOf(tag)) {
        // Only single (1) and alternate (3) lookups answer; others give 0.
        for (unsigned int start = 0;;) {
            unsigned int count = page.size();
            const unsigned int total = hb_ot_layout_lookup_get_glyph_alternates(m_impl->face, lookup, glyph, start,
                                                                                &count, page.data());
            if (total == 0) {
                // This HarfBuzz answers alternate lookups only; a single
                // substitution covering the glyph gives its one output.
                const hb_codepoint_t one[] = {glyph};
                std::vector<uint32_t> shaped;
                // The lookup is first tested on the glyph alone, without context. ShapeGlyph then
                // supplies the output and applies the whole feature, not just this lookup. A
                // result of several glyphs, or the glyph unchanged, does not count as an
                // alternate.
                if (hb_ot_layout_lookup_would_substitute(m_impl->face, lookup, one, 1, true) &&
                    (ShapeGlyph(glyph, tag, 1, &shaped), shaped.size() == 1) && shaped[0] != glyph) {
                    covered = true;
                    if (std::find(out->begin(), out->end(), shaped[0]) == out->end())
                        out->push_back(shaped[0]);
                }
                break;
            }
            covered = true;
            for (unsigned int i = 0; i < count; ++i)
                if (std::find(out->begin(), out->end(), page[i]) == out->end())
                    out->push_back(page[i]);
            // Moves on by what was written, so a glyph with more than 64 alternates is read page
            // by page.
            start += count;
            if (count == 0 || start >= total)
                break;
        }
    }
    return covered;
}

// Collects the output glyphs of all the features' substitution lookups in a set, which makes the
// list ascending and free of repeats. One known tag is enough for true; if the known ones only
// position glyphs, the answer is true with an empty list.
bool LayoutEngine::FeatureOutputs(const std::vector<uint32_t>& tags, std::vector<uint32_t>* out) const
{
    out->clear();
    bool any = false;
    for (uint32_t tag : tags)
        any = any || HasFeature(tag);
    if (!any)
        return false;
    std::vector<hb_tag_t> features(tags.begin(), tags.end());
    features.push_back(HB_TAG_NONE);
    hb_set_t* lookups = hb_set_create();
    hb_set_t* outputs = hb_set_create();
    hb_ot_layout_collect_lookups(m_impl->face, HB_OT_TAG_GSUB, nullptr, nullptr, features.data(), lookups);
    for (hb_codepoint_t lookup = HB_SET_VALUE_INVALID; hb_set_next(lookups, &lookup);)
        hb_ot_layout_lookup_collect_glyphs(m_impl->face, HB_OT_TAG_GSUB, lookup, nullptr, nullptr, nullptr, outputs);
    out->reserve(hb_set_get_population(outputs));
    for (hb_codepoint_t g = HB_SET_VALUE_INVALID; hb_set_next(outputs, &g);)
        out->push_back(g);
    hb_set_destroy(outputs);
    hb_set_destroy(lookups);
    return true;
}

// Works backwards from an output glyph: for each tag it takes the lookups that can output the
// glyph and asks GlyphAlternates about each of their input glyphs. Glyph sets alone do not say
// which input leads to which output, so the alternates decide.
void LayoutEngine::RulesProducing(uint32_t glyph, std::vector<GlyphRule>* out) const
{
    out->clear();
    hb_set_t* inputs = hb_set_create();
    hb_set_t* outputs = hb_set_create();
    std::vector<uint32_t> alternates;
    for (uint32_t tag : m_impl->orderedTags) {
        const size_t firstOfTag = out->size();
        for (unsigned int lookup : m_impl->LookupsOf(tag)) {
            hb_set_clear(inputs);
            hb_set_clear(outputs);
            hb_ot_layout_lookup_collect_glyphs(m_impl->face, HB_OT_TAG_GSUB, lookup, nullptr, inputs, nullptr,
                                               outputs);
            // Skips the costly walk over the inputs for lookups that cannot output the glyph.
            if (!hb_set_has(outputs, glyph))
                continue;
            for (hb_codepoint_t input = HB_SET_VALUE_INVALID; hb_set_next(inputs, &input);) {
                if (input == glyph)
                    continue;
                bool known = false;
                // The alternates already cover every lookup of the tag, so an input recorded
                // through one lookup would only be repeated by the next. The search starts at this
                // tag's first rule, since another tag may list the same input.
                for (size_t i = firstOfTag; i < out->size() && !known; ++i)
                    known = (*out)[i].input == input;
                if (known || !GlyphAlternates(input, tag, &alternates))
                    continue;
                const auto at = std::find(alternates.begin(), alternates.end(), glyph);
                // With alternates 50, 61 and 72 and glyph 61, the position is 1 and the index 2;
                // AlternateGlyph called with 2 reads entry 1 again, which is 61.
                if (at != alternates.end())
                    out->push_back({tag, input, int32_t(at - alternates.begin()) + 1});
            }
        }
    }
    hb_set_destroy(outputs);
    hb_set_destroy(inputs);
}

// Inverts the character map once and then answers by binary search. Pairs sort by glyph and then
// by character, so a glyph's characters are adjacent and ascending: with (3, 0x20), (3, 0xA0) and
// (4, 0x21), glyph 3 gives 0x20 and 0xA0. A glyph that no character maps to gives an empty list.
void LayoutEngine::CharactersOfGlyph(uint32_t glyph, std::vector<char32_t>* out) const
{
    out->clear();
    if (!m_impl->reverseMapBuilt) {
        m_impl->reverseMapBuilt = true;
        hb_set_t* unicodes = hb_set_create();
        hb_face_collect_unicodes(m_impl->face, unicodes);
        m_impl->reverseMap.reserve(hb_set_get_population(unicodes));
        for (hb_codepoint_t u = HB_SET_VALUE_INVALID; hb_set_next(unicodes, &u);) {
            hb_codepoint_t g = 0;
            if (hb_font_get_nominal_glyph(m_impl->font, u, &g))
                m_impl->reverseMap.emplace_back(g, char32_t(u));
        }
        hb_set_destroy(unicodes);
        std::sort(m_impl->reverseMap.begin(), m_impl->reverseMap.end());
    }
    const auto& map = m_impl->reverseMap;
    auto it = std::lower_bound(map.begin(), map.end(), std::make_pair(glyph, char32_t(0)));
    for (; it != map.end() && it->first == glyph; ++it)
        out->push_back(it->second);
}

// Shapes the text with only the listed features on. flags has one entry per UTF-16 unit: all start
// as kLigatureComponent, and a unit is cleared when a glyph names it as its cluster. If "fi"
// becomes one glyph with cluster 0, unit 0 is cleared and unit 1 stays marked; the second unit of
// a surrogate pair stays marked in the same way.
void LayoutEngine::Apply(std::u16string_view text, const FeatureList& list, bool vertical,
                         std::vector<ShapedGlyph>* glyphs, std::vector<uint8_t>* flags) const
{
    glyphs->clear();
    flags->assign(text.size(), kLigatureComponent);
    if (text.empty())
        return;
    hb_buffer_t* buffer = m_impl->buffer;
    hb_buffer_reset(buffer);
    // At this level a combining mark keeps its own cluster instead of joining its base, so its
    // unit is not taken for part of a ligature. Clusters still merge when glyphs do.
    hb_buffer_set_cluster_level(buffer, HB_BUFFER_CLUSTER_LEVEL_MONOTONE_CHARACTERS);
    hb_buffer_add_utf16(buffer, reinterpret_cast<const uint16_t*>(text.data()), static_cast<int>(text.size()), 0,
                        static_cast<int>(text.size()));
    hb_buffer_set_direction(buffer, vertical ? HB_DIRECTION_TTB : HB_DIRECTION_LTR);
    // Fills in only what is still unset, here script and language, so the direction has to be set
    // before it.
    hb_buffer_guess_segment_properties(buffer);

    std::vector<hb_feature_t>& features = m_impl->features;
    features.clear();
    for (uint32_t tag : kDefaultOn)
        features.push_back({tag, 0, HB_FEATURE_GLOBAL_START, HB_FEATURE_GLOBAL_END});
    for (size_t i = 0; i < list.Size(); ++i) {
        const auto [first, last] = list.ranges[i];
        // Ranges wholly outside the text are skipped; one that starts before it is cut at 0 below.
        if (last < 0 || first >= static_cast<int32_t>(text.size()))
            continue;
        const int32_t value = list.values[i];
        // A negative value means simply on. The list's last unit is inclusive and HarfBuzz's end
        // is not: range 2..4 with value -1 becomes value 1, start 2, end 5.
        features.push_back({list.tags[i], value < 0 ? 1u : static_cast<uint32_t>(value),
                            static_cast<unsigned int>(std::max(first, 0)), static_cast<unsigned int>(last) + 1});
    }
    hb_shape(m_impl->font, buffer, features.data(), static_cast<unsigned int>(features.size()));

    unsigned int count = 0;
    const hb_glyph_info_t* info = hb_buffer_get_glyph_infos(buffer, &count);
    const hb_glyph_position_t* pos = hb_buffer_get_glyph_positions(buffer, &count);
    glyphs->resize(count);
    for (unsigned int i = 0; i < count; ++i) {
        ShapedGlyph& g = (*glyphs)[i];
        g.glyph = info[i].codepoint;
        g.cluster = info[i].cluster;
        // HarfBuzz's y axis points up, so advances down the line are negative; turning the sign
        // makes them positive, as Advance gives them.
        g.advance = vertical ? -pos[i].y_advance : pos[i].x_advance;
        g.xOffset = pos[i].x_offset;
        g.yOffset = pos[i].y_offset;
        if (g.cluster < flags->size())
            (*flags)[g.cluster] = 0;
    }
}

// Advance in font units, positive in both directions of writing, and 0 for a glyph outside the
// face. Down the line, a value of 0 or less gives way to verticalFallback.
int32_t LayoutEngine::Advance(uint32_t glyph, bool vertical) const
{
    if (glyph >= hb_face_get_glyph_count(m_impl->face))
        return 0;
    if (!vertical)
        return hb_font_get_glyph_h_advance(m_impl->font, glyph);
    const int32_t down = -hb_font_get_glyph_v_advance(m_impl->font, glyph);
    return down > 0 ? down : m_impl->verticalFallback;
}

void LayoutEngine::VerticalOrigin(uint32_t glyph, int32_t* x, int32_t* y) const
{
    hb_position_t ox = 0, oy = 0;
    hb_font_get_glyph_v_origin(m_impl->font, glyph, &ox, &oy);
    *x = ox;
    *y = oy;
}

// Edges of the ideographs' face box in font units, measured across the line: y for horizontal
// text, x for vertical. The call with fallback has HarfBuzz work out an edge the font does not
// state, so there is no failure to report.
void LayoutEngine::IdeographicFace(bool vertical, int32_t* low, int32_t* high) const
{
    const hb_direction_t direction = vertical ? HB_DIRECTION_TTB : HB_DIRECTION_LTR;
    const hb_tag_t script = HB_TAG('h', 'a', 'n', 'i'); // the ideographs' own record
    hb_position_t bottom = 0, top = 0;
    hb_ot_layout_get_baseline_with_fallback(m_impl->font, HB_OT_LAYOUT_BASELINE_TAG_IDEO_FACE_BOTTOM_OR_LEFT,
                                            direction, script, HB_TAG_NONE, &bottom);
    hb_ot_layout_get_baseline_with_fallback(m_impl->font, HB_OT_LAYOUT_BASELINE_TAG_IDEO_FACE_TOP_OR_RIGHT,
                                            direction, script, HB_TAG_NONE, &top);
    *low = bottom;
    *high = top;
}

// Asks only for edges the font states, so false means that it gives neither, and low and high are
// then left alone. In a 1000-unit em, a bottom of -120 alone gives a top of 880, and a top of 880
// alone gives a bottom of -120.
bool LayoutEngine::IdeographicEmBox(bool vertical, int32_t* low, int32_t* high) const
{
    const hb_direction_t direction = vertical ? HB_DIRECTION_TTB : HB_DIRECTION_LTR;
    const hb_tag_t script = HB_TAG('h', 'a', 'n', 'i');
    hb_position_t bottom = 0, top = 0;
    const bool hasBottom = hb_ot_layout_get_baseline(m_impl->font, HB_OT_LAYOUT_BASELINE_TAG_IDEO_EMBOX_BOTTOM_OR_LEFT,
                                                     direction, script, HB_TAG_NONE, &bottom);
    const bool hasTop = hb_ot_layout_get_baseline(m_impl->font, HB_OT_LAYOUT_BASELINE_TAG_IDEO_EMBOX_TOP_OR_RIGHT,
                                                  direction, script, HB_TAG_NONE, &top);
    if (!hasBottom && !hasTop)
        return false;
    // One edge given: the em box is one em from it.
    const int32_t em = static_cast<int32_t>(hb_face_get_upem(m_impl->face));
    *low = hasBottom ? bottom : top - em;
    *high = hasTop ? top : bottom + em;
    return true;
}

// Fills box as left, bottom, right, top. Bearings of 50 and 700 with width 600 and height -710
// give 50, -10, 650, 700. False means the glyph is outside the face; a glyph without extents
// answers true with a box of zeros.
bool LayoutEngine::Extents(uint32_t glyph, int32_t box[4]) const
{
    box[0] = box[1] = box[2] = box[3] = 0;
    if (glyph >= hb_face_get_glyph_count(m_impl->face))
        return false;
    hb_glyph_extents_t e{};
    if (!hb_font_get_glyph_extents(m_impl->font, glyph, &e))
        return true;
    box[0] = e.x_bearing;
    box[3] = e.y_bearing;
    box[2] = e.x_bearing + e.width;
    box[1] = e.y_bearing + e.height; // height is negative: y up
    return true;
}

// Forms ligatures by glyph name instead of layout rules, trying the longest run first. For f, f,
// i, x it tries all four, then finds "f_f_i" or "ffi" for three, giving two glyphs and marking
// positions 1 and 2. The range is clamped to the glyphs; the result counts those left in the
// range, 0 if it is empty.
int32_t LayoutEngine::LigateByNames(std::vector<uint32_t>& glyphs, int32_t first, int32_t last,
                                    std::vector<uint8_t>& flags) const
{
    constexpr int32_t kMaxComponents = 4;
    const Face& face = *m_impl->owner;
    first = std::max(first, 0);
    last = std::min(last, static_cast<int32_t>(glyphs.size()) - 1);
    if (last < first)
        return 0;
    std::vector<std::string> names;
    for (int32_t i = first; i <= last; ++i)
        names.push_back(face.GlyphName(glyphs[size_t(i)]));
    std::vector<uint32_t> out;
    const int32_t n = last - first + 1;
    for (int32_t i = 0; i < n;) {
        int32_t taken = 1;
        uint32_t ligature = glyphs[size_t(first + i)];
        for (int32_t k = std::min(kMaxComponents, n - i); k >= 2 && !names[size_t(i)].empty(); --k) {
            std::string joined = names[size_t(i)], together = names[size_t(i)];
            bool named = true;
            for (int32_t j = 1; j < k; ++j) {
                named = named && !names[size_t(i + j)].empty();
                joined += "_" + names[size_t(i + j)];
                together += names[size_t(i + j)];
            }
            // An unnamed component rules out this length only; a shorter run may stop before it.
            if (!named)
                continue;
            uint32_t g = face.GlyphByName(joined);
            // Names joined without underscores are tried only after "f" and up to three letters.
            // Without that limit a and e would match "ae", which names a letter of its own.
            const bool fLigature = names[size_t(i)] == "f" && together.size() <= 3;
            if (!g && fLigature)
                g = face.GlyphByName(together);
            if (g) {
                ligature = g;
                taken = k;
                break;
            }
        }
        out.push_back(ligature);
        // flags is indexed by positions before the merge and is not shortened, while glyphs is.
        // The bit is added with |=, so other bits of the entry survive.
        for (int32_t j = 1; j < taken; ++j)
            if (size_t(first + i + j) < flags.size())
                flags[size_t(first + i + j)] |= kLigatureComponent;
        i += taken;
    }
    const int32_t left = static_cast<int32_t>(out.size());
    // Replaced only after the loop, which reads glyphs at their old positions throughout.
    glyphs.erase(glyphs.begin() + first, glyphs.begin() + last + 1);
    glyphs.insert(glyphs.begin() + first, out.begin(), out.end());
    return left;
}

} // namespace fontrel
