// The options value: its stream form, and the valid form every stored or
// laid-out value takes.
#include "Required/Arcscribe/geometry/ArcscribeOptions.h"

#include "Platform/Host/Database/MemoryStream.h"

#include <gtest/gtest.h>

#include <cstring>

namespace arcscribe {
namespace {

// Effect and align differ (2 and 1), so a swap of the two in the stream would fail, and the
// negative spacing shows that the sign survives.
TEST(ArcscribeOptions, StreamHoldsFiveInt16InTheirOrder)
{
    ArcscribeOptions o(2, 1, 2, -35, 1);
    std::vector<uint8_t> bytes;
    host::MemoryStream out(&bytes);
    o.ReadWrite(&out);
    // An assertion, because the memcpy below reads ten bytes whatever the buffer holds.
    ASSERT_EQ(bytes.size(), 10u);
    int16_t fields[5];
    std::memcpy(fields, bytes.data(), sizeof fields);
    EXPECT_EQ(fields[0], 2) << "effect";
    EXPECT_EQ(fields[1], 1) << "align";
    EXPECT_EQ(fields[2], 2) << "toPath";
    EXPECT_EQ(fields[3], -35) << "spacing";
    EXPECT_EQ(fields[4], 1) << "flip";
    // Starts from the defaults 1, 4, 3, 0, 0, which differ from o in every field, so equality
    // proves that each one was read.
    ArcscribeOptions back;
    host::MemoryStream in{std::span<const uint8_t>(bytes)};
    back.ReadWrite(&in);
    EXPECT_TRUE(back == o);
    EXPECT_EQ(back.GetEffect(), 2);
    EXPECT_EQ(back.GetSpacing(), -35);

    ArcscribeOptions other = o;
    other.SetFlip(0);
    EXPECT_TRUE(other != o) << "differ only in flip";
}

TEST(ArcscribeOptions, MakeValidBringsEveryFieldInside)
{
    struct Case {
        const char* what;
        ArcscribeOptions in, out;
    };
    // The mixed marker is not valid in itself: its spacing 9999 is held to 800 and its flip 2
    // becomes 0.
    static const Case cases[] = {
        {"defaults stay", ArcscribeOptions(), ArcscribeOptions(1, 4, 3, 0, 0)},
        {"valid extremes stay", ArcscribeOptions(5, 8, 1, -800, 1), ArcscribeOptions(5, 8, 1, -800, 1)},
        {"the mixed marker", ArcscribeOptions::Mixed(), ArcscribeOptions(1, 4, 3, 800, 0)},
        {"effect 6, align 9, toPath 4", ArcscribeOptions(6, 9, 4, 12, 0), ArcscribeOptions(1, 4, 3, 12, 0)},
        {"negative values", ArcscribeOptions(-1, -3, -2, -2000, -1), ArcscribeOptions(1, 4, 3, -800, 0)},
        {"spacing past 800", ArcscribeOptions(3, 2, 2, 2000, 7), ArcscribeOptions(3, 2, 2, 800, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const ArcscribeOptions v = c.in.MakeValid();
        EXPECT_EQ(v.GetEffect(), c.out.GetEffect());
        EXPECT_EQ(v.GetAlign(), c.out.GetAlign());
        EXPECT_EQ(v.GetToPath(), c.out.GetToPath());
        EXPECT_EQ(v.GetSpacing(), c.out.GetSpacing());
        EXPECT_EQ(v.GetFlip(), c.out.GetFlip());
        // A second MakeValid must change nothing, which is what IsValid compares.
        EXPECT_TRUE(v.IsValid());
    }
}

TEST(ArcscribeOptions, AMergeKeepsWhatTheUpdateLeavesMixed)
{
    // No field has its default value, so a merge that lost one and fell back to the default would
    // show.
    const ArcscribeOptions current(3, 2, 1, -40, 1);
    ArcscribeOptions update = ArcscribeOptions::Mixed();
    update.SetSpacing(12);
    EXPECT_TRUE(current.MergedWith(update) == ArcscribeOptions(3, 2, 1, 12, 1));
    EXPECT_TRUE(current.MergedWith(ArcscribeOptions::Mixed()) == current);
}

} // namespace
} // namespace arcscribe
