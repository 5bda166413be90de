// A mapper for driver and factory tests: each pass it is run appends one
// line "<name> <element ID> owner <owner ID> pass <pass>" to a trace, and its
// destruction appends "<name> <element ID> destroyed", so a test compares a
// whole dispatch with a golden. Installed into factory rows by RecordingRow.
#pragma once

#include "Plug-ins/Filters/Quennet/MapperFactory.h"

#include <string>
#include <utility>
#include <vector>

namespace quennet::test {

class RecordingMapper final : public ElementMapper {
public:
    RecordingMapper(orvelle::Element* element, int32_t ownerID, DriverSet& driver, std::string name,
                    std::vector<std::string>& trace)
        : ElementMapper(element, ownerID, driver), m_name(std::move(name)), m_trace(trace)
    {
    }
    ~RecordingMapper() override { m_trace.push_back(Prefix() + " destroyed"); }

    void Map(IDataBase*, UIDRef*, int32_t pass) override
    {
        m_trace.push_back(Prefix() + " owner " + std::to_string(GetOwnerID()) + " pass " + std::to_string(pass));
    }

private:
    std::string Prefix() const { return m_name + " " + std::to_string(GetElementID()); }

    std::string m_name;
    std::vector<std::string>& m_trace;
};

// A factory row making recording mappers of that name into the trace (which
// must outlive the mappers).
inline MapperMaker RecordingRow(std::string name, std::vector<std::string>& trace)
{
    return [name = std::move(name), &trace](orvelle::Element* element, int32_t ownerID, DriverSet& driver) {
        return std::unique_ptr<ElementMapper>(
            std::make_unique<RecordingMapper>(element, ownerID, driver, name, trace));
    };
}

} // namespace quennet::test
