/*
 * Builds small element trees, writes them into an in-memory sink and compares the text byte for
 * byte, so a changed tab, CRLF or attribute order makes a test fail. Two helpers produce the
 * output: one writes a whole document, the other a single node at a chosen depth. Nodes and sinks
 * are local to their test, so the tests share no state. Where a rule has several inputs, a table
 * pairs input with expected text and SCOPED_TRACE names the row that failed.
 */
#include "Plug-ins/Filters/Webberly/HTMLElements.h"

#include "Plug-ins/Filters/Webberly/HTMLOptionValues.h"

#include <gtest/gtest.h>

namespace webberly {
namespace {

// The sink has to be the one the document was constructed with: Write takes no argument, and the
// text is read back from here. A second call would append to the first text.
std::string WriteDocument(HTMLDocumentNode& document, HTMLStringSink& sink)
{
    document.Write();
    return sink.Text();
}

// Every call starts from an empty sink, so results do not add up. The depth stands in for
// enclosing blocks that are not built.
std::string WriteNode(HTMLNode& node, int32_t depth = 0)
{
    HTMLStringSink sink;
    HTMLWriter writer(sink);
    writer.SetDepth(depth);
    node.Write(writer);
    return sink.Text();
}

// The skeleton the driver builds, with one page's content: the bytes are the
// contract (indentation, CRLF, META order, inline A without indentation).
TEST(HTMLElementsTest, DocumentSkeletonWritesTheseBytes)
{
    HTMLStringSink sink;
    HTMLDocumentNode document(sink);
    auto head = std::make_unique<HTMLHead>(kHTMLEncodingShiftJIS);
    head->AppendChild(MakeHTMLTitle("Sample"));
    auto style = std::make_unique<HTMLStyle>();
    auto rule = std::make_unique<CSSRule>(".c1");
    rule->AddColor("color", {0xFFFF, 0, 0});
    rule->AddNumber("font-size", 12, "px");
    style->AppendRule(std::move(rule));
    head->AppendChild(std::move(style));
    document.AppendChild(std::move(head));

    auto body = MakeHTMLBody();
    auto layer = MakeHTMLDiv();
    layer->SetAttribute("id", "layer1");
    layer->AppendChild(std::make_unique<HTMLTextNode>("Hello"));
    body->AppendChild(std::move(layer));
    body->AppendChild(MakeHTMLRule());
    auto links = MakeHTMLDiv();
    auto link = MakeHTMLLink("Next");
    link->SetAttribute("href", "#p2");
    links->AppendChild(std::move(link));
    body->AppendChild(std::move(links));
    document.AppendChild(std::move(body));

    // A text directly in a DIV gets its own line and tabs, as Hello does with three, while the
    // text inside A stays between its tags and the A itself gets no tabs. The comment markers
    // stand at the depth of STYLE, the rules one deeper. The charset follows the encoding given to
    // HTMLHead.
    const std::string expected =
        "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.0//EN\"\r\n"
        "\"http://www.w3.org/TR/REC-html40/strict.dtd\">\r\n"
        "<HTML>\r\n"
        "\r\n\t<HEAD>\r\n"
        "\t\t<META name=\"generator\" content=\"Veltrane Marrowby HTML Export Plug-in\">\r\n"
        "\t\t<META http-equiv=\"Content-Type\" content=\"text/html; charset=Shift_JIS\">\r\n"
        "\t\t<META http-equiv=\"Content-Style-Type\" content=\"text/css\">\r\n"
        "\t\t<TITLE>Sample</TITLE>\r\n"
        "\r\n\t\t<STYLE type=\"text/css\">\r\n"
        "\t\t<!--\r\n"
        "\t\t\t.c1 {color: #FF0000; font-size: 12px}\r\n"
        "\r\n\t\t-->\r\n"
        "\t\t</STYLE>\r\n"
        "\r\n\t</HEAD>\r\n"
        "\r\n\t<BODY>\r\n"
        "\r\n\t\t<DIV id=\"layer1\">\r\n"
        "\t\t\tHello\r\n"
        "\t\t</DIV>\r\n"
        "\t\t<HR>\r\n"
        "\r\n\t\t<DIV>\r\n"
        "<A href=\"#p2\">Next</A>\r\n"
        "\t\t</DIV>\r\n"
        "\r\n\t</BODY>\r\n"
        "</HTML>\r\n";
    EXPECT_EQ(WriteDocument(document, sink), expected);
}

TEST(HTMLElementsTest, ColourTextTakesLowOrHighByte)
{
    // 300 is 0x012C, so its high byte gives 01, while 255 is below 256 and gives FF directly. Each
    // channel picks its byte on its own, as the third row shows.
    static const struct {
        RGBColor16 color;
        const char* text;
    } kCases[] = {
        {{255, 65535, 0}, "#FFFF00"}, // 8-bit and 16-bit full channels alike
        {{300, 256, 255}, "#0101FF"}, // above 255: the high byte
        {{0x1234, 0x0A, 0xABCD}, "#120AAB"},
        {{0, 0, 0}, "#000000"},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(HTMLColorText(c.color), c.text);
        HTMLElement element("TD");
        element.SetColorAttribute("bgcolor", c.color);
        EXPECT_EQ(element.Attributes().back().second, c.text);
    }
}

// A value carrying a quote, an ampersand or a less-than would end the
// attribute or start markup; JIS bytes inside an ISO-2022-JP segment are
// codes and must not be touched (0x22 and 0x26 occur there).
TEST(HTMLElementsTest, AttributeValuesAreEscapedOnceWhenSet)
{
    // The greater-than sign and the apostrophe stay, since values are written between double
    // quotes. In the row with escape sequences, 0x22, 0x26 and 0x3C lie inside the double-byte
    // segment and pass, but the quote after ESC ( B is a character again and gets escaped.
    static const struct {
        const char* value;
        const char* stored;
    } kCases[] = {
        {"say \"hi\"", "say &quot;hi&quot;"},
        {"a&b<c>d", "a&amp;b&lt;c>d"},
        {"it's", "it's"},
        {"\x1B$B\x22\x26\x3C\x21\x1B(B\"", "\x1B$B\x22\x26\x3C\x21\x1B(B&quot;"},
        {"", ""},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.value);
        HTMLElement element("IMG");
        element.SetAttribute("alt", c.value);
        EXPECT_EQ(element.Attributes().back().second, c.stored);
        // Compared with the same stored text, so a second round of escaping in Write would show
        // here.
        EXPECT_EQ(WriteNode(element), std::string("<IMG alt=\"") + c.stored + "\">");
    }
}

TEST(HTMLElementsTest, AttributesKeepOrderAndDuplicatesAndIntegers)
{
    HTMLElement element("IMG", true);
    element.SetAttribute("src", "a.gif");
    element.SetIntAttribute("width", -12);
    element.SetAttribute("src", "b.gif");
    CSSRule style;
    style.AddNumber("left", 3, "px");
    element.SetStyleAttribute("style", style);
    EXPECT_EQ(WriteNode(element, 2), "\t\t<IMG src=\"a.gif\" width=\"-12\" src=\"b.gif\" style=\"left: 3px\">\r\n");

    // With the third flag set, the first attribute follows the tag name after a tab, the next
    // starts a new line at the element's depth, and the closing bracket gets its own line.
    HTMLElement separate("IMG", false, true);
    separate.SetAttribute("a", "1");
    separate.SetAttribute("b", "2");
    EXPECT_EQ(WriteNode(separate, 1), "\r\n\t<IMG\ta=\"1\"\r\n\tb=\"2\"\r\n\t>\r\n");
}

TEST(HTMLElementsTest, InlineContainerDeepInBlocksWritesChildrenUnindented)
{
    auto outer = MakeHTMLDiv();
    auto inner = MakeHTMLDiv();
    // The SPAN is not a block, so it, its text and the nested A come out without tabs or line
    // ends. Its sibling z is a direct child of the inner DIV and gets three tabs, which land right
    // behind the closing SPAN tag.
    auto span = std::make_unique<HTMLContainer>("SPAN", false, false);
    span->AppendChild(std::make_unique<HTMLTextNode>("x"));
    span->AppendChild(MakeHTMLLink("y"));
    inner->AppendChild(std::move(span));
    inner->AppendChild(std::make_unique<HTMLTextNode>("z"));
    outer->AppendChild(std::move(inner));
    EXPECT_EQ(WriteNode(*outer, 1), "\r\n\t<DIV>\r\n"
                                    "\r\n\t\t<DIV>\r\n"
                                    "<SPAN>x<A>y</A></SPAN>\t\t\tz\r\n"
                                    "\t\t</DIV>\r\n"
                                    "\r\n\t</DIV>\r\n");
}

TEST(HTMLElementsTest, EmptyStyleStillWritesCommentMarkers)
{
    HTMLStyle style;
    EXPECT_EQ(WriteNode(style, 1), "\r\n\t<STYLE type=\"text/css\">\r\n\t<!--\r\n\r\n\t-->\r\n\t</STYLE>\r\n");
}

TEST(HTMLElementsTest, DeclarationListsAndRules)
{
    CSSRule none;
    // The old content shows that GetDeclarations replaces the string even when there is nothing to
    // list.
    std::string text = "stale";
    none.GetDeclarations(text);
    EXPECT_EQ(text, "");

    CSSRule one;
    one.AddDeclaration("position", "absolute");
    one.GetDeclarations(text);
    EXPECT_EQ(text, "position: absolute");
    EXPECT_EQ(WriteNode(one, 2), "\t\tposition: absolute}\r\n");

    CSSRule several;
    several.AddNumber("z-index", 4, "");
    several.AddNumber("top", -7, "pt");
    several.AddURL("background-image", "images/a%20b.gif");
    several.GetDeclarations(text);
    EXPECT_EQ(text, "z-index: 4; top: -7pt; background-image: url(images/a%20b.gif)");
    // A multi-line declaration list puts each one after the first on a new
    // line one level deeper.
    EXPECT_EQ(WriteNode(several, 1), "\tz-index: 4; \r\n\t\ttop: -7pt; \r\n\t\tbackground-image: url(images/a%20b.gif)}\r\n");

    CSSRule rule("#layer1");
    EXPECT_EQ(WriteNode(rule, 2), "\t\t#layer1 {}\r\n");
}

TEST(HTMLElementsTest, InsertChildCountsFromOne)
{
    // With children a and b, position 2 puts X before b. Position 3 is just past the end, and 0
    // and 9 name no child, so these three append.
    static const struct {
        size_t position;
        const char* order;
    } kCases[] = {{0, "abX"}, {1, "Xab"}, {2, "aXb"}, {3, "abX"}, {9, "abX"}};
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.position);
        HTMLContainer span("SPAN", false, false);
        span.AppendChild(std::make_unique<HTMLTextNode>("a"));
        span.AppendChild(std::make_unique<HTMLTextNode>("b"));
        span.InsertChild(std::make_unique<HTMLTextNode>("X"), c.position);
        EXPECT_EQ(WriteNode(span), std::string("<SPAN>") + c.order + "</SPAN>");
    }
}

