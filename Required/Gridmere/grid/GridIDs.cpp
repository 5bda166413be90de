// GridIDs: address pools of 256 slots, the table's allocator over them and
// the allocator's part in the table's row and column edits.
//
// A pool stores its slots' rows relative to a base row that the allocator
// keeps for it, with the highest offset in use (its row bounds: every slot
// in use lies in base .. base + span). A row edit shifts the base of each
// pool that lies wholly after it, leaves those wholly before it alone, and
// opens only the pools it cuts through: an edit in the middle of a large
// table rewrites the allocator's list and the few pools it touches, not
// every pool below it. An opened pool is tightened (its base becomes its
// lowest row in use), so bounds stay close to the rows a pool holds.
// Allocators stored before pools had bases read as bases 0 with unknown
// bounds (their pools' rows are absolute, offsets from row 0); the first
// edit that meets such a pool opens and tightens it.
//
// A pool's free slots form a doubly linked list through the slots
// themselves (next in the low 16 bits of word 0, previous in the high 16
// bits, word 1 -1), so freed GridIDs are handed out again last freed first.
// The allocator's free-block list holds exactly the pools that have a free
// slot, whether a slot was freed one by one or by a row or column deletion.
#include "Platform/Public/InterfacePtr.h"
#include "Platform/Public/ZelImplementation.h"
#include "PluginFrame/ImplementationRecord.h"
#include "Required/Gridmere/GridmereIDs.h"
#include "Required/Gridmere/grid/IGridIDs.h"
#include "Required/Gridmere/grid/ITableSubStore.h"
#include "Required/Gridmere/grid/PoolDeletionUndoer.h"
#include "Platform/Public/StoredPages.h"

#include <algorithm>
#include <array>
#include <unordered_map>
#include <vector>

namespace gridmere {

namespace {

constexpr int16_t kNone = -1;

// Rows and columns moved in 64 bits and held within int32: a damaged file's
// addresses come out wrong, never as an overflow.
int32_t Clamped(int64_t v) { return int32_t(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); }

class CGridAddressPool : public CZelImplementation<IGridAddressPool> {
public:
    explicit CGridAddressPool(IZelUnknown* boss) : CZelImplementation(boss) { Reset(); }

    int32_t TakeSlot(const GridAddress& at) override
    {
        if (m_head == kNone)
            return -1;
        const int32_t slot = m_head;
        Unlink(slot);
        Store(slot, at);
        return slot;
    }
    void FreeSlot(int32_t slot) override
    {
        if (!InUse(slot))
            return;
        Free(slot);
        ZelUnknownDirty();
    }
    void TakeSlotAt(int32_t slot, const GridAddress& at) override
    {
        if (slot < 0 || slot >= kGridIDPoolSlots || InUse(slot))
            return;
        Unlink(slot);
        Store(slot, at);
    }
    void GetSlotAddress(GridAddress& out, int32_t slot) override
    {
        out = slot >= 0 && slot < kGridIDPoolSlots ? GridAddress(m_slots[size_t(slot)][0], m_slots[size_t(slot)][1])
                                                   : kBadGridAddress;
    }
    bool16 IsFull() override { return m_free == 0; }
    bool16 IsEmpty() override { return m_free == kGridIDPoolSlots; }
    void InsertRows(int32_t at, int32_t count) override { Shift(0, at, count); }
    void InsertColumns(int32_t at, int32_t count) override { Shift(1, at, count); }
    void DeleteRows(int32_t at, int32_t count) override { Cut(0, at, count); }
    void DeleteColumns(int32_t at, int32_t count) override { Cut(1, at, count); }
    void TightenRows(int32_t& lowest, int32_t& highest) override
    {
        lowest = 0;
        highest = -1;
        bool any = false;
        for (int32_t i = 0; i < kGridIDPoolSlots; ++i)
            if (InUse(i)) {
                const int32_t row = m_slots[size_t(i)][0];
                lowest = any ? std::min(lowest, row) : row;
                highest = any ? std::max(highest, row) : row;
                any = true;
            }
        if (!any)
            return;
        if (lowest != 0) {
            for (int32_t i = 0; i < kGridIDPoolSlots; ++i)
                if (InUse(i))
                    m_slots[size_t(i)][0] = Clamped(int64_t(m_slots[size_t(i)][0]) - lowest);
            ZelUnknownDirty();
        }
        highest = Clamped(int64_t(highest) - lowest);
    }

    void ReadWrite(IZelStream* s, ImplementationID)
    {
        s->XferInt16(m_head);
        s->XferInt32(m_free);
        for (auto& slot : m_slots) {
            s->XferInt32(slot[0]);
            s->XferInt32(slot[1]);
        }
        if (s->IsReading() && (s->GetStreamState() != kStreamStateGood || !Consistent())) {
            Reset();
            s->SetFailed();
        }
    }

private:
    static int16_t NextOf(int32_t word) { return int16_t(uint32_t(word) & 0xffff); }
    static int16_t PrevOf(int32_t word) { return int16_t(uint32_t(word) >> 16); }
    static int32_t Links(int16_t next, int16_t prev) { return int32_t(uint32_t(uint16_t(next)) | uint32_t(uint16_t(prev)) << 16); }

    bool InUse(int32_t slot) const { return slot >= 0 && slot < kGridIDPoolSlots && m_slots[size_t(slot)][1] != -1; }
    void SetNext(int32_t slot, int16_t next) { m_slots[size_t(slot)][0] = Links(next, PrevOf(m_slots[size_t(slot)][0])); }
    void SetPrev(int32_t slot, int16_t prev) { m_slots[size_t(slot)][0] = Links(NextOf(m_slots[size_t(slot)][0]), prev); }

