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
    virtual void GetActiveLocks(std::vector<ActiveLock>& out) const { out = m_activeLocks; }

private:
    std::vector<ActiveLock> m_activeLocks;
    bool m_isValid = false;
};

class SupportedLockPropertyValue : public PropertyValue {
public:
    SupportedLockPropertyValue() = default;
    explicit SupportedLockPropertyValue(std::vector<LockEntry> supportedLocks);

    bool IsValid() const override { return m_isValid; }
    void Dump(std::ostream& out) const override;
    std::unique_ptr<PropertyValue> Clone() const override;
    virtual void GetSupportedLocks(std::vector<LockEntry>& out) const { out = m_supportedLocks; }

private:
    std::vector<LockEntry> m_supportedLocks;
    bool m_isValid = false;
};

class LockDiscoveryProp : public Prop {
public:
    LockDiscoveryProp() : Prop(NamespaceName()) {}
    explicit LockDiscoveryProp(NamespaceName name) : Prop(std::move(name)) {}
    // Copies name, text and locks; never an owner capture in progress.
    LockDiscoveryProp(const LockDiscoveryProp& other);
    LockDiscoveryProp& operator=(const LockDiscoveryProp& other);
    ~LockDiscoveryProp() override;

    bool StartElement(const NamespaceName& name, const std::vector<XmlAttribute>& attributes, const std::string& text,
                      int32_t depth) override;
    bool EndElement(const NamespaceName& name, const std::string& text, int32_t depth) override;
    bool HasValue() const override { return !m_activeLocks.empty(); }
    std::unique_ptr<Prop> Clone() const override;
    std::unique_ptr<PropertyValue> CreatePropertyValue() const override;
    void Write(NamespaceXmlWriter& writer) const override;
    void Dump(std::ostream& out) const override;

    const std::vector<ActiveLock>& ActiveLocks() const { return m_activeLocks; }

private:
    std::vector<ActiveLock> m_activeLocks; // the last is the lock being read
    std::unique_ptr<XmlProp> m_ownerCapture;
    int32_t m_depth = 0;
    int32_t m_skipDepth = -1; // depth of an unknown activelock child being skipped
    bool m_inLockScope = false;
    bool m_inLockType = false;
};

class SupportedLockProp : public Prop {
public:
    explicit SupportedLockProp(NamespaceName name) : Prop(std::move(name)) {}

    bool StartElement(const NamespaceName& name, const std::vector<XmlAttribute>& attributes, const std::string& text,
                      int32_t depth) override;
    bool EndElement(const NamespaceName& name, const std::string& text, int32_t depth) override;
    bool HasValue() const override { return !m_lockEntries.empty(); }
    std::unique_ptr<Prop> Clone() const override;
    std::unique_ptr<PropertyValue> CreatePropertyValue() const override;
    void Write(NamespaceXmlWriter& writer) const override;
    void Dump(std::ostream& out) const override;
    virtual void GetLockEntries(std::vector<LockEntry>& out) const { out = m_lockEntries; }

private:
    std::vector<LockEntry> m_lockEntries;
    int32_t m_depth = 0;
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
