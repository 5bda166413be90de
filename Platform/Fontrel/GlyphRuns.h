// The engine's glyph runs, the part composers reach by ordinal: characters
// to glyph records through the Unicode translator's encoding (#34), the
// advances of a run of records at a matrix (#35), and metrics strikes of a
// font at a matrix with the metrics of one glyph (#38 make, #41 read, #39
// release). Positions and metrics are 16.16 fixed point; the matrix is the
// em square's 16.16 transform into points (a 10-point font: a = d = 10.0).
//
// The trap: a record stands for one UTF-16 unit, so a surrogate pair's
// second unit has a record too (the missing glyph), as a ligature's later
// component would; callers keep one record per character that way.
#pragma once

#include "Platform/Fontrel/FontDatabase.h"

#include <cstdint>
#include <string_view>

namespace fontrel {

using Fixed = int32_t; // 16.16

struct GlyphRecord {
    Fixed x = 0;           // along the line
    Fixed y = 0;           // across it (exchanged with x while vertical runs are measured)
    int32_t glyph = 0;     // in the font's glyph space
    int32_t styleIndex = 0; // carried along; the engine never reads it
};
static_assert(sizeof(GlyphRecord) == 16, "the record the composers keep in vectors");

struct FixedMatrix {
    Fixed a = 0x10000, b = 0, c = 0, d = 0x10000, tx = 0, ty = 0;
};

// A character encoding the translator knows. Only UTF-16 exists here.
struct Encoding {
    int32_t unitBytes = 2;
};

class FLUnicodeTranslator {
public:
    // The UTF-16 encoding object #34 takes (host byte order); never null,
    // lives for the process.
    static const Encoding* EncodingObj();
};

// Writing modes of #35: along x, or down y.
constexpr int32_t kWritingAcross = 0;
constexpr int32_t kWritingDown = 1;

// #34: one record per UTF-16 unit of chars (byteLength bytes): glyph from
// the font's character map (0, the missing glyph, when it has none), x and
// y 0. With vertical, glyphs whose face substitutes vertical forms ("vert"
// or "vrt2") take them (a composite font's characters through their
// component's face). *count holds the records available on entry and the
// records written on return. Answers 0; 1 and nothing written for a stale
// font, an encoding that is not EncodingObj's, an odd byteLength, or fewer
// records than units (*count then says how many are needed).
[[nodiscard]] int32_t CharsToGlyphs(FontHandle font, const void* chars, int32_t byteLength, const Encoding* encoding,
                                    bool vertical, GlyphRecord* records, int32_t* count);

// #35: the advances of records[0..count-1] at the matrix, laid from
// records[0]'s position along x (across: the advance scaled by a) or y
// (down: scaled by d); records[count], the run's end, gets the position
// after the last glyph. records holds count + 1. Answers 0; 1 and nothing
// changed for a stale font or a negative count.
[[nodiscard]] int32_t GlyphRunMetrics(FontHandle font, GlyphRecord* records, int32_t count, const FixedMatrix& matrix,
                                      int32_t writingMode);

using MetricsStrike = uint32_t; // 0 is none

// A glyph at a strike's matrix (y up): the advances scale by the matrix's
// a (across) and d (down); the ink box is the box the whole matrix turns
// the glyph's box into; the vertical origin, from the horizontal one, is
// the layout engine's (LayoutEngine::VerticalOrigin), the one shaping
// takes off its offsets down.
struct GlyphMetrics {
    Fixed advanceX = 0;
    Fixed advanceY = 0; // down, positive (the vertical advance)
    Fixed left = 0, bottom = 0, right = 0, top = 0; // the ink box, y up; all 0 for a blank glyph
    Fixed originX = 0, originY = 0;                  // the vertical origin, y up
};

// #38: a strike of the font at the matrix (the em square's transform, y
// up); 0 for a stale font. Metrics read from it are kept, so asking again
// for a glyph costs a lookup.
[[nodiscard]] MetricsStrike NewMetricsStrike(FontHandle font, const FixedMatrix& matrix);
// #41: the glyph's metrics in the strike. Answers 0; 1 and *out zero for a
// released strike or a glyph outside the font.
[[nodiscard]] int32_t StrikeGlyphMetrics(MetricsStrike strike, uint32_t glyph, GlyphMetrics* out);
// #39: the strike goes; its handle turns stale. A stale one is ignored.
void ReleaseMetricsStrike(MetricsStrike strike);

// The font's own kerning (the kerning method of the font, for runs whose
// kerning is not done by layout features): the face's "kern" through its
// layout engine, which also reads a legacy kerning table. KernGlyphRecords
// moves records[1..count] of text's glyphs (one record per UTF-16 unit, the
// last the end) by the kerning before them, accumulating, at pointSize;
// nothing when the font has no single face or the records are not text's
// glyphs one to one. KernBetween answers the kern (16.16) between two
// characters' glyphs; 0 when none.
void KernGlyphRecords(FontHandle font, double pointSize, bool vertical, std::u16string_view text,
                      GlyphRecord* records, int32_t count);
[[nodiscard]] Fixed KernBetween(FontHandle font, double pointSize, bool vertical, char16_t before, char16_t after);

// Reals to 16.16: floor(x * 65536 + 0.5).
Fixed ToFixed(double x);

} // namespace fontrel
