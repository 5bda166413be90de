// The strokes of an area as the table keeps them, per cell side: a stroke
// given for edges of an area becomes attribute lists for the sides of the
// cells on both sides of each line (CellStrokeApplier); after grid edits the
// sides facing each other across an area's border are made equal again, or
// one side of new cells is copied onto the other (StrokeEdgeSync); and a
// table-level change does what it implies for colours and the cached column
// edges (TableStrokeCompanions). Every object lives for one edit; the
// changes go through ITableAttributes, which records them.
#pragma once

#include "Platform/Public/AttributeBossList.h"
#include "Platform/Public/GridTypes.h"
#include "Platform/Public/Undoer.h"
#include "Required/Gridmere/attributes/CellStrokeInfo.h"

namespace gridmere {

class IGridmere;
class ITableAttrList;
class ITableAttributes;
class ITableCellStore;

// The widest strokes of the table's outer column edges that an edit of the
// columns of an area may change, read before and compared after.
class EdgeWatch {
public:
    EdgeWatch(IGridmere* table, const GridArea& area);
    ~EdgeWatch();
    EdgeWatch(const EdgeWatch&) = delete;
    EdgeWatch& operator=(const EdgeWatch&) = delete;
    // A watched weight now differs by 1e-8 or more.
    bool Changed() const;
    bool Watching() const { return m_store && (m_left || m_right); }

private:
    ITableCellStore* m_store; // one reference
    int32_t m_columns;
    bool m_left = false;
    bool m_right = false;
    double m_leftBefore = 0.0;
    double m_rightBefore = 0.0;
};

class CellStrokeApplier {
public:
    // apply false clears the stroke's classes from the sides it names.
    CellStrokeApplier(IGridmere* table, const GridArea& area, const CellStrokeInfo& stroke, bool16 apply);
    void Run(UndoerRequest& undo);

private:
    // The attributes of one side (0 left, 1 right, 2 top, 3 bottom) that the
    // stroke gives.
    AttributeBossList SideList(int32_t side) const;
    void Send(const AttributeBossList& list, const GridArea& area, UndoerRequest& undo) const;

    IGridmere* m_table;
    ITableAttributes* m_attributes = nullptr;
    CellStrokeInfo m_stroke;
    GridArea m_area;
    GridArea m_total;
    bool16 m_apply;
};

class StrokeEdgeSync {
public:
    enum Border : int32_t { kLeft = 1, kRight = 2, kTop = 4, kBottom = 8, kAll = 15 };
    // Sides in the numbering of the copies: 0 left, 1 top, 2 right, 3 bottom.
    enum CopySide : int32_t { kCopyLeft = 0, kCopyTop = 1, kCopyRight = 2, kCopyBottom = 3 };

    StrokeEdgeSync(IGridmere* table, UndoerRequest& undo);
    // The neighbours across the flagged borders of the area take the strokes
    // of the area's border cells; the rows walked.
    int32_t SyncBorders(const GridArea& area, int32_t flags);
    // Each uniform block of the area gets its side `side` on the opposite side.
    void CopySides(const GridArea& area, int32_t side);

private:
    int32_t TopStep(const GridArea& area, int32_t flags);
    void BottomStep(const GridArea& area, int32_t flags);
    int32_t SideStep(const GridArea& area, int32_t flags, int32_t row);
    // The uniform block of the cell, clipped to `within`.
    GridArea Block(const GridAddress& at, const GridArea& within, const AttributeBossList** list);
    void CopySide(const AttributeBossList* from, int32_t sideA, int32_t sideB, const GridArea& to);
    // Whether every cell of `to` would stay as it is with `absent` cleared
    // and `present` applied.
    bool Holds(const GridArea& to, const AttributeBossList& absent, const AttributeBossList& present);

    IGridmere* m_table;
    ITableCellStore* m_store = nullptr;
    ITableAttributes* m_attributes = nullptr;
    UndoerRequest& m_undo;
    int32_t m_rows = 0;
    int32_t m_columns = 0;
};

class TableStrokeCompanions {
public:
    explicit TableStrokeCompanions(ITableAttrList* tableList) : m_list(tableList) {}
    void AfterApply(const AttributeBossList& list);
    void AfterClear(const AttributeBossList& list);

private:
    ITableAttrList* m_list;
};

} // namespace gridmere
