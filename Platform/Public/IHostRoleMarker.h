// Interfaces that plug-ins' classes carry with host implementations to mark
// a role for host machinery this host does not have: 0x2205 (host
// implementation 0x72f) beside a service provider of no service (0x124 ->
// 0x1d7) in the service class nearly every plug-in defines, and 0x130 (host
// implementation 0x14f) on action components and stored objects. They have
// no operations; nothing here reads them.
#pragma once

#include "Platform/Public/IZelUnknown.h"

class IHostRoleMarker : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0x2205};

protected:
    ~IHostRoleMarker() = default;
};

// 0x130 is another IID of the same type.
constexpr ZelIID IID_IHOSTPERSISTENCEMARKER{0x130};
