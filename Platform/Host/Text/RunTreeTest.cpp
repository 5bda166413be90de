// The run tree against a plain model (one value per character): random
// replacements, growths and deletions over many chunks of runs, so
// that chunks are cut, emptied and packed again; the runs stay merged at
// every seam and are found where the model has them, by index and by
// their number. Runs that hold their characters (cut by themselves)
// against a plain string, and the keyed
// list against a plain list of entries.
#include "Platform/Host/Text/KeyedList.h"
#include "Platform/Host/Text/RunTree.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace {

// Drives the run tree and the keyed list through thousands of pseudo-random edits, repeats each
// edit on a plain container and compares the two. Each test has its own model and its own
// generator with a fixed seed, so a failure comes back at the same step. The first test holds bare
// values that the tree cuts by copying, the second holds runs that cut themselves and reads them
// back by range. A deletion is a Take followed by a Put at the same index, since runs are joined
// across the gap in Put and not in Take.
struct Piece {
    int32_t length = 0;
    int value = 0;
};

// Put drops right when this answers true, so left must cover both by then: {3, value 2} and {4,
// value 2} become {7, value 2}. On false both stay untouched.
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
    // The characters 2, 2, 5 give {2, value 2}, {1, value 5}. A run starts at length 1, so the
    // model has no empty runs, and Put leaves those out too.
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
    // A linear congruential generator in wrapping 32-bit arithmetic, answering 0 to n - 1. The low
    // 8 bits are dropped because they repeat with short periods. n must not be 0, hence the + 1 on
    // bounds that can be none.
    auto next = [&](uint32_t n) {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 8) % n;
    };
    // A failed ASSERT leaves this lambda but not the test, so the caller has to ask
    // HasFatalFailure afterwards.
    auto same = [&](int step) {
        SCOPED_TRACE(step);
        std::vector<Piece> runs;
        tree.ForEach([&](const Piece& r) { runs.push_back(r); });
        const std::vector<Piece> want = Encode(chars);
        // Checked before the loop, which uses the same index for both lists.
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
            // from may equal total, which appends at the end.
            const int32_t from = int32_t(next(uint32_t(total + 1)));
            // At most 10 characters, held inside the text: with total 50 and from 45 the bound is
            // 6, so to falls in 45 to 50. When to equals from nothing is taken out.
            const int32_t to = from + int32_t(next(uint32_t(std::min(total - from, 10) + 1)));
            std::vector<Piece> runs;
            std::vector<int> values;
            // An empty range gets at least one new run; otherwise there may be none, which makes
            // the step a plain deletion.
            for (uint32_t n = next(6) + (from == to ? 1 : 0); n > 0; --n) {
                // Braces evaluate from left to right, so the length is drawn before the value and
                // the sequence is fixed. With five values, equal neighbours are common and joins
                // get exercised.
                const Piece r{int32_t(next(6)), int(next(5))}; // some of no length
                runs.push_back(r);
                values.insert(values.end(), size_t(r.length), r.value);
            }
            const std::vector<Piece> taken = tree.Take(from, to);
            int32_t takenLength = 0;
            for (const Piece& r : taken) {
                // A cut that falls between two runs must not produce an empty part.
                ASSERT_GT(r.length, 0);
                takenLength += r.length;
            }
            ASSERT_EQ(takenLength, to - from);
            // Called even when runs is empty: taking the middle out of 7 7 1 7 7 leaves two runs
            // of 7 that become one here, as in Encode.
            tree.Put(from, runs, JoinSame);
            chars.erase(chars.begin() + from, chars.begin() + to);
            chars.insert(chars.begin() + from, values.begin(), values.end());
            break;
        }
        case 2: // text typed into a run
            if (total > 0) {
                const int32_t at = int32_t(next(uint32_t(total)));
                const int32_t count = 1 + int32_t(next(5));
                // Grow needs a character at the index, hence the test of total.
                tree.Grow(at, count);
                // Copies of a character put in front of it lengthen its run by count, as Grow
                // does, and leave the number of runs as it was.
                chars.insert(chars.begin() + at, size_t(count), chars[size_t(at)]);
            }
            break;
        case 3: { // lookups, by index and by the run's number
            const std::vector<Piece> want = Encode(chars);
            // For the characters 2, 2, 5 rankOf is 0, 0, 1 and startOf is 0, 2.
            std::vector<int32_t> rankOf, startOf; // per character, per run
            for (size_t i = 0, at = 0; i < want.size(); at += size_t(want[i++].length)) {
                startOf.push_back(int32_t(at));
                rankOf.insert(rankOf.end(), size_t(want[i].length), int32_t(i));
            }
            for (int k = 0; k < 20 && total > 0; ++k) {
                const int32_t at = int32_t(next(uint32_t(total)));
                int32_t start = -1;
                const Piece* r = tree.Find(at, &start);
                ASSERT_TRUE(r);
                ASSERT_EQ(r->value, chars[size_t(at)]);
                ASSERT_TRUE(start <= at && at < start + r->length);
                // The characters just outside the run must differ from it, which shows that no
                // neighbours were left unmerged.
                ASSERT_TRUE(start == 0 || chars[size_t(start - 1)] != r->value);
                ASSERT_TRUE(start + r->length == total || chars[size_t(start + r->length)] != r->value);
                const int32_t rank = tree.RankAt(at);
                ASSERT_EQ(rank, rankOf[size_t(at)]) << at;
                int32_t nthStart = -1;
                const Piece* nth = tree.Nth(rank, &nthStart);
                // Compares addresses: both lookups must reach the same run in the same chunk, not
                // merely an equal one.
                ASSERT_EQ(nth, r) << rank;
                ASSERT_EQ(nthStart, startOf[size_t(rank)]);
            }
            // Length is one past the last index. While the tree is empty, this asks it for index
            // 0.
            EXPECT_FALSE(tree.Find(total, nullptr));
            EXPECT_FALSE(tree.Find(-1, nullptr));
            EXPECT_EQ(tree.RankAt(total), -1);
            EXPECT_EQ(tree.RankAt(-1), -1);
            EXPECT_FALSE(tree.Nth(tree.Count(), nullptr));
            EXPECT_FALSE(tree.Nth(-1, nullptr));
            if (!want.empty()) {
                int32_t lastStart = -1;
                ASSERT_TRUE(tree.Nth(int32_t(want.size()) - 1, &lastStart));
                EXPECT_EQ(lastStart, startOf.back());
            }
            break;
        }
        }
        // Comparing everything costs the whole tree, so it is done every 500 steps and after the
        // last one.
        if (step % 500 == 0 || step == 5999) {
            same(step);
            if (HasFatalFailure())
                return;
        }
    }
    // A chunk holds at most 32 runs, so more than 640 runs need more than 20 chunks.
    EXPECT_GT(tree.Count(), int32_t(host::RunTree<Piece>::kChunk) * 20) << "many chunks were made";

    tree.Take(0, tree.Length());
    EXPECT_TRUE(tree.Empty());
}

