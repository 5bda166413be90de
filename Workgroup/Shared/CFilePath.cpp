/*
 * Implements path operations on one stored string, most of them by passing it to the Win32 layer.
 * Comparing and copying out the path work on the text alone, while appending first asks the file
 * system what the path names. AppendPath, MoveTo and AppendUniquePath change the stored path, so
 * later calls on the object act on the new place.
 */
#include "Workgroup/Shared/CFilePath.h"

#include "Platform/Win32/Files.h"
#include "Platform/Win32/Shell.h"
#include "Workgroup/Shared/NoCaseText.h"

#include <cstring>

namespace plt {

namespace {

std::string WithoutTrailingBackslash(std::string path)
{
    // Takes off one backslash at most, so "C:\a\" equals "C:\a" but "C:\a\\" does not.
    if (!path.empty() && path.back() == '\\')
        path.pop_back();
    return path;
}

} // namespace

bool CFilePath::GetPathBuffer(char* buffer) const
{
    if (!buffer)
        return false;
    // The terminator counts: 259 characters fit, 260 do not.
    if (m_path.size() + 1 > kPathBufferSize) {
        buffer[0] = '\0';
        return false;
    }
    std::memcpy(buffer, m_path.c_str(), m_path.size() + 1);
    return true;
}

bool CFilePath::IsSamePath(const IFilePath& other) const
{
    return EqualNoCase(WithoutTrailingBackslash(m_path), WithoutTrailingBackslash(other.GetPath()));
}

bool CFilePath::GetRelativePath(const std::string& full, std::string& relative) const
{
    // Cleared before full is read, so the two arguments must be different strings.
    relative.clear();
    if (!Exists())
        return false;
    std::string folder = m_path;
    // The closing backslash makes the match end at a folder boundary; without it "C:\a" would also
    // claim "C:\ab\x.txt".
    if (folder.empty() || folder.back() != '\\')
        folder += '\\';
    if (FindNoCase(full, folder) != 0)
        return false;
    relative = full.substr(folder.size());
    return true;
}

void CFilePath::AppendPath(const std::string& component)
{
    // A path that does not exist yet has invalid attributes and passes, so paths can be built
    // before their folders are made.
    uint32_t attributes = win32::GetFileAttributesA(m_path.c_str());
    if (!m_path.empty() && attributes != win32::INVALID_FILE_ATTRIBUTES &&
        !(attributes & win32::FILE_ATTRIBUTE_DIRECTORY))
        throw gen::CError(gen::kErrorPathIsFile, "CFilePath::AppendPath(), is a file");
    if (m_path.empty() || m_path.back() != '\\')
        m_path += '\\';
    m_path += component;
}

bool CFilePath::Exists() const { return !m_path.empty() && win32::Access(m_path.c_str(), 0) == 0; }

bool CFilePath::SetReadOnly(bool readOnly)
{
    uint32_t attributes = win32::GetFileAttributesA(m_path.c_str());
    if (attributes == win32::INVALID_FILE_ATTRIBUTES)
        return false;
    if (readOnly)
        attributes |= win32::FILE_ATTRIBUTE_READONLY;
    else
        attributes &= ~win32::FILE_ATTRIBUTE_READONLY;
    win32::SetFileAttributesA(m_path.c_str(), attributes);
    return true;
}

bool CFilePath::CopyTo(const IFilePath& target) const
{
    return win32::CopyFileA(m_path.c_str(), target.GetCString(), false);
}

void CFilePath::MoveTo(const IFilePath& target)
{
    std::string to = target.GetPath();
    // The stored path changes only after the move succeeds. System error 5 is thrown as -5; the
    // fixed code serves only when the last error is 0.
    if (!win32::MoveFileA(m_path.c_str(), to.c_str()))
        throw gen::CError(gen::SystemErrorCode(win32::GetLastError(), gen::kErrorPathIsFile), "CFilePath::MoveTo failed");
    m_path = std::move(to);
}

bool CFilePath::Delete() { return win32::DeleteFileA(m_path.c_str()); }

bool CFilePath::CreateDirectories()
{
    if (m_path.empty())
        return false;
    // For "C:\a\b" this tries "C:" and "C:\a", then the whole path below. Results are ignored here
    // because a parent that already exists is no failure; a leading backslash would give an empty
    // name and is skipped.
    for (size_t pos = m_path.find('\\'); pos != std::string::npos; pos = m_path.find('\\', pos + 1))
        if (pos > 0)
            win32::CreateDirectoryA(m_path.substr(0, pos).c_str());
    return win32::CreateDirectoryA(m_path.c_str());
}

uint32_t CFilePath::OpenFileInApp()
{
    if (m_path.empty())
        return 0;
    uint32_t result = win32::ShellExecuteA(0, "open", m_path.c_str(), nullptr, nullptr, win32::SW_SHOWNORMAL);
    if (result < 32)
        throw gen::CError(gen::kErrorPathIsFile, "CFilePath::OpenFileInApp failed");
    return result;
}

void CFilePath::AppendUniquePath(const std::string& component)
{
    AppendPath(component);
    // Numbers are added to this saved text, giving x1 and then x2; adding to m_path itself would
    // give x12. Nothing is created, so the name is free only as of the last check.
    const std::string base = m_path;
    for (unsigned n = 1; Exists(); ++n)
        m_path = base + std::to_string(n);
}

} // namespace plt
