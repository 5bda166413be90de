// The "Runabout" target: walks the requests a workflow file addresses to
// Carrowick, keeps the credentials they set, collects the commands they
// produce and hands them to the queue together when the target's requests
// are done. A stopped target queues nothing.
#pragma once

#include "Workgroup/Carrowick/CQWFRequest.h"
#include "Workgroup/Carrowick/CRunCommandStatus.h"
#include "Workgroup/Carrowick/ui/CRunDialogReAuthenticator.h"
#include "Workgroup/Carrowick/ui/CRunDownloadProc.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class CRunRequestItem {
public:
    CRunRequestItem(const CQWFRequest& request, std::string service) :
        m_params(request.name, request.params), m_service(std::move(service)) {}
    ~CRunRequestItem();

    const std::string& Name() const { return m_params.Name(); }
    CQWFRequestParams& Params() { return m_params; }
    const std::string& Service() const { return m_service; }
    // A new record of this item, owned by it, carrying its service name.
    CRunCommandStatus* NewCommandStatus();
    size_t RecordCount() const { return m_records.size(); }

private:
    CQWFRequestParams m_params;
    std::vector<std::unique_ptr<CRunCommandStatus>> m_records;
    std::string m_service;
};

// What the target calls on the rest of the program.
class CRunRequestTarget;

struct CRunRequestHandlers {
    std::function<void(const std::string& code)> setLanguage;
    std::function<void(const std::string& url)> openBrowser;
    // The upload selection for the item; true to go on.
    std::function<bool(CRunRequestTarget&, CRunRequestItem&)> uploadFiles;
    std::function<void(CRunRequestTarget&, CRunRequestItem&)> downloadFile;
    // Resets the download processor at the start of a target with downloads.
    std::function<void(CRunRequestTarget&)> beginDownloads;
    std::function<void(CRunCommandStatus*)> enqueue;
};

class CRunRequestTarget : public CQWFRequestTarget {
public:
    explicit CRunRequestTarget(CRunRequestHandlers handlers);

    bool Begin() override;
    bool ProcessRequest() override;
    virtual void AddCommand(CRunCommandStatus* status) { m_pending.push_back(status); }
    virtual void Finish();

    void ResetCredentials();
    void AddReAuthenticator(const std::string& user, const std::string& password);
    CRunReAuthenticator* LatestReAuthenticator();
    CRunRequestItem& NewRequestItem(const CQWFRequest& request);

    void Stop() { m_stopped = true; }
    bool IsStopped() const { return m_stopped; }
    // A request that ended without doing its work, though the target goes
    // on (an upload whose checks failed): the program's run did not succeed.
    void MarkRequestFailed() { m_requestFailed = true; }
    bool RequestFailed() const { return m_requestFailed; }
    const std::string& ServiceName() const { return m_service; }
    bool ShowHistory() const { return m_showHistory; }
    int32_t DownloadRequestCount() const { return m_downloadCount; }
    size_t PendingCount() const { return m_pending.size(); }
    // The download processor, made on the first target with downloads.
    CRunDownloadProc* DownloadProc() const { return m_downloads.get(); }
    void SetDownloadProc(std::unique_ptr<CRunDownloadProc> downloads) { m_downloads = std::move(downloads); }

private:
    void SetBehavior(CRunRequestItem& item);

    CRunRequestHandlers m_handlers;
    std::vector<std::unique_ptr<CRunDialogReAuthenticator>> m_reAuthenticators;
    std::vector<std::unique_ptr<CRunRequestItem>> m_items;
    std::vector<CRunCommandStatus*> m_pending;
    std::unique_ptr<CRunDownloadProc> m_downloads;
    int32_t m_downloadCount = 0;
    std::string m_service;
    bool m_behaviourSet = false;
    bool m_showHistory = false;
    bool m_requestFailed = false;
};
