// GridIDs: allocation order, reuse, the free-block list, the pools' stored
// form, shifts with row and column edits, and the area adjuster.
#include "Platform/Host/Database/MemoryStream.h"
#include "Platform/Public/IBossIdentity.h"
#include "Platform/Public/Utils.h"
#include "Required/Gridmere/GridmereIDs.h"
#include "Required/Gridmere/grid/GridAreaAdjuster.h"
#include "Required/Gridmere/grid/IGridIDs.h"
#include "Required/Gridmere/grid/IGridmere.h"
#include "Required/Gridmere/grid/ITableSubStore.h"
#include "Required/Gridmere/testing/GridmereTestHost.h"

#include <gtest/gtest.h>

namespace gridmere {
namespace {

using testing::GridmereTestHost;

// The allocator's stored form: -1 (pools with bases), {block, pool, base
// row, span} entries, then the free-block list.
struct AllocatorImage {
    int32_t format = 0;
    std::vector<std::pair<int32_t, UID>> blocks;
    std::vector<std::pair<int32_t, int32_t>> bounds; // base, span
    std::vector<int32_t> free;
};

AllocatorImage ReadAllocator(const std::vector<uint8_t>& bytes)
{
    AllocatorImage image;
    host::MemoryStream in{std::span<const uint8_t>(bytes)};
    int32_t n = 0;
    in.XferInt32(image.format);
    in.XferInt32(n);
    for (int32_t i = 0; i < n && in.GetStreamState() == kStreamStateGood; ++i) {
        int32_t block = 0, base = 0, span = 0;
        UID pool;
        in.XferInt32(block);
        in.XferUID(pool);
        in.XferInt32(base);
        in.XferInt32(span);
        image.blocks.emplace_back(block, pool);
        image.bounds.emplace_back(base, span);
    }
    in.XferInt32(n);
    if (in.GetStreamState() != kStreamStateGood || n < 0 || size_t(n) > bytes.size())
        return image;
    image.free.resize(size_t(n));
    for (int32_t& b : image.free)
        in.XferInt32(b);
    return image;
}

class GridIDsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_host.Ready()) << m_host.Error();
        m_db = m_host.NewDocument();
        m_table = m_host.NewTableWithoutGridIDs(m_db, 20, 20);
        m_allocatorUID = GridmereTestHost::Allocator(m_table);
        m_allocator = InterfacePtr<IGridIDAllocator>(m_db, m_allocatorUID, IGridIDAllocator::kDefaultIID);
        ASSERT_TRUE(m_allocator);
    }
    GridID New(int32_t row, int32_t col)
    {
        GridID id = kInvalidGridID;
        m_allocator->NewGridID(id, {row, col});
        return id;
    }
    GridAddress Where(GridID id)
    {
        GridAddress at;
        m_allocator->GetGridAddress(at, id);
        return at;
    }
    AllocatorImage Stored() { return ReadAllocator(GridmereTestHost::StoredBytes(m_db, m_allocatorUID, kGridIDAllocatorImpl)); }

    GridmereTestHost m_host;
    IDataBase* m_db = nullptr;
    UIDRef m_table;
    UID m_allocatorUID;
    InterfacePtr<IGridIDAllocator> m_allocator;
};

TEST_F(GridIDsTest, IDsCountFromZeroBlockByBlockAndFreedOnesComeBackLastFreedFirst)
{
    EXPECT_EQ(New(0, 0), 0);
    for (int32_t i = 1; i < 256; ++i)
        New(i / 20, i % 20);
    EXPECT_EQ(New(12, 16), 256) << "the 257th is block 1, slot 0";
    m_allocator->FreeGridID(5);
    m_allocator->FreeGridID(9);
    EXPECT_EQ(Stored().free, (std::vector<int32_t>{1, 0})) << "the full pool rejoins the list at its end";
    EXPECT_EQ(New(0, 0), 9);
    EXPECT_EQ(New(0, 1), 5);
    EXPECT_EQ(Stored().free, (std::vector<int32_t>{1}));
    EXPECT_EQ(Where(5), GridAddress(0, 1));

    const GridIDRows rows = m_allocator->NewGridIDs({3, 4, 5, 7});
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0], (std::vector<GridID>{257, 258, 259}));
    EXPECT_EQ(rows[1], (std::vector<GridID>{260, 261, 262}));
    EXPECT_EQ(Where(261), GridAddress(4, 5));

    // Given back to the same cell, a freed ID holds its address again.
    m_allocator->FreeGridID(258);
    m_allocator->ReuseGridID(258, {3, 5});
    EXPECT_EQ(Where(258), GridAddress(3, 5));
    EXPECT_EQ(New(0, 2), 263);
}

TEST_F(GridIDsTest, PoolsShiftWithEditsAndDeletionGivesAFullPoolBackToTheList)
{
    const GridID at2 = New(2, 1), at3 = New(3, 1), at4 = New(4, 1), at7 = New(7, 1);
    m_allocator->InsertRows(3, 2);
    EXPECT_EQ(Where(at2), GridAddress(2, 1));
    EXPECT_EQ(Where(at3), GridAddress(5, 1));
    m_allocator->DeleteRows(5, 2); // rows 5 and 6: the cells of old rows 3 and 4
    EXPECT_EQ(Where(at7), GridAddress(7, 1));
    EXPECT_EQ(New(0, 0), at4) << "a slot freed by the deletion is the list's head";
    m_allocator->InsertColumns(0, 3);
    EXPECT_EQ(Where(at2), GridAddress(2, 4));

    // Fill block 0, then free some of its slots by deleting rows.
    for (int32_t i = 0; Stored().free != std::vector<int32_t>{}; ++i)
        New(10 + i / 20, i % 20);
    EXPECT_EQ(Stored().free, std::vector<int32_t>{});
    m_allocator->DeleteRows(10, 1);
    EXPECT_EQ(Stored().free, (std::vector<int32_t>{0})) << "a pool with room is on the list";
    EXPECT_LT(New(0, 0), 256) << "and its freed slots are handed out again";
}

