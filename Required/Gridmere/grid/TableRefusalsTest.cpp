// What the table model refuses: edits whose ranges, areas or addresses
// leave the grid fail through the command that asked for them and leave the
// stored bytes as they were, edits of nothing are empty steps, and what the
// model stores reads back; a stored grid with huge spans, or one whose row,
// column and cell lists disagree with it, is refused when read, its bytes
// kept; a whole-block paste is undone to the same bytes.
#include "Platform/Host/Database/DataBase.h"
#include "Platform/Host/Database/MemoryStream.h"
#include "Platform/Public/ICmdUtils.h"
#include "Platform/Public/IDocument.h"
#include "Platform/Public/InterfacePtr.h"
#include "Platform/Public/Utils.h"
#include "Required/Gridmere/GridmereIDs.h"
#include "Required/Gridmere/attributes/ITableAttr.h"
#include "Required/Gridmere/attributes/ITableAttributes.h"
#include "Required/Gridmere/attributes/TableAttrClasses.h"
#include "Required/Gridmere/commands/ITableCommands.h"
#include "Required/Gridmere/grid/CGridmere.h"
#include "Required/Gridmere/grid/IGridmere.h"
#include "Required/Gridmere/testing/GridmereTestHost.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <limits>
#include <map>
#include <string>
#include <vector>

namespace gridmere {
namespace {

using testing::GridmereTestHost;
using Image = std::map<uint32_t, std::pair<ClassID, std::vector<uint8_t>>>;

// Gives each test its own host and document, and the means to compare a table three ways: its grid
// in memory, its stored bytes, and the table read back from a saved file.
class TableRefusalsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp keeps the test body from running, so the tests may use m_db
        // without checking it.
        ASSERT_TRUE(m_host.Ready()) << m_host.Error();
        // The error code is global to the process; it is cleared before and after each test so
        // that a refusal in one cannot fail the next.
        ErrorUtils::ZelSetGlobalErrorCode(0);
        m_db = m_host.NewDocument();
        ASSERT_TRUE(m_db);
    }
    void TearDown() override { ErrorUtils::ZelSetGlobalErrorCode(0); }

    // A 4 x 4 table with a merged cell {1, 1, 3, 3}, made through commands.
    UIDRef Table()
    {
        const UIDRef table = m_host.NewTable(m_db, 4, 4);
        InterfacePtr<ITableCommands> commands(table, ITableCommands::kDefaultIID);
        // Areas are half open, so the merged cell covers rows 1 and 2 and columns 1 and 2. Its
        // anchor is {1, 1}; {1, 2}, {2, 1} and {2, 2} are covered cells, which the refusal cases
        // below rely on.
        EXPECT_EQ(commands->MergeCells({1, 1, 3, 3}), 0);
        return table;
    }
    Image Stored()
    {
        // Edits still held in memory are written back first; otherwise the image could look
        // unchanged only because the change had not been stored yet.
        auto* db = static_cast<host::DataBase*>(m_db);
        db->WriteBackAll();
        return db->StoredImage();
    }
    // The table saved to a file and opened again: its model in the new
    // document (null when it cannot be read), the document's database.
    InterfacePtr<IGridmere> Reopened(const UIDRef& table, IDataBase** db, const char* name)
    {
        // Each caller passes a file name of its own, so tests running side by side do not
        // overwrite each other's file.
        const std::string path = ::testing::TempDir() + "/" + name;
        EXPECT_TRUE(m_db->SaveAs(SysFile(path)));
        InterfacePtr<IDocFileHandler> handler(CreateObjectTyped<IDocFileHandler>(kDocFileHandlerBoss));
        UIDRef document;
        EXPECT_EQ(handler->Open(SysFile(path), &document), 0);
        // Removed before the model is queried, so no file is left in the temporary directory even
        // when the table cannot be read.
        std::remove(path.c_str());
        *db = document.GetDataBase();
        // The table keeps its UID through saving, so the old UID with the new database finds it.
        // The database is handed out separately because callers also inspect it when the returned
        // pointer is null.
        return InterfacePtr<IGridmere>(UIDRef(*db, table.GetUID()), IGridmere::kDefaultIID);
    }

