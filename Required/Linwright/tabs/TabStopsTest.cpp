// Tab stops: the stop lookup with the left indent and the default stops,
// the width of a tab, the shift of set glyphs (16.16) after each tab, and
// the paragraph strategy's tab advance inside the context's line width.
#include "Required/Linwright/tabs/TabStops.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace linwright::test {
namespace {

// Checks the tab code from the single lookup up to a whole composed line, with glyphs 5 points
// wide so that expected values can be worked out by hand. StopAt and TabWidth run through tables
// of cases; ApplyTabs runs on lines built by Line and read back with StartOf and EndOf. The last
// test hands TextSegments to a ComposerContext as break source and to ParagraphTabAdvance as
// character source, then compares LineWidth with the tab resolved. Stop tables and texts sit in
// named locals because TabStops and TabLine only refer to them.
TabStop Stop(double position, int32_t alignment = kTabLeft, char16_t c = u'.')
{
    TabStop s;
    s.position = position;
    s.alignment = alignment;
    s.alignChar = c;
    return s;
}

TabStopTable Table(std::initializer_list<TabStop> stops)
{
    TabStopTable t;
    for (const TabStop& s : stops)
        t.Insert(s);
    return t;
}

TEST(TabStops, StopLookupWithTheIndentAndDefaults)
{
    const TabStopTable far = Table({Stop(50, kTabRight)});
    const TabStopTable near = Table({Stop(10, kTabCentre)});
    struct Case {
        const char* name;
        const TabStopTable* table;
        double indent, x, offset;
        double position;
        int32_t alignment;
        bool real;
    };
    // The rows sit on the borders of the rules: a pen exactly on the stop at 50 goes on to the
    // default at 72, and offset 30 turns the stop at 50 into 20.
    const Case cases[] = {
        {"the indent before a far stop", &far, 20, 5, 0, 20, kTabLeft, false},
        {"a real stop before the indent wins", &near, 20, 5, 0, 10, kTabCentre, true},
        {"past the indent: the real stop", &far, 20, 25, 0, 50, kTabRight, true},
        {"at a stop: the next one", &far, 0, 50, 0, 72, kTabLeft, false},
        {"no stops: every 36", nullptr, 0, 40, 0, 72, kTabLeft, false},
        {"relative to the offset", &far, 0, 10, 30, 20, kTabRight, true},
        {"no indent rule without an indent", &far, 0, 5, 0, 50, kTabRight, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const FoundStop f = TabStops(c.table, c.indent).StopAt(c.x, c.offset);
        EXPECT_DOUBLE_EQ(f.stop.position, c.position);
        EXPECT_EQ(f.stop.alignment, c.alignment);
        EXPECT_EQ(f.real, c.real);
        // A default stop and the indent both start from a fresh TabStop, so no leader of a
        // passed-over stop may show up here.
        if (!c.real) {
            EXPECT_TRUE(f.stop.leader.empty());
        }
    }
}

TEST(TabStops, WidthIsNeverNegative)
{
    // Centred text of 30 needs 15 before the stop: from 10 that leaves 25, from 40 there is only
    // room for 10 and the result is 0. A pen at 60, already past the stop, gives 0 too.
    struct Case {
        double x, p;
        int32_t a;
        double w, expected;
    } const cases[] = {
        {10, 50, kTabLeft, 30, 40},  {10, 50, kTabRight, 30, 10}, {10, 50, kTabCentre, 30, 25},
        {40, 50, kTabRight, 30, 0},  // wider than the room: 0
        {40, 50, kTabCentre, 30, 0}, {60, 50, kTabLeft, 0, 0}, {10, 50, kTabRight, 0, 40},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x);
        EXPECT_DOUBLE_EQ(TabWidth(c.x, c.p, c.a, c.w), c.expected);
    }
}

// Every glyph 5 points wide.
TabLine Line(const std::u16string& text, double rightEdge)
{
    TabLine line;
    // A view, not a copy: the caller's string must outlive the line, so don't pass a temporary.
    line.chars = text;
    // Runs to size() inclusive for the line's end; without that extra entry ApplyTabs returns
    // early and moves nothing.
    for (size_t i = 0; i <= text.size(); ++i)
        line.positions.push_back(int32_t(i) * 5 * 65536);
    line.rightEdge = rightEdge;
    return line;
}
// The end of glyph i is the start of the next entry, which exists for the last glyph as well.
double EndOf(const TabLine& line, size_t i) { return double(line.positions[i + 1]) / 65536; }
double StartOf(const TabLine& line, size_t i) { return double(line.positions[i]) / 65536; }

TEST(TabStops, SetGlyphsMoveAfterEachTab)
{
    {
        SCOPED_TRACE("Total 125 on a decimal stop aligns on the 5");
        const std::u16string text = u"A\tTotal 125";
        TabLine line = Line(text, 300);
        const TabStopTable stops = Table({Stop(100, kTabOnCharacter, u'.')});
        ApplyTabs(line, TabStops(&stops, 0));
        // The text holds no point, so the last digit is aligned: the pen is at 10, the text is 45
        // wide, the tab adds 45 and the 5 ends at 100.
        EXPECT_DOUBLE_EQ(EndOf(line, text.size() - 1), 100);
    }
    {
        SCOPED_TRACE("a decimal point found");
        const std::u16string text = u"\t12.50";
        TabLine line = Line(text, 300);
        const TabStopTable stops = Table({Stop(100, kTabOnCharacter, u'.')});
        ApplyTabs(line, TabStops(&stops, 0));
        // Glyph 3 is the point. "12" takes 10 and the pen is at 5, so the tab adds 85 and the
        // point moves from 15 to 100.
        EXPECT_DOUBLE_EQ(StartOf(line, 3), 100);
    }
    {
        SCOPED_TRACE("a stop past the edge is a right stop at the edge");
        const std::u16string text = u"\tabc  ";
        TabLine line = Line(text, 150);
        // A left stop at 200 with the edge at 150: "abc" is 15 wide and ends at 150, while the two
        // blanks run on past the edge.
        const TabStopTable stops = Table({Stop(200)});
        ApplyTabs(line, TabStops(&stops, 0));
        EXPECT_DOUBLE_EQ(EndOf(line, 3), 150); // trailing blanks left out
    }
    {
        SCOPED_TRACE("a right-indent tab sets its text against the edge");
        // The hex escape ends at y because y is no hex digit; a letter from a to f there would be
        // read as part of the character code.
        const std::u16string text = u"x\x08yz";
        TabLine line = Line(text, 120);
        ApplyTabs(line, TabStops(nullptr, 0));
        EXPECT_DOUBLE_EQ(EndOf(line, 3), 120);
    }
    {
        SCOPED_TRACE("two tabs: the second from where the first left the text");
        const std::u16string text = u"a\tb\tc";
        TabLine line = Line(text, 300);
        const TabStopTable stops = Table({Stop(50), Stop(90, kTabCentre)});
        const std::vector<double> widths = ApplyTabs(line, TabStops(&stops, 0));
        EXPECT_DOUBLE_EQ(StartOf(line, 2), 50);
        // The second tab starts from 60, the first one's shift of 40 included, and adds 27.5, so
        // "c" starts at 87.5.
        EXPECT_DOUBLE_EQ(StartOf(line, 4) + 2.5, 90); // "c" centred on 90
        ASSERT_EQ(widths.size(), 2u);
        EXPECT_DOUBLE_EQ(widths[0], 40);
        for (double w : widths)
            EXPECT_GE(w, 0);
    }
    {
        SCOPED_TRACE("a right stop too close gives 0, never less");
        const std::u16string text = u"abcdefgh\tijklmnop";
        TabLine line = Line(text, 300);
        const TabStopTable stops = Table({Stop(50, kTabRight)});
        const std::vector<double> widths = ApplyTabs(line, TabStops(&stops, 0));
        ASSERT_EQ(widths.size(), 1u);
        EXPECT_EQ(widths[0], 0);
        // The pen is at 45 and the text needs 40 before the stop at 50, so the first glyph after
        // the tab stays where it was.
        EXPECT_EQ(line.positions[9], 9 * 5 * 65536);
    }
}

struct Segment {
    std::u16string text;
    // The class of the break after the text, so a tab's own segment carries the tab class.
    uint8_t cls = kBreakOrdinary;
};
class TextSegments final : public BreakSource, public TabCharacters {
public:
    std::vector<Segment> segments;
    // Must spell the segments joined together, since CharAt indexes it with the positions
    // NextCandidate counts.
    std::u16string all;
    bool NextCandidate(int32_t position, BreakCandidate* out) override
    {
        int32_t at = 0;
        for (const Segment& s : segments) {
            // Answers only at a segment's start; the text's end, or a position inside a segment,
            // yields no candidate.
            if (at == position) {
                *out = BreakCandidate{};
                out->length = int32_t(s.text.size());
                // Tabs count as 0 wide here, so the tab's whole width comes from the advance
                // source.
                for (char16_t c : s.text)
                    out->width += c == kTabChar || c == kRightIndentTab ? 0 : 5;
                out->cls = s.cls;
                return true;
            }
            at += int32_t(s.text.size());
        }
        return false;
    }
    char16_t CharAt(int32_t position) override { return all[size_t(position)]; }
};

TEST(TabStops, ParagraphStrategyTabAdvance)
{
    struct Case {
        const char* name;
        TabStop stop;
        std::u16string after;
        uint8_t tabClass;
        double width; // the line's width with the tab resolved
    };
    // "ab", a tab, then the text after it; the line may fill 200.
    const Case cases[] = {
        {"left stop", Stop(50), u"cd", kBreakAfterTab, 60},
        {"right stop", Stop(50, kTabRight), u"cd", kBreakAfterTab, 50},
        {"centre stop", Stop(50, kTabCentre), u"cd", kBreakAfterTab, 55},
        {"on a decimal point", Stop(50, kTabOnCharacter), u"1.5", kBreakAfterTab, 60},
        {"Total 125 on the 5", Stop(100, kTabOnCharacter), u"Total 125", kBreakAfterTab, 100},
        {"no digit, no point: left", Stop(100, kTabOnCharacter), u"Total", kBreakAfterTab, 125},
        {"a stop past the edge: left", Stop(300, kTabRight), u"cd", kBreakAfterTab, 310},
        {"right-indent tab at the edge", Stop(50), u"cd", kBreakAfterChar8, 200},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TextSegments text;
        text.segments = {{u"ab"}, {c.tabClass == kBreakAfterChar8 ? u"\x08" : u"\t", c.tabClass}, {c.after}};
        text.all = u"ab" + text.segments[1].text + c.after;
        ComposerContext context;
        context.PrepareParagraph(StoryIdentity{&text, 1}, &text, 0, true, 0, 0);
        // Breaks 1 to 3 follow "ab", the tab and the text. TabAdvance returns 0 for a break the
        // store doesn't hold yet.
        for (int32_t i = 1; i <= 3; ++i)
            ASSERT_TRUE(context.Store().Ensure(i));
        const TabStopTable stops = Table({c.stop});
        ParagraphTabAdvance advance(context.Store(), TabStops(&stops, 0), 0, &text);
        context.SetTabAdvanceSource(&advance);
        LineState* state = LineState::CreateEmpty(0);
        // The tile's width of 200 is the room TabAdvance adds to the indent to find the edge.
        // Without a tile the room is 0 and these stops would all lie past it.
        state->tiles = {LineTile{200, 0, 0}};
        LineStateRef hold(state);
        EXPECT_DOUBLE_EQ(context.LineWidth(0, 3, 0, state, false, false), c.width);
        // Adding the tabs moves W of the breaks after it.
        const double before = context.Store().Records()[3].width;
        context.LineWidth(0, 3, 0, state, false, true);
        EXPECT_DOUBLE_EQ(context.Store().Records()[3].width - before, c.width - before); // the tab's advance
    }
}

} // namespace
} // namespace linwright::test
