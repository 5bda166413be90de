// The abstract selection's table suite passing calls on: beside the table
// selection, a stand-in table suite on the defaults selection in force (the
// first in the host's order) answers the tests it is told to and counts the
// calls it gets, so each case shows which concrete suite an operation
// reached.
#include "Platform/Host/Model/PlugInHost.h"
#include "Platform/Host/Selection/SelectionPart.h"
#include "Platform/Public/ICmdUtils.h"
#include "Platform/Public/ISelection.h"
#include "Platform/Public/ISelectionUtils.h"
#include "Platform/Public/Utils.h"
#include "Platform/Public/ZelImplementation.h"
#include "Required/Gridmere/commands/ITableCommands.h"
#include "Required/Gridmere/grid/IGridmere.h"
#include "Required/Gridmere/selection/ITableSelection.h"
#include "Required/Gridmere/selection/ITableSuite.h"
#include "Required/Gridmere/testing/GridmereTestHost.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

namespace gridmere {
namespace {

// Checks the forwarding by putting two suites behind one selection: the real table selection's,
// working on a table of 4 rows and 3 columns, and a fake one. The host creates the fake, so the
// tests hold no pointer to it and steer it through the global g_standIn, where they set which
// tests pass and read which methods were called. SetUp clears that global and builds the document
// and pointers; each test then selects cells, calls through the abstract selection's suite, and
// compares call counts and table state to see who acted.
constexpr ImplementationID kStandInSuiteImpl{0x7f0ab};

// What the stand-in answers and hears.
struct StandIn {
    std::set<std::string> passing; // the tests that answer true
    // Counts tests as well as actions and getters. Reading a name that was not called adds it with
    // the value 0, so a check for no calls needs no lookup first.
    std::map<std::string, int> calls;
    void Reset()
    {
        passing.clear();
        calls.clear();
    }
};
StandIn g_standIn;

// The # operator turns the method name into the key used in both containers. The call is counted
// before the answer is chosen, so a refused test leaves a trace too. Parameters are ignored:
// CanInsertRows passes for any side once its name is in the set.
#define STANDIN_TEST(name, params)                                                                                     \
    bool16 name params override                                                                                        \
    {                                                                                                                  \
        ++g_standIn.calls[#name];                                                                                      \
        return g_standIn.passing.count(#name) ? kTrue : kFalse;                                                        \
    }
#define STANDIN_CALL(type, name, params, answer)                                                                       \
    type name params override                                                                                          \
    {                                                                                                                  \
        ++g_standIn.calls[#name];                                                                                      \
        return answer;                                                                                                 \
    }

class CStandInTableSuite final : public CZelImplementation<ITableSuite> {
public:
    explicit CStandInTableSuite(IZelUnknown* boss) : CZelImplementation(boss) {}
    STANDIN_TEST(CanInsertRows, (int32_t))
    STANDIN_TEST(CanInsertColumns, (int32_t))
    STANDIN_TEST(CanDeleteRows, ())
    STANDIN_TEST(CanDeleteColumns, ())
    STANDIN_TEST(CanMergeCells, ())
    STANDIN_TEST(CanUnmergeCell, ())
    STANDIN_TEST(CanSplitCell, (int32_t))
    STANDIN_TEST(CanConvertTableToText, ())
    STANDIN_TEST(CanDeleteTable, ())
    STANDIN_CALL(void, InsertRows, (int32_t, int32_t, const ZelReal&), void())
    STANDIN_CALL(void, InsertColumns, (int32_t, int32_t, const ZelReal&), void())
    STANDIN_CALL(void, DeleteRows, (), void())
    STANDIN_CALL(void, DeleteColumns, (), void())
    STANDIN_CALL(void, MergeCells, (), void())
    STANDIN_CALL(void, UnmergeCell, (), void())
    STANDIN_CALL(void, SplitCell, (int32_t), void())
    STANDIN_CALL(void, ConvertTableToText, (), void())
    STANDIN_CALL(void, DeleteTable, (), void())
    STANDIN_TEST(CanClearTableCellAttributes, ())
    STANDIN_TEST(CanClearCellAttributes, ())
    STANDIN_CALL(void, ClearTableCellAttributes, (const AttributeBossList*), void())
    STANDIN_CALL(void, ClearCellAttributes, (const AttributeBossList*, const CellStrokeInfo&), void())
    STANDIN_TEST(CanResizeRows, ())
    STANDIN_TEST(CanResizeColumns, ())
    STANDIN_CALL(void, ResizeRows, (const ZelReal&), void())
    STANDIN_CALL(void, ResizeColumns, (const ZelReal&), void())
    STANDIN_TEST(IsRowHeightUniform, ())
    STANDIN_TEST(IsColumnWidthUniform, ())
    STANDIN_CALL(ZelReal, GetRowHeight, (), ZelReal(99.0))
    STANDIN_CALL(ZelReal, GetColumnWidth, (), ZelReal(99.0))
    STANDIN_TEST(IsCellWidthUniform, ())
    STANDIN_TEST(IsCellHeightUniform, ())
    STANDIN_CALL(ZelReal, GetCellWidth, (), ZelReal(99.0))
    STANDIN_CALL(ZelReal, GetCellHeight, (), ZelReal(99.0))
    STANDIN_TEST(CanSetCellHeight, ())
    STANDIN_TEST(CanSetCellWidth, ())
    STANDIN_CALL(void, SetCellHeight, (const ZelReal&), void())
    STANDIN_CALL(void, SetCellWidth, (const ZelReal&), void())
    STANDIN_TEST(CanDistributeRowsEvenly, ())
    STANDIN_TEST(CanDistributeColumnsEvenly, ())
    STANDIN_CALL(void, DistributeRowsEvenly, (), void())
    STANDIN_CALL(void, DistributeColumnsEvenly, (), void())
    STANDIN_TEST(CanSwapStrokeAndFill, ())
    STANDIN_CALL(void, SwapStrokeAndFill, (), void())
    STANDIN_CALL(int32_t, GetFirstSelectedRow, (), 99)
    STANDIN_CALL(int32_t, GetFirstSelectedColumn, (), 99)
    STANDIN_CALL(int32_t, GetRowCount, (), 99)
    STANDIN_CALL(int32_t, GetColumnCount, (), 99)
    STANDIN_CALL(int32_t, GetTableRowCount, (), 99)
    STANDIN_CALL(int32_t, GetTableColumnCount, (), 99)
    STANDIN_CALL(void, SetRowCount, (int32_t, int32_t), void())
    STANDIN_CALL(void, SetColumnCount, (int32_t, int32_t), void())
    STANDIN_CALL(void, SetRowAndColumnCount, (int32_t, int32_t, int32_t, int32_t), void())
    STANDIN_TEST(CanSetRowAndColumnCount, ())
    STANDIN_TEST(HasTable, ())
    STANDIN_CALL(void, ApplyTableAttributes, (const AttributeBossList*), void())
    STANDIN_CALL(IZelUnknown*, QueryTableAttribute, (ClassID), nullptr)
    STANDIN_CALL(void, ApplyCellAttributes, (const AttributeBossList*), void())
    STANDIN_TEST(CanApplyCellAttributes, ())
    STANDIN_TEST(IsCellAttributeUniform, (ClassID))
    STANDIN_CALL(IZelUnknown*, QueryCellAttribute, (ClassID), nullptr)
    STANDIN_TEST(CanApplyCellStroke, (const CellStrokeInfo&))
    STANDIN_CALL(void, ApplyCellStroke, (const CellStrokeInfo&), void())
    STANDIN_TEST(HasCellStrokeAttributes, (const CellStrokeInfo&))
    STANDIN_CALL(void, GetCellStrokeInfo, (CellStrokeInfo&), void())
    STANDIN_CALL(void, ApplyRowAttributes, (const AttributeBossList*), void())
    STANDIN_TEST(CanApplyRowAttributes, ())
    STANDIN_TEST(IsSelectionAttributeUniform, (ClassID))
    STANDIN_CALL(IZelUnknown*, QuerySelectionAttribute, (ClassID), nullptr)
    STANDIN_TEST(CanApplyAlternatingPatterns, ())
    STANDIN_CALL(void, ApplyAlternatingFills,
                 (int32_t, int32_t, int32_t, int32_t, int32_t, const AttributeBossList*, const AttributeBossList*,
                  ClassAgreements*, ClassAgreements*),
                 void())
    STANDIN_CALL(void, ApplyAlternatingStrokes,
                 (int32_t, int32_t, int32_t, int32_t, int32_t, const CellStrokeInfo&, const CellStrokeInfo&,
                  CellStrokeInfo*, CellStrokeInfo*),
                 void())
    STANDIN_CALL(void, ApplyTableBorderAttributes, (const AttributeBossList*, ClassAgreements*), void())
    STANDIN_TEST(HasTextFocus, ())
    STANDIN_CALL(std::vector<ITextFrame*>*, QueryTextFocusFrames, (), new std::vector<ITextFrame*>)
};

#undef STANDIN_TEST
#undef STANDIN_CALL

// The stand-in rides on both defaults selections, one of which is in force
// with nothing selected.
std::string RegisterStandIn(host::HostRegistrar& r)
{
    // The ID links the two steps. This line makes the class known under it, and AddIn below refers
    // to the class by that number alone when it puts the suite on each selection class.
    r.Implementation<CStandInTableSuite>(kStandInSuiteImpl);
    for (ClassID cls : {kDocDefaultsSelectionBoss, kSessionDefaultsSelectionBoss})
        r.AddIn(cls, {{IID_ITABLESUITE.Get(), kStandInSuiteImpl.Get()}});
    return {};
}

class IntegratorTableSuiteTest : public ::testing::Test {
protected:
    IntegratorTableSuiteTest() : m_host({RegisterStandIn}) {}
    void SetUp() override
    {
        // A fatal failure here ends SetUp and skips the test body, so nothing below runs on a host
        // that did not start.
        ASSERT_TRUE(m_host.Ready()) << m_host.Error();
        g_standIn.Reset();
        m_db = m_host.NewDocument();
        m_table = m_host.NewTable(m_db, 4, 3);
        m_model = InterfacePtr<IGridmere>(m_table, IGridmere::kDefaultIID);
        Utils<ISelectionUtils> utils;
        m_selection = InterfacePtr<ITableSelection>(static_cast<ITableSelection*>(utils->QueryTableSelectionHelper()));
        InterfacePtr<IZelUnknown> abstract(utils->QueryActiveSelection());
        // This suite comes from the abstract selection, not from m_selection, so calls on it pass
        // through the forwarding under test.
        m_suite = InterfacePtr<ITableSuite>(abstract, ITableSuite::kDefaultIID);
        ASSERT_TRUE(m_model && m_selection && m_suite);
        // The pair is {at, count}: one row starting at row 0. It makes the first row differ from
        // the second, which the getter test needs; the delete test is not affected by it.
        ASSERT_EQ(InterfacePtr<ITableCommands>(m_table, ITableCommands::kDefaultIID)->ResizeRows({0, 1}, 30.0), 0);
    }
    void TearDown() override
    {
        // TearDown also runs when SetUp stopped at a failed assertion, and then the pointer can
        // still be null.
        if (m_selection)
            m_selection->Deselect(kFalse);
    }

    // Declared first and therefore destroyed last: the interface pointers below give up their
    // references while the host still exists.
    testing::GridmereTestHost m_host;
    IDataBase* m_db = nullptr;
    UIDRef m_table;
    InterfacePtr<IGridmere> m_model;
    InterfacePtr<ITableSelection> m_selection;
    InterfacePtr<ITableSuite> m_suite;
};

// An action goes to the first suite in the host's order whose test passes:
// the stand-in (in force) when it passes, else the table selection's suite,
// which runs the command; tests answer true when either does.
TEST_F(IntegratorTableSuiteTest, AnActionGoesToTheFirstConcreteSuiteWhoseTestPasses)
{
    struct Case {
        const char* name;
        bool standInPasses;
        GridArea selected;
        bool canDelete;
        int standInDeletes;
        int32_t rowsAfter;
    };
    const Case cases[] = {
        {"both pass: the first in order", true, {1, 0, 2, 3}, true, 1, 4},
        {"only the table selection passes", false, {1, 0, 2, 3}, true, 0, 3},
        {"only the stand-in passes", true, kZeroGridArea, true, 1, 4},
        {"none passes: nothing happens", false, kZeroGridArea, false, 0, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Counts would otherwise add up over the loop: the third case would see 2 deletions, its
        // own and that of the first.
        g_standIn.Reset();
        if (c.standInPasses)
            g_standIn.passing = {"CanDeleteRows"};
        // The selection is set in both branches, because the area of the previous case would
        // otherwise still be there and make the table selection pass.
        if (c.selected.IsEmpty())
            m_selection->Deselect(kFalse);
        else
            m_selection->Select(m_model, c.selected, 0, kFalse, kFalse);
        EXPECT_EQ(m_suite->CanDeleteRows() != kFalse, c.canDelete);
        // Called even where the test has just answered false: in the last case the forwarding
        // itself has to hold the action back.
        m_suite->DeleteRows();
        EXPECT_EQ(g_standIn.calls["DeleteRows"], c.standInDeletes);
        EXPECT_EQ(m_model->GetRowCount(), c.rowsAfter);
        // Undoing the deletion gives the next case its 4 rows back. The assertion is fatal because
        // the expected counts of the following cases rest on that start.
        if (m_model->GetRowCount() != 4) {
            ASSERT_EQ(Utils<ICmdUtils>()->Undo(), 0);
        }
    }
}

// A getter is picked by its paired test, not by its own uniformity: the row
// height by CanResizeColumns, so it goes to the table selection whose rows
// differ in height (row 0 made 30 pt, row 1 as it was), while the
// stand-in, uniform but unable to resize columns, is never asked; the
// column width goes by IsColumnWidthUniform, which the stand-in passes.
TEST_F(IntegratorTableSuiteTest, AGetterGoesByItsPairedTest)
{
    g_standIn.passing = {"IsRowHeightUniform", "IsColumnWidthUniform"};
    m_selection->Select(m_model, {0, 0, 2, 3}, 0, kFalse, kFalse);
    ASSERT_FALSE(InterfacePtr<ITableSuite>(m_selection, ITableSuite::kDefaultIID)->IsRowHeightUniform());
    EXPECT_TRUE(m_suite->IsRowHeightUniform()) << "a test passes when any suite passes it";
    EXPECT_NE(double(m_suite->GetRowHeight()), 99.0);
    EXPECT_EQ(g_standIn.calls["GetRowHeight"], 0);
    EXPECT_EQ(double(m_suite->GetColumnWidth()), 99.0);
    EXPECT_EQ(g_standIn.calls["GetColumnWidth"], 1);
    // The answer 4 is the row count of the whole table; the selection covers 2 rows.
    EXPECT_EQ(m_suite->GetTableRowCount(), 4) << "HasTable: the stand-in has none";
}

} // namespace
} // namespace gridmere
