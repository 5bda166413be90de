// PropExporter: the records of many properties in a row, as those of one
// multistatus body. A text property's record is made directly (its own
// Export); any other property's record is made once for each distinct
// content and copied for the next property with that content: the members
// of a listing mostly share their lock and type properties, and making a
// record means writing the property and reading it back.
#pragma once

#include "Workgroup/Kestrum/xml/Prop.h"
#include "Workgroup/Kestrum/xml/PropertyRecord.h"

#include <sstream>
#include <string>
#include <unordered_map>

namespace kestrum {

class PropExporter {
public:
    // Kept records, and the longest content kept: a body of all-distinct
    // properties costs no more than exporting each.
    static constexpr size_t kMaxKept = 256;
    static constexpr size_t kMaxKeptContent = 4096;

    // What prop.Export(record) gives.
    void Export(const Prop& prop, PropertyRecord& record);

private:
    // The content that decides the record, tagged by kind; false when the
    // property must be written to tell (m_key then holds what it wrote).
    bool ContentKey(const Prop& prop);

    std::ostringstream m_stream;
    std::string m_key;
    std::unordered_map<std::string, PropertyRecord> m_kept;
};

} // namespace kestrum
