/*
 * Covers the language choice, the progress window's texts, the authentication dialog and the
 * shortening of long text. The language tests change the locale of the test thread and set English
 * again as their last step, so that later tests don't inherit it. The authentication test likewise
 * removes its dialog host at the end.
 */
#include "Platform/MFC/ScriptedDialogHost.h"
#include "Platform/Md/MessageQueue.h"
#include "Workgroup/Carrowick/ui/CAuthenticationDialog.h"
#include "Workgroup/Carrowick/ui/CRunLanguage.h"
#include "Workgroup/Carrowick/ui/CRunProgressWindow.h"
#include "Workgroup/Carrowick/ui/CRunTextCtrl.h"
#include "Workgroup/Carrowick/ui/RunUiStrings.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

TEST(Language, CodesAndLocales)
{
    struct Case {
        const char* code;
        int32_t index;
        uint32_t locale;
    };
    // "FRA" and "Deu" show that case is ignored; an empty or unknown code falls back to index 10
    // with the English locale 1033.
    const Case cases[] = {
        {"fra", 14, 1036}, {"FRA", 14, 1036}, {"Deu", 17, 1031}, {"spa", 30, 3082},
        {"nor", 23, 2068}, {"", 10, 1033},    {"xx", 10, 1033},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        CRunSetLocalizedResourceMd language;
        EXPECT_EQ(language.SetLanguageCode(c.code), c.index);
        EXPECT_EQ(ThreadLocale(), c.locale);
    }
    // Index 31 shares locale 3082 with index 30, the one "spa" gives, and 99 falls back to
    // English.
    EXPECT_EQ(LocaleOfLanguage(31), 3082u);
    EXPECT_EQ(LocaleOfLanguage(99), 1033u);
    SetThreadLocale(kLocaleEnglish);
}

// An owner that does nothing, since the window needs one but these tests look only at its texts
// and the locale.
class NoOwner : public CRunProgressOwner {
    std::string GetSetting(const std::string&) override { return {}; }
    void SetSetting(const std::string&, const std::string&) override {}
    void CancelQueue() override {}
};

TEST(Language, WorkerBuildsProgressTextsInTheApplicationsLanguage)
{
    struct Case {
        const char* code;
        const char* items;
    };
    const Case cases[] = {{"fra", "2 sur 3"}, {"jpn", "2 件 / 3 件"}, {"xyz", "2 of 3"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        // Runs whatever is still queued before this case's window exists, so that it doesn't mix
        // with the messages of this case.
        md::MainThreadQueue().Pump();
        NoOwner owner;
        CRunProgressWindowMd window(&owner);
        CRunSetLocalizedResourceMd language;
        window.SetLanguageIndex(language.SetLanguageCode(c.code));
        SetThreadLocale(kLocaleEnglish);  // the main thread's own locale does not matter
        // The item number shown is one more than the first argument: 1 and 3 read "2 of 3".
        std::thread worker([&] { window.SetCounts(1, 3, 0, 0); });
        // The worker has to be finished before the queue is pumped, and the text is read only
        // after that; otherwise the update might not have arrived.
        worker.join();
        md::MainThreadQueue().Pump();
        EXPECT_EQ(window.Window().Find(IDC_PROGRESS_ITEMS)->text, c.items);
    }
    SetThreadLocale(kLocaleEnglish);
}

// The window made while the program runs in French: the main thread's
// later texts (a conflict question, say) stay French.
TEST(Language, MakingTheProgressWindowKeepsTheProgramsLanguage)
{
    CRunSetLocalizedResourceMd language;
    int32_t french = language.SetLanguageCode("fra");
    NoOwner owner;
    auto window = CreateProgressWindow(&owner, french);
    ASSERT_TRUE(window);
    EXPECT_EQ(ThreadLocale(), 1036u);
    EXPECT_EQ(RunUiString(3210), "&Annuler");
    CloseProgressWindow(std::move(window));
    SetThreadLocale(kLocaleEnglish);
}

TEST(AuthenticationDialog, PromptNamesServerAndOkWritesBack)
{
    mfc::ScriptedDialogHost host;
    mfc::SetDialogHost(&host);
    host.Expect({IDD_AUTHENTICATION, mfc::IDOK, {}, {{IDC_AUTH_USER, "alice"}, {IDC_AUTH_PASSWORD, "looking-glass"}}});
    // The second round types another user but cancels, which must leave the values of the first
    // round in place.
    host.Expect({IDD_AUTHENTICATION, mfc::IDCANCEL, {}, {{IDC_AUTH_USER, "mallory"}}});

    CAuthenticationDialog dialog;
    dialog.serverName = "dav.example";
    dialog.userID = "bob";
    dialog.password = "old";
    EXPECT_EQ(dialog.DoModal(), mfc::IDOK);
    EXPECT_EQ(dialog.userID, "alice");
    EXPECT_EQ(dialog.password, "looking-glass");
    EXPECT_EQ(dialog.DoModal(), mfc::IDCANCEL);
    EXPECT_EQ(dialog.userID, "alice");

    auto shown = host.Shown();
    ASSERT_EQ(shown.size(), 2u);
    // The three-letter password "old" shows as eight asterisks, so not even its length can be read
    // from the dialog.
    EXPECT_EQ(shown[0].transcript,
              "[Authentication]\nConnect to \"dav.example\" as:\nUser ID:\nbob\nPassword:\n********\n[OK] [Cancel]\n");
    EXPECT_EQ(shown[1].transcript.find("looking-glass"), std::string::npos);
    mfc::SetDialogHost(nullptr);
}

TEST(TextCtrl, Ellipsis)
{
    struct Case {
        const char* text;
        size_t width;
        bool path;
        const char* painted;
    };
    // As a path, the text is cut before its last component: at width 24, the 10 characters
    // "C:\Work\Pr", 3 dots and the 11 of "\report.doc" fill it exactly. Otherwise the end is cut,
    // which also happens to a path whose last component is too long by itself. A width of 2 leaves
    // room for two dots only.
    const Case cases[] = {
        {"C:\\Work\\Projects\\Deep\\report.doc", 24, true, "C:\\Work\\Pr...\\report.doc"},
        {"C:\\Work\\Projects\\Deep\\report.doc", 24, false, "C:\\Work\\Projects\\Deep..."},
        {"http://h/dav/a/b/c/file.txt", 20, true, "http://h.../file.txt"},
        {"short", 24, true, "short"},
        {"C:\\averyveryverylongname.txt", 12, true, "C:\\averyv..."},
        {"abcdef", 2, false, ".."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        CRunTextCtrl ctrl(0, c.path);
        ctrl.SetWindowText(c.text);
        std::string painted = ctrl.Painted(c.width);
        EXPECT_EQ(painted, c.painted);
        EXPECT_LE(painted.size(), c.width);
    }
}

} // namespace
