#include "Workgroup/Carrowick/ui/CRunProgressWindow.h"

#include "Platform/Md/MessageQueue.h"
#include "Workgroup/Carrowick/ui/CRunAlert.h"
#include "Workgroup/Carrowick/ui/CRunLanguage.h"
#include "Workgroup/Carrowick/ui/RunUiStrings.h"
#include "Workgroup/Shared/ByteSizeText.h"
#include "Workgroup/Shared/UrlText.h"

#include <algorithm>
#include <deque>
#include <mutex>

namespace {

constexpr uint32_t kTicksPerSecond = 60;
constexpr uint32_t kFirstSampleBytes = 8192;
constexpr uint32_t kNextSampleBytes = 4096;
constexpr uint64_t kIntegerPerMilleLimit = 0x400000;

// Cuts the text before the last occurrence of name, then drops a trailing
// backslash unless the rest is a drive root.
std::string FolderText(std::string text, const std::string& name)
{
    if (!name.empty()) {
        size_t at = text.rfind(name);
        if (at != std::string::npos)
            text.erase(at);
    }
    if (text.size() > 3 && text.back() == '\\')
        text.pop_back();
    return text;
}

} // namespace

void CRunProgressWindowMi::Reset()
{
    for (auto& s : m_samples)
        s = 0;
    m_sampleCount = 0;
    m_sampleBytes = 0;
    m_sampleTicks = 0;
    m_totalBytes = 0;
    m_doneBytes = 0;
    m_totalItems = 0;
    m_doneItems = 0;
    m_perMille = 0;
    ShowConnection();
    Refresh();
    if (m_owner && m_owner->GetSetting("ShowHistory") == "yes")
        m_showHistory = true;
    ShowHistoryBox();
}

void CRunProgressWindowMi::SetShowHistory(bool show)
{
    m_showHistory = show;
    if (m_owner)
        m_owner->SetSetting("ShowHistory", show ? "yes" : "no");
}

void CRunProgressWindowMi::SetCounts(int32_t doneItems, int32_t totalItems, int64_t doneBytes, int64_t totalBytes)
{
    uint64_t done = doneBytes < 0 ? 0 : static_cast<uint64_t>(doneBytes);
    uint64_t total = totalBytes < 0 ? 0 : static_cast<uint64_t>(totalBytes);
    bool same = m_doneItems == doneItems && m_totalItems == totalItems && m_doneBytes == done && m_totalBytes == total;
    m_doneItems = doneItems;
    m_totalItems = totalItems;
    m_doneBytes = done;
    m_totalBytes = total;
    if (!same || m_forceRefresh)
        Refresh();
}

void CRunProgressWindowMi::AddSample(int32_t bytes, uint32_t ticks)
{
    if (ticks == 0)
        return;
    uint32_t accBytes = m_sampleBytes += static_cast<uint32_t>(bytes < 0 ? 0 : bytes);
    uint32_t accTicks = m_sampleTicks += ticks;
    int32_t count = m_sampleCount;
    if (accBytes < (count == 0 ? kFirstSampleBytes : kNextSampleBytes))
        return;
    if (count == kMaxSamples) {
        for (int32_t i = 1; i < kMaxSamples; ++i)
            m_samples[i - 1] = m_samples[i].load();
        count = kMaxSamples - 1;
    }
    m_samples[count] = accTicks ? accBytes / accTicks : 0;
    m_sampleCount = count + 1;
    m_sampleBytes = 0;
    m_sampleTicks = 0;
}

void CRunProgressWindowMi::SetCurrentItem(const CRunCommandStatus* item)
{
    if (m_current.exchange(item) != item)
        m_forceRefresh = true;
}

void CRunProgressWindowMi::SkipCurrent()
{
    if (const CRunCommandStatus* item = CurrentItem())
        const_cast<CRunCommandStatus*>(item)->skipRequested = true;
    EnableButtons();
}

bool CRunProgressWindowMi::CanSkip() const
{
    const CRunCommandStatus* item = CurrentItem();
    return item && !item->synchronous && !item->skipRequested;
}

void CRunProgressWindowMi::Stop()
{
    CRunResStringAlertContents contents(3209, 3210, 3211, 3212, 3213, kAlertMiddle);
    if (RunAlert(contents) == kAlertMiddle)
        return;
    try {
        m_stopping = true;
        m_stopRequested = true;
        EnableButtons();
        if (m_owner)
            m_owner->CancelQueue();
        Refresh();
    } catch (...) {
    }
    m_stopping = false;
}

