// GridIDs: allocation order, reuse, the free-block list, the pools' stored
// form, shifts with row and column edits, and the area adjuster.
#include "Platform/Host/Database/DataBase.h"
#include "Platform/Host/Database/MemoryStream.h"
#include "Platform/Public/DataInterfaces.h"
#include "Platform/Public/IBossIdentity.h"
#include "Platform/Public/ICmdUtils.h"
#include "Platform/Public/IDocument.h"
#include "Platform/Public/Utils.h"
#include "Required/Gridmere/GridmereIDs.h"
#include "Required/Gridmere/commands/ITableCommands.h"
#include "Required/Gridmere/frame/ITableLayout.h"
#include "Required/Gridmere/grid/GridAreaAdjuster.h"
#include "Required/Gridmere/grid/IGridIDs.h"
#include "Required/Gridmere/grid/IGridmere.h"
#include "Required/Gridmere/grid/ITableSubStore.h"
#include "Required/Gridmere/testing/GridmereTestHost.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <string>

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

    // A pool that disagrees with itself does not read.
    const struct {
        const char* what;
        size_t at;
        uint8_t byte;
    } damages[] = {
        {"a free count of 200", 2, 200},
        {"a slot in use at a negative row offset", 6 + 3, 0x80},
        {"a slot in use at a negative column", 6 + 4 + 3, 0x80},
    };
    for (const auto& d : damages) {
        SCOPED_TRACE(d.what);
        std::vector<uint8_t> bad = bytes;
        bad[d.at] = d.byte;
        host::MemoryStream badIn{std::span<const uint8_t>(bad)};
        InterfacePtr<IGridAddressPool> scratch(CreateObjectTyped<IGridAddressPool>(kGridAddressPoolBoss));
        ASSERT_TRUE(scratch);
        InterfacePtr<IBossIdentity> identity(scratch, IID_IBOSSIDENTITY);
        EXPECT_FALSE(identity->TransferImplementation(kGridAddressPoolImpl, &badIn) &&
                     badIn.GetStreamState() == kStreamStateGood);
        EXPECT_TRUE(scratch->IsEmpty()) << "it is left as a new pool";
    }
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

// Tables made as New Table makes them: every cell's GridID leads back to
// the cell through its pool's base, whatever edits moved it.
class PoolBasesTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_host.Ready()) << m_host.Error(); m_db = m_host.NewDocument(); }

    static std::string Misplaced(const UIDRef& table)
    {
        InterfacePtr<IGridmere> grid(table, IGridmere::kDefaultIID);
        std::string out;
        for (int32_t r = 0; r < grid->GetRowCount(); ++r)
            for (int32_t c = 0; c < grid->GetColumnCount(); ++c) {
                const GridID id = grid->GetGridID({r, c});
                const GridAddress at = grid->GetGridAddress(id);
                if ((id == kInvalidGridID || at != GridAddress(r, c)) && out.size() < 400) // the first few
                    out += " (" + std::to_string(r) + "," + std::to_string(c) + ")->(" + std::to_string(at.row) + "," +
                           std::to_string(at.col) + ")";
            }
        return out;
    }
    // The document saved under the name and opened again: the table there
    // (no database when either failed).
    UIDRef SavedAndOpened(const UIDRef& table, const char* name)
    {
        const std::string path = ::testing::TempDir() + "/" + name;
        InterfacePtr<IDocFileHandler> handler(CreateObjectTyped<IDocFileHandler>(kDocFileHandlerBoss));
        UIDRef document;
        const bool opened = m_db->SaveAs(SysFile(path)) && handler->Open(SysFile(path), &document) == 0;
        std::remove(path.c_str());
        return opened ? UIDRef(document.GetDataBase(), table.GetUID()) : UIDRef();
    }
    std::vector<std::vector<uint8_t>> PoolBytes(const UIDRef& table)
    {
        std::vector<std::vector<uint8_t>> out;
        for (const auto& [block, pool] : Allocator(table).blocks)
            out.push_back(GridmereTestHost::StoredBytes(m_db, pool, kGridAddressPoolImpl));
        return out;
    }
    AllocatorImage Allocator(const UIDRef& table)
    {
        return ReadAllocator(GridmereTestHost::StoredBytes(m_db, GridmereTestHost::Allocator(table), kGridIDAllocatorImpl));
    }
    static bool Transfer(IDataBase* db, UID uid, ImplementationID impl, const std::vector<uint8_t>& bytes)
    {
        InterfacePtr<IBossIdentity> identity(db, uid, IID_IBOSSIDENTITY);
        host::MemoryStream in{std::span<const uint8_t>(bytes)};
        return identity && identity->TransferImplementation(impl, &in) && in.GetStreamState() == kStreamStateGood;
    }

    GridmereTestHost m_host;
    IDataBase* m_db = nullptr;
};

