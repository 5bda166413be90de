// Any text as a server URL (alone when it names a scheme, else below the one
// mounted collection) mapped to its replica's local path, and any host given
// its replica folder name. A local path stays inside its mount folder: below
// it, every component is a plain name (no ".", "..", separator, drive colon
// or NUL), and the suggested replica folder is one plain name below the root.
#include "Workgroup/Kestrum/replica/CReplicaData.h"

#include "Platform/Win32/Paths.h"
#include "Platform/Win32/TempFolder.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace {

bool PlainName(const std::string& name)
{
    return !name.empty() && name != "." && name != ".." &&
           name.find_first_of(std::string("\\/:\0", 4)) == std::string::npos;
}

// Each component of path below folder is a plain name.
bool Inside(const std::string& path, const std::string& folder)
{
    if (path.size() <= folder.size() + 1 || path.compare(0, folder.size(), folder) != 0 || path[folder.size()] != '\\')
        return false;
    size_t start = folder.size() + 1;
    for (;;) {
        const size_t end = path.find('\\', start);
        if (!PlainName(path.substr(start, end == std::string::npos ? std::string::npos : end - start)))
            return false;
        if (end == std::string::npos)
            return true;
        start = end + 1;
    }
}

struct Setup {
    win32::TempFolder temp;
    std::string mountFolder;
    std::unique_ptr<kestrum::CReplicaData> data;
    Setup()
    {
        setenv("XDG_DATA_HOME", (temp / "data").c_str(), 1);
        std::filesystem::create_directories(temp / "mount");
        mountFolder = win32::ToWindowsPath(temp / "mount");
        data = std::make_unique<kestrum::CReplicaData>();
        if (data->MountCollection("http://dav.example/dav/", mountFolder) != 0)
            std::abort();
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static Setup setup;
    static unsigned runs = 0;
    if (++runs % 512 == 0) { // the folders a mapping makes pile up
        std::error_code ec;
        for (const auto& entry : std::filesystem::directory_iterator(setup.temp / "mount", ec))
            std::filesystem::remove_all(entry.path(), ec);
    }
    const std::string input(reinterpret_cast<const char*>(data), size);
    const std::string url = input.find("://") != std::string::npos ? input : "http://dav.example/dav/" + input;

    std::string folder, localPath, mountUrl, key;
    if (setup.data->MountPointAndPath(url, folder, localPath, mountUrl, key) == 0) {
        if (folder != setup.mountFolder || (localPath != folder && !Inside(localPath, folder)))
            std::abort();
    }

    kestrum::UrlSplit split;
    std::string name;
    if (kestrum::SplitURL(url, split) && kestrum::FolderNameFromHost(split.host, name) && !PlainName(name))
        std::abort();
    std::string suggested, root;
    if (setup.data->SuggestMountPoint(url, suggested, mountUrl) == 0 &&
        (setup.data->MountPoints().GetRoot(root) != 0 || !Inside(suggested, root) ||
         suggested.find('\\', root.size() + 1) != std::string::npos))
        std::abort();
    return 0;
}
