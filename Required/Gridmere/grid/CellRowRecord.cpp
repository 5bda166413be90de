#include "Required/Gridmere/grid/CellRowRecord.h"

#include "PluginFrame/ImplementationRecord.h"
#include "Required/Gridmere/GridmereIDs.h"

#include <algorithm>
#include <iterator>

namespace gridmere {

namespace {

// In a record's section, in place of its first row's GridID count: its rows
// lie in the rows page whose reference follows.
constexpr int32_t kPagedForm = -1;

void MarkRows(VOS_Object* record) { static_cast<CellRowRecord*>(record)->RowsChanged(); }

using IDRows = std::deque<std::unique_ptr<std::vector<GridID>>>;

// Per row its GridIDs (their count first), then the contents.
void WriteRows(IZelStream* s, const IDRows& ids, AttributeBossMatrix& contents, VOS_Object* owner)
{
    for (const auto& row : ids) {
        int32_t n = row ? int32_t(row->size()) : 0;
        s->XferInt32(n);
        for (int32_t i = 0; i < n; ++i)
            s->XferInt32((*row)[size_t(i)]);
    }
    contents.ReadWrite(s, owner);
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
        return WriteRows(s, held.ids, *held.contents, nullptr);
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

CellRowRecord::~CellRowRecord() { LetPage(true); }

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
        LetPage(true); // out of its list's page: the rows page keeps the rows until it is back
    VOS_Object::SetDiskPage(page);
    if (moved)
        m_contents.NotifyAll();
    // Made here and now in a page: it goes in with its rows page (the page
    // it went into is marked by the list).
    if (page && m_made) {
        m_made = false;
        if (!m_noDirty && WantsPage(m_rows))
            NewPage(false);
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

void CellRowRecord::RowsChanged()
{
    if (m_noDirty || !GetDiskPage())
        return;
    TakeRows();
    const bool wants = WantsPage(m_rows);
    if (wants && !m_page && NewPage(true))
        return;
    if (!wants && m_pageUID != kInvalidUID)
        return DeleteRowsPage();
    if (m_page)
        m_page->Changed();
    else
        Dirty();
}

CellRowsPage* CellRowRecord::PageObject()
{
    if (m_page) {
        if (::GetUID(m_page) == m_pageUID)
            return m_page;
        LetPage(false); // an undo took the page's UID away
    }
    IDataBase* db = DataBase();
    if (!db || m_pageUID == kInvalidUID || db->GetClass(m_pageUID) != kCellRowsPageBoss)
        return nullptr;
    m_splicing = true;
    auto* page = static_cast<CellRowsPage*>(static_cast<ICellRowsPage*>(db->Instantiate(m_pageUID, ICellRowsPage::kDefaultIID)));
    m_splicing = false;
    if (!page)
        return nullptr;
    page->Attach(this);
    m_page = page;
    return page;
}

bool CellRowRecord::NewPage(bool markSection)
{
    IDataBase* db = DataBase();
    const UID uid = db ? db->NewUID(kCellRowsPageBoss) : kInvalidUID;
    if (uid == kInvalidUID)
        return false;
    auto* page = static_cast<CellRowsPage*>(static_cast<ICellRowsPage*>(db->Instantiate(uid, ICellRowsPage::kDefaultIID)));
    if (!page) {
        db->DeleteUID(uid);
        return false;
    }
    page->Take();
    page->Attach(this);
    LetPage(false);
    m_page = page;
    m_pageUID = uid;
    page->Changed();
    if (markSection)
        Dirty(); // the section names the page now
    return true;
}

void CellRowRecord::LetPage(bool giveRows)
{
    CellRowsPage* page = m_page;
    if (!page)
        return;
    m_page = nullptr;
    CellRowsContent content;
    if (giveRows && page->HasContent()) {
        m_held = false; // what the page read is the truth
    } else if (giveRows && m_held) {
        content.rows = m_rows;
        content.ids = std::move(m_ids);
        m_ids.clear();
        m_contents.Swap(*content.contents);
        content.contents->AttachAll(nullptr);
        m_contents.AttachAll(this);
        m_contents.SetMark(&MarkRows);
        m_held = false;
    }
    page->Detach(std::move(content));
    page->Release();
}

void CellRowRecord::TakeRowsFromPage()
{
    const bool readAgain = m_readAgain;
    m_readAgain = false;
    CellRowsPage* page = PageObject();
    if (page && page->HasContent()) {
        CellRowsContent content = page->Take();
        if (content.valid && content.rows == m_rows) {
            m_ids = std::move(content.ids);
            m_contents.Swap(*content.contents);
            content.contents->AttachAll(nullptr);
            m_contents.AttachAll(this);
            m_contents.SetMark(&MarkRows);
            m_held = true;
            return;
        }
    } else if (page && m_held && !readAgain) {
        return; // the page writes what the record holds
    }
    // A page that cannot be read, or that holds other rows than the record
    // counts: the rows are there, without GridIDs or contents.
    EmptyRows();
}

void CellRowRecord::EmptyRows()
{
    m_ids.clear();
    m_ids.resize(size_t(m_rows));
    m_contents.Clear();
    m_contents.InsertRows(0, m_rows);
    m_held = true;
}

void CellRowRecord::DeleteRowsPage()
{
    if (m_pageUID == kInvalidUID)
        return;
    TakeRows();
    const UID uid = m_pageUID;
    IDataBase* db = DataBase();
    LetPage(false);
    m_pageUID = kInvalidUID;
    if (db && db->GetClass(uid) == kCellRowsPageBoss)
        db->DeleteUID(uid);
    if (!m_noDirty)
        Dirty(); // the rows are back in the section
}

void CellRowRecord::WritePage(CellRowsPage*, IZelStream* s)
{
    TakeRows();
    int32_t rows = m_rows;
    s->XferInt32(rows);
    WriteRows(s, m_ids, m_contents, this);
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
// the small parts, never the large one's.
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
    RowsChanged();
    return piece;
}

void CellRowRecord::SwapRows(CellRowRecord& other)
{
    TakeRows();
    other.TakeRows();
    m_ids.swap(other.m_ids);
    m_contents.Swap(other.m_contents);
    m_contents.AttachAll(this);
    other.m_contents.AttachAll(&other);
}

void CellRowRecord::MoveRowsIn(int32_t at, CellRowRecord& from, int32_t row, int32_t count)
{
    TakeRows();
    from.TakeRows();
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
    SetRows(m_rows + count);
    RowsChanged();
}

void CellRowRecord::DeleteRows(int32_t row, int32_t count)
{
    count = std::min(count, m_rows - row);
    if (count <= 0)
        return;
    TakeRows();
    m_ids.erase(m_ids.begin() + row, m_ids.begin() + row + count);
    m_contents.DeleteRows(row, count);
    SetRows(m_rows - count);
    RowsChanged();
}

void CellRowRecord::AppendRowsFrom(CellRowRecord& from, int32_t row, int32_t count)
{
    count = std::min(count, from.m_rows - row);
    if (count <= 0)
        return;
    MoveRowsIn(m_rows, from, row, count);
    SetRows(m_rows + count);
    from.SetRows(from.m_rows - count);
    from.RowsChanged();
    RowsChanged();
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
        (m_pageUID != kInvalidUID || other->m_pageUID != kInvalidUID || WantsPage(int64_t(m_rows) + other->m_rows)))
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
    // The rows are all ours: the other's page goes (the host removes the
    // other record), ours is written.
    other->DeleteRowsPage();
    RowsChanged();
    return kTrue;
}

void CellRowRecord::ReadWrite(IZelStream* s, ImplementationID)
{
    m_runs.ReadWrite(s);
    int32_t rows = m_rows;
    s->XferInt32(rows);
    if (s->IsWriting()) {
        if (m_pageUID != kInvalidUID) {
            int32_t paged = kPagedForm;
            s->XferInt32(paged);
            s->XferReference(m_pageUID);
            return;
        }
        TakeRows();
        return WriteRows(s, m_ids, m_contents, this);
    }
    LetPage(false);
    m_pageUID = kInvalidUID;
    m_held = true;
    m_ids.clear();
    m_rows = 0;
    int32_t first = 0;
    s->XferInt32(first);
    bool read = false;
    if (first == kPagedForm) {
        UID page = kInvalidUID;
        s->XferReference(page);
        read = s->GetStreamState() == kStreamStateGood && rows >= 1 && rows <= kMaxStoredRows && page != kInvalidUID;
        if (read) {
            m_contents.Clear();
            m_pageUID = page;
            m_held = false; // taken from the page at the first use
        }
    } else {
        read = ReadRows(s, rows, &first, m_ids, m_contents, this);
    }
    if (!read) {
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
ZEL_REGISTER_PERSISTENT_IMPLEMENTATION(CellRowsPage, kCellRowsPageImpl)

} // namespace gridmere
