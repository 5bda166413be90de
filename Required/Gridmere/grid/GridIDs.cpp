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

#include <algorithm>
#include <array>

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

class CGridIDAllocator : public CZelImplementation<IGridIDAllocator> {
public:
    explicit CGridIDAllocator(IZelUnknown* boss) : CZelImplementation(boss), m_db(::GetDataBase(boss)) {}

    void NewGridID(GridID& out, const GridAddress& at) override
    {
        out = kInvalidGridID;
        Entry* e = nullptr;
        InterfacePtr<IGridAddressPool> pool;
        if (NextPool(e, pool))
            Take(*e, pool, at, out);
    }
    // One pool is asked for all the IDs it has room for.
    GridIDRows NewGridIDs(const GridArea& area) override
    {
        GridIDRows rows;
        Entry* e = nullptr;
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
        const int32_t block = BlockOf(id);
        Entry* e = EntryOf(block);
        InterfacePtr<IGridAddressPool> pool = Opened(e);
        if (!pool)
            return;
        if (pool->IsFull()) {
            m_free.push_back(block);
            ZelUnknownDirty();
        }
        pool->FreeSlot(SlotOf(id));
        if (pool->IsEmpty())
            SetBounds(*e, 0, kNoRows);
    }
    void FreeGridIDs(const GridIDRows& ids) override
    {
        for (const auto& row : ids)
            for (GridID id : row)
                FreeGridID(id);
    }
    void ReuseGridID(GridID id, const GridAddress& at) override
    {
        const int32_t block = BlockOf(id);
        Entry* e = EntryOf(block);
        InterfacePtr<IGridAddressPool> pool = Opened(e);
        if (!pool || at.row < 0)
            return;
        GridAddress held;
        pool->GetSlotAddress(held, SlotOf(id));
        if (held.col != -1)
            return; // in use: TakeSlotAt would leave it as it is
        Cover(*e, pool, at.row);
        pool->TakeSlotAt(SlotOf(id), {at.row - e->base, at.col});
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
        out = kBadGridAddress;
        const Entry* e = EntryOf(BlockOf(id));
        InterfacePtr<IGridAddressPool> pool = Opened(e);
        if (!pool)
            return;
        pool->GetSlotAddress(out, SlotOf(id));
        if (out != kBadGridAddress && out.col != -1)
            out.row = Clamped(int64_t(out.row) + e->base);
    }
    // Pools wholly after `at` move by their base, pools wholly before it
    // stay, the pools whose rows straddle it are opened.
    void InsertRows(int32_t at, int32_t count) override
    {
        bool shifted = false;
        for (auto& [block, e] : m_pools) {
            if (e.span == kNoRows || Last(e) < at)
                continue;
            if (e.base >= at) {
                e.base = Clamped(int64_t(e.base) + count);
                shifted = true;
                continue;
            }
            if (InterfacePtr<IGridAddressPool> pool = Opened(&e)) {
                pool->InsertRows(Clamped(int64_t(at) - e.base), count);
                Tighten(e, pool);
            }
        }
        if (shifted)
            ZelUnknownDirty();
    }
    void InsertColumns(int32_t at, int32_t count) override
    {
        ForEachPoolInUse([&](IGridAddressPool* p) { p->InsertColumns(at, count); });
    }
    void DeleteRows(int32_t at, int32_t count) override
    {
        const int64_t end = int64_t(at) + count;
        bool shifted = false;
        for (auto& [block, e] : m_pools) {
            if (e.span == kNoRows || Last(e) < at)
                continue;
            if (e.base >= end) {
                e.base = Clamped(int64_t(e.base) - count);
                shifted = true;
                continue;
            }
            InterfacePtr<IGridAddressPool> pool = Opened(&e);
            if (!pool)
                continue;
            const bool full = pool->IsFull();
            // The offset of `at` is negative when the deletion starts above
            // the pool's base: the pool's rows from there on shift or go.
            pool->DeleteRows(int32_t(int64_t(at) - e.base), count);
            Tighten(e, pool);
            if (full && !pool->IsFull()) {
                m_free.push_back(block);
                ZelUnknownDirty();
            }
        }
        if (shifted)
            ZelUnknownDirty();
    }
    void DeleteColumns(int32_t at, int32_t count) override
    {
        ForEachPoolInUse([&](IGridAddressPool* p) { p->DeleteColumns(at, count); });
    }
    void DeletePools() override { DeleteStorageByCommand(PoolUIDs()); }
    void DeletePools(UndoerRequest& undo) override { DeleteStorageNow(m_db, PoolUIDs(), undo); }

