// The placement-information writer: golden bytes that xmllint accepts, and
// the safe form of its texts; the preview plan's resolution steps.
#include "Plug-ins/Workflow/Workflow/CollectionURL.h"
#include "Plug-ins/Workflow/Workflow/PubInfo.h"
#include "Plug-ins/Workflow/Workflow/Previews.h"

#include "Platform/Win32/TempFolder.h"
#include "Workgroup/Testing/ApacheDavServer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

using namespace workflow;

bool XmllintAccepts(const std::string& bytes, const std::filesystem::path& folder)
{
    const auto path = folder / "pubinfo.xml";
    std::ofstream(path, std::ios::binary) << bytes;
    return wgtest::RunProgram("/usr/bin/xmllint", {"--noout", path.string()}) == 0;
}

TEST(PubInfo, GoldenBytesOfADocument)
{
    PubInfoModel m;
    m.spreads.push_back({"", 1224, 792, {{0, 0, 612, 792}, {612, 0, 612, 792}}, {{"f&1", 0.5, 10, 1234567, 20}}});
    m.placements.push_back({PubInfoText(ZelString("http://srv/a b.tif")), PubInfoText(ZelString("3")), false, {"f&1"}});
    m.placements.back().frameRefs = {PubInfoText(ZelString("f&1"))};
    m.spreads[0].frames[0].id = PubInfoText(ZelString("f&1"));
    const std::string expected =
        "<?xml version=\"1.0\" encoding=\"utf-8\" ?>\r\n"
        "<PubInfo pubRevision=\"1\">\r\n"
        "\t<Geometry>\r\n"
        "\t\t<Spreads>\r\n"
        "\t\t\t<Spread label=\"\" w=\"1224\" h=\"792\">\r\n"
        "\t\t\t\t<Pages>\r\n"
        "\t\t\t\t\t<Page x=\"0\" y=\"0\" w=\"612\" h=\"792\"/>\r\n"
        "\t\t\t\t\t<Page x=\"612\" y=\"0\" w=\"612\" h=\"792\"/>\r\n"
        "\t\t\t\t</Pages>\r\n"
        "\t\t\t\t<Frames>\r\n"
        "\t\t\t\t\t<Frame id=\"f&amp;1\" x=\"0.5\" y=\"10\" w=\"1.23457e+06\" h=\"20\"/>\r\n"
        "\t\t\t\t</Frames>\r\n"
        "\t\t\t</Spread>\r\n"
        "\t\t</Spreads>\r\n"
        "\t</Geometry>\r\n"
        "\t<Usage>\r\n"
        "\t\t<Placements>\r\n"
        "\t\t\t<Placement assetRef=\"http://srv/a b.tif\" assetRevision=\"3\" isDummy=\"0\">\r\n"
        "\t\t\t\t<FrameRefs>\r\n"
        "\t\t\t\t\t<FrameRef frameId=\"f&amp;1\"/>\r\n"
        "\t\t\t\t</FrameRefs>\r\n"
        "\t\t\t</Placement>\r\n"
        "\t\t</Placements>\r\n"
        "\t</Usage>\r\n"
        "</PubInfo>\r\n";
    const std::string bytes = WritePubInfo(m);
    EXPECT_EQ(bytes, expected);
    win32::TempFolder folder;
    EXPECT_TRUE(XmllintAccepts(bytes, folder.Path()));

    // Begin only: the empty containers stay.
    EXPECT_EQ(WritePubInfo(PubInfoModel{}),
              "<?xml version=\"1.0\" encoding=\"utf-8\" ?>\r\n<PubInfo pubRevision=\"1\">\r\n\t<Geometry>\r\n"
              "\t\t<Spreads/>\r\n\t</Geometry>\r\n\t<Usage>\r\n\t\t<Placements/>\r\n\t</Usage>\r\n</PubInfo>\r\n");
}

TEST(PubInfo, EveryTextBecomesWellFormedUTF8)
{
    struct Case {
        const char* text;
        const char* written;
    } cases[] = {
        {"caf\xC3\xA9 \"x\" <y>", "caf\xC3\xA9 &quot;x&quot; &lt;y&gt;"},
        {"a\tb\r\nc", "a&#9;b&#13;&#10;c"},          // kept as character references
        {"bell\x07" "esc\x1B" "del\x7F", "bellescdel"},  // other controls dropped
        {"\xE9t\xE9", "\xC3\xA9t\xC3\xA9"},           // not UTF-8: read as Windows-1252, never raw bytes
    };
    win32::TempFolder folder;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const std::string written = PubInfoText(ZelString(c.text));
        EXPECT_EQ(written, c.written);
        PubInfoModel m;
        m.placements.push_back({written, written, true, {written}});
        EXPECT_TRUE(XmllintAccepts(WritePubInfo(m), folder.Path()));
    }
    // The 16-bit text of a host string: a lone surrogate becomes U+FFFD.
    EXPECT_EQ(PubInfoText(std::u16string(u"a") + char16_t(0xD800) + u"b" + char16_t(0xDC00)), "a\xEF\xBF\xBD" "b\xEF\xBF\xBD");
    EXPECT_EQ(PubInfoText(std::u16string(u"\U0001F600")), "\xF0\x9F\x98\x80");
    EXPECT_EQ(PubInfoNumber(612), "612");
    EXPECT_EQ(PubInfoNumber(0.5), "0.5");
    EXPECT_EQ(PubInfoNumber(1234567), "1.23457e+06");
    EXPECT_EQ(PubInfoNumber(0.00001), "1e-05");
}

TEST(Previews, TheFirstResolutionStepThatFitsTheBudget)
{
    struct Case {
        double w, h;
        uint64_t budget;
        int32_t dpi, width, height;
    } cases[] = {
        {612, 792, kPreviewBudget, 72, 612, 792},     // 1836 * 792 bytes fit
        {1224, 792, kPreviewBudget, 54, 918, 594},    // a spread: 72 and 63 dpi are too big
        {1224, 792, 1000000, 36, 612, 396},           // less free memory: lower still
        {100000, 10, kPreviewBudget, 18, 25000, 3},   // over 32767 pixels wide down to 27 dpi
        {10000, 10000, kPreviewBudget, 0, 0, 0},      // nothing fits
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.w);
        const PreviewPlan p = PlanPreview(c.w, c.h, 3, c.budget);
        EXPECT_EQ(std::make_tuple(p.dpi, p.width, p.height), std::make_tuple(c.dpi, c.width, c.height));
        if (p.dpi) {
            EXPECT_EQ(p.rowBytes % 4, 0);
            EXPECT_LE(p.bytes, c.budget);
        }
    }
}

TEST(CollectionMembers, PathsGetTheOpeningHostAndSchemesFollowTheOpeningOne)
{
    struct Case {
        const char* base;
        const char* listed;
        const char* url;
    } cases[] = {
        {"http://srv:8080", "/dav/a.txt", "http://srv:8080/dav/a.txt"},
        {"http://srv:8080", "dav/a.txt", "http://srv:8080/dav/a.txt"},      // a "/" inserted
        {"https://srv", "http://srv/dav/a.txt", "https://srv/dav/a.txt"},    // the secure scheme of the opening URL
        {"http://srv", "http://other/x", "http://other/x"},                  // same scheme length: kept
        {"http://srv", "", "http://srv/"},                                   // past the end: an empty entry
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.listed);
        EXPECT_EQ(CollectionMemberURL(c.base, c.listed), c.url);
    }
}

} // namespace
