// A download request's names from a workflow file and a folder choice, as
// lines: the decoded "url", the decoded "filePath" ("-" for none), the
// "rootUrl" ("-" for none) and the folder chosen ("-" for Cancel). The local
// path stays inside its folder (the chosen one, or the one an absolute
// "filePath" names): below it no component is "." or "..", and what comes
// from the server holds no separator. The folder is asked for at most once.
#include "Workgroup/Carrowick/ui/CRunDownloadPath.h"

#include "Platform/Win32/Paths.h"

#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

namespace {

std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    size_t start = 0;
    for (int i = 0; i < 3; ++i) {
        const size_t end = text.find('\n', start);
        if (end == std::string::npos)
            break;
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    lines.push_back(text.substr(start));
    lines.resize(4, "-");
    return lines;
}

// Components of path after its first `from` characters: none is "." or
// "..", and with serverName the last (the file's own name) holds no ":".
bool StaysInside(const std::string& path, size_t from, bool serverName)
{
    size_t start = from;
    for (;;) {
        const size_t end = path.find('\\', start);
        const std::string part = path.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (part == "." || part == ".." || part.find('/') != std::string::npos)
            return false;
        if (end == std::string::npos)
            return !part.empty() && (!serverName || part.find(':') == std::string::npos);
        start = end + 1;
    }
}

// A "filePath" ending in either separator names a folder.
bool EndsInSeparator(const std::string& path) { return !path.empty() && (path.back() == '\\' || path.back() == '/'); }

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::vector<std::string> lines = Lines(std::string(reinterpret_cast<const char*>(data), size));
    DownloadPathRequest request;
    request.url = lines[0];
    request.hasFilePath = lines[1] != "-";
    request.filePath = request.hasFilePath ? lines[1] : std::string();
    request.hasRootUrl = lines[2] != "-";
    request.rootUrl = request.hasRootUrl ? lines[2] : std::string();
    const std::optional<std::string> chosen =
        lines[3] == "-" ? std::nullopt : std::optional<std::string>(lines[3] + "\\");
    int asked = 0;
    DownloadPathRefusal refusal;
    const std::optional<std::string> path = DownloadLocalPath(
        request,
        [&] {
            ++asked;
            return chosen;
        },
        refusal);
    if (asked > 1)
        std::abort();
    if (!path)
        return 0;
    const bool absolute = request.hasFilePath && IsAbsoluteWindowsPath(request.filePath);
    std::string folder;
    if (absolute) {
        // The file's own path, or the folder it names with the server's names below it.
        const std::string resolved = win32::ResolveDrivePath(request.filePath);
        if (!EndsInSeparator(request.filePath))
            return *path == resolved ? 0 : (std::abort(), 0);
        folder = resolved;
    } else {
        if (!chosen || asked != 1)
            std::abort();
        folder = win32::ResolveDrivePath(*chosen);
    }
    // A "filePath" not ending in a separator names the file itself; else the name is the server's.
    const bool serverName = !request.hasFilePath || request.filePath.empty() || EndsInSeparator(request.filePath);
    if (path->compare(0, folder.size(), folder) != 0 || !StaysInside(*path, folder.size(), serverName))
        std::abort();
    return 0;
}
