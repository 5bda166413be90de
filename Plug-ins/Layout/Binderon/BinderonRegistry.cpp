/*
 * Keeps two lists that change at different times: the entries of panels now standing, and the
 * paths of open books, which outlive their panels. AddBook fills both, ClosePanel shortens the
 * first alone, and CloseBookByPath clears a path from both. The sink is called along the way, and
 * a panel it refuses leaves both lists as they were.
 */
#include "Plug-ins/Layout/Binderon/BinderonRegistry.h"

#include <algorithm>
#include <filesystem>

namespace binderon {

void BinderonRegistry::PutOpenBook(const std::string& path, int32_t actionID)
{
    for (auto& book : m_openBooks)
        if (book.first == path) {
            book.second = actionID;
            return;
        }
    m_openBooks.emplace_back(path, actionID);
}

int32_t BinderonRegistry::AddBook(const std::string& bookPath, bool japanesePath)
{
    for (const PanelEntry& e : m_entries)
        if (e.bookPath == bookPath) {
            // Puts the path back into the open-book list if it was missing, or corrects its
            // ActionID.
            PutOpenBook(bookPath, e.actionID);
            return e.actionID;
        }
    const std::string name = std::filesystem::path(bookPath).filename().string();
    if (!IsValidBookFileName(name, bookPath, japanesePath))
        return kNoActionID;
    std::vector<std::string> shown;
    for (const PanelEntry& e : m_entries)
        shown.push_back(e.displayName);
    PanelEntry entry;
    entry.widgetID = m_nextWidgetID + 1;
    entry.actionID = m_nextActionID + 1;
    entry.bookPath = bookPath;
    entry.displayName = BinderonDisplayName(name, shown);
    const bool first = m_entries.empty();
    // The separator goes in before the panel, so a refusal below has to take it out again.
    if (first)
        m_sink.AddSeparator();
    if (!m_sink.CreatePanel(entry)) {
        if (first)
            m_sink.RemoveSeparator();
        return kNoActionID;
    }
    // The counters move on only after the panel exists, so a refused one uses up no number.
    m_nextWidgetID = entry.widgetID;
    m_nextActionID = entry.actionID;
    m_entries.push_back(entry);
    PutOpenBook(bookPath, entry.actionID);
    return entry.actionID;
}

bool BinderonRegistry::ClosePanel(int32_t actionID)
{
    auto it = std::find_if(m_entries.rbegin(), m_entries.rend(), [&](const PanelEntry& e) { return e.actionID == actionID; });
    if (it == m_entries.rend())
        return false;
    m_sink.ClosePanel(*it);
    // A reverse iterator's base lies one element after the one it refers to; stepping on once
    // first makes base() point at the found entry itself.
    m_entries.erase(std::next(it).base());
    if (m_entries.empty())
        m_sink.RemoveSeparator();
    return true;
}

void BinderonRegistry::CloseBookByPath(const std::string& bookPath)
{
    const int32_t action = GetActionOfPath(bookPath);
    // The path may still name a panel closed earlier; ClosePanel then finds no entry and changes
    // nothing.
    if (action != kNoActionID)
        ClosePanel(action);
    m_openBooks.erase(std::remove_if(m_openBooks.begin(), m_openBooks.end(),
                                     [&](const auto& book) { return book.first == bookPath; }),
                      m_openBooks.end());
}

bool BinderonRegistry::RenameBook(const std::string& from, const std::string& to)
{
    bool listed = false;
    for (auto& book : m_openBooks)
        if (book.first == from) {
            book.first = to;
            listed = true;
        }
    for (PanelEntry& e : m_entries)
        if (e.bookPath == from)
            e.bookPath = to;
    return listed;
}

int32_t BinderonRegistry::GetWidgetIDOfAction(int32_t actionID) const
{
    for (const PanelEntry& e : m_entries)
        if (e.actionID == actionID)
            return e.widgetID;
    return kNoWidgetID;
}

int32_t BinderonRegistry::GetActionOfPath(const std::string& bookPath) const
{
    for (const auto& book : m_openBooks)
        if (book.first == bookPath)
            return book.second;
    return kNoActionID;
}

} // namespace binderon
