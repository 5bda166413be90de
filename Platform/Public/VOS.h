// The paged record store: a list of records (VOS_Object) over a run of
// units (the rows of a table, say), each record covering one or more
// consecutive units. The host keeps the records in pages, objects of its
// class 0x237 in the list's database, so a change costs its page and not
// the list; a record tells its page when its data or its length changed.
//
// The list is an interface of the owner's boss (IVOSList 0x20c, host
// implementation 0x261); the owner keeps the UID of the list's root page and
// names the class of its records (IVOSListRoot 0x26e, the owner's). Records
// are made by the class's boss creator and read by their ReadWrite.
//
// A cursor names a record and an offset inside it. Only the cursor through
// which the list is changed stays valid across the change. After an edit the
// host offers neighbouring records to merge (TryMerge) before the next
// positioning. Records removed from the list, and those in saved data, have
// no page.
#pragma once

#include "Platform/Public/IDataBase.h"
#include "Platform/Public/IZelStream.h"
#include "Platform/Public/InterfacePtr.h"

#include <vector>

class VOS_Object;

// The page of a record, as the record sees it.
class VOS_DiskPage {
public:
    virtual void ObjectChanged(VOS_Object* object) = 0;
    virtual void ObjectLengthChanged(VOS_Object* object) = 0;
    virtual IZelUnknown* GetPageBoss() = 0; // no reference added

protected:
    ~VOS_DiskPage() = default;
};

// A record. It counts its own references; a page holds one on each of its
// records.
class VOS_Object : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0xfe22};

    IZelUnknown* QueryInterface(ZelIID iid) override;
    void AddRef() override { ++m_count; }
    void Release() override
    {
        if (--m_count == 0)
            delete this;
    }

    virtual int32_t GetLength() const = 0;       // units covered, at least 1 in a list
    virtual VOS_Object* Copy() const = 0;        // a new record, one reference
    virtual int32_t Reserved() const { return 0; }
    // Takes `next`'s units into this record when they can share it; true
    // when it did (the host then removes `next`).
    virtual bool16 TryMerge(VOS_Object* next) = 0;
    virtual void ReadWrite(IZelStream* stream, ImplementationID impl) = 0;
    // Told when the host moves the record to a page (null: out of a page).
    virtual void SetDiskPage(VOS_DiskPage* page) { m_page = page; }
    VOS_DiskPage* GetDiskPage() const { return m_page; }

    // For the record's own edits: its data changed, its length changed.
    void Dirty()
    {
        if (m_page)
            m_page->ObjectChanged(this);
    }
    void LengthChanged()
    {
        if (m_page)
            m_page->ObjectLengthChanged(this);
    }

protected:
    VOS_Object() = default;
    virtual ~VOS_Object() = default;

private:
    VOS_DiskPage* m_page = nullptr;
    uint32_t m_count = 1;
};

// Holds a record and its page: a held record stays in its page.
class VOSObjectHolder {
public:
    VOSObjectHolder() = default;
    // Adds references (the record's and its page's).
    explicit VOSObjectHolder(VOS_Object* object);
    VOSObjectHolder(const VOSObjectHolder& other) : VOSObjectHolder(other.m_object) {}
    VOSObjectHolder(VOSObjectHolder&& other) noexcept;
    VOSObjectHolder& operator=(const VOSObjectHolder& other);
    VOSObjectHolder& operator=(VOSObjectHolder&& other) noexcept;
    ~VOSObjectHolder() { reset(); }

    void reset();
    VOS_Object* get() const { return m_object; }
    VOS_Object* operator->() const { return m_object; }
    explicit operator bool() const { return m_object != nullptr; }

private:
    VOS_Object* m_object = nullptr;
    IZelUnknown* m_page = nullptr;
};

// Where a cursor stands: the list's own bookkeeping.
struct VOS_CursorState {
    int32_t leaf = -1;  // page in list order; -1 at the end
    int32_t slot = 0;   // record in the page
    int32_t start = 0;  // first unit of the record (the list's length at the end)
    int32_t offset = 0; // unit inside the record
};

// The list (0x20c). The cursor operations are VOS_SimpleCursor's and
// VOS_Cursor's.
class IVOSList : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0x20c};
    // 3: at the record holding the unit (at the end for the list's length);
    // kFalse (and at the end) beyond it or when the list cannot be read.
    virtual bool16 PositionCursor(VOS_CursorState& cursor, int32_t index) = 0;
    virtual int32_t GetLength() = 0;                                   // 4: units
    virtual int32_t CountObjects() = 0;                                // 5: records
    virtual VOS_Object* CursorObject(const VOS_CursorState& cursor) = 0; // 6: null at the end; no reference
    virtual bool16 CursorNext(VOS_CursorState& cursor) = 0;             // 7: to the next record's start
    virtual bool16 CursorPrevious(VOS_CursorState& cursor) = 0;         // 8: to the previous record's start
    // 9: adopts one reference; the cursor names the new record at offset 0.
    virtual void CursorInsert(VOS_CursorState& cursor, VOS_Object* object, bool16 after) = 0;
    // 10: count records from the cursor's on; the cursor names the one after.
    virtual void CursorRemove(VOS_CursorState& cursor, int32_t count) = 0;
    // 11: an offset at its record's end moves to the next record's start.
    virtual void Rationalize(VOS_CursorState& cursor) = 0;
    // 12: the UIDs of the list's pages, the root first.
    virtual void CollectPageUIDs(UIDList& out) = 0;
    // 13: offers the neighbours of changed records to TryMerge now.
    virtual void MergeNeighbours() = 0;

