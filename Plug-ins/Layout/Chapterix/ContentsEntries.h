// The working entries of the Table of Contents dialog: the paragraph styles
// of the table in order, each with its settings (the host's TOCEntry, its
// styleName the entry's name), and the current entry. Vector entry 0 is
// always the default entry, whose settings new entries copy; list index i
// (what callers number) is vector entry i + 1.
#pragma once

#include "Platform/Public/ITOCStyles.h"

#include <vector>

namespace chapterix {

constexpr const char* kDefaultEntryName = "__Default Entry Settings____Default Entry Settings__";
// The deepest level the Level box offers.
constexpr int16_t kDeepestLevel = 10;

class ContentsEntries {
public:
    // runInSeparator: the translated "RunIn Separator String".
    explicit ContentsEntries(const ZelString& runInSeparator = ZelString("; "));

    // A new entry (or the entry of that name again) with the default
    // entry's settings, one level deeper than the current entry (at most
    // kDeepestLevel); it becomes current.
    void AddEntry(const ZelString& name);
    void SetEntry(const ZelString& name, const TOCEntry& settings); // adds or overwrites; current
    // A present entry goes (never the default); a current index past the
    // end moves back to the last entry.
    void RemoveEntry(const ZelString& name);
    void RemoveAllEntries();
    // The list index; -1 for the default entry's name, -2 when absent.
    int32_t IndexOf(const ZelString& name) const;
    // New entries for the names not listed yet, as AddEntry makes them,
    // just before list index `before` (past the end: at the end); every
    // other entry keeps its place, its settings and whether it is current.
    void InsertEntries(const std::vector<ZelString>& names, int32_t before);
    // A drag inside the list: when the first name is listed, the named
    // entries go, in the given order and with their settings, just before
    // list index `before` as counted before the move; the first moved
    // entry becomes current.
    void MoveEntries(const std::vector<ZelString>& names, int32_t before);
    int32_t Count() const { return int32_t(m_entries.size()) - 1; }
    ZelString GetName(int32_t i) const;
    TOCEntry GetSettings(int32_t i) const;
    ZelString GetCurrentName() const { return m_entries[m_current].styleName; }
    const TOCEntry& GetCurrentSettings() const { return m_entries[m_current]; }
    // The list index of the current entry, -1 with none.
    int32_t GetCurrentIndex() const { return int32_t(m_current) - 1; }
    int32_t SetCurrent(int32_t i);
    void SetCurrentByName(const ZelString& name);
    // The current entry's settings; the default entry's while the list is
    // empty (nothing changes it then).
    TOCEntry& Current() { return m_entries[m_current]; }
    // The current entry's level; 0 for an empty list or a level below 1.
    int16_t GetCurrentLevel() const;

private:
    TOCEntry NewEntry(const ZelString& name) const;
    void Put(const TOCEntry& e); // adds or overwrites the entry of its name; current
    size_t Find(const ZelString& name) const; // vector index, 0 when absent

    std::vector<TOCEntry> m_entries;
    size_t m_current = 0;
};

} // namespace chapterix