// Runs of inserts (the layer rules' pattern, repeats at one position,
// jumps back and forth) against a plain list of what the order must be.
TEST(HTMLElementsTest, InsertSequencesKeepTheirOrder)
{
    // Each insert is followed by an appended z, so positions apply to a growing list. For 1, 1, 1
    // on abcd the result is CBAabcdzzz.
    static const std::vector<size_t> kSequences[] = {
        {1, 2, 3, 4, 5},       // layer rules in front of appended ones
        {1, 1, 1},             // the HEAD's METAs
        {3, 1, 4, 2, 6, 6, 1}, // back and forth
        {2, 3, 9, 4, 0, 5},    // past the end appends
    };
    for (const auto& positions : kSequences) {
        HTMLContainer span("SPAN", false, false);
        std::string model;
        for (const char c : std::string("abcd")) {
            span.AppendChild(std::make_unique<HTMLTextNode>(std::string(1, c)));
            model += c;
        }
        char next = 'A';
        for (const size_t position : positions) {
            span.InsertChild(std::make_unique<HTMLTextNode>(std::string(1, next)), position);
            // The model has one character per child, so its size is the child count. In the last
            // sequence the 9 meets eight children and appends.
            if (position < 1 || position > model.size())
                model += next;
            else
                model.insert(position - 1, 1, next);
            ++next;
            // Checks that the remembered place of the last insert still holds after the list has
            // grown at its end.
            span.AppendChild(std::make_unique<HTMLTextNode>("z"));
            model += 'z';
        }
        SCOPED_TRACE(model);
        EXPECT_EQ(WriteNode(span), "<SPAN>" + model + "</SPAN>");
    }
}

