// The table's text cell store (class 0xb665): the cells' text in the story
// that holds the table, added, removed, merged, cleared and set as the grid
// and the commands change the cells. See CellTextLocator.h for where each
// cell's text lies; this file keeps it there.
#include "Platform/Public/IAttributeStrand.h"
#include "Platform/Public/ITextFocus.h"
#include "Platform/Public/ICmdUtils.h"
#include "Platform/Public/ICommand.h"
#include "Platform/Public/ILinguisticUtils.h"
#include "Platform/Public/IPageItems.h"
#include "Platform/Public/IZelStream.h"
#include "Platform/Public/Utils.h"
#include "PluginFrame/ImplementationRecord.h"
#include "Required/Gridmere/GridmereIDs.h"
#include "Required/Gridmere/attributes/ITableAttr.h"
#include "Required/Gridmere/attributes/TableAttrClasses.h"
#include "Required/Gridmere/celltext/CellTextBlocks.h"
#include "Required/Gridmere/celltext/CellTextIDs.h"
#include "Required/Gridmere/celltext/CellTextLocator.h"
#include "Required/Gridmere/celltext/ITableCellText.h"
#include "Required/Gridmere/celltext/ITextCellLayoutData.h"
#include "Required/Gridmere/commands/ITableCommands.h"
#include "Required/Gridmere/frame/ITableStoryText.h"
#include "Required/Gridmere/grid/ICellContentStore.h"
#include "Required/Gridmere/grid/ITableCellStore.h"
#include "Required/Gridmere/grid/ITableStoryLink.h"
#include "Required/Gridmere/grid/ITableStoryThread.h"

#include <algorithm>
#include <cmath>

