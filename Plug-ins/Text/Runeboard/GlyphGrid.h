// What the Glyphs panel's grid shows and how it is laid out: the glyph set
// (the font, the glyphs in display order and a has-alternates bit per
// entry, each glyph asked of the font at most once per fill) and the grid
// metrics (cell size, rows and columns, saved with the panel), with the
// cell arithmetic the view and its event handler share.
#pragma once

#include "Plug-ins/Text/Runeboard/GlyphUtils.h"

#include <cstdint>
#include <memory>
#include <string>

class IZelStream;

namespace runeboard {

class GlyphSet {
public:
    int32_t GetCount() const { return m_list.Count(); }
    int32_t GetGlyph(int32_t index) const { return index >= 0 && index < m_list.Count() ? m_list[index] : -1; }
    int32_t IndexOf(int32_t glyph) const { return m_list.IndexOf(glyph); }
    bool GlyphHasAlternates(int32_t glyph) const { return glyph != -1 && HasAlternates(m_font, glyph, nullptr); }
    // The cached answer for an entry: false past the end or without a cache
    // (a font without features never has alternates marks).
    bool CachedHasAlternates(int32_t index);
    const int32_t* GlyphPointer(int32_t index) const
    {
        return index >= 0 && index < m_list.Count() ? &m_list[index] : nullptr;
    }

    int32_t FillFontGlyphs(const GlyphFont& font);
    int32_t FillKnownFractions(const GlyphFont& font);
    int32_t FillKnownLigatures(const GlyphFont& font);
    int32_t FillFeatureGlyphs(const int32_t* tags, int32_t tagCount, const GlyphFont& font);
    // The alternates of the text selection (SelectionAlternates of
    // GlyphsPanelModel.h): its characters (up to 20) and its one glyph (-1
    // none).
    int32_t FillSelectionAlternates(const GlyphFont& font, const std::u16string& characters, int32_t glyph);

    void Clear();
    const GlyphFont& GetFont() const { return m_font; }
    void SetFont(const GlyphFont& font);
    // How many times the font was asked whether a glyph has alternates since
    // the last fill (what the cache saves).
    int32_t CountAlternateQuestions() const { return m_questions; }
    int32_t CacheWords() const { return m_cacheWords; }

private:
    void ResetCache();

    GlyphFont m_font;
    GlyphIDList m_list;
    int32_t m_cacheWords = 0;
    std::unique_ptr<uint32_t[]> m_hasAlternates;
    std::unique_ptr<uint32_t[]> m_computed;
    bool m_fontHasFeatures = false;
    int32_t m_questions = 0;
};

// The zoom's cell sizes, smallest first.
constexpr int32_t kCellSizes[] = {16, 24, 32, 48, 64, 96};
constexpr int32_t kDefaultCellSize = 32;
bool IsOfferedCellSize(int32_t cell);
// The next larger (zoom in) or smaller (zoom out) offered size; the size
// itself at either end.
int32_t ZoomedCellSize(int32_t cell, bool in);

// The widths and heights around the grid in the panel.
constexpr int32_t kScrollBarWidth = 15;
constexpr int32_t kGridHorizontalOffset = 22;

// A largest glyph-run buffer the view may fill per row: 1000 / cell + 1
// entries; columns are held to it so that a row always fits.
constexpr int32_t RunBufferEntries(int32_t cell) { return 1000 / cell + 1; }

class GridMetrics {
public:
    int32_t GetWidth() const { return m_columns * m_cellSize; }
    int32_t GetHeight() const { return m_rows * m_cellSize; }
    int32_t GetCellSize() const { return m_cellSize; }
    // A size that is not offered becomes the default (32).
    void SetCellSize(int32_t cell);
    int32_t GetHorizontalOffset() const { return kGridHorizontalOffset; }
    int32_t GetVerticalOffset() const { return 0; }
    int32_t GetColumns() const { return m_columns; }
    int32_t GetRows() const { return m_rows; }
    void SetNeedsRebuild(bool on) { m_needsRebuild = on; }
    bool GetNeedsRebuild() const { return m_needsRebuild; }
    void SetPurgeFontCache(bool on) { m_purgeFontCache = on; }
    bool GetPurgeFontCache() const { return m_purgeFontCache; }
    bool IsDirty() const { return m_dirty; }
    void ClearDirty() { m_dirty = false; }

    // Rows and columns of whole cells that fit the grid view's frame
    // (columns at most a run buffer's entries); true when the grid is to be
    // invalidated (they changed, or force).
    bool Refit(double frameWidth, double frameHeight, bool force);

    struct PanelSize {
        int32_t width = 0, height = 0;
        int32_t scroll = -1; // the scroll bar's new first row; -1 unchanged
    };
    // A requested panel size snapped to whole cells, given the heights of
    // the font row and the Show row, the selected glyph's index in the list
    // (-1 none) and the first visible row: a selected glyph outside the
    // visible rows is scrolled to the second visible row (the first when it
    // is in the first row).
    PanelSize ConstrainPanelSize(int32_t width, int32_t height, int32_t fontRowHeight, int32_t showRowHeight,
                                 int32_t selectedIndex, int32_t scroll) const;

    // The saved form: int32 cell size, rows, columns. What is read is
    // checked: a cell size not among the offered ones becomes 32, and rows
    // and columns are brought within what a cell of that size can show.
    void ReadWrite(IZelStream* stream);

private:
    int32_t m_cellSize = kDefaultCellSize;
    int32_t m_rows = 2;
    int32_t m_columns = 6;
    bool m_needsRebuild = false;
    bool m_purgeFontCache = false;
    bool m_dirty = false;
};

// The cell under a point of the grid (view coordinates of its left top);
// false outside the rows and columns shown.
bool CellAt(const GridMetrics& metrics, double x, double y, int32_t* row, int32_t* column);
// The list index of visible cell (row, column) with the first visible row
// scroll; -1 past the list's end.
int32_t IndexOfCell(const GridMetrics& metrics, int32_t scroll, int32_t row, int32_t column, int32_t glyphCount);

} // namespace runeboard
