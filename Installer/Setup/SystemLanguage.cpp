/*
 * Turns a locale name into a Windows language identifier by shortening the name until a table
 * entry fits. SystemLanguageId takes the first environment variable that holds a value and leaves
 * the rest to LanguageIdOfLocale.
 */
#include "Installer/Setup/SystemLanguage.h"

#include <cstdlib>
#include <cstring>

namespace setup {

namespace {

struct LocaleId {
    const char* locale; // language, or language_TERRITORY
    const char* id;
};

// Specific entries first; a bare language stands for its main territory.
constexpr LocaleId kLocales[] = {
    {"en_GB", "0809"}, {"de_AT", "0c07"}, {"de_CH", "0807"}, {"fr_CA", "0c0c"}, {"fr_BE", "080c"},
    {"fr_CH", "100c"}, {"es_MX", "080a"}, {"nl_BE", "0813"}, {"pt_PT", "0816"}, {"zh_TW", "0404"},
    {"zh_HK", "0c04"}, {"en", "0409"},    {"de", "0407"},    {"fr", "040c"},    {"es", "0c0a"},
    {"it", "0410"},    {"ja", "0411"},    {"ko", "0412"},    {"nl", "0413"},    {"nb", "0414"},
    {"no", "0414"},    {"da", "0406"},    {"sv", "041d"},    {"fi", "040b"},    {"pt", "0416"},
    {"zh", "0804"},    {"ru", "0419"},    {"pl", "0415"},    {"cs", "0405"},    {"hu", "040e"},
    {"tr", "041f"},
};

} // namespace

std::string LanguageIdOfLocale(const std::string& locale)
{
    // Drops the codeset and modifier: "de_CH.UTF-8" becomes "de_CH", which gives "0807".
    std::string name = locale.substr(0, locale.find_first_of(".@"));
    for (const auto& e : kLocales)
        if (name == e.locale)
            return e.id;
    // Second try with the language alone: "sv_FI" has no entry, but "sv" gives "041d".
    std::string language = name.substr(0, name.find('_'));
    for (const auto& e : kLocales)
        if (language == e.locale)
            return e.id;
    return "0409";
}

std::string SystemLanguageId()
{
    // A variable set to an empty value is passed over like an unset one.
    for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"})
        if (const char* v = std::getenv(var); v && *v)
            return LanguageIdOfLocale(v);
    return "0409";
}

} // namespace setup
