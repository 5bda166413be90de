// PropExporter: the records of many properties in a row, as those of one
// multistatus body. A text property's record is made directly (its own
// Export); any other property's record is made once for each distinct
// content and copied for the next property with that content: the members
// of a listing mostly share their lock and type properties, and making a
// record means writing the property and reading it back. Records made in a
// row (ExportAll) share their names, and the texts of the text properties
// of one call share one buffer.
#pragma once

#include "Workgroup/Kestrum/xml/Prop.h"
#include "Workgroup/Kestrum/xml/PropertyRecord.h"
#include "Workgroup/Kestrum/xml/SharedText.h"

#include <functional>
#include <memory>
#include <span>
#include <sstream>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

namespace kestrum {

class PropExporter {
public:
    // Kept records, and the longest content kept: a body of all-distinct
    // properties costs no more than exporting each.
    static constexpr size_t kMaxKept = 256;
    static constexpr size_t kMaxKeptContent = 4096;
    // Names shared: a listing has a few, a hostile body any number.
    static constexpr size_t kMaxNames = 256;

    // What prop.Export(record) gives.
    void Export(const Prop& prop, PropertyRecord& record);
    // What Export gives for each property, appended to `records` in order.
    void ExportAll(std::span<const std::unique_ptr<Prop>> props, std::vector<PropertyRecord>& records);

private:
    struct NameHash {
        using is_transparent = void;
        size_t operator()(std::string_view name) const { return std::hash<std::string_view>()(name); }
    };

    // Export of any property but a text one.
    void ExportByContent(const Prop& prop, PropertyRecord& record);
    // The content that decides the record, tagged by kind; false when the
    // property must be written to tell (m_key then holds what it wrote).
    bool ContentKey(const Prop& prop);
    // The full name, shared with the records made before.
    SharedText Name(const NamespaceName& name);

    std::ostringstream m_stream;
    std::string m_key;
    std::unordered_map<std::string, PropertyRecord> m_kept;
    std::string m_fullName;
    std::unordered_set<SharedText, NameHash, std::equal_to<>> m_names;
    // The texts of one ExportAll's text properties, and where each one's
    // stand (by the property's index).
    std::string m_texts;
    std::vector<std::pair<size_t, RecordTextSpans>> m_spans;
};

} // namespace kestrum
