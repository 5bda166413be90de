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

    void ReadWrite(IZelStream* s, ImplementationID impl)
    {
        int32_t kind = m_directory ? 0 : 1;
        s->XferInt32(kind);
        s->XferReference(m_list);
        s->XferClassID(m_recordClass);
        if (s->IsReading()) {
            DropRecords();
            m_children.clear();
            m_directory = kind == 0;
        }
        if (m_directory)
            TransferChildren(s);
        else
            TransferRecords(s, impl);
    }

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

    bool m_directory = true;
    UID m_list = kInvalidUID;
    ClassID m_recordClass = kInvalidClass;
    std::vector<Child> m_children;   // a directory's
    std::vector<VOS_Object*> m_records; // a leaf's, one reference each
    int32_t m_units = 0;
    CVOSList* m_owner = nullptr;

private:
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
        for (auto& [uid, page] : m_pages)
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
        int32_t start = 0;
        for (size_t i = 0; i < root->m_children.size(); ++i) {
            const CVOSPage::Child child = root->m_children[i];
            if (index >= start && index < start + child.units) {
                CVOSPage* leaf = Leaf(int32_t(i));
                if (!leaf)
                    break;
                int32_t at = start;
                for (size_t slot = 0; slot < leaf->m_records.size(); ++slot) {
                    const int32_t length = leaf->m_records[slot]->GetLength();
                    if (index < at + length) {
                        c = {int32_t(i), int32_t(slot), at, index - at};
                        return kTrue;
                    }
                    at += length;
                }
            }
            start += child.units;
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
            for (const auto& child : root->m_children)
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
        int32_t leaf = c.leaf < 0 ? int32_t(root->m_children.size()) : c.leaf;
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
        if (root->m_children.empty()) {
            CVOSPage* leaf = NewLeaf(0);
            if (!leaf) {
                record->Release();
                return;
            }
            c = {0, 0, 0, 0};
        } else if (c.leaf < 0) { // at the end: after the last record
            c.leaf = int32_t(root->m_children.size()) - 1;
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
        for (const auto& child : root->m_children)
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
        const UID uid = leaf.OwnUID();
        for (auto& child : root->m_children)
            if (child.page == uid) {
                child.units = leaf.m_units;
                child.records = int32_t(leaf.m_records.size());
                root->Changed();
                return;
            }
    }

private:
    int32_t Total()
    {
        int32_t n = 0;
        for (const auto& child : PageOf(m_rootPage)->m_children)
            n += child.units;
        return n;
    }

    CVOSPage* Root()
    {
        if (CVOSPage* root = PageOf(m_rootPage))
            return root;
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
        if (!root->m_directory)
            return Fail(rootUID, "is a leaf, not the list's directory");
        const ClassID records = owner->GetRecordClass();
        if (root->m_recordClass != kInvalidClass && root->m_recordClass != records)
            return Fail(rootUID, "holds records of another class");
        // Every leaf read now, so that no edit meets one that cannot be.
        std::unordered_set<uint32_t> listed{rootUID.Get()};
        int64_t units = 0;
        for (size_t i = 0; i < root->m_children.size(); ++i) {
            const CVOSPage::Child child = root->m_children[i];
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
        m_rootPage = InterfacePtr<IVOSDiskPage>();
        const ZelString text("paged list " + std::to_string(::GetUID(this).Get()) + ": page " +
                             std::to_string(page.Get()) + " " + why);
        ErrorUtils::ZelSetGlobalErrorCode(IErrorUtils::kFailure, &text);
        return nullptr;
    }

    CVOSPage* Leaf(int32_t i)
    {
        CVOSPage* root = PageOf(m_rootPage);
        if (!root || i < 0 || size_t(i) >= root->m_children.size())
            return nullptr;
        const UID uid = root->m_children[size_t(i)].page;
        auto it = m_pages.find(uid);
        if (it == m_pages.end()) {
            InterfacePtr<IVOSDiskPage> page(::GetDataBase(this), uid, IVOSDiskPage::kDefaultIID);
            CVOSPage* leaf = PageOf(page);
            if (!leaf || leaf->m_directory)
                return nullptr;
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
        leaf->m_directory = false;
        leaf->m_list = root->m_list;
        leaf->m_recordClass = root->m_recordClass;
        leaf->m_owner = this;
        leaf->Changed();
        m_pages.emplace(uid, std::move(page));
        root->m_children.insert(root->m_children.begin() + i, CVOSPage::Child{uid, 0, 0});
        root->Changed();
        return leaf;
    }

    void DropLeaf(int32_t i)
    {
        CVOSPage* root = PageOf(m_rootPage);
        const UID uid = root->m_children[size_t(i)].page;
        root->m_children.erase(root->m_children.begin() + i);
        root->Changed();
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
        CVOSPage* root = PageOf(m_rootPage);
        while (c.leaf >= 0) {
            if (size_t(c.leaf) >= root->m_children.size()) {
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
        const UID uid = page->OwnUID();
        int32_t start = 0;
        for (size_t i = 0; i < root->m_children.size(); ++i) {
            if (root->m_children[i].page == uid) {
                const int32_t slot = page->Find(record);
                if (slot < 0)
                    return false;
                for (int32_t s = 0; s < slot; ++s)
                    start += page->m_records[size_t(s)]->GetLength();
                c = {int32_t(i), slot, start, 0};
                return true;
            }
            start += root->m_children[i].units;
        }
        return false;
    }

    InterfacePtr<IVOSDiskPage> m_rootPage;
    std::unordered_map<UID, InterfacePtr<IVOSDiskPage>> m_pages;
    std::vector<VOSObjectHolder> m_changed;
    bool m_merging = false;
    bool m_failed = false; // a page could not be read: the list stays empty
};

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
