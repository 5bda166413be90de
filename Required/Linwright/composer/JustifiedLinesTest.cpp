// Paragraphs aligned and justified through the host's recomposer with the
// module in force: the composed lines the host draws are fitted to their
// column as the paragraph's settings say. Justified lines end at the
// column's right edge, the slack spread over the word spaces in proportion
// to their widths (or over the letter gaps when the word spacing has no
// room); the last line takes the last-line alignment, a line without a
// word space the single-word alignment; centred and right-aligned lines
// stand where their alignment puts them. The natural advances are those of
// the same text set ragged (left aligned), character by character.
#include "Platform/Host/Program/HostParts.h"
#include "Platform/Host/Program/testing/HostDocumentTest.h"
#include "Platform/Host/Text/StoryPart.h"
#include "Platform/Host/Text/TextFrames.h"
#include "Platform/Public/DataInterfaces.h"
#include "Platform/Public/ICmdUtils.h"
#include "Platform/Public/IImages.h"
#include "Platform/Public/IDocument.h"
#include "Platform/Public/ITextAttrValues.h"
#include "Platform/Public/ITextAttributeSuite.h"
#include "Platform/Public/ITextModel.h"
#include "Platform/Public/ITextParcels.h"
#include "Platform/Public/TabStop.h"
#include "Platform/Public/InterfacePtr.h"
#include "Platform/Public/Utils.h"
#include "Platform/Public/WLocaleSetting.h"
#include "Platform/Win32/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <utility>
#include <string>
#include <vector>

namespace linwright::test {
namespace {

const char16_t kText[] =
    u"Permission is hereby granted, free of charge, to any person obtaining a copy of this software and "
    u"associated documentation texts, to deal in the software without restriction, including without "
    u"limitation the rights to use, copy, modify, merge, publish, distribute, sublicense, and sell copies of "
    u"the software, and to permit persons to whom the software is furnished to do so.\r"
    u"The above copyright notice and this permission notice shall be included in all copies or substantial "
    u"portions of the software.\r";

// Long words, one to a line in a narrow column.
const char16_t kLongWords[] = u"Characteristically incomprehensibilities internationalisation "
                              u"uncharacteristically counterrevolutionaries.\r";

constexpr double kTolerance = 1e-3; // 16.16 rounding over a line, and then some

// One paragraph attribute: its class and value (an alignment is an
// enumeration, every other value here a real).
struct Setting {
    uint32_t cls;
    double value;
};

constexpr uint32_t kBodyAlignment = 0x1b05, kLastLineAlignment = 0x1b04, kSingleWordAlignment = 0x1b6b;
constexpr uint32_t kHyphenation = 0x1b1f;
constexpr uint32_t kLeftIndent = 0x1b16, kRightIndent = 0x1b17, kFirstLineIndent = 0x1b18;
constexpr uint32_t kMaxWordSpace = 0x1b2e, kMinWordSpace = 0x1b2f;
constexpr uint32_t kDesiredLetterSpace = 0x1b30, kMaxLetterSpace = 0x1b31, kMinLetterSpace = 0x1b32;
constexpr uint32_t kXScale = 0x1b06, kTracking = 0x1b0b; // character attributes, here over the whole text

bool IsAlignment(uint32_t cls) { return cls == kBodyAlignment || cls == kLastLineAlignment || cls == kSingleWordAlignment; }

// One character of a composed line: its x and advance.
struct Placed {
    double x = 0, advance = 0;
};

// A composed line: its characters by text index, and its text.
struct Line {
    int32_t start = 0, span = 0;
    std::map<int32_t, Placed> chars;
};

bool IsTrailing(char16_t c) { return c == u' ' || c == u'\r'; }

class JustifiedLines : public host::fixtures::HostDocumentTest {
protected:
    JustifiedLines() : HostDocumentTest(host::fixtures::HostSetUp{{}, {LINWRIGHT_MODULE}, nullptr, kRomanFeatureSet}) {}

