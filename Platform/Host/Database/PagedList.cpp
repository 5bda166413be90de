// The paged record store behind IVOSList: a root page (a directory of leaf
// pages with their unit and record counts) and leaf pages of at most
// kMaxPageRecords records, all objects of class 0x237 in the list's
// database. Positioning walks the directory, then one leaf; an edit dirties
// the leaf it touched and the directory, so a change is saved and undone by
// the pages it touched.
//
// A list object keeps every page it used while it lives; records of those
// pages tell it of their changes, which it offers to TryMerge with their
// neighbours before the next positioning (never in the middle of a walk).
//
// A directory of more than kMaxPlainChildren leaves is kept in chunks: the
// root then lists chunk pages (each with its units and leaf count), and
// each chunk lists up to 2 * kChunkChildren leaves, so a step that touches a
// leaf writes back (and its undo reads again) one chunk and the short root,
// not a directory of every leaf. The list object works on the leaves in one
// sequence it gathers from the chunks, again after an undo read them anew.
// Chunks are small (a chunk of 64 leaves stores about 800 bytes): a long
// table's row insert writes its chunk at every step. Directories saved
// longer (plain up to 512 leaves, chunks up to 512) read as they are and
// are cut when a leaf is added to them.
//
// Its first use reads every page it lists and checks the directory against
// them (each a leaf of the list's record class, listed once, with the counts
// the directory gives). A page that cannot be read, or disagrees, fails the
// whole list: it reads as empty, takes no edit (an inserted record is
// released), and says why through the global error code, each time a list
// object meets it. So no edit ever meets a missing leaf half way.
#include "Platform/Host/Database/DatabasePart.h"

#include "Platform/Public/ICmdUtils.h"
#include "Platform/Public/InterfacePtr.h"
#include "Platform/Public/VOS.h"
#include "Platform/Public/ZelImplementation.h"

#include <algorithm>
#include <climits>
#include <string>
#include <unordered_map>
#include <unordered_set>

namespace host {

namespace {

constexpr int32_t kMaxPageRecords = 32;
// A page read from a stream holds at most this many records (ours hold
// kMaxPageRecords), a directory at most this many pages.
constexpr int32_t kMaxStoredPageRecords = 1 << 16;
constexpr int32_t kMaxDirectoryPages = 1 << 24;
constexpr int32_t kMaxPlainChildren = 128;
constexpr int32_t kChunkChildren = 64;

// A page's kind, its first stored field.
enum PageKind : int32_t { kDirectoryPage = 0, kLeafPage = 1, kChunkedRootPage = 2, kChunkPage = 3 };

class CVOSList;

class CVOSPage final : public CZelImplementation<IVOSDiskPage>, public VOS_DiskPage {
public:
    struct Child {
        UID page;
        int32_t units = 0;
        int32_t records = 0;
    };

    explicit CVOSPage(IZelUnknown* boss) : CZelImplementation(boss) {}
    ~CVOSPage() override { DropRecords(); }

    void SetListUID(UID list) override
    {
        if (list == m_list)
            return;
        m_list = list;
        ZelUnknownDirty();
    }
    UID GetListUID() override { return m_list; }

    void ObjectChanged(VOS_Object* object) override;
    void ObjectLengthChanged(VOS_Object* object) override;
    IZelUnknown* GetPageBoss() override { return Boss(); }

    void ReadWrite(IZelStream* s, ImplementationID impl);
    bool IsLeaf() const { return m_kind == kLeafPage; }

    void Changed() { ZelUnknownDirty(); }
    void Recount()
    {
        m_units = 0;
        for (VOS_Object* r : m_records)
            m_units += r->GetLength();
    }
    int32_t Find(const VOS_Object* record) const
    {
        auto it = std::find(m_records.begin(), m_records.end(), record);
        return it == m_records.end() ? -1 : int32_t(it - m_records.begin());
    }
    void Insert(int32_t slot, VOS_Object* record)
    {
        m_records.insert(m_records.begin() + slot, record);
        record->SetDiskPage(this);
    }
    // Gives the record up (its reference goes to the caller).
    VOS_Object* Take(int32_t slot)
    {
        VOS_Object* record = m_records[size_t(slot)];
        m_records.erase(m_records.begin() + slot);
        record->SetDiskPage(nullptr);
        return record;
    }
    UID OwnUID() { return ::GetUID(this); }

    int32_t m_kind = kDirectoryPage;
    UID m_list = kInvalidUID;
    ClassID m_recordClass = kInvalidClass;
    // A directory's or a chunk's leaves; a chunked root's chunks (records:
    // the chunk's leaf count).
    std::vector<Child> m_children;
    std::vector<VOS_Object*> m_records; // a leaf's, one reference each
    int32_t m_units = 0;
    CVOSList* m_owner = nullptr;
    UID m_chunk = kInvalidUID; // a leaf's: the chunk it was last seen in (in memory only)

    void DropRecords()
    {
        std::vector<VOS_Object*> records;
        records.swap(m_records);
        for (VOS_Object* r : records) {
            r->SetDiskPage(nullptr);
            r->Release();
        }
        m_units = 0;
    }

