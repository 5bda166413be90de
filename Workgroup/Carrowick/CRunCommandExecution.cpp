// Command execution and history records: the worker runs one status record
// through the command object of its kind, settles the record's final state
// from the outcome and writes one history record for every upload, download
// and folder creation (checks leave none).
#include "Workgroup/Carrowick/CRunOperationThread.h"

#include "Workgroup/Carrowick/RunStrings.h"

#include <stdexcept>

namespace {

std::string CommandName(int32_t kind)
{
    switch (kind) {
    case CRunCommandStatus::kUpload: return RunString(7140);
    case CRunCommandStatus::kDownload: return RunString(7142);
    case CRunCommandStatus::kCheckConflict: return RunString(7139);
    case CRunCommandStatus::kCheckExistence: return RunString(7144);
    case CRunCommandStatus::kMakeCollection: return RunString(7141);
    }
    return {};
}

// The history status code of a finished record.
int32_t HistoryCode(int32_t kind, int32_t result)
{
    if (result == 1)
        return 3;
    bool ok = result == 0;
    switch (kind) {
    case CRunCommandStatus::kUpload: return ok ? 4 : 5;
    case CRunCommandStatus::kDownload: return ok ? 8 : 9;
    case CRunCommandStatus::kCheckConflict:
    case CRunCommandStatus::kCheckExistence: return ok ? 20 : 21;
    case CRunCommandStatus::kMakeCollection: return ok ? 16 : 17;
    }
    return 1;
}

} // namespace

void CRunOperationThreadMi::WriteHistory(const CRunCommandStatus* status, int32_t code, const std::string& detail)
{
    if (!m_history)
        return;
    try {
        m_history->Append(CHistoryLogEntry(status->localPath.c_str(), code, detail.c_str()));
    } catch (...) {
    }
}

std::unique_ptr<CRunCommand> CRunOperationThreadMi::MakeCommand(CRunCommandStatus* status)
{
    switch (status->kind) {
    case CRunCommandStatus::kUpload: return std::make_unique<CRunUploadFiles>(m_kestrum, status);
    case CRunCommandStatus::kDownload: return std::make_unique<CRunDownloadFiles>(m_kestrum, status);
    case CRunCommandStatus::kCheckConflict:
    case CRunCommandStatus::kCheckExistence: return std::make_unique<CRunCheckConflict>(m_kestrum, status);
    case CRunCommandStatus::kMakeCollection: return std::make_unique<CRunMakeCollection>(m_kestrum, status);
    }
    return nullptr;
}

void CRunOperationThreadMi::Execute(CRunCommandStatus* status)
{
    std::string detail = CommandName(status->kind);
    bool writesHistory = status->kind != CRunCommandStatus::kCheckConflict &&
                         status->kind != CRunCommandStatus::kCheckExistence;
    int32_t state = status->commandState;
    if (state != CRunCommandStatus::kSyncHandedOver && state != CRunCommandStatus::kQueued)
        return;
    status->commandState = CRunCommandStatus::kRunning;
    std::unique_ptr<CRunCommand> command;
    try {
        command = MakeCommand(status);
        if (m_progress)
            m_progress->SetCommand(status);
        if (status->conflict == CRunCommandStatus::kSkip) {
            if (writesHistory)
                WriteHistory(status, 2, "");
            status->commandState = CRunCommandStatus::kFailed;
        } else {
            if (!command)
                throw std::logic_error("no command for this kind");
            command->Run();
            if (status->commandState == CRunCommandStatus::kRunning) {
                int32_t result = status->resultCode;
                int32_t code = HistoryCode(status->kind, result);
                if (result == 0) {
                    status->commandState = CRunCommandStatus::kCompleted;
                    // The last progress report may come before the end.
                    if (status->IsTransfer())
                        status->bytesDone = status->size;
                    std::string text = code == 4 ? status->url
                                       : code == 8 || code == 12 || code == 16 ? status->localPath
                                                                                : std::string();
                    if (writesHistory)
                        WriteHistory(status, code, text);
                } else if ((result == 1 || result == 2) && status->kind != CRunCommandStatus::kMakeCollection) {
                    status->commandState = CRunCommandStatus::kStopped;
                    if (writesHistory)
                        WriteHistory(status, status->kind == CRunCommandStatus::kDownload ? 10 : 6, "");
                } else if (result == 21 && status->kind == CRunCommandStatus::kMakeCollection) {
                    status->commandState = CRunCommandStatus::kCompleted;
                } else {
                    status->commandState = result == 1 || result == 2 ? CRunCommandStatus::kStopped
                                                                      : CRunCommandStatus::kFailed;
                    if (writesHistory) {
                        bool quiet = result == -6654 && status->kind == CRunCommandStatus::kDownload;
                        WriteHistory(status, code, quiet ? std::string() : " - " + ResultMessage(result));
                    }
                }
            }
        }
    } catch (...) {
        if (status->commandState == CRunCommandStatus::kRunning) {
            status->commandState = CRunCommandStatus::kAbnormal;
            if (writesHistory)
                WriteHistory(status, HistoryCode(status->kind, status->resultCode), detail + RunString(7148));
        }
    }
    if (m_progress)
        m_progress->SetCommand(nullptr);
}
