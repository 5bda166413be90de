/*
 * Covers the grid's data side: GlyphSet, which lists a font's glyphs and caches whether each has
 * alternates, and GridMetrics with its helpers for zooming, saving, refitting, panel sizing and
 * finding cells. The glyph set tests use real fonts from the test folder and count how often the
 * font was asked. The metrics tests need no font and are mostly tables of inputs with the expected
 * results.
 */
#include "Plug-ins/Text/Runeboard/GlyphGrid.h"

#include "Platform/Fontrel/FontDatabase.h"
#include "Platform/Fontrel/Fonts.h"
#include "Platform/Host/Database/MemoryStream.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace runeboard {
namespace {
using host::MemoryStream;

class GlyphSetTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        fontrel::AddFontFolder(GLYPH_PANEL_FONTS);
        fontrel::FontSetGeneration(true);
    }
    // Looks a font up by its PostScript name; the folder must have been added by SetUpTestSuite
    // first.
    static GlyphFont Font(const char* postScriptName)
    {
        return GlyphFont::FromEngine(fontrel::FindFont(fontrel::GetFontDatabase(), postScriptName));
    }
};

TEST_F(GlyphSetTest, EachGlyphIsAskedOncePerFill)
{
    GlyphSet set;
    const GlyphFont font = Font("GlyphPanelTest-Regular");
    const int32_t count = set.FillFontGlyphs(font);
    // The list leaves out the missing glyph, hence one less than the font's count.
    ASSERT_EQ(font.numGlyphs - 1, count);
    EXPECT_EQ(count / 32 + 1, set.CacheWords());
    std::vector<int32_t> marked;
    // The cache is read on both passes, as the call stands before the pass check; the marked
    // glyphs are collected on the first pass only.
    for (int pass = 0; pass < 2; ++pass)
        for (int32_t i = 0; i < count; ++i)
            if (set.CachedHasAlternates(i) && pass == 0)
                marked.push_back(set.GetGlyph(i));
    EXPECT_EQ(count, set.CountAlternateQuestions()) << "asked once per glyph, however often drawn";
    EXPECT_EQ((std::vector<int32_t>{3, 5, 8, 9}), marked); // a, S, one and the oldstyle one
    EXPECT_FALSE(set.CachedHasAlternates(count)) << "past the end";
    EXPECT_FALSE(set.CachedHasAlternates(-1));

    // Filling again replaces the list and resets the question count. This fill leaves a single
    // glyph, 13, so index 1 is already past the end.
    set.FillKnownLigatures(font); // a new fill asks again
    EXPECT_EQ(0, set.CountAlternateQuestions());
    EXPECT_EQ(1, set.GetCount());
    EXPECT_EQ(13, set.GetGlyph(0));
    EXPECT_EQ(13, *set.GlyphPointer(0));
    EXPECT_EQ(nullptr, set.GlyphPointer(1));
    EXPECT_EQ(0, set.IndexOf(13));
    EXPECT_EQ(-1, set.IndexOf(5));
    EXPECT_EQ(-1, set.GetGlyph(1));
}

TEST_F(GlyphSetTest, AFontWithoutFeaturesShowsNoMarks)
{
    GlyphSet set;
    const GlyphFont dejavuMono = Font("GlyphPanelTest-Regular");
    GlyphFont plain = dejavuMono;
    // With no feature tags the answer is no for each glyph, and the count of 0 shows that the font
    // is not even asked.
    plain.featureTags.clear(); // as a font without layout tables reports itself
    const int32_t count = set.FillFontGlyphs(plain);
    for (int32_t i = 0; i < count; ++i)
        EXPECT_FALSE(set.CachedHasAlternates(i));
    EXPECT_EQ(0, set.CountAlternateQuestions());
    set.Clear();
    EXPECT_EQ(0, set.GetCount());
    // Clearing drops the font along with the list.
    EXPECT_FALSE(set.GetFont().IsValid());
}

TEST_F(GlyphSetTest, CacheWordsForAListOf32)
{
    GlyphSet set;
    GlyphFont font = Font("DejaVuSans");
    ASSERT_GT(font.numGlyphs, 40);
    // The font is known to have over 40 glyphs, so the 32 that remain listed are all real ones.
    font.numGlyphs = 33; // 32 glyphs listed after the missing one
    EXPECT_EQ(32, set.FillFontGlyphs(font));
    // The cache takes count / 32 + 1 words: 32 / 32 + 1 = 2, although 32 entries would fill just
    // one word of 32 bits.
    EXPECT_EQ(2, set.CacheWords());
    for (int32_t i = 0; i < 32; ++i)
        set.CachedHasAlternates(i);
    EXPECT_EQ(32, set.CountAlternateQuestions());
}

