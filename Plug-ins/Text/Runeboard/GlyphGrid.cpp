/*
 * Keeps the glyphs listed for a font with a cache of has-alternates bits, and does the arithmetic
 * between panel sizes, cells and list positions. Each fill takes the same path: SetFont empties
 * the set, a list function fills m_list, and ResetCache sizes the cache from the new count.
 * GridMetrics holds the cell size, rows and columns. CellAt uses them to turn a point into a cell,
 * and IndexOfCell turns that cell and the scroll position into a list index.
 */
#include "Plug-ins/Text/Runeboard/GlyphGrid.h"

#include "Plug-ins/Text/Runeboard/GlyphsPanelModel.h"

#include "Platform/Public/IZelStream.h"

#include <algorithm>
#include <cmath>

namespace runeboard {

// The cache blocks are zeroed but kept, so the next fill can use them again.
void GlyphSet::Clear()
{
    m_list.Clear();
    m_font = GlyphFont{};
    m_fontHasFeatures = false;
    if (m_cacheWords > 0) {
        std::fill_n(m_hasAlternates.get(), m_cacheWords, 0u);
        if (m_computed)
            std::fill_n(m_computed.get(), m_cacheWords, 0u);
    }
}

void GlyphSet::SetFont(const GlyphFont& font)
{
    Clear();
    m_font = font;
}

void GlyphSet::ResetCache()
{
    m_questions = 0;
    m_fontHasFeatures = !m_font.featureTags.empty();
    // One bit per entry, and the added word covers the remainder: 70 entries take 3 words, and an
    // empty list still takes 1.
    const int32_t words = m_list.Count() / 32 + 1;
    if (m_cacheWords < words) {
        m_hasAlternates.reset(new (std::nothrow) uint32_t[size_t(words)]);
        // The computed bits must match the new word count, so the old block is dropped here and
        // allocated again below if the font has features.
        m_computed.reset();
        // A failed allocation leaves 0 words, which makes CachedHasAlternates answer false for
        // every index.
        m_cacheWords = m_hasAlternates ? words : 0;
    }
    if (m_fontHasFeatures && !m_computed && m_cacheWords > 0)
        m_computed.reset(new (std::nothrow) uint32_t[size_t(m_cacheWords)]);
    if (m_cacheWords > 0) {
        std::fill_n(m_hasAlternates.get(), m_cacheWords, 0u);
        if (m_computed)
            std::fill_n(m_computed.get(), m_cacheWords, 0u);
    }
}

bool GlyphSet::CachedHasAlternates(int32_t index)
{
    if (index < 0 || index >= m_list.Count() || index / 32 >= m_cacheWords)
        return false;
    const uint32_t bit = 1u << (index % 32);
    // The computed bit tells "not asked yet" from "asked, and the answer was no". It is set before
    // the font is asked, so each entry is asked at most once per fill. Entry 40 uses bit 8 of word
    // 1.
    if (m_fontHasFeatures && m_computed && !(m_computed[index / 32] & bit)) {
        m_computed[index / 32] |= bit;
        const int32_t glyph = m_list[index];
        if (glyph != -1) {
            ++m_questions;
            if (HasAlternates(m_font, glyph, nullptr))
                m_hasAlternates[index / 32] |= bit;
        }
    }
    return (m_hasAlternates[index / 32] & bit) != 0;
}

// ResetCache has to come last, since it reads both the new font's features and the new list's
// length. The other fills keep this order too.
int32_t GlyphSet::FillFontGlyphs(const GlyphFont& font)
{
    SetFont(font);
    FontGlyphs(m_font, m_list);
    ResetCache();
    return m_list.Count();
}

int32_t GlyphSet::FillKnownFractions(const GlyphFont& font)
{
    SetFont(font);
    KnownFractions(m_font, m_list);
    ResetCache();
    return m_list.Count();
}

int32_t GlyphSet::FillKnownLigatures(const GlyphFont& font)
{
    SetFont(font);
    KnownLigatures(m_font, m_list);
    ResetCache();
    return m_list.Count();
}

int32_t GlyphSet::FillFeatureGlyphs(const int32_t* tags, int32_t tagCount, const GlyphFont& font)
{
    SetFont(font);
    FeatureGlyphs(tags, tagCount, m_font, m_list);
    ResetCache();
    return m_list.Count();
}

int32_t GlyphSet::FillSelectionAlternates(const GlyphFont& font, const std::u16string& characters, int32_t glyph)
{
    SetFont(font);
    SelectionAlternates(m_font, characters, glyph, m_list);
    ResetCache();
    return m_list.Count();
}

bool IsOfferedCellSize(int32_t cell) { return std::find(std::begin(kCellSizes), std::end(kCellSizes), cell) != std::end(kCellSizes); }

// The size passed in need not be an offered one: 40 zooms in to 48 and out to 32.
int32_t ZoomedCellSize(int32_t cell, bool in)
{
    if (in) {
        for (int32_t size : kCellSizes)
            if (size > cell)
                return size;
        return cell;
    }
    for (auto it = std::rbegin(kCellSizes); it != std::rend(kCellSizes); ++it)
        if (*it < cell)
            return *it;
    return cell;
}

void GridMetrics::SetCellSize(int32_t cell)
{
    if (!IsOfferedCellSize(cell))
        cell = kDefaultCellSize;
    if (cell != m_cellSize) {
        m_cellSize = cell;
        // Larger cells allow fewer columns per row buffer: 63 at size 16, but 11 at size 96. Rows
        // are left for the next Refit.
        m_columns = std::min(m_columns, RunBufferEntries(cell));
        m_dirty = true;
    }
}

bool GridMetrics::Refit(double frameWidth, double frameHeight, bool force)
{
    const int32_t rows = std::max(0, int32_t(std::floor(frameHeight / m_cellSize)));
    const int32_t columns =
        std::clamp(int32_t(std::floor(frameWidth / m_cellSize)), 0, RunBufferEntries(m_cellSize));
    const bool changed = rows != m_rows || columns != m_columns;
    if (changed) {
        m_rows = rows;
        m_columns = columns;
        m_dirty = true;
    }
    // force asks for a redraw without marking the metrics dirty.
    return changed || force;
}

GridMetrics::PanelSize GridMetrics::ConstrainPanelSize(int32_t width, int32_t height, int32_t fontRowHeight,
                                                       int32_t showRowHeight, int32_t selectedIndex,
                                                       int32_t scroll) const
{
    const int32_t cell = m_cellSize;
    PanelSize size;
    // Adding half a cell rounds to the nearest column: at size 32 a width of 213 gives 214 / 32 =
    // 6 columns, so the width becomes 207.
    const int32_t columns = std::max(0, (width - kScrollBarWidth + cell / 2) / cell);
    size.width = columns * cell + kScrollBarWidth;
    const int32_t rows = std::max(0, (height - fontRowHeight - showRowHeight + cell / 2) / cell);
    size.height = fontRowHeight + rows * cell + showRowHeight - 1;
    if (selectedIndex >= 0 && columns > 0) {
        const int32_t first = scroll * columns;
        const int32_t last = (scroll + rows) * columns;
        // With 6 columns, 2 rows and scroll 0, index 20 lies past 12 and in row 3, so the scroll
        // becomes 2.
        if (selectedIndex < first || selectedIndex >= last)
            size.scroll = std::max(0, selectedIndex / columns - 1);
    }
    return size;
}

void GridMetrics::ReadWrite(IZelStream* stream)
{
    if (!stream)
        return;
    // The same calls serve reading and writing. Locals take the values, so nothing read reaches
    // the members before it is checked.
    int32_t cell = m_cellSize, rows = m_rows, columns = m_columns;
    stream->XferInt32(cell);
    stream->XferInt32(rows);
    stream->XferInt32(columns);
    if (!stream->IsReading())
        return;
    // A damaged or foreign record must not size the view's run buffers:
    // sizes not offered fall back, counts are held to what fits.
    m_cellSize = IsOfferedCellSize(cell) ? cell : kDefaultCellSize;
    // Uses the cell size settled just above; at 32 both counts are held to 0 to 32.
    m_rows = std::clamp(rows, 0, 1000 / m_cellSize + 1);
    m_columns = std::clamp(columns, 0, RunBufferEntries(m_cellSize));
}

bool CellAt(const GridMetrics& metrics, double x, double y, int32_t* row, int32_t* column)
{
    const double cell = metrics.GetCellSize();
    // Floor puts points just left of or above the grid in cell -1, which is refused. The outputs
    // are not touched then.
    const double c = std::floor(x / cell), r = std::floor(y / cell);
    if (c < 0 || r < 0 || c > metrics.GetColumns() - 1 || r > metrics.GetRows() - 1)
        return false;
    *row = int32_t(r);
    *column = int32_t(c);
    return true;
}

int32_t IndexOfCell(const GridMetrics& metrics, int32_t scroll, int32_t row, int32_t column, int32_t glyphCount)
{
    // The product is taken in 64 bits, so a large row cannot wrap into a valid index. With 6
    // columns, scroll 2, row 1 and column 3 give 21.
    const int64_t index = int64_t(column) + int64_t(scroll + row) * metrics.GetColumns();
    return index >= 0 && index < glyphCount ? int32_t(index) : -1;
}

} // namespace runeboard
