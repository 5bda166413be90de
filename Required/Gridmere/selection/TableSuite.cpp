// The table suite of a table selection. Each call takes a fresh snapshot of
// the boss's target (table, selected area, whole-table area) and answers or
// acts on it; the table's interfaces are taken for the call and let go
// before it returns. Actions go through the table's ITableCommands (or, for
// the whole-table commands, the command classes), so the host records each
// as one named undo step; the pattern operations run the visitors of
// TablePatternVisitors.h and change nothing.
#include "Platform/Public/ICmdUtils.h"
#include "Platform/Public/ICommand.h"
#include "Platform/Public/ISelection.h"
#include "Platform/Public/ISelectionTextRanges.h"
#include "Platform/Public/IStoryThreads.h"
#include "Platform/Public/ITextFrames.h"
#include "Platform/Public/ITextModel.h"
#include "Platform/Public/ITextParcels.h"
#include "Platform/Public/InterfacePtr.h"
#include "Platform/Public/Utils.h"
#include "Platform/Public/ZelImplementation.h"
#include "PluginFrame/ImplementationRecord.h"
#include "Required/Gridmere/GridmereIDs.h"
#include "Required/Gridmere/attributes/ITableAttr.h"
#include "Required/Gridmere/attributes/TableAttrClasses.h"
#include "Required/Gridmere/commands/ITableCommands.h"
#include "Required/Gridmere/commands/ITableUtils.h"
#include "Required/Gridmere/commands/TableEditCmd.h"
#include "Required/Gridmere/grid/IGridmere.h"
#include "Required/Gridmere/grid/ITableCellStore.h"
#include "Required/Gridmere/selection/ITableSelection.h"
#include "Required/Gridmere/selection/ITableSuite.h"
#include "Required/Gridmere/selection/ITableTargetObserver.h"
#include "Required/Gridmere/selection/TableSuiteSequences.h"

#include <algorithm>
#include <memory>

namespace gridmere {

namespace {

// Answers what the current table selection allows and turns each action into table commands.
// Questions about rows, columns and merging are settled from the snapshot's coordinates and the
// grid, while questions about attribute values and sizes go to the cell attribute report on the
// same boss. The insert, delete and merge actions do not repeat the test of the matching Can
// method, and without a table they quietly do nothing. The extension class at the end hands the
// selection's change messages to the suite, which then drops the report's old answers and marks
// itself as affected.
constexpr ImplementationID kTableSuiteImpl{0xb627};
constexpr ImplementationID kTableSuiteExtensionImpl{0x10453};
// The interface asked for where an attribute is wanted as a plain object, with no particular value
// type.
constexpr ZelIID IID_IZELUNKNOWN_VALUE{0x101};
// Only asked for, never used: HasTextFocus needs to know whether the boss has it.
constexpr ZelIID kTextAttributeFocusIID{0x278};

// Values copied at one moment: the area and whole-table bounds do not follow edits made after the
// snapshot was taken, so a method that runs several commands has to allow for the earlier ones.
struct Snapshot : TableSelectionSnapshot {
    // The row (column) an insert of side s is made against.
    int32_t RowOfSide(int32_t side) const
    {
        // bottomRow is one past the last selected row, hence the minus 1. With rows 2 and 3
        // selected (top 2, bottom 4), side 0 gives row 2 and side 1 gives row 3; any other side
        // gives row 0.
        return side == 0 ? area.topRow : side == 1 ? area.bottomRow - 1 : 0;
    }
    int32_t ColumnOfSide(int32_t side) const
    {
        // The same for columns: left 1 and right 4 give column 1 for side 0 and column 3 for side
        // 1.
        return side == 0 ? area.leftCol : side == 1 ? area.rightCol - 1 : 0;
    }
};

class CTableSuite final : public CZelImplementation<ITableSuite> {
public:
    explicit CTableSuite(IZelUnknown* boss) : CZelImplementation(boss) {}

