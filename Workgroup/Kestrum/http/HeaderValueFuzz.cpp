// Header text from servers: the token scanner with every flag setting, the
// tolerant Base64 decoder, and the header table's typed readers.
#include "Workgroup/Kestrum/http/Base64.h"
#include "Workgroup/Kestrum/http/HttpTokenScanner.h"
#include "Workgroup/Kestrum/http/NoCaseStringMap.h"

#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    // Bit 0 switches comments and bit 1 angle brackets, so 0 to 3 covers the four combinations.
    for (int flags = 0; flags < 4; ++flags) {
        kestrum::HttpTokenScanner scanner(text);
        scanner.EnableComments(flags & 1);
        scanner.EnableAngleBrackets(flags & 2);
        std::vector<kestrum::HttpToken> tokens;
        scanner.Scan(tokens);
        // Each input character adds at most one character to one token, so the texts together
        // can't outgrow the input.
        size_t total = 0;
        for (const auto& t : tokens)
            total += t.text.size();
        if (total > size)
            std::abort();
    }
    const std::vector<uint8_t> decoded = kestrum::Base64Decode(text);
    // Four characters carry at most three bytes, with a partial group rounded up: 5 characters
    // allow (5 + 3) / 4 * 3 = 6 bytes.
    if (decoded.size() > (size + 3) / 4 * 3)
        std::abort();
    if (kestrum::Base64Decode(kestrum::Base64Encode(std::span(data, size))) != std::vector<uint8_t>(data, data + size))
        std::abort();

    kestrum::NoCaseStringMap map;
    const size_t cut = text.find(':');
    // Without a colon cut is npos, so the whole input becomes the name and the value is empty.
    const std::string_view name = text.substr(0, cut);
    const std::string_view value = cut == std::string_view::npos ? std::string_view() : text.substr(cut + 1);
    map.Set(name, value);
    map.Set("Content-Length", value);
    std::string back;
    // An empty name is exempt from the check that a name just set can be found.
    if (!map.Get(name, back) && !name.empty())
        std::abort();
    int64_t length = 0;
    (void)map.GetContentLength(length);
    std::ostringstream block;
    kestrum::WriteHeaderBlock(block, map);
    return 0;
}
