// The layout state of each row of a table: 0 laid out, 1 changed (its cells'
// text changed, its layout may hold), 2 new (laid out from scratch). The
// composer of each table frame clears rows as it lays them out; the frame
// list raises them on grid edits and text changes.
//
// Whether any row is damaged is kept as a count of the rows not at 0, so it
// holds whatever row is cleared: the composer clears rows in order, but a
// frame list may clear the last damaged row of a frame before the rows of
// an earlier frame were laid out. The stored flag is written from the
// count and, on reading, the count is taken from the states again. The
// states are kept as runs of rows, in memory and stored.
#include "Platform/Public/IZelStream.h"
#include "Platform/Public/InterfacePtr.h"
#include "Platform/Public/ZelImplementation.h"
#include "PluginFrame/ImplementationRecord.h"
#include "Required/Gridmere/GridmereIDs.h"
#include "Required/Gridmere/frame/ITableRowDamage.h"
#include "Required/Gridmere/grid/IGridmere.h"

#include <algorithm>
#include <array>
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
        if (!Valid(row) || StateAt(row) == kRowLaidOut)
            return;
        Assign(row, row + 1, kRowLaidOut, false);
        ZelUnknownDirty();
    }
    bool16 IsRowChanged(int32_t row) override { return Valid(row) && StateAt(row) == kRowChanged; }
    bool16 IsRowNew(int32_t row) override { return Valid(row) && StateAt(row) == kRowNew; }
    // Neighbouring runs differ, so the first damaged run is the first or
    // the second, and the last damaged one the last or the one before.
    int32_t FirstDamagedRow() override
    {
        if (m_damaged == 0)
            return Rows();
        return m_runs[0].state != kRowLaidOut ? m_runs[0].start : m_runs[1].start;
    }
    int32_t LastDamagedRow() override
    {
        if (m_damaged == 0)
            return -1;
        const size_t last = m_runs.size() - 1;
        return m_runs[last].state != kRowLaidOut ? Rows() - 1 : m_runs[last].start - 1;
    }
    void MarkRowsNew(int32_t row, int32_t count) override { Raise(row, count, kRowNew); }
    void MarkRowsChanged(int32_t row, int32_t count) override { Raise(row, count, kRowChanged); }
    bool16 IsSuspended() override { return m_suspended; }
    // Only a change marks the record changed: the frame list sets and
    // clears the flag around every row-character edit, and each mark costs
    // a write of the whole record at the end of the step.
    void SetSuspended(bool16 suspended) override
    {
        const bool16 value = suspended ? kTrue : kFalse;
        if (value == m_suspended)
            return;
        m_suspended = value;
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
        // The new rows are a run of new rows at `row`; the rows from there
        // on move down.
        const size_t at = row < Rows() ? Split(row) : m_runs.size();
        for (size_t i = at; i < m_runs.size(); ++i)
            m_runs[i].start += count;
        m_runs.insert(m_runs.begin() + ptrdiff_t(at), Run{row, kRowNew});
        m_rows += count;
        m_damaged += count;
        Join(at + 1);
        Join(at);
        ZelUnknownDirty();
    }
    void DeleteRows(int32_t row, int32_t count) override
    {
        if (row < 0 || row >= Rows() || count <= 0)
            return;
        const int32_t end = row + std::min(count, Rows() - row);
        Assign(row, end, kRowLaidOut, false); // counts the damage that goes
        const size_t from = Split(row);
        const size_t to = end < Rows() ? Split(end) : m_runs.size();
        m_runs.erase(m_runs.begin() + ptrdiff_t(from), m_runs.begin() + ptrdiff_t(to));
        for (size_t i = from; i < m_runs.size(); ++i)
            m_runs[i].start -= end - row;
        m_rows -= end - row;
        Join(from);
        // The row that moves up into the place of the deleted ones follows
        // them: it is laid out from scratch.
        if (row < Rows())
            Assign(row, row + 1, kRowNew, false);
        ZelUnknownDirty();
    }

    // Stored form: kRunsForm, the row count, the count of runs, {length,
    // state} for each run in row order, the damage flag, the suspended
    // flag: what the record holds in memory, so a step writes and reads
    // back as many runs as the table's damage has stretches, never a byte
    // per row. The form before it (still read, as a conversion to this one)
    // was the row count, a state byte per row, then the two flags.
    //
    // A read takes only states 0-2, runs of at least a row that add up to
    // the row count, counts the stream holds and, on the table's first
    // read, the row count of its grid; anything else fails the read and
    // leaves the record empty.
    void ReadWrite(IZelStream* s, ImplementationID)
    {
        const bool first = !m_transferred;
        m_transferred = true;
        if (!s->IsReading()) {
            int32_t form = kRunsForm;
            int32_t rows = Rows();
            int32_t runs = int32_t(m_runs.size());
            s->XferInt32(form);
            s->XferInt32(rows);
            s->XferInt32(runs);
            for (size_t i = 0; i < m_runs.size(); ++i) {
                int32_t length = EndOf(i) - m_runs[i].start;
                uint8_t state = m_runs[i].state;
                s->XferInt32(length);
                s->XferBytes(&state, 1);
            }
            int16_t damaged = m_damaged > 0 ? 1 : 0;
            int16_t suspended = m_suspended ? 1 : 0;
            s->XferInt16(damaged);
            s->XferInt16(suspended);
            return;
        }
        Clear();
        int32_t count = 0;
        s->XferInt32(count);
        if (s->GetStreamState() != kStreamStateGood)
            return Fail(s);
        if (!(count == kRunsForm ? ReadRuns(s, count) : ReadStates(s, count)))
            return Fail(s);
        int16_t damaged = 0, suspended = 0;
        s->XferInt16(damaged);
        s->XferInt16(suspended);
        if (s->GetStreamState() != kStreamStateGood)
            return Fail(s);
        m_suspended = suspended ? kTrue : kFalse;
        if (first)
            if (InterfacePtr<IGridmere> grid{QueryGridmere()}; grid && grid->GetRowCount() != count)
                return Fail(s);
    }

