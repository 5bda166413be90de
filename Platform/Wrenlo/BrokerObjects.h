// The broker's standard objects, as the registry publishes them: one entry
// per (interface, method, procedure). Internal to the broker.
#pragma once

#include "Platform/Wrenlo/Wrenlo.h"

#include <span>

namespace wrenlo {

struct BuiltinProc {
    const char* interfaceName;
    const char* methodName;
    const char* procName;
    WrenloProc proc;
};

template <class F>
WrenloProc AsProc(F f)
{
    return reinterpret_cast<WrenloProc>(f);
}

// Memory, string, error and container interfaces, in table order.
std::span<const BuiltinProc> StandardInterfaces();

// Error helpers the registry uses to report through the log callback.
const char* ErrorMessage(WrenloError error);
const char* ErrorComponent(WrenloError error);
int32_t ErrorID(WrenloError error);

// Registry lookup for the container's GetMethod.
WrenloProc Lookup(const char* interfaceName, const char* methodName, const char* procName);

} // namespace wrenlo