namespace gridmere {

namespace {

// The table's text is in its story unless the table says otherwise (a table
// without its story-text side keeps it there).
bool TextPresent(IGridmere* table)
{
    InterfacePtr<ITableStoryText> text(table, ITableStoryText::kDefaultIID);
    return !text || text->IsTextPresent();
}

ClassID CellType(IGridmere* table, const GridAddress& at)
{
    InterfacePtr<ITableCellStore> store(table, ITableCellStore::kDefaultIID);
    // Preset, so that a table without a cell store answers the invalid class; the comparisons with
    // the text cell class in NextTextRun and ResetLayout then simply fail.
    ClassID type = kInvalidClass;
    if (store)
        store->GetCellType(type, at);
    return type;
}

template <class F>
void ForEachAnchor(IGridmere* table, const GridArea& area, F f)
{
    // Both iterators are taken before the first call of f. An f that removes what the walk goes
    // over must not run from here; RemoveContents therefore collects the addresses first and works
    // from its own list.
    for (auto it = table->BeginCells(area), end = table->EndCells(area); it != end; ++it)
        f(*it);
}

// One return is the whole text of an empty cell, so Returns(3) is the text of three empty cells in
// a row. A negative count is raised to 0 before the cast to size_t, where it would become a huge
// length.
WideString Returns(int32_t n) { return WideString(std::u16string(size_t(std::max(n, 0)), kParagraphEnd)); }

// The styles and overrides of both strands at `from`, given to [start,
// start + length).
void CopyTextAttributes(ITextModel* story, int32_t from, int32_t start, int32_t length)
{
    if (length <= 0)
        return;
    for (ClassID strand : {kParagraphStrandBoss, kCharacterStrandBoss}) {
        InterfacePtr<IAttributeStrand> runs(
            static_cast<IAttributeStrand*>(story->QueryStrand(strand, IAttributeStrand::kDefaultIID)));
        // The strands are independent: when one is missing, the attributes of the other are still
        // copied.
        if (!runs)
            continue;
        const UID style = runs->GetStyleUID(from, nullptr, nullptr);
        const AttributeBossList* overrides = runs->GetOverrides(from);
        // Copied by value before anything is applied, because the pointer leads to the strand's
        // own list and the two calls below change that same strand.
        const AttributeBossList copy = overrides ? *overrides : AttributeBossList();
        // The style goes on first and the overrides on top of it. Without a valid style at the
        // source, the target keeps the style it has; without overrides, nothing more is applied.
        if (style != kInvalidUID)
            runs->ApplyStyle(start, length, style);
        if (copy.CountBosses() > 0)
            runs->ApplyOverrides(start, length, copy);
    }
}

// The foci (the text cursor, a selection) inside the text of cells that go
// away move to an empty range where the text stays: the table's own place
// when the whole table goes, else the start of the cell after (or before)
// the removed rows or columns, or the area's first cell.
void ReanchorFoci(IGridmere* table, const GridArea& area)
{
    CellTextLocator where(table);
    InterfacePtr<ITextFocusManager> foci(where.Story(), ITextFocusManager::kDefaultIID);
    // Without foci there is nothing to move, and the walk over the cells is saved.
    if (!where.IsValid() || !foci || foci->CountFoci() == 0 || area.IsEmpty())
        return;
    const GridArea total = table->GetTotalArea();
    // 0 is the whole table, 1 full-width rows, 2 full-height columns, 3 some other block. In a
    // table of 4 rows and 3 columns the area of rows 1 and 2 over columns 0 to 2 (top 1, left 0,
    // bottom 3, right 3) gives 1.
    const int kind = area == total ? 0 : area.leftCol == 0 && area.rightCol == total.rightCol ? 1
                                         : area.topRow == 0 && area.bottomRow == total.bottomRow ? 2 : 3;
    // Bottom and right are exclusive, so they already name the first row or column after the area.
    // Of 4 rows, removing rows 1 and 2 (top 1, bottom 3) gives row 3; removing rows 2 and 3 (top
    // 2, bottom 4) has nothing after it and gives row 1. For kinds 0 and 3 these two values are
    // not used.
    const int32_t targetRow = area.bottomRow < total.bottomRow ? area.bottomRow : area.topRow - 1;
    const int32_t targetColumn = area.rightCol < total.rightCol ? area.rightCol : area.leftCol - 1;
    InterfacePtr<ITableStoryLink> link(table, ITableStoryLink::kDefaultIID);
    ForEachAnchor(table, area, [&](const GridAddress& at) {
        RangeData cell;
        // A cell without a thread has no range a focus could lie in.
        if (!where.HasThread(at, &cell) || cell.start < 1)
            return;
        for (int32_t n = 0; n < foci->CountFoci(); ++n) {
            InterfacePtr<ITextFocus> focus(foci->QueryNthFocus(n));
            // A focus that can't be had gets a range starting at -1, which the test below turns
            // down for any cell that got this far.
            const RangeData r = focus ? focus->GetRange() : RangeData{-1, -1, 0};
            // An empty range, a cursor, counts as one character wide, so that it belongs to the
            // cell whose character follows it. For a cell at [8, 11) a cursor at 10 is tested as
            // [10, 11) and is inside; one at 11 belongs to the next cell.
            const int32_t end = r.end == r.start ? r.start + 1 : r.end;
            // Only a focus that lies wholly inside this one cell is moved; one that reaches over
            // the cell's end stays as it is.
            if (r.start < cell.start || r.start >= cell.end || end <= cell.start || end > cell.end)
                continue;
            // Stays -1 when no place is found; the focus is then left where it was.
            int32_t p = -1;
            if (kind == 0) {
                p = link ? link->GetTextIndex() : -1;
            } else {
                // For rows the column is kept and for columns the row, so the cursor lands
                // straight below or above, or beside, its old cell. The target may be covered by a
                // merged cell, hence the step to its anchor, which is the cell that has the text.
                const GridAddress target = kind == 1 ? GridAddress{targetRow, at.col}
                                           : kind == 2 ? GridAddress{at.row, targetColumn}
                                                       : GridAddress{area.topRow, area.leftCol};
                if (table->IsValidAddress(target))
                    p = where.GetTextStart(table->GetAnchor(target));
            }
            if (p >= 0)
                foci->SetFocusRange(n, {p, p, 0}, kTrue);
        }
    });
}

// The only state kept is the table's UID. The calls look the table up again and build a new
// locator, since the places of the cells in the story shift with every edit of its text.
class CTableCellText final : public CZelImplementation<ITableCellText> {
public:
    explicit CTableCellText(IZelUnknown* boss) : CZelImplementation(boss) {}

