/*
 * Turns cell addresses into story positions by asking the story for the thread kept under the
 * table's UID and the cell's GridID. The constructor fetches the story through the table's story
 * link, and the searches walk the grid from a cell to its nearest neighbour with text. Ranges
 * follow edits made between calls, but the row and column counts don't, so a locator should not
 * outlive a change to the grid's size.
 */
#include "Required/Gridmere/celltext/CellTextLocator.h"

#include "Required/Gridmere/grid/ITableStoryLink.h"

namespace gridmere {

// Without a table or a linked story the locator stays invalid, and HasThread then answers false
// for every cell.
CellTextLocator::CellTextLocator(IGridmere* table) : m_table(table, IGridmere::kDefaultIID)
{
    if (!m_table)
        return;
    m_rows = m_table->GetRowCount();
    m_columns = m_table->GetColumnCount();
    m_db = ::GetDataBase(m_table.get());
    m_tableUID = ::GetUID(m_table.get());
    if (InterfacePtr<ITableStoryLink> link{m_table, ITableStoryLink::kDefaultIID}) {
        m_storyUID = link->GetStoryRef().GetUID();
        m_story = InterfacePtr<ITextModel>(link->QueryStoryTextModel());
    }
}

ITextModel* CellTextLocator::QueryStory() const
{
    if (m_story)
        m_story->AddRef();
    return m_story.get();
}

bool CellTextLocator::HasThread(const GridAddress& at, RangeData* range) const
{
    if (!IsValid())
        return false;
    const GridID id = m_table->GetGridID(at);
    return id != kInvalidGridID && m_story->GetThreadRange(m_tableUID, id, range);
}

bool CellTextLocator::HasThread(const GridAddress& at) const { return HasThread(at, nullptr); }

// A start of 0 doesn't prove that a thread exists: ask HasThread where the difference matters.
RangeData CellTextLocator::GetTextRange(const GridAddress& at) const
{
    RangeData range{0, 0, 0};
    if (!HasThread(at, &range))
        range = {0, 0, 0};
    range.ClipTo(m_story.get());
    return range;
}

// Begins just after the given cell. In a table of 3 rows by 2 columns, (0, 1) leads to (1, 0), (1,
// 1), (2, 0) and (2, 1). Only anchors are asked, so the covered parts of a merged cell are
// skipped.
GridAddress CellTextLocator::NextCellWithText(const GridAddress& at) const
{
    for (int32_t r = std::max(at.row, 0); r < m_rows; ++r)
        for (int32_t c = r == at.row ? at.col + 1 : 0; c < m_columns; ++c) {
            const GridAddress p{r, c};
            if (m_table->IsAnchor(p) && HasThread(p))
                return p;
        }
    return kBadGridAddress;
}

GridAddress CellTextLocator::PreviousCellWithText(const GridAddress& at, const CellTextInsertCache* cache) const
{
    for (int32_t r = std::min(at.row, m_rows - 1); r >= 0; --r)
        for (int32_t c = r == at.row ? at.col - 1 : m_columns - 1; c >= 0; --c) {
            const GridAddress p{r, c};
            if (!m_table->IsAnchor(p))
                continue;
            // The cell in a valid cache counts as having text without a question to the story.
            if ((cache && cache->valid && cache->at == p) || HasThread(p))
                return p;
        }
    return HasThread({0, 0}) && !(at == GridAddress{0, 0}) ? GridAddress{0, 0} : kBadGridAddress;
}

int32_t CellTextLocator::GetInsertionIndex(const GridAddress& at, const CellTextInsertCache* cache) const
{
    // No cell precedes the first one, so its text goes directly before the next cell that has
    // some.
    if (at == GridAddress{0, 0}) {
        const GridAddress next = NextCellWithText(at);
        return next == kBadGridAddress ? GetTableTextStart() : GetTextStart(next);
    }
    const GridAddress p = PreviousCellWithText(at, cache);
    // The cached end is used as it is, so the caller must refresh the cache after each insertion.
    // With the last text at 21 to 23, the next goes in at 23.
    if (cache && cache->valid && p == cache->at)
        return cache->range.end;
    if (p != kBadGridAddress)
        return GetTextEnd(p);
    const GridAddress next = NextCellWithText(at);
    return next == kBadGridAddress ? GetTableTextStart() : GetTextStart(next);
}

int32_t CellTextLocator::GetTableTextStart() const
{
    InterfacePtr<ITableStoryLink> link(m_table, ITableStoryLink::kDefaultIID);
    // Callers get -1 when the table has no story link, and GetInsertionIndex passes it on
    // unchanged.
    return link ? link->GetTextRange().start : -1;
}

} // namespace gridmere
