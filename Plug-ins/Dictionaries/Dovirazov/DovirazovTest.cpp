// The built Dovirazov module in a started host: the catalogue and language
// lists on temporary folders, spelling against the hunspell program,
// hyphenation against pyphen on the same pattern files, the thesaurus, and
// the user dictionaries with their safe forms.
#include "Plug-ins/Dictionaries/Dovirazov/DovirazovIDs.h"

#include "Platform/Dovirazov/KitText.h"
#include "Platform/Host/Program/HostParts.h"
#include "Platform/Public/ILinguisticUtils.h"
#include "Platform/Public/IServiceRegistry.h"
#include "Platform/Public/InterfacePtr.h"
#include "Platform/Public/UnicodeClass.h"
#include "Platform/Win32/CodePages.h"
#include "Platform/Public/testing/PeerCommand.h"
#include "Platform/Win32/Paths.h"
#include "Platform/Win32/TempFolder.h"

#include <gtest/gtest.h>
#include <unicode/uchar.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

// The hyphen library loses a few blocks of every pattern file with two
// levels (the French and German ones) when it loads it; the leak checker
// of the sanitizer build is told so, and only of that library.
extern "C" const char* __lsan_default_suppressions() { return "leak:libhyphen.so\n"; }

namespace {

namespace fs = std::filesystem;

// The third parent of this folder is taken as the application folder, so it has to lie at
// <application>/Plug-Ins/Dictionaries/Dovirazov. It must not end in a separator either, because
// parent_path would then strip only the separator and every derived folder would be one level off.
const fs::path kDictionaries = DOVIRAZOV_DICTIONARIES;

// ---- the process: one host with the module, its folders in a temporary one --------

class DovirazovEnvironment : public ::testing::Environment {
public:
    // The folders are set as environment variables before the host exists, so that registration,
    // loading and start-up already see the temporary ones. Each step returns an error text or a
    // result that is asserted. A fatal failure here makes gtest skip the tests, so they can use
    // s_host without checking it.
    void SetUp() override
    {
        // Held by pointer so that TearDown, and not the unspecified order of static destruction,
        // decides when the folder goes.
        s_root = new win32::TempFolder();
        const fs::path root = s_root->Path();
        setenv("VELTRANE_WORKSPACE", (root / "workspace.vws").c_str(), 1);
        setenv("XDG_DATA_HOME", (root / "data").c_str(), 1);
        setenv("VELTRANE_USER_DICTIONARIES", (root / "user").c_str(), 1);
        // The dictionaries are the built ones, while everything written goes to the temporary
        // root.
        setenv("VELTRANE_APP_FOLDER", kDictionaries.parent_path().parent_path().parent_path().c_str(), 1);
        s_host = new host::PlugInHost();
        ASSERT_EQ(host::RegisterHostParts(*s_host), "");
        const host::LoadResult loaded = s_host->LoadPlugIn(DOVIRAZOV_MODULE);
        ASSERT_TRUE(loaded.ok) << loaded.error;
        ASSERT_EQ(s_host->StartUp(), "");
    }
    void TearDown() override
    {
        // The host goes before the folder object, because the workspace and user dictionary paths
        // it was given lie inside that folder.
        delete s_host;
        delete s_root;
    }
    // Raw pointers valid from SetUp to TearDown. All tests share this one host, so a test that
    // changes its language, its provider options or its user words has to put them back.
    static inline win32::TempFolder* s_root = nullptr;
    static inline host::PlugInHost* s_host = nullptr;
};

// The call runs at static initialisation, before main starts the tests. The variable exists to
// give the call a place at namespace scope; gtest owns and deletes the environment.
const auto* const gEnvironment = ::testing::AddGlobalTestEnvironment(new DovirazovEnvironment);

// Like the helpers below, this answers a queried reference, which callers put straight into an
// InterfacePtr.
IK2ServiceRegistry* Registry()
{
    return static_cast<IK2ServiceRegistry*>(
        QueryInterfaceOrNil(DovirazovEnvironment::s_host->HostObject(), IK2ServiceRegistry::kDefaultIID));
}

// The provider registered in the shared host. A TemporaryProvider creates a separate boss of the
// same class instead.
IZelUnknown* Provider()
{
    InterfacePtr<IK2ServiceRegistry> registry(Registry());
    return registry->QueryServiceProviderByClassID(kLinguisticService, kLinguisticProviderBoss);
}

ILinguisticManager* Manager()
{
    InterfacePtr<IK2ServiceRegistry> registry(Registry());
    InterfacePtr<IK2ServiceProvider> provider(registry->QueryNthServiceProvider(kLinguisticManagerService, 0));
    return static_cast<ILinguisticManager*>(QueryInterfaceOrNil(provider, ILinguisticManager::kDefaultIID));
}

// The language boss of a list whose display name is given, or null.
IZelUnknown* LanguageBoss(IZelUnknown* provider, ZelIID list, const char* displayName)
{
    // The name is resolved by the host's linguistic manager and the boss by the given provider's
    // list. This lets a temporary provider be asked with the same display names as the built one:
    // the manager knows the language, and the list says whether this provider has it.
    InterfacePtr<ILanguageList> languages(provider, list);
    InterfacePtr<ILinguisticManager> manager(Manager());
    InterfacePtr<ILanguageData> language(manager->QueryLanguageByName(ZelString(displayName)));
    return languages && language ? languages->LookupLanguage(language) : nullptr;
}

// T selects the interface through its kDefaultIID and the list argument selects the kind of
// language boss. Hyphenation and thesaurus callers must therefore pass their own list ID, since
// the default leads to a spelling language.
template <class T>
T* Service(const char* displayName, ZelIID list = IID_ISPELLINGLANGUAGELIST)
{
    InterfacePtr<IZelUnknown> provider(Provider());
    // The pointer is not used again. Asking for the interface is what gives the language bosses
    // their user dictionary paths, so it has to come before the language is looked up.
    InterfacePtr<IUserDictionarySetup> setup(provider, IUserDictionarySetup::kDefaultIID); // as the host does first
    InterfacePtr<IZelUnknown> boss(LanguageBoss(provider, list, displayName));
    return static_cast<T*>(QueryInterfaceOrNil(boss, T::kDefaultIID));
}

// Runs a shell command with the input fed from a file and answers what it printed. The exit status
// is not examined, so a caller that expects output should assert that there is some: a command
// that did not run looks like one with nothing to say.
std::string RunWithInput(const std::string& command, const std::string& input)
{
    win32::TempFolder folder;
    const std::string in = folder / "input.txt";
    // The unnamed stream is destroyed at the end of the statement, which flushes and closes the
    // file before the command opens it.
    std::ofstream(in, std::ios::binary) << input;
    return testing_peer::ReadPeer(command + " < '" + in + "'").output;
}

std::u16string U16(const std::string& utf8) { return zeltext::UTF8ToUTF16(utf8); }
std::string U8(const std::u16string& utf16) { return zeltext::UTF16ToUTF8(utf16); }

// Words of a word list file: letters only, in the kit's code page, every
// step-th one.
std::vector<std::string> SampleWords(const fs::path& dic, size_t count, size_t minLength = 2)
{
    std::ifstream in(dic);
    std::string line;
    std::vector<std::string> all;
    // The first line of a hunspell word list is its word count, not a word.
    std::getline(in, line);
    while (std::getline(in, line)) {
        // Cuts the affix flags and any further fields: "house/SM" gives "house". A line without
        // them is kept whole, as find_first_of then answers npos.
        const std::string word = line.substr(0, line.find_first_of("/\t "));
        const std::u16string wide = U16(word);
        // The length counts UTF-16 units, not UTF-8 bytes. The minimum of two matters to the
        // spelling test, which swaps the first two letters without checking.
        if (wide.size() < minLength || wide.size() > 30)
            continue;
        if (!std::all_of(wide.begin(), wide.end(), [](char16_t c) { return UnicodeClass::IsOfClass(c, UnicodeClass::kLetter); }))
            continue;
        // ToKit is called just for its count of characters the Western code page lacks; a single
        // one drops the word.
        int32_t bad = 0;
        (void)dvz::ToKit(wide, dvz::kCodeWestern, &bad);
        if (bad == 0)
            all.push_back(word);
    }
    std::vector<std::string> out;
    // Spreads the sample over the whole list instead of taking its start. With 100,000 usable
    // words and a count of 1,200 the step is 83, which would reach 1,205 words, so the loop also
    // stops at count. With 500 usable words the quotient is 0 and is raised to 1, giving all 500.
    // The count must not be 0.
    const size_t step = std::max<size_t>(1, all.size() / count);
    for (size_t i = 0; i < all.size() && out.size() < count; i += step)
        out.push_back(all[i]);
    return out;
}

// ---- the catalogue on temporary folders ------------------------------------------------

struct CatalogCase {
    // Shown by SCOPED_TRACE when a check of this case fails.
    const char* what;
    std::vector<const char*> files;
    // One inner list per expected entry, in catalogue order, with the five names in the order
    // given here. An empty string means that the entry has no such file.
    std::vector<std::vector<const char*>> entries; // display name, lexicon, user dictionary, extra lexicon, thesaurus
};

// Checks which languages a set of file names yields. The files are created empty, so every
// expected entry follows from names alone.
TEST(Catalogue, FolderListingsGiveTheirLanguages)
{
    // In the "USA Legal" case one more lexicon adds a second language: it has a user dictionary
    // named after its own lexicon, USA8601.UDC, and takes the main USA86.LEX as its extra lexicon.
    // The cases with an empty result each lack a file, or the exact name, that a language needs.
    const CatalogCase cases[] = {
        {"English", {"USA37.HYP", "ENG32.CLX", "USA86.LEX", "ENGPHON.ENV"}, {{"English: USA", "USA86.LEX", "ENG.UDC", "", ""}}},
        {"English with a thesaurus of its letters",
         {"USA37.HYP", "ENG32.CLX", "USA86.LEX", "ENGPHON.ENV", "USA12.THS"},
         {{"English: USA", "USA86.LEX", "ENG.UDC", "", "USA12.THS"}}},
        {"USA Legal",
         {"USA37.HYP", "ENG32.CLX", "USA86.LEX", "ENGPHON.ENV", "USA8601.LEX"},
         {{"English: USA", "USA86.LEX", "ENG.UDC", "", ""}, {"English: USA Legal", "USA8601.LEX", "USA8601.UDC", "USA86.LEX", ""}}},
        {"German from row 24", {"GRM.HYP", "GRM32.CLX", "GRM104.LEX", "GRMPHON.ENV"}, {{"German: Reformed", "GRM104.LEX", "GRM.UDC", "", ""}}},
        {"FRN99.LEX stands in", {"FRN.HYP", "FRN32.CLX", "FRN99.LEX", "FRNPHON.ENV"}, {{"French", "FRN99.LEX", "FRN.UDC", "", ""}}},
        {"ENGX.CLX does not", {"USA37.HYP", "ENGX.CLX", "USA86.LEX", "ENGPHON.ENV"}, {}},
        {"a lexicon no row names", {"USA37.HYP", "ENG32.CLX", "USA86.LEX", "ENGPHON.ENV", "USA99.LEX"},
         {{"English: USA", "USA86.LEX", "ENG.UDC", "", ""}}},
        {"no phonetic file", {"USA37.HYP", "ENG32.CLX", "USA86.LEX"}, {}},
        {"short names and other files", {"A.HYP", "README.TXT", "USA37.HYP"}, {}},
    };
    for (const CatalogCase& c : cases) {
        SCOPED_TRACE(c.what);
        win32::TempFolder folder;
        for (const char* f : c.files)
            std::ofstream(folder / f) << "";
        // A new boss for each case, because a catalogue scans once in its life and would keep the
        // entries of the first folder.
        InterfacePtr<IDictionaryCatalog> catalog(CreateObjectTyped<IDictionaryCatalog>(kLinguisticProviderBoss));
        ASSERT_TRUE(catalog);
        // The folder is given in Windows form with its closing backslash, the form in which the
        // provider's GetFolder answers too.
        EXPECT_EQ(catalog->Scan(ZelString(win32::ToWindowsPath(folder.Path()) + "\\")), 1);
        // The second scan names another folder and must do nothing; the entries checked below
        // still have to be those of the first.
        EXPECT_EQ(catalog->Scan(ZelString("elsewhere")), 0);
        // Fatal on a mismatch, since GetEntry answers null out of range and the loop below
        // dereferences its result.
        ASSERT_EQ(catalog->CountEntries(), int32_t(c.entries.size()));
        for (size_t i = 0; i < c.entries.size(); ++i) {
            const CatalogEntry* e = catalog->GetEntry(int32_t(i));
            EXPECT_EQ(e->displayName.GetPlatformString(), c.entries[i][0]);
            EXPECT_EQ(e->lexicon.GetPlatformString(), c.entries[i][1]);
            EXPECT_EQ(e->userDictionary.GetPlatformString(), c.entries[i][2]);
            EXPECT_EQ(e->extraLexicon.GetPlatformString(), c.entries[i][3]);
            EXPECT_EQ(e->thesaurus.GetPlatformString(), c.entries[i][4]);
        }
        // The first index past the end. In the cases without a language this is index 0.
        EXPECT_EQ(catalog->GetEntry(int32_t(c.entries.size())), nullptr);
        EXPECT_EQ(catalog->FindCode(nullptr), -1);
    }
}

// Uses the provider and folder of the shared host, unlike the other catalogue test, which builds
// its own folders.
TEST(Catalogue, DovirazovIsTheDefaultProviderOfTheBuiltFolder)
{
    InterfacePtr<IZelUnknown> provider(Provider());
    ASSERT_TRUE(provider);
    InterfacePtr<ILinguisticProviderData> data(provider, ILinguisticProviderData::kDefaultIID);
    ZelString name, folder;
    data->GetName(name);
    data->GetFolder(folder);
    EXPECT_EQ(name, ZelString("Dovirazov"));
    const std::string f = folder.GetPlatformString();
    // Just the end is compared, as the start of the path depends on where the build lies.
    EXPECT_TRUE(f.ends_with("\\Plug-Ins\\Dictionaries\\Dovirazov\\")) << f;
    InterfacePtr<ILanguageList> spelling(provider, IID_ISPELLINGLANGUAGELIST);
    // A set, since the test is about which languages exist and not about their order.
    std::set<std::string> names;
    for (int32_t i = 0; i < spelling->CountLanguages(); ++i) {
        InterfacePtr<ILanguageData> language(spelling->GetLanguageData(i));
        ZelString n;
        language->GetDisplayName(n);
        names.insert(n.GetPlatformString());
    }
    for (const char* expected : {"English: USA", "German: Reformed", "French", "Finnish", "English: USA Legal"})
        EXPECT_TRUE(names.count(expected)) << expected;
    InterfacePtr<ILanguageList> thesauri(provider, IID_ITHESAURUSLANGUAGELIST);
    // English and its four special sets (which share its thesaurus), German,
    // French: the others have no THS file.
    EXPECT_EQ(thesauri->CountLanguages(), 7);
}

// The keys are passed through Translate under several interface languages. The results are
// compared as code page bytes, so each expected UTF-8 text is converted first.
TEST(Catalogue, LanguageNamesAndTheLoadMessageInTheInterfaceLanguages)
{
    struct Case {
        // The number given to SetLanguage. It also picks the code page of the comparison: 932 for
        // language 5, 1252 for the rest.
        uint16_t language;
        // The key must match character for character and is not itself the displayed text:
        // "Finish" is the key whose English text is "Finnish".
        const char* key;
        const char* text;
    } cases[] = {
        {1, "Finish", "Finnish"},
        {3, "Finish", "Finnisch"},
        {4, "Canadian-French", "Français canadien"},
        {5, "German", "ドイツ語"},
        {13, "Nynorsk", "uusnorja"},
        {1, "Dovirazov could not be loaded",
         "Dovirazov could not be loaded.\n\nPlease check:\n \u2022 Dovirazov.Lib alias\n \u2022 dictionary files\n"},
        {9, "Dovirazov.Lib", "Dovirazov.Lib"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        DovirazovEnvironment::s_host->SetLanguage(c.language);
        ZelString text(c.key);
        text.Translate();
        std::string expected; // translations come in the language's code page
        ASSERT_TRUE(win32::ToCodePage(c.language == 5 ? 932 : 1252, U16(c.text), expected));
        EXPECT_EQ(text.GetPlatformString(), expected);
    }
    // The host is shared, and later tests look languages up by their English display names.
    DovirazovEnvironment::s_host->SetLanguage(1);
}

// ---- language lists and user dictionary set-up ------------------------------------------

// A provider boss over its own application folder and user folder.
class TemporaryProvider {
public:
    // Files named in the first list are created empty, for tests that depend on names and paths.
    // Those in the second link to the built dictionaries, for tests in which the kit must read
    // real contents.
    explicit TemporaryProvider(const std::vector<const char*>& files, const std::vector<const char*>& fromBuild = {})
    {
        // The same three levels below the application folder as in the build, since the variable
        // set below names just the top one.
        const fs::path dictionaries = fs::path(m_app.Path()) / "Plug-Ins" / "Dictionaries" / "Dovirazov";
        fs::create_directories(dictionaries);
        for (const char* f : files)
            std::ofstream(dictionaries / f) << "";
        for (const char* f : fromBuild)
            fs::create_symlink(kDictionaries / f, dictionaries / f);
        // Both variables are set before the boss is created, so that its dictionary folder and
        // user paths come from here. They apply to the whole process until the destructor runs.
        setenv("VELTRANE_APP_FOLDER", m_app.Path().c_str(), 1);
        setenv("VELTRANE_USER_DICTIONARIES", m_user.Path().c_str(), 1);
        // A new boss, not the registered one, so its catalogue has not yet scanned anything and
        // the lists start out unbuilt.
        m_provider = InterfacePtr<IZelUnknown>(CreateObject(kLinguisticProviderBoss, IK2ServiceProvider::kDefaultIID));
        m_dictionaries = dictionaries;
    }
    // Puts back the values that SetUp chose, not those the constructor found. With two of these
    // alive, the environment belongs to the one made last, and after its destructor to the shared
    // host. Get what the first one needs before making the second.
    ~TemporaryProvider()
    {
        // Released by hand so that the boss is gone before the variables change and before the
        // member folders are destroyed.
        m_provider = InterfacePtr<IZelUnknown>();
        setenv("VELTRANE_APP_FOLDER", kDictionaries.parent_path().parent_path().parent_path().c_str(), 1);
        setenv("VELTRANE_USER_DICTIONARIES", (fs::path(DovirazovEnvironment::s_root->Path()) / "user").c_str(), 1);
    }
    IZelUnknown* Get() const { return m_provider.get(); }
    const fs::path& Dictionaries() const { return m_dictionaries; }
    // The Windows form, for comparison with paths the module reports. UserNative gives the same
    // file for the test's own file access.
    std::string User(const char* name) const { return win32::ToWindowsPath(m_user / name); }
    std::string UserNative(const char* name) const { return m_user / name; }
    // The same path as Service takes, but on this provider's boss. The caller receives the
    // reference, and gets null when the provider's list lacks the language.
    ILanguageDictionaries* LanguageDictionaries(const char* displayName) const
    {
        InterfacePtr<IUserDictionarySetup> setup(m_provider, IUserDictionarySetup::kDefaultIID); // sets the paths
        InterfacePtr<IZelUnknown> boss(LanguageBoss(m_provider, IID_ISPELLINGLANGUAGELIST, displayName));
        return static_cast<ILanguageDictionaries*>(QueryInterfaceOrNil(boss, ILanguageDictionaries::kDefaultIID));
    }

private:
    win32::TempFolder m_app;
    win32::TempFolder m_user;
    fs::path m_dictionaries;
    // Declared last and therefore destroyed first, ahead of the folders its objects refer to.
    InterfacePtr<IZelUnknown> m_provider;
};

// Answers the dictionary IDs in list order, which the tests compare exactly. GetMainDictionaries
// comes first because it opens the dictionaries that fill the list, or opens them again after they
// were closed. A null argument or a failed opening gives an empty vector.
std::vector<int32_t> ListIDs(ILanguageDictionaries* d)
{
    std::vector<int32_t> ids;
    if (d && d->GetMainDictionaries())
        for (const dvz::ListEntry& e : d->GetDictionaryList()->Entries())
            ids.push_back(e.id);
    return ids;
}

TEST(LanguageLists, LookupAndUserDictionaries)
{
    TemporaryProvider provider({"USA37.HYP", "ENG32.CLX", "USA86.LEX", "ENGPHON.ENV", "USA8601.LEX"});
    InterfacePtr<ILanguageList> spelling(provider.Get(), IID_ISPELLINGLANGUAGELIST);
    InterfacePtr<ILanguageList> hyphenation(provider.Get(), IID_IHYPHENATIONLANGUAGELIST);
    InterfacePtr<ILanguageList> thesauri(provider.Get(), IID_ITHESAURUSLANGUAGELIST);
    ASSERT_EQ(spelling->CountLanguages(), 2);
    EXPECT_EQ(hyphenation->CountLanguages(), 2);
    EXPECT_EQ(thesauri->CountLanguages(), 0);
    // A language object that carries nothing but an ID, to show how the lists match by number.
    InterfacePtr<ILanguageData> bare(CreateObjectTyped<ILanguageData>(ClassID(0xfec2)));
    // An ID with nothing above the low byte finds a language that shares that byte: 0x0d finds
    // 0x10d. With 0x30d the low byte agrees but the upper part differs from the one in the list,
    // and there is no falling back.
    bare->SetLanguageID(0x0d);
    InterfacePtr<IZelUnknown> usa(spelling->LookupLanguage(bare));
    InterfacePtr<ILanguageData> found(usa, ILanguageData::kDefaultIID);
    ASSERT_TRUE(found);
    EXPECT_EQ(found->GetLanguageID(), 0x10d);
    bare->SetLanguageID(0x30d);
    EXPECT_FALSE(InterfacePtr<IZelUnknown>(spelling->LookupLanguage(bare)));
    EXPECT_FALSE(spelling->SupportsLanguage(bare));

    InterfacePtr<ILanguageDictionaries> english(provider.LanguageDictionaries("English: USA"));
    InterfacePtr<ILanguageDictionaries> legal(provider.LanguageDictionaries("English: USA Legal"));
    ASSERT_TRUE(english && legal);
    EXPECT_EQ(english->GetUserDictionaryPath()->GetPlatformString(), provider.User("ENG.UDC"));
    // A CatalogEntry has no field for the exclusion file. The expected name has the stem of the
    // user dictionary: ENG.UDC goes with ENG.NOT.
    EXPECT_EQ(english->GetExclusionPath()->GetPlatformString(), provider.User("ENG.NOT"));
    // Two languages of one provider must not share a user dictionary here, or a word added for one
    // would count in the other.
    EXPECT_EQ(legal->GetUserDictionaryPath()->GetPlatformString(), provider.User("USA8601.UDC"));
    EXPECT_TRUE(legal->GetExtraLexiconPath()->GetPlatformString().ends_with("\\USA86.LEX"));
}

TEST(LanguageLists, AVanishedFileCostsOnlyItsOwnLanguage)
{
    TemporaryProvider provider({"USA37.HYP", "ENG32.CLX", "USA86.LEX", "ENGPHON.ENV", "USA8601.LEX"});
    InterfacePtr<IDictionaryCatalog> catalog(provider.Get(), IDictionaryCatalog::kDefaultIID);
    ZelString folder;
    InterfacePtr<ILinguisticProviderData>(provider.Get(), ILinguisticProviderData::kDefaultIID)->GetFolder(folder);
    // The scan is made by hand so that the catalogue holds both languages before a file goes. The
    // result 1 also proves that nothing had scanned it yet.
    ASSERT_EQ(catalog->Scan(folder), 1);
    ASSERT_EQ(catalog->CountEntries(), 2);
    fs::remove(provider.Dictionaries() / "USA8601.LEX"); // between the scan and the lists
    // The first use of the language lists, so they are built after the removal from a catalogue
    // that still names the missing lexicon.
    InterfacePtr<ILanguageDictionaries> english(provider.LanguageDictionaries("English: USA"));
    InterfacePtr<ILanguageList> spelling(provider.Get(), IID_ISPELLINGLANGUAGELIST);
    // The catalogue had two entries. The one whose lexicon is gone is dropped, and the other must
    // remain with its paths set.
    EXPECT_EQ(spelling->CountLanguages(), 1);
    ASSERT_TRUE(english);
    EXPECT_EQ(english->GetUserDictionaryPath()->GetPlatformString(), provider.User("ENG.UDC"));
}

TEST(LanguageLists, TheGermanBuiltInDictionaryGoesWithGrmUdcOnly)
{
    // Just the phonetic files are real. The lexicons are empty, which is enough because the test
    // looks at which dictionaries are listed and not at any word.
    TemporaryProvider reformed({"GRM.HYP", "GRM32.CLX", "GRM104.LEX"}, {"GRMPHON.ENV", "ENGPHON.ENV"});
    InterfacePtr<ILanguageDictionaries> d(reformed.LanguageDictionaries("German: Reformed"));
    ASSERT_TRUE(d);
    EXPECT_EQ(d->GetLanguageCode(), 2);
    // No file stands for the last ID in the user folder: neither provider created a user
    // dictionary there. It is the one difference from the list of the traditional German below.
    EXPECT_EQ(ListIDs(d), (std::vector<int32_t>{kCompoundDictionaryID, kMainLexiconID, kProductNamesID, kGermanUserDictionaryID}));

    TemporaryProvider traditional({"GRMOLD.HYP", "GRMOLD16.CLX", "GRM25.LEX"}, {"GRMPHON.ENV", "ENGPHON.ENV"});
    InterfacePtr<ILanguageDictionaries> old(traditional.LanguageDictionaries("German: Traditional"));
    ASSERT_TRUE(old);
    EXPECT_EQ(ListIDs(old), (std::vector<int32_t>{kCompoundDictionaryID, kMainLexiconID, kProductNamesID}));
}

// Shows that a dictionary file made while the language is already open is taken into the list, at
// its proper place and not at the end.
TEST(LanguageLists, AUserDictionaryCreatedAfterACheckReopensTheLanguage)
{
    TemporaryProvider provider({}, {"USA37.HYP", "ENG32.CLX", "USA86.LEX", "ENGPHON.ENV"});
    InterfacePtr<ILanguageDictionaries> d(provider.LanguageDictionaries("English: USA"));
    ASSERT_TRUE(d);
    // Opens the kit objects while the user folder has no dictionary yet. The speller is tested and
    // not kept: the language owns it, and creating a dictionary below closes it, so a stored
    // pointer would dangle.
    ASSERT_TRUE(d->GetSpeller());
    EXPECT_EQ(ListIDs(d), (std::vector<int32_t>{kCompoundDictionaryID, kMainLexiconID, kProductNamesID}));
    ASSERT_TRUE(d->GetUserDictionary(kTrue));
    // The kit objects were closed: the list is built again with the new dictionary.
    EXPECT_EQ(ListIDs(d), (std::vector<int32_t>{kCompoundDictionaryID, kMainLexiconID, kUserDictionaryID, kProductNamesID}));
    // The same for the exclusion list, which goes to the front of the list, while the user
    // dictionary stands between the main lexicon and the product names.
    ASSERT_TRUE(d->GetExclusionDictionary(kTrue));
    EXPECT_EQ(ListIDs(d), (std::vector<int32_t>{kExclusionDictionaryID, kCompoundDictionaryID, kMainLexiconID,
                                               kUserDictionaryID, kProductNamesID}));
    EXPECT_TRUE(fs::exists(provider.UserNative("VeltraneProductNames.udc")));
}

// ---- spelling against the hunspell program ---------------------------------------------

struct Language {
    const char* displayName;
    const char* hunspell; // the system dictionary of the same data
    const char* lexicon;
};
constexpr Language kLanguages[] = {
    {"English: USA", "/usr/share/hunspell/en_US", "USA86.LEX"},
    {"German: Reformed", "/usr/share/hunspell/de_DE", "GRM104.LEX"},
    {"French", "/usr/share/hunspell/fr", "FRN21.LEX"},
};

// Compares verdicts word by word on a sample of each lexicon and on forms spoiled from it.
// Hunspell is run twice per language, first on the words and then on other capitalisations of
// those it rejected, so that result 3 can be checked as well as plain rejection.
TEST(Spelling, CheckWordAgreesWithHunspell)
{
    for (const Language& l : kLanguages) {
        SCOPED_TRACE(l.displayName);
        InterfacePtr<ISpellingService> speller(Service<ISpellingService>(l.displayName));
        ASSERT_TRUE(speller);
        std::vector<std::string> words = SampleWords(kDictionaries / l.lexicon, 1200);
        // The size is taken before the loop, which appends to the same vector. Otherwise the
        // spoiled forms would be spoiled again without end.
        const size_t known = words.size();
        // Every third word adds three forms. A full sample of 1,200 thus gives 400 times 3 more,
        // 2,400 words in all.
        for (size_t i = 0; i < known; i += 3) { // misspelled and wrongly capitalised forms
            std::u16string w = U16(words[i]);
            std::swap(w[0], w[1]);
            words.push_back(U8(w));
            words.push_back(words[i] + "q");
            // Lowers the first letter: "Haus" becomes "haus", which is wrong only in its
            // capitalisation. A word that was already in lower case is simply repeated.
            words.push_back(U8(std::u16string(1, char16_t(u_tolower(U16(words[i])[0]))) + U16(words[i]).substr(1)));
        }
        std::string input;
        for (const std::string& w : words)
            input += w + "\n";
        // With -l the program prints just the words it rejects, so one run judges the whole sample
        // and a word not printed counts as accepted.
        const std::string rejected = RunWithInput(std::string("hunspell -i utf-8 -l -d ") + l.hunspell, input);
        std::set<std::string> bad;
        std::istringstream lines(rejected);
        for (std::string line; std::getline(lines, line);)
            bad.insert(line);
        // The spoiled forms guarantee some rejections. An empty set means that the program or its
        // dictionary did not answer, and each word would then pass for accepted.
        ASSERT_FALSE(bad.empty());
        // A rejected word is a capitalisation error when hunspell takes it in
        // lower case, with an initial capital or in capitals.
        auto casedForms = [](const std::string& w) {
            // The mapping goes one character to one, so the length stays the same and a letter
            // without a single capital, such as ß, remains as it is. For "paris" the three forms
            // are "paris", "Paris" and "PARIS".
            std::u16string lower = U16(w), upper = lower;
            for (char16_t& c : lower)
                c = char16_t(u_tolower(c));
            for (char16_t& c : upper)
                c = char16_t(u_toupper(c));
            std::u16string initial = lower;
            initial[0] = upper[0];
            return std::vector<std::string>{U8(lower), U8(initial), U8(upper)};
        };
        std::string formsInput;
        for (const std::string& w : words)
            if (bad.count(w))
                for (const std::string& f : casedForms(w))
                    formsInput += f + "\n";
        std::set<std::string> badForms;
        // A form not printed in this second run is one that hunspell accepts.
        std::istringstream formLines(RunWithInput(std::string("hunspell -i utf-8 -l -d ") + l.hunspell, formsInput));
        for (std::string line; std::getline(formLines, line);)
            badForms.insert(line);
        size_t disagreements = 0, caseErrors = 0;
        for (const std::string& w : words) {
            const int32_t r = speller->CheckWord(WideString(U16(w)), nullptr);
            // 2 is a misspelling and 3 a word in the wrong capitalisation. Both are rejections;
            // the difference is tested further down.
            const bool rejectedByUs = r == 2 || r == 3;
            // The count goes up only when the verdicts differ, because && stops before the
            // increment otherwise. The first nine differences are reported by name, and the rest
            // show in the total.
            if (rejectedByUs != (bad.count(w) > 0) && ++disagreements < 10)
                ADD_FAILURE() << w << ": ours " << r << ", hunspell " << (bad.count(w) ? "rejects" : "accepts");
            // The question of capitalisation makes sense only for a word that both sides reject.
            if (!rejectedByUs || !bad.count(w))
                continue;
            bool otherCase = false;
            for (const std::string& f : casedForms(w))
                otherCase = otherCase || (f != w && !badForms.count(f));
            caseErrors += otherCase;
            // Result 3 is due exactly when hunspell takes another form: "paris" is rejected but
            // "Paris" accepted, so 3 is expected and not 2. These differences go into the same
            // count.
            if ((r == 3) != otherCase && ++disagreements < 10)
                ADD_FAILURE() << w << ": ours " << r << ", hunspell " << (otherCase ? "takes" : "rejects") << " another case";
        }
        EXPECT_EQ(disagreements, 0u) << "of " << words.size();
        EXPECT_GT(caseErrors, 0u); // the sample holds wrongly capitalised words
    }
}

TEST(Spelling, WordsTheKitNeverSeesCapitalisationAndPrecedence)
{
    InterfacePtr<ISpellingService> speller(Service<ISpellingService>("English: USA"));
    // User dictionary and speller belong to the same language of the shared host, so words added
    // here affect later tests unless they are taken out again.
    InterfacePtr<IUserDictionary> user(Service<IUserDictionary>("English: USA"));
    ASSERT_TRUE(speller && user);
    int16_t code = -1;
    // Digits and the empty word are accepted, and the length limit is reached at 256 characters.
    EXPECT_EQ(speller->CheckWord(WideString(u"1234567"), &code), 0);
    EXPECT_EQ(speller->CheckWord(WideString(u""), &code), 0);
    EXPECT_EQ(speller->CheckWord(WideString(std::u16string(256, u'a')), &code), 2);
    EXPECT_EQ(speller->CheckWord(WideString(u"paris"), &code), 3);
    // With result 3 the code says which capitalisation would be right, here an initial capital.
    EXPECT_EQ(code, dvz::kCaseInitial);
    EXPECT_EQ(speller->CheckWord(WideString(u"Paris"), &code), 0);
    EXPECT_EQ(speller->CheckWord(WideString(u"Veltrane"), &code), 0); // the product names

    // The user's verdict over the lexicon's, both ways.
    EXPECT_EQ(speller->CheckWord(WideString(u"Zorbleflax"), nullptr), 2);
    ASSERT_TRUE(user->AddWord(WideString(u"Zorbleflax"), {}));
    EXPECT_EQ(speller->CheckWord(WideString(u"Zorbleflax"), nullptr), 0);
    // The lexicon accepts the word before it is excluded and must accept it again after the
    // exclusion is lifted, which shows that the user's entry alone changed the verdict.
    EXPECT_EQ(speller->CheckWord(WideString(u"house"), nullptr), 0);
    ASSERT_TRUE(user->ExcludeWord(WideString(u"house")));
    EXPECT_EQ(speller->CheckWord(WideString(u"house"), nullptr), 2);
    ASSERT_TRUE(user->RemoveExcludedWord(WideString(u"house")));
    EXPECT_EQ(speller->CheckWord(WideString(u"house"), nullptr), 0);
    // Leaves the shared dictionary without this word.
    ASSERT_TRUE(user->RemoveWord(WideString(u"Zorbleflax")));

    // A hyphenated compound: right when every hyphen is on a break of the joined word.
    EXPECT_EQ(speller->CheckWord(WideString(u"hyphen-ation"), nullptr), 0);
    EXPECT_EQ(speller->CheckWord(WideString(u"hyph-enation"), nullptr), 2);
    EXPECT_EQ(speller->CheckWord(WideString(u"hyphenxx-ation"), nullptr), 2);
}

// Most words skip the normaliser; those it changes must still be checked as
// their normal form, and either user list alone still decides.
TEST(Spelling, WordsTheNormaliserChangesAndEitherUserListAlone)
{
    InterfacePtr<ISpellingService> speller(Service<ISpellingService>("English: USA"));
    InterfacePtr<IUserDictionary> user(Service<IUserDictionary>("English: USA"));
    ASSERT_TRUE(speller && user);
    InterfacePtr<ISpellingService> french(Service<ISpellingService>("French"));
    ASSERT_TRUE(french);
    struct Case {
        // A borrowed pointer; the InterfacePtrs above outlive the table.
        ISpellingService* in;
        const char16_t* word;
        int32_t verdict;
    };
    // The table pairs a change that leads to a known word with one that does not: removing the
    // soft hyphen gives "house" in one row and "hosue" in another, so the normaliser must not make
    // a wrong word acceptable.
    const Case cases[] = {
        {french, u"cafe\u0301", 0},  // decomposed: composed to café
        {french, u"caf\u00e9", 0},   // already composed
        {french, u"cafu\u0301", 2},  // a combining mark on a word that stays wrong
        {speller, u"hou\u00adse", 0}, // a soft hyphen goes
        {speller, u"don\u2019t", 0},  // the typographic apostrophe
        {speller, u"ho\u00adsue", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(zeltext::UTF16ToUTF8(c.word));
        EXPECT_EQ(c.in->CheckWord(WideString(c.word), nullptr), c.verdict);
    }
    // The exclusion list with the user list empty, and the other way round.
    ASSERT_TRUE(user->ExcludeWord(WideString(u"house")));
    EXPECT_EQ(speller->CheckWord(WideString(u"house"), nullptr), 2);
    // The literal has an invisible soft hyphen after "hou". The exclusion was made for "house", so
    // the user list too has to be asked about the normal form.
    EXPECT_EQ(speller->CheckWord(WideString(u"hou­se"), nullptr), 2);
    ASSERT_TRUE(user->RemoveExcludedWord(WideString(u"house")));
    EXPECT_EQ(speller->CheckWord(WideString(u"house"), nullptr), 0);
    ASSERT_TRUE(user->AddWord(WideString(u"Qwixotel"), {}));
    EXPECT_EQ(speller->CheckWord(WideString(u"Qwixotel"), nullptr), 0);
    ASSERT_TRUE(user->RemoveWord(WideString(u"Qwixotel")));
    // Rejected once more after removal, so the acceptance above came from the user list and
    // nothing else.
    EXPECT_EQ(speller->CheckWord(WideString(u"Qwixotel"), nullptr), 2);
}

TEST(Spelling, LongWordsAreMisspelledWithoutTheKit)
{
    // A language boss with no files: nothing to consult.
    InterfacePtr<ISpellingService> bare(CreateObjectTyped<ISpellingService>(kLanguageBoss));
    ASSERT_TRUE(bare);
    // The limit lies between these two. At 256 characters the word is rejected without any
    // dictionary. At 255 it goes on to the dictionaries, and as there are none to object it is
    // accepted.
    EXPECT_EQ(bare->CheckWord(WideString(std::u16string(256, u'a')), nullptr), 2);
    EXPECT_EQ(bare->CheckWord(WideString(std::u16string(255, u'a')), nullptr), 0);
}

TEST(Spelling, RepeatedWordsInRunningText)
{
    InterfacePtr<ISpellingService> speller(Service<ISpellingService>("English: USA"));
    const WideString text(u"We saw the the cat, and then the dog.");
    int32_t start = 0, length = 0;
    // The fourth argument is where the second word begins. At 11 stands the second "the", and the
    // answer covers both words and the space between them: start 7, length 3 + 1 + 3 = 7.
    EXPECT_EQ(speller->FindError(text, &start, &length, 11, 1), 5);
    EXPECT_EQ(start, 7);
    EXPECT_EQ(length, 7);
    // At 15 stands "cat", which repeats nothing. The outputs still hold the previous answer, so
    // this also checks that they are reset to -1 and 0.
    EXPECT_EQ(speller->FindError(text, &start, &length, 15, 1), 0);
    EXPECT_EQ(start, -1);
    EXPECT_EQ(length, 0);
    EXPECT_EQ(speller->FindError(text, &start, &length, 29, 1), 0); // "then the": not the same word
    // The no-break space and the zero-width space both count as a gap, and the comparison ignores
    // case. The second word starts at 5, and the range covers 3 + 2 + 3 = 8 units.
    const WideString spaced(u"The\u00a0\u200bthe end");
    EXPECT_EQ(speller->FindError(spaced, &start, &length, 5, 1), 5);
    EXPECT_EQ(start, 0);
    EXPECT_EQ(length, 8);
}

TEST(Spelling, SuggestionsAreHunspells)
{
    InterfacePtr<ISpellingService> speller(Service<ISpellingService>("English: USA"));
    for (const char* word : {"speling", "recieve", "langauge"}) {
        SCOPED_TRACE(word);
        std::vector<WideString> ours;
        ASSERT_TRUE(speller->GetSuggestions(WideString(U16(word)), ours));
        // With -a hunspell answers a misspelled word with one line in which the suggestions follow
        // a colon, separated by commas.
        const std::string answer = RunWithInput("hunspell -i utf-8 -a -d /usr/share/hunspell/en_US", std::string(word) + "\n");
        const size_t colon = answer.find(": ");
        ASSERT_NE(colon, std::string::npos) << answer;
        std::vector<std::string> theirs;
        // Takes the text from behind ": " to the end of that line, leaving out the newline.
        std::istringstream list(answer.substr(colon + 2, answer.find('\n', colon) - colon - 2));
        for (std::string s; std::getline(list, s, ',');)
            theirs.push_back(s.substr(s.find_first_not_of(' ')));
        ASSERT_FALSE(theirs.empty());
        // At most the first five suggestions are compared, in order. Should ours be shorter, at()
        // throws and gtest reports the exception as a failure.
        for (size_t i = 0; i < std::min<size_t>(theirs.size(), 5); ++i)
            EXPECT_EQ(U8(ours.at(i).Get()), theirs[i]);
    }
    std::vector<WideString> cased;
    int16_t code = 0;
    EXPECT_EQ(speller->CheckWordAndSuggest(WideString(u"london"), &code, &cased), 3);
    ASSERT_FALSE(cased.empty());
    // A word wrong just in its capitalisation gets the corrected form as its first suggestion.
    EXPECT_EQ(cased[0].Get(), u"London");
}

// ---- hyphenation against pyphen -------------------------------------------------------

struct Minimums {
    // The fewest characters allowed before a break and after it, the same as pyphen's left and
    // right.
    int32_t before, after;
};
// From two up: the hyphen library never breaks after the first or before
// the last character.
constexpr Minimums kMinimums[] = {{2, 2}, {2, 3}, {3, 3}, {3, 2}, {4, 2}};

// pyphen's break positions (characters before each break) for each line
// "word<TAB>left<TAB>right".
std::vector<std::vector<int32_t>> Pyphen(const fs::path& patterns, const std::string& lines)
{
    // Prints one line for each input line, blank for a word without breaks, so that results can be
    // matched to words by index. The Pyphen objects are cached by their pair of minimums, because
    // creating one for every word would repeat that work thousands of times.
    const std::string script =
        "import sys, pyphen\n"
        "cache = {}\n"
        "for line in sys.stdin.read().split('\\n'):\n"
        "    if not line: continue\n"
        "    w, l, r = line.split('\\t')\n"
        "    key = (int(l), int(r))\n"
        "    if key not in cache: cache[key] = pyphen.Pyphen(filename=sys.argv[1], left=key[0], right=key[1])\n"
        "    print(' '.join(str(p) for p in cache[key].positions(w)))\n";
    win32::TempFolder folder;
    // The stream is a temporary and closes here, so the script is complete on disk before Python
    // starts.
    std::ofstream(folder / "positions.py") << script;
    const std::string out = RunWithInput("/usr/bin/python3 '" + (folder / "positions.py") + "' '" + patterns.string() + "'", lines);
    std::vector<std::vector<int32_t>> result;
    std::istringstream in(out);
    for (std::string line; std::getline(in, line);) {
        std::vector<int32_t> positions;
        std::istringstream fields(line);
        for (int32_t p; fields >> p;)
            positions.push_back(p);
        // A blank line adds an empty vector. Skipping it would shift all later results against
        // their words.
        result.push_back(positions);
    }
    return result;
}

// GetPosition answers the index of the last character before the break, so adding 1 gives the
// count of characters before it, as pyphen does: hy-phen-ation has positions 1 and 5 and yields 2
// and 6. A null result gives no breaks, and the caller still has to release a non-null one.
std::vector<int32_t> Breaks(HyphenationResult* r)
{
    std::vector<int32_t> out;
    for (int32_t i = 0; r && i < r->CountPoints(); ++i)
        out.push_back(r->GetPosition(i) + 1);
    return out;
}

// Note the order: the minimum after the break comes first, the reverse of the Minimums fields and
// of the fields sent to pyphen. Swapping the two goes unnoticed when they are equal, as with 2 and
// 2.
HyphenationResult* Hyphenate(IHyphenationService* h, const std::u16string& w, int32_t minAfter, int32_t minBefore)
{
    return h->Hyphenate(WordRecord{w.data(), int32_t(w.size())}, minAfter, minBefore);
}

// Words with letters the Western code page lacks (œ, Œ, ẞ): checked beside
// the hunspell library's verdict, suggested beside hunspell -a, added to the
// user dictionary and hyphenated beside pyphen on the same pattern file.
TEST(Spelling, WordsWithLettersBeyondTheWesternCodePage)
{
    // Kept as UTF-8 because the same text goes to the hunspell program. It is widened to UTF-16
    // for the module.
    const struct {
        const char* language;
        const char* word;
        int32_t check;        // ours, which follows the hunspell library
        // Null where no suggestions are to be compared.
        const char* misspelt; // a typo whose suggestions hunspell -a gives
    } cases[] = {
        {"French", "cœur", 0, "cœr"},     {"French", "œuvre", 0, "œuvrre"}, {"French", "sœur", 0, "sœu"},
        {"French", "CŒUR", 0, nullptr},   {"French", "Œuvre", 0, nullptr},  {"French", "cœurq", 2, nullptr},
        // The library rejects the capital sharp s (its CHECKSHARPS upper case
        // is "SS"); the word is then the noun in the wrong capitalisation.
        {"German: Reformed", "GRÖẞE", 3, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.language) + " " + c.word);
        InterfacePtr<ISpellingService> speller(Service<ISpellingService>(c.language));
        ASSERT_TRUE(speller);
        EXPECT_EQ(speller->CheckWord(WideString(U16(c.word)), nullptr), c.check);
        if (std::string(c.language) == "French") {
            const std::string rejected = RunWithInput("hunspell -i utf-8 -l -d /usr/share/hunspell/fr", std::string(c.word) + "\n");
            // Hunspell prints rejected words alone, so an empty answer has to go with our result
            // 0.
            EXPECT_EQ(rejected.empty(), c.check == 0) << rejected;
        }
        if (!c.misspelt)
            continue;
        std::vector<WideString> ours;
        ASSERT_TRUE(speller->GetSuggestions(WideString(U16(c.misspelt)), ours));
        const std::string answer = RunWithInput("hunspell -i utf-8 -a -d /usr/share/hunspell/fr", std::string(c.misspelt) + "\n");
        const size_t colon = answer.find(": ");
        ASSERT_NE(colon, std::string::npos) << answer;
        std::vector<std::string> theirs;
        std::istringstream list(answer.substr(colon + 2, answer.find('\n', colon) - colon - 2));
        for (std::string s; std::getline(list, s, ',');)
            theirs.push_back(s.substr(s.find_first_not_of(' ')));
        // The whole list is compared here, unlike the English test, which looks at the first five.
        // The sizes must agree before the loop indexes ours.
        ASSERT_EQ(ours.size(), theirs.size());
        for (size_t i = 0; i < theirs.size(); ++i)
            EXPECT_EQ(U8(ours[i].Get()), theirs[i]);
    }

    // Hyphenated as pyphen does on the same French patterns.
    InterfacePtr<IHyphenationService> h(Service<IHyphenationService>("French", IID_IHYPHENATIONLANGUAGELIST));
    ASSERT_TRUE(h);
    const char* const words[] = {"manœuvrer", "désœuvrement", "cœlacanthe", "œsophagien", "rancœurs"};
    std::string lines;
    // The minimums 2 and 2 here must match those passed to Hyphenate below.
    for (const char* w : words)
        lines += std::string(w) + "\t2\t2\n";
    const auto expected = Pyphen(kDictionaries / "FRN.HYP", lines);
    ASSERT_EQ(expected.size(), std::size(words));
    for (size_t i = 0; i < std::size(words); ++i) {
        SCOPED_TRACE(words[i]);
        HyphenationResult* r = Hyphenate(h, U16(words[i]), 2, 2);
        EXPECT_EQ(Breaks(r), expected[i]);
        // Keeps the comparison from passing on two empty lists: each of these words must have a
        // break in pyphen.
        EXPECT_FALSE(expected[i].empty());
        if (r)
            r->Release();
    }
}

TEST(Hyphenation, PositionsEqualPyphensOnTheSameFiles)
{
    // pyphen reads a file's patterns as one level; the German file has two
    // (compound boundaries, then syllables), so it is checked on its own below.
    const std::pair<const char*, const char*> languages[] = {{"English: USA", "USA37.HYP"}, {"French", "FRN.HYP"}};
    // Matched to the array above by index, so both need the same order and length.
    const std::pair<const char*, const char*> lexicons[] = {{"English: USA", "USA86.LEX"}, {"French", "FRN21.LEX"}};
    for (size_t l = 0; l < std::size(languages); ++l) {
        SCOPED_TRACE(languages[l].first);
        InterfacePtr<IHyphenationService> h(Service<IHyphenationService>(languages[l].first, IID_IHYPHENATIONLANGUAGELIST));
        ASSERT_TRUE(h);
        const std::vector<std::string> words = SampleWords(kDictionaries / lexicons[l].second, 3000, 3);
        std::string lines;
        for (size_t i = 0; i < words.size(); ++i) {
            // The five pairs of minimums are dealt out in turn: word 0 gets {2, 2}, word 1 {2, 3},
            // and word 5 {2, 2} again. The comparison loop repeats the same expression, and both
            // must change together.
            const Minimums m = kMinimums[i % std::size(kMinimums)];
            lines += words[i] + "\t" + std::to_string(m.before) + "\t" + std::to_string(m.after) + "\n";
        }
        const auto expected = Pyphen(kDictionaries / languages[l].second, lines);
        ASSERT_EQ(expected.size(), words.size());
        size_t disagreements = 0, withBreaks = 0;
        for (size_t i = 0; i < words.size(); ++i) {
            const Minimums m = kMinimums[i % std::size(kMinimums)];
            // The fields are passed as after, before, while the line for pyphen had before, after.
            // The helper takes them in that order.
            HyphenationResult* r = Hyphenate(h, U16(words[i]), m.after, m.before);
            const std::vector<int32_t> ours = Breaks(r);
            if (r)
                r->Release();
            withBreaks += !ours.empty();
            if (ours != expected[i] && ++disagreements < 10)
                ADD_FAILURE() << words[i] << " (" << m.before << ", " << m.after << "): " << ours.size() << " breaks, pyphen "
                              << expected[i].size();
        }
        EXPECT_EQ(disagreements, 0u) << "of " << words.size();
        // Agreement on words without breaks would prove little, so more than half of the sample
        // must have at least one.
        EXPECT_GT(withBreaks, words.size() / 2);
    }
}

TEST(Hyphenation, GermanCompoundsBreakAtTheirBoundaries)
{
    InterfacePtr<IHyphenationService> h(Service<IHyphenationService>("German: Reformed", IID_IHYPHENATIONLANGUAGELIST));
    ASSERT_TRUE(h);
    struct Case {
        const char16_t* word;
        // Counts of characters before each break: Aus-stel-ler gives 3 and 7, Do-nau-dampf-schiff
        // gives 2, 5 and 10. In "Zucker" the break comes after 2, so ck stays together.
        std::vector<int32_t> breaks;
    } cases[] = {{u"Aussteller", {3, 7}}, {u"Bückling", {4}}, {u"Zucker", {2}}, {u"Donaudampfschiff", {2, 5, 10}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(U8(c.word));
        HyphenationResult* r = Hyphenate(h, c.word, 2, 2);
        EXPECT_EQ(Breaks(r), c.breaks);
        if (r)
            r->Release();
    }
}

TEST(Hyphenation, TheHostsResultWhenTheProviderSaysSoOrKnowsTheWord)
{
    InterfacePtr<IHyphenationService> h(Service<IHyphenationService>("English: USA", IID_IHYPHENATIONLANGUAGELIST));
    InterfacePtr<ILinguisticManager> manager(Manager());
    InterfacePtr<IZelUnknown> provider(Provider());
    // The registered provider's data object, which the tests after this one use too. The options
    // and the exception word changed below are therefore set back at the end.
    InterfacePtr<ILinguisticProviderData> data(provider, ILinguisticProviderData::kDefaultIID);
    const std::u16string word = u"hyphenation";
    HyphenationResult* kit = Hyphenate(h, word, 2, 2);
    // The result with the kit in use. It differs from the exception break at 5 set below, so each
    // later answer shows where it came from.
    EXPECT_EQ(Breaks(kit), (std::vector<int32_t>{2, 6}));
    kit->Release();

    // Turns off the provider's own hyphenation. The service then answers from the host, and for an
    // unknown word that is a result without points, not null.
    data->SetOptions(0);
    HyphenationResult* nothing = Hyphenate(h, word, 2, 2); // the host knows nothing of the word
    ASSERT_NE(nothing, nullptr);
    EXPECT_EQ(nothing->CountPoints(), 0);
    nothing->Release();
    manager->SetExceptionWord(WideString(word), {5});
    HyphenationResult* host = Hyphenate(h, word, 2, 2);
    EXPECT_EQ(Breaks(host), (std::vector<int32_t>{5}));
    host->Release();
    // The kit is in use again, but the exception is still set. Without it the answer would be 2
    // and 6 once more.
    data->SetOptions(ILinguisticProviderData::kUseProviderHyphenation);
    HyphenationResult* exception = Hyphenate(h, word, 2, 2);
    EXPECT_EQ(Breaks(exception), (std::vector<int32_t>{5})); // quality 80: the kit is not asked
    EXPECT_EQ(exception->GetQuality(0), 80);
    exception->Release();
    manager->ClearExceptionWords();
}

TEST(Hyphenation, LongWordsGoInPiecesAndSlashesKeepTheirDistance)
{
    InterfacePtr<IHyphenationService> h(Service<IHyphenationService>("English: USA", IID_IHYPHENATIONLANGUAGELIST));
    // "internationalization" has 20 letters, so the loop stops at 80 and the cut to 75 leaves
    // three whole words and 15 letters of a fourth.
    std::u16string word;
    while (word.size() < 75)
        word += u"internationalization";
    word.resize(75);
    // The oracle: pyphen on the first 60 characters, then on the rest from
    // just after the last break found in them.
    const fs::path patterns = kDictionaries / "USA37.HYP";
    const std::string first = U8(word.substr(0, 60));
    const auto head = Pyphen(patterns, first + "\t2\t2\n").at(0);
    ASSERT_FALSE(head.empty());
    // The rest begins at the last break and not at character 60, so the letters between the two
    // are looked at again together with what follows them.
    const size_t restStart = size_t(head.back());
    const auto tail = Pyphen(patterns, U8(word.substr(restStart)) + "\t2\t2\n").at(0);
    std::vector<int32_t> expected;
    // The minimums hold for the whole word and not for each piece: at least 2 characters before a
    // break and, with 75 in all, no break beyond 73.
    for (int32_t p : head)
        if (p >= 2 && p <= 73)
            expected.push_back(p);
    // Positions in the second piece count from its own start and are moved by restStart to count
    // from the start of the word.
    for (int32_t p : tail)
        if (int32_t(restStart) + p <= 73)
            expected.push_back(int32_t(restStart) + p);
    HyphenationResult* r = Hyphenate(h, word, 2, 2);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(Breaks(r), expected);
    r->Release();

    const std::u16string slashed = u"hyphenation/internationalization";
    HyphenationResult* s = Hyphenate(h, slashed, 3, 3);
    ASSERT_NE(s, nullptr);
    EXPECT_GT(s->CountPoints(), 2);
    for (int32_t i = 0; i < s->CountPoints(); ++i) {
        const int32_t j = s->GetPosition(i);
        // The slash is at index 11, and j is the index of the character before the break. With a
        // minimum of 3, j from 8 to 13 is forbidden: 7 still leaves the three letters at 8, 9 and
        // 10 before the slash, and 14 puts the three at 12, 13 and 14 behind it.
        EXPECT_FALSE(j >= 11 - 3 && j < 11 + 3) << j;
    }
    s->Release();
}

TEST(Hyphenation, ANonStandardBreakBecomesASpellingChange)
{
    win32::TempFolder folder;
    // The first line names the character set. In a pattern the part behind the slash is the
    // replacement, with "=" at the break, so "c1k/k=k,1,2" writes ck as k-k when the word is
    // divided there.
    std::ofstream(folder / "test.hyp") << "UTF-8\nc1k/k=k,1,2\nf1f/ff=f,1,2\n";
    // The hyphenator is created alone, without a provider to fill it in, so the test gives it the
    // language and the pattern file itself.
    InterfacePtr<IHyphenationService> h(CreateObjectTyped<IHyphenationService>(kHyphenatorBoss));
    InterfacePtr<ILanguageData> language(h, ILanguageData::kDefaultIID);
    language->SetLanguageID(0x113);
    language->SetDisplayName(ZelString("German: Reformed"));
    (void)h->SetPatternFile(ZelString(win32::ToWindowsPath(folder / "test.hyp")));
    struct Case {
        const char16_t* word;
        int32_t position;
        const char16_t* first;
        const char16_t* second;
    } cases[] = {{u"Zucker", 2, u"Zuk", u"ker"}, {u"Schiffahrt", 4, u"Schiff", u"fahrt"}};
    for (const Case& c : cases) {
        HyphenationResult* r = Hyphenate(h, c.word, 2, 2);
        ASSERT_NE(r, nullptr);
        ASSERT_EQ(r->CountPoints(), 1);
        // The position refers to the undivided word, even though the spelling changes: in "Zucker"
        // index 2 is the c, which is written as k in "Zuk".
        EXPECT_EQ(r->GetPosition(0), c.position);
        WideString first, second;
        // The two parts are what stands on either side of the break and need not add up to the
        // word: "Schiff" and "fahrt" have 11 letters, "Schiffahrt" has 10.
        r->GetParts(0, first, second);
        EXPECT_EQ(first.Get(), c.first);
        EXPECT_EQ(second.Get(), c.second);
        r->Release();
    }
    EXPECT_TRUE(h->IsLoaded());
}

// ---- the thesaurus -------------------------------------------------------------------

TEST(Thesaurus, MeaningsAndTheirFiveLists)
{
    InterfacePtr<IThesaurusService> t(Service<IThesaurusService>("English: USA", IID_ITHESAURUSLANGUAGELIST));
    ASSERT_TRUE(t);
    std::vector<ThesaurusMeaning> meanings;
    ASSERT_TRUE(t->LookUp(ZelString("happy"), meanings));
    // Fatal if there are too few, because the checks below index the first meaning.
    ASSERT_GE(meanings.size(), 2u);
    auto has = [](const std::vector<WideString>& list, const char16_t* w) {
        return std::find(list.begin(), list.end(), WideString(std::u16string(w))) != list.end();
    };
    EXPECT_EQ(meanings[0].partOfSpeech.Get(), u"adj");
    EXPECT_EQ(meanings[0].meaning.Get(), u"blessed");
    EXPECT_TRUE(has(meanings[0].similarTerms, u"blissful"));
    EXPECT_TRUE(has(meanings[0].relatedTerms, u"glad"));
    EXPECT_TRUE(has(meanings[0].antonyms, u"unhappy"));
    std::vector<WideString> generic;
    EXPECT_TRUE(t->GetGenericTerms(ZelString("oak"), generic));
    EXPECT_TRUE(has(generic, u"tree"));
    std::vector<WideString> synonyms;
    EXPECT_TRUE(t->GetSynonyms(ZelString("happy"), synonyms));
    EXPECT_TRUE(has(synonyms, u"felicitous"));

    // Both vectors are still filled by the lookups above. A failed lookup must empty them, so that
    // a caller who ignores the result does not take old words for an answer.
    EXPECT_FALSE(t->LookUp(ZelString("qzxvwk"), meanings));
    EXPECT_TRUE(meanings.empty());
    EXPECT_FALSE(t->GetAntonyms(ZelString("qzxvwk"), synonyms));
    EXPECT_TRUE(synonyms.empty());

    // Re-pointed at the German file, the same language answers from it.
    ASSERT_TRUE(t->SetFile(ZelString(win32::ToWindowsPath((kDictionaries / "GRM92.THS").string()))));
    EXPECT_TRUE(t->LookUp(ZelString("Haus"), meanings));
    EXPECT_FALSE(t->LookUp(ZelString("blissful"), meanings));
    // Points the language back at the English file, since this service belongs to the shared host.
    ASSERT_TRUE(t->SetFile(ZelString(win32::ToWindowsPath((kDictionaries / "USA91.THS").string()))));
    EXPECT_TRUE(t->LookUp(ZelString("happy"), meanings));
}

// ---- user dictionaries -----------------------------------------------------------------

std::vector<std::u16string> Listing(IUserDictionaryWords* words, int32_t which)
{
    std::vector<std::u16string> out;
    WideString w;
    for (bool16 more = words->First(nullptr, which, w); more; more = words->Next(w))
        out.push_back(w.Get());
    return out;
}

TEST(UserDictionary, WordsWithLettersBeyondTheWesternCodePageAreKept)
{
    TemporaryProvider provider({}, {"FRN.HYP", "FRN32.CLX", "FRN21.LEX", "FRNPHON.ENV", "GRM.HYP", "GRM32.CLX",
                                    "GRM104.LEX", "GRMPHON.ENV"});
    const struct {
        const char* language;
        const char16_t* word;
        // The word as listed after a mark behind its third character: one tilde for the quality 80
        // passed to AddWord. Each of the letters œ and ẞ counts as one character.
        const char16_t* listed;
    } cases[] = {{"French", u"b\u0153ufesque", u"b\u0153u~fesque"}, {"German: Reformed", u"\u1E9ETRASSE", u"\u1E9ETR~ASSE"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.language);
        InterfacePtr<ILanguageDictionaries> d(provider.LanguageDictionaries(c.language));
        ASSERT_TRUE(d);
        InterfacePtr<IUserDictionary> user(d, IUserDictionary::kDefaultIID);
        InterfacePtr<IUserDictionaryWords> words(d, IUserDictionaryWords::kDefaultIID);
        InterfacePtr<ISpellingService> speller(d, ISpellingService::kDefaultIID);
        ASSERT_TRUE(user && words && speller);
        // Wrong before the word is added and wrong again after it is removed, so the acceptance in
        // between is due to the user dictionary.
        EXPECT_EQ(speller->CheckWord(WideString(c.word), nullptr), 2);
        ASSERT_TRUE(user->AddWord(WideString(c.word), {{3, 80}}));
        EXPECT_EQ(speller->CheckWord(WideString(c.word), nullptr), 0);
        EXPECT_TRUE(user->IsWordKnown(WideString(c.word)));
        EXPECT_EQ(Listing(words, 0), (std::vector<std::u16string>{c.listed}));
        // Removal takes the listed form with its tilde, not the plain word.
        ASSERT_TRUE(user->RemoveWord(WideString(c.listed)));
        EXPECT_EQ(speller->CheckWord(WideString(c.word), nullptr), 2);
    }
}

TEST(UserDictionary, MarksListingAndRemoval)
{
    TemporaryProvider provider({}, {"USA37.HYP", "ENG32.CLX", "USA86.LEX", "ENGPHON.ENV"});
    InterfacePtr<IUserDictionarySetup> setup(provider.Get(), IUserDictionarySetup::kDefaultIID);
    InterfacePtr<ILinguisticManager> manager(Manager());
    InterfacePtr<ILanguageData> english(manager->QueryLanguageByName(ZelString("English: USA")));
    InterfacePtr<IUserDictionary> user(setup->GetUserDictionary(english));
    InterfacePtr<IUserDictionaryWords> words(user, IUserDictionaryWords::kDefaultIID);
    ASSERT_TRUE(user && words);

    // Each mark is a pair of a position, counted in characters before the break, and a quality.
    ASSERT_TRUE(user->AddWord(WideString(u"Dovetailing"), {{3, 80}}));
    EXPECT_EQ(Listing(words, 0), (std::vector<std::u16string>{u"Dov~etailing"}));
    WideString stored;
    ASSERT_TRUE(user->GetStoredForm(WideString(u"Dovetailing"), stored));
    // In the stored form the mark is a control character in the text, which the listing shows as
    // "~". Code that compares the two forms has to convert first.
    EXPECT_EQ(stored.Get(), std::u16string(u"Dov\u0005etailing"));
    // The lower the quality, the more tildes: 60 after "ab" gives two, and 10 after "abcd" gives
    // three. Position 9 lies beyond the eight letters and leaves no mark, and neither does the
    // entry for 6 that follows it.
    ASSERT_TRUE(user->AddWord(WideString(u"abcdefgh"), {{2, 60}, {4, 10}, {9, 80}, {6, 90}}));
    EXPECT_EQ(Listing(words, 0), (std::vector<std::u16string>{u"Dov~etailing", u"ab~~cd~~~efgh"}));
    EXPECT_FALSE(user->RemoveWord(WideString(u"Dovetailing"))); // not as it is listed
    ASSERT_TRUE(user->RemoveWord(WideString(u"Dov~etailing")));
    ASSERT_TRUE(user->RemoveWord(WideString(u"ab~~cd~~~efgh")));
    EXPECT_TRUE(Listing(words, 0).empty());

    // Excluding and adding undo each other.
    ASSERT_TRUE(user->AddWord(WideString(u"colour"), {}));
    ASSERT_TRUE(user->ExcludeWord(WideString(u"colour")));
    EXPECT_TRUE(Listing(words, 0).empty());
    EXPECT_EQ(Listing(words, 1), (std::vector<std::u16string>{u"colour"}));
    WideString form;
    // Lookup answers 2 for an excluded word, 1 for a known one and 0 for an unknown one. The form
    // is emptied for the first, and for an unknown word it is the word itself, as "colr" shows
    // below.
    EXPECT_EQ(user->Lookup(WideString(u"colour"), form), 2);
    EXPECT_TRUE(form.IsEmpty());
    ASSERT_TRUE(user->AddWord(WideString(u"colour"), {}));
    EXPECT_TRUE(Listing(words, 1).empty());
    EXPECT_EQ(user->Lookup(WideString(u"colour"), form), 1);

    // Pairs, and a pair with an empty second word excludes the first.
    ASSERT_TRUE(user->AddPair(WideString(u"color"), WideString(u"colr")));
    // The second word of a pair is the one looked up, and the first is what it leads to: "colr"
    // gives "color".
    EXPECT_EQ(user->Lookup(WideString(u"colr"), form), 1);
    EXPECT_EQ(form.Get(), u"color");
    // A pair that leads from a word to itself is refused.
    EXPECT_FALSE(user->AddPair(WideString(u"same"), WideString(u"same")));
    ASSERT_TRUE(user->AddPair(WideString(u"teh"), WideString()));
    EXPECT_EQ(Listing(words, 1), (std::vector<std::u16string>{u"teh"}));
    ASSERT_TRUE(user->RemovePair(WideString(u"color"), WideString(u"colr")));
    EXPECT_EQ(user->Lookup(WideString(u"colr"), form), 0);
    EXPECT_EQ(form.Get(), u"colr");

    // A tilde or backslash of the word itself is escaped, and removes as listed.
    ASSERT_TRUE(user->AddWord(WideString(u"a~b\\c"), {}));
    const auto listed = Listing(words, 0);
    // The word a~b\c is listed as a\~b\\c. Without the escape its tilde would read as a
    // hyphenation mark.
    ASSERT_EQ(listed.back(), u"a\\~b\\\\c");
    ASSERT_TRUE(user->RemoveWord(WideString(listed.back())));

    EXPECT_TRUE(user->ClearWords());
    EXPECT_TRUE(user->ClearExcludedWords());
    EXPECT_TRUE(Listing(words, 0).empty());
    EXPECT_TRUE(Listing(words, 1).empty());
    EXPECT_FALSE(user->AddWord(WideString(u"\u0436\u0443\u043a"), {})); // not in the language's code page
}

TEST(UserDictionary, ClearingStopsAtAWordThatDoesNotReadBack)
{
    TemporaryProvider provider({}, {"USA37.HYP", "ENG32.CLX", "USA86.LEX", "ENGPHON.ENV"});
    // Two marks in a row list as "~~", which reads back as one other mark.
    std::ofstream(provider.UserNative("ENG.UDC"), std::ios::binary)
        << dvz::SerializeUserList({dvz::kKindUser, dvz::kCodeWestern, {"ab\x05\x05" "cd", "plain"}});
    InterfacePtr<ILanguageDictionaries> d(provider.LanguageDictionaries("English: USA"));
    InterfacePtr<IUserDictionary> user(d, IUserDictionary::kDefaultIID);
    InterfacePtr<IUserDictionaryWords> words(d, IUserDictionaryWords::kDefaultIID);
    EXPECT_TRUE(user->ClearWords()); // returns instead of trying forever
    // Clearing goes by the listed form, and "ab~~cd" does not lead back to the stored bytes. It
    // stops there, so "plain" behind it stays too, although the call reports success.
    EXPECT_EQ(Listing(words, 0), (std::vector<std::u16string>{u"ab~~cd", u"plain"}));
}

TEST(UserDictionary, ADamagedFileIsMovedAsideAndANewOneMade)
{
    TemporaryProvider provider({}, {"USA37.HYP", "ENG32.CLX", "USA86.LEX", "ENGPHON.ENV"});
    // Kept in a variable so that the file moved aside can be compared with it byte for byte.
    const std::string damaged = "DVZUSR\x01\x01\x01";
    std::ofstream(provider.UserNative("ENG.UDC"), std::ios::binary) << damaged;
    InterfacePtr<ILanguageDictionaries> d(provider.LanguageDictionaries("English: USA"));
    InterfacePtr<IUserDictionary> user(d, IUserDictionary::kDefaultIID);
    // Adding a word is what makes the module open the file, find it unreadable, move it away and
    // start a new one. The call must succeed in spite of that.
    ASSERT_TRUE(user->AddWord(WideString(u"Quokkaish"), {}));
    // The suffix is added to the full name, giving ENG.UDC.damaged. The old contents must be there
    // unchanged, so nothing of the user's file is lost.
    std::ifstream aside(provider.UserNative("ENG.UDC") + ".damaged", std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(aside), std::istreambuf_iterator<char>()), damaged);
    InterfacePtr<ISpellingService> speller(d, ISpellingService::kDefaultIID);
    // The word is found through the new file, both by the speller and by the dictionary itself.
    EXPECT_EQ(speller->CheckWord(WideString(u"Quokkaish"), nullptr), 0);
    EXPECT_TRUE(user->IsWordKnown(WideString(u"Quokkaish")));
    EXPECT_EQ(user->GetUserDictionaryState(), 0);
}

} // namespace
