// NamespaceName: an expanded XML name (namespace URI, local part). Across the
// system a property name travels as one text, the URI immediately followed by
// the local part ("DAV:getetag"); SplitQualifiedName takes such a text apart.
#pragma once

#include <ostream>
#include <string>
#include <string_view>

namespace kestrum {

class NamespaceName {
public:
    NamespaceName() = default;
    NamespaceName(std::string ns, std::string localPart);
    NamespaceName(const NamespaceName&) = default;
    NamespaceName& operator=(const NamespaceName&) = default;
    NamespaceName(NamespaceName&&) noexcept = default;
    NamespaceName& operator=(NamespaceName&&) noexcept = default;
    virtual ~NamespaceName();

    virtual std::string Namespace() const { return m_namespace; }
    virtual std::string LocalPart() const { return m_localPart; }
    // Namespace exactly "DAV:" and local part exactly `local`.
    virtual bool IsDav(std::string_view local) const;

    // The local part is the longest trailing run that is an XML NCName
    // (Namespaces in XML 1.0 §3): name characters are letters, digits, ".",
    // "-", "_" and bytes 0x80 and up, and it starts with a letter, "_" or a
    // byte 0x80 and up. Everything before it is the namespace.
    static NamespaceName SplitQualifiedName(std::string_view text);

    // Namespace followed by local part.
    std::string FullName() const { return m_namespace + m_localPart; }
    const std::string& NamespaceRef() const { return m_namespace; }
    const std::string& LocalPartRef() const { return m_localPart; }
    // Replaces both parts in the storage already held.
    void Assign(std::string_view ns, std::string_view localPart)
    {
        m_namespace.assign(ns);
        m_localPart.assign(localPart);
    }

    bool operator==(const NamespaceName& other) const;
    bool operator!=(const NamespaceName& other) const { return !(*this == other); }
    // Compares the full names as unsigned bytes.
    bool operator<(const NamespaceName& other) const;

private:
    std::string m_namespace;
    std::string m_localPart;
};

std::ostream& operator<<(std::ostream& out, const NamespaceName& name);

} // namespace kestrum