    void Reset()
    {
        for (int32_t i = 0; i < kGridIDPoolSlots; ++i)
            m_slots[size_t(i)] = {Links(int16_t(i + 1 < kGridIDPoolSlots ? i + 1 : kNone), int16_t(i - 1)), -1};
        m_head = 0;
        m_free = kGridIDPoolSlots;
    }
    void Unlink(int32_t slot)
    {
        const int16_t next = NextOf(m_slots[size_t(slot)][0]);
        const int16_t prev = PrevOf(m_slots[size_t(slot)][0]);
        if (m_head == slot)
            m_head = next;
        else if (prev != kNone)
            SetNext(prev, next);
        if (next != kNone)
            SetPrev(next, prev);
    }
    void Store(int32_t slot, const GridAddress& at)
    {
        m_slots[size_t(slot)] = {at.row, at.col};
        --m_free;
        ZelUnknownDirty();
    }
    void Free(int32_t slot)
    {
        m_slots[size_t(slot)] = {Links(m_head, kNone), -1};
        if (m_head != kNone)
            SetPrev(m_head, int16_t(slot));
        m_head = int16_t(slot);
        ++m_free;
    }
    void Shift(int word, int32_t at, int32_t count)
    {
        bool changed = false;
        for (int32_t i = 0; i < kGridIDPoolSlots; ++i)
            if (InUse(i) && m_slots[size_t(i)][size_t(word)] >= at) {
                m_slots[size_t(i)][size_t(word)] = Clamped(int64_t(m_slots[size_t(i)][size_t(word)]) + count);
                changed = true;
            }
        if (changed)
            ZelUnknownDirty();
    }
    void Cut(int word, int32_t at, int32_t count)
    {
        bool changed = false;
        for (int32_t i = 0; i < kGridIDPoolSlots; ++i) {
            if (!InUse(i) || m_slots[size_t(i)][size_t(word)] < at)
                continue;
            if (m_slots[size_t(i)][size_t(word)] < int64_t(at) + count)
                Free(i);
            else
                m_slots[size_t(i)][size_t(word)] = Clamped(int64_t(m_slots[size_t(i)][size_t(word)]) - count);
            changed = true;
        }
        if (changed)
            ZelUnknownDirty();
    }
    // The free list reaches exactly the free slots, with matching links; a
    // slot in use holds a row offset and a column of at least 0.
    bool Consistent() const
    {
        if (m_free < 0 || m_free > kGridIDPoolSlots || m_head < kNone || m_head >= kGridIDPoolSlots ||
            (m_head == kNone) != (m_free == 0))
            return false;
        int32_t marked = 0;
        for (const auto& slot : m_slots) {
            marked += slot[1] == -1;
            if (slot[1] != -1 && (slot[0] < 0 || slot[1] < 0))
                return false;
        }
        if (marked != m_free)
            return false;
        int16_t prev = kNone;
        int32_t walked = 0;
        for (int16_t at = m_head; at != kNone; at = NextOf(m_slots[size_t(at)][0])) {
            if (at < 0 || at >= kGridIDPoolSlots || m_slots[size_t(at)][1] != -1 ||
                PrevOf(m_slots[size_t(at)][0]) != prev || ++walked > m_free)
                return false;
            prev = at;
        }
        return walked == m_free;
    }