    bool16 CanInsertRows(int32_t side) override
    {
        const Snapshot s = Take();
        if (!s.HasTable())
            return kFalse;
        const int32_t r = s.RowOfSide(side);
        // Side 0 may name the row just past the table's end, while the other sides need a row that
        // exists. In a table of 8 rows, row 8 passes for side 0 only. An area of zeros gives row
        // -1 for side 1, which is refused in a table starting at row 0.
        return r >= s.whole.topRow && r <= (side == 0 ? s.whole.bottomRow : s.whole.bottomRow - 1);
    }
    bool16 CanInsertColumns(int32_t side) override
    {
        const Snapshot s = Take();
        if (!s.HasTable())
            return kFalse;
        const int32_t c = s.ColumnOfSide(side);
        // As for rows, side 0 may name the column just past the last one.
        return c >= s.whole.leftCol && c <= (side == 0 ? s.whole.rightCol : s.whole.rightCol - 1);
    }
    bool16 CanDeleteRows() override
    {
        const Snapshot s = Take();
        const int32_t n = s.area.bottomRow - s.area.topRow;
        // At least one row has to remain: in a table of 8 rows, 1 to 7 can be deleted, and all 8
        // are refused. The area also has to lie wholly inside the table.
        return s.HasTable() && n > 0 && n < s.whole.bottomRow - s.whole.topRow && s.area.topRow >= s.whole.topRow &&
               s.area.bottomRow <= s.whole.bottomRow;
    }
    bool16 CanDeleteColumns() override
    {
        const Snapshot s = Take();
        const int32_t n = s.area.rightCol - s.area.leftCol;
        // The same rule as for rows: some columns, but not all of them, and none outside the
        // table.
        return s.HasTable() && n > 0 && n < s.whole.rightCol - s.whole.leftCol && s.area.leftCol >= s.whole.leftCol &&
               s.area.rightCol <= s.whole.rightCol;
    }
    bool16 CanMergeCells() override
    {
        const Snapshot s = Take();
        InterfacePtr<IGridmere> model = Model(s);
        // The model is empty without a table, and the test stops there before it is used.
        return model && model->CanMergeCells(s.area);
    }
    bool16 CanUnmergeCell() override
    {
        const Snapshot s = Take();
        InterfacePtr<IGridmere> model = Model(s);
        if (!model)
            return kFalse;
        // An area of one row and one column cannot hold a merged cell whole, so the grid need not
        // be asked.
        if (s.area.bottomRow - s.area.topRow == 1 && s.area.rightCol - s.area.leftCol == 1)
            return kFalse;
        const GridAddress at{s.area.topRow, s.area.leftCol};
        // Only the top left cell is looked at, which is also the one UnmergeCell acts on. It has
        // to start there and cover more than one place.
        return model->IsAnchor(at) && !(model->GetCellSpan(at) == GridSpan(1, 1));
    }
    bool16 CanSplitCell(int32_t splitKind) override
    {
        const Snapshot s = Take();
        InterfacePtr<IGridmere> model = Model(s);
        if (!model)
            return kFalse;
        // Kind 0 is the only one that is not horizontal.
        const bool16 horizontal = splitKind != 0 ? kTrue : kFalse;
        // Kind 1 splits a single cell, so the area has to be exactly that cell's area. Two plain
        // cells side by side fail here, because the first one's area is smaller than the
        // selection.
        if (splitKind == 1) {
            const GridAddress at{s.area.topRow, s.area.leftCol};
            return model->CanSplitCell(at, horizontal) && model->GetCellArea(at) == s.area;
        }
        auto it = model->BeginCells(s.area);
        const auto end = model->EndCells(s.area);
        // An area without cells is refused here; otherwise the loop below would find nothing to
        // object to and the answer would be yes.
        if (!(it != end))
            return kFalse;
        // One cell that cannot be split is enough to refuse the whole selection.
        for (; it != end; ++it) {
            if (!model->CanSplitCell(*it, horizontal))
                return kFalse;
        }
        return kTrue;
    }
    bool16 CanConvertTableToText() override { return Take().HasTable(); }
    bool16 CanDeleteTable() override
    {
        const Snapshot s = Take();
        // One row or one column is enough; the selected area plays no part, since the whole table
        // goes.
        return s.HasTable() && (s.whole.rightCol - s.whole.leftCol >= 1 || s.whole.bottomRow - s.whole.topRow >= 1);
    }

