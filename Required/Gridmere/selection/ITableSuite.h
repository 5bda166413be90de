// ITableSuite (IID 0xb619) on a table selection: the can-do tests that
// enable the table commands of menus, panels and scripts, and the actions
// that run them. Every action ends in commands made through the table's
// ITableCommands, so each is one named undo step; an action's error code is
// dropped (callers test first). The suite keeps nothing between calls: the
// table and area are read afresh from the boss's ITableTarget each time.
//
// Slots are the host's and fixed; the Reserved ones hold the place of
// operations this suite does not carry yet, so the later slots keep their
// numbers.
#pragma once

#include "Platform/Public/AttributeBossList.h"
#include "Platform/Public/GridTypes.h"
#include "Platform/Public/IDataBase.h"
#include "Platform/Public/ZelGeometry.h"
#include "Required/Gridmere/attributes/CellStrokeInfo.h"
#include "Required/Gridmere/selection/TablePatternVisitors.h"

#include <vector>

class ITextFrame;
class SelectionMessageList;

namespace gridmere {

constexpr ZelIID IID_ITABLESUITE{0xb619};

class ITableSuite : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{IID_ITABLESUITE};
    // Side: 0 inserts before the selection's first row (column), any other
    // value after its last.
    virtual bool16 CanInsertRows(int32_t side) = 0;    // 3
    virtual bool16 CanInsertColumns(int32_t side) = 0; // 4
    virtual bool16 CanDeleteRows() = 0;                // 5: never every row
    virtual bool16 CanDeleteColumns() = 0;             // 6
    virtual bool16 CanMergeCells() = 0;                // 7
    virtual bool16 CanUnmergeCell() = 0;               // 8
    // 9: kind 1 (upper and lower) needs the selection to be one whole cell;
    // any other kind every selected cell, each wide enough to halve.
    virtual bool16 CanSplitCell(int32_t splitKind) = 0;
    virtual bool16 CanConvertTableToText() = 0;        // 10
    virtual bool16 CanDeleteTable() = 0;               // 11
    virtual void InsertRows(int32_t count, int32_t side, const ZelReal& height) = 0;   // 12
    virtual void InsertColumns(int32_t count, int32_t side, const ZelReal& width) = 0; // 13
    virtual void DeleteRows() = 0;                     // 14
    virtual void DeleteColumns() = 0;                  // 15
    virtual void MergeCells() = 0;                     // 16
    virtual void UnmergeCell() = 0;                    // 17
    // 18: kind 1 splits the selection's top-left cell into an upper and a
    // lower cell; any other kind every selected cell side by side, as one
    // undo step.
    virtual void SplitCell(int32_t splitKind) = 0;
    virtual void ConvertTableToText() = 0;             // 19
    virtual void DeleteTable() = 0;                    // 20
    virtual bool16 CanClearTableCellAttributes() = 0;  // 21
    virtual bool16 CanClearCellAttributes() = 0;       // 22
    virtual void ClearTableCellAttributes(const AttributeBossList* list) = 0;                       // 23
    // 24: the clear and then the stroke change, one undo step.
    virtual void ClearCellAttributes(const AttributeBossList* list, const CellStrokeInfo& strokes) = 0;
    virtual bool16 CanResizeRows() = 0;                // 25: a table and a non-empty selection
    virtual bool16 CanResizeColumns() = 0;             // 26
    virtual void ResizeRows(const ZelReal& height) = 0; // 27
    virtual void ResizeColumns(const ZelReal& width) = 0; // 28
    virtual bool16 IsRowHeightUniform() = 0;           // 29
    virtual bool16 IsColumnWidthUniform() = 0;         // 30
    virtual ZelReal GetRowHeight() = 0;                // 31
    virtual ZelReal GetColumnWidth() = 0;              // 32
    virtual bool16 IsCellWidthUniform() = 0;           // 33
    virtual bool16 IsCellHeightUniform() = 0;          // 34
    virtual ZelReal GetCellWidth() = 0;                // 35
    virtual ZelReal GetCellHeight() = 0;               // 36
    // 37-38: over several rows (columns) holding a merged cell, every
    // selected row's cells must all start in it or none; else 25 (26).
    virtual bool16 CanSetCellHeight() = 0;             // 37
    virtual bool16 CanSetCellWidth() = 0;              // 38
    // 39-40: over several rows (columns) holding a merged cell, each
    // selected cell gets the size over the rows (columns) it covers, which
    // keep their proportions; else 27 (28).
    virtual void SetCellHeight(const ZelReal& height) = 0; // 39
    virtual void SetCellWidth(const ZelReal& width) = 0;   // 40
    // 41-42: at least two rows (columns) whose first cells start inside the
    // selection.
    virtual bool16 CanDistributeRowsEvenly() = 0;      // 41
    virtual bool16 CanDistributeColumnsEvenly() = 0;   // 42
    // 43: the rows' height shared out, each row at least what its text
    // needs and at most its maximum where rows grow with their text.
    virtual void DistributeRowsEvenly() = 0;           // 43
    virtual void DistributeColumnsEvenly() = 0;        // 44: between 3 and 8640 points each
    virtual bool16 CanSwapStrokeAndFill() = 0;         // 45
    virtual void SwapStrokeAndFill() = 0;              // 46
    virtual int32_t GetFirstSelectedRow() = 0;         // 47: counted from 1
    virtual int32_t GetFirstSelectedColumn() = 0;      // 48
    virtual int32_t GetRowCount() = 0;                 // 49
    virtual int32_t GetColumnCount() = 0;              // 50
    virtual int32_t GetTableRowCount() = 0;            // 51
    virtual int32_t GetTableColumnCount() = 0;         // 52
    // 53-54: rows (columns) added at the end with the last one's size, or
    // the last ones deleted; the caller gives the current count.
    virtual void SetRowCount(int32_t newCount, int32_t currentCount) = 0;    // 53
    virtual void SetColumnCount(int32_t newCount, int32_t currentCount) = 0; // 54
    // 55: 53, then 54, as one undo step named for its first command.
    virtual void SetRowAndColumnCount(int32_t newRows, int32_t currentRows, int32_t newColumns,
                                      int32_t currentColumns) = 0;
    virtual bool16 CanSetRowAndColumnCount() = 0;      // 56
    virtual bool16 HasTable() = 0;                     // 57
    virtual void ApplyTableAttributes(const AttributeBossList* list) = 0; // 58
    // 59: the table-level attribute of the class (one reference, the
    // caller's); null when there is none.
    virtual IZelUnknown* QueryTableAttribute(ClassID attributeClass) = 0;
    // 60: the list applied to each whole-cell piece of the selection.
    virtual void ApplyCellAttributes(const AttributeBossList* list) = 0;
    virtual bool16 CanApplyCellAttributes() = 0;       // 61
    virtual bool16 IsCellAttributeUniform(ClassID attributeClass) = 0;   // 62
    virtual IZelUnknown* QueryCellAttribute(ClassID attributeClass) = 0; // 63: the caller's reference
    // 64: values and edges given, and every edge one the selection allows.
    virtual bool16 CanApplyCellStroke(const CellStrokeInfo& stroke) = 0;
    // 65: the stroke applied to each whole-cell piece of the selection, a
    // piece's sides inside the selection taking the inside lines' setting.
    virtual void ApplyCellStroke(const CellStrokeInfo& stroke) = 0;
    // 66: whether the selection has a value for every class of the
    // stroke's edges and values.
    virtual bool16 HasCellStrokeAttributes(const CellStrokeInfo& stroke) = 0;
    // 67: in, the edges and value mask; out, the values the edges share and
    // the mask reduced to them.
    virtual void GetCellStrokeInfo(CellStrokeInfo& stroke) = 0;
    virtual void Reserved68() {}                       // 68
    virtual void Reserved69() {}                       // 69
    virtual void Reserved70() {}                       // 70
    virtual void ApplyRowAttributes(const AttributeBossList* list) = 0; // 71
    virtual bool16 CanApplyRowAttributes() = 0;        // 72
    virtual bool16 IsSelectionAttributeUniform(ClassID attributeClass) = 0;   // 73
    virtual IZelUnknown* QuerySelectionAttribute(ClassID attributeClass) = 0; // 74
    virtual bool16 CanApplyAlternatingPatterns() = 0;  // 75: always true
    // 76-78 only compare the table with the pattern (TablePatternVisitors.h):
    // what they find goes into the caller's agreement vectors or result
    // records, and the table is left as it is.
    virtual void ApplyAlternatingFills(int32_t byColumns, int32_t firstCount, int32_t secondCount, int32_t skipFirst,
                                       int32_t skipLast, const AttributeBossList* first,
                                       const AttributeBossList* second, ClassAgreements* firstAgreements,
                                       ClassAgreements* secondAgreements) = 0; // 76
    virtual void ApplyAlternatingStrokes(int32_t byColumns, int32_t firstCount, int32_t secondCount, int32_t skipFirst,
                                         int32_t skipLast, const CellStrokeInfo& first, const CellStrokeInfo& second,
                                         CellStrokeInfo* firstResult, CellStrokeInfo* secondResult) = 0; // 77
    virtual void ApplyTableBorderAttributes(const AttributeBossList* list, ClassAgreements* agreements) = 0; // 78
    virtual bool16 HasTextFocus() = 0; // 79: the boss carries the text-attribute focus
    // 80: the frames that show the text of the selection's text focus, each
    // once, in the order found: of each focus range, the frames of the
    // parcels of every thread that ends within it (a thread that runs on
    // past the range ends that range's walk). A new vector; the caller
    // deletes it and releases each frame.
    virtual std::vector<ITextFrame*>* QueryTextFocusFrames() = 0;
    // 81-86: the selection hooks (a table selection's suite only; its
    // suite extension calls them). A: the selection changed; B: the
    // attributes of what it holds changed. Each drops the cell attribute
    // report (A only) and marks the table suite in the outgoing list once.
    virtual void SelectionChanged(int32_t, SelectionMessageList*) {}
    virtual void SelectionAttributesChanged(SelectionMessageList*, int32_t) {}
    virtual int32_t SelectionHookC() { return 0; }
    virtual void SelectionHookD() {}
    virtual void SelectionHookE() {}
    virtual void SelectionHookF(int32_t, int32_t, int32_t, int32_t, int32_t) {}

protected:
    ~ITableSuite() = default;
};

} // namespace gridmere
