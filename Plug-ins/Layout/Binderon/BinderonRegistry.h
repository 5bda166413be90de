// The registry of the panels of open books behind IBinderonList: one entry
// per panel in the order added, each with a widget ID and a Window-menu
// ActionID of its own (counted up from 0x10164 and 0x10133, so the first
// panel gets 0x10165 and 0x10134), its book path and display name, and the
// open-book list of (path, ActionID) pairs. What the host's panel manager
// and menus must do is handed to the menu sink.
#pragma once

#include "Plug-ins/Layout/Binderon/BinderonNames.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace binderon {

constexpr int32_t kNoActionID = 0;
constexpr int32_t kNoWidgetID = 0;
constexpr int32_t kWindowMenuSeparatorAction = 0x10129;

struct PanelEntry {
    int32_t widgetID = kNoWidgetID;
    int32_t actionID = kNoActionID;
    std::string bookPath;
    std::string displayName;
    bool created = false;
    bool shown = false;
    bool docked = false;
};

class MenuSink {
public:
    virtual ~MenuSink() = default;
    // The separator above the books' Window-menu entries, added with the
    // first panel and removed with the last.
    virtual void AddSeparator() = 0;
    virtual void RemoveSeparator() = 0;
    // A panel made for the entry (its palette, its view, its Window-menu
    // entry "<display name>.mrbb"); false when it cannot be.
    virtual bool CreatePanel(const PanelEntry& entry) = 0;
    virtual void ClosePanel(const PanelEntry& entry) = 0;
};

class BinderonRegistry {
public:
    explicit BinderonRegistry(MenuSink& sink) : m_sink(sink) {}

    // The panel of the book: the listed one's ActionID for a path listed
    // already (no second panel), else a new entry and panel. An invalid book
    // file name (IsValidBookFileName) or a panel that cannot be made answers
    // kNoActionID and adds nothing.
    int32_t AddBook(const std::string& bookPath, bool japanesePath = false);
    // Closes the last panel of the ActionID (the separator goes with the
    // last panel); the path stays in the open-book list.
    bool ClosePanel(int32_t actionID);
    // Closes the panel of the path's ActionID and takes the path out of the
    // open-book list.
    void CloseBookByPath(const std::string& bookPath);

    // A book saved under another path keeps its panel, entry and ActionID
    // under the new one; false when the old path is not listed.
    bool RenameBook(const std::string& from, const std::string& to);
    int32_t GetWidgetIDOfAction(int32_t actionID) const;
    int32_t GetActionOfPath(const std::string& bookPath) const;
    int32_t GetPanelCount() const { return int32_t(m_entries.size()); }
    const std::vector<PanelEntry>& Entries() const { return m_entries; }
    const std::vector<std::pair<std::string, int32_t>>& GetOpenBookList() const { return m_openBooks; }

private:
    void PutOpenBook(const std::string& path, int32_t actionID);

    MenuSink& m_sink;
    std::vector<PanelEntry> m_entries;
    int32_t m_nextWidgetID = 0x10164;
    int32_t m_nextActionID = 0x10133;
    std::vector<std::pair<std::string, int32_t>> m_openBooks;
};

} // namespace binderon
