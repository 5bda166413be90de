#include "Workgroup/Carrowick/CRunOperationThread.h"

#include "Platform/Md/Clock.h"
#include "Platform/Win32/Paths.h"
#include "Platform/Win32/TempFolder.h"
#include "Workgroup/Carrowick/RunStrings.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace {

// Waits in real time for a condition the worker brings about; a guard
// against hanging, not a measurement.
template <class Pred>
bool Eventually(Pred pred)
{
    for (int i = 0; i < 10000; ++i) {
        if (pred())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return pred();
}

class Gate {
public:
    void Open()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_open = true;
        m_changed.notify_all();
    }
    void Pass()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_entered = true;
        m_changed.notify_all();
        m_changed.wait(lock, [this] { return m_open; });
    }
    bool Entered()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_entered;
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_open = false;
    bool m_entered = false;
};

class ScriptedCommand : public CRunCommand {
public:
    explicit ScriptedCommand(std::function<void()> run) : m_run(std::move(run)) {}
    void Run() override { m_run(); }

private:
    std::function<void()> m_run;
};

struct CountingHooks : CRunApplicationHooks {
    std::atomic<int> pumps{0};
    std::atomic<int> checks{0};
    void PumpMessages() override { ++pumps; }
    void CheckFinished() override { ++checks; }
};

// A worker whose commands are scripts; no client library involved.
class TestWorker : public CRunOperationThreadMd {
public:
    explicit TestWorker(CountingHooks* hooks) : CRunOperationThreadMd(hooks) { m_history = std::make_unique<CHistoryLogFile>(); }
    ~TestWorker() override { ShutDown(); }

    std::function<void(CRunCommandStatus*)> script = [](CRunCommandStatus*) {};
    std::mutex mutex;
    std::vector<std::string> ran;
    std::vector<std::thread::id> threads;

protected:
    std::unique_ptr<CRunCommand> MakeCommand(CRunCommandStatus* status) override
    {
        return std::make_unique<ScriptedCommand>([this, status] {
            {
                std::lock_guard<std::mutex> lock(mutex);
                ran.push_back(status->localPath);
                threads.push_back(std::this_thread::get_id());
            }
            script(status);
        });
    }
};

class ClockScope {
public:
    explicit ClockScope(uint32_t step) : m_clock(1000000, step) { md::SetClock(&m_clock); }
    ~ClockScope() { md::SetClock(nullptr); }
    md::TestClock& Clock() { return m_clock; }

private:
    md::TestClock m_clock;
};

class OperationThread : public ::testing::Test {
protected:
    void SetUp() override
    {
        CHistoryLogFile::SetLogPath(win32::ToWindowsPath(m_folder / "Quorvex_History.log"));
        m_worker = std::make_unique<TestWorker>(&m_hooks);
    }
    void TearDown() override
    {
        m_worker.reset();
        CHistoryLogFile::SetLogPath("");
    }
    // Records outlive the worker, which may look at its queue until it ends.
    CRunCommandStatus* Status(int32_t kind, const char* path, int32_t size = 0)
    {
        CRunCommandStatus* status = m_statuses.emplace_back(std::make_unique<CRunCommandStatus>()).get();
        status->kind = kind;
        status->localPath = path;
        status->url = std::string("http://dav.example.org/") + path;
        status->size = size;
        return status;
    }
    std::vector<CHistoryLogEntry> History()
    {
        std::vector<CHistoryLogEntry> out;
        CHistoryLogEntry entry;
        for (bool ok = m_worker->History()->ReadFirst(entry); ok; ok = m_worker->History()->ReadNext(entry))
            out.push_back(entry);
        return out;
    }

    win32::TempFolder m_folder;
    CountingHooks m_hooks;
    std::vector<std::unique_ptr<CRunCommandStatus>> m_statuses;
    std::unique_ptr<TestWorker> m_worker;
};

} // namespace

