/*
 * Checks how paragraph and text style records become class names, quoted font names, declarations
 * and whole rules. WriteParagraphCSS and WriteTextCSS are driven in two ways: given a rule and no
 * second record they fill the rule, and given a null rule and a second record their result tells
 * whether the two differ. Filled rules are read back through Declarations as one string, which
 * makes declaration order part of what is checked. SampleText supplies the record that the text,
 * table and rule tests start from and then alter.
 */
#include "Plug-ins/Filters/Webberly/HTMLStyles.h"

#include <gtest/gtest.h>

namespace webberly {
namespace {

std::string Declarations(const CSSRule& rule)
{
    std::string text;
    rule.GetDeclarations(text);
    return text;
}

// A space turns into a hyphen, and other characters that a class name can't hold into an
// underscore and four uppercase hex digits, as U+00DC into _00DC. A result may not open with a
// digit or hyphen, so x goes in front; an empty name gives just x. A leading bracket becomes that
// x, a closing one a hyphen.
TEST(HTMLStylesTest, ParagraphClassNames)
{
    static const struct {
        std::u16string_view style;
        const char* className;
    } kCases[] = {
        {u"Body Text", "Body-Text"},
        {u"[Heading]", "xHeading-"},
        {u"[No paragraph style]", "DefaultParaStyle"},
        {u"Head_2-b", "Head_2-b"},
        {u"\u00DCberschrift 1", "_00DCberschrift-1"},
        {u"\u898B\u51FA\u3057", "_898B_51FA_3057"},
        {u"a.b\"c<d>", "a_002Eb_0022c_003Cd_003E"},
        {u"1st", "x1st"},
        {u"-2", "x-2"},
        {u"", "x"},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.className);
        // A style name equal to the second argument takes the third as its class, past the
        // character rules.
        EXPECT_EQ(HTMLParagraphClassName(c.style, u"[No paragraph style]", "DefaultParaStyle"), c.className);
    }
}

// A quote or backslash gets a backslash; markup characters and non-ASCII become a hex escape
// closed by a space, since a hex digit after it would otherwise be read as part of it. The two
// spaces before \660E are the one that ends \FF33 and the name's own. A surrogate pair makes one
// escape, while a control and a lone surrogate vanish.
TEST(HTMLStylesTest, FontNamesAreQuotedASCII)
{
    static const struct {
        std::u16string_view name;
        const char* css;
    } kCases[] = {
        {u"Times New Roman", "'Times New Roman'"},
        {u"Gill's \\Sans", "'Gill\\'s \\\\Sans'"},
        {u"Evil</STYLE>\"&", "'Evil\\3C /STYLE\\3E \\22 \\26 '"},
        {u"\uFF2D\uFF33 \u660E\u671D", "'\\FF2D \\FF33  \\660E \\671D '"},
        {u"a\u0001\xD800" "b", "'ab'"},
        {u"\U0001F600", "'\\1F600 '"},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.css);
        EXPECT_EQ(CSSQuotedFontName(c.name), c.css);
    }
}

TEST(HTMLStylesTest, ParagraphDeclarations)
{
    HTMLParagraphStyle record;
    record.leftIndent = 0.4;       // cuts to 0: no margin
    record.rightIndent = -3.7;     // -3px
    record.firstLineIndent = 12.9; // 12px
    record.spaceBefore = 0;
    record.spaceAfter = 65536 + 5; // taken as 16 bits
    record.alignment = 3;
    CSSRule rule(".DIVx");
    EXPECT_TRUE(WriteParagraphCSS(record, &rule, nullptr));
    EXPECT_EQ(Declarations(rule), "margin-right: -3px; text-indent: 12px; margin-bottom: 5px; text-align: center");

    // 4 and 5 both give justify, while 0 and 7 write nothing.
    static const struct {
        int32_t alignment;
        const char* css;
    } kAlignments[] = {{1, "left"}, {2, "right"}, {3, "center"}, {4, "justify"}, {5, "justify"}, {0, nullptr}, {7, nullptr}};
    for (const auto& a : kAlignments) {
        SCOPED_TRACE(a.alignment);
        HTMLParagraphStyle aligned;
        aligned.leftIndent = aligned.rightIndent = aligned.firstLineIndent = aligned.spaceBefore = aligned.spaceAfter = 0;
        aligned.alignment = a.alignment;
        CSSRule r(".a");
        WriteParagraphCSS(aligned, &r, nullptr);
        EXPECT_EQ(Declarations(r), a.css ? std::string("text-align: ") + a.css : "");
    }

    HTMLParagraphStyle host;
    // The host numbers alignments differently: its 1 is centre, which is 3 in the record. The full
    // flag turns the result for 3 from 4 into 5, and the unknown 9 also ends as 5. One record
    // serves all cases, so each call has to overwrite the last result.
    static const struct {
        int32_t hostValue;
        bool full;
        int32_t alignment;
    } kHost[] = {{0, false, 1}, {1, false, 3}, {2, false, 2}, {3, false, 4}, {3, true, 5}, {9, false, 5}};
    for (const auto& h : kHost) {
        SCOPED_TRACE(h.hostValue);
        host.SetHostAlignment(h.hostValue, h.full);
        EXPECT_EQ(host.alignment, h.alignment);
    }
}