TEST_F(GridIDsTest, APoolStoresItsFreeListInItsSlots)
{
    New(1, 2);
    New(3, 4);
    New(5, 6);
    m_allocator->FreeGridID(1);
    const AllocatorImage image = Stored();
    ASSERT_EQ(image.blocks.size(), 1u);
    const std::vector<uint8_t> bytes = GridmereTestHost::StoredBytes(m_db, image.blocks[0].second, kGridAddressPoolImpl);
    ASSERT_EQ(bytes.size(), 2u + 4 + 512 * 4);
    host::MemoryStream in{std::span<const uint8_t>(bytes)};
    int16_t head = 0;
    int32_t free = 0;
    in.XferInt16(head);
    in.XferInt32(free);
    int32_t words[512];
    for (int32_t& w : words)
        in.XferInt32(w);
    EXPECT_EQ(head, 1);
    EXPECT_EQ(free, 254);
    EXPECT_EQ(image.bounds[0], std::make_pair(1, 4)) << "the pool's base row and the span of its rows in use";
    EXPECT_EQ(words[0], 0);
    EXPECT_EQ(words[1], 2) << "slot 0: its row as an offset from the base, its column";
    EXPECT_EQ(uint32_t(words[2]), 3u | 0xffffu << 16) << "slot 1 free: next 3 in the low half, previous -1 in the high";
    EXPECT_EQ(words[3], -1) << "a free slot's column";
    EXPECT_EQ(words[4], 4);
    EXPECT_EQ(uint32_t(words[6]), 4u | 1u << 16) << "slot 3: next 4, previous 1";

    // A pool whose free list disagrees with its count does not read.
    std::vector<uint8_t> bad = bytes;
    bad[2] = 200; // free count 200
    host::MemoryStream badIn{std::span<const uint8_t>(bad)};
    InterfacePtr<IGridAddressPool> scratch(CreateObjectTyped<IGridAddressPool>(kGridAddressPoolBoss));
    ASSERT_TRUE(scratch);
    InterfacePtr<IBossIdentity> identity(scratch, IID_IBOSSIDENTITY);
    EXPECT_FALSE(identity->TransferImplementation(kGridAddressPoolImpl, &badIn) && badIn.GetStreamState() == kStreamStateGood);
    EXPECT_TRUE(scratch->IsEmpty()) << "it is left as a new pool";
}

TEST_F(GridIDsTest, TheAllocatorTakesPartInTheTablesEditsAndItsUndo)
{
    const GridID id = New(4, 4);
    InterfacePtr<ITableSubStore> store(m_db, m_allocatorUID, ITableSubStore::kDefaultIID);
    SingleUndoerRequest request;
    store->InsertRows({2, 3}, kTrue, nullptr, request); // at row 3
    EXPECT_EQ(Where(id), GridAddress(7, 4));
    request.OrphanUndoer()->Undo();
    EXPECT_EQ(Where(id), GridAddress(4, 4));

    SingleUndoerRequest none;
    store->DeleteStorage(none);
    EXPECT_FALSE(m_db->IsValidUID(Stored().blocks[0].second));
    none.OrphanUndoer()->Undo();
    EXPECT_TRUE(m_db->IsValidUID(Stored().blocks[0].second)) << "the pools come back";

    // Without pools the undoable deletion hands a null record.
    UIDRef other = m_host.NewTableWithoutGridIDs(m_db, 1, 1);
    InterfacePtr<ITableSubStore> empty(m_db, GridmereTestHost::Allocator(other), ITableSubStore::kDefaultIID);
    SingleUndoerRequest nothing;
    empty->DeleteStorage(nothing);
    EXPECT_EQ(nothing.Count(), 1u);
    EXPECT_TRUE(dynamic_cast<NullUndoer*>(nothing.OrphanUndoer().get()));
}

TEST_F(GridIDsTest, AnAreaAdjusterKeepsAreasValid)
{
    InterfacePtr<IGridmere> model(m_table, IGridmere::kDefaultIID);
    auto& grid = GridmereTestHost::Grid(m_table);
    const struct {
        GridArea area;
        int32_t at, count, rowsLeft;
        GridArea expected;
    } cases[] = {
        {{2, 0, 5, 1}, 3, 1, 19, {2, 0, 4, 1}},
        {{2, 0, 5, 1}, 2, 3, 6, {2, 0, 5, 1}}, // the emptied area regains its height
        {{9, 0, 10, 1}, 8, 2, 8, {7, 0, 8, 1}},
    };
    for (const auto& c : cases) {
        grid.Reset(c.rowsLeft, 20);
        GridAreaAdjuster adjuster(c.area, model);
        adjuster.DeleteRows({c.at, c.count});
        EXPECT_EQ(adjuster.GetArea(), c.expected);
    }
    GridAreaAdjuster below({4, 0, 6, 2}, model);
    EXPECT_TRUE(below.InsertRows({4, 2}));
    EXPECT_EQ(below.GetArea(), GridArea(6, 0, 8, 2));
    GridAreaAdjuster above({0, 0, 2, 2}, model);
    EXPECT_FALSE(above.InsertRows({3, 1}));
}

} // namespace
} // namespace gridmere
