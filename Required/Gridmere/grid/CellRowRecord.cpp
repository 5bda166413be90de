#include "Required/Gridmere/grid/CellRowRecord.h"

#include "PluginFrame/ImplementationRecord.h"
#include "Required/Gridmere/GridmereIDs.h"

#include <algorithm>
#include <iterator>
#include <utility>

namespace gridmere {

namespace {

// In a record's section, in place of its first row's GridID count: its rows
// lie in the rows page whose reference follows (kOnePageForm), or in the
// rows pages whose count, then references and row counts follow
// (kPagesForm).
constexpr int32_t kOnePageForm = -1;
constexpr int32_t kPagesForm = -2;
// Rows pages a section names at most.
constexpr int32_t kMaxStoredPages = 1 << 16;

void MarkRows(VOS_Object* record, int32_t row)
{
    static_cast<CellRowRecord*>(record)->RowsChanged(std::max(row, 0), row < 0 ? -1 : 1);
}

using IDRows = std::deque<std::unique_ptr<std::vector<GridID>>>;

// Rows [first, first + count): per row its GridIDs (their count first), then
// the contents of those rows.
void WriteRows(IZelStream* s, const IDRows& ids, int32_t first, int32_t count, AttributeBossMatrix& contents,
               VOS_Object* owner)
{
    for (int32_t r = first; r < first + count; ++r) {
        const auto& row = ids[size_t(r)];
        int32_t n = row ? int32_t(row->size()) : 0;
        s->XferInt32(n);
        for (int32_t i = 0; i < n; ++i)
            s->XferInt32((*row)[size_t(i)]);
    }
    contents.WriteRows(s, first, count, owner);
}

// Reads `rows` rows (at least 1) in WriteRows's form; `first` is the first
// row's GridID count when the caller read it. False, leaving nothing, for a
// stream that does not hold them.
bool ReadRows(IZelStream* s, int32_t rows, const int32_t* first, IDRows& ids, AttributeBossMatrix& contents,
              VOS_Object* owner)
{
    ids.clear();
    // A row takes at least its GridID count.
    if (s->GetStreamState() != kStreamStateGood || rows < 1 || rows > CellRowRecord::kMaxStoredRows ||
        int64_t(rows - (first ? 1 : 0)) * 4 > s->Size() - s->Tell())
        return false;
    ids.resize(size_t(rows));
    for (auto& row : ids) {
        int32_t n = 0;
        if (first && &row == &ids.front())
            n = *first;
        else
            s->XferInt32(n);
        if (s->GetStreamState() != kStreamStateGood || n < 0 || int64_t(n) * 4 > s->Size() - s->Tell()) {
            ids.clear();
            return false;
        }
        if (n > 0) {
            row = std::make_unique<std::vector<GridID>>(size_t(n));
            for (GridID& id : *row)
                s->XferInt32(id);
        }
    }
    contents.ReadWrite(s, owner);
    if (s->GetStreamState() != kStreamStateGood || contents.RowCount() != rows) {
        ids.clear();
        contents.Clear();
        return false;
    }
    return true;
}

} // namespace

// ---- the rows page ------------------------------------------------------------------

void CellRowsPage::ReadWrite(IZelStream* s, ImplementationID)
{
    if (!s->IsReading()) {
        if (OwnerWrites(s))
            return;
        const CellRowsContent& held = Held();
        int32_t rows = held.rows;
        s->XferInt32(rows);
        return WriteRows(s, held.ids, 0, int32_t(held.ids.size()), *held.contents, nullptr);
    }
    CellRowsContent content;
    s->XferInt32(content.rows);
    content.valid = ReadRows(s, content.rows, nullptr, content.ids, *content.contents, nullptr);
    if (!content.valid) {
        content.rows = 0;
        s->SetFailed();
    }
    Hold(std::move(content));
}

// ---- the record ---------------------------------------------------------------------

CellRowRecord::CellRowRecord() { m_contents.SetMark(&MarkRows); }

CellRowRecord::CellRowRecord(int32_t rows, const AttributeRunList* runs) : m_rows(rows), m_made(true)
{
    if (runs)
        m_runs = *runs;
    m_ids.resize(size_t(rows));
    m_contents.InsertRows(0, rows);
    m_contents.SetMark(&MarkRows);
}

CellRowRecord::~CellRowRecord() { LetPages(true); }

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
    if (!page && GetDiskPage())
        LetPages(true); // out of its list's page: the rows pages keep the rows until it is back
    VOS_Object::SetDiskPage(page);
    if (moved)
        m_contents.NotifyAll();
    // Made here and now in a page: it goes in with its rows pages (the page
    // it went into is marked by the list).
    if (page && m_made) {
        m_made = false;
        Settle(false);
    }
}