TEST_F(OperationThread, RunsQueuedCommandsInOrderOnTheWorker)
{
    EXPECT_TRUE(m_worker->IsSuspended()) << "created suspended";
    m_worker->Resume();
    ASSERT_TRUE(Eventually([&] { return m_worker->GetState() == CRunOperationThreadMi::kIdle; }))
        << "an empty queue leaves the worker idle";

    auto a = Status(CRunCommandStatus::kUpload, "a", 10);
    auto b = Status(CRunCommandStatus::kDownload, "b", 20);
    auto c = Status(CRunCommandStatus::kMakeCollection, "c");
    b->resultCode = 9; // a failed download still counts as done
    m_worker->Enqueue(a);
    m_worker->Enqueue(b);
    m_worker->Enqueue(c);
    EXPECT_EQ(m_worker->QueuedBytes(), 30);
    // The worker may finish a batch between two appends; it ends with c.
    ASSERT_TRUE(Eventually([&] {
        return c->commandState != CRunCommandStatus::kQueued && m_worker->GetState() == CRunOperationThreadMi::kFinished;
    }));
    EXPECT_EQ(m_worker->ran, (std::vector<std::string>{"a", "b", "c"}));
    for (std::thread::id id : m_worker->threads)
        EXPECT_NE(id, std::this_thread::get_id());
    EXPECT_EQ(a->commandState, CRunCommandStatus::kCompleted);
    EXPECT_EQ(b->commandState, CRunCommandStatus::kFailed);
    EXPECT_TRUE(m_worker->HasFailures());
    EXPECT_TRUE(m_worker->IsQueueIdle());

    int32_t done = 0, count = 0;
    int64_t bytesDone = 0, bytesTotal = 0;
    m_worker->GetCounts(done, count, bytesDone, bytesTotal);
    EXPECT_EQ(count, 2) << "make-collection commands are not counted";
    EXPECT_EQ(done, 2);
    EXPECT_EQ(bytesTotal, 30);
    EXPECT_EQ(bytesDone, 10) << "a completed transfer counts whole, a failed one only as far as it got";
}

TEST_F(OperationThread, CommandsQueuedAfterABatchEndedStillRun)
{
    m_worker->Resume();
    auto a = Status(CRunCommandStatus::kUpload, "a");
    m_worker->Enqueue(a);
    ASSERT_TRUE(Eventually([&] { return m_worker->GetState() == CRunOperationThreadMi::kFinished; }));

    auto b = Status(CRunCommandStatus::kUpload, "b");
    m_worker->Enqueue(b);
    ASSERT_TRUE(Eventually([&] { return b->commandState == CRunCommandStatus::kCompleted; }));

    // Appended while the worker is held, then reset before it ran.
    m_worker->Hold();
    m_worker->SetRequested(CRunOperationThreadMi::kHeld);
    auto c = Status(CRunCommandStatus::kUpload, "c", 5);
    m_worker->Enqueue(c);
    m_worker->Reset(CRunOperationThreadMi::kRunning);
    EXPECT_FALSE(m_worker->RanSomething());
    EXPECT_EQ(m_worker->QueuedBytes(), 5) << "only the waiting record stays";
    ASSERT_TRUE(Eventually([&] { return c->commandState == CRunCommandStatus::kCompleted; }));
    EXPECT_EQ(m_worker->ran, (std::vector<std::string>{"a", "b", "c"}));
}

TEST_F(OperationThread, PausedWorkerWaitsAtAPassBoundary)
{
    m_worker->Resume();
    ASSERT_TRUE(Eventually([&] { return m_worker->GetState() == CRunOperationThreadMi::kIdle; }));
    m_worker->Pause();
    EXPECT_TRUE(m_worker->IsSuspended());
    ASSERT_TRUE(Eventually([&] { return m_worker->Thread().IsParked(); }));
    auto a = Status(CRunCommandStatus::kUpload, "a");
    m_worker->Enqueue(a);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(a->commandState, CRunCommandStatus::kQueued) << "nothing runs while suspended";
    m_worker->Pause();
    m_worker->Resume();
    EXPECT_FALSE(m_worker->IsSuspended());
    EXPECT_EQ(m_worker->Thread().SuspendCount(), 0u) << "one resume undoes every pause";
    ASSERT_TRUE(Eventually([&] { return a->commandState == CRunCommandStatus::kCompleted; }));
}

