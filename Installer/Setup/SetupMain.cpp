// Setup: checks the user's rights and starts the installer or shows the
// exit dialog. Its exit code is always 0.
#include "Installer/Setup/SetupLauncher.h"
#include "Installer/Setup/SystemLanguage.h"

#include "Platform/Win32/Modules.h"
#include "Platform/Win32/Paths.h"
#include "Platform/Win32/Process.h"

int main(int argc, char** argv)
{
    setup::Environment env;
    env.commandLine = win32::JoinCommandLine(std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc));
    env.groups = win32::GetTokenGroups();
    env.systemLanguageId = setup::SystemLanguageId();
    std::string self = win32::ToWindowsPath(win32::GetModuleFileName(nullptr));
    env.folder = self.substr(0, self.rfind('\\') + 1);
    return setup::Run(env);
}
