// Shortcut files of the workgroup programs: a ".lnk" name forced, then the
// link files of Win32/Shortcuts.h, which follow a moved target.
#pragma once

#include "Platform/Win32/ShellFolders.h"

#include <string>

namespace plt {

// Reads the target of the shortcut (".lnk" appended unless the name ends in
// it, case-sensitively) into target (kPathBufferSize bytes).
bool ResolveShortcut(const std::string& shortcutPath, char* target);

// The link's target into target (kPathBufferSize bytes) when it resolves
// without asking the user, within 100 ms, the link updated when the target
// has moved; E_FAIL else, or the failure of the thread's COM start.
win32::HRESULT LoadShortcutTarget(const std::string& name, char* target);

// A shortcut to target described as "Shortcut to " and the target.
bool CreateShortcut(const std::string& shortcutPath, const std::string& targetPath);
win32::HRESULT SaveShortcut(const std::string& target, const std::string& name, const std::string& description);

void DeleteShortcut(const std::string& shortcutPath);

} // namespace plt