    void CellsAdded(const GridArea& area, int32_t kind, int32_t direction, UndoerRequest& undo) override
    {
        // Handed over before the early returns, so a caller that wants an undo gets an undoer even
        // when the call then finds nothing to add.
        if (undo.IsUndoWanted())
            undo.TakeUndoer(std::make_unique<CellsAddedUndoer>(::GetUIDRef(this), area));
        InterfacePtr<IGridmere> table = Table();
        if (!table || area.IsEmpty())
            return;
        CellTextLocator where(table);
        const bool withText = kind == kText || kind == kContentsAndText;
        // Cells over the full width lie in one unbroken stretch of the story, so their text can go
        // in as a block after the loop. New columns are scattered between existing cells and are
        // inserted one at a time inside it.
        const bool wholeRows = withText && area.leftCol == 0 && area.rightCol == where.Columns();
        const bool handled = withText && TextPresent(table) && where.IsValid();
        InterfacePtr<ICellContentStore> contents(table, ICellContentStore::kDefaultIID);
        CellTextInsertCache cache;
        std::vector<GridID> ids;
        ForEachAnchor(table, area, [&](const GridAddress& at) {
            // For kText no content is created; the cells are then expected to have theirs.
            if ((kind == kContents || kind == kContentsAndText) && contents)
                contents->CreateCellContent(kTextCellContentBoss, at);
            if (wholeRows) {
                // The order of this list decides which return becomes which cell's text further
                // down, so it must stay the order of the cells.
                ids.push_back(table->GetGridID(at));
            } else if (handled) {
                // The index is asked for anew for each cell, as the insertion before it has moved
                // the text behind it by one character.
                const int32_t index = where.GetInsertionIndex(at, &cache);
                where.Story()->InsertStoryThread(where.TableUID(), table->GetGridID(at), index, Returns(1));
                // Remembers the thread just inserted, one return at index, as the starting point
                // for the next cell's search.
                cache = {at, {index, index + 1, 0}, true};
            }
        });
        // The ids can be empty when the area has no anchors; front() below needs at least one.
        if (wholeRows && where.IsValid() && !ids.empty()) {
            const int32_t n = int32_t(ids.size());
            // When the area is the whole table there is no cell before it to go by, so the table's
            // text start is used. With 6 cells and index 100, the first cell's thread takes 100 to
            // 105; handing on from 101 with five lengths of 1 gives the second cell 101 and the
            // sixth 105.
            const int32_t index = area == table->GetTotalArea() ? where.GetTableTextStart()
                                                                : where.GetInsertionIndex({area.topRow, 0}, nullptr);
            // One thread of n returns, then each return after the first
            // handed on to the next cell: a log-time split, not n inserts.
            if (where.Story()->InsertStoryThread(where.TableUID(), ids.front(), index, Returns(n)) && n > 1)
                where.Story()->HandOnThreadKeys(where.TableUID(), index + 1,
                                                std::vector<int32_t>(ids.begin() + 1, ids.end()),
                                                std::vector<int32_t>(size_t(n - 1), 1));
        }
        // Comes last because it reads the ranges of the new cells' threads, which must be in the
        // story by then.
        if (handled)
            TakeNeighbourAttributes(table, where, area, direction);
    }

    // Which way the removal goes depends on whether the text is in the story and whether an undo
    // is wanted. With an undo, the text is left to the cut block and only the contents are removed
    // here; without one, RemoveContents takes the threads out together with the contents.
    void CellsRemoved(const GridArea& area, int32_t kind, UndoerRequest& undo) override
    {
        InterfacePtr<IGridmere> table = Table();
        if (!table)
            return;
        const bool withText = kind == kText || kind == kContentsAndText;
        if (withText && !TextPresent(table)) {
            // There is no text to take out of the story, so removing only the text does nothing. A
            // wanted undo still gets an undoer, one that has nothing to do.
            if (kind == kText) {
                if (undo.IsUndoWanted())
                    undo.TakeUndoer(std::make_unique<NullUndoer>());
                return;
            }
            if (undo.IsUndoWanted())
                undo.TakeUndoer(std::make_unique<ContentsRemovedUndoer>(::GetUIDRef(this), area));
            return RemoveContents(table, area, kContents);
        }
        // Must come before the removal: the foci are matched against the cells' ranges, and those
        // can't be found any more once the threads are gone.
        if (withText)
            ReanchorFoci(table, area);
        if (undo.IsUndoWanted()) {
            // The block is built while the cells still have their contents and text.
            // RemoveContents is then called with kContents so that it leaves the threads alone.
            auto block = std::make_unique<CellTextCutBlock>(table, area);
            undo.TakeUndoer(std::make_unique<CellsRemovedUndoer>(::GetUIDRef(this), std::move(block), area));
            return RemoveContents(table, area, kContents);
        }
        RemoveContents(table, area, kind);
    }

    // The length includes the final return, so an empty cell has 1 and a cell with a single letter
    // has 2. The walk stops at the first cell with text.
    bool16 AreaHasText(const GridArea& area) override
    {
        InterfacePtr<IGridmere> table = Table();
        if (!table)
            return kFalse;
        CellTextLocator where(table);
        bool found = false;
        for (auto it = table->BeginCells(area), end = table->EndCells(area); !found && it != end; ++it)
            found = where.GetTextLength(*it) >= 2;
        return found ? kTrue : kFalse;
    }