    void InsertRows(int32_t count, int32_t side, const ZelReal& height) override
    {
        const Snapshot s = Take();
        // The pair is a starting row and a count. With rows 2 and 3 selected, two rows on side 1
        // are asked for as {3, 2}.
        if (InterfacePtr<ITableCommands> commands = Commands(s))
            commands->InsertRows({s.RowOfSide(side), count}, side, height);
    }
    void InsertColumns(int32_t count, int32_t side, const ZelReal& width) override
    {
        const Snapshot s = Take();
        if (InterfacePtr<ITableCommands> commands = Commands(s))
            commands->InsertColumns({s.ColumnOfSide(side), count}, side, width);
    }
    void DeleteRows() override
    {
        const Snapshot s = Take();
        // Turns the half-open area into a start and a count: top 2 and bottom 5 become {2, 3}.
        if (InterfacePtr<ITableCommands> commands = Commands(s))
            commands->DeleteRows({s.area.topRow, s.area.bottomRow - s.area.topRow});
    }
    void DeleteColumns() override
    {
        const Snapshot s = Take();
        // The same turn from bounds to a start and a count, here for columns.
        if (InterfacePtr<ITableCommands> commands = Commands(s))
            commands->DeleteColumns({s.area.leftCol, s.area.rightCol - s.area.leftCol});
    }
    void MergeCells() override
    {
        const Snapshot s = Take();
        if (InterfacePtr<ITableCommands> commands = Commands(s))
            commands->MergeCells(s.area);
    }
    void UnmergeCell() override
    {
        const Snapshot s = Take();
        if (InterfacePtr<ITableCommands> commands = Commands(s))
            commands->UnmergeCell({s.area.topRow, s.area.leftCol});
    }
    void SplitCell(int32_t splitKind) override
    {
        const Snapshot s = Take();
        // All kinds but 1 work over every selected cell and go to the shared sequence, matching
        // the two branches of CanSplitCell.
        if (splitKind != 1) {
            SplitSelectedCells(s);
            return;
        }
        // Kind 1 names the cell by the area's top left corner, which CanSplitCell has matched to
        // the whole area.
        if (InterfacePtr<ITableCommands> commands = Commands(s))
            commands->SplitCell({s.area.topRow, s.area.leftCol}, 1);
    }
    void ConvertTableToText() override { RunOnTable(kConvertTableToTextCmdBoss); }
    void DeleteTable() override { RunOnTable(kDeleteTableCmdBoss); }

    bool16 CanClearTableCellAttributes() override
    {
        const Snapshot s = Take();
        InterfacePtr<IGridmere> model = Model(s);
        InterfacePtr<ITableCommands> commands = Commands(s);
        // Both interfaces have to be there; the size of the selected area is not asked.
        return model && commands;
    }
    bool16 CanClearCellAttributes() override { return CanClearTableCellAttributes(); }
    void ClearTableCellAttributes(const AttributeBossList* list) override
    {
        const Snapshot s = Take();
        // Passes the whole table's area, where ClearCellAttributes passes only the selected one.
        if (InterfacePtr<ITableCommands> commands = Commands(s))
            commands->ClearCellAttributes(s.whole, list);
    }
    void ClearCellAttributes(const AttributeBossList* list, const CellStrokeInfo& strokes) override
    {
        const Snapshot s = Take();
        if (InterfacePtr<ITableCommands> commands = Commands(s)) {
            // Holds the two commands together as one named step for as long as it is in scope, so
            // it has to be created before the first of them.
            CmdUtils::SequenceContext sequence(TableCommandNameOf("Clear Cell Attributes"));
            commands->ClearCellAttributes(s.area, list);
            // The strokes come after the clearing; the other way round, the clearing could take
            // away what was just set.
            commands->ModifyCellStroke(s.area, strokes);
        }
    }

    bool16 CanResizeRows() override
    {
        const Snapshot s = Take();
        // This answer also serves CanResizeColumns, CanApplyCellAttributes and
        // CanApplyRowAttributes, and the cell size and distribute tests end in it too. A stricter
        // condition here reaches all of them.
        return s.HasTable() && s.AreaNotEmpty();
    }
    bool16 CanResizeColumns() override { return CanResizeRows(); }
    void ResizeRows(const ZelReal& height) override
    {
        const Snapshot s = Take();
        // The height goes to each selected row by start and count; merged cells are not looked at
        // here, which is why SetCellSize has a path of its own for them.
        if (InterfacePtr<ITableCommands> commands = Commands(s))
            commands->ResizeRows({s.area.topRow, s.area.bottomRow - s.area.topRow}, height);
    }
    void ResizeColumns(const ZelReal& width) override
    {
        const Snapshot s = Take();
        if (InterfacePtr<ITableCommands> commands = Commands(s))
            commands->ResizeColumns({s.area.leftCol, s.area.rightCol - s.area.leftCol}, width);
    }

    // Uniform means exactly one value in the selection, so a selection with no value at all is not
    // uniform either.
    bool16 IsRowHeightUniform() override { return IsCellAttributeUniform(kRowHeightAttrBoss); }
    bool16 IsColumnWidthUniform() override { return IsCellAttributeUniform(kColWidthAttrBoss); }
    // Gives the first value found, even when the rows differ; IsRowHeightUniform tells whether it
    // holds for all of them.
    ZelReal GetRowHeight() override { return RealOf(kRowHeightAttrBoss); }
    ZelReal GetColumnWidth() override { return RealOf(kColWidthAttrBoss); }
    // Cell sizes have attribute classes of their own, apart from the row and column ones, as a
    // merged cell is wider or higher than one column or row.
    bool16 IsCellWidthUniform() override { return IsCellAttributeUniform(kSelectionCellWidthAttrBoss); }
    bool16 IsCellHeightUniform() override { return IsCellAttributeUniform(kSelectionCellHeightAttrBoss); }
    ZelReal GetCellWidth() override { return RealOf(kSelectionCellWidthAttrBoss); }
    ZelReal GetCellHeight() override { return RealOf(kSelectionCellHeightAttrBoss); }

