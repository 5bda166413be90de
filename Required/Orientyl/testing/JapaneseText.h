// Japanese text for the benchmarks: the Japanese man pages (package
// manpages-ja), read once, as UTF-16, up to a million code units; and that
// text repeated to a size.
#pragma once

#include "Platform/Public/WideString.h"

#include <zlib.h>

#include <algorithm>
#include <filesystem>
#include <string>

namespace orientyl_testing {

inline constexpr size_t kJapaneseTextUnits = 1000000;

inline const std::u16string& JapaneseText()
{
    static const std::u16string text = [] {
        std::u16string all;
        std::error_code ec;
        for (const auto& e : std::filesystem::recursive_directory_iterator("/usr/share/man/ja", ec)) {
            if (!e.is_regular_file() || e.path().extension() != ".gz")
                continue;
            gzFile f = gzopen(e.path().c_str(), "rb");
            if (!f)
                continue;
            std::string bytes;
            char buffer[8192];
            int n = 0;
            while ((n = gzread(f, buffer, sizeof buffer)) > 0)
                bytes.append(buffer, size_t(n));
            gzclose(f);
            all += zeltext::UTF8ToUTF16(bytes);
            if (all.size() >= kJapaneseTextUnits)
                break;
        }
        return all;
    }();
    return text;
}

inline std::u16string TextOfSize(size_t size)
{
    const std::u16string& text = JapaneseText();
    std::u16string out;
    while (!text.empty() && out.size() < size)
        out.append(text, 0, std::min(text.size(), size - out.size()));
    return out;
}

} // namespace orientyl_testing
