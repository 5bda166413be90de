// The colour triplets and their swatch tests, and the grid line locator.
#include "Platform/Public/ISwatches.h"
#include "Platform/Public/Utils.h"
#include "Required/Gridmere/attributes/GridLineLocator.h"
#include "Required/Gridmere/attributes/ITableAttr.h"
#include "Required/Gridmere/attributes/ITableAttributes.h"
#include "Required/Gridmere/attributes/TableAttrClasses.h"
#include "Required/Gridmere/attributes/TableColorAttrTable.h"
#include "Required/Gridmere/grid/CGridmere.h"
#include "Required/Gridmere/testing/GridmereTestHost.h"

#include "Required/Gridmere/grid/ITableGeometry.h"

#include <gtest/gtest.h>

#include <random>

namespace gridmere {
namespace {

// Runs the colour class tables, the swatch tests and GridLineLocator against a live test host. The
// fixture opens one fresh document per test, and each test that needs swatches or a table creates
// them there. The locator tests set sizes through ITableAttributes and then ask the locator, which
// reads them back through the table's geometry. One of them checks places worked out by hand, the
// other compares every answer with a plain walk over the same rows.
class ColorsAndLinesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A failed assertion here makes gtest skip the test body, so a host that is not ready
        // never leads to a test using the null m_db.
        ASSERT_TRUE(m_host.Ready()) << m_host.Error();
        m_db = m_host.NewDocument();
    }
    testing::GridmereTestHost m_host;
    IDataBase* m_db = nullptr;
};

TEST_F(ColorsAndLinesTest, TripletsPairColoursWithTheirTintsAndOverprints)
{
    using T = TableColorAttrTable;
    // Indices therefore run from 0 to 19, and the lookup of 19 below reads the last triplet.
    EXPECT_EQ(T::GetTripletCount(), 20);
    EXPECT_EQ(T::GetNthColorClass(14), kCellFillColorAttrBoss);
    EXPECT_EQ(T::GetNthColorClass(19), kCellDiagonalLineStrokeColorAttrBoss);
    EXPECT_EQ(T::GetTintClass(kCellTopStrokeColorAttrBoss), kCellTopStrokeTintAttrBoss);
    EXPECT_EQ(T::GetOverprintClass(kCellFillColorAttrBoss), kCellFillOverprintAttrBoss);
    EXPECT_EQ(T::GetColorClassOfTint(kColFillPatternSecondTintAttrBoss), kColFillPatternSecondColorAttrBoss);
    // The lookup goes from colour to tint only: a tint class passed as the colour finds nothing,
    // just like a class that belongs to no triplet.
    EXPECT_EQ(T::GetTintClass(kCellTopStrokeTintAttrBoss), kInvalidClass);
    EXPECT_EQ(T::GetTintClass(kRowHeightAttrBoss), kInvalidClass);
    // The limit for a zero tint has to lie between 5e-9 and 0.001.
    InterfacePtr<IZelUnknown> tiny(NewTableAttr<ITableAttrReal>(kCellFillTintAttrBoss, ZelReal(5e-9)));
    InterfacePtr<IZelUnknown> small(NewTableAttr<ITableAttrReal>(kCellFillTintAttrBoss, ZelReal(0.001)));
    // The value is exactly zero, so only the class of the attribute can make the answer false.
    InterfacePtr<IZelUnknown> inset(NewTableAttr<ITableAttrReal>(kCellTopInsetAttrBoss, ZelReal(0.0)));
    EXPECT_TRUE(T::IsZeroTintAttr(tiny));
    EXPECT_FALSE(T::IsZeroTintAttr(small));
    EXPECT_FALSE(T::IsZeroTintAttr(inset)) << "not a tint";
}

