// The five interfaces Kestrum registers with the broker, each a table of
// (method name, procedure name, function) in registration order.
#pragma once

#include "Workgroup/Shared/WrenloClient.h"

#include <span>

namespace kestrum {

inline constexpr const char* kKestrumInterface = "KestrumInterface";
inline constexpr const char* kKestrumDataInterface = "KestrumDataInterface";

std::span<const WrenloMethodTriple> KestrumInterfaceMethods();
std::span<const WrenloMethodTriple> KestrumDataInterfaceMethods();
std::span<const WrenloMethodTriple> KestrumAuthenticatorMethods();
std::span<const WrenloMethodTriple> KestrumProgressMethods();
std::span<const WrenloMethodTriple> KestrumCertErrorMethods();

// Library start and stop behind the exports: bind the glue and register the
// interfaces in their fixed order (1 when all went well, else 0; what was
// registered stays registered); unregister them and unbind.
int32_t InitializeKestrumLibrary(WrenloBootstrap bootstrap);
void TerminateKestrumLibrary();

} // namespace kestrum
