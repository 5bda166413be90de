// The implementation base of every implementation class, the host's own and
// the plug-ins': the object keeps its boss and forwards QueryInterface,
// AddRef and Release to it, so it has no count of its own and lives as long
// as its boss. Everything else the host knows of it (identity, changes) goes
// through that boss pointer too.
//
//     class CGreeter : public CZelImplementation<IGreeter> {
//     public:
//         explicit CGreeter(IZelUnknown* boss) : CZelImplementation(boss) {}
//         ...
//     };
#pragma once

#include "Platform/Public/IZelUnknown.h"
#include "Platform/Public/Utils.h"

#include <type_traits>

class BossPointer {
public:
    explicit BossPointer(IZelUnknown* boss) : m_boss(boss) {}
    IZelUnknown* QueryInterface(ZelIID iid) const { return QueryInterfaceOrNil(m_boss, iid); }
    IZelUnknown* Get() const { return m_boss; }

private:
    IZelUnknown* m_boss;
};

template <class Interface>
class CZelImplementation : public Interface {
public:
    explicit CZelImplementation(IZelUnknown* boss) : m_boss(boss) {}
    virtual ~CZelImplementation() = default;

    IZelUnknown* QueryInterface(ZelIID iid) override { return m_boss.QueryInterface(iid); }
    void AddRef() override
    {
        if (IZelUnknown* boss = m_boss.Get())
            boss->AddRef();
    }
    void Release() override
    {
        if (IZelUnknown* boss = m_boss.Get())
            boss->Release();
    }

protected:
    // Marks this implementation's persistent data changed (kInvalidImpl:
    // this implementation itself), through its own boss.
    void ZelUnknownDirty(ImplementationID impl = kInvalidImpl, bool16 undoRelevant = kTrue)
    {
        ::Dirty(m_boss.Get(), this, impl, undoRelevant);
    }
    void MarkDirty(ImplementationID impl = kInvalidImpl, bool16 undoRelevant = kTrue)
    {
        ::Dirty(m_boss.Get(), this, impl, undoRelevant);
    }
    // Sets a stored field, marking the data changed only when the value
    // differs from the field's.
    template <class T>
    void ChangeStored(T& field, const std::type_identity_t<T>& value)
    {
        if (field == value)
            return;
        field = value;
        ZelUnknownDirty();
    }
    IZelUnknown* Boss() const { return m_boss.Get(); }

private:
    BossPointer m_boss;
};
