/*
 * Keeps an ordered list of entries with unique names and a current position, all in one vector
 * whose element 0 holds the defaults. Lookups start behind that element, so index 0 can double as
 * "not found". Adding and overwriting both go through Put, which makes the entry current, while
 * inserting and moving work on the vector directly and then set the current position anew. Element
 * 0 must survive each change, because new entries copy it and the current position falls back to
 * it.
 */
#include "Plug-ins/Layout/Chapterix/ContentsEntries.h"

#include <algorithm>

namespace chapterix {

ContentsEntries::ContentsEntries(const ZelString& runInSeparator)
{
    TOCEntry d;
    d.styleName = ZelString(kDefaultEntryName);
    d.level = 0;
    d.pageNumberPosition = 0;
    d.separator = ZelString("\t");
    d.runInSeparator = runInSeparator;
    d.include = 1;
    m_entries.push_back(d);
}

size_t ContentsEntries::Find(const ZelString& name) const
{
    for (size_t i = 1; i < m_entries.size(); ++i)
        if (m_entries[i].styleName == name)
            return i;
    return 0;
}

TOCEntry ContentsEntries::NewEntry(const ZelString& name) const
{
    TOCEntry e = m_entries[0];
    e.styleName = name;
    // With the current entry at level 2 the new one gets 3; at level 10 it stays at 10. With an
    // empty list it gets 1.
    e.level = int16_t(std::min<int32_t>(kDeepestLevel, GetCurrentLevel() + 1));
    return e;
}

int16_t ContentsEntries::GetCurrentLevel() const
{
    if (Count() == 0 || m_current == 0)
        return 0;
    return std::max<int16_t>(0, m_entries[m_current].level);
}

void ContentsEntries::Put(const TOCEntry& e)
{
    if (e.styleName == ZelString(kDefaultEntryName))
        return;
    // An entry listed already is overwritten in place, so names stay unique and the order holds.
    if (const size_t at = Find(e.styleName)) {
        m_entries[at] = e;
        m_current = at;
        return;
    }
    m_entries.push_back(e);
    m_current = m_entries.size() - 1;
}

void ContentsEntries::AddEntry(const ZelString& name) { Put(NewEntry(name)); }

void ContentsEntries::SetEntry(const ZelString& name, const TOCEntry& settings)
{
    TOCEntry e = settings;
    e.styleName = name;
    Put(e);
}

void ContentsEntries::RemoveEntry(const ZelString& name)
{
    const size_t at = Find(name);
    if (!at)
        return;
    m_entries.erase(m_entries.begin() + std::ptrdiff_t(at));
    if (m_current >= m_entries.size())
        m_current = m_entries.size() - 1;
}

void ContentsEntries::RemoveAllEntries()
{
    // Shrinking to one element keeps the defaults.
    m_entries.resize(1);
    m_current = 0;
}

int32_t ContentsEntries::IndexOf(const ZelString& name) const
{
    if (name == ZelString(kDefaultEntryName))
        return -1;
    const size_t at = Find(name);
    return at ? int32_t(at) - 1 : -2;
}

void ContentsEntries::InsertEntries(const std::vector<ZelString>& names, int32_t before)
{
    size_t at = size_t(std::clamp(before, 0, Count())) + 1;
    const ZelString current = m_entries[m_current].styleName;
    std::vector<TOCEntry> made;
    // Names listed already or repeated in the argument are skipped. The current entry doesn't
    // change meanwhile, so the new entries share one level, unlike repeated AddEntry calls.
    for (const ZelString& name : names)
        if (!Find(name) && name != ZelString(kDefaultEntryName) &&
            std::none_of(made.begin(), made.end(), [&](const TOCEntry& e) { return e.styleName == name; }))
            made.push_back(NewEntry(name));
    m_entries.insert(m_entries.begin() + std::ptrdiff_t(at), made.begin(), made.end());
    // The insertion may have shifted the current entry, so it is found again by name.
    m_current = m_current == 0 ? 0 : Find(current);
}

void ContentsEntries::MoveEntries(const std::vector<ZelString>& names, int32_t before)
{
    if (names.empty() || !Find(names.front()))
        return;
    size_t at = size_t(std::clamp(before, 0, Count())) + 1;
    std::vector<TOCEntry> moved;
    for (const ZelString& name : names) {
        const size_t from = Find(name);
        if (!from)
            continue;
        // Taking out an entry ahead of the target moves the target down by one. Moving A and C
        // before index 3 in A, B, C, D starts with at = 4, which drops to 3 and then 2, giving B,
        // A, C, D.
        if (from < at)
            --at;
        moved.push_back(m_entries[from]);
        m_entries.erase(m_entries.begin() + std::ptrdiff_t(from));
    }
    m_entries.insert(m_entries.begin() + std::ptrdiff_t(at), moved.begin(), moved.end());
    m_current = at;
}

ZelString ContentsEntries::GetName(int32_t i) const
{
    return i >= 0 && i < Count() ? m_entries[size_t(i) + 1].styleName : ZelString();
}

TOCEntry ContentsEntries::GetSettings(int32_t i) const
{
    return i >= 0 && i < Count() ? m_entries[size_t(i) + 1] : TOCEntry();
}

int32_t ContentsEntries::SetCurrent(int32_t i)
{
    if (i >= 0 && i < Count())
        m_current = size_t(i) + 1;
    return i;
}

void ContentsEntries::SetCurrentByName(const ZelString& name)
{
    if (const size_t at = Find(name))
        m_current = at;
}

} // namespace chapterix
