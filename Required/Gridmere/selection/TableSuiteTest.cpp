// The table suite on a table selection: its can-do answers for the
// selection's shape, its actions each one named undo step that the host
// undoes back to the same stored bytes, its uniform answers from the
// attribute report, and the pattern operations that only compare.
#include "Required/Gridmere/selection/ITableSuite.h"

#include "Platform/Host/Database/DataBase.h"
#include "Platform/Public/AttributeBossList.h"
#include "Platform/Public/ICmdUtils.h"
#include "Platform/Public/ISwatches.h"
#include "Platform/Public/Utils.h"
#include "Required/Gridmere/attributes/ITableAttr.h"
#include "Required/Gridmere/attributes/TableAttrClasses.h"
#include "Required/Gridmere/commands/ITableCommands.h"
#include "Required/Gridmere/celltext/ITextCellContent.h"
#include "Required/Gridmere/grid/IGridmere.h"
#include "Required/Gridmere/grid/ITableCellStore.h"
#include "Required/Gridmere/grid/ITableGeometry.h"
#include "Required/Gridmere/selection/ITableSelection.h"
#include "Required/Gridmere/GridmereIDs.h"
#include "Required/Gridmere/commands/ITableCommandData.h"
#include "Required/Gridmere/testing/GridmereTestHost.h"
#include "Required/Gridmere/testing/StoryFixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace gridmere {
namespace {

// The attribute class that the fill tests share. Tint() puts values in lists under it and the
// queries look them up by it, so a list and its query have to name the same class.
constexpr ClassID kTint = kCellFillTintAttrBoss;

// Holds a fresh document with one table of 4 rows by 3 columns, and a selection object whose suite
// the tests call. GoogleTest builds a new fixture for each test, so merges and sizes made in one
// test don't reach another. Cases looped over inside a test do share the table, which is why the
// loops that change it undo their work before the next case.
class TableSuiteTest : public ::testing::Test {
protected:
    // Builds from the outside in: host, document, table, then the interfaces on the table and on
    // the selection. A fatal failure here keeps the test body from running, so the bodies use
    // these pointers without checking them again.
    void SetUp() override
    {
        ASSERT_TRUE(m_host.Ready()) << m_host.Error();
        m_db = m_host.NewDocument();
        m_table = m_host.NewTable(m_db, 4, 3);
        m_model = InterfacePtr<IGridmere>(m_table, IGridmere::kDefaultIID);
        m_commands = InterfacePtr<ITableCommands>(m_table, ITableCommands::kDefaultIID);
        // The target and the suite are asked for from this same selection object. That is how an
        // area set through m_target becomes the area that m_suite answers for and acts on.
        m_selection = InterfacePtr<ITableSelection>(CreateObjectTyped<ITableSelection>(kTableSelectionBoss));
        m_target = InterfacePtr<ITableTarget>(m_selection, ITableTarget::kDefaultIID);
        m_suite = InterfacePtr<ITableSuite>(m_selection, ITableSuite::kDefaultIID);
        ASSERT_TRUE(m_model && m_commands && m_selection && m_target && m_suite);
        // Columns of 30 points and rows of 20 are the base of the numbers expected below. For
        // example, one column widened to 9000 beside one of 30 shares out as 4515 each.
        ASSERT_EQ(m_commands->ResizeColumns({0, 3}, 30.0), 0);
        ASSERT_EQ(m_commands->ResizeRows({0, 4}, 20.0), 0);
    }
    // The target set directly, so an empty area can keep its table.
    void Target(const GridArea& area)
    {
        // Only the table and the area are set here. Tests that read values shared by the selected
        // cells go through ITableSelection::Select instead, because those answers come from the
        // attribute report.
        m_target->SetTableRef(m_table);
        m_target->SetArea(area);
    }
    using Image = decltype(std::declval<host::DataBase&>().StoredImage());
    // Returns the document's stored bytes as a value that can be kept and compared. Pending
    // changes are written back first, because otherwise an image could miss what a command has
    // just done and two images could compare equal by mistake. The cast relies on m_db being the
    // test host's own database.
    Image Stored()
    {
        auto* db = static_cast<host::DataBase*>(m_db);
        db->WriteBackAll();
        return db->StoredImage();
    }
    // Returns the newest undo step's name as a std::string, so that EXPECT_EQ compares text with
    // text and not pointers. Read it before undoing, since undoing takes that step off the top.
    std::string UndoName()
    {
        ZelString name;
        m_cmds->GetUndoName(&name);
        return name.GetPlatformString();
    }
    // Builds a list holding one fill tint. The check is EXPECT_TRUE because a fatal assertion
    // returns without a value and so can't be used in a function that returns one. Callers keep
    // the list in a variable, since the commands take its address.
    static AttributeBossList Tint(double tint)
    {
        AttributeBossList list;
        EXPECT_TRUE(ApplyNewTableAttr<ITableAttrReal>(list, kTint, ZelReal(tint)));
        return list;
    }

