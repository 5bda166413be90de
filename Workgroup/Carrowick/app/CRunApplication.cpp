/*
 * Carries workflow files, named as arguments or handed over by another instance, through to an
 * exit status. InitInstance gives its files to a running instance or calls Start, which must come
 * first as it makes the worker, the target and the request list. OpenWorkflowFile fills
 * m_requests, ProcessRequests runs them through the target, and the target's handlers queue
 * commands on the worker. Run then alternates messages, hand-overs and IsStillNeeded, which
 * resumes the worker or winds the round up. m_working and m_busy let ProcessRequests stop at a
 * waiting target and go on later; m_failed, once set, stays set.
 */
#include "Workgroup/Carrowick/app/CRunApplication.h"

#include "Platform/MFC/Dialog.h"
#include "Platform/MFC/SingleInstance.h"
#include "Platform/Md/MessageQueue.h"
#include "Platform/Win32/Paths.h"
#include "Workgroup/Carrowick/CRunFile.h"
#include "Workgroup/Carrowick/Refusals.h"
#include "Workgroup/Carrowick/WorkflowFile.h"
#include "Workgroup/Carrowick/ui/CRunAlert.h"
#include "Workgroup/Carrowick/ui/CRunCertErrorDefaultDialog.h"
#include "Workgroup/Carrowick/ui/CRunDialogReAuthenticator.h"
#include "Workgroup/Carrowick/ui/CRunUploadSelection.h"
#include "Workgroup/Carrowick/ui/RunUiStrings.h"
#include "Workgroup/Shared/CError.h"

#include <filesystem>
#include <system_error>
#include <thread>

namespace {

constexpr uint32_t IDD_UPLOAD_BROWSE = 1400;
constexpr uint32_t IDC_UPLOAD_BROWSE_HINT = 1401;
constexpr uint32_t IDC_UPLOAD_BROWSE_PATH = 1402;
// Paths to upload are cut to this many characters before they are looked up.
constexpr size_t kMaxLocalPath = 259;

// Switches begin with "-"; a leading "/" starts an absolute path here.
bool IsSwitch(const std::string& argument) { return !argument.empty() && argument[0] == '-'; }

// Gives the absolute path with "." and ".." folded away, or an empty string when path names no
// regular file; a folder counts as none. The error_code forms report a failed lookup that way
// instead of throwing.
std::string FullPathOfExistingFile(const std::string& path)
{
    std::error_code ec;
    if (path.empty() || !std::filesystem::is_regular_file(path, ec))
        return {};
    std::filesystem::path full = std::filesystem::absolute(path, ec);
    return ec ? std::string() : full.lexically_normal().string();
}

void TrimLeft(std::string& text)
{
    size_t at = text.find_first_not_of(" \t\r\n");
    text.erase(0, at == std::string::npos ? text.size() : at);
}

void Trim(std::string& text)
{
    TrimLeft(text);
    size_t at = text.find_last_not_of(" \t\r\n");
    // After TrimLeft, npos means that the text is empty. For "a b  " the last kept index is 2 and
    // the rest goes from 3 on.
    text.erase(at == std::string::npos ? 0 : at + 1);
}

// Set while a call runs, so that what message pumping calls back meanwhile
// does not enter it again.
class ReentryGuard {
public:
    // Sets the flag without looking at it, so the caller must test it first: a nested guard would
    // clear the flag while the outer call still runs.
    explicit ReentryGuard(bool& flag) : m_flag(flag) { m_flag = true; }
    ~ReentryGuard() { m_flag = false; }
    ReentryGuard(const ReentryGuard&) = delete;
    ReentryGuard& operator=(const ReentryGuard&) = delete;

private:
    bool& m_flag;
};

// The upload walk over the application's worker and the request's target.
class AppUploadTarget final : public CRunUploadTarget {
public:
    AppUploadTarget(CRunOperationThreadMi& worker, CRunRequestTarget& target, CRunRequestItem& item) :
        m_worker(worker), m_target(target), m_item(item)
    {
    }

