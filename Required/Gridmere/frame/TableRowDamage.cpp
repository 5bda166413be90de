// The layout state of each row of a table: 0 laid out, 1 changed (its cells'
// text changed, its layout may hold), 2 new (laid out from scratch). The
// composer of each table frame clears rows as it lays them out; the frame
// list raises them on grid edits and text changes.
//
// Whether any row is damaged is kept as a count of the rows not at 0, so it
// holds whatever row is cleared: the composer clears rows in order, but a
// frame list may clear the last damaged row of a frame before the rows of
// an earlier frame were laid out. The stored flag is written from the
// count and, on reading, the count is taken from the states again.
#include "Platform/Public/IZelStream.h"
#include "Platform/Public/InterfacePtr.h"
#include "Platform/Public/ZelImplementation.h"
#include "PluginFrame/ImplementationRecord.h"
#include "Required/Gridmere/GridmereIDs.h"
#include "Required/Gridmere/frame/ITableRowDamage.h"
#include "Required/Gridmere/grid/IGridmere.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace gridmere {

namespace {

constexpr uint8_t kRowLaidOut = 0;
constexpr uint8_t kRowChanged = 1;
constexpr uint8_t kRowNew = 2;

class CTableRowDamage final : public CZelImplementation<ITableRowDamage> {
public:
    explicit CTableRowDamage(IZelUnknown* boss) : CZelImplementation(boss) {}

    bool16 HasDamage() override { return m_damaged > 0 ? kTrue : kFalse; }
    void ClearRow(int32_t row) override
    {
        if (!Valid(row) || m_states[size_t(row)] == kRowLaidOut)
            return;
        m_states[size_t(row)] = kRowLaidOut;
        --m_damaged;
        ZelUnknownDirty();
    }
    bool16 IsRowChanged(int32_t row) override { return Valid(row) && m_states[size_t(row)] == kRowChanged; }
    bool16 IsRowNew(int32_t row) override { return Valid(row) && m_states[size_t(row)] == kRowNew; }
    // The composer asks for the first damaged row before every row it lays
    // out: the search starts at the first row that may be damaged (every
    // row before it is laid out), so a pass over the table costs its rows.
    int32_t FirstDamagedRow() override
    {
        if (m_damaged == 0)
            return Rows();
        const auto from = m_states.begin() + std::min<ptrdiff_t>(m_firstMaybe, Rows());
        const auto it = std::find_if(from, m_states.end(), [](uint8_t s) { return s != kRowLaidOut; });
        m_firstMaybe = int32_t(it - m_states.begin());
        return m_firstMaybe;
    }
    int32_t LastDamagedRow() override
    {
        if (m_damaged == 0)
            return -1;
        const auto it = std::find_if(m_states.rbegin(), m_states.rend(), [](uint8_t s) { return s != kRowLaidOut; });
        return Rows() - 1 - int32_t(it - m_states.rbegin());
    }
    void MarkRowsNew(int32_t row, int32_t count) override { Raise(row, count, kRowNew); }
    void MarkRowsChanged(int32_t row, int32_t count) override { Raise(row, count, kRowChanged); }
    bool16 IsSuspended() override { return m_suspended; }
    void SetSuspended(bool16 suspended) override
    {
        m_suspended = suspended ? kTrue : kFalse;
        ZelUnknownDirty();
    }
    IGridmere* QueryGridmere() override
    {
        return static_cast<IGridmere*>(QueryInterfaceOrNil(Boss(), IGridmere::kDefaultIID));
    }
    void InsertRows(int32_t row, int32_t count) override
    {
        if (count <= 0 || row < 0 || row > Rows())
            return;
        m_states.insert(m_states.begin() + row, size_t(count), kRowNew);
        m_damaged += count;
        m_firstMaybe = std::min(m_firstMaybe, row);
        ZelUnknownDirty();
    }
    void DeleteRows(int32_t row, int32_t count) override
    {
        if (row < 0 || row >= Rows() || count <= 0)
            return;
        const int32_t end = row + std::min(count, Rows() - row);
        m_damaged -= int32_t(std::count_if(m_states.begin() + row, m_states.begin() + end,
                                           [](uint8_t s) { return s != kRowLaidOut; }));
        m_states.erase(m_states.begin() + row, m_states.begin() + end);
        m_firstMaybe = std::min(m_firstMaybe, row);
        // The row that moves up into the place of the deleted ones follows
        // them: it is laid out from scratch.
        if (row < Rows()) {
            if (m_states[size_t(row)] == kRowLaidOut)
                ++m_damaged;
            m_states[size_t(row)] = kRowNew;
        }
        ZelUnknownDirty();
    }

    // Entry count, the states, the damage flag, the suspended flag. A read
    // takes only states 0-2 and, on the table's first read, exactly one
    // entry per row of its grid; anything else fails the read and leaves
    // the record empty.
    void ReadWrite(IZelStream* s, ImplementationID)
    {
        const bool first = !m_transferred;
        m_transferred = true;
        int32_t count = Rows();
        s->XferInt32(count);
        if (s->IsReading()) {
            m_states.clear();
            m_damaged = 0;
            m_firstMaybe = 0;
            m_suspended = kFalse;
            if (count < 0 || int64_t(count) > s->Size() - s->Tell())
                return Fail(s);
            m_states.resize(size_t(count), kRowLaidOut);
            if (count > 0)
                s->XferBytes(m_states.data(), count);
            int16_t damaged = 0, suspended = 0;
            s->XferInt16(damaged);
            s->XferInt16(suspended);
            if (s->GetStreamState() != kStreamStateGood)
                return Fail(s);
            for (uint8_t state : m_states) {
                if (state > kRowNew)
                    return Fail(s);
                m_damaged += state != kRowLaidOut ? 1 : 0;
            }
            m_suspended = suspended ? kTrue : kFalse;
            if (first)
                if (InterfacePtr<IGridmere> grid{QueryGridmere()}; grid && grid->GetRowCount() != count)
                    return Fail(s);
            return;
        }
        if (count > 0)
            s->XferBytes(m_states.data(), count);
        int16_t damaged = m_damaged > 0 ? 1 : 0;
        int16_t suspended = m_suspended ? 1 : 0;
        s->XferInt16(damaged);
        s->XferInt16(suspended);
    }

private:
    int32_t Rows() const { return int32_t(m_states.size()); }
    bool Valid(int32_t row) const { return row >= 0 && row < Rows(); }
    void Raise(int32_t row, int32_t count, uint8_t state)
    {
        const int32_t first = std::max(row, 0);
        const int32_t end = int32_t(std::min<int64_t>(int64_t(row) + count, Rows()));
        for (int32_t r = first; r < end; ++r) {
            uint8_t& entry = m_states[size_t(r)];
            if (entry >= state)
                continue;
            if (entry == kRowLaidOut)
                ++m_damaged;
            entry = state;
            m_firstMaybe = std::min(m_firstMaybe, r);
        }
        ZelUnknownDirty();
    }
    void Fail(IZelStream* s)
    {
        m_states.clear();
        m_damaged = 0;
        m_firstMaybe = 0;
        m_suspended = kFalse;
        s->SetFailed();
    }

    std::vector<uint8_t> m_states;
    int32_t m_damaged = 0;   // rows not at 0
    int32_t m_firstMaybe = 0; // every row before it is at 0
    bool16 m_suspended = kFalse;
    bool m_transferred = false;
};

} // namespace

ZEL_REGISTER_PERSISTENT_IMPLEMENTATION(CTableRowDamage, kTableRowDamageImpl)

} // namespace gridmere
