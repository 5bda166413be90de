// The visitors that tell how far a table's own cell values agree with
// alternating fills, alternating strokes and an outer border: small tables
// against hand-worked expectations.
#include "Required/Gridmere/selection/TablePatternVisitors.h"

#include "Platform/Public/AttributeBossList.h"
#include "Required/Gridmere/attributes/ITableAttr.h"
#include "Required/Gridmere/attributes/TableAttrClasses.h"
#include "Required/Gridmere/commands/ITableCommands.h"
#include "Required/Gridmere/grid/IGridmere.h"
#include "Required/Gridmere/testing/GridmereTestHost.h"

#include <gtest/gtest.h>

#include <ostream>

namespace gridmere {

std::ostream& operator<<(std::ostream& out, const ClassAgreement& a)
{
    return out << "{0x" << std::hex << a.attrClass.Get() << std::dec << ", " << (a.allEqual ? "equal" : "differs") << "}";
}

namespace {

constexpr ClassID kTint = kCellFillTintAttrBoss;
constexpr ClassID kColor = kCellFillColorAttrBoss;

class TablePatternVisitorsTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_host.Ready()) << m_host.Error(); }

    void MakeTable(int32_t rows, int32_t columns)
    {
        m_table = m_host.NewTable(m_host.NewDocument(), rows, columns);
        m_commands = InterfacePtr<ITableCommands>(m_table, ITableCommands::kDefaultIID);
        InterfacePtr<IGridmere> model(m_table, IGridmere::kDefaultIID);
        ASSERT_TRUE(m_commands && model);
        m_rows = model->GetRowCount();
        m_columns = model->GetColumnCount();
    }
    // The whole row (column) `line`.
    GridArea Line(int32_t line, bool byColumns) const
    {
        return byColumns ? GridArea(0, line, m_rows, line + 1) : GridArea(line, 0, line + 1, m_columns);
    }
    static AttributeBossList Tint(double tint)
    {
        AttributeBossList list;
        EXPECT_TRUE(ApplyNewTableAttr<ITableAttrReal>(list, kTint, ZelReal(tint)));
        return list;
    }
    void Apply(const GridArea& area, const AttributeBossList& list)
    {
        ASSERT_EQ(m_commands->ApplyCellAttributes(area, &list), 0);
    }
    void Stroke(const GridArea& area, uint32_t edges, double weight, int32_t type = 1)
    {
        CellStrokeInfo stroke;
        stroke.edges = edges;
        stroke.valueMask = CellStrokeInfo::kWeight | CellStrokeInfo::kStrokeType;
        stroke.weight = weight;
        stroke.strokeType = type;
        ASSERT_EQ(m_commands->ApplyCellStroke(area, stroke), 0);
    }

    testing::GridmereTestHost m_host;
    UIDRef m_table;
    InterfacePtr<ITableCommands> m_commands;
    int32_t m_rows = 0, m_columns = 0;
};

// ---- alternating fills --------------------------------------------------------

