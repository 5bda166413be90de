/*
 * Keeps the list of mount points in memory and in step with the options file and the shortcut
 * files. Public operations start with Load, which returns at once when Unchanged finds the same
 * file stamp and no shortcut missing, and otherwise rebuilds m_points. Both loading and mounting
 * pass through AddURL, which keeps mount URLs and folders from nesting. Changes are made in memory
 * and on the shortcuts first, and Save then writes the whole list back. Any change to m_points or
 * its URLs must clear m_cacheValid, or FindForURL could answer from a stale entry.
 */
#include "Workgroup/Kestrum/replica/CMountPointList.h"

#include "Workgroup/Kestrum/broker/KestrumResult.h"
#include "Workgroup/Kestrum/http/NoCaseStringMap.h"
#include "Workgroup/Kestrum/settings/OptionsFile.h"
#include "Workgroup/Kestrum/settings/SpecialFolders.h"

#include "Platform/Win32/FileAttributesEx.h"
#include "Platform/Win32/Shortcuts.h"
#include "Workgroup/Shared/CFilePath.h"
#include "Workgroup/Shared/ShortcutFiles.h"
#include "Workgroup/Shared/UrlText.h"

#include <algorithm>
#include <cstdio>

namespace kestrum {
namespace {

constexpr const char* kUrlKey = "MountPointURL_";
constexpr const char* kNameKey = "MountPointName_";
constexpr const char* kUserKey = "MountPointUser_";
constexpr const char* kParameterKey = "MountPointParameter_";
constexpr const char* kRootKey = "MountPointParameter_Root";
// The underscore right after "MountPoint" keeps this prefix from matching "MountPointURL_" and the
// other current keys.
constexpr const char* kOldMountKey = "MountPoint_";
constexpr const char* kOldRootKey = "Mount-Point-Root";
constexpr const char* kDefaultRootLink = "root";

bool StartsWithNoCase(std::string_view text, std::string_view prefix)
{
    return text.size() >= prefix.size() && NoCaseEqual(text.substr(0, prefix.size()), prefix);
}

// The id of a key: the text after its first "_" up to the next "_".
std::string KeyId(std::string_view key)
{
    // "MountPointURL_mp0_0001" gives "mp0", and "MountPointName_mp0" gives "mp0" as well because
    // no second "_" follows. An id must therefore contain no "_" itself.
    const size_t first = key.find('_');
    if (first == std::string_view::npos)
        return {};
    const size_t next = key.find('_', first + 1);
    return std::string(key.substr(first + 1, next == std::string_view::npos ? std::string_view::npos
                                                                            : next - first - 1));
}

enum class Link { Resolved, Unreachable, Missing };

// Where a shortcut leads. A link file whose target cannot be found now still
// names its folder: the folder may be back later.
Link FollowLink(const std::string& linkPath, std::string& target)
{
    char resolved[plt::kPathBufferSize] = {};
    if (plt::ResolveShortcut(linkPath, resolved)) {
        target = resolved;
        return Link::Resolved;
    }
    std::string stored, description;
    // The path is passed around without its extension, so ".lnk" is added here to read the file
    // directly.
    if (win32::ReadShellLink((linkPath + ".lnk").c_str(), &stored, &description) == win32::S_OK && !stored.empty()) {
        target = stored;
        return Link::Unreachable;
    }
    return Link::Missing;
}

bool SameFolder(const std::string& a, const std::string& b)
{
    return IsSamePathText(a, b);
}

// True when `inner` lies strictly below the existing folder `outer`.
bool Inside(const std::string& inner, const std::string& outer)
{
    std::string rest;
    return GetRelativePathText(outer, inner, rest) && !rest.empty();
}

bool EnsureFolder(const std::string& folder)
{
    plt::CFilePath path(folder);
    if (!path.Exists())
        path.CreateDirectories();
    // Existence is what counts here, whether the folder was there before or has just been made.
    return path.Exists();
}

} // namespace

CMountPointList::CMountPointList(bool* cacheFlag) : m_cacheFlag(cacheFlag)
{
    Load();
}

bool CMountPointList::MatchingForm(const std::string& url, std::string& form)
{
    if (url.empty())
        return false;
    form = UnescapeURL(url.back() == '/' ? url : url + "/", true);
    return true;
}

std::string CMountPointList::LinkPath(const std::string& name) const
{
    std::string folder;
    if (!GetWorkflowFolder(folder))
        return {};
    plt::CFilePath path(folder);
    path.AppendPath(name);
    return path.GetPath();
}

void CMountPointList::RememberOptionsFile()
{
    // Stays false when the file cannot be examined. Unchanged then reports a change, so each
    // operation reloads until the file exists.
    m_optionsKnown = false;
    std::string path;
    win32::WIN32_FILE_ATTRIBUTE_DATA entry;
    if (!GetOptionsFilePath(path) || !win32::GetFileAttributesExA(path.c_str(), win32::GetFileExInfoStandard, &entry))
        return;
    m_optionsKnown = true;
    m_optionsSize = (static_cast<uint64_t>(entry.nFileSizeHigh) << 32) | entry.nFileSizeLow;
    m_optionsTime = win32::FileTimeToUInt64(entry.ftLastWriteTime);
}

bool CMountPointList::Unchanged()
{
    if (!m_loaded || !m_optionsKnown)
        return false;
    // The old stamp is set aside because RememberOptionsFile overwrites the members it is compared
    // with.
    const uint64_t size = m_optionsSize, time = m_optionsTime;
    RememberOptionsFile();
    if (!m_optionsKnown || size != m_optionsSize || time != m_optionsTime)
        return false;
    std::string target;
    for (const auto& point : m_points) {
        // Deleting a shortcut leaves the options file as it was, so the stamp alone would miss it.
        // The reload that follows finds the link missing and drops the entry.
        if (FollowLink(LinkPath(point->id), target) == Link::Missing) {
            plt::DeleteShortcut(LinkPath(point->id));
            return false;
        }
    }
    if (!m_rootLink.empty() && FollowLink(LinkPath(m_rootLink), target) == Link::Missing) {
        plt::DeleteShortcut(LinkPath(m_rootLink));
        return false;
    }
    return true;
}

void CMountPointList::Load()
{
    // m_loading stops recursion: converting old keys below calls Mount and SetRoot, which call
    // Load again.
    if (m_loading || Unchanged())
        return;
    m_loaded = false;
    m_cacheValid = false;
    if (m_cacheFlag)
        *m_cacheFlag = false;
    m_points.clear();
    m_rootLink.clear();
    // The stamp is taken before the file is read. A write that falls between the two then differs
    // from the stamp and causes another reload, instead of going unnoticed.
    RememberOptionsFile();
    NoCaseStringMap options;
    if (!LoadOptions(options))
        return;

    m_loading = true;
    bool rewrite = false;
    std::string target;
    for (const auto& [key, value] : options) {
        if (!StartsWithNoCase(key, kUrlKey))
            continue;
        const std::string id = KeyId(key);
        if (id.empty() || value.empty()) {
            rewrite = true;
            continue;
        }
        std::string folder;
        // Further URLs of an id take the folder found for its first one, so the shortcut is
        // followed once per mount point.
        if (const MountPoint* point = FindById(id)) {
            folder = point->folder;
        } else if (FollowLink(LinkPath(id), target) != Link::Missing) {
            folder = target;
        } else {
            plt::DeleteShortcut(LinkPath(id));
            rewrite = true;
            continue;
        }
        // A refused entry is left out of the list, and the rewrite at the end removes it from the
        // file too.
        if (AddURL(value, folder, &id) != kOK)
            rewrite = true;
    }
    // Names and users need a pass of their own after the URLs, since their lines can come first in
    // the map while the mount point they belong to does not exist yet.
    for (const auto& [key, value] : options) {
        const bool isName = StartsWithNoCase(key, kNameKey);
        if (!isName && !StartsWithNoCase(key, kUserKey))
            continue;
        const std::string id = KeyId(key);
        MountPoint* point = id.empty() || value.empty() ? nullptr : FindById(id);
        if (!point) {
            rewrite = true;
            continue;
        }
        (isName ? point->name : point->user) = value;
    }
    for (const auto& [key, value] : options) {
        if (!StartsWithNoCase(key, kRootKey))
            continue;
        rewrite |= KeyId(key).empty() || value.empty();
        if (KeyId(key).empty() || value.empty())
            break;
        // Stricter than for mount points: a root that is only unreachable is dropped too, because
        // new folders have to be made in it.
        if (FollowLink(LinkPath(value), target) == Link::Resolved && plt::CFilePath(target).Exists()) {
            m_rootLink = value;
        } else {
            plt::DeleteShortcut(LinkPath(value));
            rewrite = true;
        }
        break;
    }
    for (const auto& [key, value] : options) {
        if (!StartsWithNoCase(key, kOldMountKey))
            continue;
        rewrite = true;
        const std::string id = KeyId(key);
        // The old shortcut is replaced: Mount picks a new id and creates a shortcut for it. While
        // m_loading is set, its Save reports success without writing, so the file is written just
        // once, at the end.
        if (!id.empty() && !value.empty() && FollowLink(LinkPath(id), target) == Link::Resolved) {
            plt::DeleteShortcut(LinkPath(id));
            (void)Mount(value, target);
        }
    }
    std::string oldRoot;
    if (options.Get(kOldRootKey, oldRoot)) {
        rewrite = true;
        if (m_rootLink.empty() && !oldRoot.empty())
            (void)SetRoot(oldRoot);
    }
    // Must be cleared before WriteOptions, which does nothing while loading.
    m_loading = false;
    m_loaded = true;
    if (rewrite)
        WriteOptions();
}

bool CMountPointList::WriteOptions()
{
    if (m_loading)
        return true;
    // The file is read afresh, so that settings other than the mount point keys are kept. Without
    // a successful read nothing is written.
    NoCaseStringMap options;
    if (!LoadOptions(options))
        return false;
    // Our keys as read are emptied, so that writing the map removes their lines.
    std::vector<std::string> stale;
    // The keys are collected first, so that the map is not changed while it is being walked.
    for (const auto& [key, value] : options)
        for (const char* prefix : {kOldRootKey, kOldMountKey, kNameKey, kUserKey, kUrlKey, kParameterKey})
            if (StartsWithNoCase(key, prefix))
                stale.push_back(key);
    for (const std::string& key : stale)
        options.Set(key, "");
    if (!m_rootLink.empty())
        options.Set(kRootKey, m_rootLink);
    for (const auto& point : m_points) {
        if (point->id.empty() || point->urls.empty())
            continue;
        const int count = std::min<int>(static_cast<int>(point->urls.size()), kMaxUrlsPerMountPoint);
        for (int i = 0; i < count; ++i) {
            char index[12];
            // Four digits cover the highest index, 9999, and zero padding makes text order equal
            // number order: "0002" sorts before "0010".
            std::snprintf(index, sizeof index, "%04d", i);
            options.Set(kUrlKey + point->id + "_" + index, point->urls[i]);
        }
        options.Set(kNameKey + point->id, point->name);
        if (!point->user.empty())
            options.Set(kUserKey + point->id, point->user);
    }
    if (!SetOptions(options))
        return false;
    // Takes over the stamp of our own write, which would otherwise look like a change by another
    // process.
    RememberOptionsFile();
    return true;
}

int32_t CMountPointList::Save()
{
    if (WriteOptions())
        return kOK;
    // Makes Unchanged return false, so that Load really reads the file again.
    m_loaded = false;
    Load(); // the change that could not be written is lost
    return kDatabaseFailure;
}

MountPoint* CMountPointList::FindById(const std::string& id)
{
    for (const auto& point : m_points)
        if (NoCaseEqual(point->id, id))
            return point.get();
    return nullptr;
}

MountPoint* CMountPointList::FindByName(const std::string& name)
{
    // Names are compared with case, unlike ids.
    for (const auto& point : m_points)
        if (point->name == name)
            return point.get();
    return nullptr;
}

MountPoint* CMountPointList::FindByFolder(const std::string& folder)
{
    for (const auto& point : m_points)
        if (SameFolder(point->folder, folder))
            return point.get();
    return nullptr;
}

void CMountPointList::Remove(const MountPoint* point)
{
    auto it = std::find_if(m_points.begin(), m_points.end(), [&](const auto& p) { return p.get() == point; });
    if (it == m_points.end())
        return;
    // The id is read before the erase, which destroys the mount point. Pointers to it are dangling
    // afterwards, and the caller still has to save.
    plt::DeleteShortcut(LinkPath((*it)->id));
    m_points.erase(it);
    m_cacheValid = false;
}

// Adds a URL in one of three ways: it joins the mount point already at the folder, moves there
// from another one, or starts a new mount point. `id` is given only while loading, when the
// shortcut already exists; null means a new mount.
int32_t CMountPointList::AddURL(const std::string& rawUrl, const std::string& folder, const std::string* id)
{
    std::string url;
    if (!MatchingForm(rawUrl, url))
        return kIllegalURL;
    // While loading, a refused entry also loses its shortcut, so that no link is left without an
    // entry.
    auto refuse = [&](int32_t code) {
        if (id)
            plt::DeleteShortcut(LinkPath(*id));
        return code;
    };
    MountPoint* atFolder = nullptr;
    // Stopping at an equal folder is enough: accepted folders do not nest, so this one cannot lie
    // inside or around another.
    for (const auto& point : m_points) {
        if (SameFolder(point->folder, folder)) {
            atFolder = point.get();
            break;
        }
        if (Inside(folder, point->folder))
            return refuse(kCannotMountChild);
        if (Inside(point->folder, folder))
            return refuse(kCannotMountParent);
    }
    MountPoint* owner = nullptr;
    for (const auto& point : m_points) {
        for (const std::string& u : point->urls) {
            if (u == url) {
                owner = point.get();
                break;
            }
            if (url.starts_with(u))
                return refuse(kCannotMountChild);
            if (u.starts_with(url))
                return refuse(kCannotMountParent);
        }
        if (owner)
            break;
    }
    // When two stored ids lead to one folder, the second one's URLs join the first mount point.
    // The code returned here then makes Load rewrite the file without the second id.
    auto checkId = [&](const MountPoint* point) {
        return id && !NoCaseEqual(*id, point->id) ? refuse(kMountPointsDiffer) : kOK;
    };
    if (owner && owner == atFolder)
        return checkId(owner);
    if (owner) {
        // The URL moves to another folder, and a mount point left without URLs goes away. atFolder
        // stays valid, because m_points holds pointers and erasing one does not move the other
        // objects.
        owner->urls.erase(std::find(owner->urls.begin(), owner->urls.end(), url));
        if (owner->urls.empty())
            Remove(owner);
        m_cacheValid = false;
    }
    if (atFolder) {
        atFolder->urls.push_back(url);
        m_cacheValid = false;
        return checkId(atFolder);
    }
    return CreateMountPoint(folder, url, id);
}

int32_t CMountPointList::CreateMountPoint(const std::string& folder, const std::string& url, const std::string* id)
{
    std::string newId;
    if (id) {
        newId = *id;
    } else {
        if (!EnsureFolder(folder))
            return kDiskFailure;
        // Takes the lowest free number, so the id of a removed mount point is used again. Names
        // are checked as well because the id also becomes the new name: if mp3 was renamed "mp0",
        // the candidate "mp0" is skipped.
        for (int n = 0; n < kMaxMountIds && newId.empty(); ++n) {
            const std::string candidate = "mp" + std::to_string(n);
            if (!NoCaseEqual(candidate, m_rootLink) && !FindById(candidate) && !FindByName(candidate))
                newId = candidate;
        }
        if (newId.empty())
            return -1; // every id is taken
        // Created before the list is touched, so a failure adds no mount point.
        if (!plt::CreateShortcut(LinkPath(newId), folder))
            return kDiskFailure;
    }
    auto point = std::make_unique<MountPoint>();
    point->urls.push_back(url);
    point->id = newId;
    point->name = newId;
    point->folder = folder;
    m_points.push_back(std::move(point));
    m_cacheValid = false;
    return kOK;
}

int32_t CMountPointList::FindForURL(const std::string& rawUrl, size_t& mountUrlLength, std::string& folder)
{
    Load();
    std::string url;
    if (!MatchingForm(rawUrl, url))
        return kIllegalURL;
    // One lookup is remembered, which serves repeated queries for the same URL.
    if (m_cacheValid && url == m_cachedUrl) {
        mountUrlLength = m_cachedLength;
        folder = m_cachedFolder;
        return kOK;
    }
    for (const auto& point : m_points) {
        for (const std::string& u : point->urls) {
            if (url.starts_with(u)) {
                m_cachedUrl = url;
                m_cachedLength = u.size();
                m_cachedFolder = point->folder;
                m_cacheValid = true;
                mountUrlLength = u.size();
                folder = point->folder;
                return kOK;
            }
        }
    }
    return kNoMountPoint;
}

int32_t CMountPointList::MatchLocalPath(const std::string& path, std::string& url, size_t& mountUrlLength,
                                        std::string& folder)
{
    Load();
    for (const auto& point : m_points) {
        std::string rest;
        // A folder with several URLs is answered with its first one. front() relies on the rule
        // that a mount point has at least one URL.
        if (SameFolder(point->folder, path))
            url = point->urls.front();
        else if (GetRelativePathText(point->folder, path, rest))
            url = point->urls.front() + LocalPathToURLPath(rest);
        else
            continue;
        mountUrlLength = point->urls.front().size();
        folder = point->folder;
        return kOK;
    }
    return kNoMountPoint;
}

int32_t CMountPointList::Mount(const std::string& url, const std::string& folder)
{
    Load();
    const int32_t rc = AddURL(url, folder, nullptr);
    return rc == kOK ? Save() : rc;
}

int32_t CMountPointList::MountNamed(const std::string& url, const std::string& name)
{
    Load();
    std::string form;
    if (!MatchingForm(url, form))
        return kIllegalURL;
    if (name.size() > kMaxMountNameLength)
        return kIllegalMountName;
    const MountPoint* point = FindByName(name);
    if (!point)
        return kNoMountPoint;
    // Copied because Mount may reload the list, which would destroy the mount point and its
    // string.
    const std::string folder = point->folder;
    return Mount(url, folder);
}

int32_t CMountPointList::Unmount(const std::string& rawUrl)
{
    Load();
    std::string url;
    if (!MatchingForm(rawUrl, url))
        return kIllegalURL;
    for (const auto& point : m_points) {
        for (auto it = point->urls.begin(); it != point->urls.end(); ++it) {
            if (*it != url && !url.starts_with(*it) && !it->starts_with(url))
                continue;
            // The URL lies above or below a mount URL. As mount URLs do not nest, no equal one can
            // follow, so the search ends here.
            if (*it != url)
                return kNoMountPoint;
            point->urls.erase(it);
            // Remove destroys the mount point being walked, so the loops must be left right after
            // it.
            if (point->urls.empty())
                Remove(point.get());
            m_cacheValid = false;
            return Save();
        }
    }
    return kNoMountPoint;
}

int32_t CMountPointList::NameMountPoint(const std::string& name, const std::string& folder)
{
    Load();
    if (name.size() > kMaxMountNameLength)
        return kIllegalMountName;
    MountPoint* point = FindByFolder(folder);
    if (!point)
        return kNoMountPoint;
    const MountPoint* named = FindByName(name);
    if (named && named != point)
        return kMountPointsDiffer;
    // The name is already in place, so nothing is written.
    if (named == point)
        return kOK;
    point->name = name;
    return Save();
}

int32_t CMountPointList::Forget(const std::string& name)
{
    Load();
    if (name.size() > kMaxMountNameLength)
        return kIllegalMountName;
    const MountPoint* point = FindByName(name);
    if (!point)
        return kNoMountPoint;
    Remove(point);
    return Save();
}

int32_t CMountPointList::GetRoot(std::string& folder)
{
    Load();
    if (m_rootLink.empty())
        return kNoMountPointRoot;
    std::string target;
    // Checked on every call, since Load does not notice a root folder that has gone while its
    // shortcut remains. The setting is then dropped, and the answer is the same whether or not the
    // save succeeds.
    if (FollowLink(LinkPath(m_rootLink), target) == Link::Resolved && plt::CFilePath(target).Exists()) {
        folder = target;
        return kOK;
    }
    plt::DeleteShortcut(LinkPath(m_rootLink));
    m_rootLink.clear();
    (void)Save();
    return kNoMountPointRoot;
}

int32_t CMountPointList::SetRoot(const std::string& folder)
{
    Load();
    if (!EnsureFolder(folder))
        return kDiskFailure;
    // An existing link name is kept, so a new root reuses the same shortcut name and options
    // value.
    if (m_rootLink.empty())
        m_rootLink = kDefaultRootLink;
    if (!plt::CreateShortcut(LinkPath(m_rootLink), folder))
        return kDiskFailure;
    return Save();
}

// The pointer belongs to the list and lasts only until a later call reloads it or removes the
// mount point.
const MountPoint* CMountPointList::GetMountPoint(int index)
{
    Load();
    return index >= 0 && index < static_cast<int>(m_points.size()) ? m_points[index].get() : nullptr;
}

int CMountPointList::GetCount()
{
    Load();
    return static_cast<int>(m_points.size());
}

} // namespace kestrum
