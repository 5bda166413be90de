/*
 * Finds the host's and the plug-in's shared objects and prepares text for the kit. The object
 * queries start from the plug-in host's service registry, or from the provider found there, and
 * return null as soon as a link in the chain is missing. Their results carry a reference that the
 * caller must release, while the intermediate objects are released on return. The two text
 * functions keep no state: one defers to the host's normaliser, the other maps characters itself
 * and records where each came from.
 */
#include "Plug-ins/Dictionaries/Dovirazov/LinguisticAccess.h"

#include "PluginFrame/PlugIn.h"
#include "Platform/Public/IServiceRegistry.h"
#include "Platform/Public/InterfacePtr.h"

namespace {

IK2ServiceRegistry* QueryRegistry()
{
    return static_cast<IK2ServiceRegistry*>(QueryInterfaceOrNil(gPlugInHost, IK2ServiceRegistry::kDefaultIID));
}

} // namespace

// Takes the first provider registered for the manager service (index 0) and asks it for the
// manager interface.
ILinguisticManager* QueryLinguisticManager()
{
    InterfacePtr<IK2ServiceRegistry> registry(QueryRegistry());
    if (!registry)
        return nullptr;
    InterfacePtr<IK2ServiceProvider> provider(registry->QueryNthServiceProvider(kLinguisticManagerService, 0));
    return static_cast<ILinguisticManager*>(QueryInterfaceOrNil(provider, ILinguisticManager::kDefaultIID));
}

IZelUnknown* QueryDovirazovProvider()
{
    InterfacePtr<IK2ServiceRegistry> registry(QueryRegistry());
    return registry ? registry->QueryServiceProviderByClassID(kLinguisticService, kLinguisticProviderBoss) : nullptr;
}

// Uses LookupLanguage, so a language given by low byte only can still reach the dictionaries of a
// matching variant.
ILanguageDictionaries* QuerySpellingDictionaries(ILanguageData* language)
{
    if (!language)
        return nullptr;
    InterfacePtr<IZelUnknown> provider(QueryDovirazovProvider());
    InterfacePtr<ILanguageList> spelling(provider, IID_ISPELLINGLANGUAGELIST);
    if (!spelling)
        return nullptr;
    InterfacePtr<IZelUnknown> boss(spelling->LookupLanguage(language));
    return static_cast<ILanguageDictionaries*>(QueryInterfaceOrNil(boss, ILanguageDictionaries::kDefaultIID));
}

WideString HostNormalized(const WideString& text, const NormalizationOptions& options)
{
    Utils<ITextNormalizer> normalizer;
    if (!normalizer)
        return text;
    WideString out;
    normalizer->Normalize(text, out, options);
    return out;
}

// Each input character yields one output character or none, so text and origin keep equal lengths
// and origin rises strictly. For "a", U+200B, "b" the result is "ab" with origin {0, 2} and
// removed 1.
NormalizedWord NormalizeForKit(std::u16string_view text)
{
    NormalizedWord out;
    out.text.reserve(text.size());
    out.origin.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        char16_t to = c;
        if (c == u'\u200B' || c == u'\uFEFF') {
            ++out.removed;
            continue;
        }
        if (c == u'\u00A0' || (c >= u'\u2001' && c <= u'\u2003') || (c >= u'\u2007' && c <= u'\u200A') ||
            (c >= u'\u2010' && c <= u'\u2012') || c == u'\u2015' || c == u'\u2013' || c == u'\u2014')
            to = u'-';
        else if (c == u'\u00AB' || c == u'\u00BB' || (c >= u'\u201C' && c <= u'\u201F'))
            to = u'"';
        else if (c >= u'\u2018' && c <= u'\u201B')
            to = u'\'';
        else if (c == u'\u2026')
            to = u'.';
        // Counts only real changes; a character that is already plain passes through uncounted.
        if (to != c)
            ++out.replaced;
        out.text.push_back(to);
        out.origin.push_back(int32_t(i));
    }
    return out;
}