    CRunCommandStatus* NewStatus() override
    {
        // The re-authenticator travels with the status; MakeCommand binds it to that status when
        // it is the dialog kind.
        CRunCommandStatus* status = m_item.NewCommandStatus();
        status->reAuthenticator = m_target.LatestReAuthenticator();
        return status;
    }
    void RunCheck(CRunCommandStatus& status) override
    {
        // Marked only while RunSync has it, so that a status queued later is not taken for a
        // synchronous one.
        status.synchronous = true;
        m_worker.RunSync(&status);
        status.synchronous = false;
    }
    void Queue(CRunCommandStatus& status) override { m_target.AddCommand(&status); }
    // A failed selection stops its target: the rest of its requests are
    // passed over and nothing it prepared is queued; the run ends failed.
    void MarkRequestFailed() override
    {
        m_target.MarkRequestFailed();
        m_target.Stop();
    }

private:
    CRunOperationThreadMi& m_worker;
    CRunRequestTarget& m_target;
    CRunRequestItem& m_item;
};

// Asks for items to upload until they fit the request's limits or the user
// cancels.
void Browse(CRunUploadSelection& selection)
{
    mfc::Dialog dialog(IDD_UPLOAD_BROWSE, RunUiString(3102));
    dialog.Add(IDC_UPLOAD_BROWSE_HINT, mfc::ControlKind::Static, RunUiString(3100));
    dialog.Add(IDC_UPLOAD_BROWSE_PATH, mfc::ControlKind::Edit);
    dialog.Add(mfc::IDOK, mfc::ControlKind::Button, RunUiString(3101));
    dialog.Add(mfc::IDCANCEL, mfc::ControlKind::Button, RunUiString(kTextPromptCancel));
    dialog.SetDefaultButton(mfc::IDOK);
    for (;;) {
        // The box starts empty in each round, so a path that was turned down is not offered again.
        dialog.Find(IDC_UPLOAD_BROWSE_PATH)->text.clear();
        if (mfc::RunModal(dialog) != mfc::IDOK)
            return;
        std::string path = dialog.Find(IDC_UPLOAD_BROWSE_PATH)->text;
        Trim(path);
        // OK on an empty or blank box ends the asking just as Cancel does.
        if (path.empty())
            return;
        CRunFileMd file(path.substr(0, kMaxLocalPath));
        // A path that names neither a file nor a folder brings the dialog up again.
        if (!file.IsFile() && !file.IsFolder())
            continue;
        // Only -1 ends the asking here; after another result the dialog comes back for a further
        // choice.
        if (selection.AddFiles({path.substr(0, kMaxLocalPath)}) == -1)
            return;
    }
}

} // namespace

std::unique_ptr<CRunCommand> CRunAppOperationThread::MakeCommand(CRunCommandStatus* status)
{
    // The language is read anew for each command, so one named by a workflow file holds from the
    // next command on.
    CRunSetLocalizedResourceMd().SetLanguage(m_language);
    // Credentials go only to the server of the status being carried out.
    if (auto* dialog = dynamic_cast<CRunDialogReAuthenticator*>(status->reAuthenticator))
        dialog->SetStatus(status);
    return CRunOperationThreadMd::MakeCommand(status);
}

carrowick::KestrumClientCertError* CRunAppOperationThread::MakeCertErrorReporter()
{
    // No window to own the dialog: the parent window handle is 0.
    return new CRunCertErrorDefaultDialog(this);
}

CRunApplicationMi::CRunApplicationMi() = default;

CRunApplicationMi::~CRunApplicationMi()
{
    // The worker's progress lets go of the window before it is closed, or it would be left
    // pointing at a destroyed one.
    if (m_progress) {
        if (m_worker && m_worker->Progress())
            m_worker->Progress()->SetWindow(nullptr);
        CloseProgressWindow(std::move(m_progress));
    }
    m_history.reset();
    m_currentTarget = nullptr;
    // The worker goes before the request target, so its ShutDown runs while the target still
    // exists. The explicit reset also matters for m_languageIndex: it is declared after m_worker,
    // so plain member destruction would end it while the worker still refers to it.
    m_worker.reset();
    m_requestTarget.reset();
    m_requests.reset();
}