TEST_F(ColorsAndLinesTest, SwatchTestsTellTintsUnnamedColoursAndColoursThatCannotOverprint)
{
    InterfacePtr<ISwatchList> swatches(Utils<ISwatchListUtils>()->QuerySwatchList(m_db));
    const UID black = swatches->GetBlackSwatchUID(), none = swatches->GetNoneSwatchUID();
    const UID tint = m_db->NewUID(kColorSwatchBoss), unnamed = m_db->NewUID(kColorSwatchBoss), red = m_db->NewUID(kColorSwatchBoss);
    // The tint swatch gets a name as well, so only its reference can make the first test below
    // true. The unnamed swatch gets neither, and red gets a name but no reference.
    InterfacePtr<ISwatchReference>(m_db, tint, ISwatchReference::kDefaultIID)->SetReferenceUID(black);
    InterfacePtr<ISwatchColor>(m_db, tint, ISwatchColor::kDefaultIID)->SetSwatchName("Black 50%");
    InterfacePtr<ISwatchColor>(m_db, red, ISwatchColor::kDefaultIID)->SetSwatchName("Red");
    const TableColorAttrTable colors(m_db);
    auto color = [](UID swatch) { return InterfacePtr<IZelUnknown>(NewTableAttr<ITableAttrUID>(kCellFillColorAttrBoss, swatch)); };
    EXPECT_TRUE(colors.ColorTestRefOrUnnamed(color(tint)));
    EXPECT_TRUE(colors.ColorTestRefOrUnnamed(color(unnamed)));
    EXPECT_FALSE(colors.ColorTestRefOrUnnamed(color(red)));
    EXPECT_EQ(colors.ReferencedSwatch(tint), black);
    EXPECT_TRUE(colors.ColorTestUtility(color(none)));
    EXPECT_FALSE(colors.ColorTestUtility(color(black)));
    EXPECT_FALSE(colors.ColorTestUtility(color(red)));
    InterfacePtr<IZelUnknown> notColor(NewTableAttr<ITableAttrReal>(kCellFillTintAttrBoss, ZelReal(1.0)));
    EXPECT_FALSE(colors.ColorTestUtility(notColor));
}

TEST_F(ColorsAndLinesTest, TheLocatorFindsLinesWithinOneAndAHalfPoints)
{
    const UIDRef table = m_host.NewTable(m_db, 4, 3);
    InterfacePtr<ITableAttributes> attributes(table, ITableAttributes::kDefaultIID);
    // The whole range comes first and the single row after it; in the other order the range would
    // overwrite the 1-point row.
    attributes->SetRowHeight({0, 4}, 20.0, nullptr);
    attributes->SetRowHeight({2, 1}, 1.0, nullptr); // rows end at 20, 40, 41, 61
    attributes->SetColumnWidth({0, 3}, 30.0, nullptr);
    attributes->SetColumnWidth({0, 1}, 1.0, nullptr); // columns end at 1, 31, 61
    // Rows 0 and 1 of column 1 become one cell, so the row line at 20 runs through it.
    GridAccess(table)->SetSpan({0, 1}, {2, 1});
    InterfacePtr<IGridmere> model(table, IGridmere::kDefaultIID);
    // The locator keeps plain pointers, so model must stay in scope as long as lines is used.
    const GridLineLocator lines(model);
    EXPECT_EQ(lines.FindRowLine(20 - 1.49), 0);
    EXPECT_EQ(lines.FindRowLine(20 - 1.51), -1);
    EXPECT_EQ(lines.FindRowLine(40.5), 2) << "two lines near: the lower";
    EXPECT_EQ(lines.FindColumnLine(0.5), 0) << "the first";
    // 15 is 14 points from the line at 1, and the walk gives up at 31, the first line beyond it.
    EXPECT_EQ(lines.FindColumnLine(15), -1);
    EXPECT_EQ(lines.FindRowAt(100), 4);
    EXPECT_EQ(lines.FindRowAt(20), 1) << "on a line: the row below it";
    EXPECT_EQ(lines.FindColumnAt(31.5), 2);
    EXPECT_EQ(lines.GetRowTop(2), 40.0);
    EXPECT_EQ(lines.GetColumnRight(1), 31.0);
    EXPECT_FALSE(lines.IsRowLineFreeAt({0, 1}, 20)) << "through the merged cell";
    EXPECT_TRUE(lines.IsRowLineFreeAt({0, 1}, 40));
    EXPECT_TRUE(lines.IsRowLineFreeAt({0, 0}, 20));
    EXPECT_FALSE(lines.IsRowLineFreeAt({0, 0}, 30)) << "no line there";
}

