// Upload selection: the chosen local files and folders as a tree, checked
// against the request's limits while they are added, then walked twice:
// once to check every item against the server and settle conflicts, once
// to queue an upload or make-collection command per item.
#pragma once

#include "Workgroup/Carrowick/CRunCommandStatus.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CRunFileTree {
public:
    struct Node {
        Node* parent = nullptr;
        std::vector<std::unique_ptr<Node>> children;  // in the order appended
        std::string localPath;  // Windows form, at most 259 characters
        CRunCommandStatus* status = nullptr;  // attached by the walk, not owned
        bool isFolder = false;
        uint64_t size = 0;
    };

    Node& Root() { return m_root; }
    const Node& Root() const { return m_root; }
    // The child of parent with a path equal to path as a file path, or null.
    static Node* FindChild(Node& parent, const std::string& path);
    // Appends a copy of the subtree under the root.
    void AppendCopy(const Node& subtree);
    size_t CountNodes() const;

private:
    Node m_root;
};

// Add-file exceptions. kLinkRefused has no alert: the path it refuses
// resolves, through a symbolic link, to a place outside its drive (or to
// nothing), and a line on standard error says so.
enum tAFIException : int32_t {
    kTooManyFiles = 0,
    kFileTooLarge = 1,
    kTooManyBytes = 2,
    kFolderRefused = 3,
    kLinkRefused = 4
};

// True when path (Windows form, "." and ".." resolved) stays inside its
// drive once its links are followed, as a download's must; otherwise
// reports the refusal on standard error and answers false.
bool UploadPathStaysInsideDrive(const std::string& path);

enum class FolderPolicy { kKeep = 0, kRefuse = 1, kFlatten = 2 };

struct UploadLimits {
    uint32_t maxFileCount = 0;  // 0: no limit
    uint32_t maxFileSize = 0;
    uint32_t maxTotalSize = 0;
    FolderPolicy onFolder = FolderPolicy::kKeep;
};

// The request's limits ("maxFileCount", "maxFileSize", "maxTotalSize",
// "onFolder"), numbers from their leading digits.
UploadLimits ReadUploadLimits(const CQWFRequestParams& request);
// 0 replace, 1 skip, 2 ask, from "onConflict".
int32_t ReadConflictChoice(const CQWFRequestParams& request);

// The selection of one add-files dialog.
class CRunUploadSelection {
public:
    CRunUploadSelection(UploadLimits limits, std::string service) : m_limits(limits), m_service(std::move(service)) {}

    // Adds paths (Windows form; a drive path's "." and ".." are resolved) in
    // order. A limit error shows its alert, a path or an item inside a
    // folder that leads out of its drive is reported (kLinkRefused); either
    // adds nothing of this call and answers the exception; -1 on success.
    int32_t AddFiles(const std::vector<std::string>& paths);

    bool CanBrowse() const;
    bool CanUpload() const { return m_fileCount > 0; }
    uint32_t FileCount() const { return m_fileCount; }
    uint64_t TotalBytes() const { return m_totalBytes; }
    // "%8.2f MB", "%ld Bytes" or "%8.2f KB" as the dialog shows the total.
    std::string TotalSizeText() const;
    CRunFileTree& Tree() { return m_tree; }

private:
    UploadLimits m_limits;
    std::string m_service;
    CRunFileTree m_tree;
    uint32_t m_fileCount = 0;
    uint64_t m_totalBytes = 0;
};

// What the upload walk needs of the request target.
class CRunUploadTarget {
public:
    virtual ~CRunUploadTarget() = default;
    // A new status in the application's collection (owned there).
    virtual CRunCommandStatus* NewStatus() = 0;
    // Runs the check of status at once and waits for its end.
    virtual void RunCheck(CRunCommandStatus& status) = 0;
    virtual void Queue(CRunCommandStatus& status) = 0;
    // The request failed: its target stops (nothing of it is queued).
    virtual void MarkRequestFailed() = 0;
};

// Walks the selection: checks every item, settles conflicts (choice 0
// replace, 1 skip, 2 ask), then queues. Answers true when commands were
// queued; on any failure nothing is queued.
bool UploadSelection(CRunFileTree& tree, const std::string& folderURL, int32_t conflictChoice,
                     CRunUploadTarget& target, const CQWFRequestParams* request = nullptr);
