/*
 * Runs PaintGrid on a small test font in a grid of 2 rows by 6 columns and checks the returned
 * lists: runs, centring, highlight, marks and the end of the list. The font folder is registered
 * once for the suite, and each test gets a freshly filled glyph set.
 */
#include "Plug-ins/Text/Runeboard/GlyphGridPaint.h"

#include "Platform/Fontrel/FontDatabase.h"
#include "Platform/Fontrel/Fonts.h"

#include <gtest/gtest.h>

namespace runeboard {
namespace {

constexpr int32_t kSmallA = 3;

class GlyphGridPaintTest : public ::testing::Test {
protected:
    // gtest runs this before the first SetUp, which needs the folder registered to find the font
    // by name.
    static void SetUpTestSuite()
    {
        fontrel::AddFontFolder(GLYPH_PANEL_FONTS);
        fontrel::FontSetGeneration(true);
    }
    void SetUp() override
    {
        m_set.FillFontGlyphs(
            GlyphFont::FromEngine(fontrel::FindFont(fontrel::GetFontDatabase(), "GlyphPanelTest-Regular")));
    }
    GlyphSet m_set;
    GridMetrics m_metrics; // 2 x 6 at 32
};

TEST_F(GlyphGridPaintTest, RowsAsRunsCentredByAdvance)
{
    // At 10 points an advance of w units (of 1000) is w / 100 points.
    const GridPaint paint = PaintGrid(m_set, m_metrics, 0, -1, 2, 10, 8.8, 1.0);
    EXPECT_EQ((std::vector<double>{32, 64, 96, 128, 160}), paint.verticalLines);
    EXPECT_EQ((std::vector<double>{32}), paint.horizontalLines);
    ASSERT_EQ(2u, paint.runs.size()) << "no selection: one run a row";
    EXPECT_EQ(8.8, paint.runs[0].baselineY);
    // The second row's baseline is one cell lower: 8.8 + 32 = 40.8.
    EXPECT_EQ(40.8, paint.runs[1].baselineY);
    EXPECT_EQ((std::vector<int32_t>{1, 2, 3, 4, 5, 6}), paint.runs[0].glyphs);
    // space (250 units: 2.5 points) in cell 0; A (600: 6 points) in cell 1.
    EXPECT_NEAR((32 - 2.5) / 2, paint.runs[0].x[0] / 65536.0, 1e-3);
    // Positions count from the grid's left, not the cell's; the tolerance absorbs the rounding to
    // 16.16.
    EXPECT_NEAR(32 + (32 - 6.0) / 2, paint.runs[0].x[1] / 65536.0, 1e-3);
    EXPECT_FALSE(paint.highlight);
    EXPECT_EQ(12, paint.cellsDrawn);
}

TEST_F(GlyphGridPaintTest, TheSelectedGlyphIsDrawnAloneOnItsHighlight)
{
    struct Case {
        double highlightSum;
        bool white;
    };
    // 2.5 is the largest sum here that still gives white; 2.6 lies above the threshold.
    static const Case kCases[] = {{2.5, true}, {1.2, true}, {2.6, false}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.highlightSum);
        const GridPaint paint = PaintGrid(m_set, m_metrics, 0, kSmallA, 2, 10, 8.8, c.highlightSum);
        // An assertion, since the checks below index into the runs.
        ASSERT_EQ(4u, paint.runs.size()) << "before it, itself, after it; then the second row";
        EXPECT_EQ((std::vector<int32_t>{1, 2}), paint.runs[0].glyphs);
        EXPECT_EQ((std::vector<int32_t>{kSmallA}), paint.runs[1].glyphs);
        EXPECT_TRUE(paint.runs[1].selected);
        EXPECT_EQ(c.white, paint.runs[1].white);
        EXPECT_EQ((std::vector<int32_t>{4, 5, 6}), paint.runs[2].glyphs);
        EXPECT_TRUE(paint.highlight);
        // Glyph 3 is list entry 2, so its cell is column 2 of row 0 and starts at 2 * 32 = 64.
        EXPECT_EQ(64, paint.highlightX);
        EXPECT_EQ(0, paint.highlightY);
    }
}

TEST_F(GlyphGridPaintTest, AlternatesMarksInTheCellsCornerUnlessShowingAlternates)
{
    const GridPaint paint = PaintGrid(m_set, m_metrics, 0, -1, 2, 10, 8.8, 1.0);
    // a (index 2), S (4), one (7) and the oldstyle one (8) have alternates.
    std::vector<std::array<double, 6>> expected;
    // Pairs of column and row: {1, 1} is entry 1 * 6 + 1 = 7. Their order matters, as the marks
    // are compared as a list in paint order.
    for (const auto& [column, row] : {std::pair{2, 0}, {4, 0}, {1, 1}, {2, 1}}) {
        const double x = (column + 1) * 32.0 - 7, y = (row + 1) * 32.0 - 5;
        expected.push_back({x, y, x, y + 4, x + 4, y + 2});
    }
    EXPECT_EQ(expected, paint.marks);
    EXPECT_TRUE(PaintGrid(m_set, m_metrics, 0, -1, 1, 10, 8.8, 1.0).marks.empty());
}

TEST_F(GlyphGridPaintTest, ScrolledPastTheListDrawsWhatIsLeft)
{
    // Two rows of 6 are skipped, which leaves 17 - 12 = 5 entries; the second visible row is empty
    // and adds no run.
    const GridPaint paint = PaintGrid(m_set, m_metrics, 2, -1, 2, 10, 8.8, 1.0); // entries 12..16
    ASSERT_EQ(1u, paint.runs.size());
    EXPECT_EQ((std::vector<int32_t>{13, 14, 15, 16, 17}), paint.runs[0].glyphs);
    EXPECT_EQ(5, paint.cellsDrawn);
}

} // namespace
} // namespace runeboard
