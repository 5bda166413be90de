/*
 * Tests the files picked in a dialog and gathers the documents out of what is dropped. Both checks
 * go through their files in order and stop at the first refusal, so a result holds one index and
 * one alert. For a drop, Take decides whether a path is a folder or a file, and Walk lists a
 * folder and hands its entries back to Take. The two share the sets of walked folders and taken
 * paths and the output list, which last for one CollectDroppedDocuments call.
 */
#include "Plug-ins/Layout/Binderon/BinderonFiles.h"

#include "Platform/Public/FileUtils.h"

#include <algorithm>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <set>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace binderon {

namespace {

std::string NameOf(const std::string& path) { return std::filesystem::path(path).filename().string(); }

} // namespace

ChosenFilesCheck CheckAddedFiles(const std::vector<std::string>& files,
                                 const std::function<bool(const std::string&)>& openInHost)
{
    ChosenFilesCheck check;
    for (size_t i = 0; i < files.size(); ++i) {
        // With an empty openInHost no file counts as open, and each goes through the read test.
        if (openInHost && openInHost(files[i]))
            continue;
        if (!FileUtils::IsReadableRegularFile(files[i])) {
            check.refused = int32_t(i);
            check.alert = NameOf(files[i]) + " can't be added because it is in use or you don't have permission!";
            break;
        }
    }
    return check;
}

ChosenFilesCheck CheckBookFiles(const std::vector<std::string>& files)
{
    ChosenFilesCheck check;
    for (size_t i = 0; i < files.size(); ++i)
        if (!FileUtils::IsReadableRegularFile(files[i])) {
            check.refused = int32_t(i);
            check.alert = "AlreadyOpenStr";
            break;
        }
    return check;
}

std::string AddButtonText(const std::string& selectedPath)
{
    if (selectedPath.empty() || selectedPath.size() > 260)
        return {};
    return FileUtils::IsReadableRegularFile(selectedPath) ? "Add" : "Open";
}

namespace {

void Walk(const std::string& folder, std::set<std::pair<dev_t, ino_t>>& walked, std::set<std::string>& taken,
          std::vector<std::string>& out, const std::function<bool(const std::string&)>& isDocument);

void Take(const std::string& path, std::set<std::pair<dev_t, ino_t>>& walked, std::set<std::string>& taken,
          std::vector<std::string>& out, const std::function<bool(const std::string&)>& isDocument)
{
    struct stat st {};
    // lstat reports the link itself; stat would report its target, and links would pass as files
    // or folders.
    if (::lstat(path.c_str(), &st) != 0 || S_ISLNK(st.st_mode))
        return; // a link is neither followed nor taken
    if (S_ISDIR(st.st_mode)) {
        // Device and inode identify a folder whatever path leads to it. They go in before the
        // walk, so a folder met again inside itself ends there.
        if (walked.insert({st.st_dev, st.st_ino}).second)
            Walk(path, walked, taken, out, isDocument);
        return;
    }
    // The insert comes last, so a path is marked as taken only once the other tests accept it.
    if (S_ISREG(st.st_mode) && FileUtils::IsReadableRegularFile(path) && (!isDocument || isDocument(path)) && taken.insert(path).second)
        out.push_back(path);
}

void Walk(const std::string& folder, std::set<std::pair<dev_t, ino_t>>& walked, std::set<std::string>& taken,
          std::vector<std::string>& out, const std::function<bool(const std::string&)>& isDocument)
{
    // The folder may have been replaced since lstat: O_NOFOLLOW refuses a link and O_DIRECTORY
    // anything but a folder. One that can't be opened adds nothing, and the rest of the drop goes
    // on.
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return;
    // On success the stream owns fd and closedir closes it; only on failure must it be closed
    // here.
    DIR* dir = ::fdopendir(fd);
    if (!dir) {
        ::close(fd);
        return;
    }
    std::vector<std::string> names;
    while (const dirent* e = ::readdir(dir)) {
        const std::string name = e->d_name;
        if (name != "." && name != "..")
            names.push_back(name);
    }
    ::closedir(dir);
    // readdir promises no order. The stream is already closed here, so deep nesting doesn't pile
    // up open descriptors.
    std::sort(names.begin(), names.end());
    for (const std::string& name : names)
        Take((std::filesystem::path(folder) / name).string(), walked, taken, out, isDocument);
}

} // namespace

std::vector<std::string> CollectDroppedDocuments(const std::vector<std::string>& dropped,
                                                 const std::function<bool(const std::string&)>& isDocument)
{
    std::set<std::pair<dev_t, ino_t>> walked;
    std::set<std::string> taken;
    std::vector<std::string> out;
    for (const std::string& path : dropped)
        Take(std::filesystem::path(path).lexically_normal().string(), walked, taken, out, isDocument);
    return out;
}

} // namespace binderon
