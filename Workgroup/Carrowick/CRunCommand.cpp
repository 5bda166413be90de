#include "Workgroup/Carrowick/CRunCommand.h"

#include "Workgroup/Carrowick/CRunFile.h"
#include "Workgroup/Carrowick/Refusals.h"
#include "Workgroup/Shared/FileUtilities.h"
#include "Workgroup/Shared/NoCaseText.h"
#include "Workgroup/Shared/UrlText.h"

#include <cstdio>

namespace {

std::string Format(const char* format, long a, long b = 0)
{
    char text[64];
    std::snprintf(text, sizeof text, format, a, b);
    return text;
}

const char* OutcomeText(int32_t result)
{
    return result == 0 ? "&status=completed" : result == 1 ? "&status=cancelled" : "&status=failed";
}

} // namespace

const carrowick::KestrumProcs& CRunTransferFiles::Procs() const
{
    const carrowick::KestrumProcs* procs = carrowick::LookupKestrumInterface();
    if (!m_kestrum || !m_status || !procs)
        throw kMissingObject;
    return *procs;
}

void CRunTransferFiles::ApplyAuthentication()
{
    const carrowick::KestrumProcs& procs = Procs();
    if (!m_status->reAuthenticator)
        return;
    std::string user = m_status->reAuthenticator->UserName();
    std::string password = m_status->reAuthenticator->Password();
    if (!user.empty() && !password.empty())
        procs.SetAuthentication(m_kestrum, user.c_str(), password.c_str());
}

template <class Call>
int32_t CRunTransferFiles::WithAuthenticationRetry(Call call, bool* cancelled)
{
    if (cancelled)
        *cancelled = false;
    for (;;) {
        int32_t r = call();
        if (r != 2)
            return r;
        if (!m_status->reAuthenticator || !m_status->reAuthenticator->Ask()) {
            if (cancelled)
                *cancelled = true;
            return r;
        }
        ApplyAuthentication();
    }
}

void CRunTransferFiles::Poke(const char* key, const std::string& body)
{
    const carrowick::KestrumProcs& procs = Procs();
    if (!m_status->request)
        return;
    bool found = false;
    std::string url = m_status->request->Get(key, found);
    // Notifications go only to the trusted server domain, like every request.
    if (!found || !IsTrustedOrReported(url))
        return;
    url += body;
    const char* response = nullptr;
    procs.PokeServer(m_kestrum, url.c_str(), nullptr, "application/x-www-form-urlencoded", nullptr, &response);
}

void CRunTransferFiles::BrowseEnd()
{
    const carrowick::KestrumProcs& procs = Procs();
    bool found = false;
    std::string url = m_status->request ? m_status->request->Get("urlBrowseEnd", found) : std::string();
    if (found && IsTrustedOrReported(url))
        procs.OpenBrowser(m_kestrum, url.c_str());
}

void CRunCheckConflict::Run()
{
    const carrowick::KestrumProcs& procs = Procs();
    ApplyAuthentication();
    std::string url = m_status->url;
    if (url.empty() || url.back() != '/') {
        int32_t size = 0;
        bool cancelled = false;
        int32_t r = WithAuthenticationRetry(
            [&] {
                const char *etag = nullptr, *date = nullptr, *type = nullptr;
                uint8_t digest[16] = {};
                return procs.ServerState(m_kestrum, url.c_str(), &etag, digest, &date, &type, &size);
            },
            &cancelled);
        if (cancelled)
            r = 1;
        if (r == 3) {
            m_status->absentOnServer = true;
            m_status->conflict = CRunCommandStatus::kNoConflict;
        } else if (r == 0) {
            m_status->conflict = CRunCommandStatus::kExists;
            m_status->serverSize = size;
        } else if (r == -6663) {
            m_status->conflict = CRunCommandStatus::kOtherKind;
        } else {
            m_status->resultCode = r;
        }
        return;
    }
    url.pop_back();
    int32_t exists = 0, isCollection = 0;
    bool cancelled = false;
    int32_t r = WithAuthenticationRetry([&] { return procs.Exists(m_kestrum, url.c_str(), &exists, &isCollection); },
                                        &cancelled);
    if (cancelled)
        r = 1;
    if (r == 0) {
        m_status->absentOnServer = !exists;
        m_status->conflict = !exists || isCollection ? CRunCommandStatus::kNoConflict : CRunCommandStatus::kOtherKind;
    }
    m_status->resultCode = r;
}

