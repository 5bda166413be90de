// The host's linguistic services in a started host: language names and
// language objects by name, the manager's own hyphenation and the result's
// merging and special characters, normalisation, word characters, character
// classes and the dictionary folders.
#include "Platform/Host/Program/HostParts.h"
#include "Platform/Host/Text/LinguisticPart.h"
#include "Platform/Public/ILinguistic.h"
#include "Platform/Public/ILinguisticUtils.h"
#include "Platform/Public/IServiceRegistry.h"
#include "Platform/Public/InterfacePtr.h"
#include "Platform/Public/UnicodeClass.h"
#include "Platform/Win32/Paths.h"
#include "Platform/Win32/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

namespace {

// One started host serves all the tests of the suite, so whatever a test changes in it, such as
// exception words, stays for later tests unless undone.
class LinguisticTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        s_folder = new win32::TempFolder();
        // Set before the host is created, so that start-up already sees a workspace path inside
        // the temporary folder.
        setenv("VELTRANE_WORKSPACE", (*s_folder / "workspace.vws").c_str(), 1);
        s_host = new host::PlugInHost();
        ASSERT_EQ(host::RegisterHostParts(*s_host), "");
        ASSERT_EQ(s_host->StartUp(), "");
    }
    static void TearDownTestSuite()
    {
        // The host goes first, while the folder of its workspace path still exists.
        delete s_host;
        delete s_folder;
        unsetenv("VELTRANE_WORKSPACE");
    }
    // Takes the manager from provider 0 of its service. The returned reference is the caller's to
    // release, hence the InterfacePtr around the calls.
    static ILinguisticManager* Manager()
    {
        InterfacePtr<IK2ServiceRegistry> registry(s_host->HostObject(), IK2ServiceRegistry::kDefaultIID);
        InterfacePtr<IK2ServiceProvider> provider(registry->QueryNthServiceProvider(kLinguisticManagerService, 0));
        return static_cast<ILinguisticManager*>(QueryInterfaceOrNil(provider, ILinguisticManager::kDefaultIID));
    }
    // A null result and one without points both give an empty list, so a test that must tell them
    // apart checks for null itself.
    static std::vector<int32_t> Positions(HyphenationResult* r)
    {
        std::vector<int32_t> out;
        for (int32_t i = 0; r && i < r->CountPoints(); ++i)
            out.push_back(r->GetPosition(i));
        return out;
    }

    static inline win32::TempFolder* s_folder = nullptr;
    static inline host::PlugInHost* s_host = nullptr;
};