void CRunApplicationMi::Start()
{
    try {
        // English (the chooser's start) until a workflow file names a language.
        m_language.SetLanguage(m_language.Language());
        // Set before the worker is built, which keeps a reference to this index and not to
        // m_language.
        m_languageIndex = m_language.Language();
        m_worker = std::make_unique<CRunAppOperationThread>(this, m_languageIndex);
        m_worker->StartServices();
        // Paused and held before a request is read; IsStillNeeded calls Resume when it finds work
        // in the queue.
        m_worker->Pause();
        m_worker->Hold();
        m_worker->SetRequested(CRunOperationThreadMi::kRunning);
        NewRequestTarget();
        m_requests = std::make_unique<CQWFRequestList>();
    } catch (const gen::CError& error) {
        // The alert is shown here because InitInstance only turns the exception into a failed exit
        // status.
        RunAlert(StartFailureAlert(error.GetCode()));
        throw;
    } catch (...) {
        RunAlert(StartFailureAlert());
        throw;
    }
}

// Builds a target whose handlers lead back into this object. They capture this and look m_worker
// up when called, so the target must not outlive the application. It runs at the start and again
// after a finished round, when m_currentTarget is null; replacing the target while m_currentTarget
// points to it would leave that pointer dangling.
void CRunApplicationMi::NewRequestTarget()
{
    m_requestTarget.reset();
    CRunRequestHandlers handlers;
    // A language named by a request goes three ways: to m_language, to m_languageIndex for the
    // worker's commands, and to the progress window if one is open.
    handlers.setLanguage = [this](const std::string& code) {
        int32_t index = m_language.SetLanguageCode(code);
        m_languageIndex = index;
        if (m_progress)
            m_progress->SetLanguageIndex(index);
    };
    handlers.openBrowser = [this](const std::string& url) { m_worker->OpenBrowser(url.c_str()); };
    handlers.uploadFiles = [this](CRunRequestTarget& target, CRunRequestItem& item) { return UploadFiles(target, item); };
    // The target gets its download proc at the first call and keeps it; each call resets it.
    // Without such a call downloadFile finds no proc and passes the item over.
    handlers.beginDownloads = [this](CRunRequestTarget& target) {
        if (!target.DownloadProc())
            target.SetDownloadProc(
                std::make_unique<CRunDownloadProc>(target, std::make_unique<CRunWorkerDownloadServices>(*m_worker)));
        target.DownloadProc()->Reset();
    };
    handlers.downloadFile = [](CRunRequestTarget& target, CRunRequestItem& item) {
        if (CRunDownloadProc* downloads = target.DownloadProc())
            downloads->HandleDownloadFile(item);
    };
    handlers.enqueue = [this](CRunCommandStatus* status) { m_worker->Enqueue(status); };
    m_requestTarget = std::make_unique<CRunRequestTarget>(std::move(handlers));
    m_requestTarget->ResetCredentials();
}

// Gathers the selection of one request, from its filePath or by browsing, and walks it. The answer
// is true even for a refused path: the failure travels through MarkRequestFailed on the target.
bool CRunApplicationMi::UploadFiles(CRunRequestTarget& target, CRunRequestItem& item)
{
    CQWFRequestParams& params = item.Params();
    bool found = false;
    std::string url = params.Get("url", found);
    CRunUploadSelection selection(ReadUploadLimits(params), item.Service());
    // As written: unlike a download's, an upload's path is not percent-decoded.
    std::string path = params.Get("filePath", found);
    if (found) {
        // Resolved and cut before anything looks at it, so that the drive check, the lookup and
        // the selection all work on the same path.
        path = win32::ResolveDrivePath(path).substr(0, kMaxLocalPath);
        CRunFileMd file(path);
        if (!UploadPathStaysInsideDrive(path)) {
            target.MarkRequestFailed();
        } else if (file.IsFile() || file.IsFolder()) {
            // A folder inside the drive can still hold a link that leads out, so AddFiles may
            // refuse what the check above let pass.
            if (selection.AddFiles({path}) == kLinkRefused)
                target.MarkRequestFailed();
        } else {
            ReportRefusal(path, "there is no such file or folder to upload");
            target.MarkRequestFailed();
        }
    } else {
        Browse(selection);
    }
    // Browsing that ends with nothing chosen leaves nothing to walk, and that is no failure.
    if (selection.CanUpload() || selection.Tree().CountNodes() > 0) {
        AppUploadTarget walk(*m_worker, target, item);
        UploadSelection(selection.Tree(), url, ReadConflictChoice(params), walk, &params);
    }
    return true;
}

