// Group preferences.
#include "Platform/Orvelle/GroupPreference.h"

namespace orvelle {

// Copies group preferences along with their constituents, and reaches a constituent through a list
// by two positions.
OVGroupPreference::OVGroupPreference(const OVGroupPreference& other)
    : OVPreference(other), m_menuName(other.m_menuName), m_constituents(other.m_constituents)
{
}

std::unique_ptr<OVPreference> OVGroupPreference::Clone() const { return std::make_unique<OVGroupPreference>(*this); }

OVPreference* GetConstituent(const OVPreferenceList* list, int32_t group, int32_t index)
{
    OVPreference* p = list ? list->GetNthPreference(group) : nullptr;
    // The static_cast below relies on this check: whatever is typed kGroup must be an
    // OVGroupPreference.
    if (!p || p->GetType() != VT::kGroup)
        return nullptr;
    return static_cast<OVGroupPreference*>(p)->GetConstituents().GetNthPreference(index);
}

} // namespace orvelle