TEST_F(TablePatternVisitorsTest, FillsCompareEachGroupOnlyWithItsOwnList)
{
    // The first list is tint 30, the second tint 60; tints of 0 leave a line
    // without an override. A value of 99 sits where it would spoil any group
    // that compared it.
    struct Case {
        const char* name;
        int32_t byColumns, first, second, skipFirst, skipLast;
        std::vector<double> tints; // per line
        ClassAgreements wantFirst, wantSecond;
    } const cases[] = {
        {"no own fills", 0, 1, 1, 0, 0, {0, 0, 0, 0}, {}, {}},
        {"every row, skip 1", 0, 1, 1, 1, 0, {99, 30, 60, 30, 60}, {{kTint, kTrue}}, {{kTint, kTrue}}},
        {"every row, skip 1, row 3 differs", 0, 1, 1, 1, 0, {99, 30, 60, 45, 60}, {{kTint, kFalse}}, {{kTint, kTrue}}},
        {"a disagreement is not set back", 0, 1, 1, 1, 0, {99, 45, 60, 30, 60}, {{kTint, kFalse}}, {{kTint, kTrue}}},
        {"every 2 rows", 0, 2, 2, 0, 0, {30, 30, 60, 60, 30, 30}, {{kTint, kTrue}}, {{kTint, kTrue}}},
        {"every 3 rows, skip last 1", 0, 3, 3, 0, 1, {30, 30, 30, 60, 60, 60, 99}, {{kTint, kTrue}}, {{kTint, kTrue}}},
        {"every 2 rows, skip 1 and last 2", 0, 2, 2, 1, 2, {99, 30, 30, 60, 60, 30, 99, 99},
         {{kTint, kTrue}}, {{kTint, kTrue}}},
        {"second group without own fills", 0, 1, 2, 0, 0, {30, 0, 0, 30, 0, 0}, {{kTint, kTrue}}, {}},
        // Rows 1-3 of equal looks are one block, which starts in the first
        // group (rows 0-1) and reaches into the second (rows 2-3).
        {"a block straddling both groups", 0, 2, 2, 0, 0, {0, 30, 30, 30}, {{kTint, kTrue}}, {{kTint, kFalse}}},
        {"2 then 1 rows", 0, 2, 1, 0, 0, {30, 30, 60, 30, 30, 60}, {{kTint, kTrue}}, {{kTint, kTrue}}},
        {"every column, skip last 1", 1, 1, 1, 0, 1, {30, 60, 30, 99}, {{kTint, kTrue}}, {{kTint, kTrue}}},
        {"every 2 columns, skip 1", 1, 2, 2, 1, 0, {99, 30, 30, 60, 45}, {{kTint, kTrue}}, {{kTint, kFalse}}},
        // A group of no lines holds none: the one-row blocks all fall in the
        // first group, none in the empty second.
        {"an empty second group", 0, 1, 0, 0, 0, {30, 30, 30}, {{kTint, kTrue}}, {}},
        // Counts adding up to nothing, and skips leaving no line, walk nothing.
        {"no period", 0, 0, 0, 0, 0, {30, 60}, {}, {}},
        {"skips cover the table", 0, 1, 1, 2, 2, {30, 60, 30, 60}, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int32_t lines = int32_t(c.tints.size());
        MakeTable(c.byColumns ? 2 : lines, c.byColumns ? lines : 2);
        for (int32_t i = 0; i < lines; ++i) {
            if (c.tints[i] != 0)
                Apply(Line(i, c.byColumns), Tint(c.tints[i]));
        }
        const AttributeBossList first = Tint(30), second = Tint(60);
        ClassAgreements gotFirst, gotSecond;
        AlternatingFillVisitor visitor(m_table, c.byColumns, c.first, c.second, c.skipFirst, c.skipLast, &first,
                                       &second, &gotFirst, &gotSecond);
        visitor.Run();
        EXPECT_EQ(gotFirst, c.wantFirst);
        EXPECT_EQ(gotSecond, c.wantSecond);
    }
}

TEST_F(TablePatternVisitorsTest, MergedCellsAtTheEdgesAreComparedOverTheRowsTheyCover)
{
    // A 4 x 2 table, every row alternating (first list tint 30, second 60).
    // Column 0 holds a merged cell of tint 45 over rows 2-3 below rows of 30
    // and 60, or over rows 0-1 above rows of 60 and 30. The merged cell's
    // value is met in each row it covers, so skipping its anchor's row alone
    // does not pass it over.
    struct Case {
        const char* name;
        GridArea merged;
        int32_t skipFirst, skipLast;
        ClassAgreements wantFirst, wantSecond;
    } const cases[] = {
        {"bottom merge inside", {2, 0, 4, 1}, 0, 0, {{kTint, kFalse}}, {{kTint, kFalse}}},
        {"bottom merge, its last row skipped", {2, 0, 4, 1}, 0, 1, {{kTint, kFalse}}, {{kTint, kTrue}}},
        {"bottom merge skipped", {2, 0, 4, 1}, 0, 2, {{kTint, kTrue}}, {{kTint, kTrue}}},
        {"top merge, its anchor row skipped", {0, 0, 2, 1}, 1, 0, {{kTint, kFalse}}, {{kTint, kTrue}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MakeTable(4, 2);
        ASSERT_EQ(m_commands->MergeCells(c.merged), 0);
        Apply(c.merged, Tint(45));
        const bool top = c.merged.topRow == 0;
        const int32_t plain = top ? 2 : 0;
        Apply({plain, 0, plain + 1, 1}, Tint(top ? 60 : 30));
        Apply({plain + 1, 0, plain + 2, 1}, Tint(top ? 30 : 60));
        const AttributeBossList first = Tint(30), second = Tint(60);
        ClassAgreements gotFirst, gotSecond;
        AlternatingFillVisitor(m_table, 0, 1, 1, c.skipFirst, c.skipLast, &first, &second, &gotFirst, &gotSecond)
            .Run();
        EXPECT_EQ(gotFirst, c.wantFirst);
        EXPECT_EQ(gotSecond, c.wantSecond);
    }
}

TEST_F(TablePatternVisitorsTest, FillClassesAreKeptInTheOrderFirstCompared)
{
    // Classes of a list are compared from the last (highest class) to the
    // first, so the tint is recorded before the colour. A list not given
    // compares nothing and leaves its vector alone.
    MakeTable(2, 2);
    AttributeBossList both = Tint(30);
    ASSERT_TRUE(ApplyNewTableAttr<ITableAttrUID>(both, kColor, UID(0)));
    Apply({0, 0, 2, 2}, both);
    AttributeBossList wanted = Tint(30);
    ASSERT_TRUE(ApplyNewTableAttr<ITableAttrUID>(wanted, kColor, UID(7)));
    ClassAgreements gotFirst, gotSecond{{kTint, kTrue}};
    AlternatingFillVisitor(m_table, 0, 1, 1, 0, 0, &wanted, nullptr, &gotFirst, &gotSecond).Run();
    EXPECT_EQ(gotFirst, (ClassAgreements{{kTint, kTrue}, {kColor, kFalse}}));
    EXPECT_EQ(gotSecond, (ClassAgreements{{kTint, kTrue}})) << "the caller's vector as it was";
}

// ---- alternating strokes ----------------------------------------------------------

TEST_F(TablePatternVisitorsTest, StrokesReportWhichGroupsHadOwnValuesAndTheFirstThatDisagreed)
{
    // Bottom sides of rows, every row alternating, weight 2 and 3 wanted.
    MakeTable(5, 2);
    const double weights[] = {2, 3, 2, 4, 2};
    for (int32_t row = 0; row < 5; ++row)
        Stroke(Line(row, false), CellStrokeInfo::kBottomEdge, weights[row]);
    CellStrokeInfo first, second;
    first.valueMask = CellStrokeInfo::kWeight | CellStrokeInfo::kColor;
    first.weight = 2;
    second.valueMask = CellStrokeInfo::kWeight | CellStrokeInfo::kStrokeType;
    second.weight = 3;
    second.strokeType = 1;
    CellStrokeInfo gotFirst, gotSecond;
    AlternatingStrokeVisitor(m_table, 0, 1, 1, 0, 0, &first, &second, &gotFirst, &gotSecond).Run();
    EXPECT_EQ(gotFirst.valueMask, CellStrokeInfo::kWeight) << "colour wanted, but no cell has its own";
    EXPECT_EQ(double(gotFirst.weight), 2.0) << "all agreed: the pattern's value";
    EXPECT_EQ(gotSecond.valueMask, CellStrokeInfo::kWeight | CellStrokeInfo::kStrokeType);
    EXPECT_EQ(double(gotSecond.weight), 4.0) << "the first cell that disagreed";
    EXPECT_EQ(gotSecond.strokeType, 1);

    // The same walk with the first group's rows skipped past row 1.
    CellStrokeInfo skippedFirst, skippedSecond;
    AlternatingStrokeVisitor(m_table, 0, 1, 1, 3, 0, &first, &second, &skippedFirst, &skippedSecond).Run();
    EXPECT_EQ(double(skippedFirst.weight), 4.0) << "row 3 is now the first group's";
    EXPECT_EQ(double(skippedSecond.weight), 2.0) << "row 4 is now the second group's";
    EXPECT_EQ(skippedSecond.valueMask, CellStrokeInfo::kWeight | CellStrokeInfo::kStrokeType);
}

TEST_F(TablePatternVisitorsTest, StrokesByColumnsReadRightSidesWithinTheTolerance)
{
    MakeTable(2, 4);
    Stroke(Line(0, true), CellStrokeInfo::kRightEdge, 1.5);
    Stroke(Line(2, true), CellStrokeInfo::kRightEdge, 1.5 + 5e-9);
    Stroke(Line(1, true), CellStrokeInfo::kBottomEdge, 9.0); // not a right side
    CellStrokeInfo first, second;
    first.valueMask = second.valueMask = CellStrokeInfo::kWeight;
    first.weight = 1.5;
    second.weight = 9.0;
    CellStrokeInfo gotFirst, gotSecond;
    AlternatingStrokeVisitor(m_table, 1, 1, 1, 0, 1, &first, &second, &gotFirst, &gotSecond).Run();
    EXPECT_EQ(gotFirst.valueMask, CellStrokeInfo::kWeight);
    EXPECT_NEAR(double(gotFirst.weight), 1.5, 1e-8) << "5e-9 apart agree";
    EXPECT_EQ(gotSecond.valueMask, 0u) << "column 1 has an own bottom side only";
}

// ---- the outer border ----------------------------------------------------------------

TEST_F(TablePatternVisitorsTest, BorderSidesOfTheTableAgreeOrNot)
{
    struct Case {
        const char* name;
        int32_t rows, columns;
        GridArea merge; // empty: none
        GridArea area;  // a stroke of weight 5 on its edges below
        uint32_t edges;
        ClassAgreements want;
    } const cases[] = {
        {"the border as given", 3, 3, {}, {}, 0, {{kCellLeftStrokeTypeAttrBoss, kTrue}, {kCellLeftStrokeWeightAttrBoss, kTrue}}},
        {"an inner cell differs", 3, 3, {}, {1, 1, 2, 2}, CellStrokeInfo::kAllEdges,
         {{kCellLeftStrokeTypeAttrBoss, kTrue}, {kCellLeftStrokeWeightAttrBoss, kTrue}}},
        {"a right side differs", 3, 3, {}, {1, 2, 2, 3}, CellStrokeInfo::kRightEdge,
         {{kCellLeftStrokeTypeAttrBoss, kTrue}, {kCellLeftStrokeWeightAttrBoss, kFalse}}},
        {"a bottom side differs", 3, 3, {}, {2, 0, 3, 1}, CellStrokeInfo::kBottomEdge,
         {{kCellLeftStrokeTypeAttrBoss, kTrue}, {kCellLeftStrokeWeightAttrBoss, kFalse}}},
        {"a merged cell on the left differs", 3, 3, {0, 0, 3, 2}, {0, 0, 3, 2}, CellStrokeInfo::kLeftEdge,
         {{kCellLeftStrokeTypeAttrBoss, kTrue}, {kCellLeftStrokeWeightAttrBoss, kFalse}}},
        {"a merged cell on the right differs inside", 3, 3, {0, 1, 2, 3}, {0, 1, 2, 3}, CellStrokeInfo::kLeftEdge,
         {{kCellLeftStrokeTypeAttrBoss, kTrue}, {kCellLeftStrokeWeightAttrBoss, kTrue}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MakeTable(c.rows, c.columns);
        if (!c.merge.IsEmpty()) {
            ASSERT_EQ(m_commands->MergeCells(c.merge), 0);
        }
        Stroke({0, 0, c.rows, c.columns}, CellStrokeInfo::kLeftEdge | CellStrokeInfo::kRightEdge |
                                              CellStrokeInfo::kTopEdge | CellStrokeInfo::kBottomEdge, 2.0, 3);
        if (c.edges)
            Stroke(c.area, c.edges, 5.0, 3);
        AttributeBossList border;
        ASSERT_TRUE(ApplyNewTableAttr<ITableAttrReal>(border, kCellLeftStrokeWeightAttrBoss, ZelReal(2.0)));
        ASSERT_TRUE(ApplyNewTableAttr<ITableAttrStrokeType>(border, kCellLeftStrokeTypeAttrBoss, 3));
        ClassAgreements got;
        TableBorderVisitor(m_table, &border, &got).Run();
        EXPECT_EQ(got, c.want);
    }
}

TEST_F(TablePatternVisitorsTest, AOneCellTableComparesAllFourSidesKeyedByTheLeftClass)
{
    // Any one side of weight 4 spoils the border of weight 2; the entry is
    // keyed by the left weight class whichever side it was.
    const uint32_t sides[] = {0, CellStrokeInfo::kTopEdge, CellStrokeInfo::kBottomEdge, CellStrokeInfo::kLeftEdge,
                              CellStrokeInfo::kRightEdge};
    for (uint32_t side : sides) {
        SCOPED_TRACE(side);
        MakeTable(1, 1);
        Stroke({0, 0, 1, 1}, CellStrokeInfo::kLeftEdge | CellStrokeInfo::kRightEdge | CellStrokeInfo::kTopEdge |
                                 CellStrokeInfo::kBottomEdge, 2.0);
        if (side)
            Stroke({0, 0, 1, 1}, side, 4.0);
        AttributeBossList border;
        ASSERT_TRUE(ApplyNewTableAttr<ITableAttrReal>(border, kCellLeftStrokeWeightAttrBoss, ZelReal(2.0)));
        ClassAgreements got;
        TableBorderVisitor(m_table, &border, &got).Run();
        EXPECT_EQ(got, (ClassAgreements{{kCellLeftStrokeWeightAttrBoss, side ? kFalse : kTrue}}));
    }
}

} // namespace
} // namespace gridmere
