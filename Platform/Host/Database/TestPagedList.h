// A paged list's owner and records for the database tests, the document
// fuzzer and the paged-list benches: an owner boss (class 0xfe74) whose list
// holds records of class 0xfe75. The tests' records are runs, each a value
// over some units, neighbours of one value merging; the benches' are single
// units that never merge, so every one stays a record of its own.
#pragma once

#include "Platform/Host/Database/DatabasePart.h"
#include "Platform/Public/IZelStream.h"
#include "Platform/Public/InterfacePtr.h"
#include "Platform/Public/VOS.h"
#include "Platform/Public/ZelImplementation.h"

#include <climits>
#include <cstdint>
#include <string>
#include <utility>

namespace hosttest {

constexpr ClassID kOwnerBoss{0xfe74};
constexpr ClassID kRunBoss{0xfe75};
constexpr ImplementationID kOwnerRootImpl{0xfe74};

class RunRecord final : public VOS_Object {
public:
    RunRecord(int32_t length, int32_t value) : m_length(length), m_value(value) {}
    int32_t GetLength() const override { return m_length; }
    VOS_Object* Copy() const override { return new RunRecord(m_length, m_value); }
    bool16 TryMerge(VOS_Object* next) override
    {
        auto* other = static_cast<RunRecord*>(next);
        if (other->m_value != m_value || int64_t(m_length) + other->m_length > INT32_MAX)
            return kFalse;
        m_length += other->m_length;
        LengthChanged();
        return kTrue;
    }
    void ReadWrite(IZelStream* s, ImplementationID) override
    {
        s->XferInt32(m_length);
        s->XferInt32(m_value);
    }
    int32_t Value() const { return m_value; }
    void SetValue(int32_t v)
    {
        m_value = v;
        Dirty();
    }

private:
    int32_t m_length;
    int32_t m_value;
};

inline IZelUnknown* CreateRunRecord() { return new RunRecord(1, 0); }

// One unit with a value that never merges with its neighbours.
class UnitRecord final : public VOS_Object {
public:
    explicit UnitRecord(int32_t value = 0) : m_value(value) {}
    int32_t GetLength() const override { return 1; }
    VOS_Object* Copy() const override { return new UnitRecord(m_value); }
    bool16 TryMerge(VOS_Object*) override { return kFalse; }
    void ReadWrite(IZelStream* s, ImplementationID) override { s->XferInt32(m_value); }
    int32_t Value() const { return m_value; }
    void SetValue(int32_t v)
    {
        m_value = v;
        Dirty();
    }

private:
    int32_t m_value;
};

inline IZelUnknown* CreateUnitRecord() { return new UnitRecord(0); }

class COwnerRoot : public CZelImplementation<IVOSListRoot> {
public:
    explicit COwnerRoot(IZelUnknown* boss) : CZelImplementation(boss) {}
    UID GetRootUID() override
    {
        if (m_root == kInvalidUID)
            SetRootUID(CreateRoot());
        return m_root;
    }
    UID SetRootUID(UID root) override
    {
        std::swap(root, m_root);
        ZelUnknownDirty();
        return root;
    }
    UID CreateRoot() override
    {
        IDataBase* db = ::GetDataBase(this);
        const UID root = db->NewUID(kVOSPageBoss);
        InterfacePtr<IVOSDiskPage>(db, root, IVOSDiskPage::kDefaultIID)->SetListUID(::GetUID(this));
        return root;
    }
    ClassID GetRecordClass() override { return kRunBoss; }
    UID GetStoredRootUID() override { return m_root; }
    void ReadWrite(IZelStream* s, ImplementationID) { s->XferReference(m_root); }

private:
    UID m_root = kInvalidUID;
};

// The owner class with the host's list, and the creator of its records.
inline std::string RegisterListOwnerOf(host::HostRegistrar& r, BossCreator createRecord)
{
    r.Implementation<COwnerRoot>(kOwnerRootImpl);
    r.Model().RegisterBossCreator(host::kHostPlugIn, kRunBoss, createRecord);
    return r.Class(kOwnerBoss, kInvalidClass,
                   {{IVOSList::kDefaultIID.Get(), host::kVOSListImpl.Get()},
                    {IVOSListRoot::kDefaultIID.Get(), kOwnerRootImpl.Get()}});
}

// A list of runs (the tests'), and a list of units that never merge (the benches').
inline std::string RegisterListOwner(host::HostRegistrar& r) { return RegisterListOwnerOf(r, &CreateRunRecord); }
inline std::string RegisterUnitListOwner(host::HostRegistrar& r) { return RegisterListOwnerOf(r, &CreateUnitRecord); }

} // namespace hosttest