TEST_F(ColorsAndLinesTest, RowSearchesAnswerAsAWalkDownTheRows)
{
    // Heights of 0 (lines that coincide), under, at and over the 1.5-point
    // distance, so that several lines are near one place; then a row in
    // the middle changed. The walk adds the rows one by one, as the
    // locator did before it searched by halves.
    const int32_t rows = 240;
    const UIDRef table = m_host.NewTable(m_db, rows, 2);
    InterfacePtr<ITableAttributes> attributes(table, ITableAttributes::kDefaultIID);
    InterfacePtr<ITableGeometry> geometry(table, ITableGeometry::kDefaultIID);
    InterfacePtr<IGridmere> model(table, IGridmere::kDefaultIID);
    const double heights[] = {0.0, 0.3, 1.0, 1.49, 1.5, 1.51, 2.9, 3.0, 12.25};
    // The fixed seed gives the same heights on every run, so a failure can be repeated.
    std::mt19937 random(240);
    for (int32_t row = rows - 1; row >= 0; --row)
        attributes->SetRowHeight({row, 1}, heights[random() % std::size(heights)], nullptr);
    // The walk does not stop at the first match, so the last near line wins, as in FindRowLine.
    auto walkLine = [&](double y) {
        int32_t found = -1;
        double bottom = 0;
        for (int32_t i = 0; i < rows; ++i) {
            bottom += double(geometry->GetRowsHeight(i, 1));
            if (GridLineLocator::IsClose(bottom, y))
                found = i;
        }
        return found;
    };
    auto walkAt = [&](double y) {
        double bottom = 0;
        for (int32_t i = 0; i < rows; ++i) {
            bottom += double(geometry->GetRowsHeight(i, 1));
            if (bottom > y + kTableTolerance)
                return i;
        }
        return rows;
    };
    // IsClose needs a distance below 1.5 less 1e-8, so 1.49 is near and 1.5 is not. The offsets of
    // one tolerance probe the edge where FindRowAt moves to the next row.
    const double offsets[] = {-1.51, -1.5, -1.49, -0.75, -kTableTolerance, 0.0, kTableTolerance, 0.75, 1.49, 1.5, 1.51};
    // -1 leaves the random heights alone; the later passes set row 120 to 1.5 and then to 0, which
    // makes two lines coincide.
    for (const double changed : {-1.0, 1.5, 0.0}) {
        if (changed >= 0)
            attributes->SetRowHeight({rows / 2, 1}, changed, nullptr);
        const GridLineLocator lines(model);
        double bottom = 0;
        // Row -1 stands for the top edge, so places just above and below 0 are tried before any
        // height is added.
        for (int32_t row = -1; row < rows; ++row) {
            if (row >= 0)
                bottom += double(geometry->GetRowsHeight(row, 1));
            for (const double d : offsets) {
                const double y = bottom + d;
                SCOPED_TRACE(::testing::Message() << "changed " << changed << ", row " << row << ", y " << y);
                ASSERT_EQ(lines.FindRowLine(y), walkLine(y));
                ASSERT_EQ(lines.FindRowAt(y), walkAt(y));
            }
        }
        EXPECT_EQ(lines.FindRowAt(bottom + 100), rows);
        EXPECT_EQ(lines.FindRowLine(-10), -1);
    }
}

} // namespace
} // namespace gridmere
