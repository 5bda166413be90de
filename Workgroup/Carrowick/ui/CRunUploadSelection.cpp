#include "Workgroup/Carrowick/ui/CRunUploadSelection.h"

#include "Platform/Win32/Files.h"
#include "Platform/Win32/Paths.h"
#include "Workgroup/Carrowick/CRunFile.h"
#include "Workgroup/Carrowick/Refusals.h"
#include "Workgroup/Carrowick/ui/CRunAlert.h"
#include "Workgroup/Shared/CFilePath.h"
#include "Workgroup/Shared/UrlText.h"

#include <cstdio>
#include <cstdlib>

namespace {

constexpr size_t kMaxPathChars = 259;
// Selection-table codes of the limit alerts, by exception.
constexpr int32_t kLimitAlertCode[] = {13, 11, 12};

bool SamePath(const std::string& a, const std::string& b) { return plt::CFilePath(a).IsSamePath(plt::CFilePath(b)); }

std::string Optional(const CQWFRequestParams& request, const char* key)
{
    bool found = false;
    return request.Get(key, found);
}

uint32_t ReadNumber(const CQWFRequestParams& request, const char* key)
{
    std::string text = Optional(request, key);
    long long value = std::strtoll(text.c_str(), nullptr, 10);
    return static_cast<uint32_t>(value);
}

uint64_t FileSize(const std::string& windowsPath)
{
    win32::FileStatus st;
    return win32::Stat(win32::ToNativePath(windowsPath).c_str(), &st) ? st.size : 0;
}

struct AddFileError {
    tAFIException code;
    uint64_t limit;
};

// An item whose links lead out of its drive, already reported.
struct LinkRefusal {};

// One AddFiles operation: fills a temporary tree and counts what it took.
class CRunProcessAddFileIterator {
public:
    CRunProcessAddFileIterator(CRunFileTree& tree, const UploadLimits& limits, uint32_t filesSelected,
                               uint64_t bytesSelected) :
        m_maxFileSize(limits.maxFileSize), m_policy(limits.onFolder)
    {
        if (limits.maxFileCount)
            m_fileAllowance = limits.maxFileCount > filesSelected ? limits.maxFileCount - filesSelected : 0;
        m_limitFiles = limits.maxFileCount != 0;
        if (limits.maxTotalSize)
            m_byteAllowance = limits.maxTotalSize > bytesSelected ? limits.maxTotalSize - bytesSelected : 0;
        m_limitBytes = limits.maxTotalSize != 0;
    }

    void Visit(const std::string& path, CRunFileTree::Node& parent)
    {
        // Every item, not only the chosen one: a link inside a chosen folder
        // would otherwise send what lies outside the drive.
        if (!UploadPathStaysInsideDrive(path))
            throw LinkRefusal{};
        CRunFileMd file(path);
        if (file.IsFolder())
            VisitFolder(file, parent);
        else
            VisitFile(file, parent);
    }

    uint32_t Files() const { return m_files; }
    uint64_t Bytes() const { return m_bytes; }

private:
    void VisitFile(CRunFileMd& file, CRunFileTree::Node& parent)
    {
        std::string path = file.GetPath();
        bool shortcut = path.size() > 4 && path.compare(path.size() - 4, 4, ".lnk") == 0;
        if ((shortcut && CRunFileMd(path).ResolveShortcut()) || !file.IsFile() || !file.IsVisible())
            return;
        uint64_t size = FileSize(path);
        if (m_maxFileSize && size > m_maxFileSize)
            throw AddFileError{kFileTooLarge, m_maxFileSize};
        m_bytes += size;
        if (m_limitBytes && m_byteAllowance < m_bytes)
            throw AddFileError{kTooManyBytes, m_byteAllowance};
        ++m_files;
        if (m_limitFiles && m_fileAllowance < m_files)
            throw AddFileError{kTooManyFiles, m_fileAllowance};
        if (!CRunFileTree::FindChild(parent, path)) {
            auto node = std::make_unique<CRunFileTree::Node>();
            node->parent = &parent;
            node->localPath = path;
            node->size = size;
            parent.children.push_back(std::move(node));
        }
    }

