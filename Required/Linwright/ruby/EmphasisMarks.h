// Emphasis marks: one small mark beside every character of a run whose
// kenten settings are on. The settings are read from the run style's
// IKentenSettings; the marker set up for a run index measures its mark and
// gives the run one emphasis adornment (or updates the one the run already
// has: a line composed again must not pile up a second set of marks). The
// marks are placed in the line's frame of reference: x along the line from
// the run's start, y across it from the baseline (negative above), so
// vertical text only adds the mark matrix's rotation.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

class IZelUnknown;

namespace linwright {

// The run's kenten settings as the marks need them. A size or scale below
// 0 stands for the base font's own (a size then half of it).
struct EmphasisSettings {
    uint8_t kind = 0;      // 1-10 the built-in marks, 11 a custom character
    char16_t mark = 0;     // the character drawn
    double size = -1;      // points
    double hScale = 1, vScale = 1;
    double offset = 0;     // points beyond the base's em box
    bool below = false;    // below the line (left of it in vertical text)
};

// The settings of a run style (IKentenSettings 0x420f); none when the
// style has no such settings, their kind is 0 (marks off) or a custom
// kind has no character.
std::optional<EmphasisSettings> ReadEmphasisSettings(IZelUnknown* runStyle);

// The base run's font as the marks are sized and placed from it.
struct EmphasisBase {
    double size = 0;              // points
    double hScale = 1, vScale = 1;
    double emTop = 0, emBottom = 0; // the em box across the line, from the baseline (top negative)
};

// The mark's size and scales after the base's defaults; in vertical text
// the scales change places (the mark stands upright beside a column).
struct MarkMetrics {
    double size = 0, hScale = 1, vScale = 1;
};
MarkMetrics ResolveMarkMetrics(const EmphasisSettings& s, const EmphasisBase& base, bool vertical);

struct MarkGlyph {
    double x = 0, y = 0; // the mark's centre
};
struct MarkPlacement {
    std::vector<MarkGlyph> marks;
    double rotation = 0; // degrees of the mark matrix: -90 in vertical text
};

// One mark per base character, each centred on its base glyph's advance
// ((base - mark) / 2 in from the glyph's start) and set off the em box's
// top (or bottom, below) by the offset and half the mark's size.
MarkPlacement PlaceMarks(const double* baseAdvances, int32_t count, double markAdvance, double markSize,
                         const EmphasisSettings& s, const EmphasisBase& base, bool vertical);

// The adornment the host draws: the run range it covers and the marks.
struct EmphasisAdornment {
    int32_t start = 0, count = 0;
    char16_t mark = 0;
    MarkMetrics metrics;
    MarkPlacement placement;
};

// What the marker asks of the base run and of the mark's font: the run's
// glyph advances (vertical advances in vertical text), its font, and its
// adornment list, where at most one emphasis adornment stands.
class EmphasisRun {
public:
    virtual ~EmphasisRun() = default;
    virtual double BaseAdvance(int32_t glyph) const = 0;
    virtual EmphasisBase Base() const = 0;
    virtual double MarkAdvance(char16_t mark, const MarkMetrics& metrics, bool vertical) const = 0;
    virtual EmphasisAdornment* FindEmphasis() = 0;
    virtual void Attach(std::unique_ptr<EmphasisAdornment> adornment) = 0;
};

// Serves one run of a line: the span of glyphs the run held when the line
// was fitted.
class EmphasisMarker {
public:
    EmphasisMarker(int32_t runIndex, int32_t spanStart, int32_t spanCount, const EmphasisSettings& settings,
                   bool vertical);
    int32_t RunIndex() const { return m_runIndex; }
    // The mark's advance under the settings against the run's font.
    double MarkWidth(const EmphasisRun& run) const;
    // A run made for glyphs [start, start + count): marked when it stays
    // within the span (an existing adornment takes the new range and marks,
    // else one is attached); false when it reaches beyond the span.
    bool OnRun(EmphasisRun& run, int32_t start, int32_t count) const;

private:
    int32_t m_runIndex, m_spanStart, m_spanCount;
    EmphasisSettings m_settings;
    bool m_vertical;
};

// A line's run, as the markers are made for it: its style and glyph span.
struct EmphasisLineRun {
    IZelUnknown* style = nullptr;
    int32_t start = 0, count = 0;
};
// A marker for every run whose emphasis settings are on, in run order.
std::vector<EmphasisMarker> CreateMarkers(const std::vector<EmphasisLineRun>& runs, bool vertical);

} // namespace linwright