    void ClearText(const GridArea& area, UndoerRequest& undo) override
    {
        InterfacePtr<IGridmere> table = Table();
        if (!table)
            return;
        CellTextLocator where(table);
        auto edits = std::make_unique<Compound_Undo>();
        ForEachAnchor(table, area, [&](const GridAddress& at) {
            RangeData r;
            // A cell with only its return is already clear, and a cell without a thread has
            // nothing to clear.
            if (!where.HasThread(at, &r) || r.Length() < 2)
                return;
            // The final return stays, as a cell's thread needs at least that one character. For a
            // cell at [40, 46) five characters are deleted from 40 and the return is left at 40.
            // The next cell's range is read only after this, so it takes the shift into account.
            std::unique_ptr<UndoInfo> info = where.Story()->Delete(r.start, r.Length() - 1);
            if (undo.IsUndoWanted())
                edits->AddUndoInfo(std::move(info));
        });
        // The deletions are gathered into one undoer for the whole call, in the order they were
        // made; each one's positions hold only for the story as it was at that moment.
        if (undo.IsUndoWanted())
            undo.TakeUndoer(std::make_unique<StoryEditsUndoer>(std::move(edits)));
    }

    void SetTable(UID table) override
    {
        // Setting the same table again must not mark the object changed.
        if (table == m_table)
            return;
        m_table = table;
        ZelUnknownDirty(kTableCellTextImpl);
    }

    int32_t FillFromText(const GridArea& area, const UIDRef& source, const std::vector<RangeData>& ranges) override
    {
        // The source text becomes the cells' threads where it lies: the
        // cells get contents, the first range's text gets a thread of the
        // first cell, and the threads of the others are handed on from it.
        InterfacePtr<IGridmere> table = Table();
        // Nothing to fill is no error and answers 0; the failures below answer 1.
        if (!table || ranges.empty())
            return 0;
        CellTextLocator where(table);
        if (!where.IsValid())
            return 1;
        InterfacePtr<ICellContentStore> contents(table, ICellContentStore::kDefaultIID);
        std::vector<int32_t> ids;
        ForEachAnchor(table, area, [&](const GridAddress& at) {
            if (contents)
                contents->CreateCellContent(kTextCellContentBoss, at);
            ids.push_back(table->GetGridID(at));
        });
        // Each range needs a cell to go to. The contents created above stay when this fails.
        if (ids.size() < ranges.size())
            return 1;
        const int32_t start = where.GetTableTextStart();
        const int32_t first = ranges.front().start;
        // Works only because the ranges follow one another without gaps: everything from the first
        // start to the last end is taken as one piece of text.
        const int32_t length = ranges.back().end - first;
        WideString text;
        where.Story()->GetText(first, length, &text);
        if (text.IsEmpty() || !where.Story()->InsertStoryThread(where.TableUID(), ids.front(), start, text))
            return 1;
        // The source is before the table's text: it moves by the deletion.
        const int32_t from = first < start ? first : first + length;
        where.Story()->Delete(from, length);
        // Where the second cell's text begins. With ranges [10, 14) and [14, 20) and the table's
        // text at 50, ten characters go in at 50 and the ten at 10 are deleted, so the thread now
        // starts at 40 and this is 44. With the source behind the table's text, its deletion moves
        // nothing before it and this is 54.
        const int32_t at = (first < start ? start - length : start) + ranges.front().Length();
        std::vector<int32_t> keys, lengths;
        // Starts at 1 because the first cell keeps the front part of the thread; the others take
        // their lengths from it in turn.
        for (size_t i = 1; i < ranges.size(); ++i) {
            keys.push_back(ids[i]);
            lengths.push_back(ranges[i].Length());
        }
        // With one range the first cell already has the whole text and there is nothing to hand
        // on.
        if (!keys.empty() && !where.Story()->HandOnThreadKeys(where.TableUID(), at, keys, lengths))
            return 1;
        return 0;
    }

    void MergeCells(const GridArea& area, UndoerRequest& undo) override
    {
        InterfacePtr<IGridmere> table = Table();
        if (!table)
            return;
        // The same object does the merge and can take it back. It is run in any case and handed
        // over only when an undo is wanted; otherwise it goes at the end of the call.
        auto record = std::make_unique<MergeTextUndoer>(::GetUIDRef(table.get()), area);
        record->Run(table);
        // The two areas together are the merged area without its first cell. For top 2, left 1,
        // bottom 4, right 3 they are row 3 over columns 1 and 2, then row 2 at column 2 alone.
        if (area.Rows() > 1)
            ReanchorFoci(table, {area.topRow + 1, area.leftCol, area.bottomRow, area.rightCol});
        if (area.Cols() > 1)
            ReanchorFoci(table, {area.topRow, area.leftCol + 1, area.topRow + 1, area.rightCol});
        if (undo.IsUndoWanted())
            undo.TakeUndoer(std::move(record));
    }

