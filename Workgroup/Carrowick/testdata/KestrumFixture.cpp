// A client library with one defect, chosen at build time, for the binding's
// refusal paths.
#include "Platform/Wrenlo/Wrenlo.h"

#include <cstdint>

extern "C" {

__attribute__((visibility("default"))) uint32_t KestrumGetVersion()
{
#if defined(FIXTURE_OldVersion)
    return 0x02080112;
#elif defined(FIXTURE_TopBitVersion)
    return 0x82080113;
#else
    return 0x02080113;
#endif
}

__attribute__((visibility("default"))) int32_t KestrumInitialize(WrenloBootstrap)
{
#if defined(FIXTURE_InitFails)
    return 0;
#else
    // Registers nothing: the interfaces stay missing.
    return 1;
#endif
}

#if !defined(FIXTURE_NoTerminate)
int32_t gTerminated = 0;
__attribute__((visibility("default"))) void KestrumTerminate()
{
    ++gTerminated;
}
#endif
}
