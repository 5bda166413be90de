#include "Platform/Public/PlugInResources.h"

#include <bit>
#include <cstring>
#include <limits>

namespace zelres {

namespace {

// Little-endian reader over one resource. The first failure sticks: later
// reads do nothing, so a Transfer runs to its end without extra checks.
class BinaryReader {
public:
    explicit BinaryReader(std::span<const uint8_t> bytes) : m_bytes(bytes) {}

    bool Ok() const { return m_error.empty(); }
    const std::string& Error() const { return m_error; }
    size_t Offset() const { return m_pos; }
    size_t Remaining() const { return m_bytes.size() - m_pos; }

    void Fail(const std::string& why)
    {
        if (Ok())
            m_error = why + " at byte " + std::to_string(m_pos);
    }

    void U8(uint8_t& v) { v = static_cast<uint8_t>(Take(1)); }
    void U16(uint16_t& v) { v = static_cast<uint16_t>(Take(2)); }
    void U32(uint32_t& v) { v = static_cast<uint32_t>(Take(4)); }
    void I32(int32_t& v) { v = static_cast<int32_t>(static_cast<uint32_t>(Take(4))); }
    void F64(double& v) { v = std::bit_cast<double>(Take(8)); }
    void SchemaValue(uint16_t type, uint64_t& bits) { bits = Take(SchemaScalarWidth(type)); }
    void CodePage(int) {}

    void Str(std::string& s)
    {
        uint32_t marker = 0;
        U32(marker);
        if (Ok() && marker != 1)
            return Fail("counted string marker " + std::to_string(marker) + " instead of 1");
        uint16_t length = 0;
        U16(length);
        Bytes(s, length);
    }
    void Str8(std::string& s)
    {
        uint8_t length = 0;
        U8(length);
        Bytes(s, length);
    }

    template <class Count, class T, class F>
    void List(std::vector<T>& v, F&& element)
    {
        Count n = 0;
        if constexpr (sizeof(Count) == 2)
            U16(n);
        else
            U32(n);
        v.clear();
        // Elements are appended one by one, so a count larger than the bytes
        // left fails on the first missing byte without a large allocation.
        for (Count i = 0; i < n && Ok(); ++i)
            element(v.emplace_back());
    }

    template <class T, class F>
    void Fixed(std::vector<T>& v, unsigned n, F&& element)
    {
        v.assign(n, T{});
        for (auto& e : v)
            element(e);
    }

    template <class F>
    void Record(F&& body)
    {
        body();
    }

    void Rest(std::vector<uint8_t>& bytes)
    {
        bytes.assign(m_bytes.begin() + static_cast<ptrdiff_t>(m_pos), m_bytes.end());
        m_pos = m_bytes.size();
    }

private:
    uint64_t Take(unsigned width)
    {
        if (!Ok())
            return 0;
        if (Remaining() < width) {
            Fail("resource ends " + std::to_string(width - Remaining()) + " bytes early");
            return 0;
        }
        uint64_t v = 0;
        for (unsigned i = 0; i < width; ++i)
            v |= uint64_t(m_bytes[m_pos + i]) << (8 * i);
        m_pos += width;
        return v;
    }

    void Bytes(std::string& s, size_t length)
    {
        s.clear();
        if (!Ok())
            return;
        if (Remaining() < length)
            return Fail("string of " + std::to_string(length) + " bytes runs past the end");
        s.assign(reinterpret_cast<const char*>(m_bytes.data() + m_pos), length);
        m_pos += length;
    }

    std::span<const uint8_t> m_bytes;
    size_t m_pos = 0;
    std::string m_error;
};

class BinaryWriter {
public:
    explicit BinaryWriter(std::vector<uint8_t>& out) : m_out(out) {}

    bool Ok() const { return m_error.empty(); }
    const std::string& Error() const { return m_error; }
    void Fail(const std::string& why)
    {
        if (Ok())
            m_error = why;
    }

    void U8(uint8_t& v) { Put(v, 1); }
    void U16(uint16_t& v) { Put(v, 2); }
    void U32(uint32_t& v) { Put(v, 4); }
    void I32(int32_t& v) { Put(static_cast<uint32_t>(v), 4); }
    void F64(double& v) { Put(std::bit_cast<uint64_t>(v), 8); }
    void SchemaValue(uint16_t type, uint64_t& bits) { Put(bits, SchemaScalarWidth(type)); }
    void CodePage(int) {}

    void Str(std::string& s)
    {
        if (s.size() > std::numeric_limits<uint16_t>::max())
            return Fail("string of " + std::to_string(s.size()) + " bytes is longer than 65535");
        Put(1, 4);
        Put(s.size(), 2);
        m_out.insert(m_out.end(), s.begin(), s.end());
    }
    void Str8(std::string& s)
    {
        if (s.size() > std::numeric_limits<uint8_t>::max())
            return Fail("string of " + std::to_string(s.size()) + " bytes is longer than 255");
        Put(s.size(), 1);
        m_out.insert(m_out.end(), s.begin(), s.end());
    }

