// The transfer program's application object: opens workflow files, hands
// their "Runabout" requests to the request target, lets the worker carry
// out the queued transfers and decides, when idle, whether the program is
// done. CRunApplicationMi holds the portable logic; CRunApplicationMd the
// start-up, the single-instance hand-over and the main loop.
#pragma once

#include "Workgroup/Carrowick/CQWFRequest.h"
#include "Workgroup/Carrowick/CRunOperationThread.h"
#include "Workgroup/Carrowick/ui/CHistoryWindow.h"
#include "Workgroup/Carrowick/ui/CRunLanguage.h"
#include "Workgroup/Carrowick/ui/CRunProgressWindow.h"
#include "Workgroup/Carrowick/ui/CRunRequestTarget.h"

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace mfc {
class InstanceServer;
}

// The worker of the program: each command it makes talks to the server of
// its own status, so credentials are bound before they are applied, and
// builds its texts (questions for credentials among them) in the program's
// language.
class CRunAppOperationThread : public CRunOperationThreadMd {
public:
    CRunAppOperationThread(CRunApplicationHooks* application, const std::atomic<int32_t>& language) :
        CRunOperationThreadMd(application), m_language(language)
    {
    }
    ~CRunAppOperationThread() override { ShutDown(); }

protected:
    std::unique_ptr<CRunCommand> MakeCommand(CRunCommandStatus* status) override;
    // Certificate problems go to the library's certificate dialog.
    carrowick::KestrumClientCertError* MakeCertErrorReporter() override;

private:
    const std::atomic<int32_t>& m_language;
};

class CRunApplicationMi : public CRunApplicationHooks, public CRunProgressOwner {
public:
    static constexpr const char* kApplicationName = "Veltrane Carrowick";

    CRunApplicationMi();
    ~CRunApplicationMi() override;
    CRunApplicationMi(const CRunApplicationMi&) = delete;
    CRunApplicationMi& operator=(const CRunApplicationMi&) = delete;

    // Creates the worker and the request target; shows the start-up alert
    // and rethrows on failure.
    virtual void Start();
    // Reads, checks and parses one workflow file; true when it contributed.
    virtual bool OpenWorkflowFile(const std::string& fullPath);

    // Works through the request list; true while a target still waits.
    bool ProcessRequests();
    bool IsReady();
    // The idle check; false when the program is to end now.
    bool IsStillNeeded();
    void NewRequestTarget();

    // CRunApplicationHooks
    void CheckFinished() override { IsStillNeeded(); }

    // CRunProgressOwner
    std::string GetSetting(const std::string& key) override;
    void SetSetting(const std::string& key, const std::string& value) override;
    void CancelQueue() override;

    CRunOperationThreadMi* Worker() const { return m_worker.get(); }
    CRunRequestTarget* RequestTarget() const { return m_requestTarget.get(); }
    bool FileOpened() const { return m_fileOpened; }
    // 0 when every command carried out succeeded and nothing was refused
    // (a workflow file, a request, a start-up), else 1.
    int ExitStatus() const { return m_failed ? 1 : 0; }
    // Where the progress window prints its live line (none: not printed).
    void SetProgressLine(std::FILE* out) { m_progressLine = out; }

protected:
    bool UploadFiles(CRunRequestTarget& target, CRunRequestItem& item);
    void CloseHistoryWindow();

    std::unique_ptr<CRunAppOperationThread> m_worker;
    std::unique_ptr<CRunRequestTarget> m_requestTarget;
    CRunRequestTarget* m_currentTarget = nullptr;
    std::unique_ptr<CQWFRequestList> m_requests;
    CQWFRequestList::iterator m_entry;
    bool m_working = false;
    bool m_fileOpened = false;
    bool m_busy = false;
    bool m_inProcessRequests = false;
    bool m_inCheckFinished = false;
    bool m_showHistoryAtEnd = false;
    bool m_failed = false;
    std::unique_ptr<CRunProgressWindowMd> m_progress;
    std::unique_ptr<CHistoryWindow> m_history;
    std::map<std::string, std::string> m_settings;
    std::FILE* m_progressLine = nullptr;
    CRunSetLocalizedResourceMd m_language;
    // m_language's index for the worker thread.
    std::atomic<int32_t> m_languageIndex{kLanguageEnglish};
};

class CRunApplicationMd : public CRunApplicationMi {
public:
    CRunApplicationMd();
    ~CRunApplicationMd() override;

    // Start-up over the arguments after the program name; false ends the
    // program at once (another instance took the files, or none opened),
    // with ExitStatus telling which.
    bool InitInstance(const std::vector<std::string>& arguments);
    // Runs until the idle check ends the program; answers the exit status.
    int Run();

    // Opens one existing file as a workflow file; false when it names none.
    bool OpenDocumentFile(const std::string& path);
    // Opens the files of a hand-over text, quoted when they hold a blank.
    void OnCopyData(const std::string& text);
    bool OnIdle();

private:
    // At the end: stops taking hand-overs and opens those taken meanwhile;
    // true when there were any (the program goes on).
    bool TakeLastHandOvers();

    std::string m_socket;
    std::unique_ptr<mfc::InstanceServer> m_instance;
};

// The hand-over text of a second instance: the full paths of the arguments
// that name existing files (switches skipped), each followed by a blank and
// quoted when it holds a blank.
std::string HandOverText(const std::vector<std::string>& arguments);
// The paths of a hand-over text in order; an unterminated quote ends it.
std::vector<std::string> HandOverPaths(const std::string& text);
