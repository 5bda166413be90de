#include "Workgroup/Kestrum/xml/NamespaceName.h"
#include "Workgroup/Kestrum/xml/NamespaceScopes.h"
#include "Workgroup/Kestrum/xml/NamespaceXmlWriter.h"

#include <gtest/gtest.h>

#include <sstream>

namespace kestrum {
namespace {

TEST(NamespaceName, SplitsAtTheNamespacesBoundary)
{
    struct Case {
        const char* text;
        const char* ns;
        const char* local;
    };
    const Case cases[] = {
        {"DAV:getcontentlength", "DAV:", "getcontentlength"},
        {"urn:ns:lock.state", "urn:ns:", "lock.state"},
        {"urn:ns:my_prop", "urn:ns:", "my_prop"},
        {"http://example.com/ns/_x-1", "http://example.com/ns/", "_x-1"},
        {"urn:x:1a", "urn:x:1", "a"},
        {"urn:x:\xc3\xa9t\xc3\xa9", "urn:x:", "\xc3\xa9t\xc3\xa9"},
        {"getetag", "", "getetag"},
        {"DAV:", "DAV:", ""},
        {"http://x/", "http://x/", ""},
        {"", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        NamespaceName name = NamespaceName::SplitQualifiedName(c.text);
        EXPECT_EQ(name.Namespace(), c.ns);
        EXPECT_EQ(name.LocalPart(), c.local);
        EXPECT_EQ(name.FullName(), c.text);
    }
}

TEST(NamespaceName, ComparesByteWise)
{
    EXPECT_TRUE(NamespaceName("DAV:", "href").IsDav("href"));
    EXPECT_FALSE(NamespaceName("dav:", "href").IsDav("href"));
    EXPECT_FALSE(NamespaceName("DAV:", "Href").IsDav("href"));
    EXPECT_EQ(NamespaceName("a", "b"), NamespaceName("a", "b"));
    EXPECT_NE(NamespaceName("ab", ""), NamespaceName("a", "b"));
    EXPECT_LT(NamespaceName("DAV:", "a"), NamespaceName("DAV:", "ab"));
    EXPECT_LT(NamespaceName("a", "z"), NamespaceName("\xc3", "")); // unsigned bytes
    std::ostringstream out;
    out << NamespaceName("DAV:", "href");
    EXPECT_EQ(out.str(), "NamespaceName::m_namespace = DAV:\nNamespaceName::m_localPart = href\n");
}

TEST(NamespaceScopes, ResolvesThroughScopes)
{
    NamespaceScopes scopes;
    scopes.PushScope();
    EXPECT_TRUE(scopes.ProcessAttribute("xmlns:D", "DAV:"));
    EXPECT_TRUE(scopes.ProcessAttribute("xmlns", "urn:default"));
    EXPECT_FALSE(scopes.ProcessAttribute("lang", "en"));
    EXPECT_FALSE(scopes.ProcessAttribute("a:b:c", "x"));
    EXPECT_EQ(scopes.Resolve("D:prop", false), NamespaceName("DAV:", "prop"));
    EXPECT_EQ(scopes.Resolve("prop", false), NamespaceName("urn:default", "prop"));
    EXPECT_EQ(scopes.Resolve("lang", true), NamespaceName("", "lang"));
    EXPECT_EQ(scopes.Resolve("x:y:z", false), NamespaceName());
    EXPECT_EQ(scopes.Resolve("Q:prop", false), NamespaceName());

    scopes.PushScope();
    scopes.ProcessAttribute("xmlns:D", "urn:other");
    scopes.ProcessAttribute("xmlns:", "DAV:"); // declares the default namespace too
    EXPECT_EQ(scopes.Resolve("D:prop", false), NamespaceName("urn:other", "prop"));
    EXPECT_EQ(scopes.Resolve("prop", false), NamespaceName("DAV:", "prop"));
    scopes.PopScope();
    EXPECT_EQ(scopes.Resolve("D:prop", false), NamespaceName("DAV:", "prop"));
    EXPECT_EQ(scopes.Resolve("prop", false), NamespaceName("urn:default", "prop"));
    scopes.Clear();
    EXPECT_EQ(scopes.Resolve("D:prop", false), NamespaceName());
}

TEST(NamespaceScopes, CollectsBindingsInForceInnermostFirst)
{
    NamespaceScopes scopes;
    scopes.ProcessAttribute("xmlns:D", "DAV:");
    scopes.ProcessAttribute("xmlns:D", "urn:x");
    scopes.ProcessAttribute("xmlns:E", "urn:y");
    std::vector<NamespacePrefix> bindings{NamespacePrefix("stale", "x")};
    scopes.CollectBindings(bindings);
    ASSERT_EQ(bindings.size(), 2u);
    EXPECT_EQ(bindings[0], NamespacePrefix("E", "urn:y"));
    EXPECT_EQ(bindings[1], NamespacePrefix("D", "urn:x"));
}

TEST(NamespaceScopes, GeneratesPrefixesFromTheBindingCount)
{
    NamespaceScopes scopes;
    std::vector<std::string> made;
    for (int i = 0; i < 53; ++i) {
        bool created = false;
        made.push_back(scopes.FindOrCreatePrefix("urn:" + std::to_string(i), &created));
        EXPECT_TRUE(created);
    }
    EXPECT_EQ(made[0], "A");
    EXPECT_EQ(made[25], "Z");
    EXPECT_EQ(made[26], "AA");
    EXPECT_EQ(made[27], "BB");
    EXPECT_EQ(made[51], "ZZ");
    EXPECT_EQ(made[52], "AAA");
    bool created = true;
    EXPECT_EQ(scopes.FindOrCreatePrefix("urn:27", &created), "BB");
    EXPECT_FALSE(created);
}

TEST(NamespaceXmlWriter, DeclaresWhereFirstNeededAndForgetsAtTheEnd)
{
    std::ostringstream out;
    NamespaceXmlWriter writer(out, true, false);
    writer.StartElement("DAV:", "propfind");
    writer.StartElement("DAV:", "prop");
    writer.StartElement("urn:x", "p");
    writer.WriteAttribute("urn:y", "a", "1&");
    writer.WriteAttribute("", "plain", "2");
    writer.EndElement("urn:x", "p");
    writer.StartElement(NamespaceName("urn:x", "q"));
    writer.EndElement(NamespaceName("urn:x", "q"));
    writer.EndElement("DAV:", "prop");
    writer.EndElement("DAV:", "propfind");
    writer.StartElement("DAV:", "again");
    writer.EndElement("DAV:", "again");
    EXPECT_EQ(out.str(), "<A:propfind xmlns:A=\"DAV:\"><A:prop>"
                         "<B:p xmlns:B=\"urn:x\" xmlns:C=\"urn:y\" C:a=\"1&amp;\" plain=\"2\"/>"
                         "<B:q xmlns:B=\"urn:x\"/></A:prop></A:propfind>"
                         "<A:again xmlns:A=\"DAV:\"/>");
}

TEST(NamespaceXmlWriter, RawFragmentsTakeTheWritersPrefixes)
{
    struct Case {
        const char* fragment;
        const char* written;
    };
    const Case cases[] = {
        // "DAV:" is bound to A already: Z becomes A everywhere, nested too.
        {"<Z:owner xmlns:Z=\"DAV:\"><Z:href>x</Z:href>\n\t<Z:a/></Z:owner>",
         "<A:owner xmlns:A=\"DAV:\"><A:href>x</A:href><A:a/></A:owner>"},
        // A new URI gets the next prefix; the fragment keeps its declaration.
        {"<p:x xmlns:p=\"urn:p\"><p:y/></p:x>", "<B:x xmlns:B=\"urn:p\"><B:y/></B:x>"},
        // A default declaration is written as it stands.
        {"<x xmlns=\"urn:d\"><y/></x>", "<x xmlns=\"urn:d\"><y/></x>"},
        // No quoted URI: nothing at all.
        {"<p:x xmlns:p=urn:p/>", ""},
        {"<p:x xmlns:p=\"\"/>", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fragment);
        std::ostringstream out;
        NamespaceXmlWriter writer(out, true, false);
        writer.StartElement("DAV:", "prop");
        const auto before = out.str().size();
        writer.WriteRaw(c.fragment, true);
        const std::string text = out.str().substr(before);
        EXPECT_EQ(text, *c.written ? std::string(">") + c.written : std::string());
    }
}

} // namespace
} // namespace kestrum
