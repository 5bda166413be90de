// A spelling language's dictionary files and the kit objects opened from
// them: each on first use, kept until ReleaseAll (which also runs when a
// user dictionary is created after the lexicons were opened, so that the
// dictionary list is built again with it).
#include "Plug-ins/Dictionaries/Dovirazov/DovirazovIDs.h"
#include "Plug-ins/Dictionaries/Dovirazov/LinguisticAccess.h"

#include "Platform/Dovirazov/KitLimits.h"
#include "Platform/Dovirazov/KitText.h"
#include "PluginFrame/ImplementationRecord.h"
#include "Platform/Public/InterfacePtr.h"

#include <memory>
#include <span>

namespace {

// The product and format names the spelling checker knows without any
// lexicon, and the German user dictionary's one word.
constexpr const char* kProductNames[] = {"Veltrane", "Kestrum", "Carrowick", "Dovirazov", "WebDAV", "JPEG", "TIFF",
                                         "PDF", "EPS", "SVG", "HTML", "XML", "PostScript", "OpenType", "Unicode"};
constexpr const char* kGermanWords[] = {"im"};
// The seed words are written only when these files are first created. A word added to the arrays
// above later does not reach a file that already exists.
constexpr const char* kProductNamesFile = "VeltraneProductNames.udc";
constexpr const char* kGermanFile = "VeltraneGerman.udc";

// Keeps the final backslash: "C:\Dict\GRM.UDC" gives "C:\Dict\". Without any backslash, npos + 1
// wraps to 0 and the result is empty.
std::string FolderOf(const std::string& path) { return path.substr(0, path.find_last_of('\\') + 1); }

std::string FileNameOf(const std::string& path)
{
    const size_t slash = path.find_last_of('\\');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Owns every kit object it opens. The getters lend plain pointers, which end with ReleaseAll; some
// also end with CloseExclusionDictionary. Callers should fetch them again after any call that may
// release.
class CLanguageDictionaries : public CZelImplementation<ILanguageDictionaries> {
public:
    explicit CLanguageDictionaries(IZelUnknown* boss) : CZelImplementation(boss) {}
    // Members would otherwise be destroyed in reverse order of declaration, which puts the
    // lexicons before the speller and the list that use them. ReleaseAll sets the right order
    // first.
    ~CLanguageDictionaries() override { (void)ReleaseAll(); }

    // Setting a path does not touch an object already open from the old one; the new path counts
    // once that object has been released.
    void SetPhoneticPath(const ZelString& p) override { m_phoneticPath = p; }
    const ZelString* GetPhoneticPath() override { return &m_phoneticPath; }
    void SetExclusionPath(const ZelString& p) override { m_exclusionPath = p; }
    const ZelString* GetExclusionPath() override { return &m_exclusionPath; }
    void SetUserDictionaryPath(const ZelString& p) override { m_userPath = p; }
    const ZelString* GetUserDictionaryPath() override { return &m_userPath; }
    void SetCompoundPath(const ZelString& p) override { m_compoundPath = p; }
    const ZelString* GetCompoundPath() override { return &m_compoundPath; }
    void SetLexiconPath(const ZelString& p) override { m_lexiconPath = p; }
    const ZelString* GetLexiconPath() override { return &m_lexiconPath; }
    void SetHyphenationPath(const ZelString& p) override { m_hyphenationPath = p; }
    const ZelString* GetHyphenationPath() override { return &m_hyphenationPath; }
    void SetExtraLexiconPath(const ZelString& p) override { m_extraPath = p; }
    const ZelString* GetExtraLexiconPath() override { return &m_extraPath; }
    void SetThesaurusPath(const ZelString& p) override { m_thesaurusPath = p; }
    const ZelString* GetThesaurusPath() override { return &m_thesaurusPath; }

    dvz::KitContext* GetContext() override
    {
        if (!m_context)
            m_context = dvz::CreateContext(8, 24);
        return m_context.get();
    }
    dvz::PhoneticEnvironment* GetPhonetics() override
    {
        // A missing file or a failed open leaves the pointer null, so the next call tries again.
        // Most other objects depend on this one, either directly or through the language code.
        if (!m_phonetics && WFileUtility::FileExists(m_phoneticPath))
            m_phonetics = dvz::PhoneticEnvironment::Open(m_phoneticPath.GetPlatformString());
        return m_phonetics.get();
    }
    dvz::UserDictionary* GetExclusionDictionary(bool16 create) override
    {
        return OpenList(m_exclusion, m_exclusionPath, dvz::kKindExclusion, create);
    }
    dvz::UserDictionary* GetUserDictionary(bool16 create) override
    {
        return OpenList(m_user, m_userPath, dvz::kKindUser, create);
    }
    dvz::Speller* GetSpeller() override
    {
        // GetMainDictionaries has to succeed first, because it is what fills the list handed to
        // Create. The corrector below works from the same list and differs only in the number
        // passed.
        if (!m_speller && GetMainDictionaries())
            m_speller = dvz::Speller::Create(*GetDictionaryList(), 29, GetLanguageCode());
        return m_speller.get();
    }
    dvz::Speller* GetCorrector() override
    {
        if (!m_corrector && GetMainDictionaries())
            m_corrector = dvz::Speller::Create(*GetDictionaryList(), 3, GetLanguageCode());
        return m_corrector.get();
    }
    dvz::LexiconFile* GetMainDictionaries() override;
    dvz::ParseRecord* GetParseRecord() override
    {
        // The language code and code byte are taken once, when the record is made, and stay as
        // they were until ReleaseAll.
        if (!m_parse)
            m_parse = std::make_unique<dvz::ParseRecord>(GetLanguageCode(), GetCodeByte());
        return m_parse.get();
    }
    dvz::DictionaryList* GetDictionaryList() override
    {
        // Makes an empty list. Its entries come from GetMainDictionaries, so a caller that has not
        // gone through that gets a list with nothing in it.
        if (!m_list)
            m_list = std::make_unique<dvz::DictionaryList>(dvz::kDictionaryListCapacity);
        return m_list.get();
    }
    dvz::HyphenationPatterns* GetHyphenationPatterns() override
    {
        if (!m_patterns && WFileUtility::FileExists(m_hyphenationPath))
            m_patterns = dvz::HyphenationPatterns::Open(m_hyphenationPath.GetPlatformString(), GetCodeByte());
        return m_patterns.get();
    }
    dvz::Thesaurus* GetThesaurus() override
    {
        if (!m_thesaurus && WFileUtility::FileExists(m_thesaurusPath))
            m_thesaurus = dvz::Thesaurus::Open(m_thesaurusPath.GetPlatformString());
        return m_thesaurus.get();
    }
    bool16 ReleaseAll() override
    {
        // Taken before the resets, so the return value tells whether anything was open. A new
        // owned member has to be added here as well as to the resets below. The paths are kept,
        // which lets everything be opened again on demand.
        const bool any = m_phonetics || m_englishPhonetics || m_context || m_exclusion || m_user || m_productNames ||
                         m_german || m_patterns || m_list || m_speller || m_parse || m_compound || m_mainLexicon ||
                         m_extraLexicon || m_corrector || m_thesaurus;
        // Users of the lists first, then the lists.
        m_speller.reset();
        m_corrector.reset();
        m_list.reset();
        m_parse.reset();
        m_thesaurus.reset();
        m_patterns.reset();
        m_mainLexicon.reset();
        m_extraLexicon.reset();
        m_compound.reset();
        m_exclusion.reset();
        m_user.reset();
        m_productNames.reset();
        m_german.reset();
        m_phonetics.reset();
        m_englishPhonetics.reset();
        m_context.reset();
        return any ? kTrue : kFalse;
    }
    void CloseExclusionDictionary() override
    {
        if (!m_exclusion)
            return;
        // The speller holds it: it goes too, and is made again on demand.
        m_speller.reset();
        m_corrector.reset();
        m_list.reset();
        // The lexicon must go along with the list: GetMainDictionaries returns at once while
        // m_mainLexicon is set, and a new speller would then be built on an empty list. The user,
        // product name and German dictionaries stay open and are entered again at the next build.
        m_mainLexicon.reset();
        m_extraLexicon.reset();
        m_compound.reset();
        m_exclusion.reset();
    }
    std::string ToKitText(const WideString& text, uint8_t code, int32_t* unconvertible, bool16 convert) override
    {
        if (convert)
            return dvz::ToKit(text.Get(), code, unconvertible);
        // Without conversion code is ignored and each character keeps only its low byte, so U+0141
        // becomes 0x41, the letter A. The output has as many bytes as the text has characters, and
        // nothing is reported as unconvertible.
        std::string out(size_t(text.Length()), '\0');
        for (int32_t i = 0; i < text.Length(); ++i)
            out[size_t(i)] = char(text[i] & 0xff);
        if (unconvertible)
            *unconvertible = 0;
        return out;
    }
    int32_t GetLanguageCode() override
    {
        // The kit's pattern, lexicon and thesaurus files carry no code; the
        // phonetic environment does. Else the catalogue's code.
        if (dvz::PhoneticEnvironment* env = GetPhonetics())
            return env->LanguageCode();
        InterfacePtr<IZelUnknown> provider(QueryDovirazovProvider());
        InterfacePtr<IDictionaryCatalog> catalog(provider, IDictionaryCatalog::kDefaultIID);
        InterfacePtr<ILanguageData> language(this, ILanguageData::kDefaultIID);
        const int32_t code = catalog ? catalog->FindCode(language) : -1;
        // No catalogue, or a code of zero or less, falls back to 1, so callers always get a usable
        // number.
        return code > 0 ? code : 1;
    }
    uint8_t GetCodeByte() override { return dvz::CodeByteOfLanguage(GetLanguageCode()); }

private:
    dvz::UserDictionary* OpenList(std::unique_ptr<dvz::UserDictionary>& slot, const ZelString& path, uint8_t kind,
                                  bool16 create);
    std::unique_ptr<dvz::UserDictionary> OpenBuiltIn(const char* name, std::span<const char* const> seed);

    std::unique_ptr<dvz::PhoneticEnvironment> m_phonetics;
    // Opened by OpenBuiltIn alone, separately from the language's own m_phonetics.
    std::unique_ptr<dvz::PhoneticEnvironment> m_englishPhonetics;
    std::unique_ptr<dvz::KitContext> m_context;
    std::unique_ptr<dvz::UserDictionary> m_exclusion;
    std::unique_ptr<dvz::UserDictionary> m_user;
    std::unique_ptr<dvz::UserDictionary> m_productNames;
    std::unique_ptr<dvz::UserDictionary> m_german;
    std::unique_ptr<dvz::HyphenationPatterns> m_patterns;
    // Refers to the lexicons and word lists owned by the other members, so it has to be released
    // before them.
    std::unique_ptr<dvz::DictionaryList> m_list;
    std::unique_ptr<dvz::Speller> m_speller;
    std::unique_ptr<dvz::ParseRecord> m_parse;
    std::unique_ptr<dvz::LexiconFile> m_compound;
    std::unique_ptr<dvz::LexiconFile> m_mainLexicon;
    std::unique_ptr<dvz::LexiconFile> m_extraLexicon;
    std::unique_ptr<dvz::Speller> m_corrector;
    std::unique_ptr<dvz::Thesaurus> m_thesaurus;

    ZelString m_phoneticPath;
    ZelString m_exclusionPath;
    ZelString m_userPath;
    ZelString m_compoundPath;
    ZelString m_lexiconPath;
    ZelString m_hyphenationPath;
    ZelString m_extraPath;
    ZelString m_thesaurusPath;
};

// Opens the exclusion or user list into its slot. An open slot is returned as it is, whatever
// create says. Any failure leaves the slot empty, so a later call tries again.
dvz::UserDictionary* CLanguageDictionaries::OpenList(std::unique_ptr<dvz::UserDictionary>& slot, const ZelString& path,
                                                     uint8_t kind, bool16 create)
{
    if (slot)
        return slot.get();
    // The phonetic environment is required even though Open does not take it; GetCodeByte below
    // gets the language from it.
    if (path.IsEmpty() || !GetContext() || !GetPhonetics())
        return nullptr;
    const uint8_t code = GetCodeByte();
    bool problem = false;
    auto opened = dvz::UserDictionary::Open(path.GetPlatformString(), dvz::kOpenExisting, kind, code, &problem);
    // The file is created only after opening an existing one has failed and only when the caller
    // asked for it. A file that opens without a problem is never replaced.
    if (problem && create) {
        opened = dvz::UserDictionary::Open(path.GetPlatformString(), dvz::kOpenCreate, kind, code, &problem);
        // An open main lexicon means the list was filled without this dictionary. The new object
        // is still in the local variable, not in its slot, and so survives the release. The
        // context and phonetics close too and come back on demand.
        if (opened && m_mainLexicon)
            (void)ReleaseAll(); // the list is built again with the new dictionary
    }
    const bool otherKind = opened && (opened->Flags() & dvz::kFlagOtherKind);
    // A user dictionary that turns out to be another kind of list is not
    // used; an exclusion list is tested so only when a problem remains.
    if (otherKind && (kind == dvz::kKindUser || problem))
        return nullptr;
    if (problem)
        return nullptr;
    slot = std::move(opened);
    return slot.get();
}

// Opens one of the built-in word lists read-only, creating and seeding its file the first time.
// Both lists use the western code byte, whatever the language.
std::unique_ptr<dvz::UserDictionary> CLanguageDictionaries::OpenBuiltIn(const char* name,
                                                                        std::span<const char* const> seed)
{
    if (!GetContext())
        return nullptr;
    if (!m_englishPhonetics) {
        // Looked for in the folder of the language's own phonetic file. If it cannot be opened,
        // there are no built-in lists.
        const ZelString english(FolderOf(m_phoneticPath.GetPlatformString()) + "ENGPHON.ENV");
        if (WFileUtility::FileExists(english))
            m_englishPhonetics = dvz::PhoneticEnvironment::Open(english.GetPlatformString());
    }
    if (!m_englishPhonetics)
        return nullptr;
    ZelString folder;
    FileUtils::GetUserDictionariesFolder(&folder);
    if (folder.IsEmpty())
        return nullptr;
    // FolderOf cuts after the last backslash: a folder path ending in one is kept whole, while
    // without it the last folder name is dropped and the file goes one level up.
    const std::string path = FolderOf(folder.GetPlatformString()) + name;
    bool problem = false;
    auto d = dvz::UserDictionary::Open(path, dvz::kOpenReadOnly, dvz::kKindUser, dvz::kCodeWestern, &problem);
    if (!problem)
        return d;
    d = dvz::UserDictionary::Open(path, dvz::kOpenCreate, dvz::kKindUser, dvz::kCodeWestern, &problem);
    if (!d)
        return nullptr;
    for (const char* word : seed)
        (void)d->Add(word);
    // Closes the writable object before the same file is opened again read-only, so that two
    // objects never hold it at once.
    d.reset();
    return dvz::UserDictionary::Open(path, dvz::kOpenReadOnly, dvz::kKindUser, dvz::kCodeWestern, &problem);
}

// Opens the lexicons and fills the dictionary list for the speller and corrector. m_mainLexicon
// doubles as the sign that the list is filled: while it is set, the call returns at once.
dvz::LexiconFile* CLanguageDictionaries::GetMainDictionaries()
{
    if (m_mainLexicon)
        return m_mainLexicon.get();
    auto exists = [&](const ZelString& p) { return WFileUtility::FileExists(p) != kFalse; };
    if (!GetContext() || !GetPhonetics())
        return nullptr;
    if (!exists(m_lexiconPath) || !exists(m_compoundPath))
        return nullptr;
    // Both files are opened into locals and moved to the members only when both succeeded. A
    // failure therefore never leaves m_mainLexicon set without its compound lexicon.
    auto main = dvz::LexiconFile::Open(m_lexiconPath.GetPlatformString());
    auto compound = dvz::LexiconFile::Open(m_compoundPath.GetPlatformString());
    if (!main || !compound)
        return nullptr;
    m_mainLexicon = std::move(main);
    m_compound = std::move(compound);
    // The extra lexicon is optional, and is skipped when it names the main file, which would
    // otherwise be entered twice.
    if (!m_extraPath.IsEmpty() && !(m_extraPath == m_lexiconPath) && exists(m_extraPath))
        m_extraLexicon = dvz::LexiconFile::Open(m_extraPath.GetPlatformString());

    dvz::DictionaryList* list = GetDictionaryList();
    // Starts from an empty list so that no entry appears twice. The word lists added below must be
    // asked for with kFalse: creating one now would run ReleaseAll, as m_mainLexicon is already
    // set, and destroy both the lexicons and this list in mid-build. An optional dictionary that
    // did not open is passed as a null pointer.
    list->Clear();
    (void)list->AddWords(kExclusionDictionaryID, kExclusionFlags, GetExclusionDictionary(kFalse));
    (void)list->AddLexicon(kCompoundDictionaryID, kDictionaryFlags, m_compound.get(), true);
    (void)list->AddLexicon(kMainLexiconID, kDictionaryFlags, m_mainLexicon.get(), false);
    (void)list->AddLexicon(kExtraLexiconID, kDictionaryFlags, m_extraLexicon.get(), false);
    (void)list->AddWords(kUserDictionaryID, kDictionaryFlags, GetUserDictionary(kFalse));
    // May still be open from an earlier build, since CloseExclusionDictionary leaves it alone.
    if (!m_productNames)
        m_productNames = OpenBuiltIn(kProductNamesFile, kProductNames);
    (void)list->AddWords(kProductNamesID, kDictionaryFlags, m_productNames.get());
    // Both conditions must hold, and the file name is compared with case: a user dictionary stored
    // as "grm.udc" does not bring in the German list.
    if (GetLanguageCode() == 2 && FileNameOf(m_userPath.GetPlatformString()) == "GRM.UDC") {
        if (!m_german)
            m_german = OpenBuiltIn(kGermanFile, kGermanWords);
        (void)list->AddWords(kGermanUserDictionaryID, kDictionaryFlags, m_german.get());
    }
    return m_mainLexicon.get();
}

} // namespace

ZEL_REGISTER_IMPLEMENTATION(CLanguageDictionaries, kLanguageDictionariesImpl)
