// The languages a document's text names: a stored list of language objects
// on the document, and the command that makes one. The language attribute
// of text holds such an object's UID, so a document keeps its languages
// with it.
#include "Platform/Host/Text/LinguisticPart.h"

#include "Platform/Host/Commands/CommandsPart.h"
#include "Platform/Public/ICmdUtils.h"
#include "Platform/Public/ICommand.h"
#include "Platform/Public/IDocument.h"
#include "Platform/Public/ILinguistic.h"
#include "Platform/Public/IZelStream.h"
#include "Platform/Public/InterfacePtr.h"
#include "Platform/Public/Utils.h"
#include "Platform/Public/ZelImplementation.h"

#include <vector>

namespace host {

namespace {

// Keeps a stored list of language UIDs on the document and adds to it through a command. The
// command carries the wanted language as data of its own, looks for an equal one in the list and
// creates an object only when there is none. Either way its item list ends up naming the language,
// which is how the caller learns the UID. The list holds UIDs alone, so each lookup instantiates
// the objects from the document's database.
constexpr ImplementationID kDocumentLanguageListImpl{0x7f960};
constexpr ImplementationID kCreateLanguageCmdImpl{0x7f961};

class CDocumentLanguageList final : public CZelImplementation<ILanguageList> {
public:
    explicit CDocumentLanguageList(IZelUnknown* boss) : CZelImplementation(boss) {}

    void Build(const ZelString&) override {}
    int32_t CountLanguages() override { return int32_t(m_languages.size()); }
    // The returned interface carries a reference for the caller to release, as Find does through
    // its InterfacePtr. An index outside the list gives null.
    ILanguageData* GetLanguageData(int32_t i) override
    {
        if (i < 0 || i >= CountLanguages())
            return nullptr;
        return static_cast<ILanguageData*>(
            InstantiateOrNil(::GetDataBase(this), m_languages[size_t(i)], ILanguageData::kDefaultIID));
    }
    bool16 SupportsLanguage(ILanguageData* language) override { return Find(language) != kInvalidUID ? kTrue : kFalse; }
    IZelUnknown* LookupLanguage(ILanguageData* language) override
    {
        const UID uid = Find(language);
        return uid != kInvalidUID ? InstantiateOrNil(::GetDataBase(this), uid, IID_IZELUNKNOWN) : nullptr;
    }

    // Compares by IsEqual, not by identity, so a language object from elsewhere can match a listed
    // one. The first match wins, and entries that cannot be instantiated are passed over.
    UID Find(ILanguageData* language)
    {
        if (!language)
            return kInvalidUID;
        for (int32_t i = 0; i < CountLanguages(); ++i) {
            InterfacePtr<ILanguageData> listed(GetLanguageData(i));
            if (listed && listed->IsEqual(language))
                return m_languages[size_t(i)];
        }
        return kInvalidUID;
    }
    // Inside a command.
    void Add(UID language)
    {
        m_languages.push_back(language);
        // Marks the list as changed so that the new entry is saved with the document.
        ZelUnknownDirty();
    }

    // Serves both directions: the count comes first, then one reference for each language. When
    // writing, the count is simply the current size.
    void ReadWrite(IZelStream* s, ImplementationID)
    {
        int32_t n = int32_t(m_languages.size());
        s->XferInt32(n);
        if (s->IsReading()) {
            m_languages.clear();
            // Checks the count before allocating, at 4 bytes a reference. With 12 bytes left, a
            // count of 3 passes and 4 fails, leaving the list empty and the stream failed. The
            // 64-bit product keeps a huge count from overflowing.
            if (n < 0 || int64_t(n) * 4 > s->Size() - s->Tell())
                return s->SetFailed();
            m_languages.resize(size_t(n));
        }
        for (UID& uid : m_languages)
            s->XferReference(uid);
    }

private:
    std::vector<UID> m_languages;
};

class CCreateLanguageCmd final : public Command {
public:
    explicit CCreateLanguageCmd(IZelUnknown* boss) : Command(boss) {}

protected:
    // Expects exactly one item, the object that carries the language list, and a display name on
    // the command's own language data. Anything else sets the global error before the database is
    // touched.
    void Do() override
    {
        const UIDList* items = GetItemList();
        IDataBase* db = items && items->Length() == 1 ? items->GetDataBase() : nullptr;
        InterfacePtr<ILanguageList> list(db, db ? (*items)[0] : kInvalidUID, IID_IDOCUMENTLANGUAGELIST);
        InterfacePtr<ILanguageData> data(this, ILanguageData::kDefaultIID);
        ZelString displayName;
        if (data)
            data->GetDisplayName(displayName);
        if (!list || !data || displayName.IsEmpty())
            return ErrorUtils::ZelSetGlobalErrorCode(IErrorUtils::kFailure);
        // Find and Add are not part of ILanguageList. The cast holds because this IID is
        // registered below with this class as its implementation.
        auto* languages = static_cast<CDocumentLanguageList*>(list.get());
        UID language = languages->Find(data);
        if (language == kInvalidUID) {
            language = db->NewUID(kLanguageBoss);
            InterfacePtr<ILanguageData> made(db, language, ILanguageData::kDefaultIID);
            if (!made)
                return ErrorUtils::ZelSetGlobalErrorCode(IErrorUtils::kFailure);
            ZelString name, variant;
            data->GetName(name);
            data->GetVariant(variant);
            made->SetLanguageID(data->GetLanguageID());
            made->SetDisplayName(displayName);
            made->SetName(name);
            made->SetVariant(variant);
            Dirty(made, made, kInvalidImpl, kTrue);
            // Listed only after its values are copied, so a failed instantiation above leaves the
            // list as it was.
            languages->Add(language);
        }
        // Replaces the document in the item list with the found or new language, so running the
        // command twice with equal data gives the same UID.
        SetItemList(UIDList(db, std::vector<UID>{language}));
    }
    ZelString* CreateName() override { return new ZelString("New Language"); }
};

} // namespace

std::string RegisterDocumentLanguages(HostRegistrar& r)
{
    r.Implementation<CDocumentLanguageList>(kDocumentLanguageListImpl);
    r.Implementation<CCreateLanguageCmd>(kCreateLanguageCmdImpl);
    // Gives the list an IID of its own on the document while its methods are those of
    // ILanguageList.
    r.InterfaceType(IID_IDOCUMENTLANGUAGELIST, ILanguageList::kDefaultIID);
    r.AddIn(kDocBoss, {{IID_IDOCUMENTLANGUAGELIST.Get(), kDocumentLanguageListImpl.Get()}});
    return r.Class(kCreateLanguageCmdBoss, kInvalidClass,
                   {{ICommand::kDefaultIID.Get(), kCreateLanguageCmdImpl.Get()},
                    {ILanguageData::kDefaultIID.Get(), kLanguageDataImpl.Get()}});
}

} // namespace host
