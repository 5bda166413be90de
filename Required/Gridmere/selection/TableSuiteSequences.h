// The table-suite actions that take more than one table command, or that
// adapt to merged cells, row limits or the edges of the selection. Each
// opens one command sequence named by its string key, so all of its
// commands are one undo step under that name; the commands are made through
// the table's ITableCommands, whose codes are not looked at (a sequence runs
// to its end and closes). The table's interfaces are taken afresh from the
// snapshot's table reference for every call.
#pragma once

#include "Platform/Public/AttributeBossList.h"
#include "Platform/Public/GridTypes.h"
#include "Platform/Public/IDataBase.h"
#include "Platform/Public/ZelGeometry.h"
#include "Required/Gridmere/attributes/CellStrokeInfo.h"
#include "Required/Gridmere/selection/ITableTargetObserver.h"

#include <vector>

namespace gridmere {

class IGridmere;
class ITableSuite;

// What a table-suite operation works on, read from the selection's target
// for one call: the table, the selected area and the whole table's area.
struct TableSelectionSnapshot {
    UIDRef table{nullptr, kInvalidUID};
    GridArea area{kBadCoord, kBadCoord, kBadCoord, kBadCoord};
    GridArea whole{kBadCoord, kBadCoord, kBadCoord, kBadCoord};

    bool HasTable() const { return table.GetDataBase() && table.GetUID() != kInvalidUID; }
    bool AreaNotEmpty() const { return area.leftCol < area.rightCol && area.topRow < area.bottomRow; }
};

// An area of one table that follows the table's row and column inserts and
// deletes while it lives: it is on the table's observer list from its
// construction to its destruction, so it must go before the list does (it
// lives on the stack of one sequence). Not a boss: it answers no interface,
// counts no references and holds the table without one.
class TrackedGridArea final : public ITableTargetObserver {
public:
    TrackedGridArea(IGridmere* table, const GridArea& area);
    ~TrackedGridArea();
    TrackedGridArea(const TrackedGridArea&) = delete;
    TrackedGridArea& operator=(const TrackedGridArea&) = delete;

    IZelUnknown* QueryInterface(ZelIID) override { return nullptr; }
    void AddRef() override {}
    void Release() override {}
    IGridmere* QueryTable() override;
    UIDRef GetTableRef() override;
    void SetArea(const GridArea&) override {}
    GridArea GetArea() override { return m_area; }
    void RowsInserted(const Range& rows) override;
    void ColumnsInserted(const Range& columns) override;
    void RowsDeleted(const Range& rows) override;
    void ColumnsDeleted(const Range& columns) override;
    void Clear() override {}
    void Detach() override {}
    void Attach(const UIDRef&) override {}

    const GridArea& Area() const { return m_area; }

private:
    IGridmere* m_table;
    GridArea m_area;
};

// Splits every anchor of the selection side by side ("Split Cell"); the
// selection and each split cell follow the columns the splits insert.
void SplitSelectedCells(const TableSelectionSnapshot& s);
// Gives each selected cell the size over the rows (columns) it covers, which
// keep their proportions ("Resize Rows", "Resize Columns"). A row met by
// several cells takes the last one's share.
void ResizeByCell(const TableSelectionSnapshot& s, bool rows, double size);
// Adds rows (columns) at the end with the last one's size (10 points when it
// has none) or deletes the last ones; no sequence of its own.
void SetLineCount(const TableSelectionSnapshot& s, bool rows, int32_t newCount, int32_t currentCount);
// The selected columns' width shared out evenly, between 3 and 8640 points.
void DistributeColumnsEvenly(const TableSelectionSnapshot& s);
// The selected rows' height shared out evenly; where rows grow with their
// text, no row below what its text needs and a row whose maximum is below
// the share held at its maximum. The suite answers whether the rows grow.
void DistributeRowsEvenly(const TableSelectionSnapshot& s, ITableSuite* suite);
// The list applied to each whole-cell piece of the selection.
void ApplyCellAttributesByPiece(const TableSelectionSnapshot& s, const AttributeBossList* list);
// The stroke applied to each whole-cell piece of the selection: a piece's
// side on the selection's border takes that border edge's bit, a side inside
// the selection the bit of the inside lines.
void ApplyCellStrokeByPiece(const TableSelectionSnapshot& s, const CellStrokeInfo& stroke);
// The edges each piece of ApplyCellStrokeByPiece is given.
uint32_t PieceStrokeEdges(const GridArea& piece, const GridArea& selection, uint32_t edges);

// Whether the selection reports a value for every attribute class of the
// stroke's edges and values (true when it names none).
bool16 SelectionHasStrokeAttributes(ITableSuite* suite, const CellStrokeInfo& stroke);
// The values the stroke's edges share over the selection: a value bit stays
// in the mask when every chosen edge has one value for it and the edges
// agree (weights and tints within 1e-8). A stored tint of -1 is the colour
// swatch's own tint.
void ReadSelectionStroke(ITableSuite* suite, const UIDRef& table, CellStrokeInfo& stroke);

// How Distribute Rows Evenly shares out the rows (offsets from the first
// selected row): the share, and the rows held at their maxima. A row is held
// at most once; the scan ends once a pass holds no new row, or every row is
// held (then only the held rows are resized).
struct RowDistribution {
    double share = 0;
    std::vector<int32_t> held; // ascending
};
// total: the rows' height; floor: the least share (3 points, or what the
// rows' text needs); maxima: each row's maximum, empty when the rows do not
// grow (then every row gets the share).
RowDistribution PlanRowDistribution(double total, int32_t count, double floor, const std::vector<double>& maxima);

} // namespace gridmere
