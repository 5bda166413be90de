// The table suite of the host's abstract selection: it owns no table and
// passes each call to the ITableSuite of one concrete selection, as the
// abstract selection lists them (IAbstractSelection slot 12, the host's
// order). A test answers true when one of them does, asked in order; an
// action or a getter goes to the first whose paired test passes, with the
// test given the action's argument where the pair says so. Without a
// concrete suite that passes, tests answer false, actions do nothing and
// getters answer zero or null (callers test first).
//
// Every operation of ITableSuite is forwarded here: an operation added to
// the suite is added here with its paired test.
#include "Platform/Public/ISelection.h"
#include "Platform/Public/InterfacePtr.h"
#include "Platform/Public/ZelImplementation.h"
#include "PluginFrame/ImplementationRecord.h"
#include "Required/Gridmere/selection/ITableSuite.h"

#include <vector>

namespace gridmere {

namespace {

// Answers a table operation by collecting the concrete suites behind the selection, asking them in
// order and calling the one that is found. ConcreteSuites does the collecting, the scan and the
// release of references; two macros wrap it into method bodies, one keeping just a yes or no, the
// other keeping the suite found and calling the operation on it. The list is built anew for each
// call and the class stores nothing, so a test and the action after it scan independently and can
// land on different suites if the selection changed in between.
constexpr ImplementationID kIntegratorTableSuiteImpl{0xb62a};

// The concrete selections' table suites, each with one reference, let go
// when the operation returns.
class ConcreteSuites {
public:
    // Gathers the list through the boss that carries the integrator. When that boss has no
    // IAbstractSelection the list stays empty, First then finds nothing, and the operation ends in
    // its no-suite answer.
    explicit ConcreteSuites(const IZelUnknown* boss)
    {
        InterfacePtr<IAbstractSelection> abstract(boss, IAbstractSelection::kDefaultIID);
        if (abstract)
            m_suites = abstract->QueryConcreteSuites(IID_ITABLESUITE);
    }
    // Runs after the picked suite has been called: in the test macro the object is a temporary
    // that lasts to the end of the return expression, and in the picked macro it is a local that
    // lasts until the return value is made. The pointer First gives out carries no reference of
    // its own, so it must not be kept beyond that point.
    ~ConcreteSuites()
    {
        // Null entries are tolerated here as they are in First, so an empty place in the list
        // neither crashes the release nor ends a scan.
        for (IZelUnknown* s : m_suites)
            if (s)
                s->Release();
    }
    // A copy would hold the same raw pointers, and both destructors would then release them: one
    // reference taken, two given back.
    ConcreteSuites(const ConcreteSuites&) = delete;
    // Assignment would bring the same double release, and would also overwrite the target's
    // pointers without releasing them.
    ConcreteSuites& operator=(const ConcreteSuites&) = delete;

