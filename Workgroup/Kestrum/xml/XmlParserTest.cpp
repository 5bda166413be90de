/*
 * Checks the parser by the exact order and content of the events its hooks receive. Recorder turns
 * each hook call into a line holding the depth, full name and trimmed text, and the tests compare
 * those lines with expected ones. Other tests cover whitespace trimming, files read in several
 * pieces, and bodies that must fail with an error text. The limit on nesting is tried from both
 * sides.
 */
#include "Workgroup/Kestrum/xml/XmlParser.h"

#include "Workgroup/Kestrum/xml/MultiStatus.h"
#include "Workgroup/Kestrum/xml/XmlLimits.h"

#include "Platform/Win32/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace kestrum {
namespace {

// Records every event as one line; refuses elements whose local part is in
// `refuse` (start and end).
class Recorder : public XmlParser {
public:
    std::vector<std::string> events;
    // Compared with the local part alone, so it refuses that name in whatever namespace it stands.
    std::string refuse;

protected:
    // At a start, Text() still holds what the parent has gathered since its last accepted event,
    // so text before a child shows up in the child's start line.
    bool OnStartElement(const NamespaceName& name, const std::vector<XmlAttribute>& attributes) override
    {
        std::ostringstream line;
        line << "start " << Depth() << " " << name.FullName() << " [" << Text() << "]";
        for (const XmlAttribute& a : attributes)
            line << " " << a.NameRef().FullName() << "=" << a.ValueRef();
        events.push_back(line.str());
        return name.LocalPartRef() != refuse;
    }
    bool OnEndElement(const NamespaceName& name) override
    {
        events.push_back("end " + std::to_string(Depth()) + " " + name.FullName() + " [" + Text() + "]");
        return name.LocalPartRef() != refuse;
    }
};

TEST(XmlParser, ResolvesSortsAndTrims)
{
    Recorder parser;
    ASSERT_TRUE(parser.Parse("<D:r b=\"2\" xmlns:D=\"DAV:\" z:a=\"3\" a=\"1&amp;\" xmlns:z=\"urn:z\">"
                             "  one <D:c/>\n two\t</D:r>",
                             true));
    // The attributes come sorted by full name and without the xmlns declarations; z:a resolves
    // although xmlns:z stands after it. The text "one" is reported with the start of D:c and
    // cleared once that start is accepted, so the end of D:r sees only "two".
    const std::vector<std::string> expected = {
        "start 0 DAV:r [] a=1& b=2 urn:za=3",
        "start 1 DAV:c [one]",
        "end 1 DAV:c []",
        "end 0 DAV:r [two]",
    };
    EXPECT_EQ(parser.events, expected);
}

TEST(XmlParser, RefusedEventsKeepTextAndDepth)
{
    Recorder parser;
    parser.refuse = "x";
    // The prefix p is bound to urn:r outside x and to urn:x inside it, so the name reported for
    // p:z shows which declaration is in force after x ends. Neither "t" nor p:y may appear in the
    // events.
    ASSERT_TRUE(parser.Parse("<r xmlns:p=\"urn:r\"><x xmlns:p=\"urn:x\">t<p:y/></x><p:z/></r>", true));
    const std::vector<std::string> expected = {
        "start 0 r []",
        "start 1 x []",
        // x was refused: what it holds is skipped, its end keeps the depth
        // of its start, so z is still at depth 1.
        "end 1 x []",
        // x's declaration ended with x.
        "start 1 urn:rz []",
        "end 1 urn:rz []",
        "end 0 r []",
    };
    EXPECT_EQ(parser.events, expected);
}

TEST(XmlParser, TrimWhitespace)
{
    EXPECT_EQ(TrimWhitespace(" \t\n\v\f\rx y\r\n"), "x y");
    EXPECT_EQ(TrimWhitespace(" \t "), "");
    // Only the six ASCII space characters are trimmed; the byte 0xA0 is kept.
    EXPECT_EQ(TrimWhitespace("\xa0x\xa0"), "\xa0x\xa0");
}

TEST(XmlParser, ParsesFilesInChunks)
{
    const win32::TempFolder folder;
    ASSERT_FALSE(folder.Path().empty());
    const std::filesystem::path path = folder / "chunks.xml";
    // The sizes sit around the default chunk of 2048 bytes. A file of 2047 ends in one short read;
    // 2048 fills a chunk exactly, so a second read of 0 bytes has to finish the parse; 5000 takes
    // reads of 2048, 2048 and 904.
    for (size_t size : {size_t(2048), size_t(2047), size_t(5000)}) {
        SCOPED_TRACE(size);
        std::string body = "<r>";
        // The tags and the line feed take 8 bytes: 3 for the start tag, 5 for the rest.
        body += std::string(size - 8, 'x');
        body += "</r>\n";
        ASSERT_EQ(body.size(), size);
        // Binary mode keeps the line feed one byte, so the size stays exact. The temporary stream
        // closes at the end of this statement, before the file is parsed.
        std::ofstream(path, std::ios::binary) << body;
        Recorder parser;
        ASSERT_TRUE(parser.ParseFile(path.string()));
        ASSERT_EQ(parser.events.size(), 2u);
        // The text reaches the parser in pieces, yet the end event must show it whole.
        EXPECT_EQ(parser.events[1], "end 0 r [" + std::string(size - 8, 'x') + "]");
    }
    Recorder missing;
    EXPECT_FALSE(missing.ParseFile(folder / "no-such.xml"));
}

TEST(XmlParser, HostileBodiesFailClearly)
{
    std::string deep;
    // The loop runs to kMaxXmlNesting inclusive, which makes 257 start tags; the last one raises
    // the nesting past 256 and stops the parse.
    for (int i = 0; i <= kMaxXmlNesting; ++i)
        deep += "<a>";
    std::string laughs = "<?xml version=\"1.0\"?><!DOCTYPE m [<!ENTITY a \"aaaaaaaaaa\">";
    for (char c = 'b'; c <= 'k'; ++c)
        laughs += std::string("<!ENTITY ") + c + " \"" + std::string(10, '&') + "\">";
    laughs += "]><D:multistatus xmlns:D=\"DAV:\">&k;</D:multistatus>";
    const struct {
        const char* what;
        std::string body;
    } cases[] = {
        {"nesting", deep},
        {"entity expansion", laughs},
        {"external entity", "<!DOCTYPE m [<!ENTITY e SYSTEM \"file:///etc/passwd\">]><m>&e;</m>"},
        {"malformed", "<D:multistatus xmlns:D=\"DAV:\"><D:response></D:multistatus>"},
        {"not xml", "HTTP/1.1 500 oops"},
        {"empty", ""},
        {"two roots", "<a/><b/>"},
        {"undefined entity", "<a>&nope;</a>"},
    };
    // Each body is passed as one final piece, so input that merely stops early, such as the empty
    // one, is an error too instead of a wait for more.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        DavResponseParser parser;
        EXPECT_FALSE(parser.Parse(c.body, true));
        EXPECT_FALSE(parser.ErrorText().empty());
        EXPECT_EQ(parser.MultiStatus().ResponseCount(), 0u);
        EXPECT_FALSE(parser.Parse("<more/>", true)); // stays failed
    }
    // Just inside the limit still parses.
    std::string fits;
    // The 256th start tag brings the nesting to exactly 256, which is still accepted.
    for (int i = 0; i < kMaxXmlNesting; ++i)
        fits += "<a>";
    for (int i = 0; i < kMaxXmlNesting; ++i)
        fits += "</a>";
    Recorder parser;
    EXPECT_TRUE(parser.Parse(fits, true));
}

} // namespace
} // namespace kestrum
