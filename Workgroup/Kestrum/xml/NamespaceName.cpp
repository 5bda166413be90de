#include "Workgroup/Kestrum/xml/NamespaceName.h"

namespace kestrum {

namespace {

bool IsNameByte(unsigned char c)
{
    return c >= 0x80 || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
           c == '-' || c == '_';
}

bool IsNameStartByte(unsigned char c)
{
    return c >= 0x80 || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
}

} // namespace

NamespaceName::NamespaceName(std::string ns, std::string localPart)
    : m_namespace(std::move(ns)), m_localPart(std::move(localPart))
{
}

NamespaceName::~NamespaceName() = default;

bool NamespaceName::IsDav(std::string_view local) const
{
    // Lengths first: the readers ask this of every element they see.
    constexpr std::string_view kDav = "DAV:";
    return m_localPart.size() == local.size() && m_namespace.size() == kDav.size() &&
           std::string_view(m_namespace) == kDav && std::string_view(m_localPart) == local;
}

NamespaceName NamespaceName::SplitQualifiedName(std::string_view text)
{
    size_t start = text.size();
    while (start > 0 && IsNameByte(static_cast<unsigned char>(text[start - 1])))
        --start;
    // A local part cannot begin with a digit, "." or "-": those stay with
    // the namespace ("urn:x:1a" is "urn:x:1" and "a").
    while (start < text.size() && !IsNameStartByte(static_cast<unsigned char>(text[start])))
        ++start;
    return NamespaceName(std::string(text.substr(0, start)), std::string(text.substr(start)));
}

bool NamespaceName::operator==(const NamespaceName& other) const
{
    return m_namespace == other.m_namespace && m_localPart == other.m_localPart;
}

bool NamespaceName::operator<(const NamespaceName& other) const
{
    // std::string compares through char_traits<char>, which orders as
    // unsigned char.
    return FullName() < other.FullName();
}

std::ostream& operator<<(std::ostream& out, const NamespaceName& name)
{
    out << "NamespaceName::m_namespace = " << name.Namespace() << '\n' << std::flush;
    out << "NamespaceName::m_localPart = " << name.LocalPart() << '\n' << std::flush;
    return out;
}

} // namespace kestrum
