// Tables drawn on cairo and compared with PNG goldens by their largest
// channel difference and their PSNR: what the recording port's log cannot
// show (how the strokes' ends meet, the gap bands, fills under strokes,
// text clipped, the mark's size at two resolutions, a table split over two
// frames). VELTRANE_UPDATE_GOLDENS=1 writes the goldens afresh; every run
// also leaves its renders in the temporary folder's
// "veltrane-table-renders".
#include "Platform/Blitwell/testing/Goldens.h"
#include "Platform/Public/IImages.h"
#include "Platform/Public/IInks.h"
#include "Platform/Public/ISwatches.h"
#include "Platform/Public/ITextParcels.h"
#include "Required/Gridmere/commands/ITableCommands.h"
#include "Required/Gridmere/draw/DrawFixture.h"
#include "Required/Gridmere/draw/ICellAdornment.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

namespace gridmere {
namespace {

using testing::DrawFixture;

using Image = blitwell_testing::RGBImage;

::testing::AssertionResult MatchesGolden(const Image& image, const std::string& name, int maxDifference, double minPSNR)
{
    return blitwell_testing::MatchesGolden(image, std::string(GRIDMERE_DRAW_TESTDATA) + "/" + name,
                                           "veltrane-table-renders", maxDifference, minPSNR);
}

class TableDrawingGoldenTest : public DrawFixture {
protected:
    UID Swatch(const char* name, int32_t space, std::vector<double> values)
    {
        return m_lists->CreateColorSwatch(m_db, name, kProcessColor, space, values);
    }
    // The story's parcels, the area of the pasteboard at a resolution, on
    // white.
    Image Render(const ZelRect& area, double ppi)
    {
        const double scale = ppi / 72.0;
        Image image;
        image.width = int32_t(std::lround(double(area.right - area.left) * scale));
        image.height = int32_t(std::lround(double(area.bottom - area.top) * scale));
        image.rgb.assign(size_t(image.width) * size_t(image.height) * 3, 255);
        InterfacePtr<IOffscreen> offscreen(CreateObjectTyped<IOffscreen>(kOffscreenBoss));
        if (!offscreen || !offscreen->Create(image.rgb.data(), image.width, image.height, image.width * 3, 3))
            return {};
        offscreen->SetDrawingSettings(m_db, ppi, nullptr);
        IGraphicsPort* port = offscreen->GetPort();
        port->SetTransform(scale, -double(area.left) * scale, -double(area.top) * scale);
        InterfacePtr<IParcelModel> story(m_db, m_story, IParcelModel::kDefaultIID);
        InterfacePtr<IParcelList> parcels(m_db, m_story, IParcelList::kDefaultIID);
        // The story's parcels draw their lines and the table frames placed
        // in them, as a text frame is drawn.
        for (int32_t i = 0; story && parcels && i < parcels->GetParcelCount(); ++i)
            story->DrawParcel(i, port);
        offscreen->Finish();
        return image;
    }