    std::array<std::array<int32_t, 2>, kGridIDPoolSlots> m_slots;
    int16_t m_head = 0;
    int32_t m_free = kGridIDPoolSlots;
};

int32_t BlockOf(GridID id) { return int32_t(uint32_t(id) >> 8); }
int32_t SlotOf(GridID id) { return int32_t(uint32_t(id) & 0xff); }

// A pool's row bounds: every slot in use lies in rows base .. base + span;
// span kNoRows for an empty pool, kUnknownRows for one read from the form
// before bases (its rows are offsets from 0, bounds unknown).
struct PoolEntry {
    UID uid;
    int32_t base = 0;
    int32_t span = -1;
};
constexpr int32_t kNoRows = -1;
constexpr int32_t kUnknownRows = INT32_MAX;
// (block, entry) in ascending block number.
using PoolEntries = std::vector<std::pair<int32_t, PoolEntry>>;

int64_t Last(const PoolEntry& e) { return int64_t(e.base) + e.span; }

// The pools' entries are kept in pages once there are more than one page
// holds: page k holds the entries of blocks k * kPageBlocks up to the next
// page's, so the page of a block never changes and a step that changes a
// few pools writes and reads back their pages and not every entry.
constexpr int32_t kPageBlocks = 256;
int32_t RangeOf(int32_t block) { return block / kPageBlocks; }

// Each entry {block, pool, base row, span}.
void WriteEntries(IZelStream* s, PoolEntries::const_iterator from, PoolEntries::const_iterator to)
{
    for (auto it = from; it != to; ++it) {
        int32_t b = it->first;
        UID u = it->second.uid;
        int32_t base = it->second.base, span = it->second.span;
        s->XferInt32(b);
        s->XferReference(u);
        s->XferInt32(base);
        s->XferInt32(span);
    }
}
// `blocks` entries (of the form before bases: {block, pool} each, bounds
// unknown) appended; false for blocks out of order or range, a missing
// pool, or bounds outside the rows an int32 counts.
bool ReadEntries(IZelStream* s, int32_t blocks, bool based, PoolEntries& out)
{
    const int64_t entryBytes = based ? 16 : 8;
    if (s->GetStreamState() != kStreamStateGood || blocks < 0 || int64_t(blocks) * entryBytes > s->Size() - s->Tell())
        return false;
    int32_t last = out.empty() ? -1 : out.back().first;
    for (int32_t i = 0; i < blocks; ++i) {
        int32_t block = 0;
        PoolEntry e;
        s->XferInt32(block);
        s->XferReference(e.uid);
        if (based) {
            s->XferInt32(e.base);
            s->XferInt32(e.span);
        } else {
            e.span = kUnknownRows;
        }
        if (s->GetStreamState() != kStreamStateGood)
            return false;
        if (block <= last || block > kLastGridIDBlock || e.uid == kInvalidUID)
            return false; // ascending, in range, a pool each
        if (e.base < 0 || e.span < kNoRows || Last(e) > INT32_MAX)
            return false;
        out.emplace_back(block, e);
        last = block;
    }
    return true;
}

struct PoolPageContent {
    PoolEntries entries;
    bool valid = true;
};

// A page of pool entries as its allocator sees it.
class IGridIDPoolPage : public IZelUnknown {
public:
    static constexpr ZelIID kDefaultIID = IID_IGRIDIDPOOLPAGE;

protected:
    ~IGridIDPoolPage() = default;
};

class CGridIDAllocator;

// Stored form: the count of entries, then the entries as the allocator's
// own section holds them (WriteEntries), all of one page's blocks.
class CGridIDPoolPage final : public host::StoredPage<CGridIDPoolPage, IGridIDPoolPage, CGridIDAllocator, PoolPageContent> {
public:
    explicit CGridIDPoolPage(IZelUnknown* boss) : StoredPage(boss) {}
    void ReadWrite(IZelStream* s, ImplementationID);
};

// The rows a page's pools in use lie in, as the page stores their bases
// (less its offset): found again after an entry of the page changed.
struct PageRows {
    bool known = false;
    bool used = false;
    int32_t lowest = 0;  // the lowest stored base in use
    int64_t highest = 0; // the highest stored base + span in use
};

// The allocator's pages in block order, each with the range of blocks it
// holds (RangeOf); what host::PageObjects and host::PagesReadAgain ask of a
// list of pages.
class PoolPageList {
public:
    int32_t Size() const { return int32_t(m_uids.size()); }
    template <class F>
    void ForEach(F f) const
    {
        for (UID uid : m_uids)
            f(uid.Get(), 0);
    }
    int32_t Find(uint32_t uid) const
    {
        const auto it = m_places.find(uid);
        return it != m_places.end() ? it->second : -1;
    }
    void Clear()
    {
        m_uids.clear();
        m_ranges.clear();
        m_offsets.clear();
        m_rows.clear();
        m_places.clear();
    }
    UID UIDAt(int32_t place) const { return m_uids[size_t(place)]; }
    int32_t RangeAt(int32_t place) const { return m_ranges[size_t(place)]; }
    int32_t OffsetAt(int32_t place) const { return m_offsets[size_t(place)]; }
    void SetOffset(int32_t place, int32_t offset) { m_offsets[size_t(place)] = offset; }
    PageRows& RowsAt(int32_t place) { return m_rows[size_t(place)]; }
    void Forget(int32_t place) { m_rows[size_t(place)].known = false; }
    const std::vector<UID>& UIDs() const { return m_uids; }
    const std::vector<int32_t>& Offsets() const { return m_offsets; }
    // The place of the page holding the range, or -1.
    int32_t PlaceOfRange(int32_t range) const
    {
        // Mostly every range from 0 on has its page: range k at place k.
        if (range >= 0 && range < Size() && m_ranges[size_t(range)] == range)
            return range;
        const auto it = std::lower_bound(m_ranges.begin(), m_ranges.end(), range);
        return it != m_ranges.end() && *it == range ? int32_t(it - m_ranges.begin()) : -1;
    }
    void Insert(UID uid, int32_t range)
    {
        const auto it = std::lower_bound(m_ranges.begin(), m_ranges.end(), range);
        const auto place = it - m_ranges.begin();
        m_ranges.insert(it, range);
        m_uids.insert(m_uids.begin() + place, uid);
        m_offsets.insert(m_offsets.begin() + place, 0);
        m_rows.insert(m_rows.begin() + place, PageRows());
        Index();
    }
    void Assign(std::vector<UID> uids, std::vector<int32_t> ranges, std::vector<int32_t> offsets)
    {
        m_uids = std::move(uids);
        m_ranges = std::move(ranges);
        m_offsets = std::move(offsets);
        m_rows.assign(m_uids.size(), PageRows());
        Index();
    }

private:
    void Index()
    {
        m_places.clear();
        for (size_t i = 0; i < m_uids.size(); ++i)
            m_places.emplace(m_uids[i].Get(), int32_t(i));
    }
    std::vector<UID> m_uids;
    std::vector<int32_t> m_ranges; // ascending
    std::vector<int32_t> m_offsets; // what the page's bases in use are stored less
    std::vector<PageRows> m_rows;
    std::unordered_map<uint32_t, int32_t> m_places;
};

class CGridIDAllocator : public CZelImplementation<IGridIDAllocator> {
public:
    explicit CGridIDAllocator(IZelUnknown* boss) : CZelImplementation(boss), m_db(::GetDataBase(boss)) {}
    ~CGridIDAllocator() override
    {
        m_pageObjects.ReleaseAll(m_pages, [&](int32_t place) { return PoolPageContent{StoredEntries(place), true}; });
    }

