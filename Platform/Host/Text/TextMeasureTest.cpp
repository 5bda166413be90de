// The measuring seam shapes: the default measurer's glyphs and advances are
// hb-shape's with its default features (ligatures, kerning) on DejaVu Sans,
// per cluster (a ligature's later units 0 and no glyph), and characters
// that place nothing cut the shaping (no kerning across a return).
#include "Platform/Host/Text/TextMeasure.h"

#include "Platform/Fontrel/testing/HbShape.h"

#include <gtest/gtest.h>

namespace host {
namespace {

// hb-shape with its own default features.
std::vector<fontrel::ShapedGlyph> HbShapeDefaults(const std::string& file, std::u16string_view text)
{
    return fontrel::testing::HbShape(file, 0, text, "", false);
}

TEST(TextMeasure, RunsAreShapedWithTheDefaultFeaturesAsHbShapeShapesThem)
{
    std::unique_ptr<TextMeasurer> measurer = NewFaceMeasurer();
    const fontrel::Face* face = measurer->FindFace("DejaVu Sans", "Book");
    ASSERT_TRUE(face);
    const double size = 12, scale = size / face->Metrics().unitsPerEm;
    const std::u16string cases[] = {u"office AVAWAY", u"fluffy Tofu", u"plain"};
    for (const std::u16string& text : cases) {
        SCOPED_TRACE(std::string(text.begin(), text.end()));
        MeasuredRun run;
        measurer->MeasureRun(face, size, text, &run);
        const std::vector<fontrel::ShapedGlyph> oracle = HbShapeDefaults(face->Path(), text);
        ASSERT_EQ(run.glyphs.size(), oracle.size());
        std::vector<double> advances(text.size(), 0.0);
        double x = 0;
        for (size_t g = 0; g < oracle.size(); ++g) {
            EXPECT_EQ(run.glyphs[g], oracle[g].glyph);
            EXPECT_EQ(run.glyphUnits[g], oracle[g].cluster);
            EXPECT_DOUBLE_EQ(run.glyphX[g], x + oracle[g].xOffset * scale);
            advances[oracle[g].cluster] += oracle[g].advance * scale;
            x += oracle[g].advance * scale;
        }
        for (size_t u = 0; u < text.size(); ++u)
            EXPECT_DOUBLE_EQ(run.advances[u], advances[u]) << u;
        EXPECT_DOUBLE_EQ(run.width, x);
    }
    // The ffi of "office" is one glyph at its first unit; its other units
    // advance nothing.
    MeasuredRun office;
    measurer->MeasureRun(face, size, u"office", &office);
    EXPECT_EQ(office.glyphs.size(), 4u);
    EXPECT_GT(office.advances[1], 0);
    EXPECT_EQ(office.advances[2], 0);
    EXPECT_EQ(office.advances[3], 0);
}

TEST(TextMeasure, ACharacterThatPlacesNothingCutsTheShaping)
{
    std::unique_ptr<TextMeasurer> measurer = NewFaceMeasurer();
    const fontrel::Face* face = measurer->FindFace("DejaVu Sans", "Book");
    ASSERT_TRUE(face);
    MeasuredRun kerned, cut, a, v;
    measurer->MeasureRun(face, 12, u"AV", &kerned);
    measurer->MeasureRun(face, 12, u"A\rV", &cut);
    measurer->MeasureRun(face, 12, u"A", &a);
    measurer->MeasureRun(face, 12, u"V", &v);
    ASSERT_EQ(cut.glyphs.size(), 2u) << "the return has no glyph";
    EXPECT_EQ(cut.advances[1], 0);
    EXPECT_EQ(cut.glyphUnits[1], 2u);
    EXPECT_DOUBLE_EQ(cut.width, a.width + v.width) << "no kerning across the return";
    EXPECT_LT(kerned.width, cut.width) << "A kerned against V";
}

} // namespace
} // namespace host