    void VisitFolder(CRunFileMd& folder, CRunFileTree::Node& parent)
    {
        if (m_policy == FolderPolicy::kRefuse)
            throw AddFileError{kFolderRefused, 0};
        CRunFileTree::Node* into = &parent;
        std::string path = folder.GetPath();
        while (path.size() > 3 && path.back() == '\\')
            path.pop_back();
        if (m_policy == FolderPolicy::kKeep) {
            into = CRunFileTree::FindChild(parent, path);
            if (!into) {
                auto node = std::make_unique<CRunFileTree::Node>();
                node->parent = &parent;
                node->localPath = path;
                node->isFolder = true;
                into = node.get();
                parent.children.push_back(std::move(node));
            }
        }
        char name[win32::MAX_PATH] = {};
        for (int32_t i = 0, n = folder.ChildCount(); i < n; ++i) {
            if (!folder.GetChild(i, name))
                continue;
            std::string child = path + "\\" + name;
            if (child.size() > kMaxPathChars)
                continue;  // would not fit a Windows path
            Visit(child, *into);
        }
    }

    uint32_t m_maxFileSize;
    FolderPolicy m_policy;
    uint32_t m_fileAllowance = 0;
    uint64_t m_byteAllowance = 0;
    bool m_limitFiles = false;
    bool m_limitBytes = false;
    uint32_t m_files = 0;
    uint64_t m_bytes = 0;
};

// A failed walk step: a command state, a conflict result or an error code.
struct WalkStop {
    enum Kind { kState, kConflict, kError } kind;
    int32_t value;
    const CRunCommandStatus* status;
};

class CRunQUploadTreeWalker {
public:
    CRunQUploadTreeWalker(CRunFileTree& tree, std::string folderURL, int32_t choice, CRunUploadTarget& target,
                          const CQWFRequestParams* request) :
        m_tree(tree), m_folderURL(std::move(folderURL)), m_choice(choice), m_target(target), m_request(request)
    {
        Flatten(m_tree.Root());
    }

    void Run()
    {
        for (size_t i = 0; i < m_order.size(); ++i)
            Check(i);
        SetBatchPositions();
        for (CRunFileTree::Node* node : m_order)
            QueueNode(*node);
    }

private:
    void Flatten(CRunFileTree::Node& node)
    {
        for (auto& child : node.children) {
            m_order.push_back(child.get());
            Flatten(*child);
        }
    }

    std::string ItemURL(const CRunFileTree::Node& node) const
    {
        std::string url = node.parent && node.parent != &m_tree.Root() ? node.parent->status->url : m_folderURL;
        size_t at = node.localPath.rfind('\\');
        return url + EscapeURLSegment(at == std::string::npos ? node.localPath : node.localPath.substr(at + 1)) +
               (node.isFolder ? "/" : "");
    }