    // The flag picks the direction for the shared helpers: true works on rows and heights, false
    // on columns and widths.
    bool16 CanSetCellHeight() override { return CanSetCellSize(true); }
    bool16 CanSetCellWidth() override { return CanSetCellSize(false); }
    void SetCellHeight(const ZelReal& height) override { SetCellSize(true, height); }
    void SetCellWidth(const ZelReal& width) override { SetCellSize(false, width); }
    bool16 CanDistributeRowsEvenly() override { return CanDistribute(true); }
    bool16 CanDistributeColumnsEvenly() override { return CanDistribute(false); }
    // The namespace has to be written out, because inside the class the plain name finds this
    // member and hides the free function.
    void DistributeRowsEvenly() override { gridmere::DistributeRowsEvenly(Take(), this); }
    void DistributeColumnsEvenly() override { gridmere::DistributeColumnsEvenly(Take()); }
    bool16 CanSwapStrokeAndFill() override
    {
        // A stroke made up only to put the question: both masks are non-zero, so
        // CanApplyCellStroke does not refuse it as empty, and each edge bit in 0xf then has to be
        // among the allowed ones.
        CellStrokeInfo outer;
        outer.edges = 0xf;
        outer.valueMask = 0x1f;
        return CanApplyCellAttributes() && CanApplyCellStroke(outer);
    }
    void SwapStrokeAndFill() override
    {
        const Snapshot s = Take();
        if (InterfacePtr<ITableCommands> commands = Commands(s))
            commands->SwapStrokeAndFill(s.area);
    }
    // Counts from 1 where the area counts from 0: top row 2 is reported as 3. An area of zeros
    // gives 1, so this number alone does not show that anything is selected.
    int32_t GetFirstSelectedRow() override { return Take().area.topRow + 1; }
    int32_t GetFirstSelectedColumn() override { return Take().area.leftCol + 1; }
    int32_t GetRowCount() override
    {
        InterfacePtr<IGridmere> model = Model(Take());
        // The count is that of the whole table, not of the selected rows, and 0 without a table.
        return model ? model->GetRowCount() : 0;
    }
    int32_t GetColumnCount() override
    {
        InterfacePtr<IGridmere> model = Model(Take());
        return model ? model->GetColumnCount() : 0;
    }
    int32_t GetTableRowCount() override { return GetRowCount(); }
    int32_t GetTableColumnCount() override { return GetColumnCount(); }
    void SetRowCount(int32_t newCount, int32_t currentCount) override
    {
        // The flag is true for rows and false for columns; the current count is the caller's
        // figure and is not read from the table here.
        SetLineCount(Take(), true, newCount, currentCount);
    }
    void SetColumnCount(int32_t newCount, int32_t currentCount) override
    {
        SetLineCount(Take(), false, newCount, currentCount);
    }
    void SetRowAndColumnCount(int32_t newRows, int32_t currentRows, int32_t newColumns,
                              int32_t currentColumns) override
    {
        const Snapshot s = Take();
        // Tested before the sequence is opened, so that without a table no step is begun.
        if (!s.HasTable())
            return;
        // Two commands at most, one step: undoing a new table size puts back
        // its rows and its columns together.
        CmdUtils::SequenceContext sequence{ZelString()};
        // Both calls work from the one snapshot, so the second still sees the table's bounds as
        // they were before the rows changed.
        SetLineCount(s, true, newRows, currentRows);
        SetLineCount(s, false, newColumns, currentColumns);
    }
    bool16 CanSetRowAndColumnCount() override { return Take().HasTable(); }
    bool16 HasTable() override { return Take().HasTable(); }
    void ApplyTableAttributes(const AttributeBossList* list) override
    {
        const Snapshot s = Take();
        if (InterfacePtr<ITableCommands> commands = Commands(s))
            commands->ApplyTableAttributes(list);
    }
    // The reference that comes with the result passes to the caller, who has to release it; the
    // result is null without a table or a cell store.
    IZelUnknown* QueryTableAttribute(ClassID attributeClass) override
    {
        const Snapshot s = Take();
        if (!s.HasTable())
            return nullptr;
        InterfacePtr<ITableCellStore> store(s.table, ITableCellStore::kDefaultIID);
        return store ? store->QueryTableAttribute(attributeClass, IID_IZELUNKNOWN_VALUE) : nullptr;
    }
    void ApplyCellAttributes(const AttributeBossList* list) override { ApplyCellAttributesByPiece(Take(), list); }
    bool16 CanApplyCellAttributes() override { return CanResizeRows(); }
    bool16 IsCellAttributeUniform(ClassID attributeClass) override
    {
        InterfacePtr<ICellAttributeSuite> report(this, ICellAttributeSuite::kDefaultIID);
        // Counting values also covers the case of none: 0 is not 1, so an empty report answers no.
        return report && report->CountValues(attributeClass) == 1;
    }
    IZelUnknown* QueryCellAttribute(ClassID attributeClass) override
    {
        InterfacePtr<ICellAttributeSuite> report(this, ICellAttributeSuite::kDefaultIID);
        // Index 0 is the first value in the report. With several values the others are not told,
        // so IsCellAttributeUniform has to be asked as well.
        return report ? report->QueryValue(0, attributeClass, IID_IZELUNKNOWN_VALUE) : nullptr;
    }
    bool16 CanApplyCellStroke(const CellStrokeInfo& stroke) override
    {
        // A stroke without edges has to be refused here, because the mask test at the end would
        // let it through: 0 & allowed equals 0.
        if (!CanApplyCellAttributes() || stroke.valueMask == 0 || stroke.edges == 0)
            return kFalse;
        InterfacePtr<ITableTarget> target(this, ITableTarget::kDefaultIID);
        Utils<ITableUtils> utils;
        if (!utils)
            return kFalse;
        const uint32_t allowed = utils->GetStrokeEdges(target);
        // Every edge asked for has to be allowed. Asking for 0x5 where 0x4 is allowed leaves 0x4,
        // which differs from 0x5, so the answer is no.
        return (stroke.edges & allowed) == stroke.edges;
    }
    void ApplyCellStroke(const CellStrokeInfo& stroke) override { ApplyCellStrokeByPiece(Take(), stroke); }
    bool16 HasCellStrokeAttributes(const CellStrokeInfo& stroke) override
    {
        return SelectionHasStrokeAttributes(this, stroke);
    }
    // Passes the table alone; the suite goes along so that the selection can be reached through
    // it.
    void GetCellStrokeInfo(CellStrokeInfo& stroke) override { ReadSelectionStroke(this, TableRef(), stroke); }
    void ApplyRowAttributes(const AttributeBossList* list) override
    {
        const Snapshot s = Take();
        // Only the area's rows are passed on, so the command covers whole rows, whichever columns
        // are selected.
        if (InterfacePtr<ITableCommands> commands = Commands(s))
            commands->ApplyRowAttributes({s.area.topRow, s.area.bottomRow - s.area.topRow}, list);
    }
    bool16 CanApplyRowAttributes() override { return CanResizeRows(); }
    bool16 IsSelectionAttributeUniform(ClassID attributeClass) override
    {
        return IsCellAttributeUniform(attributeClass);
    }
    IZelUnknown* QuerySelectionAttribute(ClassID attributeClass) override { return QueryCellAttribute(attributeClass); }
    bool16 CanApplyAlternatingPatterns() override { return kTrue; }

