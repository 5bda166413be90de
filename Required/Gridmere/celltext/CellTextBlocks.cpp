/*
 * Moves cell text between a table's story and blocks or undo records. Every operation builds a
 * fresh CellTextLocator for its positions, so ranges are read from the story as it stands at that
 * moment. Cutting deletes one stretch per row and pasting undeletes it, while copying keeps a text
 * per cell and later builds new threads from it. The undo records hold such a block, another
 * record or a list of moves, and they swap state between Undo and Redo, so the two must alternate.
 * Contents are added before text goes back, and text is cut before contents are removed.
 */
#include "Required/Gridmere/celltext/CellTextBlocks.h"

#include "Required/Gridmere/celltext/CellTextLocator.h"
#include "Required/Gridmere/celltext/ITableCellText.h"
#include "Required/Gridmere/grid/ITableCellStore.h"
#include "Required/Gridmere/grid/ITableStoryThread.h"
#include "Required/Gridmere/grid/ITableThreadOrder.h"

namespace gridmere {

namespace {

// Stops at the first cell with a valid content type. A table without a cell store counts as having
// no content.
bool AnyContent(IGridmere* table, const GridArea& area)
{
    InterfacePtr<ITableCellStore> store(table, ITableCellStore::kDefaultIID);
    if (!store)
        return false;
    for (auto it = table->BeginCells(area), end = table->EndCells(area); it != end; ++it) {
        ClassID type = kInvalidClass;
        store->GetCellType(type, *it);
        if (type != kInvalidClass)
            return true;
    }
    return false;
}

InterfacePtr<ITableCellText> CellText(const UIDRef& store)
{
    return InterfacePtr<ITableCellText>(store, ITableCellText::kDefaultIID);
}

// The way from a store back to its table leads through the store's story thread interface; the
// result is null when the store doesn't have one, and callers test for that.
InterfacePtr<IGridmere> TableOf(const UIDRef& store)
{
    InterfacePtr<ITableStoryThread> thread(store, ITableStoryThread::kDefaultIID);
    return InterfacePtr<IGridmere>(thread ? thread->QueryGridmere() : nullptr);
}

// One character long: the return that closes a cell's thread. A new thread starts out as just
// this, and a merge puts one between joined texts.
const WideString kReturn(std::u16string(1, kParagraphEnd));

} // namespace

// An area without any content is left alone even if its text still lies in the story. Removing
// contents alone leaves text behind in this way, and cutting that text here would take what was
// meant to stay.
CellTextCutBlock::CellTextCutBlock(IGridmere* table, const GridArea& area) : m_area(area)
{
    if (!table || area.IsEmpty() || !AnyContent(table, area))
        return;
    CellTextLocator where(table);
    if (!where.IsValid())
        return;
    m_rows.resize(size_t(area.Rows()));
    // Zero stays for positions that are no anchor or have no thread, so a covered part of a merged
    // cell reads 0.
    m_lengths.assign(size_t(area.Rows()) * size_t(area.Cols()), 0);
    // From the last row up: a row's deletion leaves the rows above in place.
    for (int32_t r = area.bottomRow - 1; r >= area.topRow; --r) {
        const GridArea row{r, area.leftCol, r + 1, area.rightCol};
        int32_t start = -1, end = -1;
        for (int32_t c = area.leftCol; c < area.rightCol; ++c) {
            const GridAddress at{r, c};
            RangeData t;
            if (!table->IsAnchor(at) || !row.Contains(at) || !where.HasThread(at, &t))
                continue;
            // Row-major index within the area: in an area two columns wide starting at (1, 0),
            // cell (2, 1) lands at 1 * 2 + 1 = 3.
            m_lengths[size_t(r - area.topRow) * size_t(area.Cols()) + size_t(c - area.leftCol)] = t.Length();
            // The row's cells are gathered into one range, so a single delete takes them all. With
            // "ab" and its return at 16 to 19 and an empty cell at 19 to 20, the row is cut as
            // start 16, length 4.
            start = start < 0 ? t.start : std::min(start, t.start);
            end = std::max(end, t.end);
        }
        Row& record = m_rows[size_t(r - area.topRow)];
        if (start < 0 || end <= start)
            continue; // a row without cells: an empty record
        where.Story()->Delete(start, end - start, &record.info);
        if (record.info) {
            record.info->CommitDelete();
            record.length = end - start;
        }
    }
}

bool CellTextCutBlock::HasText() const
{
    for (const Row& r : m_rows)
        if (r.info)
            return true;
    return false;
}

bool CellTextCutBlock::RowHasText(int32_t row) const
{
    return row >= 0 && row < int32_t(m_rows.size()) && m_rows[size_t(row)].info;
}

// Consumes the block row by row: a row that went back gives up its undelete info, so a second
// Paste can't insert it again, while a row the story refused keeps its info.
void CellTextCutBlock::Paste(IGridmere* table, const GridAddress& at)
{
    if (!table || m_area.IsEmpty())
        return;
    const GridArea target{at.row, at.col, at.row + m_area.Rows(), at.col + m_area.Cols()};
    InterfacePtr<ITableCellText> text(InterfacePtr<IZelUnknown>(table->QueryTextCellStore()),
                                      ITableCellText::kDefaultIID);
    if (!text)
        return;
    // Only contents are asked for here, because the characters come from the block itself. No
    // record is requested, since the caller's own record covers the paste.
    text->CellsAdded(target, ITableCellText::kContents, ITableCellText::kFromAbove, UndoerRequest::kNotRequired);
    if (!HasText())
        return;
    CellTextLocator where(table);
    if (!where.IsValid())
        return;
    // Top to bottom matters: each index is looked up after the rows above are back, so a row finds
    // the one just restored as its predecessor. If the cell before ends at 16, a row of length 4
    // fills 16 to 20 and the next row goes in at 20.
    for (int32_t i = 0; i < int32_t(m_rows.size()); ++i) {
        Row& row = m_rows[size_t(i)];
        if (!row.info)
            continue;
        const int32_t index = where.GetInsertionIndex({at.row + i, at.col}, nullptr);
        if (where.Story()->Undelete(index, row.info.get(), row.length))
            row.info.reset();
    }
}

CellTextCopyBlock::CellTextCopyBlock(IGridmere* table, const GridArea& area) : m_span{area.Rows(), area.Cols()}
{
    if (!table || area.IsEmpty())
        return;
    CellTextLocator where(table);
    if (!where.IsValid())
        return;
    for (auto it = table->BeginCells(area), end = table->EndCells(area); it != end; ++it) {
        RangeData r;
        // A cell without a thread leaves no entry, and PutInto then gives its counterpart a lone
        // return.
        if (!where.HasThread(*it, &r))
            continue;
        std::shared_ptr<const CopiedText> text(where.Story()->Copy(r.start, r.Length()));
        if (text)
            m_cells.emplace_back(GridAddress{it->row - area.topRow, it->col - area.leftCol}, std::move(text));
    }
}

// Only the corner of the given area counts; the size comes from the copied block. A block of 1 row
// by 2 columns put at (2, 0) fills rows 2 to 3 and columns 0 to 2, ends excluded.
void CellTextCopyBlock::PutInto(IGridmere* table, const GridArea& area)
{
    InterfacePtr<ITableCellText> text(InterfacePtr<IZelUnknown>(table ? table->QueryTextCellStore() : nullptr),
                                      ITableCellText::kDefaultIID);
    if (!text)
        return;
    const GridArea target{area.topRow, area.leftCol, area.topRow + m_span.rows, area.leftCol + m_span.cols};
    text->CellsAdded(target, ITableCellText::kContents, ITableCellText::kNoNeighbour, UndoerRequest::kNotRequired);
    CellTextLocator where(table);
    if (!where.IsValid())
        return;
    // Walks the copied cells alongside the target's cells. Both run in row-major order, so this
    // position only moves forward, and copied cells with no counterpart in the target are passed
    // over.
    size_t next = 0;
    CellTextInsertCache cache;
    for (auto it = table->BeginCells(target), end = table->EndCells(target); it != end; ++it) {
        const GridAddress relative{it->row - target.topRow, it->col - target.leftCol};
        while (next < m_cells.size() && (m_cells[next].first.row < relative.row ||
                                         (m_cells[next].first.row == relative.row && m_cells[next].first.col < relative.col)))
            ++next;
        const bool copied = next < m_cells.size() && m_cells[next].first == relative;
        // A cell that already has a thread keeps it untouched, and the copied text for that cell
        // is not used.
        if (where.HasThread(*it))
            continue;
        const int32_t index = where.GetInsertionIndex(*it, &cache);
        ITextModel* story = where.Story();
        if (!story->InsertStoryThread(where.TableUID(), table->GetGridID(*it), index, kReturn))
            continue;
        // Holds for a cell without copied text and for a paste that fails: the thread is then the
        // return alone.
        int32_t length = kReturn.Length();
        // The host's text engine learns from the table's thread order that
        // text was pasted into it: cleared before the copied text goes in.
        if (copied)
            if (InterfacePtr<ITableThreadOrder> order{table, ITableThreadOrder::kDefaultIID})
                order->SetFlag(kFalse);
        // The copied text goes into the new thread before its return, with
        // its styles and overrides; then the return goes, so the cell holds
        // the copied text alone (which ends with its own return).
        if (copied && story->Paste(index, *m_cells[next].second)) {
            // The paste pushed the thread's first return behind the copied text. For "bc" with its
            // own return pasted at 23, the length is 3, so the extra return sits at 26 and is
            // deleted, leaving 23 to 26.
            length = m_cells[next].second->Length();
            story->Delete(index + length, kReturn.Length());
        }
        // Lets the next cell go in right at this thread's end without another story lookup. It
        // must be set after the extra return is gone, or the end would be one too far.
        cache = {*it, {index, index + length, 0}, true};
    }
}

// ---- undo records -------------------------------------------------------------

void CellsAddedUndoer::Undo()
{
    // From the second Undo on, the removal record is replayed rather than made anew, so it keeps
    // matching the cells that Redo brings back.
    if (m_owned)
        return m_owned->Redo();
    InterfacePtr<ITableStoryThread> store(m_store, ITableStoryThread::kDefaultIID);
    if (!store)
        return;
    SingleUndoerRequest request;
    store->CellsRemoved(m_area, request);
    m_owned = request.OrphanUndoer();
}

void CellsAddedUndoer::Redo()
{
    if (m_owned)
        m_owned->Undo();
}

// A held block means the text is out of the story; an empty pointer means it is back. Undo and
// Redo both test this, so calling either twice in a row does nothing the second time.
void CellsRemovedUndoer::Undo()
{
    InterfacePtr<IGridmere> table = TableOf(m_store);
    if (!table || !m_block)
        return;
    m_block->Paste(table, {m_area.topRow, m_area.leftCol});
    m_block.reset();
}

void CellsRemovedUndoer::Redo()
{
    InterfacePtr<IGridmere> table = TableOf(m_store);
    InterfacePtr<ITableCellText> text = CellText(m_store);
    if (!table || !text || m_block)
        return;
    // The cut has to come before the contents are removed, because the block takes nothing from an
    // area whose cells have no content.
    m_block = std::make_unique<CellTextCutBlock>(table, m_area);
    text->CellsRemoved(m_area, ITableCellText::kContents, UndoerRequest::kNotRequired);
}

void ContentsRemovedUndoer::Undo()
{
    if (InterfacePtr<ITableCellText> text = CellText(m_store))
        text->CellsAdded(m_area, ITableCellText::kContents, ITableCellText::kFromAbove, UndoerRequest::kNotRequired);
}

void ContentsRemovedUndoer::Redo()
{
    if (InterfacePtr<ITableCellText> text = CellText(m_store))
        text->CellsRemoved(m_area, ITableCellText::kContents, UndoerRequest::kNotRequired);
}

// The further cells' texts go, each after a return of its own, to the end
// of the anchor's text (before its final return); an anchor that was empty
// loses its leading return.
void MergeTextUndoer::Run(IGridmere* table)
{
    CellTextLocator where(table);
    const GridAddress anchor{m_area.topRow, m_area.leftCol};
    RangeData before;
    if (!where.IsValid() || !where.HasThread(anchor, &before))
        return;
    ITextModel* story = where.Story();
    bool first = true;
    for (auto it = table->BeginCells(m_area), end = table->EndCells(m_area); it != end; ++it) {
        if (first) {
            first = false;
            continue;
        }
        RangeData now, cell;
        where.HasThread(anchor, &now);
        if (!where.HasThread(*it, &cell) || cell.Length() < 2) {
            // A move of length 0 still gets an entry, so there is one per further cell and Undo
            // can pair cells and moves from the back.
            if (m_recording)
                m_moves.push_back({now.end - 1, 0});
            continue;
        }
        // Take an anchor "a" with its return at 14 to 16 and a next cell "xy" with its return at
        // 16 to 19. The new return goes in at 15, which shifts the cell to 17; hence cell.start +
        // 1 below. Its two characters are deleted, its return stays, and they come back at 16,
        // between the anchor's two returns. The recorded move is position 16, length 2.
        story->Insert(now.end - 1, kReturn);
        std::unique_ptr<UndeleteInfo> moved;
        const int32_t length = cell.Length() - 1;
        story->Delete(cell.start + 1, length, &moved);
        if (moved)
            story->Undelete(now.end, moved.get(), length);
        if (m_recording)
            m_moves.push_back({now.end, length});
    }
    RangeData after;
    // An anchor that held only its return now begins with an empty paragraph if text was moved in.
    // That return is deleted and kept for Undo.
    if (before.Length() == 1 && where.HasThread(anchor, &after) && after.Length() > 1)
        story->Delete(after.start, 1, &m_leadingReturn);
    // Redo runs the same steps again and must not add a second set of moves.
    m_recording = false;
}

void MergeTextUndoer::Undo()
{
    InterfacePtr<IGridmere> table(m_table, IGridmere::kDefaultIID);
    CellTextLocator where(table);
    if (!where.IsValid())
        return;
    ITextModel* story = where.Story();
    const GridAddress anchor{m_area.topRow, m_area.leftCol};
    // The leading return goes back first, because the recorded positions were taken while it was
    // still in the text.
    if (m_leadingReturn) {
        story->Undelete(where.GetTextStart(anchor), m_leadingReturn.get(), 1);
        m_leadingReturn.reset();
    }
    std::vector<GridAddress> cells;
    for (auto it = table->BeginCells(m_area), end = table->EndCells(m_area); it != end; ++it)
        cells.push_back(*it);
    size_t move = m_moves.size();
    // Last move first: each position was taken with the earlier moves done and the later ones not.
    // The loop stops at index 1, as cell 0 is the anchor.
    for (size_t i = cells.size(); i-- > 1 && move > 0;) {
        const Move m = m_moves[--move];
        RangeData cell;
        if (m.length <= 0 || !where.HasThread(cells[i], &cell))
            continue;
        std::unique_ptr<UndeleteInfo> moved;
        // Reversing position 16, length 2, with the emptied cell at 19: the delete moves that cell
        // to 17, which is 19 - 2, so the text goes back in front of its return. The separating
        // return at 15 is then removed.
        story->Delete(m.position, m.length, &moved);
        if (moved)
            story->Undelete(cell.start - m.length, moved.get(), m.length);
        story->Delete(m.position - 1, 1);
    }
}

void MergeTextUndoer::Redo()
{
    InterfacePtr<IGridmere> table(m_table, IGridmere::kDefaultIID);
    if (table)
        Run(table);
}

} // namespace gridmere
