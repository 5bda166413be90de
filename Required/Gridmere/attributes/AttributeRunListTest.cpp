// Attribute runs over rows or columns: insertion with and without
// inheritance, range edits that split and join runs, copies and the stream
// form.
#include "Platform/Host/Database/MemoryStream.h"
#include "Required/Gridmere/attributes/AttributeRunList.h"
#include "Required/Gridmere/attributes/ITableAttr.h"
#include "Required/Gridmere/attributes/TableAttrClasses.h"
#include "Required/Gridmere/testing/GridmereTestHost.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace gridmere {
namespace {

// Lists told apart by one int32 attribute; 0 stands for none.
AttributeBossList Value(int32_t v)
{
    AttributeBossList list;
    ApplyNewTableAttr<ITableAttrInt32>(list, kRowKeepsAttrBoss, v);
    return list;
}

// "length:value" per run.
std::string Runs(const AttributeRunList& runs)
{
    std::string out;
    for (int32_t i = 0; i < runs.CountRuns(); ++i) {
        // The default of 0 makes a null list and a list without this attribute print alike, so
        // these strings can't tell the two apart.
        const int32_t v = ValueIn<ITableAttrInt32>(runs.GetRunList(i), kRowKeepsAttrBoss, 0);
        out += (out.empty() ? "" : " ") + std::to_string(runs.GetRunLength(i)) + ":" + std::to_string(v);
    }
    return out;
}

class AttributeRunListTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_host.Ready()) << m_host.Error(); }
    testing::GridmereTestHost m_host;
};

TEST_F(AttributeRunListTest, InsertionInheritsFromItsNeighbourAndJoinsNothing)
{
    const AttributeBossList a = Value(1), b = Value(2);
    AttributeRunList runs;
    EXPECT_EQ(runs.TotalLength(), 0);
    // With a total of 0 there is no neighbour to inherit from, so the mode has no effect.
    runs.Insert(0, 3, &a, AttributeRunList::kInheritFromAfter);
    EXPECT_EQ(Runs(runs), "3:1") << "an empty list: appended";
    runs.Insert(3, 2, &b, AttributeRunList::kNoInherit);
    EXPECT_EQ(Runs(runs), "3:1 2:2");
    // The null list differs from row 0's list, so the insertion doesn't lengthen that run; it
    // takes a copy of the list and stands in front of it.
    runs.Insert(0, 3, nullptr, AttributeRunList::kInheritFromBefore);
    EXPECT_EQ(Runs(runs), "3:1 3:1 2:2") << "at 0 nothing is before: row 0's list, in a run of its own";
    runs.Insert(8, 1, nullptr, AttributeRunList::kInheritFromAfter);
    EXPECT_EQ(Runs(runs), "3:1 3:1 2:2 1:2") << "at the end: the last row's";
    // Position 1 looks back to index 0 in the first run, whose list equals the given one, so 3
    // grows to 7 with no cut.
    runs.Insert(1, 4, &a, AttributeRunList::kInheritFromBefore);
    EXPECT_EQ(Runs(runs), "7:1 3:1 2:2 1:2") << "the neighbour's own list lengthens its run";
    // Without inheritance the run of 7 is cut at offset 2 into 2 and 5, and the new index goes
    // between them.
    runs.Insert(2, 1, &b, AttributeRunList::kNoInherit);
    EXPECT_EQ(Runs(runs), "2:1 1:2 5:1 3:1 2:2 1:2");
    EXPECT_EQ(runs.TotalLength(), 14);
}

TEST_F(AttributeRunListTest, RangeEditsSplitAndJoinRuns)
{
    const AttributeBossList a = Value(1), b = Value(2), c = Value(3);
    AttributeRunList runs;
    runs.Insert(0, 10, &a, AttributeRunList::kNoInherit);
    runs.Apply(2, 3, &a);
    EXPECT_EQ(Runs(runs), "10:1") << "split into 2, 3, 5 and joined again";
    runs.Apply(2, 3, &b);
    EXPECT_EQ(Runs(runs), "2:1 3:2 5:1");
    // Run 1 covers indices 2 to 4, so position 3 is at offset 1 and 3 - 1 = 2 indices remain.
    EXPECT_EQ(runs.GetRunRemainder(3), 2);

    AttributeRunList two;
    two.Insert(0, 5, &a, AttributeRunList::kNoInherit);
    two.Insert(5, 5, &b, AttributeRunList::kNoInherit);
    // The range spans the border of the two runs. The cuts at 3 and 6 give lengths 3, 2, 1, 4, and
    // the middle two are erased.
    two.Delete(3, 3);
    EXPECT_EQ(Runs(two), "3:1 4:2");

    AttributeRunList middle;
    middle.Insert(0, 2, &a, AttributeRunList::kNoInherit);
    middle.Insert(2, 3, &c, AttributeRunList::kNoInherit);
    middle.Insert(5, 2, &a, AttributeRunList::kNoInherit);
    middle.Delete(2, 3);
    EXPECT_EQ(Runs(middle), "4:1") << "deleting a middle run joins its equal neighbours";

    // The single run of 4 is cut into 1, 2 and 1, and the cleared middle no longer equals its
    // neighbours. Clearing the whole range next makes the three alike, and they join.
    middle.ClearOverride(1, 2, kRowKeepsAttrBoss);
    EXPECT_EQ(Runs(middle), "1:1 2:0 1:1");
    middle.ClearAllOverrides(0, 4);
    EXPECT_EQ(Runs(middle), "4:0");
}

