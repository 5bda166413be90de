#include "Workgroup/Carrowick/ui/RunUiStrings.h"

#include "Platform/MFC/ScriptedDialogHost.h"
#include "Workgroup/Carrowick/RunStrings.h"
#include "Workgroup/Carrowick/ui/CAuthenticationDialog.h"
#include "Workgroup/Carrowick/ui/CRunAlert.h"
#include "Workgroup/Carrowick/ui/CRunLanguage.h"
#include "Workgroup/Carrowick/ui/CRunProgressWindow.h"
#include "Workgroup/Carrowick/ui/strings/RunTextTables.h"
#include "Workgroup/Shared/ByteSizeText.h"
#include "Workgroup/Shared/UnicodeText.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace {

// The codes of the language table other than English.
constexpr const char* kTranslatedCodes[] = {"chs", "cht", "dan", "dut", "fin", "fra", "deu",
                                            "ita", "jpn", "kor", "nor", "ptb", "spa", "sve"};

std::map<uint32_t, std::string> AllEnglish()
{
    std::map<uint32_t, std::string> english;
    for (const RunText& t : RunEnglishTexts())
        english[t.id] = t.text;
    for (const RunText& t : RunUiEnglishTexts())
        EXPECT_TRUE(english.emplace(t.id, t.text).second) << "number " << t.id << " in both English tables";
    return english;
}

// The printf directives of text in order: %%, %ld, %s, %d and %u.
std::vector<std::string> Directives(const std::string& text)
{
    std::vector<std::string> found;
    for (size_t at = text.find('%'); at != std::string::npos && at + 1 < text.size(); at = text.find('%', at)) {
        size_t length = 1;
        if (text.compare(at + 1, 2, "ld") == 0)
            length = 3;
        else if (std::string_view("%sdu").find(text[at + 1]) != std::string_view::npos)
            length = 2;
        if (length > 1)
            found.push_back(text.substr(at, length));
        at += length;
    }
    return found;
}

size_t CountOf(const std::string& text, char c) { return static_cast<size_t>(std::count(text.begin(), text.end(), c)); }

std::string Leading(const std::string& text) { return text.substr(0, text.find_first_not_of(" \n")); }

std::string Trailing(const std::string& text)
{
    size_t last = text.find_last_not_of(" \n");
    return last == std::string::npos ? text : text.substr(last + 1);
}

size_t Characters(const std::string& text)
{
    size_t n = 0;
    for (unsigned char c : text)
        n += (c & 0xC0) != 0x80;
    return n;
}

struct LocaleScope {
    explicit LocaleScope(uint32_t locale) { SetThreadLocale(locale); }
    ~LocaleScope() { SetThreadLocale(kLocaleEnglish); }
};

TEST(RunTexts, EveryTranslationKeepsTheShapeOfEveryEnglishText)
{
    const std::map<uint32_t, std::string> english = AllEnglish();
    std::set<uint32_t> locales;
    ASSERT_EQ(RunTranslations().size(), std::size(kTranslatedCodes));
    for (const RunLanguageTexts* language : RunTranslations()) {
        SCOPED_TRACE(language->locale);
        EXPECT_TRUE(locales.insert(language->locale).second) << "locale twice";
        std::map<uint32_t, std::string> texts;
        for (const RunText& t : language->texts) {
            EXPECT_TRUE(texts.emplace(t.id, t.text).second) << "number " << t.id << " twice";
            EXPECT_TRUE(english.count(t.id)) << "number " << t.id << " has no English text";
        }
        for (const auto& [id, en] : english) {
            SCOPED_TRACE(id);
            auto it = texts.find(id);
            if (it == texts.end()) {
                ADD_FAILURE() << "missing";
                continue;
            }
            const std::string& text = it->second;
            EXPECT_TRUE(IsValidUTF8(text));
            EXPECT_FALSE(text.empty());
            EXPECT_EQ(Directives(text), Directives(en)) << text;
            EXPECT_EQ(CountOf(text, '&'), CountOf(en, '&')) << text;
            EXPECT_EQ(Leading(text), Leading(en)) << text;
            EXPECT_EQ(Trailing(text), Trailing(en)) << text;
            EXPECT_EQ(CountOf(text, '\n'), CountOf(en, '\n')) << text;
        }
        // The dialog reads at most 49 characters of its prompt, then puts
        // the server's name in place of "^0".
        const std::string& prompt = texts[kTextAuthPrompt];
        EXPECT_LE(Characters(prompt), 49u) << prompt;
        EXPECT_NE(prompt.find("^0"), std::string::npos) << prompt;
    }
}

TEST(RunTexts, ByteUnitsAreTwoCharactersSoAWholeNumberLosesItsDecimal)
{
    SetStringResourceLoader(&RunUiString);
    for (const RunLanguageTexts* language : RunTranslations()) {
        SCOPED_TRACE(language->locale);
        LocaleScope scope(language->locale);
        for (uint32_t id : {7149u, 7150u, 7151u}) {
            std::string unit = RunUiString(id);
            EXPECT_EQ(unit.size(), 2u) << unit;
            EXPECT_EQ(Characters(unit), 2u) << unit;
        }
        EXPECT_EQ(FormatByteSize(12ull << 30), "12 " + RunUiString(7149));
        EXPECT_EQ(FormatByteSize(3ull << 20), "3 " + RunUiString(7150));
        EXPECT_EQ(FormatByteSize(1024), "1 " + RunUiString(7151));
    }
    SetStringResourceLoader(nullptr);
}

