#include "Workgroup/Carrowick/ui/CRunRequestTarget.h"

#include "Workgroup/Carrowick/Refusals.h"
#include "Workgroup/Carrowick/ui/CRunAlert.h"
#include "Workgroup/Shared/CError.h"
#include "Workgroup/Shared/UrlText.h"

#include <new>

namespace {

std::string Optional(const CQWFRequestParams& params, const char* key, bool& found)
{
    return params.Get(key, found);
}

std::string Optional(const CQWFRequestParams& params, const char* key)
{
    bool found = false;
    return params.Get(key, found);
}

} // namespace

CRunRequestItem::~CRunRequestItem()
{
    while (!m_records.empty())
        m_records.pop_back();  // last first
}

CRunCommandStatus* CRunRequestItem::NewCommandStatus()
{
    m_records.push_back(std::make_unique<CRunCommandStatus>());
    m_records.back()->service = m_service;
    return m_records.back().get();
}

CRunRequestTarget::CRunRequestTarget(CRunRequestHandlers handlers) : m_handlers(std::move(handlers))
{
    m_targetName = "Runabout";
    ResetCredentials();
}

void CRunRequestTarget::ResetCredentials()
{
    m_reAuthenticators.clear();
    m_reAuthenticators.push_back(std::make_unique<CRunDialogReAuthenticator>("", ""));
    m_service.clear();
}

void CRunRequestTarget::AddReAuthenticator(const std::string& user, const std::string& password)
{
    m_reAuthenticators.push_back(std::make_unique<CRunDialogReAuthenticator>(user, password));
}

CRunReAuthenticator* CRunRequestTarget::LatestReAuthenticator()
{
    return m_reAuthenticators.empty() ? nullptr : m_reAuthenticators.back().get();
}

CRunRequestItem& CRunRequestTarget::NewRequestItem(const CQWFRequest& request)
{
    m_items.push_back(std::make_unique<CRunRequestItem>(request, m_service));
    return *m_items.back();
}

bool CRunRequestTarget::Begin()
{
    m_downloadCount = 0;
    if (m_requests)
        for (const CQWFRequest& r : *m_requests)
            if (r.name == "DownloadFile")
                ++m_downloadCount;
    if (m_downloadCount > 0 && m_handlers.beginDownloads)
        m_handlers.beginDownloads(*this);
    m_behaviourSet = false;
    return !m_stopped;
}

bool CRunRequestTarget::ProcessRequest()
{
    CQWFRequest* request = Current();
    if (!request)
        return true;
    try {
        CRunRequestItem& item = NewRequestItem(*request);
        const std::string& name = item.Name();
        if (name == "SetBehavior") {
            SetBehavior(item);
        } else if (name == "SetAuthentication") {
            AddReAuthenticator(Optional(item.Params(), "username"), Optional(item.Params(), "password"));
        } else if (name == "UploadFiles") {
            bool found = false;
            std::string url = Optional(item.Params(), "url", found);
            if (!found)
                ReportRefusal("an upload request", "it names no \"url\"");
            if (!found || !IsTrustedOrReported(url) || !m_handlers.uploadFiles) {
                Stop();
                return true;
            }
            return m_handlers.uploadFiles(*this, item);
        } else if (name == "DownloadFile") {
            if (m_handlers.downloadFile)
                m_handlers.downloadFile(*this, item);
        }
    } catch (const std::bad_alloc&) {
        (void)RunAlert(CRunResStringAlertContents(3000, 0, 0, 3140, 3141, kAlertRight));
        Stop();
    } catch (const gen::CError& error) {
        (void)RunAlert(CRunResStringCodeAlertContents(3000, 0, 0, 3138, 3139, kAlertRight, error.GetCode()));
        Stop();
    } catch (...) {
        // No code at hand: the library's "non specific error".
        (void)RunAlert(CRunResStringCodeAlertContents(3000, 0, 0, 3138, 3139, kAlertRight, -1));
        Stop();
    }
    return true;
}

void CRunRequestTarget::SetBehavior(CRunRequestItem& item)
{
    if (m_behaviourSet)
        return;
    const CQWFRequestParams& p = item.Params();
    bool found = false;
    std::string language = Optional(p, "language", found);
    if (found && m_handlers.setLanguage)
        m_handlers.setLanguage(language);
    std::string minVersion = Optional(p, "minVersion", found);
    if (found && !minVersion.empty() && minVersion.size() <= 13) {
        bool hasUpdate = false;
        std::string update = Optional(p, "onVersionUpdate", hasUpdate);
        if (hasUpdate && update.size() > 6 && update.rfind("http", 0) == 0 && RequiresNewerVersion(minVersion)) {
            // The update page opens only inside the trusted domain; the
            // target stops either way.
            if (IsTrustedOrReported(update) && m_handlers.openBrowser)
                m_handlers.openBrowser(update);
            Stop();
            return;
        }
    }
    m_service = Optional(p, "service");
    m_showHistory = p.Map().count("showHistory") != 0;
    std::string browse = Optional(p, "urlBrowseBegin", found);
    if (found && browse.rfind("http", 0) == 0 && IsTrustedOrReported(browse) && m_handlers.openBrowser)
        m_handlers.openBrowser(browse);
    m_behaviourSet = true;
}

void CRunRequestTarget::Finish()
{
    // The target's downloads are one batch; which of them are skipped is
    // known only now.
    std::vector<CRunCommandStatus*> downloads;
    for (CRunCommandStatus* status : m_pending)
        if (status->kind == CRunCommandStatus::kDownload)
            downloads.push_back(status);
    if (!downloads.empty())
        SetBatchPositions(downloads);
    if (!m_stopped && m_handlers.enqueue)
        for (CRunCommandStatus* status : m_pending)
            m_handlers.enqueue(status);
    m_pending.clear();
}
