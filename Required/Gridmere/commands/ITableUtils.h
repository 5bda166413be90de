// ITableUtils (IID 0xb624): the table plug-in's stateless services, on the
// host's utilities boss and on the host object. The reserved slots keep the
// places of the operations not built yet.
#pragma once

#include "Platform/Public/GridTypes.h"
#include "Platform/Public/IDataBase.h"
#include "Platform/Public/IScripting.h"
#include "Platform/Public/TextUndo.h"
#include "Platform/Public/ZelGeometry.h"

#include <cstdint>
#include <vector>

namespace gridmere {

class IGridmere;
class ITableTarget;

// Kinds of an area, as scripting names them.
constexpr uint32_t kAreaKindCells = 0x6363656c;   // 'ccel'
constexpr uint32_t kAreaKindRow = 0x63726f77;     // 'crow'
constexpr uint32_t kAreaKindColumn = 0x63636f6c;  // 'ccol'

class ITableUtils : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0xb624};
    // 3: the range of the story's text made a table ("Convert Text to
    // Table"); the new table, or a null reference when the command failed.
    virtual UIDRef ConvertTextToTable(IZelUnknown* textModel, const RangeData& range) = 0;
    // 4: in one step named "Insert Table": the range (position,
    // replacedLength) deleted when it is not empty, a new table anchored at
    // position ("New Table" inside the step), and with placeCaret 1 the
    // story's caret put at the start of the new table's first cell. The
    // first failing command puts back the step and gives its error.
    virtual int32_t InsertTable(IZelUnknown* textModel, int32_t position, int32_t replacedLength, int32_t rows,
                                int32_t columns, const ZelReal& rowHeight, const ZelReal& columnWidth, ClassID cellType,
                                int32_t placeCaret) = 0;
    // 5: the table whose frame stands at textIndex of the text model, or
    // whose cell's text holds it; a null reference when neither.
    virtual UIDRef GetTableAt(IZelUnknown* textModel, int32_t textIndex) = 0;
    // 6: the UID of the table defaults of the database's document (its
    // workspace's defaults object); kInvalidUID when the database is no
    // document's or its workspace has no defaults.
    virtual UID GetDefaultsUID(IDataBase* db) = 0;
    // 7: rectangles of whole cells that together cover the area's cells:
    // runs of equal height side by side joined, bands of equal width one
    // below the other joined. A new list the caller deletes; null for an
    // area without cells.
    virtual std::vector<GridArea>* SplitIntoWholeCellAreas(GridArea area, IGridmere* table) = 0;
    // 8: the cell size of a new table of rows x columns at textIndex: the
    // column of the frame that shows it shared out, less the stroke
    // allowance; rows stay 40 where they fit at 40; nothing below 3. 40 and
    // 40 when the index is shown in no frame, and for fewer than one row or
    // column.
    virtual void GetNewTableCellSize(IZelUnknown* textModel, int32_t textIndex, int32_t rows, int32_t columns,
                                     ZelReal& rowHeight, ZelReal& columnWidth) = 0;
    // 9: the edges (CellStrokeInfo bits) a stroke can be given on the
    // target's area: the four outer ones always (also for an empty area or
    // no table), the inner horizontal lines when the area holds a cell
    // anchored above or below another of its cells, the inner vertical ones
    // likewise left or right. Only cells anchored in the area count: one
    // merged cell, or rows covered by a merged cell from outside, give none.
    virtual uint32_t GetStrokeEdges(ITableTarget* target) = 0;
    // 10: 'crow' for one row across the whole table, 'ccol' for one column
    // down the whole table, else 'ccel' (also for one cell and no table).
    virtual uint32_t GetAreaKind(const GridArea& area, IGridmere* table) = 0;
    // 11: the script object of the area of the table (a proxy of the
    // area's kind, GetAreaKind) appended to out; 1 when the table or out is
    // missing or no object could be made.
    virtual int32_t MakeScriptProxy(const GridArea& area, IGridmere* table,
                                    std::vector<InterfacePtr<IScript>>* out) = 0;

protected:
    ~ITableUtils() = default;
};

} // namespace gridmere