    // Meant to be called in a loop with the same area until it answers 0, as ScaleText does. The
    // area is used up on the way, so the caller passes a copy if it still needs it.
    int32_t NextTextRun(GridArea& area, int32_t& start) override
    {
        start = -1;
        InterfacePtr<IGridmere> table = Table();
        if (!table || area.IsEmpty())
            return 0;
        CellTextLocator where(table);
        const ClassID mine = kTextCellStoryThreadBoss;
        GridAddress first = kBadGridAddress, last = kBadGridAddress;
        // Over the full width nothing foreign can lie between the area's cells, so the stretch
        // runs from the first text cell to the last, and only these two are looked for, one from
        // each end.
        if (area.leftCol == 0 && area.rightCol == where.Columns()) {
            for (auto it = table->BeginCells(area), end = table->EndCells(area); it != end; ++it)
                if (CellType(table, *it) == mine) {
                    first = *it;
                    break;
                }
            if (first == kBadGridAddress)
                return 0;
            // Walks backwards: here end holds the area's first position and it starts past the
            // last cell, so it must be decremented before it is read.
            for (GridmereCellIterator end = table->BeginCells(area), it = table->EndCells(area); it != end;) {
                --it;
                if (CellType(table, *it) == mine) {
                    last = *it;
                    break;
                }
            }
        } else {
            // Goes over the full rows, not just the area, because text cells outside the area
            // interrupt the stretch. In a table of 3 text columns with an area over columns 0 and
            // 1, the cell in column 2 ends the stretch after each row, and the next call goes on
            // with the row below.
            const GridArea rows{area.topRow, 0, area.bottomRow, where.Columns()};
            for (auto it = table->BeginCells(rows), end = table->EndCells(rows); it != end; ++it) {
                // Cells of other types don't end the stretch.
                if (CellType(table, *it) != mine)
                    continue;
                const bool inside = area.Contains(*it);
                if (first == kBadGridAddress) {
                    if (inside)
                        first = last = *it;
                } else if (inside) {
                    last = *it;
                } else {
                    break;
                }
            }
            if (first == kBadGridAddress)
                return 0;
        }
        RangeData a, b;
        if (!where.HasThread(first, &a))
            return 0;
        // The last cell's end closes the stretch; when it is the first cell itself, or has no
        // thread, the first cell's own end is used.
        const int32_t end = !(last == first) && where.HasThread(last, &b) ? b.end : a.end;
        // The next call starts below the last cell found. Once the top reaches the bottom, the
        // area is empty and the call answers 0.
        area.topRow = last.row + 1;
        start = a.start;
        return end - a.start;
    }

    int32_t SetCellText(const GridAddress& at, const WideString& text, int32_t direct) override
    {
        InterfacePtr<IGridmere> table = Table();
        if (!table)
            return 1;
        CellTextLocator where(table);
        RangeData r;
        // An address covered by a merged cell is taken to its anchor, so the merged cell's text is
        // set.
        if (!where.HasThread(table->GetAnchor(at), &r))
            return 1;
        // The characters before the final return: a cell of length 5 has 4 replaced, an empty cell
        // 0.
        const int32_t count = r.Length() < 2 ? 0 : r.Length() - 1;
        if (direct != 0) {
            where.Story()->Replace(r.start, count, text);
            return 0;
        }
        // An empty cell has nothing to replace, so the text is inserted in front of its return.
        InterfacePtr<ICommand> cmd(count == 0 ? where.Story()->CreateInsertCmd(r.start, text)
                                              : where.Story()->CreateReplaceCmd(r.start, count, text));
        Utils<ICmdUtils> cmds;
        // Also 1 when no command could be made.
        return cmd && cmds ? cmds->ProcessCommand(cmd) : 1;
    }

    void ResetLayout() override
    {
        InterfacePtr<IGridmere> table = Table();
        if (!table)
            return;
        InterfacePtr<ICellContentStore> contents(table, ICellContentStore::kDefaultIID);
        ForEachAnchor(table, table->GetTotalArea(), [&](const GridAddress& at) {
            if (CellType(table, at) != kTextCellStoryThreadBoss || !contents)
                return;
            InterfacePtr<ITableCellContent> content(contents->QueryCellContent(at));
            // From the last parcel to the first, so that a removal does not shift the index of the
            // ones still to go.
            if (InterfacePtr<ITextCellLayoutData> data{content, ITextCellLayoutData::kDefaultIID})
                for (int32_t i = data->GetParcelCount() - 1; i >= 0; --i)
                    data->RemoveParcel(i);
        });
    }

    // The same call serves reading and writing. The table's UID is the object's whole stored data,
    // so a change here changes the stored form.
    void ReadWrite(IZelStream* s, ImplementationID) { s->XferReference(m_table); }

private:
    // Looked up by UID in the database of this object. It can come back null, for instance before
    // SetTable, so callers must test it.
    InterfacePtr<IGridmere> Table()
    {
        return InterfacePtr<IGridmere>(::GetDataBase(this), m_table, IGridmere::kDefaultIID);
    }