    void NewGridID(GridID& out, const GridAddress& at) override
    {
        Sync();
        out = kInvalidGridID;
        PoolEntry* e = nullptr;
        InterfacePtr<IGridAddressPool> pool;
        if (NextPool(e, pool))
            Take(*e, pool, at, out);
    }
    // One pool is asked for all the IDs it has room for.
    GridIDRows NewGridIDs(const GridArea& area) override
    {
        Sync();
        GridIDRows rows;
        PoolEntry* e = nullptr;
        InterfacePtr<IGridAddressPool> pool;
        for (int32_t r = area.topRow; r < area.bottomRow; ++r) {
            std::vector<GridID>& row = rows.emplace_back();
            for (int32_t c = area.leftCol; c < area.rightCol; ++c) {
                GridID& out = row.emplace_back(kInvalidGridID);
                if ((!pool || pool->IsFull()) && !NextPool(e, pool))
                    continue;
                Take(*e, pool, {r, c}, out);
            }
        }
        return rows;
    }
    void FreeGridID(GridID id) override
    {
        Sync();
        const int32_t block = BlockOf(id);
        PoolEntry* e = EntryOf(block);
        InterfacePtr<IGridAddressPool> pool = Opened(e);
        if (!pool)
            return;
        if (pool->IsFull()) {
            m_free.push_back(block);
            ZelUnknownDirty();
        }
        pool->FreeSlot(SlotOf(id));
        if (pool->IsEmpty())
            SetBounds(block, *e, 0, kNoRows);
    }
    void FreeGridIDs(const GridIDRows& ids) override
    {
        for (const auto& row : ids)
            for (GridID id : row)
                FreeGridID(id);
    }
    void ReuseGridID(GridID id, const GridAddress& at) override
    {
        Sync();
        const int32_t block = BlockOf(id);
        PoolEntry* e = EntryOf(block);
        InterfacePtr<IGridAddressPool> pool = Opened(e);
        if (!pool || at.row < 0)
            return;
        GridAddress held;
        pool->GetSlotAddress(held, SlotOf(id));
        if (held.col != -1)
            return; // in use: TakeSlotAt would leave it as it is
        const int32_t base = Cover(block, *e, pool, at.row);
        pool->TakeSlotAt(SlotOf(id), {at.row - base, at.col});
        if (pool->IsFull()) {
            std::erase(m_free, block);
            ZelUnknownDirty();
        }
    }
    void ReuseGridIDs(const GridAddress& origin, const GridIDRows& ids) override
    {
        for (size_t i = 0; i < ids.size(); ++i)
            for (size_t j = 0; j < ids[i].size(); ++j)
                ReuseGridID(ids[i][j], {origin.row + int32_t(i), origin.col + int32_t(j)});
    }
    void GetGridAddress(GridAddress& out, GridID id) override
    {
        Sync();
        out = kBadGridAddress;
        const PoolEntry* e = EntryOf(BlockOf(id));
        InterfacePtr<IGridAddressPool> pool = Opened(e);
        if (!pool)
            return;
        pool->GetSlotAddress(out, SlotOf(id));
        if (out != kBadGridAddress && out.col != -1)
            out.row = Clamped(int64_t(out.row) + BaseOf(BlockOf(id), *e));
    }
    // Pools wholly after `at` move by their base, pools wholly before it
    // stay, the pools whose rows straddle it are opened.
    void InsertRows(int32_t at, int32_t count) override
    {
        Sync();
        EditRows(at, at, count, [&](int32_t block, PoolEntry& e) {
            if (InterfacePtr<IGridAddressPool> pool = Opened(&e)) {
                pool->InsertRows(Clamped(int64_t(at) - BaseOf(block, e)), count);
                Tighten(block, e, pool);
            }
        });
    }
    void InsertColumns(int32_t at, int32_t count) override
    {
        Sync();
        ForEachPoolInUse([&](IGridAddressPool* p) { p->InsertColumns(at, count); });
    }
    void DeleteRows(int32_t at, int32_t count) override
    {
        Sync();
        EditRows(at, int64_t(at) + count, -count, [&](int32_t block, PoolEntry& e) {
            InterfacePtr<IGridAddressPool> pool = Opened(&e);
            if (!pool)
                return;
            const bool full = pool->IsFull();
            // The offset of `at` is negative when the deletion starts above
            // the pool's base: the pool's rows from there on shift or go.
            pool->DeleteRows(int32_t(int64_t(at) - BaseOf(block, e)), count);
            Tighten(block, e, pool);
            if (full && !pool->IsFull()) {
                m_free.push_back(block);
                ZelUnknownDirty();
            }
        });
    }
    void DeleteColumns(int32_t at, int32_t count) override
    {
        Sync();
        ForEachPoolInUse([&](IGridAddressPool* p) { p->DeleteColumns(at, count); });
    }
    void DeletePools() override
    {
        Sync();
        DeleteStorageByCommand(StorageUIDs());
    }
    void DeletePools(UndoerRequest& undo) override
    {
        Sync();
        DeleteStorageNow(m_db, StorageUIDs(), undo);
    }

    // Stored form, one section: kBasedFormat, the count of pools, the
    // entries (WriteEntries) in ascending block order, then the free-block
    // list (its count, then the blocks). The form before bases began with
    // the count of pools and held {block, pool} only. Once the pools
    // outgrow a page (kPageBlocks), the paged form: kPagedFormat, the
    // count of pages and their UIDs in block order (each page holds the
    // entries of its blocks), then the free-block list. Once rows moved a
    // page's pools without changing them among themselves, the form with
    // offsets: kOffsetPagedFormat, the count of pages, each page's UID and
    // the offset its bases in use are stored less, then the free-block list.
    void ReadWrite(IZelStream* s, ImplementationID)
    {
        if (s->IsWriting()) {
            const bool paged = Paged() || m_readAgain.list;
            // Read again and not yet taken: the list that was read.
            const std::vector<UID> uids = m_readAgain.list ? *m_readAgain.list : m_pages.UIDs();
            std::vector<int32_t> offsets = m_readAgain.list ? m_readOffsets : m_pages.Offsets();
            offsets.resize(uids.size(), 0);
            const bool offset = std::any_of(offsets.begin(), offsets.end(), [](int32_t o) { return o != 0; });
            int32_t format = !paged ? kBasedFormat : offset ? kOffsetPagedFormat : kPagedFormat;
            s->XferInt32(format);
            if (paged) {
                int32_t count = int32_t(uids.size());
                s->XferInt32(count);
                for (size_t i = 0; i < uids.size(); ++i) {
                    UID page = uids[i];
                    s->XferReference(page);
                    if (offset)
                        s->XferInt32(offsets[i]);
                }
            } else {
                int32_t blocks = int32_t(m_pools.size());
                s->XferInt32(blocks);
                WriteEntries(s, m_pools.begin(), m_pools.end());
            }
            int32_t count = int32_t(m_free.size());
            s->XferInt32(count);
            for (int32_t& b : m_free)
                s->XferInt32(b);
            return;
        }
        m_free.clear();
        int32_t first = 0;
        s->XferInt32(first);
        if (first == kPagedFormat || first == kOffsetPagedFormat) {
            const bool offset = first == kOffsetPagedFormat;
            int32_t pages = 0;
            s->XferInt32(pages);
            std::vector<UID> list;
            std::vector<int32_t> offsets;
            if (s->GetStreamState() == kStreamStateGood && pages >= 1 &&
                int64_t(pages) * (offset ? 8 : 4) <= s->Size() - s->Tell()) {
                list.resize(size_t(pages));
                offsets.resize(size_t(pages), 0);
                for (size_t i = 0; i < list.size(); ++i) {
                    s->XferReference(list[i]);
                    if (offset)
                        s->XferInt32(offsets[i]);
                }
            }
            // The free blocks are checked against the pools once the pages
            // are taken in (Resync).
            if (list.empty() || !ReadFreeBlocks(s, false))
                return Fail(s);
            m_readOffsets = std::move(offsets);
            m_readAgain.ListRead(std::move(list));
            return;
        }
        ReleasePages();
        m_pools.clear();
        const bool based = first == kBasedFormat;
        int32_t blocks = first;
        if (based)
            s->XferInt32(blocks);
        if (!ReadEntries(s, blocks, based, m_pools) || !ReadFreeBlocks(s, true))
            Fail(s);
    }

