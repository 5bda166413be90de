/*
 * Turns each download request of a target into a queued command. HandleDownloadFile() fills a
 * status with the local path, runs a blocking existence check through the services, settles a
 * local conflict, compares the byte total with the free space and hands the status to the target.
 * Reset() has to run first, because it clears what the requests of one target share: the folder
 * choice, the free-space figure and the accepted bytes. Failures are passed on through
 * m_target.Stop(), which is why later steps look at IsStopped().
 */
#include "Workgroup/Carrowick/ui/CRunDownloadProc.h"

#include "Platform/Win32/Paths.h"
#include "Workgroup/Carrowick/CRunOperationThread.h"
#include "Workgroup/Carrowick/Refusals.h"
#include "Workgroup/Carrowick/ui/CRunAlert.h"
#include "Workgroup/Carrowick/ui/CRunChooseFolder.h"
#include "Workgroup/Carrowick/ui/CRunDownloadPath.h"
#include "Workgroup/Carrowick/ui/CRunRequestTarget.h"
#include "Workgroup/Carrowick/ui/RunUiFiles.h"
#include "Workgroup/Shared/FileUtilities.h"
#include "Workgroup/Shared/UrlText.h"

#include <algorithm>

namespace {

constexpr const char* kDownloadFolderOption = "Download Folder";

// Selection-table codes of the download direction.
constexpr int32_t kNotEnoughSpace = 1;
constexpr int32_t kDiskProblem = 3;
constexpr int32_t kServerError = 6;
// Transfer-table codes found while preparing the local path.
constexpr int32_t kFolderIsAFile = -6644;
constexpr int32_t kFileIsAFolder = 21;

// The alert's answer is dropped; callers stop the target themselves whatever was pressed.
void ShowError(OpErrorTable table, int32_t code, const std::string& localPath, const std::string& url)
{
    (void)RunAlert(CRunOpErrorAlertContents(table, kOpDirectionDownload, code, localPath, url));
}

} // namespace

// The leading :: picks the free function. Without it the member would call itself without end.
std::optional<std::string> CRunDownloadServices::ChooseFolder(const std::string& name) { return ::ChooseFolder(name); }

void CRunWorkerDownloadServices::RunSync(CRunCommandStatus& status) { m_worker.RunSync(&status); }

std::string CRunWorkerDownloadServices::GetWorkflowOption(const char* name)
{
    // A failed lookup is not told apart from an unset option: an empty value makes Reset() fall
    // back to the shared desktop.
    std::string value;
    (void)m_worker.GetWorkflowOption(name, value);
    return value;
}

void CRunWorkerDownloadServices::SetWorkflowOption(const char* name, const std::string& value)
{
    (void)m_worker.SetWorkflowOption(name, value.c_str());
}

std::string CRunWorkerDownloadServices::SharedDesktopFolder()
{
    return plt::FileUtilities::GetAllUsersDesktop().GetPath();
}

std::optional<uint64_t> CRunWorkerDownloadServices::FreeSpace(const std::string& path)
{
    // An exception from the query becomes nullopt, which PrepareLocalPath() replaces with
    // kUnknownFreeSpace.
    try {
        uint32_t low = 0, high = 0;
        // The whole path: its nearest existing folder names the file system
        // it will be written to, which its drive prefix alone may not.
        plt::FileUtilities::GetFreeDiskSpace(plt::CFilePath(path), low, high);
        // high is widened before the shift, since shifting a 32-bit value by 32 is undefined. high
        // = 1 and low = 0 give 4294967296.
        return (static_cast<uint64_t>(high) << 32) | low;
    } catch (...) {
        return std::nullopt;
    }
}

CRunDownloadProc::CRunDownloadProc(CRunRequestTarget& target, std::unique_ptr<CRunDownloadServices> services) :
    m_target(target), m_services(std::move(services))
{
}

