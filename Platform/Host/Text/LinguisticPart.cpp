/*
 * Makes the linguistic services known to the host: implementations and interface types first, then
 * the additions to the utilities object, then the classes built from those implementations. Errors
 * from the class registrations and the document languages are joined into one text, so a failure
 * there does not stop the steps after it.
 */
#include "Platform/Host/Text/LinguisticPart.h"

#include "Platform/Host/Text/LinguisticData.h"
#include "Platform/Host/Text/LinguisticManager.h"
#include "Platform/Host/Text/LinguisticTextUtils.h"
#include "Platform/Public/ILinguistic.h"
#include "Platform/Public/ILinguisticUtils.h"
#include "Platform/Public/IServiceRegistry.h"

namespace host {

std::string RegisterLinguisticPart(HostRegistrar& r)
{
    r.Implementation<CLinguisticProviderData>(kLinguisticProviderDataImpl);
    r.Implementation<CLanguageData>(kLanguageDataImpl);
    r.Implementation<CLinguisticManager>(kLinguisticManagerImpl);
    r.Implementation<CLinguisticManagerProvider>(kLinguisticManagerProviderImpl);
    r.Implementation<CHostHyphenationService>(kHostHyphenationServiceImpl);
    r.Implementation<CTextNormalizer>(kTextNormalizerImpl);
    r.Implementation<CWordCharacters>(kWordCharactersImpl);
    r.Implementation<CFileUtilities>(kFileUtilitiesImpl);
    // The three language lists share one C++ type.
    r.InterfaceType(IID_IHYPHENATIONLANGUAGELIST, ILanguageList::kDefaultIID);
    r.InterfaceType(IID_ITHESAURUSLANGUAGELIST, ILanguageList::kDefaultIID);

    // These join the shared utilities object instead of getting a class of their own.
    r.AddIn(kUtilsBoss, {{ITextNormalizer::kDefaultIID.Get(), kTextNormalizerImpl.Get()},
                         {IWordCharacters::kDefaultIID.Get(), kWordCharactersImpl.Get()},
                         {IFileUtilities::kDefaultIID.Get(), kFileUtilitiesImpl.Get()}});
    // The manager and the hyphenation service must share this object, since each finds the other
    // by querying it for the other's interface.
    std::string e = r.Class(kLinguisticManagerBoss, kInvalidClass,
                            {{IK2ServiceProvider::kDefaultIID.Get(), kLinguisticManagerProviderImpl.Get()},
                             {ILinguisticManager::kDefaultIID.Get(), kLinguisticManagerImpl.Get()},
                             {ILinguisticProviderData::kDefaultIID.Get(), kLinguisticProviderDataImpl.Get()},
                             {IHyphenationService::kDefaultIID.Get(), kHostHyphenationServiceImpl.Get()}});
    // QueryLanguageByName creates its result from this class.
    e += r.Class(kLanguageBoss, kInvalidClass, {{ILanguageData::kDefaultIID.Get(), kLanguageDataImpl.Get()}});
    e += RegisterDocumentLanguages(r);
    return e;
}

} // namespace host