TEST(RunTexts, EveryLanguageCodeReachesItsTranslationAndOthersEnglish)
{
    const std::string english = "There are items to be transferred. Are you sure you want to stop?";
    for (const char* code : kTranslatedCodes) {
        SCOPED_TRACE(code);
        CRunSetLocalizedResourceMd language;
        language.SetLanguageCode(code);
        EXPECT_FALSE(LocalizedRunString(3212).empty());
        EXPECT_NE(RunUiString(3212), english);
    }
    for (const char* code : {"enu", "ENU", "", "xyz", "fr"}) {
        SCOPED_TRACE(code);
        CRunSetLocalizedResourceMd language;
        language.SetLanguageCode(code);
        EXPECT_EQ(LocalizedRunString(3212), "");
        EXPECT_EQ(RunUiString(3212), english);
        EXPECT_EQ(RunUiString(7140), "Upload ");
        EXPECT_EQ(RunUiString(kTextProgressSkip), "S&kip File");
    }
    SetThreadLocale(kLocaleEnglish);
}

TEST(RunTexts, CoreTextsFollowTheThreadsLanguageOnceTheLoaderIsInstalled)
{
    auto onWorker = [](const char* code) {
        std::string name, message;
        std::thread worker([&] {
            CRunSetLocalizedResourceMd().SetLanguageCode(code);
            name = RunString(7142);
            message = ResultMessage(5);
        });
        worker.join();
        return std::make_pair(name, message);
    };
    EXPECT_EQ(onWorker("deu"), std::make_pair(std::string("Download "), std::string("Permission Denied")));
    SetRunStringLoader(&LocalizedRunString);
    EXPECT_EQ(onWorker("deu"), std::make_pair(std::string("Herunterladen "), std::string("Zugriff verweigert")));
    EXPECT_EQ(onWorker("jpn"), std::make_pair(std::string("ダウンロード "), std::string("アクセスが拒否されました")));
    EXPECT_EQ(onWorker("xyz"), std::make_pair(std::string("Download "), std::string("Permission Denied")));
    SetRunStringLoader(nullptr);
}

// English and every language with a table of its own.
std::vector<uint32_t> AllLocales()
{
    std::vector<uint32_t> locales{kLocaleEnglish};
    for (const RunLanguageTexts* language : RunTranslations())
        locales.push_back(language->locale);
    return locales;
}

TEST(RunTexts, AuthenticationDialogShowsTheWholeTranslatedPrompt)
{
    mfc::ScriptedDialogHost host;
    mfc::SetDialogHost(&host);
    for (uint32_t locale : AllLocales()) {
        SCOPED_TRACE(locale);
        LocaleScope scope(locale);
        host.Expect({IDD_AUTHENTICATION, mfc::IDCANCEL, {}, {}});
        CAuthenticationDialog dialog;
        dialog.serverName = "dav.example";
        dialog.DoModal();
        std::string prompt = RunUiString(kTextAuthPrompt);
        prompt.replace(prompt.find("^0"), 2, "dav.example");
        const std::string expected =
            "[" + RunUiString(kTextAuthTitle) + "]\n" + prompt + "\n" + RunUiString(kTextAuthUserID) + "\n";
        EXPECT_EQ(host.Shown().back().transcript.substr(0, expected.size()), expected);
    }
    mfc::SetDialogHost(nullptr);
}

// The letter after a single "&" of text, lower-cased; 0 for none.
char Accelerator(const std::string& text)
{
    for (size_t i = 0; i + 1 < text.size(); ++i) {
        if (text[i] == '&' && text[i + 1] == '&')
            ++i;
        else if (text[i] == '&')
            return static_cast<char>(std::tolower(static_cast<unsigned char>(text[i + 1])));
    }
    return 0;
}

// The pressable controls of one dialog as shown, by accelerator: no two may
// share one, or a key would reach only the first.
void ExpectDistinctAccelerators(const std::vector<mfc::Control>& controls, const std::string& dialog)
{
    std::map<char, std::string> taken;
    for (const mfc::Control& c : controls) {
        if (!c.visible || (c.kind != mfc::ControlKind::Button && c.kind != mfc::ControlKind::CheckBox))
            continue;
        char key = Accelerator(c.text);
        if (!key)
            continue;
        auto [at, fresh] = taken.emplace(key, c.text);
        EXPECT_TRUE(fresh) << dialog << ": \"" << c.text << "\" and \"" << at->second << "\" share '" << key << "'";
    }
}

class NoOwner : public CRunProgressOwner {
    std::string GetSetting(const std::string&) override { return {}; }
    void SetSetting(const std::string&, const std::string&) override {}
    void CancelQueue() override {}
};

TEST(RunTexts, NoTwoControlsOfADialogShareAnAccelerator)
{
    for (uint32_t locale : AllLocales()) {
        SCOPED_TRACE(locale);
        LocaleScope scope(locale);
        mfc::ScriptedDialogHost host;
        mfc::SetDialogHost(&host);
        int32_t choice = 0;
        RunConflictDialog("C:\\a.txt", "http://dav.example/a.txt", true, choice);
        RunConflictDialog("C:\\a.txt", "http://dav.example/a.txt", false, choice);
        AskOpenAfterDownload(3, "a.txt");
        RunAlert(CRunResStringAlertContents(3209, 3210, 3211, 3212, 3213, kAlertMiddle));
        CAuthenticationDialog authentication;
        authentication.DoModal();
        for (const mfc::ShownDialog& shown : host.Shown())
            ExpectDistinctAccelerators(shown.controls, shown.transcript);
        mfc::SetDialogHost(nullptr);
        NoOwner owner;
        CRunProgressWindowMd progress(&owner);
        ExpectDistinctAccelerators(progress.Window().Controls(), "progress window");
        progress.Drain();
    }
}

} // namespace
