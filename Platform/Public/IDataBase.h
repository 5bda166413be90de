// IDataBase: one document's (or workspace's) store of persistent objects.
// A persistent object is a boss with an identity (database, UID) whose
// persistent implementations are read from the stored bytes on first query
// and written back when dirty. The interface is abstract: every operation is
// the database's own; nothing process-wide stands behind Instantiate.
//
// Slots follow the numbering that the platform plan gives for the operations
// it names (1 new, 2 delete, 3 recreate, 8 root, 9 class, 30/31 change
// bracket); the slots between are this layer's own. Not an IZelUnknown: a
// database lives as long as its document, which owns it.
#pragma once

#include "Platform/Public/IZelUnknown.h"

#include <cstdint>
#include <vector>

class IZelStream;
class SysFile;

class IDataBase {
public:
    // slot 0: the interface of the object with that UID, its boss made if
    // needed, with one reference; null when there is no such object, it lacks
    // the interface or its implementation cannot be built or read.
    virtual IZelUnknown* Instantiate(UID uid, ZelIID iid) = 0;
    // slot 1: a new object of the class; kInvalidUID when the class is not
    // known. Inside a command the creation is part of its undo step.
    virtual UID NewUID(ClassID cls) = 0;
    // slot 2: deletes the object and its stored data; kFalse for an unknown
    // UID or the root.
    virtual bool16 DeleteUID(UID uid) = 0;
    // slot 3: gives a deleted UID a new, empty object of the class.
    virtual bool16 RecreateUID(UID uid, ClassID cls) = 0;
    virtual bool16 IsValidUID(UID uid) = 0;                 // slot 4
    virtual int32_t CountUIDs() = 0;                        // slot 5: live objects, the root included
    // slot 6: the database's 32-bit value in the host's database table
    // (never 0); a closed database's value answers nothing.
    virtual int32_t GetValue32() = 0;
    virtual bool16 IsModified() = 0;                        // slot 7: changed since opened or saved
    virtual UID GetRootUID() = 0;                           // slot 8
    virtual ClassID GetClass(UID uid) = 0;                  // slot 9: kInvalidClass for an unknown UID
    // slot 10: the document boss's (or workspace's) root object, as a boss
    // pointer without an added reference; null while none is made.
    virtual IZelUnknown* GetRootBoss() = 0;
    // slot 11: the file the database was last opened from or saved to;
    // empty for a new one.
    virtual const SysFile* GetSysFile() = 0;
    // slot 12: writes every dirty object back and saves to the file (a
    // temporary beside it, renamed over it); kFalse when it cannot be written,
    // the old file then unchanged.
    virtual bool16 SaveAs(const SysFile& file) = 0;
    virtual bool16 Save() = 0;                              // slot 13: to GetSysFile
    // slot 14: the persistent objects of the class, ascending.
    virtual std::vector<UID> UIDsOfClass(ClassID cls) = 0;
    virtual void SetModified(bool16 modified) = 0;          // slot 15
    // slot 16: writes the database to the file as SaveAs does, but keeps its
    // own file and its modified state; kFalse when it cannot be written.
    virtual bool16 SaveACopy(const SysFile& file) = 0;
    virtual void Reserved17() {}
    virtual void Reserved18() {}
    virtual void Reserved19() {}
    virtual void Reserved20() {}
    virtual void Reserved21() {}
    virtual void Reserved22() {}
    virtual void Reserved23() {}
    virtual void Reserved24() {}
    virtual void Reserved25() {}
    virtual void Reserved26() {}
    virtual void Reserved27() {}
    virtual void Reserved28() {}
    virtual void Reserved29() {}
    // slots 30, 31: a change bracket. Changes between Begin and End form one
    // undo step named `name` when no command is running; brackets nest and
    // only the outermost one closes the step.
    virtual void BeginTransaction(const char* name) = 0;
    virtual void EndTransaction() = 0;

protected:
    IDataBase() = default;
    ~IDataBase() = default;
};

inline IZelUnknown* InstantiateOrNil(IDataBase* db, UID uid, ZelIID iid)
{
    return db && uid != kInvalidUID ? db->Instantiate(uid, iid) : nullptr;
}

class UIDRef {
public:
    constexpr UIDRef() = default;
    constexpr UIDRef(IDataBase* db, UID uid) : m_db(db), m_uid(uid) {}

    IDataBase* GetDataBase() const { return m_db; }
    UID GetUID() const { return m_uid; }
    IZelUnknown* InstantiateOrNil(ZelIID iid) const { return ::InstantiateOrNil(m_db, m_uid, iid); }
    bool ExistsInDB() const { return m_db && m_uid != kInvalidUID && m_db->IsValidUID(m_uid); }

    bool operator==(const UIDRef&) const = default;

private:
    IDataBase* m_db = nullptr;
    UID m_uid = kInvalidUID;
};

inline IZelUnknown* InstantiateUIDRefOrNil(const UIDRef& ref, ZelIID iid)
{
    return ref.InstantiateOrNil(iid);
}

// UIDs of one database, in order.
class UIDList {
public:
    UIDList() = default;
    explicit UIDList(IDataBase* db) : m_db(db) {}
    UIDList(IDataBase* db, std::vector<UID> uids) : m_db(db), m_uids(std::move(uids)) {}

    IDataBase* GetDataBase() const { return m_db; }
    int32_t Length() const { return int32_t(m_uids.size()); }
    bool IsEmpty() const { return m_uids.empty(); }
    UID operator[](int32_t i) const { return m_uids[size_t(i)]; }
    UIDRef GetRef(int32_t i) const { return UIDRef(m_db, m_uids[size_t(i)]); }
    void Append(UID uid) { m_uids.push_back(uid); }
    // Removes the first occurrence; false when absent.
    bool Remove(UID uid);
    int32_t Location(UID uid) const;
    void Clear() { m_uids.clear(); }
    const std::vector<UID>& UIDs() const { return m_uids; }

    bool operator==(const UIDList&) const = default;

private:
    IDataBase* m_db = nullptr;
    std::vector<UID> m_uids;
};

// The persistent form of a UID list inside an implementation: written and
// read as a count and that many UID references, so a copy between databases
// maps every UID.
class PersistUIDList : public UIDList {
public:
    using UIDList::UIDList;
    void ReadWrite(IZelStream* stream);
};

// The identity of the boss behind any of its interfaces (through
// IBossIdentity); null, kInvalidUID or an empty UIDRef for an object that is
// not persistent or not built by the host.
IDataBase* GetDataBase(const IZelUnknown* object);
UID GetUID(const IZelUnknown* object);
UIDRef GetUIDRef(const IZelUnknown* object);