    void TransferChildren(IZelStream* s)
    {
        int32_t count = int32_t(m_children.size());
        s->XferInt32(count);
        if (s->IsReading()) {
            if (count < 0 || count > kMaxDirectoryPages || int64_t(count) * 12 > s->Size() - s->Tell())
                return s->SetFailed();
            m_children.resize(size_t(count));
        }
        for (Child& c : m_children) {
            s->XferReference(c.page);
            s->XferInt32(c.units);
            s->XferInt32(c.records);
            if (s->IsReading() && (c.units < 0 || c.records < 0 || c.page == kInvalidUID)) {
                m_children.clear();
                return s->SetFailed();
            }
        }
    }

    void TransferRecords(IZelStream* s, ImplementationID impl)
    {
        int32_t count = int32_t(m_records.size());
        s->XferInt32(count);
        if (s->IsWriting()) {
            for (VOS_Object* r : m_records)
                r->ReadWrite(s, impl);
            return;
        }
        if (count < 0 || count > kMaxStoredPageRecords || int64_t(count) * 4 > s->Size() - s->Tell())
            return s->SetFailed();
        int64_t units = 0; // a page's units, like a list's, fit an int32
        for (int32_t i = 0; i < count && s->GetStreamState() == kStreamStateGood; ++i) {
            auto* record = static_cast<VOS_Object*>(CreateObject(m_recordClass, VOS_Object::kDefaultIID));
            if (!record)
                return s->SetFailed();
            record->ReadWrite(s, impl);
            m_records.push_back(record);
            record->SetDiskPage(this);
            const int32_t length = record->GetLength();
            units += length;
            if (length < 1 || units > INT32_MAX)
                s->SetFailed();
        }
        if (s->GetStreamState() != kStreamStateGood)
            DropRecords();
        Recount();
    }
};

CVOSPage* PageOf(IZelUnknown* iface) { return iface ? static_cast<CVOSPage*>(static_cast<IVOSDiskPage*>(iface)) : nullptr; }

class CVOSList final : public CZelImplementation<IVOSList> {
public:
    explicit CVOSList(IZelUnknown* boss) : CZelImplementation(boss) {}
    ~CVOSList() override
    {
        for (auto* pages : {&m_pages, &m_chunks})
            for (auto& [uid, page] : *pages)
                if (PageOf(page)->m_owner == this)
                    PageOf(page)->m_owner = nullptr;
        if (CVOSPage* root = PageOf(m_rootPage); root && root->m_owner == this)
            root->m_owner = nullptr;
    }

    bool16 PositionCursor(VOS_CursorState& c, int32_t index) override
    {
        MergeNeighbours();
        CVOSPage* root = Root();
        c = VOS_CursorState{};
        if (!root)
            return kFalse;
        int32_t i = 0, start = 0;
        if (CVOSPage* leaf = LeafOfUnit(index, i, start) ? Leaf(i) : nullptr) {
            int32_t at = start;
            for (size_t slot = 0; slot < leaf->m_records.size(); ++slot) {
                const int32_t length = leaf->m_records[slot]->GetLength();
                if (index < at + length) {
                    c = {i, int32_t(slot), at, index - at};
                    return kTrue;
                }
                at += length;
            }
        }
        c.start = Total();
        return index == c.start ? kTrue : kFalse;
    }

    int32_t GetLength() override { return Root() ? Total() : 0; }

    int32_t CountObjects() override
    {
        MergeNeighbours();
        CVOSPage* root = Root();
        int32_t n = 0;
        if (root)
            for (const auto& child : Children())
                n += child.records;
        return n;
    }

    VOS_Object* CursorObject(const VOS_CursorState& c) override
    {
        CVOSPage* leaf = c.leaf >= 0 ? Leaf(c.leaf) : nullptr;
        return leaf && c.slot >= 0 && size_t(c.slot) < leaf->m_records.size() ? leaf->m_records[size_t(c.slot)] : nullptr;
    }

    bool16 CursorNext(VOS_CursorState& c) override
    {
        VOS_Object* current = CursorObject(c);
        if (!current)
            return kFalse;
        c.start += current->GetLength();
        c.offset = 0;
        ++c.slot;
        SkipToRecord(c);
        return c.leaf >= 0 ? kTrue : kFalse;
    }

    bool16 CursorPrevious(VOS_CursorState& c) override
    {
        CVOSPage* root = Root();
        if (!root)
            return kFalse;
        int32_t leaf = c.leaf < 0 ? int32_t(Children().size()) : c.leaf;
        int32_t slot = c.leaf < 0 ? 0 : c.slot;
        while (--slot < 0) {
            if (--leaf < 0)
                return kFalse;
            CVOSPage* page = Leaf(leaf);
            slot = page ? int32_t(page->m_records.size()) : 0;
        }
        c.leaf = leaf;
        c.slot = slot;
        c.offset = 0;
        VOS_Object* previous = CursorObject(c);
        if (!previous)
            return kFalse;
        c.start -= previous->GetLength();
        return kTrue;
    }

