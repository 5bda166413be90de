// The line-fitting strategies through the driver: the paragraph strategy's
// breaks and price against a total-fit reference (every pair of records
// priced by the same line cost), the indent marker composed again from the
// line before, the single-line strategy's settling and backing off, its
// hyphen-history seeds, and the mode rule.
#include "Required/Linwright/strategies/LineFitting.h"
#include "Required/Linwright/strategies/testing/FitFixtures.h"
#include "Required/Linwright/strategies/testing/TexBreaks.h"

#include "Required/Linwright/composer/ComposerContext.h"

#include "Platform/Win32/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

namespace linwright::test {
namespace {

using testing::CollectedLines;
using testing::FixedColumn;
using testing::ParagraphLooks;
using testing::ScriptedLines;
using testing::WordParagraph;

const char16_t kLicence[] =
    u"Permission is hereby granted, free of charge, to any person ob|tain|ing a copy of this soft|ware and "
    u"as|so|ci|ated doc|u|men|ta|tion files, to deal in the soft|ware with|out re|stric|tion, in|clud|ing "
    u"with|out lim|i|ta|tion the rights to use, copy, mod|i|fy, merge, pub|lish, dis|trib|ute, sub|li|cense, "
    u"and/or sell copies of the soft|ware, and to per|mit per|sons to whom the soft|ware is fur|nished to do "
    u"so, sub|ject to the fol|low|ing con|di|tions: the above copy|right no|tice and this per|mis|sion "
    u"no|tice shall be in|clud|ed in all copies or sub|stan|tial por|tions of the soft|ware.";

// One composition: a context over a fixed column, the paragraph's looks
// and cost settings.
struct Composition {
    explicit Composition(double measure, int32_t alignment) : column(measure), placer(&column, LineParagraph{})
    {
        looks.alignment = alignment;
        context.BeginParagraph(&looks, nullptr, nullptr, 0, 0);
        context.SetLinePlacer(&placer);
        LineCostSettings& s = context.CostSettings();
        s.wordStretch = 1.0;
        s.wordShrink = 0.25;
        s.hyphenationZone = 18;
        s.hyphenationWeight = 1;
        s.lastWordWeight = 1;
        s.maxConsecutiveHyphens = 2;
        s.minHyphenDistance = 2;
    }
    ~Composition() { context.EndParagraph(); }
    FixedColumn column;
    LinePlacer placer;
    ParagraphLooks looks;
    ComposerContext context;
};

struct Fitted {
    std::vector<int32_t> ends; // positions of the chosen breaks
    double price = 0;
};

// The reference: for each record the cheapest of every earlier start.
Fitted TotalFit(Composition& c, WordParagraph& paragraph)
{
    ComposerContext& ctx = c.context;
    ctx.PrepareParagraph(StoryIdentity{&paragraph, 1}, &paragraph, 0, true, 0, 0);
    BreakRecordStore& store = ctx.Store();
    int32_t n = 0;
    while (store.Ensure(n + 1)) {
        ++n;
        if (store.Records()[size_t(n)].cls & kBreakParagraphEnd)
            break;
    }
    auto& r = store.MutableRecords();
    for (int32_t b = 1; b <= n; ++b) {
        int32_t best = 0;
        double bestPrice = kImpossiblePrice * 10;
        for (int32_t a = 0; a < b; ++a) {
            int32_t cls = 0;
            const double p = ctx.LineCost(a, b, &cls);
            if (p < bestPrice) {
                bestPrice = p;
                best = a;
            }
        }
        ctx.ForgetCachedPrices(); // b keeps the chosen line's state
        int32_t cls = 0;
        r[size_t(b)].price = ctx.LineCost(best, b, &cls);
        r[size_t(b)].fitClass = uint8_t(cls);
        r[size_t(b)].predecessor = int16_t(best);
        r[size_t(b)].hyphenHistory =
            uint8_t((r[size_t(best)].hyphenHistory << 1) | ((r[size_t(b)].cls & kBreakHyphen) ? 1 : 0));
    }
    Fitted out;
    out.price = r[size_t(n)].price;
    for (int32_t b = n; b > 0; b = r[size_t(b)].predecessor)
        out.ends.insert(out.ends.begin(), r[size_t(b)].position);
    ctx.FinishParagraph();
    return out;
}

Fitted ByStrategy(Composition& c, WordParagraph& paragraph, CollectedLines* lines = nullptr)
{
    ParagraphStrategy strategy;
    strategy.Init(0, int32_t(paragraph.text.size()), nullptr, 0, 0, true);
    DriverRun run;
    run.story = StoryIdentity{&paragraph, 2};
    run.source = &paragraph;
    CollectedLines own;
    run.sink = lines ? lines : &own;
    const int32_t last = RunDriver(c.context, strategy, run);
    Fitted out;
    const auto& r = c.context.Store().Records();
    out.price = r[size_t(last)].price;
    int32_t at = 0;
    for (int32_t length : run.sink == &own ? own.lengths : lines->lengths)
        out.ends.push_back(at += length);
    return out;
}

std::u16string Plain(const char16_t* marked)
{
    std::u16string s;
    for (const char16_t* p = marked; *p; ++p)
        if (*p != u'|')
            s.push_back(*p);
    return s;
}

// The window and the early stop find the reference's breaks and price, at
// three measures, justified and ragged, with hyphenation points and without.
TEST(ParagraphStrategy, BreaksAndPriceEqualTheTotalFitReference)
{
    struct Case {
        double measure;
        int32_t alignment;
        bool hyphenated;
    };
    const Case cases[] = {
        {150, 3, true}, {220, 3, true}, {330, 3, true}, {150, 0, true},
        {220, 0, true}, {330, 0, true}, {220, 3, false}, {330, 0, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(::testing::Message() << "measure " << k.measure << " alignment " << k.alignment
                                          << (k.hyphenated ? " hyphenated" : ""));
        WordParagraph paragraph(k.hyphenated ? std::u16string(kLicence) : Plain(kLicence));
        Composition reference(k.measure, k.alignment);
        const Fitted expected = TotalFit(reference, paragraph);
        Composition composed(k.measure, k.alignment);
        const Fitted got = ByStrategy(composed, paragraph);
        EXPECT_EQ(got.ends, expected.ends);
        EXPECT_NEAR(got.price, expected.price, 1e-6 * std::max(1.0, expected.price));
        ASSERT_FALSE(got.ends.empty());
        EXPECT_EQ(got.ends.back(), int32_t(paragraph.text.size()));
        EXPECT_GT(got.ends.size(), 3u);
    }
}

// The price of a given chain of breaks (positions) by the same line cost.
double PathPrice(Composition& c, WordParagraph& paragraph, const std::vector<int32_t>& ends)
{
    ComposerContext& ctx = c.context;
    ctx.PrepareParagraph(StoryIdentity{&paragraph, 7}, &paragraph, 0, true, 0, 0);
    BreakRecordStore& store = ctx.Store();
    auto& r = store.MutableRecords();
    int32_t a = 0;
    double price = kImpossiblePrice;
    for (int32_t end : ends) {
        int32_t b = a;
        while (r[size_t(b)].position < end && store.Ensure(b + 1))
            ++b;
        if (r[size_t(b)].position != end)
            return kImpossiblePrice; // not a break of ours
        ctx.ForgetCachedPrices();
        int32_t cls = 0;
        price = ctx.LineCost(a, b, &cls);
        r[size_t(b)].price = price;
        r[size_t(b)].fitClass = uint8_t(cls);
        r[size_t(b)].hyphenHistory =
            uint8_t((r[size_t(a)].hyphenHistory << 1) | ((r[size_t(b)].cls & kBreakHyphen) ? 1 : 0));
        a = b;
    }
    ctx.FinishParagraph();
    return price;
}

// TeX breaking the same paragraphs (boxes, glue, discretionaries) is an
// independent good answer: priced by our line cost, its breaks never cost
// less than the strategy's.
TEST(ParagraphStrategy, NoCheaperThanTexsBreaksByTheSameLineCost)
{
    win32::TempFolder folder;
    for (const double measure : {150.0, 220.0, 330.0}) {
        for (const bool hyphenated : {true, false}) {
            SCOPED_TRACE(::testing::Message() << "measure " << measure << (hyphenated ? " hyphenated" : ""));
            WordParagraph paragraph(hyphenated ? std::u16string(kLicence) : Plain(kLicence));
            testing::TexSettings t;
            t.measure = measure;
            const std::vector<int32_t> tex = testing::TexBreaks(folder.Path(), paragraph, t);
            if (tex.empty())
                GTEST_SKIP() << "tex -ini (texlive-binaries) is not installed";
            ASSERT_EQ(tex.back(), int32_t(paragraph.text.size()));
            Composition ours(measure, 3);
            const Fitted got = ByStrategy(ours, paragraph);
            Composition priced(measure, 3);
            const double texPrice = PathPrice(priced, paragraph, tex);
            EXPECT_LE(got.price, texPrice * (1 + 1e-9));
            // The two models differ (squares of the slack here, cubes of the
            // ratio there) but not by much in the lines they take.
            EXPECT_LE(std::abs(int(got.ends.size()) - int(tex.size())), 1);
        }
    }
}

// Every decent line: the chain after the trace-back runs from record 0 to
// the paragraph's end, one link per line, each line ending where the next
// begins.
TEST(ParagraphStrategy, DecentLinesFormOneChainFromTheStart)
{
    WordParagraph paragraph(u"aaaa bbbb cccc dddd eeee ffff gggg hhhh iiii");
    Composition c(200, 0);
    CollectedLines lines;
    const Fitted got = ByStrategy(c, paragraph, &lines);
    const auto& r = c.context.Store().Records();
    int32_t links = 0;
    for (int32_t at = c.context.Store().Head(), from = 0; at > 0 && links < 100; from = at, at = r[size_t(at)].predecessor) {
        EXPECT_GT(at, from);
        ++links;
    }
    EXPECT_EQ(size_t(links), lines.lengths.size());
    EXPECT_EQ(got.ends.back(), int32_t(paragraph.text.size()));
}

// A forced line break ends the driver run: the lines up to it, no further.
TEST(ParagraphStrategy, AForcedLineBreakEndsTheRun)
{
    WordParagraph paragraph(u"one two three four\nfive six seven");
    Composition c(300, 0);
    const Fitted got = ByStrategy(c, paragraph);
    ASSERT_EQ(got.ends.size(), 1u);
    EXPECT_EQ(got.ends[0], 19);
}

// The best start of a candidate that is the candidate itself is recorded as
// the record before it.
TEST(ParagraphStrategy, ACandidateBestStartedAtItselfTakesTheRecordBefore)
{
    WordParagraph paragraph(u"aaaa bbbb");
    Composition c(300, 0);
    ParagraphStrategy strategy;
    strategy.Init(0, int32_t(paragraph.text.size()), nullptr, 0, 0, true);
    c.context.PrepareParagraph(StoryIdentity{&paragraph, 3}, &paragraph, 0, true, 0, 0);
    ASSERT_TRUE(strategy.Start(c.context, 1, true));
    ASSERT_TRUE(c.context.Store().Ensure(1));
    int32_t index = 1;
    EXPECT_TRUE(strategy.NextBreak(&index, c.context));
    EXPECT_EQ(c.context.Store().Records()[1].predecessor, 0);
    c.context.FinishParagraph();
}

// A strategy that records the candidates the driver hands it.
class Recording final : public LineFittingStrategy {
public:
    explicit Recording(LineFittingStrategy& inner) : m_inner(inner) {}
    void Init(int32_t s, int32_t l, HeldLines* lines, int32_t key, int32_t start, bool at) override
    {
        m_inner.Init(s, l, lines, key, start, at);
    }
    bool Start(ComposerContext& c, int32_t i, bool at) override { return m_inner.Start(c, i, at); }
    bool NextBreak(int32_t* index, ComposerContext& c) override
    {
        asked.push_back(*index);
        const int32_t was = *index;
        const bool more = m_inner.NextBreak(index, c);
        if (*index < was)
            movedBackTo.push_back(*index);
        if (c.Store().HighWater() > highWater)
            highWater = c.Store().HighWater();
        return more;
    }
    std::vector<int32_t> asked, movedBackTo;
    int32_t highWater = 0;

private:
    LineFittingStrategy& m_inner;
};

// An indent marker on the third line: the strategy goes back to the best end
// of the second line and composes from there once; on its second arrival
// at the marker the indent it sets is the width from the line start chosen
// then.
TEST(ParagraphStrategy, AnIndentMarkerOnTheThirdLineComposesAgainOnce)
{
    // Ragged at 100, four words a line; the marker follows "mmmm" on the
    // third.
    WordParagraph paragraph(u"aaaa bbbb cccc dddd eeee ffff gggg hhhh iiii mmmm\7nnnnnnnnnnnnnn oooo pppp qqqq rrrr "
                            u"ssss tttt uuuu");
    Composition c(100, 0);
    ParagraphStrategy inner;
    Recording strategy(inner);
    strategy.Init(0, int32_t(paragraph.text.size()), nullptr, 0, 0, true);
    DriverRun run;
    run.story = StoryIdentity{&paragraph, 4};
    run.source = &paragraph;
    CollectedLines lines;
    run.sink = &lines;
    RunDriver(c.context, strategy, run);
    const auto& r = c.context.Store().Records();

    const int32_t marker = inner.LastMarker();
    ASSERT_GT(marker, 0);
    EXPECT_EQ(r[size_t(marker)].position, int32_t(paragraph.text.find(u'\7')) + 1);
    int32_t arrivals = 0;
    for (int32_t i : strategy.asked)
        arrivals += i == marker ? 1 : 0;
    EXPECT_EQ(arrivals, 2) << "composed again from the line before once";
    EXPECT_GE(strategy.highWater, marker) << "the furthest record reached is kept";
    ASSERT_EQ(strategy.movedBackTo.size(), 1u);
    ASSERT_GE(lines.lengths.size(), 3u);
    EXPECT_EQ(r[size_t(strategy.movedBackTo[0])].position, lines.lengths[0] + lines.lengths[1])
        << "back to the end of the second line";

    // The indent: the text from the start chosen on the second arrival to
    // the marker (its blank-free width), nothing before it.
    const int32_t from = r[size_t(marker)].predecessor;
    ASSERT_GE(from, strategy.movedBackTo[0]);
    double width = 0;
    for (int32_t i = r[size_t(from)].position; i < r[size_t(marker)].position; ++i)
        width += WordParagraph::WidthOf(paragraph.text[size_t(i)]);
    EXPECT_NEAR(r[size_t(marker)].line->startOffset, width, 1e-9);
}

// ---- the single-line strategy ----

struct SingleRun {
    int32_t last = 0;
    std::vector<int32_t> lengths;
    size_t records = 0;
};

SingleRun ComposeOneLine(Composition& c, WordParagraph& paragraph, SingleLineStrategy& strategy)
{
    c.context.Store().Reset();
    DriverRun run;
    run.story = StoryIdentity{&paragraph, 5};
    run.source = &paragraph;
    CollectedLines lines;
    run.sink = &lines;
    SingleRun out;
    out.last = RunDriver(c.context, strategy, run);
    out.lengths = lines.lengths;
    out.records = c.context.Store().Records().size();
    return out;
}

TEST(SingleLineStrategy, SettlesOneLineBackingOffToTheBestBreak)
{
    struct Case {
        const char* name;
        const char16_t* text;
        double measure;
        int32_t alignment;
        int32_t line; // its characters
    };
    const Case cases[] = {
        // 4 words of 4 and their blanks: 4 x (4 x 5 + 3) = 92 with the end.
        {"fits to the paragraph end in one call", u"aaaa aaaa aaaa aaaa", 200, 0, 19},
        {"backs off to the last word that fits", u"aaaa aaaa aaaa aaaa aaaa aaaa", 60, 0, 10},
        // 23 + 23 + 20 = 66 with the blank dropped: 1 over, within the
        // word spaces' shrink of 1.5.
        {"justified: a line that shrinks into the measure keeps its word", u"aaaa aaaa aaaa aaaa", 65, 3, 15},
        // Up to the hyphen 66 + 10 + 3 = 79 of 83: without it 66 leaves 17,
        // less than the zone of 18.
        {"ragged: the hyphen goes while the shorter line leaves less than the zone", u"aaaa aaaa aaaa aa|aaaa aaaa",
         83, 0, 15},
        {"ragged: at 85 the shorter line leaves the zone: the hyphen stays", u"aaaa aaaa aaaa aa|aaaa aaaa", 85, 0,
         17},
        {"ragged: a line that leaves the zone empty keeps the hyphen", u"aaaa a|aaaaaaaaaaaa", 60, 0, 6},
        {"no earlier break below 9.99e8: the line goes on to the end", u"aaaa|aaaa|aaaa|aaaa", 30, 0, 16},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        WordParagraph paragraph(k.text);
        Composition c(k.measure, k.alignment);
        if (std::u16string(k.text).find(u"aaaa|aaaa|") == 0)
            c.context.CostSettings().maxConsecutiveHyphens = 0; // every hyphenated line infeasible
        SingleLineStrategy strategy;
        strategy.Init(0, int32_t(paragraph.text.size()), nullptr, 0, 0, true);
        const SingleRun got = ComposeOneLine(c, paragraph, strategy);
        ASSERT_EQ(got.lengths.size(), 1u);
        EXPECT_EQ(got.lengths[0], k.line);
        EXPECT_EQ(got.records, size_t(got.last) + 1) << "nothing beyond the settled break";
    }
}

// The records made past the settled break are removed, their line states
// released with them.
TEST(SingleLineStrategy, RecordsBeyondTheSettledBreakGo)
{
    WordParagraph paragraph(u"aaaa aaaa aaaa aaaa aaaa aaaa");
    Composition c(60, 0);
    SingleLineStrategy strategy;
    strategy.Init(0, int32_t(paragraph.text.size()), nullptr, 0, 0, true);
    c.context.Store().Reset();
    c.context.PrepareParagraph(StoryIdentity{&paragraph, 6}, &paragraph, 0, true, 0, 0);
    ASSERT_TRUE(strategy.Start(c.context, 1, true));
    int32_t index = 1;
    for (;; ++index) {
        ASSERT_TRUE(c.context.Store().Ensure(index));
        int32_t n = index;
        if (!strategy.NextBreak(&n, c.context)) {
            index = n;
            break;
        }
    }
    EXPECT_EQ(index, 2);
    ASSERT_EQ(c.context.Store().Records().size(), 3u);
    EXPECT_EQ(c.context.Store().Records()[2].line->References(), 1);
    c.context.FinishParagraph();
}

// A paragraph read from an offset: the source of a composition whose
// origin is a line's start.
class FromOffset final : public BreakSource {
public:
    FromOffset(BreakSource& inner, int32_t offset) : m_inner(inner), m_offset(offset) {}
    bool NextCandidate(int32_t position, BreakCandidate* out) override
    {
        return m_inner.NextCandidate(m_offset + position, out);
    }

private:
    BreakSource& m_inner;
    int32_t m_offset;
};

// Line after line over the records the store keeps: each line starts at
// the record kept at its start and equals the line a fresh store composes
// from there; the records past each settled break stay, so the
// paragraph's candidates are asked for about once, and a second pass over
// the kept records asks for none.
TEST(SingleLineStrategy, LinesFromKeptRecordsEqualLinesComposedAfresh)
{
    for (const double measure : {120.0, 200.0, 320.0}) {
        for (const int32_t alignment : {0, 3}) {
            SCOPED_TRACE(measure);
            SCOPED_TRACE(alignment);
            WordParagraph paragraph(kLicence), again(kLicence); // kept, fresh
            const int32_t length = int32_t(paragraph.text.size());
            Composition kept(measure, alignment), fresh(measure, alignment);
            const StoryIdentity story{&paragraph, 9};
            auto line = [&](Composition& c, BreakSource* source, int32_t start, bool keep) {
                SingleLineStrategy strategy;
                strategy.Init(0, length, nullptr, 0, start, start == 0);
                strategy.KeepRecordsPastBreak(keep);
                DriverRun run;
                run.story = story;
                run.source = source;
                run.startIndex = start;
                run.atParagraphStart = start == 0;
                run.paragraphIndex = keep ? 0 : -1;
                const int32_t s = keep ? c.context.Store().KeptStart(story, 0, start) : 0;
                const int32_t last = RunDriver(c.context, strategy, run);
                const auto& r = c.context.Store().Records();
                return last > std::max(s, 0) ? int32_t(r[size_t(last)].position) - int32_t(r[size_t(std::max(s, 0))].position)
                                             : 0;
            };
            std::vector<int32_t> lines;
            for (int32_t start = 0; start < length;) {
                SCOPED_TRACE(start);
                if (start > 0) {
                    EXPECT_GT(kept.context.Store().KeptStart(story, 0, start), 0) << "the line before ends at a record kept";
                }
                const int32_t n = line(kept, &paragraph, start, true);
                fresh.context.Store().Reset();
                FromOffset from(again, start);
                EXPECT_EQ(n, line(fresh, &from, start, false));
                ASSERT_GT(n, 0);
                lines.push_back(n);
                start += n;
            }
            ASSERT_GT(lines.size(), 3u);
            EXPECT_LE(paragraph.asked, int32_t(kept.context.Store().Records().size()) + int32_t(lines.size()))
                << "each candidate asked for about once";
            paragraph.asked = 0;
            int32_t start = 0;
            for (const int32_t n : lines) {
                EXPECT_EQ(line(kept, &paragraph, start, true), n);
                start += n;
            }
            EXPECT_EQ(paragraph.asked, 0) << "every line read from the kept records";
        }
    }
}

// The hyphen-history seed: the hyphenated lines in a row before the start.
TEST(SingleLineStrategy, HyphenHistorySeedFromTheLinesBefore)
{
    struct Case {
        int32_t hyphenated; // lines in a row before the start that end with a hyphen
        uint8_t seed;
    };
    const Case cases[] = {{0, 0x00}, {1, 0x01}, {3, 0x07}, {8, 0xff}, {9, 0xff}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.hyphenated);
        ScriptedLines lines;
        // Ten lines of 10 characters; the last `hyphenated` end with a hyphen.
        for (int32_t l = 0; l < 10; ++l) {
            HeldLine line;
            line.start = l * 10;
            line.endsWithHyphen = l >= 10 - k.hyphenated;
            line.offset = 7;
            lines.lines[line.start] = line;
        }
        SingleLineStrategy strategy;
        strategy.Init(0, 200, &lines, 0, 100, false);
        EXPECT_EQ(strategy.HyphenSeed(), k.seed);
        EXPECT_DOUBLE_EQ(strategy.StartOffset(), 7);

        WordParagraph paragraph(u"aaaa aaaa");
        Composition c(300, 0);
        ComposeOneLine(c, paragraph, strategy);
        EXPECT_EQ(c.context.Store().Records()[0].hyphenHistory, k.seed);
    }
    // At the paragraph's start nothing is counted.
    ScriptedLines none;
    SingleLineStrategy strategy;
    strategy.Init(0, 200, &none, 0, 0, true);
    EXPECT_EQ(strategy.HyphenSeed(), 0);
}

// Carried entries: a line for another target carries nothing; entries with
// one line left are dropped from the end.
TEST(ParagraphStrategy, CarriedEntriesOfTheLineBefore)
{
    ScriptedLines lines;
    HeldLine before;
    before.start = 0;
    before.ownerKey = 5;
    before.carriedValues = {30, 20, 10};
    before.carriedCounts = {3, 1, 1};
    before.offset = 12;
    lines.lines[0] = before;
    struct Case {
        int32_t key;
        size_t entries;
    };
    for (const Case& k : {Case{5, 1}, Case{6, 0}}) {
        SCOPED_TRACE(k.key);
        ParagraphStrategy strategy;
        strategy.Init(0, 100, &lines, k.key, 40, false);
        EXPECT_EQ(strategy.CarriedCounts().size(), k.entries);
        EXPECT_DOUBLE_EQ(strategy.StartOffset(), 12);
    }
}

// The paragraph's set-up reaches the cost model: alignments, indents and
// hyphenation; the paragraph's hyphens in a row of 0 (no limit) leave every
// run of hyphens priced, never infeasible.
TEST(ComposeDriver, CostSettingsFromTheParagraph)
{
    struct Case {
        int16_t limit;
        int16_t expected;
    };
    for (const Case k : {Case{0, 8}, Case{3, 3}}) {
        SCOPED_TRACE(k.limit);
        ParagraphLooks looks;
        looks.left = 6;
        looks.first = 12;
        looks.hyphenation.limit = k.limit;
        looks.hyphenation.zone = 18;
        looks.hyphenation.after = 2;
        looks.hyphenation.before = 3;
        looks.hyphenation.weight = 5;
        ComposerContext context;
        context.BeginParagraph(&looks, nullptr, nullptr, 0, 0);
        context.LoadCostSettings();
        const LineCostSettings& s = context.CostSettings();
        EXPECT_EQ(s.maxConsecutiveHyphens, k.expected);
        EXPECT_DOUBLE_EQ(s.hyphenationZone, 18);
        EXPECT_EQ(s.minHyphenDistance, 3);
        EXPECT_DOUBLE_EQ(s.hyphenationWeight, 5);
        EXPECT_DOUBLE_EQ(s.leftIndent, 6);
        EXPECT_DOUBLE_EQ(s.firstLineIndent, 12);
        context.EndParagraph();
    }
}

// ---- the mode rule ----

class ScriptedStory final : public ModeFacts {
public:
    std::u16string text;
    int32_t paragraphStart = 0, paragraphLength = 0;
    bool warichu = false, continues = false;
    int32_t restarted = -1, containerAsked = 0;
    void ParagraphAt(int32_t, int32_t* start, int32_t* length) override
    {
        *start = paragraphStart;
        *length = paragraphLength;
    }
    int32_t StoryEnd() override { return int32_t(text.size()); }
    char16_t CharacterAt(int32_t i) override { return i >= 0 && size_t(i) < text.size() ? text[size_t(i)] : 0; }
    bool HasWarichu(int32_t, int32_t) override { return warichu; }
    bool LineContinues(int32_t) override
    {
        ++containerAsked;
        return continues;
    }
    void RestartAt(int32_t index, int32_t, int32_t* key, double*) override
    {
        restarted = index;
        *key += 1;
    }
};

TEST(ComposeDriver, ModeRule)
{
    struct Case {
        const char* name;
        int32_t length; // of the paragraph at 0 (its text "a..." then a return)
        int32_t start;
        char16_t before; // the character before the start (0: as the text has it)
        bool japanese, warichu, continues;
        int32_t mode;
        int32_t movedTo;
        bool asksContainer;
    };
    const Case cases[] = {
        {"8001 characters: single-line from the start", 8001, 0, 0, false, false, false, kModeSingleFromStart, 0,
         false},
        {"8001 characters inside", 8001, 50, 0, false, false, false, kModeSingleInside, 50, false},
        {"8000 characters: the paragraph strategy", 8000, 0, 0, false, false, false, kModeParagraphFromStart, 0,
         false},
        {"2 characters: single-line", 2, 0, 0, false, false, false, kModeSingleShort, 0, false},
        {"3 characters: paragraph", 3, 0, 0, false, false, false, kModeParagraphFromStart, 0, false},
        {"after a forced line break: mode 1, the container not asked", 40, 20, 10, false, false, false,
         kModeParagraphInside, 20, false},
        {"after a return: mode 0", 40, 20, 13, false, false, false, kModeParagraphFromStart, 20, false},
        {"a line that continues: mode 1", 40, 20, 0, false, false, true, kModeParagraphInside, 20, true},
        {"inside: back to the forced break before", 40, 25, 0, false, false, false, kModeParagraphInside, 11, true},
        {"Japanese with warichu: single-line", 40, 0, 0, true, true, false, kModeSingleFromStart, 0, false},
        {"Roman composer ignores warichu", 40, 0, 0, false, true, false, kModeParagraphFromStart, 0, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        ScriptedStory story;
        story.text.assign(size_t(k.length), u'a');
        story.text.back() = 13;
        story.text += u"next paragraph";
        if (k.length == 40)
            story.text[10] = 10; // a forced line break inside
        if (k.before)
            story.text[size_t(k.start - 1)] = k.before;
        story.paragraphLength = k.length;
        story.warichu = k.warichu;
        story.continues = k.continues;
        int32_t start = k.start, key = 0;
        double offset = 0;
        EXPECT_EQ(ChooseCompositionMode(story, k.japanese, &start, &key, &offset), k.mode);
        EXPECT_EQ(start, k.movedTo);
        EXPECT_EQ(story.containerAsked > 0, k.asksContainer);
    }
    // A column break at the start: nothing to compose.
    ScriptedStory story;
    story.text = u"ab\x17" u"cd\r";
    story.paragraphLength = 6;
    int32_t start = 2, key = 0;
    double offset = 0;
    EXPECT_EQ(ChooseCompositionMode(story, false, &start, &key, &offset), kModeNothing);
}

} // namespace
} // namespace linwright::test