    Utils<ISwatchListUtils> m_lists;
};

// 6 x 4 cells split over two text frames: outer strokes ThickThin, a red
// ThinThin column line with its paper gap, a blue ThickThick row line,
// alternating row fills and a gradient fill, a merged 2 x 2 cell, diagonal
// lines behind one cell's text and over another's, a cell's text clipped
// and marked overset.
TEST_F(TableDrawingGoldenTest, MixedStrokesFillsMergesAndAdornmentsOverTwoFrames)
{
    const UID red = Swatch("Red", kColorSpaceKindRGB, {0.85, 0.1, 0.1});
    const UID blue = Swatch("Blue", kColorSpaceKindRGB, {0.1, 0.2, 0.8});
    const UID pale = Swatch("Pale", kColorSpaceKindRGB, {0.75, 0.85, 1.0});
    Swatch("Paper", kColorSpaceKindCMYK, {0, 0, 0, 0});
    const UID gradient = m_lists->CreateGradientSwatch(m_db, "Dawn", kGradientLinear, {red, blue}, {0, 100}, {50, 50});
    ASSERT_NE(gradient, kInvalidUID);

    host::NewTextFrame(m_db, m_story, {0, 0, 170, 100}, 1, 0.0);
    host::NewTextFrame(m_db, m_story, {180, 0, 350, 160}, 1, 0.0);
    const UIDRef table = Table(6, 4, 18, 40);
    Strokes(table, {0, 0, 6, 4}, CellStrokeInfo::kAllEdges, 1.0, kStrokeSolid);
    Strokes(table, {0, 0, 6, 4},
            CellStrokeInfo::kLeftEdge | CellStrokeInfo::kRightEdge | CellStrokeInfo::kTopEdge | CellStrokeInfo::kBottomEdge,
            3.0, kStrokeThickThin);
    Strokes(table, {0, 1, 6, 2}, CellStrokeInfo::kRightEdge, 4.0, kStrokeThinThin, red);
    Strokes(table, {2, 0, 3, 4}, CellStrokeInfo::kTopEdge, 4.0, kStrokeThickThick, blue);
    // The table's alternating row fills: pale at full tint, then None, one
    // row each, from the second row to the last.
    AttributeBossList alternating;
    ApplyNewTableAttr<ITableAttrInt32>(alternating, kRowFillPatternFirstCountAttrBoss, 1);
    ApplyNewTableAttr<ITableAttrInt32>(alternating, kRowFillPatternSecondCountAttrBoss, 1);
    ApplyNewTableAttr<ITableAttrInt32>(alternating, kRowFillPatternStartValueAttrBoss, 1);
    ApplyNewTableAttr<ITableAttrInt32>(alternating, kRowFillPatternEndValueAttrBoss, 0);
    ApplyNewTableAttr<ITableAttrUID>(alternating, kRowFillPatternFirstColorAttrBoss, pale);
    ApplyNewTableAttr<ITableAttrReal>(alternating, kRowFillPatternFirstTintAttrBoss, ZelReal(100)); // not 20
    ApplyNewTableAttr<ITableAttrUID>(alternating, kRowFillPatternSecondColorAttrBoss,
                                     InterfacePtr<ISwatchList>(m_lists->QuerySwatchList(m_db))->GetNoneSwatchUID());
    Attributes(table)->ApplyTableAttributes(&alternating);
    Cells<ITableAttrUID>(table, {4, 0, 5, 1}, kCellFillColorAttrBoss, gradient);
    ASSERT_EQ(InterfacePtr<ITableCommands>(table, ITableCommands::kDefaultIID)->MergeCells({2, 1, 4, 3}), 0);

    const char16_t* texts[] = {u"A1", u"B1", u"C1", u"D1"};
    for (int32_t c = 0; c < 4; ++c)
        Text(table, {0, c}, texts[c]);
    Text(table, {2, 1}, u"merged");
    Text(table, {1, 0}, u"WWWWWWWW");
    Text(table, {5, 3}, u"over");
    Cells<ITableAttrBoolean>(table, {1, 0, 2, 1}, kCellClipContentAttrBoss, kTrue);
    Cells<ITableAttrBoolean>(table, {1, 0, 2, 1}, kCellOversetMarkAttrBoss, kTrue);
    InterfacePtr<ITableAdornmentList>(table, ITableAdornmentList::kDefaultIID)->AddAdornment(kCellOversetMarkAttrBoss);
    // The in-back switch set true draws the lines over the cell's text.
    auto diagonals = [&](const GridArea& area, int32_t type, double weight, UID color, bool overText) {
        Cells<ITableAttrBoolean>(table, area, kCellDiagonalLineAttrBoss, kTrue);
        Cells<ITableAttrBoolean>(table, area, kCellDiagonalLineTopLeftAttrBoss, kTrue);
        Cells<ITableAttrBoolean>(table, area, kCellDiagonalLineTopRightAttrBoss, kTrue);
        Cells<ITableAttrBoolean>(table, area, kCellDiagonalLineInBackAttrBoss, overText ? kTrue : kFalse);
        Cells<ITableAttrStrokeType>(table, area, kCellDiagonalLineStrokeTypeAttrBoss, type);
        Cells<ITableAttrReal>(table, area, kCellDiagonalLineStrokeWeightAttrBoss, ZelReal(weight));
        Cells<ITableAttrUID>(table, area, kCellDiagonalLineStrokeColorAttrBoss, color);
    };
    diagonals({0, 3, 1, 4}, kStrokeSolid, 1.0, red, false);
    diagonals({5, 3, 6, 4}, kStrokeThinThin, 3.0, blue, true);
    Compose();
    ASSERT_EQ(Frames(table).size(), 2u) << "split over the two text frames";

    EXPECT_TRUE(MatchesGolden(Render({0, 0, 350, 160}, 72), "table-72.png", 48, 30));
    EXPECT_TRUE(MatchesGolden(Render({0, 10, 90, 60}, 300), "table-300.png", 48, 30));
}

} // namespace
} // namespace gridmere
