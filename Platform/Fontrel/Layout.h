// A face's layout engine: its OpenType layout tables applied over HarfBuzz
// with exactly the features a FeatureList turns on (HarfBuzz's own default
// features are all turned off first, so nothing applies unasked), and,
// for faces without layout tables, ligatures formed by glyph names. The
// trap: ranges are indices of the input (one per UTF-16 unit), and a
// ligature leaves its later components without a glyph of their own; they
// are reported by a flag per input position (kLigatureComponent), which is
// how callers keep one record per character.
//
// Values are in font units (HarfBuzz's scale is the face's units per em);
// callers scale by size / units per em. An engine is used from one thread
// at a time, as its face.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace fontrel {

class Face;

// An OpenType tag from its four letters, first letter most significant
// (HarfBuzz's HB_TAG).
constexpr uint32_t MakeTag(char a, char b, char c, char d)
{
    return (uint32_t(uint8_t(a)) << 24) | (uint32_t(uint8_t(b)) << 16) | (uint32_t(uint8_t(c)) << 8) |
           uint32_t(uint8_t(d));
}
constexpr uint32_t MakeTag(const char (&s)[5]) { return MakeTag(s[0], s[1], s[2], s[3]); }

// The features to apply, three parallel vectors: the tag, the inclusive
// range of input positions it covers and its value (-1 means on; 0 off; an
// alternate's index otherwise).
struct FeatureList {
    std::vector<uint32_t> tags;
    std::vector<std::pair<int32_t, int32_t>> ranges;
    std::vector<int32_t> values;

    // Ignored when last < first. An entry of the same tag and value that
    // ends just before first (the latest such, searched from the end) grows
    // to last; else a new entry goes last.
    void AddFeature(uint32_t tag, int32_t first, int32_t last, int32_t value);
    void Clear();
    size_t Size() const { return tags.size(); }
};

// The flag of an input position whose character went into an earlier
// glyph (a ligature's later component, the second unit of a surrogate pair).
constexpr uint8_t kLigatureComponent = 0x20;

struct ShapedGlyph {
    uint32_t glyph = 0;
    uint32_t cluster = 0; // the input position it starts at
    // Along the line (positive: right across, down in vertical text) and
    // the offsets of the glyph from its pen position, in font units.
    int32_t advance = 0;
    int32_t xOffset = 0;
    int32_t yOffset = 0;
};

class LayoutEngine {
public:
    // The engine of the face at index of the file; null when the file cannot
    // be read (a face's engine is made by Face::Layout, which keeps it).
    static std::unique_ptr<LayoutEngine> Open(const Face& face, const std::string& path, int index);
    ~LayoutEngine();
    LayoutEngine(const LayoutEngine&) = delete;
    LayoutEngine& operator=(const LayoutEngine&) = delete;

    // The distinct feature tags of the face's substitution and positioning
    // tables; 0 for a face without layout tables.
    int32_t CountLayoutFeatures() const;
    bool HasFeature(uint32_t tag) const;
    // Whether the positioning table has features (kerning, proportional
    // metrics).
    bool HasPositioningFeatures() const;
    // The feature tags in the tables' own order (the substitution table's,
    // then the positioning table's not already listed), each once.
    const std::vector<uint32_t>& FeatureTags() const;
    // The glyphs the substitution feature's single and alternate lookups
    // give the glyph, in lookup order, each once (index i - 1 is the
    // glyph's i-th alternate). False, with out empty, when no such lookup
    // of the feature covers the glyph.
    bool GlyphAlternates(uint32_t glyph, uint32_t tag, std::vector<uint32_t>* out) const;
    // The glyphs one glyph becomes under one feature at a value (1 on, an
    // alternate's index), HarfBuzz's defaults off; the glyph itself when
    // nothing applies.
    void ShapeGlyph(uint32_t glyph, uint32_t tag, uint32_t value, std::vector<uint32_t>* out) const;
    // The same under several features at once, each (tag, value).
    void ShapeGlyph(uint32_t glyph, const std::vector<std::pair<uint32_t, uint32_t>>& features,
                    std::vector<uint32_t>* out) const;
    // The one-glyph substitution rules whose output is the glyph: the
    // feature, its input glyph and the alternate index (1 the first) the
    // output stands at, in the features' order then by input glyph.
    struct GlyphRule {
        uint32_t tag = 0;
        uint32_t input = 0;
        int32_t index = 1;
    };
    void RulesProducing(uint32_t glyph, std::vector<GlyphRule>* out) const;
    // The output glyphs of every substitution rule of the features, ascending.
    bool FeatureOutputs(const std::vector<uint32_t>& tags, std::vector<uint32_t>* out) const;
    // The characters the face's character map takes to the glyph, in
    // ascending order (built once per face, on first question).
    void CharactersOfGlyph(uint32_t glyph, std::vector<char32_t>* out) const;

    // Shapes text with the listed features only, across (vertical false) or
    // down. *glyphs gets the glyphs in order; flags (resized to text's
    // length, positions outside every output cluster's start set to
    // kLigatureComponent, others 0). Script and language are guessed from
    // the text. Clusters are kept per character (HarfBuzz's monotone
    // characters level), so a mark keeps a cluster of its own.
    void Apply(std::u16string_view text, const FeatureList& features, bool vertical, std::vector<ShapedGlyph>* glyphs,
               std::vector<uint8_t>* flags) const;

    // Advance of one glyph, across or down (positive), in font units; 0 for
    // a glyph outside the face. Down advances come from the vertical
    // metrics, or the face's ascender plus descender without them.
    int32_t Advance(uint32_t glyph, bool vertical) const;
    // The glyph's vertical origin (where a glyph set down hangs from) in the
    // horizontal origin's terms, font units, y up. Apply's offsets down are
    // from the horizontal origin, as HarfBuzz gives them: less this origin
    // they are what the positioning features moved.
    void VerticalOrigin(uint32_t glyph, int32_t* x, int32_t* y) const;
    // The ideographic character face's two edges for the direction, in font
    // units from the baseline (y up; down, x right from the vertical
    // centre line): bottom then top across, left then right down. From the
    // face's baseline table (its ideographic script's record), or else
    // HarfBuzz's fallback, worked out from the face's em box.
    void IdeographicFace(bool vertical, int32_t* low, int32_t* high) const;
    // The ideographic em box's edges, in the same terms, as the face's
    // baseline table gives them; false, with both untouched, when it gives
    // neither.
    bool IdeographicEmBox(bool vertical, int32_t* low, int32_t* high) const;
    // The glyph's ink box (left, bottom, right, top; y up) in font units;
    // false for a glyph outside the face (a blank glyph: true, all 0).
    bool Extents(uint32_t glyph, int32_t box[4]) const;

    // Ligatures by glyph names, for faces without layout tables: within
    // glyphs[first..last], each longest run of two to four glyphs whose
    // names joined by "_" (or, for f-ligatures, run together: "fi", "ffl")
    // name a glyph of the face becomes that glyph; the positions it took
    // are flagged kLigatureComponent (flags indexed as glyphs were on
    // entry, so the vector is sized by the caller) and the glyphs after it
    // move down. Returns the number of glyphs left in the range.
    int32_t LigateByNames(std::vector<uint32_t>& glyphs, int32_t first, int32_t last, std::vector<uint8_t>& flags) const;

private:
    struct Impl;
    explicit LayoutEngine(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> m_impl;
};

} // namespace fontrel
