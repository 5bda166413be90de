#include "Workgroup/Kestrum/settings/Uuid.h"

#include <gtest/gtest.h>

#include <set>

namespace kestrum {
namespace {

TEST(Uuid, TextFormCarriesVersionAndVariant)
{
    EXPECT_EQ(Uuid::FromFields(0, 0, {}).ToString(), "00000000-0000-1000-8000-000000000000");
    EXPECT_EQ(Uuid::FromFields(0x0FEDCBA987654321ull, 0x3FFF, {0xAB, 0xCD, 0xEF, 1, 2, 3}).ToString(),
              "87654321-cba9-1fed-bfff-abcdef010203");
    // Bits above the fields' widths do not reach the version or variant.
    EXPECT_EQ(Uuid::FromFields(~0ull, 0xFFFF, {}).ToString(), "ffffffff-ffff-1fff-bfff-000000000000");

    std::set<std::string> seen;
    for (int i = 0; i < 200; ++i) {
        const std::string text = Uuid().ToString();
        ASSERT_EQ(text.size(), 36u);
        EXPECT_EQ(text[14], '1') << text;
        EXPECT_NE(std::string("89ab").find(text[19]), std::string::npos) << text;
        for (size_t at : {8, 13, 18, 23})
            EXPECT_EQ(text[at], '-');
        EXPECT_EQ(text.find_first_not_of("0123456789abcdef-"), std::string::npos) << text;
        EXPECT_TRUE(seen.insert(text).second) << text;
    }
}

TEST(Uuid, SuccessiveIdentifiersRiseWithOneClockSequenceAndNode)
{
    Uuid first;
    for (int i = 0; i < 25; ++i) { // past several clock reads
        Uuid next;
        EXPECT_GT(next.Timestamp(), first.Timestamp());
        EXPECT_EQ(next.ClockSequence(), first.ClockSequence());
        EXPECT_EQ(next.NodeValue(), first.NodeValue());
        first = next;
    }
    EXPECT_GE(first.NodeValue()[0], 0x80);
    // Now, give or take a day, in 100 ns units since 1582.
    const uint64_t unixEpoch = 0x01B21DD213814000ull;
    const uint64_t now = unixEpoch + static_cast<uint64_t>(time(nullptr)) * 10000000ull;
    EXPECT_NEAR(static_cast<double>(first.Timestamp()), static_cast<double>(now), 864e9);
}

} // namespace
} // namespace kestrum
