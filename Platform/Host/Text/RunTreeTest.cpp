// The run tree against a plain model (one value per character): random
// replacements, growths and deletions over many chunks of runs, so
// that chunks are cut, emptied and packed again; the runs stay merged at
// every seam and are found where the model has them.
#include "Platform/Host/Text/RunTree.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

struct Piece {
    int32_t length = 0;
    int value = 0;
};

bool JoinSame(Piece& left, Piece& right)
{
    if (left.value != right.value)
        return false;
    left.length += right.length;
    return true;
}

// The model's runs: equal neighbours merged.
std::vector<Piece> Encode(const std::vector<int>& chars)
{
    std::vector<Piece> out;
    for (int v : chars) {
        if (!out.empty() && out.back().value == v)
            ++out.back().length;
        else
            out.push_back({1, v});
    }
    return out;
}

TEST(RunTreeTest, RandomEditsKeepTheRunsOfAPlainModelMergedAndFoundByIndex)
{
    host::RunTree<Piece> tree;
    std::vector<int> chars;
    uint32_t seed = 99;
    auto next = [&](uint32_t n) {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 8) % n;
    };
    auto same = [&](int step) {
        SCOPED_TRACE(step);
        std::vector<Piece> runs;
        tree.ForEach([&](const Piece& r) { runs.push_back(r); });
        const std::vector<Piece> want = Encode(chars);
        ASSERT_EQ(runs.size(), want.size());
        for (size_t i = 0; i < runs.size(); ++i) {
            ASSERT_EQ(runs[i].length, want[i].length) << i;
            ASSERT_EQ(runs[i].value, want[i].value) << i;
        }
        ASSERT_EQ(tree.Length(), int32_t(chars.size()));
        ASSERT_EQ(tree.Count(), int32_t(want.size()));
    };

    for (int step = 0; step < 6000; ++step) {
        const int32_t total = int32_t(chars.size());
        switch (next(4)) {
        case 0:
        case 1: { // a range replaced by new runs (an edit, an undo)
            const int32_t from = int32_t(next(uint32_t(total + 1)));
            const int32_t to = from + int32_t(next(uint32_t(std::min(total - from, 10) + 1)));
            std::vector<Piece> runs;
            std::vector<int> values;
            for (uint32_t n = next(6) + (from == to ? 1 : 0); n > 0; --n) {
                const Piece r{int32_t(next(6)), int(next(5))}; // some of no length
                runs.push_back(r);
                values.insert(values.end(), size_t(r.length), r.value);
            }
            const std::vector<Piece> taken = tree.Take(from, to);
            int32_t takenLength = 0;
            for (const Piece& r : taken) {
                ASSERT_GT(r.length, 0);
                takenLength += r.length;
            }
            ASSERT_EQ(takenLength, to - from);
            tree.Put(from, runs, JoinSame);
            chars.erase(chars.begin() + from, chars.begin() + to);
            chars.insert(chars.begin() + from, values.begin(), values.end());
            break;
        }
        case 2: // text typed into a run
            if (total > 0) {
                const int32_t at = int32_t(next(uint32_t(total)));
                const int32_t count = 1 + int32_t(next(5));
                tree.Grow(at, count);
                chars.insert(chars.begin() + at, size_t(count), chars[size_t(at)]);
            }
            break;
        case 3: { // lookups
            for (int k = 0; k < 20 && total > 0; ++k) {
                const int32_t at = int32_t(next(uint32_t(total)));
                int32_t start = -1;
                const Piece* r = tree.Find(at, &start);
                ASSERT_TRUE(r);
                ASSERT_EQ(r->value, chars[size_t(at)]);
                ASSERT_TRUE(start <= at && at < start + r->length);
                ASSERT_TRUE(start == 0 || chars[size_t(start - 1)] != r->value);
                ASSERT_TRUE(start + r->length == total || chars[size_t(start + r->length)] != r->value);
            }
            EXPECT_FALSE(tree.Find(total, nullptr));
            EXPECT_FALSE(tree.Find(-1, nullptr));
            break;
        }
        }
        if (step % 500 == 0 || step == 5999) {
            same(step);
            if (HasFatalFailure())
                return;
        }
    }
    EXPECT_GT(tree.Count(), int32_t(host::RunTree<Piece>::kChunk) * 20) << "many chunks were made";

    tree.Take(0, tree.Length());
    EXPECT_TRUE(tree.Empty());
}

} // namespace
