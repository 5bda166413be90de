// The setup launcher: with administrator rights it starts the installer
// that "quorra.ini" names, handing on its own command line; without them it
// shows the exit dialog in the user's language. It never fails visibly.
//
// Every path it starts is one argument (quoted, never split at blanks) and
// no shell is involved; a token's Administrators entry counts only when it
// is enabled and not for denial only.
#pragma once

#include "Platform/Win32/Security.h"

#include <string>
#include <vector>

namespace setup {

struct Environment {
    std::string folder;      // the launcher's folder, Windows form, trailing backslash
    std::string commandLine; // the arguments after the program name, as given
    std::vector<win32::TokenGroup> groups;
    bool ntFamily = true;
    std::string systemLanguageId; // four hexadecimal digits, e.g. "0409"
};

bool IsAdministrator(const Environment& env);

// The language name: a locale such as "en_US", the system's language ID
// for a multi-language "setup.lid", or empty without a setup file.
std::string ChooseLanguage(const Environment& env);

// The first matching entry of a table decides last: an entry matches when
// text occurs inside its key. "en_US" when none does.
std::string LookUpLanguageA(const std::string& text);
std::string LookUpLanguageB(const std::string& text);

struct Launch {
    std::string program;     // full path of the installer
    std::string commandLine; // its command line, the program first
    bool wait = false;       // the command line holds "SMS"
};
Launch PlanLaunch(const Environment& env);

// Starts the installer (waiting when the plan says so); false when it
// could not be started.
bool StartInstaller(const Launch& launch);

struct ExitTexts {
    std::string message, title, button;
};
ExitTexts ReadExitTexts(const Environment& env, const std::string& language);

// The whole run; the exit code (always 0).
int Run(const Environment& env);

} // namespace setup
