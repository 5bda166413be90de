// Library start and stop: the glue is bound to the caller's broker, then the
// five interfaces are registered in their fixed order. A failed start leaves
// registered what was registered, as the hosts expect.
#include "Workgroup/Kestrum/broker/KestrumInterfaces.h"

#include "Workgroup/Kestrum/broker/KestrumRef.h"

namespace kestrum {

namespace {

struct Registration {
    const char* name;
    std::span<const WrenloMethodTriple> (*methods)();
};

const Registration kOrder[] = {
    {kKestrumInterface, &KestrumInterfaceMethods},
    {kKestrumAuthenticatorInterface, &KestrumAuthenticatorMethods},
    {kKestrumProgressInterface, &KestrumProgressMethods},
    {kKestrumCertErrorInterface, &KestrumCertErrorMethods},
    {kKestrumDataInterface, &KestrumDataInterfaceMethods},
};

} // namespace

int32_t InitializeKestrumLibrary(WrenloBootstrap bootstrap)
{
    if (!WrenloClientInitialize(bootstrap))
        return 0;
    for (const Registration& r : kOrder) {
        std::span<const WrenloMethodTriple> methods = r.methods();
        if (!WrenloRegisterMethods(methods.data(), methods.size(), r.name))
            return 0;
    }
    return 1;
}

void TerminateKestrumLibrary()
{
    for (const Registration& r : kOrder)
        WrenloUnregisterInterface(r.name);
    if (WrenloClientIsBound())
        WrenloClientTerminate();
}

} // namespace kestrum
