// The provider of the host's linguistic service kind (0x2d02): names
// itself "Dovirazov" in the provider data and points it at the dictionary
// folder under the application folder.
#include "Plug-ins/Dictionaries/Dovirazov/DovirazovIDs.h"

#include "PluginFrame/ImplementationRecord.h"
#include "Platform/Public/ILinguisticUtils.h"
#include "Platform/Public/IServiceRegistry.h"
#include "Platform/Public/InterfacePtr.h"

namespace {

constexpr const char* kProviderName = "Dovirazov";
// The closing backslash matters: the language lists append file names straight to this folder.
constexpr const char* kDictionarySubfolder = "\\Plug-Ins\\Dictionaries\\Dovirazov\\";

class CLinguisticServiceProvider : public CServiceProvider {
public:
    // SetUp has to come first, because the default flag is worked out from the name it stores. The
    // name is read back rather than assumed: if the boss has no provider data, the local string
    // stays empty, the comparison fails and this provider does not report itself as default.
    explicit CLinguisticServiceProvider(IZelUnknown* boss) : CServiceProvider(boss, kLinguisticService)
    {
        SetUp();
        ZelString name;
        GetName(&name);
        m_isDefault = name == ZelString(kProviderName) ? 1 : 0;
    }
    // Leaves *name untouched when there is no provider data, and accepts a null pointer.
    void GetName(ZelString* name) override
    {
        InterfacePtr<ILinguisticProviderData> data(this, ILinguisticProviderData::kDefaultIID);
        if (name && data)
            data->GetName(*name);
    }
    bool16 IsDefaultServiceProvider() override { return m_isDefault ? kTrue : kFalse; }

private:
    void SetUp()
    {
        InterfacePtr<ILinguisticProviderData> data(this, ILinguisticProviderData::kDefaultIID);
        if (!data)
            return;
        data->SetName(ZelString(kProviderName));
        ZelString folder;
        FileUtils::GetAppFolder(&folder);
        folder.Append(kDictionarySubfolder);
        data->SetFolder(folder);
    }

    int16_t m_isDefault = 0;
};

} // namespace

ZEL_REGISTER_IMPLEMENTATION(CLinguisticServiceProvider, kServiceProviderImpl)