    // The first suite whose test passes, null when none does.
    template <class Test>
    ITableSuite* First(Test test) const
    {
        // The scan stops at the first pass, so later suites are not asked. With a list of null, A
        // and B, where A refuses and B passes, the null is skipped, A and B are asked once, and B
        // is returned. The cast has no run-time check: it rests on the constructor having asked
        // for IID_ITABLESUITE, so the two must change together.
        for (IZelUnknown* s : m_suites)
            if (s && test(static_cast<ITableSuite*>(s)))
                return static_cast<ITableSuite*>(s);
        // Reached for an empty list, a list of nulls and a list in which each suite refuses; the
        // macros treat the three alike.
        return nullptr;
    }

private:
    // Raw pointers that own a reference, which is why the destructor and the deleted copy
    // operations belong together. The order is the order of preference, so rearranging the list
    // would change which suite an action reaches.
    std::vector<IZelUnknown*> m_suites;
};

// A test: true when a concrete suite answers true.
#define GRIDMERE_TEST(name, params, args)                                                                              \
    bool16 name params override                                                                                        \
    {                                                                                                                  \
        return ConcreteSuites(this).First([&](ITableSuite* s) { return s->name args != kFalse; }) ? kTrue : kFalse;  \
    }
// An action or getter, sent to the first suite whose paired test passes.
#define GRIDMERE_PICKED(type, name, params, args, test, testArgs, none)                                                \
    type name params override                                                                                          \
    {                                                                                                                  \
        ConcreteSuites suites(this);                                                                                   \
        ITableSuite* s = suites.First([&](ITableSuite* c) { return c->test testArgs != kFalse; });                     \
        if (!s)                                                                                                        \
            return none;                                                                                               \
        return s->name args;                                                                                           \
    }

// The macro arguments params, args and testArgs bring their own parentheses, so that name and args
// side by side form a complete call. With suites A and B, InsertRows(2, side, height) asks A for
// CanInsertRows(side), then B; if B passes, B gets InsertRows with the three arguments. The test
// is run again even when the caller has just asked it, so the action goes by the answer of that
// moment. A void operation gives void() as its no-suite answer, which a return statement in a void
// function accepts.
class CIntegratorTableSuite final : public CZelImplementation<ITableSuite> {
public:
    explicit CIntegratorTableSuite(IZelUnknown* boss) : CZelImplementation(boss) {}