void CRunProgressWindowMi::ComputePerMille()
{
    uint64_t total = m_totalBytes;
    uint64_t done = m_doneBytes;
    if (total == 0)
        m_perMille = 0;
    else if (done < kIntegerPerMilleLimit)
        m_perMille = static_cast<int32_t>(done * 1000 / total);
    else
        m_perMille = static_cast<int32_t>(static_cast<double>(done) * 1000.0 / static_cast<double>(total));
}

void CRunProgressWindowMi::ShowAll()
{
    EnableButtons();
    ShowProgressBar();
    ShowItemsRemaining();
    ShowItemTexts();
    ShowTimeRemaining();
    ShowConnection();
}

void CRunProgressWindowMi::Refresh()
{
    ComputePerMille();
    ShowAll();
    m_forceRefresh = false;
}

uint32_t CRunProgressWindowMi::WeightedRate() const
{
    int32_t count = m_sampleCount;
    uint64_t sum = 0;
    uint64_t weights = 0;
    for (int32_t i = 0; i < count; ++i) {
        uint64_t w = static_cast<uint64_t>((i + 1) / 2 + 1);
        sum += m_samples[i] * w;
        weights += w;
    }
    return weights ? static_cast<uint32_t>(sum / weights) : 0;
}

RemainingTime CRunProgressWindowMi::EstimateRemaining() const
{
    uint64_t total = m_totalBytes;
    uint64_t done = m_doneBytes;
    uint64_t remaining = total > done ? total - done : 0;
    if (m_sampleCount <= 3 || remaining == 0)
        return {};
    uint32_t rate = WeightedRate();
    if (rate == 0)
        return {};
    uint64_t seconds = remaining / rate / kTicksPerSecond;
    RemainingTime t;
    t.hours = static_cast<uint32_t>(seconds / 3600);
    t.minutes = static_cast<uint32_t>((seconds - uint64_t{t.hours} * 3600) / 60);
    t.seconds = static_cast<uint32_t>(seconds - uint64_t{t.hours} * 3600 - uint64_t{t.minutes} * 60);
    return t;
}

uint64_t CRunProgressWindowMi::RateBytesPerSecond() const
{
    return m_sampleCount > 0 ? uint64_t{WeightedRate()} * kTicksPerSecond : 0;
}

std::string CRunProgressWindowMi::TimeRemainingText() const
{
    RemainingTime t = EstimateRemaining();
    std::string text;
    if (t.hours > 0)
        text += FormatRunText(RunUiString(t.hours == 1 ? 3205 : 3202), {std::to_string(t.hours)});
    if (t.minutes > 0)
        text += FormatRunText(RunUiString(t.minutes == 1 ? 3206 : 3203), {std::to_string(t.minutes)});
    if (t.seconds > 0 && t.hours == 0)
        text += FormatRunText(RunUiString(t.seconds == 1 ? 3207 : 3204), {std::to_string(t.seconds)});
    return text;
}

int32_t CRunProgressWindowMi::ConnectionKind() const
{
    const CRunCommandStatus* item = CurrentItem();
    if (!m_owner || !item)
        return 0;
    if (item->url.compare(0, 6, "https:") != 0)
        return 1;
    return item->certDecision ? 3 : 2;
}

std::string CRunProgressWindowMi::ConnectionText() const
{
    const CRunCommandStatus* item = CurrentItem();
    int32_t kind = ConnectionKind();
    uint32_t id = item && item->synchronous ? 3221 : kind == 2 ? 3219 : kind ? 3220 : 0;
    if (!id)
        return {};
    std::string service = item ? item->service : std::string();
    if (service.empty() && item)
        GetURLHost(item->url, service);
    if (service.empty())
        service = RunUiString(3301);
    return FormatRunText(RunUiString(id), {service});
}

uint32_t CRunProgressWindowMi::ConnectionIcon() const
{
    switch (ConnectionKind()) {
    case 1:
        return IDI_CONNECTION_PLAIN;
    case 2:
        return IDI_CONNECTION_SECURE;
    case 3:
        return IDI_CONNECTION_ACCEPTED;
    default:
        return 0;
    }
}

