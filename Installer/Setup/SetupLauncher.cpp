/*
 * Decides between starting the installer and showing an exit dialog, working from an Environment
 * that the caller has filled in. Run asks IsAdministrator first. With rights, PlanLaunch builds
 * the command and StartInstaller carries it out; without them, ChooseLanguage yields the name that
 * ReadExitTexts uses as a section of "quorra.ini". Settings are read through Profile, where a
 * missing entry gives the fallback its caller names.
 */
#include "Installer/Setup/SetupLauncher.h"

#include "Platform/Win32/HeadlessDialog.h"
#include "Platform/Win32/Paths.h"
#include "Platform/Win32/Process.h"
#include "Platform/Win32/ProfileFiles.h"

#include <cstdlib>
#include <fstream>

namespace setup {

namespace {

// The keys are four lower-case hexadecimal digits and the search respects case, so "040A" finds no
// entry.
struct LanguageEntry {
    const char* key;
    const char* name;
};

// Tested in this order; the last match decides.
constexpr LanguageEntry kTableA[] = {
    {"0003", "en_US"}, {"0005", "en_US"}, {"0006", "da_DK"}, {"0007", "de_DE"}, {"0008", "en_US"}, {"0009", "en_US"},
    {"000a", "es_ES"}, {"000b", "fi_FI"}, {"000e", "en_US"}, {"0010", "it_IT"}, {"0011", "ja_JP"}, {"0012", "ko_KR"},
    {"0013", "nl_NL"}, {"0014", "no_NO"}, {"0015", "en_US"}, {"0019", "ru_RU"}, {"001a", "en_US"}, {"001b", "en_US"},
    {"001d", "en_US"}, {"001a", "en_US"}, {"001b", "en_US"}, {"001d", "sv_SE"}, {"001e", "en_US"}, {"001f", "en_US"},
    {"0021", "en_US"}, {"0024", "en_US"}, {"002d", "en_US"}, {"0404", "zh_TW"}, {"040c", "fr_FR"}, {"0416", "pt_BR"},
    {"0804", "zh_CN"}, {"0816", "pt_BR"}, {"0c0c", "fr_FR"},
};

constexpr LanguageEntry kTableB[] = {
    {"0403", "en_US"}, {"0405", "en_US"}, {"0406", "da_DK"}, {"0407", "de_DE"}, {"0807", "de_DE"}, {"0c07", "de_DE"},
    {"1007", "de_DE"}, {"1407", "de_DE"}, {"0408", "en_US"}, {"0409", "en_US"}, {"0809", "en_US"}, {"040a", "es_ES"},
    {"080a", "es_ES"}, {"0c0a", "es_ES"}, {"100a", "es_ES"}, {"140a", "es_ES"}, {"180a", "es_ES"}, {"1c0a", "es_ES"},
    {"200a", "es_ES"}, {"240a", "es_ES"}, {"280a", "es_ES"}, {"2c0a", "es_ES"}, {"300a", "es_ES"}, {"340a", "es_ES"},
    {"380a", "es_ES"}, {"3c0a", "es_ES"}, {"400a", "es_ES"}, {"440a", "es_ES"}, {"480a", "es_ES"}, {"4c0a", "es_ES"},
    {"500a", "es_ES"}, {"040b", "fi_FI"}, {"040e", "en_US"}, {"0410", "it_IT"}, {"0810", "it_IT"}, {"0411", "ja_JP"},
    {"0412", "ko_KR"}, {"0812", "ko_KR"}, {"0413", "nl_NL"}, {"0813", "nl_NL"}, {"0414", "no_NO"}, {"0814", "no_NO"},
    {"0415", "en_US"}, {"0419", "en_US"}, {"041a", "en_US"}, {"041b", "en_US"}, {"001d", "en_US"}, {"001a", "en_US"},
    {"001b", "en_US"}, {"041d", "sv_SE"}, {"081d", "sv_SE"}, {"041e", "en_US"}, {"041f", "en_US"}, {"0421", "en_US"},
    {"0424", "en_US"}, {"002d", "en_US"}, {"0404", "zh_TW"}, {"0c04", "zh_TW"}, {"1004", "zh_TW"}, {"040c", "fr_FR"},
    {"080c", "fr_FR"}, {"100c", "fr_FR"}, {"140c", "fr_FR"}, {"0416", "pt_BR"}, {"0804", "zh_CN"}, {"0816", "pt_BR"},
    {"0c0c", "fr_FR"},
};

// The loop must run to the end: in table A "001d" stands for en_US first and sv_SE later, and
// sv_SE wins. Empty text occurs in every key and so takes the last entry, fr_FR in both tables.
// Text longer than a key, such as "0x0009", matches nothing.
template <size_t N>
std::string LookUp(const LanguageEntry (&table)[N], const std::string& text)
{
    std::string name;
    for (const auto& e : table)
        if (std::string_view(e.key).find(text) != std::string_view::npos)
            name = e.name;
    return name.empty() ? "en_US" : name;
}

bool Readable(const std::string& windowsPath)
{
    std::ifstream in(win32::ToNativePath(windowsPath), std::ios::binary);
    return static_cast<bool>(in);
}

std::string Profile(const std::string& file, const char* section, const char* key, const char* fallback,
                    uint32_t size)
{
    std::string buffer(size, '\0');
    uint32_t n = win32::GetPrivateProfileStringA(section, key, fallback, buffer.data(), size, file.c_str());
    // The call answers the number of characters stored, without the terminator, so the resize
    // drops the unused rest. A size of 256 leaves room for 255 characters.
    buffer.resize(n);
    return buffer;
}

} // namespace

bool IsAdministrator(const Environment& env)
{
    // Outside the NT family the groups are not consulted; even an empty list counts as having
    // rights.
    if (!env.ntFamily)
        return true;
    return win32::TokenGroupsGrant(env.groups, win32::kAdministratorsSid);
}

std::string LookUpLanguageA(const std::string& text) { return LookUp(kTableA, text); }
std::string LookUpLanguageB(const std::string& text) { return LookUp(kTableB, text); }

std::string ChooseLanguage(const Environment& env)
{
    const std::string lid = env.folder + "setup.lid", ini = env.folder + "setup.ini";
    if (Readable(lid)) {
        // An absent Count means 1, while text that is no number reads as 0 and is handled like
        // several languages. That branch answers the raw identifier, such as "0407", which then
        // names the section of the dialog texts.
        if (std::atoi(Profile(lid, "Languages", "Count", "1", 256).c_str()) != 1)
            return env.systemLanguageId;
        return LookUpLanguageA(Profile(lid, "Languages", "default", "0009", 256));
    }
    // "setup.inx" is only tested for being readable; the values come from "setup.ini". With
    // Count=3 and the system language "0807", table B gives de_DE.
    if (Readable(env.folder + "setup.inx")) {
        if (std::atoi(Profile(ini, "Languages", "Count", "1", 256).c_str()) != 1)
            return LookUpLanguageB(env.systemLanguageId);
        // The six-character fallback fits inside no key, so a missing default ends as en_US.
        return LookUpLanguageA(Profile(ini, "Languages", "default", "0x0009", 256));
    }
    return {};
}

Launch PlanLaunch(const Environment& env)
{
    Launch plan;
    plan.program = env.folder + Profile(env.folder + "quorra.ini", "LauncherApp", "Launch", "", 256);
    // Searches the whole line and respects case: "/x:CLASSMSX" waits as well, "/sms" does not.
    plan.wait = env.commandLine.find("SMS") != std::string::npos;
    // The program path is always quoted: a blank in it never splits it, and
    // the short form of a path is the path itself here.
    plan.commandLine = win32::QuoteArgument(plan.program);
    // Added as it stands, since quoting it again would turn several arguments into one.
    if (!env.commandLine.empty())
        plan.commandLine += " " + env.commandLine;
    return plan;
}

bool StartInstaller(const Launch& launch)
{
    win32::PROCESS_INFORMATION pi;
    if (!win32::CreateProcessA(launch.program.c_str(), launch.commandLine.c_str(), nullptr, &pi))
        return false;
    // The wait has no time limit and must come before the process handle is closed.
    if (launch.wait)
        win32::WaitForSingleObject(pi.hProcess, win32::INFINITE);
    win32::CloseProcessHandle(pi.hThread);
    win32::CloseProcessHandle(pi.hProcess);
    return true;
}

ExitTexts ReadExitTexts(const Environment& env, const std::string& language)
{
    const std::string quorra = env.folder + "quorra.ini";
    ExitTexts t;
    t.message = win32::FormatMessageFromString(Profile(quorra, language.c_str(), "XPExitMsg", "", 256));
    t.title = win32::FormatMessageFromString(Profile(quorra, language.c_str(), "XPExitHdr", "", 256));
    // The button has a smaller buffer: 32 leaves 31 characters of its text.
    t.button = win32::FormatMessageFromString(Profile(quorra, language.c_str(), "XPExitOK", "", 32));
    return t;
}

int Run(const Environment& env)
{
    if (IsAdministrator(env)) {
        // The result is dropped, so the exit code is 0 even when the installer did not start.
        StartInstaller(PlanLaunch(env));
        return 0;
    }
    ExitTexts t = ReadExitTexts(env, ChooseLanguage(env));
    win32::ShowMessageDialog(104, t.title, t.message, t.button);
    return 0;
}

} // namespace setup