    // The text in a frame one column wide, never hyphenated, its paragraphs
    // set with the settings, composed; its lines.
    std::vector<Line> Compose(const std::u16string& text, double column, const std::vector<Setting>& settings,
                              const TabStopTable* tabs = nullptr)
    {
        const UID story = host::NewStory(m_db);
        m_story = story;
        InterfacePtr<ITextModel> model(m_db, story, ITextModel::kDefaultIID);
        model->Insert(0, WideString(text));
        Utils<ITextAttrUtils> attrs;
        InterfacePtr<ICommand> cmd(attrs->MakeApplyAttributesCmd(model.get(), 0, model->TotalLength(), 0, 0));
        AttributeBossList* list = InterfacePtr<IAttributeListData>(cmd, IAttributeListData::kDefaultIID)->GetAttributeList();
        std::vector<Setting> all{{kHyphenation, 0}};
        all.insert(all.end(), settings.begin(), settings.end());
        for (const Setting& s : all) {
            InterfacePtr<IZelUnknown> a(static_cast<IZelUnknown*>(CreateObject(ClassID(s.cls), IID_IZELUNKNOWN)));
            if (s.cls == kHyphenation)
                InterfacePtr<ITextAttrInt32>(a, kTextAttrHyphenationIID)->Set(int32_t(s.value));
            else if (IsAlignment(s.cls))
                InterfacePtr<ITextAttrInt32>(a, kTextAttrAlignmentIID)->Set(int32_t(s.value));
            else
                InterfacePtr<ITextAttrRealNumber>(a, ITextAttrRealNumber::kDefaultIID)->Set(s.value);
            list->ApplyAttribute(a);
        }
        if (tabs) {
            InterfacePtr<IZelUnknown> a(static_cast<IZelUnknown*>(CreateObject(ClassID(0x1b29), IID_IZELUNKNOWN)));
            InterfacePtr<ITextAttrTabs>(a, ITextAttrTabs::kDefaultIID)->Set(*tabs);
            list->ApplyAttribute(a);
        }
        Utils<ICmdUtils> cmds;
        EXPECT_EQ(cmds->ProcessCommand(cmd), 0);
        EXPECT_NE(host::NewTextFrame(m_db, story, ZelRect{0, 0, column, 3000}, 1, 12), kInvalidUID);
        InterfacePtr<IFrameList> frames(m_db, story, IFrameList::kDefaultIID);
        EXPECT_GT(frames->Recompose(), 0);
        EXPECT_EQ(frames->GetFirstOversetIndex(), -1);

        InterfacePtr<IWaxStrand> wax(m_db, story, IWaxStrand::kDefaultIID);
        std::vector<Line> lines;
        for (int32_t n = 0; n < wax->GetLineCount(); ++n) {
            InterfacePtr<IWaxLine> wl(wax->QueryNthLine(n));
            Line& line = lines.emplace_back();
            line.start = wl->GetTextStart();
            line.span = wl->GetTextSpan();
            for (int32_t r = 0; r < wl->GetRunCount(); ++r) {
                InterfacePtr<IWaxRun> run(wl->QueryRun(r));
                for (int32_t g = 0; g < run->GetGlyphCount(); ++g)
                    line.chars[run->GetGlyphTextIndex(g)] =
                        Placed{double(run->GetGlyphX(g)), double(run->GetGlyphWidth(g))};
            }
        }
        return lines;
    }

    // The last composed story's first frame drawn into a white 400 x 100
    // picture, one pixel a point: the right edge of what was inked (-1:
    // nothing).
    int32_t InkedRight()
    {
        constexpr int32_t kWidth = 400, kHeight = 100;
        std::vector<uint8_t> pixels(size_t(kWidth * kHeight), 255);
        InterfacePtr<IOffscreen> offscreen(CreateObjectTyped<IOffscreen>(kOffscreenBoss));
        EXPECT_TRUE(offscreen->Create(pixels.data(), kWidth, kHeight, kWidth, 1));
        InterfacePtr<IParcelList> parcels(m_db, m_story, IParcelList::kDefaultIID);
        InterfacePtr<IParcel> parcel(parcels->QueryParcel(0));
        InterfacePtr<IParcelInk> ink(parcel, IParcelInk::kDefaultIID);
        if (!ink)
            return -1;
        ink->Draw(offscreen->GetGraphicsData(), 0);
        offscreen->Finish();
        int32_t right = -1;
        for (int32_t y = 0; y < kHeight; ++y)
            for (int32_t x = 0; x < kWidth; ++x)
                if (pixels[size_t(y * kWidth + x)] < 128)
                    right = std::max(right, x);
        return right;
    }

