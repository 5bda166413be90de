/*
 * Walks the table once to check that codes and names are unique, that texts are present and that
 * lookup agrees with the row, then pins the size, the gap and two values.
 */
#include "Workgroup/Kestrum/broker/KestrumResult.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

TEST(KestrumResult, TableHoldsEachCodeOnceWithItsText)
{
    std::set<int32_t> codes;
    std::set<std::string> names;
    for (const kestrum::KestrumResultInfo& r : kestrum::KestrumResults()) {
        SCOPED_TRACE(r.name);
        // insert reports false in second when the value is already in the set, which exposes a
        // duplicate.
        EXPECT_TRUE(codes.insert(r.code).second);
        EXPECT_TRUE(names.insert(r.name).second);
        ASSERT_NE(r.text, nullptr);
        EXPECT_STRNE(r.text, "");
        EXPECT_TRUE((r.code >= 0 && r.code <= 23) || (r.code >= -6666 && r.code <= -6636));
        EXPECT_STREQ(kestrum::KestrumResultText(r.code), r.text);
    }
    // 0 to 23, and -6666 to -6636 without -6639.
    EXPECT_EQ(codes.size(), 24u + 30u);
    EXPECT_EQ(codes.count(-6639), 0u);
    EXPECT_EQ(kestrum::KestrumResultText(-6639), nullptr);
    EXPECT_EQ(kestrum::KestrumResultText(kestrum::kThunkFailure), nullptr);
    EXPECT_EQ(kestrum::kBadParameter, -6653);
    EXPECT_EQ(kestrum::kRequestError, -6655);
}

} // namespace