    void CursorInsert(VOS_CursorState& c, VOS_Object* record, bool16 after) override
    {
        CVOSPage* root = Root();
        if (!record)
            return;
        if (!root) {
            record->Release();
            return;
        }
        if (Children().empty()) {
            CVOSPage* leaf = NewLeaf(0);
            if (!leaf) {
                record->Release();
                return;
            }
            c = {0, 0, 0, 0};
        } else if (c.leaf < 0) { // at the end: after the last record
            c.leaf = int32_t(Children().size()) - 1;
            CVOSPage* last = Leaf(c.leaf);
            c.slot = last ? int32_t(last->m_records.size()) : 0;
            c.start = Total();
        } else if (after) {
            VOS_Object* current = CursorObject(c);
            c.start += current ? current->GetLength() : 0;
            ++c.slot;
        }
        c.offset = 0;
        CVOSPage* leaf = Leaf(c.leaf);
        if (!leaf || c.slot < 0 || size_t(c.slot) > leaf->m_records.size()) {
            // A cursor this list did not place: nothing changes.
            record->Release();
            return;
        }
        leaf->Insert(c.slot, record);
        Touched(c.leaf);
        if (int32_t(leaf->m_records.size()) > kMaxPageRecords)
            Split(c);
    }

    void CursorRemove(VOS_CursorState& c, int32_t count) override
    {
        CVOSPage* root = Root();
        while (root && count-- > 0 && c.leaf >= 0) {
            CVOSPage* leaf = Leaf(c.leaf);
            if (!leaf || size_t(c.slot) >= leaf->m_records.size())
                break;
            leaf->Take(c.slot)->Release();
            if (leaf->m_records.empty()) {
                DropLeaf(c.leaf);
                c.slot = 0;
            } else {
                Touched(c.leaf);
            }
            c.offset = 0;
            SkipToRecord(c);
        }
    }

    void Rationalize(VOS_CursorState& c) override
    {
        VOS_Object* current = CursorObject(c);
        if (current && c.offset >= current->GetLength()) {
            const int32_t beyond = c.offset - current->GetLength();
            CursorNext(c);
            c.offset = beyond;
        }
    }

    void CollectPageUIDs(UIDList& out) override
    {
        CVOSPage* root = Root();
        if (!root)
            return;
        out.Append(root->OwnUID());
        if (root->m_kind == kChunkedRootPage)
            for (const auto& chunk : root->m_children)
                out.Append(chunk.page);
        for (const auto& child : Children())
            out.Append(child.page);
    }

    void MergeNeighbours() override
    {
        if (m_merging)
            return;
        m_merging = true;
        while (!m_changed.empty()) {
            VOSObjectHolder held = std::move(m_changed.back());
            m_changed.pop_back();
            VOS_CursorState c;
            if (!Locate(held.get(), c))
                continue;
            // With the records after it, as long as they join.
            for (;;) {
                VOS_CursorState next = c;
                if (!CursorNext(next))
                    break;
                VOS_Object* following = CursorObject(next);
                if (!held->TryMerge(following))
                    break;
                Touched(c.leaf);
                CursorRemove(next, 1);
                Locate(held.get(), c);
            }
            // Then with the record before it.
            VOS_CursorState before = c;
            if (CursorPrevious(before)) {
                VOS_Object* previous = CursorObject(before);
                if (previous->TryMerge(held.get())) {
                    Touched(before.leaf);
                    if (Locate(held.get(), c))
                        CursorRemove(c, 1);
                    m_changed.emplace_back(previous);
                }
            }
        }
        m_merging = false;
    }

    void NoteChanged(VOS_Object* record)
    {
        for (const auto& h : m_changed)
            if (h.get() == record)
                return;
        m_changed.emplace_back(record);
    }

    // A leaf's counts changed: the directory follows.
    void LeafChanged(CVOSPage& leaf)
    {
        CVOSPage* root = Root();
        if (!root)
            return;
        int32_t start = 0;
        const int32_t i = LeafIndexOf(leaf, start);
        if (i >= 0)
            SetChild(i, leaf.m_units, int32_t(leaf.m_records.size()));
    }