    // Declared first and therefore destroyed last, after the command utilities below it.
    GridmereTestHost m_host;
    IDataBase* m_db = nullptr;
    Utils<ICmdUtils> m_cmds;
};

using FacadeCall = std::function<int32_t(ITableCommands&)>;

TEST_F(TableRefusalsTest, BadEditsFailAndLeaveTheStoredTableAsItWas)
{
    // Used to push first + count over the limit: rows {1, kMax} would end at 2^31, one more than
    // an int32_t holds, so a plain sum could wrap to a negative end and pass a bounds check.
    constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
    // Ranges are {first, count}, areas {top, left, bottom, right}. In the 4 x 4 table, deleting
    // {3, 5} would end at row 8. For insertions the second argument matters: {4, 1} is allowed
    // with 0, as the edges test shows, but refused with 1, since there is no row 4 to insert
    // after.
    const struct {
        const char* what;
        FacadeCall run;
    } cases[] = {
        {"rows deleted past the bottom", [](ITableCommands& c) { return c.DeleteRows({3, 5}); }},
        {"rows deleted from inside to far past the bottom", [](ITableCommands& c) { return c.DeleteRows({2, 5}); }},
        {"rows deleted from below the table", [](ITableCommands& c) { return c.DeleteRows({4, 1}); }},
        {"rows deleted from above the table", [](ITableCommands& c) { return c.DeleteRows({-1, 2}); }},
        {"rows deleted with a count that overflows", [](ITableCommands& c) { return c.DeleteRows({1, kMax}); }},
        {"a negative count of rows deleted", [](ITableCommands& c) { return c.DeleteRows({1, -2}); }},
        {"columns deleted past the right edge", [](ITableCommands& c) { return c.DeleteColumns({3, 2}); }},
        {"columns deleted from left of the table", [](ITableCommands& c) { return c.DeleteColumns({-2, 3}); }},
        {"rows inserted below the row after the last", [](ITableCommands& c) { return c.InsertRows({5, 1}, 0, 20.0); }},
        {"rows inserted after a row past the last", [](ITableCommands& c) { return c.InsertRows({4, 1}, 1, 20.0); }},
        {"rows inserted above the table", [](ITableCommands& c) { return c.InsertRows({-1, 1}, 0, 20.0); }},
        {"a negative count of rows inserted", [](ITableCommands& c) { return c.InsertRows({1, -1}, 0, 20.0); }},
        {"rows inserted beyond any table's size", [](ITableCommands& c) { return c.InsertRows({1, kMax}, 0, 20.0); }},
        {"columns inserted right of the table", [](ITableCommands& c) { return c.InsertColumns({6, 2}, 0, 20.0); }},
        {"a merge past the bottom right", [](ITableCommands& c) { return c.MergeCells({2, 2, 6, 6}); }},
        {"a merge past the right edge", [](ITableCommands& c) { return c.MergeCells({0, 3, 1, 5}); }},
        {"a merge above the top", [](ITableCommands& c) { return c.MergeCells({-1, 0, 1, 1}); }},
        {"a merge of an inverted area", [](ITableCommands& c) { return c.MergeCells({3, 3, 1, 1}); }},
        {"an unmerge left of and above the table", [](ITableCommands& c) { return c.UnmergeCell({-1, -1}); }},
        {"an unmerge below the table", [](ITableCommands& c) { return c.UnmergeCell({4, 0}); }},
        {"an unmerge of a covered cell", [](ITableCommands& c) { return c.UnmergeCell({2, 2}); }},
        {"a split outside the table", [](ITableCommands& c) { return c.SplitCell({9, 9}, 1); }},
    };
    // One table serves all cases, which works only because each refusal must leave it exactly as
    // it was.
    const UIDRef table = Table();
    InterfacePtr<ITableCommands> commands(table, ITableCommands::kDefaultIID);
    InterfacePtr<IGridmere> grid(table, IGridmere::kDefaultIID);
    // A copy, not a reference, so that later changes to the live grid would show up against it.
    const TableGrid shape = static_cast<CGridmere*>(grid.get())->Grid();
    const Image before = Stored();
    // A refused command must not leave a step behind, or the user's next undo would appear to do
    // nothing.
    const int32_t steps = m_cmds->GetUndoCount();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.run(*commands), IErrorUtils::kFailure);
        EXPECT_EQ(ErrorUtils::ZelGetGlobalErrorCode(), IErrorUtils::kFailure);
        // Cleared after each case; otherwise the next case could pass on the error left by this
        // one.
        ErrorUtils::ZelSetGlobalErrorCode(0);
        EXPECT_EQ(m_cmds->GetUndoCount(), steps);
        EXPECT_TRUE(Stored() == before);
        // Checks the grid in memory too, since a half-made edit there could escape a comparison of
        // stored bytes alone.
        EXPECT_TRUE(static_cast<CGridmere*>(grid.get())->Grid() == shape);
    }
    // After all the refusals the table must still save and load, with the same shape as at the
    // start.
    IDataBase* reopened = nullptr;
    InterfacePtr<IGridmere> back = Reopened(table, &reopened, "refused.doc");
    ASSERT_TRUE(back) << "the table reads back";
    EXPECT_TRUE(static_cast<CGridmere*>(back.get())->Grid() == shape);
}