uint32_t CRunProgressWindowMi::ActionTextId() const
{
    const CRunCommandStatus* item = CurrentItem();
    if (!item)
        return 0;
    if (item->skipRequested)
        return 3214;
    switch (item->kind) {
    case CRunCommandStatus::kUpload:
        return 3215;
    case CRunCommandStatus::kDownload:
        return 3216;
    case CRunCommandStatus::kCheckConflict:
    case CRunCommandStatus::kCheckExistence:
        return 3218;
    case CRunCommandStatus::kMakeCollection:
        return 3217;
    default:
        return 0;
    }
}

std::string CRunProgressWindowMi::ActionText() const
{
    uint32_t id = ActionTextId();
    return id ? RunUiString(id) : std::string();
}

std::string CRunProgressWindowMi::ItemName() const
{
    const CRunCommandStatus* item = CurrentItem();
    if (!item)
        return {};
    std::string path = item->localPath;
    while (path.size() > 1 && path.back() == '\\')
        path.pop_back();
    size_t at = path.rfind('\\');
    return at == std::string::npos ? path : path.substr(at + 1);
}

std::string CRunProgressWindowMi::SourceText() const
{
    const CRunCommandStatus* item = CurrentItem();
    if (!item)
        return {};
    bool upload = item->kind != CRunCommandStatus::kDownload;
    return FolderText(upload ? item->localPath : UnescapeURL(item->url, true), ItemName());
}

std::string CRunProgressWindowMi::DestinationText() const
{
    const CRunCommandStatus* item = CurrentItem();
    if (!item)
        return {};
    bool upload = item->kind != CRunCommandStatus::kDownload;
    return FolderText(upload ? UnescapeURL(item->url, true) : item->localPath, ItemName());
}

bool CRunProgressWindowMi::SourceIsLocal() const { return SourceText().find('\\') != std::string::npos; }

std::string CRunProgressWindowMi::BytesText() const
{
    const CRunCommandStatus* item = CurrentItem();
    if (!item || item->synchronous)
        return {};
    int64_t size = item->size;
    int64_t done = item->bytesDone;
    int64_t percent = size <= 0 ? 0 : std::min<int64_t>(100, done * 100 / size);
    return FormatRunText(RunUiString(3208), {FormatByteSize(static_cast<uint64_t>(std::max<int64_t>(done, 0))),
                                             FormatByteSize(static_cast<uint64_t>(std::max<int64_t>(size, 0))),
                                             std::to_string(percent)});
}

std::string CRunProgressWindowMi::ItemsText() const
{
    int32_t total = m_totalItems;
    return FormatRunText(RunUiString(3200), {std::to_string(total - m_doneItems), std::to_string(total)});
}

struct CRunProgressWindowMd::Posted {
    std::mutex mutex;
    std::deque<ProgressSnapshot> snapshots;
    CRunProgressWindowMd* window = nullptr;

    // Takes the oldest snapshot; false when none is left.
    bool Take(ProgressSnapshot& s, CRunProgressWindowMd*& to)
    {
        std::lock_guard lock(mutex);
        if (snapshots.empty())
            return false;
        s = std::move(snapshots.front());
        snapshots.pop_front();
        to = window;
        return true;
    }
};