    // The pages (CGridIDPoolPage): an attached page holding nothing of its
    // own writes the entries of its blocks as they are now.
    void WritePage(CGridIDPoolPage* page, IZelStream* s)
    {
        const int32_t place = m_pages.Find(::GetUID(page).Get());
        const PoolEntries entries = place >= 0 ? StoredEntries(place) : PoolEntries();
        int32_t count = int32_t(entries.size());
        s->XferInt32(count);
        WriteEntries(s, entries.begin(), entries.end());
    }
    void PageRead(CGridIDPoolPage* page)
    {
        if (!m_splicing)
            m_readAgain.PageRead(::GetUID(page));
    }

private:
    static constexpr int32_t kBasedFormat = -1;
    static constexpr int32_t kPagedFormat = -2;
    static constexpr int32_t kOffsetPagedFormat = -3;
    using Pages = host::PageObjects<CGridIDPoolPage, PoolPageContent>;

    // The free-block list: its count, then the blocks, each once and (when
    // the pools are read with it) one of them.
    bool ReadFreeBlocks(IZelStream* s, bool withPools)
    {
        int32_t count = 0;
        s->XferInt32(count);
        if (s->GetStreamState() != kStreamStateGood || count < 0 || (withPools && count > int32_t(m_pools.size())) ||
            int64_t(count) * 4 > s->Size() - s->Tell())
            return false;
        for (int32_t i = 0; i < count; ++i) {
            int32_t block = 0;
            s->XferInt32(block);
            if ((withPools && !EntryOf(block)) || block < 0 || block > kLastGridIDBlock ||
                std::find(m_free.begin(), m_free.end(), block) != m_free.end())
                return false;
            m_free.push_back(block);
        }
        return s->GetStreamState() == kStreamStateGood;
    }
    void Fail(IZelStream* s)
    {
        ReleasePages();
        m_pools.clear();
        m_free.clear();
        s->SetFailed();
    }