IDataBase* CellRowRecord::DataBase() const
{
    VOS_DiskPage* page = GetDiskPage();
    IZelUnknown* boss = page ? page->GetPageBoss() : nullptr;
    return boss ? ::GetDataBase(boss) : nullptr;
}

bool CellRowRecord::WantsPage(int64_t rows) const
{
    return rows * std::max<int64_t>(m_runs.TotalLength(), 1) > kInlineCells && DataBase();
}

std::vector<UID> CellRowRecord::RowsPages() const
{
    std::vector<UID> out;
    for (const PageEntry& e : m_pages)
        if (e.uid != kInvalidUID)
            out.push_back(e.uid);
    return out;
}

std::vector<int32_t> CellRowRecord::RowsPageRows() const
{
    std::vector<int32_t> out;
    for (const PageEntry& e : m_pages)
        out.push_back(e.rows);
    return out;
}

size_t CellRowRecord::EntryAt(int32_t row, int32_t* start) const
{
    int32_t at = 0;
    for (size_t i = 0; i < m_pages.size(); ++i) {
        if (row < at + m_pages[i].rows || i + 1 == m_pages.size()) {
            *start = at;
            return i;
        }
        at += m_pages[i].rows;
    }
    *start = 0;
    return 0;
}

void CellRowRecord::RowsChanged(int32_t row, int32_t count)
{
    if (m_noDirty || !GetDiskPage())
        return;
    TakeRows();
    if (WantsPage(m_rows) == m_pages.empty())
        return Settle(); // it takes pages, or goes back to its one section
    if (m_pages.empty())
        return Dirty();
    int32_t start = 0;
    const size_t first = count < 0 ? 0 : EntryAt(row, &start);
    const int32_t end = count < 0 ? m_rows : row + std::max(count, 1);
    bool lost = false;
    for (size_t i = first; i < m_pages.size() && start < end; start += m_pages[i].rows, ++i) {
        MarkPage(i);
        lost = lost || m_pages[i].uid == kInvalidUID;
    }
    if (lost)
        Settle(); // a page that could not be had takes a new one
}

void CellRowRecord::TakePagesIfDue()
{
    if (!m_noDirty && GetDiskPage() && m_pages.empty() && WantsPage(m_rows))
        Settle();
}

void CellRowRecord::MarkPage(size_t i)
{
    if (m_pages[i].uid == kInvalidUID)
        return;
    if (CellRowsPage* page = PageObject(i))
        return page->Changed();
    // A page that cannot be had: its rows wait for a page of their own.
    m_pages[i].uid = kInvalidUID;
}

CellRowsPage* CellRowRecord::PageObject(size_t i)
{
    PageEntry& e = m_pages[i];
    if (e.uid == kInvalidUID)
        return nullptr;
    if (e.object) {
        if (::GetUID(e.object) == e.uid)
            return e.object;
        LetPage(i); // an undo took the page's UID away
    }
    IDataBase* db = DataBase();
    if (!db || db->GetClass(e.uid) != kCellRowsPageBoss)
        return nullptr;
    m_splicing = true;
    auto* page = static_cast<CellRowsPage*>(static_cast<ICellRowsPage*>(db->Instantiate(e.uid, ICellRowsPage::kDefaultIID)));
    m_splicing = false;
    if (!page)
        return nullptr;
    page->Attach(this);
    e.object = page;
    return page;
}

