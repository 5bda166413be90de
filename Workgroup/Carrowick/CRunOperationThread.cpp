#include "Workgroup/Carrowick/CRunOperationThread.h"

#include "Platform/Md/Clock.h"

#include <cstring>
#include <thread>

namespace {

constexpr uint32_t kHoldSeconds = 600;
constexpr uint32_t kSyncWaitMs = 600000; // 60000 waits of 10 ms
constexpr uint32_t kSyncSliceMs = 10;
constexpr uint32_t kUpdateEveryTicks = 15;

// The state or queue lock of a worker for one scope; Unlock ends it early.
template <void (CRunOperationThreadMi::*Lock)(), void (CRunOperationThreadMi::*Unlock)()>
class ScopedLock {
public:
    explicit ScopedLock(CRunOperationThreadMi& worker) : m_worker(worker)
    {
        (m_worker.*Lock)();
        m_held = true;
    }
    ~ScopedLock() { UnlockNow(); }
    void UnlockNow()
    {
        if (m_held)
            (m_worker.*Unlock)();
        m_held = false;
    }

private:
    CRunOperationThreadMi& m_worker;
    bool m_held = false;
};
using StateLock = ScopedLock<&CRunOperationThreadMi::LockState, &CRunOperationThreadMi::UnlockState>;
using QueueLock = ScopedLock<&CRunOperationThreadMi::LockQueue, &CRunOperationThreadMi::UnlockQueue>;

bool IsWaitingToRun(const CRunCommandStatus* status)
{
    return status && status->commandState == CRunCommandStatus::kQueued;
}

} // namespace

bool CRunOpQueue::Next(const Node* node, Node& next)
{
    if (!node) {
        next = m_items.begin();
    } else {
        next = *node;
        if (next != m_items.end())
            ++next;
    }
    return next != m_items.end();
}

void CRunOpQueue::PurgeAfter(const Node* node)
{
    Node it;
    for (bool has = Next(node, it); has; has = Next(&it, it))
        (*it)->commandState = CRunCommandStatus::kPurged;
}

void CRunOpQueue::KeepQueued()
{
    m_items.remove_if([](const CRunCommandStatus* status) { return !IsWaitingToRun(status); });
}

CRunLoopTimer::CRunLoopTimer() : m_deadline(md::GetTickCount() / 1000 + kHoldSeconds) {}

void CRunLoopTimer::Check() const
{
    if (IsEnabled() && md::GetTickCount() / 1000 >= m_deadline)
        throw kExpired;
}

bool CRunCommandProgress::Update(const void* info)
{
    CRunCommandStatus* command = GetCommand();
    if (!command)
        return true;
    const auto* progress = static_cast<const carrowick::KestrumProgressInfo*>(info);
    if (progress && progress->method &&
        (std::strcmp(progress->method, "GET") == 0 || std::strcmp(progress->method, "PUT") == 0))
        command->RecordSample(progress->bytesDone);
    return !command->stop;
}

CRunRMClientProgress::CRunRMClientProgress(CRunOperationThreadMi* worker)
    : m_worker(worker), m_lastSampleTick(Ticks()), m_lastUpdateTick(Ticks())
{
}

uint32_t CRunRMClientProgress::Ticks() { return md::GetTickCount() / 17; }

bool CRunRMClientProgress::Update(const void* info)
{
    CRunCommandStatus* status = GetCommand();
    CRunProgressTarget* window = m_window.load();
    bool go = !((status && status->skipRequested) || (window && window->IsStopRequested()));
    if (!status)
        return go;
    uint32_t now = Ticks();
    if (now - m_lastUpdateTick < kUpdateEveryTicks)
        return go;
    m_lastUpdateTick = now;
    const auto* progress = static_cast<const carrowick::KestrumProgressInfo*>(info);
    bool transfer = progress && progress->method &&
                    (std::strcmp(progress->method, "GET") == 0 || std::strcmp(progress->method, "PUT") == 0);
    bool show = status->synchronous ? status != m_lastShown : transfer || status != m_lastShown;
    if (show && CRunCommandProgress::Update(info) && window && m_worker) {
        Refresh(status);
        m_lastShown = status;
    }
    if (!go)
        return false;
    return !(status->skipRequested || (window && window->IsStopRequested()));
}

