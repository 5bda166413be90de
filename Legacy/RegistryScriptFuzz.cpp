// Any bytes as a registry script, imported into a registry file of its own.
#include "Legacy/RegistryScript.h"

#include "Platform/Win32/Paths.h"
#include "Platform/Win32/Registry.h"
#include "Platform/Win32/TempFolder.h"

#include <fstream>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Static, so every input of the process shares this one folder.
    static win32::TempFolder folder;
    win32::SetRegistryFile(folder / "registry.reg");
    std::string script = folder / "fuzzreg.txt";
    // The temporary stream closes at the end of this statement, so the bytes are written out
    // before Import opens the script.
    std::ofstream(script, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(data),
                                                                   static_cast<std::streamsize>(size));
    regscript::Import(win32::ToWindowsPath(script), {"C:\\Prog", "C:\\Windows"});
    // Removed so that the file is not there when the next input begins.
    std::remove((folder / "registry.reg").c_str());
    return 0;
}