bool CellRowRecord::NewPage(size_t i)
{
    IDataBase* db = DataBase();
    const UID uid = db ? db->NewUID(kCellRowsPageBoss) : kInvalidUID;
    if (uid == kInvalidUID)
        return false;
    m_splicing = true;
    auto* page = static_cast<CellRowsPage*>(static_cast<ICellRowsPage*>(db->Instantiate(uid, ICellRowsPage::kDefaultIID)));
    m_splicing = false;
    if (!page) {
        db->DeleteUID(uid);
        return false;
    }
    page->Take();
    page->Attach(this);
    m_pages[i].uid = uid;
    m_pages[i].object = page;
    page->Changed();
    return true;
}

void CellRowRecord::LetPage(size_t i)
{
    if (CellRowsPage* page = std::exchange(m_pages[i].object, nullptr)) {
        page->Detach(CellRowsContent());
        page->Release();
    }
}

void CellRowRecord::LetPages(bool give)
{
    const bool giving = give && m_held && !m_pages.empty();
    for (PageEntry& e : m_pages) {
        CellRowsContent content;
        if (giving) {
            // The stretch is at the front now.
            const int32_t n = std::min<int32_t>(e.rows, int32_t(m_ids.size()));
            if (e.object && !e.object->HasContent()) {
                content.rows = n;
                content.ids.assign(std::make_move_iterator(m_ids.begin()), std::make_move_iterator(m_ids.begin() + n));
                content.contents->SpliceRowsFrom(0, m_contents, 0, n, nullptr);
            } else {
                m_contents.DeleteRows(0, n); // what the page read is the truth
            }
            m_ids.erase(m_ids.begin(), m_ids.begin() + n);
        }
        if (CellRowsPage* page = std::exchange(e.object, nullptr)) {
            page->Detach(std::move(content));
            page->Release();
        }
    }
    if (giving) {
        m_ids.clear();
        m_contents.Clear();
        m_held = false;
    }
}

void CellRowRecord::DropPage(size_t i)
{
    PageEntry& e = m_pages[i];
    IDataBase* db = e.object ? ::GetDataBase(e.object) : DataBase();
    LetPage(i);
    if (e.uid != kInvalidUID && db && db->GetClass(e.uid) == kCellRowsPageBoss)
        db->DeleteUID(e.uid);
    e.uid = kInvalidUID;
}

void CellRowRecord::TakeRowsFromPages()
{
    const bool held = m_held;
    m_readAgain = false;
    m_held = true;
    if (!held) {
        // Read, or given back: every page gives its stretch.
        m_ids.clear();
        m_contents.Clear();
        for (size_t i = 0; i < m_pages.size(); ++i) {
            const int32_t at = int32_t(m_ids.size()), n = m_pages[i].rows;
            CellRowsPage* page = PageObject(i);
            CellRowsContent content;
            content.valid = page && page->HasContent();
            if (content.valid)
                content = page->Take();
            if (content.valid && content.rows == n && int32_t(content.ids.size()) == n &&
                content.contents->RowCount() == n) {
                m_ids.insert(m_ids.end(), std::make_move_iterator(content.ids.begin()),
                             std::make_move_iterator(content.ids.end()));
                m_contents.SpliceRowsFrom(at, *content.contents, 0, n, this);
            } else {
                // A page that cannot be read, or that holds other rows than
                // its record counts: the rows are there, without GridIDs or
                // contents.
                m_ids.resize(size_t(at + n));
                m_contents.InsertRows(at, n);
            }
        }
        if (int32_t(m_ids.size()) != m_rows) // pages that do not add up to the record
            EmptyStretch(0, m_rows);
        return;
    }
    // Held, and pages read again: each puts what it read in place of its
    // stretch.
    int32_t start = 0;
    for (size_t i = 0; i < m_pages.size(); start += m_pages[i].rows, ++i) {
        CellRowsPage* page = PageObject(i);
        if (!page || !page->HasContent())
            continue;
        const int32_t n = m_pages[i].rows;
        CellRowsContent content = page->Take();
        if (!content.valid || content.rows != n || int32_t(content.ids.size()) != n ||
            content.contents->RowCount() != n) {
            EmptyStretch(start, n);
            continue;
        }
        std::move(content.ids.begin(), content.ids.end(), m_ids.begin() + start);
        m_contents.DeleteRows(start, n);
        m_contents.SpliceRowsFrom(start, *content.contents, 0, n, this);
    }
}

