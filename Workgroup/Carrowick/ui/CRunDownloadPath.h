// The local path of a download from the request's "url", "filePath" and
// "rootUrl" and the chosen folder. Every server segment becomes one local
// component: a segment that decodes to "." or ".." or holds a separator
// can never reach outside the folder it is written into.
#pragma once

#include <functional>
#include <optional>
#include <string>

struct DownloadPathRequest {
    std::string url;        // decoded "url"
    bool hasFilePath = false;
    std::string filePath;   // decoded "filePath" (Windows form)
    bool hasRootUrl = false;
    std::string rootUrl;    // "rootUrl" as written
};

// Why no path came out: the path or URL refused and the reason; both empty
// when the folder choice was cancelled.
struct DownloadPathRefusal {
    std::string subject;
    std::string reason;
};

// True for "X:\..." (or "X:/...") and "\\server\..." paths; a path that begins with a
// single "\" is relative to the chosen folder.
bool IsAbsoluteWindowsPath(const std::string& path);

// The unescaped segment as one safe component: separators become "_", and
// "." or ".." (or nothing) has no safe form (nullopt).
std::optional<std::string> SafeComponent(const std::string& escapedSegment);

// The local path, or nullopt when the folder choice was cancelled or the
// names give no path inside the folder; `refusal` then says why. chooseFolder is asked at most once and answers a
// folder ending in "\" or nullopt for Cancel. A drive path comes back with
// "." and ".." resolved, never above its drive's root; a network path
// ("\\server\share") names nothing on this system and is refused.
std::optional<std::string> DownloadLocalPath(const DownloadPathRequest& request,
                                             const std::function<std::optional<std::string>()>& chooseFolder,
                                             DownloadPathRefusal& refusal);
