// The linguistic manager: the host's names of its languages, language
// objects by name, the hyphenation service of a language (found among the
// providers of service 0x2d02) and the host's own hyphenation, which knows
// only the words of its exception list (at quality 80).
#pragma once

#include "Platform/Public/ILinguistic.h"
#include "Platform/Public/IServiceRegistry.h"

#include <map>
#include <string>

namespace host {

class CLinguisticManager : public CZelImplementation<ILinguisticManager> {
public:
    explicit CLinguisticManager(IZelUnknown* boss) : CZelImplementation(boss) {}
    bool16 GetLanguageName(int16_t languageID, ZelString& name) override;
    ILanguageData* QueryLanguageByName(const ZelString& name) override;
    IHyphenationService* QueryHyphenationService(ILanguageData* language) override;
    IHyphenationService* QueryDefaultHyphenationService() override;
    HyphenationResult* Hyphenate(const WordRecord& word, int32_t minAfter, int32_t minBefore) override;
    void SetExceptionWord(const WideString& word, const std::vector<int32_t>& positions) override;
    void ClearExceptionWords() override { m_exceptions.clear(); }

private:
    std::map<std::u16string, std::vector<int32_t>> m_exceptions;
};

class CLinguisticManagerProvider : public CServiceProvider {
public:
    explicit CLinguisticManagerProvider(IZelUnknown* boss) : CServiceProvider(boss, kLinguisticManagerService) {}
};

// The manager's own hyphenation as a service (its default hyphenator).
class CHostHyphenationService : public CZelImplementation<IHyphenationService> {
public:
    explicit CHostHyphenationService(IZelUnknown* boss) : CZelImplementation(boss) {}
    HyphenationResult* Hyphenate(const WordRecord& word, int32_t minAfter, int32_t minBefore) override;
    int32_t SetPatternFile(const ZelString&) override { return 0; }
    bool16 IsLoaded() override { return kTrue; }
};

} // namespace host
