// Glyphs of a straight composed line set onto a path: a glyph at offset x
// along the line (from the range's start, in text direction) is placed by its
// centre on the path, along the tangent there, through one of the five
// effects. Glyphs that would run past either bracket are held at it.
//
// PathPlacement holds what the operations read: the valid options (an effect
// always exists), the range's geometry G and, when spacing is not 0, the
// offset geometry O (G moved across by the spacing), and the centre of the
// path item's bounds for Gravity. It borrows both geometries.
#pragma once

#include "Required/Arcscribe/geometry/ArcscribeOptions.h"
#include "Required/Arcscribe/geometry/ArcscribePathGeometry.h"
#include "Required/Arcscribe/placement/ArcscribeEffect.h"

#include <span>
#include <vector>

namespace arcscribe {

struct GlyphOriginAt {
    ZelPoint origin{};
    double angle = 0;
    ZelPoint anchor{};
};

// Per glyph of a run: the glyph's matrix and the placed baseline point (P1)
// and align point (P2).
struct GlyphPlacements {
    std::vector<ZelMatrix> matrices;
    std::vector<ZelPoint> baselines;
    std::vector<ZelPoint> anchors;
    void Clear()
    {
        matrices.clear();
        baselines.clear();
        anchors.clear();
    }
};

class PathPlacement {
public:
    // options are made valid here; offset may be null when spacing is 0.
    PathPlacement(const ArcscribeOptions& options, const ArcscribePathGeometry& range,
                  const ArcscribePathGeometry* offset, const ZelPoint& boundsCentre);

    const ArcscribeOptions& Options() const { return m_options; }
    // The text length: of the offset geometry when spacing is not 0.
    double TextLength() const;
    // o held to [0, text length] (1e-8 either way).
    double ClampOffset(double o) const;
    // The origin, direction and anchor of a glyph (or cluster) of width w at
    // offset x; r is added to its centre.
    GlyphOriginAt GlyphOrigin(double x, double w, double r) const;
    // Appends the placements of one glyph, or of a cluster whose widths are
    // given in order (the first glyph's matrix is T, its translation the
    // glyph's place on the line); s is the align shift.
    void ComputeGlyphPlacements(const ZelMatrix& t, std::span<const double> widths, double r, double s,
                                GlyphPlacements& out) const;
    // The effect's matrix of a zero-width glyph at offset x.
    ZelMatrix GlyphMatrixAt(double x) const;
    // The offset of the text under p.
    double NearestOffset(const ZelPoint& p) const;
    // Whether p lies within tolerance of the text band at its nearest point
    // in range; top and bottom are the first line's (top negative). distance
    // receives p's distance from the path.
    bool HitTestText(const ZelPoint& p, double tolerance, double top, double bottom, double* distance) const;

private:
    ArcscribeOptions m_options;
    const ArcscribePathGeometry& m_range;
    const ArcscribePathGeometry* m_offset;
    ZelPoint m_centre;
    // Made once for every glyph placed through this object (the valid
    // options always name one).
    std::unique_ptr<ArcscribeEffect> m_effect;
};

// The two ends (first, second) across the path of the text band for an align
// value, from the first line's top (negative) and bottom: what a hit on the
// text tests and what a bracket line spans.
void AlignOffsets(int32_t align, double top, double bottom, double* first, double* second);

// The vertical shift of the baseline for an align value: line top and
// bottom (top negative), the line's offset of each numbered baseline kind
// (0 Roman, 1 centre, 2 em box bottom, 3 em box top, 4 ICF bottom, 5 ICF top)
// and whether the interface is Japanese (its Center is the line's kind 1).
double AlignShift(int32_t align, double top, double bottom, const double baselineOffsets[6], bool japaneseInterface);

} // namespace arcscribe
