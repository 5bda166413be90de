// The "Transfer Progress" window. The portable half owns the counters, the
// rate estimate and every text; the window half draws them into dialog 131.
// Updates come from the worker (the transfer progress callback) and from the
// main thread; the window half draws only on the thread that created it and
// posts every other update there as a snapshot, drawn in posting order.
#pragma once

#include "Platform/MFC/Dialog.h"
#include "Workgroup/Carrowick/CRunOperationThread.h"
#include "Workgroup/Carrowick/ui/CRunLanguage.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <thread>

constexpr uint32_t IDD_RUN_PROGRESS = 131;
constexpr uint32_t IDC_PROGRESS_CONNECTION = 1100;
constexpr uint32_t IDC_PROGRESS_BAR = 1101;
constexpr uint32_t IDC_PROGRESS_ITEMS = 1102;
constexpr uint32_t IDC_PROGRESS_TIME = 1103;
constexpr uint32_t IDC_PROGRESS_STOP = 1104;
constexpr uint32_t IDC_PROGRESS_SKIP = 1105;
constexpr uint32_t IDC_PROGRESS_SHOW_HISTORY = 1106;
constexpr uint32_t IDC_PROGRESS_ICON = 1107;
constexpr uint32_t IDC_PROGRESS_ACTION = 1108;
constexpr uint32_t IDC_PROGRESS_NAME = 1109;
constexpr uint32_t IDC_PROGRESS_SOURCE = 1110;
constexpr uint32_t IDC_PROGRESS_DESTINATION = 1111;
constexpr uint32_t IDC_PROGRESS_BYTES = 1112;
constexpr uint32_t IDC_PROGRESS_TIME_LABEL = 1113;

constexpr uint32_t IDI_CONNECTION_SECURE = 2010;
constexpr uint32_t IDI_CONNECTION_PLAIN = 2011;
constexpr uint32_t IDI_CONNECTION_ACCEPTED = 2012;

// What the window needs of the operation thread.
class CRunProgressOwner {
public:
    virtual ~CRunProgressOwner() = default;
    virtual std::string GetSetting(const std::string& key) = 0;
    virtual void SetSetting(const std::string& key, const std::string& value) = 0;
    // Purges everything still waiting in the queue.
    virtual void CancelQueue() = 0;
};

struct RemainingTime {
    uint32_t hours = 0;
    uint32_t minutes = 0;
    uint32_t seconds = 0;
};

class CRunProgressWindowMi : public CRunProgressTarget {
public:
    static constexpr int32_t kMaxSamples = 10;

    explicit CRunProgressWindowMi(CRunProgressOwner* owner) : m_owner(owner) {}
    ~CRunProgressWindowMi() override = default;

    virtual void Refresh();
    virtual bool GetShowHistory() const { return m_showHistory; }
    virtual void ShowConnection() = 0;
    virtual void ShowProgressBar() = 0;
    virtual void ShowItemTexts() = 0;
    virtual void ShowItemsRemaining() = 0;
    virtual void ShowTimeRemaining() = 0;
    virtual void EnableButtons() = 0;
    virtual void Hook() {}
    virtual void ShowHistoryBox() = 0;
    virtual const CRunCommandStatus* CurrentItem() const { return m_current; }

    void Reset();
    void SetShowHistory(bool show);
    void SetCounts(int32_t doneItems, int32_t totalItems, int64_t doneBytes, int64_t totalBytes) override;
    void AddSample(int32_t bytes, uint32_t ticks) override;
    void SetCurrentItem(const CRunCommandStatus* item) override;
    bool IsStopRequested() override { return m_stopRequested; }
    void SkipCurrent();
    bool CanSkip() const;
    bool CanStop() const { return !m_stopRequested; }
    // Asks to confirm; anything but Cancel (the middle button) stops the queue.
    void Stop();

    int32_t SampleCount() const { return m_sampleCount; }
    int32_t PerMille() const { return m_perMille; }
    RemainingTime EstimateRemaining() const;
    // Bytes per second of the weighted estimate; 0 without one.
    uint64_t RateBytesPerSecond() const;

