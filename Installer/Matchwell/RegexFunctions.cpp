/*
 * Runs a pattern over a string or over a file held whole in memory, and can write the replaced
 * text back. The exports share one shape: Guarded wraps the body, Compile runs first, and the
 * other arguments are checked after it, so a pattern that does not compile answers -1 before a
 * path is touched. Both file functions load through ReadWhole and count through CountMatches, so
 * the same bytes give them the same count.
 */
#include "Installer/Matchwell/RegexFunctions.h"

#include "Platform/Win32/Files.h"
#include "Platform/Win32/Paths.h"

#include <boost/regex.hpp>

#include <climits>
#include <fstream>
#include <iterator>
#include <string>

namespace {

constexpr int32_t kFailure = -1;

// The one convention of this boundary: run the body, turn any exception
// into the failure answer.
template <class Body>
int32_t Guarded(Body body) noexcept
{
    try {
        return body();
    } catch (...) {
        return kFailure;
    }
}

// A null pattern throws instead of answering, so Guarded gives it the same -1 as the exception
// boost raises for a malformed one.
boost::regex Compile(const char* pattern)
{
    if (!pattern)
        throw std::invalid_argument("no pattern");
    return boost::regex(pattern, boost::regex::normal);
}

// The file's bytes; empty for a file that cannot be read.
std::string ReadWhole(const std::string& nativePath)
{
    std::ifstream in(nativePath, std::ios::binary);
    if (!in)
        return {};
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

int32_t CountMatches(const std::string& text, const boost::regex& re)
{
    int64_t count = 0;
    // Empty matches count too: "x*" on "ab" answers 3, one before each letter and one at the end.
    for (boost::sregex_iterator it(text.begin(), text.end(), re), end; it != end; ++it)
        ++count;
    // Capped because a wrapped count could turn negative and read as a failure.
    return static_cast<int32_t>(count > INT32_MAX ? INT32_MAX : count);
}

} // namespace

MATCHWELL_API int32_t regexDll_FileRegExpUpdate(const char* path, const char* pattern, const char* replacement)
{
    return Guarded([&] {
        boost::regex re = Compile(pattern);
        if (!path || !replacement)
            return kFailure;
        std::string native = win32::ToNativePath(path);
        std::string text = ReadWhole(native);
        if (text.empty())
            return kFailure;
        int32_t count = CountMatches(text, re);
        if (count == 0)
            return 0;
        std::string rewritten = boost::regex_replace(text, re, std::string(replacement),
                                                     boost::match_default | boost::format_default);
        return win32::WriteFileReplacing(native.c_str(), rewritten) ? count : kFailure;
    });
}

MATCHWELL_API int32_t regexDll_Match(const char* text, const char* pattern)
{
    return Guarded([&] {
        boost::regex re = Compile(pattern);
        if (!text)
            return kFailure;
        return boost::regex_match(text, re) ? 1 : 0;
    });
}

MATCHWELL_API int32_t regexDll_MatchesInFile(const char* path, const char* pattern)
{
    return Guarded([&] {
        boost::regex re = Compile(pattern);
        if (!path)
            return kFailure;
        std::string text = ReadWhole(win32::ToNativePath(path));
        if (text.empty())
            return kFailure;
        return CountMatches(text, re);
    });
}