    // A directory page was read anew (an undo or redo put its bytes back).
    // A chunk's leaves take the place of those it had in the gathered
    // sequence; a root of the same chunks keeps the counts of what was
    // gathered (the chunks read again bring their own). Anything else, and a
    // list that was a plain directory, is gathered again before next use.
    void DirectoryRead(CVOSPage& page)
    {
        CVOSPage* root = PageOf(m_rootPage);
        if (m_flatStale || !m_layoutValid || !root || root->m_kind != kChunkedRootPage) {
            m_flatStale = true;
            return;
        }
        if (&page == root) {
            bool same = root->m_children.size() == m_layout.size();
            for (size_t k = 0; same && k < m_layout.size(); ++k)
                same = root->m_children[k].page == m_layout[k].page;
            if (same)
                root->m_children = m_layout;
            else
                m_flatStale = true;
            return;
        }
        size_t k = 0, from = 0;
        while (k < m_layout.size() && m_layout[k].page != page.OwnUID())
            from += size_t(m_layout[k++].records);
        const size_t had = k < m_layout.size() ? size_t(m_layout[k].records) : 0;
        if (k == m_layout.size() || from + had > m_flat.size()) {
            m_flatStale = true;
            return;
        }
        if (had == page.m_children.size()) {
            std::copy(page.m_children.begin(), page.m_children.end(), m_flat.begin() + long(from));
        } else {
            m_flat.erase(m_flat.begin() + long(from), m_flat.begin() + long(from + had));
            m_flat.insert(m_flat.begin() + long(from), page.m_children.begin(), page.m_children.end());
        }
        m_layout[k].records = int32_t(page.m_children.size());
        m_layout[k].units = UnitsOf(page.m_children);
        if (k < root->m_children.size() && root->m_children[k].page == m_layout[k].page)
            root->m_children[k] = m_layout[k];
    }

private:
    int32_t Total()
    {
        CVOSPage* root = PageOf(m_rootPage);
        const auto& leaves = Children(); // (gathers a chunked root's counts)
        int32_t n = 0;
        for (const auto& child : root->m_kind == kChunkedRootPage ? root->m_children : leaves)
            n += child.units; // a chunked root's entries carry their chunks' units
        return n;
    }

    CVOSPage* Root()
    {
        if (CVOSPage* root = PageOf(m_rootPage)) {
            if (root->OwnUID() != kInvalidUID)
                return root;
            root->m_owner = nullptr; // an undo took the root page away: the list's root is looked up again
            m_rootPage = InterfacePtr<IVOSDiskPage>();
        }
        if (m_failed)
            return nullptr;
        InterfacePtr<IVOSListRoot> owner(this, IVOSListRoot::kDefaultIID);
        IDataBase* db = ::GetDataBase(this);
        if (!owner || !db)
            return nullptr;
        const UID rootUID = owner->GetRootUID();
        if (db->GetClass(rootUID) != kVOSPageBoss)
            return Fail(rootUID, "is not a page");
        m_rootPage = InterfacePtr<IVOSDiskPage>(db, rootUID, IVOSDiskPage::kDefaultIID);
        CVOSPage* root = PageOf(m_rootPage);
        if (!root)
            return Fail(rootUID, "cannot be read");
        if (root->m_kind != kDirectoryPage && root->m_kind != kChunkedRootPage)
            return Fail(rootUID, "is a leaf, not the list's directory");
        const ClassID records = owner->GetRecordClass();
        if (root->m_recordClass != kInvalidClass && root->m_recordClass != records)
            return Fail(rootUID, "holds records of another class");
        // Every leaf read now (a long list's chunks first), so that no edit
        // meets one that cannot be.
        std::unordered_set<uint32_t> listed{rootUID.Get()};
        if (root->m_kind == kChunkedRootPage) {
            for (const auto& chunk : root->m_children) {
                if (!listed.insert(chunk.page.Get()).second)
                    return Fail(chunk.page, "is listed twice");
                if (db->GetClass(chunk.page) != kVOSPageBoss)
                    return Fail(chunk.page, "is not a page");
            }
            m_flatStale = true;
        }
        const size_t leaves = Children().size();
        if (m_chunkLost)
            return Fail(rootUID, "lists a chunk that cannot be read");
        int64_t units = 0;
        for (size_t i = 0; i < leaves; ++i) {
            const CVOSPage::Child child = Children()[i];
            units += child.units;
            if (units > INT32_MAX)
                return Fail(child.page, "takes the list past its greatest length");
            if (!listed.insert(child.page.Get()).second)
                return Fail(child.page, "is listed twice");
            if (db->GetClass(child.page) != kVOSPageBoss)
                return Fail(child.page, "is not a page");
            CVOSPage* leaf = Leaf(int32_t(i));
            if (!leaf)
                return Fail(child.page, "cannot be read");
            if (leaf->m_recordClass != records)
                return Fail(child.page, "holds records of another class");
            if (leaf->m_units != child.units || int32_t(leaf->m_records.size()) != child.records)
                return Fail(child.page, "holds other counts than its directory gives");
        }
        if (root->m_recordClass == kInvalidClass) {
            root->m_recordClass = records;
            root->Changed();
        }
        root->m_owner = this;
        return root;
    }

    // The list cannot be read: it lets its pages go, reads as empty from now
    // on and says why.
    CVOSPage* Fail(UID page, const char* why)
    {
        m_failed = true;
        for (auto& [uid, held] : m_pages)
            if (PageOf(held)->m_owner == this)
                PageOf(held)->m_owner = nullptr;
        m_pages.clear();
        for (auto& [uid, held] : m_chunks)
            if (PageOf(held)->m_owner == this)
                PageOf(held)->m_owner = nullptr;
        m_chunks.clear();
        m_flat.clear();
        m_flatStale = true;
        m_rootPage = InterfacePtr<IVOSDiskPage>();
        const ZelString text("paged list " + std::to_string(::GetUID(this).Get()) + ": page " +
                             std::to_string(page.Get()) + " " + why);
        ErrorUtils::ZelSetGlobalErrorCode(IErrorUtils::kFailure, &text);
        return nullptr;
    }

