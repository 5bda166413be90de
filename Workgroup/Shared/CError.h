// gen::CError: the error value the shared workgroup code throws. Its code is
// the contract (callers test it and choose what to show); the text says
// where it arose, for reports through the broker.
#pragma once

#include <cstdint>
#include <exception>
#include <string>

namespace gen {

class CError : public std::exception {
public:
    explicit CError(int32_t code, std::string text = {})
        : m_code(code), m_text(text.empty() ? "gen::CError " + std::to_string(code) : std::move(text))
    {
    }

    int32_t GetCode() const noexcept { return m_code; }
    const char* what() const noexcept override { return m_text.c_str(); }

private:
    int32_t m_code;
    std::string m_text;
};

// Codes of the path library. A failure for which the system gives an error
// number e is thrown as -e instead of the fixed code.
enum : int32_t {
    kErrorFileStatistics = 1501,  // reading a file's status failed
    kErrorSpecialFolder = 1508,   // finding a special folder failed
    kErrorPathIsFile = 1509,      // appending below a file, or opening a file in its application
    kErrorSetWorkingFolder = 1510, // setting the working folder failed
    kErrorFreeDiskSpace = 1511,   // reading the free disk space failed
};

// -e for a system error number e, else the fixed code.
inline int32_t SystemErrorCode(uint32_t lastError, int32_t fixedCode)
{
    return lastError != 0 ? -static_cast<int32_t>(lastError) : fixedCode;
}

} // namespace gen
