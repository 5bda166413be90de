#include "Platform/Win32/TempFolder.h"
#include "Workgroup/Kestrum/dav/DavRequestBodies.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace kestrum {
namespace {

const std::string kDecl = "<?xml version=\"1.0\" encoding=\"utf-8\" ?>";

// xmllint must accept the body as well-formed XML.
void ExpectWellFormed(const std::string& body)
{
    win32::TempFolder folder;
    const auto path = std::filesystem::path(folder.Path()) / "body.xml";
    std::ofstream(path, std::ios::binary) << body;
    const std::string command = "xmllint --noout --nonet '" + path.string() + "' 2>&1";
    EXPECT_EQ(std::system(command.c_str()), 0) << body;
}

PropertyRecord Removal(const std::string& name)
{
    PropertyRecord record;
    record.m_name = name;
    record.m_remove = true;
    return record;
}

TEST(PropfindXml, FixedAndListedBodies)
{
    const std::string allprop = PropfindXml(PropfindXml::kAllProp).GetText();
    EXPECT_EQ(allprop, kDecl + "\r\n<A:propfind xmlns:A=\"DAV:\">\r\n\t<A:allprop/>\r\n</A:propfind>\r\n");
    const std::string propname = PropfindXml(PropfindXml::kPropName).GetText();
    EXPECT_EQ(propname, kDecl + "\r\n<A:propfind xmlns:A=\"DAV:\">\r\n\t<A:propname/>\r\n</A:propfind>\r\n");

    const std::string one = PropfindXml(std::vector<std::string>{"DAV:lockdiscovery"}).GetText();
    EXPECT_EQ(one, kDecl + "\r\n<A:propfind xmlns:A=\"DAV:\">\r\n\t<A:prop>\r\n\t\t<A:lockdiscovery/>\r\n\t</A:prop>"
                           "\r\n</A:propfind>");

    const std::string mixed =
        PropfindXml(std::vector<std::string>{"DAV:getcontenttype", "urn:ns:my_prop", "urn:ns:other"}).GetText();
    EXPECT_EQ(mixed, kDecl + "\r\n<A:propfind xmlns:A=\"DAV:\" xmlns:B=\"urn:ns:\">\r\n\t<A:prop>"
                             "\r\n\t\t<A:getcontenttype/>\r\n\t\t<B:my_prop/>\r\n\t\t<B:other/>\r\n\t</A:prop>"
                             "\r\n</A:propfind>");
    for (const std::string* body : {&allprop, &propname, &one, &mixed})
        ExpectWellFormed(*body);

    EXPECT_EQ(PropfindXml(std::vector<std::string>{}).GetText(), "");
    EXPECT_EQ(PropfindXml(7).GetText(), kDecl);

    PropfindXml listed(PropfindXml::kProp);
    EXPECT_TRUE(listed.AddName(NamespaceName("DAV:", "getetag")));
    PropfindXml all(PropfindXml::kAllProp);
    EXPECT_FALSE(all.AddName(NamespaceName("DAV:", "getetag")));
    std::vector<NamespaceName> names;
    all.GetNames(names);
    EXPECT_TRUE(names.empty());
}

TEST(ProppatchXml, SetsAndRemovals)
{
    PropertyRecord set;
    set.m_name = "DAV:displayname";
    set.m_xml = "<Z:displayname xmlns:Z=\"DAV:\">\r\n\tA &amp; B\r\n</Z:displayname>";
    const std::string body = ProppatchXml({set, Removal("DAV:getcontenttype")}).GetText();
    EXPECT_EQ(body, kDecl + "\r\n<A:propertyupdate xmlns:A=\"DAV:\">"
                            "\r\n\t<A:set>\r\n\t\t<A:prop>"
                            "\r\n\t\t\t<A:displayname xmlns:A=\"DAV:\">A &amp; B</A:displayname>"
                            "\r\n\t\t</A:prop>\r\n\t</A:set>"
                            "\r\n\t<A:remove>\r\n\t\t<A:prop>\r\n\t\t\t<A:getcontenttype/>\r\n\t\t</A:prop>"
                            "\r\n\t</A:remove>\r\n</A:propertyupdate>");
    ExpectWellFormed(body);

    const std::string foreign = ProppatchXml({Removal("urn:ns:my_prop")}).GetText();
    EXPECT_EQ(foreign, kDecl + "\r\n<A:propertyupdate xmlns:A=\"DAV:\" xmlns:B=\"urn:ns:\">"
                               "\r\n\t<A:remove>\r\n\t\t<A:prop>\r\n\t\t\t<B:my_prop/>\r\n\t\t</A:prop>"
                               "\r\n\t</A:remove>\r\n</A:propertyupdate>");
    ExpectWellFormed(foreign);
    EXPECT_EQ(ProppatchXml({}).GetText(), "");
}

TEST(LockInfoXml, WritesCompleteRequestsOnly)
{
    // A user name with markup characters still gives a well-formed body.
    LockRequest request{LockEntry{"exclusive", "write"}, XmlPropertyValue("DAV:owner", "j<d & co (MountID:1)")};
    const std::string body = LockInfoXml(request).GetText();
    EXPECT_EQ(body, kDecl + "\r\n<A:lockinfo xmlns:A=\"DAV:\">\r\n\t<A:lockscope>\r\n\t\t<A:exclusive/>"
                            "\r\n\t</A:lockscope>\r\n\t<A:locktype>\r\n\t\t<A:write/>\r\n\t</A:locktype>"
                            "\r\n\t<A:owner xmlns:A=\"DAV:\">j&lt;d &amp; co (MountID:1)</A:owner>"
                            "\r\n</A:lockinfo>\r\n");
    ExpectWellFormed(body);

    const struct {
        const char* what;
        LockRequest request;
    } incomplete[] = {
        {"no scope", {LockEntry{"", "write"}, request.owner}},
        {"no type", {LockEntry{"exclusive", ""}, request.owner}},
        {"invalid owner", {LockEntry{"exclusive", "write"}, XmlPropertyValue("<owner>")}},
        {"owner is not DAV:owner",
         {LockEntry{"exclusive", "write"}, XmlPropertyValue("<D:href xmlns:D=\"DAV:\">x</D:href>")}},
    };
    for (const auto& c : incomplete) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(LockInfoXml(c.request).GetText(), "");
    }