    CVOSPage* Leaf(int32_t i)
    {
        CVOSPage* root = PageOf(m_rootPage);
        if (!root || i < 0 || size_t(i) >= Children().size())
            return nullptr;
        const UID uid = Children()[size_t(i)].page;
        auto it = m_pages.find(uid);
        // A page a step made and its undo took away is cut from the database
        // (its UID reads invalid): the UID, come back with a redo or given to
        // a page of a later step, names what the database holds now.
        if (it != m_pages.end() && PageOf(it->second)->OwnUID() != uid) {
            PageOf(it->second)->m_owner = nullptr;
            m_pages.erase(it);
            it = m_pages.end();
        }
        if (it == m_pages.end()) {
            InterfacePtr<IVOSDiskPage> page(::GetDataBase(this), uid, IVOSDiskPage::kDefaultIID);
            CVOSPage* leaf = PageOf(page);
            if (!leaf || !leaf->IsLeaf())
                return nullptr;
            NoteChunk(*leaf, i);
            it = m_pages.emplace(uid, std::move(page)).first;
        }
        CVOSPage* leaf = PageOf(it->second);
        leaf->m_owner = this;
        return leaf;
    }

    // A new empty leaf at directory position i.
    CVOSPage* NewLeaf(int32_t i)
    {
        CVOSPage* root = PageOf(m_rootPage);
        IDataBase* db = ::GetDataBase(this);
        const UID uid = db->NewUID(kVOSPageBoss);
        InterfacePtr<IVOSDiskPage> page(db, uid, IVOSDiskPage::kDefaultIID);
        CVOSPage* leaf = PageOf(page);
        if (!leaf)
            return nullptr;
        leaf->m_kind = kLeafPage;
        leaf->m_list = root->m_list;
        leaf->m_recordClass = root->m_recordClass;
        leaf->m_owner = this;
        leaf->Changed();
        m_pages.insert_or_assign(uid, std::move(page));
        if (!InsertChild(i, CVOSPage::Child{uid, 0, 0})) {
            leaf->m_owner = nullptr;
            m_pages.erase(uid);
            db->DeleteUID(uid);
            return nullptr;
        }
        return leaf;
    }

    void DropLeaf(int32_t i)
    {
        const UID uid = Children()[size_t(i)].page;
        EraseChild(i);
        if (auto it = m_pages.find(uid); it != m_pages.end()) {
            PageOf(it->second)->m_owner = nullptr;
            m_pages.erase(it);
        }
        ::GetDataBase(this)->DeleteUID(uid);
    }

    void Touched(int32_t i)
    {
        CVOSPage* leaf = Leaf(i);
        if (!leaf)
            return;
        leaf->Recount();
        leaf->Changed();
        LeafChanged(*leaf);
    }

    // Splits an overfull leaf in two; the cursor keeps naming its record.
    void Split(VOS_CursorState& c)
    {
        CVOSPage* leaf = Leaf(c.leaf);
        if (!leaf)
            return;
        const int32_t half = int32_t(leaf->m_records.size()) / 2;
        CVOSPage* second = NewLeaf(c.leaf + 1);
        if (!second)
            return;
        leaf = Leaf(c.leaf);
        while (int32_t(leaf->m_records.size()) > half) {
            VOS_Object* record = leaf->Take(half);
            second->Insert(int32_t(second->m_records.size()), record);
        }
        Touched(c.leaf);
        Touched(c.leaf + 1);
        if (c.slot >= half) {
            ++c.leaf;
            c.slot -= half;
        }
    }

    // From a slot past a leaf's records to the next record, or the end.
    void SkipToRecord(VOS_CursorState& c)
    {
        if (!PageOf(m_rootPage))
            return;
        while (c.leaf >= 0) {
            if (size_t(c.leaf) >= Children().size()) {
                c = {-1, 0, Total(), 0};
                return;
            }
            CVOSPage* leaf = Leaf(c.leaf);
            if (leaf && size_t(c.slot) < leaf->m_records.size())
                return;
            ++c.leaf;
            c.slot = 0;
        }
    }

    // The cursor at a record of this list; false when it is in none.
    bool Locate(VOS_Object* record, VOS_CursorState& c)
    {
        auto* page = static_cast<CVOSPage*>(record ? record->GetDiskPage() : nullptr);
        CVOSPage* root = Root();
        if (!page || page->m_owner != this || !root)
            return false;
        int32_t start = 0;
        const int32_t i = LeafIndexOf(*page, start);
        const int32_t slot = i >= 0 ? page->Find(record) : -1;
        if (slot < 0)
            return false;
        for (int32_t s = 0; s < slot; ++s)
            start += page->m_records[size_t(s)]->GetLength();
        c = {i, slot, start, 0};
        return true;
    }

