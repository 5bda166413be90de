// Blocks of cell text and the undo records of the cells' text operations.
//
// A cut block takes the text of a rectangle of cells out of the story row
// by row (each row's cells' texts are contiguous), remembers each cell's
// length, and puts it back later into the threads of an area of the same
// shape: the story's undelete brings the characters back with their
// attributes, owned items and threads. Undo records keep the store's or
// the table's UIDRef and find their objects again when they run.
#pragma once

#include "Platform/Public/GridTypes.h"
#include "Platform/Public/IDataBase.h"
#include "Platform/Public/ITextModel.h"
#include "Platform/Public/Undoer.h"
#include "Platform/Public/WideString.h"
#include "Required/Gridmere/grid/CellBlock.h"

#include <memory>
#include <vector>

namespace gridmere {

class IGridmere;

class CellTextCutBlock final : public CellContentBlock {
public:
    // The area's text taken out of the table's story (nothing unless a cell
    // of the area has content).
    CellTextCutBlock(IGridmere* table, const GridArea& area);

    int32_t GetRowCount() const { return m_area.Rows(); }
    int32_t GetColumnCount() const { return m_area.Cols(); }
    GridSpan GetSpan() const { return {m_area.Rows(), m_area.Cols()}; }
    bool HasText() const;
    bool RowHasText(int32_t row) const;
    const std::vector<int32_t>& Lengths() const { return m_lengths; }
    // Contents for the area at `at` (of the block's shape), then each row's
    // text at the insertion index of its first cell.
    void Paste(IGridmere* table, const GridAddress& at);

    void PutInto(IGridmere* table, const GridArea& area) override { Paste(table, {area.topRow, area.leftCol}); }
    void MoveToTable(const UIDRef&, const UIDRef&) override {}

private:
    struct Row {
        std::unique_ptr<UndeleteInfo> info; // none: the row had no cells
        int32_t length = 0;
    };
    GridArea m_area;
    std::vector<int32_t> m_lengths; // row by row, a cell per column (0 where no anchor)
    std::vector<Row> m_rows;        // top to bottom
};

// A copy of the text of a rectangle of cells, for a block of cells pasted
// into this or another table: each anchor's characters by its place in the
// block. Pasting gives the target's cells contents and each a thread of
// the copied text (a return where the source cell had none). The copy
// keeps each cell's styles and overrides (the story's copy of a stretch),
// which a paste into a story of the same document brings along; into
// another document the characters alone come.
class CellTextCopyBlock final : public CellContentBlock {
public:
    CellTextCopyBlock(IGridmere* table, const GridArea& area);
    void PutInto(IGridmere* table, const GridArea& area) override;
    void MoveToTable(const UIDRef&, const UIDRef&) override {}
    size_t CellCount() const { return m_cells.size(); }

private:
    GridSpan m_span;
    // Each cell's text with its styles and overrides, relative to the block,
    // in cell order.
    std::vector<std::pair<GridAddress, std::shared_ptr<const CopiedText>>> m_cells;
};

// CellsAdded's record: Undo removes the cells it added (keeping the record
// that removal gave), Redo undoes that record.
class CellsAddedUndoer final : public LeafUndoer {
public:
    CellsAddedUndoer(const UIDRef& store, const GridArea& area) : m_store(store), m_area(area) {}
    void Undo() override;
    void Redo() override;

private:
    UIDRef m_store;
    GridArea m_area;
    std::unique_ptr<Undoer> m_owned;
};

// CellsRemoved's record: Undo pastes the cut text back, Redo cuts it again.
class CellsRemovedUndoer final : public LeafUndoer {
public:
    CellsRemovedUndoer(const UIDRef& store, std::unique_ptr<CellTextCutBlock> block, const GridArea& area)
        : m_store(store), m_block(std::move(block)), m_area(area)
    {
    }
    void Undo() override;
    void Redo() override;

private:
    UIDRef m_store;
    std::unique_ptr<CellTextCutBlock> m_block;
    GridArea m_area;
};

// The contents removed while the table's text stays in its story.
class ContentsRemovedUndoer final : public LeafUndoer {
public:
    ContentsRemovedUndoer(const UIDRef& store, const GridArea& area) : m_store(store), m_area(area) {}
    void Undo() override;
    void Redo() override;

private:
    UIDRef m_store;
    GridArea m_area;
};

// A run of direct story edits (ClearText) as one record.
class StoryEditsUndoer final : public LeafUndoer {
public:
    explicit StoryEditsUndoer(std::unique_ptr<Compound_Undo> edits) : m_edits(std::move(edits)) {}
    void Undo() override { m_edits->Undo(); }
    void Redo() override { m_edits->Redo(); }

private:
    std::unique_ptr<Compound_Undo> m_edits;
};

// A merge's text: the further cells' texts moved into the anchor.
class MergeTextUndoer final : public LeafUndoer {
public:
    struct Move {
        int32_t position = 0;
        int32_t length = 0;
    };
    MergeTextUndoer(const UIDRef& table, const GridArea& area) : m_table(table), m_area(area) {}
    // The merge's text step (recording the moves the first time).
    void Run(IGridmere* table);
    void Undo() override;
    void Redo() override;

private:
    UIDRef m_table;
    GridArea m_area;
    std::vector<Move> m_moves;
    std::unique_ptr<UndeleteInfo> m_leadingReturn;
    bool m_recording = true;
};

} // namespace gridmere
