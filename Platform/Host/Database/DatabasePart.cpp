#include "Platform/Host/Database/DatabasePart.h"

namespace host {

void RegisterCopyStreams(HostRegistrar& r);
std::string RegisterPagedList(HostRegistrar& r);

std::string RegisterDatabasePart(HostRegistrar& r)
{
    RegisterCopyStreams(r);
    return RegisterPagedList(r);
}

} // namespace host
