// Formats and preferences.
#include "Platform/Orvelle/Records.h"

#include <algorithm>
#include <cstring>

namespace orvelle {

// Fills format strings into a fixed buffer and gives preferences and their lists deep copies. The
// constructor goes through the setter, so the length limit holds either way. A list is copied by
// having each preference clone itself, and a value preference clones its value in turn; the
// lookups return pointers to items the list still owns.
Format::Format(std::string_view formatString, uint32_t fileType, uint32_t creatorType)
    : m_fileType(fileType), m_creatorType(creatorType)
{
    SetFormatString(formatString);
}

void Format::SetFormatString(std::string_view formatString)
{
    // The buffer is one char longer than the limit: 12 characters give n = 10, and the terminator
    // lands at index 10.
    const size_t n = std::min(formatString.size(), kMaxFormatString);
    if (n) // an empty view may have no data at all
        std::memcpy(m_formatString, formatString.data(), n);
    m_formatString[n] = 0;
}

OVValuePreference::OVValuePreference(VT::ValueTypeEnum type, int32_t id, OVString menuName,
                                     std::unique_ptr<Value> value)
    : OVPreference(type, id), m_menuName(std::move(menuName)), m_value(std::move(value))
{
}

OVValuePreference::OVValuePreference(const OVValuePreference& other)
    : OVPreference(other), m_menuName(other.m_menuName), m_value(other.m_value ? other.m_value->Clone() : nullptr)
{
}

std::unique_ptr<OVPreference> OVValuePreference::Clone() const { return std::make_unique<OVValuePreference>(*this); }

OVPreferenceList::OVPreferenceList(const OVPreferenceList& other) { *this = other; }

OVPreferenceList& OVPreferenceList::operator=(const OVPreferenceList& other)
{
    if (this != &other) {
        // Built aside and moved in when complete, so a clone that throws leaves the old items in
        // place.
        std::vector<std::unique_ptr<OVPreference>> items;
        items.reserve(other.m_items.size());
        for (const auto& item : other.m_items)
            items.push_back(item->Clone());
        m_items = std::move(items);
    }
    return *this;
}

OVPreference* OVPreferenceList::GetNthPreference(int32_t index) const
{
    return index >= 0 && index < GetNumberOfPreferences() ? m_items[static_cast<size_t>(index)].get() : nullptr;
}

OVPreference* OVPreferenceList::FindPreference(int32_t id) const
{
    // With duplicate IDs the one added first wins.
    for (const auto& item : m_items)
        if (item->GetID() == id)
            return item.get();
    return nullptr;
}

void OVPreferenceList::AddPreference(std::unique_ptr<OVPreference> preference)
{
    if (preference)
        m_items.push_back(std::move(preference));
}

} // namespace orvelle
