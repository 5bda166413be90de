// The row layout state of a table, its frame list and the layout of a table
// frame: damage raised and cleared, rows inserted and deleted, the stored
// forms byte for byte and refused when bad, and the frame's geometry (cell
// rectangles in their four modes, hit zones) as case tables.
#include "Platform/Host/Database/MemoryStream.h"
#include "Platform/Public/IBossIdentity.h"
#include "Platform/Public/InterfacePtr.h"
#include "Required/Gridmere/GridmereIDs.h"
#include "Required/Gridmere/attributes/ITableAttributes.h"
#include "Required/Gridmere/frame/ITableFrameList.h"
#include "Required/Gridmere/frame/ITableLayout.h"
#include "Required/Gridmere/frame/ITableRowDamage.h"
#include "Required/Gridmere/frame/ITableStoryText.h"
#include "Required/Gridmere/grid/CGridmere.h"
#include "Required/Gridmere/grid/IGridmere.h"
#include "Required/Gridmere/grid/ITableCellStore.h"
#include "Required/Gridmere/testing/GridmereTestHost.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

namespace gridmere {
namespace {

using testing::GridmereTestHost;

// Gives one character a row: '2' for new, '1' for changed, '0' for neither. New is asked before
// changed, so a row that answered yes to both would read '2'. The tests compare whole tables
// through this string and may ask for a row past the end as well.
std::string States(ITableRowDamage* damage, int32_t rows)
{
    std::string out;
    for (int32_t r = 0; r < rows; ++r)
        out += damage->IsRowNew(r) ? '2' : damage->IsRowChanged(r) ? '1' : '0';
    return out;
}

// Gives the bytes the implementation writes for its present state. TransferImplementation serves
// both directions and the stream decides which: one built on a pointer to a vector collects bytes,
// one built on a span, as in Read below, hands them out. The check is an EXPECT because a gtest
// ASSERT does not compile in a function that returns a value.
std::vector<uint8_t> Written(const UIDRef& object, ImplementationID impl)
{
    InterfacePtr<IBossIdentity> boss(object, IBossIdentity::kDefaultIID);
    std::vector<uint8_t> bytes;
    host::MemoryStream out(&bytes);
    EXPECT_TRUE(boss && boss->TransferImplementation(impl, &out));
    return bytes;
}

// Reads bytes into the object's implementation; whether the stream stayed good.
bool Read(const UIDRef& object, ImplementationID impl, const std::vector<uint8_t>& bytes)
{
    InterfacePtr<IBossIdentity> boss(object, IBossIdentity::kDefaultIID);
    host::MemoryStream in{std::span<const uint8_t>(bytes)};
    boss->TransferImplementation(impl, &in);
    // The verdict is the state the transfer left the stream in, so it has to be asked after the
    // transfer. The return value of the call is not looked at here.
    return in.GetStreamState() == kStreamStateGood;
}

// Goes through a stream so that the four bytes come in the stream's own order. Both the expected
// forms and the bad streams below are put together from these.
std::vector<uint8_t> Int32(int32_t v)
{
    std::vector<uint8_t> bytes;
    host::MemoryStream out(&bytes);
    out.XferInt32(v);
    return bytes;
}

void Append(std::vector<uint8_t>& to, const std::vector<uint8_t>& bytes) { to.insert(to.end(), bytes.begin(), bytes.end()); }

// The row layout state's stored form for states given a character a row
// ('0'-'2'): the runs form, and the byte-per-row form before it.
std::vector<uint8_t> RunsForm(const std::string& states, bool damaged, bool suspended)
{
    // The older form opens with the row count, which cannot be negative, so -1 in its place tells
    // a reader that the runs form follows and that the row count comes next.
    std::vector<uint8_t> out = Int32(-1);
    Append(out, Int32(int32_t(states.size())));
    std::vector<std::pair<int32_t, uint8_t>> runs;
    for (char c : states) {
        // A new run starts at the first row and wherever the state differs from the run before. It
        // starts at length 0 and the line below counts the row in, so "0020" gives {2, 0}, {1, 2},
        // {1, 0}. Neighbouring runs therefore differ in state, and no run is empty.
        if (runs.empty() || runs.back().second != uint8_t(c - '0'))
            runs.push_back({0, uint8_t(c - '0')});
        ++runs.back().first;
    }
    Append(out, Int32(int32_t(runs.size())));
    for (const auto& [length, state] : runs) {
        Append(out, Int32(length));
        out.push_back(state);
    }
    // Each flag is an int16 with its low byte first, as an unswapped stream writes it. With no
    // rows the form is -1, 0, 0 and these four bytes, 16 in all.
    out.insert(out.end(), {uint8_t(damaged), 0, uint8_t(suspended), 0});
    return out;
}
// Here the row count comes first and each state takes one byte, so "021" makes 4 + 3 + 4 = 11
// bytes. The flags at the end are laid out as in the runs form.
std::vector<uint8_t> StatesForm(const std::string& states, bool damaged, bool suspended)
{
    std::vector<uint8_t> out = Int32(int32_t(states.size()));
    for (char c : states)
        out.push_back(uint8_t(c - '0'));
    out.insert(out.end(), {uint8_t(damaged), 0, uint8_t(suspended), 0});
    return out;
}

// The frame list's stored form for the rows that start a frame: the starts
// form, and the entry-per-row form before it.
std::vector<uint8_t> StartsForm(int32_t rows, const std::vector<std::pair<int32_t, uint32_t>>& frames)
{
    // As in the runs form, -1 stands where the older form has its row count. Two frames make 12 +
    // 2 * 8 = 28 bytes, whatever the number of rows. The pairs are written in the order given, so
    // a caller wanting a good stream has to pass them by ascending row.
    std::vector<uint8_t> out = Int32(-1);
    Append(out, Int32(rows));
    Append(out, Int32(int32_t(frames.size())));
    for (const auto& [row, frame] : frames) {
        Append(out, Int32(row));
        Append(out, Int32(int32_t(frame)));
    }
    return out;
}
// A row that starts no frame gets the entry 0. Six rows with frames 41 at row 0 and 97 at row 5
// give 6, 41, 0, 0, 0, 0, 97.
std::vector<uint8_t> EntriesForm(int32_t rows, const std::vector<std::pair<int32_t, uint32_t>>& frames)
{
    std::vector<uint8_t> out = Int32(rows);
    for (int32_t r = 0; r < rows; ++r) {
        uint32_t uid = 0;
        for (const auto& [row, frame] : frames)
            if (row == r)
                uid = frame;
        Append(out, Int32(int32_t(uid)));
    }
    return out;
}

// gtest builds a new object of this class for each test, so each one has its own host and
// document, and damage or frames left by one test do not reach the next. Table and Frame make the
// objects in that document. A frame made here is not yet in the table's frame list.
class TableFrameTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp makes gtest skip the test body, so no test runs with m_db still
        // null.
        ASSERT_TRUE(m_host.Ready()) << m_host.Error();
        m_db = m_host.NewDocument();
    }
    // A table as New Table makes it; rows 10 + r high, columns 50 wide but
    // column 1 (30).
    UIDRef Table(int32_t rows, int32_t columns)
    {
        const UIDRef table = m_host.NewTable(m_db, rows, columns);
        InterfacePtr<ITableAttributes> attributes(table, ITableAttributes::kDefaultIID);
        for (int32_t r = 0; r < rows; ++r)
            attributes->SetRowHeight({r, 1}, 10.0 + r, nullptr);
        // Sets all the columns first and column 1 after it. In the other order the 30 would be
        // overwritten with 50. The pair is a first index and a count, so {0, columns} covers the
        // whole width.
        attributes->SetColumnWidth({0, columns}, 50.0, nullptr);
        if (columns > 1)
            attributes->SetColumnWidth({1, 1}, 30.0, nullptr);
        return table;
    }
    // Makes a frame that knows its table but shows no rows yet. A test then enters it in the frame
    // list with Restore, places it with SetEmptyAt or SetFrame, or does both. The list and the
    // layout each hold a starting row, and a test that uses both has to give them the same one.
    UIDRef Frame(const UIDRef& table)
    {
        const UIDRef frame(m_db, m_db->NewUID(kTableFrameBoss));
        InterfacePtr<ITableLayout> layout(frame, ITableLayout::kDefaultIID);
        InterfacePtr<IZelUnknown> model(table, IGridmere::kDefaultIID);
        layout->SetTable(model);
        return frame;
    }
    GridmereTestHost m_host;
    IDataBase* m_db = nullptr;
};