    void ApplyAlternatingFills(int32_t byColumns, int32_t firstCount, int32_t secondCount, int32_t skipFirst,
                               int32_t skipLast, const AttributeBossList* first, const AttributeBossList* second,
                               ClassAgreements* firstAgreements, ClassAgreements* secondAgreements) override
    {
        // Gets the table but not the selected area, so the counts and the skipped lines alone
        // decide which cells belong to which pattern.
        AlternatingFillVisitor visitor(TableRef(), byColumns, firstCount, secondCount, skipFirst, skipLast, first,
                                       second, firstAgreements, secondAgreements);
        visitor.Run();
    }
    void ApplyAlternatingStrokes(int32_t byColumns, int32_t firstCount, int32_t secondCount, int32_t skipFirst,
                                 int32_t skipLast, const CellStrokeInfo& first, const CellStrokeInfo& second,
                                 CellStrokeInfo* firstResult, CellStrokeInfo* secondResult) override
    {
        // The visitor gets the addresses of the caller's strokes and results; it lives only in
        // this call, so they outlast it.
        AlternatingStrokeVisitor visitor(TableRef(), byColumns, firstCount, secondCount, skipFirst, skipLast, &first,
                                         &second, firstResult, secondResult);
        visitor.Run();
    }
    void ApplyTableBorderAttributes(const AttributeBossList* list, ClassAgreements* agreements) override
    {
        // The visitor keeps its own copy of the list and walks the table's
        // cell store block by block.
        TableBorderVisitor visitor(TableRef(), list, agreements);
        visitor.Run();
    }

