// The provider's language lists (spelling, hyphenation, thesaurus), one
// language boss per catalogue entry whose files are there, and the set-up
// that gives every spelling language its user dictionary and exclusion list.
#include "Plug-ins/Dictionaries/Dovirazov/DovirazovIDs.h"
#include "Plug-ins/Dictionaries/Dovirazov/LinguisticAccess.h"

#include "PluginFrame/ImplementationRecord.h"
#include "Platform/Public/IServiceRegistry.h"
#include "Platform/Public/InterfacePtr.h"

#include <vector>

namespace {

enum class ListKind { Spelling, Hyphenation, Thesaurus };

// Gives a new language boss the identity that later lookups read back through ILanguageData. Build
// calls it before the boss joins the list; a boss without that interface stays unnamed, and the
// lookups then pass over it.
void WriteLanguageData(IZelUnknown* boss, const CatalogEntry& e)
{
    InterfacePtr<ILanguageData> data(boss, ILanguageData::kDefaultIID);
    if (!data)
        return;
    data->SetLanguageID(e.languageID);
    data->SetDisplayName(e.displayName);
    data->SetName(e.name);
    data->SetVariant(e.variant);
}

// Puts no separator between the two parts, so the folder has to end in a backslash already, as the
// one set by the service provider does.
ZelString Join(const ZelString& folder, const ZelString& name)
{
    ZelString path = folder;
    path.Append(name.GetPlatformString());
    return path;
}

// The provider data's folder, once the provider on the same boss has set
// it up.
ZelString ProviderFolder(IZelUnknown* boss)
{
    // Nothing reads this pointer. It is asked for ahead of the data because the service provider's
    // constructor is what writes the folder there; reading the data first could give a folder not
    // yet set.
    InterfacePtr<IK2ServiceProvider> provider(boss, IK2ServiceProvider::kDefaultIID);
    InterfacePtr<ILinguisticProviderData> data(boss, ILinguisticProviderData::kDefaultIID);
    ZelString folder;
    if (data)
        data->GetFolder(folder);
    return folder;
}

// One list class for the three kinds: kKind picks the branch of Build at compile time, and
// everything else is shared. The order of m_languages is catalogue order with the skipped entries
// left out, so an index here is not a catalogue index.
template <ListKind kKind>
class CLanguageList : public CZelImplementation<ILanguageList> {
public:
    // The list is filled during construction, so the boss must already offer the catalogue and the
    // provider data when this runs.
    explicit CLanguageList(IZelUnknown* boss) : CZelImplementation(boss) { Build(ProviderFolder(boss)); }

    void Build(const ZelString& folder) override;
    int32_t CountLanguages() override { return int32_t(m_languages.size()); }
    // An index outside 0 to CountLanguages() - 1 gives null. Otherwise the caller gets a reference
    // of its own and has to release it.
    ILanguageData* GetLanguageData(int32_t i) override
    {
        if (i < 0 || i >= CountLanguages())
            return nullptr;
        return static_cast<ILanguageData*>(m_languages[size_t(i)]->QueryInterface(ILanguageData::kDefaultIID));
    }
    // Exact matches only. LookupLanguage is more lenient, so it can return a boss for a language
    // this method answers kFalse for.
    bool16 SupportsLanguage(ILanguageData* language) override
    {
        InterfacePtr<IZelUnknown> boss(LookupEqual(language));
        return boss ? kTrue : kFalse;
    }
    // Tries an exact match first, then falls back for an ID that has only a low byte. The result
    // carries a reference for the caller, or is null.
    IZelUnknown* LookupLanguage(ILanguageData* language) override
    {
        if (!language)
            return nullptr;
        if (IZelUnknown* boss = LookupEqual(language))
            return boss;
        const int16_t id = language->GetLanguageID();
        // An ID with anything in its high byte already names a variant, so it gets no substitute:
        // 0x0209 without an exact match ends here.
        if ((id & 0xff00) != 0)
            return nullptr;
        for (const auto& boss : m_languages) {
            InterfacePtr<ILanguageData> data(boss, ILanguageData::kDefaultIID);
            const int16_t mine = data ? data->GetLanguageID() : 0;
            // The low bytes must agree and the candidate must lie in 0x100 to 0x1ff. A request for
            // 0x0009 therefore accepts 0x0109 but not 0x0209. A boss without language data counts
            // as 0 and fails the range test.
            if ((mine & 0xff) == id && mine >= 0x100 && mine <= 0x1ff) {
                boss->AddRef();
                return boss.get();
            }
        }
        return nullptr;
    }

private:
    // Returns the first boss whose data says it equals the language. The reference is added by
    // hand because the list keeps its own; callers adopt the result in an InterfacePtr, which
    // releases it.
    IZelUnknown* LookupEqual(ILanguageData* language)
    {
        if (!language)
            return nullptr;
        for (const auto& boss : m_languages) {
            InterfacePtr<ILanguageData> data(boss, ILanguageData::kDefaultIID);
            if (data && data->IsEqual(language)) {
                boss->AddRef();
                return boss.get();
            }
        }
        return nullptr;
    }

