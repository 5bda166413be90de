// The worker of the transfer program: one thread that takes command status
// records from a queue in order and executes them, writing their history,
// while the main thread holds, stops, resets or suspends it, or hands it a
// single command and waits for it. CRunOperationThreadMi holds the state
// protocol; CRunOperationThreadMd supplies the thread, the two named mutexes
// and the event.
//
// Lock order: only the worker ever holds both locks, in either order; the
// main thread never does, so the two cannot deadlock.
#pragma once

#include "Workgroup/Carrowick/CHistoryLogFile.h"
#include "Workgroup/Carrowick/CRunCommand.h"
#include "Workgroup/Carrowick/CRunCommandStatus.h"
#include "Workgroup/Carrowick/KestrumBinding.h"

#include "Platform/Md/MessageQueue.h"
#include "Platform/Md/Sync.h"
#include "Platform/Md/Thread.h"

#include <cstdint>
#include <list>
#include <memory>
#include <string>

// What the worker needs of the application.
class CRunApplicationHooks {
public:
    virtual ~CRunApplicationHooks() = default;
    // Runs what other threads posted to the main thread.
    virtual void PumpMessages() { md::MainThreadQueue().Pump(); }
    virtual void CheckFinished() {}
};

// What the transfer progress needs of the progress window; its operations are
// safe to call from the worker.
class CRunProgressTarget {
public:
    virtual ~CRunProgressTarget() = default;
    virtual bool IsStopRequested() = 0;
    virtual void AddSample(int32_t bytes, uint32_t ticks) = 0;
    virtual void SetCurrentItem(const CRunCommandStatus* status) = 0;
    virtual void SetCounts(int32_t done, int32_t count, int64_t bytesDone, int64_t bytesTotal) = 0;
};

// The queue: status records in order, not owned.
class CRunOpQueue {
public:
    using Node = std::list<CRunCommandStatus*>::iterator;

    void Append(CRunCommandStatus* status) { m_items.push_back(status); }
    // The node after node (the first for none); none at the end.
    bool Next(const Node* node, Node& next);
    // Every node after node (all for none) becomes purged.
    void PurgeAfter(const Node* node);
    void Clear() { m_items.clear(); }
    // Keeps only the records still waiting to run, in order.
    void KeepQueued();
    std::list<CRunCommandStatus*>& Items() { return m_items; }
    Node End() { return m_items.end(); }

private:
    std::list<CRunCommandStatus*> m_items;
};

// A deadline 600 s of the tick counter ahead.
class CRunLoopTimer {
public:
    enum tRunLoopTimerException { kExpired = 0 };

    CRunLoopTimer();
    virtual ~CRunLoopTimer() = default;
    virtual bool IsEnabled() const { return m_enabled; }
    // Throws tRunLoopTimerException once the deadline has passed.
    void Check() const;

private:
    bool m_enabled = true;
    uint32_t m_deadline;
};

class CRunOperationThreadMi;

class CRunCommandProgress : public carrowick::KestrumClientProgress {
public:
    ~CRunCommandProgress() override = default;
    bool Update(const void* info) override;
    virtual void SetCommand(CRunCommandStatus* status) { m_command = status; }
    virtual CRunCommandStatus* GetCommand() const { return m_command; }

protected:
    std::atomic<CRunCommandStatus*> m_command{nullptr};
};

class CRunRMClientProgress : public CRunCommandProgress {
public:
    explicit CRunRMClientProgress(CRunOperationThreadMi* worker);
    ~CRunRMClientProgress() override = default;
    bool Update(const void* info) override;
    void SetCommand(CRunCommandStatus* status) override { CRunCommandProgress::SetCommand(status); }
    CRunCommandStatus* GetCommand() const override { return CRunCommandProgress::GetCommand(); }
    virtual void Refresh() { Refresh(nullptr); }
    void Refresh(const CRunCommandStatus* status);

    void SetWindow(CRunProgressTarget* window) { m_window = window; }

private:
    static uint32_t Ticks();

    std::atomic<CRunProgressTarget*> m_window{nullptr};
    CRunOperationThreadMi* m_worker;
    const CRunCommandStatus* m_lastShown = nullptr;
    int32_t m_lastSampleBytes = 0;
    uint32_t m_lastSampleTick;
    uint32_t m_lastUpdateTick;
    const CRunCommandStatus* m_lastItem = nullptr;
};

class CRunOperationThreadMi {
public:
    // The thread's error enumeration.
    enum tError { kInvalidState = 0, kLockTimeout = 1 };
    enum : int32_t { kIdle = 1, kRunning = 2, kFinished = 3, kStopped = 4, kHeld = 5, kExiting = 6 };

    explicit CRunOperationThreadMi(CRunApplicationHooks* application);
    virtual ~CRunOperationThreadMi();
    CRunOperationThreadMi(const CRunOperationThreadMi&) = delete;
    CRunOperationThreadMi& operator=(const CRunOperationThreadMi&) = delete;

    virtual bool IsNotStopped();
    virtual void SignalDone(bool set) {}
    virtual int32_t RunSync(CRunCommandStatus* status);
    virtual void ThreadMain();
    virtual void WaitHook() {}
    virtual void BeforeExecute() {}
    virtual void AfterExecute() {}
    virtual void LockState() {}
    virtual void UnlockState() {}
    virtual void LockQueue() {}
    virtual void UnlockQueue() {}
    virtual void SuspendWorker() {}
    virtual void ResumeWorker() {}