void CellRowRecord::EmptyStretch(int32_t start, int32_t rows)
{
    if (int32_t(m_ids.size()) != m_rows || m_contents.RowCount() != m_rows) {
        start = 0;
        rows = m_rows;
        m_ids.clear();
        m_ids.resize(size_t(m_rows));
        m_contents.Clear();
        m_contents.InsertRows(0, m_rows);
        return;
    }
    for (int32_t r = start; r < start + rows; ++r)
        m_ids[size_t(r)].reset();
    m_contents.DeleteRows(start, rows);
    m_contents.InsertRows(start, rows);
}

void CellRowRecord::DeleteRowsPages()
{
    if (m_pages.empty())
        return;
    TakeRows();
    for (size_t i = 0; i < m_pages.size(); ++i)
        DropPage(i);
    m_pages.clear();
    if (!m_noDirty)
        Dirty(); // the rows are back in the section
}

size_t CellRowRecord::CutAt(int32_t row)
{
    int32_t start = 0;
    for (size_t i = 0; i < m_pages.size(); start += m_pages[i].rows, ++i) {
        if (start == row)
            return i;
        if (row < start + m_pages[i].rows) {
            PageEntry tail;
            tail.rows = start + m_pages[i].rows - row;
            m_pages[i].rows = row - start;
            MarkPage(i); // its stretch is shorter
            m_pages.insert(m_pages.begin() + std::ptrdiff_t(i) + 1, tail);
            return i + 1;
        }
    }
    return m_pages.size();
}

// An entry past kMaxPageRows is cut into pieces of at most kPageRows; two
// neighbours join when they fit in kPageRows together, or when one is thin
// and they fit in kMaxPageRows; rows without a page then get one. Each piece
// is more than half of kPageRows, so a settled record stays settled until
// its rows change.
void CellRowRecord::Settle(bool markSection)
{
    if (m_noDirty || !GetDiskPage())
        return; // a piece not yet in a page settles when it goes into one
    TakeRows();
    if (!WantsPage(m_rows)) {
        if (!m_pages.empty())
            DeleteRowsPages();
        else if (markSection)
            Dirty();
        return;
    }
    bool listChanged = m_pages.empty();
    if (m_pages.empty())
        m_pages.push_back({kInvalidUID, m_rows, nullptr});
    for (size_t i = 0; i < m_pages.size(); ++i) {
        const int32_t rows = m_pages[i].rows;
        if (rows <= kMaxPageRows)
            continue;
        const int32_t pieces = (rows + kPageRows - 1) / kPageRows;
        std::vector<PageEntry> rest;
        for (int32_t k = 1; k < pieces; ++k)
            rest.push_back({kInvalidUID, rows * (k + 1) / pieces - rows * k / pieces, nullptr});
        m_pages[i].rows = rows / pieces;
        MarkPage(i);
        m_pages.insert(m_pages.begin() + std::ptrdiff_t(i) + 1, rest.begin(), rest.end());
        listChanged = true;
    }
    for (size_t i = 0; i + 1 < m_pages.size();) {
        const int32_t a = m_pages[i].rows, b = m_pages[i + 1].rows;
        if (!(a + b <= kPageRows || (std::min(a, b) < kThinPageRows && a + b <= kMaxPageRows))) {
            ++i;
            continue;
        }
        // The joined rows keep the first page there is.
        const size_t keep = m_pages[i].uid != kInvalidUID ? i : i + 1;
        const size_t drop = keep == i ? i + 1 : i;
        DropPage(drop);
        m_pages.erase(m_pages.begin() + std::ptrdiff_t(drop));
        m_pages[i].rows = a + b;
        MarkPage(i);
        listChanged = true;
    }
    for (size_t i = 0; i < m_pages.size(); ++i) {
        if (m_pages[i].uid != kInvalidUID)
            continue;
        listChanged = true;
        if (!NewPage(i)) {
            // No page could be made: the rows stay in the section.
            DeleteRowsPages();
            return;
        }
    }
    if (listChanged && markSection)
        Dirty();
}

