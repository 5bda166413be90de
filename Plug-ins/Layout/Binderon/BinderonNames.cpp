/*
 * Turns a book's file names, status numbers, sizes and stored texts into what the user is shown.
 * No function keeps anything between calls, so they can be called in any order.
 * BinderonDisplayName does the most work: it picks a number that the names already shown leave
 * free. The others map one value to an icon number, a key or a text, or test a name.
 */
#include "Plug-ins/Layout/Binderon/BinderonNames.h"

#include "Platform/Public/IBooks.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>

namespace binderon {

namespace {

// The casts matter: isspace is undefined for negative values, which the bytes of non-ASCII text
// can be where char is signed.
std::string Trim(const std::string& s)
{
    size_t b = 0, e = s.size();
    while (b < e && std::isspace(static_cast<unsigned char>(s[b])))
        ++b;
    while (e > b && std::isspace(static_cast<unsigned char>(s[e - 1])))
        --e;
    return s.substr(b, e - b);
}

bool EqualIgnoringCase(const std::string& a, const std::string& b)
{
    // Comparing the sizes first keeps std::equal from reading past the end of b.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

} // namespace

std::string BinderonDisplayName(const std::string& bookFileName, const std::vector<std::string>& shownNames)
{
    const size_t dot = bookFileName.rfind('.');
    const std::string base = Trim(dot == std::string::npos ? bookFileName : bookFileName.substr(0, dot));
    std::vector<long> numbers;
    for (const std::string& shown : shownNames) {
        if (shown.compare(0, base.size(), base) != 0)
            continue;
        // For base "Plan", the name "Plan" counts as 1 and "Plan 2" as 2, while "Planner" leaves
        // "ner", which is no number and is passed over.
        const std::string rest = Trim(shown.substr(base.size()));
        if (rest.empty()) {
            numbers.push_back(1);
            continue;
        }
        char* end = nullptr;
        const long n = std::strtol(rest.c_str(), &end, 10);
        if (end && *end == '\0' && n > 0)
            numbers.push_back(n);
    }
    std::sort(numbers.begin(), numbers.end());
    long c = 0;
    // Finds the end of the unbroken run from 1; duplicates don't break it. Numbers 1, 2 give "Plan
    // 3"; 1, 3 stop at 1 and give "Plan 2"; 2 alone leaves c at 0 and gives plain "Plan".
    for (long n : numbers) {
        if (n > c + 1)
            break;
        c = n;
    }
    return c > 0 ? base + " " + std::to_string(c + 1) : base;
}

std::string DocumentRowName(const std::string& fileName, const std::string& documentExtension)
{
    const size_t dot = fileName.rfind('.');
    // A dot in first place keeps the name whole, as cutting there would leave an empty row. The
    // extension is compared without its dot.
    if (dot == std::string::npos || dot == 0 || !EqualIgnoringCase(fileName.substr(dot + 1), documentExtension))
        return fileName;
    return fileName.substr(0, dot);
}

int32_t StatusIcon(int32_t status, bool rowSelected)
{
    switch (status) {
    case 0: return 1510;
    case 1: return 1513;
    case 2: return 1514;
    case 3: return rowSelected ? 1520 : 1515;
    case 4: return 1516;
    default: return 0;
    }
}

std::string StatusTipKey(int32_t status)
{
    switch (status) {
    case 0: return "OKTip";
    case 1: return "MissingDocTip";
    case 2: return "Document changed";
    case 3: return "In Use";
    case 4: return "OpenTip";
    default: return {};
    }
}

int32_t StyleSourceIcon(bool isStyleSource, bool smallRows)
{
    return isStyleSource ? (smallRows ? 1512 : 1511) : 1510;
}

bool IsValidBookFileName(const std::string& name, const std::string& path, bool japanesePath)
{
    if (name.empty() || path.empty() || name.find('\\') != std::string::npos)
        return false;
    // These two bytes are the yen sign in UTF-8, which takes the backslash's place in Japanese
    // encodings.
    return !(japanesePath && name.find("\xC2\xA5") != std::string::npos);
}

std::string FileSizeText(int64_t bytes)
{
    constexpr int64_t kM = int64_t(1) << 20;
    // Exactly 1048576 bytes is not above the limit and shows as "1024 K"; 1572864 shows as "1.50
    // MB". The hundredths are cut, not rounded, so they stay within 0 to 99.
    if (bytes > kM) {
        char hundredths[8];
        std::snprintf(hundredths, sizeof hundredths, "%02d", int((bytes % kM) * 100 / kM));
        return std::to_string(bytes / kM) + "." + hundredths + " MB";
    }
    if (bytes > 1024)
        return std::to_string((bytes + 512) / 1024) + " K";
    return std::to_string(bytes) + " bytes";
}

std::string DoubledAmpersands(std::string text)
{
    // Stepping by 2 passes the found ampersand and the inserted one; a step of 1 would find the
    // same one forever.
    for (size_t at = text.find('&'); at != std::string::npos; at = text.find('&', at + 2))
        text.insert(at, 1, '&');
    return text;
}

std::string ShownPageRange(const std::string& stored)
{
    return stored == kUnknownPageRange ? "Unknown page range" : stored;
}

} // namespace binderon
