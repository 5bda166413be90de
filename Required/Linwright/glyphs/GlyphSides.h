// The two side adjustments of each glyph (the extra space before and after
// it: CJK table spacing, tracking, margin hang), the matrices that centre a
// glyph in its em box, the vertical metric corrections of vertical text and
// the CJK baseline shift. Everything is read through the run's font
// (RunFont.h) and the run's layout item below; amounts are points unless a
// name says 16.16.
#pragma once

#include "Required/Linwright/chars/CharacterClasses.h"
#include "Required/Linwright/glyphs/RunFont.h"

#include <cstdint>

class IMojikumiTable;

namespace linwright {

// The glyph's left and right hang into the margin, as the margin-adjustment
// service gives them for a font (points for the glyph's own extent); false
// when the glyph does not hang.
class MarginHangs {
public:
    virtual ~MarginHangs() = default;
    virtual bool Hangs(char16_t c, uint32_t glyph, bool vertical, double extent, double* left,
                       double* right) const = 0;
};

// What a run's layout item tells the side adjustments.
class GlyphLayoutItem {
public:
    virtual ~GlyphLayoutItem() = default;
    virtual bool TrackingOn() const = 0;
    // The tracking of one glyph of the font, points (the item computes it
    // for the font's matrix); 0 or less: none.
    virtual double TrackingAmount(const RunFont& font) const = 0;
    // The share of a glyph's hang it takes (0: no margin adjustment).
    virtual double MarginFactor() const = 0;
    // The glyph scale (0: none, so no placement matrix).
    virtual double GlyphScale() const = 0;
    // The baseline value, 16.16 (its floor is added to vertical advances).
    virtual double BaselineValue() const = 0;
};

// The walk of the side adjustments over one run's glyphs.
struct GlyphSideCursor {
    const GlyphRecord* glyphs = nullptr; // count + 1 records
    const char16_t* chars = nullptr;
    int32_t count = 0;
    int32_t lastWidth = 0;              // 16.16: the last glyph's width
    const RunFont* font = nullptr;
    const GlyphLayoutItem* item = nullptr;
    const MarginHangs* margin = nullptr; // the context's margin object for the font; null: none
    IMojikumiTable* classTable = nullptr; // the context's CJK class table (borrowed)
    chars::CjkTables tables;              // the spacing classes' tables
    bool vertical = false;                // the run's characters are classed as vertical text
};

// Where a glyph goes when it is placed by a matrix of its own.
struct GlyphPlacementResult {
    ZelMatrix matrix;
    ZelPoint offset; // text space, points
};

struct SideAdjustment {
    double before = 0;
    double after = 0;
    bool placed = false; // the item scales glyphs: placement holds the glyph's matrix
    GlyphPlacementResult placement;
};

// The glyph at index of the cursor's run.
SideAdjustment SideAdjustments(const GlyphSideCursor& cursor, bool vertical, int32_t index);

// The class table's spacing of the character (its tsume, before and after,
// in em) times the font's em; false with zeros when there is no table, the
// table does not use tsume, or the text is vertical.
bool TableSpacing(char16_t c, uint32_t glyph, const RunFont& font, IMojikumiTable* classTable, bool vertical,
                  double* before, double* after);

// The offset (and matrix) that centre an upright glyph in its em box
// (text space; box.left/right across the advance, top/bottom the em's
// vertical extent): half the advance against the box's centre, through
// the font matrix.
GlyphPlacementResult GlyphPlacement(const RunFont& font, bool vertical, uint32_t glyph, const ZelMatrix& matrix,
                                    const ZelRect& box);
// A glyph turned by -90 degrees (a Roman glyph standing in vertical text):
// the matrix is rotated first; the rotated glyph's vertical advance and its
// horizontal advance, halved, centre it. With extraBefore / extraAfter
// given, how far the turned glyph's box reaches above and below the em box
// is added to them.
GlyphPlacementResult RotatedGlyphPlacement(const RunFont& font, uint32_t glyph, const ZelMatrix& matrix,
                                           const ZelRect& box, double* extraBefore, double* extraAfter);

// Adds to each of count values (16.16, one per glyph) the shift from the
// glyph's horizontal origin to its vertical one: the vertical origin's
// height in the strike at the matrix, plus the floor of the item's
// baseline value, plus a composite font's own vertical adjustment.
void VerticalAdvances(const GlyphRecord* glyphs, int32_t count, int32_t* advances, const RunFont& font,
                      const ZelMatrix& matrix, const GlyphLayoutItem& item);

// The baseline shift of the font's CJK alignment kind (kind 2 in vertical
// text; 0 unless cjkActive and a font is given): reference ascent c,
// descent d, line value e.
double BaselineShift(const RunFont* font, bool vertical, double ascent, double descent, double lineValue,
                     bool cjkActive);

// The spacing class of the character after index (22 past the end).
int16_t NextSpacingClass(const GlyphSideCursor& cursor, int32_t index);

} // namespace linwright
