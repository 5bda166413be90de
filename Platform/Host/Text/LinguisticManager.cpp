/*
 * Answers questions about languages from a fixed table and hyphenates words from a list of
 * exceptions. A language object is built by matching a display name against the table, and a
 * hyphenation service is sought for it among the linguistic providers in the session's registry.
 * The host's own hyphenation stands apart from that search: its service calls back into the
 * manager on the same object, so both use one exception list.
 */
#include "Platform/Host/Text/LinguisticManager.h"

#include "Platform/Host/Model/HostLink.h"
#include "Platform/Host/Model/PlugInHost.h"
#include "Platform/Host/Text/LinguisticPart.h"
#include "Platform/Public/InterfacePtr.h"

#include <string_view>

namespace host {

namespace {

struct LanguageName {
    int16_t id;
    const char* name;
    const char* variant;
};

// The languages the host knows; the first row of an ID gives its display
// name. Variants of one ID (reformed and traditional German) are separate
// rows so that a display name finds its ID.
constexpr LanguageName kLanguages[] = {
    {0x10d, "English", "USA"},        {0x20d, "English", "UK"},          {0x113, "German", "Traditional"},
    {0x113, "German", "Reformed"},    {0x213, "German", "Swiss"},        {0x213, "German", "Old Swiss"},
    {0x112, "French", ""},            {0x312, "French", "Canadian"},     {0x126, "Spanish", ""},
    {0x119, "Italian", ""},           {0x127, "Swedish", ""},            {0x10b, "Danish", ""},
    {0x11e, "Norwegian", ""},         {0x21e, "Norwegian", "Nynorsk"},   {0x10c, "Dutch", ""},
    {0x120, "Portuguese", ""},        {0x220, "Portuguese", "Brazilian"}, {0x111, "Finnish", ""},
    {0x107, "Catalan", ""},           {0x122, "Russian", ""},            {0x12a, "Ukrainian", ""},
    {0x10a, "Czech", ""},             {0x11f, "Polish", ""},             {0x11a, "Japanese", ""},
};

std::string DisplayName(const LanguageName& l)
{
    return *l.variant ? std::string(l.name) + ": " + l.variant : std::string(l.name);
}

// The registry is an interface of the host object, so null comes back when there is no host link
// or no host, and callers check for it.
IK2ServiceRegistry* QuerySessionRegistry()
{
    InterfacePtr<IHostLink> link(static_cast<IHostLink*>(UtilsBoss::QueryUtils(IHostLink::kDefaultIID)));
    PlugInHost* host = link ? link->GetHost() : nullptr;
    return host ? static_cast<IK2ServiceRegistry*>(QueryInterfaceOrNil(host->HostObject(), IK2ServiceRegistry::kDefaultIID))
                : nullptr;
}

} // namespace

bool16 CLinguisticManager::GetLanguageName(int16_t languageID, ZelString& name)
{
    for (const LanguageName& l : kLanguages)
        if (l.id == languageID) {
            name = ZelString(DisplayName(l));
            return kTrue;
        }
    name.Clear();
    return kFalse;
}

// Returns a new object that the caller must release, or null when no row fits, as for "Klingon".
ILanguageData* CLinguisticManager::QueryLanguageByName(const ZelString& name)
{
    // The row whose display name is the name, else the longest one the name
    // extends ("English: USA Legal" is a kind of "English: USA"), else the
    // first of the base language.
    const std::string& text = name.GetPlatformString();
    const LanguageName* best = nullptr;
    size_t bestLength = 0;
    for (const LanguageName& l : kLanguages) {
        const std::string d = DisplayName(l);
        if (d == text) {
            best = &l;
            break;
        }
        // The character after the prefix must be a blank or a colon, so "Frenchish" is not taken
        // for "French".
        const bool extends = text.size() > d.size() && text.compare(0, d.size(), d) == 0 &&
                             (text[d.size()] == ' ' || text[d.size()] == ':');
        // The longest prefix wins whatever the row order: "Norwegian: Nynorsk X" extends both
        // "Norwegian" (9 characters) and "Norwegian: Nynorsk" (18), and gets ID 0x21e.
        if (extends && d.size() > bestLength) {
            best = &l;
            bestLength = d.size();
        }
    }
    if (!best)
        return nullptr;
    InterfacePtr<ILanguageData> language(CreateObjectTyped<ILanguageData>(kLanguageBoss));
    if (!language)
        return nullptr;
    language->SetLanguageID(best->id);
    language->SetDisplayName(name);
    language->SetName(ZelString(best->name));
    const std::string_view base(best->name);
    const size_t colon = text.find(": ");
    // The variant comes from the requested text, not the row: in "English: USA Legal" the colon is
    // at 7, so the text from 9 on, "USA Legal", is kept although the row says "USA".
    language->SetVariant(ZelString(text.size() > base.size() && colon != std::string::npos ? text.substr(colon + 2) : std::string()));
    return language.forget();
}

// The first provider that yields a service wins, so registry order decides between two that know
// the language. When none does, the result is null, not the manager's own service.
IHyphenationService* CLinguisticManager::QueryHyphenationService(ILanguageData* language)
{
    if (!language)
        return nullptr;
    InterfacePtr<IK2ServiceRegistry> registry(QuerySessionRegistry());
    if (!registry)
        return nullptr;
    const int32_t n = registry->GetServiceProviderCount(kLinguisticService);
    for (int32_t i = 0; i < n; ++i) {
        InterfacePtr<IK2ServiceProvider> provider(registry->QueryNthServiceProvider(kLinguisticService, i));
        InterfacePtr<ILanguageList> list(provider, IID_IHYPHENATIONLANGUAGELIST);
        if (!list)
            continue;
        InterfacePtr<IZelUnknown> boss(list->LookupLanguage(language));
        if (auto* service = static_cast<IHyphenationService*>(QueryInterfaceOrNil(boss, IHyphenationService::kDefaultIID)))
            return service;
    }
    return nullptr;
}

IHyphenationService* CLinguisticManager::QueryDefaultHyphenationService()
{
    return static_cast<IHyphenationService*>(QueryInterface(IHyphenationService::kDefaultIID));
}

// Null means there was no word; a word without exceptions gives an empty result instead. The
// caller releases the result.
HyphenationResult* CLinguisticManager::Hyphenate(const WordRecord& word, int32_t minAfter, int32_t minBefore)
{
    if (!word.chars || word.length <= 0)
        return nullptr;
    std::u16string text(word.chars, size_t(word.length));
    auto* result = new PlainHyphenationResult(text, minAfter, minBefore);
    // The lookup is by exact text, so "Dictionary" does not find an entry for "dictionary".
    auto it = m_exceptions.find(text);
    if (it != m_exceptions.end())
        for (int32_t before : it->second) {
            const int32_t i = before - 1; // the break follows character i
            // At least minBefore characters must stand before the break and minAfter after it. For
            // a word of 10 with breaks 3, 6 and 9, minAfter 3 and minBefore 4: i = 2 is below 3
            // and goes, i = 5 stays, and i = 8 goes because 10 - 8 = 2 is not above 3.
            if (i < 0 || i >= word.length - 1 || i < minBefore - 1 || word.length - i <= minAfter)
                continue;
            result->AddPoint({i, 80});
        }
    return result;
}

void CLinguisticManager::SetExceptionWord(const WideString& word, const std::vector<int32_t>& positions)
{
    // An empty list takes the word out; otherwise the new list replaces the old one.
    if (positions.empty())
        m_exceptions.erase(word.Get());
    else
        m_exceptions[word.Get()] = positions;
}

HyphenationResult* CHostHyphenationService::Hyphenate(const WordRecord& word, int32_t minAfter, int32_t minBefore)
{
    InterfacePtr<ILinguisticManager> manager(this, ILinguisticManager::kDefaultIID);
    return manager ? manager->Hyphenate(word, minAfter, minBefore) : nullptr;
}

} // namespace host
