// A drop cap's characters and size: spaces inside it kept from breaking and
// the ones after it taken, ignorable characters passed, a carriage return
// ending it early; the size that spans the lines from the first line's cap
// height to the last baseline, on a leading, a layout grid, a grid pitch
// and a frame grid's pitch; a geometry that cannot be set refused.
#include "Required/Linwright/elements/DropCap.h"

#include <gtest/gtest.h>

#include <string>

namespace linwright::test {
namespace {

TEST(DropCap, CharactersTakenAtTheParagraphStart)
{
    struct Case {
        const char* what;
        std::u16string text;
        size_t start;
        int32_t count;
        int32_t characters, extra;
    } kCases[] = {
        {"three with a space inside and one after", u"A B rest", 0, 3, 4, 1},
        {"trailing spaces, several", u"AB   x", 0, 2, 5, 3},
        {"a carriage return stops it", u"AB\rCD", 0, 3, 2, 0},
        {"a line end stops it", u"A\nBC", 0, 3, 1, 0},
        {"ignorable characters pass uncounted", u"A\u00adB\u200bC", 0, 3, 5, 2},
        {"the paragraph's own start", u"xx\rDrop", 3, 1, 1, 0},
        {"the text ends first", u"AB", 0, 4, 2, 0},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        const DropCapCharacters n = CountDropCapCharacters(c.text, c.start, c.count);
        EXPECT_EQ(n.characters, c.characters);
        EXPECT_EQ(n.extra, c.extra);
    }
    // "A B rest" with three counted: the space inside breaks no line, the
    // one after stays a space.
    EXPECT_EQ(DropCapCharacter(u' ', 1, 0, 3), u'\u00a0');
    EXPECT_EQ(DropCapCharacter(u' ', 3, 0, 3), u' ');
    EXPECT_EQ(DropCapCharacter(u'B', 2, 0, 3), u'B');
}

TEST(DropCap, TheBlockSpansItsLines)
{
    struct Case {
        const char* what;
        DropCapGeometryInput in;
        double pitch, height, dropDepth;
    };
    DropCapGeometryInput leading;
    leading.lines = 3;
    leading.unitHeight = 0.7;
    leading.bodyLeading = 14;
    leading.bodySize = 12;
    leading.capSize = 12;
    DropCapGeometryInput larger = leading, layout = leading, pitch = leading, frame = leading, emCentre = leading;
    larger.capSize = 18;
    layout.gridGyoudori = 2;
    layout.layoutGrid = true;
    layout.cell = 10;
    layout.lineGap = 4;
    pitch.gridGyoudori = 2;
    pitch.gridPitch = 9;
    frame.gridAlignment = 1;
    frame.framePitch = 10; // a leading of 14 takes two grid lines
    emCentre.gridAlignment = 3;
    emCentre.framePitch = 10;
    emCentre.emCentreStep = 15; // 14 within one em-centre step
    const Case kCases[] = {
        // Cap top on the first line's cap height, baseline on the third.
        {"on the body leading", leading, 14, 12 * 0.7 + 28, 28},
        // The same block grows by half for a first character half as large
        // again as the body.
        {"a larger first character", larger, 14, (12 * 0.7 + 28) * 1.5, 28},
        {"two layout-grid cells a line", layout, 24, 4 * 2 + 24 * 3, 28 * 2},
        {"two grid pitches a line", pitch, 18, 54, 36},
        {"snapped to the frame grid", frame, 20, 12 * 0.7 + 40, 40},
        {"snapped by em-centre steps", emCentre, 10, 12 * 0.7 + 20, 20},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        DropCapGeometry g;
        ASSERT_TRUE(ComputeDropCapGeometry(c.in, &g));
        EXPECT_DOUBLE_EQ(g.pitch, c.pitch);
        EXPECT_NEAR(g.height, c.height, 1e-9);
        EXPECT_DOUBLE_EQ(g.dropDepth, c.dropDepth);
        EXPECT_NEAR(g.size * c.in.unitHeight, g.height, 1e-9) << "the set size fills the height";
        EXPECT_NEAR(g.scale * c.in.capSize, g.size, 1e-9);
        EXPECT_DOUBLE_EQ(g.blockDepth, c.in.lines * g.pitch);
        EXPECT_DOUBLE_EQ(g.depthLessOneLine, g.blockDepth - g.pitch);
    }
    DropCapGeometryInput bad = leading;
    DropCapGeometry g;
    bad.unitHeight = 0;
    EXPECT_FALSE(ComputeDropCapGeometry(bad, &g)) << "a font without a cap height";
    bad = leading;
    bad.capSize = 0;
    EXPECT_FALSE(ComputeDropCapGeometry(bad, &g));
    bad = leading;
    bad.lines = 0;
    EXPECT_FALSE(ComputeDropCapGeometry(bad, &g));
}

} // namespace
} // namespace linwright::test