TEST_F(TableRefusalsTest, EditsOfNothingSucceedWithAnEmptyRecordAndChangeNothing)
{
    using ModelCall = std::function<void(IGridmere&, UndoerRequest&)>;
    // Each case is written twice: as a command, which must succeed, and as a direct call on the
    // model, whose undo record can be looked at. The merge {1, 1, 1, 1} has no rows or columns,
    // although {1, 1} is the anchor of the merged cell.
    const struct {
        const char* what;
        FacadeCall run;
        ModelCall edit;
    } cases[] = {
        {"no rows inserted", [](ITableCommands& c) { return c.InsertRows({2, 0}, 0, 20.0); },
         [](IGridmere& g, UndoerRequest& u) { g.InsertRows({2, 0}, kFalse, 20.0, 0, u); }},
        {"no columns inserted", [](ITableCommands& c) { return c.InsertColumns({2, 0}, 1, 20.0); },
         [](IGridmere& g, UndoerRequest& u) { g.InsertColumns({2, 0}, kTrue, 20.0, 0, u); }},
        {"no columns deleted", [](ITableCommands& c) { return c.DeleteColumns({0, 0}); },
         [](IGridmere& g, UndoerRequest& u) { g.DeleteColumns({0, 0}, u); }},
        {"an unmerge of a plain cell", [](ITableCommands& c) { return c.UnmergeCell({0, 0}); },
         [](IGridmere& g, UndoerRequest& u) { g.UnmergeCell({0, 0}, u); }},
        {"a merge of an empty area", [](ITableCommands& c) { return c.MergeCells({1, 1, 1, 1}); },
         [](IGridmere& g, UndoerRequest& u) { g.MergeCells({1, 1, 1, 1}, u); }},
    };
    const UIDRef table = Table();
    InterfacePtr<ITableCommands> commands(table, ITableCommands::kDefaultIID);
    InterfacePtr<IGridmere> grid(table, IGridmere::kDefaultIID);
    const Image before = Stored();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.run(*commands), 0);
        EXPECT_EQ(ErrorUtils::ZelGetGlobalErrorCode(), 0);
        EXPECT_TRUE(Stored() == before);
        // The model's answer: one empty record, undone and redone to nothing.
        SingleUndoerRequest undo;
        // Runs on the same table straight after the command, which is possible because the command
        // has just been shown to change nothing.
        c.edit(*grid, undo);
        EXPECT_EQ(ErrorUtils::ZelGetGlobalErrorCode(), 0);
        // Fatal on failure, because the record taken out on the next line must exist.
        ASSERT_EQ(undo.Count(), 1u);
        std::unique_ptr<Undoer> record = undo.OrphanUndoer();
        // An edit of nothing still hands over a record, one that does nothing, so a caller waiting
        // for a record always gets one.
        EXPECT_TRUE(dynamic_cast<NullUndoer*>(record.get()));
        record->Undo();
        record->Redo();
        EXPECT_TRUE(Stored() == before);
    }
}