bool CRunApplicationMi::OpenWorkflowFile(const std::string& fullPath)
{
    CRunFileMd file(fullPath);
    bool contributed = false;
    if (m_requests) {
        contributed = ::OpenWorkflowFile(file, *m_requests, [this](const char* name) {
            // A name that GetWorkflowOption does not fill in gives an empty value.
            std::string value;
            m_worker->GetWorkflowOption(name, value);
            return value;
        });
    }
    if (!contributed) {
        ReportRefusal(fullPath, "it cannot be read, or its signature does not match its content");
        m_failed = true;
    }
    // Set for a refused file too: IsStillNeeded lets the program end only after a file was opened,
    // so a run with nothing but a bad file would otherwise go on for good.
    m_fileOpened = true;
    file.FreeContent();
    return contributed;
}

// Can be left and resumed: when a target waits, the call returns true with m_entry in place and a
// later call picks up there. An entry whose name is not the target's is passed over.
bool CRunApplicationMi::ProcessRequests()
{
    if (m_inProcessRequests || !m_requests)
        return false;
    ReentryGuard guard(m_inProcessRequests);

    if (!m_working) {
        m_entry = m_requests->begin();
        m_working = true;
    }
    while (m_entry != m_requests->end()) {
        // Attach and Begin run once for an entry; a resumed call finds m_currentTarget set and
        // goes straight on to Run.
        if (!m_currentTarget && m_entry->name == m_requestTarget->TargetName()) {
            m_currentTarget = m_requestTarget.get();
            m_currentTarget->Attach(&m_entry->requests);
            m_currentTarget->Begin();
        }
        m_busy = true;
        while (m_currentTarget && !m_currentTarget->IsDone() && !m_currentTarget->IsWaiting())
            m_currentTarget->Run();
        if (m_currentTarget && m_currentTarget->IsDone()) {
            if (m_currentTarget == m_requestTarget.get()) {
                if (m_requestTarget->IsStopped() || m_requestTarget->RequestFailed())
                    m_failed = true;
                m_requestTarget->Finish();
                // Once one entry has asked for the history, a later one cannot take the wish back.
                if (!m_showHistoryAtEnd)
                    m_showHistoryAtEnd = m_requestTarget->ShowHistory();
            }
            // The target points into m_entry->requests, so it lets go before they are cleared.
            m_currentTarget->Attach(nullptr);
            m_entry->requests.clear();
            m_currentTarget = nullptr;
        }
        // m_busy stays true on this way out, and IsReady drops it once the target no longer waits.
        if (m_currentTarget)
            return true;
        m_busy = false;
        ++m_entry;
    }
    // An empty list together with m_working false is what IsStillNeeded takes as the sign that the
    // requests are done.
    m_requests->clear();
    m_working = false;
    return false;
}

bool CRunApplicationMi::IsReady()
{
    if (!m_busy)
        return true;
    m_busy = m_currentTarget && m_currentTarget->IsWaiting();
    return !m_busy;
}

// Further transfers put an open history away; the flag makes IsStillNeeded show it again when they
// are done.
void CRunApplicationMi::CloseHistoryWindow()
{
    if (m_history) {
        m_history.reset();
        m_showHistoryAtEnd = true;
    }
}

