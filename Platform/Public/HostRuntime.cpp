/*
 * Forwards the SDK's free functions to the host: object creation and utility lookup go to the
 * installed runtime, while database, UID and dirty calls go through the identity interface of the
 * object's own boss. Without a runtime or an identity they answer null or an invalid UID, or do
 * nothing, so callers have to test what they get. The UID list functions depend on neither and
 * keep the entries in order.
 */
#include "Platform/Public/HostRuntime.h"

#include "Platform/Public/IBossIdentity.h"
#include "Platform/Public/IDataBase.h"
#include "Platform/Public/IZelStream.h"
#include "Platform/Public/InterfacePtr.h"
#include "Platform/Public/Utils.h"

#include <algorithm>

namespace {
IHostRuntime* gRuntime = nullptr;

IBossIdentity* IdentityOf(const IZelUnknown* object)
{
    return static_cast<IBossIdentity*>(QueryInterfaceOrNil(object, IID_IBOSSIDENTITY));
}
} // namespace

void SetHostRuntime(IHostRuntime* runtime) { gRuntime = runtime; }
IHostRuntime* GetHostRuntime() { return gRuntime; }

IZelUnknown* CreateObject(ClassID cls, ZelIID iid)
{
    return gRuntime ? gRuntime->CreateObject(cls, iid) : nullptr;
}

IZelUnknown* UtilsBoss::QueryUtils(ZelIID iid)
{
    return gRuntime ? gRuntime->QueryUtils(iid) : nullptr;
}

void UtilsBoss::ReleaseUtils(IZelUnknown* utils)
{
    if (utils)
        utils->Release();
}

void Dirty(IZelUnknown* boss, IZelUnknown* implementation, ImplementationID impl, bool16 undoRelevant)
{
    InterfacePtr<IBossIdentity> identity(IdentityOf(boss));
    if (identity)
        identity->Dirty(implementation, impl, undoRelevant);
}

IDataBase* GetDataBase(const IZelUnknown* object)
{
    InterfacePtr<IBossIdentity> identity(IdentityOf(object));
    return identity ? identity->GetDataBase() : nullptr;
}

UID GetUID(const IZelUnknown* object)
{
    InterfacePtr<IBossIdentity> identity(IdentityOf(object));
    return identity ? identity->GetUID() : kInvalidUID;
}

UIDRef GetUIDRef(const IZelUnknown* object)
{
    InterfacePtr<IBossIdentity> identity(IdentityOf(object));
    return identity ? UIDRef(identity->GetDataBase(), identity->GetUID()) : UIDRef();
}

// Removes the first match only; a duplicate further on stays.
bool UIDList::Remove(UID uid)
{
    auto it = std::find(m_uids.begin(), m_uids.end(), uid);
    if (it == m_uids.end())
        return false;
    m_uids.erase(it);
    return true;
}

int32_t UIDList::Location(UID uid) const
{
    auto it = std::find(m_uids.begin(), m_uids.end(), uid);
    return it == m_uids.end() ? -1 : int32_t(it - m_uids.begin());
}

// Serves both directions with one layout, the count and then the references, so a change to the
// order here affects reading and writing alike.
void PersistUIDList::ReadWrite(IZelStream* stream)
{
    auto& uids = const_cast<std::vector<UID>&>(UIDs());
    uint32_t count = uint32_t(uids.size());
    stream->XferUInt32(count);
    if (stream->IsReading()) {
        uids.clear();
        // A count beyond the bytes left is a damaged stream, not an allocation.
        const int64_t left = stream->Size() - stream->Tell();
        // Three references need 12 bytes, so 11 left fails the stream and leaves the list empty.
        // The product is taken in 64 bits because a large count times 4 would wrap in 32.
        if (stream->GetStreamState() != kStreamStateGood || int64_t(count) * 4 > left) {
            stream->SetFailed();
            return;
        }
        uids.resize(count);
    }
    for (UID& uid : uids)
        stream->XferReference(uid);
}