void CellRowRecord::WritePage(CellRowsPage* page, IZelStream* s)
{
    TakeRows();
    int32_t start = 0;
    for (const PageEntry& e : m_pages) {
        if (e.object == page) {
            int32_t rows = e.rows;
            s->XferInt32(rows);
            return WriteRows(s, m_ids, start, rows, m_contents, this);
        }
        start += e.rows;
    }
    int32_t none = 0; // not one of its pages any more: nothing the page can read
    s->XferInt32(none);
}

void CellRowRecord::PageRead(CellRowsPage*)
{
    if (!m_splicing)
        m_readAgain = true;
}

void CellRowRecord::EnsureRuns(int32_t columns)
{
    const int32_t have = m_runs.TotalLength();
    if (have < columns)
        m_runs.Insert(have, columns - have, nullptr, AttributeRunList::kNoInherit);
}

// Splits and merges move the smaller side: a run of small records merging
// into a large one, or a large record cut near an end, costs the rows of
// the small parts, never the large one's; the pages holding only rows that
// move go along whole, a page across the cut is cut.
CellRowRecord* CellRowRecord::SplitOff(int32_t row)
{
    TakeRows();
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
    Settle();
    return piece;
}

void CellRowRecord::AttachPages()
{
    for (PageEntry& e : m_pages)
        if (e.object)
            e.object->Attach(this);
}

void CellRowRecord::SwapRows(CellRowRecord& other)
{
    TakeRows();
    other.TakeRows();
    m_ids.swap(other.m_ids);
    m_contents.Swap(other.m_contents);
    m_contents.AttachAll(this);
    other.m_contents.AttachAll(&other);
    m_pages.swap(other.m_pages);
    AttachPages();
    other.AttachPages();
}

void CellRowRecord::MoveRowsIn(int32_t at, CellRowRecord& from, int32_t row, int32_t count)
{
    TakeRows();
    from.TakeRows();
    if (count > 0 && (!m_pages.empty() || !from.m_pages.empty())) {
        std::vector<PageEntry> moved;
        if (!from.m_pages.empty()) {
            const size_t first = from.CutAt(row), last = from.CutAt(row + count);
            moved.assign(from.m_pages.begin() + std::ptrdiff_t(first), from.m_pages.begin() + std::ptrdiff_t(last));
            from.m_pages.erase(from.m_pages.begin() + std::ptrdiff_t(first), from.m_pages.begin() + std::ptrdiff_t(last));
        } else {
            moved.push_back({kInvalidUID, count, nullptr});
        }
        if (m_pages.empty() && !m_ids.empty())
            m_pages.push_back({kInvalidUID, int32_t(m_ids.size()), nullptr}); // its own rows, to be settled
        const size_t place = CutAt(at);
        m_pages.insert(m_pages.begin() + std::ptrdiff_t(place), moved.begin(), moved.end());
        AttachPages();
    }
    const auto first = from.m_ids.begin() + row, last = first + count;
    m_ids.insert(m_ids.begin() + at, std::make_move_iterator(first), std::make_move_iterator(last));
    from.m_ids.erase(first, last);
    m_contents.SpliceRowsFrom(at, from.m_contents, row, count, this);
}

void CellRowRecord::InsertEmptyRows(int32_t row, int32_t count)
{
    if (count <= 0)
        return;
    TakeRows();
    std::vector<std::unique_ptr<std::vector<GridID>>> none(static_cast<size_t>(count));
    m_ids.insert(m_ids.begin() + row, std::make_move_iterator(none.begin()), std::make_move_iterator(none.end()));
    m_contents.InsertRows(row, count);
    if (!m_pages.empty()) {
        // Into the page holding the row before (the first page at the top).
        int32_t start = 0;
        const size_t i = EntryAt(std::max(row - 1, 0), &start);
        m_pages[i].rows += count;
        MarkPage(i);
    }
    SetRows(m_rows + count);
    Settle();
}

void CellRowRecord::DeleteRows(int32_t row, int32_t count)
{
    count = std::min(count, m_rows - row);
    if (count <= 0)
        return;
    TakeRows();
    m_ids.erase(m_ids.begin() + row, m_ids.begin() + row + count);
    m_contents.DeleteRows(row, count);
    int32_t start = 0;
    for (size_t i = 0; i < m_pages.size();) {
        const int32_t n = m_pages[i].rows;
        const int32_t overlap = std::min(start + n, row + count) - std::max(start, row);
        start += n;
        if (overlap <= 0) {
            ++i;
            continue;
        }
        m_pages[i].rows -= overlap;
        if (m_pages[i].rows > 0) {
            MarkPage(i++);
            continue;
        }
        DropPage(i);
        m_pages.erase(m_pages.begin() + std::ptrdiff_t(i));
    }
    SetRows(m_rows - count);
    Settle();
}