TEST_F(AttributeRunListTest, ExtractedRunsLayOverAnotherList)
{
    const AttributeBossList a = Value(1), b = Value(2);
    AttributeRunList runs;
    runs.Insert(0, 4, &a, AttributeRunList::kNoInherit);
    runs.Insert(4, 2, nullptr, AttributeRunList::kNoInherit);
    runs.Insert(6, 4, &b, AttributeRunList::kNoInherit);
    std::unique_ptr<AttributeRunList> cut = runs.Extract(2, 6);
    EXPECT_EQ(Runs(*cut), "2:1 2:0 2:2");
    AttributeRunList target;
    target.Insert(0, 8, &b, AttributeRunList::kNoInherit);
    // The first run lands on indices 1 and 2, the one without a list skips 3 and 4, and the last
    // puts value 2 on 5 and 6, where it already is, so the pieces join again into a run of 5.
    target.ApplyRunList(1, *cut);
    EXPECT_EQ(Runs(target), "1:2 2:1 5:2") << "runs without a list only move the position";
}

TEST_F(AttributeRunListTest, StreamsRunsAndRefusesBadOnes)
{
    const AttributeBossList a = Value(7);
    AttributeBossList empty;
    AttributeRunList runs;
    runs.Insert(0, 3, &a, AttributeRunList::kNoInherit);
    // An empty list rather than null, to take the path where a list exists but is stored as having
    // no attributes.
    runs.Insert(3, 2, &empty, AttributeRunList::kNoInherit);
    std::vector<uint8_t> bytes;
    host::MemoryStream out(&bytes);
    runs.ReadWrite(&out);
    AttributeRunList read;
    host::MemoryStream in{std::span<const uint8_t>(bytes)};
    read.ReadWrite(&in);
    EXPECT_EQ(in.GetStreamState(), kStreamStateGood);
    EXPECT_EQ(Runs(read), "3:7 2:0");
    EXPECT_TRUE(read.IsEqual(runs)) << "a run read without attributes equals one with an empty list";

    auto stream = [](std::initializer_list<int32_t> ints, bool16 flag) {
        std::vector<uint8_t> b;
        host::MemoryStream o(&b);
        for (int32_t v : ints)
            o.XferInt32(v);
        o.XferBool16(flag);
        return b;
    };
    // In turn: a length of zero, a negative length, a count of 40 with too few bytes behind it, a
    // negative count, and a run that announces attributes the stream doesn't hold.
    for (const auto& bad : {stream({1, 0}, kFalse), stream({1, -4}, kFalse), stream({40, 1}, kFalse),
                            stream({-1}, kFalse), stream({1, 3}, kTrue)}) {
        // Starts as a filled copy, so a run count of 0 afterwards shows that the failed read
        // dropped the earlier contents too.
        AttributeRunList damaged = runs;
        host::MemoryStream badIn{std::span<const uint8_t>(bad)};
        damaged.ReadWrite(&badIn);
        EXPECT_NE(badIn.GetStreamState(), kStreamStateGood);
        EXPECT_EQ(damaged.CountRuns(), 0);
    }
}

// The run of a position as a walk from run 0 finds it: the answer the run
// search must keep.
std::pair<int32_t, int32_t> WalkToRun(const AttributeRunList& runs, int32_t pos)
{
    // Reads nothing but run lengths, so it doesn't depend on the cached starts it is compared
    // with. For -1 in a non-empty list it gives run 0 at offset -1, as FindRun does.
    int32_t start = 0;
    for (int32_t i = 0; i < runs.CountRuns(); ++i) {
        if (pos < start + runs.GetRunLength(i))
            return {i, pos - start};
        start += runs.GetRunLength(i);
    }
    return {runs.CountRuns(), pos - start};
}