    // Holds one reference to each language boss for as long as the list lives.
    std::vector<InterfacePtr<IZelUnknown>> m_languages;
};

// Walks the catalogue after a scan of the folder and adds a boss for each entry whose files exist
// and whose boss can be created. An entry that fails either test is skipped without stopping the
// others.
template <ListKind kKind>
void CLanguageList<kKind>::Build(const ZelString& folder)
{
    InterfacePtr<IDictionaryCatalog> catalog(this, IDictionaryCatalog::kDefaultIID);
    if (!catalog)
        return;
    (void)catalog->Scan(folder);
    for (int32_t i = 0; i < catalog->CountEntries(); ++i) {
        const CatalogEntry& e = *catalog->GetEntry(i);
        if constexpr (kKind == ListKind::Spelling) {
            const ZelString clx = Join(folder, e.compound), lex = Join(folder, e.lexicon), env = Join(folder, e.phonetic);
            // The extra lexicon is optional: an entry that names none passes an empty path. Unlike
            // the three files tested next, a named one is not checked for existence.
            const ZelString extra = e.extraLexicon.IsEmpty() ? ZelString() : Join(folder, e.extraLexicon);
            if (!catalog->FileExists(clx) || !catalog->FileExists(lex) || !catalog->FileExists(env))
                continue;
            InterfacePtr<ISpellingService> speller(CreateObjectTyped<ISpellingService>(kLanguageBoss));
            if (!speller)
                continue;
            (void)speller->SetFiles(clx, lex, env, extra);
            WriteLanguageData(speller, e);
            // forget() gives up the pointer's reference and the list entry takes it over, so the
            // count stays balanced without an extra AddRef.
            m_languages.emplace_back(static_cast<IZelUnknown*>(speller.forget()));
        } else if constexpr (kKind == ListKind::Hyphenation) {
            const ZelString hyp = Join(folder, e.hyphenation);
            if (!catalog->FileExists(hyp))
                continue;
            InterfacePtr<IHyphenationService> hyphenator(CreateObjectTyped<IHyphenationService>(kHyphenatorBoss));
            if (!hyphenator)
                continue;
            (void)hyphenator->SetPatternFile(hyp);
            WriteLanguageData(hyphenator, e);
            m_languages.emplace_back(static_cast<IZelUnknown*>(hyphenator.forget()));
        } else {
            // The empty name has to be caught before Join, which would otherwise return the bare
            // folder path as if it were a file.
            if (e.thesaurus.IsEmpty())
                continue;
            const ZelString ths = Join(folder, e.thesaurus);
            if (!catalog->FileExists(ths))
                continue;
            InterfacePtr<IThesaurusService> thesaurus(CreateObjectTyped<IThesaurusService>(kThesaurusBoss));
            if (!thesaurus)
                continue;
            (void)thesaurus->SetFile(ths);
            WriteLanguageData(thesaurus, e);
            m_languages.emplace_back(static_cast<IZelUnknown*>(thesaurus.forget()));
        }
    }
}

using CHyphenationList = CLanguageList<ListKind::Hyphenation>;
using CSpellingList = CLanguageList<ListKind::Spelling>;
using CThesaurusList = CLanguageList<ListKind::Thesaurus>;

// Works through the spelling list on the same boss and keeps no languages itself. Its constructor
// hands out the file paths once; the other methods forward to that list and answer 0, null or
// kFalse when it is absent.
class CUserDictionarySetup : public CZelImplementation<IUserDictionarySetup> {
public:
    explicit CUserDictionarySetup(IZelUnknown* boss) : CZelImplementation(boss) { Build(ProviderFolder(boss)); }