protected:
    ~IVOSList() = default;
};

// The owner's root of a list (0x26e), implemented by the owner.
class IVOSListRoot : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0x26e};
    virtual UID GetRootUID() = 0;            // 3: made (slot 5) when there is none yet
    virtual UID SetRootUID(UID root) = 0;    // 4: answers the previous one
    virtual UID CreateRoot() = 0;            // 5: a new page of class 0x237 told its list (0x20d)
    virtual ClassID GetRecordClass() = 0;    // 6
    virtual UID GetStoredRootUID() = 0;      // 7: kInvalidUID when none was made

protected:
    ~IVOSListRoot() = default;
};

// A page as its list's owner sees it (0x20d on class 0x237).
class IVOSDiskPage : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0x20d};
    virtual void SetListUID(UID list) = 0; // 3: the boss that carries the list
    virtual UID GetListUID() = 0;          // 4

protected:
    ~IVOSDiskPage() = default;
};

constexpr ClassID kVOSPageBoss{0x237};

class VOS_SimpleCursor {
public:
    VOS_SimpleCursor() = default;
    explicit VOS_SimpleCursor(IVOSList* list) : m_list(list)
    {
        if (list)
            list->AddRef();
    }

    bool16 Position(int32_t index) { return m_list ? m_list->PositionCursor(m_state, index) : kFalse; }
    void Rationalize()
    {
        if (m_list)
            m_list->Rationalize(m_state);
    }
    VOS_Object* GetObject() const { return m_list ? m_list->CursorObject(m_state) : nullptr; }
    bool IsAtEnd() const { return GetObject() == nullptr; }
    int32_t GetOffset() const { return m_state.offset; }
    int32_t GetObjectStart() const { return m_state.start; }
    int32_t GetIndex() const { return m_state.start + m_state.offset; }
    bool16 Next() { return m_list ? m_list->CursorNext(m_state) : kFalse; }
    bool16 Previous() { return m_list ? m_list->CursorPrevious(m_state) : kFalse; }
    IVOSList* GetList() const { return m_list; }

protected:
    InterfacePtr<IVOSList> m_list;
    VOS_CursorState m_state;
};

class VOS_Cursor : public VOS_SimpleCursor {
public:
    using VOS_SimpleCursor::VOS_SimpleCursor;
    // Both adopt one reference of the record and leave the cursor on it.
    void InsertBefore(VOS_Object* object) { Insert(object, kFalse); }
    void InsertAfter(VOS_Object* object) { Insert(object, kTrue); }
    void RemoveObjects(int32_t count)
    {
        if (m_list)
            m_list->CursorRemove(m_state, count);
    }

private:
    void Insert(VOS_Object* object, bool16 after)
    {
        if (m_list)
            m_list->CursorInsert(m_state, object, after);
        else if (object)
            object->Release();
    }
};

// What an object kept inside a record answers to learn its record
// (0xfe23): attached when it goes in (null when it comes out), attached for
// a write around the record's writing, and told when the record moved to
// another page.
class IVOSOwnedObject : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0xfe23};
    virtual void Reserved3() {}
    virtual void Reserved4() {}
    virtual void Reserved5() {}
    virtual void Reserved6() {}
    virtual void Reserved7() {}
    virtual void Reserved8() {}
    virtual void AttachToOwner(VOS_Object* owner) = 0;  // 9
    virtual void AttachForWrite(VOS_Object* owner) = 0; // 10
    virtual void OwnerMoved() = 0;                      // 11

protected:
    ~IVOSOwnedObject() = default;
};

class VOSAllSavedDataXRefContext;

// Records taken out of a list (copies) for later, owned here.
class VOS_SavedData {
public:
    VOS_SavedData(ClassID objectClass, ClassID listClass) : m_objectClass(objectClass), m_listClass(listClass) {}
    VOS_SavedData(const VOS_SavedData&) = delete;
    VOS_SavedData& operator=(const VOS_SavedData&) = delete;
    ~VOS_SavedData();

    // Adds the record after those added before; adopts one reference.
    void AddPrefix(VOS_Object* object);
    int32_t Count() const { return int32_t(m_objects.size()); }
    VOS_Object* GetNth(int32_t n) const { return m_objects[size_t(n)]; }
    ClassID GetObjectClass() const { return m_objectClass; }
    ClassID GetListClass() const { return m_listClass; }

    // Moves the records' references into the context's target database
    // (each record written in the source and read back in the target): a
    // snapshot restored into another document refers to that document's
    // objects. Nothing happens when both are the same database.
    void TransferTo(VOSAllSavedDataXRefContext& context);

private:
    ClassID m_objectClass;
    ClassID m_listClass;
    std::vector<VOS_Object*> m_objects;
};

// The source and the target of a transfer; objects copied into the target
// once for all the saved data moved through one context.
class VOSAllSavedDataXRefContext {
public:
    VOSAllSavedDataXRefContext(const UIDRef& source, const UIDRef& target) : m_source(source), m_target(target) {}
    ~VOSAllSavedDataXRefContext();
    VOSAllSavedDataXRefContext(const VOSAllSavedDataXRefContext&) = delete;
    VOSAllSavedDataXRefContext& operator=(const VOSAllSavedDataXRefContext&) = delete;

    const UIDRef& GetSource() const { return m_source; }
    const UIDRef& GetTarget() const { return m_target; }
    // The context's copy stream, made on first use; null when the host
    // cannot copy between the two.
    class ICopyStream* QueryStream();

private:
    UIDRef m_source;
    UIDRef m_target;
    IZelUnknown* m_stream = nullptr;
};
