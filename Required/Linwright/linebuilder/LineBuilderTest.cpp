// The line builder over the paragraph text access: the candidates of a
// Roman paragraph in a case table (widths, end widths, flags, classes and
// priorities), the 100-character cut and the word it must not split, the
// gathering's limits, and the paragraph root feeding the break-record
// store through builders made by the factory.
#include "Required/Linwright/linebuilder/LineBuilder.h"
#include "Required/Linwright/elements/DropCapElement.h"
#include "Required/Linwright/elements/WarichuElement.h"
#include "Required/Linwright/linebuilder/testing/FixedAdvances.h"
#include "Required/Linwright/measure/HostRunValues.h"
#include "Platform/Host/Text/TextMeasure.h"

#include "Required/Linwright/text/TextSource.h"

#include "Platform/Public/HyphenationResult.h"
#include "Platform/Public/IZelUnknown.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace linwright::test {
namespace {

// A run style with no interfaces: the Roman line builder reads none.
class BareStyle final : public IZelUnknown {
public:
    IZelUnknown* QueryInterface(ZelIID) override { return nullptr; }
    void AddRef() override { ++refs; }
    void Release() override { --refs; }
    int32_t refs = 1;
};

// One paragraph in one chunk of one run style.
class OneChunk final : public TextSource {
public:
    explicit OneChunk(std::u16string t) : text(std::move(t)) {}
    ~OneChunk() override { EXPECT_EQ(style.refs, 1); } // every run gave its reference back
    std::u16string text;
    BareStyle style;
    const char16_t* ChunkAt(int32_t index, IZelUnknown** out, int32_t* length) override
    {
        *out = nullptr;
        if (index < 0 || index >= int32_t(text.size())) {
            *length = 0;
            return nullptr;
        }
        style.AddRef();
        *out = &style;
        *length = int32_t(text.size()) - index;
        return text.data() + index;
    }
    ITextModel* Model() override { return nullptr; }
};

class LineBuilderOverText : public ::testing::Test {
protected:
    void Open(const std::u16string& text)
    {
        // The access lets go of the old source's runs before it goes.
        auto next = std::make_unique<OneChunk>(text);
        m_access.SetUp(next.get(), 0, 0, int32_t(text.size()), TextAccessSettings{});
        m_source = std::move(next);
        m_measure.Set(u' ', 3);
        m_measure.Set(u'\t', 20);
        m_measure.Set(u'\r', 0);
    }
    std::vector<BreakCandidate> AllCandidates(LineBuilder& builder)
    {
        std::vector<BreakCandidate> out;
        int32_t position = 0;
        BreakCandidate c;
        while (builder.Compose(position, &c)) {
            out.push_back(c);
            position += c.length;
        }
        return out;
    }
    std::unique_ptr<OneChunk> m_source;
    ParagraphTextAccess m_access;
    testing::FixedAdvances m_measure{5};
};

TEST_F(LineBuilderOverText, CandidatesOfARomanParagraph)
{
    Open(u"one  two/up\\three\tfour-five_six\u2013seven\u2026end\r");
    LineBuilder builder(&m_access, &m_measure, 0);
    ASSERT_EQ(builder.Fill(0, -1), int32_t(m_source->text.size()));
    struct Expected {
        int32_t length;
        double width, endWidth, spaceWidth;
        int16_t flags;
        uint8_t cls, priority;
    };
    const Expected expected[] = {
        {5, 21, -6, 6, kBreakTrailingSpaces, kBreakOrdinary, 0}, // "one  ": both spaces trail
        {4, 20, 0, 0, 0, kBreakOrdinary, 50},                    // "two/"
        {3, 15, 0, 0, 0, kBreakOrdinary, 50},                    // "up\\"
        {5, 25, 0, 0, kBreakNoBreakAfter, kBreakOrdinary, 0},    // "three", a tab next
        {1, 20, 0, 0, kBreakNoBreakBefore, kBreakAfterTab, 0},   // the tab alone
        {5, 25, 0, 0, 0, kBreakHyphen, 90},                      // "four-"
        {5, 25, 0, 0, 0, kBreakHyphen, 25},                      // "five_"
        {4, 20, 0, 0, 0, kBreakHyphen, 25},                      // "six" and an en dash
        {6, 30, 0, 0, 0, kBreakOrdinary, 25},                    // "seven" and an ellipsis
        {4, 15, 0, 0, 0, kBreakOrdinary, 0},                     // "end" and the return
    };
    const std::vector<BreakCandidate> got = AllCandidates(builder);
    ASSERT_EQ(got.size(), std::size(expected));
    for (size_t i = 0; i < got.size(); ++i) {
        SCOPED_TRACE(i);
        const Expected& e = expected[i];
        EXPECT_EQ(got[i].length, e.length);
        EXPECT_DOUBLE_EQ(got[i].width, e.width);
        EXPECT_DOUBLE_EQ(got[i].endWidth, e.endWidth);
        EXPECT_DOUBLE_EQ(got[i].spaceWidth, e.spaceWidth);
        EXPECT_EQ(got[i].flags, e.flags);
        EXPECT_EQ(got[i].cls, e.cls);
        EXPECT_EQ(got[i].priority, e.priority);
    }
    EXPECT_FALSE(builder.EndsLine());
    EXPECT_DOUBLE_EQ(builder.Run().interiorSpaceWidth, 6);
}

TEST_F(LineBuilderOverText, TheUnlimitedCutNeverSplitsAWord)
{
    const std::u16string word(150, u'a');
    Open(word + u" b\r");
    LineBuilder builder(&m_access, &m_measure, 0);
    bool stop = false;
    int32_t invisible = 0;
    EXPECT_EQ(builder.FillRun(0, -1, 0, &stop, &invisible), LineBuilder::kUnlimitedRun);
    EXPECT_TRUE(stop);
    BreakCandidate c;
    ASSERT_TRUE(builder.Compose(0, &c));
    EXPECT_EQ(c.length, 151); // the word and its space, past the cut
    EXPECT_DOUBLE_EQ(c.width, 150 * 5 + 3);
    EXPECT_DOUBLE_EQ(c.endWidth, -3);
    EXPECT_EQ(builder.CharacterCount(), 151);
}

// A builder's glyph records, text and style-run table come from the pools
// and go back to them with their room when it goes: a paragraph's next
// builders gather and measure their runs into the room of the builders
// before, with nothing of their runs left; the pools keep no more than
// their room, and no style a run held.
TEST_F(LineBuilderOverText, BuildersTakeTheirRunsFromThePoolsAndGiveThemBack)
{
    Open(std::u16string(300, u'a') + u"\r");
    {
        std::vector<std::unique_ptr<LineBuilder>> many;
        for (int32_t i = 0; i < LineBuilder::kPooled + 2; ++i) {
            many.push_back(std::make_unique<LineBuilder>(&m_access, &m_measure, 0));
            EXPECT_EQ(many.back()->Fill(0, -1), LineBuilder::kUnlimitedRun);
        }
    }
    const LineBuilder::PoolCounts full = LineBuilder::Pooled();
    EXPECT_EQ(full.records, LineBuilder::kPooled);
    EXPECT_EQ(full.texts, LineBuilder::kPooled);
    EXPECT_EQ(full.styleTables, LineBuilder::kPooled);
    {
        LineBuilder next(&m_access, &m_measure, 0);
        EXPECT_EQ(LineBuilder::Pooled().records, LineBuilder::kPooled - 1);
        EXPECT_EQ(next.CharacterCount(), 0);
        EXPECT_FALSE(next.Run().Measured() && next.Run().Count() > 0);
        EXPECT_TRUE(next.StyleRuns().empty());
        EXPECT_GE(next.Run().records.capacity(), size_t(LineBuilder::kUnlimitedRun) + 1);
        EXPECT_GE(next.Run().text.capacity(), size_t(LineBuilder::kUnlimitedRun));
        const auto* before = next.Run().records.data();
        bool stop = false;
        int32_t invisible = 0;
        ASSERT_EQ(next.FillRun(200, 40, kFillKeepStart | kFillNoExtend, &stop, &invisible), 40);
        EXPECT_EQ(next.Run().records.data(), before) << "measured into the pooled room";
        EXPECT_EQ(next.Run().text, std::u16string(40, u'a'));
        EXPECT_DOUBLE_EQ(next.NaturalWidth(), 40 * 5);
    }
    EXPECT_EQ(LineBuilder::Pooled().records, LineBuilder::kPooled);
    // The pools outlive the source: its check that every run gave its
    // style back (OneChunk) also holds for the pooled tables.
}

TEST_F(LineBuilderOverText, GatheringStopsAtLineEndsAndLimits)
{
    Open(u"\u00ad\u200bab\ncd ef gh\r");
    LineBuilder builder(&m_access, &m_measure, 0);
    bool stop = false;
    int32_t invisible = 0;
    EXPECT_EQ(builder.FillRun(0, -1, 0, &stop, &invisible), 5); // up to and with the line feed
    EXPECT_TRUE(stop);
    EXPECT_EQ(invisible, 2);

    // With a limit inside a word the run goes on to the word's end...
    EXPECT_EQ(builder.FillRun(5, 4, 0, &stop, &invisible), 6); // "cd ef "
    EXPECT_FALSE(stop);
    EXPECT_EQ(builder.GetStart(), 5);
    // ... unless told not to.
    EXPECT_EQ(builder.FillRun(5, 4, kFillNoExtend, &stop, &invisible), 4);
    // Started inside a word, it starts at the word.
    EXPECT_EQ(builder.FillRun(9, 3, 0, &stop, &invisible), 3); // "ef " from 8: it ends at a break
    EXPECT_EQ(builder.GetStart(), 8);
    EXPECT_FALSE(stop);
    EXPECT_EQ(builder.FillRun(9, 3, kFillKeepStart, &stop, &invisible), 5); // "f gh" and the return
    EXPECT_EQ(builder.GetStart(), 9);
}

TEST_F(LineBuilderOverText, AReturnAloneEndsTheLine)
{
    Open(u"ab\r\r");
    LineBuilder builder(&m_access, &m_measure, 3);
    EXPECT_EQ(builder.Fill(3, -1), 1);
    EXPECT_TRUE(builder.EndsLine());
    BreakCandidate c;
    EXPECT_FALSE(builder.Compose(0, &c)); // not its position
    ASSERT_TRUE(builder.Compose(3, &c));
    EXPECT_EQ(c.length, 1);
}

TEST_F(LineBuilderOverText, TheRootFeedsTheStoreThroughBuilders)
{
    std::u16string text;
    for (int i = 0; i < 60; ++i)
        text += u"word ";
    text += u"\r";
    Open(text);
    LineBuilderMaker maker(&m_access, &m_measure);
    ParagraphElement root(&m_access, 0, 0, &maker);
    root.PrepareParagraph(0, 0);
    EXPECT_EQ(root.Children().size(), 4u); // 100 characters each, the last the rest
    BreakRecordStore store;
    store.Prepare(StoryIdentity{&root, 1}, &root, 0, true, 0, 0);
    for (int32_t i = 1; i <= 60; ++i) {
        SCOPED_TRACE(i);
        ASSERT_TRUE(store.Ensure(i));
        // The return after the last cut goes with the last word: no
        // candidate of a return alone.
        EXPECT_EQ(store.Records()[size_t(i)].position, i < 60 ? 5 * i : 301);
        EXPECT_DOUBLE_EQ(store.Records()[size_t(i)].width, 23.0 * i);
        EXPECT_DOUBLE_EQ(store.Records()[size_t(i)].endWidth, -3);
    }
    EXPECT_FALSE(store.Ensure(61));
}

// The 100-character cuts fall inside words: the builder before a cut
// completes the word, and the records stay those of whole words.
TEST_F(LineBuilderOverText, CutsInsideWordsKeepWholeWordRecords)
{
    std::u16string text;
    for (int i = 0; i < 40; ++i)
        text += u"abcdefg ";
    text += u"\r";
    Open(text);
    LineBuilderMaker maker(&m_access, &m_measure);
    ParagraphElement root(&m_access, 0, 0, &maker);
    root.PrepareParagraph(0, 0);
    BreakRecordStore store;
    store.Prepare(StoryIdentity{&root, 1}, &root, 0, true, 0, 0);
    for (int32_t i = 1; i <= 40; ++i) {
        SCOPED_TRACE(i);
        ASSERT_TRUE(store.Ensure(i));
        EXPECT_EQ(store.Records()[size_t(i)].position, i < 40 ? 8 * i : 321); // the return with the last word
        EXPECT_DOUBLE_EQ(store.Records()[size_t(i)].width, 38.0 * i);
    }
    EXPECT_FALSE(store.Ensure(41));
}

TEST_F(LineBuilderOverText, PlaceKeepsTheResultOrAsksForAnotherBreak)
{
    Open(u"aa aa aa\r");
    LineBuilder builder(&m_access, &m_measure, 0);
    builder.Fill(0, -1);
    JustifySettings s;
    s.ranges.SetValues(0.2, 0.1, 0, 0, 0, 0);
    int32_t flags = 0;
    PlaceOutcome outcome;
    EXPECT_TRUE(builder.Place(66 + 5 * 0.2 * 6, kPlaceJustify, s, &flags, &outcome)); // 5 times the range
    EXPECT_EQ(outcome.result, 4);
    EXPECT_EQ(flags, 4 << 12);
    EXPECT_DOUBLE_EQ(builder.NaturalWidth(), 72);
}

// Two chunks of two styles; an override marks the second style's runs as
// ruby, another composition flag.
class TwoChunks final : public TextSource {
public:
    std::u16string first = u"ab cd", second = u"ef gh\r";
    BareStyle a, b;
    const char16_t* ChunkAt(int32_t index, IZelUnknown** out, int32_t* length) override
    {
        const int32_t n = int32_t(first.size());
        *out = nullptr;
        *length = 0;
        if (index < 0 || index >= n + int32_t(second.size()))
            return nullptr;
        BareStyle& style = index < n ? a : b;
        style.AddRef();
        *out = &style;
        *length = index < n ? n - index : n + int32_t(second.size()) - index;
        return index < n ? first.data() + index : second.data() + (index - n);
    }
    ITextModel* Model() override { return nullptr; }
};
class MarkRuby final : public StyleOverride {
public:
    explicit MarkRuby(IZelUnknown* marked) : m_marked(marked) {}
    IZelUnknown* OverrideStyle(IZelUnknown*) override { return nullptr; }
    void AdjustRun(StyleRun& run) override
    {
        if (run.style.get() == m_marked)
            run.flags |= kRunRuby;
    }

private:
    IZelUnknown* m_marked;
};

TEST(LineBuilderGathering, AnotherCompositionFlagEndsTheRun)
{
    TwoChunks source;
    ParagraphTextAccess access;
    access.SetUp(&source, 0, 0, 11, TextAccessSettings{});
    access.PushStyleOverride(std::make_unique<MarkRuby>(&source.b));
    testing::FixedAdvances measure(5);
    LineBuilder builder(&access, &measure, 0);
    bool stop = true;
    int32_t invisible = 0;
    EXPECT_EQ(builder.FillRun(0, -1, 0, &stop, &invisible), 5); // "ab cd": the ruby run is another element
    EXPECT_FALSE(stop);
    BreakCandidate c;
    ASSERT_TRUE(builder.Compose(3, &c));
    EXPECT_EQ(c.length, 2); // "cd" ends with the run, not past it
    EXPECT_FALSE(builder.Compose(5, &c));
    // With a limit the run does not reach across either.
    EXPECT_EQ(builder.FillRun(3, 4, 0, &stop, &invisible), 2);
    EXPECT_EQ(builder.GetStart(), 3);
    LineBuilder next(&access, &measure, 5);
    EXPECT_EQ(next.FillRun(5, -1, 0, &stop, &invisible), 6);
    EXPECT_TRUE(stop);
    EXPECT_EQ(next.StyleRuns().front().flags & kRunRuby, kRunRuby);
}

// A hyphenation result with the points it is given.
class GivenPoints final : public HyphenationResult {
public:
    GivenPoints(std::u16string word, const std::vector<HyphenationPoint>& points)
        : HyphenationResult(std::move(word), 1, 1)
    {
        m_points = points;
    }
    void GetWord(WideString& word) override { word = WideString(m_word); }
    void GetFirstPart(int32_t i, WideString& part) override
    {
        part = WideString(m_word.substr(0, size_t(m_points[size_t(i)].position) + 1));
    }
    void GetSecondPart(int32_t i, WideString& part) override
    {
        part = WideString(m_word.substr(size_t(m_points[size_t(i)].position) + 1));
    }
};

// Hyphenates "hyphenation" as hy-phen-ation and nothing else.
class HyphenationOnly final : public HyphenationHook {
public:
    int32_t asked = 0;
    ResultRef Hyphenate(WordRange range, std::u16string& prefix, std::u16string& suffix, bool) override
    {
        ++asked;
        StripWord(range, prefix, suffix);
        const std::u16string word(range.chars, size_t(range.count));
        if (word != u"hyphenation")
            return ResultRef();
        return ResultRef(new GivenPoints(word, {{1, 80}, {5, 160}}));
    }
};

TEST_F(LineBuilderOverText, AWordBreaksAtItsHyphenationPoints)
{
    Open(u"a hyphenation word\r");
    m_measure.Set(u'-', 4);
    HyphenationOnly hook;
    HyphenationSettings settings;
    settings.mode = 15;
    settings.language = 0x409;
    hook.SetUp(settings);
    LineBuilderMaker maker(&m_access, &m_measure, &hook);
    ParagraphElement root(&m_access, 0, 0, &maker);
    root.PrepareParagraph(0, 0);
    BreakRecordStore store;
    store.Prepare(StoryIdentity{&root, 1}, &root, 0, true, 0, 0);
    struct Expected {
        int16_t position;
        double width, endWidth;
        uint8_t cls, priority;
    };
    const Expected expected[] = {
        {2, 8, -3, kBreakOrdinary, 0},                   // "a ": too short to ask
        {4, 18, 4, kBreakHyphenationPoint, 80},          // "hy" and its hyphen
        {8, 38, 4, kBreakHyphenationPoint, 100},         // "phen", 160 clamped
        {14, 66, -3, kBreakOrdinary, 0},                 // "ation " ends as the word did
        {19, 86, 0, kBreakOrdinary, 0},                  // "word" and the return
    };
    for (size_t k = 0; k < std::size(expected); ++k) {
        SCOPED_TRACE(k);
        ASSERT_TRUE(store.Ensure(int32_t(k) + 1));
        const BreakRecord& r = store.Records()[k + 1];
        EXPECT_EQ(r.position, expected[k].position);
        EXPECT_DOUBLE_EQ(r.width, expected[k].width);
        EXPECT_DOUBLE_EQ(r.endWidth, expected[k].endWidth);
        EXPECT_EQ(r.cls, expected[k].cls);
        EXPECT_EQ(r.priority, expected[k].priority);
    }
    EXPECT_FALSE(store.Ensure(6));
    EXPECT_EQ(hook.asked, 1); // words under the minimum length ("a", "word") are never asked
    // A piece asked for again is the same piece, the word not hyphenated again.
    BreakCandidate again;
    ASSERT_TRUE(root.NextCandidate(4, &again));
    EXPECT_EQ(again.length, 4);
    EXPECT_DOUBLE_EQ(again.endWidth, 4);
    EXPECT_EQ(hook.asked, 1);
}

// Measured by the module's run measure (the shaper over the host's run
// styles; styles naming no font read as the host's default face at 12
// points): a candidate is as wide as the host's own seam sets its
// characters in that face, the candidates add up to the whole paragraph,
// and a line justified from them meets its measure to 16.16.
TEST_F(LineBuilderOverText, RealFaceWidthsAndAJustifiedLine)
{
    std::unique_ptr<host::TextMeasurer> measurer = host::NewFaceMeasurer();
    const fontrel::Face* face = measurer->FindFace("", "");
    ASSERT_NE(face, nullptr);
    const std::u16string text = u"Justified lines of ordinary text meet their measure exactly.\r";
    { // the paragraph whole: its builder goes before the next paragraph opens
        Open(text);
        HostRunMeasure measure; // keeps the source's style: goes before it
        LineBuilder builder(&m_access, &measure, 0);
        ASSERT_EQ(builder.Fill(0, -1), int32_t(text.size()));
        host::MeasuredRun whole;
        measurer->MeasureRun(face, 12, text, &whole);
        double sum = 0, lastEnd = 0;
        int32_t position = 0, candidates = 0;
        BreakCandidate c;
        while (builder.Compose(position, &c)) {
            if (position == 0) {
                host::MeasuredRun space;
                measurer->MeasureRun(face, 12, u" ", &space);
                EXPECT_NEAR(c.endWidth, -space.width, 1.0 / 65536);
            }
            // Each candidate is as wide as the seam sets its text, but for
            // the paragraph's return: the shaper sets it as a space, which
            // the line end takes back (its end width), the seam as nothing.
            const bool last = position + c.length == int32_t(text.size());
            host::MeasuredRun piece;
            measurer->MeasureRun(face, 12, text.substr(size_t(position), size_t(c.length)), &piece);
            EXPECT_NEAR(c.width + (last ? c.endWidth : 0.0), piece.width, 1.0 / 65536) << position;
            sum += c.width;
            lastEnd = c.endWidth;
            position += c.length;
            ++candidates;
        }
        EXPECT_EQ(candidates, 9);
        EXPECT_NEAR(sum + lastEnd, whole.width, 1.0 / 65536);
    }

    // The first five words as one line, justified 6 points wider.
    Open(u"Justified lines of ordinary text \r");
    HostRunMeasure measure;
    LineBuilder line(&m_access, &measure, 0);
    line.Fill(0, -1);
    JustifySettings s;
    s.ranges.SetValues(0.5, 0.2, 0, 0, 0, 0);
    const double natural = line.NaturalWidth();
    int32_t flags = 0;
    PlaceOutcome outcome;
    ASSERT_TRUE(line.Place(natural + 6, kPlaceJustify, s, &flags, &outcome));
    EXPECT_EQ(outcome.result, kPlacedWithinRanges);
    EXPECT_EQ(line.Run().records[size_t(line.Run().Count() - 2)].x, ToFixed(natural + 6));
}

// A paragraph opening with a drop cap, through the root and the store: the
// drop cap's characters (a space inside kept from breaking and set at the
// no-break space's width, the spaces after taken, a return stopping it)
// become the first record whole, and only they (the rest of a word they
// start is not set at their size, but no line breaks before it); a
// one-line setting makes no drop cap.
TEST_F(LineBuilderOverText, DropCapIsTheParagraphsFirstPieceWhole)
{
    class Fixed final : public DropCapQuery {
    public:
        int16_t characters = 0, lines = 0;
        bool DropCap(IZelUnknown*, int16_t* c, int16_t* l) override
        {
            *c = characters;
            *l = lines;
            return true;
        }
    };
    struct Case {
        const char* what;
        std::u16string text;
        int16_t characters, lines;
        bool dropCap;
        int32_t taken;    // the drop cap's characters
        int32_t position; // of the first record
        double width;
    } kCases[] = {
        // 'A', U+00A0 and 'B' at 5, the two spaces after at 3.
        {"a space inside and the spaces after", u"A B  rest\r", 3, 2, true, 5, 5, 21},
        // The return is not the drop cap's.
        {"a return stops it", u"AB\rCD", 3, 2, true, 2, 2, 10},
        // No break between the drop cap and the rest of its word.
        {"over three lines", u"Drop cap\r", 1, 3, true, 1, 1, 5},
        {"one line makes none", u"A B rest\r", 3, 1, false, 0, 2, 8},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        Open(c.text);
        m_measure.Set(u'\u00a0', 5);
        Fixed query;
        query.characters = c.characters;
        query.lines = c.lines;
        LineBuilderMaker maker(&m_access, &m_measure);
        maker.SetDropCaps(&query, false, false);
        ParagraphElement root(&m_access, 0, 0, &maker, &query);
        root.PrepareParagraph(0, 0);
        ASSERT_FALSE(root.Children().empty());
        const auto* dropCap = dynamic_cast<const DropCapElement*>(root.Children()[0].get());
        ASSERT_EQ(dropCap != nullptr, c.dropCap);
        if (dropCap) {
            EXPECT_EQ(dropCap->Taken().characters, c.taken);
            EXPECT_EQ(dropCap->Lines(), c.lines);
        }
        BreakRecordStore store;
        store.Prepare(StoryIdentity{&root, 1}, &root, 0, true, 0, 0);
        ASSERT_TRUE(store.Ensure(1));
        EXPECT_EQ(store.Records()[1].position, c.position);
        EXPECT_DOUBLE_EQ(store.Records()[1].width, c.width);
        auto inWord = [](char16_t ch) { return ch != u' ' && ch != u'\r'; };
        const bool wordGoesOn = c.dropCap && inWord(c.text[size_t(c.taken) - 1]) && inWord(c.text[size_t(c.taken)]);
        EXPECT_EQ((store.Records()[1].flags & kBreakNoBreakAfter) != 0, wordGoesOn);
        // The text after the drop cap goes on in line builders.
        ASSERT_TRUE(store.Ensure(2));
        EXPECT_GT(store.Records()[2].position, c.position);
    }
}

// A warichu note over line builders is set at its reduced size: four
// words over two lines, the same lines at every size and the piece as wide
// as the full-size one times the size (a size not above 0 keeps the
// text's own), and a run measured again as it grows keeps the size.
TEST_F(LineBuilderOverText, AWarichuNoteIsSetAtItsSize)
{
    auto note = [&](double size, std::vector<int32_t>* lines) {
        Open(u"aa bb cc dd");
        LineBuilderMaker maker(&m_access, &m_measure);
        WarichuValues values;
        values.size = size;
        WarichuElement element(0, nullptr, &maker, values, true);
        EXPECT_EQ(element.Fill(0, -1), 11);
        BreakCandidate piece;
        EXPECT_TRUE(element.Compose(0, &piece));
        *lines = element.Layout().LineCharacters();
        return piece.width;
    };
    std::vector<int32_t> fullLines;
    const double full = note(1, &fullLines);
    ASSERT_EQ(fullLines.size(), 2u);
    ASSERT_GT(full, 0);
    struct Case {
        double size, factor;
    } kCases[] = {{0.5, 0.5}, {1.0 / 3, 1.0 / 3}, {0, 1}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.size);
        std::vector<int32_t> lines;
        EXPECT_NEAR(note(c.size, &lines), full * c.factor, 1e-3);
        EXPECT_EQ(lines, fullLines);
    }
    // A builder scaled, then measured again when it grows past its cut.
    Open(std::u16string(150, u'x'));
    LineBuilder builder(&m_access, &m_measure, 0);
    ASSERT_EQ(builder.Fill(0, -1), LineBuilder::kUnlimitedRun);
    double width = 0;
    ASSERT_TRUE(builder.ScaleAdvances(0.5, &width));
    EXPECT_NEAR(width, 250, 1e-3);
    BreakCandidate all;
    ASSERT_TRUE(builder.Compose(0, &all));
    EXPECT_EQ(all.length, 150);
    LineBuilder unscaled(&m_access, &m_measure, 0);
    unscaled.Fill(0, -1);
    BreakCandidate natural;
    ASSERT_TRUE(unscaled.Compose(0, &natural));
    EXPECT_EQ(natural.length, 150);
    EXPECT_NEAR(all.width, natural.width / 2, 1e-3) << "the grown run at the same size";
}

} // namespace
} // namespace linwright::test