TEST_F(TableRefusalsTest, TheModelRefusesWithTheGlobalErrorAndOneEmptyRecord)
{
    using ModelCall = std::function<void(IGridmere&, UndoerRequest&)>;
    // These calls go to the model directly, without the command, so the model's own checks must
    // refuse them. The split names {2, 1}, which lies inside the merged cell anchored at {1, 1}.
    const struct {
        const char* what;
        ModelCall edit;
    } cases[] = {
        {"rows deleted past the bottom", [](IGridmere& g, UndoerRequest& u) { g.DeleteRows({3, 5}, u); }},
        {"rows deleted in the undo state", [](IGridmere& g, UndoerRequest& u) { g.DeleteRowsInUndo({0, 9}, u); }},
        {"rows inserted without undo past the bottom",
         [](IGridmere& g, UndoerRequest&) { g.InsertRowsWithoutUndo({7, 1}, kFalse, 20.0, 0); }},
        {"a merge past the bottom right", [](IGridmere& g, UndoerRequest& u) { g.MergeCells({2, 2, 6, 6}, u); }},
        {"an unmerge outside the table", [](IGridmere& g, UndoerRequest& u) { g.UnmergeCell({-1, -1}, u); }},
        {"a split of a covered cell", [](IGridmere& g, UndoerRequest& u) { g.SplitCell({2, 1}, kTrue, u); }},
    };
    const UIDRef table = Table();
    InterfacePtr<IGridmere> grid(table, IGridmere::kDefaultIID);
    const Image before = Stored();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SingleUndoerRequest undo;
        c.edit(*grid, undo);
        // The model's edit methods return nothing here, so the global error code is the only sign
        // of a refusal.
        EXPECT_EQ(ErrorUtils::ZelGetGlobalErrorCode(), IErrorUtils::kFailure);
        ErrorUtils::ZelSetGlobalErrorCode(0);
        // An upper bound rather than an exact count: the insertion without undo is never given the
        // request, so it leaves no record there at all.
        EXPECT_LE(undo.Count(), 3u) << "the delete-rows state's records and one empty one at most";
        EXPECT_TRUE(Stored() == before);
    }
    // The same area as in the merge case above, asked as a question, so a caller can find out
    // without raising the error.
    EXPECT_FALSE(grid->CanMergeCells({2, 2, 6, 6})) << "a merge the command would refuse first";
}

TEST_F(TableRefusalsTest, EditsReachingTheEdgesAreKeptAndReadBack)
{
    const UIDRef table = Table();
    InterfacePtr<ITableCommands> commands(table, ITableCommands::kDefaultIID);
    // Followed through: 4 rows become 5, then 7 with two after row 4, and 5 again once rows 5 and
    // 6 go. Each call uses the counts left by the one before, so the order matters.
    EXPECT_EQ(commands->InsertRows({4, 1}, 0, 20.0), 0) << "below the last row";
    EXPECT_EQ(commands->InsertRows({4, 2}, 1, 20.0), 0) << "after the last row";
    EXPECT_EQ(commands->DeleteRows({5, 2}), 0) << "the last two rows";
    EXPECT_EQ(commands->InsertColumns({4, 1}, 0, 20.0), 0) << "right of the last column";
    // With 5 rows and 5 columns, an area ending at {5, 5} reaches exactly the last cell; one
    // further would be refused.
    EXPECT_EQ(commands->MergeCells({3, 3, 5, 5}), 0) << "a merge at the bottom right corner";
    EXPECT_EQ(commands->DeleteColumns({0, 1}), 0) << "the first column";
    InterfacePtr<IGridmere> grid(table, IGridmere::kDefaultIID);
    const TableGrid shape = static_cast<CGridmere*>(grid.get())->Grid();
    EXPECT_EQ(shape.RowCount(), 5);
    EXPECT_EQ(shape.ColumnCount(), 4);
    // The corner merge was anchored at {3, 3}; deleting column 0 moved it one column left, with
    // its size unchanged.
    EXPECT_EQ(grid->GetCellSpan({3, 2}), GridSpan(2, 2));
    IDataBase* reopened = nullptr;
    InterfacePtr<IGridmere> back = Reopened(table, &reopened, "edges.doc");
    ASSERT_TRUE(back);
    EXPECT_TRUE(static_cast<CGridmere*>(back.get())->Grid() == shape);
}