void CRunRMClientProgress::Refresh(const CRunCommandStatus* status)
{
    CRunProgressTarget* window = m_window.load();
    if (!window || !m_worker)
        return;
    bool haveBytes = false;
    int32_t bytes = 0;
    if (status && !status->synchronous) {
        bytes = m_lastShown && m_lastShown != status ? m_lastShown->size + status->bytesDone : status->bytesDone.load();
        haveBytes = true;
    } else if (!status && m_lastShown) {
        bytes = m_lastShown->size;
        haveBytes = true;
    }
    if (haveBytes && bytes != m_lastSampleBytes) {
        uint32_t now = Ticks();
        window->AddSample(bytes - m_lastSampleBytes, now - m_lastSampleTick);
        m_lastSampleTick = now;
        m_lastSampleBytes = status ? status->bytesDone.load() : 0;
    }
    int32_t done = 0, count = 0;
    int64_t bytesDone = 0, bytesTotal = 0;
    m_worker->GetCounts(done, count, bytesDone, bytesTotal);
    if (status != m_lastItem) {
        window->SetCurrentItem(status);
        m_lastItem = status;
    }
    window->SetCounts(done, count, bytesDone, bytesTotal);
}

CRunOperationThreadMi::CRunOperationThreadMi(CRunApplicationHooks* application) : m_application(application) {}

CRunOperationThreadMi::~CRunOperationThreadMi() { ShutDownServices(); }

void CRunOperationThreadMi::ShutDownServices()
{
    if (m_servicesShutDown)
        return;
    m_servicesShutDown = true;
    m_history.reset();
    if (m_progressHandle) {
        carrowick::ProgressRelease(m_progressHandle);
        m_progressHandle = 0;
    }
    m_progress = nullptr;
    if (m_kestrum) {
        if (const carrowick::KestrumProcs* procs = carrowick::LookupKestrumInterface())
            procs->DeleteKestrum(m_kestrum);
        m_kestrum = 0;
    }
    m_queue.Clear();
    m_binding.Unbind();
}

void CRunOperationThreadMi::StartServices()
{
    m_binding.Bind();
    CreateServices();
}

void CRunOperationThreadMi::CreateServices()
{
    m_kestrum = carrowick::NewKestrum();
    const carrowick::KestrumProcs* procs = carrowick::LookupKestrumInterface();
    procs->AddRef(m_kestrum);
    auto* progress = new CRunRMClientProgress(this);
    m_progressHandle = carrowick::NewClientProgress(progress);
    if (m_progressHandle) {
        // The program keeps its own reference for as long as it holds the
        // pointer, so the object outlives every use even when the library
        // takes none.
        carrowick::ProgressAddRef(m_progressHandle);
        m_progress = progress;
    }
    if (carrowick::KestrumClientCertError* reporter = MakeCertErrorReporter()) {
        if (carrowick::Handle32 handle = carrowick::NewClientCertError(reporter)) {
            carrowick::CertErrorAddRef(handle);
            procs->SetCertErrorReporter(m_kestrum, handle);
            carrowick::CertErrorRelease(handle);
        }
    }
    m_history = std::make_unique<CHistoryLogFile>();
    if (m_progressHandle)
        procs->SetProgressUpdater(m_kestrum, m_progressHandle);
}

bool CRunOperationThreadMi::IsNotStopped() { return GetState() != kStopped; }

void CRunOperationThreadMi::Pause()
{
    if (m_suspended)
        return;
    StateLock lock(*this);
    if (!m_suspended) {
        m_suspended = true;
        SuspendWorker();
    }
}

void CRunOperationThreadMi::Resume()
{
    if (!m_suspended)
        return;
    StateLock lock(*this);
    if (m_suspended) {
        m_suspended = false;
        ResumeWorker();
    }
}

int32_t CRunOperationThreadMi::GetState()
{
    StateLock lock(*this);
    return m_state;
}