    bool16 HasTextFocus() override
    {
        InterfacePtr<IZelUnknown> focus(this, kTextAttributeFocusIID);
        // The interface's presence on the boss is the whole answer.
        return focus ? kTrue : kFalse;
    }
    std::vector<ITextFrame*>* QueryTextFocusFrames() override
    {
        // The caller owns the vector and has to delete it, and each frame in it carries a
        // reference to release. The vector is never null: without a text walk it comes back empty.
        auto* frames = new std::vector<ITextFrame*>;
        InterfacePtr<ISelectionTextWalk> walk(this, ISelectionTextWalk::kDefaultIID);
        if (!walk)
            return frames;
        UIDRef story;
        int32_t start = 0, end = 0;
        // The walk goes through the ranges one by one, each with its own story, and the frames of
        // all of them gather in the one list.
        for (bool16 more = walk->GetFirstRange(story, start, end); more; more = walk->GetNextRange(story, start, end)) {
            InterfacePtr<ITextModel> model(story, ITextModel::kDefaultIID);
            // A range whose story gives no text model is passed over, and the walk goes on with
            // the next one.
            for (int32_t at = start; model && at < end;) {
                int32_t threadStart = 0, length = 0;
                InterfacePtr<ITextStoryThread> thread(
                    static_cast<ITextStoryThread*>(model->QueryTextObject(at, &threadStart, &length)));
                // The story's last thread answers for an index past it: the
                // walk must move on or stop.
                if (!thread || threadStart + length > end || threadStart + length <= at)
                    break;
                CollectFrames(thread, threadStart, length, story.GetDataBase(), *frames);
                // The test above makes sure this lies beyond the old position, so the loop comes
                // to an end.
                at = threadStart + length;
            }
        }
        return frames;
    }
    void SelectionChanged(int32_t, SelectionMessageList* outgoing) override
    {
        // The report may still hold answers for the area selected before, so they are dropped
        // before anyone hears of the change and asks again.
        if (InterfacePtr<ICellAttributeSuite> cells{this, ICellAttributeSuite::kDefaultIID})
            cells->Invalidate();
        MarkAffected(outgoing);
    }
    void SelectionAttributesChanged(SelectionMessageList* outgoing, int32_t) override { MarkAffected(outgoing); }

private:
    static void MarkAffected(SelectionMessageList* outgoing)
    {
        // The list may be null, and it may already name this suite when several messages share it;
        // the suite is added once.
        if (outgoing && !outgoing->Has(IID_ITABLESUITE))
            outgoing->Add(IID_ITABLESUITE, nullptr);
    }
    // The frames of the thread's parcels, from the one its text starts in
    // to the one its last character is in (the list's last when that one
    // is not composed), each added once.
    static void CollectFrames(ITextStoryThread* thread, int32_t start, int32_t length, IDataBase* db,
                              std::vector<ITextFrame*>& frames)
    {
        InterfacePtr<IParcelList> parcels(thread->QueryParcelList());
        InterfacePtr<IParcelModel> engine(parcels, IParcelModel::kDefaultIID);
        if (!parcels || !engine)
            return;
        // A negative index means that the thread's start is not in any parcel, and then none of
        // its frames are added.
        const int32_t first = engine->FindParcelOfTextIndex(start);
        if (first < 0)
            return;
        // Finds the parcel of the last character. A thread from 10 with length 5 asks for index
        // 14; an empty one counts as length 1 and asks for 10, not 9.
        int32_t last = engine->FindParcelOfTextIndex(start + std::max(length, 1) - 1);
        if (last < 0)
            last = parcels->GetParcelCount() - 1;
        const UID firstFrame = parcels->GetFrameUID(first);
        // Shared by the first frame and the loop below; a parcel without a frame has the invalid
        // UID and is passed over.
        auto add = [&](UID uid) {
            if (uid == kInvalidUID)
                return;
            InterfacePtr<ITextFrame> frame(db, uid, ITextFrame::kDefaultIID);
            // The list is common to all threads and ranges, so a frame met in an earlier thread is
            // found here too, and the reference just taken is released on return.
            if (!frame || std::find(frames.begin(), frames.end(), frame.get()) != frames.end())
                return;
            // forget hands the reference to the list instead of releasing it at the end of the
            // block.
            frames.push_back(frame.forget());
        };
        add(firstFrame);
        for (int32_t i = first + 1; i <= last; ++i)
            if (const UID uid = parcels->GetFrameUID(i); uid != firstFrame)
                add(uid);
    }

