// Line metrics and their map, the position tables, line states and their
// placement through a scripted tile query (and the story's parcel model as
// the host's frame object).
#include "Required/Linwright/lines/LineMetrics.h"
#include "Required/Linwright/lines/LinePlacement.h"
#include "Required/Linwright/lines/LineState.h"

#include "Platform/Host/Program/HostParts.h"
#include "Platform/Host/Text/StoryPart.h"
#include "Platform/Host/Text/TextFrames.h"
#include "Platform/Public/IDocument.h"
#include "Platform/Public/ITextModel.h"
#include "Platform/Public/ITextParcels.h"
#include "Platform/Public/InterfacePtr.h"
#include "Platform/Public/Utils.h"
#include "Platform/Win32/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <vector>

namespace linwright::test {
namespace {

LineMetrics Metrics(double value)
{
    LineMetrics m;
    m.SetFirstFive(value);
    return m;
}

using Spans = std::vector<std::tuple<int, int, double>>; // first, last, value 0
// Flattens the map to plain tuples so that one comparison checks span borders, order and value
// together. Only entry 0 is compared; differences in the other entries do not show here.
Spans Of(const MetricsMap& map)
{
    Spans spans;
    for (const MetricsSpan& s : map.Spans())
        spans.emplace_back(s.first, s.last, s.metrics[0]);
    return spans;
}

TEST(MetricsMap, SettingAnIndexSplitsMergesOrOverwritesItsSpan)
{
    struct Case {
        int32_t index;
        double value;
        Spans expected;
    };
    const Case kCases[] = {
        {5, 3, {{0, 3, 1}, {4, 4, 2}, {5, 5, 3}, {6, 9, 2}}}, // inside: three spans
        {4, 1, {{0, 4, 1}, {5, 9, 2}}},                       // first index joins the equal span before
        {3, 2, {{0, 2, 1}, {3, 9, 2}}},                       // last index joins the equal span after
        {0, 3, {{0, 0, 3}, {1, 3, 1}, {4, 9, 2}}},            // index 0: a span of its own in front
        {9, 3, {{0, 3, 1}, {4, 8, 2}, {9, 9, 3}}},            // the last index
        {7, 2, {{0, 3, 1}, {4, 9, 2}}},                       // equal: nothing
        {12, 2, {{0, 3, 1}, {4, 12, 2}}},                     // past the end, equal: the last span grows
        {12, 3, {{0, 3, 1}, {4, 9, 2}, {10, 12, 3}}},         // past the end: a new span
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(testing::Message() << c.index << " to " << c.value);
        // Each case starts from a fresh map. Setting an index past the end fills everything after
        // the last span: on an empty map index 3 gives 0-3, and index 9 then gives 4-9. The
        // expected lists follow from these two spans.
        MetricsMap map;
        map.Set(3, Metrics(1)); // [0-3 A]
        map.Set(9, Metrics(2)); // [4-9 B]
        map.Set(c.index, Metrics(c.value));
        EXPECT_EQ(Of(map), c.expected);
    }
    MetricsMap one;
    one.Set(0, Metrics(1));
    one.Set(0, Metrics(4));
    EXPECT_EQ(Of(one), (Spans{{0, 0, 4}})) << "a one-character span is overwritten";
}

TEST(MetricsMap, UnionTakesTheLargerExtentsAndTheSmallerValueSeven)
{
    // The larger extent and the smaller value 7 are put in different spans, so the union of 20 and
    // 3 equals neither span and has to be built from both.
    LineMetrics ten = Metrics(10), twenty = Metrics(20);
    ten[7] = 3;
    twenty[7] = 7;
    MetricsMap map;
    map.Set(4, ten);
    map.Set(9, twenty);
    const LineMetrics& u = map.Union(0, 9);
    EXPECT_DOUBLE_EQ(u[1], 20);
    EXPECT_DOUBLE_EQ(u[7], 3) << "value 7: the smaller";
    EXPECT_DOUBLE_EQ(map.Union(4, 9)[1], 20) << "spans ending at first are left out";
    // The first span ends at 4, so from 5 on only the second counts and value 7 is its 7, not the
    // 3.
    EXPECT_DOUBLE_EQ(map.Union(5, 9)[7], 7);
}

TEST(MetricsMap, CharactersInsertedAndRemovedMoveTheSpansAndNeverWrap)
{
    MetricsMap map;
    map.Set(3, Metrics(1));
    map.Set(4, Metrics(2));
    map.Set(9, Metrics(3));
    // The spans are now 0-3, 4-4 and 5-9. Removing character 4 leaves the middle one empty, so it
    // is dropped, and 5-9 moves down to 4-8.
    map.CharacterRemoved(4); // the one-index span goes
    EXPECT_EQ(Of(map), (Spans{{0, 3, 1}, {4, 8, 3}}));
    // Index 2 lies inside 0-3, which grows to 0-4; the span behind it keeps its length and moves
    // to 5-9.
    map.CharacterInserted(2);
    EXPECT_EQ(Of(map), (Spans{{0, 4, 1}, {5, 9, 3}}));
    map.Set(kMaxInt16Index, Metrics(5));
    map.CharacterInserted(100);
    EXPECT_TRUE(map.Spans().empty()) << "an index past 32767 clears the map";
    map.Set(kMaxInt16Index + 1, Metrics(1));
    EXPECT_TRUE(map.Spans().empty());
}

TEST(PositionTables, BreakEventsCountCumulativelyBetweenPositions)
{
    BreakEventTable events;
    events.Add(5, {1, 0, 0, 0, 0});
    events.Add(8, {0, 0, 0, 0, 0}); // ignored
    events.Add(12, {0, 1, 0, 0, 0});
    events.Add(20, {2, 0, 0, 0, 0});
    int32_t entry = 0;
    EXPECT_EQ(events.Size(), 3u);
    // The count covers positions after the first argument up to and including the second. The
    // running totals of kind 0 are 1, 1 and 3 at 5, 12 and 20, so from 5 it is 3 - 1 = 2 and from
    // 4 it is 3. entry receives the index of the last event at or before the start, -1 when there
    // is none.
    EXPECT_EQ(events.Count(5, 20, 0, &entry), 2);
    EXPECT_EQ(entry, 0);
    EXPECT_EQ(events.Count(4, 20, 0, &entry), 3);
    EXPECT_EQ(entry, -1);
    EXPECT_EQ(events.Count(12, 12, 1, &entry), 0) << "between equal positions";
    EXPECT_EQ(events.Count(20, 5, 0, &entry), 0);
    entry = -1;
    // The event is reported twice over, as its position and through entry as its index: 20 has
    // index 2 because the all-zero event at 8 was not stored. When nothing is left both come back
    // as -1.
    EXPECT_EQ(events.NextChange(&entry, 2), 20);
    EXPECT_EQ(entry, 2);
    EXPECT_EQ(events.NextChange(&entry, 1), -1);
    EXPECT_EQ(entry, -1);

    ForcedPositions forced;
    forced.Add(7);
    EXPECT_TRUE(forced.AnyIn(6, 7));
    EXPECT_FALSE(forced.AnyIn(7, 9));
    ExpansionLookup expansions;
    expansions.Bind(3, 2);
    expansions.Bind(3, 4);
    EXPECT_EQ(expansions.Find(3), 4) << "bound again, replaced";
    EXPECT_EQ(expansions.Find(4), 0);
}

TEST(LineStates, IntrusionsRunOutLineByLineAndCopiesShareNothing)
{
    LineStateRef line(LineState::Create(0, 0, 0, 1, 0));
    line->AddIntrusion(50, 0);
    EXPECT_FALSE(line->intrusions) << "no lines: nothing";
    line->AddIntrusion(50, 3);
    std::vector<int32_t> remaining;
    LineStateRef at = line;
    // Each round hands the intrusion to a fresh state with one line less. When it runs out the new
    // state has no list at all, which is recorded as 0; at then takes a reference so the state
    // outlives the round.
    for (int i = 0; i < 3; ++i) {
        LineStateRef next(LineState::CreateEmpty(0));
        at->CarryIntrusions(*next);
        remaining.push_back(next->intrusions ? next->intrusions->front().lines : 0);
        at = next;
    }
    EXPECT_EQ(remaining, (std::vector<int32_t>{2, 1, 0}));

    line->tiles.push_back(LineTile{100, 0, 4});
    LineStateRef cached(LineState::CreateEmpty(0));
    // SetCachedNext takes over a reference instead of adding one, so one is added for it here:
    // cached holds the first and line the second, the 2 checked at the end.
    cached->AddRef();
    line->SetCachedNext(cached.get(), 80);
    LineStateRef copy(LineState::CreateEmpty(0));
    copy->CopyFrom(*line);
    EXPECT_TRUE(copy->tiles.empty());
    EXPECT_FALSE(copy->intrusions);
    EXPECT_EQ(copy->CachedNext(), nullptr);
    EXPECT_EQ(copy->lineNumber, line->lineNumber);
    EXPECT_EQ(cached->References(), 2) << "the source's cache keeps its own reference";
}

TEST(LineStates, TheFirstTileStartsAtTheIndentsUnlessOffsetOrMultiTile)
{
    LineParagraph p;
    p.leftIndent = 12;
    p.firstLineIndent = -6;
    LineStateRef first(LineState::Create(0, 0, 0, 2, 0)); // stored as line 1
    first->tiles.push_back(LineTile{200, 0, 0});
    EXPECT_EQ(first->lineNumber, 1);
    EXPECT_DOUBLE_EQ(first->TileStart(0, p), 6);
    first->SetStartOffsetChecked(4, p);
    EXPECT_DOUBLE_EQ(first->startOffset, 0) << "4 + -6 leaves nothing: ignored on line 1";
    first->SetStartOffset(20, p);
    EXPECT_DOUBLE_EQ(first->TileStart(0, p), 20);
    EXPECT_DOUBLE_EQ(first->tiles[0].width, 192) << "the tile loses what passes the left indent";
    first->SetStartOffset(0, p);
    EXPECT_DOUBLE_EQ(first->keptStartOffset, 0);
    // From here each tile starts at its own x, 0 and 30; the indents that gave 6 above no longer
    // count.
    first->multiTile = 1;
    first->tiles.push_back(LineTile{50, 30, 0});
    EXPECT_DOUBLE_EQ(first->TileStart(1, p), 30);
    EXPECT_DOUBLE_EQ(first->TileStart(0, p), 0);
}

TEST(LineStates, LeadingModelAndGridAlignmentGiveTheBaselineOffsets)
{
    struct Case {
        int32_t japanese, leadingModel, gridAlignment;
        double leading, alignment;
    };
    const Case kCases[] = {
        {1, 0, 1, -2, -2}, {1, 1, 2, -10, -10}, {1, 2, 3, 0, -5}, {1, 3, 5, -5, -6},
        {1, 3, 6, -5, 3},  {0, 3, 6, 0, 0},                       // Roman: no offsets
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(testing::Message() << c.japanese << c.leadingModel << c.gridAlignment);
        LineParagraph p;
        p.japanese = c.japanese;
        p.leadingModel = c.leadingModel;
        p.gridAlignment = c.gridAlignment;
        LineStateRef s(LineState::Create(0, 0, 0, 2, 0));
        // Four different sizes, so that a result points to its entry: in the table -10 matches
        // entry 3, -5 half of it, -2 entry 6 and 3 entry 7.
        s->metrics[3] = 10;
        s->metrics[6] = 2;
        s->metrics[7] = 3;
        s->metrics[8] = 4;
        s->ComputeOffsets(p);
        EXPECT_DOUBLE_EQ(s->leadingOffset, c.leading);
        EXPECT_DOUBLE_EQ(s->alignmentOffset, c.alignment);
        EXPECT_EQ(s->alignmentMode, c.gridAlignment);
    }
    LineParagraph firstOnly;
    firstOnly.japanese = 1;
    firstOnly.gridAlignment = 2;
    firstOnly.gridAlignFirstLine = 1;
    LineStateRef later(LineState::Create(0, 0, 0, 11, 0));
    later->metrics[3] = 10;
    later->ComputeOffsets(firstOnly);
    EXPECT_EQ(later->alignmentMode, 0) << "the grid alignment applies to the first line only";
    EXPECT_DOUBLE_EQ(later->alignmentOffset, 0);
}

// A frame of the test's: answers from a function of (y, asked); counts.
class ScriptedFrame final : public TileQuery {
public:
    // Has to be set before the first Query, since calling an empty std::function throws. Only the
    // test that expects no query at all leaves it unset.
    std::function<bool(double y, TileAnswer*)> answer;
    int32_t asked = 0;
    std::vector<int32_t> heightMetrics;
    bool Query(const TileRequest&, TileAnswer* a) override
    {
        // Counted before answer runs, so a script that reads asked sees 1 during the first query.
        ++asked;
        // Taken on entry, before answer can overwrite it: this is the metric the placer sent.
        heightMetrics.push_back(a->heightMetric);
        a->frameStart = 0;
        a->frameEnd = 300;
        return answer(a->y, a);
    }
    UID FrameOf(int32_t column) override { return UID(100 + uint32_t(column)); }
    double ColumnOffset(int32_t) override { return 0; }
};

TEST(LinePlacement, WithoutAFrameALineGetsTwiceItsWidthAndAtLeast360)
{
    ScriptedFrame frame;
    LinePlacer placer(&frame, LineParagraph{});
    // An empty state belongs to no column, so the placer makes up a tile without asking the frame:
    // 100 doubled is 200 and is raised to 360, 400 doubled is 800.
    LineStateRef start(LineState::CreateEmpty(0));
    const double kCases[][2] = {{100, 360}, {400, 800}};
    for (const auto& c : kCases) {
        SCOPED_TRACE(c[0]);
        LineStateRef next(placer.PlaceNext(*start, Metrics(12), c[0]));
        ASSERT_EQ(next->tiles.size(), 1u);
        EXPECT_DOUBLE_EQ(next->tiles[0].width, c[1]);
        EXPECT_DOUBLE_EQ(next->y, 12);
        EXPECT_EQ(next->column, -1);
        EXPECT_EQ(next->tilerKey, 9);
    }
    EXPECT_EQ(frame.asked, 0);
}

TEST(LinePlacement, OfThreeWrapPiecesOnlyTheOneWideEnoughBecomesTheTile)
{
    ScriptedFrame frame;
    frame.answer = [](double y, TileAnswer* a) {
        a->column = 0;
        a->y = y;
        a->rects = {ZelRect{0, y, 40, y + 12}, ZelRect{60, y, 200, y + 12}, ZelRect{220, y, 250, y + 12}};
        return true;
    };
    LinePlacer placer(&frame, LineParagraph{});
    LineStateRef start(LineState::Create(0, 0, 0, 1, 0));
    LineStateRef next(placer.PlaceNext(*start, Metrics(12), 100));
    ASSERT_EQ(next->tiles.size(), 1u);
    EXPECT_DOUBLE_EQ(next->tiles[0].width, 140);
    EXPECT_DOUBLE_EQ(next->tiles[0].x, 60);
    // Even with a single tile left the state counts as multi-tile, so TileStart gives the tile's
    // own x of 60 and not the indents.
    EXPECT_EQ(next->multiTile, 1);
    EXPECT_EQ(next->frame, UID(100));
    EXPECT_DOUBLE_EQ(next->y, 12) << "the bottom of the rectangle used";
}

TEST(LinePlacement, ACachedNextStateIsReusedForTheSameMetricsAndASmallerWidth)
{
    ScriptedFrame frame;
    frame.answer = [](double y, TileAnswer* a) {
        a->column = 0;
        a->y = y;
        a->rects = {ZelRect{0, y, 300, y + 12}};
        return true;
    };
    LinePlacer placer(&frame, LineParagraph{});
    LineStateRef start(LineState::Create(0, 0, 0, 1, 0));
    // Not wrapped in a LineStateRef, unlike PlaceNext's results: the cached state belongs to
    // start. The pointer is not used once other metrics have replaced the cached state.
    LineState* first = placer.NextLineState(*start, Metrics(12), 200);
    // 150 fits in the room found for 200, so the same object comes back and the frame is not asked
    // again.
    EXPECT_EQ(placer.NextLineState(*start, Metrics(12), 150), first);
    EXPECT_EQ(frame.asked, 1);
    EXPECT_DOUBLE_EQ(placer.NextLineState(*start, Metrics(14), 150)->metrics[0], 14);
    EXPECT_EQ(frame.asked, 2) << "other metrics: placed again";
}

TEST(LinePlacement, AFailingQueryIsAskedOnceMoreAndAFrameWithoutRoomOversets)
{
    // Fails once: asked again with the default height metric restored.
    ScriptedFrame flaky;
    flaky.answer = [&flaky](double y, TileAnswer* a) {
        if (flaky.asked == 1)
            return false;
        a->column = 0;
        a->y = y;
        a->rects = {ZelRect{0, y, 300, y + 12}};
        return true;
    };
    LinePlacer placer(&flaky, LineParagraph{});
    placer.SetDefaultHeightMetric(3);
    LineStateRef start(LineState::Create(0, 0, 0, 1, 0));
    LineStateRef placed(placer.PlaceNext(*start, Metrics(12), 100));
    EXPECT_EQ(flaky.asked, 2);
    EXPECT_EQ(flaky.heightMetrics, (std::vector<int32_t>{3, 0}));
    EXPECT_EQ(placed->tiles.size(), 1u);

    // Never answers: overset, not a loop.
    ScriptedFrame broken;
    broken.answer = [](double, TileAnswer*) { return false; };
    LinePlacer stuck(&broken, LineParagraph{});
    LineStateRef none(stuck.PlaceNext(*start, Metrics(12), 100));
    EXPECT_EQ(none->column, -1);
    EXPECT_EQ(broken.asked, 2);

    // Only narrow rectangles down to y 50, then the frame's end: the search
    // steps at least 3.0 a round and ends overset.
    ScriptedFrame narrow;
    std::vector<double> ys;
    narrow.answer = [&ys](double y, TileAnswer* a) {
        ys.push_back(y);
        // Answering true with column -1 means the frame has ended; returning false would mean the
        // query failed and be repeated.
        if (y > 50) {
            a->column = -1;
            return true;
        }
        a->column = 0;
        a->y = y;
        // A width of 1 never holds the 100 asked for, so each answer forces the search further
        // down.
        a->rects = {ZelRect{0, y, 1, y + 12}};
        return true;
    };
    LinePlacer stepping(&narrow, LineParagraph{});
    LineStateRef overset(stepping.PlaceNext(*start, Metrics(12), 100));
    EXPECT_EQ(overset->column, -1);
    ASSERT_GE(ys.size(), 3u);
    for (size_t i = 1; i < ys.size(); ++i)
        EXPECT_GE(ys[i] - ys[i - 1], 3.0 - 1e-9);
    // Steps of at least 3 from y 0 reach 51 after at most 18 queries, so 20 bounds the search with
    // a little to spare.
    EXPECT_LE(ys.size(), 20u);
}

// The story's parcel model as the frame object: a column's room at a y, and
// past the frame's end an overset line.
TEST(LinePlacement, TheStorysParcelModelAnswersTheTileQuery)
{
    win32::TempFolder folder;
    // Has to be set before the host starts up, so that the workspace path it finds lies in the
    // temporary folder. The inner block ends the host before the variable is unset and the folder
    // object is destroyed.
    setenv("VELTRANE_WORKSPACE", (folder.Path() + "/Session.vws").c_str(), 1);
    {
        host::PlugInHost h;
        ASSERT_EQ(host::RegisterHostParts(h), "");
        ASSERT_EQ(h.StartUp(), "");
        InterfacePtr<IDocFileHandler> handler(CreateObjectTyped<IDocFileHandler>(kDocFileHandlerBoss));
        UIDRef document;
        ASSERT_EQ(handler->New(&document), 0);
        IDataBase* db = document.GetDataBase();
        const UID story = host::NewStory(db);
        const UID frameUID = host::NewTextFrame(db, story, ZelRect{10, 0, 310, 100}, 2, 12);
        ASSERT_NE(frameUID, kInvalidUID);
        InterfacePtr<IParcelModel> model(db, story, IParcelModel::kDefaultIID);
        InterfacePtr<IParcelList> parcels(db, story, IParcelList::kDefaultIID);
        ParcelTileQuery query(model, parcels);
        LinePlacer placer(&query, LineParagraph{});
        LineStateRef start(LineState::Create(0, 0, 0, 1, 0));
        LineStateRef line(placer.PlaceNext(*start, Metrics(12), 50));
        ASSERT_EQ(line->tiles.size(), 1u);
        EXPECT_EQ(line->column, 0);
        EXPECT_DOUBLE_EQ(line->tiles[0].width, 144) << "(300 - 12) / 2";
        EXPECT_EQ(line->frame, frameUID);
        EXPECT_DOUBLE_EQ(line->y, 12);
        // Column 1 is the last of two. From y 95 a line of 12 would end at 107, below the frame's
        // 100, and no column is left to move to.
        start->y = 95;
        start->column = 1;
        LineStateRef past(placer.PlaceNext(*start, Metrics(12), 50));
        EXPECT_EQ(past->column, -1) << "past the last column: overset";
        h.ShutDown();
    }
    unsetenv("VELTRANE_WORKSPACE");
}

} // namespace
} // namespace linwright::test
