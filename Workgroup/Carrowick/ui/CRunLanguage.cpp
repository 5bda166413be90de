#include "Workgroup/Carrowick/ui/CRunLanguage.h"

#include <strings.h>

namespace {

struct LanguageRow {
    const char* code;
    int32_t index;
    uint32_t locale;
};

constexpr LanguageRow kLanguages[] = {
    {"chs", 4, 2052},  {"cht", 5, 1028},  {"dan", 7, 1030},  {"dut", 8, 1043},  {"enu", 10, 1033},
    {"fin", 13, 1035}, {"fra", 14, 1036}, {"deu", 17, 1031}, {"ita", 20, 1040}, {"jpn", 21, 1041},
    {"kor", 22, 1042}, {"nor", 23, 2068}, {"ptb", 25, 1046}, {"spa", 30, 3082}, {"sve", 32, 1053},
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
