// Side adjustments, placement matrices, vertical corrections and the CJK
// baseline shift. All comparisons with 0 take a tolerance of 1e-8.
#include "Required/Linwright/glyphs/GlyphSides.h"

#include "Platform/Public/ICJKTables.h"

#include <algorithm>
#include <cmath>

namespace linwright {

namespace {

constexpr double kTolerance = 1e-8;

// A glyph's advance cell centre, in text space at the strikes' matrix: half
// its horizontal advance across, the middle of its vertical advance down
// from its vertical origin.
ZelPoint CellCentre(const fontrel::GlyphMetrics& m)
{
    const double voy = TextVerticalOrigin(m).y;
    return {FromFixed(m.advanceX) / 2, voy + FromFixed(m.advanceY) / 2};
}

ZelPoint Linear(const ZelMatrix& m, const ZelPoint& p)
{
    const double x = p.x, y = p.y;
    return {m.a * x + m.c * y, m.b * x + m.d * y};
}

} // namespace

bool TableSpacing(char16_t c, uint32_t glyph, const RunFont& font, IMojikumiTable* classTable, bool vertical,
                  double* before, double* after)
{
    *before = *after = 0;
    if (!classTable || vertical || classTable->UsesTsumeTable() == kFalse)
        return false;
    double b = 0, a = 0;
    if (classTable->GetTsume(uint16_t(c), b, a, kFalse, int32_t(glyph)) == kFalse)
        return false;
    const double em = font.EmSize(false);
    *before = b * em;
    *after = a * em;
    return true;
}

SideAdjustment SideAdjustments(const GlyphSideCursor& cursor, bool vertical, int32_t i)
{
    SideAdjustment out;
    if (!cursor.font || !cursor.glyphs || i < 0 || i >= cursor.count)
        return out;
    const RunFont& font = *cursor.font;
    const GlyphRecord& g = cursor.glyphs[i];
    int32_t width16 = cursor.lastWidth;
    if (i + 1 < cursor.count)
        width16 = vertical ? cursor.glyphs[i + 1].y - g.y : cursor.glyphs[i + 1].x - g.x;
    const double w = FromFixed(width16);
    const char16_t c = cursor.chars ? cursor.chars[i] : char16_t(0);
    if (chars::IsIgnorable(c) || w <= kTolerance)
        return out;

    // The class table's spacing; dropped when it would make a glyph that is
    // narrower than its em vanish.
    double tableBefore = 0, tableAfter = 0;
    TableSpacing(c, g.glyph, font, cursor.classTable, vertical, &tableBefore, &tableAfter);
    if ((std::fabs(tableBefore) >= kTolerance || std::fabs(tableAfter) >= kTolerance) &&
        font.EmSize(vertical) - w > kTolerance && w + tableBefore + tableAfter <= kTolerance)
        tableBefore = tableAfter = 0;
    out.before = tableBefore;
    out.after = tableAfter;

    const GlyphLayoutItem* item = cursor.item;
    double tracking = 0;
    if (item && item->TrackingOn())
        tracking = std::max(0.0, item->TrackingAmount(font));
    if (tracking > 0) {
        out.before += tracking / 2;
        out.after += tracking / 2;
    }

    const double factor = item ? item->MarginFactor() : 0;
    if (std::fabs(factor) >= kTolerance && cursor.margin && uint32_t(g.glyph) != font.MarkerGlyph()) {
        // The hang is a share of the glyph's extent: its width, or when the
        // glyph is slanted or tracked the width of its box as the font
        // matrix turns it (the corners' horizontal spread).
        double extent = w;
        const ZelMatrix matrix = font.Matrix();
        if (IsSlanted(matrix) || tracking > 0) {
            if (auto strike = font.NewStrike(ZelMatrix())) {
                const ZelRect unit = TextBox(strike->Metrics(uint32_t(g.glyph)));
                const ZelRect turned = ZelMatrix{matrix.a, matrix.b, matrix.c, matrix.d, 0, 0}.TransformRect(unit);
                extent = double(turned.right) - double(turned.left);
            }
        }
        double left = 0, right = 0;
        if (cursor.margin->Hangs(c, g.glyph, vertical, extent, &left, &right)) {
            left -= tableBefore;
            right -= tableAfter;
            out.before += factor * left;
            out.after += factor * right;
        }
    }

    if (item && item->GlyphScale() != 0) {
        double top = 0, bottom = 0;
        font.EmBox(vertical, &top, &bottom);
        out.placed = true;
        out.placement = GlyphPlacement(font, vertical, g.glyph, font.Matrix(), ZelRect{0, top, w, bottom});
    }
    return out;
}

GlyphPlacementResult GlyphPlacement(const RunFont& font, bool, uint32_t glyph, const ZelMatrix& matrix,
                                    const ZelRect& box)
{
    GlyphPlacementResult out;
    out.matrix = matrix;
    auto strike = font.NewStrike(matrix);
    if (!strike)
        return out;
    // The advance is measured at the matrix, so the centres are both in
    // text space; the vertical centres are the box's own.
    const double advance = FromFixed(strike->Metrics(glyph).advanceX);
    out.offset = {(double(box.left) + double(box.right)) / 2 - advance / 2, 0.0};
    return out;
}

GlyphPlacementResult RotatedGlyphPlacement(const RunFont& font, uint32_t glyph, const ZelMatrix& matrix,
                                           const ZelRect& box, double* extraBefore, double* extraAfter)
{
    GlyphPlacementResult out;
    // The glyph keeps its own font matrix and is then turned: x towards -y.
    ZelMatrix turn;
    turn.Rotate(-90);
    out.matrix = matrix * turn;
    auto strike = font.NewStrike(matrix);
    if (!strike)
        return out;
    const fontrel::GlyphMetrics m = strike->Metrics(glyph);
    // The turned advance cell's centre goes to the em box's centre.
    const ZelPoint centre = Linear(turn, CellCentre(m));
    out.offset = {(double(box.left) + double(box.right)) / 2 - double(centre.x),
                  (double(box.top) + double(box.bottom)) / 2 - double(centre.y)};
    if (extraBefore || extraAfter) {
        const ZelRect turned = turn.TransformRect(TextBox(m));
        const double dy = out.offset.y;
        if (extraBefore)
            *extraBefore += std::max(0.0, double(box.top) - (double(turned.top) + dy));
        if (extraAfter)
            *extraAfter += std::max(0.0, double(turned.bottom) + dy - double(box.bottom));
    }
    return out;
}

void VerticalAdvances(const GlyphRecord* glyphs, int32_t count, int32_t* advances, const RunFont& font,
                      const ZelMatrix& matrix, const GlyphLayoutItem& item)
{
    if (!glyphs || !advances || count <= 0)
        return;
    auto strike = font.NewStrike(matrix);
    if (!strike)
        return;
    const int32_t baseline = static_cast<int32_t>(std::floor(item.BaselineValue()));
    const bool composite = font.Technology() == 4;
    for (int32_t i = 0; i < count; ++i) {
        const uint32_t glyph = uint32_t(glyphs[i].glyph);
        // The vertical bearing less the horizontal one: the vertical
        // origin's height above the baseline.
        int32_t shift = strike->Metrics(glyph).originY + baseline;
        if (composite)
            shift += font.GlyphVerticalAdjustment(glyph);
        advances[i] += shift;
    }
}

double BaselineShift(const RunFont* font, bool vertical, double c, double d, double e, bool cjkActive)
{
    if (!cjkActive || !font)
        return 0;
    const int32_t kind = vertical ? 2 : font->AlignmentKind();
    if (kind == 0)
        return -d;
    double t = 0, b = 0;
    font->EmBox(vertical, &t, &b);
    const double h = -c;
    switch (kind) {
    case 1:
        return std::fabs(h - t) >= kTolerance ? (h - t - b) / 2 : 0.0;
    case 2:
        return -b;
    case 3:
        return h - t;
    case 4:
        return -(d - e) - font->LowerAlignment();
    case 5:
        return (d - e) + h - font->UpperAlignment();
    default:
        return 0;
    }
}

int16_t NextSpacingClass(const GlyphSideCursor& cursor, int32_t index)
{
    if (!cursor.chars || index + 1 >= cursor.count || index + 1 < 0)
        return 22;
    const int32_t script = cursor.font ? cursor.font->WritingScript() : 0;
    return chars::SpacingClassOf(cursor.tables, cursor.chars[index + 1], script, cursor.vertical);
}

} // namespace linwright
