// Status line "HTTP/1.1 207 Multi-Status": protocol up to the first blank,
// code between the blanks, reason after the second. A missing blank makes the
// whole line stand in for the missing text.
#include "Workgroup/Kestrum/xml/HttpStatus.h"

#include <limits>

namespace kestrum {

namespace {

// Reads a decimal number the way atoi does (leading white space, optional
// sign, digits), saturating instead of overflowing.
int32_t ReadDecimal(std::string_view text)
{
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r')))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    int64_t value = 0;
    constexpr int64_t kLimit = int64_t(std::numeric_limits<int32_t>::max()) + 1;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        value = value * 10 + (text[i] - '0');
        if (value > kLimit)
            value = kLimit;
    }
    if (negative)
        return static_cast<int32_t>(-value);
    return static_cast<int32_t>(value > std::numeric_limits<int32_t>::max() ? std::numeric_limits<int32_t>::max()
                                                                            : value);
}

} // namespace

HttpStatus::HttpStatus(std::string_view statusLine)
{
    SplitStatusLine(statusLine);
}

HttpStatus::HttpStatus(std::string_view statusLine, std::string propertyName_, std::string description_)
    : propertyName(std::move(propertyName_)), description(std::move(description_))
{
    SplitStatusLine(statusLine);
}

void HttpStatus::SplitStatusLine(std::string_view line)
{
    const size_t first = line.find(' ');
    protocol = std::string(line.substr(0, first));
    const size_t codeStart = first == std::string_view::npos ? 0 : first + 1;
    const size_t second = line.find(' ', codeStart);
    statusCode = ReadDecimal(line.substr(codeStart, second == std::string_view::npos ? line.npos : second - codeStart));
    reasonPhrase = std::string(second == std::string_view::npos ? line : line.substr(second + 1));
}

} // namespace kestrum