CRunProgressWindowMd::CRunProgressWindowMd(CRunProgressOwner* owner, int32_t language) :
    CRunProgressWindowMi(owner), m_dialog(IDD_RUN_PROGRESS, RunUiString(kTextProgressTitle)),
    m_mainThread(std::this_thread::get_id()), m_posted(std::make_shared<Posted>()), m_language(language)
{
    using mfc::ControlKind;
    m_dialog.Add(IDC_PROGRESS_ICON, ControlKind::Icon);
    m_dialog.Add(IDC_PROGRESS_CONNECTION, ControlKind::Static);
    m_dialog.Add(0, ControlKind::Static, RunUiString(kTextProgressItems));
    m_dialog.Add(IDC_PROGRESS_ITEMS, ControlKind::Static);
    m_dialog.Add(IDC_PROGRESS_BAR, ControlKind::Static, "0");
    m_dialog.Add(IDC_PROGRESS_TIME_LABEL, ControlKind::Static, RunUiString(kTextProgressTime));
    m_dialog.Add(IDC_PROGRESS_TIME, ControlKind::Static);
    m_dialog.Add(IDC_PROGRESS_ACTION, ControlKind::Static, RunUiString(kTextProgressAction));
    m_dialog.Add(IDC_PROGRESS_NAME, ControlKind::Static);
    m_dialog.Add(0, ControlKind::Static, RunUiString(kTextProgressFrom));
    m_dialog.Add(IDC_PROGRESS_SOURCE, ControlKind::Static);
    m_dialog.Add(0, ControlKind::Static, RunUiString(kTextProgressTo));
    m_dialog.Add(IDC_PROGRESS_DESTINATION, ControlKind::Static);
    m_dialog.Add(0, ControlKind::Static, RunUiString(kTextProgressBytes));
    m_dialog.Add(IDC_PROGRESS_BYTES, ControlKind::Static);
    m_dialog.Add(IDC_PROGRESS_SHOW_HISTORY, ControlKind::CheckBox, RunUiString(kTextProgressShowHistory));
    m_dialog.Add(IDC_PROGRESS_SKIP, ControlKind::Button, RunUiString(kTextProgressSkip));
    m_dialog.Add(IDC_PROGRESS_STOP, ControlKind::Button, RunUiString(kTextProgressStop));
    m_posted->window = this;
    Reset();
}

CRunProgressWindowMd::~CRunProgressWindowMd()
{
    EndLine();
    std::lock_guard lock(m_posted->mutex);
    m_posted->window = nullptr;
    m_posted->snapshots.clear();
}

ProgressSnapshot CRunProgressWindowMd::MakeSnapshot() const
{
    ProgressSnapshot s;
    s.actionId = ActionTextId();
    s.actionLabel = ActionText();
    s.itemName = ItemName();
    s.source = SourceText();
    s.destination = DestinationText();
    s.bytes = BytesText();
    s.connection = ConnectionText();
    s.perMille = PerMille();
    s.items = ItemsText();
    s.timeRemaining = TimeRemainingText();
    s.icon = ConnectionIcon();
    s.item = m_current;
    s.canSkip = CanSkip();
    s.canStop = CanStop();
    s.rate = RateBytesPerSecond();
    return s;
}

void CRunProgressWindowMd::Refresh()
{
    CRunSetLocalizedResourceMd().SetLanguage(m_language);
    if (std::this_thread::get_id() == m_mainThread) {
        m_drawnItem = m_current.load();
        CRunProgressWindowMi::Refresh();
        PrintLine(MakeSnapshot());
        return;
    }
    // Computed here; drawn on the main thread.
    ComputePerMille();
    m_forceRefresh = false;
    {
        std::lock_guard lock(m_posted->mutex);
        m_posted->snapshots.push_back(MakeSnapshot());
    }
    ++m_pending;
    md::MainThreadQueue().Post([posted = m_posted] {
        ProgressSnapshot s;
        CRunProgressWindowMd* window = nullptr;
        if (posted->Take(s, window) && window) {
            window->Draw(s);
            --window->m_pending;
        }
    });
}

void CRunProgressWindowMd::Drain()
{
    ProgressSnapshot s;
    CRunProgressWindowMd* window = nullptr;
    while (m_posted->Take(s, window)) {
        Draw(s);
        --m_pending;
    }
}

void CRunProgressWindowMd::Draw(const ProgressSnapshot& s)
{
    m_drawing = &s;
    ShowAll();
    m_drawnItem = s.item;
    m_drawing = nullptr;
    PrintLine(s);
}

const CRunCommandStatus* CRunProgressWindowMd::CurrentItem() const
{
    if (std::this_thread::get_id() == m_mainThread)
        return m_drawnItem ? m_drawnItem.load() : m_current.load();
    return m_current;
}

void CRunProgressWindowMd::ShowConnection()
{
    uint32_t icon = m_drawing ? m_drawing->icon : ConnectionIcon();
    mfc::Control* c = m_dialog.Find(IDC_PROGRESS_ICON);
    c->visible = icon != 0;
    c->text = icon ? std::to_string(icon) : "";
    m_dialog.Find(IDC_PROGRESS_CONNECTION)->text = m_drawing ? m_drawing->connection : ConnectionText();
}