void CRunOperationThreadMi::SetState(int32_t state)
{
    StateLock lock(*this);
    m_state = state;
}

int32_t CRunOperationThreadMi::GetRequested()
{
    StateLock lock(*this);
    return m_requested;
}

void CRunOperationThreadMi::SetRequestedLocked(int32_t requested)
{
    StateLock lock(*this);
    m_requested = requested;
}

int32_t CRunOperationThreadMi::HoldInternal(bool& locked)
{
    LockState();
    locked = true;
    if (m_suspended)
        return m_state;
    if (m_state == kHeld) {
        m_requested = kHeld;
        return kHeld;
    }
    m_holding = true;
    m_requested = kHeld;
    int32_t last = m_state;
    UnlockState();
    locked = false;
    try {
        CRunLoopTimer timer;
        for (;;) {
            if (m_application)
                m_application->PumpMessages();
            LockState();
            int32_t state = m_state;
            if (state == kHeld || state == kStopped) {
                locked = true;
                if (state == kStopped)
                    last = kStopped;
                break;
            }
            last = state;
            UnlockState();
            timer.Check();
            PauseBriefly();
        }
    } catch (CRunLoopTimer::tRunLoopTimerException) {
    }
    m_holding = false;
    return last;
}

int32_t CRunOperationThreadMi::Hold()
{
    bool locked = false;
    return HoldInternal(locked);
}

void CRunOperationThreadMi::SetRequested(int32_t requested)
{
    m_requested = requested;
    UnlockState();
}

void CRunOperationThreadMi::Reset(int32_t requested)
{
    bool locked = false;
    if (GetState() != kHeld) {
        HoldInternal(locked);
    } else {
        LockState();
        locked = true;
    }
    // Held, the worker leaves the queue alone; otherwise its lock keeps the two apart.
    if (!locked)
        LockQueue();
    m_queue.KeepQueued();
    m_hasCurrent = false;
    m_ranSomething = false;
    m_queuedBytes = 0;
    for (const CRunCommandStatus* status : m_queue.Items())
        if (status->IsTransfer())
            m_queuedBytes += status->size;
    if (!locked)
        UnlockQueue();
    m_requested = requested;
    if (locked)
        UnlockState();
}

void CRunOperationThreadMi::Stop()
{
    {
        StateLock lock(*this);
        int32_t state = m_state;
        if (state < kIdle || state > kExiting) {
            lock.UnlockNow();
            throw kInvalidState;
        }
        if (state == kStopped || state == kExiting)
            return;
        m_requested = kStopped;
    }
    CRunLoopTimer timer;
    while (GetState() != kStopped) {
        if (m_application)
            m_application->PumpMessages();
        timer.Check();
        PauseBriefly();
    }
}

bool CRunOperationThreadMi::WaitDone(uint32_t ms)
{
    std::this_thread::sleep_for(md::GetClock().Slice(ms));
    md::GetClock().AfterAttempt();
    return m_syncCommand.load() == nullptr;
}

void CRunOperationThreadMi::PauseBriefly()
{
    std::this_thread::sleep_for(md::GetClock().Slice(kSyncSliceMs));
    md::GetClock().AfterAttempt();
}

int32_t CRunOperationThreadMi::RunSync(CRunCommandStatus* status)
{
    m_inSyncRun = true;
    Resume();
    int32_t requested = GetRequested();
    // A stopped worker refuses the run: holding it would have it follow the
    // hold request out of its stop and run the command after all.
    if (GetState() == kStopped) {
        m_inSyncRun = false;
        return requested;
    }
    bool locked = false;
    HoldInternal(locked);
    if (!locked)
        LockState();
    if (m_state != kHeld) {
        SetRequested(requested);
        m_inSyncRun = false;
        return requested;
    }
    status->commandState = CRunCommandStatus::kSyncHandedOver;
    status->synchronous = true;
    SignalDone(false);
    m_syncCommand = status;
    UnlockState();

    bool done = false;
    const uint32_t start = md::GetTickCount();
    while (!done) {
        if (WaitDone(kSyncSliceMs)) {
            SignalDone(false);
            done = true;
            break;
        }
        if (m_application) {
            m_application->CheckFinished();
            m_application->PumpMessages();
        }
        if (md::GetTickCount() - start >= kSyncWaitMs)
            break;
    }
    LockState();
    SetRequested(requested);
    m_inSyncRun = false;
    if (!done)
        throw CRunLoopTimer::kExpired;
    return 0;
}

