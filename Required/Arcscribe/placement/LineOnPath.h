// The glyphs of one composed line laid onto the path: groups of glyphs that
// must move as one (a ligature's components, glyph ID -1, and combining
// marks join the glyph before them whatever the keep flag; with the keep
// flag a space glyph joins too unless a separator follows it), then each
// group placed by its centre (PathPlacement::ComputeGlyphPlacements), its
// later glyphs moved along the tangent by the widths before them.
#pragma once

#include "Required/Arcscribe/placement/GlyphPlacement.h"

#include <functional>
#include <span>
#include <vector>

namespace arcscribe {

constexpr int32_t kLigatureComponentGlyph = -1;

struct LineGlyph {
    int32_t glyphID = 0;
    char32_t character = 0; // the first character the glyph stands for
    double x = 0;           // its place along the line (points from the line's start)
    double width = 0;       // its advance (points)
};

// For each glyph, the size of the group that starts there; 0 for a glyph
// that belongs to the group of a glyph before it.
std::vector<int32_t> GroupGlyphs(std::span<const LineGlyph> glyphs, int32_t spaceGlyphID, bool keep);

// Per glyph in line coordinates: the matrix (placement matrix, then the
// line's), the placed baseline point, the align point and the advance
// point (the glyph's width through its matrix).
struct LineOnPath {
    std::vector<ZelMatrix> matrices;
    std::vector<ZelPoint> origins;
    std::vector<ZelPoint> anchors;
    std::vector<ZelPoint> positions;
};

// baselineY is the line's baseline below its top; lineMatrix brings the
// placement into the line's frame.
void LayLineOnPath(const PathPlacement& placement, std::span<const LineGlyph> glyphs, int32_t spaceGlyphID,
                   bool keep, double baselineY, double alignShift, const ZelMatrix& lineMatrix, LineOnPath& out);

// The same through any placer of a glyph or cluster with ComputeGlyphPlacements'
// arguments (a path item's IArcscribeData, which makes its placement anew).
using GlyphPlacer = std::function<void(const ZelMatrix& glyph, std::span<const double> widths, double r,
                                       double shift, GlyphPlacements& out)>;
void LayLineOnPath(const GlyphPlacer& place, std::span<const LineGlyph> glyphs, int32_t spaceGlyphID, bool keep,
                   double baselineY, double alignShift, const ZelMatrix& lineMatrix, LineOnPath& out);

} // namespace arcscribe
