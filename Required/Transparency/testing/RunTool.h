// Running a reference tool from a test (Ghostscript, ImageMagick, scipy).
#pragma once

#include "Platform/Win32/Process.h"

#include <string>
#include <vector>

namespace transparency::test {

// Runs a program by absolute path without a shell; its exit status, -1 when
// it could not run.
inline int RunTool(const std::vector<std::string>& argv)
{
    win32::PROCESS_INFORMATION pi;
    if (!win32::CreateProcessA(argv[0].c_str(), win32::JoinCommandLine(argv).c_str(), nullptr, &pi))
        return -1;
    win32::WaitForSingleObject(pi.hProcess, win32::INFINITE);
    uint32_t code = 0;
    bool ok = win32::GetExitCodeProcess(pi.hProcess, &code);
    win32::CloseProcessHandle(pi.hProcess);
    win32::CloseProcessHandle(pi.hThread);
    return ok ? int(code) : -1;
}

} // namespace transparency::test
