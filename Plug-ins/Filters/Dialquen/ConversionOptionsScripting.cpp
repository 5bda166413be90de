// Scripts read and set the session's conversion options as preference
// objects of the application: the word processor and rich text import
// options 'WRDI', the text export options 'TXEI' and the tagged-text
// import options 'TTII'. A get reads the stored defaults afresh; a set
// writes them (the word processor's for both of its kinds).
#include "Plug-ins/Filters/Bracketin/ITTImportPrefs.h"
#include "Plug-ins/Filters/Dialquen/DialquenIDs.h"

#include "Platform/Public/IDocument.h"
#include "Platform/Public/IScripting.h"
#include "Platform/Public/InterfacePtr.h"
#include "PluginFrame/ImplementationRecord.h"
#include "PluginFrame/PlugIn.h"

#include <algorithm>
#include <vector>

namespace dialquen {
namespace {

// The value a set carries, from a single request or a properties record.
int32_t RequestValue(IScriptRequestData* data, int32_t flags, ScriptData& value)
{
    // The flag picks the key and the third argument together: a properties record is read with
    // "prdt" and 0, a single request with "data" and -3. Keep the two conditions in step, since
    // each key goes with its own number.
    const bool record = (flags & kScriptPropertiesRecord) != 0;
    return data->ExtractRequestData(FourCC(record ? "prdt" : "data"), value, record ? 0 : -3);
}

// A preference object whose properties are those of the stored options of
// its kinds: read from the last kind, written to every one.
class CStoredOptionsScriptProvider : public PrefsScriptProvider {
public:
    // The order of kinds matters, because a get lets a later kind overwrite an earlier one. Both
    // lists are taken by value and moved into the members, so the provider owns its copies.
    CStoredOptionsScriptProvider(IZelUnknown* boss, ScriptID object, ScriptID parentProperty, ClassID stub,
                                 std::vector<int32_t> kinds, std::vector<ScriptID> properties)
        : PrefsScriptProvider(boss), m_object(object), m_parentProperty(parentProperty), m_stub(stub),
          m_kinds(std::move(kinds)), m_properties(std::move(properties))
    {
    }

    void Describe(ScriptProviderTable& table) override
    {
        // The properties are declared from the same list that AccessProperty checks, so a code
        // added to a subclass's constructor is both described to scripts and handled here.
        table.DefineObject(m_object, m_parentProperty, m_stub, {FourCC("null")});
        for (ScriptID property : m_properties)
            table.Property({m_object}, property, true);
    }

    int32_t AccessProperty(ScriptID property, IScriptRequestData* data, IScript* object, int32_t flags) override
    {
        // Properties outside the list, and calls without data or an object, go to the base class.
        // Past this line both pointers are non-null and the property is one of the listed ones.
        if (std::find(m_properties.begin(), m_properties.end(), property) == m_properties.end() || !data || !object)
            return PrefsScriptProvider::AccessProperty(property, data, object, flags);
        InterfacePtr<IConversionOptions> options = QueryConversionOptions(gPlugInHost);
        if (!options)
            return kScriptFailure;
        // Get is tested first, so a request with both flags set would only read.
        if (flags & kScriptGet) {
            ScriptData value;
            // The kinds share one value, so the last record to fill it decides the result. With
            // kinds {8, 7}, kind 8 is read first and kind 7 then replaces its value; if there is
            // no record for kind 7, the value from kind 8 stands.
            for (int32_t kind : m_kinds)
                if (InterfacePtr<IConversionOptionsData> record{options->QueryStoredOptions(kind)})
                    record->GetScriptProperty(int32_t(property), &value);
            // A value that is still empty means no record supplied the property, so the get fails
            // and appends nothing to the reply.
            if (value.GetType() == ScriptData::kEmpty)
                return kScriptFailure;
            data->AppendReturnData(object, property, value);
            return kScriptNoError;
        }
        if (flags & kScriptSet) {
            ScriptData value;
            // The value is extracted before any record is touched, so a failed extraction leaves
            // every kind as it was and its error code goes back to the caller.
            if (const int32_t result = RequestValue(data, flags, value); result != kScriptNoError)
                return result;
            // The same value goes to each kind, which keeps their records in agreement on this
            // property. A kind without a record is skipped and the others are still written.
            for (int32_t kind : m_kinds)
                if (InterfacePtr<IConversionOptionsData> record{options->QueryStoredOptions(kind)})
                    record->SetScriptProperty(int32_t(property), &value);
            return kScriptNoError;
        }
        return kScriptFailure;
    }

private:
    ScriptID m_object;
    ScriptID m_parentProperty;
    ClassID m_stub;
    // Read in order with the last one winning; for writes the order makes no difference to which
    // records are reached.
    std::vector<int32_t> m_kinds;
    std::vector<ScriptID> m_properties;
};

class CWordOptionsScriptProvider final : public CStoredOptionsScriptProvider {
public:
    // Kind 7 stands last and so is the one a get reports. Swapping the two would change what
    // scripts read whenever the records differ, though a set would still write both.
    explicit CWordOptionsScriptProvider(IZelUnknown* boss)
        : CStoredOptionsScriptProvider(boss, FourCC("WRDI"), FourCC("pWRD"), kWordOptionsScriptBoss, {8, 7},
                                       {FourCC("wTOC"), FourCC("wENT"), FourCC("wFOO"), FourCC("wPAG")})
    {
    }
};

class CTextExportOptionsScriptProvider final : public CStoredOptionsScriptProvider {
public:
    // With a single kind, the loops of the base class run once, and a get and a set use the same
    // record.
    explicit CTextExportOptionsScriptProvider(IZelUnknown* boss)
        : CStoredOptionsScriptProvider(boss, FourCC("TXEI"), FourCC("pTXE"), kTextExportOptionsScriptBoss, {0x103},
                                       {FourCC("Tchs"), FourCC("Tplf")})
    {
    }
};

// The tagged-text import options of the session: which definition wins
// when a style of the file has a document style's name.
class CTaggedTextImportScriptProvider final : public PrefsScriptProvider {
public:
    // This provider derives directly from PrefsScriptProvider because its setting is a policy in
    // the session's workspace, which has to be translated to and from enumeration codes, not a
    // stored options record.
    explicit CTaggedTextImportScriptProvider(IZelUnknown* boss) : PrefsScriptProvider(boss) {}

