// A text run as the line builder holds it once measured: its characters and
// one glyph record per character plus the end record, positions cumulative
// in 16.16 so that sums along a line are exact. Justification moves the
// records in place; widths are always read back from them.
#pragma once

#include "Required/Linwright/glyphs/RunFont.h"

#include <cstdint>
#include <string>
#include <vector>

namespace linwright {

enum : uint32_t {
    kShapedTab = 0x1,         // a 7, 8 or 9 in the run
    kShapedFlushSpace = 0x2,  // a U+2001
    kShapedFixedSpaces = 0x4,
    kShapedInlineObject = 0x8, // a U+FFFC
};

// The glyphs a page-number or section marker of the run shows: its text's
// records and their end, x from the marker's own record (which advances by
// the whole text), so they follow it wherever the line moves it.
struct MarkerGlyphs {
    int32_t index = 0; // the marker's character in the run
    std::vector<GlyphRecord> records;
    int32_t Count() const { return int32_t(records.size()) - 1; }
};

struct ShapedRun {
    std::u16string text;
    int32_t textStart = 0; // the text index of its first character (where anchored objects are found)
    std::vector<GlyphRecord> records; // text.size() + 1 once measured
    std::vector<MarkerGlyphs> markers; // by index, of the markers measured as their text
    double interiorSpaceWidth = 0;    // spaces between visible characters
    uint32_t flags = 0;

    int32_t Count() const { return int32_t(text.size()); }
    bool Measured() const { return records.size() == text.size() + 1; }
    // The advance of character i (points).
    double Advance(int32_t i) const { return FromFixed(records[size_t(i) + 1].x - records[size_t(i)].x); }
    // From character a to character b (points).
    double Span(int32_t a, int32_t b) const { return FromFixed(records[size_t(b)].x - records[size_t(a)].x); }
    double Width() const { return records.empty() ? 0 : Span(0, Count()); }
    // The glyphs of the marker at character i; null when it shows none.
    const MarkerGlyphs* MarkerAt(int32_t i) const
    {
        for (const MarkerGlyphs& m : markers)
            if (m.index == i)
                return &m;
        return nullptr;
    }
    void Clear()
    {
        text.clear();
        records.clear();
        markers.clear();
        interiorSpaceWidth = 0;
        flags = 0;
    }
};

} // namespace linwright
