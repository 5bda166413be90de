#include "Required/Gridmere/attributes/AttributeBossMatrix.h"

#include "Platform/Public/AttributeBossList.h"
#include "Required/Gridmere/GridmereIDs.h"

#include <algorithm>
#include <iterator>

namespace gridmere {

namespace {

void Attach(IZelUnknown* element, VOS_Object* owner)
{
    InterfacePtr<IVOSOwnedObject> owned(element, IVOSOwnedObject::kDefaultIID);
    if (owned)
        owned->AttachToOwner(owner);
}

void ReleaseAll(AttributeBossMatrix::Row& row, bool detach)
{
    for (IZelUnknown*& e : row) {
        if (!e)
            continue;
        if (detach)
            Attach(e, nullptr);
        e->Release();
        e = nullptr;
    }
}

} // namespace

// The owner is held once per matrix, so naming it for one row names it for every row here.
void AttributeBossMatrix::AttachRow(Line& line, VOS_Object* owner)
{
    m_owner->owner = owner;
    line.owner.SetOwner(m_owner.get());
}

// Expects a row index already checked against RowCount. Filling an absent slot is counted, since
// several methods skip their walk when the count is zero.
AttributeBossMatrix::Line& AttributeBossMatrix::LineOf(int32_t row)
{
    auto& line = m_rows[size_t(row)];
    if (!line) {
        line = std::make_unique<Line>();
        ++m_filled;
    }
    return *line;
}

void AttributeBossMatrix::SetElement(int32_t row, int32_t column, IZelUnknown* boss, VOS_Object* owner)
{
    if (row < 0 || row >= RowCount() || column < 0) {
        // The caller's reference is used up even when the position is refused, so the caller must
        // not release it again.
        if (boss)
            boss->Release();
        return;
    }
    Line& line = LineOf(row);
    AttachRow(line, owner);
    Row& r = line.elements;
    // Setting column 5 in a row of 2 grows it to 6 entries, with columns 2 to 4 null.
    if (r.size() < size_t(column) + 1)
        r.resize(size_t(column) + 1, nullptr);
    IZelUnknown* old = r[size_t(column)];
    r[size_t(column)] = boss;
    if (old)
        old->Release();
    if (boss)
        Attach(boss, &line.owner);
}

void AttributeBossMatrix::RemoveElement(int32_t row, int32_t column)
{
    if (row < 0 || row >= RowCount() || !m_rows[size_t(row)] || column < 0)
        return;
    Row& r = m_rows[size_t(row)]->elements;
    if (size_t(column) >= r.size() || !r[size_t(column)])
        return;
    // The slot is emptied before the element is told, so nothing called from here finds it in the
    // row. The row keeps its length and still counts as filled.
    IZelUnknown* old = r[size_t(column)];
    r[size_t(column)] = nullptr;
    Attach(old, nullptr);
    old->Release();
}

IZelUnknown* AttributeBossMatrix::GetElement(int32_t row, int32_t column) const
{
    if (row < 0 || row >= RowCount() || !m_rows[size_t(row)] || column < 0)
        return nullptr;
    const Row& r = m_rows[size_t(row)]->elements;
    if (size_t(column) >= r.size() || !r[size_t(column)])
        return nullptr;
    r[size_t(column)]->AddRef();
    return r[size_t(column)];
}

void AttributeBossMatrix::EnsureRowLength(int32_t row, int32_t n)
{
    if (row >= 0 && row < RowCount() && m_rows[size_t(row)] && m_rows[size_t(row)]->elements.size() < size_t(n))
        m_rows[size_t(row)]->elements.resize(size_t(n), nullptr);
}

void AttributeBossMatrix::InsertRows(int32_t index, int32_t n)
{
    if (n <= 0)
        return;
    // An index past the end appends: 9 in a matrix of 4 rows becomes 4. The new rows are absent,
    // so the filled count stays as it is.
    index = std::clamp(index, 0, RowCount());
    std::vector<std::unique_ptr<Line>> absent(static_cast<size_t>(n));
    m_rows.insert(m_rows.begin() + index, std::make_move_iterator(absent.begin()), std::make_move_iterator(absent.end()));
}

void AttributeBossMatrix::DeleteRows(int32_t index, int32_t n)
{
    if (n <= 0 || index < 0 || index >= RowCount())
        return;
    const int32_t end = std::min(index + n, RowCount());
    for (int32_t i = index; i < end; ++i)
        if (m_rows[size_t(i)]) {
            ReleaseAll(m_rows[size_t(i)]->elements, true);
            --m_filled;
        }
    m_rows.erase(m_rows.begin() + index, m_rows.begin() + end);
}

void AttributeBossMatrix::InsertColumns(int32_t column, int32_t n)
{
    if (n <= 0 || column < 0 || m_filled == 0)
        return;
    // Inserting one column at 2 turns a row of 2 into 3 entries. A row of 1 is left alone, because
    // its missing columns already read as null.
    for (auto& line : m_rows)
        if (line && line->elements.size() >= size_t(column))
            line->elements.insert(line->elements.begin() + column, size_t(n), nullptr);
}

void AttributeBossMatrix::DeleteColumns(int32_t column, int32_t n)
{
    if (n <= 0 || column < 0 || m_filled == 0)
        return;
    for (auto& line : m_rows) {
        if (!line || size_t(column) >= line->elements.size())
            continue;
        Row& r = line->elements;
        // With 5 entries, column 3 and n 4, the end is 5, so columns 3 and 4 go. They leave the
        // row before they are released.
        const size_t end = std::min(r.size(), size_t(column) + size_t(n));
        Row removed(r.begin() + column, r.begin() + long(end));
        r.erase(r.begin() + column, r.begin() + long(end));
        ReleaseAll(removed, true);
    }
}

void AttributeBossMatrix::Clear()
{
    for (auto& line : m_rows)
        if (line)
            ReleaseAll(line->elements, true);
    m_rows.clear();
    m_filled = 0;
}

void AttributeBossMatrix::NotifyAll()
{
    if (m_filled == 0)
        return;
    for (auto& line : m_rows)
        if (line)
            for (IZelUnknown* e : line->elements)
                if (InterfacePtr<IVOSOwnedObject> owned{e, IVOSOwnedObject::kDefaultIID})
                    owned->OwnerMoved();
}

// Leaves the slot in place but absent, so later rows keep their indexes. The caller takes over the
// element references, which destroying the returned vector does not release.
std::unique_ptr<AttributeBossMatrix::Row> AttributeBossMatrix::TakeRow(int32_t row)
{
    if (row < 0 || row >= RowCount() || !m_rows[size_t(row)])
        return nullptr;
    std::unique_ptr<Line> line = std::move(m_rows[size_t(row)]);
    --m_filled;
    auto taken = std::make_unique<Row>(std::move(line->elements));
    for (IZelUnknown* e : *taken)
        if (e)
            Attach(e, nullptr);
    return taken;
}

void AttributeBossMatrix::PutRow(int32_t row, int32_t column, std::unique_ptr<Row> elements, VOS_Object* owner)
{
    if (!elements || row < 0 || row >= RowCount())
        return;
    const bool absent = !m_rows[size_t(row)];
    Line& line = LineOf(row);
    AttachRow(line, owner);
    if (absent) {
        line.elements = std::move(*elements);
    } else {
        Row& r = line.elements;
        if (r.size() < size_t(column))
            r.resize(size_t(column), nullptr);
        // Putting 3 elements at column 2 of a row of 4 replaces columns 2 and 3 and leaves 5
        // entries.
        const size_t end = std::min(r.size(), size_t(column) + elements->size());
        Row removed(r.begin() + column, r.begin() + long(end));
        r.erase(r.begin() + column, r.begin() + long(end));
        ReleaseAll(removed, true);
        r.insert(r.begin() + column, elements->begin(), elements->end());
    }
    for (IZelUnknown* e : line.elements)
        if (e)
            Attach(e, &line.owner);
}

// Destination rows must already exist. An absent source row leaves its destination row as it was,
// and the source keeps its row count.
void AttributeBossMatrix::MoveRowsFrom(int32_t destination, AttributeBossMatrix& source, int32_t sourceRow,
                                       int32_t count, VOS_Object* owner)
{
    for (int32_t i = 0; i < count; ++i)
        if (std::unique_ptr<Row> row = source.TakeRow(sourceRow + i))
            PutRow(destination + i, 0, std::move(row), owner);
}

void AttributeBossMatrix::SpliceRowsFrom(int32_t destination, AttributeBossMatrix& source, int32_t sourceRow,
                                         int32_t count, VOS_Object* owner)
{
    if (&source == this || sourceRow < 0 || sourceRow >= source.RowCount())
        return;
    count = std::min(count, source.RowCount() - sourceRow);
    if (count <= 0)
        return;
    destination = std::clamp(destination, 0, RowCount());
    const auto first = source.m_rows.begin() + sourceRow, last = first + count;
    if (source.m_filled > 0) {
        for (auto it = first; it != last; ++it) {
            if (!*it)
                continue;
            ++m_filled;
            --source.m_filled;
            AttachRow(**it, owner);
        }
    }
    m_rows.insert(m_rows.begin() + destination, std::make_move_iterator(first), std::make_move_iterator(last));
    source.m_rows.erase(first, last);
}

int32_t AttributeBossMatrix::Owner::RowOf(const VOS_Object* stand) const
{
    // A record's rows are bounded: the walk costs the rows of one record.
    for (size_t i = 0; rows && i < rows->size(); ++i)
        if ((*rows)[i] && &(*rows)[i]->owner == stand)
            return int32_t(i);
    return -1;
}

void AttributeBossMatrix::WriteRows(IZelStream* s, int32_t first, int32_t count, VOS_Object* owner)
{
    first = std::clamp(first, 0, RowCount());
    count = std::clamp(count, 0, RowCount() - first);
    AttachAllForWrite(nullptr);
    s->XferInt32(count);
    for (auto it = m_rows.begin() + first, end = it + count; it != end; ++it) {
        const auto& line = *it;
        AttributeBossIterator row(nullptr, s);
        // An absent row writes no entries, just its close. An element that cannot be written
        // becomes a placeholder, so those after it keep their columns.
        for (IZelUnknown* e : line ? line->elements : Row()) {
            if (!e || !AttributeBossUtilities::WriteBoss(row, e)) {
                row.BeginEntry(kNullAttrPlaceholderBoss);
                row.EndEntry();
            }
        }
        row.Close();
    }
    AttachAllForWrite(owner);
}

void AttributeBossMatrix::ReadWrite(IZelStream* s, VOS_Object* owner)
{
    if (s->IsWriting())
        return WriteRows(s, 0, RowCount(), owner);
    Clear();
    int32_t count = 0;
    s->XferInt32(count);
    // A row takes at least its end mark.
    if (s->GetStreamState() != kStreamStateGood || count < 0 || count > kMaxStoredRows ||
        int64_t(count) * 4 > s->Size() - s->Tell())
        return s->SetFailed();
    m_rows.resize(size_t(count));
    for (auto& line : m_rows) {
        AttributeBossIterator row(nullptr, s);
        // A row without entries stays absent, so an empty row and an absent one read back alike.
        if (!row.AtEnd()) {
            line = std::make_unique<Line>();
            AttachRow(*line, owner);
            ++m_filled;
        }
        while (!row.AtEnd()) {
            IZelUnknown* element = nullptr;
            // A placeholder still takes a column: A, placeholder, B reads back as A, null, B.
            if (row.PeekClass() != kNullAttrPlaceholderBoss)
                element = AttributeBossUtilities::ReadBoss(row);
            line->elements.push_back(element);
            if (element)
                Attach(element, &line->owner);
            row.Advance();
        }
    }
    // A failed read leaves no rows at all, rather than the part read so far.
    if (s->GetStreamState() == kStreamStateFailed)
        Clear();
}

} // namespace gridmere