TEST(GridMetricsTest, StartsAtDefaultsAndZoomsWithinTheOfferedSizes)
{
    GridMetrics metrics;
    EXPECT_EQ(32, metrics.GetCellSize());
    EXPECT_EQ(2, metrics.GetRows());
    EXPECT_EQ(6, metrics.GetColumns());
    // 6 columns of 32 make 192, and 2 rows of 32 make 64.
    EXPECT_EQ(192, metrics.GetWidth());
    EXPECT_EQ(64, metrics.GetHeight());
    EXPECT_EQ(22, metrics.GetHorizontalOffset());
    EXPECT_EQ(0, metrics.GetVerticalOffset());
    struct Case {
        int32_t cell;
        int32_t in, out;
    };
    // Each step goes to the neighbouring size in 16, 24, 32, 48, 64, 96; the two ends stay where
    // they are.
    static const Case kCases[] = {{16, 24, 16}, {24, 32, 16}, {32, 48, 24}, {48, 64, 32}, {64, 96, 48}, {96, 96, 64}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.cell);
        EXPECT_EQ(c.in, ZoomedCellSize(c.cell, true));
        EXPECT_EQ(c.out, ZoomedCellSize(c.cell, false));
    }
    metrics.SetCellSize(48);
    EXPECT_TRUE(metrics.IsDirty());
    metrics.ClearDirty();
    metrics.SetCellSize(48);
    EXPECT_FALSE(metrics.IsDirty()) << "unchanged";
    // 0 is not among the offered sizes, so the size falls back to the default of 32 rather than
    // staying at 48.
    metrics.SetCellSize(0);
    EXPECT_EQ(32, metrics.GetCellSize()) << "a size not offered";
}

TEST(GridMetricsTest, SavedMetricsComeBackAndDamagedOnesAreRefitted)
{
    struct Case {
        int32_t cell, rows, columns;       // written
        int32_t readCell, readRows, readColumns;
    };
    // For a cell of 16 the limit is 1000 / 16 + 1 = 63; a million rows come back as 63 too, and a
    // negative column count becomes 0.
    static const Case kCases[] = {
        {48, 5, 4, 48, 5, 4},
        {16, 3, 12, 16, 3, 12},
        {0, 2, 6, 32, 2, 6},               // a cell of 0 would divide by zero
        {-16, 2, 6, 32, 2, 6},
        {33, 2, 6, 32, 2, 6},              // not offered
        {96, 7, 40, 96, 7, 11},            // a row holds 1000 / 96 + 1 glyphs at most
        {16, 1000000, -3, 16, 63, 0},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(::testing::Message() << c.cell << " " << c.rows << " " << c.columns);
        std::vector<uint8_t> bytes;
        {
            // The values are written raw, in the order ReadWrite takes them, so that damaged
            // numbers reach the reader without passing through a setter.
            MemoryStream out(&bytes);
            int32_t cell = c.cell, rows = c.rows, columns = c.columns;
            out.XferInt32(cell);
            out.XferInt32(rows);
            out.XferInt32(columns);
        }
        ASSERT_EQ(12u, bytes.size());
        GridMetrics metrics;
        MemoryStream in(bytes);
        metrics.ReadWrite(&in);
        EXPECT_EQ(c.readCell, metrics.GetCellSize());
        EXPECT_EQ(c.readRows, metrics.GetRows());
        EXPECT_EQ(c.readColumns, metrics.GetColumns());
        EXPECT_LE(metrics.GetColumns(), RunBufferEntries(metrics.GetCellSize()));

        // Once refitted, the metrics must survive being written and read again unchanged.
        std::vector<uint8_t> again;
        {
            MemoryStream out(&again);
            metrics.ReadWrite(&out);
        }
        GridMetrics reread;
        MemoryStream back(again);
        reread.ReadWrite(&back);
        EXPECT_EQ(metrics.GetCellSize(), reread.GetCellSize());
        EXPECT_EQ(metrics.GetRows(), reread.GetRows());
        EXPECT_EQ(metrics.GetColumns(), reread.GetColumns());
    }
}

