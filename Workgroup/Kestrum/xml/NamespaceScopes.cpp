/*
 * Keeps the namespace declarations in force as one stack of bindings, with a second stack of marks
 * for the scopes. PushScope notes the height of the bindings, ProcessAttribute and
 * FindOrCreatePrefix add to them, and PopScope cuts back to the last mark. Names are resolved from
 * the newest binding down, so an element's declarations must be processed before its own name is
 * resolved.
 */
#include "Workgroup/Kestrum/xml/NamespaceScopes.h"

namespace kestrum {

void NamespacePrefix::Dump(std::ostream& out) const
{
    out << "NamespacePrefix::m_prefix    = " << m_prefix << '\n';
    out << "NamespacePrefix::m_namespace = " << m_namespace << '\n';
}

void XmlAttribute::Dump(std::ostream& out) const
{
    out << m_name << '\n' << m_value << '\n';
}

bool NamespaceScopes::SplitQName(std::string_view name, std::string& prefix, std::string& localPart) const
{
    const size_t first = name.find(':');
    // Differs only with two or more colons: "a:b" is split, "a:b:c" is refused with both outputs
    // untouched. Without a colon both searches give npos.
    if (first != name.rfind(':'))
        return false;
    if (first == std::string_view::npos) {
        prefix.clear();
        localPart = std::string(name);
    } else {
        prefix = std::string(name.substr(0, first));
        localPart = std::string(name.substr(first + 1));
    }
    return true;
}

// True means the attribute was a declaration and is now bound in the current scope; false leaves
// the bindings alone.
bool NamespaceScopes::ProcessAttribute(std::string_view name, std::string_view value)
{
    if (name == "xmlns") {
        m_bindings.emplace_back(std::string(), std::string(value));
        return true;
    }
    // "xmlns:" and a part without a colon (no copies: every response of a
    // listing declares a few).
    constexpr std::string_view kDeclaration = "xmlns:";
    if (name.substr(0, kDeclaration.size()) == kDeclaration &&
        name.find(':', kDeclaration.size()) == std::string_view::npos) {
        m_bindings.emplace_back(std::string(name.substr(kDeclaration.size())), std::string(value));
        return true;
    }
    return false;
}

NamespaceName NamespaceScopes::Resolve(std::string_view qualifiedName, bool isAttribute) const
{
    NamespaceName name;
    ResolveInto(qualifiedName, isAttribute, name);
    return name;
}

void NamespaceScopes::ResolveInto(std::string_view qualifiedName, bool isAttribute, NamespaceName& out) const
{
    // Split without copies: this runs for every element and attribute read.
    const size_t colon = qualifiedName.find(':');
    // A name with two colons comes out empty in both parts, the same result as for an unbound
    // prefix below.
    if (colon != std::string_view::npos && qualifiedName.find(':', colon + 1) != std::string_view::npos) {
        out.Assign({}, {});
        return;
    }
    const std::string_view prefix = colon == std::string_view::npos ? std::string_view() : qualifiedName.substr(0, colon);
    const std::string_view local = colon == std::string_view::npos ? qualifiedName : qualifiedName.substr(colon + 1);
    // A default namespace does not apply to attributes, so one without a prefix has no namespace.
    if (prefix.empty() && isAttribute) {
        out.Assign({}, local);
        return;
    }
    const std::string* uri = nullptr;
    for (auto it = m_bindings.rbegin(); it != m_bindings.rend(); ++it) {
        if (it->m_prefix == prefix) {
            uri = &it->m_namespace;
            break;
        }
    }
    // Without a prefix a missing default namespace is fine and the local part is kept; a prefix
    // has to be bound to a non-empty URI.
    if (prefix.empty())
        out.Assign(uri ? std::string_view(*uri) : std::string_view(), local);
    else if (!uri || uri->empty())
        out.Assign({}, {});
    else
        out.Assign(*uri, local);
}

void NamespaceScopes::CollectBindings(std::vector<NamespacePrefix>& out) const
{
    out.clear();
    for (auto it = m_bindings.rbegin(); it != m_bindings.rend(); ++it) {
        bool shadowed = false;
        // Walking from the newest binding, a prefix already collected hides the older ones.
        for (const NamespacePrefix& seen : out)
            shadowed = shadowed || seen.m_prefix == it->m_prefix;
        if (!shadowed)
            out.push_back(*it);
    }
}

std::string NamespaceScopes::FindOrCreatePrefix(std::string_view uri, bool* created)
{
    for (const NamespacePrefix& binding : m_bindings) {
        if (binding.m_namespace == uri) {
            if (created)
                *created = false;
            return binding.m_prefix;
        }
    }
    // The name follows from the number of bindings: 0 gives "A", 25 "Z", 26 "AA" and 27 "BB".
    const size_t n = m_bindings.size();
    std::string prefix(n / 26 + 1, static_cast<char>('A' + n % 26));
    m_bindings.emplace_back(prefix, std::string(uri));
    if (created)
        *created = true;
    return prefix;
}

int32_t NamespaceScopes::PushScope()
{
    m_scopes.push_back(m_bindings.size());
    return static_cast<int32_t>(m_scopes.size());
}

void NamespaceScopes::PopScope()
{
    // A pop without a matching push does nothing.
    if (m_scopes.empty())
        return;
    m_bindings.resize(m_scopes.back());
    m_scopes.pop_back();
}

void NamespaceScopes::Clear()
{
    m_bindings.clear();
    m_scopes.clear();
}

} // namespace kestrum