    // ---- the pages ----
    bool Paged() const { return m_pages.Size() > 0; }
    void Sync()
    {
        if (m_readAgain.stale)
            Resync();
    }
    // The entries of a page's blocks, copied.
    PoolEntries RangeEntries(int32_t range) const
    {
        const auto [from, to] = RangeBounds(range);
        return PoolEntries(from, to);
    }
    std::pair<PoolEntries::const_iterator, PoolEntries::const_iterator> RangeBounds(int32_t range) const
    {
        auto less = [](const auto& p, int32_t b) { return p.first < b; };
        const auto from = std::lower_bound(m_pools.begin(), m_pools.end(), range * kPageBlocks, less);
        const auto to = std::lower_bound(from, m_pools.end(), (range + 1) * kPageBlocks, less);
        return {from, to};
    }
    // The entries of the page at place as it stores them (bases in use
    // less the page's offset): as they are held.
    PoolEntries StoredEntries(int32_t place) const { return RangeEntries(m_pages.RangeAt(place)); }
    // The indices in m_pools of a page's blocks.
    std::pair<size_t, size_t> RangePlaces(int32_t range) const
    {
        const auto [from, to] = RangeBounds(range);
        return {size_t(from - m_pools.cbegin()), size_t(to - m_pools.cbegin())};
    }
    // A pool's first row: its base as held, plus its page's offset.
    int32_t BaseOf(int32_t block, const PoolEntry& e) const
    {
        if (e.span == kNoRows || !Paged())
            return e.base;
        const int32_t place = m_pages.PlaceOfRange(RangeOf(block));
        return place >= 0 ? Clamped(int64_t(e.base) + m_pages.OffsetAt(place)) : e.base;
    }
    // The rows of the page's pools in use, found again once they changed.
    const PageRows& RowsOf(int32_t place)
    {
        PageRows& rows = m_pages.RowsAt(place);
        if (rows.known)
            return rows;
        rows = PageRows();
        rows.known = true;
        const auto [from, to] = RangeBounds(m_pages.RangeAt(place));
        for (auto it = from; it != to; ++it) {
            const PoolEntry& e = it->second;
            if (e.span == kNoRows)
                continue;
            rows.lowest = rows.used ? std::min(rows.lowest, e.base) : e.base;
            rows.highest = rows.used ? std::max(rows.highest, Last(e)) : Last(e);
            rows.used = true;
        }
        return rows;
    }
    // Stored rows taken in with an offset: false when a base falls outside
    // the rows an int32 counts.
    static bool Fits(const PageRows& rows, int64_t offset)
    {
        return !rows.used || (rows.lowest + offset >= 0 && rows.highest + offset <= INT32_MAX);
    }
    static bool Fits(const PoolEntries& entries, int32_t offset)
    {
        for (const auto& [block, e] : entries)
            if (e.span != kNoRows && (int64_t(e.base) + offset < 0 || Last(e) + offset > INT32_MAX))
                return false;
        return true;
    }
    // A row edit: pools in use wholly before `low` stay, those from `from`
    // on move by `by`, the others (whose rows straddle the edit) go to
    // `straddling`. A page whose pools in use all lie from `from` on moves
    // by its offset and not its stored entries: the page keeps its bytes,
    // the allocator's section is written. The pages are walked, and the
    // entries of only the pages an edit cuts through: an edit costs the
    // pages and the pools it touches.
    template <class F>
    void EditRows(int32_t low, int64_t from, int32_t by, F straddling)
    {
        auto walk = [&](size_t first, size_t last) {
            bool touched = false;
            for (size_t i = first; i < last; ++i) {
                auto& [block, e] = m_pools[i];
                if (e.span == kNoRows)
                    continue;
                const int32_t base = BaseOf(block, e);
                if (int64_t(base) + e.span < low)
                    continue;
                if (base >= from) {
                    if (!touched)
                        Touch(block); // the page's entries held as they are now
                    touched = true;
                    e.base = Clamped(int64_t(base) + by);
                    continue;
                }
                straddling(block, e);
            }
        };
        if (!Paged())
            return walk(0, m_pools.size());
        bool moved = false;
        for (int32_t place = 0; place < m_pages.Size(); ++place) {
            const PageRows& rows = RowsOf(place);
            const int64_t offset = m_pages.OffsetAt(place);
            if (!rows.used || rows.highest + offset < low)
                continue;
            const int64_t to = offset + by;
            if (rows.lowest + offset >= from && Fits(rows, to) && to >= INT32_MIN && to <= INT32_MAX) {
                m_pages.SetOffset(place, int32_t(to));
                moved = true;
                continue;
            }
            const auto [first, last] = RangePlaces(m_pages.RangeAt(place));
            walk(first, last);
        }
        if (moved)
            ZelUnknownDirty();
    }
    CGridIDPoolPage* PageObject(UID uid) { return m_pageObjects.Object<IGridIDPoolPage>(this, uid, kGridIDPoolPageBoss, m_splicing); }
    // Every page object let go (each keeps what it holds) and no pages listed.
    void ReleasePages()
    {
        m_readAgain.Forget();
        m_readOffsets.clear();
        m_pageObjects.ReleaseAll(m_pages);
    }
    // The entry of the block is about to change: its page is written (its
    // entries held from now on as they are, its offset 0), or the
    // allocator's own section while it has no pages.
    void Touch(int32_t block)
    {
        if (!Paged())
            return ZelUnknownDirty();
        const int32_t place = m_pages.PlaceOfRange(RangeOf(block));
        if (place < 0)
            return ZelUnknownDirty(); // no page to hold it: cannot happen in a list kept by NewPool
        m_pages.Forget(place);
        // A page written anyway stores its bases as they are.
        if (const int32_t offset = m_pages.OffsetAt(place); offset != 0) {
            const auto [first, last] = RangePlaces(m_pages.RangeAt(place));
            for (size_t i = first; i < last; ++i)
                if (PoolEntry& e = m_pools[i].second; e.span != kNoRows)
                    e.base = Clamped(int64_t(e.base) + offset);
            m_pages.SetOffset(place, 0);
            ZelUnknownDirty();
        }
        CGridIDPoolPage* page = PageObject(m_pages.UIDAt(place));
        if (!page)
            return ZelUnknownDirty();
        if (page->HasContent())
            page->Take(); // the allocator, synced, is the truth
        page->Changed();
    }
    // A page for the block's range, made when there is none; false when it
    // cannot be made.
    bool EnsurePage(int32_t block)
    {
        const int32_t range = RangeOf(block);
        if (m_pages.PlaceOfRange(range) >= 0)
            return true;
        const UID uid = m_db ? m_db->NewUID(kGridIDPoolPageBoss) : kInvalidUID;
        CGridIDPoolPage* page = uid != kInvalidUID ? PageObject(uid) : nullptr;
        if (!page) {
            if (uid != kInvalidUID)
                m_db->DeleteUID(uid);
            return false;
        }
        page->Take();
        m_pages.Insert(uid, range);
        page->Changed();
        ZelUnknownDirty();
        return true;
    }
    // The entries cut into pages, once they outgrow one: in the step of the
    // edit that made the pool too many (its undo gives the one section back).
    void CutIntoPages()
    {
        if (Paged() || int32_t(m_pools.size()) <= kPageBlocks || !m_db)
            return;
        std::vector<UID> made;
        for (const auto& [block, e] : m_pools) {
            if (m_pages.PlaceOfRange(RangeOf(block)) >= 0)
                continue;
            if (!EnsurePage(block)) {
                // Not every page could be made: the one section stays.
                for (UID uid : m_pages.UIDs())
                    made.push_back(uid);
                m_pageObjects.ReleaseAll(m_pages);
                for (UID uid : made)
                    m_db->DeleteUID(uid);
                break;
            }
        }
        ZelUnknownDirty();
    }
    // An undo or a redo put some pages, or the list of pages, back: the
    // entries of each page read again replace those of its blocks, the
    // others stay; a page newly listed gives what it holds. The same pages
    // listed again cost what was read again: their offsets, and the
    // entries of the pages read.
    void Resync()
    {
        host::PagesReadAgain::Taken readBack = m_readAgain.Take();
        if (!readBack.list) {
            // The same pages: each read again takes the place of its blocks'
            // entries, the rest stay as they are.
            for (uint32_t uid : readBack.changed)
                if (const int32_t place = m_pages.Find(uid); place >= 0 && !TakePageInPlace(place, m_pages.OffsetAt(place)))
                    return Damaged();
            return;
        }
        const std::vector<UID> before = m_pages.UIDs();
        const std::vector<UID>& now = *readBack.list;
        std::vector<int32_t> offsets = std::move(m_readOffsets);
        m_readOffsets.clear();
        offsets.resize(now.size(), 0);
        if (now == before) {
            for (int32_t place = 0; place < m_pages.Size(); ++place) {
                const int32_t offset = offsets[size_t(place)];
                const bool readAgain = readBack.changed.count(m_pages.UIDAt(place).Get()) > 0;
                if (readAgain ? !TakePageInPlace(place, offset) : !Fits(RowsOf(place), offset))
                    return Damaged();
                m_pages.SetOffset(place, offset);
            }
            std::erase_if(m_free, [&](int32_t block) { return !EntryOf(block); });
            return;
        }
        PoolEntries pools;
        std::vector<int32_t> ranges;
        bool sane = true;
        for (size_t i = 0; i < now.size() && sane; ++i) {
            const UID uid = now[i];
            const int32_t place = m_pages.Find(uid.Get());
            const bool readAgain = readBack.changed.count(uid.Get()) > 0;
            int32_t range = 0;
            if (place >= 0 && !readAgain) {
                // Kept as it is, its bases moved by what its offset moved.
                range = m_pages.RangeAt(place);
                PoolEntries kept = StoredEntries(place);
                sane = Fits(kept, offsets[i]);
                pools.insert(pools.end(), kept.begin(), kept.end());
            } else {
                PoolPageContent c = Pages::TakeFrom(PageObject(uid), readAgain);
                if (!c.valid || c.entries.empty() || RangeOf(c.entries.front().first) != RangeOf(c.entries.back().first) ||
                    !Fits(c.entries, offsets[i])) {
                    sane = false;
                    break;
                }
                range = RangeOf(c.entries.front().first);
                pools.insert(pools.end(), c.entries.begin(), c.entries.end());
            }
            if (!ranges.empty() && range <= ranges.back()) {
                sane = false;
                break;
            }
            ranges.push_back(range);
        }
        m_pageObjects.DropUnlisted(before, now);
        m_hint = 0;
        if (!sane)
            return Damaged();
        m_pools = std::move(pools);
        m_pages.Assign(now, std::move(ranges), std::move(offsets));
        // The free blocks read with the list name pools there are.
        std::erase_if(m_free, [&](int32_t block) { return !EntryOf(block); });
    }