// While the queue has work, this shows the progress and resumes the worker. Once the queue is idle
// and the requests are done, it winds the round up and shows the history or answers false.
// Otherwise, and when a callback enters it again, the answer is true, so a nested call ends
// nothing.
bool CRunApplicationMi::IsStillNeeded()
{
    if (m_inCheckFinished || !m_worker)
        return true;
    ReentryGuard guard(m_inCheckFinished);

    if (!m_worker->IsQueueIdle()) {
        CloseHistoryWindow();
        if (!m_progress) {
            m_progress = CreateProgressWindow(this, m_language.Language());
            if (m_progress) {
                m_progress->SetLineOutput(m_progressLine);
                if (m_worker->Progress())
                    m_worker->Progress()->SetWindow(m_progress.get());
                // The window can come up after transfers were queued or counted, so it is given
                // the totals so far.
                int32_t done = 0, count = 0;
                int64_t bytesDone = 0, bytesTotal = 0;
                m_worker->GetCounts(done, count, bytesDone, bytesTotal);
                m_progress->SetCounts(done, count, bytesDone, bytesTotal);
            }
        }
        m_worker->Resume();
        return true;
    }
    if (!m_history && m_requests && m_requests->empty() && !m_working && m_fileOpened) {
        // The results are read before Reset puts the worker back, and the requested state is
        // handed back to it below.
        int32_t requested = m_worker->GetRequested();
        bool failures = m_worker->HasFailures();
        if (!m_worker->AllSucceeded())
            m_failed = true;
        m_worker->Reset(CRunOperationThreadMi::kHeld);
        bool wantsHistory = false;
        if (m_progress) {
            // The window holds the user's wish for the history, so it is asked before it is
            // closed.
            wantsHistory = m_progress->GetShowHistory();
            if (m_worker->Progress())
                m_worker->Progress()->SetWindow(nullptr);
            CloseProgressWindow(std::move(m_progress));
        }
        NewRequestTarget();
        m_worker->SetRequestedLocked(requested);
        m_worker->Pause();
        // Failures bring the history up even when nobody asked for it.
        if (!m_showHistoryAtEnd && !wantsHistory && !failures)
            return false;
        m_history = OpenHistoryWindow();
        // The wish is used up, so it does not open the history again at the next check.
        m_showHistoryAtEnd = false;
        return m_history != nullptr;
    }
    return true;
}

// An unknown key and one stored with an empty value give the same answer.
std::string CRunApplicationMi::GetSetting(const std::string& key)
{
    auto it = m_settings.find(key);
    return it == m_settings.end() ? std::string() : it->second;
}

void CRunApplicationMi::SetSetting(const std::string& key, const std::string& value) { m_settings[key] = value; }

void CRunApplicationMi::CancelQueue()
{
    if (m_worker)
        m_worker->Stop();
}

// Paths are made absolute because the receiving instance may run in another folder. In /w, "-q",
// "a.qwf" and a missing file give "/w/a.qwf "; with no existing file the text is empty, and
// InitInstance does not send it.
std::string HandOverText(const std::vector<std::string>& arguments)
{
    std::string text;
    for (const std::string& argument : arguments) {
        if (IsSwitch(argument))
            continue;
        std::string full = FullPathOfExistingFile(argument);
        if (full.empty())
            continue;
        text += full.find(' ') == std::string::npos ? full : "\"" + full + "\"";
        text += ' ';
    }
    return text;
}

// Reads back what HandOverText writes. In "a b" followed by a blank and c, quotes included, the
// closing quote is at 4: the path is the 3 characters from 1, 5 characters are erased, and
// TrimLeft brings c to the front. Each round takes at least one character, so the loop ends.
std::vector<std::string> HandOverPaths(const std::string& received)
{
    std::vector<std::string> paths;
    std::string text = received;
    Trim(text);
    while (!text.empty()) {
        std::string token;
        if (text[0] == '"') {
            // Two characters cannot hold a quoted path, so a bare pair of quotes ends the reading
            // like an unterminated one.
            size_t close = text.size() < 3 ? std::string::npos : text.find('"', 1);
            if (close == std::string::npos)
                break;
            token = text.substr(1, close - 1);
            text.erase(0, close + 1);
        } else {
            size_t blank = text.find(' ');
            token = text.substr(0, blank);
            text.erase(0, blank == std::string::npos ? text.size() : blank);
        }
        TrimLeft(text);
        paths.push_back(token);
    }
    return paths;
}