    LockInfoXml later(incomplete[0].request);
    later.SetLockEntry(LockEntry{"shared", "write"});
    later.SetOwner(XmlPropertyValue("DAV:owner", "me"));
    EXPECT_EQ(later.GetLockRequest().lockEntry.lockScope, "shared");
    ExpectWellFormed(later.GetText());
}

TEST(PropertyBehaviorXml, ModesAndEscapedHrefs)
{
    const std::string all = PropertyBehaviorXml(PropertyBehaviorXml::kKeepAliveAll).GetText();
    EXPECT_EQ(all, kDecl + "\r\n<A:propertybehavior xmlns:A=\"DAV:\">\r\n\t<A:keepalive>*</A:keepalive>"
                           "\r\n</A:propertybehavior>");
    const std::string omit = PropertyBehaviorXml(PropertyBehaviorXml::kOmit).GetText();
    EXPECT_EQ(omit, kDecl + "\r\n<A:propertybehavior xmlns:A=\"DAV:\"><A:omit/></A:propertybehavior>");

    PropertyBehaviorXml listed(PropertyBehaviorXml::kKeepAliveListed);
    EXPECT_EQ(listed.GetText(), "");
    EXPECT_FALSE(listed.SetHrefs({}));
    EXPECT_FALSE(listed.AddHref(""));
    EXPECT_TRUE(listed.SetHrefs({"http://h/a?x=1&y=<2>"}));
    EXPECT_TRUE(listed.AddHref("http://h/xmlns/\"q\""));
    const std::string hrefs = listed.GetText();
    EXPECT_EQ(hrefs, kDecl + "\r\n<A:propertybehavior xmlns:A=\"DAV:\">\r\n\t<A:keepalive>"
                             "\r\n\t\t<A:href>\r\n\t\t\thttp://h/a?x=1&amp;y=&lt;2&gt;\r\n\t\t</A:href>"
                             "\r\n\t\t<A:href>\r\n\t\t\thttp://h/xmlns/\"q\"\r\n\t\t</A:href>"
                             "\r\n\t</A:keepalive>\r\n</A:propertybehavior>");
    for (const std::string* body : {&all, &omit, &hrefs})
        ExpectWellFormed(*body);

    PropertyBehaviorXml keepAll(PropertyBehaviorXml::kKeepAliveAll);
    EXPECT_FALSE(keepAll.AddHref("http://h/"));
    EXPECT_FALSE(keepAll.SetHrefs({"http://h/"}));
    EXPECT_EQ(PropertyBehaviorXml(9).GetText(), kDecl);
}

} // namespace
} // namespace kestrum
