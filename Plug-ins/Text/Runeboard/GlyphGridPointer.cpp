/*
 * Turns button and idle events on the glyph grid into a selection, a pop-up state and a glyph to
 * insert. Press records the cell and arms a hold if the glyph has alternates; Drag can cancel it,
 * Tick opens the pop-up once it is due, and Release ends either state.
 */
#include "Plug-ins/Text/Runeboard/GlyphGridPointer.h"

namespace runeboard {

int32_t GlyphGridPointer::IndexAt(double x, double y) const
{
    int32_t row = 0, column = 0;
    if (!CellAt(m_metrics, x, y, &row, &column))
        return -1;
    return IndexOfCell(m_metrics, m_scroll, row, column, m_set.GetCount());
}

// A miss leaves the selection alone. In mode 1 a hit on an entry other than the selected glyph's
// clears it.
void GlyphGridPointer::HitTestWithSelection(double x, double y)
{
    const int32_t index = IndexAt(x, y);
    if (index < 0)
        return;
    if (m_selected == -1 || m_set.IndexOf(m_selected) != index)
        m_selected = m_mode == 1 ? -1 : m_set.GetGlyph(index);
}

bool GlyphGridPointer::Press(double x, double y, int64_t now)
{
    HitTestWithSelection(x, y);
    const int32_t index = IndexAt(x, y);
    if (index < 0)
        return false;
    m_captured = true;
    m_pressedIndex = index;
    m_pressedGlyph = m_set.GetGlyph(index);
    m_alternates.clear();
    m_popupOpen = false;
    m_holdPending = false;
    if (m_mode != 1) {
        GlyphIDList list;
        FeatureAlternates(m_set.GetFont(), &m_pressedGlyph, 1, list);
        m_alternates.assign(list.begin(), list.end());
        // The list starts with the pressed glyph itself, so a single entry means there is nothing
        // to choose from.
        if (m_alternates.size() > 1) {
            m_holdPending = true;
            m_holdDue = now + kPressAndHoldMilliseconds;
        }
    }
    return true;
}

void GlyphGridPointer::Drag(double x, double y)
{
    // Moving back into the cell does not arm the hold again.
    if (m_holdPending && IndexAt(x, y) != m_pressedIndex)
        m_holdPending = false;
}

void GlyphGridPointer::Tick(int64_t now)
{
    if (m_holdPending && now >= m_holdDue) {
        m_holdPending = false;
        m_popupOpen = true;
    }
}

GlyphToInsert GlyphGridPointer::Release(double x, double y, int32_t popupCell)
{
    GlyphToInsert out;
    m_captured = false;
    // Read before the flags are cleared: a release that ends a hold or a pop-up must not select
    // the glyph under it.
    const bool hadTask = m_holdPending || m_popupOpen;
    m_holdPending = false;
    if (m_popupOpen) {
        m_popupOpen = false;
        if (popupCell >= 0 && size_t(popupCell) < m_alternates.size()) {
            out.insert = true;
            out.base = m_alternates.front();
            out.wanted = m_alternates[size_t(popupCell)];
            out.selectAfter = false;
        }
    }
    if (!hadTask)
        HitTestWithSelection(x, y);
    return out;
}

GlyphToInsert GlyphGridPointer::DoubleClick(double x, double y, bool textTargetActive)
{
    GlyphToInsert out;
    const int32_t index = IndexAt(x, y);
    if (index < 0 || !textTargetActive)
        return out;
    out.insert = true;
    out.base = out.wanted = m_set.GetGlyph(index);
    out.selectAfter = m_mode == 1;
    return out;
}

} // namespace runeboard
