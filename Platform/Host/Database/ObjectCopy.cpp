// The object-copy utility and the copy bracket, faces over the database's
// deep copy (DataBase::CopyObjects with a table of what was copied).
#include "Platform/Host/Database/ObjectCopy.h"

#include "Platform/Host/Database/DataBase.h"
#include "Platform/Host/Model/HostLink.h"
#include "Platform/Host/Model/PlugInHost.h"
#include "Platform/Public/InterfacePtr.h"
#include "Platform/Public/IDocument.h"
#include "Platform/Public/Utils.h"
#include "Platform/Public/ZelImplementation.h"

namespace host {

namespace {

// State of the one copy bracket. The database pointers are plain, not owned, and mean something
// only while depth is above 0.
struct Bracket {
    DataBase* source = nullptr;
    DataBase* target = nullptr;
    int depth = 0;
    UIDFixUpTable copied;
};

Bracket& TheBracket()
{
    static Bracket bracket;
    return bracket;
}

// Gives null for a null pointer and for an IDataBase that is not the host's own DataBase, so
// callers test the result before use.
DataBase* HostDataBase(IDataBase* db) { return dynamic_cast<DataBase*>(db); }

// The copy services of the running host, asked lazily: a copy that follows
// no reference to a handled class costs one registry lookup, none when no
// host runs (a database alone, in tests).
class CopyServices {
public:
    // nullopt means no service takes the object. A returned kInvalidUID is different: a service
    // handled the class and gave no copy.
    std::optional<UID> Resolve(DataBase& from, UID uid, IDataBase* target)
    {
        if (!m_looked)
            Look();
        if (m_services.empty() || !from.IsValidUID(uid))
            return std::nullopt;
        const ClassID cls = from.GetClass(uid);
        // The first service in registry order that handles the class answers; later ones are not
        // asked.
        for (const InterfacePtr<IObjectCopyService>& service : m_services) {
            if (!service->HandlesClass(cls))
                continue;
            UID result = kInvalidUID;
            service->CopyObject(&result, &from, uid, target, 0);
            return result;
        }
        return std::nullopt;
    }

private:
    void Look()
    {
        // Set before the lookup, so finding no host or no services is remembered too and not tried
        // again for each reference.
        m_looked = true;
        InterfacePtr<IZelUnknown> utils(UtilsBoss::QueryUtils(IHostLink::kDefaultIID));
        PlugInHost* host = HostOf(utils);
        InterfacePtr<IK2ServiceRegistry> registry(host ? host->HostObject() : nullptr, IK2ServiceRegistry::kDefaultIID);
        const int32_t n = registry ? registry->GetServiceProviderCount(kObjectCopyService) : 0;
        for (int32_t i = 0; i < n; ++i) {
            InterfacePtr<IK2ServiceProvider> provider(registry->QueryNthServiceProvider(kObjectCopyService, i));
            // A provider without the interface is skipped, which keeps null out of m_services;
            // Resolve calls its entries untested.
            InterfacePtr<IObjectCopyService> service(provider, IObjectCopyService::kDefaultIID);
            if (service)
                m_services.push_back(std::move(service));
        }
    }

    bool m_looked = false;
    std::vector<InterfacePtr<IObjectCopyService>> m_services;
};

class CObjectCopyServiceProvider final : public CServiceProvider {
public:
    explicit CObjectCopyServiceProvider(IZelUnknown* boss) : CServiceProvider(boss, kObjectCopyService) {}
};

class CObjectCopyUtils final : public CZelImplementation<IObjectCopyUtils> {
public:
    explicit CObjectCopyUtils(IZelUnknown* boss) : CZelImplementation(boss) {}
    bool16 CopyObject(UID* result, const UIDRef& source, IDataBase* target, int32_t) override
    {
        const UID copy = CopyObjectInto(target, source);
        if (result)
            *result = copy;
        return copy != kInvalidUID ? kTrue : kFalse;
    }
};

// Holds no state of its own: every instance works on the same process-wide bracket.
class CDataBaseCopyBracket final : public CZelImplementation<IDataBaseCopyBracket> {
public:
    explicit CDataBaseCopyBracket(IZelUnknown* boss) : CZelImplementation(boss) {}
    bool16 BeginCopy(IDataBase* source, IDataBase* target) override
    {
        return BeginCopyBracket(source, target) ? kTrue : kFalse;
    }
    void EndCopy() override { EndCopyBracket(); }
};

} // namespace

UID CopyObjectInto(IDataBase* target, const UIDRef& source)
{
    DataBase* to = HostDataBase(target);
    DataBase* from = HostDataBase(source.GetDataBase());
    if (!to || !from || source.GetUID() == kInvalidUID)
        return kInvalidUID;
    Bracket& b = TheBracket();
    UIDFixUpTable local;
    // The bracket's table serves only when both databases match in the same direction. With A to B
    // open, a copy from B to A gets the local table, forgotten on return.
    UIDFixUpTable* table = b.depth > 0 && b.source == from && b.target == to ? &b.copied : &local;
    CopyServices services;
    // Captures locals by reference, so the resolver must not be kept beyond this call.
    const DataBase::ReferenceResolver resolve = [&](DataBase& of, UID uid) { return services.Resolve(of, uid, to); };
    const std::vector<UID> copies = to->CopyObjects(*from, {source.GetUID()}, table, &resolve);
    return copies.empty() ? kInvalidUID : copies.front();
}

bool BeginCopyBracket(IDataBase* source, IDataBase* target)
{
    DataBase* from = HostDataBase(source);
    DataBase* to = HostDataBase(target);
    Bracket& b = TheBracket();
    // A refused begin leaves depth as it was, so it must not be paired with EndCopyBracket: that
    // would close a level someone else opened.
    if (!from || !to || (b.depth > 0 && (b.source != from || b.target != to)))
        return false;
    // Only the step from 0 to 1 sets the pair and empties the table; a nested begin keeps what was
    // copied so far.
    if (b.depth++ == 0) {
        b.source = from;
        b.target = to;
        b.copied.clear();
    }
    return true;
}

void EndCopyBracket()
{
    Bracket& b = TheBracket();
    // After two begins, the first end takes depth from 2 to 1 and returns, the second reaches 0
    // and resets. A further end stops at the first test, so depth never goes negative.
    if (b.depth == 0 || --b.depth > 0)
        return;
    // Drops the table and both pointers, so the closed bracket refers to no database that may go
    // away later.
    b = Bracket{};
}

void RegisterObjectCopy(HostRegistrar& r)
{
    r.Implementation<CObjectCopyUtils>(kObjectCopyUtilsImpl);
    r.Implementation<CDataBaseCopyBracket>(kDataBaseCopyBracketImpl);
    r.Implementation<CObjectCopyServiceProvider>(kObjectCopyServiceProviderImpl);
    r.AddIn(kUtilsBoss, {{IObjectCopyUtils::kDefaultIID.Get(), kObjectCopyUtilsImpl.Get()}});
    for (ClassID hostObject : {kSessionBoss, kApplicationBoss})
        r.AddIn(hostObject, {{IDataBaseCopyBracket::kDefaultIID.Get(), kDataBaseCopyBracketImpl.Get()}});
}

} // namespace host