    // The leaves [from, to) of the chunk of the root's entry k, and its
    // first unit, by the chunks' counts.
    void ChunkRange(size_t k, size_t& from, size_t& to, int32_t& start)
    {
        CVOSPage* root = PageOf(m_rootPage);
        from = 0;
        start = 0;
        for (size_t n = 0; n < k; ++n) {
            from += size_t(root->m_children[n].records);
            start += root->m_children[n].units;
        }
        to = from + size_t(root->m_children[k].records);
    }

    // The leaf holding the unit and the leaf's first unit; false past the
    // end. A chunked root's counts lead to the chunk, then its leaves.
    bool LeafOfUnit(int32_t index, int32_t& leaf, int32_t& start)
    {
        CVOSPage* root = PageOf(m_rootPage);
        const auto& children = Children();
        size_t from = 0, to = children.size();
        int32_t at = 0;
        if (root->m_kind == kChunkedRootPage) {
            size_t k = 0;
            for (; k < root->m_children.size(); ++k) {
                if (index < at + root->m_children[k].units)
                    break;
                at += root->m_children[k].units;
            }
            if (k == root->m_children.size())
                return false;
            ChunkRange(k, from, to, at);
        }
        for (size_t i = from; i < to && i < children.size(); ++i) {
            if (index >= at && index < at + children[i].units) {
                leaf = int32_t(i);
                start = at;
                return true;
            }
            at += children[i].units;
        }
        return false;
    }

    // The index of the leaf page and its first unit; -1 when the list has
    // no such leaf. In a chunked list, looked for in the chunk the leaf was
    // last seen in, and only when it is not there (an undo moved it) in
    // every leaf.
    int32_t LeafIndexOf(CVOSPage& page, int32_t& start)
    {
        CVOSPage* root = PageOf(m_rootPage);
        const UID uid = page.OwnUID();
        const auto& children = Children();
        if (root->m_kind == kChunkedRootPage) {
            size_t k = 0;
            while (k < root->m_children.size() && root->m_children[k].page != page.m_chunk)
                ++k;
            if (k < root->m_children.size()) {
                size_t from = 0, to = 0;
                ChunkRange(k, from, to, start);
                for (size_t i = from; i < to && i < children.size(); ++i) {
                    if (children[i].page == uid)
                        return int32_t(i);
                    start += children[i].units;
                }
            }
        }
        start = 0;
        for (size_t i = 0; i < children.size(); ++i) {
            if (children[i].page == uid) {
                NoteChunk(page, int32_t(i));
                return int32_t(i);
            }
            start += children[i].units;
        }
        return -1;
    }

    // Remembers the chunk of leaf i in its page.
    void NoteChunk(CVOSPage& leaf, int32_t i)
    {
        CVOSPage* root = PageOf(m_rootPage);
        size_t k = 0;
        int32_t j = 0;
        if (root->m_kind == kChunkedRootPage && ChunkOf(i, k, j))
            leaf.m_chunk = root->m_children[k].page;
    }

    // The leaves in order: the root's own list, or gathered from its chunks
    // (none when a chunk cannot be read).
    std::vector<CVOSPage::Child>& Children()
    {
        CVOSPage* root = PageOf(m_rootPage);
        if (root->m_kind != kChunkedRootPage)
            return root->m_children;
        if (m_flatStale) {
            m_flatStale = false;
            m_flat.clear();
            m_chunkLost = false;
            for (auto& ref : root->m_children) {
                CVOSPage* chunk = Chunk(ref.page);
                if (!chunk) {
                    m_flat.clear();
                    m_chunkLost = true; // no edit goes into a list seen in part
                    for (auto& lost : root->m_children)
                        lost.units = lost.records = 0; // none of it is reached (in memory only)
                    break;
                }
                // The counts the navigation goes by are the chunks' own (in
                // memory: a damaged root is not rewritten by reading it).
                ref.units = UnitsOf(chunk->m_children);
                ref.records = int32_t(chunk->m_children.size());
                m_flat.insert(m_flat.end(), chunk->m_children.begin(), chunk->m_children.end());
            }
            m_layout = root->m_children;
            m_layoutValid = !m_chunkLost;
        }
        return m_flat;
    }

    CVOSPage* Chunk(UID uid)
    {
        auto it = m_chunks.find(uid);
        if (it != m_chunks.end() && PageOf(it->second)->OwnUID() != uid) { // an undo took it away
            PageOf(it->second)->m_owner = nullptr;
            m_chunks.erase(it);
            it = m_chunks.end();
        }
        if (it == m_chunks.end()) {
            InterfacePtr<IVOSDiskPage> page(::GetDataBase(this), uid, IVOSDiskPage::kDefaultIID);
            CVOSPage* chunk = PageOf(page);
            if (!chunk || chunk->m_kind != kChunkPage)
                return nullptr;
            it = m_chunks.emplace(uid, std::move(page)).first;
        }
        CVOSPage* chunk = PageOf(it->second);
        chunk->m_owner = this;
        return chunk;
    }