    // A listed page read again: its entries replace those of its blocks,
    // held with the offset its list gives it. False when it cannot be read
    // or holds another page's blocks.
    bool TakePageInPlace(int32_t place, int32_t offset)
    {
        PoolPageContent c = Pages::TakeFrom(PageObject(m_pages.UIDAt(place)), true);
        const int32_t range = m_pages.RangeAt(place);
        if (!c.valid || c.entries.empty() || RangeOf(c.entries.front().first) != range ||
            RangeOf(c.entries.back().first) != range || !Fits(c.entries, offset))
            return false;
        // Mostly the same blocks come back: put in place, not moving the
        // entries after them.
        const auto [first, last] = RangePlaces(range);
        const auto from = m_pools.begin() + std::ptrdiff_t(first);
        if (last - first == c.entries.size())
            std::move(c.entries.begin(), c.entries.end(), from);
        else
            m_pools.insert(m_pools.erase(from, m_pools.begin() + std::ptrdiff_t(last)), c.entries.begin(), c.entries.end());
        m_pages.Forget(place);
        m_hint = 0;
        return true;
    }
    // Pages that cannot be read: no pools, as a damaged one-section form reads.
    void Damaged()
    {
        m_hint = 0;
        m_pools.clear();
        m_free.clear();
        m_pageObjects.ReleaseAll(m_pages);
    }

    // The block last found is tried first: consecutive IDs mostly share one.
    PoolEntry* EntryOf(int32_t block)
    {
        if (m_hint < m_pools.size() && m_pools[m_hint].first == block)
            return &m_pools[m_hint].second;
        auto it = std::lower_bound(m_pools.begin(), m_pools.end(), block,
                                   [](const auto& p, int32_t b) { return p.first < b; });
        if (it == m_pools.end() || it->first != block)
            return nullptr;
        m_hint = size_t(it - m_pools.begin());
        return &it->second;
    }
    InterfacePtr<IGridAddressPool> Opened(const PoolEntry* e)
    {
        return e ? InterfacePtr<IGridAddressPool>(m_db, e->uid, IGridAddressPool::kDefaultIID)
                 : InterfacePtr<IGridAddressPool>();
    }
    // The pool new IDs come from: the last on the free-block list, or a new
    // one. Entries move when a pool is made, so `e` is found again here.
    bool NextPool(PoolEntry*& e, InterfacePtr<IGridAddressPool>& pool)
    {
        pool = InterfacePtr<IGridAddressPool>();
        if (m_free.empty() && !NewPool())
            return false;
        e = EntryOf(m_free.back());
        pool = Opened(e);
        return bool(pool);
    }
    // A slot of the pool at the end of the free-block list for `at`.
    void Take(PoolEntry& e, IGridAddressPool* pool, const GridAddress& at, GridID& out)
    {
        if (at.row < 0)
            return;
        const int32_t block = m_free.back();
        const int32_t base = Cover(block, e, pool, at.row);
        const int32_t slot = pool->TakeSlot({at.row - base, at.col});
        if (pool->IsFull()) {
            m_free.pop_back();
            ZelUnknownDirty();
        }
        if (slot >= 0)
            out = GridID(uint32_t(block) << 8 | uint32_t(slot));
    }
    // The pools and the pages of their entries.
    UIDList StorageUIDs()
    {
        UIDList uids(m_db);
        for (const auto& [block, e] : m_pools)
            uids.Append(e.uid);
        for (UID page : m_pages.UIDs())
            uids.Append(page);
        return uids;
    }
    void SetBounds(int32_t block, PoolEntry& e, int32_t base, int32_t span)
    {
        if (BaseOf(block, e) == base && e.span == span)
            return;
        Touch(block);
        e.base = base;
        e.span = span;
    }
    // The pool's base becomes its lowest row in use, its span exact.
    void Tighten(int32_t block, PoolEntry& e, IGridAddressPool* pool)
    {
        int32_t lowest = 0, highest = kNoRows;
        pool->TightenRows(lowest, highest);
        if (highest == kNoRows)
            return SetBounds(block, e, 0, kNoRows);
        SetBounds(block, e, Clamped(std::max<int64_t>(0, int64_t(BaseOf(block, e)) + lowest)), highest);
    }
    // Widens the pool's bounds to take a slot at `row`: a row above its base
    // lowers the base, its slots' offsets growing by the difference. Answers
    // the pool's base after.
    int32_t Cover(int32_t block, PoolEntry& e, IGridAddressPool* pool, int32_t row)
    {
        if (pool->IsEmpty()) {
            SetBounds(block, e, row, 0);
            return row;
        }
        if (e.span == kNoRows)
            Tighten(block, e, pool); // bounds that disagree with the pool (a damaged file): found again
        const int32_t base = BaseOf(block, e);
        if (row < base) {
            const int32_t by = base - row;
            pool->InsertRows(0, by);
            SetBounds(block, e, row, int32_t(std::min<int64_t>(int64_t(e.span) + by, kUnknownRows)));
            return row;
        }
        if (int64_t(row) - base > e.span)
            SetBounds(block, e, base, Clamped(int64_t(row) - base));
        return base;
    }
    // The pools with slots in use, in ascending block number; each is
    // tightened after the edit. A pool that was full and has room after the
    // edit goes back on the free-block list.
    template <class F>
    void ForEachPoolInUse(F edit)
    {
        for (auto& [block, e] : m_pools) {
            if (e.span == kNoRows)
                continue;
            InterfacePtr<IGridAddressPool> pool = Opened(&e);
            if (!pool)
                continue;
            const bool full = pool->IsFull();
            edit(pool);
            Tighten(block, e, pool);
            if (full && !pool->IsFull()) {
                m_free.push_back(block);
                ZelUnknownDirty();
            }
        }
    }
    bool NewPool()
    {
        int32_t candidate = m_pools.empty() ? 0 : m_pools.back().first + 1;
        bool wrapped = false;
        for (;;) {
            if (candidate > kLastGridIDBlock) {
                if (wrapped)
                    return false; // every block number is taken
                wrapped = true;
                candidate = 0;
            }
            if (!EntryOf(candidate))
                break;
            ++candidate;
        }
        if (Paged() && !EnsurePage(candidate))
            return false;
        const UID uid = m_db ? m_db->NewUID(kGridAddressPoolBoss) : kInvalidUID;
        if (uid == kInvalidUID)
            return false;
        auto at = std::lower_bound(m_pools.begin(), m_pools.end(), candidate,
                                   [](const auto& p, int32_t b) { return p.first < b; });
        m_pools.insert(at, {candidate, PoolEntry{uid, 0, kNoRows}});
        m_free.push_back(candidate);
        ZelUnknownDirty();
        Touch(candidate);
        CutIntoPages();
        return true;
    }