void CRunOperationThreadMi::Enqueue(CRunCommandStatus* status)
{
    status->commandState = CRunCommandStatus::kQueued;
    status->synchronous = false;
    QueueLock lock(*this);
    m_queue.Append(status);
    if (status->IsTransfer())
        m_queuedBytes += status->size;
}

bool CRunOperationThreadMi::IsQueueIdle()
{
    QueueLock lock(*this);
    if (m_syncCommand.load())
        return false;
    for (const CRunCommandStatus* status : m_queue.Items())
        if (status->commandState == CRunCommandStatus::kQueued || status->commandState == CRunCommandStatus::kRunning)
            return false;
    return true;
}

bool CRunOperationThreadMi::HasFailures()
{
    QueueLock lock(*this);
    for (const CRunCommandStatus* status : m_queue.Items())
        if (status->commandState == CRunCommandStatus::kFailed || status->commandState == CRunCommandStatus::kAbnormal)
            return true;
    return false;
}

bool CRunOperationThreadMi::AllSucceeded()
{
    QueueLock lock(*this);
    for (const CRunCommandStatus* status : m_queue.Items()) {
        const int32_t state = status->commandState;
        if (state == CRunCommandStatus::kAbnormal || state == CRunCommandStatus::kStopped ||
            state == CRunCommandStatus::kPurged ||
            (state == CRunCommandStatus::kFailed && status->conflict != CRunCommandStatus::kSkip))
            return false;
    }
    return true;
}

CRunCommandStatus* CRunOperationThreadMi::CurrentCommand()
{
    QueueLock lock(*this);
    if (CRunCommandStatus* sync = m_syncCommand.load())
        return sync;
    for (CRunCommandStatus* status : m_queue.Items())
        if (status->commandState == CRunCommandStatus::kRunning)
            return status;
    return nullptr;
}

void CRunOperationThreadMi::GetCounts(int32_t& done, int32_t& count, int64_t& bytesDone, int64_t& bytesTotal)
{
    done = count = 0;
    bytesDone = bytesTotal = 0;
    QueueLock lock(*this);
    for (const CRunCommandStatus* status : m_queue.Items()) {
        int32_t state = status->commandState;
        if (!status->IsTransfer() || state < CRunCommandStatus::kQueued || state > CRunCommandStatus::kFailed)
            continue;
        ++count;
        if (state == CRunCommandStatus::kCompleted || state == CRunCommandStatus::kFailed)
            ++done;
        bytesDone += status->bytesDone;
        bytesTotal += status->size;
    }
}

int32_t CRunOperationThreadMi::GetWorkflowOption(const char* name, std::string& value)
{
    value.clear();
    const carrowick::KestrumProcs* procs = carrowick::LookupKestrumInterface();
    if (!procs || !m_kestrum)
        return -1;
    const char* text = nullptr;
    int32_t r = procs->GetWorkflowOption(m_kestrum, name, &text);
    if (text)
        value = text;
    return r;
}

int32_t CRunOperationThreadMi::SetWorkflowOption(const char* name, const char* value)
{
    const carrowick::KestrumProcs* procs = carrowick::LookupKestrumInterface();
    return procs && m_kestrum ? procs->SetWorkflowOption(m_kestrum, name, value) : -1;
}

int32_t CRunOperationThreadMi::OpenBrowser(const char* url)
{
    const carrowick::KestrumProcs* procs = carrowick::LookupKestrumInterface();
    return procs && m_kestrum ? procs->OpenBrowser(m_kestrum, url) : 0;
}

