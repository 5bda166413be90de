// The linguistic service provider that adds Japanese to the host's
// linguistic services (service 0x2d02), with the host's provider data and a
// spelling language list (0x2d05) of one language. The list is filled by
// Reset and answers its language only under a Japanese user interface
// (feature set 0x101): under any other the host sees no languages.
#include "Platform/Public/ILinguistic.h"
#include "Platform/Public/IServiceRegistry.h"
#include "Platform/Public/InterfacePtr.h"
#include "Platform/Public/WLocaleSetting.h"
#include "PluginFrame/ImplementationRecord.h"
#include "Required/Orientyl/OrientylIDs.h"

#include <vector>

namespace orientyl {

namespace {

// The host's language class (the language data 0x2d0c on it).
constexpr ClassID kHostLanguageBoss{0xfec2};
constexpr int16_t kJapaneseLanguageID = 0x011a;

class CJapaneseLinguisticProvider final : public CServiceProvider {
public:
    explicit CJapaneseLinguisticProvider(IZelUnknown* boss) : CServiceProvider(boss, kLinguisticService) {}
};

class CJapaneseLanguageList final : public CZelImplementation<ILanguageList> {
public:
    explicit CJapaneseLanguageList(IZelUnknown* boss) : CZelImplementation(boss) {}
    // The folder names no dictionary of ours. Reset again replaces the
    // language, never lists it twice.
    void Build(const ZelString&) override
    {
        m_languages.clear();
        InterfacePtr<ILanguageData> japanese(CreateObjectTyped<ILanguageData>(kHostLanguageBoss));
        if (!japanese)
            return;
        japanese->SetLanguageID(kJapaneseLanguageID);
        japanese->SetDisplayName(ZelString("Japanese"));
        japanese->SetName(ZelString("Japanese"));
        japanese->SetVariant(ZelString());
        m_languages.push_back(std::move(japanese));
    }
    int32_t CountLanguages() override
    {
        return WLocaleSetting::GetLocale().featureSet == kJapaneseFeatureSet ? int32_t(m_languages.size()) : 0;
    }
    ILanguageData* GetLanguageData(int32_t i) override
    {
        if (i != 0 || m_languages.empty())
            return nullptr;
        m_languages[0]->AddRef();
        return m_languages[0].get();
    }
    bool16 SupportsLanguage(ILanguageData* language) override
    {
        for (const InterfacePtr<ILanguageData>& held : m_languages)
            if (held->IsEqual(language))
                return kTrue;
        return kFalse;
    }
    IZelUnknown* LookupLanguage(ILanguageData*) override { return nullptr; }

private:
    std::vector<InterfacePtr<ILanguageData>> m_languages;
};

} // namespace

ZEL_REGISTER_IMPLEMENTATION(CJapaneseLinguisticProvider, kJapaneseLinguisticProviderImpl)
ZEL_REGISTER_IMPLEMENTATION(CJapaneseLanguageList, kJapaneseLanguageListImpl)

} // namespace orientyl
