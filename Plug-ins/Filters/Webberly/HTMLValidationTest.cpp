// Files built by the element tree and the text encoders are the HTML 4.0
// Strict they declare: the SGML parser (onsgmls) with the W3C's strict DTD
// and tidy read them without a word, in every charset.
#include "Plug-ins/Filters/Webberly/HTMLElements.h"
#include "Plug-ins/Filters/Webberly/HTMLOptionValues.h"
#include "Plug-ins/Filters/Webberly/HTMLStyles.h"
#include "Plug-ins/Filters/Webberly/HTMLTextEncoding.h"

#include "Platform/Public/testing/PeerCommand.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace webberly {
namespace {

// Builds HTML pages with the element tree and the text encoders, saves them to disk and lets
// outside programs judge them by exit status and printed messages. A fixture gives each test a
// directory of its own and holds the save, convert and check steps. One test runs the same rich
// page through five encodings. The other feeds the parser a page that breaks the DTD, which shows
// that a clean result carries meaning.
constexpr const char* kCatalog = "/usr/share/xml/w3c-sgml-lib/schema/dtd/sgml.soc";

using testing_peer::PeerOutput;
using testing_peer::RunPeer;

class HTMLValidationTest : public testing::Test {
protected:
    void SetUp() override
    {
        // A writable array, because mkdtemp replaces the six X characters in place.
        char pattern[] = "/tmp/webberly-validate-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_dir = pattern;
        // Checked after m_dir is set: a fatal failure in SetUp skips the test body, but TearDown
        // still runs and removes the directory.
        ASSERT_TRUE(std::filesystem::exists(kCatalog)) << "w3c-sgml-lib is not installed";
    }
    void TearDown() override { std::filesystem::remove_all(m_dir); }

    std::string Save(const std::string& name, const std::string& bytes) const
    {
        const std::string path = m_dir + "/" + name;
        // The temporary stream closes at the end of this statement, so the bytes are on disk
        // before a command opens the path. Binary mode keeps them exactly as encoded.
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }

    // Validates the file as UTF-8 (other charsets converted by iconv first).
    void ExpectValid(const std::string& bytes, const char* charset) const
    {
        std::string path = Save("page.html", bytes);
        if (std::string(charset) != "UTF-8") {
            // The result goes to a second file, since redirecting onto the input would empty it
            // before iconv reads it. iconv fails on bytes the charset does not define, so this
            // step tests the encoder too.
            const PeerOutput converted =
                RunPeer(std::string("iconv -f ") + charset + " -t UTF-8 " + path + " > " + m_dir + "/page-utf8.html");
            ASSERT_EQ(converted.status, 0) << converted.output;
            path = m_dir + "/page-utf8.html";
        }
        // With -s the parser prints only its messages, so the empty output demanded below rules
        // out warnings as well as errors.
        const PeerOutput sgml = RunPeer(std::string("SP_CHARSET_FIXED=YES SP_ENCODING=UTF-8 onsgmls -s -c ") + kCatalog + " " + path);
        EXPECT_EQ(sgml.status, 0) << sgml.output;
        EXPECT_EQ(sgml.output, "");
        // With -e tidy prints diagnostics and not the page, so page text cannot trip the search
        // for "Error".
        const PeerOutput tidy = RunPeer("tidy -q -e -utf8 " + path);
        EXPECT_LT(tidy.status, 2) << tidy.output; // 1 is warnings only
        EXPECT_EQ(tidy.output.find("Error"), std::string::npos) << tidy.output;
    }

