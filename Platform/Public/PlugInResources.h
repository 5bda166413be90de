// The plug-in resource kinds: one struct per kind and one Transfer per kind
// that fixes its field order for every direction (binary read and write, the
// resource tool's text description). Binary layouts are little-endian and
// packed; a resource ends exactly where its last field ends.
//
// An archive A offers U8 U16 U32 I32 F64, Str (uint32 1, uint16 length,
// bytes), Str8 (uint8 length, bytes), List<Count>(vector, element),
// Fixed(vector, n, element), Record(body), SchemaValue(type, bits),
// Rest(bytes), CodePage(cp), Fail(text) and Ok().
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace zelres {

enum Kind : uint32_t {
    kErrorStringTable = 107,
    kPluginVersion = 119,
    kViewResource = 501,
    kPanelDefinition = 502,
    kLocaleIndex = 503,
    kStringTable = 504,
    kOrderedPanelList = 505,
    kToolDefinition = 506,
    kMenuDefinition = 507,
    kActionDefinition = 509,
    kTipTable = 510,
    kPanelViewTable = 511,
    kClassDescriptionTable = 516,
    kAddInTable = 517,
    kImplementationIDList = 518,
    kImplementationIDList2 = 520,
    kPluginDependencyList = 521,
    kPluginIdentity = 525,
    kImplementationAliasTable = 526,
    kClassAndAddInTable = 528,
    kSuiteExtensionTable = 529,
    kSchema = 600,
    kSchemaReferenceList = 601,
    kFormatConversionList = 603,
    kFormatVersion = 604,
    kSchemaHistory = 605,
};

constexpr uint16_t kAnyFeatureSet = 0xfffe;
constexpr uint16_t kEveryLanguage = 254;
constexpr unsigned kMaxSchemaNesting = 16;

// Windows code page of a string-table language index: 932 for Japanese (5),
// 1252 for every other.
constexpr int CodePageOfLanguage(uint32_t language) { return language == 5 ? 932 : 1252; }

// Width in bytes of a schema default of a scalar type; 0 for an unknown type.
constexpr unsigned SchemaScalarWidth(uint16_t type)
{
    switch (type) {
    case 0x04: return 1;
    case 0x02: case 0x05: case 0x06: case 0x15: case 0x8001: return 2;
    case 0x07: case 0x08: case 0x0a: case 0x12: case 0x13: return 4;
    case 0x09: return 8;
    default: return 0;
    }
}
constexpr uint16_t kSchemaReal = 0x09;
constexpr uint16_t kSchemaVariableArray = 0xc001;
constexpr bool IsSchemaFixedArray(uint16_t type)
{
    return type != kSchemaVariableArray && (type & 0xc000) == 0x4000 && SchemaScalarWidth(type - 0x4000) != 0;
}

// Count of uint32 words after the kind of a SchemaReferenceList entry; 0 for
// an unknown kind.
constexpr unsigned SchemaReferenceWords(uint16_t kind)
{
    switch (kind) {
    case 2: case 4: return 4;
    case 5: case 6: case 8: return 5;
    case 7: return 7;
    default: return 0;
    }
}

struct IDPair {
    uint32_t first = 0;  // interface ID, or the alias
    uint32_t second = 0; // implementation ID, or the provider
    bool operator==(const IDPair&) const = default;
};

struct PluginVersion {
    uint32_t reserved = 0;
    uint32_t pluginID = 0;
    uint32_t major = 2, minor = 0;
    uint32_t hostMajor = 2, hostMinor = 0;
    uint32_t formatMajor = 0, formatMinor = 0;
    std::vector<uint16_t> featureSets;
};

struct ImplementationIDList { // 518, 520
    uint32_t header = 0x103;
    std::vector<uint32_t> ids;
};

struct ClassDescription { // 516 (a class), 517 (an add-in)
    uint32_t classID = 0;
    uint32_t parent = 0;
    std::vector<IDPair> pairs;
};

struct ClassAndAddInRecord {
    static constexpr uint16_t kClassDefinition = 1, kAddIn = 2;
    uint16_t kind = kClassDefinition;
    uint32_t classID = 0;
    uint32_t parent = 0;
    std::vector<IDPair> pairs;
};
struct ClassAndAddInTable {
    std::vector<ClassAndAddInRecord> records;
};

struct ImplementationAliasTable {
    std::vector<IDPair> aliases; // {alias, providing implementation}
};

struct SuiteExtensionTable {
    uint32_t classID = 0;
    std::vector<IDPair> pairs;
};

struct LocaleEntry {
    uint16_t featureSet = kAnyFeatureSet;
    uint16_t language = 0;
    uint32_t name = 0;
};
struct LocaleIndex {
    uint32_t type = kStringTable;
    std::vector<LocaleEntry> entries;
};

struct StringPair {
    std::string key;         // in the table's code page
    std::string translation; // in the table's code page
};
struct StringTable {
    uint32_t language = 0;
    uint32_t second = 0;
    std::vector<StringPair> pairs;
};

struct FormatVersion {
    uint32_t first = 1;
    uint16_t second = 0;
    int32_t third = -1;
    uint32_t major = 0, minor = 0;
};

struct SchemaField {
    uint16_t type = 0;
    uint16_t id = 0;
    uint64_t value = 0;               // scalar default, its bytes as an integer (a real's bit pattern)
    std::vector<uint64_t> fixed;      // fixed array (0x4000 + t): its defaults
    uint16_t countType = 0;           // variable array (0xc001): type of its count
    uint64_t countDefault = 0;        // ... the count's default
    std::vector<SchemaField> elements; // ... its element fields
};
struct Schema {
    uint32_t reserved = 0;
    uint16_t kind = 0; // 0 implementation, 1 class
    uint32_t id = 0;
    uint32_t major = 0, minor = 0;
    std::vector<SchemaField> fields;
};
struct SchemaHistoryEntry {
    uint32_t first = 4, second = 0;
    uint32_t impl = 0;
    uint32_t major = 0, minor = 0;
    std::vector<SchemaField> fields;
};
struct SchemaHistory {
    std::vector<SchemaHistoryEntry> entries;
};

struct SchemaReference {
    uint16_t kind = 2;
    std::vector<uint32_t> words;
};
struct SchemaReferenceList {
    std::vector<SchemaReference> entries;
};

struct FormatConversion {
    uint32_t id = 0, major = 0, minor = 0;
};
struct FormatConversionList {
    std::vector<FormatConversion> entries;
};

struct PanelDefinition {
    uint32_t first = 0;
    uint16_t second = 1;
    uint32_t third = 1;
    uint16_t viewIndex = 0;
    uint32_t widget = 0;
    uint32_t sixth = 0;
    uint32_t widgetAgain = 0;
    std::string menuKey;
    std::string menuPath;
    double position = 0.0;
};

struct OrderedPanelList {
    std::vector<uint32_t> panels;
};

struct ToolDefinition {
    uint32_t toolClass = 0, kind = 0x810, groupFirst = 0, row = 0, column = 0, groupPosition = 0, further = 0;
    uint16_t iconGroup = 0;
    uint32_t iconPlugin = 0;
};

struct MenuEntry {
    uint32_t action = 0;
    std::string path;
    double position = 0.0;
    uint16_t flags = 0;
};
struct MenuDefinition {
    std::vector<MenuEntry> entries;
};

struct ActionEntry {
    uint32_t component = 0, action = 0;
    std::string name, area;
    uint16_t reserved = 0;
    uint32_t enabling = 0, enablingIID = 0;
    uint16_t flag = 0;
};
struct ActionDefinition {
    std::vector<ActionEntry> entries;
};

struct TipEntry {
    uint32_t widget = 0;
    std::string key;
};
struct TipTable {
    std::vector<TipEntry> entries;
};

struct PanelView {
    uint32_t widget = 0, viewIndex = 0, plugin = 0;
};
struct PanelViewTable {
    std::vector<PanelView> entries;
};

struct Dependency {
    uint32_t plugin = 0;
    std::string name;
    uint32_t major = 0, minor = 0;
};
struct PluginDependencyList {
    uint16_t featureSet = kAnyFeatureSet;
    std::vector<Dependency> entries;
};

struct PluginIdentity {
    uint32_t plugin = 0, iid = 0;
    std::string name;
    uint32_t last = 1;
};

struct ErrorString {
    uint32_t code = 0;
    std::string text;
};
struct ErrorStringTable {
    std::vector<ErrorString> entries;
};

// Kinds whose content is the widget library's or a plug-in's own (501, 301):
// carried as bytes.
struct RawResource {
    std::vector<uint8_t> bytes;
};

using Content = std::variant<PluginVersion, ImplementationIDList, ClassDescription, ClassAndAddInTable,
                             ImplementationAliasTable, SuiteExtensionTable, LocaleIndex, StringTable,
                             FormatVersion, Schema, SchemaHistory, SchemaReferenceList, FormatConversionList,
                             PanelDefinition, OrderedPanelList, ToolDefinition, MenuDefinition,
                             ActionDefinition, TipTable, PanelViewTable, PluginDependencyList, PluginIdentity,
                             ErrorStringTable, RawResource>;

// The empty content of a resource type; RawResource for types without a
// layout of their own.
Content MakeContent(uint32_t type);
// "PluginVersion" ... for the types with a name, else null.
const char* KindName(uint32_t type);
std::optional<uint32_t> KindByName(std::string_view name);

struct Decoded {
    bool ok = false;
    Content content;
    std::string error; // with the byte offset where reading stopped
};
// Parses one resource of the type; the bytes must be exactly one resource.
Decoded Decode(uint32_t type, std::span<const uint8_t> bytes);
// Empty error on success.
[[nodiscard]] std::string Encode(const Content& content, std::vector<uint8_t>& out);

// ---- field order of every kind ----

template <class A>
void Transfer(A& a, IDPair& p)
{
    a.Record([&] {
        a.U32(p.first);
        a.U32(p.second);
    });
}

template <class A>
void TransferPairs(A& a, std::vector<IDPair>& pairs)
{
    a.template List<uint32_t>(pairs, [&](IDPair& p) { Transfer(a, p); });
}

template <class A>
void Transfer(A& a, PluginVersion& r)
{
    a.U32(r.reserved);
    a.U32(r.pluginID);
    a.U32(r.major);
    a.U32(r.minor);
    a.U32(r.hostMajor);
    a.U32(r.hostMinor);
    a.U32(r.formatMajor);
    a.U32(r.formatMinor);
    a.template List<uint32_t>(r.featureSets, [&](uint16_t& f) { a.U16(f); });
}

template <class A>
void Transfer(A& a, ImplementationIDList& r)
{
    a.U32(r.header);
    a.template List<uint32_t>(r.ids, [&](uint32_t& id) { a.U32(id); });
}

template <class A>
void Transfer(A& a, ClassDescription& r)
{
    a.U32(r.classID);
    a.U32(r.parent);
    TransferPairs(a, r.pairs);
}

template <class A>
void Transfer(A& a, ClassAndAddInTable& r)
{
    a.template List<uint32_t>(r.records, [&](ClassAndAddInRecord& c) {
        a.Record([&] {
            a.U16(c.kind);
            a.U32(c.classID);
            a.U32(c.parent);
            TransferPairs(a, c.pairs);
        });
    });
}

template <class A>
void Transfer(A& a, ImplementationAliasTable& r)
{
    TransferPairs(a, r.aliases);
}

template <class A>
void Transfer(A& a, SuiteExtensionTable& r)
{
    a.U32(r.classID);
    TransferPairs(a, r.pairs);
}

template <class A>
void Transfer(A& a, LocaleIndex& r)
{
    a.U32(r.type);
    a.template List<uint32_t>(r.entries, [&](LocaleEntry& e) {
        a.Record([&] {
            a.U16(e.featureSet);
            a.U16(e.language);
            a.U32(e.name);
        });
    });
}

template <class A>
void Transfer(A& a, StringTable& r)
{
    a.U32(r.language);
    a.CodePage(CodePageOfLanguage(r.language));
    a.U32(r.second);
    a.template List<uint32_t>(r.pairs, [&](StringPair& p) {
        a.Record([&] {
            a.Str(p.key);
            a.Str(p.translation);
        });
    });
}

template <class A>
void Transfer(A& a, FormatVersion& r)
{
    a.U32(r.first);
    a.U16(r.second);
    a.I32(r.third);
    a.U32(r.major);
    a.U32(r.minor);
}

template <class A>
void TransferField(A& a, SchemaField& f, unsigned depth);

template <class A>
void TransferFields(A& a, std::vector<SchemaField>& fields, unsigned depth)
{
    if (depth > kMaxSchemaNesting) {
        a.Fail("schema arrays nest too deep");
        return;
    }
    a.template List<uint16_t>(fields, [&](SchemaField& f) { TransferField(a, f, depth); });
}

template <class A>
void TransferField(A& a, SchemaField& f, unsigned depth)
{
    a.Record([&] {
        a.U16(f.type);
        a.U16(f.id);
        if (!a.Ok())
            return;
        if (f.type == kSchemaVariableArray) {
            a.U16(f.countType);
            if (a.Ok() && SchemaScalarWidth(f.countType) == 0)
                return a.Fail("unknown schema count type " + std::to_string(f.countType));
            a.SchemaValue(f.countType, f.countDefault);
            TransferFields(a, f.elements, depth + 1);
        } else if (IsSchemaFixedArray(f.type)) {
            const uint16_t elementType = f.type - 0x4000;
            a.template List<uint16_t>(f.fixed, [&](uint64_t& v) { a.SchemaValue(elementType, v); });
        } else if (SchemaScalarWidth(f.type) != 0) {
            a.SchemaValue(f.type, f.value);
        } else {
            a.Fail("unknown schema field type " + std::to_string(f.type));
        }
    });
}

template <class A>
void Transfer(A& a, Schema& r)
{
    a.U32(r.reserved);
    a.U16(r.kind);
    a.U32(r.id);
    a.U32(r.major);
    a.U32(r.minor);
    TransferFields(a, r.fields, 0);
}

template <class A>
void Transfer(A& a, SchemaHistory& r)
{
    a.template List<uint16_t>(r.entries, [&](SchemaHistoryEntry& e) {
        a.Record([&] {
            a.U32(e.first);
            a.U32(e.second);
            a.U32(e.impl);
            a.U32(e.major);
            a.U32(e.minor);
            TransferFields(a, e.fields, 0);
        });
    });
}

template <class A>
void Transfer(A& a, SchemaReferenceList& r)
{
    a.template List<uint16_t>(r.entries, [&](SchemaReference& e) {
        a.Record([&] {
            a.U16(e.kind);
            const unsigned words = SchemaReferenceWords(e.kind);
            if (a.Ok() && words == 0)
                return a.Fail("unknown schema reference kind " + std::to_string(e.kind));
            a.Fixed(e.words, words, [&](uint32_t& w) { a.U32(w); });
        });
    });
}

template <class A>
void Transfer(A& a, FormatConversionList& r)
{
    a.template List<uint16_t>(r.entries, [&](FormatConversion& e) {
        a.Record([&] {
            a.U32(e.id);
            a.U32(e.major);
            a.U32(e.minor);
        });
    });
}

template <class A>
void Transfer(A& a, PanelDefinition& r)
{
    a.U32(r.first);
    a.U16(r.second);
    a.U32(r.third);
    a.U16(r.viewIndex);
    a.U32(r.widget);
    a.U32(r.sixth);
    a.U32(r.widgetAgain);
    a.Str(r.menuKey);
    a.Str(r.menuPath);
    a.F64(r.position);
}

template <class A>
void Transfer(A& a, OrderedPanelList& r)
{
    a.template List<uint32_t>(r.panels, [&](uint32_t& id) { a.U32(id); });
}

template <class A>
void Transfer(A& a, ToolDefinition& r)
{
    a.U32(r.toolClass);
    a.U32(r.kind);
    a.U32(r.groupFirst);
    a.U32(r.row);
    a.U32(r.column);
    a.U32(r.groupPosition);
    a.U32(r.further);
    a.U16(r.iconGroup);
    a.U32(r.iconPlugin);
}

template <class A>
void Transfer(A& a, MenuDefinition& r)
{
    a.template List<uint32_t>(r.entries, [&](MenuEntry& e) {
        a.Record([&] {
            a.U32(e.action);
            a.Str(e.path);
            a.F64(e.position);
            a.U16(e.flags);
        });
    });
}

template <class A>
void Transfer(A& a, ActionDefinition& r)
{
    a.template List<uint32_t>(r.entries, [&](ActionEntry& e) {
        a.Record([&] {
            a.U32(e.component);
            a.U32(e.action);
            a.Str(e.name);
            a.Str(e.area);
            a.U16(e.reserved);
            a.U32(e.enabling);
            a.U32(e.enablingIID);
            a.U16(e.flag);
        });
    });
}

template <class A>
void Transfer(A& a, TipTable& r)
{
    a.template List<uint32_t>(r.entries, [&](TipEntry& e) {
        a.Record([&] {
            a.U32(e.widget);
            a.Str(e.key);
        });
    });
}

template <class A>
void Transfer(A& a, PanelViewTable& r)
{
    a.template List<uint32_t>(r.entries, [&](PanelView& e) {
        a.Record([&] {
            a.U32(e.widget);
            a.U32(e.viewIndex);
            a.U32(e.plugin);
        });
    });
}

template <class A>
void Transfer(A& a, PluginDependencyList& r)
{
    a.U16(r.featureSet);
    a.template List<uint32_t>(r.entries, [&](Dependency& e) {
        a.Record([&] {
            a.U32(e.plugin);
            a.Str(e.name);
            a.U32(e.major);
            a.U32(e.minor);
        });
    });
}

template <class A>
void Transfer(A& a, PluginIdentity& r)
{
    a.U32(r.plugin);
    a.U32(r.iid);
    a.Str(r.name);
    a.U32(r.last);
}

template <class A>
void Transfer(A& a, ErrorStringTable& r)
{
    a.template List<uint16_t>(r.entries, [&](ErrorString& e) {
        a.Record([&] {
            a.U32(e.code);
            a.Str8(e.text);
        });
    });
}

template <class A>
void Transfer(A& a, RawResource& r)
{
    a.Rest(r.bytes);
}

template <class A>
void TransferContent(A& a, Content& content)
{
    std::visit([&](auto& r) { Transfer(a, r); }, content);
}

} // namespace zelres