    // Every spelling language that was built gets its files, also when the
    // spelling list is shorter than the catalogue (a file gone since the
    // scan costs only its own language).
    void Build(const ZelString& folder) override
    {
        InterfacePtr<IDictionaryCatalog> catalog(this, IDictionaryCatalog::kDefaultIID);
        InterfacePtr<ILanguageList> spelling(this, IID_ISPELLINGLANGUAGELIST);
        InterfacePtr<ILinguisticManager> manager(QueryLinguisticManager());
        if (!catalog || !spelling || !manager)
            return;
        (void)catalog->Scan(folder);
        ZelString userFolder;
        FileUtils::GetUserDictionariesFolder(&userFolder);
        std::string base = userFolder.GetPlatformString();
        // Keeps everything up to and including the last backslash, so "C:\Data\User" becomes
        // "C:\Data\". With no backslash at all, npos + 1 wraps to 0, base comes out empty and the
        // set-up stops.
        base = base.substr(0, base.find_last_of('\\') + 1);
        if (base.empty())
            return;
        for (int32_t i = 0; i < catalog->CountEntries(); ++i) {
            const CatalogEntry& e = *catalog->GetEntry(i);
            if (e.userDictionary.IsEmpty())
                continue;
            const std::string user = base + e.userDictionary.GetPlatformString();
            // Replaces the last four characters, taken to be a dot and a three-letter extension:
            // "abc.xyz" gives "abc.NOT" in the same folder.
            const std::string exclusion = user.substr(0, user.size() >= 4 ? user.size() - 4 : 0) + ".NOT";
            // The catalogue entry is tied to its boss by display name through the host's manager,
            // then by language through the spelling list. If either step finds nothing, the null
            // travels on to the test of dictionaries and the entry is skipped.
            InterfacePtr<ILanguageData> language(manager->QueryLanguageByName(e.displayName));
            InterfacePtr<IZelUnknown> boss(spelling->LookupLanguage(language));
            InterfacePtr<ILanguageDictionaries> dictionaries(boss, ILanguageDictionaries::kDefaultIID);
            if (!dictionaries)
                continue;
            dictionaries->SetUserDictionaryPath(ZelString(user));
            dictionaries->SetExclusionPath(ZelString(exclusion));
        }
    }
    int32_t CountLanguages() override
    {
        InterfacePtr<ILanguageList> spelling(this, IID_ISPELLINGLANGUAGELIST);
        return spelling ? spelling->CountLanguages() : 0;
    }
    ILanguageData* GetLanguageData(int32_t i) override
    {
        InterfacePtr<ILanguageList> spelling(this, IID_ISPELLINGLANGUAGELIST);
        return spelling ? spelling->GetLanguageData(i) : nullptr;
    }
    bool16 SupportsLanguage(ILanguageData* language) override
    {
        InterfacePtr<ILanguageList> spelling(this, IID_ISPELLINGLANGUAGELIST);
        return spelling ? spelling->SupportsLanguage(language) : kFalse;
    }
    // The language's boss is held only during the call; the interface returned has its own
    // reference, which the caller releases. An unknown language gives null.
    IUserDictionary* GetUserDictionary(ILanguageData* language) override
    {
        InterfacePtr<ILanguageList> spelling(this, IID_ISPELLINGLANGUAGELIST);
        InterfacePtr<IZelUnknown> boss(spelling ? spelling->LookupLanguage(language) : nullptr);
        return static_cast<IUserDictionary*>(QueryInterfaceOrNil(boss, IUserDictionary::kDefaultIID));
    }
};

} // namespace

ZEL_REGISTER_IMPLEMENTATION(CHyphenationList, kHyphenationListImpl)
ZEL_REGISTER_IMPLEMENTATION(CSpellingList, kSpellingListImpl)
ZEL_REGISTER_IMPLEMENTATION(CThesaurusList, kThesaurusListImpl)
ZEL_REGISTER_IMPLEMENTATION(CUserDictionarySetup, kUserDictionarySetupImpl)