    UID m_story = kInvalidUID;
};

// What one line shows: its first and last visible character, its left and
// right edges, and whether it ends its paragraph.
struct Edges {
    int32_t first = -1, last = -1;
    double left = 0, right = 0;
    bool endsParagraph = false;
    bool hasWordSpace = false;
};

Edges EdgesOf(const Line& line, const std::u16string& text)
{
    Edges e;
    int32_t end = std::min(line.start + line.span, int32_t(text.size()));
    e.endsParagraph = end >= int32_t(text.size()) || text[size_t(end) - 1] == u'\r';
    while (end > line.start && IsTrailing(text[size_t(end) - 1]))
        --end;
    e.first = line.start;
    e.last = end - 1;
    for (int32_t i = e.first; i < e.last; ++i)
        e.hasWordSpace = e.hasWordSpace || text[size_t(i)] == u' ';
    if (e.last < e.first || !line.chars.count(e.first) || !line.chars.count(e.last))
        return e;
    e.left = line.chars.at(e.first).x;
    e.right = line.chars.at(e.last).x + line.chars.at(e.last).advance;
    return e;
}

// Each character's natural advance: the text set ragged. A space there
// may end a line and give up what overflows the column, so every space
// counts as wide as the widest (the text is in one font).
std::map<int32_t, double> NaturalAdvances(const std::vector<Line>& ragged, const std::u16string& text)
{
    std::map<int32_t, double> natural;
    double space = 0;
    for (const Line& l : ragged)
        for (const auto& [i, p] : l.chars) {
            natural[i] = p.advance;
            if (size_t(i) < text.size() && text[size_t(i)] == u' ')
                space = std::max(space, p.advance);
        }
    for (auto& [i, advance] : natural)
        if (size_t(i) < text.size() && text[size_t(i)] == u' ')
            advance = space;
    return natural;
}

// A justified paragraph: every line but the last ends at the column's
// right edge and starts at its left; the last line keeps its natural
// advances. With the text defaults (word spacing 80-133 %, no letter
// spacing) the slack goes to the word spaces alone, one ratio to their
// natural widths a line, the letters keeping theirs. With the word spacing
// held at 100 % and letter spacing allowed (-2 % to 10 % of the em) every
// gap between characters widens alike, and the word spaces take nothing
// more unless the letters reach their limit.
TEST_F(JustifiedLines, JustifiedLinesMeetTheColumnsRightEdgeAsTheSpacingSettingsSay)
{
    const std::u16string text(kText);
    constexpr double kEm = 12; // the text defaults' size
    struct Case {
        const char* what;
        double column;
        std::vector<Setting> spacing;
        bool letters; // the slack goes to the letter gaps
    };
    const std::vector<Setting> kLetterSpacing{{kMinWordSpace, 1},       {kMaxWordSpace, 1},
                                              {kMinLetterSpace, -0.02}, {kDesiredLetterSpace, 0},
                                              {kMaxLetterSpace, 0.1}};
    const Case kCases[] = {
        {"the text defaults", 300, {}, false},
        {"the text defaults, wider", 400, {}, false},
        {"word spacing fixed, letter spacing allowed", 300, kLetterSpacing, true},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        std::vector<Setting> ragged = c.spacing, justified = c.spacing;
        ragged.push_back({kBodyAlignment, 0});
        justified.push_back({kBodyAlignment, 3});
        const std::map<int32_t, double> natural = NaturalAdvances(Compose(text, c.column, ragged), text);
        const std::vector<Line> lines = Compose(text, c.column, justified);
        ASSERT_GT(lines.size(), 5u);
        int32_t spread = 0, lettersWithinRange = 0;
        for (size_t n = 0; n < lines.size(); ++n) {
            SCOPED_TRACE(testing::Message() << "line " << n);
            const Line& line = lines[n];
            if (line.start >= int32_t(text.size()))
                continue; // the story's own end
            const Edges e = EdgesOf(line, text);
            ASSERT_GE(e.last, e.first);
            EXPECT_NEAR(e.left, 0, kTolerance) << "a justified line starts at the column's left";
            if (e.endsParagraph) {
                EXPECT_LT(e.right, c.column - 1) << "the last line keeps its natural width";
                for (int32_t i = e.first; i <= e.last; ++i)
                    EXPECT_NEAR(line.chars.at(i).advance, natural.at(i), kTolerance) << "character " << i;
                continue;
            }
            EXPECT_NEAR(e.right, c.column, kTolerance) << "a justified line ends at the column's right edge";
            ++spread;
            // The first space's ratio and the first letter's gap stand for the line's.
            double ratio = 0, gap = 0;
            for (int32_t i = e.last - 1; i >= e.first; --i) {
                const double advance = line.chars.at(i).advance, plain = natural.at(i);
                if (text[size_t(i)] == u' ')
                    ratio = advance / plain;
                else
                    gap = advance - plain;
            }
            EXPECT_NEAR(line.chars.at(e.last).advance, natural.at(e.last), kTolerance) << "nothing after the last letter";
            if (!c.letters) {
                EXPECT_NE(ratio, 1) << "the word spaces take the slack";
                for (int32_t i = e.first; i < e.last; ++i) {
                    const double advance = line.chars.at(i).advance, plain = natural.at(i);
                    if (text[size_t(i)] == u' ') {
                        EXPECT_NEAR(advance / plain, ratio, 1e-4) << "every word space alike, character " << i;
                    } else {
                        EXPECT_NEAR(advance, plain, kTolerance) << "letters keep their advances, character " << i;
                    }
                }
                continue;
            }
            EXPECT_GE(gap, -0.02 * kEm - kTolerance) << "letters within the paragraph's letter spacing";
            EXPECT_LE(gap, 0.1 * kEm + kTolerance);
            const bool within = gap > -0.02 * kEm + kTolerance && gap < 0.1 * kEm - kTolerance;
            lettersWithinRange += within;
            for (int32_t i = e.first; i < e.last; ++i) {
                const double advance = line.chars.at(i).advance, plain = natural.at(i);
                if (text[size_t(i)] != u' ' || within) {
                    EXPECT_NEAR(advance - plain, gap, kTolerance) << "every gap alike (word spaces as wide as they "
                                                                     "were), character " << i;
                }
            }
        }
        EXPECT_GT(spread, 3);
        if (c.letters) {
            EXPECT_GT(lettersWithinRange, 3);
        }
    }
}

// The alignments reach the composed lines: a centred or right-aligned
// paragraph's lines (its last among them), the last line of a justified
// paragraph by its last-line alignment, and a justified line holding one
// word by the single-word alignment (3 spreads its letters to the edge).
TEST_F(JustifiedLines, AlignmentsPlaceLastLinesAndLinesOfOneWord)
{
    enum Where { kLeft, kCentre, kRight, kBoth };
    struct Case {
        const char* what;
        const char16_t* text;
        double column;
        std::vector<Setting> settings;
        Where lines;    // every line but the last
        Where lastLine;
    };
    const Case kCases[] = {
        {"centred", kText, 200, {{kBodyAlignment, 1}, {kLastLineAlignment, 0}}, kCentre, kCentre},
        {"right aligned", kText, 200, {{kBodyAlignment, 2}}, kRight, kRight},
        {"justified, last line centred", kText, 200, {{kBodyAlignment, 3}, {kLastLineAlignment, 1}}, kBoth, kCentre},
        {"justified, last line right", kText, 200, {{kBodyAlignment, 3}, {kLastLineAlignment, 2}}, kBoth, kRight},
        {"justified, every line", kText, 200, {{kBodyAlignment, 3}, {kLastLineAlignment, 3}}, kBoth, kBoth},
        {"one word a line, left", kLongWords, 180, {{kBodyAlignment, 3}, {kSingleWordAlignment, 0}}, kLeft, kLeft},
        {"one word a line, centred", kLongWords, 180, {{kBodyAlignment, 3}, {kSingleWordAlignment, 1}}, kCentre, kLeft},
        {"one word a line, right", kLongWords, 180, {{kBodyAlignment, 3}, {kSingleWordAlignment, 2}}, kRight, kLeft},
        {"one word a line, spread", kLongWords, 180, {{kBodyAlignment, 3}, {kSingleWordAlignment, 3}}, kBoth, kLeft},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        const std::u16string text(c.text);
        const std::vector<Line> lines = Compose(text, c.column, c.settings);
        ASSERT_GT(lines.size(), 2u);
        int32_t moved = 0; // lines standing in from the left (an overfull line shrinks into the column)
        for (size_t n = 0; n < lines.size(); ++n) {
            SCOPED_TRACE(testing::Message() << "line " << n);
            if (lines[n].start >= int32_t(text.size()))
                continue; // the story's own end
            const Edges e = EdgesOf(lines[n], text);
            ASSERT_GE(e.last, e.first);
            if (text == kLongWords && !e.endsParagraph) {
                EXPECT_FALSE(e.hasWordSpace) << "one word a line";
            }
            Where where = e.endsParagraph ? c.lastLine : c.lines;
            // A line to justify that holds no word space takes the
            // single-word alignment (the text defaults': left).
            if (where == kBoth && !e.hasWordSpace && text != kLongWords)
                where = kLeft;
            const double slack = c.column - (e.right - e.left);
            switch (where) {
            case kLeft:
                EXPECT_NEAR(e.left, 0, kTolerance);
                EXPECT_GT(slack, 1);
                break;
            case kCentre:
                EXPECT_NEAR(e.left, c.column - e.right, kTolerance) << "as far from either edge";
                moved += e.left > 1;
                break;
            case kRight:
                EXPECT_NEAR(e.right, c.column, kTolerance);
                moved += e.left > 1;
                break;
            case kBoth:
                EXPECT_NEAR(e.left, 0, kTolerance);
                EXPECT_NEAR(e.right, c.column, kTolerance);
                break;
            }
        }
        if (c.lines == kCentre || c.lines == kRight || c.lastLine == kCentre || c.lastLine == kRight) {
            EXPECT_GT(moved, 0);
        }
    }
}

// The indents move the composed lines: each line starts at the left
// indent (the first line of a paragraph further by the first-line indent,
// or less by a negative one) and a justified line ends at the right indent.
TEST_F(JustifiedLines, IndentsPlaceTheLinesInsideTheColumn)
{
    const std::u16string text(kText);
    constexpr double kColumn = 300;
    struct Case {
        const char* what;
        double left, firstLine, right;
        int32_t alignment;
    };
    const Case kCases[] = {
        {"justified", 20, 15, 10, 3},
        {"justified, a hanging first line", 24, -12, 0, 3},
        {"ragged", 20, 15, 10, 0},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        const std::vector<Line> lines =
            Compose(text, kColumn,
                    {{kBodyAlignment, double(c.alignment)}, {kLeftIndent, c.left}, {kFirstLineIndent, c.firstLine},
                     {kRightIndent, c.right}});
        ASSERT_GT(lines.size(), 5u);
        bool paragraphStart = true;
        for (size_t n = 0; n < lines.size(); ++n) {
            SCOPED_TRACE(testing::Message() << "line " << n);
            if (lines[n].start >= int32_t(text.size()))
                continue; // the story's own end
            const Edges e = EdgesOf(lines[n], text);
            ASSERT_GE(e.last, e.first);
            EXPECT_NEAR(e.left, c.left + (paragraphStart ? c.firstLine : 0), kTolerance);
            if (c.alignment == 3 && !e.endsParagraph) {
                EXPECT_NEAR(e.right, kColumn - c.right, kTolerance) << "to the right indent";
            } else {
                EXPECT_LE(e.right, kColumn - c.right + kTolerance);
            }
            paragraphStart = e.endsParagraph;
        }
    }
}

// Tabs advance to the paragraph's stops: a left stop puts the text after
// it at the stop, a right stop ends it there, a stop on a character puts
// that character there; past the paragraph's stops a tab goes to the next
// default stop (every 36 points), and with a left indent the stops still
// count from the frame's edge.
TEST_F(JustifiedLines, TabsAdvanceToTheParagraphsStops)
{
    TabStopTable table;
    for (const auto& [position, alignment] : {std::pair{100.0, 0}, {250.0, 2}, {180.0, 3}}) {
        TabStop stop;
        stop.position = position;
        stop.alignment = alignment;
        stop.alignChar = u'.';
        table.Insert(stop);
    }
    const std::u16string text = u"Item\tPrice\t12.5\tTotal 125\r"
                                u"x\ty\r"
                                u"1\t2\t3\t4\t5\r";
    for (const double left : {0.0, 20.0}) {
        SCOPED_TRACE(testing::Message() << "left indent " << left);
        const std::vector<Line> lines = Compose(text, 400, {{kBodyAlignment, 0}, {kLeftIndent, left}}, &table);
        ASSERT_GE(lines.size(), 3u);
        EXPECT_EQ(lines[0].start + lines[0].span, int32_t(text.find(u'x'))) << "one line a paragraph";
        const auto at = [&](size_t line, size_t i) { return lines[line].chars.at(int32_t(i)).x; };
        const auto end = [&](size_t line, size_t i) { return at(line, i) + lines[line].chars.at(int32_t(i)).advance; };
        EXPECT_NEAR(at(0, 0), left, kTolerance);
        EXPECT_NEAR(at(0, text.find(u'P')), 100, kTolerance) << "a left stop";
        EXPECT_NEAR(at(0, text.find(u'.')), 180, kTolerance) << "on the decimal point";
        EXPECT_NEAR(end(0, text.find(u'5', text.find(u"125"))), 250, kTolerance) << "a right stop";
        EXPECT_NEAR(at(1, text.find(u'y')), 100, kTolerance) << "every paragraph's stops";
        const size_t digits = text.find(u'1', text.find(u'y'));
        EXPECT_NEAR(end(2, digits + 4), 180, kTolerance) << "no decimal point: the last digit at the stop";
        EXPECT_NEAR(end(2, digits + 6), 250, kTolerance);
        EXPECT_NEAR(at(2, digits + 8), 252, kTolerance) << "past the paragraph's stops, the next default stop";
    }
}

// A tab on a character in a later paragraph: the line's price reads that
// paragraph's own characters (read from the story's start, the heading's
// letters hold no decimal point, and the priced line would be wider than
// the line set): a line that just fits its column stays one line.
TEST_F(JustifiedLines, ATabOnACharacterInALaterParagraphIsPricedByItsOwnText)
{
    TabStopTable table;
    TabStop stop;
    stop.position = 180;
    stop.alignment = 3;
    stop.alignChar = u'.';
    table.Insert(stop);
    const std::u16string item = u"Qty\t3.25 units of sand";
    const std::vector<Line> alone = Compose(item + u"\r", 400, {{kBodyAlignment, 0}}, &table);
    ASSERT_FALSE(alone.empty());
    const int32_t last = int32_t(item.size()) - 1;
    const double right = alone[0].chars.at(last).x + alone[0].chars.at(last).advance;
    EXPECT_NEAR(alone[0].chars.at(int32_t(item.find(u'.'))).x, 180, kTolerance);
    const std::u16string heading = u"Heading in letters only with neither figures nor points in it at all\r";
    const std::vector<Line> lines = Compose(heading + item + u"\r", right + 2, {{kBodyAlignment, 0}}, &table);
    const auto line = std::find_if(lines.begin(), lines.end(),
                                   [&](const Line& l) { return l.start == int32_t(heading.size()); });
    ASSERT_NE(line, lines.end());
    EXPECT_EQ(line->span, int32_t(item.size()) + 1) << "the item on one line";
    EXPECT_NEAR(line->chars.at(int32_t(heading.size() + item.find(u'.'))).x, 180, kTolerance);
}

} // namespace
} // namespace linwright::test