    // In ascending block number.
    PoolEntries m_pools;
    size_t m_hint = 0;
    std::vector<int32_t> m_free;
    IDataBase* m_db;
    PoolPageList m_pages;
    Pages m_pageObjects;
    host::PagesReadAgain m_readAgain;
    std::vector<int32_t> m_readOffsets; // the offsets read with m_readAgain's list
    bool m_splicing = false;
};

void CGridIDPoolPage::ReadWrite(IZelStream* s, ImplementationID)
{
    if (s->IsWriting()) {
        if (OwnerWrites(s))
            return;
        const PoolEntries& entries = Held().entries;
        int32_t count = int32_t(entries.size());
        s->XferInt32(count);
        WriteEntries(s, entries.begin(), entries.end());
        return;
    }
    PoolPageContent content;
    int32_t count = 0;
    s->XferInt32(count);
    content.valid = count >= 1 && count <= kPageBlocks && ReadEntries(s, count, true, content.entries) &&
                    RangeOf(content.entries.front().first) == RangeOf(content.entries.back().first);
    if (!content.valid) {
        content.entries.clear();
        s->SetFailed();
    }
    Hold(std::move(content));
}

// The allocator's part in the table's edits: addresses shift with the rows
// and columns. Undoing a deletion shifts them back; the GridIDs it freed are
// given back by the table's edit.
class AllocatorEditUndoer final : public LeafUndoer {
public:
    enum Kind { kInsertRows, kInsertColumns, kDeleteRows, kDeleteColumns };
    AllocatorEditUndoer(const UIDRef& store, Kind kind, const LineRange& range) : m_store(store), m_kind(kind), m_range(range) {}
    void Undo() override { Run(Inverse(m_kind)); }
    void Redo() override { Run(m_kind); }

private:
    static Kind Inverse(Kind k)
    {
        switch (k) {
        case kInsertRows: return kDeleteRows;
        case kInsertColumns: return kDeleteColumns;
        case kDeleteRows: return kInsertRows;
        default: return kInsertColumns;
        }
    }
    void Run(Kind k)
    {
        InterfacePtr<ITableSubStore> store(m_store, ITableSubStore::kDefaultIID);
        if (!store)
            return;
        UndoerRequest& none = UndoerRequest::kNotRequired;
        switch (k) {
        case kInsertRows: return store->InsertRows(m_range, kFalse, nullptr, none);
        case kInsertColumns: return store->InsertColumns(m_range, kFalse, nullptr, none);
        case kDeleteRows: return store->DeleteRows(m_range, none);
        case kDeleteColumns: return store->DeleteColumns(m_range, none);
        }
    }

    UIDRef m_store;
    Kind m_kind;
    LineRange m_range;
};

class CGridIDAllocatorSubStore : public TableSubStoreDefaults<CZelImplementation<ITableSubStore>> {
public:
    explicit CGridIDAllocatorSubStore(IZelUnknown* boss) : TableSubStoreDefaults(boss) {}

    void InsertRows(const LineRange& range, bool16 after, const AttributeBossList*, UndoerRequest& undo) override
    {
        const LineRange at{range.first + (after ? 1 : 0), range.second};
        Record(AllocatorEditUndoer::kInsertRows, at, undo);
        if (InterfacePtr<IGridIDAllocator> a = Allocator())
            a->InsertRows(at.first, at.second);
    }
    void InsertColumns(const LineRange& range, bool16 after, const AttributeBossList*, UndoerRequest& undo) override
    {
        const LineRange at{range.first + (after ? 1 : 0), range.second};
        Record(AllocatorEditUndoer::kInsertColumns, at, undo);
        if (InterfacePtr<IGridIDAllocator> a = Allocator())
            a->InsertColumns(at.first, at.second);
    }
    void DeleteRows(const LineRange& range, UndoerRequest& undo) override
    {
        Record(AllocatorEditUndoer::kDeleteRows, range, undo);
        if (InterfacePtr<IGridIDAllocator> a = Allocator())
            a->DeleteRows(range.first, range.second);
    }
    void DeleteColumns(const LineRange& range, UndoerRequest& undo) override
    {
        Record(AllocatorEditUndoer::kDeleteColumns, range, undo);
        if (InterfacePtr<IGridIDAllocator> a = Allocator())
            a->DeleteColumns(range.first, range.second);
    }
    void DeleteStorage() override
    {
        if (InterfacePtr<IGridIDAllocator> a = Allocator())
            a->DeletePools();
    }
    void DeleteStorage(UndoerRequest& undo) override
    {
        if (InterfacePtr<IGridIDAllocator> a = Allocator())
            a->DeletePools(undo);
    }
    ImplementationID GetImplementationID() override { return kGridIDAllocatorSubStoreImpl; }

private:
    InterfacePtr<IGridIDAllocator> Allocator() { return InterfacePtr<IGridIDAllocator>(this, IGridIDAllocator::kDefaultIID); }
    void Record(AllocatorEditUndoer::Kind kind, const LineRange& range, UndoerRequest& undo)
    {
        if (undo.IsUndoWanted())
            undo.TakeUndoer(std::make_unique<AllocatorEditUndoer>(::GetUIDRef(this), kind, range));
    }
};

} // namespace

ZEL_REGISTER_PERSISTENT_IMPLEMENTATION(CGridAddressPool, kGridAddressPoolImpl)
ZEL_REGISTER_PERSISTENT_IMPLEMENTATION(CGridIDAllocator, kGridIDAllocatorImpl)
ZEL_REGISTER_PERSISTENT_IMPLEMENTATION(CGridIDPoolPage, kGridIDPoolPageImpl)
ZEL_REGISTER_IMPLEMENTATION(CGridIDAllocatorSubStore, kGridIDAllocatorSubStoreImpl)

} // namespace gridmere
