/*
 * Finds where a word may be hyphenated and how its spelling changes there, with the hyphen library
 * doing the pattern matching. Open loads a pattern file and settles its code page. Run, shared by
 * Marks and PostProcess, lowers the word, converts it to that encoding and calls the library.
 * Marks comes first and writes the plain breaks; PostProcess takes the same text and those marks,
 * runs the patterns again and adds the spelling changes. BreakParts defines what a mark does to
 * the text, and PostProcess tries marks through it until one gives a pattern's replacement.
 */
#include "Platform/Dovirazov/HyphenationPatterns.h"

#include "Platform/Dovirazov/KitLimits.h"
#include "Platform/Dovirazov/KitText.h"
#include "Platform/Win32/CodePages.h"
#include "Platform/Win32/Paths.h"

#include <hyphen.h>

#include <cstdlib>
#include <filesystem>

namespace dvz {

// High bits 7 win over the low ones: 0x74 gives 90, not 50.
int32_t QualityOfMark(uint8_t mark)
{
    if ((mark >> 4) == 7)
        return 90;
    switch (mark & 0x0f) {
    case 4: return 50;
    case 5: return 75;
    case 6: return 25;
    default: return 0;
    }
}

// Either output may be null. For "zucker" with p 2 and mark 0x14, the first part "zuc" becomes
// "zuk" and the second is "ker".
void BreakParts(std::string_view kit, size_t p, uint8_t mark, std::string* first, std::string* second)
{
    const uint8_t m = mark;
    const uint8_t high = m >> 4;
    if (first) {
        size_t n = p + 1;
        // High bits 2 or 13 let the first part keep the next character, which also opens the
        // second: "schiffahrt" with p 4 and mark 0x24 gives "schiff" and "fahrt". High bits 6 to
        // 8, 10 and 11 drop character p instead.
        if ((m >= 32 && m <= 47) || (m >= 208 && m <= 223))
            n = p + 2;
        else if ((m >= 96 && m <= 143) || (m >= 160 && m <= 191))
            n = p;
        *first = std::string(kit.substr(0, std::min(n, kit.size())));
        if (p < first->size()) {
            if (high == 1)
                (*first)[p] = 'k';
            else if (m >= 80 && m <= 95)
                (*first)[p] = 'r';
            else if (m >= 192 && m <= 207)
                (*first)[p] = 't';
        }
    }
    if (second) {
        *second = p + 1 < kit.size() ? std::string(kit.substr(p + 1)) : std::string();
        if (high == 9 && !second->empty()) {
            // A letter with diaeresis loses it (CP850 codes).
            switch (uint8_t((*second)[0])) {
            case 129: (*second)[0] = 'u'; break;
            case 132: (*second)[0] = 'a'; break;
            case 137: (*second)[0] = 'e'; break;
            case 139: (*second)[0] = 'i'; break;
            case 142: (*second)[0] = 'A'; break;
            case 148: (*second)[0] = 'o'; break;
            case 152: (*second)[0] = 'y'; break;
            case 153: (*second)[0] = 'O'; break;
            case 154: (*second)[0] = 'U'; break;
            case 177: (*second)[0] = 'I'; break;
            case 185: (*second)[0] = 'E'; break;
            default: break;
            }
        }
        // High bits 14 drop the second part's first character: "omaatje" with p 2 gives "oma" and
        // "tje".
        if (m >= 224 && m <= 239 && !second->empty())
            second->erase(0, 1);
    }
}

HyphenationPatterns::~HyphenationPatterns()
{
    if (m_dict)
        hnj_hyphen_free(m_dict);
}

std::unique_ptr<HyphenationPatterns> HyphenationPatterns::Open(const std::string& path, uint8_t code)
{
    const std::string native = win32::ToNativePath(path);
    std::error_code ec;
    const auto size = std::filesystem::file_size(native, ec);
    if (ec)
        return nullptr;
    auto patterns = std::unique_ptr<HyphenationPatterns>(new HyphenationPatterns());
    patterns->m_code = code;
    // m_dict stays null here, so Run refuses and Marks reports no break.
    if (size == 0)
        return patterns;
    patterns->m_dict = hnj_hyphen_load(native.c_str());
    if (!patterns->m_dict)
        return nullptr;
    // The caller's minimums decide, not the file's own: the library then
    // gives every break its patterns allow, but never one after the first or
    // before the last character.
    for (_HyphenDict* level = patterns->m_dict; level; level = level->nextlevel)
        level->lhmin = level->rhmin = 0;
    patterns->m_codePage = patterns->m_dict->utf8 ? win32::CP_UTF8 : CodePageOfEncodingName(patterns->m_dict->cset);
    // An encoding without a known code page makes the file unusable; the destructor frees the
    // dictionary already loaded.
    if (!patterns->m_codePage)
        return nullptr;
    return patterns;
}

// False when there are no patterns, the text is empty or longer than kPatternPiece, a character
// has no place in the patterns' encoding, or the library fails. The caller frees rep, pos and cut
// whatever the result.
bool HyphenationPatterns::Run(std::string_view kit, std::string& hyphens, char*** rep, int** pos, int** cut,
                              size_t* wordBytes) const
{
    std::string word;
    if (!m_dict || kit.empty() || kit.size() > kPatternPiece ||
        !KitToDictionary(KitLower(kit, m_code), m_code, m_codePage, word))
        return false;
    // The library requires a buffer five bytes longer than the word.
    hyphens.assign(word.size() + 5, '\0');
    // Set before the call, so the caller knows the arrays' length even when the library fails.
    if (wordBytes)
        *wordBytes = word.size();
    return hnj_hyphen_hyphenate2(m_dict, word.c_str(), int(word.size()), hyphens.data(), nullptr, rep, pos, cut) == 0;
}

namespace {

void FreeReplacements(char** rep, int* pos, int* cut, size_t n)
{
    if (rep) {
        for (size_t i = 0; i < n; ++i)
            std::free(rep[i]);
        std::free(rep);
    }
    std::free(pos);
    std::free(cut);
}

// Called for odd digits only: 1 is a normal break, 3 and above a good one.
uint8_t MarkOfDigit(char digit) { return digit >= '3' ? uint8_t(kMarkGood) : uint8_t(kMarkNormal); }

} // namespace

int32_t HyphenationPatterns::Marks(std::string_view kit, uint8_t* marks) const
{
    std::fill(marks, marks + kit.size(), uint8_t(0));
    std::string hyphens;
    // The library reads through these even for plain breaks: never pass null.
    char** rep = nullptr;
    int* pos = nullptr;
    int* cut = nullptr;
    size_t wordBytes = 0;
    const bool ran = Run(kit, hyphens, &rep, &pos, &cut, &wordBytes);
    FreeReplacements(rep, pos, cut, rep ? wordBytes : 0);
    if (!ran)
        return 0;
    int32_t count = 0;
    // Odd levels allow a break, even ones forbid it. The library counts positions in characters
    // even for UTF-8, so i matches the kit's one byte per character.
    for (size_t i = 0; i + 1 < kit.size(); ++i)
        if ((hyphens[i] - '0') & 1) {
            marks[i] = MarkOfDigit(hyphens[i]);
            ++count;
        }
    return count;
}

void HyphenationPatterns::PostProcess(std::string_view kit, uint8_t* marks) const
{
    std::string hyphens;
    char** rep = nullptr;
    int* pos = nullptr;
    int* cut = nullptr;
    size_t wordBytes = 0; // hyphenate2 allocates its arrays for the word's bytes
    if (!Run(kit, hyphens, &rep, &pos, &cut, &wordBytes) || !rep) {
        FreeReplacements(rep, pos, cut, rep ? wordBytes : 0);
        return;
    }
    for (size_t i = 0; i + 1 < kit.size(); ++i) {
        if (!rep[i] || !marks[i])
            continue;
        // The pattern's parts: the characters from start to start + cut
        // become the replacement's two sides.
        std::string replacement;
        // For "zucker" with replacement "k=k", pos 1 and cut 2 at i = 2, start is 2: the wanted
        // parts are "zu" + "k" and "k" + "er".
        const long start = long(i) + 1 - pos[i];
        std::string left, right;
        // These numbers come from the pattern file; substr throws when its start lies past the
        // end, so they are checked first.
        bool fits = start >= 0 && cut[i] >= 0 && size_t(start) + size_t(cut[i]) <= kit.size() &&
                    DictionaryToKit(rep[i], m_codePage, m_code, replacement);
        const size_t equals = replacement.find('=');
        uint8_t found = 0;
        if (fits && equals != std::string::npos) {
            const std::string lower = KitLower(kit, m_code);
            const std::string wantFirst = lower.substr(0, size_t(start)) + replacement.substr(0, equals);
            const std::string wantSecond = replacement.substr(equals + 1) + lower.substr(size_t(start) + size_t(cut[i]));
            const uint8_t low = marks[i] & 0x0f;
            // The low bits keep the quality while the high bits vary. The first match wins, so the
            // plain break 0x00 is taken only when no other change listed here fits.
            for (uint8_t change : {0x10, 0x50, 0xc0, 0x20, 0x60, 0xe0, 0x00}) {
                BreakParts(lower, i, uint8_t(change | low), &left, &right);
                if (left == wantFirst && right == wantSecond) {
                    found = uint8_t(change | low);
                    break;
                }
            }
        }
        // Zero drops the break, so fewer breaks may remain than Marks counted.
        marks[i] = found;
    }
    FreeReplacements(rep, pos, cut, wordBytes);
}

} // namespace dvz
