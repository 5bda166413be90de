#include "Workgroup/Kestrum/replica/RelativeLinks.h"

#include <algorithm>

namespace kestrum {

std::optional<std::string> RelativeLinkPath(const std::string& basePath, const std::string& targetPath)
{
    size_t b = 0, t = 0;
    for (;;) {
        const size_t bSlash = basePath.find('/', b);
        const size_t tSlash = targetPath.find('/', t);
        if (bSlash == std::string::npos || tSlash == std::string::npos)
            break;
        if (bSlash == b || tSlash == t)
            return std::nullopt;
        if (basePath.compare(b, bSlash - b, targetPath, t, tSlash - t) != 0)
            break;
        b = bSlash + 1;
        t = tSlash + 1;
    }
    const std::string tail = targetPath.substr(t);
    if (tail.empty())
        return std::nullopt;
    const auto up = std::count(basePath.begin() + static_cast<std::ptrdiff_t>(b), basePath.end(), '/');
    std::string link;
    for (std::ptrdiff_t i = 0; i < up; ++i)
        link += "../";
    return link + tail;
}

std::optional<std::string> ApplyRelativeLink(const std::string& newBaseRelativePath, std::string link)
{
    const size_t last = newBaseRelativePath.rfind('/');
    std::string directory = last == std::string::npos ? std::string() : newBaseRelativePath.substr(0, last);
    for (size_t up = link.find("../"); up != std::string::npos; up = link.find("../")) {
        if (directory.empty())
            return std::nullopt;
        link.erase(up, 3);
        const size_t cut = directory.rfind('/');
        directory.resize(cut == std::string::npos ? 0 : cut);
    }
    if (!directory.empty())
        directory += '/';
    return directory + link;
}

} // namespace kestrum
