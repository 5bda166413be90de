// The transparency preference object 'xpPf' of the application and of each
// document, with its one property, the blending space 'xpPb'.
#include "Required/Transparency/interfaces/IXPPreferences.h"

#include "Platform/Public/DataInterfaces.h"
#include "Platform/Public/ICmdUtils.h"
#include "Platform/Public/IDocument.h"
#include "Platform/Public/IScripting.h"
#include "Platform/Public/InterfacePtr.h"
#include "PluginFrame/ImplementationRecord.h"
#include "PluginFrame/PlugIn.h"

namespace transparency {

// One AccessProperty serves both levels of preferences. Whether the script object leads to a
// document decides which preferences are read, which ones the command changes and which database
// it runs on.
class CXPPrefsScriptProvider : public PrefsScriptProvider {
public:
    explicit CXPPrefsScriptProvider(IZelUnknown* boss) : PrefsScriptProvider(boss) {}

    void Describe(ScriptProviderTable& table) override
    {
        // The object is defined before its property is added to it. The two parents in the list
        // correspond to the two cases AccessProperty tells apart by its doc pointer.
        table.DefineObject(FourCC("xpPf"), FourCC("pxpP"), kXPPrefsScriptBoss, {FourCC("null"), FourCC("docu")});
        table.Property({FourCC("xpPf")}, FourCC("xpPb"), true);
    }

    int32_t AccessProperty(ScriptID property, IScriptRequestData* data, IScript* object, int32_t flags) override
    {
        if (property != FourCC("xpPb") || !data || !object)
            return PrefsScriptProvider::AccessProperty(property, data, object, flags);
        // An empty doc is not an error: it stands for the session's preferences, both in the read
        // below and in the write.
        InterfacePtr<IDocument> doc(QueryPrefsDocument(object));
        if (flags & kScriptGet) {
            InterfacePtr<IXPPreferences> prefs(static_cast<IXPPreferences*>(
                QueryPreferences(IID_IXPPREFERENCES, doc ? kDocumentPreferences : kSessionPreferences, doc)));
            if (!prefs)
                return kScriptFailure;
            // Spaces 1, 2 and 3 have codes, so a stored 2 answers 'cRGB'. Any other number answers
            // code 0.
            const int32_t space = prefs->GetBlendingSpace();
            const ScriptID code = space == 1   ? FourCC("xpBa")
                                  : space == 2 ? FourCC("cRGB")
                                  : space == 3 ? FourCC("CMYK")
                                               : 0;
            data->AppendReturnData(object, property, ScriptData::Enum(code));
            return kScriptNoError;
        }
        if (!(flags & kScriptSet))
            return PrefsScriptProvider::AccessProperty(property, data, object, flags);
        ScriptData value;
        const bool record = (flags & kScriptPropertiesRecord) != 0;
        int32_t result = data->ExtractRequestData(FourCC(record ? "prdt" : "data"), value, record ? 0 : -3);
        ScriptID code = 0;
        // The enum is taken only from a value that was really extracted. Both kinds of failure
        // then leave through the one return below, before a command exists.
        if (result == kScriptNoError)
            result = value.GetEnum(&code);
        if (result != kScriptNoError)
            return result;
        InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kSetXPPrefsCmdBoss));
        InterfacePtr<IXPPrefsCmdData> cmdData(cmd, IXPPrefsCmdData::kDefaultIID);
        if (!cmdData)
            return kScriptFailure;
        // The command learns its target from this reference. For the session's preferences nothing
        // is set, and the command keeps the IUIDData it was created with.
        if (doc)
            if (InterfacePtr<IUIDData> docRef{cmd, IUIDData::kDefaultIID})
                docRef->Set(GetUIDRef(doc));
        // A code of none of the three reaches the preferences as 0, which
        // they ignore.
        cmdData->SetBlendingSpace(code == FourCC("CMYK") ? 3 : code == FourCC("cRGB") ? 2 : code == FourCC("xpBa") ? 1 : 0);
        // The database must match the target chosen above: the document's own, or null when the
        // session's preferences are changed.
        return ExecuteScriptCmd(cmd, doc ? ::GetDataBase(doc) : nullptr);
    }
};

ZEL_REGISTER_IMPLEMENTATION(CXPPrefsScriptProvider, kXPPrefsScriptProviderImpl)

} // namespace transparency
