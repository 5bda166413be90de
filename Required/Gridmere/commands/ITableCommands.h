// ITableCommands (IID 0xb63b) on the table: makes and processes the table
// commands for callers that do not know their classes. Operations that
// process return ProcessCommand's code (0 done, 1 refused); the Create
// operations hand back an unprocessed command (one reference, the caller's),
// whose item list the caller sets.
#pragma once

#include "Platform/Public/AttributeBossList.h"
#include "Platform/Public/GridTypes.h"
#include "Platform/Public/ICommand.h"
#include "Platform/Public/ZelGeometry.h"
#include "Platform/Public/ZelString.h"
#include "Required/Gridmere/attributes/CellStrokeInfo.h"

namespace gridmere {

class ITableCommands : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0xb63b};
    virtual int32_t InsertRows(const GridSpan& rows, int32_t side, const ZelReal& height) = 0;             // 3
    virtual int32_t InsertColumns(const GridSpan& columns, int32_t side, const ZelReal& width) = 0;        // 4
    virtual int32_t DeleteRows(const GridSpan& rows) = 0;                                                 // 5
    virtual int32_t DeleteRowsInUndo(const GridSpan& rows) = 0;                                           // 6
    virtual int32_t DeleteColumns(const GridSpan& columns) = 0;                                           // 7
    virtual int32_t MergeCells(const GridArea& area) = 0;                                                 // 8
    virtual int32_t UnmergeCell(const GridAddress& at) = 0;                                               // 9
    virtual int32_t SplitCell(const GridAddress& at, int32_t splitKind) = 0;                              // 10
    virtual int32_t ResizeRows(const GridSpan& rows, const ZelReal& height) = 0;                          // 11
    virtual int32_t ResizeColumns(const GridSpan& columns, const ZelReal& width) = 0;                     // 12
    virtual int32_t ApplyRowAttributes(const GridSpan& rows, const AttributeBossList* list) = 0;          // 13
    virtual int32_t ApplyColumnAttributes(const GridSpan& columns, const AttributeBossList* list) = 0;    // 14
    virtual int32_t ApplyCellStroke(const GridArea& area, const CellStrokeInfo& stroke) = 0;              // 15
    virtual int32_t ModifyCellStroke(const GridArea& area, const CellStrokeInfo& stroke) = 0;             // 16
    virtual int32_t SwapStrokeAndFill(const GridArea& area) = 0;                                          // 17
    virtual int32_t ApplyCellAttributes(const GridArea& area, const AttributeBossList* list) = 0;         // 18
    virtual int32_t ClearCellAttributes(const GridArea& area, const AttributeBossList* list) = 0;         // 19
    virtual int32_t ApplyTableAttributes(const AttributeBossList* list) = 0;                              // 20
    virtual int32_t SetTableAttributesUID(const UIDRef& attributes) = 0;                                  // 21
    virtual ICommand* CreateApplyCellStrokeCmd(const GridArea& area, const CellStrokeInfo& stroke) = 0;   // 22
    virtual ICommand* CreateModifyCellStrokeCmd(const GridArea& area, const CellStrokeInfo& stroke) = 0;  // 23
    virtual ICommand* CreateApplyCellAttributesCmd(const GridArea& area, const AttributeBossList* list) = 0; // 24
    // 25: the text of one cell through the table's text cell store; 1
    // without one. No command is made here.
    virtual int32_t SetCellText(const GridAddress& at, const WideString& text) = 0;
    virtual int32_t ClearCells(const GridArea& area) = 0;                                                 // 26
    virtual int32_t AddTableStore(const UIDRef& store) = 0;                                               // 27
    virtual int32_t AddCellContentStore(ClassID contentType, const UIDRef& store) = 0;                    // 28

protected:
    ~ITableCommands() = default;
};

} // namespace gridmere
