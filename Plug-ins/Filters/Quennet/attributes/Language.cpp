// The engine's dictionary languages as the document's language objects.
#include "Plug-ins/Filters/Quennet/attributes/AttributeConversion.h"
#include "Plug-ins/Filters/Quennet/attributes/AttributeRules.h"

#include "Plug-ins/Filters/Quennet/StandardSwatch.h"

#include "Platform/Public/ICmdUtils.h"
#include "Platform/Public/ICommand.h"
#include "Platform/Public/IDocument.h"
#include "Platform/Public/ILinguistic.h"
#include "Platform/Public/IServiceRegistry.h"

#include <array>

namespace quennet {

namespace {

// Host language IDs by engine value; 0 for 44, which has none.
constexpr std::array<int16_t, 46> kLanguageIDs = {
    0x10d, 0x20d, 0x30d, 0x113, 0x213, 0x112, 0x312, 0x412, 0x126, 0x226, 0x119, 0x10b, 0x127, 0x11e, 0x21e, 0x111,
    0x10c, 0x120, 0x220, 0x122, 0x12a, 0x106, 0x109, 0x10a, 0x123, 0x11d, 0x11c, 0x10e, 0x11f, 0x116, 0x105, 0x121,
    0x129, 0x114, 0x102, 0x11a, 0x108, 0x208, 0x11b, 0x107, 0x101, 0x110, 0x115, 0xa01, 0,     0x100};

// Answers null when the session gives no registry, or the registry no provider, instead of
// throwing; ConvertLanguage turns that null into its own exception.
ILinguisticManager* QueryLinguisticManager()
{
    InterfacePtr<IK2ServiceRegistry> registry(GetAttributeConversionState().session, IK2ServiceRegistry::kDefaultIID);
    InterfacePtr<IK2ServiceProvider> provider(registry ? registry->QueryDefaultServiceProvider(kLinguisticManagerService)
                                                       : nullptr);
    return provider ? static_cast<ILinguisticManager*>(QueryInterfaceOrNil(provider, ILinguisticManager::kDefaultIID))
                    : nullptr;
}

} // namespace

// Turns an engine value into the UID of one of the document's languages, creating it if needed,
// and puts the UID attribute on the list. Value 0 maps to 0x10d; 44 maps to 0 and, like values
// outside 0 to 45, answers kInvalidUID with the list untouched. Other failures throw, and since
// the attribute is added last, they leave the list without it too.
UID ConvertLanguage(int32_t engineLanguage, AttributeBossList* list)
{
    // The range tests must come before the table lookup, because the || chain stops there and
    // keeps a negative or too large value from being used as an index.
    if (engineLanguage < 0 || engineLanguage >= int32_t(kLanguageIDs.size()) || kLanguageIDs[size_t(engineLanguage)] == 0)
        return kInvalidUID;
    const int16_t id = kLanguageIDs[size_t(engineLanguage)];
    const UIDRef& target = GetTargetDocument();
    IDataBase* db = target.GetDataBase();
    InterfacePtr<ILanguageList> languages(target, IID_IDOCUMENTLANGUAGELIST);
    if (!languages)
        throw Exception("Could not get at the ILanguageList interface");
    InterfacePtr<ILinguisticManager> linguistics(QueryLinguisticManager());
    if (!linguistics)
        throw Exception("Failed to get requested interface");
    ZelString name;
    if (!linguistics->GetLanguageName(id, name) || name.IsEmpty())
        throw Exception("Could not get the needed language name");

    // Languages are matched by display name, not by ID, so an entry already in the document under
    // the same name is reused.
    UID language = kInvalidUID;
    for (int32_t i = 0; i < languages->CountLanguages() && language == kInvalidUID; ++i) {
        InterfacePtr<ILanguageData> listed(languages->GetLanguageData(i));
        ZelString listedName;
        // An entry without data leaves listedName empty, which cannot match because an empty name
        // has already thrown above.
        if (listed)
            listed->GetDisplayName(listedName);
        if (listedName == name) {
            InterfacePtr<IZelUnknown> object(languages->LookupLanguage(listed));
            language = object ? ::GetUID(object.get()) : kInvalidUID;
        }
    }
    // Also reached when a name matched but its lookup gave no object.
    if (language == kInvalidUID) {
        InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kCreateLanguageCmdBoss));
        InterfacePtr<ILanguageData> data(cmd, ILanguageData::kDefaultIID);
        if (!data)
            throw Exception("can't create language.");
        data->SetLanguageID(id);
        data->SetDisplayName(name);
        // The item list has two roles: it names the document going in, and after processing it
        // holds the new language, which is why exactly one item is required.
        cmd->SetItemList(UIDList(db, std::vector<UID>{target.GetUID()}));
        if (CmdUtils::ProcessCommand(cmd) != 0 || cmd->GetItemList()->Length() != 1) {
            // The global error code is cleared so that the exception alone reports the failure.
            ErrorUtils::ZelSetGlobalErrorCode(0);
            throw Exception("can't create language.");
        }
        language = (*cmd->GetItemList())[0];
    }
    AddUIDAttribute(list, language, ClassID(0x1b1d), "Unable to acquire ITextAttrUID interface");
    return language;
}

} // namespace quennet
