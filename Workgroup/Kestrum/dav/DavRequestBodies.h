// The XML bodies of PROPFIND, PROPPATCH, LOCK and of COPY and MOVE (the
// propertybehavior element of RFC 2518 §12.12). Each is written through a
// fresh NamespaceXmlWriter (compact, indented: CRLF and tabs), so "DAV:" is
// always prefix "A". An incomplete request gives an empty text, which the
// request cycle refuses to send.
#pragma once

#include "Workgroup/Kestrum/http/DavRecords.h"
#include "Workgroup/Kestrum/xml/NamespaceName.h"
#include "Workgroup/Kestrum/xml/PropertyRecord.h"

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

namespace kestrum {

class PropfindXml {
public:
    enum Mode : int32_t { kAllProp = 0, kPropName = 1, kProp = 2 };

    explicit PropfindXml(int32_t mode) : m_mode(mode) {}
    // Mode kProp; each full name ("DAV:getetag") split into its parts.
    explicit PropfindXml(const std::vector<std::string>& fullNames);
    virtual ~PropfindXml() = default;

    virtual void SetMode(int32_t mode) { m_mode = mode; }
    // Only in mode kProp.
    virtual bool AddName(const NamespaceName& name);
    virtual int32_t GetMode() const { return m_mode; }
    virtual void GetNames(std::vector<NamespaceName>& out) const { out = m_names; }
    virtual std::string GetText() const;
    virtual void Write(std::ostream& out) const;

private:
    int32_t m_mode;
    std::vector<NamespaceName> m_names;
};

class ProppatchXml {
public:
    explicit ProppatchXml(std::vector<PropertyRecord> updates) : m_updates(std::move(updates)) {}
    virtual ~ProppatchXml() = default;

    virtual void AddUpdate(const PropertyRecord& update) { m_updates.push_back(update); }
    virtual std::string GetText() const;
    virtual void Write(std::ostream& out) const;

private:
    std::vector<PropertyRecord> m_updates;
};

class LockInfoXml {
public:
    explicit LockInfoXml(LockRequest request) : m_request(std::move(request)) {}
    virtual ~LockInfoXml() = default;

    virtual void SetLockEntry(const LockEntry& entry) { m_request.lockEntry = entry; }
    virtual void SetOwner(const XmlPropertyValue& owner) { m_request.owner = owner; }
    virtual LockRequest GetLockRequest() const { return m_request; }
    virtual std::string GetText() const;
    // Nothing without scope, type and a valid DAV:owner element.
    virtual void Write(std::ostream& out) const;

private:
    LockRequest m_request;
};

class PropertyBehaviorXml {
public:
    enum Mode : int32_t { kKeepAliveAll = 0, kKeepAliveListed = 1, kOmit = 2 };

    explicit PropertyBehaviorXml(int32_t mode) : m_mode(mode) {}
    virtual ~PropertyBehaviorXml() = default;

    virtual void SetMode(int32_t mode) { m_mode = mode; }
    // Only a non-empty href, only in mode kKeepAliveListed.
    virtual bool AddHref(const std::string& href);
    // Only a non-empty list, only in mode kKeepAliveListed.
    virtual bool SetHrefs(const std::vector<std::string>& hrefs);
    virtual int32_t GetMode() const { return m_mode; }
    virtual void GetHrefs(std::vector<std::string>& out) const { out = m_hrefs; }
    virtual std::string GetText() const;
    // Hrefs are written escaped (a "&" in a URL stays well-formed).
    virtual void Write(std::ostream& out) const;

private:
    int32_t m_mode;
    std::vector<std::string> m_hrefs;
};

} // namespace kestrum