    // 0 none, 1 plain, 2 secure, 3 secure with an accepted certificate problem.
    int32_t ConnectionKind() const;
    std::string ConnectionText() const;
    uint32_t ConnectionIcon() const;
    uint32_t ActionTextId() const;
    std::string ActionText() const;
    std::string ItemName() const;
    std::string SourceText() const;
    std::string DestinationText() const;
    bool SourceIsLocal() const;
    std::string BytesText() const;
    std::string ItemsText() const;
    std::string TimeRemainingText() const;

protected:
    uint32_t WeightedRate() const;
    void ComputePerMille();
    // Buttons, bar, items, item texts, time and connection, in this order.
    void ShowAll();

    CRunProgressOwner* m_owner;
    std::array<std::atomic<uint32_t>, kMaxSamples> m_samples{};
    std::atomic<int32_t> m_sampleCount{0};
    std::atomic<uint32_t> m_sampleBytes{0};
    std::atomic<uint32_t> m_sampleTicks{0};
    std::atomic<uint64_t> m_totalBytes{0};
    std::atomic<uint64_t> m_doneBytes{0};
    std::atomic<int32_t> m_totalItems{0};
    std::atomic<int32_t> m_doneItems{0};
    std::atomic<int32_t> m_perMille{0};
    std::atomic<const CRunCommandStatus*> m_current{nullptr};
    std::atomic<bool> m_forceRefresh{false};
    std::atomic<bool> m_stopRequested{false};
    std::atomic<bool> m_showHistory{false};
    std::atomic<bool> m_stopping{false};
};

// Everything one update draws, computed where it was made.
struct ProgressSnapshot {
    std::string actionLabel;
    std::string itemName;
    std::string source;
    std::string destination;
    std::string bytes;
    std::string connection;
    int32_t perMille = 0;
    std::string items;
    std::string timeRemaining;
    uint32_t actionId = 0;
    uint32_t icon = 0;
    const CRunCommandStatus* item = nullptr;
    bool canSkip = false;
    bool canStop = true;
    uint64_t rate = 0;
};

// The window half: dialog 131 on the MFC layer. Drawing also writes a live
// progress line to the line output when one is set (the terminal's form of
// the window), and before it, on a line of its own, the connection line each
// time that changes.
class CRunProgressWindowMd : public CRunProgressWindowMi {
public:
    // language: the program's language index, applied before each update
    // (the first one included) on whichever thread makes it.
    explicit CRunProgressWindowMd(CRunProgressOwner* owner, int32_t language = kLanguageEnglish);
    ~CRunProgressWindowMd() override;

    void Refresh() override;
    void ShowConnection() override;
    void ShowProgressBar() override;
    void ShowItemTexts() override;
    void ShowItemsRemaining() override;
    void ShowTimeRemaining() override;
    void EnableButtons() override;
    void ShowHistoryBox() override;
    const CRunCommandStatus* CurrentItem() const override;

    // A button or the check box of the window, as the user would press it.
    void OnCommand(uint32_t control);

    // The application's language; each update builds its texts in it.
    void SetLanguageIndex(int32_t index) { m_language = index; }
    // A line drawn on the old output is ended with a newline first, as it is
    // when the window is destroyed, so what follows starts on a line of its own.
    void SetLineOutput(std::FILE* out);
    const mfc::Dialog& Window() const { return m_dialog; }
    // Snapshots posted and not yet drawn.
    int32_t PendingSnapshots() const { return m_pending; }
    // Draws every posted snapshot not yet drawn.
    void Drain();

private:
    ProgressSnapshot MakeSnapshot() const;
    void Draw(const ProgressSnapshot& s);
    void PrintLine(const ProgressSnapshot& s);
    void EndLine();

    mfc::Dialog m_dialog;
    std::thread::id m_mainThread;
    const ProgressSnapshot* m_drawing = nullptr;
    std::atomic<const CRunCommandStatus*> m_drawnItem{nullptr};
    std::FILE* m_lineOutput = nullptr;
    bool m_lineOpen = false;
    std::string m_lineConnection;  // the connection line last written there
    struct Posted;
    std::shared_ptr<Posted> m_posted;
    std::atomic<int32_t> m_pending{0};
    std::atomic<int32_t> m_language{kLanguageEnglish};
};

// Creates the window; null when it cannot be made.
std::unique_ptr<CRunProgressWindowMd> CreateProgressWindow(CRunProgressOwner* owner, int32_t language = kLanguageEnglish);
// Draws the snapshots still queued for the window, then destroys it.
void CloseProgressWindow(std::unique_ptr<CRunProgressWindowMd> window);
