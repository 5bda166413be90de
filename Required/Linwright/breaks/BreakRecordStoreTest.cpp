// The break-record store over a scripted root element: records measured
// again after an edit equal a fresh build of the edited paragraph, edits
// outside the records' reach, another story or a store without records
// change nothing they should not, positions never wrap past 32767, and
// lines go to the container in batches of 41.
#include "Required/Linwright/breaks/BreakRecordStore.h"
#include "Required/Linwright/breaks/ScriptedParagraph.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <string>
#include <tuple>
#include <vector>

namespace linwright::test {
namespace {

const int kDatabase = 0;
const StoryIdentity kStory{&kDatabase, 7};
const StoryIdentity kOther{&kDatabase, 8};

using Shape = std::vector<std::tuple<int, double, double, int>>; // position, W, P, class
Shape Of(const BreakRecordStore& store)
{
    Shape shape;
    for (const BreakRecord& r : store.Records())
        shape.emplace_back(r.position, r.width, r.spaceWidth, r.cls);
    return shape;
}

std::u16string Paragraph(int words)
{
    static const char16_t* kWords[] = {u"break", u"records", u"of", u"a", u"paragraph", u"kept"};
    std::u16string text;
    for (int i = 0; i < words; ++i)
        text += std::u16string(kWords[i % 6]) + (i + 1 < words ? u" " : u"\r");
    return text;
}

TEST(BreakRecordStore, RecordsMeasuredAgainAfterAnEditEqualAFreshBuild)
{
    enum Kind { kInsert, kDelete, kChange };
    struct Case {
        const char* what;
        Kind kind;
        int32_t at, length; // from the paragraph start
        const char16_t* text;
    };
    const Case kCases[] = {
        {"a letter inside a word", kInsert, 8, 1, u"x"},
        {"a word and a blank", kInsert, 6, 4, u"new "},
        {"a blank splitting a word", kInsert, 2, 1, u" "},
        {"at the paragraph's start", kInsert, 0, 3, u"ab "},
        {"a letter", kDelete, 7, 1, nullptr},
        {"across a break", kDelete, 4, 5, nullptr},
        {"a whole word", kDelete, 6, 8, nullptr},
        {"a changed stretch", kChange, 3, 9, nullptr},
    };
    const int32_t p0 = 100; // the paragraph's place in its story
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        ScriptedParagraph paragraph;
        paragraph.text = Paragraph(30);
        BreakRecordStore store;
        store.Prepare(kStory, &paragraph, p0, true, 0, 0);
        ASSERT_GT(EnsureAll(store), 20);
        const size_t before = store.Records().size();
        if (c.kind == kInsert) {
            paragraph.text.insert(size_t(c.at), c.text);
            store.TextInserted(kStory, p0 + c.at, c.length);
        } else if (c.kind == kDelete) {
            paragraph.text.erase(size_t(c.at), size_t(c.length));
            store.TextDeleted(kStory, p0 + c.at, c.length);
        } else {
            store.TextChanged(kStory, p0 + c.at, c.length);
        }
        EXPECT_GT(store.Records().size(), before / 2) << "the records after the edit stay";
        store.Prepare(kStory, &paragraph, p0, true, 0, 0);
        EnsureAll(store);
        EXPECT_LE(store.Measured(), 6) << "only the records the edit touched are measured again";

        BreakRecordStore fresh;
        fresh.Prepare(kStory, &paragraph, p0, true, 0, 0);
        EnsureAll(fresh);
        EXPECT_EQ(Of(store), Of(fresh));
    }
}

TEST(BreakRecordStore, EditsOutsideTheRecordsReachOrOfAnotherStoryKeepThem)
{
    ScriptedParagraph paragraph;
    paragraph.text = Paragraph(10);
    BreakRecordStore store;
    store.Prepare(kStory, &paragraph, 50, true, 0, 0);
    EnsureAll(store);
    const Shape built = Of(store);

    store.TextInserted(kStory, 10, 5);
    EXPECT_EQ(store.ParagraphStart(), 55) << "before the paragraph: its start moves";
    EXPECT_EQ(Of(store), built);
    store.TextInserted(kStory, 55 + int32_t(paragraph.text.size()) + 1, 3);
    EXPECT_EQ(Of(store), built) << "after the last record: nothing";
    store.TextDeleted(kOther, 60, 3);
    store.TextChanged(kOther, 60, 3);
    EXPECT_EQ(Of(store), built) << "another story";
    store.TextDeleted(kStory, 54, 2);
    EXPECT_TRUE(store.Records().empty()) << "deleted before the paragraph: all records go";

    BreakRecordStore empty;
    empty.TextInserted(kStory, 0, 1); // nothing held: nothing to do
    EXPECT_TRUE(empty.Records().empty());
    store.Prepare(kStory, &paragraph, 0, true, 0, 0);
    EnsureAll(store);
    store.StoryGone(kStory);
    EXPECT_TRUE(store.Records().empty());
}

TEST(BreakRecordStore, PositionsNeverWrapPast32767)
{
    ScriptedParagraph paragraph;
    paragraph.text = std::u16string(32000, u'a') + u" b\r";
    BreakRecordStore store;
    store.Prepare(kStory, &paragraph, 0, true, 0, 0);
    EXPECT_EQ(EnsureAll(store), 2);
    store.TextInserted(kStory, 5, 1000);
    EXPECT_TRUE(store.Records().empty()) << "an edit carrying a position past 32767 clears the records";

    paragraph.text = std::u16string(40000, u'a') + u"\r";
    store.Prepare(kStory, &paragraph, 0, true, 0, 0);
    EXPECT_FALSE(store.Ensure(1)) << "a break past 32767 is refused";
    EXPECT_EQ(store.Records().size(), 1u);
}

// The per-line road: a line starts at the record kept at its start while
// the store keeps that paragraph of that story and the record is fresh;
// otherwise the store begins afresh with record 0 at the line's start.
TEST(BreakRecordStore, ALineStartsAtTheRecordKeptAtItsStartOrAfresh)
{
    const int32_t p0 = 200; // the paragraph's place in its story
    struct Case {
        const char* what;
        StoryIdentity story;
        int32_t paragraph; // the paragraph's start the line is in
        int32_t record;    // the line starts where this record ends
        bool dirty;        // an edit made that record dirty
        int32_t kept;      // the record the line starts at, -1: afresh
    };
    const Case kCases[] = {
        {"the paragraph's start", kStory, p0, 0, false, 0},
        {"a later line", kStory, p0, 7, false, 7},
        {"a record an edit made dirty", kStory, p0, 7, true, -1},
        {"another paragraph", kStory, p0 + 1, 7, false, -1},
        {"another story", kOther, p0, 7, false, -1},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        ScriptedParagraph paragraph;
        paragraph.text = Paragraph(30);
        BreakRecordStore store;
        EXPECT_EQ(store.PrepareLine(kStory, &paragraph, p0, p0, true, 0, 0), 0);
        EnsureAll(store);
        store.FinishParagraph();
        const size_t held = store.Records().size();
        int32_t start = p0 + store.Records()[size_t(c.record)].position;
        if (c.dirty) {
            // A letter typed into the word before the line's start.
            const int32_t at = store.Records()[size_t(c.record)].position - 2;
            paragraph.text.insert(size_t(at), u"x");
            store.TextInserted(kStory, p0 + at, 1);
            ++start;
        }
        EXPECT_EQ(store.KeptStart(c.story, c.paragraph, start), c.kept);
        paragraph.asked = 0;
        const int32_t s = store.PrepareLine(c.story, &paragraph, c.paragraph, start, c.record == 0, 0, 0);
        EXPECT_EQ(s, std::max(c.kept, 0));
        if (c.kept > 0) {
            EXPECT_EQ(store.Records().size(), held) << "the records before and after the line stay";
            EXPECT_EQ(store.ParagraphStart(), p0);
            const BreakRecord& first = store.Records()[size_t(s)];
            ASSERT_TRUE(first.line);
            EXPECT_EQ(first.line->References(), 1) << "a line state of the line's own";
            EXPECT_EQ(first.price, 0);
            ASSERT_TRUE(store.Ensure(s + 1));
            EXPECT_EQ(paragraph.asked, 0) << "a kept record is read, not measured";
            EXPECT_EQ(store.FirstReused(), s + 1);
        } else if (c.kept < 0) {
            EXPECT_EQ(store.Records().size(), 1u);
            EXPECT_EQ(store.ParagraphStart(), start) << "record 0 at the line's start";
        }
        store.FinishParagraph();
    }
}

// Text typed before the paragraph moves its kept start with it; text
// typed inside it before the line keeps the line's record; a line
// further than half the positions a record can say from the records'
// origin begins afresh.
TEST(BreakRecordStore, KeptLinesFollowTheEditsBeforeThem)
{
    const int32_t p0 = 40;
    ScriptedParagraph paragraph;
    paragraph.text = Paragraph(30);
    BreakRecordStore store;
    store.PrepareLine(kStory, &paragraph, p0, p0, true, 0, 0);
    EnsureAll(store);
    const int32_t line = store.Records()[9].position;
    store.TextInserted(kStory, 3, 5);
    EXPECT_EQ(store.KeptStart(kStory, p0 + 5, p0 + 5 + line), 9);
    store.TextInserted(kStory, p0 + 5 + 2, 1);
    EXPECT_EQ(store.KeptStart(kStory, p0 + 5, p0 + 6 + line), 10) << "the typed letter's record comes before";

    paragraph.text = std::u16string(17000, u'a') + u" b c\r";
    store.PrepareLine(kStory, &paragraph, 0, 0, true, 0, 0);
    EnsureAll(store);
    EXPECT_EQ(store.KeptStart(kStory, 0, 17001), -1);
}

class Batches final : public LineSink {
public:
    std::vector<std::pair<int32_t, size_t>> taken; // start index, lines
    void TakeBatch(int32_t start, std::vector<EmittedLine>& lines) override { taken.emplace_back(start, lines.size()); }
};

TEST(BreakRecordStore, AHundredLinesGoInBatchesOf41UnlessASpecialBreakStopsTheBatching)
{
    for (bool special : {false, true}) {
        SCOPED_TRACE(special);
        ScriptedParagraph paragraph;
        paragraph.text = Paragraph(100);
        BreakRecordStore store;
        store.Prepare(kStory, &paragraph, 1000, true, 0, 0);
        const int32_t last = EnsureAll(store);
        ASSERT_EQ(last, 100);
        auto& records = store.MutableRecords();
        for (int32_t i = 1; i <= last; ++i) {
            records[size_t(i)].predecessor = int16_t(i - 1); // a line per word
            records[size_t(i)].line = LineStateRef(LineState::CreateEmpty(0));
        }
        if (special)
            store.Annotations().forced.Add(records[50].position);
        store.TraceBack(last);
        EXPECT_EQ(store.Head(), 1);
        Batches sink;
        store.Emit(&sink);
        if (!special) {
            ASSERT_EQ(sink.taken.size(), 3u);
            EXPECT_EQ(sink.taken[0], std::make_pair(1000, size_t(41)));
            EXPECT_EQ(sink.taken[1].second, 41u);
            EXPECT_EQ(sink.taken[1].first, 1000 + records[41].position);
            EXPECT_EQ(sink.taken[2].second, 18u);
        } else {
            ASSERT_EQ(sink.taken.size(), 2u);
            EXPECT_EQ(sink.taken[0].second, 41u);
            EXPECT_EQ(sink.taken[1].second, 59u) << "the rest in one batch";
        }
        EXPECT_FALSE(store.Busy());
    }
}

} // namespace
} // namespace linwright::test
