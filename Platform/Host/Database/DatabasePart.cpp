/*
 * Registers the database layer's implementations with the host. The signature implementation
 * defined here goes on the utils boss, then the stream, schema, object copy and paged list
 * registrations run in turn. The text that comes back is the one the paged list's registration
 * returns.
 */
#include "Platform/Host/Database/DatabasePart.h"

#include "Platform/Host/Database/DataBase.h"
#include "Platform/Host/Database/ObjectCopy.h"
#include "Platform/Host/Model/PlugInHost.h"
#include "Platform/Public/DBUtils.h"

#include <algorithm>
#include <array>

namespace host {

void RegisterStreamUtils(HostRegistrar& r);
void RegisterSchemas(HostRegistrar& r);
std::string RegisterPagedList(HostRegistrar& r);

namespace {

constexpr ImplementationID kDBSignatureImpl{0x7f523};

class CDBSignature : public CZelImplementation<IDBSignature> {
public:
    explicit CDBSignature(IZelUnknown* boss) : CZelImplementation(boss) {}
    // Nothing is kept in this object: both methods go straight to DataBase's static functions, and
    // a null pointer makes either a no-op.
    void SetMagicBytes(const char bytes[8]) override
    {
        if (bytes)
            DataBase::SetNextSignature(bytes);
    }
    void GetMagicBytes(char bytes[8]) override
    {
        if (bytes) {
            const std::array<char, 8> next = DataBase::NextSignature();
            std::copy(next.begin(), next.end(), bytes);
        }
    }
};

} // namespace

std::string RegisterDatabasePart(HostRegistrar& r)
{
    r.Implementation<CDBSignature>(kDBSignatureImpl);
    r.AddIn(kUtilsBoss, {{IDBSignature::kDefaultIID.Get(), kDBSignatureImpl.Get()}});
    RegisterStreamUtils(r);
    RegisterSchemas(r);
    RegisterObjectCopy(r);
    return RegisterPagedList(r);
}

} // namespace host
