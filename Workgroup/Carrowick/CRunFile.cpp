#include "Workgroup/Carrowick/CRunFile.h"

#include "Platform/Win32/Files.h"
#include "Platform/Win32/Paths.h"
#include "Platform/Win32/Registry.h"
#include "Workgroup/Shared/ShortcutFiles.h"

#include <cstring>
#include <fstream>
#include <vector>

namespace {

constexpr uint32_t kHiddenOrReparse = 0x402;
constexpr const char kOctetStream[] = "application/octet-stream";

std::string Extension(const std::string& name)
{
    size_t dot = name.rfind('.');
    return dot == std::string::npos ? std::string() : name.substr(dot);
}

// Names of the visible entries of folder, in the order the system gives them.
std::vector<std::string> VisibleEntries(const std::string& folder)
{
    std::vector<std::string> names;
    win32::WIN32_FIND_DATAA data;
    std::string pattern = folder;
    if (pattern.empty() || (pattern.back() != '\\' && pattern.back() != '/'))
        pattern += '\\';
    pattern += "*.*";
    win32::HANDLE find = win32::FindFirstFileA(pattern.c_str(), &data);
    if (find == win32::INVALID_HANDLE_VALUE)
        return names;
    do {
        if (std::strcmp(data.cFileName, ".") == 0 || std::strcmp(data.cFileName, "..") == 0)
            continue;
        if (data.dwFileAttributes & kHiddenOrReparse)
            continue;
        names.emplace_back(data.cFileName);
    } while (win32::FindNextFileA(find, &data));
    win32::FindClose(find);
    return names;
}

} // namespace

std::string CRunFileMi::FileName() const
{
    std::string path = GetPath();
    size_t slash = path.rfind('\\');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

uint32_t CRunFileMi::TypeKey(char* buffer, uint32_t size) const
{
    std::string extension = Extension(GetPath());
    if (!extension.empty() && extension.size() + 1 <= size) {
        std::memcpy(buffer, extension.c_str(), extension.size() + 1);
        return static_cast<uint32_t>(extension.size());
    }
    if (size > 0) {
        size_t n = std::min<size_t>(size - 1, sizeof kOctetStream - 1);
        std::memcpy(buffer, kOctetStream, n);
        buffer[n] = 0;
    }
    return sizeof kOctetStream - 1;
}

char* CRunFileMi::GetContent()
{
    if (!m_content) {
        char* loaded = LoadContent();
        if (loaded && !m_content)
            m_content.reset(loaded);
    }
    return m_content.get();
}

uint32_t CRunFileMi::ContentLength()
{
    GetContent();
    return m_contentLength;
}

void CRunFileMi::FreeContent()
{
    m_content.reset();
    m_contentLength = 0;
}

char* CRunFileMi::CopyPath() const
{
    std::string path = GetPath();
    if (path.empty())
        return nullptr;
    char* buffer = new char[win32::MAX_PATH]();
    std::strncpy(buffer, path.c_str(), win32::MAX_PATH - 1);
    return buffer;
}

bool CRunFileMd::IsFile() const
{
    uint32_t attributes = win32::GetFileAttributesA(GetCString());
    return attributes != win32::INVALID_FILE_ATTRIBUTES && !(attributes & win32::FILE_ATTRIBUTE_DIRECTORY) &&
           win32::Access(GetCString(), 0) == 0;
}

bool CRunFileMd::IsFolder() const
{
    uint32_t attributes = win32::GetFileAttributesA(GetCString());
    return attributes != win32::INVALID_FILE_ATTRIBUTES && (attributes & win32::FILE_ATTRIBUTE_DIRECTORY) &&
           win32::Access(GetCString(), 0) == 0;
}

bool CRunFileMd::ResolveShortcut()
{
    std::string path = GetPath();
    if (path.size() < 4 || path.compare(path.size() - 4, 4, ".lnk") != 0)
        return false;
    char target[win32::MAX_PATH] = {};
    if (!plt::ResolveShortcut(path, target))
        return false;
    *static_cast<plt::CFilePath*>(this) = plt::CFilePath(target);
    return true;
}

bool CRunFileMd::IsVisible() const
{
    win32::WIN32_FIND_DATAA data;
    win32::HANDLE find = win32::FindFirstFileA(GetCString(), &data);
    if (find == win32::INVALID_HANDLE_VALUE)
        return false;
    win32::FindClose(find);
    return !(data.dwFileAttributes & win32::FILE_ATTRIBUTE_HIDDEN);
}

std::string CRunFileMd::ContentType() const
{
    std::string extension = Extension(FileName());
    if (!extension.empty()) {
        win32::HKEY key = 0;
        if (win32::RegOpenKeyExA(win32::HKEY_CLASSES_ROOT, extension.c_str(), 0, win32::KEY_READ, &key) ==
            win32::ERROR_SUCCESS) {
            uint8_t value[512] = {};
            uint32_t size = sizeof value - 1;
            uint32_t type = 0;
            win32::LONG result = win32::RegQueryValueExA(key, "Content Type", nullptr, &type, value, &size);
            win32::RegCloseKey(key);
            if (result == win32::ERROR_SUCCESS && value[0] != 0)
                return std::string(reinterpret_cast<char*>(value));
        }
    }
    return "application/binary";
}

char* CRunFileMd::LoadContent()
{
    FreeContent();
    std::ifstream in(win32::ToNativePath(GetPath()), std::ios::binary);
    if (!in)
        return nullptr;
    in.seekg(0, std::ios::end);
    std::streamoff length = in.tellg();
    if (length <= 0 || length >= 0x7FFFFFFF)
        return nullptr;
    in.seekg(0);
    std::unique_ptr<char[]> buffer(new char[static_cast<size_t>(length) + 1]);
    if (!in.read(buffer.get(), length))
        return nullptr;
    buffer[length] = 0;
    m_contentLength = static_cast<uint32_t>(length);
    m_content = std::move(buffer);
    return m_content.get();
}

int32_t CRunFileMd::ChildCount() const
{
    if (!IsFolder())
        return 1;
    return static_cast<int32_t>(VisibleEntries(GetPath()).size());
}

bool CRunFileMd::GetChild(int32_t index, char* name) const
{
    std::vector<std::string> names = VisibleEntries(GetPath());
    name[0] = 0;
    if (index < 0 || static_cast<size_t>(index) >= names.size())
        return false;
    if (names[index].size() >= win32::MAX_PATH)
        return false;
    std::memcpy(name, names[index].c_str(), names[index].size() + 1);
    return true;
}