    void Describe(ScriptProviderTable& table) override
    {
        table.DefineObject(FourCC("TTII"), FourCC("pTTI"), kTaggedTextImportScriptBoss, {FourCC("null")});
        table.Property({FourCC("TTII")}, FourCC("TTtd"), true);
    }

    int32_t AccessProperty(ScriptID property, IScriptRequestData* data, IScript* object, int32_t flags) override
    {
        // The single property takes the place of a list here; anything else, or a missing pointer,
        // is left to the base class.
        if (property != FourCC("TTtd") || !data || !object)
            return PrefsScriptProvider::AccessProperty(property, data, object, flags);
        // The preferences are looked up anew on each access. Without a session the pointer is null
        // too, so the one check below covers both a missing session and missing preferences.
        InterfacePtr<ISession> session(gPlugInHost, ISession::kDefaultIID);
        InterfacePtr<ITTImportPrefs> prefs(
            session ? static_cast<ITTImportPrefs*>(session->QueryWorkspace(ITTImportPrefs::kDefaultIID)) : nullptr);
        if (!prefs)
            return kScriptFailure;
        if (flags & kScriptGet) {
            // Only kFileDefinitionWins is reported as "TFtd"; any other stored policy reads as
            // "TTpd".
            const bool fileWins = prefs->GetConflictPolicy() == ITTImportPrefs::kFileDefinitionWins;
            data->AppendReturnData(object, property, ScriptData::Enum(FourCC(fileWins ? "TFtd" : "TTpd")));
            return kScriptNoError;
        }
        if (flags & kScriptSet) {
            ScriptData value;
            // One result carries both steps: the enumeration code is taken only if the extraction
            // succeeded, and a failure of either returns before the policy is changed.
            int32_t result = RequestValue(data, flags, value);
            ScriptID code = 0;
            if (result == kScriptNoError)
                result = value.GetEnum(&code);
            if (result != kScriptNoError)
                return result;
            // A code of neither choice changes nothing.
            if (code == FourCC("TFtd") || code == FourCC("TTpd"))
                prefs->SetConflictPolicy(code == FourCC("TFtd") ? ITTImportPrefs::kFileDefinitionWins
                                                                : ITTImportPrefs::kDocumentDefinitionWins);
            return kScriptNoError;
        }
        return kScriptFailure;
    }
};

// The script objects' automation faces.
class CWordOptionsStub final : public OLEAutomationStub {
public:
    // The object code must match the one CWordOptionsScriptProvider defines, "WRDI"; the other two
    // stubs pair with their providers in the same way through "TXEI" and "TTII".
    explicit CWordOptionsStub(IZelUnknown* boss)
        : OLEAutomationStub(boss, FourCC("WRDI"), "0AD96848-913E-11D2-9293-0000C0CCD0E3", 0)
    {
    }
};
class CTextExportOptionsStub final : public OLEAutomationStub {
public:
    explicit CTextExportOptionsStub(IZelUnknown* boss)
        : OLEAutomationStub(boss, FourCC("TXEI"), "FF7CFBE1-D733-11D4-83A9-00B0D0A33725", 0)
    {
    }
};
class CTaggedTextImportStub final : public OLEAutomationStub {
public:
    explicit CTaggedTextImportStub(IZelUnknown* boss)
        : OLEAutomationStub(boss, FourCC("TTII"), "2DBD8080-D7DF-11D4-83A9-00B0D0A33725", 0)
    {
    }
};

} // namespace
} // namespace dialquen

// The classes sit in an unnamed namespace, so they can be named only within this source file and
// must be registered here. CStoredOptionsScriptProvider has no entry because it serves only as a
// base; a new concrete provider or stub needs its own line and ID.
ZEL_REGISTER_IMPLEMENTATION(dialquen::CWordOptionsScriptProvider, dialquen::kWordOptionsScriptProviderImpl)
ZEL_REGISTER_IMPLEMENTATION(dialquen::CTextExportOptionsScriptProvider, dialquen::kTextExportOptionsScriptProviderImpl)
ZEL_REGISTER_IMPLEMENTATION(dialquen::CTaggedTextImportScriptProvider, dialquen::kTaggedTextImportScriptProviderImpl)
ZEL_REGISTER_IMPLEMENTATION(dialquen::CWordOptionsStub, dialquen::kWordOptionsStubImpl)
ZEL_REGISTER_IMPLEMENTATION(dialquen::CTextExportOptionsStub, dialquen::kTextExportOptionsStubImpl)
ZEL_REGISTER_IMPLEMENTATION(dialquen::CTaggedTextImportStub, dialquen::kTaggedTextImportStubImpl)
