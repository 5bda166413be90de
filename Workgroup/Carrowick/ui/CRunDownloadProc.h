// The download processor of a request target: turns each "DownloadFile"
// request into a download command after working out the local path, asking
// for the folder once per target, checking on the worker that the server
// file exists, settling a clash with an existing local file and checking
// the free space for the whole batch. Every problem stops the target, so a
// batch is queued whole or not at all.
#pragma once

#include "Workgroup/Carrowick/CRunCommandStatus.h"
#include "Workgroup/Carrowick/ui/CRunDownloadChoices.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

class CRunOperationThreadMi;
class CRunRequestItem;
class CRunRequestTarget;

// What the processor needs of the worker and the file system.
class CRunDownloadServices {
public:
    virtual ~CRunDownloadServices() = default;
    // Runs status on the worker and waits for its end.
    virtual void RunSync(CRunCommandStatus& status) = 0;
    virtual std::string GetWorkflowOption(const char* name) = 0;
    virtual void SetWorkflowOption(const char* name, const std::string& value) = 0;
    // The shared desktop folder; throws when there is none.
    virtual std::string SharedDesktopFolder() = 0;
    // Bytes free for writing at path (Windows form); nullopt when the query
    // fails.
    virtual std::optional<uint64_t> FreeSpace(const std::string& path) = 0;
    // The folder dialog titled with name; nullopt for Cancel.
    virtual std::optional<std::string> ChooseFolder(const std::string& name);
};

// The services over the program's worker.
class CRunWorkerDownloadServices final : public CRunDownloadServices {
public:
    explicit CRunWorkerDownloadServices(CRunOperationThreadMi& worker) : m_worker(worker) {}

    void RunSync(CRunCommandStatus& status) override;
    std::string GetWorkflowOption(const char* name) override;
    void SetWorkflowOption(const char* name, const std::string& value) override;
    std::string SharedDesktopFolder() override;
    std::optional<uint64_t> FreeSpace(const std::string& path) override;

private:
    CRunOperationThreadMi& m_worker;
};

class CRunDownloadProc {
public:
    // A failed free-space query counts as this many bytes.
    static constexpr uint64_t kUnknownFreeSpace = uint64_t(1) << 32;

    // target owns the processor; services is owned by it.
    CRunDownloadProc(CRunRequestTarget& target, std::unique_ptr<CRunDownloadServices> services);

    // At the start of a target that holds downloads.
    void Reset();
    // One "DownloadFile" request: adds its command to the target's pending
    // commands, or stops the target.
    void HandleDownloadFile(CRunRequestItem& item);
    // The folder dialog: folder ends in "\"; false when cancelled.
    bool ChooseFolder(const std::string& name, std::string& folder);

    const std::string& DownloadFolder() const { return m_folder; }
    uint64_t BytesAccepted() const { return m_bytesAccepted; }

private:
    void SetUpStatus();
    bool PrepareLocalPath();
    bool ChooseDownloadFolder(std::string& folder);
    // The URL decoded; both forms must name a trusted server.
    bool DecodedURL(std::string& url) const;

    CRunRequestTarget& m_target;
    std::unique_ptr<CRunDownloadServices> m_services;
    CRunRequestItem* m_item = nullptr;
    CRunCommandStatus* m_status = nullptr;
    std::string m_folder;
    bool m_folderChosen = false;
    bool m_freeSpaceKnown = false;
    uint64_t m_freeSpace = 0;
    uint64_t m_bytesAccepted = 0;
    CRunDownloadChoices m_choices;
};