TEST(HTMLElementsTest, ReindentedTextDropsTabsAndIndentsInnerLines)
{
    // Reindenting removes the tab inside the first line as well as the one before d, then puts two
    // tabs before each line. No tabs follow the final CRLF.
    HTMLTextNode text("a\tb\r\nc\r\n\td\r\n", true);
    EXPECT_EQ(WriteNode(text, 2), "\t\tab\r\n\t\tc\r\n\t\td\r\n");
    HTMLTextNode plain("a\tb\r\nc");
    EXPECT_EQ(WriteNode(plain, 1), "\ta\tb\r\nc");
}

TEST(HTMLElementsTest, BufferedContainerAndRenderChildrenMatchDirectWriting)
{
    auto fill = [](HTMLContainer& cell) {
        cell.SetAttribute("class", "c");
        cell.AppendChild(std::make_unique<HTMLTextNode>("one"));
        auto div = MakeHTMLDiv();
        div->AppendChild(std::make_unique<HTMLTextNode>("two"));
        cell.AppendChild(std::move(div));
    };
    HTMLContainer direct("TD", true, true);
    HTMLBufferedContainer buffered("TD", true, true);
    fill(direct);
    fill(buffered);
    EXPECT_EQ(WriteNode(buffered, 3), WriteNode(direct, 3));

    // RenderChildren has to put back both the sink and the depth, or whatever is written next
    // would go to the buffer or be indented too far.
    HTMLStringSink sink;
    HTMLWriter writer(sink);
    writer.SetDepth(1);
    std::string children;
    direct.RenderChildren(writer, children);
    EXPECT_EQ(sink.Text(), ""); // nothing reached the document's sink
    EXPECT_EQ(writer.Depth(), 1);
    // A single CRLF separates the text from the DIV: the text node writes none, and the one a DIV
    // starts with ends the text's line.
    EXPECT_EQ(children, "\t\tone\r\n\t\t<DIV>\r\n\t\t\ttwo\r\n\t\t</DIV>\r\n");
}

TEST(HTMLElementsTest, CharsetNamesOfTheEncodings)
{
    // The last two rows lie outside the range 42 to 46 that IsValidHTMLOption accepts for an
    // encoding.
    static const struct {
        int32_t encoding;
        const char* name;
    } kCases[] = {{kHTMLEncodingUTF8, "UTF-8"},         {kHTMLEncodingISO8859_1, "iso-8859-1"},
                  {kHTMLEncodingShiftJIS, "Shift_JIS"}, {kHTMLEncodingISO2022JP, "ISO-2022-JP"},
                  {kHTMLEncodingEUCJP, "EUC-JP"},       {0, "UTF-8"},
                  {47, "UTF-8"}};
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.encoding);
        EXPECT_STREQ(HTMLCharsetName(c.encoding), c.name);
    }
}

} // namespace
} // namespace webberly