TEST(GridMetricsTest, RefitToTheFrame)
{
    GridMetrics metrics; // 2 x 6 at 32
    // The frame already matches 6 by 2 cells of 32, so nothing changes unless the refit is forced.
    EXPECT_FALSE(metrics.Refit(192, 64, false));
    EXPECT_TRUE(metrics.Refit(192, 64, true)) << "forced";
    // Part cells are dropped, not rounded: 200.5 / 32 gives 6 columns and 127.9 / 32 gives 3 rows.
    EXPECT_TRUE(metrics.Refit(200.5, 127.9, false));
    EXPECT_EQ(3, metrics.GetRows());
    EXPECT_EQ(6, metrics.GetColumns());
    EXPECT_TRUE(metrics.IsDirty());
    metrics.SetCellSize(16);
    // 5000 / 16 would be 312 columns.
    EXPECT_TRUE(metrics.Refit(5000, 40, false));
    EXPECT_EQ(63, metrics.GetColumns()) << "held to the run buffer";
}

TEST(GridMetricsTest, PanelSizeSnapsToWholeCellsAndScrollsTheSelection)
{
    struct Case {
        int32_t cell, width, height, selected, scroll;
        int32_t newWidth, newHeight, newScroll;
    };
    // Font row 20 and Show row 24 high.
    static const Case kCases[] = {
        {32, 207, 102, -1, 0, 207, 107, -1},   // (207 - 15 + 16) / 32 = 6; (102 - 44 + 16) / 32 = 2
        {32, 220, 110, -1, 0, 207, 107, -1},   // rounds to the nearer whole cell
        {32, 240, 130, -1, 0, 239, 139, -1},
        {16, 207, 102, -1, 0, 207, 107, -1},
        {32, 207, 102, 3, 0, 207, 107, -1},    // visible: no scroll
        {32, 207, 102, 20, 0, 207, 107, 2},    // row 3: it becomes the second visible row
        {32, 207, 102, 4, 3, 207, 107, 0},     // in the first row
        {32, 207, 102, 11, 1, 207, 107, -1},   // row 1 of rows 1 and 2
        {32, 10, 10, 4, 0, 15, 43, -1},        // no whole cell: no columns to scroll by
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(::testing::Message() << "cell " << c.cell << " " << c.width << "x" << c.height << " selected "
                                          << c.selected);
        GridMetrics metrics;
        metrics.SetCellSize(c.cell);
        const GridMetrics::PanelSize size =
            metrics.ConstrainPanelSize(c.width, c.height, 20, 24, c.selected, c.scroll);
        EXPECT_EQ(c.newWidth, size.width);
        EXPECT_EQ(c.newHeight, size.height);
        EXPECT_EQ(c.newScroll, size.scroll);
    }
}

TEST(GridMetricsTest, CellsUnderPointsAndTheirIndexes)
{
    GridMetrics metrics; // 2 rows of 6 at 32
    struct Case {
        double x, y;
        bool hit;
        int32_t row, column;
        int32_t index; // scroll 1, 14 glyphs
    };
    // A cell owns its left and top edge but not its right and bottom: 31.9 is still column 0, 32
    // is column 1, and 192 is outside. The index is (scroll + row) * 6 + column, so row 1, column
    // 1 gives 2 * 6 + 1 = 13, the last of 14 entries.
    static const Case kCases[] = {
        {0, 0, true, 0, 0, 6},       {31.9, 31.9, true, 0, 0, 6}, {32, 0, true, 0, 1, 7},
        {191.9, 63.9, true, 1, 5, -1}, // index 17 is past the 14 glyphs
        {50, 40, true, 1, 1, 13},
        {192, 0, false, 0, 0, 0},    {0, 64, false, 0, 0, 0},     {-0.1, 5, false, 0, 0, 0},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(::testing::Message() << c.x << "," << c.y);
        int32_t row = -1, column = -1;
        ASSERT_EQ(c.hit, CellAt(metrics, c.x, c.y, &row, &column));
        if (!c.hit)
            continue;
        EXPECT_EQ(c.row, row);
        EXPECT_EQ(c.column, column);
        EXPECT_EQ(c.index, IndexOfCell(metrics, 1, row, column, 14));
    }
}

} // namespace
} // namespace runeboard
