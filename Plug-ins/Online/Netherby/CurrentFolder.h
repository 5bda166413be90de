// Keeps the process's current folder over a call that may move it (the web
// component does): saved on construction (GetCurrentDirectoryA, 512 bytes),
// put back on destruction when a folder was saved.
#pragma once

#include "Platform/Win32/Files.h"

namespace netherby {

class CurrentFolderKeeper {
public:
    CurrentFolderKeeper()
    {
        const uint32_t n = win32::GetCurrentDirectoryA(sizeof m_saved, m_saved);
        if (n == 0 || n >= sizeof m_saved)
            m_saved[0] = '\0';
    }
    ~CurrentFolderKeeper()
    {
        if (m_saved[0] != '\0')
            (void)win32::SetCurrentDirectoryA(m_saved);
    }
    CurrentFolderKeeper(const CurrentFolderKeeper&) = delete;
    CurrentFolderKeeper& operator=(const CurrentFolderKeeper&) = delete;

private:
    char m_saved[512] = {};
};

} // namespace netherby
