// How the plug-in's objects reach one another and the host: the linguistic
// manager and the plug-in's provider through the session's service
// registry, a language's spelling dictionaries through the provider's
// spelling list, and the host's normalisation.
#pragma once

#include "Plug-ins/Dictionaries/Dovirazov/DovirazovIDs.h"
#include "Platform/Public/ILinguisticUtils.h"

// With a reference, or null.
ILinguisticManager* QueryLinguisticManager();
IZelUnknown* QueryDovirazovProvider();
// The ILanguageDictionaries of the spelling language the provider's
// spelling list finds for the language (with a reference), or null.
ILanguageDictionaries* QuerySpellingDictionaries(ILanguageData* language);

// The host's normalisation (0x28a) with the options given; the text as it
// is when the host has none.
WideString HostNormalized(const WideString& text, const NormalizationOptions& options);

// The spelling checker's replacements before the kit sees text: spaces and
// dashes that join words become "-", typographic quotes straight ones, en and
// em dash "-", the ellipsis ".", U+200B and U+FEFF go. origin[i] is the index
// in the input of output character i.
struct NormalizedWord {
    std::u16string text;
    std::vector<int32_t> origin;
    int32_t replaced = 0;
    int32_t removed = 0;
};
NormalizedWord NormalizeForKit(std::u16string_view text);