    void RemoveContents(IGridmere* table, const GridArea& area, int32_t kind)
    {
        CellTextLocator where(table);
        InterfacePtr<ICellContentStore> contents(table, ICellContentStore::kDefaultIID);
        if (!contents)
            return;
        // Collected first, as the loop below removes what an iteration over the cells would be
        // walking on.
        std::vector<GridAddress> cells;
        ForEachAnchor(table, area, [&](const GridAddress& at) { cells.push_back(at); });
        for (const GridAddress& at : cells) {
            InterfacePtr<ITableCellContent> content(contents->QueryCellContent(at));
            // Cells without a content are passed over, their thread included.
            if (!content)
                continue;
            if ((kind == kText || kind == kContentsAndText) && where.IsValid())
                where.Story()->RemoveStoryThread(where.TableUID(), table->GetGridID(at));
            contents->RemoveCellContent(at);
        }
    }

    // New cells' text takes the paragraph and character attributes of the
    // neighbour the direction names: the last character (its return) of the
    // cell beside a new column's cell, the same column's cell of the row
    // above or below a new row.
    void TakeNeighbourAttributes(IGridmere* table, CellTextLocator& where, const GridArea& area, int32_t direction)
    {
        // When the whole table is new, there is no older cell to take attributes from.
        if (direction == kNoNeighbour || area == table->GetTotalArea())
            return;
        // At the table's edge the named side has no cells, so the opposite side is used. A new
        // first column with kFromLeft would look at column -1 and takes the column on its right
        // instead. The else chain turns the direction once at most, so it can't flip back.
        if (direction == kFromLeft && area.leftCol == 0)
            direction = kFromRight;
        else if (direction == kFromRight && area.rightCol >= where.Columns())
            direction = kFromLeft;
        else if (direction == kFromAbove && area.topRow == 0)
            direction = kFromBelow;
        else if (direction == kFromBelow && area.bottomRow >= where.Rows())
            direction = kFromAbove;
        // One way to find the neighbour for the whole area: left and top step back by 1, while
        // right and bottom are exclusive and already name the neighbouring column or row. The
        // other coordinate is the new cell's own.
        GridAddress (*source)(const GridArea&, const GridAddress&) = nullptr;
        switch (direction) {
        case kFromLeft:
            source = [](const GridArea& a, const GridAddress& at) { return GridAddress{at.row, a.leftCol - 1}; };
            break;
        case kFromRight:
            source = [](const GridArea& a, const GridAddress& at) { return GridAddress{at.row, a.rightCol}; };
            break;
        case kFromAbove:
            source = [](const GridArea& a, const GridAddress& at) { return GridAddress{a.topRow - 1, at.col}; };
            break;
        case kFromBelow:
            source = [](const GridArea& a, const GridAddress& at) { return GridAddress{a.bottomRow, at.col}; };
            break;
        default:
            return;
        }
        ForEachAnchor(table, area, [&](const GridAddress& at) {
            const GridAddress from = source(area, at);
            // Still needed after the turn: an area over the full width has no column on either
            // side, and its cells then keep the attributes they have.
            if (!table->IsValidAddress(from))
                return;
            RangeData s, t;
            if (!where.HasThread(table->GetAnchor(from), &s) || s.Length() < 1 || !where.HasThread(at, &t))
                return;
            // Reads at the source's final return, which even an empty cell has. For a source at
            // [20, 26) that is 25.
            CopyTextAttributes(where.Story(), s.end - 1, t.start, t.Length());
        });
    }

    UID m_table = kInvalidUID;
};

// The content store's face of the same object, as the grid and the store
// registry call it.
class CTableStoryThread final : public CZelImplementation<ITableStoryThread> {
public:
    explicit CTableStoryThread(IZelUnknown* boss) : CZelImplementation(boss) {}

