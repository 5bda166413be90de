// Host implementations that plug-ins' classes are made of, whose roles this
// host does not have: the role markers 0x72f and 0x14f and the provider of
// no service 0x1d7 (Platform/Public/IHostRoleMarker.h).
#include "Platform/Host/Model/PlugInHost.h"

#include "Platform/Public/IHostRoleMarker.h"
#include "Platform/Public/IServiceRegistry.h"

namespace host {

namespace {

constexpr ImplementationID kRoleMarkerImpl{0x72f};
constexpr ImplementationID kPersistenceMarkerImpl{0x14f};
constexpr ImplementationID kNoServiceProviderImpl{0x1d7};

class CRoleMarker : public CZelImplementation<IHostRoleMarker> {
public:
    explicit CRoleMarker(IZelUnknown* boss) : CZelImplementation(boss) {}
};

class CPersistenceMarker : public CZelImplementation<IHostRoleMarker> {
public:
    explicit CPersistenceMarker(IZelUnknown* boss) : CZelImplementation(boss) {}
};

class CNoServiceProvider : public CServiceProvider {
public:
    explicit CNoServiceProvider(IZelUnknown* boss) : CServiceProvider(boss, ServiceID(0)) {}
    void GetServiceIDs(std::vector<ServiceID>&) override {}
};

} // namespace

void RegisterServiceClassParts(HostRegistrar& r)
{
    r.Implementation<CRoleMarker>(kRoleMarkerImpl);
    r.Implementation<CPersistenceMarker>(kPersistenceMarkerImpl);
    r.Implementation<CNoServiceProvider>(kNoServiceProviderImpl);
    r.InterfaceType(IID_IHOSTPERSISTENCEMARKER, IHostRoleMarker::kDefaultIID);
}

} // namespace host