private:
    // The states as runs: a run holds its state from its start to the next
    // run's start (the last one to the row count); neighbouring runs hold
    // different states. A table's damage is a few stretches of rows, so
    // marking, clearing and row edits touch the runs they reach, never
    // every row.
    struct Run {
        int32_t start;
        uint8_t state;
    };
    static constexpr int32_t kRunsForm = -1;
    static constexpr int32_t kBlockRows = 4096;

    // The runs after kRunsForm: the row count, the count of runs, {length,
    // state} each.
    bool ReadRuns(IZelStream* s, int32_t& rows)
    {
        int32_t runs = 0;
        s->XferInt32(rows);
        s->XferInt32(runs);
        if (s->GetStreamState() != kStreamStateGood || rows < 0 || runs < 0 || runs > rows ||
            int64_t(runs) * 5 > s->Size() - s->Tell())
            return false;
        for (int32_t i = 0; i < runs; ++i) {
            int32_t length = 0;
            uint8_t state = 0;
            s->XferInt32(length);
            s->XferBytes(&state, 1);
            if (s->GetStreamState() != kStreamStateGood || length <= 0 || length > rows - m_rows || state > kRowNew)
                return false;
            Append(state, length);
        }
        return m_rows == rows;
    }
    // The form before kRunsForm: a state byte per row, a stretch of one
    // state at a time taken as a run.
    bool ReadStates(IZelStream* s, int32_t count)
    {
        if (count < 0 || int64_t(count) > s->Size() - s->Tell())
            return false;
        std::array<uint8_t, kBlockRows> block{};
        for (int32_t row = 0; row < count; row += kBlockRows) {
            const int32_t n = std::min(count - row, kBlockRows);
            s->XferBytes(block.data(), n);
            if (s->GetStreamState() != kStreamStateGood)
                return false;
            const uint8_t* const end = block.data() + n;
            for (const uint8_t* p = block.data(); p != end;) {
                const uint8_t state = *p;
                if (state > kRowNew)
                    return false;
                const uint8_t* q = std::find_if(p, end, [state](uint8_t b) { return b != state; });
                Append(state, int32_t(q - p));
                p = q;
            }
        }
        return true;
    }

    int32_t Rows() const { return m_rows; }
    bool Valid(int32_t row) const { return row >= 0 && row < Rows(); }
    int32_t EndOf(size_t i) const { return i + 1 < m_runs.size() ? m_runs[i + 1].start : m_rows; }
    // The run that holds the row (a row of the table).
    size_t RunOf(int32_t row) const
    {
        const auto it = std::upper_bound(m_runs.begin(), m_runs.end(), row,
                                         [](int32_t r, const Run& run) { return r < run.start; });
        return size_t(it - m_runs.begin()) - 1;
    }
    uint8_t StateAt(int32_t row) const { return m_runs[RunOf(row)].state; }
    // Makes a run start at the row (a row of the table); its index.
    size_t Split(int32_t row)
    {
        const size_t i = RunOf(row);
        if (m_runs[i].start == row)
            return i;
        m_runs.insert(m_runs.begin() + ptrdiff_t(i) + 1, Run{row, m_runs[i].state});
        return i + 1;
    }
    // Joins run i to the run before it when they hold the same state.
    void Join(size_t i)
    {
        if (i == 0 || i >= m_runs.size() || m_runs[i - 1].state != m_runs[i].state)
            return;
        m_runs.erase(m_runs.begin() + ptrdiff_t(i));
    }
    void Append(uint8_t state, int32_t count)
    {
        if (m_runs.empty() || m_runs.back().state != state)
            m_runs.push_back(Run{m_rows, state});
        m_rows += count;
        m_damaged += state != kRowLaidOut ? count : 0;
    }
    // Rows [from, to) take the state, or with `raise` only those below it;
    // whether any row changed.
    bool Assign(int32_t from, int32_t to, uint8_t state, bool raise)
    {
        from = std::max(from, 0);
        to = std::min(to, Rows());
        if (from >= to)
            return false;
        bool changed = false;
        const size_t first = Split(from);
        const size_t last = to < Rows() ? Split(to) : m_runs.size();
        for (size_t i = first; i < last; ++i) {
            Run& run = m_runs[i];
            if (run.state == state || (raise && run.state > state))
                continue;
            const int32_t length = EndOf(i) - run.start;
            if (run.state == kRowLaidOut)
                m_damaged += length;
            else if (state == kRowLaidOut)
                m_damaged -= length;
            run.state = state;
            changed = true;
        }
        // Join from the back so that the indices before stay valid.
        for (size_t i = std::min(last, m_runs.size() - 1) + 1; i-- > first;)
            Join(i);
        return changed;
    }
    // Rows already at the state or above it are no change (see SetSuspended).
    void Raise(int32_t row, int32_t count, uint8_t state)
    {
        if (Assign(row, int32_t(std::min<int64_t>(int64_t(row) + count, Rows())), state, true))
            ZelUnknownDirty();
    }
    void Clear()
    {
        m_runs.clear();
        m_rows = 0;
        m_damaged = 0;
        m_suspended = kFalse;
    }
    void Fail(IZelStream* s)
    {
        Clear();
        s->SetFailed();
    }

    std::vector<Run> m_runs;
    int32_t m_rows = 0;
    int32_t m_damaged = 0; // rows not at 0
    bool16 m_suspended = kFalse;
    bool m_transferred = false;
};

} // namespace

ZEL_REGISTER_PERSISTENT_IMPLEMENTATION(CTableRowDamage, kTableRowDamageImpl)

} // namespace gridmere
