// A document database as far as the interface helpers reach it: the
// instantiation of one persistent object's interface by UID. The database
// layer defines the rest of the object; Instantiate is not virtual so that
// its table of operations stays the database layer's to fix.
#pragma once

#include "Platform/Public/IZelUnknown.h"

class IDataBase {
public:
    // The interface of the object with that UID, instantiated if needed, with
    // one reference; null when there is no such object or it lacks the
    // interface.
    IZelUnknown* Instantiate(UID uid, ZelIID iid);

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

    bool operator==(const UIDRef&) const = default;

private:
    IDataBase* m_db = nullptr;
    UID m_uid = kInvalidUID;
};

inline IZelUnknown* InstantiateUIDRefOrNil(const UIDRef& ref, ZelIID iid)
{
    return ref.InstantiateOrNil(iid);
}