TEST(HTMLStylesTest, ParagraphDifferencesThatCSSShows)
{
    HTMLParagraphStyle base;
    base.leftIndent = 10;
    base.rightIndent = 0.3;
    base.alignment = 1;
    HTMLParagraphStyle other = base;
    // A null rule asks just for the comparison; equal records give false.
    EXPECT_FALSE(WriteParagraphCSS(base, nullptr, &other));
    other.leftIndent = 10.5; // same px, still a difference of the value
    EXPECT_TRUE(WriteParagraphCSS(base, nullptr, &other));
    other = base;
    other.rightIndent = 0.1; // base's own value cuts to 0: passed over
    EXPECT_FALSE(WriteParagraphCSS(base, nullptr, &other));
    other = base;
    other.alignment = 2;
    EXPECT_TRUE(WriteParagraphCSS(base, nullptr, &other));
}

// Position 1 and capitalisation 1 are the plain values and write no declaration, as the expected
// rule in the last test shows. The two family names differ, so both get listed.
HTMLTextStyle SampleText()
{
    HTMLTextStyle t;
    t.size = 12.6;
    t.leading = 14.4;
    t.font = UID(7);
    t.family = u"Minion";
    t.secondFontName = u"Minion Pro";
    t.colour = UID(40);
    t.position = 1;
    t.capitalisation = 1;
    return t;
}

TEST(HTMLStylesTest, TextDeclarations)
{
    HTMLTextColorSource swatches;
    swatches.swatchToRGB = [](UID swatch, RGBColor16& rgb) {
        // Swatches other than 40 have no colour, which lets UID 41 below show that a failed lookup
        // omits the declaration.
        if (swatch != UID(40))
            return false;
        rgb = {0, 128, 255};
        return true;
    };
    HTMLTextStyle t = SampleText();
    t.SetFontStyleName(u"Bold Italic");
    t.underline = 1;
    t.strikeThrough = 1;
    t.position = 2;
    t.capitalisation = 2;
    CSSRule rule(".dynamic-style-1");
    // Sizes are cut, not rounded: 12.6 gives 12px. Channels 0, 128 and 255 come out as 00, 80 and
    // FF.
    EXPECT_TRUE(WriteTextCSS(swatches, t, &rule, nullptr));
    EXPECT_EQ(Declarations(rule), "font-family: 'Minion','Minion Pro'; font-size: 12px; line-height: 14px; "
                                  "color: #0080FF; font-weight: bold; font-style: italic; "
                                  "text-decoration: underline; text-decoration: line-through; "
                                  "vertical-align: super; font-variant: small-caps");

    // The style name is searched with case: ExtraBold holds Bold and counts, bold and Semibold do
    // not. Oblique counts as italic, and Black is not taken for bold.
    static const struct {
        std::u16string_view styleName;
        int16_t bold, italic;
    } kStyles[] = {{u"Bold Italic", 1, 1}, {u"Black", 0, 0}, {u"Oblique", 0, 1}, {u"bold", 0, 0}, {u"Semibold", 0, 0}, {u"ExtraBold", 1, 0}};
    for (const auto& s : kStyles) {
        HTMLTextStyle styled;
        styled.SetFontStyleName(s.styleName);
        EXPECT_EQ(styled.bold, s.bold);
        EXPECT_EQ(styled.italic, s.italic);
    }

    HTMLTextStyle plain = SampleText();
    plain.secondFontName = plain.family;
    plain.colour = UID(41); // no colour: no declaration
    plain.position = 3;
    plain.capitalisation = 3;
    CSSRule r2(".b");
    WriteTextCSS(swatches, plain, &r2, nullptr);
    EXPECT_EQ(Declarations(r2), "font-family: 'Minion'; font-size: 12px; line-height: 14px; vertical-align: sub; "
                                "text-transform: uppercase");

    // The style's colour is still UID 41, which the lookup refuses, so a colour in the output can
    // come from the override alone.
    HTMLTextColorSource overridden = swatches;
    overridden.overrideOn = true;
    overridden.overrideColor = {0xFFFF, 0, 0};
    CSSRule r3(".c");
    WriteTextCSS(overridden, plain, &r3, nullptr);
    EXPECT_NE(Declarations(r3).find("color: #FF0000"), std::string::npos);
}