// A grid of the given counts with one span, as a stream.
std::vector<uint8_t> GridBytes(int32_t rows, int32_t columns, GridAddress anchor, GridSpan span)
{
    std::vector<uint8_t> bytes;
    host::MemoryStream out(&bytes);
    // Seven 32-bit values in the order the grid is read: the two counts, the number of spans, then
    // the span's anchor and size. The array is not const because XferInt32 takes its value by
    // reference.
    int32_t v[] = {rows, columns, 1, anchor.row, anchor.col, span.rows, span.cols};
    for (int32_t& x : v)
        out.XferInt32(x);
    return bytes;
}

TEST(TableGridRead, HugeAndNegativeSpansFailTheStreamWithoutOverflow)
{
    // The limits are chosen so that anchor + span leaves the range of int32_t: 1 + (2^31 - 1) is
    // 2^31. A reader that added first and compared afterwards would overflow.
    constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
    constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
    // One case needs no overflow at all: an anchor at row 2 with 3 rows ends at 5 in a grid of 4.
    // It shows that ordinary spans past the edge are refused as well.
    const struct {
        const char* what;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"a span of 2^31 - 1 rows", GridBytes(4, 4, {1, 1}, {kMax, 2})},
        {"a span of 2^31 - 1 columns", GridBytes(4, 4, {1, 1}, {2, kMax})},
        {"an anchor at 2^31 - 1", GridBytes(4, 4, {kMax, kMax}, {2, 2})},
        {"an anchor at -2^31", GridBytes(4, 4, {kMin, 0}, {2, 2})},
        {"a negative span", GridBytes(4, 4, {2, 2}, {-1, kMin})},
        {"a span past the grid", GridBytes(4, 4, {2, 2}, {3, 1})},
        {"a negative row count", GridBytes(-4, 4, {0, 0}, {2, 2})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        host::MemoryStream in{std::span<const uint8_t>(c.bytes)};
        TableGrid grid;
        // Starts from a grid of 7 x 7, so the zero row count below proves that the failed read
        // emptied it and did not just leave a fresh grid alone.
        grid.Reset(7, 7);
        grid.ReadWrite(&in);
        // The failure must also show in the stream, since that is how the code reading the
        // surrounding record learns of it.
        EXPECT_NE(in.GetStreamState(), kStreamStateGood);
        EXPECT_EQ(grid.RowCount(), 0);
        EXPECT_TRUE(grid.Spans().empty());
    }
}

