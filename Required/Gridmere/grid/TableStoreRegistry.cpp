// The table's list of its stores. Stores are held by UID and instantiated
// per query; adding a store tells it its table.
#include "Platform/Public/InterfacePtr.h"
#include "Platform/Public/ZelImplementation.h"
#include "PluginFrame/ImplementationRecord.h"
#include "Required/Gridmere/GridmereIDs.h"
#include "Required/Gridmere/grid/ITableStoreRegistry.h"
#include "Required/Gridmere/grid/TableStoreRegistry.h"

#include <algorithm>
#include <vector>

namespace gridmere {

namespace {

// Keeps two lists of UID and class pairs for a table, one of attribute stores and one of content
// stores, and turns an index or a class into an interface by instantiating the recorded UID on
// request. Adding a store hands it the table's UID first, then records the pair and marks the
// object dirty. TransferList defines the stream layout of one list, and both the registry's
// ReadWrite and ConvertStoreRegistry use it, attribute stores first, so a change there affects
// current and converted data alike.
struct StoreEntry {
    UID store = kInvalidUID;
    ClassID cls = kInvalidClass;
    bool operator==(const StoreEntry&) const = default;
};
using StoreList = std::vector<StoreEntry>;

// int32 count, then per entry the store's UID and its class. A count beyond
// the stream fails it.
bool TransferList(IZelStream* s, StoreList& list)
{
    int32_t count = int32_t(list.size());
    s->XferInt32(count);
    if (s->IsReading()) {
        // An entry takes 8 bytes in the stream, so a count of 10 needs at least 80 bytes still
        // unread. The test runs before the resize, so a damaged count cannot cause a huge
        // allocation, and the product is taken in 64 bits so that it cannot overflow.
        if (s->GetStreamState() != kStreamStateGood || count < 0 || int64_t(count) * 8 > s->Size() - s->Tell())
            return false;
        list.resize(size_t(count));
    }
    // The same loop serves both directions: when reading it fills the default entries made by the
    // resize, when writing it sends the existing ones.
    for (StoreEntry& e : list) {
        s->XferReference(e.store);
        s->XferClassID(e.cls);
    }
    return s->GetStreamState() == kStreamStateGood;
}

class CTableStoreRegistry : public CZelImplementation<ITableStoreRegistry> {
public:
    explicit CTableStoreRegistry(IZelUnknown* boss) : CZelImplementation(boss), m_db(::GetDataBase(boss)) {}