    void CellsAdded(const GridArea& area, int32_t direction, UndoerRequest& undo) override
    {
        // A direction outside 1 to 4 becomes kNoNeighbour, and the new text then takes no
        // attributes from other cells.
        if (InterfacePtr<ITableCellText> text = Text())
            text->CellsAdded(area, ITableCellText::kContentsAndText, direction >= 1 && direction <= 4 ? direction : 0,
                             undo);
    }
    void CellsRemoved(const GridArea& area, UndoerRequest& undo) override
    {
        if (InterfacePtr<ITableCellText> text = Text())
            text->CellsRemoved(area, ITableCellText::kContentsAndText, undo);
    }
    void GetName(ZelString& out) override { out = ZelString("Text"); }
    ClassID GetContentType() override { return kTextCellStoryThreadBoss; }
    ImplementationID GetImplementationID() override { return kTableStoryThreadImpl; }
    void SetTable(UID table) override
    {
        if (table != m_table) {
            m_table = table;
            ZelUnknownDirty(kTableStoryThreadImpl);
        }
        // Outside the comparison on purpose of order: the text store keeps its own copy of the UID
        // and is told even when this one already had it. It does its own comparison before marking
        // itself changed.
        if (InterfacePtr<ITableCellText> text = Text())
            text->SetTable(table);
    }
    std::unique_ptr<CellContentBlock> CreateCopyBlock(const GridArea& area) override
    {
        InterfacePtr<IGridmere> table(QueryGridmere());
        return table ? std::make_unique<CellTextCopyBlock>(table, area) : nullptr;
    }
    std::unique_ptr<CellContentBlock> CreateCutBlock(const GridArea& area, bool16 keep) override
    {
        InterfacePtr<ITableCellText> text = Text();
        if (!text)
            return nullptr;
        // When nothing is to be kept, text and contents are removed together and null is answered
        // in place of a block.
        if (!keep) {
            text->CellsRemoved(area, ITableCellText::kContentsAndText, UndoerRequest::kNotRequired);
            return nullptr;
        }
        InterfacePtr<IGridmere> table(QueryGridmere());
        // As in CellsRemoved, the block is built before the contents go, and only the contents are
        // removed after it.
        auto block = std::make_unique<CellTextCutBlock>(table, area);
        text->CellsRemoved(area, ITableCellText::kContents, UndoerRequest::kNotRequired);
        return block;
    }
    bool16 AreaHasText(const GridArea& area) override
    {
        InterfacePtr<ITableCellText> text = Text();
        return text ? text->AreaHasText(area) : kFalse;
    }
    void ClearText(const GridArea& area, UndoerRequest& undo) override
    {
        if (InterfacePtr<ITableCellText> text = Text())
            text->ClearText(area, undo);
    }
    void Visit(const GridArea& area, CellContentBlock& data) override
    {
        InterfacePtr<IGridmere> table(QueryGridmere());
        // The block does the work: it puts its cells into the area of the table.
        if (table)
            data.PutInto(table, area);
    }
    IGridmere* QueryGridmere() override
    {
        // A raw pointer is answered; the callers here take it straight into an InterfacePtr, which
        // releases it.
        return static_cast<IGridmere*>(InstantiateOrNil(::GetDataBase(this), m_table, IGridmere::kDefaultIID));
    }
    void MergeCells(const GridArea& area, UndoerRequest& undo) override
    {
        if (InterfacePtr<ITableCellText> text = Text())
            text->MergeCells(area, undo);
    }
    // Scaling a table's text: each cell's text goes through the host's text
    // utility with the factors as its own text runs them. The host's x
    // factor is across the characters; a cell whose text runs at 90 or 270
    // degrees (its rotation, plus a quarter turn, one way or the other by
    // the story's direction, unless its composition is vertical) gets the
    // two factors exchanged. What grows with the text's height is then the
    // cells' space between paragraphs and their real value (the first
    // line's offset), each multiplied by the vertical factor and set on its
    // cell as a cell attribute; a zero space or a value not above zero
    // stays. Anchored items inside the text are not scaled: this host has
    // no scaling interface for them. The first error stops it.
    int32_t ScaleText(const GridArea& area, const double& xFactor, const double& yFactor, int32_t flags) override
    {
        constexpr double kTolerance = 1e-8;
        InterfacePtr<IGridmere> table(QueryGridmere());
        InterfacePtr<ITableCellStore> cells(table, ITableCellStore::kDefaultIID);
        InterfacePtr<ITableCommands> commands(table, ITableCommands::kDefaultIID);
        InterfacePtr<ITableCellText> text = Text();
        if (!table || !cells || !commands || !text)
            return 1;
        // Answers whether the cell has the attribute and leaves out untouched when it has not, so
        // a caller must preset its variable or test the answer.
        auto value = [&](const GridAddress& at, ClassID cls, double* out) {
            InterfacePtr<ITableAttrReal> attr(
                static_cast<ITableAttrReal*>(cells->QueryCellAttribute(at, cls, ITableAttrReal::kDefaultIID, nullptr)));
            if (attr)
                *out = double(attr->GetValue());
            return attr != nullptr;
        };
        auto verticalComposition = [&](const GridAddress& at) {
            InterfacePtr<ITableAttrInt32> attr(static_cast<ITableAttrInt32*>(cells->QueryCellAttribute(
                at, kTextCellVerticalCompositionAttrBoss, ITableAttrInt32::kDefaultIID, nullptr)));
            return attr && attr->GetValue() != 0;
        };
        // Collected once because two passes need them, and the second applies attributes to the
        // cells as it goes.
        std::vector<GridAddress> anchors;
        for (auto it = table->BeginCells(area), end = table->EndCells(area); it != end; ++it)
            anchors.push_back(*it);

        InterfacePtr<ITableStoryLink> link(table, ITableStoryLink::kDefaultIID);
        InterfacePtr<ITextModel> story(link ? link->QueryStoryTextModel() : nullptr);
        Utils<ITextNormalizer> normalizer;
        if (!story || !normalizer)
            return 1;
        const double quarter = TableStoryIsVertical(table) ? 90.0 : -90.0;
        const auto near = [&](double angle, double to) { return std::fabs(angle - to) < kTolerance; };
        // Items anchored in the text that show a table scale it with the
        // text, each table once (one shown by several frames, or this one).
        InterfacePtr<IStrand> owned(static_cast<IStrand*>(story->QueryStrand(kOwnedItemStrandBoss, IStrand::kDefaultIID)));
        HashedUIDSet scaledTables;
        // Entered before the loop, so that a nested table leading back to this one does not scale
        // it a second time.
        scaledTables.Add(::GetUID(table));
        IDataBase* db = ::GetDataBase(table);
        for (const GridAddress& at : anchors) {
            double rotation = 0;
            // Without a rotation attribute the preset 0 stands.
            value(at, kCellRotationAttrBoss, &rotation);
            // The angle is not brought into [0, 360): -90 and 270 both turn.
            const double angle = rotation + (verticalComposition(at) ? 0.0 : quarter);
            // For right-angled rotations from 0 to 270 and a quarter turn either way, these are
            // the angles that exchange the factors. With factors 2 and 3 and a quarter of -90, a
            // rotation of 0 gives -90, so across is 3 and up is 2; a rotation of 90 gives 0 and
            // leaves them at 2 and 3.
            const bool turned = near(angle, 90) || near(angle, -90) || near(angle, 270);
            const double across = turned ? yFactor : xFactor, up = turned ? xFactor : yFactor;
            // A copy for NextTextRun to use up.
            GridArea rest = table->GetCellArea(at);
            int32_t start = -1;
            for (int32_t n = text->NextTextRun(rest, start); n > 0; n = text->NextTextRun(rest, start)) {
                // Returns at once; the cells scaled before the error stay scaled as far as this
                // method goes.
                if (const int32_t error = normalizer->ScaleText(story, start, n, across, up, flags, nullptr))
                    return error;
                UIDList items(db);
                if (owned)
                    owned->CollectItems(start, n, &items);
                // Items without a scaler are passed over.
                for (int32_t i = 0; i < items.Length(); ++i)
                    if (InterfacePtr<ITableScaler> scaler{db, items[i], ITableScaler::kDefaultIID})
                        if (const int32_t error = scaler->ScaleTable(ZelReal(across), ZelReal(up), &scaledTables))
                            return error;
            }
        }

        // The second pass multiplies by the vertical factor alone, so with a factor of 1 no
        // attributes need to be applied.
        if (std::fabs(yFactor - 1.0) < kTolerance)
            return 0;
        for (const GridAddress& at : anchors) {
            AttributeBossList scaled;
            double v = 0;
            // Tested by its absolute value, so a negative space is scaled too, whereas the real
            // value below must be above zero. With a vertical factor of 1.5, a space of 12 becomes
            // 18 and a real value of 4 becomes 6.
            if (value(at, kTextCellMaxVJInterParaSpaceAttrBoss, &v) && std::fabs(v) >= kTolerance)
                ApplyNewTableAttr<ITableAttrReal>(scaled, kTextCellMaxVJInterParaSpaceAttrBoss, ZelReal(v * yFactor));
            if (value(at, kCellRealAttrBoss, &v) && v > kTolerance)
                ApplyNewTableAttr<ITableAttrReal>(scaled, kCellRealAttrBoss, ZelReal(v * yFactor));
            if (scaled.CountBosses() == 0)
                continue;
            // Applied cell by cell, as the new values depend on what each cell had before.
            if (const int32_t error = commands->ApplyCellAttributes(table->GetCellArea(at), &scaled))
                return error;
        }
        return 0;
    }

    void ReadWrite(IZelStream* s, ImplementationID) { s->XferReference(m_table); }

private:
    // Asks the object this one belongs to for its text store, so both faces work on the same
    // table. Callers test for null.
    InterfacePtr<ITableCellText> Text() { return InterfacePtr<ITableCellText>(this, ITableCellText::kDefaultIID); }
    UID m_table = kInvalidUID;
};

} // namespace

ZEL_REGISTER_PERSISTENT_IMPLEMENTATION(CTableCellText, kTableCellTextImpl)
ZEL_REGISTER_PERSISTENT_IMPLEMENTATION(CTableStoryThread, kTableStoryThreadImpl)

} // namespace gridmere
