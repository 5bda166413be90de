// The "History" window: the history log's records, newest first, one row
// each with a status icon, an item icon, name, size, date and status. It
// has no commands; Escape does not close it and it cannot be made smaller
// than the first size it had.
#pragma once

#include "Platform/MFC/Dialog.h"
#include "Workgroup/Carrowick/CHistoryLogFile.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

constexpr uint32_t IDD_HISTORY = 135;
constexpr uint32_t IDC_HISTORY_HEADER = 1600;
constexpr uint32_t IDC_HISTORY_LIST = 1601;
// Rows are shown as statics numbered from here, newest first.
constexpr uint32_t kHistoryRowControlBase = 5000;

class CHistoryListItem {
public:
    // The size is the file's length now, 0 when it cannot be read.
    static CHistoryListItem FromEntry(const CHistoryLogEntry& entry);

    std::string itemPath;
    uint64_t size = 0;
    uint32_t time = 0;
    int32_t status = 0;
    std::string detail;
};

// What one row draws; icons are resource numbers, 0 for none.
struct HistoryRow {
    uint32_t statusIcon = 0;
    uint32_t itemIcon = 0;
    bool red = false;
    std::string name;
    std::string size;
    std::string date;
    std::string status;
    bool statusPathEllipsis = false;
};

HistoryRow DrawHistoryRow(const CHistoryListItem& item);
// The code's text, empty for a code without one.
std::string HistoryStatusText(int32_t status);
// Local short date, " @ ", time of day without seconds, in the thread's
// language.
std::string HistoryDateText(uint32_t seconds);

class CHistoryWindow {
public:
    // Loads the rows from the log; onClosed runs when the window goes away.
    explicit CHistoryWindow(std::function<void()> onClosed = {});
    ~CHistoryWindow();

    const std::vector<CHistoryListItem>& Rows() const { return m_rows; }
    const mfc::Dialog& Window() const { return m_dialog; }

    // Returns true when the key is consumed before dialog handling (Escape).
    bool PreTranslateKey(uint32_t key) const;
    // A new outer size; the first one becomes the minimum. Answers the size
    // the window takes.
    std::pair<int32_t, int32_t> OnSize(int32_t width, int32_t height);
    void Close();

private:
    std::vector<CHistoryListItem> m_rows;
    mfc::Dialog m_dialog;
    std::function<void()> m_onClosed;
    bool m_open = true;
};

// Trims the log when it holds too many records, then opens the window;
// null when it cannot be made.
std::unique_ptr<CHistoryWindow> OpenHistoryWindow(std::function<void()> onClosed = {});
