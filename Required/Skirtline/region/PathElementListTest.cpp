// The path element list: chunks and the links between them, sharing and
// copy on write, release of every chunk.
#include "Required/Skirtline/region/PathElementList.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace skirtline::region {
namespace {

// Checks the list from outside: elements are appended, read back through begin, next and end, and
// compared word for word with what the encoding must be. Walk copies a list into plain vectors, so
// a snapshot taken before a change can be compared afterwards. The static count of live chunks
// shows how many chunks the appends took and that releasing gives them back.
struct Element {
    int32_t kind;
    std::vector<int32_t> words;
    bool operator==(const Element&) const = default;
};

std::vector<Element> Walk(const PathElementList& list)
{
    std::vector<Element> out;
    for (const int32_t* it = list.begin(); it != list.end(); it = list.next(it)) {
        // elementSize gives bytes, so a line of 20 bytes becomes 5 words and a curve of 36 becomes
        // 9.
        const size_t n = elementSize(*it) / 4;
        out.push_back({*it, std::vector<int32_t>(it, it + n)});
    }
    return out;
}

void AppendCurves(PathElementList& list, int32_t count)
{
    for (int32_t i = 0; i < count; ++i) {
        // The coordinates depend on i, so a curve lost, repeated or out of order shows in a
        // comparison.
        const int32_t c[6] = {i, -i, 2 * i, 3 * i, 4 * i, 5 * i};
        list.append(kCurveElement, c);
    }
}

TEST(PathElementList, EncodesEveryKindWithItsKindLast)
{
    PathElementList list(1);
    const int32_t p[2] = {7, -8};
    const int32_t c[6] = {1, 2, 3, 4, 5, 6};
    list.append(kMoveElement, p);
    list.append(kLineElement, p);
    list.append(kCurveElement, c);
    list.append(kCloseElement);
    list.append(kLinkElement, p); // not an element a writer appends
    list.append(9, p);
    const std::vector<Element> expected{
        {0, {0, 7, -8, 0}},
        {1, {1, 7, -8, 1, 1}},
        {2, {2, 1, 2, 3, 4, 5, 6, 1, 2}},
        {3, {3, 3}},
    };
    EXPECT_EQ(Walk(list), expected);
    EXPECT_EQ(list.attribute(), 1);
}

TEST(PathElementList, FiftyCurvesTakeTwoChunksAndTheWalkCrossesTheLink)
{
    const int64_t before = PathElementList::chunksAlive();
    {
        PathElementList list;
        AppendCurves(list, 50);
        // A curve takes 36 bytes: 27 of them fill 972 of the 1000, the 28th no longer fits, and
        // the other 23 go to a second chunk.
        EXPECT_EQ(PathElementList::chunksAlive() - before, 2);
        const auto elements = Walk(list);
        ASSERT_EQ(elements.size(), 50u);
        for (int32_t i = 0; i < 50; ++i)
            EXPECT_EQ(elements[i].words, (std::vector<int32_t>{2, i, -i, 2 * i, 3 * i, 4 * i, 5 * i, 1, 2}));
    }
    EXPECT_EQ(PathElementList::chunksAlive(), before);
}

TEST(PathElementList, AnElementThatFillsTheChunkIsFollowedByTheLink)
{
    // 50 lines are exactly the 1000 bytes of a chunk's element space.
    PathElementList list;
    // Taken after construction, so the difference of 1 below also shows that an empty list holds
    // no chunk.
    const int64_t before = PathElementList::chunksAlive();
    for (int32_t i = 0; i < 50; ++i) {
        const int32_t p[2] = {i, i};
        list.append(kLineElement, p);
    }
    EXPECT_EQ(PathElementList::chunksAlive() - before, 1);
    list.append(kCloseElement);
    EXPECT_EQ(PathElementList::chunksAlive() - before, 2);
    const auto elements = Walk(list);
    ASSERT_EQ(elements.size(), 51u);
    EXPECT_EQ(elements[49].words, (std::vector<int32_t>{1, 49, 49, 1, 1}));
    EXPECT_EQ(elements[50].kind, kCloseElement);
}

TEST(PathElementList, SharersCopyOnWriteAndTheLastReleaseFreesEveryChunk)
{
    const int64_t before = PathElementList::chunksAlive();
    // Held by pointer so that this sharer can be destroyed while c still reads the chunks.
    auto a = std::make_unique<PathElementList>(0);
    AppendCurves(*a, 120); // 27 curves a chunk
    EXPECT_EQ(PathElementList::chunksAlive() - before, 5);
    const auto original = Walk(*a);

    PathElementList b;
    b.share(*a);
    EXPECT_EQ(a->shareCount(), 2);
    b.assign(*a); // already shared: nothing changes
    EXPECT_EQ(a->shareCount(), 2);

    const int32_t p[2] = {1, 1};
    // Writing to a shared list detaches b first: the old elements stay with a, and both counts
    // fall back to 1.
    b.append(kMoveElement, p);
    EXPECT_EQ(Walk(*a), original);
    EXPECT_EQ(Walk(b).size(), original.size() + 1);
    EXPECT_EQ(a->shareCount(), 1);
    EXPECT_EQ(b.shareCount(), 1);

    PathElementList c;
    c.share(*a);
    a.reset(); // one of two sharers: nothing is freed
    EXPECT_EQ(Walk(c), original);
    c.release();
    b.clear();
    EXPECT_TRUE(b.empty());
    // b and c are still in scope, so clear and release must have freed the chunks themselves,
    // without help from a destructor.
    EXPECT_EQ(PathElementList::chunksAlive(), before);
}

TEST(PathElementList, SwapExchangesEverything)
{
    PathElementList a(1), b(0);
    AppendCurves(a, 3);
    a.swap(b);
    EXPECT_TRUE(a.empty());
    EXPECT_EQ(a.attribute(), 0);
    EXPECT_EQ(Walk(b).size(), 3u);
    EXPECT_EQ(b.attribute(), 1);
}

} // namespace
} // namespace skirtline::region