TEST_F(PoolBasesTest, ARowEditRewritesOnlyThePoolsItCutsThrough)
{
    // 40 x 64: ten full pools of four rows each, pool k holding rows 4k .. 4k + 3.
    const UIDRef table = m_host.NewTable(m_db, 40, 64);
    InterfacePtr<IGridmere> grid(table, IGridmere::kDefaultIID);
    ASSERT_EQ(Allocator(table).blocks.size(), 10u);
    const std::vector<std::vector<uint8_t>> before = PoolBytes(table);
    const struct {
        const char* what;
        std::function<void()> edit;
        std::vector<size_t> rewritten; // of the ten pools
    } cases[] = {
        {"a row inserted inside pool 5", [&] { grid->InsertRows({21, 1}, kTrue, 0.0, 0, UndoerRequest::kNotRequired); }, {5}},
        // Only the pool its new IDs come from, made by the first insertion.
        {"a row inserted between pools 2 and 3", [&] { grid->InsertRows({12, 1}, kFalse, 0.0, 0, UndoerRequest::kNotRequired); }, {10}},
        {"rows deleted across pools 1 and 2", [&] { grid->DeleteRows({6, 4}, UndoerRequest::kNotRequired); }, {1, 2}},
        {"a whole pool's rows deleted", [&] { grid->DeleteRows({26, 4}, UndoerRequest::kNotRequired); }, {7}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<std::vector<uint8_t>> was = PoolBytes(table);
        c.edit();
        const std::vector<std::vector<uint8_t>> now = PoolBytes(table);
        std::vector<size_t> rewritten;
        for (size_t i = 0; i < was.size(); ++i)
            if (now[i] != was[i])
                rewritten.push_back(i);
        EXPECT_EQ(rewritten, c.rewritten);
        EXPECT_EQ(Misplaced(table), "");
    }
    EXPECT_NE(PoolBytes(table), before);
    const AllocatorImage image = Allocator(table);
    EXPECT_EQ(image.format, -1);
    EXPECT_EQ(image.bounds[9], std::make_pair(36 + 1 + 1 - 4 - 4, 3)) << "the last pool, moved by its base only";
    EXPECT_EQ(image.bounds[7], std::make_pair(0, -1)) << "an emptied pool has no rows";
}

TEST_F(PoolBasesTest, AllocatorsStoredBeforeBasesReadAsPoolsFromRowZero)
{
    // 300 x 1: pool 0 holds rows 0 .. 255, pool 1 rows 256 .. 299.
    const UIDRef table = m_host.NewTable(m_db, 300, 1);
    const UID allocator = GridmereTestHost::Allocator(table);
    const AllocatorImage image = Allocator(table);
    ASSERT_EQ(image.blocks.size(), 2u);
    ASSERT_EQ(image.bounds[1], std::make_pair(256, 43));

    // The same state in the earlier forms: the allocator's {block, pool}
    // list without bases, pool 1's rows absolute.
    std::vector<uint8_t> old;
    host::MemoryStream out(&old);
    int32_t blocks = 2, count = int32_t(image.free.size());
    out.XferInt32(blocks);
    for (auto [block, pool] : image.blocks) {
        out.XferInt32(block);
        out.XferUID(pool);
    }
    out.XferInt32(count);
    for (int32_t b : image.free)
        out.XferInt32(b);
    std::vector<uint8_t> pool1 = GridmereTestHost::StoredBytes(m_db, image.blocks[1].second, kGridAddressPoolImpl);
    for (size_t slot = 0; slot < 256; ++slot) {
        const size_t word = 6 + slot * 8;
        int32_t row = 0, col = 0;
        std::memcpy(&row, &pool1[word], 4);
        std::memcpy(&col, &pool1[word + 4], 4);
        if (col != -1) {
            row += 256;
            std::memcpy(&pool1[word], &row, 4);
        }
    }
    ASSERT_TRUE(Transfer(m_db, image.blocks[1].second, kGridAddressPoolImpl, pool1));
    ASSERT_TRUE(Transfer(m_db, allocator, kGridIDAllocatorImpl, old));
    EXPECT_EQ(Misplaced(table), "") << "read as it was stored";

    // Edits through and past the old pools give the same addresses as ever,
    // and the allocator is written in the form with bases.
    InterfacePtr<IGridmere> grid(table, IGridmere::kDefaultIID);
    grid->InsertRows({100, 5}, kFalse, 0.0, 0, UndoerRequest::kNotRequired);
    EXPECT_EQ(Misplaced(table), "");
    grid->DeleteRows({250, 20}, UndoerRequest::kNotRequired);
    EXPECT_EQ(Misplaced(table), "");
    const AllocatorImage written = Allocator(table);
    EXPECT_EQ(written.format, -1);
    ASSERT_EQ(written.bounds.size(), 2u);
    EXPECT_EQ(written.bounds[0], std::make_pair(0, 249)) << "rows 0 .. 260 after the insertion, 250 .. 260 deleted";
    EXPECT_EQ(written.bounds[1], std::make_pair(100, 184)) << "the new rows 100 .. 104 and the old ones, now 250 .. 284";

    // A stored form that is none of them refuses to read.
    std::vector<uint8_t> bad = old;
    bad[0] = 0xfd; // -3
    bad[1] = bad[2] = bad[3] = 0xff;
    EXPECT_FALSE(Transfer(m_db, allocator, kGridIDAllocatorImpl, bad));
}

TEST_F(PoolBasesTest, PoolsWithBasesAreSavedAndOpenedAgain)
{
    const UIDRef table = m_host.NewTable(m_db, 12, 64); // three pools of four rows
    InterfacePtr<IGridmere> grid(table, IGridmere::kDefaultIID);
    grid->InsertRows({5, 1}, kTrue, 0.0, 0, UndoerRequest::kNotRequired);
    grid->DeleteRows({2, 3}, UndoerRequest::kNotRequired);
    const UIDRef reopened = SavedAndOpened(table, "pool-bases.doc");
    ASSERT_TRUE(reopened.GetDataBase());
    EXPECT_EQ(Misplaced(reopened), "");
    const AllocatorImage image =
        ReadAllocator(GridmereTestHost::StoredBytes(reopened.GetDataBase(), GridmereTestHost::Allocator(reopened), kGridIDAllocatorImpl));
    EXPECT_EQ(image.format, -1);
    EXPECT_EQ(image.bounds, Allocator(table).bounds);
}

TEST_F(PoolBasesTest, IDsReusedAboveAPoolsBaseAndEditsUndoneKeepEveryCellsAddress)
{
    const UIDRef table = m_host.NewTable(m_db, 30, 20); // pools of 12.8 rows
    InterfacePtr<IGridmere> grid(table, IGridmere::kDefaultIID);
    const struct {
        const char* what;
        std::function<void(UndoerRequest&)> edit;
    } cases[] = {
        {"rows deleted at the top, their IDs freed", [&](UndoerRequest& u) { grid->DeleteRows({0, 3}, u); }},
        {"rows inserted at the end take the freed IDs", [&](UndoerRequest& u) { grid->InsertRows({26, 3}, kTrue, 0.0, 0, u); }},
        {"rows inserted at the top, a pool's base lowered", [&](UndoerRequest& u) { grid->InsertRows({0, 2}, kFalse, 0.0, 0, u); }},
        {"rows deleted across two pools", [&](UndoerRequest& u) { grid->DeleteRows({10, 8}, u); }},
        {"columns inserted", [&](UndoerRequest& u) { grid->InsertColumns({5, 2}, kFalse, 0.0, 0, u); }},
        {"columns deleted", [&](UndoerRequest& u) { grid->DeleteColumns({0, 3}, u); }},
    };
    std::vector<std::unique_ptr<Undoer>> records;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SingleUndoerRequest undo;
        c.edit(undo);
        EXPECT_EQ(Misplaced(table), "");
        records.push_back(undo.OrphanUndoer());
    }
    for (size_t i = records.size(); i-- > 0;) {
        SCOPED_TRACE(std::string("undone: ") + cases[i].what);
        records[i]->Undo();
        EXPECT_EQ(Misplaced(table), "");
    }
    for (size_t i = 0; i < records.size(); ++i) {
        SCOPED_TRACE(std::string("redone: ") + cases[i].what);
        records[i]->Redo();
        EXPECT_EQ(Misplaced(table), "");
    }
}

