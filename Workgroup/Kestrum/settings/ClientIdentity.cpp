#include "Workgroup/Kestrum/settings/ClientIdentity.h"

#include "Platform/Win32/System.h"
#include "Workgroup/Kestrum/http/DavResourceManager.h"
#include "Workgroup/Kestrum/settings/OptionsFile.h"

#include <cstdlib>
#include <cstring>

namespace kestrum {

bool GetClientID(std::string& identity)
{
    if (GetOption("Client-ID", identity))
        return true;
    if (!GetMachineName(identity))
        return false;
    return SetOption("Client-ID", identity);
}

bool GetMachineName(std::string& name)
{
    if (const char* value = std::getenv("COMPUTERNAME")) {
        name.assign(value, strnlen(value, kMachineNameBufferSize - 1));
        return true;
    }
    char buffer[kMachineNameBufferSize] = {};
    uint32_t size = sizeof buffer;
    if (!win32::GetComputerNameA(buffer, &size))
        return false;
    name.assign(buffer, strnlen(buffer, sizeof buffer - 1));
    return true;
}

uint32_t GetOSName(char* buffer, uint32_t size)
{
    const char* value = std::getenv("OS");
    const char* text = value ? value : "Win95/98";
    if (buffer && size > 0) {
        size_t n = strnlen(text, size - 1);
        std::memcpy(buffer, text, n);
        buffer[n] = '\0';
    }
    return value ? static_cast<uint32_t>(std::strlen(value)) : 0;
}

void BuildUserAgent(const std::string& product, const std::string& version, const std::string& language,
                    const std::string& libraryToken, std::string& userAgent)
{
    char os[kOsNameBufferSize] = {};
    GetOSName(os, sizeof os);
    const std::string head = (product.empty() ? std::string("VeltraneWorkflowClient") : product) + "/" + version +
                             " [" + language + "]";
    userAgent = head + " (" + (libraryToken.empty() ? std::string("?") : libraryToken) + " " + os + ")";
}

std::unique_ptr<DavResourceManager> BuildDefaultHeaders(const std::string& product, const std::string& version,
                                                        const std::string& language, const std::string& libraryToken)
{
    std::string userAgent;
    BuildUserAgent(product, version, language, libraryToken, userAgent);
    NoCaseStringMap headers;
    headers.Set("User-Agent", userAgent);
    std::unique_ptr<DavResourceManager> manager = NewDavResourceManager();
    if (manager)
        manager->SetDefaultHeaders(headers);
    return manager;
}

} // namespace kestrum