    void AddAttributeStore(UID store) override
    {
        // The class comes from the database rather than the caller. A null database or an unknown
        // class gives kInvalidClass, and such a store is not added; neither is a pair already in
        // the list.
        const StoreEntry entry{store, m_db ? m_db->GetClass(store) : kInvalidClass};
        if (entry.cls == kInvalidClass || std::find(m_stores.begin(), m_stores.end(), entry) != m_stores.end())
            return;
        if (InterfacePtr<ITableSubStore> s{m_db, store, ITableSubStore::kDefaultIID})
            s->SetTable(::GetUID(this));
        m_stores.push_back(entry);
        ZelUnknownDirty();
    }
    void RemoveAttributeStore(UID store) override
    {
        // An entry matches on both fields, so the class is looked up again here. If the database
        // now reports another class than the one recorded, nothing is found and the list stays as
        // it is.
        const StoreEntry entry{store, m_db ? m_db->GetClass(store) : kInvalidClass};
        auto it = std::find(m_stores.begin(), m_stores.end(), entry);
        if (it == m_stores.end())
            return;
        m_stores.erase(it);
        ZelUnknownDirty();
    }
    // The two extra are the stores on the table itself at index 0 and 1. With three recorded
    // stores the count is 5 and the valid indexes are 0 to 4.
    int32_t GetAttributeStoreCount() override { return int32_t(m_stores.size()) + 2; }
    ITableSubStore* QueryAttributeStore(int32_t index) override
    {
        if (index == 0 || index == 1)
            return QueryBuiltInStore(index);
        // Recorded stores follow the two built-in ones, so index 4 reads m_stores[2]. The lower
        // bound is tested first, since a negative difference cast to size_t would become a huge
        // number.
        if (index < 2 || size_t(index - 2) >= m_stores.size())
            return nullptr;
        return static_cast<ITableSubStore*>(InstantiateOrNil(m_db, m_stores[size_t(index - 2)].store, IID_ITABLESUBSTORE));
    }
    ITableSubStore* QueryAttributeStoreByClass(ClassID cls) override
    {
        // The first entry of the class wins, in the order the stores were added.
        for (const StoreEntry& e : m_stores)
            if (e.cls == cls)
                return static_cast<ITableSubStore*>(InstantiateOrNil(m_db, e.store, IID_ITABLESUBSTORE));
        return nullptr;
    }
    ITableSubStore* QueryBuiltInStore(int32_t index) override
    {
        switch (index) {
        case 0: return static_cast<ITableSubStore*>(QueryInterface(IID_IROWATTRLIST));
        case 1: return static_cast<ITableSubStore*>(QueryInterface(IID_ICOLUMNATTRLIST));
        // Index 2 means something else here than in QueryAttributeStore: here it looks for the
        // cell list by its class, wherever it stands, while there it is simply the first recorded
        // store.
        case 2: return QueryAttributeStoreByClass(kTableCellListBoss);
        default: return nullptr;
        }
    }
    int32_t GetListenerCount() override { return 2; }
    IZelUnknown* QueryListener(int32_t index) override
    {
        return index == 0 ? QueryInterface(IID_ITABLEGRIDLISTENER)
               : index == 1 ? QueryInterface(IID_ITABLELAYOUTLISTENER)
                            : nullptr;
    }
    void AddContentStore(ClassID contentType, UID store) override
    {
        // Unlike an attribute store, the class is the caller's word and is not checked against the
        // database. The duplicate test covers the pair, so one UID can be listed under two content
        // types.
        const StoreEntry entry{store, contentType};
        if (store == kInvalidUID || std::find(m_contents.begin(), m_contents.end(), entry) != m_contents.end())
            return;
        if (InterfacePtr<ITableStoryThread> s{m_db, store, ITableStoryThread::kDefaultIID})
            s->SetTable(::GetUID(this));
        m_contents.push_back(entry);
        ZelUnknownDirty();
    }
    void RemoveContentStore(ClassID contentType, UID store) override
    {
        // The content type must be the one given when the store was added, or the entry is not
        // found.
        auto it = std::find(m_contents.begin(), m_contents.end(), StoreEntry{store, contentType});
        if (it == m_contents.end())
            return;
        m_contents.erase(it);
        ZelUnknownDirty();
    }
    int32_t GetContentStoreCount() override { return int32_t(m_contents.size()); }
    ITableStoryThread* QueryContentStore(int32_t index) override
    {
        if (index < 0 || size_t(index) >= m_contents.size())
            return nullptr;
        return static_cast<ITableStoryThread*>(InstantiateOrNil(m_db, m_contents[size_t(index)].store, IID_ITABLESTORYTHREAD));
    }
    ITableStoryThread* QueryContentStoreByClass(ClassID cls) override
    {
        for (const StoreEntry& e : m_contents)
            if (e.cls == cls)
                return static_cast<ITableStoryThread*>(InstantiateOrNil(m_db, e.store, IID_ITABLESTORYTHREAD));
        return nullptr;
    }

    void ReadWrite(IZelStream* s, ImplementationID)
    {
        // Attribute stores come first in the stream. If they fail, the second transfer is not
        // tried, as its starting position would be unknown.
        if (TransferList(s, m_stores) && TransferList(s, m_contents))
            return;
        if (s->IsReading()) {
            // A failed read can leave one list complete and the other partly filled, so both are
            // emptied before the stream is marked as failed. A failed write leaves the lists
            // alone.
            m_stores.clear();
            m_contents.clear();
            s->SetFailed();
        }
    }

private:
    StoreList m_stores;
    StoreList m_contents;
    IDataBase* m_db;
};

} // namespace

bool ConvertStoreRegistry(IZelStream* from, IZelStream* to)
{
    // Both lists are read in full before anything is written, so unreadable old data leaves the
    // target stream untouched.
    StoreList stores, contents;
    if (!TransferList(from, stores) || !TransferList(from, contents))
        return false;
    // A content class of earlier formats that no longer exists.
    auto removed = std::find_if(contents.begin(), contents.end(),
                                [](const StoreEntry& e) { return e.cls == kRemovedContentStoreBoss; });
    // At most one entry goes, the first of that class; the rest keep their order. Data without
    // such an entry is written on unchanged.
    if (removed != contents.end())
        contents.erase(removed);
    // A failure to write also returns false, and by then the target may already hold part of the
    // data.
    return TransferList(to, stores) && TransferList(to, contents);
}

ZEL_REGISTER_PERSISTENT_IMPLEMENTATION(CTableStoreRegistry, kTableStoreRegistryImpl)

} // namespace gridmere