// ---- pages of pool entries ------------------------------------------------------

// An allocator whose pools outgrow a page keeps their entries in pages of
// 256 blocks each (class 0x104e0): the stored pieces decoded (a page's
// bases in use plus its offset, in the form with offsets), and the
// sections' bytes to compare across steps.
struct PagedImage {
    int32_t format = 0;
    std::vector<UID> pages;
    std::vector<int32_t> offsets; // the form with offsets: each page's
    std::vector<std::vector<int32_t>> entries; // {block, base, span} in block order, pages concatenated
    std::vector<UID> pools;
    std::vector<int32_t> free;
};

class PagedAllocatorTest : public PoolBasesTest {
protected:
    // What a table's allocator holds, from its stored sections.
    static PagedImage Image(IDataBase* db, const UIDRef& table)
    {
        PagedImage image;
        const std::vector<uint8_t> bytes = GridmereTestHost::StoredBytes(db, GridmereTestHost::Allocator(table), kGridIDAllocatorImpl);
        host::MemoryStream in{std::span<const uint8_t>(bytes)};
        auto entries = [&image](host::MemoryStream& s, int32_t n, int32_t offset) {
            for (int32_t i = 0; i < n && s.GetStreamState() == kStreamStateGood; ++i) {
                int32_t block = 0, base = 0, span = 0;
                UID pool;
                s.XferInt32(block);
                s.XferUID(pool);
                s.XferInt32(base);
                s.XferInt32(span);
                image.entries.push_back({block, span == -1 ? base : base + offset, span});
                image.pools.push_back(pool);
            }
        };
        int32_t n = 0;
        in.XferInt32(image.format);
        in.XferInt32(n);
        if (image.format == -2 || image.format == -3) {
            image.pages.resize(size_t(std::max(n, 0)));
            image.offsets.resize(image.pages.size());
            for (size_t i = 0; i < image.pages.size(); ++i) {
                in.XferUID(image.pages[i]);
                if (image.format == -3)
                    in.XferInt32(image.offsets[i]);
            }
            for (size_t i = 0; i < image.pages.size(); ++i) {
                const std::vector<uint8_t> held = GridmereTestHost::StoredBytes(db, image.pages[i], kGridIDPoolPageImpl);
                host::MemoryStream p{std::span<const uint8_t>(held)};
                int32_t count = 0;
                p.XferInt32(count);
                entries(p, count, image.offsets[i]);
            }
        } else {
            entries(in, n, 0);
        }
        in.XferInt32(n);
        image.free.resize(size_t(std::max(n, 0)));
        for (int32_t& b : image.free)
            in.XferInt32(b);
        return image;
    }
    // The allocator's section and each page's, by UID.
    static std::map<uint32_t, std::vector<uint8_t>> Sections(IDataBase* db, const UIDRef& table)
    {
        const UID allocator = GridmereTestHost::Allocator(table);
        std::map<uint32_t, std::vector<uint8_t>> out{{allocator.Get(), GridmereTestHost::StoredBytes(db, allocator, kGridIDAllocatorImpl)}};
        for (UID page : Image(db, table).pages)
            out[page.Get()] = GridmereTestHost::StoredBytes(db, page, kGridIDPoolPageImpl);
        return out;
    }
    // The sections whose bytes differ between two images (or are in one only).
    static std::vector<uint32_t> Changed(const std::map<uint32_t, std::vector<uint8_t>>& a,
                                         const std::map<uint32_t, std::vector<uint8_t>>& b)
    {
        std::vector<uint32_t> out;
        for (const auto& [uid, bytes] : b)
            if (!a.count(uid) || a.at(uid) != bytes)
                out.push_back(uid);
        for (const auto& [uid, bytes] : a)
            if (!b.count(uid))
                out.push_back(uid);
        return out;
    }
    // The entries read as the one-section form holds them: ascending
    // blocks, one pool each, every page's blocks within its 256.
    static std::string Disorder(const PagedImage& image)
    {
        std::string out;
        for (size_t i = 1; i < image.entries.size(); ++i)
            if (image.entries[i][0] <= image.entries[i - 1][0])
                out += " block " + std::to_string(image.entries[i][0]) + " after " + std::to_string(image.entries[i - 1][0]);
        return out;
    }

