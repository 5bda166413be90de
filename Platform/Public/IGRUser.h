// IGRUser (host-private IID 0xfe05, on the host object from the first
// phase on): the broker bootstrap the host runs, for plug-ins that start
// their broker client glue in Load (GRUser::GetInitCookie).
#pragma once

#include "Platform/Public/IZelUnknown.h"
#include "Platform/Wrenlo/Wrenlo.h"

class IGRUser : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0xfe05};
    // slot 3: null when the host runs no broker.
    virtual WrenloBootstrap GetInitCookie() = 0;

protected:
    ~IGRUser() = default;
};