TEST_F(OperationThread, HoldStopAndSynchronousRuns)
{
    m_worker->Resume();
    ASSERT_TRUE(Eventually([&] { return m_worker->GetState() == CRunOperationThreadMi::kIdle; }));

    EXPECT_EQ(m_worker->Hold(), CRunOperationThreadMi::kIdle) << "the state seen before the hold took";
    EXPECT_EQ(m_worker->GetState(), CRunOperationThreadMi::kHeld);
    m_worker->SetRequested(CRunOperationThreadMi::kRunning);
    ASSERT_TRUE(Eventually([&] { return m_worker->GetState() != CRunOperationThreadMi::kHeld; }));

    // A synchronous run executes on the worker and returns 0.
    auto sync = Status(CRunCommandStatus::kUpload, "sync");
    EXPECT_EQ(m_worker->RunSync(sync), 0);
    EXPECT_EQ(sync->commandState, CRunCommandStatus::kCompleted);
    EXPECT_TRUE(sync->synchronous);
    EXPECT_EQ(m_worker->GetRequested(), CRunOperationThreadMi::kRunning) << "the request before the run is back";

    // Stop purges what follows the running command.
    Gate gate;
    m_worker->script = [&](CRunCommandStatus* s) {
        if (s->localPath == "slow")
            gate.Pass();
    };
    auto slow = Status(CRunCommandStatus::kUpload, "slow");
    auto after = Status(CRunCommandStatus::kUpload, "after");
    m_worker->Enqueue(slow);
    m_worker->Enqueue(after);
    ASSERT_TRUE(Eventually([&] { return gate.Entered(); }));
    std::thread opener([&] {
        Eventually([&] { return m_worker->GetRequested() == CRunOperationThreadMi::kStopped; });
        gate.Open();
    });
    m_worker->Stop();
    opener.join();
    EXPECT_EQ(m_worker->GetState(), CRunOperationThreadMi::kStopped);
    EXPECT_FALSE(m_worker->IsNotStopped());
    EXPECT_EQ(slow->commandState, CRunCommandStatus::kCompleted);
    EXPECT_EQ(after->commandState, CRunCommandStatus::kPurged);
    EXPECT_NO_THROW(m_worker->Stop()) << "stopping a stopped worker returns at once";

    // A stopped worker refuses a synchronous run with the requested state.
    auto refused = Status(CRunCommandStatus::kUpload, "refused");
    EXPECT_EQ(m_worker->RunSync(refused), CRunOperationThreadMi::kStopped);
    EXPECT_EQ(refused->commandState, CRunCommandStatus::kNew);
}

TEST_F(OperationThread, StopReleasesAWaitingSynchronousCommand)
{
    m_worker->Resume();
    ASSERT_TRUE(Eventually([&] { return m_worker->GetState() == CRunOperationThreadMi::kIdle; }));
    m_worker->Hold();
    m_worker->SetRequested(CRunOperationThreadMi::kHeld);
    // Keep the held worker at its pass boundary so the stop arrives first.
    m_worker->Thread().SuspendThread();
    ASSERT_TRUE(Eventually([&] { return m_worker->Thread().IsParked(); }));

    auto sync = Status(CRunCommandStatus::kUpload, "sync");
    int32_t result = -1;
    std::thread main([&] { result = m_worker->RunSync(sync); });
    ASSERT_TRUE(Eventually([&] { return sync->commandState == CRunCommandStatus::kSyncHandedOver; }));
    m_worker->SetRequestedLocked(CRunOperationThreadMi::kStopped);
    m_worker->Thread().ResumeThread();
    main.join();
    EXPECT_EQ(result, 0);
    EXPECT_EQ(sync->commandState, CRunCommandStatus::kStopped);
    EXPECT_TRUE(m_worker->ran.empty()) << "the stopped command never ran";
    EXPECT_EQ(m_worker->CurrentCommand(), nullptr);
}

TEST_F(OperationThread, TimeOutsRunOnTheTestClock)
{
    m_worker->Resume();
    Gate gate;
    m_worker->script = [&](CRunCommandStatus*) { gate.Pass(); };
    auto busy = Status(CRunCommandStatus::kUpload, "busy");
    m_worker->Enqueue(busy);
    ASSERT_TRUE(Eventually([&] { return gate.Entered(); }));
    {
        ClockScope clock(60000); // each idle wait of the main thread passes a minute
        uint32_t start = md::GetTickCount();
        // The worker is inside a command: the hold gives up after 600 s
        // without keeping the lock.
        EXPECT_EQ(m_worker->Hold(), CRunOperationThreadMi::kRunning);
        EXPECT_GE(md::GetTickCount() - start, 600000u);
        EXPECT_GT(m_hooks.pumps, 0) << "waiting loops pump messages";

        m_worker->SetRequestedLocked(CRunOperationThreadMi::kRunning);
        EXPECT_THROW(m_worker->Stop(), CRunLoopTimer::tRunLoopTimerException);
        m_worker->SetRequestedLocked(CRunOperationThreadMi::kRunning);
    }
    gate.Open();
    ASSERT_TRUE(Eventually([&] { return m_worker->GetState() == CRunOperationThreadMi::kFinished; }))
        << "no lock was left behind";
}

