#include "Platform/Host/Database/DatabasePart.h"

namespace host {

void RegisterStreamUtils(HostRegistrar& r);
void RegisterSchemas(HostRegistrar& r);
std::string RegisterPagedList(HostRegistrar& r);

std::string RegisterDatabasePart(HostRegistrar& r)
{
    RegisterStreamUtils(r);
    RegisterSchemas(r);
    return RegisterPagedList(r);
}

} // namespace host