    Utils<ICmdUtils> m_cmds;
};

// 1,024 rows x 64: 256 full pools, one page's worth, in the one section. A
// row more makes pool 256: that step cuts the entries into two pages, its
// undo gives the one section back and deletes the pages, its redo makes
// them again with the same UIDs and bytes.
TEST_F(PagedAllocatorTest, AnAllocatorOutgrowingAPageIsCutIntoPagesInThatStepAndItsUndoGivesTheOneSectionBack)
{
    const UIDRef table = m_host.NewTable(m_db, 1024, 64);
    InterfacePtr<ITableCommands> commands(table, ITableCommands::kDefaultIID);
    const PagedImage one = Image(m_db, table);
    ASSERT_EQ(one.format, -1);
    ASSERT_EQ(one.entries.size(), 256u);
    const auto before = Sections(m_db, table);

    commands->InsertRows({1024, 1}, 0, 20.0);
    const PagedImage paged = Image(m_db, table);
    EXPECT_EQ(paged.format, -2);
    ASSERT_EQ(paged.pages.size(), 2u);
    for (UID page : paged.pages)
        EXPECT_EQ(m_db->GetClass(page), kGridIDPoolPageBoss);
    ASSERT_EQ(paged.entries.size(), 257u);
    EXPECT_EQ(std::vector<std::vector<int32_t>>(paged.entries.begin(), paged.entries.end() - 1), one.entries)
        << "the same entries, in two pages";
    EXPECT_EQ(paged.entries.back(), (std::vector<int32_t>{256, 1024, 0}));
    EXPECT_EQ(Misplaced(table), "");
    const auto after = Sections(m_db, table);

    ASSERT_EQ(m_cmds->Undo(), 0);
    EXPECT_EQ(Sections(m_db, table), before) << "the one section, as it was";
    for (UID page : paged.pages)
        EXPECT_FALSE(m_db->IsValidUID(page));
    EXPECT_EQ(Misplaced(table), "");
    ASSERT_EQ(m_cmds->Redo(), 0);
    EXPECT_EQ(Sections(m_db, table), after) << "the same pages again";
    EXPECT_EQ(Misplaced(table), "");
    // The allocator keeps working on the pages the redo gave back.
    commands->InsertRows({10, 1}, 0, 20.0);
    EXPECT_EQ(Misplaced(table), "");
}