void CellRowRecord::AppendRowsFrom(CellRowRecord& from, int32_t row, int32_t count)
{
    count = std::min(count, from.m_rows - row);
    if (count <= 0)
        return;
    MoveRowsIn(m_rows, from, row, count);
    SetRows(m_rows + count);
    from.SetRows(from.m_rows - count);
    from.Settle();
    Settle();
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
    if (s_mergeBrackets == 0 &&
        (!m_pages.empty() || !other->m_pages.empty() || WantsPage(int64_t(m_rows) + other->m_rows)))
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
    // The rows are all ours: what pages the other kept go (the host removes
    // the other record), ours are settled and written.
    other->DeleteRowsPages();
    Settle();
    return kTrue;
}

void CellRowRecord::ReadWrite(IZelStream* s, ImplementationID)
{
    m_runs.ReadWrite(s);
    int32_t rows = m_rows;
    s->XferInt32(rows);
    if (s->IsWriting()) {
        const bool paged = !m_pages.empty() && std::all_of(m_pages.begin(), m_pages.end(), [](const PageEntry& e) {
            return e.uid != kInvalidUID;
        });
        if (paged && m_pages.size() == 1) {
            int32_t form = kOnePageForm;
            s->XferInt32(form);
            UID page = m_pages.front().uid;
            return s->XferReference(page);
        }
        if (paged) {
            int32_t form = kPagesForm, count = int32_t(m_pages.size());
            s->XferInt32(form);
            s->XferInt32(count);
            for (const PageEntry& e : m_pages) {
                UID page = e.uid;
                int32_t n = e.rows;
                s->XferReference(page);
                s->XferInt32(n);
            }
            return;
        }
        TakeRows();
        return WriteRows(s, m_ids, 0, m_rows, m_contents, this);
    }
    LetPages(true);
    m_pages.clear();
    m_held = true;
    m_readAgain = false;
    m_ids.clear();
    m_rows = 0;
    int32_t first = 0;
    s->XferInt32(first);
    bool read = false;
    const bool rowsGood = rows >= 1 && rows <= kMaxStoredRows;
    if (first == kOnePageForm) {
        UID page = kInvalidUID;
        s->XferReference(page);
        read = s->GetStreamState() == kStreamStateGood && rowsGood && page != kInvalidUID;
        if (read)
            m_pages.push_back({page, rows, nullptr});
    } else if (first == kPagesForm) {
        int32_t count = 0;
        s->XferInt32(count);
        read = s->GetStreamState() == kStreamStateGood && rowsGood && count >= 1 && count <= kMaxStoredPages &&
               count <= rows && int64_t(count) * 8 <= s->Size() - s->Tell();
        int64_t sum = 0;
        for (int32_t i = 0; read && i < count; ++i) {
            PageEntry e;
            s->XferReference(e.uid);
            s->XferInt32(e.rows);
            read = s->GetStreamState() == kStreamStateGood && e.uid != kInvalidUID && e.rows >= 1;
            sum += e.rows;
            m_pages.push_back(e);
        }
        read = read && sum == rows;
    } else {
        read = ReadRows(s, rows, &first, m_ids, m_contents, this);
    }
    if (!read) {
        m_pages.clear();
        m_contents.Clear();
        m_runs.Clear();
        return s->SetFailed();
    }
    if (!m_pages.empty()) {
        m_contents.Clear();
        m_held = false; // taken from the pages at the first use
    }
    m_rows = rows;
}

namespace {
IZelUnknown* CreateCellRowRecord() { return new (std::nothrow) CellRowRecord(); }
} // namespace

ZEL_REGISTER_BOSS_CREATOR(kCellRowRecordBoss, CreateCellRowRecord)
ZEL_REGISTER_PERSISTENT_IMPLEMENTATION(CellRowsPage, kCellRowsPageImpl)

} // namespace gridmere
