// The component's pages: the slots of the online services, which open the
// services' pages in the user's browser, and GoToURL. A page's address is
// the services' base address from the registry (checked to be a web
// address) followed by the page's name; the browser is started through
// xdg-open, without a shell, with the address as its one argument.
#include "Platform/Ravelin/RavelinComponent.h"

#include "Platform/Win32/Registry.h"

#include <spawn.h>
#include <strings.h>
#include <sys/wait.h>

#include <cstdio>
#include <string>

extern char** environ;

namespace ravelin {

namespace {

Component& Self(RavelinInstance* instance) { return *static_cast<Component*>(instance); }

// Only web pages go to the browser: the opener would hand other schemes
// (file:, smb:, ...) to whatever program claims them.
bool IsWebPage(const char* url)
{
    return strncasecmp(url, "http://", 7) == 0 || strncasecmp(url, "https://", 8) == 0;
}

int32_t OpenInBrowser(const char* url)
{
    if (!url || !IsWebPage(url))
        return kRavelinBadUrl;
    char program[] = "xdg-open";
    char* argv[] = {program, const_cast<char*>(url), nullptr};
    pid_t pid = 0;
    if (posix_spawnp(&pid, program, nullptr, nullptr, argv, environ) != 0)
        return kRavelinError;
    int status = 0;
    if (waitpid(pid, &status, 0) < 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return kRavelinError;
    return 0;
}

// The base address, ending in "/"; empty when the setting is not a web
// address.
std::string ServicesAddress()
{
    std::string address = kDefaultServicesAddress;
    win32::HKEY key = 0;
    if (win32::RegOpenKeyExA(win32::HKEY_CURRENT_USER, kComponentKey, 0, win32::KEY_READ, &key) ==
        win32::ERROR_SUCCESS) {
        char value[kMaxServicesAddress + 1] = {};
        uint32_t size = sizeof value - 1, type = 0;
        if (win32::RegQueryValueExA(key, kServicesAddressValue, nullptr, &type, reinterpret_cast<uint8_t*>(value),
                                    &size) == win32::ERROR_SUCCESS &&
            type == win32::REG_SZ && value[0] != '\0')
            address = value;
        win32::RegCloseKey(key);
    }
    if (!IsWebPage(address.c_str()))
        return {};
    if (address.back() != '/')
        address += '/';
    return address;
}

int32_t OpenPage(const std::string& page)
{
    const std::string base = ServicesAddress();
    return base.empty() ? kRavelinBadUrl : OpenInBrowser((base + page).c_str());
}

int32_t OpenHome(RavelinInstance*, uint32_t, int32_t) { return OpenPage("home"); }
int32_t OpenSettings(RavelinInstance*, uint32_t) { return OpenPage("settings"); }
int32_t OpenTopIssues(RavelinInstance*, uint32_t) { return OpenPage("topissues"); }
int32_t OpenDownloadables(RavelinInstance*, uint32_t) { return OpenPage("downloadables"); }
int32_t OpenNews(RavelinInstance*, uint32_t) { return OpenPage("news"); }

int32_t OpenLink(RavelinInstance*, int32_t index, int32_t secondMenu, uint32_t)
{
    char page[64];
    std::snprintf(page, sizeof page, "links?menu=%d&index=%d", secondMenu ? 2 : 1, index);
    return OpenPage(page);
}

// Opens the address given, or the services' home page without one.
int32_t GoToURL(RavelinInstance*, int32_t, const char* url) { return url ? OpenInBrowser(url) : OpenPage("home"); }

int32_t ConfirmInstallation(RavelinInstance*) { return 0; }

void AttachWindow(RavelinInstance* instance, uint32_t window, int32_t) { Self(instance).messageWindow = window; }

void ShutDown(RavelinInstance* instance) { Self(instance).messageWindow = 0; }

// This component never defers work, keeps no link menus and knows of no
// downloadables of its own.
void DoPendingWork(RavelinInstance*, int32_t) {}
uint8_t HasNewDownloadables(RavelinInstance*) { return 0; }
int16_t LinkState(RavelinInstance*, int32_t, int32_t) { return 0; }
void UpdateLinks(RavelinInstance*, int32_t, int32_t) {}

} // namespace

void FillPageSlots(RavelinEntry* entries)
{
    auto put = [entries](RavelinSlot slot, auto fn) { entries[slot] = reinterpret_cast<RavelinEntry>(fn); };
    put(kSlotOpenHome, &OpenHome);
    put(kSlotGoToURL, &GoToURL);
    put(kSlotConfirmInstallation, &ConfirmInstallation);
    put(kSlotAttachWindow, &AttachWindow);
    put(kSlotShutDown, &ShutDown);
    put(kSlotOpenSettings, &OpenSettings);
    put(kSlotDoPendingWork, &DoPendingWork);
    put(kSlotOpenTopIssues, &OpenTopIssues);
    put(kSlotHasNewDownloadables, &HasNewDownloadables);
    put(kSlotOpenDownloadables, &OpenDownloadables);
    put(kSlotOpenLink, &OpenLink);
    put(kSlotOpenNews, &OpenNews);
    put(kSlotLinkState, &LinkState);
    put(kSlotUpdateLinks, &UpdateLinks);
}

} // namespace ravelin
