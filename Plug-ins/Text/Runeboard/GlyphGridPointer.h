// The glyph grid's pointer handling without its widget: a click selects the
// glyph under it, a double click inserts it, and a press held 500 ms on a
// glyph with alternates opens the alternates pop-up, from which the glyph
// under the release goes in. The host's idle task calls Tick with the
// host clock's milliseconds; the view asks what to insert and runs the
// insertion itself (GlyphInsertion.h, GlyphTextInsert.h).
#pragma once

#include "Plug-ins/Text/Runeboard/GlyphGrid.h"

#include <cstdint>
#include <vector>

namespace runeboard {

constexpr int64_t kPressAndHoldMilliseconds = 500;

// A glyph for the text: base is the list entry, wanted the glyph to show.
struct GlyphToInsert {
    bool insert = false;
    int32_t base = -1;
    int32_t wanted = -1;
    bool selectAfter = false;
};

class GlyphGridPointer {
public:
    GlyphGridPointer(GlyphSet& set, const GridMetrics& metrics) : m_set(set), m_metrics(metrics) {}

    void SetMode(int32_t mode) { m_mode = mode; }
    void SetScroll(int32_t firstRow) { m_scroll = firstRow; }
    int32_t SelectedGlyph() const { return m_selected; }
    void SetSelectedGlyph(int32_t glyph) { m_selected = glyph; }

    // Button down at a point of the grid (its left top the origin) at a
    // time; true when it hit a glyph.
    bool Press(double x, double y, int64_t now);
    void Drag(double x, double y);
    // The idle task: opens the pop-up once the press has been held long
    // enough on the same cell.
    void Tick(int64_t now);
    // Button up; popupCell the alternate under the mouse in the open pop-up
    // (-1 none): its glyph goes in.
    GlyphToInsert Release(double x, double y, int32_t popupCell);
    // A double click: the cell's glyph, when a text target is active.
    GlyphToInsert DoubleClick(double x, double y, bool textTargetActive);

    bool IsCaptured() const { return m_captured; }
    bool IsHoldPending() const { return m_holdPending; }
    bool IsPopupOpen() const { return m_popupOpen; }
    // The pop-up's glyphs (the pressed glyph first).
    const std::vector<int32_t>& Alternates() const { return m_alternates; }

private:
    int32_t IndexAt(double x, double y) const;
    void HitTestWithSelection(double x, double y);

    GlyphSet& m_set;
    const GridMetrics& m_metrics;
    int32_t m_mode = 2;
    int32_t m_scroll = 0;
    int32_t m_selected = -1;
    int32_t m_pressedIndex = -1;
    int32_t m_pressedGlyph = -1;
    std::vector<int32_t> m_alternates;
    bool m_holdPending = false;
    int64_t m_holdDue = 0;
    bool m_popupOpen = false;
    bool m_captured = false;
};

} // namespace runeboard