TEST(HTMLStylesTest, TextDifferencesThatCSSShows)
{
    HTMLTextColorSource swatches;
    const HTMLTextStyle base = SampleText();
    HTMLTextStyle same = base;
    same.className = "other-name";
    // Half the 1e-8 tolerance, so the sizes still count as equal; the class name has no part in
    // the comparison either.
    same.size += 5e-9;
    EXPECT_FALSE(WriteTextCSS(swatches, base, nullptr, &same));
    same.family = u"Other"; // the font UID decides, not its name
    EXPECT_FALSE(WriteTextCSS(swatches, base, nullptr, &same));

    HTMLTextColorSource overridden;
    overridden.overrideOn = true;
    EXPECT_TRUE(WriteTextCSS(overridden, base, nullptr, &same)); // the override always counts

    using Change = void (*)(HTMLTextStyle&);
    // Each entry changes one field. The size step of 1e-6 is a hundred times the tolerance, so it
    // has to register.
    static const Change kChanges[] = {
        [](HTMLTextStyle& t) { t.font = UID(8); },       [](HTMLTextStyle& t) { t.size += 1e-6; },
        [](HTMLTextStyle& t) { t.leading -= 0.5; },      [](HTMLTextStyle& t) { t.colour = UID(1); },
        [](HTMLTextStyle& t) { t.bold = 1; },            [](HTMLTextStyle& t) { t.italic = 1; },
        [](HTMLTextStyle& t) { t.underline = 1; },       [](HTMLTextStyle& t) { t.strikeThrough = 1; },
        [](HTMLTextStyle& t) { t.position = 3; },        [](HTMLTextStyle& t) { t.capitalisation = 4; },
    };
    for (size_t i = 0; i < std::size(kChanges); ++i) {
        SCOPED_TRACE(i);
        HTMLTextStyle changed = base;
        kChanges[i](changed);
        EXPECT_TRUE(WriteTextCSS(swatches, base, nullptr, &changed));
        EXPECT_FALSE(base.Equals(changed));
    }
}

// Equal records share the first one's class, however they fall in the
// table's buckets: values within 1e-8 across a bucket edge still match.
TEST(HTMLStylesTest, TablesFindTheFirstEqualRecord)
{
    HTMLTextStyleTable table;
    HTMLTextStyle first = SampleText();
    first.size = 12.000001; // just above a bucket edge of 10^-6
    first.className = "dynamic-style-1";
    table.Add(first);
    HTMLTextStyle second = first;
    second.size = 12.000001 + 1.5e-8; // not equal to the first
    second.className = "dynamic-style-2";
    ASSERT_EQ(table.Find(second), nullptr);
    table.Add(second);

    // Distances to the two stored sizes, in units of 1e-8, decide each case. The second probe is
    // 0.6 and 2.1 away, so the first record matches although it lies across the edge. The third is
    // 0.8 and 0.7 away, and the first wins although the second is nearer. The fourth is 2.0 and
    // 0.5 away; the last, at 3.0 and 1.5, matches neither.
    static const struct {
        double size;
        const char* found;
    } kCases[] = {
        {12.000001, "dynamic-style-1"},
        {12.000001 - 0.6e-8, "dynamic-style-1"}, // the bucket below
        {12.000001 + 0.8e-8, "dynamic-style-1"}, // equal to both: the first wins
        {12.000001 + 2.0e-8, "dynamic-style-2"},
        {12.000001 + 3.0e-8, nullptr},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.size);
        HTMLTextStyle probe = first;
        probe.className = "ignored";
        probe.size = c.size;
        const std::string* name = table.Find(probe);
        if (c.found) {
            ASSERT_NE(name, nullptr);
            EXPECT_EQ(*name, c.found);
        } else {
            EXPECT_EQ(name, nullptr);
        }
    }
    table.Clear();
    EXPECT_EQ(table.Find(first), nullptr);

    HTMLParagraphStyleTable paragraphs;
    HTMLParagraphStyle p;
    p.className = "Body-Text";
    p.alignment = 1;
    paragraphs.Add(p);
    HTMLParagraphStyle q = p;
    q.className = "Other";
    ASSERT_NE(paragraphs.Find(q), nullptr);
    EXPECT_EQ(*paragraphs.Find(q), "Body-Text");
    q.spaceAfter = 3;
    EXPECT_EQ(paragraphs.Find(q), nullptr);
}

TEST(HTMLStylesTest, ParagraphStyleRulesFollowEachOther)
{
    HTMLStyle style;
    HTMLParagraphStyle paragraph;
    paragraph.className = "Body-Text";
    paragraph.leftIndent = paragraph.rightIndent = paragraph.firstLineIndent = paragraph.spaceBefore = 0;
    paragraph.spaceAfter = 6;
    paragraph.alignment = 4;
    HTMLTextStyle text = SampleText();
    // One paragraph style yields two rules: the DIV-prefixed class carries the block declarations,
    // the bare class the text ones, and both use the paragraph's class name. The colour source is
    // left at its defaults, so UID 40 writes no colour.
    AppendParagraphStyleRules(style, HTMLTextColorSource{}, paragraph, text);
    HTMLStringSink sink;
    HTMLWriter writer(sink);
    style.Write(writer);
    EXPECT_EQ(sink.Text(), "\r\n<STYLE type=\"text/css\">\r\n<!--\r\n"
                           "\t.DIVBody-Text {margin-bottom: 6px; text-align: justify}\r\n"
                           "\t.Body-Text {font-family: 'Minion','Minion Pro'; font-size: 12px; line-height: 14px}\r\n"
                           "\r\n-->\r\n</STYLE>\r\n");
}

} // namespace
} // namespace webberly
