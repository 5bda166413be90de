// The host's URL opener (0x13515, on the host object): hands a web address
// to the system's opener, never through a shell. Only http and https
// addresses without control characters or blanks are opened.
#pragma once

#include "Platform/Public/IZelUnknown.h"
#include "Platform/Public/ZelString.h"

class IURLOpener : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0x13515};
    // 3: true when the address was handed on; false for one it does not
    // open or when no opener could be started.
    virtual bool16 OpenURL(const ZelString& url) = 0;

protected:
    ~IURLOpener() = default;
};
