// Operations whose implementation is not part of this build raise this, so
// the broker thunks report a clear text and return their failure value.
#pragma once

#include <stdexcept>
#include <string>

namespace kestrum {

[[noreturn]] inline void ThrowNotAvailable(const char* operation)
{
    throw std::runtime_error(std::string("Kestrum operation ") + operation + " is not available");
}

} // namespace kestrum
