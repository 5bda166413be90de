// Lock discovery and supported locks (RFC 4918 §15.8, §15.10): the records,
// the two property values read by the rest of the system, and the two
// property parsers that build them from a server's XML and write them back.
// Values keep the server's text: scope and type as the words "exclusive",
// "shared", "write"; depth and time-out as trimmed element text.
#pragma once

#include "Workgroup/Kestrum/xml/Prop.h"
#include "Workgroup/Kestrum/xml/PropertyValue.h"
#include "Workgroup/Kestrum/xml/XmlPropertyValue.h"

#include <cstdint>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace kestrum {

class PropertyRecord;

struct LockEntry {
    std::string lockScope; // "exclusive", "shared" or empty
    std::string lockType;  // "write" or empty
};

struct ActiveLock {
    LockEntry lockEntry;
    std::string depth;
    XmlPropertyValue owner; // the DAV:owner element; invalid when absent
    std::string timeout;
    std::vector<std::string> lockToken; // DAV:href texts in DAV:locktoken

    void Dump(std::ostream& out) const;
};

// The list of a lock value, shared by the value's copies: each record owns
// its value, and the members of a listing mostly hold alike ones.
template <class Record>
class SharedLockList {
public:
    SharedLockList() = default;
    explicit SharedLockList(std::vector<Record> records)
        : m_records(records.empty() ? nullptr : std::make_shared<const std::vector<Record>>(std::move(records)))
    {
    }

    bool empty() const { return !m_records; }
    const std::vector<Record>& Records() const
    {
        static const std::vector<Record> kNone;
        return m_records ? *m_records : kNone;
    }

private:
    std::shared_ptr<const std::vector<Record>> m_records; // null when empty
};

class LockDiscoveryPropertyValue : public PropertyValue {
public:
    LockDiscoveryPropertyValue() = default;
    // Valid when the list is not empty.
    explicit LockDiscoveryPropertyValue(std::vector<ActiveLock> activeLocks);
    // Parses the record's XML and hands the parsed value to the record,
    // which drops what it held.
    explicit LockDiscoveryPropertyValue(PropertyRecord& record);

    // Never null; empty and invalid unless the text is a well-formed
    // DAV:lockdiscovery element holding at least one lock.
    static std::unique_ptr<LockDiscoveryPropertyValue> FromXml(std::string_view xml);

    bool IsValid() const override { return m_isValid; }
    void Dump(std::ostream& out) const override;
    std::unique_ptr<PropertyValue> Clone() const override;
    virtual void GetActiveLocks(std::vector<ActiveLock>& out) const { out = m_activeLocks.Records(); }

private:
    SharedLockList<ActiveLock> m_activeLocks;
    bool m_isValid = false;
};

class SupportedLockPropertyValue : public PropertyValue {
public:
    SupportedLockPropertyValue() = default;
    explicit SupportedLockPropertyValue(std::vector<LockEntry> supportedLocks);

    bool IsValid() const override { return m_isValid; }
    void Dump(std::ostream& out) const override;
    std::unique_ptr<PropertyValue> Clone() const override;
    virtual void GetSupportedLocks(std::vector<LockEntry>& out) const { out = m_supportedLocks.Records(); }

private:
    SharedLockList<LockEntry> m_supportedLocks;
    bool m_isValid = false;
};

// What the two lock properties share: the list of records they read, its
// copy, the property value made from it and the writing of the list.
// Derived writes one record with WriteRecord and dumps one with DumpRecord.
template <class Derived, class Record, class Value>
class LockListProp : public Prop {
public:
    using Prop::Prop;

    bool HasValue() const override { return !m_records.empty(); }
    // What Write writes, and all it writes.
    const std::vector<Record>& Records() const { return m_records; }
    std::unique_ptr<Prop> Clone() const override
    {
        return std::make_unique<Derived>(static_cast<const Derived&>(*this));
    }
    std::unique_ptr<PropertyValue> CreatePropertyValue() const override { return std::make_unique<Value>(m_records); }
    void Write(NamespaceXmlWriter& writer) const override
    {
        writer.StartElement("DAV:", Derived::kLocalName);
        for (const Record& record : m_records)
            Derived::WriteRecord(writer, record);
        writer.EndElement("DAV:", Derived::kLocalName);
    }
    void Dump(std::ostream& out) const override
    {
        Prop::Dump(out);
        for (size_t i = 0; i < m_records.size(); ++i) {
            out << Derived::kDumpName << '[' << i << ']';
            Derived::DumpRecord(out, m_records[i]);
            out << '\n';
        }
    }

protected:
    // Notes the text and, on the property's own element, its depth; answers
    // that depth, from which the parsers count.
    int32_t Enter(const NamespaceName& name, const std::string& text, int32_t depth)
    {
        if (name == m_nsName)
            m_depth = depth;
        m_stringValue += text;
        return m_depth;
    }

    std::vector<Record> m_records;
    int32_t m_depth = 0;
};

class LockDiscoveryProp : public LockListProp<LockDiscoveryProp, ActiveLock, LockDiscoveryPropertyValue> {
public:
    static constexpr const char* kLocalName = "lockdiscovery";
    static constexpr const char* kDumpName = "activeLocks";

    LockDiscoveryProp() : LockListProp(NamespaceName()) {}
    explicit LockDiscoveryProp(NamespaceName name) : LockListProp(std::move(name)) {}
    // Copies name, text and locks; never an owner capture in progress.
    LockDiscoveryProp(const LockDiscoveryProp& other);
    LockDiscoveryProp& operator=(const LockDiscoveryProp& other);
    ~LockDiscoveryProp() override;

    bool StartElement(const NamespaceName& name, const std::vector<XmlAttribute>& attributes, const std::string& text,
                      int32_t depth) override;
    bool EndElement(const NamespaceName& name, const std::string& text, int32_t depth) override;

    // The last is the lock being read while parsing.
    const std::vector<ActiveLock>& ActiveLocks() const { return m_records; }

    static void WriteRecord(NamespaceXmlWriter& writer, const ActiveLock& lock);
    static void DumpRecord(std::ostream& out, const ActiveLock& lock);

private:
    std::unique_ptr<XmlProp> m_ownerCapture;
    int32_t m_skipDepth = -1; // depth of an unknown activelock child being skipped
    bool m_inLockScope = false;
    bool m_inLockType = false;
};

class SupportedLockProp : public LockListProp<SupportedLockProp, LockEntry, SupportedLockPropertyValue> {
public:
    static constexpr const char* kLocalName = "supportedlock";
    static constexpr const char* kDumpName = "lockEntries";

    explicit SupportedLockProp(NamespaceName name) : LockListProp(std::move(name)) {}

    bool StartElement(const NamespaceName& name, const std::vector<XmlAttribute>& attributes, const std::string& text,
                      int32_t depth) override;
    bool EndElement(const NamespaceName& name, const std::string& text, int32_t depth) override;
    virtual void GetLockEntries(std::vector<LockEntry>& out) const { out = m_records; }

    static void WriteRecord(NamespaceXmlWriter& writer, const LockEntry& entry);
    static void DumpRecord(std::ostream& out, const LockEntry& entry);

private:
    bool m_inLockScope = false;
    bool m_inLockType = false;
    std::string m_currentScope;
    std::string m_currentType;
};

std::unique_ptr<Prop> NewLockDiscoveryProp(const NamespaceName& name);
std::unique_ptr<Prop> NewSupportedLockProp(const NamespaceName& name);
void RegisterLockDiscoveryProp();
void RegisterSupportedLockProp();

} // namespace kestrum