    // When no suite passes, an out parameter stays as the caller filled it, as in
    // GetCellStrokeInfo. QueryTextFocusFrames differs from the other getters: it then answers with
    // a new empty vector, created just on that path because the macro puts the expression behind
    // its null check. Where a pair carries an argument, test and operation must get the same
    // value: QueryCellAttribute asks IsCellAttributeUniform about the very class it then queries,
    // since uniformity in one class says nothing about another.
    GRIDMERE_TEST(CanInsertRows, (int32_t side), (side))
    GRIDMERE_TEST(CanInsertColumns, (int32_t side), (side))
    GRIDMERE_TEST(CanDeleteRows, (), ())
    GRIDMERE_TEST(CanDeleteColumns, (), ())
    GRIDMERE_TEST(CanMergeCells, (), ())
    GRIDMERE_TEST(CanUnmergeCell, (), ())
    GRIDMERE_TEST(CanSplitCell, (int32_t kind), (kind))
    GRIDMERE_TEST(CanConvertTableToText, (), ())
    GRIDMERE_TEST(CanDeleteTable, (), ())
    GRIDMERE_PICKED(void, InsertRows, (int32_t count, int32_t side, const ZelReal& height), (count, side, height),
                    CanInsertRows, (side), void())
    GRIDMERE_PICKED(void, InsertColumns, (int32_t count, int32_t side, const ZelReal& width), (count, side, width),
                    CanInsertColumns, (side), void())
    GRIDMERE_PICKED(void, DeleteRows, (), (), CanDeleteRows, (), void())
    GRIDMERE_PICKED(void, DeleteColumns, (), (), CanDeleteColumns, (), void())
    GRIDMERE_PICKED(void, MergeCells, (), (), CanMergeCells, (), void())
    GRIDMERE_PICKED(void, UnmergeCell, (), (), CanUnmergeCell, (), void())
    GRIDMERE_PICKED(void, SplitCell, (int32_t kind), (kind), CanSplitCell, (kind), void())
    GRIDMERE_PICKED(void, ConvertTableToText, (), (), CanConvertTableToText, (), void())
    GRIDMERE_PICKED(void, DeleteTable, (), (), CanDeleteTable, (), void())
    GRIDMERE_TEST(CanClearTableCellAttributes, (), ())
    GRIDMERE_TEST(CanClearCellAttributes, (), ())
    GRIDMERE_PICKED(void, ClearTableCellAttributes, (const AttributeBossList* list), (list), CanClearTableCellAttributes,
                    (), void())
    GRIDMERE_PICKED(void, ClearCellAttributes, (const AttributeBossList* list, const CellStrokeInfo& strokes),
                    (list, strokes), CanClearCellAttributes, (), void())
    GRIDMERE_TEST(CanResizeRows, (), ())
    GRIDMERE_TEST(CanResizeColumns, (), ())
    GRIDMERE_PICKED(void, ResizeRows, (const ZelReal& height), (height), CanResizeRows, (), void())
    GRIDMERE_PICKED(void, ResizeColumns, (const ZelReal& width), (width), CanResizeColumns, (), void())
    GRIDMERE_TEST(IsRowHeightUniform, (), ())
    GRIDMERE_TEST(IsColumnWidthUniform, (), ())
    // The row height goes by the column test and the column width by its
    // uniformity, as the pairs are fixed.
    GRIDMERE_PICKED(ZelReal, GetRowHeight, (), (), CanResizeColumns, (), ZelReal(0.0))
    GRIDMERE_PICKED(ZelReal, GetColumnWidth, (), (), IsColumnWidthUniform, (), ZelReal(0.0))
    GRIDMERE_TEST(IsCellWidthUniform, (), ())
    GRIDMERE_TEST(IsCellHeightUniform, (), ())
    GRIDMERE_PICKED(ZelReal, GetCellWidth, (), (), IsCellWidthUniform, (), ZelReal(0.0))
    GRIDMERE_PICKED(ZelReal, GetCellHeight, (), (), IsCellHeightUniform, (), ZelReal(0.0))
    GRIDMERE_TEST(CanSetCellHeight, (), ())
    GRIDMERE_TEST(CanSetCellWidth, (), ())
    GRIDMERE_PICKED(void, SetCellHeight, (const ZelReal& height), (height), CanSetCellHeight, (), void())
    GRIDMERE_PICKED(void, SetCellWidth, (const ZelReal& width), (width), CanSetCellWidth, (), void())
    GRIDMERE_TEST(CanDistributeRowsEvenly, (), ())
    GRIDMERE_TEST(CanDistributeColumnsEvenly, (), ())
    GRIDMERE_PICKED(void, DistributeRowsEvenly, (), (), CanDistributeRowsEvenly, (), void())
    GRIDMERE_PICKED(void, DistributeColumnsEvenly, (), (), CanDistributeColumnsEvenly, (), void())
    GRIDMERE_TEST(CanSwapStrokeAndFill, (), ())
    GRIDMERE_PICKED(void, SwapStrokeAndFill, (), (), CanSwapStrokeAndFill, (), void())
    GRIDMERE_PICKED(int32_t, GetFirstSelectedRow, (), (), HasTable, (), 0)
    GRIDMERE_PICKED(int32_t, GetFirstSelectedColumn, (), (), HasTable, (), 0)
    GRIDMERE_PICKED(int32_t, GetRowCount, (), (), HasTable, (), 0)
    GRIDMERE_PICKED(int32_t, GetColumnCount, (), (), HasTable, (), 0)
    GRIDMERE_PICKED(int32_t, GetTableRowCount, (), (), HasTable, (), 0)
    GRIDMERE_PICKED(int32_t, GetTableColumnCount, (), (), HasTable, (), 0)
    GRIDMERE_PICKED(void, SetRowCount, (int32_t newCount, int32_t currentCount), (newCount, currentCount),
                    CanSetRowAndColumnCount, (), void())
    GRIDMERE_PICKED(void, SetColumnCount, (int32_t newCount, int32_t currentCount), (newCount, currentCount),
                    CanSetRowAndColumnCount, (), void())
    GRIDMERE_PICKED(void, SetRowAndColumnCount,
                    (int32_t newRows, int32_t currentRows, int32_t newColumns, int32_t currentColumns),
                    (newRows, currentRows, newColumns, currentColumns), CanSetRowAndColumnCount, (), void())
    GRIDMERE_TEST(CanSetRowAndColumnCount, (), ())
    GRIDMERE_TEST(HasTable, (), ())
    GRIDMERE_PICKED(void, ApplyTableAttributes, (const AttributeBossList* list), (list), HasTable, (), void())
    GRIDMERE_PICKED(IZelUnknown*, QueryTableAttribute, (ClassID cls), (cls), HasTable, (), nullptr)
    GRIDMERE_PICKED(void, ApplyCellAttributes, (const AttributeBossList* list), (list), CanApplyCellAttributes, (),
                    void())
    GRIDMERE_TEST(CanApplyCellAttributes, (), ())
    GRIDMERE_TEST(IsCellAttributeUniform, (ClassID cls), (cls))
    GRIDMERE_PICKED(IZelUnknown*, QueryCellAttribute, (ClassID cls), (cls), IsCellAttributeUniform, (cls), nullptr)
    GRIDMERE_TEST(CanApplyCellStroke, (const CellStrokeInfo& stroke), (stroke))
    GRIDMERE_PICKED(void, ApplyCellStroke, (const CellStrokeInfo& stroke), (stroke), CanApplyCellStroke, (stroke),
                    void())
    GRIDMERE_TEST(HasCellStrokeAttributes, (const CellStrokeInfo& stroke), (stroke))
    GRIDMERE_PICKED(void, GetCellStrokeInfo, (CellStrokeInfo & stroke), (stroke), HasCellStrokeAttributes, (stroke),
                    void())
    GRIDMERE_PICKED(void, ApplyRowAttributes, (const AttributeBossList* list), (list), CanApplyRowAttributes, (),
                    void())
    GRIDMERE_TEST(CanApplyRowAttributes, (), ())
    GRIDMERE_TEST(IsSelectionAttributeUniform, (ClassID cls), (cls))
    GRIDMERE_PICKED(IZelUnknown*, QuerySelectionAttribute, (ClassID cls), (cls), IsSelectionAttributeUniform, (cls),
                    nullptr)
    GRIDMERE_TEST(CanApplyAlternatingPatterns, (), ())
    GRIDMERE_PICKED(void, ApplyAlternatingFills,
                    (int32_t byColumns, int32_t firstCount, int32_t secondCount, int32_t skipFirst, int32_t skipLast,
                     const AttributeBossList* first, const AttributeBossList* second, ClassAgreements* firstAgreements,
                     ClassAgreements* secondAgreements),
                    (byColumns, firstCount, secondCount, skipFirst, skipLast, first, second, firstAgreements,
                     secondAgreements),
                    CanApplyAlternatingPatterns, (), void())
    GRIDMERE_PICKED(void, ApplyAlternatingStrokes,
                    (int32_t byColumns, int32_t firstCount, int32_t secondCount, int32_t skipFirst, int32_t skipLast,
                     const CellStrokeInfo& first, const CellStrokeInfo& second, CellStrokeInfo* firstResult,
                     CellStrokeInfo* secondResult),
                    (byColumns, firstCount, secondCount, skipFirst, skipLast, first, second, firstResult, secondResult),
                    CanApplyAlternatingPatterns, (), void())
    GRIDMERE_PICKED(void, ApplyTableBorderAttributes, (const AttributeBossList* list, ClassAgreements* agreements),
                    (list, agreements), CanApplyAlternatingPatterns, (), void())
    GRIDMERE_TEST(HasTextFocus, (), ())
    GRIDMERE_PICKED(std::vector<ITextFrame*>*, QueryTextFocusFrames, (), (), HasTextFocus, (),
                    new std::vector<ITextFrame*>)
};

#undef GRIDMERE_TEST
#undef GRIDMERE_PICKED

} // namespace

// The class lives in an unnamed namespace and cannot be named from another source file, so its
// registration under the implementation ID has to stand in this one.
ZEL_REGISTER_IMPLEMENTATION(CIntegratorTableSuite, kIntegratorTableSuiteImpl)

} // namespace gridmere
