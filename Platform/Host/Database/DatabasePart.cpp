#include "Platform/Host/Database/DatabasePart.h"

#include "Platform/Host/Database/ObjectCopy.h"

namespace host {

void RegisterStreamUtils(HostRegistrar& r);
void RegisterSchemas(HostRegistrar& r);
std::string RegisterPagedList(HostRegistrar& r);

std::string RegisterDatabasePart(HostRegistrar& r)
{
    RegisterStreamUtils(r);
    RegisterSchemas(r);
    RegisterObjectCopy(r);
    return RegisterPagedList(r);
}

} // namespace host
