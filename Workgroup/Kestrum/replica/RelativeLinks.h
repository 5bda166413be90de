// Links between documents kept relative to the linking document: "../"
// once per folder of the base below the common folders, then the rest of
// the target. Paths are URL paths below a mount point, "/"-separated.
#pragma once

#include <optional>
#include <string>

namespace kestrum {

// Empty when a common segment is empty ("a//b", leading "/") or the target
// has nothing left after the common folders.
std::optional<std::string> RelativeLinkPath(const std::string& basePath, const std::string& targetPath);

// The link applied below the folder of `newBaseRelativePath`: each leading
// "../" climbs one folder. Empty when it climbs above the top.
std::optional<std::string> ApplyRelativeLink(const std::string& newBaseRelativePath, std::string link);

} // namespace kestrum