    template <class Count, class T, class F>
    void List(std::vector<T>& v, F&& element)
    {
        if (v.size() > std::numeric_limits<Count>::max())
            return Fail("list of " + std::to_string(v.size()) + " entries does not fit its count");
        Put(v.size(), sizeof(Count));
        for (auto& e : v)
            element(e);
    }

    template <class T, class F>
    void Fixed(std::vector<T>& v, unsigned n, F&& element)
    {
        if (v.size() != n)
            return Fail("entry needs " + std::to_string(n) + " values, has " + std::to_string(v.size()));
        for (auto& e : v)
            element(e);
    }

    template <class F>
    void Record(F&& body)
    {
        body();
    }

    void Rest(std::vector<uint8_t>& bytes) { m_out.insert(m_out.end(), bytes.begin(), bytes.end()); }

private:
    void Put(uint64_t v, unsigned width)
    {
        for (unsigned i = 0; i < width; ++i)
            m_out.push_back(static_cast<uint8_t>(v >> (8 * i)));
    }

    std::vector<uint8_t>& m_out;
    std::string m_error;
};

struct KindInfo {
    uint32_t type;
    const char* name;
};

constexpr KindInfo kKinds[] = {
    {kErrorStringTable, "ErrorStringTable"},
    {kPluginVersion, "PluginVersion"},
    {kViewResource, "ViewResource"},
    {kPanelDefinition, "PanelDefinition"},
    {kLocaleIndex, "LocaleIndex"},
    {kStringTable, "StringTable"},
    {kOrderedPanelList, "OrderedPanelList"},
    {kToolDefinition, "ToolDefinition"},
    {kMenuDefinition, "MenuDefinition"},
    {kActionDefinition, "ActionDefinition"},
    {kTipTable, "TipTable"},
    {kPanelViewTable, "PanelViewTable"},
    {kClassDescriptionTable, "ClassDescriptionTable"},
    {kAddInTable, "AddInTable"},
    {kImplementationIDList, "ImplementationIDList"},
    {kPluginDependencyList, "PluginDependencyList"},
    {kPluginIdentity, "PluginIdentity"},
    {kImplementationAliasTable, "ImplementationAliasTable"},
    {kClassAndAddInTable, "ClassAndAddInTable"},
    {kSuiteExtensionTable, "SuiteExtensionTable"},
    {kSchema, "Schema"},
    {kSchemaReferenceList, "SchemaReferenceList"},
    {kFormatConversionList, "FormatConversionList"},
    {kFormatVersion, "FormatVersion"},
    {kSchemaHistory, "SchemaHistory"},
};

} // namespace

Content MakeContent(uint32_t type)
{
    switch (type) {
    case kErrorStringTable: return ErrorStringTable{};
    case kPluginVersion: return PluginVersion{};
    case kPanelDefinition: return PanelDefinition{};
    case kLocaleIndex: return LocaleIndex{};
    case kStringTable: return StringTable{};
    case kOrderedPanelList: return OrderedPanelList{};
    case kToolDefinition: return ToolDefinition{};
    case kMenuDefinition: return MenuDefinition{};
    case kActionDefinition: return ActionDefinition{};
    case kTipTable: return TipTable{};
    case kPanelViewTable: return PanelViewTable{};
    case kClassDescriptionTable:
    case kAddInTable: return ClassDescription{};
    case kImplementationIDList:
    case kImplementationIDList2: return ImplementationIDList{};
    case kPluginDependencyList: return PluginDependencyList{};
    case kPluginIdentity: return PluginIdentity{};
    case kImplementationAliasTable: return ImplementationAliasTable{};
    case kClassAndAddInTable: return ClassAndAddInTable{};
    case kSuiteExtensionTable: return SuiteExtensionTable{};
    case kSchema: return Schema{};
    case kSchemaReferenceList: return SchemaReferenceList{};
    case kFormatConversionList: return FormatConversionList{};
    case kFormatVersion: return FormatVersion{};
    case kSchemaHistory: return SchemaHistory{};
    default: return RawResource{};
    }
}

const char* KindName(uint32_t type)
{
    for (const auto& k : kKinds)
        if (k.type == type)
            return k.name;
    return nullptr;
}

std::optional<uint32_t> KindByName(std::string_view name)
{
    for (const auto& k : kKinds)
        if (name == k.name)
            return k.type;
    return std::nullopt;
}

Decoded Decode(uint32_t type, std::span<const uint8_t> bytes)
{
    Decoded result;
    result.content = MakeContent(type);
    BinaryReader reader(bytes);
    TransferContent(reader, result.content);
    if (reader.Ok() && reader.Remaining() != 0)
        reader.Fail(std::to_string(reader.Remaining()) + " bytes left after the last field");
    result.ok = reader.Ok();
    if (!result.ok)
        result.error = reader.Error();
    return result;
}

std::string Encode(const Content& content, std::vector<uint8_t>& out)
{
    out.clear();
    Content copy = content; // Transfer takes its fields by reference for every direction
    BinaryWriter writer(out);
    TransferContent(writer, copy);
    if (!writer.Ok())
        out.clear();
    return writer.Error();
}

} // namespace zelres