void CRunMakeCollection::Run()
{
    const carrowick::KestrumProcs& procs = Procs();
    ApplyAuthentication();
    bool cancelled = false;
    int32_t r = WithAuthenticationRetry([&] { return procs.MakeCollection(m_kestrum, m_status->url.c_str()); },
                                        &cancelled);
    if (cancelled)
        r = 1;
    m_status->resultCode = r;
    if (r == 0)
        m_status->conflict = CRunCommandStatus::kNoConflict;
    else if (r == 21 || r == 22)
        m_status->conflict = CRunCommandStatus::kExists;
}

void CRunUploadFiles::Run()
{
    const carrowick::KestrumProcs& procs = Procs();
    if (m_status->IsFirstOfBatch())
        Poke("urlPokeBegin", Format("&numFiles=%ld&totalSize=%ld", m_status->batchFileCount, m_status->batchTotalBytes));
    try {
        std::string url = m_status->url;
        char local[260] = {};
        m_status->localPath.copy(local, sizeof local - 1);
        std::string contentType = CRunFileMd(m_status->localPath).ContentType();
        Poke("urlPokeFileBegin", "&localPath=" + EscapeURLSegment(m_status->localPath) +
                                     Format("&length=%ld", m_status->size) +
                                     "&macFileType=" + EscapeURLSegment(m_status->fileType) +
                                     "&macCreator=" + EscapeURLSegment(m_status->creator));
        bool cancelled = false;
        int32_t r = WithAuthenticationRetry(
            [&] {
                int32_t result = procs.UploadFile(m_kestrum, url.c_str(), local, contentType.c_str(), nullptr);
                m_status->resultCode = result;
                return result;
            },
            &cancelled);
        const char* outcome = cancelled ? "&status=cancelled" : OutcomeText(r);
        Poke("urlPokeFileEnd", outcome);
    } catch (...) {
        // The outcome is in the result code; the history records it.
    }
    if (m_status->IsLastOfBatch()) {
        Poke("urlPokeEnd", "");
        BrowseEnd();
    }
}

void CRunDownloadFiles::Run()
{
    const carrowick::KestrumProcs& procs = Procs();
    char local[plt::kPathBufferSize] = {};
    bool ready = false;
    try {
        ready = plt::FileUtilities::EnsureParentFolder(m_status->localPath, true, local);
    } catch (...) {
        ready = false;
    }
    try {
        if (!ready) {
            m_status->resultCode = -6654;
        } else {
            if (m_status->IsFirstOfBatch())
                Poke("urlPokeBegin", "&localPath=" + EscapeURLSegment(m_status->localPath));
            // Given credentials answer the next server that asks: set them
            // after the notification, so they can only go to the download's.
            ApplyAuthentication();
            std::string url = m_status->url;
            int32_t r = WithAuthenticationRetry([&] {
                int32_t result = procs.DownloadFile(m_kestrum, url.c_str(), local, nullptr, nullptr);
                m_status->resultCode = result;
                return result;
            });
            // File type and creator have no place in this file system.
            bool found = false;
            std::string open = m_status->request ? m_status->request->Get("openLocal", found) : std::string();
            if (r == 0 && found && EqualNoCase(open, "yes")) {
                try {
                    (void)plt::CFilePath(m_status->localPath).OpenFileInApp();
                } catch (...) {
                    // Not being able to open it does not undo the download.
                }
            }
        }
        if (m_status->IsLastOfBatch()) {
            Poke("urlPokeEnd", OutcomeText(m_status->resultCode));
            BrowseEnd();
        }
    } catch (...) {
        // The outcome is in the result code; the history records it.
    }
}
