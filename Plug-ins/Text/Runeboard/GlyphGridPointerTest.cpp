/*
 * Drives GlyphGridPointer with made-up points and clock values, so no widget or real waiting is
 * involved. Press, Tick and Release are called in the order a host would send them, and the tests
 * read back the selection, the hold and pop-up flags and the glyph to insert. Each case builds a
 * new pointer over the fixture's shared glyph set and metrics, so no press state carries over
 * between cases.
 */
#include "Plug-ins/Text/Runeboard/GlyphGridPointer.h"

#include "Platform/Fontrel/FontDatabase.h"
#include "Platform/Fontrel/Fonts.h"

#include <gtest/gtest.h>

namespace runeboard {
namespace {

// The test font's list (every glyph but .notdef) in a 2 x 6 grid of 32:
// index i is glyph i + 1; S (5) sits at index 4, A (2) at index 1.
constexpr int32_t kA = 2, kS = 5, kSSalt1 = 6, kSSalt2 = 7;

class GlyphGridPointerTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        fontrel::AddFontFolder(GLYPH_PANEL_FONTS);
        fontrel::FontSetGeneration(true);
    }
    void SetUp() override
    {
        m_set.FillFontGlyphs(
            GlyphFont::FromEngine(fontrel::FindFont(fontrel::GetFontDatabase(), "GlyphPanelTest-Regular")));
        // The constants above depend on the font's glyph order; this stops a test early if the
        // list differs.
        ASSERT_EQ(kS, m_set.GetGlyph(4));
    }
    // The centre of list entry i's cell (first row scrolled to 0).
    static double X(int32_t i) { return (i % 6) * 32 + 16; }
    // Entry 11 lies in column 5 of row 1, so its centre is (176, 48).
    static double Y(int32_t i) { return (i / 6) * 32 + 16; }

    GlyphSet m_set;
    GridMetrics m_metrics;
};

TEST_F(GlyphGridPointerTest, AHeldPressOpensThePopUpAndTheReleaseInserts)
{
    struct Case {
        const char* what;
        int64_t held;      // ms between press and the idle tick
        bool dragAway;     // the mouse leaves the cell before the tick
        int32_t popupCell; // under the mouse at release
        bool inserts;
        int32_t wanted;
    };
    // The press is at 1000, so the hold is due at 1500: a tick at 1499 leaves it pending, and one
    // at 1500 opens the pop-up.
    static const Case kCases[] = {
        {"held 500 ms, released over the second alternate", 500, false, 2, true, kSSalt2},
        {"held 800 ms, released over the first", 800, false, 1, true, kSSalt1},
        {"released at 499 ms: no pop-up", 499, false, 2, false, -1},
        {"left the cell: the hold is cancelled", 600, true, 2, false, -1},
        {"pop-up open, released outside it", 500, false, -1, false, -1},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        GlyphGridPointer pointer(m_set, m_metrics);
        ASSERT_TRUE(pointer.Press(X(4), Y(4), 1000));
        EXPECT_TRUE(pointer.IsCaptured());
        EXPECT_EQ(kS, pointer.SelectedGlyph());
        EXPECT_TRUE(pointer.IsHoldPending());
        EXPECT_EQ((std::vector<int32_t>{kS, kSSalt1, kSSalt2}), pointer.Alternates());
        if (c.dragAway)
            pointer.Drag(X(5), Y(5));
        pointer.Tick(1000 + c.held);
        // The release is back over the pressed cell even after dragging away, so a hold that was
        // cancelled has to stay cancelled for the case to pass.
        const GlyphToInsert out = pointer.Release(X(4), Y(4), c.popupCell);
        EXPECT_EQ(c.inserts, out.insert);
        EXPECT_FALSE(pointer.IsPopupOpen());
        EXPECT_FALSE(pointer.IsCaptured());
        if (c.inserts) {
            EXPECT_EQ(kS, out.base) << "the pressed glyph is the base";
            EXPECT_EQ(c.wanted, out.wanted);
            EXPECT_FALSE(out.selectAfter);
        }
    }
}

TEST_F(GlyphGridPointerTest, NoPopUpWithoutAlternatesOrInAlternatesMode)
{
    GlyphGridPointer pointer(m_set, m_metrics);
    ASSERT_TRUE(pointer.Press(X(1), Y(1), 0)); // A has only itself
    EXPECT_FALSE(pointer.IsHoldPending());
    pointer.Tick(1000);
    EXPECT_FALSE(pointer.IsPopupOpen());
    // Cell 0 is a valid place in the one-entry list, but the pop-up never opened, so nothing is
    // inserted.
    EXPECT_FALSE(pointer.Release(X(1), Y(1), 0).insert);
    EXPECT_EQ(kA, pointer.SelectedGlyph());

    GlyphGridPointer alternates(m_set, m_metrics);
    alternates.SetMode(1);
    // The press still hits and captures in mode 1, but it skips the search for alternates, so the
    // tick has no hold to act on.
    ASSERT_TRUE(alternates.Press(X(4), Y(4), 0));
    EXPECT_EQ(-1, alternates.SelectedGlyph()) << "a click in mode 1 selects nothing";
    alternates.Tick(1000);
    EXPECT_FALSE(alternates.IsPopupOpen());

    // x is 193, one past the grid's width of 192.
    EXPECT_FALSE(pointer.Press(6 * 32 + 1, 10, 0)) << "right of the columns";
    // The earlier release dropped the capture, and a press that misses returns before setting it.
    EXPECT_FALSE(pointer.IsCaptured());
}

TEST_F(GlyphGridPointerTest, DoubleClickInsertsTheCellsGlyph)
{
    struct Case {
        int32_t mode;
        bool target;
        double x, y;
        bool inserts;
        int32_t glyph;
        bool selectAfter;
    };
    const Case cases[] = {
        {2, true, X(4), Y(4), true, kS, false},
        {1, true, X(1), Y(1), true, kA, true}, // the alternates for the selection: replaced and selected
        {2, false, X(4), Y(4), false, -1, false},
        {2, true, 5.5 * 32, 1.5 * 32, true, 12, false}, // index 11
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "mode " << c.mode << " at " << c.x << "," << c.y);
        GlyphGridPointer pointer(m_set, m_metrics);
        pointer.SetMode(c.mode);
        // DoubleClick uses no press state, so it can be called without a Press before it.
        const GlyphToInsert out = pointer.DoubleClick(c.x, c.y, c.target);
        EXPECT_EQ(c.inserts, out.insert);
        if (!c.inserts)
            continue;
        EXPECT_EQ(c.glyph, out.base);
        EXPECT_EQ(c.glyph, out.wanted);
        EXPECT_EQ(c.selectAfter, out.selectAfter);
    }
    GlyphGridPointer scrolled(m_set, m_metrics);
    scrolled.SetScroll(2); // rows 2 and 3: list entries 12 and up; 17 glyphs in all
    EXPECT_EQ(13, scrolled.DoubleClick(X(0), Y(0), true).wanted);
    // The point is column 5 of visible row 1, which with scroll 2 is entry 3 * 6 + 5 = 23, beyond
    // the 17 glyphs.
    EXPECT_FALSE(scrolled.DoubleClick(X(11), Y(11), true).insert) << "past the list";
}

} // namespace
} // namespace runeboard