// Runs that hold their characters, as the text model's chunks do: cut where
// a split falls, each keeping its own characters, and read by range.
struct Chars {
    int32_t length = 0;
    std::string chars;
    // The tail is built first, while length and chars still describe the whole run. Cutting a run
    // of 8 at 3 keeps 3 characters and answers the other 5.
    Chars Cut(int32_t n)
    {
        Chars tail{length - n, chars.substr(size_t(n))};
        chars.resize(size_t(n));
        length = n;
        return tail;
    }
};
// Pins which branch of the tree's Split each test goes through: Cut for Chars, a copied value for
// Piece.
static_assert(host::CutsItself<Chars>);
static_assert(!host::CutsItself<Piece>);

// 5 and 3 characters join into 8, while 5 and 4 stay apart. Where the runs end thus depends on the
// order of the edits, so the test compares text and not runs.
bool JoinUpTo8(Chars& left, Chars& right)
{
    if (left.length + right.length > 8)
        return false;
    left.chars += right.chars;
    left.length += right.length;
    return true;
}

TEST(RunTreeTest, RunsThatHoldTheirCharactersAreCutWhereTheTreeSplitsAndReadByRange)
{
    host::RunTree<Chars> tree;
    std::string plain;
    uint32_t seed = 5;
    auto next = [&](uint32_t n) {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 8) % n;
    };
    // EXPECT is used since ASSERT returns without a value and can't stand in a lambda that answers
    // a string.
    auto read = [&](int32_t from, int32_t to) {
        std::string out;
        tree.ForEachIn(from, to, [&](const Chars& c, int32_t at) {
            EXPECT_EQ(int32_t(c.chars.size()), c.length);
            // Clips the run to the range: a run of 8 at 8 read for [10, 13) gives a = 10 and b =
            // 13, so 3 characters from its offset 2.
            const int32_t a = std::max(from, at), b = std::min(to, at + c.length);
            EXPECT_LT(a, b) << "only runs with characters in the range";
            out += c.chars.substr(size_t(a - at), size_t(b - a));
        });
        return out;
    };
    for (int step = 0; step < 4000; ++step) {
        const int32_t total = int32_t(plain.size());
        const int32_t from = int32_t(next(uint32_t(total + 1)));
        if (next(3) != 0) { // typing, or a longer text in chunks of 8
            std::string text;
            // One insertion in four is 1 to 30 characters long, the others are a single character.
            for (uint32_t n = 1 + (next(4) == 0 ? next(30) : 0); n > 0; --n)
                text += char('a' + next(26));
            std::vector<Chars> runs;
            // A text of 20 characters becomes runs of 8, 8 and 4.
            for (size_t at = 0; at < text.size(); at += 8)
                runs.push_back({int32_t(std::min<size_t>(8, text.size() - at)), text.substr(at, 8)});
            tree.Put(from, std::move(runs), JoinUpTo8);
            plain.insert(size_t(from), text);
        } else {
            const int32_t to = from + int32_t(next(uint32_t(std::min(total - from, 6) + 1)));
            std::string taken;
            for (const Chars& c : tree.Take(from, to))
                taken += c.chars;
            ASSERT_EQ(taken, plain.substr(size_t(from), size_t(to - from)));
            // With no new runs Put still asks about the two runs that meet at the gap, so short
            // remains can join.
            tree.Put(from, {}, JoinUpTo8);
            plain.erase(size_t(from), size_t(to - from));
        }
        ASSERT_EQ(tree.Length(), int32_t(plain.size()));
        const int32_t a = int32_t(next(uint32_t(plain.size() + 1)));
        const int32_t b = a + int32_t(next(uint32_t(plain.size() - size_t(a) + 1)));
        ASSERT_EQ(read(a, b), plain.substr(size_t(a), size_t(b - a))) << step;
        if (a < int32_t(plain.size())) {
            int32_t start = 0;
            const Chars* c = tree.Find(a, &start);
            ASSERT_TRUE(c);
            ASSERT_EQ(c->chars[size_t(a - start)], plain[size_t(a)]);
        }
    }
    EXPECT_EQ(read(0, tree.Length()), plain);
    EXPECT_GT(tree.Count(), int32_t(host::RunTree<Chars>::kChunk) * 4) << "many chunks were made";
}