TEST_F(OperationThread, SynchronousRunGivesUpAfterTenMinutes)
{
    m_worker->Resume();
    ASSERT_TRUE(Eventually([&] { return m_worker->GetState() == CRunOperationThreadMi::kIdle; }));
    Gate gate;
    m_worker->script = [&](CRunCommandStatus*) { gate.Pass(); };
    auto sync = Status(CRunCommandStatus::kUpload, "sync");
    {
        // The hand-over waits in real time, however slow the worker is to
        // come to a hold; once the worker is inside the command, each wait
        // of the main thread passes a minute.
        ClockScope clock(0);
        std::thread waiter([&] {
            Eventually([&] { return gate.Entered(); });
            clock.Clock().SetStep(60000);
        });
        EXPECT_THROW(m_worker->RunSync(sync), CRunLoopTimer::tRunLoopTimerException);
        waiter.join();
        EXPECT_GT(m_hooks.checks, 0) << "the wait runs the idle check";
        EXPECT_EQ(m_worker->GetRequested(), CRunOperationThreadMi::kRunning);
    }
    gate.Open();
    ASSERT_TRUE(Eventually([&] { return sync->commandState == CRunCommandStatus::kCompleted; }));
}

TEST_F(OperationThread, LockWaitsGiveUpAfterTenMinutes)
{
    ClockScope clock(100000);
    md::NamedMutex mutex("MutexToProtectOpThreadQueue");
    std::thread owner([&] { mutex.Wait(0); });
    owner.join(); // the owner thread ended holding it
    try {
        m_worker->WaitFor(mutex);
        FAIL() << "no time-out";
    } catch (CRunOperationThreadMi::tError e) {
        EXPECT_EQ(e, CRunOperationThreadMi::kLockTimeout);
    }
}

