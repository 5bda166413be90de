// The attribute report of a table selection: distinct values per class
// (0 absent, 1 common, more mixed) from cell overrides, fills, row
// overrides beside the table's value, and the measured cell sizes; the
// report kept until an edit drops it.
#include "Platform/Public/AttributeBossList.h"
#include "Platform/Public/Utils.h"
#include "Required/Gridmere/attributes/ITableAttr.h"
#include "Required/Gridmere/attributes/TableAttrClasses.h"
#include "Required/Gridmere/commands/ITableCommands.h"
#include "Required/Gridmere/grid/IGridmere.h"
#include "Required/Gridmere/selection/ITableSelection.h"
#include "Required/Gridmere/selection/ITableTargetObserver.h"
#include "Required/Gridmere/testing/GridmereTestHost.h"

#include <gtest/gtest.h>

#include <deque>

namespace gridmere {
namespace {

// Each test starts from a fresh table of 4 rows and 3 columns, each column 10 wide. The report is
// an interface of the selection object, so tests choose what it covers through Select and then ask
// it by attribute class. Areas are given as top, left, bottom, right with the last two exclusive:
// {0, 1, 1, 2} is the single cell in row 0, column 1.
class CellAttributeSuiteTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp keeps the test body from running, so the tests use the pointers
        // checked here without testing them again.
        ASSERT_TRUE(m_host.Ready()) << m_host.Error();
        m_table = m_host.NewTable(m_host.NewDocument(), 4, 3);
        m_model = InterfacePtr<IGridmere>(m_table, IGridmere::kDefaultIID);
        m_commands = InterfacePtr<ITableCommands>(m_table, ITableCommands::kDefaultIID);
        m_selection = InterfacePtr<ITableSelection>(CreateObjectTyped<ITableSelection>(kTableSelectionBoss));
        m_report = InterfacePtr<ICellAttributeSuite>(m_selection, ICellAttributeSuite::kDefaultIID);
        ASSERT_TRUE(m_model && m_commands && m_selection && m_report);
        ASSERT_EQ(m_commands->ResizeColumns({0, 3}, 10.0), 0);
    }
    template <class I, class V>
    static AttributeBossList ListOf(ClassID cls, V value)
    {
        AttributeBossList list;
        // A plain EXPECT, because the fatal ASSERT macros can't be used in a function that returns
        // a value.
        EXPECT_TRUE(ApplyNewTableAttr<I>(list, cls, value));
        return list;
    }
    // A list kept for the test's life, for the calls that take its address.
    const AttributeBossList* Keep(AttributeBossList list)
    {
        m_lists.push_back(std::move(list));
        return &m_lists.back();
    }
    double Real(int32_t n, ClassID cls)
    {
        // The cast relies on asking for the same interface it casts to. A missing value becomes
        // -1.0, so a comparison with the expected number fails instead of dereferencing null.
        InterfacePtr<ITableAttrReal> value(static_cast<ITableAttrReal*>(m_report->QueryValue(n, cls, ITableAttrReal::kDefaultIID)));
        return value ? double(value->GetValue()) : -1.0;
    }
    // Mode 0, so each call replaces the previous selection rather than extending it.
    void Select(const GridArea& area) { m_selection->Select(m_model, area, 0, kFalse, kTrue); }

    testing::GridmereTestHost m_host;
    UIDRef m_table;
    InterfacePtr<IGridmere> m_model;
    InterfacePtr<ITableCommands> m_commands;
    InterfacePtr<ITableSelection> m_selection;
    InterfacePtr<ICellAttributeSuite> m_report;
    // A deque, because push_back leaves its existing elements where they are; in a vector, growth
    // could invalidate addresses Keep returned earlier.
    std::deque<AttributeBossList> m_lists;
};

TEST_F(CellAttributeSuiteTest, TwoFillsAreTwoValuesAndTheFirstGoesToTheMixedList)
{
    ASSERT_EQ(m_commands->ApplyCellAttributes({0, 0, 1, 1}, Keep(ListOf<ITableAttrReal>(kCellFillTintAttrBoss, ZelReal(30.0)))), 0);
    ASSERT_EQ(m_commands->ApplyCellAttributes({0, 1, 1, 2}, Keep(ListOf<ITableAttrReal>(kCellFillTintAttrBoss, ZelReal(60.0)))), 0);
    EXPECT_EQ(m_report->CountValues(kCellFillTintAttrBoss), 0) << "nothing selected";
    Select({0, 0, 1, 2});
    // Cell (0, 0) holds 30 and cell (0, 1) holds 60. The values are listed in cell order, so index
    // 0 is the left cell's, and index 2, equal to the count, yields null.
    ASSERT_EQ(m_report->CountValues(kCellFillTintAttrBoss), 2);
    EXPECT_EQ(Real(0, kCellFillTintAttrBoss), 30.0);
    EXPECT_EQ(Real(1, kCellFillTintAttrBoss), 60.0);
    EXPECT_FALSE(m_report->QueryValue(2, kCellFillTintAttrBoss, ITableAttrReal::kDefaultIID));
    EXPECT_EQ(m_report->CountValues(kCellFillColorAttrBoss), 1) << "one colour";

    AttributeBossList common, mixed;
    m_report->CopyToAttributeLists(&common, &mixed);
    EXPECT_FALSE(common.ContainsClass(kCellFillTintAttrBoss));
    // The extra parentheses keep the comma between the template arguments from splitting the
    // macro's argument.
    EXPECT_EQ((ValueIn<ITableAttrReal, double>(&mixed, kCellFillTintAttrBoss, -1.0)), 30.0);
    EXPECT_TRUE(common.ContainsClass(kCellFillColorAttrBoss));
    EXPECT_FALSE(mixed.ContainsClass(kCellFillColorAttrBoss));

    Select({0, 1, 1, 2});
    EXPECT_EQ(m_report->CountValues(kCellFillTintAttrBoss), 1) << "a new area is gathered again";
    EXPECT_EQ(Real(0, kCellFillTintAttrBoss), 60.0);
}

