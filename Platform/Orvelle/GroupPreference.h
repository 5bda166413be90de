// A preference made of constituent preferences (a reader's option that
// groups several values, or a list of names). It holds no value of its
// own; its constituents are reached by position.
#pragma once

#include "Platform/Orvelle/Records.h"

namespace orvelle {

namespace VT {
constexpr ValueTypeEnum kGroup = ValueTypeEnum(6);
} // namespace VT

class OVGroupPreference final : public OVPreference {
public:
    OVGroupPreference(int32_t id, OVString menuName) : OVPreference(VT::kGroup, id), m_menuName(std::move(menuName)) {}
    OVGroupPreference(const OVGroupPreference& other);

    OVString GetMenuName() const override { return m_menuName; }
    const Value* GetValue() const override { return nullptr; }
    bool SetValue(const Value&) override { return false; }
    std::unique_ptr<OVPreference> Clone() const override;

    // The constituents, as a list of their own (owned, copied deeply).
    const OVPreferenceList& GetConstituents() const { return m_constituents; }
    OVPreferenceList& GetConstituents() { return m_constituents; }

private:
    OVString m_menuName;
    OVPreferenceList m_constituents;
};

// The constituent at that position of the group at a position of the list;
// null when either is missing or the preference there is no group.
OVPreference* GetConstituent(const OVPreferenceList* list, int32_t group, int32_t index);

} // namespace orvelle