TEST_F(AttributeRunListTest, RunSearchAgreesWithAPlainModelThroughRandomEdits)
{
    // The model: each position's value (0 for no list), edited as the
    // runs are. Lookups are asked between edits at random places, so the
    // starts are found again from the edit's first run only partly before
    // the next edit.
    const AttributeBossList values[] = {Value(1), Value(2), Value(3)};
    // A fixed seed repeats the same edits from run to run with the same standard library; the
    // distribution's mapping may differ between libraries.
    std::mt19937 random(20261228);
    AttributeRunList runs;
    std::vector<int32_t> model;
    auto valueAt = [&](int32_t pos) { return ValueIn<ITableAttrInt32>(runs.GetAttributesAt(pos), kRowKeepsAttrBoss, 0); };
    // The upper bound is included: pick(6) yields 0 to 6.
    auto pick = [&](int32_t n) { return std::uniform_int_distribution<int32_t>(0, n)(random); };
    auto check = [&](int32_t pos) {
        SCOPED_TRACE(pos);
        ASSERT_EQ(runs.FindRun(pos), WalkToRun(runs, pos));
        if (pos >= 0 && pos < int32_t(model.size())) {
            ASSERT_EQ(valueAt(pos), model[size_t(pos)]);
            const auto [run, offset] = WalkToRun(runs, pos);
            ASSERT_EQ(runs.GetRunRemainder(pos), runs.GetRunLength(run) - offset);
        }
    };
    for (int step = 0; step < 3000; ++step) {
        SCOPED_TRACE(step);
        const int32_t total = int32_t(model.size());
        // Below 20 positions the step is an insertion, so the other operations find enough indices
        // to work on.
        const int32_t op = total < 20 ? 0 : pick(6);
        const int32_t pos = pick(std::max(total - 1, 0));
        // Keeps pos + count within the total and count at 5 or less: with total 30 and pos 28 the
        // count is 1 or 2. On an empty model the inner minimum is -1 and is replaced by 0.
        const int32_t count = 1 + pick(std::min(total - pos - 1, 4) < 0 ? 0 : std::min(total - pos - 1, 4));
        const int32_t v = pick(3); // 0: no list
        const AttributeBossList* list = v ? &values[v - 1] : nullptr;
        switch (op) {
        case 0: { // insert, anywhere up to the end
            const int32_t at = pick(total);
            const auto mode = AttributeRunList::InheritMode(pick(2));
            int32_t inherited = 0;
            // Restates the neighbour rule of InsertRun on plain values. The lists carry a single
            // attribute, so a given value replaces the inherited one, and a null list leaves it.
            if (mode != AttributeRunList::kNoInherit && total > 0) {
                const bool before = (mode == AttributeRunList::kInheritFromBefore && at > 0) ||
                                    (mode == AttributeRunList::kInheritFromAfter && at >= total);
                inherited = model[size_t(before ? at - 1 : at)];
            }
            runs.Insert(at, count, list, mode);
            model.insert(model.begin() + at, size_t(count), v ? v : inherited);
            break;
        }
        case 1:
            runs.Delete(pos, count);
            model.erase(model.begin() + pos, model.begin() + pos + count);
            break;
        case 2:
        case 3:
            if (list) {
                runs.Apply(pos, count, list);
                std::fill(model.begin() + pos, model.begin() + pos + count, v);
            }
            break;
        case 4:
            runs.ClearOverride(pos, count, kRowKeepsAttrBoss);
            std::fill(model.begin() + pos, model.begin() + pos + count, 0);
            break;
        case 5: { // a stretch laid over another place
            std::unique_ptr<AttributeRunList> cut = runs.Extract(pos, count);
            const int32_t to = pick(total - count);
            // Copied before the edit because source and target ranges may overlap; Extract's
            // result is likewise independent of the list it came from.
            const std::vector<int32_t> moved(model.begin() + pos, model.begin() + pos + count);
            runs.ApplyRunList(to, *cut);
            for (int32_t i = 0; i < count; ++i)
                if (moved[size_t(i)])
                    model[size_t(to + i)] = moved[size_t(i)];
            break;
        }
        default: { // a copy and a move answer as the list did
            AttributeRunList copy(runs);
            AttributeRunList moved(std::move(copy));
            // A list moved from must act as an empty one, in its length and in its lookups.
            ASSERT_EQ(copy.TotalLength(), 0);
            ASSERT_EQ(copy.FindRun(0), std::make_pair(0, 0));
            runs = std::move(moved);
            break;
        }
        }
        ASSERT_EQ(runs.TotalLength(), int32_t(model.size()));
        // The picks run from -1 to the model's size, so positions just outside both ends are asked
        // too. Three lookups leave the starts partly filled for the next edit.
        for (int k = 0; k < 3; ++k)
            check(pick(int32_t(model.size()) + 1) - 1);
        // Now and then the whole range is walked in ascending order, which fills the starts up to
        // the last run.
        if (step % 100 == 0)
            for (int32_t p = -1; p <= int32_t(model.size()) + 1; ++p)
                check(p);
    }
}

} // namespace
} // namespace gridmere