    // Whether a selection over several rows (columns) that holds a merged
    // cell can take one size: in every selected row (column) the cells met
    // all start there, or none does. A single row (column), or one without
    // merged cells, is a plain resize.
    bool16 CanSetCellSize(bool rows)
    {
        const Snapshot s = Take();
        InterfacePtr<IGridmere> model = Model(s);
        const int32_t lines = rows ? s.area.bottomRow - s.area.topRow : s.area.rightCol - s.area.leftCol;
        // A single row, a missing model and an area without merged cells need no check cell by
        // cell, so the plain resize rule answers.
        if (!model || lines <= 1 || !HoldsMergedCell(model, s.area))
            return CanResizeRows();
        const GridArea& a = s.area;
        // Take rows 2 and 3 over columns 0 to 2. One cell merged over all of it passes: row 2
        // starts with it, and nothing starts in row 3. If only column 0 is merged over both rows,
        // row 3 has no start in column 0 but one in column 1, and is refused.
        for (int32_t line = rows ? a.topRow : a.leftCol; line < (rows ? a.bottomRow : a.rightCol); ++line) {
            // Along a row the steps are cells' column counts; down a column
            // their row counts.
            auto at = [&](int32_t step) { return rows ? GridAddress(line, step) : GridAddress(step, line); };
            auto width = [&](const GridAddress& cell) {
                // Measures along the line being walked: how many columns the cell takes for a row,
                // how many rows for a column.
                const GridArea cellArea = model->GetCellArea(cell);
                return rows ? cellArea.rightCol - cellArea.leftCol : cellArea.bottomRow - cellArea.topRow;
            };
            const int32_t first = rows ? a.leftCol : a.topRow, last = rows ? a.rightCol : a.bottomRow;
            // The first place decides what the rest of the line has to match.
            const bool anchored = model->IsAnchor(at(first));
            int32_t w = anchored ? width(at(first)) : 1;
            // A started cell is stepped over by its full size, so the places it covers are not
            // mistaken for places without a start. The minimum of 1 keeps the loop moving.
            for (int32_t step = first + w; step < last; step += std::max(w, 1)) {
                const bool anchor = model->IsAnchor(at(step));
                if (anchor != anchored)
                    return kFalse;
                if (anchor)
                    w = width(at(step));
            }
        }
        return kTrue;
    }
    // Over several rows (columns) holding a merged cell each cell gets the
    // size over what it covers; else every selected row (column) gets it.
    void SetCellSize(bool rows, const ZelReal& size)
    {
        const Snapshot s = Take();
        InterfacePtr<IGridmere> model = Model(s);
        const int32_t lines = rows ? s.area.bottomRow - s.area.topRow : s.area.rightCol - s.area.leftCol;
        // The same three conditions as in CanSetCellSize, so that the question and the action take
        // the same way; change them together.
        if (model && lines > 1 && HoldsMergedCell(model, s.area))
            ResizeByCell(s, rows, double(size));
        else if (rows)
            ResizeRows(size);
        else
            ResizeColumns(size);
    }
    static ZelString TableCommandNameOf(const char* key)
    {
        // The command name arrives as an allocated string; the smart pointer frees it once the
        // returned copy is made.
        std::unique_ptr<ZelString> name(TableCommandName(key));
        return *name;
    }
    static bool HoldsMergedCell(IGridmere* model, const GridArea& area)
    {
        // Stops at the first cell that covers more than one place; an area without cells holds
        // none.
        for (auto it = model->BeginCells(area), end = model->EndCells(area); it != end; ++it) {
            if (!(model->GetCellSpan(*it) == GridSpan(1, 1)))
                return true;
        }
        return false;
    }
    // Whether at least two of the selection's rows (columns) have their
    // first cell starting inside what is left of the selection, taking one
    // line off its start each time.
    bool16 CanDistribute(bool rows)
    {
        const Snapshot s = Take();
        InterfacePtr<IGridmere> model = Model(s);
        // A copy, as the loop below eats away its first row or column on each pass.
        GridArea a = s.area;
        if (!model || (rows ? a.bottomRow - a.topRow : a.rightCol - a.leftCol) < 2)
            return kFalse;
        int32_t found = 0;
        for (;;) {
            // Three plain rows 2 to 4 count one at row 2 and a second at row 3, and the answer is
            // settled there. One cell merged over all three counts only at row 2, because it does
            // not start in what is left afterwards, and the loop runs out.
            auto it = model->BeginCells(a);
            if (it != model->EndCells(a)) {
                const GridAddress first = *it;
                if (first.row >= a.topRow && first.row < a.bottomRow && first.col >= a.leftCol &&
                    first.col < a.rightCol)
                    ++found;
            }
            // Two starting places are enough to have something to even out, so the remaining rows
            // or columns are not visited.
            if (found > 1)
                return CanResizeRows();
            // Takes one line off first and then tests whether any are left, so the area handed to
            // the next pass is never empty in that direction.
            if (rows ? ++a.topRow >= a.bottomRow : ++a.leftCol >= a.rightCol)
                return kFalse;
        }
    }
    UIDRef TableRef()
    {
        InterfacePtr<ITableTarget> target(this, ITableTarget::kDefaultIID);
        // For callers that need no area or bounds; without a target it gives a reference to no
        // database and an invalid UID.
        return target ? target->GetTableRef() : UIDRef(nullptr, kInvalidUID);
    }
    Snapshot Take()
    {
        Snapshot s;
        InterfacePtr<ITableTarget> target(this, ITableTarget::kDefaultIID);
        if (!target)
            return s;
        // The table has to be filled in before Model is called below, since Model reads it from
        // the snapshot.
        s.table = target->GetTableRef();
        s.area = target->GetArea();
        InterfacePtr<IGridmere> model = Model(s);
        // With no model the bounds are a zero area, so the row and column counts taken from them
        // are 0.
        s.whole = model ? model->GetTotalArea() : kZeroGridArea;
        return s;
    }
    static InterfacePtr<IGridmere> Model(const Snapshot& s)
    {
        // Without a table an empty pointer comes back, and no interface is asked of an empty
        // reference. Callers have to test the result.
        if (!s.HasTable())
            return InterfacePtr<IGridmere>();
        return InterfacePtr<IGridmere>(s.table, IGridmere::kDefaultIID);
    }
    static InterfacePtr<ITableCommands> Commands(const Snapshot& s)
    {
        // The actions rely on this empty result: their if statement then skips the command.
        if (!s.HasTable())
            return InterfacePtr<ITableCommands>();
        return InterfacePtr<ITableCommands>(s.table, ITableCommands::kDefaultIID);
    }
    ZelReal RealOf(ClassID cls)
    {
        InterfacePtr<ICellAttributeSuite> report(this, ICellAttributeSuite::kDefaultIID);
        if (!report)
            return ZelReal(0.0);
        // The cast holds because the same call asks for ITableAttrReal. The smart pointer takes
        // over the reference, so the value is read before it is released.
        InterfacePtr<ITableAttrReal> value(
            static_cast<ITableAttrReal*>(report->QueryValue(0, cls, ITableAttrReal::kDefaultIID)));
        // 0.0 stands for no value as well as for a value of zero.
        return value ? value->GetValue() : ZelReal(0.0);
    }
    // A whole-table command: its item list is the table alone.
    void RunOnTable(ClassID cls)
    {
        const Snapshot s = Take();
        // Tested before the command is made, so no command is ever processed with an empty
        // reference in its list.
        if (!s.HasTable())
            return;
        InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(cls));
        if (!cmd)
            return;
        // The command finds its table only through this list, so it has to be set before
        // processing.
        cmd->SetItemList(UIDList(s.table.GetDataBase(), {s.table.GetUID()}));
        CmdUtils::ProcessCommand(cmd);
    }
};

// The selection's messages passed on to the suite's hooks.
class CTableSuiteExtension final : public CZelImplementation<ISelectionExtension> {
public:
    explicit CTableSuiteExtension(IZelUnknown* boss) : CZelImplementation(boss) {}
    void SelectionStarted() override {}
    void SelectionEnded() override {}
    void SelectionChanged(const SelectionMessage&, SelectionMessageList* outgoing) override
    {
        // The suite is looked up on the extension's own boss, so a message reaches the suite of
        // the selection it came from.
        if (InterfacePtr<ITableSuite> suite{this, ITableSuite::kDefaultIID})
            suite->SelectionChanged(0, outgoing);
    }
    void SelectionAttributeChanged(ZelIID, const SelectionMessage&, SelectionMessageList* outgoing) override
    {
        // Neither the protocol nor the message is passed on: the suite only marks itself in the
        // outgoing list, whatever attribute changed.
        if (InterfacePtr<ITableSuite> suite{this, ITableSuite::kDefaultIID})
            suite->SelectionAttributesChanged(outgoing, 0);
    }
    void ConcreteSelectionMessage(const SelectionMessage&) override {}
};

} // namespace

// Ties each class to the implementation id declared at the top, so the two ids have to stay
// different.
ZEL_REGISTER_IMPLEMENTATION(CTableSuite, kTableSuiteImpl)
ZEL_REGISTER_IMPLEMENTATION(CTableSuiteExtension, kTableSuiteExtensionImpl)

} // namespace gridmere
