#include "Required/Gridmere/grid/CellRowRecord.h"

#include "PluginFrame/ImplementationRecord.h"
#include "Required/Gridmere/GridmereIDs.h"

#include <algorithm>
#include <iterator>

namespace gridmere {

CellRowRecord::CellRowRecord(int32_t rows, const AttributeRunList* runs) : m_rows(rows)
{
    if (runs)
        m_runs = *runs;
    m_ids.resize(size_t(rows));
    m_contents.InsertRows(0, rows);
}

VOS_Object* CellRowRecord::Copy() const { return new CellRowRecord(m_rows, &m_runs); }

void CellRowRecord::SetRows(int32_t rows)
{
    m_rows = rows;
    if (!m_noDirty)
        LengthChanged();
}

void CellRowRecord::SetDiskPage(VOS_DiskPage* page)
{
    const bool moved = page && GetDiskPage() && page != GetDiskPage();
    VOS_Object::SetDiskPage(page);
    if (moved)
        m_contents.NotifyAll();
}

void CellRowRecord::EnsureRuns(int32_t columns)
{
    const int32_t have = m_runs.TotalLength();
    if (have < columns)
        m_runs.Insert(have, columns - have, nullptr, AttributeRunList::kNoInherit);
}

// Splits and merges move the smaller side: a run of small records merging
// into a large one, or a large record cut near an end, costs the rows of
// the small parts, never the large one's.
CellRowRecord* CellRowRecord::SplitOff(int32_t row)
{
    const int32_t moved = m_rows - row;
    auto* piece = new CellRowRecord(0, &m_runs);
    if (moved > row) {
        SwapRows(*piece);
        MoveRowsIn(0, *piece, 0, row);
    } else {
        piece->MoveRowsIn(0, *this, row, moved);
    }
    piece->m_rows = moved;
    SetRows(row);
    Changed();
    return piece;
}

void CellRowRecord::SwapRows(CellRowRecord& other)
{
    m_ids.swap(other.m_ids);
    m_contents.Swap(other.m_contents);
    m_contents.AttachAll(this);
    other.m_contents.AttachAll(&other);
}

void CellRowRecord::MoveRowsIn(int32_t at, CellRowRecord& from, int32_t row, int32_t count)
{
    const auto first = from.m_ids.begin() + row, last = first + count;
    m_ids.insert(m_ids.begin() + at, std::make_move_iterator(first), std::make_move_iterator(last));
    from.m_ids.erase(first, last);
    m_contents.SpliceRowsFrom(at, from.m_contents, row, count, this);
}

void CellRowRecord::InsertEmptyRows(int32_t row, int32_t count)
{
    if (count <= 0)
        return;
    std::vector<std::unique_ptr<std::vector<GridID>>> none(static_cast<size_t>(count));
    m_ids.insert(m_ids.begin() + row, std::make_move_iterator(none.begin()), std::make_move_iterator(none.end()));
    m_contents.InsertRows(row, count);
    SetRows(m_rows + count);
    Changed();
}

void CellRowRecord::DeleteRows(int32_t row, int32_t count)
{
    count = std::min(count, m_rows - row);
    if (count <= 0)
        return;
    m_ids.erase(m_ids.begin() + row, m_ids.begin() + row + count);
    m_contents.DeleteRows(row, count);
    SetRows(m_rows - count);
    Changed();
}

void CellRowRecord::AppendRowsFrom(CellRowRecord& from, int32_t row, int32_t count)
{
    count = std::min(count, from.m_rows - row);
    if (count <= 0)
        return;
    MoveRowsIn(m_rows, from, row, count);
    SetRows(m_rows + count);
    from.SetRows(from.m_rows - count);
    from.Changed();
    Changed();
}

bool CellRowRecord::CanHold(int64_t rows) const
{
    return rows <= kMaxMergedRows && rows * std::max<int64_t>(m_runs.TotalLength(), 1) <= kMaxMergedCells;
}

bool16 CellRowRecord::TryMerge(VOS_Object* next)
{
    auto* other = dynamic_cast<CellRowRecord*>(next);
    if (!other || !m_runs.IsEqual(other->m_runs) || !CanHold(int64_t(m_rows) + other->m_rows))
        return kFalse;
    const int16_t mine = m_noDirty, theirs = other->m_noDirty;
    m_noDirty = other->m_noDirty = 1;
    if (other->m_rows > m_rows) {
        // Ours go in front of theirs, and then theirs become ours.
        const int32_t rows = m_rows;
        other->MoveRowsIn(0, *this, 0, rows);
        SwapRows(*other);
        SetRows(rows + other->m_rows);
        other->SetRows(0);
        other->Changed();
        Changed();
    } else {
        AppendRowsFrom(*other, 0, other->m_rows);
    }
    m_noDirty = mine;
    other->m_noDirty = theirs;
    return kTrue;
}

void CellRowRecord::ReadWrite(IZelStream* s, ImplementationID)
{
    m_runs.ReadWrite(s);
    int32_t rows = m_rows;
    s->XferInt32(rows);
    if (s->IsWriting()) {
        for (auto& ids : m_ids) {
            int32_t n = ids ? int32_t(ids->size()) : 0;
            s->XferInt32(n);
            for (int32_t i = 0; i < n; ++i)
                s->XferInt32((*ids)[size_t(i)]);
        }
        m_contents.ReadWrite(s, this);
        return;
    }
    m_ids.clear();
    m_rows = 0;
    // A row takes at least its GridID count.
    if (s->GetStreamState() != kStreamStateGood || rows < 1 || rows > kMaxStoredRows ||
        int64_t(rows) * 4 > s->Size() - s->Tell())
        return s->SetFailed();
    m_ids.resize(size_t(rows));
    for (auto& ids : m_ids) {
        int32_t n = 0;
        s->XferInt32(n);
        if (s->GetStreamState() != kStreamStateGood || n < 0 || int64_t(n) * 4 > s->Size() - s->Tell()) {
            m_ids.clear();
            return s->SetFailed();
        }
        if (n > 0) {
            ids = std::make_unique<std::vector<GridID>>(size_t(n));
            for (GridID& id : *ids)
                s->XferInt32(id);
        }
    }
    m_contents.ReadWrite(s, this);
    if (s->GetStreamState() != kStreamStateGood || m_contents.RowCount() != rows) {
        m_ids.clear();
        m_contents.Clear();
        m_runs.Clear();
        return s->SetFailed();
    }
    m_rows = rows;
}

namespace {
IZelUnknown* CreateCellRowRecord() { return new (std::nothrow) CellRowRecord(); }
} // namespace

ZEL_REGISTER_BOSS_CREATOR(kCellRowRecordBoss, CreateCellRowRecord)

} // namespace gridmere
