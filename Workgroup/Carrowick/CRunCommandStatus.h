// The queue item of the transfer program: one unit of server work with its
// kind, paths, conflict decision, state, outcome and transfer counters.
#pragma once

#include "Workgroup/Carrowick/CQWFRequest.h"

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

// The credentials holder of a request target.
class CRunReAuthenticator {
public:
    virtual ~CRunReAuthenticator() = default;
    virtual std::string UserName() const = 0;
    virtual std::string Password() const = 0;
    // Asks the user for new credentials; false when the user cancelled.
    virtual bool Ask() = 0;
};

class CRunCommandStatus {
public:
    enum tRunCommandStatusIDException { kIdsExhausted = 0 };
    enum tRunKind : int32_t { kUpload = 0, kDownload = 1, kCheckConflict = 2, kCheckExistence = 3, kMakeCollection = 4 };
    enum tRunBatchPosition : int32_t { kFirst = 0, kMiddle = 1, kLast = 2, kOnly = 3 };
    enum tRunOpConflict : int32_t {
        kConflictNone = 0,
        kNoConflict = 1,
        kExists = 2,
        kSkip = 3,
        kReplace = 5,
        kOtherKind = 6,
    };
    enum tRunCmdState : int32_t {
        kNew = 0,
        kSyncHandedOver = 1,
        kQueued = 2,
        kRunning = 3,
        kCompleted = 4,
        kFailed = 5,
        kAbnormal = 6,
        kStopped = 8,
        kPurged = 9,
    };

    CRunCommandStatus() = default;
    virtual ~CRunCommandStatus() = default;

    bool IsTransfer() const { return kind == kUpload || kind == kDownload; }
    bool IsFirstOfBatch() const { return batchPosition == kFirst || batchPosition == kOnly; }
    bool IsLastOfBatch() const { return batchPosition == kLast || batchPosition == kOnly; }

    // bytes = the transfer's bytes so far; ticks are GetTickCount / 17.
    void RecordSample(int32_t bytes);

    // A new identifier from the process-wide counter; throws
    // tRunCommandStatusIDException once every value is used.
    static int32_t NewCommandID();

    int32_t kind = kUpload;
    int32_t batchPosition = kOnly;
    std::string localPath;
    std::string url;
    std::string fileType;
    std::string creator;
    CRunReAuthenticator* reAuthenticator = nullptr;
    const CQWFRequestParams* request = nullptr;
    // The service name of the record's request item (what SetBehavior set),
    // naming the server in dialogs; empty when none was set.
    std::string service;
    std::atomic<int32_t> conflict{kConflictNone};
    int32_t serverSize = 0;
    std::atomic<int32_t> commandState{kNew};
    int32_t resultCode = 0;
    bool synchronous = false;
    int32_t size = 0;
    std::atomic<int32_t> bytesDone{0};
    uint32_t lastSampleTick = 0;
    int32_t lastStepBytes = 0;
    uint32_t lastStepTicks = 0;
    bool sampled = false;
    std::atomic<bool> stop{false};
    std::atomic<bool> skipRequested{false};
    int32_t commandID = -1;
    int32_t batchFileCount = 0;
    int32_t batchTotalBytes = 0;
    uint8_t certDecision = 0;
    bool absentOnServer = false;
};

// Gives the batch's begin and end notifications to the first and the last of
// its records that will be carried out: those are first and last (or the
// only one); skipped records, which send nothing, and the rest are middle.
void SetBatchPositions(const std::vector<CRunCommandStatus*>& batch);

