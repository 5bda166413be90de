// Streams the host makes for plug-ins: a reading stream over a block of
// memory. The stream holds one reference for the caller; the memory is
// borrowed and must outlive it.
#pragma once

#include "Platform/Public/IZelStream.h"

#include <cstddef>

// Host utility (0xfeb1, on the utilities boss).
class IStreamFactory : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID{0xfeb1};
    // 3: null when the host cannot make it.
    virtual IZelStream* CreatePointerStreamRead(const void* data, size_t size) = 0;

protected:
    ~IStreamFactory() = default;
};

namespace StreamUtil {
IZelStream* CreatePointerStreamRead(const void* data, size_t size);
} // namespace StreamUtil