// The keyed list against a plain list of (key, length), lengths of none
// among them: places, starts, the first entry ending past (or at) an
// index, and keys found at their places after random insertions, erasures
// and changes of length.
TEST(KeyedListTest, RandomEditsKeepEntriesFoundByPlaceIndexAndKeyAsAPlainListHasThem)
{
    host::KeyedList<int> list;
    std::vector<std::pair<int, int32_t>> plain;
    uint32_t seed = 31;
    auto next = [&](uint32_t n) {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 8) % n;
    };
    int key = 0;
    for (int step = 0; step < 5000; ++step) {
        const int32_t size = int32_t(plain.size());
        switch (next(4)) {
        case 0:
        case 1: {
            const int32_t place = int32_t(next(uint32_t(size + 1)));
            // Lengths of none are made frequent, since several entries then end at the same index.
            const int32_t length = next(3) == 0 ? 0 : int32_t(next(9));
            ASSERT_TRUE(list.Insert(place, key, length));
            // Keys count up and are not used again, even after an erasure.
            plain.insert(plain.begin() + place, {key++, length});
            if (size > 0) {
                EXPECT_FALSE(list.Insert(0, plain[next(uint32_t(plain.size()))].first, 1)) << "a key once";
            }
            break;
        }
        case 2:
            if (size > 0) {
                const int32_t place = int32_t(next(uint32_t(size)));
                list.Erase(place);
                plain.erase(plain.begin() + place);
            }
            break;
        case 3:
            if (size > 0) {
                const int32_t place = int32_t(next(uint32_t(size)));
                // Takes off at most what the entry has, so no length falls below 0: a length of 1
                // gets -1 to 3, a length of 5 gets -2 to 2.
                const int32_t delta = int32_t(next(5)) - std::min(plain[size_t(place)].second, 2);
                list.AddLength(place, delta);
                plain[size_t(place)].second += delta;
            }
            break;
        }
        ASSERT_EQ(list.Size(), int32_t(plain.size()));
        int32_t total = 0;
        for (const auto& e : plain)
            total += e.second;
        ASSERT_EQ(list.Length(), total);
        // The draws below need at least one entry, as next(0) would divide by zero.
        if (plain.empty())
            continue;
        for (int k = 0; k < 4; ++k) {
            SCOPED_TRACE(step);
            const int32_t place = int32_t(next(uint32_t(plain.size())));
            int32_t start = 0;
            for (int32_t i = 0; i < place; ++i)
                start += plain[size_t(i)].second;
            ASSERT_EQ(list.Start(place), start);
            ASSERT_EQ(list.KeyAt(place), plain[size_t(place)].first);
            ASSERT_EQ(list.LengthAt(place), plain[size_t(place)].second);
            ASSERT_EQ(list.Find(plain[size_t(place)].first), place);
            // Runs from -1 to total, so both sides of the valid range are asked.
            const int32_t index = int32_t(next(uint32_t(total + 2))) - 1;
            int32_t past = 0, reaching = 0, end = 0;
            // past is the first entry ending after index, reaching the first ending at or after
            // it. With lengths 3, 0, 2 and index 3 the ends are 3, 3, 5, so past is 2 and reaching
            // is 0. When no entry qualifies, both stop at the size.
            for (; past < int32_t(plain.size()) && end + plain[size_t(past)].second <= index; ++past)
                end += plain[size_t(past)].second;
            end = 0;
            for (; reaching < int32_t(plain.size()) && end + plain[size_t(reaching)].second < index; ++reaching)
                end += plain[size_t(reaching)].second;
            ASSERT_EQ(list.FirstEnding(index, false), past) << index;
            ASSERT_EQ(list.FirstEnding(index, true), reaching) << index;
        }
        // key is the next one to be given out, so key + 1 has not been in the list.
        ASSERT_EQ(list.Find(key + 1), -1);
    }
    int32_t place = 0;
    list.ForEach([&](int k, int32_t length) {
        EXPECT_EQ(k, plain[size_t(place)].first);
        EXPECT_EQ(length, plain[size_t(place++)].second);
    });
    // Shows that the visit did not stop before the last entry.
    EXPECT_EQ(place, int32_t(plain.size()));
}

} // namespace
