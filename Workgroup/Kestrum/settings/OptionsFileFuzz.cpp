// Options-file lines from disk: parsing, unquoting, and the round trip of a
// value through the writer's quoting.
#include "Workgroup/Kestrum/settings/OptionsFile.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string_view text(reinterpret_cast<const char*>(data), size);
    while (!text.empty()) {
        const size_t end = text.find('\n');
        const std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        kestrum::OptionLine option;
        if (!kestrum::ParseOptionLine(line, option))
            continue;
        if (option.name.empty() || option.value.empty() || option.value.front() == ' ' ||
            option.value.back() == ' ' || option.name.find(':') != std::string::npos)
            std::abort();
        const std::string value = kestrum::UnquoteOptionValue(option.value);
        if (value.size() > option.value.size())
            std::abort();
        // Written and read again, a value comes back unless it is itself
        // enclosed in quotes without a blank at either end.
        const bool selfQuoted = value.size() >= 2 && value.front() == '"' && value.back() == '"';
        if (value.empty() || selfQuoted || value.find_first_of("\r\n") != std::string::npos)
            continue;
        kestrum::OptionLine again;
        if (!kestrum::ParseOptionLine("Name: " + kestrum::PrepareOptionValue(value), again) ||
            kestrum::UnquoteOptionValue(again.value) != value)
            std::abort();
    }
    return 0;
}
