// Warichu source positions to host characters over a story's encoding runs.
#include "Plug-ins/Filters/Quennet/attributes/WarichuRange.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quennet {
namespace {

// Runs laid end to end: (encoding, units).
FindEncodingRunFn Runs(std::vector<EncodingRun> runs)
{
    return [runs](int32_t position) {
        int32_t at = 0;
        for (const EncodingRun& r : runs) {
            if (position < at + r.length)
                return EncodingRun{r.encoding, at + r.length - position};
            at += r.length;
        }
        return EncodingRun{};
    };
}

TEST(WarichuRangeTest, SourceUnitsBecomeHostCharacters)
{
    // "ab" one-byte, then six two-byte units, then Shift-JIS "日a本".
    const std::string bytes = std::string("ab") + std::string(6, 'x') + "\x93\xfa" "a" "\x96\x7b";
    const FindEncodingRunFn find = Runs({{0, 2}, {-2, 6}, {1, 5}});
    const struct {
        const char* name;
        int32_t start, end;
        std::optional<HostRange> expected;
    } cases[] = {
        {"six two-byte units are three characters", 2, 7, HostRange{2, 3}},
        {"one-byte units count one each", 0, 1, HostRange{0, 2}},
        {"a Shift-JIS pair is one character", 8, 12, HostRange{5, 3}},
        {"across the runs", 1, 9, HostRange{1, 5}},
        {"past the story: nothing", 10, 20, std::nullopt},
        {"ends before it starts: nothing", 5, 4, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        StoryCursor cursor{0, 0, bytes};
        EXPECT_EQ(WarichuHostRange(cursor, c.start, c.end, find), c.expected);
        if (!c.expected) {
            EXPECT_EQ(cursor.sourcePosition, 0);
            EXPECT_EQ(cursor.hostCount, 0);
        }
    }

    // Runs in order go on from the cursor; one before it gives nothing.
    StoryCursor cursor{0, 0, bytes};
    EXPECT_EQ(WarichuHostRange(cursor, 2, 3, find), (HostRange{2, 1}));
    EXPECT_EQ(cursor.sourcePosition, 4);
    EXPECT_EQ(cursor.hostCount, 3);
    EXPECT_EQ(WarichuHostRange(cursor, 6, 9, find), (HostRange{4, 2}));
    EXPECT_EQ(WarichuHostRange(cursor, 0, 1, find), std::nullopt);

    // A run finder that answers no run at once: the walk ends there.
    StoryCursor empty{0, 0, bytes};
    EXPECT_EQ(WarichuHostRange(empty, 0, 1, [](int32_t) { return EncodingRun{}; }), std::nullopt);
}

} // namespace
} // namespace quennet
