// Test support: installs the built web transport component where the binding
// looks for it, below a temporary common-files folder (XDG_DATA_DIRS), once
// per test process.
#pragma once

#include "Workgroup/Kestrum/transport/RavelinWrapper.h"

#include <cstdlib>
#include <filesystem>
#include <string>

namespace kestrum::testing {

inline const std::string& RavelinCommonFolder()
{
    static const struct Folder {
        std::string path;
        Folder()
        {
            path = (std::filesystem::temp_directory_path() / "ravelin-XXXXXX").string();
            if (!mkdtemp(path.data()))
                std::abort();
            setenv("XDG_DATA_DIRS", path.c_str(), 1);
        }
        ~Folder()
        {
            std::error_code ec;
            std::filesystem::remove_all(path, ec);
        }
    } folder;
    return folder.path;
}

// Copies module to the library's place (mode 0755), replacing what is there.
inline std::string InstallRavelin(const std::string& module)
{
    RavelinCommonFolder();
    const std::string path = Ravelin::LibraryPath();
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    // Renamed into place: a loaded library must never be rewritten in place.
    std::filesystem::copy_file(module, path + ".new", std::filesystem::copy_options::overwrite_existing);
    std::filesystem::permissions(path + ".new", std::filesystem::perms(0755));
    std::filesystem::rename(path + ".new", path);
    return path;
}

} // namespace kestrum::testing
