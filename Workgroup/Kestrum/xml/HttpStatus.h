// HttpStatus: one parsed HTTP status line with the property it concerns, the
// server's description and the resources it applies to. The request cycle
// also records its own failures as records that carry only a code.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kestrum {

struct HttpStatus {
    std::string protocol;
    int32_t statusCode = 0;
    std::string reasonPhrase;
    std::string propertyName; // namespace followed by local part; empty for whole resources
    std::string description;
    std::vector<std::string> hrefs;

    HttpStatus() = default;
    explicit HttpStatus(std::string_view statusLine);
    HttpStatus(std::string_view statusLine, std::string propertyName, std::string description);

    void SetDescription(std::string text) { description = std::move(text); }

private:
    void SplitStatusLine(std::string_view line);
};

} // namespace kestrum
