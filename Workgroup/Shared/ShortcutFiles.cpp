/*
 * Creates, resolves and deletes link files through the Win32 layer. The functions taking a
 * shortcut path first force the ".lnk" ending, while LoadShortcutTarget and SaveShortcut use the
 * name as given. Loading and saving start COM first and return its failure unchanged.
 */
#include "Workgroup/Shared/ShortcutFiles.h"

#include "Platform/Win32/Files.h"
#include "Platform/Win32/Shell.h"
#include "Platform/Win32/Shortcuts.h"
#include "Workgroup/Shared/CFilePath.h"

#include <cstring>

namespace plt {

namespace {

// The high word holds the time limit, 0x64 = 100, and the low word the flags, 1 | 4 = 5.
constexpr uint32_t kResolveFlags = 0x640005; // SLR_NO_UI | SLR_UPDATE, 100 ms

std::string WithLinkExtension(const std::string& path)
{
    const std::string ext = ".lnk";
    // The length is tested first, or the subtraction would wrap for names shorter than four
    // characters.
    if (path.size() >= ext.size() && path.compare(path.size() - ext.size(), ext.size(), ext) == 0)
        return path;
    return path + ext;
}

// COM starts once, on the first use of a shortcut.
win32::HRESULT StartCom()
{
    // The result is kept, a failure too, so later calls return it without trying again. S_FALSE
    // means COM was already running and counts as success.
    static const win32::HRESULT result = [] {
        win32::HRESULT hr = win32::CoInitialize(nullptr);
        return hr == win32::S_FALSE ? win32::S_OK : hr;
    }();
    return result;
}

} // namespace

win32::HRESULT LoadShortcutTarget(const std::string& name, char* target)
{
    win32::HRESULT started = StartCom();
    if (!win32::SUCCEEDED(started))
        return started;
    char resolved[kPathBufferSize];
    // Resolving into a local buffer leaves the caller's target untouched on failure.
    if (win32::ResolveShellLink(name.c_str(), kResolveFlags, resolved, sizeof resolved) != win32::S_OK)
        return win32::E_FAIL;
    std::memcpy(target, resolved, std::strlen(resolved) + 1);
    return win32::S_OK;
}

bool ResolveShortcut(const std::string& shortcutPath, char* target)
{
    return LoadShortcutTarget(WithLinkExtension(shortcutPath), target) == win32::S_OK;
}

win32::HRESULT SaveShortcut(const std::string& target, const std::string& name, const std::string& description)
{
    win32::HRESULT started = StartCom();
    if (!win32::SUCCEEDED(started))
        return started;
    return win32::SaveShellLink(name.c_str(), target.c_str(), description.c_str());
}

bool CreateShortcut(const std::string& shortcutPath, const std::string& targetPath)
{
    return SaveShortcut(targetPath, WithLinkExtension(shortcutPath), "Shortcut to " + targetPath) == win32::S_OK;
}

// The result is dropped, so deleting a shortcut that does not exist goes unreported.
void DeleteShortcut(const std::string& shortcutPath) { win32::DeleteFileA(WithLinkExtension(shortcutPath).c_str()); }

} // namespace plt