// 2,048 rows x 64 and a row more: pools 0 .. 512, in pages of blocks 0-255,
// 256-511 and 512. A step that changes the last pools writes their page
// alone; the others keep their bytes. Rows inserted or deleted above all of
// a page's pools move the page's offset in the allocator's section and
// leave the page as it is.
TEST_F(PagedAllocatorTest, AStepWritesOnlyThePagesOfThePoolsItChanged)
{
    const UIDRef table = m_host.NewTable(m_db, 2049, 64);
    InterfacePtr<ITableCommands> commands(table, ITableCommands::kDefaultIID);
    const PagedImage image = Image(m_db, table);
    ASSERT_EQ(image.pages.size(), 3u);
    const uint32_t allocator = GridmereTestHost::Allocator(table).Get();
    const struct {
        const char* what;
        std::function<void()> step;
        std::vector<uint32_t> written;
    } cases[] = {
        {"a row at the end, its IDs from pool 512", [&] { commands->InsertRows({2049, 1}, 0, 20.0); }, {image.pages[2].Get()}},
        {"a row among the last pool's rows", [&] { commands->InsertRows({2049, 1}, 0, 20.0); }, {image.pages[2].Get()}},
        // Pool 300, full, has room again: the free-block list changes too.
        // Pool 512 below it moves as a whole: its page's offset does.
        {"rows deleted in pool 300", [&] { commands->DeleteRows({1201, 2}); }, {allocator, image.pages[1].Get()}},
        // From here on new rows take their IDs from pool 300 (page 1), its
        // base lowered to them.
        {"a row inserted before every pool", [&] { commands->InsertRows({0, 1}, 0, 20.0); },
         {allocator, image.pages[1].Get()}},
        {"a row in the first page's pools", [&] { commands->InsertRows({500, 1}, 0, 20.0); },
         {allocator, image.pages[0].Get(), image.pages[1].Get()}},
        // The moved page is written with its bases as they are.
        {"a row at the end again", [&] { commands->InsertRows({2051, 1}, 0, 20.0); }, {allocator, image.pages[2].Get()}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto before = Sections(m_db, table);
        c.step();
        const auto after = Sections(m_db, table);
        std::vector<uint32_t> written = Changed(before, after);
        std::vector<uint32_t> expected = c.written;
        std::sort(written.begin(), written.end());
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(written, expected);
        EXPECT_EQ(Misplaced(table), "");
        ASSERT_EQ(m_cmds->Undo(), 0);
        EXPECT_EQ(Sections(m_db, table), before);
        EXPECT_EQ(Misplaced(table), "");
        ASSERT_EQ(m_cmds->Redo(), 0);
        EXPECT_EQ(Sections(m_db, table), after);
    }
}

// A row inserted near the top of a table with many pools moves the pools
// below it: their pages keep their bytes, the allocator's section takes
// their offsets. What the step writes stays the same as the table grows
// from 3 to 9 pages of pools (the new row's IDs come from a new pool, on a
// new page), and its undo gives every section back.
TEST_F(PagedAllocatorTest, ARowInsertedAboveManyPoolsWritesWhatItChangedNotEveryPage)
{
    auto* db = static_cast<host::DataBase*>(m_db);
    struct Cost {
        size_t written = 0;
        std::vector<uint32_t> sections;
    };
    auto insertAbove = [&](int32_t rows) {
        const UIDRef table = m_host.NewTable(m_db, rows, 64);
        InterfacePtr<ITableCommands> commands(table, ITableCommands::kDefaultIID);
        const PagedImage image = Image(m_db, table);
        EXPECT_EQ(image.pages.size(), size_t(rows * 64 / 256 + 255) / 256);
        const auto before = Sections(m_db, table);
        db->ResetCounts();
        commands->InsertRows({10, 1}, 0, 20.0);
        Cost cost;
        cost.written = db->Counts().bytesWritten;
        const auto after = Sections(m_db, table);
        cost.sections = Changed(before, after);
        std::sort(cost.sections.begin(), cost.sections.end());
        std::vector<uint32_t> expected{GridmereTestHost::Allocator(table).Get(), image.pages.front().Get(),
                                       Image(m_db, table).pages.back().Get()};
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(cost.sections, expected) << "the allocator, the page of the pool the row is in, and the last "
                                              "page (made for the new pool that gives the row its IDs)";
        EXPECT_EQ(Misplaced(table), "");
        EXPECT_EQ(m_cmds->Undo(), 0);
        EXPECT_EQ(Sections(m_db, table), before);
        EXPECT_EQ(Misplaced(table), "");
        return cost;
    };
    const Cost small = insertAbove(2304), large = insertAbove(9216);
    EXPECT_GT(small.written, 0u);
    EXPECT_LT(large.written, small.written * 11 / 10) << small.written << " bytes at 2,304 rows";
}

// Edits across the pages' boundaries, each a step undone and redone to the
// same bytes, every cell's GridID at its cell throughout; then saved and
// opened again, and edited there.
TEST_F(PagedAllocatorTest, EditsAcrossPagesUndoRedoSaveAndReopenWithEveryCellAtItsAddress)
{
    const UIDRef table = m_host.NewTable(m_db, 2048, 64);
    InterfacePtr<ITableCommands> commands(table, ITableCommands::kDefaultIID);
    const struct {
        const char* what;
        std::function<void()> step;
    } cases[] = {
        {"a row at the end: pool 512 on a page of its own", [&] { commands->InsertRows({2048, 1}, 0, 20.0); }},
        {"rows inserted in the middle", [&] { commands->InsertRows({1000, 3}, 0, 20.0); }},
        {"rows deleted across the first pages' boundary", [&] { commands->DeleteRows({1000, 100}); }},
        {"columns inserted", [&] { commands->InsertColumns({10, 2}, 0, 20.0); }},
        {"columns deleted", [&] { commands->DeleteColumns({0, 3}); }},
        {"rows at the end take the freed IDs", [&] { commands->InsertRows({1950, 60}, 0, 20.0); }},
        {"every row but ten deleted", [&] { commands->DeleteRows({5, 1941}); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto before = Sections(m_db, table);
        c.step();
        ASSERT_EQ(ErrorUtils::ZelGetGlobalErrorCode(), 0);
        const auto after = Sections(m_db, table);
        const PagedImage image = Image(m_db, table);
        EXPECT_TRUE(image.format == -2 || image.format == -3) << image.format;
        EXPECT_EQ(Disorder(image), "");
        EXPECT_EQ(Misplaced(table), "");
        ASSERT_EQ(m_cmds->Undo(), 0);
        EXPECT_EQ(Sections(m_db, table), before);
        EXPECT_EQ(Misplaced(table), "");
        ASSERT_EQ(m_cmds->Redo(), 0);
        EXPECT_EQ(Sections(m_db, table), after);
        EXPECT_EQ(Misplaced(table), "");
    }
    // Back through every step, then forward again.
    for (size_t i = 0; i < std::size(cases); ++i)
        ASSERT_EQ(m_cmds->Undo(), 0);
    EXPECT_EQ(Misplaced(table), "");
    EXPECT_EQ(Image(m_db, table).pages.size(), 2u);
    for (size_t i = 0; i < std::size(cases); ++i)
        ASSERT_EQ(m_cmds->Redo(), 0);
    EXPECT_EQ(Misplaced(table), "");

    const UIDRef reopened = SavedAndOpened(table, "paged-allocator.doc");
    ASSERT_TRUE(reopened.GetDataBase());
    IDataBase* db = reopened.GetDataBase();
    EXPECT_EQ(Misplaced(reopened), "");
    const PagedImage saved = Image(m_db, table), read = Image(db, reopened);
    EXPECT_EQ(read.pages, saved.pages);
    EXPECT_EQ(read.entries, saved.entries);
    EXPECT_EQ(read.free, saved.free);
    InterfacePtr<ITableCommands>(reopened, ITableCommands::kDefaultIID)->InsertRows({3, 300}, 0, 20.0);
    EXPECT_EQ(Misplaced(reopened), "") << "edited after opening";
}

// Seeded random row edits over a table of five pages (4,100 rows x 64):
// inserts and deletes anywhere, from the top (pages moved whole by their
// offsets) to inside a page (its entries rewritten). Each step is undone
// to the stored bytes before it and redone to those after it; then all of
// them back and forth, every cell at its address, and a save and reopen.
TEST_F(PagedAllocatorTest, RandomRowEditsUndoAndRedoToTheSameBytesAndSurviveASave)
{
    const UIDRef table = m_host.NewTable(m_db, 4100, 64);
    InterfacePtr<IGridmere> grid(table, IGridmere::kDefaultIID);
    InterfacePtr<ITableCommands> commands(table, ITableCommands::kDefaultIID);
    std::mt19937 random(47);
    using Bytes = std::map<uint32_t, std::vector<uint8_t>>;
    std::vector<std::pair<Bytes, Bytes>> steps; // before, after
    bool offsets = false;
    for (int step = 0; step < 24; ++step) {
        const int32_t rows = grid->GetRowCount();
        const bool insert = rows < 3000 || random() % 2 == 0;
        const int32_t count = int32_t(1 + random() % 300);
        const int32_t at = step % 4 == 0 ? 0 : int32_t(random() % uint32_t(rows - (insert ? 0 : count)));
        SCOPED_TRACE(std::string(insert ? "insert " : "delete ") + std::to_string(count) + " at " + std::to_string(at));
        const Bytes before = Sections(m_db, table);
        if (insert)
            commands->InsertRows({at, count}, 0, 20.0);
        else
            commands->DeleteRows({at, count});
        ASSERT_EQ(ErrorUtils::ZelGetGlobalErrorCode(), 0);
        const Bytes after = Sections(m_db, table);
        const PagedImage image = Image(m_db, table);
        offsets = offsets || image.format == -3;
        EXPECT_EQ(Disorder(image), "");
        EXPECT_EQ(Misplaced(table), "");
        ASSERT_EQ(m_cmds->Undo(), 0);
        EXPECT_EQ(Sections(m_db, table), before);
        EXPECT_EQ(Misplaced(table), "") << "undone";
        ASSERT_EQ(m_cmds->Redo(), 0);
        EXPECT_EQ(Sections(m_db, table), after);
        steps.emplace_back(before, after);
    }
    EXPECT_TRUE(offsets) << "no step moved a page by its offset";
    for (size_t i = steps.size(); i-- > 0;) {
        ASSERT_EQ(m_cmds->Undo(), 0);
        EXPECT_EQ(Sections(m_db, table), steps[i].first) << "undoing step " << i;
    }
    EXPECT_EQ(grid->GetRowCount(), 4100);
    EXPECT_EQ(Misplaced(table), "");
    for (size_t i = 0; i < steps.size(); ++i) {
        ASSERT_EQ(m_cmds->Redo(), 0);
        EXPECT_EQ(Sections(m_db, table), steps[i].second) << "redoing step " << i;
    }
    EXPECT_EQ(Misplaced(table), "");

    const UIDRef reopened = SavedAndOpened(table, "random-paged-allocator.doc");
    ASSERT_TRUE(reopened.GetDataBase());
    EXPECT_EQ(Sections(reopened.GetDataBase(), reopened), Sections(m_db, table));
    EXPECT_EQ(Misplaced(reopened), "");
    InterfacePtr<ITableCommands>(reopened, ITableCommands::kDefaultIID)->InsertRows({0, 7}, 0, 20.0);
    InterfacePtr<ITableCommands>(reopened, ITableCommands::kDefaultIID)->DeleteRows({2000, 300});
    EXPECT_EQ(Misplaced(reopened), "") << "edited after opening";
}

// A table copied into another document takes its allocator's pages along:
// pages of its own there, every cell at its address, and edits of either
// leave the other as it is.
TEST_F(PagedAllocatorTest, ACopiedTableHasPagesOfItsOwn)
{
    const UIDRef source = m_host.NewTable(m_db, 2049, 64);
    IDataBase* db = m_host.NewDocument();
    db->BeginTransaction("A table frame");
    const UID frame = db->NewUID(kTableFrameBoss);
    db->EndTransaction();
    InterfacePtr<ICommand> cmd(m_cmds->CreateCommand(kCopyTableForFrameCmdBoss));
    InterfacePtr<IUIDData>(cmd, IUIDData::kDefaultIID)->Set(source);
    cmd->SetItemList(UIDList(db, {frame, frame}));
    ASSERT_EQ(m_cmds->ProcessCommand(cmd), 0);
    ASSERT_EQ(cmd->GetItemList()->Length(), 1);
    const UIDRef copy(db, (*cmd->GetItemList())[0]);

    const PagedImage original = Image(m_db, source), copied = Image(db, copy);
    ASSERT_EQ(copied.pages.size(), 3u);
    for (UID page : copied.pages)
        EXPECT_EQ(db->GetClass(page), kGridIDPoolPageBoss);
    EXPECT_EQ(copied.entries, original.entries);
    for (UID pool : copied.pools)
        EXPECT_EQ(db->GetClass(pool), kGridAddressPoolBoss);
    EXPECT_EQ(Misplaced(copy), "");

    const auto sourceBytes = Sections(m_db, source);
    InterfacePtr<ITableCommands>(copy, ITableCommands::kDefaultIID)->InsertRows({100, 2}, 0, 20.0);
    InterfacePtr<ITableCommands>(copy, ITableCommands::kDefaultIID)->DeleteColumns({0, 1});
    EXPECT_EQ(Misplaced(copy), "");
    EXPECT_EQ(Sections(m_db, source), sourceBytes) << "the source as it was";
    const auto copyBytes = Sections(db, copy);
    InterfacePtr<ITableCommands>(source, ITableCommands::kDefaultIID)->InsertRows({0, 1}, 0, 20.0);
    EXPECT_EQ(Misplaced(source), "");
    EXPECT_EQ(Sections(db, copy), copyBytes) << "the copy as it was";
}

// The allocator's storage goes with the pages of its entries, by the delete
// command or at once with an undo record; each undo makes every UID again
// with its own class and bytes.
TEST_F(PagedAllocatorTest, DeletingTheStorageTakesThePagesAlongAndItsUndoGivesThemBack)
{
    const UIDRef table = m_host.NewTable(m_db, 1100, 64);
    const PagedImage image = Image(m_db, table);
    ASSERT_EQ(image.pages.size(), 2u);
    const auto bytes = Sections(m_db, table);
    InterfacePtr<ITableSubStore> store(m_db, GridmereTestHost::Allocator(table), ITableSubStore::kDefaultIID);
    ASSERT_TRUE(store);
    auto gone = [&](bool expected) {
        for (UID page : image.pages)
            EXPECT_EQ(!m_db->IsValidUID(page), expected) << "page " << page.Get();
        for (UID pool : image.pools)
            EXPECT_EQ(!m_db->IsValidUID(pool), expected) << "pool " << pool.Get();
    };
    // Each UID made again with its class (the record makes the UIDs; a
    // step around it gives their bytes back).
    auto remade = [&] {
        gone(false);
        for (UID page : image.pages)
            EXPECT_EQ(m_db->GetClass(page), kGridIDPoolPageBoss);
        for (UID pool : image.pools)
            EXPECT_EQ(m_db->GetClass(pool), kGridAddressPoolBoss);
    };
    {
        SCOPED_TRACE("by the delete command");
        store->DeleteStorage();
        gone(true);
        ASSERT_EQ(m_cmds->Undo(), 0);
        remade();
        EXPECT_EQ(Sections(m_db, table), bytes);
        EXPECT_EQ(Misplaced(table), "");
        ASSERT_EQ(m_cmds->Redo(), 0);
        gone(true);
        ASSERT_EQ(m_cmds->Undo(), 0);
    }
    {
        SCOPED_TRACE("at once, with an undo record");
        SingleUndoerRequest undo;
        store->DeleteStorage(undo);
        gone(true);
        std::unique_ptr<Undoer> record = undo.OrphanUndoer();
        record->Undo();
        remade();
        record->Redo();
        gone(true);
        record->Undo();
    }
}

// A page's stored form: the count of entries, then {block, pool, base,
// span} each, all of one page's 256 blocks, ascending. Anything else fails
// the read.
TEST_F(PagedAllocatorTest, ABadPageStreamFailsTheRead)
{
    const UIDRef table = m_host.NewTable(m_db, 1100, 64);
    const PagedImage image = Image(m_db, table);
    ASSERT_EQ(image.pages.size(), 2u);
    const UID page = image.pages[1];
    const UID pool = image.pools.back();
    auto stream = [pool](std::vector<std::vector<int32_t>> entries, int32_t count) {
        std::vector<uint8_t> out;
        host::MemoryStream s(&out);
        s.XferInt32(count);
        for (const auto& e : entries) {
            int32_t block = e[0], base = e[1], span = e[2];
            UID u = pool;
            s.XferInt32(block);
            s.XferUID(u);
            s.XferInt32(base);
            s.XferInt32(span);
        }
        return out;
    };
    const struct {
        const char* what;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"no entries", stream({}, 0)},
        {"a negative count", stream({}, -1)},
        {"more entries than the stream holds", stream({{256, 0, 0}}, 2)},
        {"blocks of two pages", stream({{255, 0, 0}, {256, 0, 0}}, 2)},
        {"blocks out of order", stream({{300, 0, 0}, {299, 0, 0}}, 2)},
        {"a negative base", stream({{300, -4, 0}}, 1)},
        {"a block past the last", stream({{0x1000000, 0, 0}}, 1)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(Transfer(m_db, page, kGridIDPoolPageImpl, c.bytes));
    }
    EXPECT_TRUE(Transfer(m_db, page, kGridIDPoolPageImpl, stream({{300, 0, 0}}, 1))) << "one entry of the page's blocks";

    // The allocator's paged forms: -2, the pages, the free-block list; -3,
    // each page with its offset. No page fails the read; a page that is no
    // page, or an offset taking a base below row 0, reads as no pools at all.
    auto owner = [](std::vector<UID> pages, std::vector<int32_t> offsets = {}) {
        std::vector<uint8_t> out;
        host::MemoryStream s(&out);
        int32_t form = offsets.empty() ? -2 : -3, count = int32_t(pages.size()), free = 0;
        s.XferInt32(form);
        s.XferInt32(count);
        for (size_t i = 0; i < pages.size(); ++i) {
            s.XferUID(pages[i]);
            if (i < offsets.size())
                s.XferInt32(offsets[i]);
        }
        s.XferInt32(free);
        return out;
    };
    const UID allocator = GridmereTestHost::Allocator(table);
    InterfacePtr<IGridmere> grid(table, IGridmere::kDefaultIID);
    ASSERT_TRUE(Transfer(m_db, allocator, kGridIDAllocatorImpl, owner({image.pages[0], image.pages[1]}, {0, 0})));
    EXPECT_EQ(grid->GetGridAddress(grid->GetGridID({0, 5})), GridAddress(0, 5)) << "offsets of 0: the pages as they are";
    ASSERT_TRUE(Transfer(m_db, allocator, kGridIDAllocatorImpl, owner({image.pages[0], image.pages[1]}, {0, -1100})));
    EXPECT_EQ(grid->GetGridAddress(grid->GetGridID({0, 5})), kBadGridAddress) << "a base below row 0";
    EXPECT_FALSE(Transfer(m_db, allocator, kGridIDAllocatorImpl, owner({})));
    EXPECT_FALSE(Transfer(m_db, allocator, kGridIDAllocatorImpl, owner({}, {0}))) << "no pages";
    {
        std::vector<uint8_t> cut = owner({image.pages[0], image.pages[1]}, {0, 0});
        cut.resize(cut.size() - 8);
        EXPECT_FALSE(Transfer(m_db, allocator, kGridIDAllocatorImpl, cut)) << "fewer offsets than pages";
    }
    ASSERT_TRUE(Transfer(m_db, allocator, kGridIDAllocatorImpl, owner({image.pages[0], pool})));
    EXPECT_EQ(grid->GetGridAddress(grid->GetGridID({0, 0})), kBadGridAddress) << "as a damaged one-section form reads";
}

} // namespace
} // namespace gridmere
