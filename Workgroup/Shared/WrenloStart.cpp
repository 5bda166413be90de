// Starting and stopping the broker, for the programs that run it. Kept apart
// from the binding so that a library which only adopts its caller's broker
// links no broker of its own.
#include "Workgroup/Shared/WrenloClient.h"

namespace {
uint32_t gStartCount = 0;
}

WrenloBootstrap WrenloStart(uint32_t first, uint32_t second, WrenloLogCallback callback)
{
    return WrenloStartEx(first, second, 0, 0, 0, 0, callback);
}

WrenloBootstrap WrenloStartEx(uint32_t first, uint32_t second, uint32_t third, uint32_t fourth, uint32_t fifth,
                              uint32_t sixth, WrenloLogCallback callback)
{
    ++gStartCount;
    WrenloBootstrap bootstrap =
        WrenloBrokerStart(first, second, third, fourth, fifth, sixth, callback, gStartCount);
    if (!bootstrap)
        return nullptr;
    if (!WrenloClientInitialize(bootstrap)) {
        // The caller treats null as "not started", so nothing is left running.
        WrenloBrokerStop();
        return nullptr;
    }
    return bootstrap;
}

// Terminating empties every cached table, so nothing released later can call
// into the stopped broker.
void WrenloStop()
{
    WrenloClientTerminate();
    WrenloBrokerStop();
}