    // Declared first so that it is destroyed last: members go in reverse order, and the interface
    // pointers below must let go of their objects while the host still exists.
    testing::GridmereTestHost m_host;
    IDataBase* m_db = nullptr;
    UIDRef m_table;
    InterfacePtr<IGridmere> m_model;
    InterfacePtr<ITableCommands> m_commands;
    InterfacePtr<ITableSelection> m_selection;
    InterfacePtr<ITableTarget> m_target;
    InterfacePtr<ITableSuite> m_suite;
    Utils<ICmdUtils> m_cmds;
};

// Sets each area on the same table and compares the suite's answers with a row of expected ones.
// The cases only ask questions, so nothing is undone between them. Areas are top row, left column,
// bottom row, right column, with the last two exclusive.
TEST_F(TableSuiteTest, CanDoAnswersFollowTheSelectionsShape)
{
    // The 4 x 3 table has a merged cell (2, 1)-(4, 3) for the unmerge cases.
    ASSERT_EQ(m_commands->MergeCells({2, 1, 4, 3}), 0);
    // Deleting is refused when it would leave nothing: (0, 0)-(2, 3) spans all 3 columns, so its
    // columns can't go, but its 2 rows of 4 can. Unmerging is allowed only when the area is
    // exactly the merged cell; one more row or column around it turns the answer to no.
    const struct {
        const char* name;
        bool table;
        GridArea area;
        bool insertRowsBefore, insertRowsAfter, deleteRows, deleteColumns, merge, unmerge, resize;
    } cases[] = {
        {"no table", false, kZeroGridArea, false, false, false, false, false, false, false},
        // The model's merge test leaves an empty area to the merge itself,
        // which refuses it; side 1 inserts after the row above.
        {"empty area", true, {1, 1, 1, 1}, true, true, false, false, true, false, false},
        {"one cell", true, {0, 0, 1, 1}, true, true, true, true, false, false, true},
        {"one cell in the last row", true, {3, 0, 4, 1}, true, true, true, true, false, false, true},
        {"two whole rows", true, {0, 0, 2, 3}, true, true, true, false, true, false, true},
        {"every row", true, {0, 0, 4, 3}, true, true, false, false, true, false, true},
        {"the merged cell", true, {2, 1, 4, 3}, true, true, true, true, false, true, true},
        {"the merged cell and the row above", true, {1, 1, 4, 3}, true, true, true, true, true, false, true},
        {"from the merged cell to the left column", true, {2, 0, 4, 3}, true, true, true, false, true, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Having no table differs from having an empty area. The empty area still belongs to a
        // table, so rows can be inserted at it, while after Deselect even HasTable answers no.
        if (c.table)
            Target(c.area);
        else
            m_selection->Deselect(kFalse);
        EXPECT_EQ(bool(m_suite->HasTable()), c.table);
        // The argument is the side: 0 inserts before the selection and 1 after it.
        EXPECT_EQ(bool(m_suite->CanInsertRows(0)), c.insertRowsBefore);
        EXPECT_EQ(bool(m_suite->CanInsertRows(1)), c.insertRowsAfter);
        EXPECT_EQ(bool(m_suite->CanDeleteRows()), c.deleteRows);
        EXPECT_EQ(bool(m_suite->CanDeleteColumns()), c.deleteColumns);
        EXPECT_EQ(bool(m_suite->CanMergeCells()), c.merge);
        EXPECT_EQ(bool(m_suite->CanUnmergeCell()), c.unmerge);
        EXPECT_EQ(bool(m_suite->CanResizeRows()), c.resize);
        // Applying cell attributes needs a cell in the area, just as resizing rows does, so both
        // are checked against the same column of the table of cases.
        EXPECT_EQ(bool(m_suite->CanApplyCellAttributes()), c.resize);
        // Deleting the table and clearing its cell attributes need only a table, so the empty area
        // answers yes to both.
        EXPECT_EQ(bool(m_suite->CanDeleteTable()), c.table);
        EXPECT_EQ(bool(m_suite->CanClearCellAttributes()), c.table);
        // Expected to be yes in the case without a table too.
        EXPECT_TRUE(m_suite->CanApplyAlternatingPatterns());
    }
    // The first selected row and column are counted from one: area (3, 2) answers 4 and 3. The two
    // counts after them are the whole table's, not those of the single selected cell.
    Target({3, 2, 4, 3});
    EXPECT_EQ(m_suite->GetFirstSelectedRow(), 4);
    EXPECT_EQ(m_suite->GetFirstSelectedColumn(), 3);
    EXPECT_EQ(m_suite->GetRowCount(), 4);
    EXPECT_EQ(m_suite->GetTableColumnCount(), 3);
}

// Covers the answers that depend on where cells start and not only on how many rows and columns
// the area covers. A merged cell counts once, at its top left corner.
TEST_F(TableSuiteTest, SplitSizeAndDistributeAnswersFollowMergedCells)
{
    // The merged cell (2, 1)-(4, 3) starts in row 2 and column 1 only.
    ASSERT_EQ(m_commands->MergeCells({2, 1, 4, 3}), 0);
    // Each of these strokes has one half of what a stroke needs: the first names edges but no
    // value, the second a value but no edge. Both must be refused whatever the area is.
    CellStrokeInfo noValues, noEdges;
    noValues.edges = 0xf;
    noEdges.valueMask = CellStrokeInfo::kWeight;
    // The merged cell alone covers two rows and two columns, yet has nothing to distribute,
    // because its cells start in a single row and a single column. Splitting into upper and lower
    // takes exactly one cell, merged or not, while splitting side by side takes several: two whole
    // rows answer no to the first and yes to the second.
    const struct {
        const char* name;
        GridArea area;
        bool splitUpperLower, splitEach, cellHeight, cellWidth, distributeRows, distributeColumns, swap;
    } cases[] = {
        {"empty area", {1, 1, 1, 1}, false, false, false, false, false, false, false},
        {"one cell", {0, 0, 1, 1}, true, true, true, true, false, false, true},
        {"two whole rows", {0, 0, 2, 3}, false, true, true, true, true, true, true},
        {"the merged cell", {2, 1, 4, 3}, true, true, true, true, false, false, true},
        // Row 3 starts a cell in column 0 but not in the columns the merged
        // cell covers; column 2 likewise below row 1.
        {"rows 1-3, crossing the merged cell", {1, 0, 4, 3}, false, true, false, false, true, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Target(c.area);
        EXPECT_EQ(bool(m_suite->CanSplitCell(1)), c.splitUpperLower);
        EXPECT_EQ(bool(m_suite->CanSplitCell(0)), c.splitEach);
        EXPECT_EQ(bool(m_suite->CanSetCellHeight()), c.cellHeight);
        EXPECT_EQ(bool(m_suite->CanSetCellWidth()), c.cellWidth);
        EXPECT_EQ(bool(m_suite->CanDistributeRowsEvenly()), c.distributeRows);
        EXPECT_EQ(bool(m_suite->CanDistributeColumnsEvenly()), c.distributeColumns);
        EXPECT_EQ(bool(m_suite->CanSwapStrokeAndFill()), c.swap);
        EXPECT_FALSE(m_suite->CanApplyCellStroke(noValues)) << "no value to apply";
        EXPECT_FALSE(m_suite->CanApplyCellStroke(noEdges)) << "no edge to apply it to";
        // True for the empty area as well; the selection object without a target, tested below,
        // answers false.
        EXPECT_TRUE(m_suite->HasTextFocus());
    }
    // A cell 5 points high cannot be halved upper and lower; side by side it can.
    ASSERT_EQ(m_commands->ResizeRows({0, 1}, 5.0), 0);
    Target({0, 0, 1, 1});
    EXPECT_FALSE(m_suite->CanSplitCell(1));
    EXPECT_TRUE(m_suite->CanSplitCell(0));
}

// The suite also sits on a selection object that has no target to ask for a table. Its questions
// must then answer no or zero and its actions return quietly.
TEST_F(TableSuiteTest, ASelectionClassWithoutATargetAnswersNo)
{
    InterfacePtr<ITableSuite> bare(CreateObjectTyped<ITableSuite>(kTableSelectionBaseBoss));
    ASSERT_TRUE(bare);
    EXPECT_FALSE(bare->HasTable());
    EXPECT_FALSE(bare->CanInsertRows(0));
    EXPECT_FALSE(bare->CanSplitCell(0));
    EXPECT_FALSE(bare->CanDistributeRowsEvenly());
    EXPECT_FALSE(bare->CanClearTableCellAttributes());
    EXPECT_FALSE(bare->IsCellAttributeUniform(kTint)) << "no attribute report";
    EXPECT_FALSE(bare->HasTextFocus());
    EXPECT_EQ(bare->GetRowCount(), 0);
    // Compared with a count taken just before and not with zero, because the commands run in SetUp
    // come earlier in the history.
    const int32_t steps = m_cmds->GetUndoCount();
    bare->DeleteRows();
    bare->DeleteTable();
    EXPECT_EQ(m_cmds->GetUndoCount(), steps) << "an action without a table does nothing";
}

// Runs each action on the same starting table, checks the resulting size, undo name and number of
// steps, then undoes it and compares the stored bytes with those from before. An undo that
// restores what a reader sees but leaves other data behind fails here.
TEST_F(TableSuiteTest, EachActionIsOneNamedStepUndoneToTheSameBytes)
{
    // The Unmerge Cell case needs this merged cell. It is made before the loop and its step is
    // never undone, so it is there for each case.
    ASSERT_EQ(m_commands->MergeCells({2, 1, 4, 3}), 0);
    const AttributeBossList tint = Tint(40.0);
    CellStrokeInfo stroke;
    stroke.edges = 0xf;
    stroke.valueMask = CellStrokeInfo::kWeight;
    stroke.weight = 3.0;
    // Gives cell (0, 0) a tint of its own for the clearing cases to remove. With nothing stored
    // there, clearing might leave the bytes alone and fail the check that the table changed.
    ASSERT_EQ(m_commands->ApplyCellAttributes({0, 0, 1, 1}, &tint), 0);
    // The name does double duty: it labels a failure and is the exact undo name expected. Rows and
    // columns are the table's size after the action. Inserting 2 rows into 4 gives 6, and deleting
    // the 2 selected rows gives 2. A step count left out means one.
    const struct {
        const char* name;
        GridArea area;
        std::function<void(ITableSuite&)> run;
        int32_t rows, columns; // after the action
        int32_t steps = 1;
    } cases[] = {
        {"Insert Rows", {1, 0, 2, 3}, [](ITableSuite& s) { s.InsertRows(2, 1, 20.0); }, 6, 3},
        {"Insert Columns", {0, 0, 1, 1}, [](ITableSuite& s) { s.InsertColumns(1, 0, 30.0); }, 4, 4},
        {"Delete Rows", {0, 0, 2, 3}, [](ITableSuite& s) { s.DeleteRows(); }, 2, 3},
        {"Delete Columns", {0, 0, 1, 1}, [](ITableSuite& s) { s.DeleteColumns(); }, 4, 2},
        {"Merge Cells", {0, 0, 2, 2}, [](ITableSuite& s) { s.MergeCells(); }, 4, 3},
        {"Unmerge Cell", {2, 1, 4, 3}, [](ITableSuite& s) { s.UnmergeCell(); }, 4, 3},
        {"Resize Rows", {0, 0, 2, 3}, [](ITableSuite& s) { s.ResizeRows(33.0); }, 4, 3},
        {"Resize Columns", {0, 1, 4, 2}, [](ITableSuite& s) { s.ResizeColumns(44.0); }, 4, 3},
        {"Apply Row Attributes", {1, 0, 2, 3}, [&](ITableSuite& s) { s.ApplyRowAttributes(&tint); }, 4, 3},
        // Clearing and restroking: two commands, one step.
        {"Clear Cell Attributes", {0, 0, 1, 1}, [&](ITableSuite& s) { s.ClearCellAttributes(&tint, stroke); }, 4, 3},
        {"Clear Cell Attributes", {0, 0, 1, 1}, [&](ITableSuite& s) { s.ClearTableCellAttributes(&tint); }, 4, 3},
        {"Apply Table Attributes", {0, 0, 1, 1}, [&](ITableSuite& s) { s.ApplyTableAttributes(&tint); }, 4, 3},
        {"Swap Stroke and Fill", {0, 0, 2, 2}, [](ITableSuite& s) { s.SwapStrokeAndFill(); }, 4, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Target(c.area);
        // The image and the step count are taken after the target is set, so that only the action
        // itself lies between them and the checks.
        const Image before = Stored();
        const int32_t steps = m_cmds->GetUndoCount();
        c.run(*m_suite);
        EXPECT_EQ(m_model->GetRowCount(), c.rows);
        EXPECT_EQ(m_model->GetColumnCount(), c.columns);
        EXPECT_EQ(UndoName(), c.name);
        EXPECT_EQ(m_cmds->GetUndoCount(), steps + c.steps);
        EXPECT_FALSE(Stored() == before) << "the action changed the table";
        // Undoes down to the earlier count and not just once, so a case that made too many steps
        // still hands the starting table to the next one. The assertion ends the test if an undo
        // fails; without it the count might never fall and the loop never end.
        while (m_cmds->GetUndoCount() > steps)
            ASSERT_EQ(m_cmds->Undo(), 0);
        EXPECT_TRUE(Stored() == before) << "undone to the same stored bytes";
    }
}

// Checks widths and heights as the selection's report gives them, over areas with one column width
// and with two.
TEST_F(TableSuiteTest, SizeAnswersComeFromTheAttributeReport)
{
    // Leaves the columns 30, 50 and 30 points wide, so an area over columns 0 and 1 holds two
    // widths. The rows are untouched, which is why each case expects a uniform height of 20.
    ASSERT_EQ(m_commands->ResizeColumns({1, 1}, 50.0), 0);
    const struct {
        const char* name;
        GridArea area;
        bool widthUniform;
        double width; // the first value the report holds
    } cases[] = {
        {"one column", {0, 0, 4, 1}, true, 30.0},
        {"the wide column", {0, 1, 1, 2}, true, 50.0},
        {"two widths", {0, 0, 1, 2}, false, 30.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        m_selection->Select(m_model, c.area, 0, kFalse, kTrue);
        EXPECT_EQ(bool(m_suite->IsColumnWidthUniform()), c.widthUniform);
        EXPECT_EQ(bool(m_suite->IsCellWidthUniform()), c.widthUniform);
        EXPECT_TRUE(m_suite->IsRowHeightUniform());
        EXPECT_EQ(double(m_suite->GetRowHeight()), 20.0);
        EXPECT_EQ(double(m_suite->GetCellHeight()), 20.0);
        // An area over two widths has no one width to compare, so the value is checked only where
        // the answer is uniform.
        if (c.widthUniform) {
            EXPECT_EQ(double(m_suite->GetColumnWidth()), c.width);
            EXPECT_EQ(double(m_suite->GetCellWidth()), c.width);
        }
    }
}

// Separates the table's own value from what the selected cells show: a table-wide tint of 40 must
// not replace a tint of 70 that a cell has for itself.
TEST_F(TableSuiteTest, AttributeQueriesAnswerTheTablesAndTheSelectionsValues)
{
    // Asked before any target is set, while the selection has no table; the answer has to be null.
    EXPECT_FALSE(InterfacePtr<IZelUnknown>(m_suite->QueryTableAttribute(kTint))) << "no table selected";
    const AttributeBossList tint = Tint(40.0), other = Tint(70.0);
    // The cell's tint goes on before the table's, so the expected 70 below also shows that the
    // later table-wide value leaves it in place.
    ASSERT_EQ(m_commands->ApplyCellAttributes({0, 0, 1, 1}, &other), 0);
    Target({0, 0, 1, 1});
    m_suite->ApplyTableAttributes(&tint);
    // The query returns a general interface pointer, whatever class is asked for. The typed
    // interface is then asked of that object to read the number, and is null if the attribute
    // holds no real value.
    InterfacePtr<ITableAttrReal> table(
        InterfacePtr<IZelUnknown>(m_suite->QueryTableAttribute(kTint)), ITableAttrReal::kDefaultIID);
    ASSERT_TRUE(table);
    EXPECT_EQ(double(table->GetValue()), 40.0);

    // The last area covers four cells: (0, 0) with 70 and three that fall back to the table's 40.
    // They disagree, and the value returned is the first cell's, 70.
    const struct {
        const char* name;
        GridArea area;
        bool uniform;
        double first;
    } cases[] = {
        {"the cell with its own tint", {0, 0, 1, 1}, true, 70.0},
        {"a cell without", {1, 1, 2, 2}, true, 40.0},
        {"both", {0, 0, 2, 2}, false, 70.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        m_selection->Select(m_model, c.area, 0, kFalse, kTrue);
        EXPECT_EQ(bool(m_suite->IsCellAttributeUniform(kTint)), c.uniform);
        EXPECT_EQ(bool(m_suite->IsSelectionAttributeUniform(kTint)), c.uniform);
        InterfacePtr<ITableAttrReal> cell(InterfacePtr<IZelUnknown>(m_suite->QueryCellAttribute(kTint)),
                                          ITableAttrReal::kDefaultIID);
        ASSERT_TRUE(cell);
        EXPECT_EQ(double(cell->GetValue()), c.first);
    }
}

// The alternating and border operations compare the table with the lists given and report through
// their output arguments. The table is set up so that some comparisons agree and others don't, and
// the end of the test checks that neither the history nor the bytes moved.
TEST_F(TableSuiteTest, PatternOperationsReportAgreementAndChangeNothing)
{
    // Rows alternate tint 30 and 60 and bottom sides of weight 2 and 3; the
    // rest of the border is of weight 2, so the last row's bottom spoils it.
    const uint32_t outer =
        CellStrokeInfo::kLeftEdge | CellStrokeInfo::kRightEdge | CellStrokeInfo::kTopEdge;
    CellStrokeInfo stroke;
    stroke.valueMask = CellStrokeInfo::kWeight;
    // The bottom edge is left out here because the loop sets it row by row. The same stroke object
    // is reused there, with only its edges and weight changed.
    stroke.edges = outer;
    stroke.weight = 2.0;
    ASSERT_EQ(m_commands->ApplyCellStroke({0, 0, 4, 3}, stroke), 0);
    // Rows 0 and 2 get tint 30 and a bottom of 2 points, rows 1 and 3 tint 60 and a bottom of 3.
    // Row 3's bottom is also the table's, so the outer border ends up 2, 2, 2 and 3.
    for (int32_t row = 0; row < 4; ++row) {
        const AttributeBossList tint = Tint(row % 2 ? 60.0 : 30.0);
        ASSERT_EQ(m_commands->ApplyCellAttributes({row, 0, row + 1, 3}, &tint), 0);
        stroke.edges = CellStrokeInfo::kBottomEdge;
        stroke.weight = row % 2 ? 3.0 : 2.0;
        ASSERT_EQ(m_commands->ApplyCellStroke({row, 0, row + 1, 3}, stroke), 0);
    }
    // One cell is enough as a target, since the pattern operations look at the whole table: the
    // weight of 3 expected below comes from rows outside this area.
    Target({0, 0, 1, 1});
    const Image before = Stored();
    const int32_t steps = m_cmds->GetUndoCount();

    // The two lists reach the two groups in the order given: skipping a row
    // puts each list against the other's rows.
    const AttributeBossList first = Tint(30.0), second = Tint(60.0);
    // With no row skipped, rows 0 and 2 meet the list of 30 and rows 1 and 3 the list of 60, and
    // both agree. With one skipped, the first group starts at row 1, where 60 meets 30, and the
    // second at row 2, where 30 meets 60.
    const struct {
        const char* name;
        int32_t skipFirst;
        bool16 equal;
    } cases[] = {{"1/1", 0, kTrue}, {"1/1 skipping a row", 1, kFalse}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // New for each case, so an agreement left from the case before can't stand in for one that
        // was not reported.
        ClassAgreements gotFirst, gotSecond;
        m_suite->ApplyAlternatingFills(0, 1, 1, c.skipFirst, 0, &first, &second, &gotFirst, &gotSecond);
        EXPECT_EQ(gotFirst, (ClassAgreements{{kTint, c.equal}}));
        EXPECT_EQ(gotSecond, (ClassAgreements{{kTint, c.equal}}));
    }

    CellStrokeInfo two, four, gotFirst, gotSecond;
    two.valueMask = four.valueMask = CellStrokeInfo::kWeight;
    two.weight = 2.0;
    // No row has a weight of 4, so the second group must disagree. What comes back is then the
    // table's 3 and not the 4 that was asked about.
    four.weight = 4.0;
    m_suite->ApplyAlternatingStrokes(0, 1, 1, 0, 0, two, four, &gotFirst, &gotSecond);
    EXPECT_EQ(double(gotFirst.weight), 2.0) << "the first group agreed";
    EXPECT_EQ(double(gotSecond.weight), 3.0) << "the second group's first disagreeing value";

    AttributeBossList border;
    // Only the left side's class is in the list, and the left sides do have a weight of 2. The
    // expected answer is still no, because that one class stands for the whole border and the
    // bottom is 3.
    ASSERT_TRUE(ApplyNewTableAttr<ITableAttrReal>(border, kCellLeftStrokeWeightAttrBoss, ZelReal(2.0)));
    ClassAgreements got;
    m_suite->ApplyTableBorderAttributes(&border, &got);
    EXPECT_EQ(got, (ClassAgreements{{kCellLeftStrokeWeightAttrBoss, kFalse}}));

    EXPECT_EQ(m_cmds->GetUndoCount(), steps) << "comparing makes no undo step";
    EXPECT_TRUE(Stored() == before) << "and changes no stored byte";
}

// The actions that run as sequences: each one step under its name, whatever
// number of commands it made, undone and redone to the same stored bytes.
TEST_F(TableSuiteTest, SequencesAreOneNamedStepUndoneAndRedoneToTheSameBytes)
{
    InterfacePtr<ITableGeometry> geometry(m_table, ITableGeometry::kDefaultIID);
    InterfacePtr<ITableCellStore> store(m_table, ITableCellStore::kDefaultIID);
    ASSERT_TRUE(geometry && store);
    // These two read a single row or column from the live geometry at each call, so the checks see
    // the sizes after the action.
    auto row = [&](int32_t i) { return double(geometry->GetRowsHeight(i, 1)); };
    auto column = [&](int32_t i) { return double(geometry->GetColumnsWidth(i, 1)); };
    auto rowAttribute = [&](ClassID cls, double value, int32_t first, int32_t count) {
        AttributeBossList list;
        EXPECT_TRUE(ApplyNewTableAttr<ITableAttrReal>(list, cls, ZelReal(value)));
        EXPECT_EQ(m_commands->ApplyRowAttributes({first, count}, &list), 0);
    };
    // Makes the rows 20, 20, 80 and 20 points high and gives row 1 a maximum of 30. An assertion
    // that fails in this lambda leaves only the lambda, not the test.
    auto rows20and80 = [&] {
        ASSERT_EQ(m_commands->ResizeRows({2, 1}, 80.0), 0);
        rowAttribute(kRowMaxRowSizeAttrBoss, 30.0, 1, 1);
    };
    // Turns growing off for all four rows, which makes their maximum heights count for nothing
    // when rows are shared out.
    auto noAutoGrow = [&] {
        AttributeBossList list;
        EXPECT_TRUE(ApplyNewTableAttr<ITableAttrInt32>(list, kRowAutoGrowAttrBoss, int32_t(0)));
        EXPECT_EQ(m_commands->ApplyRowAttributes({0, 4}, &list), 0);
    };
    // True when each address in the area starts a cell of its own that spans one row and one
    // column. An address covered by a merged cell fails the first half, and the merged cell's own
    // corner the second.
    auto allOneByOne = [&](const GridArea& area) {
        for (int32_t r = area.topRow; r < area.bottomRow; ++r)
            for (int32_t c = area.leftCol; c < area.rightCol; ++c)
                if (!(m_model->IsAnchor({r, c}) && m_model->GetCellSpan({r, c}) == GridSpan(1, 1)))
                    return false;
        return true;
    };
    auto strokeWeight = [&](const GridAddress& at, int32_t side) {
        double weight = 0;
        store->GetStrokeWeight(weight, at, side, nullptr, nullptr);
        return weight;
    };
    // The cases below capture this list and the stroke by reference and run later, in the loop, so
    // both must be declared before the cases and outlive them.
    const AttributeBossList tint = Tint(40.0);
    CellStrokeInfo stroke;
    stroke.valueMask = CellStrokeInfo::kWeight;
    stroke.weight = 3.0;
    // Left, top, bottom and the inside verticals, but not the right edge.
    stroke.edges = 0x2d;
    // Each case has three parts run in order: setUp shapes the table with plain commands, run
    // calls the suite once, and check reads the result while it is still in place. Only run's work
    // may appear in the one step being tested.
    const struct {
        const char* name;
        GridArea area;
        std::function<void()> setUp;
        std::function<void(ITableSuite&)> run;
        std::function<void()> check;
    } cases[] = {
        // Each split of a one-column cell inserts a column that the walk
        // steps over; the second row's cells then span two and split alone.
        {"Split Cell", {0, 0, 2, 2}, [] {}, [](ITableSuite& s) { s.SplitCell(0); },
         [&] {
             // Two columns are selected and each is split, which adds two to the table's three.
             // The selected 2 x 2 cells become 2 x 4, while the rows below keep cells that span
             // the halves.
             EXPECT_EQ(m_model->GetColumnCount(), 5);
             EXPECT_TRUE(allOneByOne({0, 0, 2, 4})) << "every selected cell split in two";
             EXPECT_FALSE(allOneByOne({2, 0, 3, 4})) << "the rows below not";
         }},
        {"Split Cell", {0, 0, 1, 1}, [] {}, [](ITableSuite& s) { s.SplitCell(1); },
         [&] { EXPECT_EQ(m_model->GetRowCount(), 5) << "upper and lower, one command"; }},
        // A cell over rows of 10 and 30 points made 80 high.
        {"Resize Rows", {2, 1, 4, 3},
         [&] {
             ASSERT_EQ(m_commands->MergeCells({2, 1, 4, 3}), 0);
             ASSERT_EQ(m_commands->ResizeRows({2, 1}, 10.0), 0);
             ASSERT_EQ(m_commands->ResizeRows({3, 1}, 30.0), 0);
         },
         [](ITableSuite& s) { s.SetCellHeight(80.0); },
         [&] {
             // The two rows add up to 40 points and the cell is to be 80, so each row is doubled:
             // 10 becomes 20 and 30 becomes 60. The rows keep their proportion.
             EXPECT_NEAR(row(2), 20.0, 1e-9);
             EXPECT_NEAR(row(3), 60.0, 1e-9);
         }},
        {"Resize Columns", {0, 0, 2, 2},
         [&] {
             ASSERT_EQ(m_commands->MergeCells({0, 0, 2, 2}), 0);
             ASSERT_EQ(m_commands->ResizeColumns({0, 1}, 10.0), 0);
         },
         [](ITableSuite& s) { s.SetCellWidth(80.0); },
         [&] {
             // The same in the other direction: column 1 still has its 30 points from SetUp, so 10
             // and 30 grow to 20 and 60.
             EXPECT_NEAR(column(0), 20.0, 1e-9);
             EXPECT_NEAR(column(1), 60.0, 1e-9);
         }},
        // One row: every selected row gets the height, merged cells or not.
        {"Resize Rows", {2, 0, 3, 3}, [&] { ASSERT_EQ(m_commands->MergeCells({2, 1, 4, 3}), 0); },
         [](ITableSuite& s) { s.SetCellHeight(50.0); },
         [&] {
             // The merged cell reaches into row 3, but the area covers only row 2. Row 2 itself
             // becomes 50 and row 3 stays at 20, so the merged cell ends up 70 high.
             EXPECT_EQ(row(2), 50.0);
             EXPECT_EQ(row(3), 20.0);
         }},
        {"Distribute Columns Evenly", {0, 0, 1, 2},
         [&] {
             ASSERT_EQ(m_commands->ResizeColumns({0, 1}, 1.0), 0);
             ASSERT_EQ(m_commands->ResizeColumns({1, 1}, 2.0), 0);
         },
         [](ITableSuite& s) { s.DistributeColumnsEvenly(); },
         [&] {
             // The even share of 1 and 2 points would be 1.5, so the lower limit decides.
             EXPECT_EQ(column(0), 3.0) << "no narrower than 3 points";
             EXPECT_EQ(column(1), 3.0);
         }},
        {"Distribute Columns Evenly", {0, 1, 1, 3},
         [&] {
             ASSERT_EQ(m_commands->ResizeColumns({1, 2}, 10000.0), 0);
             // Shows that the plain resize command accepts 10000, so the 8640 expected afterwards
             // comes from the distribution and not from a limit in this setup.
             EXPECT_EQ(column(1), 10000.0);
         },
         [](ITableSuite& s) { s.DistributeColumnsEvenly(); },
         [&] {
             EXPECT_EQ(column(1), 8640.0) << "no wider than 8640 points";
             EXPECT_EQ(column(2), 8640.0);
         }},
        {"Distribute Columns Evenly", {0, 1, 1, 3}, [&] { ASSERT_EQ(m_commands->ResizeColumns({1, 1}, 9000.0), 0); },
         [](ITableSuite& s) { s.DistributeColumnsEvenly(); },
         [&] {
             // 9000 and 30 make 9030, halved to 4515. One column starts above the upper limit, but
             // only the share is measured against it.
             EXPECT_EQ(column(1), 4515.0);
             EXPECT_EQ(column(2), 4515.0);
         }},
        // Rows of 20, 20 and 80 points whose second may not pass 30: rows
        // that do not grow ignore it.
        {"Distribute Rows Evenly", {0, 0, 3, 3},
         [&] {
             rows20and80();
             noAutoGrow();
         },
         [](ITableSuite& s) { s.DistributeRowsEvenly(); },
         [&] {
             // 20, 20 and 80 make 120, or 40 each, so row 1 passes its maximum of 30.
             for (int32_t i = 0; i < 3; ++i)
                 EXPECT_EQ(row(i), 40.0) << "row " << i;
             EXPECT_EQ(row(3), 20.0) << "unselected";
         }},
        // Rows that grow with text no text was placed in: each needs all of
        // its height, so the share is the tallest row's; the second row is
        // held at its maximum.
        {"Distribute Rows Evenly", {0, 0, 3, 3}, rows20and80, [](ITableSuite& s) { s.DistributeRowsEvenly(); },
         [&] {
             // Without room below the text, the 80-point row can't shrink, so the total grows from
             // 120 to 190 points instead of being kept.
             EXPECT_EQ(row(0), 80.0);
             EXPECT_EQ(row(1), 30.0);
             EXPECT_EQ(row(2), 80.0);
         }},
        {"Delete Rows", {0, 0, 1, 1}, [] {}, [](ITableSuite& s) { s.SetRowCount(2, 4); },
         [&] { EXPECT_EQ(m_model->GetRowCount(), 2); }},
        {"Insert Rows", {0, 0, 1, 1}, [&] { ASSERT_EQ(m_commands->ResizeRows({3, 1}, 25.0), 0); },
         [](ITableSuite& s) { s.SetRowCount(6, 4); },
         [&] {
             // The two added rows, 4 and 5, copy the height of row 3, which the setup made 25 so
             // that it differs from the other rows' 20.
             EXPECT_EQ(m_model->GetRowCount(), 6);
             EXPECT_EQ(row(4), 25.0) << "the last row's height";
             EXPECT_EQ(row(5), 25.0);
         }},
        {"Insert Columns", {0, 0, 1, 1}, [&] { ASSERT_EQ(m_commands->ResizeColumns({2, 1}, 40.0), 0); },
         [](ITableSuite& s) { s.SetColumnCount(5, 3); },
         [&] {
             EXPECT_EQ(m_model->GetColumnCount(), 5);
             EXPECT_EQ(column(3), 40.0);
             EXPECT_EQ(column(4), 40.0);
         }},
        // Both counts, one step under its first command's name.
        {"Delete Rows", {0, 0, 1, 1}, [] {}, [](ITableSuite& s) { s.SetRowAndColumnCount(3, 4, 5, 3); },
         [&] {
             // The arguments are new and current rows, then new and current columns: one row goes
             // and two columns are added. The rows are changed first, which gives the step its
             // name.
             EXPECT_EQ(m_model->GetRowCount(), 3);
             EXPECT_EQ(m_model->GetColumnCount(), 5);
         }},
        // The selection cuts the merged cell: the whole-cell pieces get it.
        {"Apply Cell Attributes", {1, 0, 3, 3}, [&] { ASSERT_EQ(m_commands->MergeCells({2, 1, 4, 3}), 0); },
         [&](ITableSuite& s) { s.ApplyCellAttributes(&tint); },
         [&] {
             // Takes in both ends of row 1, the plain cell in row 2 and the merged cell's corner,
             // so that each kind of piece the selection breaks into is covered.
             for (const GridAddress at : {GridAddress(1, 0), GridAddress(1, 2), GridAddress(2, 0), GridAddress(2, 1)}) {
                 double got = 0;
                 store->GetFillTint(got, at);
                 EXPECT_EQ(got, 40.0) << at.row << ", " << at.col;
             }
             // One cell above the selection and one below it. Row 3 is reached by the merged cell
             // but not selected, so its own cell in column 0 must keep its tint.
             for (const GridAddress at : {GridAddress(0, 0), GridAddress(3, 0)}) {
                 double outside = 0;
                 store->GetFillTint(outside, at);
                 EXPECT_NE(outside, 40.0) << "outside the selection";
             }
         }},
        // Pieces side by side, (0, 0)-(2, 1) and (0, 1)-(1, 3): where they
        // meet both take the inside verticals' setting; the selection's own
        // right edge is not stroked.
        {"Apply Cell Stroke", {0, 0, 1, 3}, [&] { ASSERT_EQ(m_commands->MergeCells({0, 0, 2, 1}), 0); },
         [&](ITableSuite& s) { s.ApplyCellStroke(stroke); },
         [&] {
             // The inside verticals are on and the right edge is off. The merged cell's right side
             // lies inside the selection and follows the first setting, while the right side of
             // (0, 2) is the selection's edge and follows the second.
             EXPECT_EQ(strokeWeight({0, 0}, kRightSide), 3.0);
             EXPECT_EQ(strokeWeight({0, 1}, kLeftSide), 3.0);
             // Read from row 1, below the selected row, because the merged cell is two rows high
             // and its bottom side lies there.
             EXPECT_EQ(strokeWeight({1, 0}, kBottomSide), 3.0) << "the merged cell's own bottom";
             EXPECT_NE(strokeWeight({0, 2}, kRightSide), 3.0);
         }},
    };
    for (const auto& c : cases) {
        // Several cases have the same name, since the name is the undo name expected, so the rows
        // are added to tell them apart in a failure.
        SCOPED_TRACE(std::string(c.name) + " over rows " + std::to_string(c.area.topRow) + "-" +
                     std::to_string(c.area.bottomRow));
        // Two counts are kept: this one, from before the setup, is where the case must return to,
        // and the later one, from after it, is what the single step is measured against.
        const int32_t base = m_cmds->GetUndoCount();
        c.setUp();
        Target(c.area);
        const Image before = Stored();
        const int32_t steps = m_cmds->GetUndoCount();
        c.run(*m_suite);
        // Taken before the checks: their reads let the cell store's paged
        // lists merge neighbouring records, which rewrites pages without
        // changing what they hold.
        const Image after = Stored();
        c.check();
        EXPECT_EQ(UndoName(), c.name);
        EXPECT_EQ(m_cmds->GetUndoCount(), steps + 1) << "one step";
        EXPECT_FALSE(after == before) << "the action changed the table";
        // One undo must be enough to reach the image taken before the action. The redo that
        // follows must then give the image taken right after it, so both directions are compared
        // with bytes and not just with sizes.
        ASSERT_EQ(m_cmds->Undo(), 0);
        EXPECT_TRUE(Stored() == before) << "undone to the same stored bytes";
        ASSERT_EQ(m_cmds->Redo(), 0);
        EXPECT_TRUE(Stored() == after) << "and redone to the same";
        // Takes back the redone action and then whatever the setup made, so the next case starts
        // from plain 4 x 3 cells again.
        while (m_cmds->GetUndoCount() > base)
            ASSERT_EQ(m_cmds->Undo(), 0);
    }
}

// Counts that do not fit the table are refused by the model: the code says
// why, the table and the history stay as they were.
TEST_F(TableSuiteTest, RowCountsOutsideTheTableAreRefusedAndChangeNothing)
{
    // In the last case the rows are valid, 4 to 6, but the table has 3 columns and not 7. The
    // refusal comes after the rows went in, so they have to be taken out again for the checks to
    // hold.
    const struct {
        const char* name;
        int32_t newRows, currentRows, newColumns, currentColumns;
    } cases[] = {
        {"a negative count", -1, 4, 3, 3},
        {"a current count the table does not have", 2, 9, 3, 3},
        {"columns refused after rows were added", 6, 4, 1, 7},
    };
    Target({0, 0, 1, 1});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Image before = Stored();
        const int32_t steps = m_cmds->GetUndoCount();
        m_suite->SetRowAndColumnCount(c.newRows, c.currentRows, c.newColumns, c.currentColumns);
        EXPECT_NE(ErrorUtils::ZelGetGlobalErrorCode(), 0) << "refused with a code";
        // The error code is global and keeps its value. If it were not cleared, the next case
        // would find this one's code and pass the check above without having been refused.
        ErrorUtils::ZelSetGlobalErrorCode(0);
        EXPECT_EQ(m_cmds->GetUndoCount(), steps);
        EXPECT_EQ(m_model->GetRowCount(), 4);
        EXPECT_EQ(m_model->GetColumnCount(), 3);
        EXPECT_TRUE(Stored() == before) << "nothing half done";
    }
}

// The stroke values the chosen edges share, and whether the report has them.
TEST_F(TableSuiteTest, StrokeInfoIsWhatTheChosenEdgesShare)
{
    // Gives one cell a left edge of 1 point and a right edge of 2, with nothing else set, so that
    // the two edges differ in weight alone.
    CellStrokeInfo thin;
    thin.valueMask = CellStrokeInfo::kWeight;
    thin.edges = CellStrokeInfo::kLeftEdge;
    thin.weight = 1.0;
    ASSERT_EQ(m_commands->ApplyCellStroke({0, 0, 1, 1}, thin), 0);
    CellStrokeInfo thick = thin;
    thick.edges = CellStrokeInfo::kRightEdge;
    thick.weight = 2.0;
    ASSERT_EQ(m_commands->ApplyCellStroke({0, 0, 1, 1}, thick), 0);
    // Selected after the strokes are in place, so that the report describes them.
    m_selection->Select(m_model, {0, 0, 1, 1}, 0, kFalse, kTrue);

    CellStrokeInfo left;
    left.edges = CellStrokeInfo::kLeftEdge;
    // The value mask works both ways: going in, it says which values are wanted, and coming back,
    // it keeps only those that all the chosen edges share. Callers must look at it before they
    // trust a value.
    left.valueMask = CellStrokeInfo::kAllValues;
    CellStrokeInfo both = left;
    both.edges |= CellStrokeInfo::kRightEdge;
    m_suite->GetCellStrokeInfo(left);
    EXPECT_EQ(left.valueMask, CellStrokeInfo::kAllValues);
    EXPECT_EQ(double(left.weight), 1.0);
    m_suite->GetCellStrokeInfo(both);
    EXPECT_EQ(both.valueMask, CellStrokeInfo::kAllValues & ~CellStrokeInfo::kWeight)
        << "weights 1 and 2 disagree; the rest agree";
    EXPECT_EQ(both.color, left.color);
    EXPECT_EQ(double(both.tint), double(left.tint));
    EXPECT_EQ(both.strokeType, left.strokeType);

    // A stored tint of -1 is the colour swatch's own: a 25% tint's, or 100
    // for a swatch that answers none. The colour goes first: given together
    // the applier settles the tint itself.
    Utils<ISwatchListUtils> lists;
    InterfacePtr<ISwatchList> swatches(lists->QuerySwatchList(m_db));
    ASSERT_TRUE(swatches);
    // A swatch made from black at 25%, so a colour with a tint of its own is at hand for the first
    // case below.
    const UID quarter = lists->CreateTintSwatch(m_db, swatches->GetBlackSwatchUID(), 25.0);
    ASSERT_NE(quarter, kInvalidUID);
    // Both cases store a tint of -1 and differ only in colour. What comes back is the tint that -1
    // stands for, 25 or 100, and never the -1 itself.
    const struct {
        const char* name;
        UID color;
        double tint;
    } own[] = {{"a tint swatch", quarter, 25.0}, {"no swatch", kInvalidUID, 100.0}};
    for (const auto& o : own) {
        SCOPED_TRACE(o.name);
        CellStrokeInfo swatchTint;
        swatchTint.edges = CellStrokeInfo::kTopEdge;
        swatchTint.valueMask = CellStrokeInfo::kColor;
        swatchTint.color = o.color;
        // Two commands in a row: this one sets only the colour, and the one after the mask is
        // changed sets only the tint. Joining them would let the applier choose the tint, and -1
        // would not be stored.
        ASSERT_EQ(m_commands->ApplyCellStroke({0, 0, 1, 1}, swatchTint), 0);
        swatchTint.valueMask = CellStrokeInfo::kTint;
        swatchTint.tint = -1.0;
        ASSERT_EQ(m_commands->ApplyCellStroke({0, 0, 1, 1}, swatchTint), 0);
        m_selection->Select(m_model, {0, 0, 1, 1}, 0, kFalse, kTrue);
        CellStrokeInfo top;
        top.edges = CellStrokeInfo::kTopEdge;
        top.valueMask = CellStrokeInfo::kTint;
        m_suite->GetCellStrokeInfo(top);
        EXPECT_EQ(top.valueMask, CellStrokeInfo::kTint);
        EXPECT_EQ(double(top.tint), o.tint);
    }

    // Nothing is asked for, so the call must leave the structure alone. The weight of 7 is a
    // marker that would show if it were written over.
    CellStrokeInfo none;
    none.edges = CellStrokeInfo::kAllEdges;
    none.weight = 7.0;
    m_suite->GetCellStrokeInfo(none);
    EXPECT_EQ(none.valueMask, 0u) << "no value asked, nothing read";
    EXPECT_EQ(double(none.weight), 7.0);

    // With no edge chosen there is no attribute that could be missing, so the answer is yes. With
    // all four outer edges the answer depends on the cells, and an empty area has none to give
    // values.
    const struct {
        const char* name;
        GridArea area;
        uint32_t edges;
        bool has;
    } cases[] = {
        {"no edge names no class", {0, 0, 1, 1}, 0, true},
        {"the outer edges of a cell", {0, 0, 1, 1}, 0xf, true},
        {"an empty area has no values", {1, 1, 1, 1}, 0xf, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        m_selection->Select(m_model, c.area, 0, kFalse, kTrue);
        // Follows Select so that the area is set as given, even when it is empty, and the table
        // stays set with it.
        Target(c.area);
        CellStrokeInfo asked;
        asked.edges = c.edges;
        asked.valueMask = CellStrokeInfo::kAllValues;
        EXPECT_EQ(bool(m_suite->HasCellStrokeAttributes(asked)), c.has);
    }
}

// The whole-table actions on a table in a story.
class TableSuiteStoryTest : public testing::StoryFixture {};

// Deletes the table, or turns it into text, through the suite, and checks that either one is a
// single step and that its undo brings back the same table. These need a table that sits in a
// story, hence the other fixture.
TEST_F(TableSuiteStoryTest, WholeTableActionsAreOneStepUndoneToTheSameBytes)
{
    Utils<ICmdUtils> cmds;
    InterfacePtr<ICommand> make(cmds->CreateCommand(kNewTableCmdBoss));
    // Makes a table of 3 rows and 2 columns, 14 points high per row and 60 wide per column, whose
    // cells hold text.
    InterfacePtr<INewTableCmdData>(make, INewTableCmdData::kDefaultIID)
        ->Set(m_db, m_story, 10, 3, 2, 14.0, 60.0, kTextCellStoryThreadBoss);
    ASSERT_EQ(cmds->ProcessCommand(make), 0);
    // Read only after the command has run, since it is the command that creates the table and puts
    // its UID first in its item list.
    const UID table = (*make->GetItemList())[0];
    // Both actions take no arguments and return nothing, so a pointer to the member is enough to
    // run either through the same checks.
    const struct {
        const char* name;
        void (ITableSuite::*run)();
    } cases[] = {{"Delete Table", &ITableSuite::DeleteTable}, {"Convert Table to Text", &ITableSuite::ConvertTableToText}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new selection for each case, so that none carries over from a table that has been
        // removed. The UID itself can be used again because the undo restores the table under the
        // same one.
        InterfacePtr<ITableSelection> selection(CreateObjectTyped<ITableSelection>(kTableSelectionBoss));
        InterfacePtr<ITableTarget> target(selection, ITableTarget::kDefaultIID);
        InterfacePtr<ITableSuite> suite(selection, ITableSuite::kDefaultIID);
        ASSERT_TRUE(target && suite);
        target->SetTableRef(UIDRef(m_db, table));
        target->SetArea({0, 0, 1, 1});
        ASSERT_TRUE(suite->CanDeleteTable());
        ASSERT_TRUE(suite->CanConvertTableToText());
        auto* db = static_cast<host::DataBase*>(m_db);
        // Written back before the image is taken, here and again after the undo, so that both
        // images are complete when they are compared.
        db->WriteBackAll();
        const auto before = db->StoredImage();
        const int32_t steps = cmds->GetUndoCount();
        ((*suite).*c.run)();
        EXPECT_EQ(cmds->GetUndoCount(), steps + 1) << "one step";
        // Converting to text must remove the table just as deleting does; its UID is valid again
        // only after the undo.
        EXPECT_FALSE(m_db->IsValidUID(table));
        ASSERT_EQ(cmds->Undo(), 0);
        EXPECT_TRUE(m_db->IsValidUID(table));
        db->WriteBackAll();
        EXPECT_TRUE(db->StoredImage() == before) << "undone to the same stored bytes";
    }
}

} // namespace
} // namespace gridmere

namespace gridmere {
namespace {

// Rows that grow with their text, in a story: what a row's text needs is its
// height less the room its cells' parcels leave below the text. Rows of 20,
// 20 and 80 points whose second may not pass 30, the third's text needing
// 10: the second is held at 30 and the others share the rest.
TEST_F(TableSuiteStoryTest, RowsSharedOutEvenlyKeepWhatTheirTextNeeds)
{
    Utils<ICmdUtils> cmds;
    InterfacePtr<ICommand> make(cmds->CreateCommand(kNewTableCmdBoss));
    // Three rows of 20 points and two columns of 60, in cells that hold text; the text cells are
    // what the parcels below are put into.
    InterfacePtr<INewTableCmdData>(make, INewTableCmdData::kDefaultIID)
        ->Set(m_db, m_story, 10, 3, 2, 20.0, 60.0, kTextCellStoryThreadBoss);
    ASSERT_EQ(cmds->ProcessCommand(make), 0);
    const UIDRef table(m_db, (*make->GetItemList())[0]);
    InterfacePtr<IGridmere> model(table, IGridmere::kDefaultIID);
    InterfacePtr<ITableCommands> commands(table, ITableCommands::kDefaultIID);
    InterfacePtr<ITableGeometry> geometry(table, ITableGeometry::kDefaultIID);
    ASSERT_TRUE(model && commands && geometry);
    ASSERT_EQ(commands->ResizeRows({2, 1}, 80.0), 0);
    AttributeBossList maximum;
    ASSERT_TRUE(ApplyNewTableAttr<ITableAttrReal>(maximum, kRowMaxRowSizeAttrBoss, ZelReal(30.0)));
    ASSERT_EQ(commands->ApplyRowAttributes({1, 1}, &maximum), 0);
    // The third row's cells placed in parcels 70 points high over no
    // composed text: 70 points of room each.
    for (int32_t c = 0; c < 2; ++c) {
        // The cast is valid because the table was created with text cells. Content of another kind
        // would not have this interface.
        InterfacePtr<ITextCellContent> content(static_cast<ITextCellContent*>(model->QueryCellContent({2, c})));
        ASSERT_TRUE(content);
        // The parcel has to exist before it can be given its rectangles. Both cells of the row get
        // one, since the row's need is set by the cell with the least room.
        content->InsertParcel(0);
        // The row is 80 points high and the parcel leaves 70 free, so the text needs 10. That is
        // what allows the row to shrink; without parcels it would need all 80, as in the suite's
        // own test of the same heights.
        content->UpdateParcel(0, kInvalidUID, ZelMatrix(), {0, 0, 60, 80}, {0, 0, 60, 70}, {0, 0, 0, 0},
                              ITextCellContent::kHorizontalRotations);
    }

    InterfacePtr<ITableSelection> selection(CreateObjectTyped<ITableSelection>(kTableSelectionBoss));
    InterfacePtr<ITableSuite> suite(selection, ITableSuite::kDefaultIID);
    ASSERT_TRUE(suite);
    selection->Select(model, {0, 0, 3, 2}, 0, kFalse, kTrue);
    ASSERT_TRUE(suite->CanDistributeRowsEvenly());
    auto* db = static_cast<host::DataBase*>(m_db);
    db->WriteBackAll();
    const auto before = db->StoredImage();
    const int32_t steps = cmds->GetUndoCount();
    suite->DistributeRowsEvenly();
    EXPECT_EQ(cmds->GetUndoCount(), steps + 1);
    ZelString name;
    cmds->GetUndoName(&name);
    EXPECT_EQ(name.GetPlatformString(), "Distribute Rows Evenly");
    // The rows make 120 points, 40 each at first. That is above row 1's maximum, so it is held at
    // 30, and the other 90 points go to two rows: 45 each, which also covers the 20 and 10 points
    // their contents need.
    const double want[] = {45.0, 30.0, 45.0};
    for (int32_t i = 0; i < 3; ++i)
        EXPECT_NEAR(double(geometry->GetRowsHeight(i, 1)), want[i], 1e-9) << "row " << i;
    ASSERT_EQ(cmds->Undo(), 0);
    db->WriteBackAll();
    EXPECT_TRUE(db->StoredImage() == before) << "undone to the same stored bytes";
}

} // namespace
} // namespace gridmere