void CRunProgressWindowMd::ShowProgressBar()
{
    m_dialog.Find(IDC_PROGRESS_BAR)->text = std::to_string(m_drawing ? m_drawing->perMille : PerMille());
}

void CRunProgressWindowMd::ShowItemTexts()
{
    m_dialog.Find(IDC_PROGRESS_ACTION)->text = m_drawing ? m_drawing->actionLabel : ActionText();
    m_dialog.Find(IDC_PROGRESS_NAME)->text = m_drawing ? m_drawing->itemName : ItemName();
    m_dialog.Find(IDC_PROGRESS_SOURCE)->text = m_drawing ? m_drawing->source : SourceText();
    m_dialog.Find(IDC_PROGRESS_DESTINATION)->text = m_drawing ? m_drawing->destination : DestinationText();
    m_dialog.Find(IDC_PROGRESS_BYTES)->text = m_drawing ? m_drawing->bytes : BytesText();
}

void CRunProgressWindowMd::ShowItemsRemaining()
{
    m_dialog.Find(IDC_PROGRESS_ITEMS)->text = m_drawing ? m_drawing->items : ItemsText();
}

void CRunProgressWindowMd::ShowTimeRemaining()
{
    m_dialog.Find(IDC_PROGRESS_TIME)->text = m_drawing ? m_drawing->timeRemaining : TimeRemainingText();
}

void CRunProgressWindowMd::EnableButtons()
{
    m_dialog.Find(IDC_PROGRESS_SKIP)->enabled = m_drawing ? m_drawing->canSkip : CanSkip();
    m_dialog.Find(IDC_PROGRESS_STOP)->enabled = m_drawing ? m_drawing->canStop : CanStop();
}

void CRunProgressWindowMd::ShowHistoryBox() { m_dialog.Find(IDC_PROGRESS_SHOW_HISTORY)->checked = GetShowHistory(); }

void CRunProgressWindowMd::OnCommand(uint32_t control)
{
    switch (control) {
    case IDC_PROGRESS_STOP:
    case mfc::IDCANCEL:
        Stop();
        break;
    case IDC_PROGRESS_SKIP:
        SkipCurrent();
        break;
    case IDC_PROGRESS_SHOW_HISTORY: {
        mfc::Control* box = m_dialog.Find(IDC_PROGRESS_SHOW_HISTORY);
        box->checked = !box->checked;
        SetShowHistory(box->checked);
        break;
    }
    default:
        break;
    }
}

void CRunProgressWindowMd::PrintLine(const ProgressSnapshot& s)
{
    if (!m_lineOutput)
        return;
    // The window's connection line, on a line of its own whenever it
    // changes: it names the service, which the live line has no room for.
    if (!s.connection.empty() && s.connection != m_lineConnection) {
        EndLine();
        std::fprintf(m_lineOutput, "%s\n", s.connection.c_str());
        m_lineConnection = s.connection;
    }
    constexpr int kBar = 20;
    int filled = s.perMille * kBar / 1000;
    std::string bar(static_cast<size_t>(filled), '#');
    bar.append(static_cast<size_t>(kBar - filled), ' ');
    std::string rate = s.rate ? FormatByteSizeShort(s.rate) + "/s" : "";
    std::fprintf(m_lineOutput, "\r[%s] %3d%%  %s  %s %s  %s  %s\033[K", bar.c_str(), s.perMille / 10,
                 s.items.c_str(), s.actionLabel.c_str(), s.itemName.c_str(), rate.c_str(), s.timeRemaining.c_str());
    std::fflush(m_lineOutput);
    m_lineOpen = true;
}

void CRunProgressWindowMd::EndLine()
{
    if (m_lineOutput && m_lineOpen) {
        std::fputc('\n', m_lineOutput);
        std::fflush(m_lineOutput);
    }
    m_lineOpen = false;
}

void CRunProgressWindowMd::SetLineOutput(std::FILE* out)
{
    EndLine();
    m_lineOutput = out;
    m_lineConnection.clear();
}

std::unique_ptr<CRunProgressWindowMd> CreateProgressWindow(CRunProgressOwner* owner, int32_t language)
{
    try {
        return std::make_unique<CRunProgressWindowMd>(owner, language);
    } catch (...) {
        return nullptr;
    }
}

void CloseProgressWindow(std::unique_ptr<CRunProgressWindowMd> window)
{
    if (window)
        window->Drain();
}
