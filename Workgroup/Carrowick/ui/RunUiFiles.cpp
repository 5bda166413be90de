#include "Workgroup/Carrowick/ui/RunUiFiles.h"

#include "Platform/Win32/Files.h"
#include "Workgroup/Shared/UrlText.h"

std::string URLHostOf(const std::string& url)
{
    std::string host;
    if (!url.empty())
        GetURLHost(url, host);
    return host;
}

bool IsExistingFile(const std::string& windowsPath)
{
    uint32_t attributes = win32::GetFileAttributesA(windowsPath.c_str());
    return attributes != win32::INVALID_FILE_ATTRIBUTES && !(attributes & win32::FILE_ATTRIBUTE_DIRECTORY);
}

bool IsExistingFolder(const std::string& windowsPath)
{
    uint32_t attributes = win32::GetFileAttributesA(windowsPath.c_str());
    return attributes != win32::INVALID_FILE_ATTRIBUTES && (attributes & win32::FILE_ATTRIBUTE_DIRECTORY);
}
