// Kestrum's only exports. Everything else is reached through the broker.
#include "Workgroup/Kestrum/broker/KestrumInterfaces.h"
#include "Workgroup/Kestrum/broker/KestrumThunk.h"
#include "Workgroup/Kestrum/broker/KestrumTypes.h"

// C linkage keeps the plain names that GetProcAddress looks up, and default visibility exports
// them even when the build hides symbols.
#define KESTRUM_EXPORT extern "C" __attribute__((visibility("default")))

KESTRUM_EXPORT uint32_t KestrumGetVersion()
{
    return kestrum::kKestrumVersion;
}

KESTRUM_EXPORT int32_t KestrumInitialize(WrenloBootstrap bootstrap)
{
    // After an exception the host gets 0.
    return kestrum::Guarded<0>([&] { return kestrum::InitializeKestrumLibrary(bootstrap); });
}

KESTRUM_EXPORT void KestrumTerminate()
{
    // The body returns nothing, so the 0 is unused.
    kestrum::Guarded<0>([] { kestrum::TerminateKestrumLibrary(); });
}