void CRunDownloadProc::Reset()
{
    m_item = nullptr;
    m_status = nullptr;
    m_choices.Reset();
    m_freeSpaceKnown = false;
    m_freeSpace = 0;
    m_bytesAccepted = 0;
    m_folderChosen = false;
    try {
        // This folder does not count as a choice: m_folderChosen stays false, so the first request
        // that needs a folder still opens the dialog.
        m_folder = m_services->GetWorkflowOption(kDownloadFolderOption);
        if (m_folder.empty()) {
            m_folder = m_services->SharedDesktopFolder();
            m_services->SetWorkflowOption(kDownloadFolderOption, m_folder);
        }
    } catch (...) {
        ShowError(OpErrorTable::kSelection, kDiskProblem, {}, {});
        m_target.Stop();
    }
}

void CRunDownloadProc::HandleDownloadFile(CRunRequestItem& item)
{
    m_item = &item;
    m_status = item.NewCommandStatus();
    SetUpStatus();
    if (m_target.IsStopped())
        return;
    CQWFRequestParams& params = item.Params();
    // The command reads the settled answer.
    bool open = m_choices.ShouldOpenLocal(params, m_target.DownloadRequestCount(), m_status->localPath);
    params.Set("openLocal", open ? "yes" : "no");

    m_status->kind = CRunCommandStatus::kCheckExistence;
    m_services->RunSync(*m_status);
    // PrepareLocalPath() has already acted on the result, so only the decoded text is wanted here,
    // for the alerts.
    std::string decoded;
    (void)DecodedURL(decoded);
    if (m_status->commandState != CRunCommandStatus::kCompleted) {
        // A check that was itself stopped ends the target without an alert; other unfinished
        // states show their result code.
        if (m_status->commandState != CRunCommandStatus::kStopped)
            ShowError(OpErrorTable::kTransfer, m_status->resultCode, {}, decoded);
        m_target.Stop();
        return;
    }
    if (m_status->conflict == CRunCommandStatus::kNoConflict) {
        ShowError(OpErrorTable::kSelection, kServerError, {}, decoded);
        m_target.Stop();
        return;
    }

    m_status->size = m_status->serverSize;
    // A negative size counts as 0. The sum needs 64 bits: three files of 2147483647 bytes make
    // 6442450941, which 32 bits would wrap to 2147483645.
    m_bytesAccepted += static_cast<uint64_t>(std::max<int32_t>(0, m_status->serverSize));
    m_status->resultCode = 0;
    m_status->kind = CRunCommandStatus::kDownload;
    if (!m_choices.CheckLocalConflict(*m_status, params)) {
        m_target.Stop();
        return;
    }
    // The running total is compared, not this file alone. With 3221225472 bytes free, a first file
    // of 2147483647 passes and a second one raises the total to 4294967294 and stops the target.
    if (m_bytesAccepted > m_freeSpace) {
        ShowError(OpErrorTable::kSelection, kNotEnoughSpace, m_status->localPath, decoded);
        m_target.Stop();
        return;
    }
    if (m_target.IsStopped())
        return;
    m_status->RecordSample(0);
    m_target.AddCommand(m_status);
}

void CRunDownloadProc::SetUpStatus()
{
    CRunCommandStatus& status = *m_status;
    // The status points at the item's own parameters, so the "openLocal" answer set later is seen
    // through it.
    status.request = &m_item->Params();
    status.kind = CRunCommandStatus::kDownload;
    status.reAuthenticator = m_target.LatestReAuthenticator();
    status.commandID = CRunCommandStatus::NewCommandID();
    // The batch position is given when the target finishes, once it is known
    // which downloads are skipped.
    PrepareLocalPath();
    if (m_target.IsStopped())
        return;
    const CQWFRequestParams& params = m_item->Params();
    bool found = false;
    status.fileType = params.GetDecoded("macFileType", found);
    status.creator = params.GetDecoded("macCreatorType", found);
    status.url = params.Get("url", found);
}