TEST_F(TableRefusalsTest, ATableWhoseGridAndLineListsDisagreeIsRefusedOnReadAndKept)
{
    // The row and column lists stay at 4 x 4 in each case while the grid says otherwise; both
    // directions are tried, and a grid without rows.
    const struct {
        const char* what;
        int32_t rows, columns;
    } cases[] = {
        {"a row more in the grid", 5, 4},
        {"a row fewer in the grid", 3, 4},
        {"a column more in the grid", 4, 5},
        {"no rows in the grid", 0, 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A new document for each case, so a table damaged by an earlier case is not saved along
        // with this one. Table() and Reopened() both work on m_db and follow the change.
        m_db = m_host.NewDocument();
        const UIDRef table = Table();
        // The grid alone resized, as a damaged file would hold it.
        if (GridAccess grid{table})
            grid->Reset(c.rows, c.columns);
        // Taken after the grid was resized, so these are the disagreeing bytes that must survive
        // the failed read.
        const std::vector<uint8_t> stored = GridmereTestHost::StoredBytes(m_db, table.GetUID(), kGridmereImpl);
        IDataBase* reopened = nullptr;
        InterfacePtr<IGridmere> back = Reopened(table, &reopened, "disagree.doc");
        EXPECT_FALSE(back) << "refused on read";
        // The refusal must leave a message in the reopened database, so that the null pointer
        // comes from the read and not from a table that was never found.
        EXPECT_NE(static_cast<host::DataBase*>(reopened)->Model().LastError().find("could not be read"),
                  std::string::npos)
            << static_cast<host::DataBase*>(reopened)->Model().LastError();
        // A table that cannot be read must not be replaced by an empty one: its bytes stay as they
        // were in the file.
        EXPECT_EQ(GridmereTestHost::StoredBytes(reopened, table.GetUID(), kGridmereImpl), stored) << "kept";
    }
}

TEST_F(TableRefusalsTest, UndoingAPasteOfAWholeBlockGivesBackTheSameBytes)
{
    // Blocks from a table without table-level attributes, and from one with
    // an inset of its own; each pasted into a new table, undone by its own
    // record and by the host's step.
    AttributeBossList inset;
    ApplyNewTableAttr<ITableAttrReal>(inset, kCellLeftInsetAttrBoss, ZelReal(3.0));
    const UIDRef plain = m_host.NewTable(m_db, 3, 3);
    const UIDRef inset3 = m_host.NewTable(m_db, 3, 3);
    // Only this source has table-level attributes, so pasting its whole block also exercises
    // undoing those.
    InterfacePtr<ITableAttributes>(inset3, ITableAttributes::kDefaultIID)->ApplyTableAttributes(&inset);
    // Gives the plain source a merged cell one row high and two columns wide, so the paste brings
    // a span along. The kNotRequired request is passed because this is preparation, not the edit
    // under test.
    InterfacePtr<IGridmere>(plain, IGridmere::kDefaultIID)->MergeCells({0, 0, 1, 2}, UndoerRequest::kNotRequired);
    const struct {
        const char* what;
        UIDRef source;
        int32_t kind;
        bool byStep;
    } cases[] = {
        {"a whole block without table attributes", plain, kPasteWholeBlock, false},
        {"cell attributes only", plain, kPasteCellAttributes, false},
        {"a whole block with table attributes, undone by its own record", inset3, kPasteWholeBlock, false},
        {"a whole block undone by the host's step", inset3, kPasteWholeBlock, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const UIDRef target = m_host.NewTable(m_db, 4, 4);
        InterfacePtr<IGridmere> grid(target, IGridmere::kDefaultIID);
        InterfacePtr<IGridmere> from(c.source, IGridmere::kDefaultIID);
        // Reads the target's stored record alone, freshly written back at each call, so other
        // tables in the document do not enter the comparison.
        const auto record = [&] { return Stored().at(target.GetUID().Get()).second; };
        const std::vector<uint8_t> before = record();
        SingleUndoerRequest undo;
        // Only the step case opens a transaction, which gives the host a step to undo; the other
        // cases replay the record collected in the request.
        if (c.byStep)
            m_db->BeginTransaction("paste");
        // Copies rows 0 and 1 and columns 0 and 1 of the source and pastes them with the top left
        // at {1, 1}, inside the 4 x 4 target.
        grid->PasteCellBlock({1, 1}, c.kind, from->CopyCellBlock({0, 0, 2, 2}), undo);
        if (c.byStep)
            m_db->EndTransaction();
        // The source's merged cell arrives as a 1 x 2 span at {1, 1}. The plain source expects
        // this for cell attributes only as well, so that kind of paste carries spans too.
        EXPECT_EQ(grid->GetCellSpan({1, 1}), c.source == plain ? GridSpan(1, 2) : GridSpan(1, 1));
        const std::vector<uint8_t> after = record();
        if (c.byStep) {
            EXPECT_EQ(m_cmds->Undo(), 0);
            EXPECT_EQ(record(), before);
            EXPECT_EQ(m_cmds->Redo(), 0);
            EXPECT_EQ(record(), after);
            // The paste must not be undone a second time through its own record once the host has
            // replayed it.
            continue;
        }
        std::unique_ptr<Undoer> r = undo.OrphanUndoer();
        r->Undo();
        EXPECT_EQ(record(), before);
        r->Redo();
        EXPECT_EQ(record(), after);
        // A second undo after the redo shows that the record is not used up by the first round and
        // that redo renews whatever undo consumed.
        r->Undo();
        EXPECT_EQ(record(), before) << "again";
    }
}

} // namespace
} // namespace gridmere
