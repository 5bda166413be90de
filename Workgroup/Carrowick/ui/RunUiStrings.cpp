#include "Workgroup/Carrowick/ui/RunUiStrings.h"

#include "Workgroup/Carrowick/RunStrings.h"
#include "Workgroup/Carrowick/ui/CRunLanguage.h"
#include "Workgroup/Carrowick/ui/strings/RunTextTables.h"

#include <span>

namespace {

constexpr const RunLanguageTexts* kTranslations[] = {
    &kRunTextsChs, &kRunTextsCht, &kRunTextsDan, &kRunTextsDut, &kRunTextsFin, &kRunTextsFra, &kRunTextsDeu,
    &kRunTextsIta, &kRunTextsJpn, &kRunTextsKor, &kRunTextsNor, &kRunTextsPtb, &kRunTextsSpa, &kRunTextsSve,
};

const char* Find(std::span<const RunText> texts, uint32_t id)
{
    for (const RunText& t : texts)
        if (t.id == id)
            return t.text;
    return nullptr;
}

} // namespace

std::span<const RunLanguageTexts* const> RunTranslations() { return kTranslations; }

std::string LocalizedRunString(uint32_t id)
{
    uint32_t locale = ThreadLocale();
    for (const RunLanguageTexts* language : kTranslations)
        if (language->locale == locale) {
            const char* text = Find(language->texts, id);
            return text ? text : std::string();
        }
    return {};
}

std::string RunUiString(uint32_t id)
{
    std::string text = LocalizedRunString(id);
    if (text.empty())
        text = RunString(id);
    if (text.empty())
        if (const char* english = Find(RunUiEnglishTexts(), id))
            text = english;
    return text;
}

std::string FormatRunText(std::string_view format, std::initializer_list<std::string_view> inserts)
{
    std::string out;
    auto next = inserts.begin();
    for (size_t i = 0; i < format.size(); ++i) {
        if (format[i] != '%' || i + 1 >= format.size()) {
            out += format[i];
            continue;
        }
        std::string_view rest = format.substr(i + 1);
        size_t len = 0;
        if (rest[0] == '%') {
            out += '%';
            ++i;
            continue;
        }
        if (rest[0] == 's' || rest[0] == 'd' || rest[0] == 'u')
            len = 1;
        else if (rest.substr(0, 2) == "ld")
            len = 2;
        if (!len) {
            out += '%';
            continue;
        }
        if (next != inserts.end())
            out += *next++;
        i += len;
    }
    return out;
}
