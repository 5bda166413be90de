// The user's mount points: server collection URLs tied to local replica
// folders, and the root under which new replica folders are made. They live
// in the options file; each folder is reached through a shortcut, named
// after the mount point's id, in the per-user Workflow folder.
//
// Every operation first reloads the list when the options file or a shortcut
// changed, so changes of another process are picked up. A shortcut file that
// is gone drops its mount point; one whose folder is only unreachable for
// now keeps it, with the folder the shortcut names. Results are Kestrum
// result codes. Paths are in the Windows form.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace kestrum {

inline constexpr size_t kMaxMountNameLength = 200;
inline constexpr int kMaxMountIds = 10000;
inline constexpr int kMaxUrlsPerMountPoint = 10000;

class MountPoint {
public:
    virtual ~MountPoint() = default;
    std::vector<std::string> urls; // in matching form; never empty while the mount point exists
    std::string name;
    std::string user;
    std::string folder;
    std::string id;
};

class CMountPointList {
public:
    // `cacheFlag`, when given, is cleared on every reload.
    explicit CMountPointList(bool* cacheFlag = nullptr);
    CMountPointList(const CMountPointList&) = delete;
    CMountPointList& operator=(const CMountPointList&) = delete;

    // 0 with the length of the matching mount URL and its folder; 16 when no
    // mount point covers the URL; -6666 for an empty URL.
    [[nodiscard]] int32_t FindForURL(const std::string& url, size_t& mountUrlLength, std::string& folder);
    // 0 with the URL of the local path, the length of its mount URL and the folder; 16.
    [[nodiscard]] int32_t MatchLocalPath(const std::string& path, std::string& url, size_t& mountUrlLength,
                                         std::string& folder);
    [[nodiscard]] int32_t Mount(const std::string& url, const std::string& folder);
    [[nodiscard]] int32_t MountNamed(const std::string& url, const std::string& name);
    [[nodiscard]] int32_t Unmount(const std::string& url);
    [[nodiscard]] int32_t NameMountPoint(const std::string& name, const std::string& folder);
    [[nodiscard]] int32_t Forget(const std::string& name);
    [[nodiscard]] int32_t GetRoot(std::string& folder);
    [[nodiscard]] int32_t SetRoot(const std::string& folder);
    // Null past the end.
    const MountPoint* GetMountPoint(int index);
    int GetCount();

    // A URL with a trailing "/" and its escapes decoded except "%2F"; false
    // for an empty URL.
    static bool MatchingForm(const std::string& url, std::string& form);

private:
    void Load();
    bool Unchanged();
    [[nodiscard]] int32_t Save();
    bool WriteOptions();
    void RememberOptionsFile();
    int32_t AddURL(const std::string& url, const std::string& folder, const std::string* id);
    int32_t CreateMountPoint(const std::string& folder, const std::string& url, const std::string* id);
    void Remove(const MountPoint* point);
    MountPoint* FindById(const std::string& id);
    MountPoint* FindByName(const std::string& name);
    MountPoint* FindByFolder(const std::string& folder);
    std::string LinkPath(const std::string& name) const;

    std::vector<std::unique_ptr<MountPoint>> m_points;
    bool m_loaded = false;
    bool m_cacheValid = false;
    std::string m_cachedUrl;
    size_t m_cachedLength = 0;
    std::string m_cachedFolder;
    std::string m_rootLink;
    bool m_loading = false;
    bool m_optionsKnown = false;
    uint64_t m_optionsSize = 0;
    uint64_t m_optionsTime = 0;
    bool* m_cacheFlag;
};

} // namespace kestrum