    void Check(size_t index)
    {
        CRunFileTree::Node& node = *m_order[index];
        CRunCommandStatus& s = *m_target.NewStatus();
        node.status = &s;
        s.kind = CRunCommandStatus::kCheckConflict;
        s.request = m_request;
        s.localPath = node.localPath;
        s.size = node.isFolder ? 0 : static_cast<int32_t>(std::min<uint64_t>(node.size, INT32_MAX));
        if (!node.isFolder) {
            char key[win32::MAX_PATH] = {};
            CRunFileMd(node.localPath).TypeKey(key, sizeof key);
            s.fileType = key;
        }
        s.url = ItemURL(node);

        const CRunCommandStatus* parent =
            node.parent && node.parent != &m_tree.Root() ? node.parent->status : nullptr;
        if (parent && parent->absentOnServer && parent->conflict != CRunCommandStatus::kSkip) {
            s.commandState = CRunCommandStatus::kCompleted;
            s.conflict = CRunCommandStatus::kNoConflict;
            s.absentOnServer = true;
        } else {
            m_target.RunCheck(s);
        }
        if (s.commandState == CRunCommandStatus::kFailed)
            throw WalkStop{WalkStop::kError, s.resultCode, &s};
        if (s.commandState != CRunCommandStatus::kCompleted)
            throw WalkStop{WalkStop::kState, s.commandState, &s};

        int32_t conflict = s.conflict;
        if (conflict == CRunCommandStatus::kExists) {
            int32_t choice = m_choice;
            if (choice == 2) {
                int32_t answer = 0;
                if (!RunConflictDialog(s.localPath, s.url, true, answer))
                    throw WalkStop{WalkStop::kState, CRunCommandStatus::kStopped, &s};
                choice = (answer & ~kConflictApplyToAll) == kConflictSkip ? 1 : 0;
                if (answer & kConflictApplyToAll)
                    m_choice = choice;
            }
            s.conflict = choice == 1 ? CRunCommandStatus::kSkip : CRunCommandStatus::kReplace;
        } else if (conflict != CRunCommandStatus::kNoConflict) {
            throw WalkStop{WalkStop::kConflict, conflict, &s};
        }
        if (s.conflict != CRunCommandStatus::kSkip && !node.isFolder) {
            ++m_files;
            m_bytes += node.size;
        }
    }

    // First and last are the first and last file sent: the batch's begin and
    // end notifications go with them, and folders or skipped files send none.
    void SetBatchPositions()
    {
        std::vector<CRunCommandStatus*> files;
        for (CRunFileTree::Node* node : m_order) {
            node->status->batchPosition = CRunCommandStatus::kMiddle;
            if (!node->isFolder)
                files.push_back(node->status);
        }
        ::SetBatchPositions(files);
    }

    void QueueNode(CRunFileTree::Node& node)
    {
        // Skipped items are queued too: the run records them as skipped.
        CRunCommandStatus& s = *node.status;
        s.bytesDone = 0;
        s.batchFileCount = static_cast<int32_t>(m_files);
        s.batchTotalBytes = static_cast<int32_t>(std::min<uint64_t>(m_bytes, INT32_MAX));
        s.kind = node.isFolder ? CRunCommandStatus::kMakeCollection : CRunCommandStatus::kUpload;
        m_target.Queue(s);
    }

    CRunFileTree& m_tree;
    std::string m_folderURL;
    int32_t m_choice;
    CRunUploadTarget& m_target;
    const CQWFRequestParams* m_request;
    std::vector<CRunFileTree::Node*> m_order;
    uint32_t m_files = 0;
    uint64_t m_bytes = 0;
};

} // namespace

CRunFileTree::Node* CRunFileTree::FindChild(Node& parent, const std::string& path)
{
    for (auto& child : parent.children)
        if (SamePath(child->localPath, path))
            return child.get();
    return nullptr;
}

namespace {

std::unique_ptr<CRunFileTree::Node> CopyNode(const CRunFileTree::Node& from, CRunFileTree::Node* parent)
{
    auto node = std::make_unique<CRunFileTree::Node>();
    node->parent = parent;
    node->localPath = from.localPath;
    node->isFolder = from.isFolder;
    node->size = from.size;
    for (const auto& child : from.children)
        node->children.push_back(CopyNode(*child, node.get()));
    return node;
}

size_t Count(const CRunFileTree::Node& node)
{
    size_t n = node.children.size();
    for (const auto& child : node.children)
        n += Count(*child);
    return n;
}

} // namespace

void CRunFileTree::AppendCopy(const Node& subtree) { m_root.children.push_back(CopyNode(subtree, &m_root)); }

size_t CRunFileTree::CountNodes() const { return Count(m_root); }

UploadLimits ReadUploadLimits(const CQWFRequestParams& request)
{
    UploadLimits limits;
    limits.maxFileCount = ReadNumber(request, "maxFileCount");
    limits.maxFileSize = ReadNumber(request, "maxFileSize");
    limits.maxTotalSize = ReadNumber(request, "maxTotalSize");
    std::string onFolder = Optional(request, "onFolder");
    limits.onFolder = onFolder == "ignore" ? FolderPolicy::kRefuse
                      : onFolder == "flatten" ? FolderPolicy::kFlatten
                                              : FolderPolicy::kKeep;
    return limits;
}