// ---- row layout state -------------------------------------------------------

TEST_F(TableFrameTest, RowDamageIsRaisedNeverLoweredAndClearedRowByRow)
{
    const UIDRef table = Table(6, 2);
    InterfacePtr<ITableRowDamage> damage(table, ITableRowDamage::kDefaultIID);
    ASSERT_TRUE(damage);
    EXPECT_EQ(States(damage, 6), "222222") << "every row of a new table is new";
    for (int32_t r = 0; r < 6; ++r)
        damage->ClearRow(r);
    EXPECT_FALSE(damage->HasDamage());
    // With nothing damaged the first row is the row count and the last is -1, so a loop from first
    // to last runs over no rows without a check of its own.
    EXPECT_EQ(damage->FirstDamagedRow(), 6);
    EXPECT_EQ(damage->LastDamagedRow(), -1);

    // Row 1 is marked new before the changed mark passes over rows 0-2, so the two marks meet on
    // it. That is the row which shows that a changed mark does not lower a new one.
    damage->MarkRowsNew(1, 1);
    damage->MarkRowsChanged(0, 3);
    EXPECT_EQ(States(damage, 6), "121000") << "a changed mark leaves a new row new";
    EXPECT_EQ(damage->FirstDamagedRow(), 0);
    EXPECT_EQ(damage->LastDamagedRow(), 2);

    // Clearing the last damaged row while earlier ones are still damaged
    // leaves the table damaged.
    damage->ClearRow(2);
    EXPECT_TRUE(damage->HasDamage());
    damage->ClearRow(0);
    EXPECT_TRUE(damage->HasDamage());
    damage->ClearRow(1);
    EXPECT_FALSE(damage->HasDamage());
}

