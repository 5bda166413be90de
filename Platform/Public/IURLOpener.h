// The host's URL opener (0x13515, on the host object): hands a web address
// to the system's opener, never through a shell. Only http and https
// addresses without control characters or blanks are opened.
#pragma once

#include "Platform/Public/IZelUnknown.h"
#include "Platform/Public/ZelString.h"

#include <string_view>

class IURLOpener : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0x13515};
    // 3: true when the address was handed on; false for one it does not
    // open or when no opener could be started.
    virtual bool16 OpenURL(const ZelString& url) = 0;

    // Whether OpenURL takes the address.
    static bool IsOpenableURL(std::string_view url)
    {
        for (char c : url)
            if (static_cast<unsigned char>(c) <= 0x20 || c == 0x7f)
                return false;
        auto starts = [&](std::string_view scheme) {
            if (url.size() <= scheme.size())
                return false;
            for (size_t i = 0; i < scheme.size(); ++i)
                if ((url[i] | 0x20) != scheme[i] && url[i] != scheme[i])
                    return false;
            return true;
        };
        return starts("http://") || starts("https://");
    }

protected:
    ~IURLOpener() = default;
};