void CRunOperationThreadMi::ThreadMain()
{
    m_state = kRunning;
    m_hasCurrent = false;
    m_ranSomething = false;
    for (;;) {
        WaitHook();
        try {
            StateLock state(*this);
            int32_t requested = m_requested;
            if (requested == kStopped) {
                QueueLock queue(*this);
                m_queue.PurgeAfter(m_hasCurrent ? &m_current : nullptr);
                if (CRunCommandStatus* sync = m_syncCommand.exchange(nullptr)) {
                    sync->commandState = CRunCommandStatus::kStopped;
                    SignalDone(true);
                }
                m_state = kStopped;
                continue;
            }
            if (requested == kHeld) {
                if (CRunCommandStatus* sync = m_syncCommand.load()) {
                    m_state = kRunning;
                    state.UnlockNow();
                    Execute(sync);
                    m_syncCommand = nullptr;
                    SignalDone(true);
                } else {
                    m_state = kHeld;
                }
                continue;
            }
            state.UnlockNow();
            if (requested == kExiting) {
                m_state = kExiting;
                return;
            }
            if (requested != kRunning) {
                m_state = requested;
                continue;
            }
            // The next record still waiting after the current one: records
            // appended after a batch ended run as well.
            CRunCommandStatus* status = nullptr;
            {
                QueueLock queue(*this);
                CRunOpQueue::Node it;
                for (bool has = m_queue.Next(m_hasCurrent ? &m_current : nullptr, it); has;
                     has = m_queue.Next(&it, it)) {
                    if (IsWaitingToRun(*it)) {
                        m_current = it;
                        m_hasCurrent = true;
                        status = *it;
                        break;
                    }
                }
            }
            if (status) {
                {
                    StateLock again(*this);
                    m_state = kRunning;
                    m_ranSomething = true;
                }
                BeforeExecute();
                Execute(status);
                AfterExecute();
            }
            bool becameFinished = false;
            {
                QueueLock queue(*this);
                bool more = false;
                CRunOpQueue::Node it;
                for (bool has = m_queue.Next(m_hasCurrent ? &m_current : nullptr, it); has && !more;
                     has = m_queue.Next(&it, it))
                    more = IsWaitingToRun(*it);
                if (!more) {
                    StateLock again(*this);
                    int32_t next = m_ranSomething ? kFinished : kIdle;
                    becameFinished = next == kFinished && m_state != kFinished;
                    m_state = next;
                }
            }
            if (becameFinished && m_progress)
                m_progress->Refresh();
        } catch (...) {
            // One failed pass; the next one starts afresh.
        }
    }
}

CRunOperationThreadMd::CRunOperationThreadMd(CRunApplicationHooks* application) : CRunOperationThreadMi(application)
{
    m_thread = std::make_unique<md::WorkerThread>([this]() -> uint32_t {
        ThreadMain();
        return 0;
    }, /*lowestPriority=*/true);
}

CRunOperationThreadMd::~CRunOperationThreadMd()
{
    ShutDown();
    ShutDownServices();
}

void CRunOperationThreadMd::ShutDown()
{
    m_requested = kExiting;
    m_thread->Join();
}

void CRunOperationThreadMd::SignalDone(bool set)
{
    if (set)
        m_done.Set();
    else
        m_done.Reset();
}

void CRunOperationThreadMd::WaitHook()
{
    m_thread->PassBoundary();
    // Between batches the worker polls; a short real pause keeps that cheap.
    int32_t state = m_state;
    if (state != kRunning && m_requested != kExiting)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

void CRunOperationThreadMd::SuspendWorker() { m_thread->SuspendThread(); }

void CRunOperationThreadMd::ResumeWorker()
{
    while (m_thread->ResumeThread() > 1) {
    }
}

void CRunOperationThreadMd::WaitFor(md::NamedMutex& mutex)
{
    if (mutex.Wait(kLockTimeoutMs) != md::WAIT_OBJECT_0)
        throw kLockTimeout;
}

void CRunOperationThreadMd::Release(md::NamedMutex& mutex) { mutex.Release(); }

bool CRunOperationThreadMd::WaitDone(uint32_t ms) { return m_done.Wait(ms) == md::WAIT_OBJECT_0; }
