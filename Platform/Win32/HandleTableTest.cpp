/*
 * Checks the table's rules for handles: lookup by type, staleness after release, shared ownership
 * and distinct non-zero values. Object lifetime is observed through a counter that lives in the
 * test and outlasts the table.
 */
#include "Platform/Win32/HandleTable.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

struct Counted {
    explicit Counted(int* live) : m_live(live) { ++*m_live; }
    ~Counted() { --*m_live; }
    int* m_live;
};

TEST(HandleTable, AddGetReleaseAndStaleHandles)
{
    int live = 0; // outlives the table, whose entries count down into it
    win32::HandleTable table;
    win32::Handle32 h = table.Add(std::make_shared<Counted>(&live));
    ASSERT_NE(h, 0u);
    EXPECT_EQ(live, 1);
    EXPECT_NE(table.Get<Counted>(h), nullptr);
    EXPECT_EQ(table.Get<std::string>(h), nullptr) << "a handle of another type must not resolve";
    EXPECT_EQ(table.Get<Counted>(0), nullptr);

    EXPECT_TRUE(table.Release(h));
    EXPECT_EQ(live, 0) << "release frees the object the table owned";
    EXPECT_FALSE(table.Release(h));
    EXPECT_EQ(table.Get<Counted>(h), nullptr);

    // The freed slot is reused under a new generation: the old handle stays dead.
    win32::Handle32 h2 = table.Add(std::make_shared<Counted>(&live));
    // The first handle is slot 1, generation 1, or 0x100001. Release moves the slot to generation
    // 2, so its reuse gives 0x200001.
    EXPECT_NE(h2, h);
    EXPECT_EQ(table.Get<Counted>(h), nullptr);
    EXPECT_NE(table.Get<Counted>(h2), nullptr);
}

TEST(HandleTable, BorrowedReferenceOutlivesRelease)
{
    int live = 0; // outlives the table, whose entries count down into it
    win32::HandleTable table;
    win32::Handle32 h = table.Add(std::make_shared<Counted>(&live));
    auto held = table.Get<Counted>(h);
    table.Release(h);
    EXPECT_EQ(live, 1);
    // Get handed out a shared reference and Release dropped only the table's, so the object dies
    // with this one.
    held.reset();
    EXPECT_EQ(live, 0);
}

TEST(HandleTable, HandlesAreDistinctAndNeverZero)
{
    win32::HandleTable table;
    std::set<win32::Handle32> seen;
    for (int i = 0; i < 1000; ++i) {
        auto h = table.Add(std::make_shared<int>(i));
        ASSERT_NE(h, 0u);
        ASSERT_TRUE(seen.insert(h).second);
    }
    // The reserved slot 0 is not counted: 1001 entries less 1, with none free.
    EXPECT_EQ(table.Size(), 1000u);
    EXPECT_EQ(table.Add(std::shared_ptr<int>()), 0u);
}

} // namespace