    // Stored form: kBasedFormat, the count of pools, {block, pool, base
    // row, span} each in ascending block order, then the free-block list.
    // The form before bases began with the count of pools and held {block,
    // pool} only.
    void ReadWrite(IZelStream* s, ImplementationID)
    {
        if (s->IsWriting()) {
            int32_t format = kBasedFormat;
            int32_t blocks = int32_t(m_pools.size());
            s->XferInt32(format);
            s->XferInt32(blocks);
            for (auto& [block, e] : m_pools) {
                int32_t b = block;
                UID u = e.uid;
                s->XferInt32(b);
                s->XferReference(u);
                s->XferInt32(e.base);
                s->XferInt32(e.span);
            }
            int32_t count = int32_t(m_free.size());
            s->XferInt32(count);
            for (int32_t& b : m_free)
                s->XferInt32(b);
            return;
        }
        m_pools.clear();
        m_free.clear();
        int32_t first = 0;
        s->XferInt32(first);
        const bool based = first == kBasedFormat;
        int32_t blocks = first;
        if (based)
            s->XferInt32(blocks);
        if (!ReadBlocks(s, blocks, based))
            Fail(s);
    }

private:
    // A pool's row bounds: every slot in use lies in rows base .. base +
    // span; span kNoRows for an empty pool, kUnknownRows for one read from
    // the form before bases (its rows are offsets from 0, bounds unknown).
    struct Entry {
        UID uid;
        int32_t base = 0;
        int32_t span = kNoRows;
    };
    static constexpr int32_t kBasedFormat = -1;
    static constexpr int32_t kNoRows = -1;
    static constexpr int32_t kUnknownRows = INT32_MAX;

    static int64_t Last(const Entry& e) { return int64_t(e.base) + e.span; }

    bool ReadBlocks(IZelStream* s, int32_t blocks, bool based)
    {
        const int64_t entryBytes = based ? 16 : 8;
        if (s->GetStreamState() != kStreamStateGood || blocks < 0 || int64_t(blocks) * entryBytes > s->Size() - s->Tell())
            return false;
        int32_t last = -1;
        for (int32_t i = 0; i < blocks; ++i) {
            int32_t block = 0;
            Entry e;
            s->XferInt32(block);
            s->XferReference(e.uid);
            if (based) {
                s->XferInt32(e.base);
                s->XferInt32(e.span);
            } else {
                e.span = kUnknownRows;
            }
            if (block <= last || block > kLastGridIDBlock || e.uid == kInvalidUID)
                return false; // ascending, in range, a pool each
            if (e.base < 0 || e.span < kNoRows || Last(e) > INT32_MAX)
                return false; // bounds inside the rows an int32 counts
            m_pools.emplace_back(block, e);
            last = block;
        }
        int32_t count = 0;
        s->XferInt32(count);
        if (s->GetStreamState() != kStreamStateGood || count < 0 || count > blocks ||
            int64_t(count) * 4 > s->Size() - s->Tell())
            return false;
        for (int32_t i = 0; i < count; ++i) {
            int32_t block = 0;
            s->XferInt32(block);
            if (!EntryOf(block) || std::find(m_free.begin(), m_free.end(), block) != m_free.end())
                return false;
            m_free.push_back(block);
        }
        return s->GetStreamState() == kStreamStateGood;
    }
    void Fail(IZelStream* s)
    {
        m_pools.clear();
        m_free.clear();
        s->SetFailed();
    }