    std::string m_dir;
};

std::string Encoded(HTMLTextEncoder& encoder, std::u16string_view text)
{
    std::string out;
    encoder.EncodeHTMLText(text.data(), text.size(), out);
    return out;
}

// A page as the exporter builds it: positioned layers, anchors in a DIV
// before the rule, a link, a style attribute, text with markup characters,
// line breaks, Japanese, halfwidth katakana and characters no charset has.
// (No character above U+FFFF: onsgmls as built here holds 16-bit characters
// and refuses their references, which HTML 4.0's character set allows.)
std::string BuildPage(int32_t encoding)
{
    HTMLTextEncoder encoder(encoding);
    HTMLStringSink sink;
    HTMLDocumentNode document(sink);
    auto head = std::make_unique<HTMLHead>(encoding);
    head->AppendChild(MakeHTMLTitle(Encoded(encoder, u"Page 1 <draft> \u65E5\u672C")));
    auto style = std::make_unique<HTMLStyle>();
    auto layer = std::make_unique<CSSRule>("#layer1");
    layer->AddDeclaration("position", "absolute");
    layer->AddNumber("left", 36, "px");
    layer->AddNumber("top", 72, "px");
    style->AppendRule(std::move(layer));
    auto text = std::make_unique<CSSRule>(".dynamic-style-1");
    // STYLE content is CDATA in HTML 4.0, which a raw </STYLE> would end early; the name also
    // mixes both kinds of quote.
    text->AddDeclaration("font-family", CSSQuotedFontName(u"Body 'Serif' </STYLE> \"\u660E\u671D\""));
    text->AddColor("color", {0, 0x8000, 0xFFFF});
    style->AppendRule(std::move(text));
    head->AppendChild(std::move(style));
    document.AppendChild(std::move(head));

    auto body = MakeHTMLBody();
    CSSRule bodyStyle;
    bodyStyle.AddColor("background-color", {0xFFFF, 0xFFFF, 0xE000});
    body->SetStyleAttribute("style", bodyStyle);
    // The strict DTD allows no inline element directly in BODY, so the A needs this block around
    // it.
    auto anchors = MakeHTMLDiv();
    auto anchor = MakeHTMLAnchor();
    anchor->SetAttribute("name", "Page: 1");
    anchors->AppendChild(std::move(anchor));
    body->AppendChild(std::move(anchors));
    body->AppendChild(MakeHTMLRule());

    auto div = MakeHTMLDiv();
    div->SetAttribute("id", "layer1");
    auto paragraph = MakeHTMLDiv();
    paragraph->SetAttribute("class", "DIV" + HTMLParagraphClassName(u"[Body] \"<Text>\"", u"-", "Default"));
    CSSRule inlineFont;
    inlineFont.AddDeclaration("font-family", CSSQuotedFontName(u"A \"B\" & <C>"));
    paragraph->SetStyleAttribute("style", inlineFont);
    auto span = std::make_unique<HTMLContainer>("SPAN", false, false);
    span->SetAttribute("class", "dynamic-style-1");
    // U+0001 lies outside HTML 4.0's character set even as a reference, and U+20AC is missing from
    // ISO-8859-1 while U+00E9 is present.
    span->AppendChild(std::make_unique<HTMLTextNode>(
        Encoded(encoder, u"a < b & \"c\"\r\n\u65E5\u672C\u8A9E \uFF76\uFF85 \u20AC \u00E9 \\ \u2460\uE000\u0001")));
    paragraph->AppendChild(std::move(span));
    auto link = MakeHTMLLink(Encoded(encoder, u"Page 3 \u2192"));
    link->SetAttribute("href", "#Page:%203");
    paragraph->AppendChild(std::move(link));
    div->AppendChild(std::move(paragraph));
    body->AppendChild(std::move(div));
    document.AppendChild(std::move(body));
    document.Write();
    return sink.Text();
}

TEST_F(HTMLValidationTest, PagesAreStrictInEveryCharset)
{
    // iconv's name can differ from the one the page declares: CP932 is the Windows superset of
    // Shift_JIS, with vendor characters such as U+2460.
    static const struct {
        int32_t encoding;
        const char* iconvName;
    } kCharsets[] = {{kHTMLEncodingUTF8, "UTF-8"},
                     {kHTMLEncodingISO8859_1, "ISO-8859-1"},
                     {kHTMLEncodingShiftJIS, "CP932"},
                     {kHTMLEncodingISO2022JP, "ISO-2022-JP"},
                     {kHTMLEncodingEUCJP, "EUC-JP"}};
    for (const auto& c : kCharsets) {
        SCOPED_TRACE(c.iconvName);
        const std::string page = BuildPage(c.encoding);
        // The closing quote makes the match exact: ISO-8859-1 would otherwise also match a page
        // declaring ISO-8859-15.
        EXPECT_NE(page.find(std::string("charset=") + HTMLCharsetName(c.encoding) + "\""), std::string::npos);
        ExpectValid(page, c.iconvName);
    }
}

// The oracle speaks up: an A holding a DIV is not Strict.
TEST_F(HTMLValidationTest, ParserRejectsBlockInsideA)
{
    HTMLStringSink sink;
    HTMLDocumentNode document(sink);
    auto head = std::make_unique<HTMLHead>(kHTMLEncodingUTF8);
    head->AppendChild(MakeHTMLTitle("t"));
    document.AppendChild(std::move(head));
    auto body = MakeHTMLBody();
    auto link = MakeHTMLAnchor();
    link->AppendChild(MakeHTMLDiv());
    // The outer DIV keeps the A itself legal, leaving the inner DIV as the error.
    auto div = MakeHTMLDiv();
    div->AppendChild(std::move(link));
    body->AppendChild(std::move(div));
    document.AppendChild(std::move(body));
    document.Write();
    const std::string path = Save("bad.html", sink.Text());
    // Run directly, as ExpectValid would report the wanted rejection as a failure. The page is
    // already UTF-8.
    const PeerOutput sgml = RunPeer(std::string("SP_CHARSET_FIXED=YES SP_ENCODING=UTF-8 onsgmls -s -c ") + kCatalog + " " + path);
    EXPECT_NE(sgml.status, 0);
    // The message is checked too, because a missing program or catalog could also give a nonzero
    // status.
    EXPECT_NE(sgml.output.find("does not allow element \"DIV\""), std::string::npos) << sgml.output;
}

} // namespace
} // namespace webberly
