// The table commands processed through the table's facade in a host with
// the built module: their steps' names, one change told on the table per
// command, refusals, and undo and redo by the host's steps.
#include "Platform/Host/Database/DataBase.h"
#include "Platform/Host/Selection/SelectionPart.h"
#include "Platform/Public/ICmdUtils.h"
#include "Platform/Public/IDocument.h"
#include "Platform/Public/ISelectionUtils.h"
#include "Platform/Public/ISubject.h"
#include "Platform/Public/InterfacePtr.h"
#include "Platform/Public/Utils.h"
#include "Platform/Public/ZelImplementation.h"
#include "Required/Gridmere/GridmereIDs.h"
#include "Required/Gridmere/attributes/ITableAttr.h"
#include "Required/Gridmere/attributes/TableAttrClasses.h"
#include "Required/Gridmere/celltext/ITableCellText.h"
#include "Required/Gridmere/commands/ITableCommandData.h"
#include "Required/Gridmere/commands/ITableCommands.h"
#include "Required/Gridmere/grid/IGridmere.h"
#include "Required/Gridmere/grid/ITableStoryThread.h"
#include "Required/Gridmere/attributes/ITableAttrList.h"
#include "Required/Gridmere/attributes/ITableAttributes.h"
#include "Required/Gridmere/grid/ITableCellStore.h"
#include "Required/Gridmere/selection/ITableSelection.h"
#include "Required/Gridmere/selection/ITableTargetObserver.h"
#include "Required/Gridmere/testing/GridmereTestHost.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace gridmere {
namespace {

using testing::GridmereTestHost;
using Image = std::map<uint32_t, std::pair<ClassID, std::vector<uint8_t>>>;

// The changes told on the table's subject under the model's protocol.
class ChangeSpy : public CObserver {
public:
    // The spy is a plain member of the fixture and not an object the host creates, hence the null
    // boss. Its ID has to match the one used to attach and detach it.
    ChangeSpy() : CObserver(nullptr, ZelIID(0xfe87)) {}
    void Update(ClassID change, ISubject*, ZelIID protocol, void* changedBy) override
    {
        // Notices under other protocols, or without a changedBy value, are dropped, so the counts
        // in the tests cover only the changes told for the table model.
        if (protocol == IID_IGRIDMERE && changedBy)
            changes.push_back(change.Get());
    }
    // Kept in order with repeats, so a change told twice shows up as two entries.
    std::vector<uint32_t> changes;
};

// Global because the host creates the observers that write to it, and the tests hold them only by
// interface. A test must clear it before each phase it wants to check.
std::vector<std::string> g_notices;

// Writes a range as first line and count, so two rows starting at row 2 read "2+2".
std::string Lines(const TableRange& r) { return std::to_string(r.first) + "+" + std::to_string(r.second); }

constexpr ClassID kNoticeObserverBoss{0xfe8d};

// A target observer (and its cell attribute suite) that writes down the
// notices it is given.
class CNoticeObserver : public CZelImplementation<ITableTargetObserver> {
public:
    explicit CNoticeObserver(IZelUnknown* boss) : CZelImplementation(boss) {}
    // The observer names no table and ignores areas; the four row and column notices are all it
    // records.
    IGridmere* QueryTable() override { return nullptr; }
    UIDRef GetTableRef() override { return {}; }
    void SetArea(const GridArea&) override {}
    GridArea GetArea() override { return {}; }
    void RowsInserted(const TableRange& r) override { g_notices.push_back("RowsInserted " + Lines(r)); }
    void ColumnsInserted(const TableRange& r) override { g_notices.push_back("ColumnsInserted " + Lines(r)); }
    void RowsDeleted(const TableRange& r) override { g_notices.push_back("RowsDeleted " + Lines(r)); }
    void ColumnsDeleted(const TableRange& r) override { g_notices.push_back("ColumnsDeleted " + Lines(r)); }
    void Clear() override {}
    void Detach() override {}
    void Attach(const UIDRef&) override {}
};

// Sits on the same boss as CNoticeObserver and shares its log. Its row and column notices stay
// empty because the observer writes those down; logging them here too could enter one edit twice.
// Merges and unmerges are recorded only here.
class CNoticeSuite : public CZelImplementation<ICellAttributeSuite> {
public:
    explicit CNoticeSuite(IZelUnknown* boss) : CZelImplementation(boss) {}
    int32_t CountValues(ClassID) override { return 0; }
    IZelUnknown* QueryValue(int32_t, ClassID, ZelIID) override { return nullptr; }
    void RowsInserted(const TableRange&) override {}
    void ColumnsInserted(const TableRange&) override {}
    void RowsDeleted(const TableRange&) override {}
    void ColumnsDeleted(const TableRange&) override {}
    void CellsMerged(const GridArea& a) override { g_notices.push_back("CellsMerged " + testing::AreaText(a)); }
    void CellUnmerged(const GridArea& a) override { g_notices.push_back("CellUnmerged " + testing::AreaText(a)); }
    void TableChanged() override {}
    void AreaAttributesChanged() override {}
    void Invalidate() override {}
    bool16 IsValid() override { return kFalse; }
    uint32_t GetStamp() override { return 0; }
    void CopyToAttributeLists(AttributeBossList*, AttributeBossList*) override {}
};

// A text cell store that logs what it is asked.
std::vector<std::string> g_cellText;
constexpr ClassID kRecordingCellTextBoss{0xfe88};

// Logs the calls that add, remove or set cell content and leaves the rest without effect. The log
// is global for the same reason as the notices: the host makes the object from its class ID.
class CRecordingCellText : public CZelImplementation<ITableCellText> {
public:
    explicit CRecordingCellText(IZelUnknown* boss) : CZelImplementation(boss) {}
    void CellsAdded(const GridArea& a, int32_t kind, int32_t direction, UndoerRequest& undo) override
    {
        Log("CellsAdded " + testing::AreaText(a) + " kind " + std::to_string(kind) + " direction " +
            std::to_string(direction), undo);
    }
    void CellsRemoved(const GridArea& a, int32_t kind, UndoerRequest& undo) override
    {
        Log("CellsRemoved " + testing::AreaText(a) + " kind " + std::to_string(kind), undo);
    }
    bool16 AreaHasText(const GridArea&) override { return kFalse; }
    void ClearText(const GridArea&, UndoerRequest&) override {}
    void SetTable(UID) override {}
    int32_t FillFromText(const GridArea&, const UIDRef&, const std::vector<RangeData>&) override { return 0; }
    void MergeCells(const GridArea&, UndoerRequest&) override {}
    int32_t NextTextRun(GridArea&, int32_t&) override { return 0; }
    int32_t SetCellText(const GridAddress& at, const WideString& text, int32_t direct) override
    {
        // The entry has the form "SetCellText 1,2 Total direct 0": row, column, text and the last
        // argument.
        g_cellText.push_back("SetCellText " + std::to_string(at.row) + "," + std::to_string(at.col) + " " +
                             text.GetUTF8() + " direct " + std::to_string(direct));
        // An unusual value on purpose: 0 and 1 are results the facade can give for other reasons,
        // so only 7 proves that the store's answer came through.
        return 7;
    }
    void ResetLayout() override {}

private:
    static void Log(const std::string& what, UndoerRequest& undo)
    {
        // The suffix records whether the caller wanted undo data, which lets a test tell an edit
        // made with undo from one made without.
        g_cellText.push_back(what + (undo.IsUndoWanted() ? " with undo" : " without undo"));
    }
};

// What the registry needs of a content store.
class CQuietStoryThread : public CZelImplementation<ITableStoryThread> {
public:
    explicit CQuietStoryThread(IZelUnknown* boss) : CZelImplementation(boss) {}
    void CellsAdded(const GridArea&, int32_t, UndoerRequest&) override {}
    void CellsRemoved(const GridArea&, UndoerRequest&) override {}
    void GetName(ZelString& out) override { out = ZelString("Recording"); }
    // Agrees with the content type the cell text test passes to AddCellContentStore.
    ClassID GetContentType() override { return kTextCellStoryThreadBoss; }
    // The same number under which RegisterNoticeObserver registers this class; the two must change
    // together.
    ImplementationID GetImplementationID() override { return ImplementationID(0xfe89); }
    void SetTable(UID) override {}
    bool16 AreaHasText(const GridArea&) override { return kFalse; }
    void ClearText(const GridArea&, UndoerRequest&) override {}
    IGridmere* QueryGridmere() override { return nullptr; }
    void MergeCells(const GridArea&, UndoerRequest&) override {}
    int32_t ScaleText(const GridArea&, const double&, const double&, int32_t) override { return 0; }
    // With no content to keep, there is no block to hand out for a copy or a cut.
    std::unique_ptr<CellContentBlock> CreateCopyBlock(const GridArea&) override { return nullptr; }
    std::unique_ptr<CellContentBlock> CreateCutBlock(const GridArea&, bool16) override { return nullptr; }
    void Visit(const GridArea&, CellContentBlock&) override {}
};

// Given to the test host by the fixture. It registers the four implementations first and then the
// two classes that name them by number. The strings returned by the two Class calls are joined, so
// the text of either one reaches the host.
std::string RegisterNoticeObserver(host::HostRegistrar& r)
{
    r.Implementation<CQuietStoryThread>(ImplementationID(0xfe89));
    r.Implementation<CNoticeObserver>(ImplementationID(0xfe8d));
    r.Implementation<CNoticeSuite>(ImplementationID(0xfe8e));
    r.Implementation<CRecordingCellText>(ImplementationID(0xfe88));
    // One boss carries both the observer and the attribute suite, so adding the observer to a
    // table also brings the suite's merge notices into the log.
    return r.Class(kNoticeObserverBoss, kInvalidClass,
                   {{ITableTargetObserver::kDefaultIID.Get(), 0xfe8d}, {ICellAttributeSuite::kDefaultIID.Get(), 0xfe8e}}) +
           r.Class(kRecordingCellTextBoss, kInvalidClass,
                   {{ITableCellText::kDefaultIID.Get(), 0xfe88}, {ITableStoryThread::kDefaultIID.Get(), 0xfe89}});
}

// Gives each test its own host, a document with a 4 by 4 table, and a spy attached to the table's
// subject. Tests edit through m_commands and then look at three things: the changes told, the
// host's undo steps and the stored image of the database.
class TableCommandsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_host.Ready()) << m_host.Error();
        m_db = m_host.NewDocument();
        m_table = m_host.NewTable(m_db, 4, 4);
        m_grid = InterfacePtr<IGridmere>(m_table, IGridmere::kDefaultIID);
        m_commands = InterfacePtr<ITableCommands>(m_table, ITableCommands::kDefaultIID);
        ASSERT_TRUE(m_grid && m_commands);
        m_subject = InterfacePtr<ISubject>(m_table, ISubject::kDefaultIID);
        ASSERT_TRUE(m_subject);
        // Attached before the first edit, so the column resize below is already in the spy's list;
        // a test that checks changes has to clear the list first.
        m_subject->AttachObserver(&m_spy, IID_IGRIDMERE, ZelIID(0xfe87));
        // Makes all four columns 30 wide, which leaves room for the split in the edit test. This
        // is an edit like any other, so tests compare undo counts with a value read beforehand and
        // not with zero.
        ASSERT_EQ(m_commands->ResizeColumns({0, 4}, 30.0), 0);
    }
    void TearDown() override
    {
        // TearDown also runs when an assertion in SetUp has failed, so the subject may never have
        // been found. The spy must be detached before the fixture destroys it.
        if (m_subject)
            m_subject->DetachObserver(&m_spy, IID_IGRIDMERE, ZelIID(0xfe87));
        // The error code is global, so a value left by a refused command would otherwise carry
        // over to the next test.
        ErrorUtils::ZelSetGlobalErrorCode(0);
    }
    Image Stored()
    {
        auto* db = static_cast<host::DataBase*>(m_db);
        // Pending changes are written back first; without that the image could miss edits still
        // held in memory, and comparing two images would prove nothing.
        db->WriteBackAll();
        return db->StoredImage();
    }
    std::string UndoName()
    {
        ZelString name;
        m_cmds->GetUndoName(&name);
        return name.GetPlatformString();
    }
    // Builds a list with one attribute, the cell fill colour. The UID only has to be recognisable
    // when it is read back.
    static AttributeBossList Fill(UID color)
    {
        AttributeBossList list;
        ApplyNewTableAttr<ITableAttrUID>(list, kCellFillColorAttrBoss, color);
        return list;
    }

    // Declared first so that it is destroyed last: members go in reverse order, and the interface
    // pointers below must be released while the host still exists.
    GridmereTestHost m_host{{&RegisterNoticeObserver}};
    IDataBase* m_db = nullptr;
    UIDRef m_table;
    InterfacePtr<IGridmere> m_grid;
    InterfacePtr<ITableCommands> m_commands;
    InterfacePtr<ISubject> m_subject;
    ChangeSpy m_spy;
    Utils<ICmdUtils> m_cmds;
};

