#include "Workgroup/Carrowick/ui/CHistoryWindow.h"

#include "Platform/Win32/Files.h"
#include "Platform/Win32/Paths.h"
#include "Workgroup/Carrowick/ui/CRunLanguage.h"
#include "Workgroup/Carrowick/ui/CRunTextCtrl.h"
#include "Workgroup/Carrowick/ui/RunUiStrings.h"
#include "Workgroup/Shared/ByteSizeText.h"
#include "Workgroup/Shared/UrlText.h"

#include <atomic>
#include <ctime>

namespace {

constexpr uint32_t kVkEscape = 0x1B;
constexpr size_t kStatusColumnChars = 60;

constexpr uint32_t kStatusString[] = {0,    7100, 7101, 7102, 7103, 7104, 7105, 7118, 7106, 7107, 7108,
                                      7119, 7115, 7116, 7117, 7120, 7109, 7110, 7111, 7112, 7113, 7114};

bool IsError(int32_t s) { return s == 5 || s == 9 || s == 13 || s == 17 || s == 19 || s == 21; }

uint32_t StatusIcon(int32_t s)
{
    switch (s) {
    case 4: case 8: case 12: case 16: case 18: case 20:
        return 2001;
    case 5: case 9: case 13: case 17: case 19: case 21:
        return 2002;
    case 6: case 10: case 14:
        return 2003;
    case 7: case 11: case 15:
        return 2004;
    default:
        return 0;
    }
}

uint32_t ItemIcon(int32_t s)
{
    if ((s >= 4 && s <= 8) || (s >= 12 && s <= 15))
        return 2005;  // no shell icons for file types on this system
    if (s >= 9 && s <= 11)
        return 2007;
    if (s == 16)
        return 2006;
    if (s == 17)
        return 2008;
    return 0;
}

bool ShowsDetail(int32_t s)
{
    return s == 4 || s == 5 || s == 8 || s == 9 || s == 13 || s == 16 || s == 17 || s == 19 || s == 21;
}

// Shows the first size in the process; never smaller afterwards.
std::atomic<int32_t> gMinWidth{0};
std::atomic<int32_t> gMinHeight{0};

} // namespace

CHistoryListItem CHistoryListItem::FromEntry(const CHistoryLogEntry& entry)
{
    CHistoryListItem item;
    item.itemPath = entry.Item();
    item.time = entry.Time();
    item.status = entry.Status();
    item.detail = entry.Detail();
    win32::FileStatus st;
    if (!item.itemPath.empty() && win32::Stat(win32::ToNativePath(item.itemPath).c_str(), &st) && !st.isDirectory)
        item.size = st.size;
    return item;
}

std::string HistoryStatusText(int32_t status)
{
    if (status < 1 || status > 21)
        return {};
    return RunUiString(kStatusString[status]);
}

std::string HistoryDateText(uint32_t seconds)
{
    time_t t = static_cast<time_t>(seconds);
    tm local{};
    if (!localtime_r(&t, &local))
        return {};
    const char* dateFormat = "%Y-%m-%d";
    const char* timeFormat = "%H:%M";
    switch (ThreadLocale()) {
    case kLocaleEnglish:
        dateFormat = "%m/%d/%Y";
        timeFormat = "%I:%M %p";
        break;
    case 1036: case 1040: case 3082: case 1046:
        dateFormat = "%d/%m/%Y";
        break;
    case 1031: case 1030: case 1035: case 2068:
        dateFormat = "%d.%m.%Y";
        break;
    default:
        break;
    }
    char date[32];
    char clock[32];
    if (!std::strftime(date, sizeof date, dateFormat, &local) || !std::strftime(clock, sizeof clock, timeFormat, &local))
        return {};
    std::string d = date;
    std::string c = clock;
    // Short forms drop leading zeros of month, day and hour, as Windows' do.
    if (ThreadLocale() == kLocaleEnglish) {
        auto strip = [](std::string& s, size_t at) {
            if (at < s.size() && s[at] == '0')
                s.erase(at, 1);
        };
        strip(d, 0);
        strip(d, d.find('/') + 1);
        strip(c, 0);
    }
    return d + RunUiString(7134) + c;
}

HistoryRow DrawHistoryRow(const CHistoryListItem& item)
{
    HistoryRow row;
    int32_t s = item.status;
    row.statusIcon = StatusIcon(s);
    row.itemIcon = ItemIcon(s);
    row.red = IsError(s);
    size_t at = item.itemPath.rfind('\\');
    row.name = at == std::string::npos ? item.itemPath : item.itemPath.substr(at + 1);
    if (s >= 9 && s <= 11)
        row.size = "-";
    else if (s >= 4 && s <= 15)
        row.size = FormatByteSize(item.size);
    row.date = HistoryDateText(item.time);
    row.status = HistoryStatusText(s);
    if (ShowsDetail(s)) {
        row.status += " " + UnescapeURL(item.detail, true);
        row.statusPathEllipsis = true;
    }
    return row;
}

CHistoryWindow::CHistoryWindow(std::function<void()> onClosed) :
    m_dialog(IDD_HISTORY, RunUiString(kTextHistoryTitle)), m_onClosed(std::move(onClosed))
{
    try {
        CHistoryLogFile log;
        CHistoryLogEntry entry;
        for (bool more = log.ReadFirst(entry); more; more = log.ReadNext(entry))
            m_rows.insert(m_rows.begin(), CHistoryListItem::FromEntry(entry));
    } catch (...) {
        // The rows read so far stay.
    }
    m_dialog.Add(IDC_HISTORY_HEADER, mfc::ControlKind::Static,
                 RunUiString(7135) + "\t" + RunUiString(7136) + "\t" + RunUiString(7137) + "\t" + RunUiString(7138));
    m_dialog.Add(IDC_HISTORY_LIST, mfc::ControlKind::Static);
    uint32_t id = kHistoryRowControlBase;
    for (const CHistoryListItem& item : m_rows) {
        HistoryRow row = DrawHistoryRow(item);
        std::string status = EllipsizeText(row.status, kStatusColumnChars, row.statusPathEllipsis);
        m_dialog.Add(id++, mfc::ControlKind::Static,
                     std::string(row.red ? "! " : "  ") + row.name + "\t" + row.size + "\t" + row.date + "\t" + status);
    }
    mfc::CurrentDialogHost().ShowModeless(m_dialog);
}

CHistoryWindow::~CHistoryWindow() { Close(); }

bool CHistoryWindow::PreTranslateKey(uint32_t key) const { return key == kVkEscape; }

std::pair<int32_t, int32_t> CHistoryWindow::OnSize(int32_t width, int32_t height)
{
    int32_t none = 0;
    if (gMinWidth.compare_exchange_strong(none, width))
        gMinHeight = height;
    return {std::max(width, gMinWidth.load()), std::max(height, gMinHeight.load())};
}

void CHistoryWindow::Close()
{
    if (!m_open)
        return;
    m_open = false;
    m_rows.clear();
    if (m_onClosed)
        m_onClosed();
}

std::unique_ptr<CHistoryWindow> OpenHistoryWindow(std::function<void()> onClosed)
{
    try {
        {
            CHistoryLogFile log;
            if (log.NeedsTrim())
                (void)log.Trim();
        }
        return std::make_unique<CHistoryWindow>(std::move(onClosed));
    } catch (...) {
        return nullptr;
    }
}