CRunApplicationMd::CRunApplicationMd() = default;
CRunApplicationMd::~CRunApplicationMd() = default;

bool CRunApplicationMd::InitInstance(const std::vector<std::string>& arguments)
{
    // With an empty socket path the single-instance part is left out: m_instance stays null and
    // the files are carried out here.
    m_socket = mfc::InstanceSocketPath("carrowick");
    if (!m_socket.empty()) {
        m_instance = mfc::InstanceServer::Listen(m_socket);
        // Without a server of its own this instance takes another to be running. That is settled
        // before Start, so an instance that hands its files over creates no worker.
        if (!m_instance) {
            std::string text = HandOverText(arguments);
            if (text.empty()) {
                ReportRefusal("the hand-over to the running program", "no argument names a workflow file");
                m_failed = true;
                return false;
            }
            if (mfc::HandOver(m_socket, {1, text}))
                return false;
            // Nobody took the files: this instance carries them out itself.
        }
    }
    try {
        Start();
    } catch (...) {
        m_failed = true;
        return false;
    }
    // Counts the files that exist, even those whose content OpenWorkflowFile refused; such a
    // refusal is already in m_failed.
    int opened = 0;
    for (const std::string& argument : arguments) {
        if (IsSwitch(argument))
            continue;
        if (OpenDocumentFile(argument)) {
            ++opened;
        } else {
            ReportRefusal(argument, "there is no such workflow file");
            m_failed = true;
        }
    }
    // Here m_failed alone tells the endings apart: no arguments exit with 0, a missing file with
    // 1.
    if (opened == 0)
        return false;
    if (IsReady()) {
        ProcessRequests();
        IsStillNeeded();
    }
    return true;
}

// True means that the file exists, not that its content was accepted.
bool CRunApplicationMd::OpenDocumentFile(const std::string& path)
{
    std::string full = FullPathOfExistingFile(path);
    if (full.empty())
        return false;
    OpenWorkflowFile(win32::ToWindowsPath(full));
    return true;
}

// Each file is processed as it is opened; while a target still waits, its requests only join the
// list. A path that no longer names a file is passed over without a report.
void CRunApplicationMd::OnCopyData(const std::string& text)
{
    for (const std::string& path : HandOverPaths(text))
        if (OpenDocumentFile(path) && IsReady())
            ProcessRequests();
}

bool CRunApplicationMd::OnIdle()
{
    // Taken before the history is closed, so a history opened just now keeps the loop going for
    // another round.
    bool needed = IsStillNeeded();
    // Without a display the history is printed once; closing it lets the
    // next idle check end the program.
    if (m_history) {
        m_history->Close();
        m_history.reset();
    }
    return needed;
}

int CRunApplicationMd::Run()
{
    for (;;) {
        md::MainThreadQueue().Pump();
        mfc::InstanceMessage message;
        if (m_instance) {
            if (m_instance->Receive(20, message))
                OnCopyData(message.text);
        } else {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        // The order matters: TakeLastHandOvers closes the listening instance, so it is reached
        // only when OnIdle wants to end.
        if (!OnIdle() && !TakeLastHandOvers())
            return ExitStatus();
    }
}

// Closes first and drains afterwards, so that a hand-over taken just before the end is still
// carried out. When Listen then gives null, Run goes on with its sleep alone, and the next call
// here answers false at once.
bool CRunApplicationMd::TakeLastHandOvers()
{
    if (!m_instance)
        return false;
    m_instance->Close();
    mfc::InstanceMessage message;
    bool taken = false;
    while (m_instance->Receive(0, message)) {
        OnCopyData(message.text);
        taken = true;
    }
    // Going on: listen again for later starts, unless one of them is first now.
    m_instance = taken ? mfc::InstanceServer::Listen(m_socket) : nullptr;
    return taken;
}
