/*
 * Decides for a download whether its file is opened afterwards and what happens to a local file in
 * its way. A request parameter can settle either question without a dialog; otherwise the user is
 * asked, and the object keeps what later files of the target may reuse.
 */
#include "Workgroup/Carrowick/ui/CRunDownloadChoices.h"

#include "Workgroup/Carrowick/ui/CRunAlert.h"
#include "Workgroup/Carrowick/ui/RunUiFiles.h"

bool CRunDownloadChoices::ShouldOpenLocal(const CQWFRequestParams& params, int32_t downloadCount,
                                          const std::string& localPath)
{
    bool found = false;
    std::string value = params.Get("openLocal", found);
    // Compared exactly, so "YES" counts as a no. An answer from the parameter is not stored in
    // m_openAnswer.
    if (found && value != "ask")
        return value == "yes";
    if (m_openAnswer == 0) {
        size_t at = localPath.rfind('\\');
        std::string name = at == std::string::npos ? localPath : localPath.substr(at + 1);
        m_openAnswer = AskOpenAfterDownload(downloadCount, name) ? 1 : 2;
    }
    return m_openAnswer == 1;
}

bool CRunDownloadChoices::CheckLocalConflict(CRunCommandStatus& status, const CQWFRequestParams& params)
{
    bool found = false;
    std::string onConflict = params.Get("onConflict", found);
    int32_t current = m_remembered;
    if (onConflict == "replace") {
        status.conflict = CRunCommandStatus::kReplace;
        return true;
    }
    if (onConflict == "skip") {
        // Only a file that is there can be kept; a new one is fetched.
        status.conflict = IsExistingFile(status.localPath) ? CRunCommandStatus::kSkip : CRunCommandStatus::kConflictNone;
        return true;
    }
    status.conflict = CRunCommandStatus::kConflictNone;
    // An answer given without the apply-to-all bit held for one file only, so it is set aside and
    // the user is asked again.
    if (!(m_remembered & kConflictApplyToAll))
        current = 0;
    if (!IsExistingFile(status.localPath))
        return true;
    if (current == 0) {
        int32_t answer = 0;
        // A cancel returns before m_remembered is written and leaves the status at kConflictNone.
        if (!RunConflictDialog(status.localPath, status.url, false, answer))
            return false;
        m_remembered = answer;
        current = answer;
    }
    status.conflict = CRunCommandStatus::kExists;
    status.commandState = CRunCommandStatus::kCompleted;  // until it is queued
    // The mask takes the choice out of an answer that may also carry the apply-to-all bit. If it
    // is neither skip nor replace, kExists stands.
    if ((current & 3) == kConflictSkip)
        status.conflict = CRunCommandStatus::kSkip;
    else if ((current & 3) == kConflictReplace)
        status.conflict = CRunCommandStatus::kReplace;
    return true;
}