    // The chunk holding leaf i (at the end: the last chunk), as its index
    // in the root and i's place in it. By the root's leaf counts, which
    // Children() set from the chunks' own lists.
    CVOSPage* ChunkOf(int32_t i, size_t& k, int32_t& j)
    {
        CVOSPage* root = PageOf(m_rootPage);
        if (m_chunkLost)
            return nullptr;
        int32_t start = 0;
        for (k = 0; k < root->m_children.size(); ++k) {
            const int32_t n = root->m_children[k].records;
            if (i < start + n || k + 1 == root->m_children.size()) {
                j = i - start;
                CVOSPage* chunk = Chunk(root->m_children[k].page);
                return chunk && j >= 0 && size_t(j) <= chunk->m_children.size() ? chunk : nullptr;
            }
            start += n;
        }
        return nullptr;
    }

    void SetChild(int32_t i, int32_t units, int32_t records)
    {
        CVOSPage* root = PageOf(m_rootPage);
        CVOSPage::Child& child = Children()[size_t(i)];
        if (child.units == units && child.records == records)
            return;
        const int32_t grown = units - child.units;
        child.units = units;
        child.records = records;
        if (root->m_kind != kChunkedRootPage) {
            m_layoutValid = false;
            return root->Changed();
        }
        size_t k = 0;
        int32_t j = 0;
        CVOSPage* chunk = ChunkOf(i, k, j);
        if (!chunk || size_t(j) >= chunk->m_children.size())
            return;
        chunk->m_children[size_t(j)] = child;
        chunk->Changed();
        if (grown != 0) {
            root->m_children[k].units += grown;
            m_layout[k].units += grown;
            root->Changed();
        }
    }

    bool InsertChild(int32_t i, const CVOSPage::Child& child)
    {
        CVOSPage* root = PageOf(m_rootPage);
        if (root->m_kind != kChunkedRootPage) {
            root->m_children.insert(root->m_children.begin() + i, child);
            root->Changed();
            m_layoutValid = false;
            if (int32_t(root->m_children.size()) > kMaxPlainChildren)
                IntoChunks();
            return true;
        }
        auto& children = Children();
        size_t k = 0;
        int32_t j = 0;
        CVOSPage* chunk = ChunkOf(i, k, j);
        if (!chunk)
            return false;
        children.insert(children.begin() + i, child);
        chunk->m_children.insert(chunk->m_children.begin() + j, child);
        chunk->Changed();
        if (auto it = m_pages.find(child.page); it != m_pages.end())
            PageOf(it->second)->m_chunk = root->m_children[k].page;
        root->m_children[k].units += child.units;
        ++root->m_children[k].records;
        root->Changed();
        if (int32_t(chunk->m_children.size()) > 2 * kChunkChildren)
            SplitChunk(k, *chunk);
        m_layout = root->m_children;
        return true;
    }

    void EraseChild(int32_t i)
    {
        CVOSPage* root = PageOf(m_rootPage);
        if (root->m_kind != kChunkedRootPage) {
            root->m_children.erase(root->m_children.begin() + i);
            root->Changed();
            m_layoutValid = false;
            return;
        }
        auto& children = Children();
        size_t k = 0;
        int32_t j = 0;
        CVOSPage* chunk = ChunkOf(i, k, j);
        if (!chunk || size_t(j) >= chunk->m_children.size())
            return;
        root->m_children[k].units -= children[size_t(i)].units;
        --root->m_children[k].records;
        root->Changed();
        children.erase(children.begin() + i);
        chunk->m_children.erase(chunk->m_children.begin() + j);
        chunk->Changed();
        if (!chunk->m_children.empty()) {
            m_layout = root->m_children;
            return;
        }
        const UID uid = root->m_children[k].page;
        root->m_children.erase(root->m_children.begin() + long(k));
        m_layout = root->m_children;
        if (root->m_children.empty()) {
            root->m_kind = kDirectoryPage; // no leaves left: a plain directory again
            m_flat.clear();
            m_layoutValid = false;
        }
        if (auto it = m_chunks.find(uid); it != m_chunks.end()) {
            PageOf(it->second)->m_owner = nullptr;
            m_chunks.erase(it);
        }
        ::GetDataBase(this)->DeleteUID(uid);
    }

    // A new chunk page listing the leaves; kInvalidUID when none can be made.
    UID NewChunk(std::vector<CVOSPage::Child> leaves)
    {
        CVOSPage* root = PageOf(m_rootPage);
        IDataBase* db = ::GetDataBase(this);
        const UID uid = db->NewUID(kVOSPageBoss);
        InterfacePtr<IVOSDiskPage> page(db, uid, IVOSDiskPage::kDefaultIID);
        CVOSPage* chunk = PageOf(page);
        if (!chunk)
            return kInvalidUID;
        chunk->m_kind = kChunkPage;
        chunk->m_list = root->m_list;
        chunk->m_recordClass = root->m_recordClass;
        chunk->m_children = std::move(leaves);
        chunk->m_owner = this;
        chunk->Changed();
        m_chunks.insert_or_assign(uid, std::move(page));
        return uid;
    }