// Each case gives six states, a deletion and the states expected after it. The row that comes to
// stand where the deleted ones were has to be laid out again, so "000000" without rows 2 and 3
// becomes "0020". When the deletion reaches the end, no row moves up and none is renewed: "000012"
// without rows 4 and 5 is "0000", with no damage left.
TEST_F(TableFrameTest, RowDeletionsRenewTheRowThatMovesUp)
{
    const struct {
        const char* what;
        const char* before;
        int32_t row, count;
        const char* after;
        bool damaged;
    } cases[] = {
        {"in the middle", "000000", 2, 2, "0020", true},
        {"at the top", "000000", 0, 1, "20000", true},
        {"the last rows, the only damage among them", "000012", 4, 2, "0000", false},
        {"the last rows, damage before them", "100002", 4, 2, "1000", true},
        {"all rows", "222222", 0, 6, "", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const UIDRef table = m_host.NewTable(m_db, 6, 1);
        InterfacePtr<ITableRowDamage> damage(table, ITableRowDamage::kDefaultIID);
        for (int32_t r = 0; r < 6; ++r) {
            // The clear has to come first. A new table has all its rows new, and a changed mark on
            // a new row would leave it new, so a '1' in the case could not be set up.
            damage->ClearRow(r);
            if (c.before[r] == '1')
                damage->MarkRowsChanged(r, 1);
            if (c.before[r] == '2')
                damage->MarkRowsNew(r, 1);
        }
        damage->DeleteRows(c.row, c.count);
        // The row count after the deletion is also what FirstDamagedRow gives when nothing is
        // damaged, so a result below it means damage. With all rows deleted this compares 0 with
        // 0, which is no damage.
        const int32_t rows = int32_t(std::string(c.after).size());
        EXPECT_EQ(States(damage, rows), c.after);
        EXPECT_EQ(damage->FirstDamagedRow() < rows, c.damaged);
        EXPECT_EQ(bool(damage->HasDamage()), c.damaged);
    }
}

// Marks, clears and row edits over stretches that overlap, meet and split
// one another, checked after each step against the states row by row (a
// string, a state a character) and against the stored bytes.
TEST_F(TableFrameTest, RowDamageOverlappingStretchesAgreeWithTheStatesRowByRow)
{
    const UIDRef table = m_host.NewTable(m_db, 40, 1);
    InterfacePtr<ITableRowDamage> damage(table, ITableRowDamage::kDefaultIID);
    // The reference the table is held against. It starts with all rows new, as a new table does,
    // and each step below applies the same edit to it by plain string operations.
    std::string model(40, '2');
    enum Op { kNew, kChanged, kClear, kInsert, kDelete };
    // The steps build on one another. The row count goes from 40 to 43, 45 and 46 by the first
    // three insertions, then to 40, 39, 43, 37, 30, 0 and 3. Some ranges reach outside the table
    // on purpose: marking 5 rows from -3 touches rows 0 and 1, and marking 99 rows from 38 touches
    // the last of 39 rows.
    const struct {
        Op op;
        int32_t row, count;
    } steps[] = {
        {kClear, 0, 40},  {kChanged, 5, 10}, {kNew, 10, 10},  {kChanged, 0, 40}, {kClear, 12, 1},
        {kClear, 14, 1},  {kInsert, 13, 3},  {kInsert, 0, 2}, {kInsert, 45, 1},  {kDelete, 11, 6},
        {kDelete, 0, 1},  {kNew, -3, 5},     {kNew, 38, 99},  {kClear, 0, 41},   {kInsert, 20, 4},
        {kDelete, 19, 6}, {kChanged, 18, 2}, {kDelete, 30, 99}, {kDelete, 0, 30}, {kInsert, 0, 3},
    };
    for (size_t n = 0; n < std::size(steps); ++n) {
        const auto& st = steps[n];
        SCOPED_TRACE("step " + std::to_string(n));
        const int32_t rows = int32_t(model.size());
        const int32_t from = std::max(st.row, 0);
        // The sum is taken in 64 bits so that a large count cannot overflow before it is cut to
        // the row count. Deleting 99 rows from row 30 of 37 gives 37 here, so 7 rows go.
        const int32_t to = int32_t(std::min<int64_t>(int64_t(st.row) + st.count, rows));
        switch (st.op) {
        case kNew:
            damage->MarkRowsNew(st.row, st.count);
            for (int32_t r = from; r < to; ++r)
                model[size_t(r)] = '2';
            break;
        case kChanged:
            damage->MarkRowsChanged(st.row, st.count);
            // The characters compare in the order of the states, '0' < '1' < '2', so the maximum
            // raises a laid out row to changed and leaves a new row as it is.
            for (int32_t r = from; r < to; ++r)
                model[size_t(r)] = std::max(model[size_t(r)], '1');
            break;
        case kClear:
            // ClearRow takes a single row, so the range is walked over the rows that exist. The
            // step that clears 41 rows of a 39-row table makes 39 calls.
            for (int32_t r = from; r < to; ++r) {
                damage->ClearRow(r);
                model[size_t(r)] = '0';
            }
            break;
        case kInsert:
            damage->InsertRows(st.row, st.count);
            // Inserting at the row count appends, hence <= here where the deletion below has <.
            // The step {45, 1} on 45 rows is that case.
            if (st.row <= rows)
                model.insert(size_t(st.row), size_t(st.count), '2');
            break;
        case kDelete:
            damage->DeleteRows(st.row, st.count);
            if (st.row < rows) {
                model.erase(size_t(st.row), size_t(to - st.row));
                // The row now standing at the deleted place is renewed. After a deletion that
                // reached the end there is no such row, and the index would lie past the string.
                if (size_t(st.row) < model.size())
                    model[size_t(st.row)] = '2';
            }
            break;
        }
        const int32_t now = int32_t(model.size());
        // An ASSERT, because later steps start from the states this one leaves and would only
        // repeat the first mismatch.
        ASSERT_EQ(States(damage, now + 1), model + "0") << "a row past the end is neither new nor changed";
        const size_t firstDamaged = model.find_first_not_of('0');
        const size_t lastDamaged = model.find_last_not_of('0');
        EXPECT_EQ(damage->FirstDamagedRow(), firstDamaged == std::string::npos ? now : int32_t(firstDamaged));
        EXPECT_EQ(damage->LastDamagedRow(), lastDamaged == std::string::npos ? -1 : int32_t(lastDamaged));
        EXPECT_EQ(bool(damage->HasDamage()), firstDamaged != std::string::npos);
        // Comparing bytes checks more than the states do. RunsForm joins equal neighbours, so the
        // table has to have done so as well. After rows 12 and 14 are cleared the expected runs
        // have the lengths 10, 2, 1, 1, 1, 5 and 20, which add up to 40.
        InterfacePtr<IBossIdentity> boss(table, IBossIdentity::kDefaultIID);
        std::vector<uint8_t> stored;
        host::MemoryStream out(&stored);
        ASSERT_TRUE(boss->TransferImplementation(kTableRowDamageImpl, &out));
        EXPECT_EQ(stored, RunsForm(model, firstDamaged != std::string::npos, false));
        // The byte-per-row form of the same states, as an older document
        // holds it, reads as the same runs.
        const UIDRef old(m_db, m_db->NewUID(kTableModelBoss));
        // The grid has to have its rows before the state is read: a stream for a different number
        // of rows is refused, as the bad streams further down show.
        GridAccess(old)->Reset(now, 1);
        ASSERT_TRUE(Read(old, kTableRowDamageImpl, StatesForm(model, firstDamaged != std::string::npos, false)));
        EXPECT_EQ(Written(old, kTableRowDamageImpl), stored);
    }
}

TEST_F(TableFrameTest, RowDamageStoresCountStatesAndFlags)
{
    const UIDRef table = m_host.NewTable(m_db, 3, 1);
    InterfacePtr<ITableRowDamage> damage(table, ITableRowDamage::kDefaultIID);
    // Row 0 is cleared, row 1 stays new, and row 2 is cleared before it is marked so that it ends
    // as changed. That gives "021", with three different states and so three runs.
    damage->ClearRow(0);
    damage->ClearRow(2);
    damage->MarkRowsChanged(2, 1);
    damage->SetSuspended(kTrue);
    // The runs form: -1, the rows, the runs, {length, state} each; int16
    // damaged, int16 suspended.
    std::vector<uint8_t> expected = Int32(-1);
    // These are the rows, the runs and the length of the first run. From there lengths of four
    // bytes alternate with states of one byte.
    for (int32_t v : {3, 3, 1})
        Append(expected, Int32(v));
    expected.push_back(0);
    Append(expected, Int32(1));
    expected.push_back(2);
    Append(expected, Int32(1));
    expected.push_back(1);
    expected.insert(expected.end(), {1, 0, 1, 0});
    // The bytes above are spelled out field by field so that RunsForm is checked too, since other
    // tests take its result as the expected form.
    EXPECT_EQ(expected, RunsForm("021", true, true));
    EXPECT_EQ(GridmereTestHost::StoredBytes(m_db, table.GetUID(), kTableRowDamageImpl), expected);
}

TEST_F(TableFrameTest, ABadRowDamageOrFrameListStreamFailsAndLeavesThemEmpty)
{
    // Puts a stream together from int32 values followed by raw bytes, so a case can hold a form
    // that the builders above would not produce.
    auto bytes = [](std::vector<int32_t> counts, std::vector<uint8_t> rest) {
        std::vector<uint8_t> out;
        for (int32_t v : counts)
            Append(out, Int32(v));
        out.insert(out.end(), rest.begin(), rest.end());
        return out;
    };
    // A run of `length` rows in `state`.
    auto run = [](int32_t length, uint8_t state) {
        std::vector<uint8_t> out = Int32(length);
        out.push_back(state);
        return out;
    };
    auto join = [](std::initializer_list<std::vector<uint8_t>> parts) {
        std::vector<uint8_t> out;
        for (const auto& p : parts)
            Append(out, p);
        return out;
    };
    const std::vector<uint8_t> flags{0, 0, 0, 0};
    // Each stream is read into a table of 3 rows. Runs of 4 and -1 rows, or of 3 and 0, still add
    // up to 3, so a check of the sum alone would accept them. For frames, {-1, 3, 2, 2, 41, 1, 42}
    // is the mark, 3 rows and 2 starts, then frame 41 at row 2 and frame 42 at row 1, in
    // descending order. A count of 1 << 28 entries would need 1 GiB.
    const struct {
        const char* what;
        ImplementationID impl;
        std::vector<uint8_t> stream;
    } cases[] = {
        // The byte-per-row form.
        {"a negative count", kTableRowDamageImpl, bytes({-2}, {0, 0, 0, 0})},
        {"more states than the stream holds", kTableRowDamageImpl, bytes({1000}, {0, 0, 0, 0, 0, 0, 0})},
        {"a state above 2", kTableRowDamageImpl, bytes({3}, {0, 3, 0, 0, 0, 0, 0})},
        {"a state per row but one", kTableRowDamageImpl, bytes({2}, {0, 0, 0, 0, 0, 0})},
        {"no flags", kTableRowDamageImpl, bytes({3}, {0, 0, 0})},
        // The runs form.
        {"runs short of the rows", kTableRowDamageImpl, join({bytes({-1, 3, 2}, {}), run(1, 0), run(1, 2), flags})},
        {"runs past the rows", kTableRowDamageImpl, join({bytes({-1, 3, 2}, {}), run(2, 0), run(2, 2), flags})},
        {"a run of no rows", kTableRowDamageImpl, join({bytes({-1, 3, 2}, {}), run(3, 0), run(0, 2), flags})},
        {"a run of negative length", kTableRowDamageImpl, join({bytes({-1, 3, 2}, {}), run(4, 0), run(-1, 2), flags})},
        {"a run's state above 2", kTableRowDamageImpl, join({bytes({-1, 3, 1}, {}), run(3, 3), flags})},
        {"more runs than the stream holds", kTableRowDamageImpl, join({bytes({-1, 3, 3}, {}), run(3, 0), flags})},
        {"a negative run count", kTableRowDamageImpl, join({bytes({-1, 3, -1}, {}), flags})},
        {"runs with no flags", kTableRowDamageImpl, join({bytes({-1, 3, 1}, {}), run(3, 0)})},
        {"runs for a row more", kTableRowDamageImpl, join({bytes({-1, 4, 1}, {}), run(4, 0), flags})},
        // The entry-per-row form.
        {"a frame count past the stream", kTableFrameListImpl, bytes({1 << 28}, {})},
        {"frames for a row more", kTableFrameListImpl, bytes({4}, std::vector<uint8_t>(16, 0))},
        {"a negative frame count", kTableFrameListImpl, bytes({-5}, {})},
        // The starts form.
        {"starts out of order", kTableFrameListImpl, bytes({-1, 3, 2, 2, 41, 1, 42}, {})},
        {"a row started twice", kTableFrameListImpl, bytes({-1, 3, 2, 1, 41, 1, 42}, {})},
        {"a start past the rows", kTableFrameListImpl, bytes({-1, 3, 1, 3, 41}, {})},
        {"a start before row 0", kTableFrameListImpl, bytes({-1, 3, 1, -1, 41}, {})},
        {"more starts than rows", kTableFrameListImpl, bytes({-1, 3, 4, 0, 1, 1, 2, 2, 3, 2, 4}, {})},
        {"more starts than the stream holds", kTableFrameListImpl, bytes({-1, 3, 2, 0, 41}, {})},
        {"starts for a row more", kTableFrameListImpl, bytes({-1, 4, 1, 0, 41}, {})},
        {"a negative row count", kTableFrameListImpl, bytes({-1, -3, 0}, {})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A table read for the first time, as from a saved document.
        const UIDRef table(m_db, m_db->NewUID(kTableModelBoss));
        // Three rows is what the cases named "for a row more" depend on: their streams agree with
        // themselves, and it is the grid's row count they do not fit.
        GridAccess(table)->Reset(3, 1);
        EXPECT_FALSE(Read(table, c.impl, c.stream));
        // Empty means a form for 0 rows, although the grid still has 3. It is 12 bytes for the
        // frame list and 16 for the row states, so nothing read before the failure may stay
        // behind.
        EXPECT_EQ(Written(table, c.impl), c.impl == kTableFrameListImpl ? StartsForm(0, {}) : RunsForm("", false, false))
            << "left empty";
    }
    // Good streams of both forms read, and write back the runs form.
    const struct {
        const char* what;
        std::vector<uint8_t> stream;
    } good[] = {
        {"a state per row", bytes({3}, {2, 1, 0, 1, 0, 0, 0})},
        {"runs", RunsForm("210", true, false)},
        {"a run a row", join({bytes({-1, 3, 3}, {}), run(1, 2), run(1, 1), run(1, 0), {1, 0, 0, 0}})},
    };
    for (const auto& g : good) {
        SCOPED_TRACE(g.what);
        const UIDRef table(m_db, m_db->NewUID(kTableModelBoss));
        GridAccess(table)->Reset(3, 1);
        EXPECT_TRUE(Read(table, kTableRowDamageImpl, g.stream));
        EXPECT_EQ(Written(table, kTableRowDamageImpl), RunsForm("210", true, false));
        InterfacePtr<ITableRowDamage> damage(table, ITableRowDamage::kDefaultIID);
        EXPECT_EQ(States(damage, 3), "210");
        EXPECT_TRUE(damage->HasDamage());
    }
    // Two runs of one state next to each other are one run once read.
    const UIDRef table(m_db, m_db->NewUID(kTableModelBoss));
    GridAccess(table)->Reset(3, 1);
    EXPECT_TRUE(Read(table, kTableRowDamageImpl, join({bytes({-1, 3, 2}, {}), run(1, 2), run(2, 2), flags})));
    EXPECT_EQ(Written(table, kTableRowDamageImpl), RunsForm("222", true, false)) << "the flag written from the states";
    EXPECT_TRUE(InterfacePtr<ITableRowDamage>(table, ITableRowDamage::kDefaultIID)->HasDamage())
        << "the damage is counted from the states, not taken from the flag";
}

// ---- frame list --------------------------------------------------------------

TEST_F(TableFrameTest, TheFrameListKeepsItsFrameStartsThroughGridEdits)
{
    const UIDRef table = Table(5, 2);
    InterfacePtr<IGridmere> grid(table, IGridmere::kDefaultIID);
    InterfacePtr<ITableFrameList> frames(table, ITableFrameList::kDefaultIID);
    ASSERT_TRUE(frames);
    EXPECT_EQ(frames->GetFrameForRow(3), kInvalidUID) << "a table in no story has no frame";
    // Frames at rows 0 and 3, as composition leaves them.
    const UIDRef first = Frame(table), second = Frame(table);
    // Restore takes the rows that start a frame, each with its frame. The rows between belong to
    // the nearest start at or before them, so rows 0-2 are the first frame's and rows 3 and 4 the
    // second's.
    frames->Restore({{0, first.GetUID()}, {3, second.GetUID()}});
    EXPECT_EQ(frames->GetFrameForRow(2), first.GetUID());
    EXPECT_EQ(frames->GetFrameForRow(4), second.GetUID());
    // The layout keeps a top row of its own beside the list's start. It is set to 3 here to agree
    // with the list, so that the check after the insertion can show both moved to 5.
    InterfacePtr<ITableLayout>(second, ITableLayout::kDefaultIID)->SetEmptyAt(3);

    // The edit goes to the grid and not to the list, so the checks below also cover the way from
    // the one to the other. Two rows at row 1 leave the start at row 0 alone and move the start at
    // row 3 to 3 + 2 = 5, in a table of 7 rows.
    grid->InsertRows({1, 2}, kFalse, 12.0, 0, UndoerRequest::kNotRequired);
    EXPECT_EQ(frames->GetFrameForRow(5), second.GetUID()) << "the later frame moved down with its rows";
    EXPECT_EQ(InterfacePtr<ITableLayout>(second, ITableLayout::kDefaultIID)->GetGridArea().topRow, 5);
    const auto snapshot = frames->Snapshot(0, 7);
    ASSERT_EQ(snapshot->size(), 2u);
    EXPECT_EQ((*snapshot)[1], (std::pair<int32_t, UID>{5, second.GetUID()}));
    EXPECT_EQ(GridmereTestHost::StoredBytes(m_db, table.GetUID(), kTableFrameListImpl),
              StartsForm(7, {{0, first.GetUID().Get()}, {5, second.GetUID().Get()}}));

    // The insertion left damage of its own. It is cleared so that the string below shows the
    // effect of DamageRow alone.
    InterfacePtr<ITableRowDamage> damage(table, ITableRowDamage::kDefaultIID);
    for (int32_t r = 0; r < 7; ++r)
        damage->ClearRow(r);
    frames->DamageRow(5);
    EXPECT_EQ(States(damage, 7), "0000110") << "the first row of a frame damages the last of the one before";
    damage->SetSuspended(kTrue);
    // Unsuspended, this call would make rows 0 and 1 new. Both are clean at this point, so a mark
    // that got through would show.
    frames->DamageRows(0, 2, kFalse);
    EXPECT_EQ(States(damage, 7), "0000110") << "nothing while suspended";
    damage->SetSuspended(kFalse);
}

// A long table whose frames start far apart: a row's frame, its damage and
// its row edits are those of the nearest frame start before it, however
// many rows lie between.
TEST_F(TableFrameTest, RowsFarFromAFrameStartFindTheirFrameAndDamageOnlyThemselves)
{
    constexpr int32_t kRows = 3000;
    const UIDRef table = m_host.NewTable(m_db, kRows, 2);
    InterfacePtr<IGridmere> grid(table, IGridmere::kDefaultIID);
    InterfacePtr<ITableFrameList> frames(table, ITableFrameList::kDefaultIID);
    InterfacePtr<ITableRowDamage> damage(table, ITableRowDamage::kDefaultIID);
    const UIDRef first = Frame(table), second = Frame(table);
    frames->Restore({{0, first.GetUID()}, {2000, second.GetUID()}});
    InterfacePtr<ITableLayout>(second, ITableLayout::kDefaultIID)->SetEmptyAt(2000);

    // Rows 1999 and 2000 stand on the two sides of a start and pin down where one frame ends. Row
    // 50000 lies far past the table's end and still gets the last frame instead of none.
    const struct {
        int32_t row;
        UID frame;
    } owners[] = {{0, first.GetUID()},     {1, first.GetUID()},      {1999, first.GetUID()},
                  {2000, second.GetUID()}, {2999, second.GetUID()},  {50000, second.GetUID()}};
    for (const auto& o : owners) {
        SCOPED_TRACE(o.row);
        EXPECT_EQ(frames->GetFrameForRow(o.row), o.frame);
    }

    // Damage: a row inside a frame damages itself alone; the first row of a
    // frame also the last row of the frame before, unless told not to.
    auto clear = [&] {
        // Takes the row count from the grid. The clear is needed before each case because marks
        // add up: a row left new by one case would read '2' where the next expects '1'.
        for (int32_t r = 0; r < grid->GetRowCount(); ++r)
            damage->ClearRow(r);
        ASSERT_FALSE(damage->HasDamage());
    };
    const struct {
        const char* what;
        // A plain function pointer, so the lambdas in the table can capture nothing and are given
        // the frame list as their argument.
        void (*damage)(ITableFrameList*);
        std::vector<std::pair<int32_t, char>> rows; // every other row stays laid out
    } cases[] = {
        {"a row far into the first frame", [](ITableFrameList* f) { f->DamageRow(1500); }, {{1500, '1'}}},
        {"a row far into the last frame", [](ITableFrameList* f) { f->DamageRow(2990); }, {{2990, '1'}}},
        {"the first row of a frame", [](ITableFrameList* f) { f->DamageRow(2000); }, {{1999, '1'}, {2000, '1'}}},
        {"rows as new, far from a start", [](ITableFrameList* f) { f->DamageRows(1200, 3, kFalse); },
         {{1200, '2'}, {1201, '2'}, {1202, '2'}}},
        {"a frame's first row as new", [](ITableFrameList* f) { f->DamageRows(2000, 1, kFalse); },
         {{1999, '1'}, {2000, '2'}}},
        {"a frame's first row, no previous", [](ITableFrameList* f) { f->DamageRows(2000, 1, kTrue); }, {{2000, '2'}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        clear();
        c.damage(frames);
        // Goes through all the rows and not just those named in the case, so that a mark landing
        // anywhere else is reported with its row number.
        for (int32_t r = 0; r < kRows; ++r) {
            char expected = '0';
            for (const auto& [row, state] : c.rows)
                if (row == r)
                    expected = state;
            const char got = damage->IsRowNew(r) ? '2' : damage->IsRowChanged(r) ? '1' : '0';
            if (got != expected)
                ADD_FAILURE() << "row " << r << ": " << got << ", expected " << expected;
        }
    }

    // Rows inserted and deleted far from both starts move the later frame
    // only; the earlier one keeps its rows.
    grid->InsertRows({1000, 5}, kFalse, 12.0, 0, UndoerRequest::kNotRequired);
    // Five rows inserted at row 1000 move the second start from 2000 to 2005, so row 2004 is now
    // the last one of the first frame.
    EXPECT_EQ(frames->GetFrameForRow(2004), first.GetUID());
    EXPECT_EQ(frames->GetFrameForRow(2005), second.GetUID());
    EXPECT_EQ(InterfacePtr<ITableLayout>(second, ITableLayout::kDefaultIID)->GetGridArea().topRow, 2005);
    // Takes out rows 500-604, which hold no start. The second one goes back from 2005 to 2005 -
    // 105 = 1900, and the table has 3000 + 5 - 105 = 2900 rows, the kRows - 100 expected below.
    grid->DeleteRows({500, 105}, UndoerRequest::kNotRequired);
    EXPECT_EQ(frames->GetFrameForRow(1899), first.GetUID());
    EXPECT_EQ(frames->GetFrameForRow(1900), second.GetUID());
    EXPECT_EQ(InterfacePtr<ITableLayout>(second, ITableLayout::kDefaultIID)->GetGridArea().topRow, 1900);
    const auto snapshot = frames->Snapshot(1, kRows);
    EXPECT_EQ(*snapshot, (FrameSnapshot{{1900, second.GetUID()}})) << "from row 1 on: only the later frame";

    // Stored, the two frames at their rows, nothing for the rows between.
    EXPECT_EQ(GridmereTestHost::StoredBytes(m_db, table.GetUID(), kTableFrameListImpl),
              StartsForm(kRows - 100, {{0, first.GetUID().Get()}, {1900, second.GetUID().Get()}}));
}

// Stored frame lists: the starts form reads back as the same bytes and the
// same frames, in either byte order; the entry-per-row form before it reads
// as the same frames and writes the starts form. Empty lists, frames at the
// ends, a frame at every row.
TEST_F(TableFrameTest, StoredFrameListsReadBackTheSameFramesInEitherForm)
{
    const struct {
        const char* what;
        int32_t rows;
        std::vector<std::pair<int32_t, uint32_t>> frames; // (row, UID) of the rows that start one
    } cases[] = {
        {"no rows", 0, {}},
        {"no frame at all", 4, {}},
        {"the first row only", 1, {{0, 41}}},
        {"a frame at each end", 6, {{0, 41}, {5, 97}}},
        {"a frame at every row", 4, {{0, 7}, {1, 8}, {2, 9}, {3, 10}}},
        {"none at row 0", 5, {{2, 12}}},
        {"long runs between frames, at the edges of a thousand rows", 3000,
         {{0, 5}, {1023, 6}, {1024, 7}, {2047, 0x01020304}, {2999, 8}}},
    };
    // Turns round each group of four bytes. This fits the frame list because both of its forms
    // consist of 32-bit values; the row states, with their single bytes and int16 flags, could not
    // be swapped this way. The leading -1 has four equal bytes and reads the same in either order,
    // while the frame 0x01020304 has four different ones and would show a value left unswapped.
    auto swapped = [](const std::vector<uint8_t>& bytes) {
        std::vector<uint8_t> out;
        for (size_t i = 0; i + 4 <= bytes.size(); i += 4)
            out.insert(out.end(), {bytes[i + 3], bytes[i + 2], bytes[i + 1], bytes[i]});
        return out;
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        FrameSnapshot expected;
        for (const auto& [row, frame] : c.frames)
            expected.push_back({row, UID(frame)});
        const std::vector<uint8_t> starts = StartsForm(c.rows, c.frames);
        for (const std::vector<uint8_t>& stored : {starts, EntriesForm(c.rows, c.frames)}) {
            SCOPED_TRACE(&stored == &starts ? "starts" : "an entry per row");
            const UIDRef table(m_db, m_db->NewUID(kTableModelBoss));
            GridAccess(table)->Reset(c.rows, 1);
            ASSERT_TRUE(Read(table, kTableFrameListImpl, stored));
            // The starts form is expected even where it is the longer one. Four rows with a frame
            // each take 12 + 4 * 8 = 44 bytes as starts and 4 + 4 * 4 = 20 as entries.
            EXPECT_EQ(Written(table, kTableFrameListImpl), starts);
            InterfacePtr<ITableFrameList> frames(table, ITableFrameList::kDefaultIID);
            EXPECT_EQ(*frames->Snapshot(0, c.rows), expected);
            for (const auto& [row, frame] : c.frames)
                EXPECT_EQ(frames->GetFrameForRow(row), UID(frame)) << "row " << row;

            // The same list in the other byte order: read alike, written
            // back as the starts form in that order.
            const std::vector<uint8_t> other = swapped(stored);
            const UIDRef again(m_db, m_db->NewUID(kTableModelBoss));
            GridAccess(again)->Reset(c.rows, 1);
            InterfacePtr<IBossIdentity> boss(again, IBossIdentity::kDefaultIID);
            host::MemoryStream in{std::span<const uint8_t>(other)};
            // Swapping has to be on before the transfer, since the stream is consumed by it. The
            // writing stream below needs the same setting, otherwise the bytes would come back in
            // the first order.
            in.SetSwapBytes(kTrue);
            boss->TransferImplementation(kTableFrameListImpl, &in);
            ASSERT_EQ(in.GetStreamState(), kStreamStateGood);
            std::vector<uint8_t> written;
            host::MemoryStream out(&written);
            out.SetSwapBytes(kTrue);
            ASSERT_TRUE(boss->TransferImplementation(kTableFrameListImpl, &out));
            EXPECT_EQ(written, swapped(starts));
            EXPECT_EQ(*InterfacePtr<ITableFrameList>(again, ITableFrameList::kDefaultIID)->Snapshot(0, c.rows), expected);
        }
    }
}

// ---- the table's text in its story -------------------------------------------------

TEST_F(TableFrameTest, TheTextPresentFlagIsStoredAsOneInt16AndSetOnlyOnAChange)
{
    const UIDRef table = Table(2, 2);
    InterfacePtr<ITableStoryText> text(table, ITableStoryText::kDefaultIID);
    ASSERT_TRUE(text);
    EXPECT_TRUE(text->IsTextPresent());
    EXPECT_EQ(Written(table, kTableStoryTextImpl), (std::vector<uint8_t>{1, 0}));
    InterfacePtr<IBossIdentity> boss(table, IBossIdentity::kDefaultIID);
    text->SetTextPresent(kTrue);
    EXPECT_FALSE(boss->IsDirty(kTableStoryTextImpl)) << "the same value marks nothing";
    text->SetTextPresent(kFalse);
    EXPECT_TRUE(boss->IsDirty(kTableStoryTextImpl));
    EXPECT_EQ(GridmereTestHost::StoredBytes(m_db, table.GetUID(), kTableStoryTextImpl), (std::vector<uint8_t>{0, 0}));
    // Neither starting value is an expected result, so the checks below pass only if the call
    // writes both of them.
    int32_t start = 0, length = 7;
    text->ForAllCells(start, &length);
    EXPECT_EQ(start, -1) << "no text cell store, no text";
    EXPECT_EQ(length, 0);
    EXPECT_EQ(text->DeleteText(), nullptr) << "nothing to take out";
}

// ---- layout ---------------------------------------------------------------------

TEST_F(TableFrameTest, ALayoutStoresItsFieldsAndAnIdentityMatrixAsAFlag)
{
    const UIDRef table = Table(4, 2);
    const UIDRef frame = Frame(table);
    InterfacePtr<ITableLayout> layout(frame, ITableLayout::kDefaultIID);
    // Two rows from row 1 make the area (1, 0, 3, 2): its end is exclusive, so the stored bottom
    // is 3 and the frame shows rows 1 and 2.
    layout->SetFrame(nullptr, 0, {10, 20, 90, 70}, 1, 2);
    layout->GetInnerToParcel();
    const std::vector<uint8_t> bytes = GridmereTestHost::StoredBytes(m_db, frame.GetUID(), kTableLayoutImpl);
    std::vector<uint8_t> expected;
    {
        host::MemoryStream out(&expected);
        UID t = table.GetUID(), none = kInvalidUID;
        out.XferUID(t);
        out.XferUID(none);
        for (double v : {10.0, 20.0, 90.0, 70.0})
            out.XferReal(v);
        for (int32_t v : {1, 0, 3, 2, 0})
            out.XferInt32(v);
        // The weights at the outer edges of the frame: the top of its first row, the bottom of its
        // last row, and one edge each of columns 0 and 1. They are asked from the cell store, so
        // the expected bytes follow whatever stroke a new table has.
        double strokes[4];
        InterfacePtr<ITableCellStore> cells(table, ITableCellStore::kDefaultIID);
        cells->GetRowEdgeWeight(strokes[0], 1, kTopSide);
        cells->GetRowEdgeWeight(strokes[1], 2, kBottomSide);
        cells->GetColumnEdgeWeight(strokes[2], 0, kFalse);
        cells->GetColumnEdgeWeight(strokes[3], 1, kTrue);
        for (double& v : strokes)
            out.XferReal(v);
        // Comes to 0x34 and ends the stored form. The identity is carried by its bit alone and no
        // matrix elements follow, so a reader has to look at this word before it expects any.
        int16_t word = 0x4 | 0x10 | 0x20; // no content outside; matrix valid and identity
        out.XferInt16(word);
    }
    EXPECT_EQ(bytes, expected);
    // Read back: the identity comes back without a stored matrix.
    const UIDRef copy(m_db, m_db->NewUID(kTableFrameBoss));
    // The new frame was not given a table. It gets it from the UID in the stream, which is why the
    // row height can be asked further down: row 2 is 10 + 2 = 12 high.
    ASSERT_TRUE(Read(copy, kTableLayoutImpl, bytes));
    InterfacePtr<ITableLayout> back(copy, ITableLayout::kDefaultIID);
    EXPECT_EQ(back->GetGridArea(), GridArea(1, 0, 3, 2));
    EXPECT_EQ(back->GetInnerToParcel(), ZelMatrix());
    EXPECT_EQ(Written(copy, kTableLayoutImpl), bytes);
    EXPECT_EQ(double(back->GetRowHeight(2)), 12.0) << "the size cache is bound to the table read";
    // A word with bits above 5, or an area not starting at column 0, is refused.
    std::vector<uint8_t> bad = bytes;
    // The word is the last int16 of the form with its low byte first, so that byte is the second
    // from the end. 0x40 is bit 6, the lowest one that is not accepted.
    bad[bad.size() - 2] |= 0x40;
    // Read into the frame that already holds the good form, so the check below shows that a
    // refused stream also drops what was there before.
    EXPECT_FALSE(Read(copy, kTableLayoutImpl, bad));
    EXPECT_EQ(back->GetTableRef().GetUID(), kInvalidUID) << "left as a new frame";
}

TEST_F(TableFrameTest, AskingForTheParcelMatrixChangesNothing)
{
    const UIDRef table = Table(4, 2);
    const UIDRef frame = Frame(table);
    InterfacePtr<ITableLayout> layout(frame, ITableLayout::kDefaultIID);
    layout->SetFrame(nullptr, 0, {0, 0, 80, 46}, 0, 4);
    // The bytes are not wanted here. Getting them stores the layout and leaves it clean, which the
    // ASSERT below confirms; without that, a later look at the dirty mark would say nothing about
    // GetInnerToParcel.
    GridmereTestHost::StoredBytes(m_db, frame.GetUID(), kTableLayoutImpl);
    InterfacePtr<IBossIdentity> boss(frame, IBossIdentity::kDefaultIID);
    ASSERT_FALSE(boss->IsDirty(kTableLayoutImpl));
    EXPECT_EQ(layout->GetInnerToParcel(), ZelMatrix());
    EXPECT_FALSE(boss->IsDirty(kTableLayoutImpl));
    EXPECT_FALSE(m_db->IsModified() && boss->IsDirty(kTableLayoutImpl));
}

TEST_F(TableFrameTest, AnEmptyFrameHasNoInnerBoundsNoStrokesAndCountsAsComposed)
{
    const UIDRef table = Table(4, 2);
    const UIDRef frame = Frame(table);
    InterfacePtr<ITableLayout> layout(frame, ITableLayout::kDefaultIID);
    // The result tells whether the place changed. The second call with the same row gives false
    // and must not make the layout dirty, so the layout is stored in between to start it clean.
    EXPECT_TRUE(layout->SetEmptyAt(2));
    GridmereTestHost::StoredBytes(m_db, frame.GetUID(), kTableLayoutImpl);
    InterfacePtr<IBossIdentity> boss(frame, IBossIdentity::kDefaultIID);
    EXPECT_FALSE(layout->SetEmptyAt(2));
    EXPECT_FALSE(boss->IsDirty(kTableLayoutImpl)) << "the same empty place marks nothing";
    EXPECT_TRUE(RectIsEmpty(layout->GetInnerBounds()));
    EXPECT_TRUE(layout->IsComposed()) << "rows 2-3 are new but the frame shows none";
    // Rows 2 and 3 are 12 + 13 = 25 high, which is the height given. With rows in the frame its
    // state depends on their damage: both have to be cleared before it counts as composed.
    layout->SetFrame(nullptr, 0, {0, 0, 80, 25}, 2, 2);
    EXPECT_FALSE(layout->IsComposed()) << "a row never laid out";
    InterfacePtr<ITableRowDamage> damage(layout->QueryRowDamage());
    damage->ClearRow(2);
    damage->ClearRow(3);
    EXPECT_TRUE(layout->IsComposed());
    // Row 3 was cleared a few lines up, so if it is new again, this call with a row count of 0 did
    // it.
    layout->SetFrame(nullptr, 0, {0, 0, 80, 0}, 3, 0);
    EXPECT_TRUE(damage->IsRowNew(3)) << "a frame that takes no row leaves its rows to be laid out";
}

// Adds a table with a merged cell and one placed frame to the fixture above. The tests work out
// their expected numbers from the row heights, the column widths and m_stroke, so a change to the
// setup changes the case tables too.
class TableFrameGeometryTest : public TableFrameTest {
protected:
    void SetUp() override
    {
        // Has to come first, because Table and Frame need the document it opens.
        TableFrameTest::SetUp();
        m_table = Table(6, 3);
        // Rows 2-4 of columns 0-1 merged; the frame shows rows 1-3 only, the
        // merged cell runs on into the next frame.
        InterfacePtr<IGridmere> grid(m_table, IGridmere::kDefaultIID);
        grid->MergeCells({2, 0, 5, 2}, UndoerRequest::kNotRequired);
        m_frame = Frame(m_table);
        m_layout = InterfacePtr<ITableLayout>(m_frame, ITableLayout::kDefaultIID);
        // Rows 1-3 are 11 + 12 + 13 = 36 high, columns 50 + 30 + 50 wide.
        m_layout->SetFrame(nullptr, 0, {100, 200, 232, 238}, 1, 3);
        InterfacePtr<ITableCellStore> cells(m_table, ITableCellStore::kDefaultIID);
        // The weight at the top of row 1, the first row shown. The tests use half of it as the
        // offset of the grid from the frame's rectangle and take it as the weight on all sides of
        // a cell.
        cells->GetRowEdgeWeight(m_stroke, 1, kTopSide);
    }
    UIDRef m_table, m_frame;
    InterfacePtr<ITableLayout> m_layout;
    double m_stroke = 0;
};

TEST_F(TableFrameGeometryTest, CellRectanglesInTheirFourModes)
{
    // A grid line runs along the middle of its stroke, so the inside rectangle is smaller by h on
    // each side and the outside one larger by h. Column 2 runs from 50 + 30 = 80 to 130. The
    // merged cell would end at 11 + 12 + 13 + 14 = 50 below y0, but the frame ends at 238 and cuts
    // it there, except in the outside mode. Row 0 would start 10 above y0 and is cut at 200.
    const double h = m_stroke / 2;
    const double x0 = 100 + h, y0 = 200 + h; // the inner rectangle's top-left
    const struct {
        const char* what;
        GridAddress cell;
        int32_t mode;
        ZelRect expected;
    } cases[] = {
        {"grid lines of a plain cell", {1, 2}, kCellGridLines, {x0 + 80, y0, x0 + 130, y0 + 11}},
        {"content of a cell without text is its grid rectangle", {1, 2}, kCellContentBounds,
         {x0 + 80, y0, x0 + 130, y0 + 11}},
        {"inside the strokes", {1, 2}, kCellInsideStrokes, {x0 + 80 + h, y0 + h, x0 + 130 - h, y0 + 11 - h}},
        {"outside the strokes", {1, 2}, kCellOutsideStrokes, {x0 + 80 - h, y0 - h, x0 + 130 + h, y0 + 11 + h}},
        {"a merged cell cut at the frame's bottom", {2, 0}, kCellGridLines, {x0, y0 + 11, x0 + 80, 238}},
        {"inside its strokes, cut", {2, 0}, kCellInsideStrokes, {x0 + h, y0 + 11 + h, x0 + 80 - h, 238}},
        {"outside its strokes, not cut", {2, 0}, kCellOutsideStrokes,
         {x0 - h, y0 + 11 - h, x0 + 80 + h, y0 + 11 + 12 + 13 + 14 + h}},
        {"a row above the frame, cut at its top", {0, 2}, kCellGridLines, {x0 + 80, 200, x0 + 130, y0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const ZelRect r = m_layout->GetCellBounds(c.cell, c.mode);
        EXPECT_NEAR(double(r.left), double(c.expected.left), 1e-9);
        EXPECT_NEAR(double(r.top), double(c.expected.top), 1e-9);
        EXPECT_NEAR(double(r.right), double(c.expected.right), 1e-9);
        EXPECT_NEAR(double(r.bottom), double(c.expected.bottom), 1e-9);
    }
    // Cell {3, 1} is covered by the merged cell, yet this gives the place of the cell alone:
    // column 1 starts at 50, and row 3 runs from 11 + 12 = 23 to 36.
    const ZelRect grid = m_layout->GetCellGridRect({3, 1});
    EXPECT_NEAR(double(grid.left), x0 + 50, 1e-9);
    EXPECT_NEAR(double(grid.top), y0 + 23, 1e-9);
    EXPECT_NEAR(double(grid.bottom), y0 + 36, 1e-9);
}

TEST_F(TableFrameGeometryTest, HitZonesOfPointsAroundAndInsideTheFrame)
{
    const double h = m_stroke / 2;
    // The points are placed from the rectangle the layout itself reports. Its left side is checked
    // first, since an error there would shift the whole table of cases.
    const ZelRect inner = m_layout->GetInnerBounds();
    ASSERT_NEAR(double(inner.left), 100 + h, 1e-9);
    const double l = inner.left, t = inner.top, r = inner.right, b = inner.bottom;
    // An expected hit is zone, row, column. Outside the frame the nearest row and column shown are
    // given, so a point below has row 3. With row lines at 11, 23 and 36, t + 30 is in row 3. A
    // point 0.5 past a line counts as on the edge and names the cell after it: l + 80.5 gives
    // column 2. One 5 below the top edge is inside again.
    const struct {
        const char* what;
        ZelPoint point;
        TableHit expected;
    } cases[] = {
        {"left", {l - 5, t + 5}, {2, 1, 0}},
        {"right", {r + 5, t + 30}, {3, 3, 2}},
        {"above", {l + 60, t - 5}, {4, 1, 1}},
        {"below", {l + 100, b + 5}, {5, 3, 2}},
        {"above left", {l - 1, t - 1}, {6, 1, 0}},
        {"above right", {r + 1, t - 1}, {7, 1, 2}},
        {"below left", {l - 1, b + 1}, {8, 3, 0}},
        {"below right", {r + 1, b + 1}, {9, 3, 2}},
        {"inside a plain cell", {l + 100, t + 5}, {0, 1, 2}},
        {"inside the merged cell", {l + 40, t + 20}, {0, 2, 0}},
        {"on the edge between columns 1 and 2", {l + 80.5, t + 5}, {1, 1, 2}},
        {"on the edge between rows 1 and 2", {l + 100, t + 11.5}, {1, 2, 2}},
        {"1e-8 left of the inner rectangle is left of the frame", {l - 1e-8, t + 5}, {2, 1, 0}},
        {"at the inner rectangle's left edge is inside column 0", {l, t + 5}, {1, 1, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const TableHit hit = m_layout->HitTest(c.point);
        EXPECT_EQ(hit.zone, c.expected.zone);
        EXPECT_EQ(hit.row, c.expected.row);
        EXPECT_EQ(hit.column, c.expected.column);
    }
}

} // namespace
} // namespace gridmere