namespace linwright::test {
namespace {

// Horizontally scaled text is set and drawn at its scale: each character
// takes the advance it has unscaled times the scale, and the glyphs the
// host draws from the composed line are as narrow as those advances.
TEST_F(JustifiedLines, HorizontallyScaledTextIsSetAndDrawnAtItsScale)
{
    const std::u16string text(u"mmmm mmmm mmmm\r");
    const std::vector<Line> plain = Compose(text, 400, {{kBodyAlignment, 0}});
    const int32_t plainInk = InkedRight();
    const std::vector<Line> scaled = Compose(text, 400, {{kBodyAlignment, 0}, {kXScale, 0.5}});
    const int32_t scaledInk = InkedRight();
    ASSERT_FALSE(plain.empty());
    ASSERT_FALSE(scaled.empty());
    ASSERT_EQ(scaled[0].span, plain[0].span);
    for (const auto& [i, p] : plain[0].chars) {
        if (size_t(i) >= text.size() || IsTrailing(text[size_t(i)]))
            continue;
        ASSERT_TRUE(scaled[0].chars.count(i)) << "character " << i;
        EXPECT_NEAR(scaled[0].chars.at(i).advance, p.advance / 2, kTolerance) << "character " << i;
    }
    ASSERT_GT(plainInk, 100);
    EXPECT_NEAR(scaledInk, plainInk / 2.0, 3) << "the glyphs are drawn at half their width";
    const Edges e = EdgesOf(scaled[0], text);
    EXPECT_NEAR(scaledInk, e.right, 3) << "the ink ends where the last character's advance does";
}

// The tracking after a line's last visible character does not count at
// the line's end: a line fits when only that tracking overflows the
// column, and a justified line's last character ends at the column's
// right edge with its tracking past it.
TEST_F(JustifiedLines, TrackingAfterALinesLastCharacterStandsPastItsEnd)
{
    constexpr double kTrack = 200.0 / 1000 * 12; // 200 thousandths of the 12-point em
    {
        SCOPED_TRACE("breaks");
        // One paragraph that is one line when "abcd efgh" fits: the
        // paragraph's composition weighs no other line against it.
        const std::u16string text(u"abcd efgh\r");
        const std::vector<Line> wide = Compose(text, 400, {{kBodyAlignment, 0}, {kTracking, 200}});
        ASSERT_FALSE(wide.empty());
        ASSERT_TRUE(wide[0].chars.count(8));
        const double toH = wide[0].chars.at(8).x + wide[0].chars.at(8).advance; // "abcd efgh" with h's tracking
        const std::vector<Line> lines = Compose(text, toH - kTrack / 2, {{kBodyAlignment, 0}, {kTracking, 200}});
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(lines[0].span, 10) << "\"abcd efgh \" fits, only the tracking after its h stands out";
    }
    {
        SCOPED_TRACE("justified");
        const std::u16string text(kText);
        const std::vector<Line> lines = Compose(text, 300, {{kBodyAlignment, 3}, {kTracking, 200}});
        ASSERT_GT(lines.size(), 5u);
        int32_t spread = 0;
        for (size_t n = 0; n < lines.size(); ++n) {
            SCOPED_TRACE(testing::Message() << "line " << n);
            if (lines[n].start >= int32_t(text.size()))
                continue;
            const Edges e = EdgesOf(lines[n], text);
            if (e.endsParagraph || e.last < e.first)
                continue;
            EXPECT_NEAR(e.right - kTrack, 300, kTolerance) << "the last character ends at the right edge";
            ++spread;
        }
        EXPECT_GT(spread, 3);
    }
}

} // namespace
} // namespace linwright::test
