// Faces opened from their files: DejaVu Sans (as the build installs it) by
// its names, metrics, character map, advances and outlines, and files that
// are not faces.
#include "Platform/Fontrel/Face.h"
#include "Platform/Fontrel/Fonts.h"

#include <gtest/gtest.h>

#include <fstream>

namespace fontrel {
namespace {

// Returns an empty path when the font is not installed, which then fails at the caller's own check
// or in Face::Open.
std::string DejaVuSansFile()
{
    const std::vector<FontFace> faces = FacesOf("DejaVu Sans");
    return faces.empty() ? std::string() : faces.front().file;
}

// Counts contours and segments and keeps the outline's extent.
struct Recorder final : OutlineSink {
    int contours = 0, lines = 0, curves = 0, closes = 0;
    // The limits start inside out, so the first point sets all four. An outline without points
    // leaves them that way.
    double minX = 1e9, maxX = -1e9, minY = 1e9, maxY = -1e9;
    void Point(double x, double y)
    {
        minX = std::min(minX, x), maxX = std::max(maxX, x), minY = std::min(minY, y), maxY = std::max(maxY, y);
    }
    void MoveTo(double x, double y) override { ++contours, Point(x, y); }
    void LineTo(double x, double y) override { ++lines, Point(x, y); }
    // Control points are left out because they may lie outside the curve. The recorded extent is
    // therefore exact just for outlines with end points at their extremes.
    void CurveTo(double, double, double, double, double x, double y) override { ++curves, Point(x, y); }
    void Close() override { ++closes; }
};

// Takes one installed font through the whole interface and compares it with fixed values, so it
// depends on the DejaVu Sans that the build installs.
TEST(Face, DejaVuSansNamesMetricsAdvancesAndOutlines)
{
    const std::string file = DejaVuSansFile();
    ASSERT_FALSE(file.empty());
    std::string error;
    std::unique_ptr<Face> face = Face::Open(file, 0, &error);
    ASSERT_TRUE(face) << error;
    EXPECT_EQ(face->PostScriptName(), "DejaVuSans");
    EXPECT_EQ(face->FamilyName(), "DejaVu Sans");
    EXPECT_EQ(face->StyleName(), "Book");
    const FaceMetrics m = face->Metrics();
    EXPECT_EQ(m.unitsPerEm, 2048);
    EXPECT_EQ(m.ascender, 1901);
    EXPECT_EQ(m.descender, 483) << "positive below the baseline";

    const uint32_t a = face->GlyphForChar(U'A'), space = face->GlyphForChar(U' '), o = face->GlyphForChar(U'o');
    ASSERT_NE(a, 0u);
    ASSERT_NE(space, 0u);
    EXPECT_NE(a, o);
    EXPECT_EQ(face->GlyphForChar(U'\U0001F9FF'), 0u) << "a character the map lacks: the missing glyph";
    EXPECT_EQ(face->Advance(a), 1401);
    EXPECT_EQ(face->Advance(space), 651);
    // The glyph count is the first index past the end, which makes it the tightest test of the
    // bound.
    EXPECT_EQ(face->Advance(static_cast<uint32_t>(face->GlyphCount())), 0) << "outside the face";

    Recorder ro;
    ASSERT_TRUE(face->Outline(o, ro));
    EXPECT_EQ(ro.contours, 2) << "outer and inner ring of the o";
    // As many closes as contours means that the last ring was closed too, though no move follows
    // it.
    EXPECT_EQ(ro.closes, 2);
    EXPECT_GT(ro.curves, 0) << "its quadratic segments come as cubics";
    // Round letters dip a little below the baseline, hence a small negative limit and not 0.
    EXPECT_GE(ro.minY, -30);
    EXPECT_LE(ro.maxY, 1200) << "an x-height letter";
    Recorder rs;
    // An empty outline is a success. The false further down is for a glyph that does not exist.
    EXPECT_TRUE(face->Outline(space, rs));
    EXPECT_EQ(rs.contours, 0) << "a space has no contours";
    Recorder none;
    EXPECT_FALSE(face->Outline(static_cast<uint32_t>(face->GlyphCount()), none));
}

// A glyph's box is its outline's extent; its vertical origin and advance
// are the face's vertical metrics (Noto Sans CJK JP: 880 above the baseline,
// one em down), or FreeType's synthesised ones where the face has none.
TEST(Face, GlyphBoxesAndVerticalMetrics)
{
    std::string error;
    std::unique_ptr<Face> dejavu = Face::Open(DejaVuSansFile(), 0, &error);
    ASSERT_TRUE(dejavu) << error;
    const uint32_t o = dejavu->GlyphForChar(U'o');
    Recorder ro;
    // The extent recorded from the outline is the yardstick for the box, so no edge values are
    // written into the test.
    ASSERT_TRUE(dejavu->Outline(o, ro));
    GlyphBox box;
    ASSERT_TRUE(dejavu->Box(o, &box));
    EXPECT_EQ(box.advance, dejavu->Advance(o));
    EXPECT_EQ(box.left, ro.minX);
    EXPECT_EQ(box.right, ro.maxX);
    EXPECT_EQ(box.bottom, ro.minY);
    EXPECT_EQ(box.top, ro.maxY);
    EXPECT_GT(box.verticalAdvance, 0) << "synthesised";
    GlyphBox untouched;
    // A value no real advance here would have, to show that a refused call leaves the box as it
    // was.
    untouched.advance = -1;
    EXPECT_FALSE(dejavu->Box(static_cast<uint32_t>(dejavu->GlyphCount()), &untouched));
    EXPECT_EQ(untouched.advance, -1);

    const std::vector<FontFace> noto = FacesOf("Noto Sans CJK JP");
    ASSERT_FALSE(noto.empty());
    // The index comes from the font list along with the file, since one file may hold several
    // faces.
    std::unique_ptr<Face> cjk = Face::Open(noto.front().file, noto.front().index, &error);
    ASSERT_TRUE(cjk) << error;
    ASSERT_TRUE(cjk->Box(cjk->GlyphForChar(U'\u6f22'), &box));
    // Both advances are one em of this face, 1000 units, as expected of a full-width character.
    EXPECT_EQ(box.advance, 1000);
    EXPECT_EQ(box.verticalAdvance, 1000);
}

TEST(Face, FilesThatAreNoFaceFailWithTheirReason)
{
    const std::string text = ::testing::TempDir() + "not-a-font.ttf";
    // The stream is a temporary, so the file is written and closed by the end of the statement,
    // before a face is opened on it.
    std::ofstream(text) << "plain text, no font tables";
    struct Case {
        std::string path;
        int index;
        const char* reason;
    };
    // The first three paths get as far as FreeType: a wrong format, a missing file, and an index
    // past the faces of a good file. The negative index is turned away earlier.
    const Case cases[] = {
        {text, 0, "not a font file"},
        {::testing::TempDir() + "no-such-file.ttf", 0, "cannot be read"},
        {DejaVuSansFile(), 3, "cannot be read"},
        {DejaVuSansFile(), -1, "negative index"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path + " #" + std::to_string(c.index));
        std::string error;
        EXPECT_FALSE(Face::Open(c.path, c.index, &error));
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
        // Searching backwards from position 0 can match just at the start, so this checks that the
        // message begins with the path.
        EXPECT_EQ(error.rfind(c.path, 0), 0u) << "names the file";
    }
}

} // namespace
} // namespace fontrel
