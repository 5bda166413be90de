/*
 * Compares the output of XmlWriter byte for byte, so a moved line break, a lost tab or a changed
 * escape fails. Apart from the escaping test, which calls EscapeXml directly, each test runs on a
 * fresh writer and string stream, because depth, the open start tag and pending text carry over
 * from one call to the next. The order of calls within a test is therefore part of what it checks.
 */
#include "Workgroup/Kestrum/xml/XmlWriter.h"

#include <gtest/gtest.h>

#include <sstream>

namespace kestrum {
namespace {

std::string WorkedExample(bool compact, bool indent)
{
    std::ostringstream out;
    XmlWriter writer(out, compact, indent);
    writer.StartElement("a");
    writer.StartElement("b");
    writer.SetText("&");
    writer.EndElement("b");
    writer.StartElement("c");
    writer.EndElement("c");
    writer.EndElement("a");
    return out.str();
}

TEST(XmlWriter, WorkedExampleByteForByte)
{
    EXPECT_EQ(WorkedExample(true, true), "\r\n<a>\r\n\t<b>&amp;</b>\r\n\t<c/>\r\n</a>");
    EXPECT_EQ(WorkedExample(true, false), "<a><b>&amp;</b><c/></a>");
    EXPECT_EQ(WorkedExample(false, false), "<a><b>&amp;</b><c></c></a>");
}

TEST(XmlWriter, EscapesByContext)
{
    // In text both quote characters pass unchanged, and so do the control byte and the two UTF-8
    // bytes; in an attribute value only the double quote is escaped.
    EXPECT_EQ(EscapeXml("a&b<c>d\"e'f\x01\xc3\xa9", false), "a&amp;b&lt;c&gt;d\"e'f\x01\xc3\xa9");
    EXPECT_EQ(EscapeXml("\"'&", true), "&quot;'&amp;");
    EXPECT_EQ(EscapeXml("", true), "");
}

TEST(XmlWriter, DeclarationThenRootOnNextLine)
{
    std::ostringstream out;
    XmlWriter writer(out, true, true);
    writer.WriteDeclaration();
    writer.StartElement("r");
    writer.SetText("t");
    writer.EndElement("r");
    EXPECT_EQ(out.str(), "<?xml version=\"1.0\" encoding=\"utf-8\" ?>\r\n<r>t</r>");
}

TEST(XmlWriter, TextAroundChildrenGoesOnOwnLines)
{
    std::ostringstream out;
    XmlWriter writer(out, true, true);
    writer.StartElement("a");
    writer.SetText("before");
    writer.SetText(""); // keeps "before"
    writer.WriteAttribute("k", "v\"<"); // start tag still open
    // Starting the child closes the tag of a and lets the pending text out on its own line, one
    // level in.
    writer.StartElement("b");
    writer.EndElement("b");
    writer.WriteAttribute("late", "dropped");
    writer.SetText("first");
    writer.SetText("after"); // replaces
    writer.EndElement("a");
    EXPECT_EQ(out.str(), "\r\n<a k=\"v&quot;&lt;\">\r\n\tbefore\r\n\t<b/>\r\n\tafter\r\n</a>");
}

TEST(XmlWriter, EmptyNamesAndUnbalancedCalls)
{
    std::ostringstream out;
    XmlWriter writer(out, true, true);
    writer.StartElement("");
    writer.EndElement("");
    writer.WriteAttribute("", "x");
    EXPECT_EQ(out.str(), "");
    writer.EndElement("x"); // depth becomes -1: no tabs afterwards
    writer.StartElement("y");
    writer.EndElement("y");
    EXPECT_EQ(out.str(), "\r\n</x>\r\n<y/>");
}

TEST(XmlWriter, RawTextIsStrippedAndUnescaped)
{
    std::ostringstream out;
    XmlWriter writer(out, true, true);
    writer.StartElement("a");
    writer.SetText("t");
    // Stripping goes by byte and ignores XML context, so the tab inside the attribute value goes
    // too and k becomes 12.
    writer.WriteRaw("<x k=\"1\t2\">\r\n\t<y/>&amp;\n</x>", true);
    writer.WriteRaw("<z>\r\n</z>", false);
    writer.EndElement("a");
    EXPECT_EQ(out.str(), "\r\n<a>\r\n\tt\r\n\t<x k=\"12\"><y/>&amp;</x>\r\n\t<z>\r\n</z>\r\n</a>");
}

} // namespace
} // namespace kestrum