    // Binds the library and creates the Kestrum object, the progress object
    // and the history log; throws as CKestrumBinding::Bind and NewKestrum.
    void StartServices();
    // The same without binding, for a library that is already bound.
    void CreateServices();

    void Pause();
    void Resume();
    int32_t GetState();
    void SetState(int32_t state);
    int32_t GetRequested();
    void SetRequestedLocked(int32_t requested);
    // Requests a hold and waits until the worker is held or stopped; answers
    // with the state lock held (not after a time-out).
    int32_t Hold();
    // Sets the requested state and gives up the lock Hold took.
    void SetRequested(int32_t requested);
    // Holds the worker, drops finished records (those still queued stay and
    // run), and sets the requested state.
    void Reset(int32_t requested);
    void Stop();
    void Enqueue(CRunCommandStatus* status);
    bool IsQueueIdle();
    bool HasFailures();
    // False when a record in the queue failed, ended abnormally, was
    // stopped (cancelled, or its credentials refused) or dropped by a stop;
    // one skipped by the user's conflict choice did what was asked.
    bool AllSucceeded();
    CRunCommandStatus* CurrentCommand();
    void GetCounts(int32_t& done, int32_t& count, int64_t& bytesDone, int64_t& bytesTotal);
    int32_t GetWorkflowOption(const char* name, std::string& value);
    int32_t SetWorkflowOption(const char* name, const char* value);
    int32_t OpenBrowser(const char* url);

    // Executes one record on the calling thread.
    void Execute(CRunCommandStatus* status);

    bool IsSuspended() const { return m_suspended; }
    bool RanSomething() const { return m_ranSomething; }
    int64_t QueuedBytes() const { return m_queuedBytes; }
    carrowick::Handle32 Kestrum() const { return m_kestrum; }
    CRunRMClientProgress* Progress() const { return m_progress; }
    CHistoryLogFile* History() const { return m_history.get(); }
    carrowick::CKestrumBinding& Binding() { return m_binding; }

protected:
    // The certificate-error reporter handed to the library (the program's
    // asks the library's certificate dialog), or null to keep the library's
    // own, which refuses every certificate problem.
    virtual carrowick::KestrumClientCertError* MakeCertErrorReporter() { return nullptr; }
    // The command object for a record's kind, or null for none.
    virtual std::unique_ptr<CRunCommand> MakeCommand(CRunCommandStatus* status);
    // Waits up to ms for the synchronous command's end; true when it ended.
    virtual bool WaitDone(uint32_t ms);
    // A short pause of a waiting loop on the main thread.
    virtual void PauseBriefly();
    // Ends the worker's thread before the services go.
    void ShutDownServices();

    std::atomic<int32_t> m_state{kRunning};
    std::atomic<int32_t> m_requested{kRunning};
    std::atomic<bool> m_suspended{true};
    CRunApplicationHooks* m_application;
    CRunOpQueue m_queue;
    CRunOpQueue::Node m_current;
    bool m_hasCurrent = false;
    std::atomic<bool> m_ranSomething{false};
    std::atomic<int64_t> m_queuedBytes{0};
    CRunRMClientProgress* m_progress = nullptr;
    std::atomic<CRunCommandStatus*> m_syncCommand{nullptr};
    std::atomic<bool> m_inSyncRun{false};
    std::atomic<bool> m_holding{false};
    carrowick::CKestrumBinding m_binding;
    std::unique_ptr<CHistoryLogFile> m_history;
    carrowick::Handle32 m_kestrum = 0;
    carrowick::Handle32 m_progressHandle = 0;
    bool m_servicesShutDown = false;

private:
    int32_t HoldInternal(bool& locked);
    void WriteHistory(const CRunCommandStatus* status, int32_t code, const std::string& detail);
};

class CRunOperationThreadMd : public CRunOperationThreadMi {
public:
    static constexpr uint32_t kLockTimeoutMs = 600000;

    explicit CRunOperationThreadMd(CRunApplicationHooks* application);
    ~CRunOperationThreadMd() override;

    // Ends the worker at its next pass and joins it. A subclass that overrides
    // what the worker calls runs it first thing in its destructor, so the
    // worker never reaches a half-destroyed object.
    void ShutDown();

    void SignalDone(bool set) override;
    void WaitHook() override;
    void LockState() override { WaitFor(m_stateMutex); }
    void UnlockState() override { Release(m_stateMutex); }
    void LockQueue() override { WaitFor(m_queueMutex); }
    void UnlockQueue() override { Release(m_queueMutex); }
    void SuspendWorker() override;
    void ResumeWorker() override;

    void WaitFor(md::NamedMutex& mutex);
    void Release(md::NamedMutex& mutex);

    md::WorkerThread& Thread() { return *m_thread; }

protected:
    bool WaitDone(uint32_t ms) override;

private:
    md::NamedMutex m_stateMutex{"MutexToProtectOpThreadState"};
    md::NamedMutex m_queueMutex{"MutexToProtectOpThreadQueue"};
    md::ManualResetEvent m_done;
    std::unique_ptr<md::WorkerThread> m_thread;
};