int32_t ReadConflictChoice(const CQWFRequestParams& request)
{
    std::string onConflict = Optional(request, "onConflict");
    return onConflict == "replace" ? 0 : onConflict == "skip" ? 1 : 2;
}

bool UploadPathStaysInsideDrive(const std::string& path)
{
    if (win32::StaysInsideDrive(path))
        return true;
    ReportRefusal(path, "a link in the path leads outside drive " + path.substr(0, 2));
    return false;
}

int32_t CRunUploadSelection::AddFiles(const std::vector<std::string>& paths)
{
    CRunFileTree temporary;
    CRunProcessAddFileIterator iterator(temporary, m_limits, m_fileCount, m_totalBytes);
    for (std::string path : paths) {
        // "D:\..\" is the drive's root, as for a download; its ".." would
        // otherwise become the name of a folder on the server.
        path = win32::ResolveDrivePath(path);
        if (path.size() > kMaxPathChars)
            path.resize(kMaxPathChars);
        if (CRunFileTree::FindChild(m_tree.Root(), path))
            continue;
        try {
            iterator.Visit(path, temporary.Root());
        } catch (const AddFileError& e) {
            if (e.code == kFolderRefused)
                continue;
            (void)RunAlert(CRunOpErrorAlertContents(kLimitAlertCode[e.code], m_service, e.limit));
            return e.code;
        } catch (const LinkRefusal&) {
            return kLinkRefused;
        }
    }
    for (const auto& subtree : temporary.Root().children)
        m_tree.AppendCopy(*subtree);
    m_fileCount += iterator.Files();
    m_totalBytes += iterator.Bytes();
    return -1;
}

bool CRunUploadSelection::CanBrowse() const
{
    if (!m_limits.maxFileCount || !m_limits.maxFileSize)
        return true;
    return m_fileCount < m_limits.maxFileCount && m_totalBytes < m_limits.maxFileSize;
}

std::string CRunUploadSelection::TotalSizeText() const
{
    char text[48];
    if (m_totalBytes > 1048576)
        std::snprintf(text, sizeof text, "%8.2f MB", static_cast<double>(m_totalBytes) / 1048576.0);
    else if (m_totalBytes <= 1024)
        std::snprintf(text, sizeof text, "%ld Bytes", static_cast<long>(m_totalBytes));
    else
        std::snprintf(text, sizeof text, "%8.2f KB", static_cast<double>(m_totalBytes) / 1024.0);
    return text;
}

bool UploadSelection(CRunFileTree& tree, const std::string& folderURL, int32_t conflictChoice,
                     CRunUploadTarget& target, const CQWFRequestParams* request)
{
    if (tree.Root().children.empty())
        return false;
    try {
        CRunQUploadTreeWalker(tree, folderURL, conflictChoice, target, request).Run();
        return true;
    } catch (const WalkStop& stop) {
        const CRunCommandStatus& s = *stop.status;
        switch (stop.kind) {
        case WalkStop::kState:
            target.MarkRequestFailed();
            break;
        case WalkStop::kConflict:
            if (stop.value == CRunCommandStatus::kOtherKind) {
                target.MarkRequestFailed();
                bool folder = !s.url.empty() && s.url.back() == '/';
                (void)RunAlert(CRunOpErrorAlertContents(OpErrorTable::kSelection, kOpDirectionUpload, folder ? 8 : 5,
                                                        s.localPath, s.url));
            }
            break;
        case WalkStop::kError:
            target.MarkRequestFailed();
            if (stop.value != 1)
                (void)RunAlert(CRunOpErrorAlertContents(OpErrorTable::kTransfer, kOpDirectionUpload, stop.value,
                                                        s.localPath, s.url));
            break;
        }
        return false;
    }
}