TEST_F(LinguisticTest, LanguageNamesAndLanguagesByName)
{
    InterfacePtr<ILinguisticManager> manager(Manager());
    ASSERT_TRUE(manager);
    ZelString name;
    EXPECT_TRUE(manager->GetLanguageName(0x10d, name));
    EXPECT_EQ(name, ZelString("English: USA"));
    EXPECT_TRUE(manager->GetLanguageName(0x112, name));
    EXPECT_EQ(name, ZelString("French"));
    EXPECT_TRUE(manager->GetLanguageName(0x11a, name));
    EXPECT_EQ(name, ZelString("Japanese"));
    // name still holds "Japanese" here, so its being empty afterwards shows that a failed lookup
    // clears it.
    EXPECT_FALSE(manager->GetLanguageName(0x7f, name));
    EXPECT_TRUE(name.IsEmpty());

    // A null base marks a name that must give no object. The Legal and Medical names are in no
    // table row; they take the ID of the row they extend and keep their own variant.
    struct Case {
        const char* name;
        int16_t id;
        const char* base;
        const char* variant;
    } cases[] = {
        {"English: USA", 0x10d, "English", "USA"},          {"English: USA Legal", 0x10d, "English", "USA Legal"},
        {"English: UK Medical", 0x20d, "English", "UK Medical"}, {"German: Reformed", 0x113, "German", "Reformed"},
        {"French", 0x112, "French", ""},                    {"Japanese", 0x11a, "Japanese", ""},
        {"Klingon", 0, nullptr, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        InterfacePtr<ILanguageData> language(manager->QueryLanguageByName(ZelString(c.name)));
        if (!c.base) {
            EXPECT_FALSE(language);
            continue;
        }
        ASSERT_TRUE(language);
        EXPECT_EQ(language->GetLanguageID(), c.id);
        ZelString text;
        language->GetDisplayName(text);
        EXPECT_EQ(text, ZelString(c.name));
        language->GetName(text);
        EXPECT_EQ(text, ZelString(c.base));
        language->GetVariant(text);
        EXPECT_EQ(text, ZelString(c.variant));
    }
    // Equal: the same ID, and the same display name unless one is unknown.
    InterfacePtr<ILanguageData> usa(manager->QueryLanguageByName(ZelString("English: USA")));
    InterfacePtr<ILanguageData> legal(manager->QueryLanguageByName(ZelString("English: USA Legal")));
    // Created directly, so its display name stays empty, which IsEqual treats as unknown.
    InterfacePtr<ILanguageData> bare(CreateObjectTyped<ILanguageData>(host::kLanguageBoss));
    bare->SetLanguageID(0x10d);
    EXPECT_FALSE(usa->IsEqual(legal));
    EXPECT_TRUE(usa->IsEqual(bare));
    EXPECT_TRUE(bare->IsEqual(legal));
    EXPECT_FALSE(usa->IsEqual(nullptr));
}

TEST_F(LinguisticTest, TheManagersOwnHyphenationKnowsItsExceptionWordsOnly)
{
    InterfacePtr<ILinguisticManager> manager(Manager());
    ASSERT_TRUE(manager);
    const std::u16string word = u"dictionary";
    // These positions count the characters before each break, while a point names the character
    // the break follows, so 3, 6, 9 come back as 2, 5, 8.
    manager->SetExceptionWord(WideString(word), {3, 6, 9});
    const WordRecord record{word.data(), int32_t(word.size())};
    // With 2 and 2, point 8 goes because 10 - 8 = 2 is not above minAfter. In the last case
    // minBefore 7 drops points below 6, which takes 2 and 5, and minAfter 5 takes 8.
    struct Case {
        int32_t minAfter, minBefore;
        std::vector<int32_t> positions;
    } cases[] = {{1, 1, {2, 5, 8}}, {2, 2, {2, 5}}, {3, 4, {5}}, {5, 7, {}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.minBefore);
        HyphenationResult* r = manager->Hyphenate(record, c.minAfter, c.minBefore);
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(Positions(r), c.positions);
        for (int32_t i = 0; i < r->CountPoints(); ++i)
            EXPECT_EQ(r->GetQuality(i), 80);
        r->Release();
    }
    HyphenationResult* r = manager->Hyphenate(record, 1, 1);
    WideString first, second;
    r->GetParts(0, first, second);
    EXPECT_EQ(first.Get(), u"dic");
    EXPECT_EQ(second.Get(), u"tionary");
    // There are three points, so 7 is out of range; both parts, filled by the call before, must
    // come back empty.
    r->GetParts(7, first, second);
    EXPECT_TRUE(first.IsEmpty() && second.IsEmpty());
    r->Release();

    const std::u16string other = u"unknown";
    // A word that is not in the list gives an empty result, while zero length gives null.
    HyphenationResult* none = manager->Hyphenate({other.data(), int32_t(other.size())}, 1, 1);
    ASSERT_NE(none, nullptr);
    EXPECT_EQ(none->CountPoints(), 0);
    none->Release();
    EXPECT_EQ(manager->Hyphenate({other.data(), 0}, 1, 1), nullptr);
    // The default hyphenation service is the manager's own.
    InterfacePtr<IHyphenationService> standard(manager->QueryDefaultHyphenationService());
    ASSERT_TRUE(standard);
    // The service asks the manager on its own object, so it sees the exception set above.
    HyphenationResult* viaService = standard->Hyphenate(record, 1, 1);
    EXPECT_EQ(Positions(viaService), (std::vector<int32_t>{2, 5, 8}));
    viaService->Release();
    // The host outlives this test, so the list is emptied for the others.
    manager->ClearExceptionWords();
}

TEST_F(LinguisticTest, MergingAndSpecialCharacters)
{
    auto* a = new PlainHyphenationResult(u"trans/port-able", 2, 2);
    a->AddPoint({1, 50});
    a->AddPoint({3, 25});
    a->AddPoint({8, 50});
    a->AddPoint({12, 50});
    auto* b = new PlainHyphenationResult(u"trans/port-able", 2, 2);
    b->AddPoint({3, 75});
    b->AddPoint({4, 50});
    // Point 3 is in both: it stays one point and takes the 75 over its own 25. Point 4 is new and
    // goes in by position, which moves 8 and 12 up an index.
    a->MergePoints(b);
    EXPECT_EQ(Positions(a), (std::vector<int32_t>{1, 3, 4, 8, 12}));
    EXPECT_EQ(a->GetQuality(1), 75);
    // The slash at 5 and the hyphen at 10: points at 3, 4 (before) and 8
    // (before the hyphen) and none at 12 or 1 (far enough) are judged.
    a->DropPointsNearSpecials();
    EXPECT_EQ(Positions(a), (std::vector<int32_t>{1, 12}));
    a->Release();
    b->Release();
}

TEST_F(LinguisticTest, NormalisationAndWordCharacters)
{
    Utils<ITextNormalizer> normalizer;
    Utils<IWordCharacters> words;
    ASSERT_TRUE(normalizer);
    ASSERT_TRUE(words);
    // The first four flags are compatibility, compose, apostrophes and ignorables; the last two
    // cover fixed spaces and hyphens. The ligature splits under compatibility but not under
    // composition alone.
    struct Case {
        const char16_t* in;
        NormalizationOptions options;
        const char16_t* out;
    } cases[] = {
        {u"cafe\u0301", {0, 1, 1, 1, 1, 1}, u"caf\u00e9"},
        {u"l\u2019homme", {0, 1, 1, 1, 1, 1}, u"l'homme"},
        {u"l\u2019homme", {0, 1, 0, 1, 1, 1}, u"l\u2019homme"},
        {u"hy\u00adphen\u200b", {0, 1, 1, 1, 1, 1}, u"hyphen"},
        {u"a\u00a0b\u2011c", {0, 0, 0, 0, 1, 1}, u"a b-c"},
        {u"\ufb01ne", {1, 0, 0, 0, 0, 0}, u"fine"},
        {u"\ufb01ne", {0, 1, 0, 0, 0, 0}, u"\ufb01ne"},
    };
    for (const Case& c : cases) {
        WideString out;
        normalizer->Normalize(WideString(std::u16string(c.in)), out, c.options);
        EXPECT_EQ(out.Get(), std::u16string(c.out));
    }
    // The apostrophes and the soft hyphen keep "l'homme" or a word with hidden hyphens in one
    // piece; U+0301 does the same for a letter with a separate accent.
    for (char32_t c : {U'a', U'\u00e9', U'7', U'\'', U'\u2019', U'\u00ad', U'\u0301'})
        EXPECT_TRUE(words->IsWordCharacter(c)) << uint32_t(c);
    for (char32_t c : {U' ', U'-', U'.', U'/', U'\u2026'})
        EXPECT_FALSE(words->IsWordCharacter(c)) << uint32_t(c);
    EXPECT_TRUE(UnicodeClass::IsOfClass(U'A', UnicodeClass::kUppercaseLetter));
    EXPECT_TRUE(UnicodeClass::IsOfClass(U'a', UnicodeClass::kLetter));
    EXPECT_TRUE(UnicodeClass::IsOfClass(U'-', UnicodeClass::kDashPunctuation));
    EXPECT_FALSE(UnicodeClass::IsOfClass(U'/', UnicodeClass::kDashPunctuation));
    EXPECT_TRUE(UnicodeClass::IsRomanLetter(U'\u00e9'));
    EXPECT_FALSE(UnicodeClass::IsRomanLetter(U'\u0436'));
}

TEST_F(LinguisticTest, FoldersAndListings)
{
    win32::TempFolder folder;
    // Both folders are redirected, so the test touches neither the program's folder nor the user's
    // application data.
    setenv("VELTRANE_APP_FOLDER", folder.Path().c_str(), 1);
    setenv("VELTRANE_USER_DICTIONARIES", (folder / "user/dicts").c_str(), 1);
    ZelString app, user;
    FileUtils::GetAppFolder(&app);
    FileUtils::GetUserDictionariesFolder(&user);
    // The application folder comes without a final backslash, the dictionaries folder with one.
    EXPECT_EQ(app, ZelString(win32::ToWindowsPath(folder.Path())));
    EXPECT_EQ(user, ZelString(win32::ToWindowsPath(folder / "user/dicts") + "\\"));
    // Neither level existed before; asking for the folder made both.
    EXPECT_TRUE(std::filesystem::is_directory(folder / "user/dicts"));
    for (const char* name : {"b.LEX", "A.hyp", "c.env"})
        std::ofstream(folder / name) << "x";
    std::filesystem::create_directory(folder / "D.LEX");
    std::vector<ZelString> names;
    EXPECT_TRUE(WDirectoryUtility::ListFiles(app, ZelString("*.*"), names));
    ASSERT_EQ(names.size(), 3u); // folders are not listed
    EXPECT_EQ(names[0], ZelString("A.hyp"));
    EXPECT_EQ(names[1], ZelString("b.LEX"));
    // The file was written as b.LEX, so this shows that the lookup ignores case.
    EXPECT_TRUE(WFileUtility::FileExists(ZelString(app.GetPlatformString() + "\\B.lex")));
    EXPECT_FALSE(WFileUtility::FileExists(ZelString(app.GetPlatformString() + "\\D.LEX")));
    names.clear();
    // A missing folder is a failure, unlike a folder in which nothing matches.
    EXPECT_FALSE(WDirectoryUtility::ListFiles(ZelString(app.GetPlatformString() + "\\missing"), ZelString("*.*"), names));
    unsetenv("VELTRANE_APP_FOLDER");
    unsetenv("VELTRANE_USER_DICTIONARIES");
}

} // namespace
