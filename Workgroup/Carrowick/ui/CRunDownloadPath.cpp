/*
 * Works out the Windows path a download is saved to from the requested file path, the chosen
 * folder and the URL. An explicit file is answered without looking at the URL; a folder gets
 * subfolders from the part of the URL below the root, then the last segment as the file name. When
 * no path is answered, a filled refusal gives the reason, and an empty one means that no folder
 * was chosen.
 */
#include "Workgroup/Carrowick/ui/CRunDownloadPath.h"

#include "Platform/Win32/Paths.h"
#include "Workgroup/Shared/UrlText.h"

#include <cctype>
#include <vector>

namespace {

// Keeps empty parts and answers at least one: "a//b" gives "a", "" and "b", and an empty text
// gives one empty part. The pop_back in DownloadLocalPath relies on this.
std::vector<std::string> Split(const std::string& text, char separator)
{
    std::vector<std::string> parts;
    size_t start = 0;
    for (;;) {
        size_t at = text.find(separator, start);
        parts.push_back(text.substr(start, at == std::string::npos ? std::string::npos : at - start));
        if (at == std::string::npos)
            return parts;
        start = at + 1;
    }
}

// The URL up to and including the first "/" after "//".
std::string ServerRoot(const std::string& url)
{
    size_t scheme = url.find("//");
    size_t slash = url.find('/', scheme == std::string::npos ? 0 : scheme + 2);
    return slash == std::string::npos ? url + "/" : url.substr(0, slash + 1);
}

// A relative path keeps inside its folder: no "." or ".." component.
bool StaysInside(const std::string& relative)
{
    // Only backslashes split here, so a part with "/" in it is refused; "a/../b" would otherwise
    // pass as a single part.
    for (const std::string& part : Split(relative, '\\'))
        if (part == "." || part == ".." || part.find('/') != std::string::npos)
            return false;
    return true;
}

} // namespace

bool IsAbsoluteWindowsPath(const std::string& path)
{
    // The separator after the colon is required: "C:\a" and "C:/a" are absolute, "C:a" is not.
    if (path.size() >= 3 && std::isalpha(static_cast<unsigned char>(path[0])) && path[1] == ':' &&
        (path[2] == '\\' || path[2] == '/'))
        return true;
    return path.rfind("\\\\", 0) == 0;
}

std::optional<std::string> SafeComponent(const std::string& escapedSegment)
{
    // Unescaping comes first, so that the checks below see the characters that end up in the name
    // and not their escaped form.
    std::string name = UnescapeURL(escapedSegment, false);
    if (name.empty() || name == "." || name == "..")
        return std::nullopt;
    for (char& c : name)
        if (c == '\\' || c == '/' || c == ':')
            c = '_';
    return name;
}

std::optional<std::string> DownloadLocalPath(const DownloadPathRequest& request,
                                             const std::function<std::optional<std::string>()>& chooseFolder,
                                             DownloadPathRefusal& refusal)
{
    refusal = {};
    std::string path;
    bool toFolder = true;
    if (request.hasFilePath && !request.filePath.empty()) {
        path = request.filePath;
        // A separator at the end marks a folder to save into; "C:\d\a.txt" is taken as the file
        // itself.
        toFolder = path.back() == '\\' || path.back() == '/';
        if (path.rfind("\\\\", 0) == 0) {
            refusal = {path, "a network path names no folder on this system"};
            return std::nullopt;
        }
        if (!IsAbsoluteWindowsPath(path)) {
            std::optional<std::string> folder = chooseFolder();
            if (!folder)
                return std::nullopt;
            if (!StaysInside(path)) {
                refusal = {path, "the path leads outside the chosen folder"};
                return std::nullopt;
            }
            // The two are joined with nothing between them, so the folder should bring its own
            // trailing backslash. A second one at the start of the path is dropped: "C:\d\" and
            // "\a.txt" give "C:\d\a.txt".
            if (!folder->empty() && folder->back() == '\\' && path.front() == '\\')
                path.erase(0, 1);
            path = *folder + path;
        }
        path = win32::ResolveDrivePath(path);
    } else {
        std::optional<std::string> folder = chooseFolder();
        if (!folder)
            return std::nullopt;
        path = win32::ResolveDrivePath(*folder); // as a folder joined to a relative "filePath" is
    }
    if (!toFolder)
        return path;
    if (request.hasRootUrl) {
        std::string root = request.rootUrl.empty() ? ServerRoot(request.url) : request.rootUrl;
        if (!root.empty() && root.back() == '/' && request.url.rfind(root, 0) == 0) {
            std::vector<std::string> segments = Split(request.url.substr(root.size()), '/');
            segments.pop_back();  // the file's own name
            for (const std::string& segment : segments) {
                std::optional<std::string> part = SafeComponent(segment);
                if (part)
                    path += *part + "\\";
                // An empty, "." or ".." segment adds no folder.
            }
        }
    }
    size_t slash = request.url.rfind('/');
    // A URL that ends in "/" leaves an empty segment here and is refused below.
    std::optional<std::string> name = SafeComponent(slash == std::string::npos ? request.url
                                                                               : request.url.substr(slash + 1));
    if (!name) {
        refusal = {request.url, "the URL names no file"};
        return std::nullopt;
    }
    return path + *name;
}