TEST_F(TableCommandsTest, EachEditIsOneNamedStepToldOnceAndUndoneAndRedoneByTheHost)
{
    const AttributeBossList fill = Fill(UID(7));
    // A merged cell to unmerge and a fill to clear.
    ASSERT_EQ(m_commands->MergeCells({0, 2, 1, 4}), 0);
    // Both preparations must come before the loop. The unmerge case works on the merged cell at
    // 0,2 and the clear case on the fill at 3,3, and since each case is undone, both are still
    // there when their turn comes.
    ASSERT_EQ(m_commands->ApplyCellAttributes({3, 3, 4, 4}, &fill), 0);
    CellStrokeInfo stroke;
    stroke.edges = 0x3f;
    // The mask names the weight, the one stroke value filled in here.
    stroke.valueMask = CellStrokeInfo::kWeight;
    stroke.weight = 2.0;
    // Every case starts from the same prepared 4 by 4 table, so the sizes can be read alone:
    // inserting {1, 2} gives 4 + 2 = 6 rows, deleting rows {0, 2} leaves 2, and splitting cell 2,2
    // adds a fifth column.
    const struct {
        const char* name;
        uint32_t change;
        std::function<int32_t(ITableCommands&)> run;
        int32_t rows, columns; // after the edit
    } cases[] = {
        {"Insert Rows", 0xb618, [](ITableCommands& c) { return c.InsertRows({1, 2}, 0, 0.0); }, 6, 4},
        {"Insert Columns", 0xb619, [](ITableCommands& c) { return c.InsertColumns({3, 1}, 1, 30.0); }, 4, 5},
        {"Delete Rows", 0xb61a, [](ITableCommands& c) { return c.DeleteRows({0, 2}); }, 2, 4},
        {"Delete Columns", 0xb61b, [](ITableCommands& c) { return c.DeleteColumns({1, 1}); }, 4, 3},
        {"Merge Cells", 0xb642, [](ITableCommands& c) { return c.MergeCells({1, 1, 3, 3}); }, 4, 4},
        {"Split Cell", 0xb628, [](ITableCommands& c) { return c.SplitCell({2, 2}, 0); }, 4, 5},
        {"Resize Rows", 0xb624, [](ITableCommands& c) { return c.ResizeRows({1, 2}, 40.0); }, 4, 4},
        {"Apply Cell Attributes", 0xb644,
         [&](ITableCommands& c) { return c.ApplyCellAttributes({0, 0, 2, 2}, &fill); }, 4, 4},
        {"Apply Row Attributes", 0xb6a0, [&](ITableCommands& c) { return c.ApplyRowAttributes({2, 1}, &fill); }, 4, 4},
        {"Unmerge Cell", 0xb643, [](ITableCommands& c) { return c.UnmergeCell({0, 2}); }, 4, 4},
        {"Resize Columns", 0xb625, [](ITableCommands& c) { return c.ResizeColumns({0, 2}, 50.0); }, 4, 4},
        {"Clear Cell Attributes", 0xb632,
         [&](ITableCommands& c) { return c.ClearCellAttributes({3, 3, 4, 4}, &fill); }, 4, 4},
        {"Modify Cell Stroke", 0xb622, [&](ITableCommands& c) { return c.ModifyCellStroke({0, 0, 2, 2}, stroke); },
         4, 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Taken after the preparations, so undoing the case has to return to this image and not to
        // an empty table.
        const Image before = Stored();
        const int32_t steps = m_cmds->GetUndoCount();
        m_spy.changes.clear();
        ASSERT_EQ(c.run(*m_commands), 0);
        // Compares the whole list, so a missing change, a second one or one of another kind fails
        // alike.
        EXPECT_EQ(m_spy.changes, std::vector<uint32_t>{c.change});
        // However many inner commands an edit needs, the host must show one step for it.
        EXPECT_EQ(m_cmds->GetUndoCount(), steps + 1);
        EXPECT_EQ(UndoName(), c.name);
        EXPECT_EQ(m_grid->GetRowCount(), c.rows);
        EXPECT_EQ(m_grid->GetColumnCount(), c.columns);
        const Image after = Stored();
        // Guards the undo check below: if the edit stored nothing, a matching image after undo
        // would mean little.
        EXPECT_NE(after, before);

        ASSERT_EQ(m_cmds->Undo(), 0);
        EXPECT_EQ(m_grid->GetRowCount(), 4);
        EXPECT_EQ(m_grid->GetColumnCount(), 4);
        EXPECT_TRUE(Stored() == before) << "the undo puts back every stored byte, once";
        // The redo has to reproduce the image of the first run, not just the row count.
        ASSERT_EQ(m_cmds->Redo(), 0);
        EXPECT_EQ(m_grid->GetRowCount(), c.rows);
        EXPECT_TRUE(Stored() == after);
        // Undone a second time, which shows that a redone step can still be taken back and leaves
        // the table ready for the next case.
        ASSERT_EQ(m_cmds->Undo(), 0);
        EXPECT_TRUE(Stored() == before);
    }
}

TEST_F(TableCommandsTest, ClearIsNamedThroughTheStringTable)
{
    // An area with content is what Clear needs; refused here, but the name
    // of a command comes from its key all the same.
    InterfacePtr<ICommand> clear(CmdUtils::CreateCommand(kClearCellsCmdBoss));
    ASSERT_TRUE(clear);
    ZelString name;
    clear->GetName(&name);
    EXPECT_EQ(name.GetPlatformString(), "Clear");
}

TEST_F(TableCommandsTest, RefusedEditsReturnOneAndChangeNothing)
{
    // Leaves column 2 only 5.9 wide, so no split of cell 0,2 could give either part the 6 pt
    // minimum.
    ASSERT_EQ(m_commands->ResizeColumns({2, 1}, 5.9), 0);
    // Each case fails for a different reason. The area {1, 1, 2, 2} ends before row 2 and column
    // 2, so it holds just one cell and there is nothing to merge; the clear covers the whole 4 by
    // 4 table, to which no content store was added.
    const struct {
        const char* why;
        std::function<int32_t(ITableCommands&)> run;
    } cases[] = {
        {"a merge of one cell", [](ITableCommands& c) { return c.MergeCells({1, 1, 2, 2}); }},
        {"a split below the 6 pt minimum", [](ITableCommands& c) { return c.SplitCell({0, 2}, 0); }},
        {"a clear of cells without content", [](ITableCommands& c) { return c.ClearCells({0, 0, 4, 4}); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        const Image before = Stored();
        const int32_t steps = m_cmds->GetUndoCount();
        m_spy.changes.clear();
        EXPECT_EQ(c.run(*m_commands), 1);
        // A refusal shows twice, in the return value and in the global error code.
        EXPECT_EQ(ErrorUtils::ZelGetGlobalErrorCode(), 1);
        // Reset before the next case, which could otherwise pass this check on the code left by
        // the one before.
        ErrorUtils::ZelSetGlobalErrorCode(0);
        // A refusal must leave no trace: no change told, no step for the user to undo and the same
        // stored bytes.
        EXPECT_TRUE(m_spy.changes.empty());
        EXPECT_EQ(m_cmds->GetUndoCount(), steps);
        EXPECT_TRUE(Stored() == before);
    }
}

TEST_F(TableCommandsTest, SwapStrokeAndFillIsTwoCommandsPerAnchorInOneStep)
{
    // Joins cells 0,0 and 0,1, so the area swapped below covers four grid positions but only three
    // cells.
    ASSERT_EQ(m_commands->MergeCells({0, 0, 1, 2}), 0);
    const AttributeBossList fill = Fill(UID(9));
    ASSERT_EQ(m_commands->ApplyCellAttributes({0, 0, 1, 2}, &fill), 0);
    // Taken after the merge and the fill, because the undo should take back the swap alone.
    const Image before = Stored();
    const int32_t steps = m_cmds->GetUndoCount();
    m_spy.changes.clear();
    ASSERT_EQ(m_commands->SwapStrokeAndFill({0, 0, 2, 2}), 0); // anchors (0,0), (1,0), (1,1)
    // Counts changes by kind, since the order in which the cells are handled is not what is
    // tested.
    std::map<uint32_t, int> told;
    for (uint32_t change : m_spy.changes)
        ++told[change];
    // Three anchors give three stroke changes and three attribute changes, the same IDs as for
    // Modify Cell Stroke and Apply Cell Attributes, plus one change for the swap itself: 7 in all.
    EXPECT_EQ(told, (std::map<uint32_t, int>{{0xb622, 3}, {0xb644, 3}, {0xb6cf, 1}}));
    EXPECT_EQ(m_cmds->GetUndoCount(), steps + 1);
    EXPECT_EQ(UndoName(), "Swap Stroke and Fill");
    InterfacePtr<ITableCellStore> store(m_table, ITableCellStore::kDefaultIID);
    UID color;
    // Asks at 0,1, which the merged cell covers but which is not its anchor, so the answer also
    // shows that the lookup finds the merged cell.
    store->GetStrokeColor(color, {0, 1}, 0, nullptr, nullptr);
    EXPECT_EQ(color, UID(9)) << "the merged cell's fill became its stroke";
    ASSERT_EQ(m_cmds->Undo(), 0);
    EXPECT_TRUE(Stored() == before);
    // Read again because the variable still holds the colour from before the undo.
    store->GetStrokeColor(color, {0, 1}, 0, nullptr, nullptr);
    EXPECT_NE(color, UID(9));
}

TEST_F(TableCommandsTest, TheHostsUndoAndRedoReplayTheNoticesToTargetObservers)
{
    // Created through the host by class ID, so its interfaces are those given in
    // RegisterNoticeObserver.
    InterfacePtr<ITableTargetObserver> observer(CreateObjectTyped<ITableTargetObserver>(kNoticeObserverBoss));
    InterfacePtr<ITableObservers> observers(m_table, ITableObservers::kDefaultIID);
    ASSERT_TRUE(observer && observers);
    observers->AddObserver(observer);
    // The undone column holds the opposite notice for the same lines or area. Inserting {1, 2}
    // with side 1 puts two rows after row 1, so the notice says 2+2 and the undo reports 2+2
    // deleted.
    const struct {
        const char* name;
        std::function<int32_t(ITableCommands&)> run;
        std::vector<std::string> done, undone;
    } cases[] = {
        {"Insert Rows", [](ITableCommands& c) { return c.InsertRows({1, 2}, 1, 0.0); }, {"RowsInserted 2+2"},
         {"RowsDeleted 2+2"}},
        {"Delete Columns", [](ITableCommands& c) { return c.DeleteColumns({0, 1}); }, {"ColumnsDeleted 0+1"},
         {"ColumnsInserted 0+1"}},
        {"Merge Cells", [](ITableCommands& c) { return c.MergeCells({1, 1, 2, 3}); }, {"CellsMerged 1,1,2,3"},
         {"CellUnmerged 1,1,2,3"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        g_notices.clear();
        ASSERT_EQ(c.run(*m_commands), 0);
        EXPECT_EQ(g_notices, c.done);
        // Cleared between phases, so each list holds only the notices of the edit, the undo or the
        // redo just made.
        g_notices.clear();
        ASSERT_EQ(m_cmds->Undo(), 0);
        EXPECT_EQ(g_notices, c.undone);
        g_notices.clear();
        ASSERT_EQ(m_cmds->Redo(), 0);
        EXPECT_EQ(g_notices, c.done);
        // Returns the table to 4 by 4 for the next case; the notices this causes are cleared when
        // that case begins.
        ASSERT_EQ(m_cmds->Undo(), 0);
    }
    // The local pointer to the observer ends with the test while the table lives on in the
    // fixture, so the table's list has to let go of it first.
    observers->RemoveObserver(observer);
}

TEST_F(TableCommandsTest, UndoingApplyTableAttributesLeavesTheTableListAsBefore)
{
    InterfacePtr<ITableCellStore> store(m_table, ITableCellStore::kDefaultIID);
    // The holder of the table's own attributes is kept for the whole test and read after each
    // step, so the edits, the undo and the redo must all show through it.
    InterfacePtr<ITableAttrList> own(store->QueryTableAttributeHolder());
    ASSERT_TRUE(own);
    AttributeBossList first;
    ApplyNewTableAttr<ITableAttrReal>(first, kCellLeftInsetAttrBoss, ZelReal(4));
    ApplyNewTableAttr<ITableAttrUID>(first, kCellFillColorAttrBoss, UID(7));
    // Fills the list before the edit under test, so the undo has earlier values to restore and not
    // just an empty list.
    ASSERT_EQ(m_commands->ApplyTableAttributes(&first), 0);
    // A copy, because the holder's list changes with the next command and a reference would then
    // compare the list with itself.
    const AttributeBossList before = *own->GetList();
    const Image stored = Stored();

    // The second list overrides one class and adds another.
    AttributeBossList second;
    ApplyNewTableAttr<ITableAttrReal>(second, kCellLeftInsetAttrBoss, ZelReal(8));
    ApplyNewTableAttr<ITableAttrReal>(second, kCellTopInsetAttrBoss, ZelReal(2));
    ASSERT_EQ(m_commands->ApplyTableAttributes(&second), 0);
    EXPECT_EQ(UndoName(), "Apply Table Attributes");
    EXPECT_FALSE(own->GetList()->IsEqual(before));
    ASSERT_EQ(m_cmds->Undo(), 0);
    // The undo has two jobs: the left inset goes from 8 back to 4, and the top inset, which was
    // not there before, disappears. The fill colour was never touched.
    EXPECT_TRUE(own->GetList()->IsEqual(before));
    // The count is checked as well, so an attribute left over from the second list would show.
    EXPECT_EQ(own->GetList()->CountBosses(), before.CountBosses());
    EXPECT_TRUE(Stored() == stored);
    // After the redo the added class is looked up by its ID; finding it with the value 2 shows
    // that the second list was applied again.
    ASSERT_EQ(m_cmds->Redo(), 0);
    InterfacePtr<ITableAttrReal> top(
        static_cast<ITableAttrReal*>(own->QueryByClassID(kCellTopInsetAttrBoss, ITableAttrReal::kDefaultIID)));
    ASSERT_TRUE(top);
    EXPECT_DOUBLE_EQ(double(top->GetValue()), 2);
}

TEST_F(TableCommandsTest, CellTextGoesToTheTablesTextCellStore)
{
    // Run before a store is added, so the lookup in the facade ends without a text interface and
    // gives 1.
    EXPECT_EQ(m_commands->SetCellText({1, 2}, WideString(u"x")), 1) << "no text cell store";
    const UID cells = m_db->NewUID(kRecordingCellTextBoss);
    // The content type tells the table that this store keeps text cells; the next SetCellText
    // finds the store because of it.
    ASSERT_EQ(m_commands->AddCellContentStore(kTextCellStoryThreadBoss, UIDRef(m_db, cells)), 0);
    // Drops whatever adding the store may have logged, so the list below holds the one SetCellText
    // call.
    g_cellText.clear();
    EXPECT_EQ(m_commands->SetCellText({1, 2}, WideString(u"Total")), 7) << "the store's answer";
    EXPECT_EQ(g_cellText, (std::vector<std::string>{"SetCellText 1,2 Total direct 0"}));

    // The cell-area text command gives the area's cells their contents
    // through its item; the host's step takes them away again.
    auto areaText = [&](UID item, const GridArea& area) {
        InterfacePtr<ICommand> cmd(m_cmds->CreateCommand(kCellAreaTextCmdBoss));
        InterfacePtr<ICellAreaCmdData>(cmd, ICellAreaCmdData::kDefaultIID)->SetArea(area);
        cmd->SetItemList(UIDList(m_db, {item}));
        return m_cmds->ProcessCommand(cmd);
    };
    g_cellText.clear();
    ASSERT_EQ(areaText(cells, {1, 0, 3, 4}), 0);
    ASSERT_EQ(m_cmds->Undo(), 0);
    ASSERT_EQ(m_cmds->Redo(), 0);
    // One entry after an edit, an undo and a redo: neither the undo nor the redo called the store
    // again, and the only call came without undo data.
    EXPECT_EQ(g_cellText, (std::vector<std::string>{"CellsAdded 1,0,3,4 kind 0 direction 3 without undo"}));
    // The table object has no cell text interface, so the command refuses it with 1 and sets the
    // global error code, which is cleared next.
    EXPECT_EQ(areaText(m_table.GetUID(), {0, 0, 1, 1}), 1) << "an item without cell text";
    ErrorUtils::ZelSetGlobalErrorCode(0);
}

TEST_F(TableCommandsTest, TheTableAreaUtilityCommandSelectsTheAreaWhileThePointerToolIsInUse)
{
    Utils<ISelectionUtils> selection;
    ASSERT_TRUE(selection);
    InterfacePtr<ITableSelection> tables(static_cast<ITableSelection*>(selection->QueryTableSelectionHelper()));
    ASSERT_TRUE(tables);
    // Target and selection are two interfaces of one helper object: the first tells which table is
    // selected, the second which area.
    InterfacePtr<ITableTarget> target(tables, ITableTarget::kDefaultIID);
    ASSERT_TRUE(target);
    // Checks the values a new command starts with before filling in table and area, so every call
    // also confirms flags 1 and 1 and option 0.
    auto select = [&](const UIDRef& table, const GridArea& area) {
        InterfacePtr<ICommand> cmd(m_cmds->CreateCommand(kTableAreaUtilCmdBoss));
        InterfacePtr<ITableAreaUtilCmdData> data(cmd, ITableAreaUtilCmdData::kDefaultIID);
        EXPECT_EQ(data->GetFirstFlag(), 1);
        EXPECT_EQ(data->GetSecondFlag(), 1);
        EXPECT_EQ(data->GetOption(), 0);
        data->SetTable(table.GetDataBase(), table.GetUID());
        data->SetArea(area);
        return m_cmds->ProcessCommand(cmd);
    };
    // Read before the call, because the fixture's own edit may already stand in the undo history.
    const int32_t steps = m_cmds->GetUndoCount();
    ASSERT_EQ(select(m_table, {1, 1, 3, 2}), 0);
    EXPECT_EQ(target->GetTableRef(), m_table);
    EXPECT_EQ(tables->GetArea(), (GridArea{1, 1, 3, 2}));
    EXPECT_EQ(m_cmds->GetUndoCount(), steps) << "no step of its own";

    // With another tool in use the command still answers 0 but leaves the selection alone, so the
    // result alone does not show whether something was selected.
    host::SetPointerToolInUse(false);
    EXPECT_EQ(select(m_table, {0, 0, 1, 1}), 0);
    // The setting belongs to the host and not to the command, so it is put back before the later
    // selections, which need the pointer tool.
    host::SetPointerToolInUse(true);
    EXPECT_EQ(tables->GetArea(), (GridArea{1, 1, 3, 2})) << "another tool in use: nothing selected";

    // The UID is real but belongs to a cell text object. The command fails with 1, and the earlier
    // selection has to survive the failure.
    EXPECT_EQ(select(UIDRef(m_db, m_db->NewUID(kRecordingCellTextBoss)), {0, 0, 1, 1}), 1) << "no table";
    ErrorUtils::ZelSetGlobalErrorCode(0);
    EXPECT_EQ(tables->GetArea(), (GridArea{1, 1, 3, 2}));

    // A selection goes with its document.
    IDataBase* other = m_host.NewDocument();
    // Moves the selection to a table in a second document, so that closing this one does not
    // disturb the fixture's document.
    ASSERT_EQ(select(m_host.NewTable(other, 2, 2), {0, 0, 2, 2}), 0);
    EXPECT_EQ(target->GetTableRef().GetDataBase(), other);
    InterfacePtr<IDocFileHandler> handler(CreateObjectTyped<IDocFileHandler>(kDocFileHandlerBoss));
    // Closed without user interface, so the test never waits for an answer.
    handler->Close(UIDRef(other, other->GetRootUID()), IDocFileHandler::kSuppressUI, kFalse, kTrue);
    // After the close neither the table reference nor the area may remain, since both would point
    // into a database that is gone.
    EXPECT_FALSE(target->GetTableRef().GetDataBase());
    EXPECT_TRUE(tables->GetArea().IsEmpty());
}

} // namespace
} // namespace gridmere
