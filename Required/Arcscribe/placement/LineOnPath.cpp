/*
 * Cuts a line of glyphs into groups, hands each group to a placer in a single call, and carries
 * the results through the line's matrix. The PathPlacement overload only wraps its argument in a
 * callback, so both overloads share one loop. The output arrays run parallel to the input glyphs
 * and are reset on every call.
 */
#include "Required/Arcscribe/placement/LineOnPath.h"

#include "Platform/Public/UnicodeClass.h"

namespace arcscribe {

std::vector<int32_t> GroupGlyphs(std::span<const LineGlyph> glyphs, int32_t spaceGlyphID, bool keep)
{
    const size_t n = glyphs.size();
    // Asked only from the second glyph of a group on, so a mark or space that opens the line still
    // starts a group.
    auto joins = [&](size_t j) {
        if (glyphs[j].glyphID == kLigatureComponentGlyph || UnicodeClass::IsOfClass(glyphs[j].character, UnicodeClass::kMark))
            return true;
        if (!keep || glyphs[j].glyphID != spaceGlyphID)
            return false;
        // A space at the very end of the line joins too.
        return j + 1 >= n || !UnicodeClass::IsOfClass(glyphs[j + 1].character, UnicodeClass::kSeparator);
    };
    std::vector<int32_t> sizes(n, 0);
    size_t i = 0;
    while (i < n) {
        size_t j = i + 1;
        while (j < n && joins(j))
            ++j;
        // Three glyphs with IDs 5, -1, 7 and no marks give sizes 2, 0, 1.
        sizes[i] = int32_t(j - i);
        i = j;
    }
    return sizes;
}

void LayLineOnPath(const PathPlacement& placement, std::span<const LineGlyph> glyphs, int32_t spaceGlyphID,
                   bool keep, double baselineY, double alignShift, const ZelMatrix& lineMatrix, LineOnPath& out)
{
    LayLineOnPath(
        [&placement](const ZelMatrix& t, std::span<const double> widths, double r, double s, GlyphPlacements& placed) {
            placement.ComputeGlyphPlacements(t, widths, r, s, placed);
        },
        glyphs, spaceGlyphID, keep, baselineY, alignShift, lineMatrix, out);
}

void LayLineOnPath(const GlyphPlacer& place, std::span<const LineGlyph> glyphs, int32_t spaceGlyphID, bool keep,
                   double baselineY, double alignShift, const ZelMatrix& lineMatrix, LineOnPath& out)
{
    const size_t n = glyphs.size();
    out.matrices.assign(n, ZelMatrix{});
    out.origins.assign(n, ZelPoint{});
    out.anchors.assign(n, ZelPoint{});
    out.positions.assign(n, ZelPoint{});
    const std::vector<int32_t> groups = GroupGlyphs(glyphs, spaceGlyphID, keep);
    std::vector<double> widths;
    GlyphPlacements placed;
    for (size_t i = 0; i < n;) {
        // Never 0 here, because i moves from one group start to the next; a 0 would loop forever.
        const size_t size = size_t(groups[i]);
        widths.clear();
        for (size_t j = 0; j < size; ++j)
            widths.push_back(glyphs[i + j].width);
        placed.Clear();
        // Only the first glyph's x is used; the others in the group depend on the widths passed.
        place(ZelMatrix::Translation(glyphs[i].x, baselineY), widths, 0, alignShift, placed);
        if (placed.matrices.size() < size)
            return; // nothing placed: the rest stays as it was set
        for (size_t j = 0; j < size; ++j) {
            const ZelMatrix m = placed.matrices[j] * lineMatrix;
            out.matrices[i + j] = m;
            out.origins[i + j] = lineMatrix.Transform(placed.baselines[j]);
            out.anchors[i + j] = lineMatrix.Transform(placed.anchors[j]);
            const ZelPoint advance{glyphs[i + j].width, 0};
            out.positions[i + j] = m.Transform(advance);
        }
        i += size;
    }
}

} // namespace arcscribe