TEST_F(CellAttributeSuiteTest, RowsThatDoNotAllOverrideListTheTablesValue)
{
    const ClassID cls = kRowMinRowSizeAttrBoss;
    // Row ranges are a first row and a count, so {1, 1} is row 1 alone. Rows 0 and 2 of the
    // selection have no override, which brings the table's value in as the second one.
    ASSERT_EQ(m_commands->ApplyRowAttributes({1, 1}, Keep(ListOf<ITableAttrReal>(cls, ZelReal(21.0)))), 0);
    Select({0, 0, 3, 3});
    ASSERT_EQ(m_report->CountValues(cls), 2) << "row 1's value and the table's";
    EXPECT_EQ(Real(0, cls), 21.0);
    Select({1, 0, 2, 3});
    EXPECT_EQ(m_report->CountValues(cls), 1) << "the one row overrides it";
    // With rows 0 to 2 all set to 21, no selected row falls back on the table, so its value drops
    // out and one remains.
    ASSERT_EQ(m_commands->ApplyRowAttributes({0, 3}, Keep(ListOf<ITableAttrReal>(cls, ZelReal(21.0)))), 0);
    Select({0, 0, 3, 3});
    EXPECT_EQ(m_report->CountValues(cls), 1) << "every row overrides it alike";
}

TEST_F(CellAttributeSuiteTest, CellWidthsAgreeWithinTheTolerance)
{
    struct Case {
        // A difference of 5e-9 still counts as one width, while 1e-5 does not. Widths that
        // disagree give 0 values, not 2: a measured size is then absent rather than mixed.
        double second;
        int32_t values;
    } const cases[] = {{10.0, 1}, {10.000000005, 1}, {10.00001, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.second);
        ASSERT_EQ(m_commands->ResizeColumns({1, 1}, c.second), 0);
        Select({0, 0, 2, 2});
        // Forces a new measurement, so the check doesn't depend on whether the resize, or
        // selecting the same area again, dropped the report.
        m_report->Invalidate();
        ASSERT_EQ(m_report->CountValues(kSelectionCellWidthAttrBoss), c.values);
        if (c.values) {
            EXPECT_NEAR(Real(0, kSelectionCellWidthAttrBoss), 10.0, 1e-8);
        }
    }
    // A cell merged over two columns is one cell as wide as both.
    ASSERT_EQ(m_commands->ResizeColumns({0, 3}, 10.0), 0);
    // The columns had to go back to 10 first: the last case left column 1 at 10.00001, and the
    // merged width would then miss 20 by far more than the 1e-8 allowed.
    ASSERT_EQ(m_commands->MergeCells({2, 0, 3, 2}), 0);
    Select({2, 0, 3, 2});
    m_report->Invalidate();
    ASSERT_EQ(m_report->CountValues(kSelectionCellWidthAttrBoss), 1);
    EXPECT_NEAR(Real(0, kSelectionCellWidthAttrBoss), 20.0, 1e-8);
}

TEST_F(CellAttributeSuiteTest, TheReportIsKeptUntilAnEditOrAMoveDropsIt)
{
    Select({1, 0, 3, 2});
    // IsValid only looks, whereas CountValues gathers when needed. Each IsValid check therefore
    // has to come before the next count, which would make the report valid again.
    EXPECT_FALSE(m_report->IsValid());
    EXPECT_EQ(m_report->CountValues(kCellFillTintAttrBoss), 1);
    EXPECT_TRUE(m_report->IsValid());
    EXPECT_NE(m_report->GetStamp(), 0u);

    ASSERT_EQ(m_commands->ApplyCellAttributes({1, 0, 2, 1}, Keep(ListOf<ITableAttrReal>(kCellFillTintAttrBoss, ZelReal(40.0)))), 0);
    EXPECT_FALSE(m_report->IsValid()) << "the selected cells' attributes changed";
    // Only one of the four selected cells was given 40; the others keep their earlier tint, hence
    // two values.
    EXPECT_EQ(m_report->CountValues(kCellFillTintAttrBoss), 2);

    // One row goes in before row 0, so the selected rows 1 and 2 become 2 and 3. The tinted cell
    // moves with them, and the count stays at 2.
    ASSERT_EQ(m_commands->InsertRows({0, 1}, 0, 0.0), 0);
    EXPECT_FALSE(m_report->IsValid()) << "rows above moved the area";
    EXPECT_EQ(m_selection->GetArea(), (GridArea{2, 0, 4, 2}));
    EXPECT_EQ(m_report->CountValues(kCellFillTintAttrBoss), 2);

    m_report->Invalidate();
    EXPECT_FALSE(m_report->IsValid());
    EXPECT_NE(m_report->GetStamp(), 0u) << "a stamp asked for gathers again";
    EXPECT_TRUE(m_report->IsValid());
    EXPECT_EQ(m_report->CountValues(ClassID(0xb6ff)), 0) << "a class the cells do not have";
}

} // namespace
} // namespace gridmere