    static int32_t UnitsOf(const std::vector<CVOSPage::Child>& leaves)
    {
        int32_t n = 0;
        for (const auto& leaf : leaves)
            n += leaf.units;
        return n;
    }

    // The root's leaves into chunks of kChunkChildren (it stays a plain
    // directory when a chunk cannot be made).
    void IntoChunks()
    {
        CVOSPage* root = PageOf(m_rootPage);
        std::vector<CVOSPage::Child> refs;
        const std::vector<CVOSPage::Child>& leaves = root->m_children;
        for (size_t at = 0; at < leaves.size(); at += kChunkChildren) {
            std::vector<CVOSPage::Child> part(leaves.begin() + long(at),
                                              leaves.begin() + long(std::min(leaves.size(), at + kChunkChildren)));
            const int32_t units = UnitsOf(part), count = int32_t(part.size());
            const UID uid = NewChunk(std::move(part));
            if (uid == kInvalidUID) {
                for (const auto& ref : refs) {
                    m_chunks.erase(ref.page);
                    ::GetDataBase(this)->DeleteUID(ref.page);
                }
                return;
            }
            refs.push_back({uid, units, count});
        }
        for (size_t at = 0; at < leaves.size(); ++at)
            if (auto it = m_pages.find(leaves[at].page); it != m_pages.end())
                PageOf(it->second)->m_chunk = refs[at / kChunkChildren].page;
        m_flat = std::move(root->m_children);
        m_flatStale = false;
        root->m_children = std::move(refs);
        root->m_kind = kChunkedRootPage;
        root->Changed();
        m_layout = root->m_children;
        m_layoutValid = true;
    }

    // Moves the second half of an overfull chunk into a new one after it.
    void SplitChunk(size_t k, CVOSPage& chunk)
    {
        CVOSPage* root = PageOf(m_rootPage);
        const size_t half = chunk.m_children.size() / 2;
        std::vector<CVOSPage::Child> tail(chunk.m_children.begin() + long(half), chunk.m_children.end());
        const int32_t units = UnitsOf(tail), count = int32_t(tail.size());
        const UID uid = NewChunk(tail);
        if (uid == kInvalidUID)
            return; // it stays large
        for (const auto& leaf : tail)
            if (auto it = m_pages.find(leaf.page); it != m_pages.end())
                PageOf(it->second)->m_chunk = uid;
        chunk.m_children.resize(half);
        chunk.Changed();
        root->m_children[k].units -= units;
        root->m_children[k].records -= count;
        root->m_children.insert(root->m_children.begin() + long(k) + 1, CVOSPage::Child{uid, units, count});
        root->Changed();
    }

    InterfacePtr<IVOSDiskPage> m_rootPage;
    std::unordered_map<UID, InterfacePtr<IVOSDiskPage>> m_pages;
    std::unordered_map<UID, InterfacePtr<IVOSDiskPage>> m_chunks;
    std::vector<CVOSPage::Child> m_flat; // a chunked root's leaves, gathered
    bool m_chunkLost = false;            // (a chunk could not be read)
    // The chunks, their units and leaf counts, as m_flat holds them.
    std::vector<CVOSPage::Child> m_layout;
    bool m_layoutValid = false;
    bool m_flatStale = true;
    std::vector<VOSObjectHolder> m_changed;
    bool m_merging = false;
    bool m_failed = false; // a page could not be read: the list stays empty
};

void CVOSPage::ReadWrite(IZelStream* s, ImplementationID impl)
{
    int32_t kind = m_kind;
    s->XferInt32(kind);
    s->XferReference(m_list);
    s->XferClassID(m_recordClass);
    if (s->IsReading()) {
        DropRecords();
        m_children.clear();
        if (kind < kDirectoryPage || kind > kChunkPage) {
            m_kind = kLeafPage; // damaged: a leaf of no records
            return s->SetFailed();
        }
        m_kind = kind;
    }
    if (IsLeaf())
        TransferRecords(s, impl);
    else
        TransferChildren(s);
    if (s->IsReading() && !IsLeaf() && m_owner)
        m_owner->DirectoryRead(*this);
}

void CVOSPage::ObjectChanged(VOS_Object* object)
{
    ZelUnknownDirty();
    if (m_owner)
        m_owner->NoteChanged(object);
}

void CVOSPage::ObjectLengthChanged(VOS_Object* object)
{
    Recount();
    ZelUnknownDirty();
    if (m_owner) {
        m_owner->LeafChanged(*this);
        m_owner->NoteChanged(object);
    }
}

} // namespace

std::string RegisterPagedList(HostRegistrar& r)
{
    r.Implementation<CVOSList>(kVOSListImpl);
    r.Implementation<CVOSPage>(kVOSPageImpl);
    return r.Class(kVOSPageBoss, kInvalidClass, {{IVOSDiskPage::kDefaultIID.Get(), kVOSPageImpl.Get()}});
}

} // namespace host
