// The conversion's exceptions: every failure inside a conversion is one of
// these, and the import provider turns each into the host's global error
// code 2. Only ZelGlobalError carries something its catchers read.
#pragma once

#include "Platform/Public/ICmdUtils.h"
#include "Platform/Public/ZelString.h"

#include <cstdint>
#include <stdexcept>
#include <string>

namespace quennet {

class Exception : public std::runtime_error {
public:
    explicit Exception(const std::string& text = "conversion failed") : std::runtime_error(text) {}
};
class FailedAssertion : public Exception {
public:
    using Exception::Exception;
};
class BadParameter : public Exception {
public:
    using Exception::Exception;
};
class FailedAllocation : public Exception {
public:
    using Exception::Exception;
};
// The user cancelled at the progress bar.
class ProgressBarCancelled : public Exception {
public:
    using Exception::Exception;
};
// The user cancelled at a broken link.
class BrokenLinks : public Exception {
public:
    using Exception::Exception;
};
class ZelGlobalError : public Exception {
public:
    ZelGlobalError(const ZelString& text, int32_t code) : Exception(text.GetPlatformString()), m_text(text), m_code(code)
    {
    }
    const ZelString& GetText() const { return m_text; }
    int32_t GetCode() const { return m_code; }

private:
    ZelString m_text;
    int32_t m_code;
};

template <class T>
void ThrowIfNil(const T* pointer, const char* text = "nil")
{
    if (!pointer)
        throw Exception(text);
}
// After a host command: throws ZelGlobalError with the host's global error
// code when it is not 0.
inline void ThrowIfGlobalError(const char* text)
{
    const int32_t code = ErrorUtils::ZelGetGlobalErrorCode();
    if (code != 0)
        throw ZelGlobalError(ZelString(text), code);
}
inline void ThrowIfFalse(int16_t condition, const char* text)
{
    if (!condition)
        throw Exception(text);
}

} // namespace quennet
