#include "Workgroup/Carrowick/ui/CRunLanguage.h"

#include <cstdlib>
#include <strings.h>

namespace {

struct LanguageRow {
    const char* code;
    int32_t index;
    uint32_t locale;
    const char* posix;  // the language part of a POSIX locale name
};

constexpr LanguageRow kLanguages[] = {
    {"chs", 4, 2052, "zh_CN"}, {"cht", 5, 1028, "zh_TW"}, {"dan", 7, 1030, "da"},  {"dut", 8, 1043, "nl"},
    {"enu", 10, 1033, "en"},   {"fin", 13, 1035, "fi"},   {"fra", 14, 1036, "fr"}, {"deu", 17, 1031, "de"},
    {"ita", 20, 1040, "it"},   {"jpn", 21, 1041, "ja"},   {"kor", 22, 1042, "ko"}, {"nor", 23, 2068, "nb"},
    {"ptb", 25, 1046, "pt"},   {"spa", 30, 3082, "es"},   {"sve", 32, 1053, "sv"},
};

thread_local uint32_t tLocale = kLocaleEnglish;

} // namespace

uint32_t LocaleOfLanguage(int32_t index)
{
    if (index == 31)
        return 3082;
    for (const LanguageRow& l : kLanguages)
        if (l.index == index)
            return l.locale;
    return kLocaleEnglish;
}

uint32_t ThreadLocale() { return tLocale; }
void SetThreadLocale(uint32_t locale) { tLocale = locale; }

int32_t CRunSetLocalizedResourceMi::SetLanguageCode(const std::string& code)
{
    int32_t index = kLanguageEnglish;
    for (const LanguageRow& l : kLanguages) {
        if (strcasecmp(code.c_str(), l.code) == 0) {
            index = l.index;
            break;
        }
    }
    m_language = index;
    SetLanguage(index);
    return index;
}

void CRunSetLocalizedResourceMi::SetLanguage(int32_t index)
{
    BeforeApply();
    ApplyLanguage(index);
}

int32_t SystemLanguage()
{
    const char* name = nullptr;
    for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        name = std::getenv(var);
        if (name && *name)
            break;
    }
    if (!name)
        return kLanguageEnglish;
    std::string locale(name);
    // Region first, so zh_TW is not taken for zh_CN.
    for (const LanguageRow& l : kLanguages)
        if (std::string(l.posix).size() > 2 && locale.rfind(l.posix, 0) == 0)
            return l.index;
    for (const LanguageRow& l : kLanguages)
        if (locale.rfind(std::string(l.posix).substr(0, 2), 0) == 0)
            return l.index;
    return kLanguageEnglish;
}
