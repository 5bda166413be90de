// Fixed bodies use the prefix "D" and go through WriteRaw, which rewrites it
// to the writer's own "A".
#include "Workgroup/Kestrum/dav/DavRequestBodies.h"

#include "Workgroup/Kestrum/xml/NamespaceXmlWriter.h"
#include "Workgroup/Kestrum/xml/XmlWriter.h"

#include <sstream>

namespace kestrum {

namespace {

const char kDav[] = "DAV:";

template <class Body>
std::string TextOf(const Body& body)
{
    std::ostringstream out;
    body.Write(out);
    return out.str();
}

} // namespace

PropfindXml::PropfindXml(const std::vector<std::string>& fullNames) : m_mode(kProp)
{
    for (const std::string& name : fullNames)
        m_names.push_back(NamespaceName::SplitQualifiedName(name));
}

bool PropfindXml::AddName(const NamespaceName& name)
{
    if (m_mode != kProp)
        return false;
    m_names.push_back(name);
    return true;
}

std::string PropfindXml::GetText() const
{
    return TextOf(*this);
}

void PropfindXml::Write(std::ostream& out) const
{
    if (m_mode == kProp && m_names.empty())
        return;
    NamespaceXmlWriter writer(out, true, true);
    writer.WriteDeclaration();
    switch (m_mode) {
    case kAllProp:
        writer.WriteRaw("<D:propfind xmlns:D=\"DAV:\">\r\n\t<D:allprop/>\r\n</D:propfind>\r\n", false);
        break;
    case kPropName:
        writer.WriteRaw("<D:propfind xmlns:D=\"DAV:\">\r\n\t<D:propname/>\r\n</D:propfind>\r\n", false);
        break;
    case kProp:
        writer.PrefixFor(kDav);
        for (const NamespaceName& name : m_names)
            writer.PrefixFor(name.NamespaceRef());
        writer.StartElement(kDav, "propfind");
        writer.StartElement(kDav, "prop");
        for (const NamespaceName& name : m_names) {
            writer.StartElement(name);
            writer.EndElement(name);
        }
        writer.EndElement(kDav, "prop");
        writer.EndElement(kDav, "propfind");
        break;
    default:
        break;
    }
}

std::string ProppatchXml::GetText() const
{
    return TextOf(*this);
}

void ProppatchXml::Write(std::ostream& out) const
{
    if (m_updates.empty())
        return;
    NamespaceXmlWriter writer(out, true, true);
    writer.WriteDeclaration();
    writer.PrefixFor(kDav);
    for (const PropertyRecord& update : m_updates)
        if (update.m_remove)
            writer.PrefixFor(update.GetNamespaceName().NamespaceRef());
    writer.StartElement(kDav, "propertyupdate");
    for (const PropertyRecord& update : m_updates) {
        const char* action = update.m_remove ? "remove" : "set";
        writer.StartElement(kDav, action);
        writer.StartElement(kDav, "prop");
        if (update.m_remove) {
            const NamespaceName name = update.GetNamespaceName();
            writer.StartElement(name);
            writer.EndElement(name);
        } else {
            writer.WriteRaw(update.m_xml, true);
        }
        writer.EndElement(kDav, "prop");
        writer.EndElement(kDav, action);
    }
    writer.EndElement(kDav, "propertyupdate");
}

std::string LockInfoXml::GetText() const
{
    return TextOf(*this);
}

void LockInfoXml::Write(std::ostream& out) const
{
    const LockEntry& entry = m_request.lockEntry;
    const XmlPropertyValue& owner = m_request.owner;
    if (entry.lockScope.empty() || entry.lockType.empty() || !owner.IsValid() || owner.ElementName() != "DAV:owner")
        return;
    NamespaceXmlWriter writer(out, true, true);
    writer.WriteDeclaration();
    writer.PrefixFor(kDav);
    writer.StartElement(kDav, "lockinfo");
    writer.StartElement(kDav, "lockscope");
    writer.StartElement(kDav, entry.lockScope);
    writer.EndElement(kDav, entry.lockScope);
    writer.EndElement(kDav, "lockscope");
    writer.StartElement(kDav, "locktype");
    writer.StartElement(kDav, entry.lockType);
    writer.EndElement(kDav, entry.lockType);
    writer.EndElement(kDav, "locktype");
    writer.WriteRaw(owner.Text(), true);
    writer.EndElement(kDav, "lockinfo");
    writer.NewLine();
}

bool PropertyBehaviorXml::AddHref(const std::string& href)
{
    if (m_mode != kKeepAliveListed || href.empty())
        return false;
    m_hrefs.push_back(href);
    return true;
}

bool PropertyBehaviorXml::SetHrefs(const std::vector<std::string>& hrefs)
{
    if (m_mode != kKeepAliveListed || hrefs.empty())
        return false;
    m_hrefs = hrefs;
    return true;
}

std::string PropertyBehaviorXml::GetText() const
{
    return TextOf(*this);
}

void PropertyBehaviorXml::Write(std::ostream& out) const
{
    if (m_mode == kKeepAliveListed && m_hrefs.empty())
        return;
    NamespaceXmlWriter writer(out, true, true);
    writer.WriteDeclaration();
    switch (m_mode) {
    case kKeepAliveAll:
        writer.WriteRaw(
            "<D:propertybehavior xmlns:D=\"DAV:\">\r\n\t<D:keepalive>*</D:keepalive>\r\n</D:propertybehavior>", false);
        break;
    case kOmit:
        writer.WriteRaw("<D:propertybehavior xmlns:D=\"DAV:\"><D:omit/></D:propertybehavior>", false);
        break;
    case kKeepAliveListed:
        writer.StartElement(kDav, "propertybehavior");
        writer.StartElement(kDav, "keepalive");
        for (const std::string& href : m_hrefs) {
            writer.StartElement(kDav, "href");
            // Escaped text on its own line: never scanned for declarations.
            writer.WriteRawText(EscapeXml(href, false), true);
            writer.EndElement(kDav, "href");
        }
        writer.EndElement(kDav, "keepalive");
        writer.EndElement(kDav, "propertybehavior");
        break;
    default:
        break;
    }
}

} // namespace kestrum