bool CRunDownloadProc::DecodedURL(std::string& url) const
{
    bool found = false;
    const CQWFRequestParams& params = m_item->Params();
    std::string written = params.Get("url", found);
    url = params.GetDecoded("url", found);
    // The command talks to the URL as written; the names come from it decoded.
    if (!found) {
        ReportRefusal("a download request", "it names no \"url\"");
        return false;
    }
    // An undecoded match skips the second check, so the same URL is not reported twice. The forms
    // can name different hosts: "%2F" inside the host becomes "/" and cuts the host short.
    return IsTrustedOrReported(written) && (url == written || IsTrustedOrReported(url));
}

bool CRunDownloadProc::PrepareLocalPath()
{
    DownloadPathRequest request;
    if (!DecodedURL(request.url)) {
        m_target.Stop();
        return false;
    }
    const CQWFRequestParams& params = m_item->Params();
    request.filePath = params.GetDecoded("filePath", request.hasFilePath);
    request.rootUrl = params.Get("rootUrl", request.hasRootUrl);
    DownloadPathRefusal refusal;
    // The callback runs only when a folder is needed, so an absolute "filePath" opens no dialog.
    // Cancel leaves the refusal empty, and the target then stops without a report.
    std::optional<std::string> path = DownloadLocalPath(
        request,
        [this]() -> std::optional<std::string> {
            std::string folder;
            if (!ChooseDownloadFolder(folder))
                return std::nullopt;
            return folder;
        },
        refusal);
    // Here path keeps its value although it is refused, so the test below has to look at the
    // refusal as well as at path.
    if (path && !win32::StaysInsideDrive(*path))
        refusal = {*path, "a link in the path leads outside drive " + path->substr(0, 2)};
    if (!path || !refusal.reason.empty()) {
        // Cancelled, or names that lead outside the folder or the drive.
        if (!refusal.reason.empty())
            ReportRefusal(refusal.subject, refusal.reason);
        m_target.Stop();
        return false;
    }
    // Tests each prefix that ends before a "\". For "T:\blocker\inner\f.txt" these are "T:",
    // "T:\blocker" and "T:\blocker\inner"; a plain file at one of them leaves no room for the
    // folder.
    for (size_t at = path->find('\\'); at != std::string::npos; at = path->find('\\', at + 1)) {
        std::string prefix = path->substr(0, at);
        if (!prefix.empty() && IsExistingFile(prefix)) {
            ShowError(OpErrorTable::kTransfer, kFolderIsAFile, prefix, request.url);
            m_target.Stop();
            return false;
        }
    }
    if (IsExistingFolder(*path)) {
        ShowError(OpErrorTable::kTransfer, kFileIsAFolder, *path, request.url);
        m_target.Stop();
        return false;
    }
    m_status->localPath = *path;
    // A flag marks the figure as known because 0 is a valid answer from a full disk.
    if (!m_freeSpaceKnown) {
        m_freeSpace = m_services->FreeSpace(*path).value_or(kUnknownFreeSpace);
        m_freeSpaceKnown = true;
    }
    return !m_target.IsStopped();
}

bool CRunDownloadProc::ChooseDownloadFolder(std::string& folder)
{
    if (!m_folderChosen) {
        std::string name = m_item->Service();
        if (name.empty()) {
            bool found = false;
            name = URLHostOf(m_item->Params().GetDecoded("url", found));
        }
        std::string chosen;
        if (!ChooseFolder(name, chosen)) {
            m_target.Stop();
            return false;
        }
        // Reached only after a confirmed dialog, so Cancel leaves both the old folder and the
        // stored option as they were.
        m_folder = chosen;
        m_services->SetWorkflowOption(kDownloadFolderOption, m_folder);
        m_folderChosen = true;
    }
    folder = m_folder;
    return m_folderChosen;
}

bool CRunDownloadProc::ChooseFolder(const std::string& name, std::string& folder)
{
    folder.clear();
    std::optional<std::string> chosen = m_services->ChooseFolder(name);
    if (!chosen)
        return false;
    folder = *chosen;
    // Names are appended straight to the folder, so "T:\Pick" becomes "T:\Pick\" while "T:\" stays
    // as it is.
    if (folder.empty() || folder.back() != '\\')
        folder += '\\';
    return true;
}