    // The block last found is tried first: consecutive IDs mostly share one.
    Entry* EntryOf(int32_t block)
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
    InterfacePtr<IGridAddressPool> Opened(const Entry* e)
    {
        return e ? InterfacePtr<IGridAddressPool>(m_db, e->uid, IGridAddressPool::kDefaultIID)
                 : InterfacePtr<IGridAddressPool>();
    }
    // The pool new IDs come from: the last on the free-block list, or a new
    // one. Entries move when a pool is made, so `e` is found again here.
    bool NextPool(Entry*& e, InterfacePtr<IGridAddressPool>& pool)
    {
        pool = InterfacePtr<IGridAddressPool>();
        if (m_free.empty() && !NewPool())
            return false;
        e = EntryOf(m_free.back());
        pool = Opened(e);
        return bool(pool);
    }
    // A slot of the pool at the end of the free-block list for `at`.
    void Take(Entry& e, IGridAddressPool* pool, const GridAddress& at, GridID& out)
    {
        if (at.row < 0)
            return;
        const int32_t block = m_free.back();
        Cover(e, pool, at.row);
        const int32_t slot = pool->TakeSlot({at.row - e.base, at.col});
        if (pool->IsFull()) {
            m_free.pop_back();
            ZelUnknownDirty();
        }
        if (slot >= 0)
            out = GridID(uint32_t(block) << 8 | uint32_t(slot));
    }
    UIDList PoolUIDs()
    {
        UIDList pools(m_db);
        for (const auto& [block, e] : m_pools)
            pools.Append(e.uid);
        return pools;
    }
    void SetBounds(Entry& e, int32_t base, int32_t span)
    {
        if (e.base == base && e.span == span)
            return;
        e.base = base;
        e.span = span;
        ZelUnknownDirty();
    }
    // The pool's base becomes its lowest row in use, its span exact.
    void Tighten(Entry& e, IGridAddressPool* pool)
    {
        int32_t lowest = 0, highest = kNoRows;
        pool->TightenRows(lowest, highest);
        if (highest == kNoRows)
            return SetBounds(e, 0, kNoRows);
        SetBounds(e, Clamped(std::max<int64_t>(0, int64_t(e.base) + lowest)), highest);
    }
    // Widens the pool's bounds to take a slot at `row`: a row above its base
    // lowers the base, its slots' offsets growing by the difference.
    void Cover(Entry& e, IGridAddressPool* pool, int32_t row)
    {
        if (pool->IsEmpty())
            return SetBounds(e, row, 0);
        if (e.span == kNoRows)
            Tighten(e, pool); // bounds that disagree with the pool (a damaged file): found again
        if (row < e.base) {
            const int32_t by = e.base - row;
            pool->InsertRows(0, by);
            SetBounds(e, row, int32_t(std::min<int64_t>(int64_t(e.span) + by, kUnknownRows)));
        }
        if (int64_t(row) - e.base > e.span)
            SetBounds(e, e.base, Clamped(int64_t(row) - e.base));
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
            Tighten(e, pool);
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
        const UID uid = m_db ? m_db->NewUID(kGridAddressPoolBoss) : kInvalidUID;
        if (uid == kInvalidUID)
            return false;
        auto at = std::lower_bound(m_pools.begin(), m_pools.end(), candidate,
                                   [](const auto& p, int32_t b) { return p.first < b; });
        m_pools.insert(at, {candidate, Entry{uid, 0, kNoRows}});
        m_free.push_back(candidate);
        ZelUnknownDirty();
        return true;
    }

    // In ascending block number.
    std::vector<std::pair<int32_t, Entry>> m_pools;
    size_t m_hint = 0;
    std::vector<int32_t> m_free;
    IDataBase* m_db;
};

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
ZEL_REGISTER_IMPLEMENTATION(CGridIDAllocatorSubStore, kGridIDAllocatorSubStoreImpl)

} // namespace gridmere
