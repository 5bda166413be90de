// Importer of registry scripts in the version 4 registry editor format
// ("REGEDIT4"), run when asked, never as a side effect of loading the
// library. Values that exist stay as they are, except text values that start
// with a folder placeholder ("TarnwellDir", "WindowsDir"), which are
// rewritten with the current folder on every import.
//
// Quoted texts are read as the format defines them: "\\" is one backslash
// and "\"" a quote, so UNC paths ("\\\\server\\share") survive.
#pragma once

#include "Legacy/SpooldenApi.h"

#include <string>

// Imports the script beside the running program: its path with the file
// name's extension replaced by "reg.txt" (x.exe reads xreg.txt). Answers 0,
// also when there is no script; the import does less for what it cannot do.
SPOOLDEN_API SpErr VMImportRegistryScript();

namespace regscript {

struct Folders {
    std::string program; // Windows form, no trailing backslash
    std::string windows;
};

// The script file that belongs to a program path; empty when the file name
// has no extension.
std::string ScriptPathFor(const std::string& programPath);
// Imports one script file; false when it cannot be read or its first line
// is not the header.
bool Import(const std::string& scriptPath, const Folders& folders);

} // namespace regscript
