// Transfer commands: one object per execution of a status record, calling the
// client library in the order each kind needs, retrying once more for every
// set of new credentials the user gives on a refusal.
#pragma once

#include "Workgroup/Carrowick/CRunCommandStatus.h"
#include "Workgroup/Carrowick/KestrumBinding.h"

#include <string>

class CRunCommand {
public:
    enum tRunException { kMissingObject = 0 };

    virtual ~CRunCommand() = default;
    virtual void Run() = 0;
};

class CRunTransferFiles : public CRunCommand {
public:
    CRunTransferFiles(carrowick::Handle32 kestrum, CRunCommandStatus* status) : m_kestrum(kestrum), m_status(status) {}

protected:
    // Throws tRunException without a Kestrum object, status or interface.
    const carrowick::KestrumProcs& Procs() const;
    void ApplyAuthentication();
    // Posts to the URL the request names under key, with body appended; an
    // absent key sends nothing and the answer is not used.
    void Poke(const char* key, const std::string& body);
    void BrowseEnd();
    // Runs call until it answers other than 2, asking for new credentials
    // after each 2; *cancelled tells whether the user declined.
    template <class Call>
    int32_t WithAuthenticationRetry(Call call, bool* cancelled = nullptr);

    carrowick::Handle32 m_kestrum;
    CRunCommandStatus* m_status;
};

class CRunCheckConflict final : public CRunTransferFiles {
public:
    using CRunTransferFiles::CRunTransferFiles;
    void Run() override;
};

class CRunMakeCollection final : public CRunTransferFiles {
public:
    using CRunTransferFiles::CRunTransferFiles;
    void Run() override;
};

class CRunUploadFiles final : public CRunTransferFiles {
public:
    using CRunTransferFiles::CRunTransferFiles;
    void Run() override;
};

// Fetches the status's URL to its local path, creating the path's folder.
// The library writes beside the target and renames on success, so a failed
// transfer leaves an existing local file as it was. The file is opened
// afterwards only when the transfer succeeded and "openLocal" says "yes".
class CRunDownloadFiles final : public CRunTransferFiles {
public:
    using CRunTransferFiles::CRunTransferFiles;
    void Run() override;
};