TEST_F(OperationThread, ExecutionWritesHistoryByOutcome)
{
    struct Case {
        const char* name;
        int32_t kind;
        int32_t conflict;
        int32_t result;
        bool throws;
        int32_t state;
        int32_t history; // 0: no record
        std::string detail;
    } cases[] = {
        {"uploaded", CRunCommandStatus::kUpload, 0, 0, false, 4, 4, "http://dav.example.org/uploaded"},
        {"downloaded", CRunCommandStatus::kDownload, 0, 0, false, 4, 8, "downloaded"},
        {"folder made", CRunCommandStatus::kMakeCollection, 0, 0, false, 4, 16, "folder made"},
        {"folder exists", CRunCommandStatus::kMakeCollection, 0, 21, false, 4, 0, ""},
        {"skipped", CRunCommandStatus::kUpload, CRunCommandStatus::kSkip, 0, false, 5, 2, ""},
        {"permission", CRunCommandStatus::kUpload, 0, 5, false, 5, 5, " - Permission Denied"},
        {"not dav", CRunCommandStatus::kUpload, 0, -6641, false, 5, 5, " - Not DAV resource"},
        {"open failure up", CRunCommandStatus::kUpload, 0, -6654, false, 5, 5, " - File open failure"},
        {"open failure down", CRunCommandStatus::kDownload, 0, -6654, false, 5, 9, ""},
        {"unknown 30", CRunCommandStatus::kUpload, 0, 30, false, 5, 5, " - "},
        {"unknown -7000", CRunCommandStatus::kUpload, 0, -7000, false, 5, 5, " - "},
        {"proxy", CRunCommandStatus::kUpload, 0, -6665, false, 5, 5,
         " - There was a problem contacting the server.  Please check your proxy settings."},
        {"cancelled upload", CRunCommandStatus::kUpload, 0, 1, false, 8, 6, ""},
        {"refused download", CRunCommandStatus::kDownload, 0, 2, false, 8, 10, ""},
        {"check", CRunCommandStatus::kCheckConflict, 0, 5, false, 5, 0, ""},
        {"thrown", CRunCommandStatus::kUpload, 0, 0, true, 6, 4, "Upload Abnormal Termination "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto status = Status(c.kind, c.name);
        status->conflict = c.conflict;
        status->commandState = CRunCommandStatus::kQueued;
        m_worker->script = [&c](CRunCommandStatus* s) {
            s->resultCode = c.result;
            if (c.throws)
                throw std::runtime_error("boom");
        };
        size_t before = History().size();
        size_t ranCount = m_worker->ran.size();
        m_worker->Execute(status);
        EXPECT_EQ(status->commandState, c.state);
        EXPECT_EQ(m_worker->ran.size(), ranCount + (c.conflict == CRunCommandStatus::kSkip ? 0 : 1));
        std::vector<CHistoryLogEntry> history = History();
        if (c.history == 0) {
            EXPECT_EQ(history.size(), before);
        } else {
            ASSERT_EQ(history.size(), before + 1);
            EXPECT_EQ(history.back().Item(), c.name);
            EXPECT_EQ(history.back().Status(), c.history);
            EXPECT_EQ(history.back().Detail(), c.detail);
        }
    }

    // Records not queued are left alone.
    auto done = Status(CRunCommandStatus::kUpload, "done");
    done->commandState = CRunCommandStatus::kCompleted;
    size_t ranCount = m_worker->ran.size();
    m_worker->Execute(done);
    EXPECT_EQ(m_worker->ran.size(), ranCount);
}

TEST(RunStrings, EveryLibraryResultHasItsMessage)
{
    struct Case {
        int32_t result;
        uint32_t id;
        const char* text;
    } cases[] = {
        {2, 7152, "Unauthorized"},          {23, 7173, "Can't capture unless current"},
        {-6666, 7174, "Illegal URL"},       {-6655, 7185, "Request error"},
        {-6654, 7186, "File open failure"}, {-6650, 7190, "Folder not found"},
        {-6642, 7198, "Illegal mount name"}, {-6641, 7299, "Not DAV resource"},
        {-6640, 7200, "Resource missing"},  {-6637, 7203, "Mount point root missing"},
        {-1, 7204, "Non specific error"},   {0, 0, ""},
        {1, 0, ""},                         {24, 0, ""},
        {-6636, 7205, "Answer too large"},  {-6635, 0, ""},
        {-6667, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.result);
        EXPECT_EQ(ResultMessageID(c.result), c.id);
        EXPECT_EQ(ResultMessage(c.result), c.text);
    }
    for (int32_t r = -6666; r <= 23; ++r) {
        if (ResultMessageID(r) != 0) {
            EXPECT_FALSE(ResultMessage(r).empty()) << r;
        }
    }
}

namespace {

struct RecordingWindow : CRunProgressTarget {
    std::atomic<bool> stop{false};
    int samples = 0;
    int counts = 0;
    bool IsStopRequested() override { return stop; }
    void AddSample(int32_t, uint32_t) override { ++samples; }
    void SetCurrentItem(const CRunCommandStatus*) override {}
    void SetCounts(int32_t, int32_t, int64_t, int64_t) override { ++counts; }
};

} // namespace

TEST_F(OperationThread, ProgressUpdatesAreThrottledAndCarryStopAndSkip)
{
    ClockScope clock(0);
    RecordingWindow window;
    CRunRMClientProgress progress(m_worker.get());
    progress.SetWindow(&window);
    auto status = Status(CRunCommandStatus::kUpload, "p", 1000);
    status->commandState = CRunCommandStatus::kRunning;
    progress.SetCommand(status);
    carrowick::KestrumProgressInfo info{100, 1000, nullptr, nullptr, "PUT", nullptr, "p"};

    clock.Clock().Advance(15 * 17);
    EXPECT_TRUE(progress.Update(&info));
    EXPECT_EQ(window.counts, 1);
    int32_t seen = status->bytesDone;

    clock.Clock().Advance(10 * 17);
    info.bytesDone = 500;
    EXPECT_TRUE(progress.Update(&info)) << "10 ticks later: nothing changes, go on";
    EXPECT_EQ(window.counts, 1);
    EXPECT_EQ(status->bytesDone, seen);

    status->skipRequested = true;
    EXPECT_FALSE(progress.Update(&info)) << "a skip aborts even inside the quiet time";
    status->skipRequested = false;
    window.stop = true;
    EXPECT_FALSE(progress.Update(&info));
    window.stop = false;

    clock.Clock().Advance(20 * 17);
    EXPECT_TRUE(progress.Update(&info));
    EXPECT_EQ(status->bytesDone, 500);
    EXPECT_EQ(window.counts, 2);
    progress.SetCommand(nullptr);
    EXPECT_TRUE(progress.Update(&info));
}
