// NamespaceScopes: prefix bindings with one scope per open element, used by
// the parser to resolve names (Namespaces in XML 1.0 §5) and by the
// namespace-aware writer to invent prefixes "A".."Z", "AA", "BB", ...
#pragma once

#include "Workgroup/Kestrum/xml/NamespaceName.h"

#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace kestrum {

class NamespacePrefix {
public:
    NamespacePrefix() = default;
    NamespacePrefix(std::string prefix, std::string ns) : m_prefix(std::move(prefix)), m_namespace(std::move(ns)) {}
    virtual ~NamespacePrefix() = default;
    NamespacePrefix(const NamespacePrefix&) = default;
    NamespacePrefix& operator=(const NamespacePrefix&) = default;
    NamespacePrefix(NamespacePrefix&&) noexcept = default;
    NamespacePrefix& operator=(NamespacePrefix&&) noexcept = default;

    virtual std::string GetPrefix() const { return m_prefix; }
    virtual std::string GetNamespace() const { return m_namespace; }
    virtual void Dump(std::ostream& out) const;

    bool operator==(const NamespacePrefix& other) const
    {
        return m_prefix == other.m_prefix && m_namespace == other.m_namespace;
    }

private:
    friend class NamespaceScopes;
    std::string m_prefix; // empty: the default namespace
    std::string m_namespace;
};

// One attribute of a parsed element; namespace declarations never are one.
class XmlAttribute {
public:
    XmlAttribute() = default;
    XmlAttribute(NamespaceName name, std::string value) : m_name(std::move(name)), m_value(std::move(value)) {}
    virtual ~XmlAttribute() = default;
    XmlAttribute(const XmlAttribute&) = default;
    XmlAttribute& operator=(const XmlAttribute&) = default;
    XmlAttribute(XmlAttribute&&) noexcept = default;
    XmlAttribute& operator=(XmlAttribute&&) noexcept = default;

    virtual NamespaceName GetName() const { return m_name; }
    virtual std::string GetValue() const { return m_value; }
    virtual void Dump(std::ostream& out) const;

    const NamespaceName& NameRef() const { return m_name; }
    const std::string& ValueRef() const { return m_value; }

private:
    NamespaceName m_name;
    std::string m_value;
};

class NamespaceScopes {
public:
    NamespaceScopes() = default;
    virtual ~NamespaceScopes() = default;

    // Element names take the innermost default namespace; unprefixed
    // attributes never do. Two or more colons, or an unbound prefix, give
    // the empty name.
    virtual NamespaceName Resolve(std::string_view qualifiedName, bool isAttribute) const;
    // Resolve into a name whose storage is reused.
    void ResolveInto(std::string_view qualifiedName, bool isAttribute, NamespaceName& out) const;
    // The bindings in force, innermost first.
    virtual void CollectBindings(std::vector<NamespacePrefix>& out) const;
    // The oldest prefix bound to the URI, or a new one made from the number
    // of bindings (0 "A", 25 "Z", 26 "AA", 27 "BB", 52 "AAA").
    virtual std::string FindOrCreatePrefix(std::string_view uri, bool* created = nullptr);
    // Records an xmlns or xmlns:p attribute and reports whether it was one.
    virtual bool ProcessAttribute(std::string_view name, std::string_view value);
    virtual int32_t PushScope();
    virtual void PopScope();
    virtual void Clear();
    // Prefix and local part; false for two or more colons.
    virtual bool SplitQName(std::string_view name, std::string& prefix, std::string& localPart) const;

    size_t BindingCount() const { return m_bindings.size(); }

private:
    std::vector<NamespacePrefix> m_bindings; // oldest first
    std::vector<size_t> m_scopes;
};

} // namespace kestrum
