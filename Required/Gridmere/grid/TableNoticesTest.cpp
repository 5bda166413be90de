// Who hears of a table's changes: the observer list and its walks (an
// observer leaving while it is told), the layout listener's flags by the
// kind of the attributes, the frame-row listener and the invalidation's
// undo records, against a recording frame list; and the table in its
// story: its place, its story's table list and the steps over its rows.
#include "Platform/Host/Commands/CommandsPart.h"
#include "Platform/Host/Text/StoryPart.h"
#include "Platform/Public/IAttributeStrand.h"
#include "Platform/Public/IOwnedItem.h"
#include "Platform/Public/ISubject.h"
#include "Platform/Public/IServiceRegistry.h"
#include "Platform/Public/IStoryCharService.h"
#include "Platform/Public/IStoryThreads.h"
#include "Platform/Public/ITextAttrValues.h"
#include "Platform/Public/InterfacePtr.h"
#include "Platform/Public/ZelImplementation.h"
#include "Required/Gridmere/GridmereIDs.h"
#include "Required/Gridmere/attributes/ITableAttr.h"
#include "Required/Gridmere/attributes/ITableAttributes.h"
#include "Required/Gridmere/attributes/TableAttrClasses.h"
#include "Required/Gridmere/frame/ITableFrameList.h"
#include "Required/Gridmere/frame/ITableStoryText.h"
#include "Required/Gridmere/grid/IGridmere.h"
#include "Required/Gridmere/grid/ITableLayoutInvalidation.h"
#include "Required/Gridmere/grid/ITableStoryLink.h"
#include "Required/Gridmere/selection/ITableTargetObserver.h"
#include "Required/Gridmere/testing/GridmereTestHost.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace gridmere {
namespace {

using testing::GridmereTestHost;

// The one record shared by the recording parts below: frame list, observers, suites and subject
// spy all append here. Tests compare it whole, so a missing, extra or misplaced notice fails just
// as a wrong one does.
std::vector<std::string> g_log;

// Gives the four bounds joined by commas, as in "1,1,2,2", the form the expected entries are
// written in.
std::string Area(const GridArea& a) { return testing::AreaText(a); }

// A class and an implementation may carry the same number, as 0xfe84 and 0xfe86 do here, because
// the two kinds of ID are separate types.
constexpr ImplementationID kRecordingFramesImpl{0xfe83};
constexpr ClassID kTestObserverBoss{0xfe84};
constexpr ImplementationID kTestObserverImpl{0xfe84};
constexpr ImplementationID kTestSuiteImpl{0xfe85};
constexpr ClassID kTestOwnedItemBoss{0xfe86};
constexpr ImplementationID kTestOwnedItemImpl{0xfe86};

// A frame list that logs what it is asked and keeps one frame per row.
class CRecordingFrames : public CZelImplementation<ITableFrameList> {
public:
    explicit CRecordingFrames(IZelUnknown* boss) : CZelImplementation(boss) {}
    void DamageArea(const GridArea& a) override { g_log.push_back("DamageArea " + Area(a)); }
    // The flag is not logged, so the expected entries say nothing about it.
    void DamageRows(int32_t row, int32_t count, bool16) override
    {
        g_log.push_back("DamageRows " + std::to_string(row) + "+" + std::to_string(count));
    }
    void DamageRow(int32_t row) override { g_log.push_back("DamageRow " + std::to_string(row)); }
    UID GetFrameForRow(int32_t) override { return kInvalidUID; }
    ITableLayout* QueryLayoutForRow(int32_t) override { return nullptr; }
    void ClearFrames() override {}
    void TouchRowCharacter(int32_t) override {}
    // The flag leaves a trace only when set, as a trailing " noText"; an entry without it
    // therefore also states that the flag was off.
    void InsertRows(int32_t row, int32_t count, bool16 noText) override
    {
        g_log.push_back("InsertRows " + std::to_string(row) + "+" + std::to_string(count) + (noText ? " noText" : ""));
    }
    void DeleteRows(int32_t row, int32_t count, bool16 noText) override
    {
        g_log.push_back("DeleteRows " + std::to_string(row) + "+" + std::to_string(count) + (noText ? " noText" : ""));
    }
    void FrameComposed(ITableLayout*) override {}
    // Invents a frame for each row, numbered 100 plus the row: rows 1 and 2 give UIDs 101 and 102.
    // A restored frame can thus be traced back to its row in the log.
    std::unique_ptr<FrameSnapshot> Snapshot(int32_t row, int32_t count) override
    {
        g_log.push_back("Snapshot " + std::to_string(row) + "+" + std::to_string(count));
        auto out = std::make_unique<FrameSnapshot>();
        for (int32_t r = row; r < row + count; ++r)
            out->emplace_back(r, UID(100 + uint32_t(r)));
        return out;
    }
    // Lists the pairs it gets in their order, such as "Restore 1:101 2:102".
    void Restore(const FrameSnapshot& s) override
    {
        std::string line = "Restore";
        for (const auto& [row, uid] : s)
            line += " " + std::to_string(row) + ":" + std::to_string(uid.Get());
        g_log.push_back(line);
    }
};

// An object that remembers an area, with its selection's attribute suite
// and a subject; `leaveOnClear` makes Clear remove it from the table.
class CTestObserver : public CZelImplementation<ITableTargetObserver> {
public:
    explicit CTestObserver(IZelUnknown* boss) : CZelImplementation(boss) {}
    IGridmere* QueryTable() override { return nullptr; }
    UIDRef GetTableRef() override { return m_table; }
    void SetArea(const GridArea& a) override { m_area = a; }
    GridArea GetArea() override { return m_area; }
    // The four row and column notices log and leave m_area alone, so an observer keeps the area
    // its test gave it even after rows are said to have been inserted.
    void RowsInserted(const Range& r) override { Log("RowsInserted", r); }
    void ColumnsInserted(const Range& r) override { Log("ColumnsInserted", r); }
    void RowsDeleted(const Range& r) override { Log("RowsDeleted", r); }
    void ColumnsDeleted(const Range& r) override { Log("ColumnsDeleted", r); }
    // Logs before leaving, so the entry is there even when the observer removes itself in the
    // middle of the table's walk over its list.
    void Clear() override
    {
        g_log.push_back(m_name + " Clear");
        if (m_leaveOnClear)
            Detach();
    }
    // Does nothing if the table has no observer list. m_table is kept, so the observer still knows
    // its table afterwards.
    void Detach() override
    {
        if (InterfacePtr<ITableObservers> observers{m_table, ITableObservers::kDefaultIID})
            observers->RemoveObserver(this);
    }
    // Stores the table first: the lookup of the list uses it here, and Detach uses it again later.
    void Attach(const UIDRef& table) override
    {
        m_table = table;
        if (InterfacePtr<ITableObservers> observers{m_table, ITableObservers::kDefaultIID})
            observers->AddObserver(this);
    }

    // Public because the suite on the same object puts this name in front of its own entries.
    std::string m_name;
    bool m_leaveOnClear = false;

private:
    // A range is a first index and a count, so {1, 2} is logged as "1+2" and means rows 1 and 2.
    void Log(const char* what, const Range& r)
    {
        g_log.push_back(m_name + " " + what + " " + std::to_string(r.first) + "+" + std::to_string(r.second));
    }
    UIDRef m_table;
    GridArea m_area;
};

// The attribute suite that sits on the same object as a CTestObserver. Its notices are logged
// under that observer's name with "suite" added, which shows whether the observer or its suite was
// told, and in which order.
class CTestSuite : public CZelImplementation<ICellAttributeSuite> {
public:
    explicit CTestSuite(IZelUnknown* boss) : CZelImplementation(boss) {}
    int32_t CountValues(ClassID) override { return 0; }
    IZelUnknown* QueryValue(int32_t, ClassID, ZelIID) override { return nullptr; }
    void RowsInserted(const Range&) override { Log("suite RowsInserted"); }
    void ColumnsInserted(const Range&) override { Log("suite ColumnsInserted"); }
    void RowsDeleted(const Range&) override { Log("suite RowsDeleted"); }
    void ColumnsDeleted(const Range&) override { Log("suite ColumnsDeleted"); }
    void CellsMerged(const GridArea& a) override { Log("suite CellsMerged " + Area(a)); }
    void CellUnmerged(const GridArea& a) override { Log("suite CellUnmerged " + Area(a)); }
    void TableChanged() override { Log("suite TableChanged"); }
    void AreaAttributesChanged() override { Log("suite AreaAttributesChanged"); }
    void Invalidate() override {}
    // The remaining queries give neutral answers, since the tests look at notices and not at
    // values.
    bool16 IsValid() override { return kFalse; }
    uint32_t GetStamp() override { return 0; }
    void CopyToAttributeLists(AttributeBossList*, AttributeBossList*) override {}

private:
    void Log(const std::string& what)
    {
        // Asks its own object for the observer and casts it to the test class. The cast holds only
        // because kTestObserverBoss pairs these two implementations; putting the suite on another
        // class would break it.
        InterfacePtr<ITableTargetObserver> o(this, ITableTargetObserver::kDefaultIID);
        g_log.push_back(static_cast<CTestObserver*>(o.get())->m_name + " " + what);
    }
};

// Adds nothing to COwnedItem; it lets the tests register an owned item class of their own, which a
// story can anchor and a table can name as its item.
class CTestOwnedItem : public COwnedItem {
public:
    using COwnedItem::COwnedItem;
};

// Logs the changes told on an observer's subject.
class CSubjectSpy : public CObserver {
public:
    // Has no object behind it, as a test keeps it on the stack. Its interface ID must be the one
    // passed to AttachObserver and DetachObserver.
    explicit CSubjectSpy() : CObserver(nullptr, ZelIID(0xfe87)) {}
    // The last argument is logged only as present or not, so an entry ends in " by list" when the
    // sender passed one.
    void Update(ClassID change, ISubject*, ZelIID protocol, void* changedBy) override
    {
        g_log.push_back("subject " + std::to_string(change.Get()) + " " + std::to_string(protocol.Get()) +
                        (changedBy ? " by list" : ""));
    }
};

// Runs while the host is set up, and returns the text of both Class calls joined so that neither
// result is lost.
std::string RegisterTestParts(host::HostRegistrar& r)
{
    r.Implementation<CRecordingFrames>(kRecordingFramesImpl);
    r.Implementation<CTestObserver>(kTestObserverImpl);
    r.Implementation<CTestSuite>(kTestSuiteImpl);
    r.Implementation<CTestOwnedItem>(kTestOwnedItemImpl);
    // Puts the recording frame list on the table model class itself, so tables made by the host in
    // these tests report to the log without further setup.
    r.AddIn(kTableModelBoss, {{ITableFrameList::kDefaultIID.Get(), kRecordingFramesImpl.Get()}});
    // Observer, suite and subject share one object: the suite finds its name through the observer,
    // and the subject gives the spy something to attach to.
    return r.Class(kTestObserverBoss, kInvalidClass,
                   {{ITableTargetObserver::kDefaultIID.Get(), kTestObserverImpl.Get()},
                    {ICellAttributeSuite::kDefaultIID.Get(), kTestSuiteImpl.Get()},
                    {ISubject::kDefaultIID.Get(), host::kSubjectImpl.Get()}}) +
           r.Class(kTestOwnedItemBoss, kInvalidClass, {{IOwnedItem::kDefaultIID.Get(), kTestOwnedItemImpl.Get()}});
}

class TableNoticesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_host.Ready()) << m_host.Error();
        m_db = m_host.NewDocument();
        ASSERT_TRUE(m_db);
        // The log is global and outlives a test, so entries left by the previous one are dropped
        // here.
        g_log.clear();
    }
    // A new observer of the table with an area and a name.
    InterfacePtr<ITableTargetObserver> Observer(const UIDRef& table, const std::string& name, const GridArea& area)
    {
        InterfacePtr<ITableTargetObserver> o(CreateObjectTyped<ITableTargetObserver>(kTestObserverBoss));
        // Named before it is attached, so whatever it logs from then on carries its name.
        static_cast<CTestObserver*>(o.get())->m_name = name;
        o->SetArea(area);
        o->Attach(table);
        return o;
    }
    // The ID can be given because a table has more than one listener of the same type:
    // Of<ITableGridListener>(table) finds the frame-row listener, and with
    // IID_ITABLELAYOUTLISTENER it finds the layout listener.
    template <class I>
    static InterfacePtr<I> Of(const UIDRef& table, ZelIID iid = I::kDefaultIID)
    {
        return InterfacePtr<I>(table, iid);
    }
    // Hands over the log and leaves it empty, so each comparison covers just what happened since
    // the last call.
    static std::vector<std::string> TakeLog() { return std::exchange(g_log, {}); }

    // The registration function goes in at construction, before SetUp makes a document, so the
    // test classes exist by the time a table is created.
    GridmereTestHost m_host{{&RegisterTestParts}};
    IDataBase* m_db = nullptr;
};

TEST_F(TableNoticesTest, ObserversHearGridEditsInOrderAndTheirSuitesTheRest)
{
    const UIDRef table = m_host.NewTable(m_db, 6, 4);
    auto a = Observer(table, "a", {0, 0, 2, 4});
    auto b = Observer(table, "b", {3, 0, 6, 1});
    auto observers = Of<ITableObservers>(table);
    // A second entry for `a` would double its lines below. Removing null next must leave the list
    // as it is.
    observers->AddObserver(a);
    observers->RemoveObserver(nullptr);
    TakeLog();

    // Each observer is told and then its own suite, before the next observer has its turn. A merge
    // goes to the suites alone.
    observers->RowsInserted({1, 2});
    observers->CellsMerged({0, 0, 2, 2});
    EXPECT_EQ(TakeLog(), (std::vector<std::string>{"a RowsInserted 1+2", "a suite RowsInserted", "b RowsInserted 1+2",
                                                   "b suite RowsInserted", "a suite CellsMerged 0,0,2,2",
                                                   "b suite CellsMerged 0,0,2,2"}))
        << "one entry for an observer added twice";

    // Attribute notices reach the suites of the areas they meet, strictly.
    observers->RowAttributesChanged({2, 2});
    // The notice covers rows 2 and 3. Area `a` ends before row 2 and merely touches it, while `b`
    // starts at row 3 and shares that row.
    EXPECT_EQ(TakeLog(), (std::vector<std::string>{"b suite AreaAttributesChanged"}));
    observers->ColumnAttributesChanged({1, 3});
    // Columns 1 to 3 lie inside `a`; `b` ends before column 1, so it touches the range without
    // meeting it.
    EXPECT_EQ(TakeLog(), (std::vector<std::string>{"a suite AreaAttributesChanged"}));
    observers->CellAttributesChanged({2, 0, 3, 4});
    // Row 2 falls in the gap between the two areas, which cover rows 0-1 and 3-5.
    EXPECT_TRUE(TakeLog().empty());

    a->Detach();
    b->Detach();
    observers->ColumnsDeleted({0, 1});
    EXPECT_TRUE(TakeLog().empty());
}

TEST_F(TableNoticesTest, AnObserverLeavingWhileTheTableGoesSkipsNoOneAndNoOneTwice)
{
    const UIDRef table = m_host.NewTable(m_db, 2, 2);
    auto a = Observer(table, "a", {0, 0, 1, 1});
    auto b = Observer(table, "b", {0, 0, 1, 1});
    auto c = Observer(table, "c", {0, 0, 1, 1});
    // All three leave during the walk, which is the hard case: a forward walk by index would miss
    // `b` once `a` had gone and the others had moved up.
    for (auto* o : {a.get(), b.get(), c.get()})
        static_cast<CTestObserver*>(o)->m_leaveOnClear = true;
    CSubjectSpy spy;
    InterfacePtr<ISubject> subject(b, ISubject::kDefaultIID);
    // Only `b` has a listener on its subject, so one subject entry is expected, and its place in
    // the log shows when subjects are told.
    subject->AttachObserver(&spy, IID_ITABLEOBSERVERS, ZelIID(0xfe87));
    TakeLog();

    Of<ITableObservers>(table)->TableGoingAway();
    // The walk runs from the last observer to the first, so one that leaves does not shift those
    // still waiting. The subject hears of it before its observer's Clear, and the suite is still
    // told after Clear has taken the observer off the list.
    EXPECT_EQ(TakeLog(), (std::vector<std::string>{"c Clear", "c suite TableChanged",
                                                   "subject " + std::to_string(kTableGoingAwayChange.Get()) + " " +
                                                       std::to_string(IID_ITABLEOBSERVERS.Get()) + " by list",
                                                   "b Clear", "b suite TableChanged", "a Clear",
                                                   "a suite TableChanged"}));
    // The spy lives on the stack and has to be off the subject before it goes out of scope.
    subject->DetachObserver(&spy, IID_ITABLEOBSERVERS, ZelIID(0xfe87));
    Of<ITableObservers>(table)->RowsInserted({0, 1});
    EXPECT_TRUE(TakeLog().empty()) << "every one left";
}

TEST_F(TableNoticesTest, TheLayoutListenerDamagesByTheKindOfTheChange)
{
    const UIDRef table = m_host.NewTable(m_db, 5, 3);
    // Drops whatever making the table logged, so the first case starts from an empty log.
    TakeLog();
    auto layout = Of<ITableGridListener>(table, IID_ITABLELAYOUTLISTENER);
    AttributeBossList fill, height, both;
    ApplyNewTableAttr<ITableAttrUID>(fill, kCellFillColorAttrBoss, UID(7));
    ApplyNewTableAttr<ITableAttrReal>(height, kRowHeightAttrBoss, 20.0);
    // Starts as a copy of the fill and then gains the height. The fill list must not change with
    // it, or the drawing-only case would report layout too.
    both = fill;
    ApplyNewTableAttr<ITableAttrReal>(both, kRowHeightAttrBoss, 20.0);
    // In this 5 x 3 table, rows {1, 2} become the area 1,0,3,3, full width with an exclusive end,
    // and the layout entry 1+2. Column {2, 1} becomes 0,2,5,3, but its layout entry is 0+5 because
    // a column passes through all five rows.
    struct Case {
        const char* name;
        std::function<void(UndoerRequest&)> notice;
        std::vector<std::string> log;
    } cases[] = {
        {"a fill: drawing only", [&](UndoerRequest& u) { layout->CellAttributesChanged({1, 1, 2, 2}, &fill, u); },
         {"DamageArea 1,1,2,2"}},
        {"a row height: layout and drawing",
         [&](UndoerRequest& u) { layout->RowAttributesChanged({1, 2}, &height, u); },
         {"DamageArea 1,0,3,3", "DamageRows 1+2"}},
        {"fill and height", [&](UndoerRequest& u) { layout->ColumnAttributesChanged({2, 1}, &both, u); },
         {"DamageArea 0,2,5,3", "DamageRows 0+5"}},
        {"no list: everything", [&](UndoerRequest& u) { layout->CellAttributesChanged({0, 0, 1, 1}, nullptr, u); },
         {"DamageArea 0,0,1,1", "DamageRows 0+1"}},
        {"columns: every row", [&](UndoerRequest& u) { layout->ColumnsInserted({1, 1}, u); }, {"DamageRows 0+5"}},
        {"a merge", [&](UndoerRequest& u) { layout->CellsMerged({0, 0, 2, 2}, u); },
         {"DamageArea 0,0,2,2", "DamageRows 0+2"}},
        {"rows: nothing here", [&](UndoerRequest& u) { layout->RowsInserted({0, 1}, u); }, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SingleUndoerRequest undo;
        c.notice(undo);
        EXPECT_EQ(TakeLog(), c.log);
        std::unique_ptr<Undoer> record = undo.OrphanUndoer();
        // Damage has no opposite, so undo repeats the same entries in the same order instead of
        // reversing them.
        record->Undo();
        EXPECT_EQ(TakeLog(), c.log) << "undo damages the same";
        record->Redo();
        EXPECT_EQ(TakeLog(), c.log) << "and so does redo";
    }

    const UIDRef empty = m_host.NewTable(m_db, 0, 3);
    TakeLog();
    SingleUndoerRequest none;
    // With columns inserted but no rows there is nothing to lay out; the listener must stay silent
    // rather than damage a range of zero rows.
    Of<ITableGridListener>(empty, IID_ITABLELAYOUTLISTENER)->ColumnsInserted({0, 2}, none);
    EXPECT_TRUE(TakeLog().empty()) << "a table without rows";
    EXPECT_EQ(none.Count(), 0u) << "and no record";
}

TEST_F(TableNoticesTest, TheFrameRowListenerKeepsFrameRowsWithUndo)
{
    const UIDRef table = m_host.NewTable(m_db, 4, 2);
    TakeLog();
    // With the default ID this is the listener that keeps the frame rows, not the layout listener
    // of the test before.
    auto frames = Of<ITableGridListener>(table);
    SingleUndoerRequest undo;
    frames->RowsInserted({1, 2}, undo);
    frames->RowsDeleted({0, 1}, undo);
    // Logs nothing, as a column change leaves the number of frame rows as it was.
    frames->ColumnsInserted({0, 1}, undo);
    EXPECT_EQ(TakeLog(), (std::vector<std::string>{"InsertRows 1+2", "DeleteRows 0+1"}));
    std::unique_ptr<Undoer> record = undo.OrphanUndoer();
    // Undo goes backwards and turns each edit round: the deleted row 0 comes back first, then rows
    // 1 and 2 go. The order matters because the row numbers of the first edit are right only once
    // the second has been taken back.
    record->Undo();
    EXPECT_EQ(TakeLog(), (std::vector<std::string>{"InsertRows 0+1", "DeleteRows 1+2"}));
    record->Redo();
    EXPECT_EQ(TakeLog(), (std::vector<std::string>{"InsertRows 1+2", "DeleteRows 0+1"}));

    auto invalidation = Of<ITableLayoutInvalidation>(table);
    SingleUndoerRequest nothing;
    invalidation->Invalidate({0, 0, 1, 1}, {}, nothing);
    EXPECT_EQ(nothing.Count(), 0u) << "no flag, no damage and no record";
    // Takes an address but reports just its row, and has no request to record in.
    invalidation->InvalidateRow({2, 0});
    EXPECT_EQ(TakeLog(), (std::vector<std::string>{"DamageRow 2"})) << "a row whose cells' text changed";
    // The same call as before must now do nothing, so the check on the story text is made on each
    // call and not once.
    Of<ITableStoryText>(table)->SetTextPresent(kFalse);
    invalidation->InvalidateRow({2, 0});
    EXPECT_TRUE(TakeLog().empty()) << "a table whose text is not in its story";
}

TEST_F(TableNoticesTest, AStrokeThatWidensTheOuterColumnEdgeTheTableIsAlignedByLaysOutEveryRow)
{
    // The anchor paragraph's alignment: the story's defaults (left) or the
    // paragraph's own.
    struct Case {
        const char* what;
        bool inStory;
        // The cases use 0 for left, 1 for centred, 2 for right and 3 for justified, which behaves
        // like left. A side counts when a wider stroke there can shift the table: the side it is
        // aligned by, or both when it is centred or in no story.
        int32_t alignment; // -1: the defaults
        bool left, right;  // an outer edge's stroke lays out every row
    } cases[] = {
        {"in no story", false, -1, true, true},
        {"set left by the defaults", true, -1, true, false},
        {"set left", true, 0, true, false},
        {"centred", true, 1, true, true},
        {"set right", true, 2, false, true},
        {"justified", true, 3, true, false},
    };
    // Shared by all cases; the lambda below sets its edges anew for each call.
    CellStrokeInfo stroke;
    stroke.valueMask = CellStrokeInfo::kWeight;
    // Has to be wider than the stroke a new table's edges start with, or nothing would widen and
    // no case could lay out every row.
    stroke.weight = 9.0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new table for each case, since edges widened by an earlier one would not widen again.
        const UIDRef table = m_host.NewTable(m_db, 4, 3);
        if (c.inStory) {
            const UID story = host::NewStory(m_db);
            InterfacePtr<ITextModel> model(m_db, story, ITextModel::kDefaultIID);
            model->Insert(0, WideString(u"abc\rdef")); // the table in the second paragraph
            InterfacePtr<IOwnedItemStrand> anchors(static_cast<IOwnedItemStrand*>(
                model->QueryStrand(kOwnedItemStrandBoss, IOwnedItemStrand::kDefaultIID)));
            const UID frame = m_db->NewUID(kTestOwnedItemBoss);
            // The text "abc\rdef" has its paragraph mark at index 3, so index 5 lies in the second
            // paragraph, which starts at 4.
            ASSERT_TRUE(anchors->AnchorItem(5, frame));
            // Attaching to the story alone would not give the table a place; its position comes
            // from the item anchored there.
            Of<ITableStoryLink>(table)->SetOwnedItem(frame);
            Of<ITableStoryLink>(table)->Attach(story);
            // A value of -1 sets nothing on the paragraph, so the story's defaults decide.
            if (c.alignment >= 0) {
                AttributeBossList list;
                InterfacePtr<IZelUnknown> a(CreateObject(kTextAttrAlignBodyBoss, IID_IZELUNKNOWN));
                InterfacePtr<ITextAttrInt32>(a, kTextAttrAlignmentIID)->Set(c.alignment);
                list.ApplyAttribute(a);
                InterfacePtr<IAttributeStrand> paragraphs(static_cast<IAttributeStrand*>(
                    model->QueryStrand(kParagraphStrandBoss, IAttributeStrand::kDefaultIID)));
                // Starts at index 4, the first character of the paragraph holding the anchor; the
                // first paragraph keeps the defaults.
                ASSERT_TRUE(paragraphs->ApplyOverrides(4, 4, list));
            }
        }
        InterfacePtr<ITableAttributes> attributes(table, ITableAttributes::kDefaultIID);
        // Strokes one edge and tells whether all four rows were laid out. The areas used are one
        // row high, so an entry for their own row would read "1+1" or "2+1"; "0+4" can only mean
        // the whole table.
        auto laysOutAll = [&](const GridArea& area, uint32_t edge) {
            stroke.edges = edge;
            TakeLog();
            SingleUndoerRequest undo;
            attributes->ApplyCellStrokes(area, stroke, &undo);
            const std::vector<std::string> log = TakeLog();
            return std::find(log.begin(), log.end(), "DamageRows 0+4") != log.end();
        };
        // Column 1 is the middle one of three, so its left edge is not an outer edge, whatever the
        // alignment.
        EXPECT_FALSE(laysOutAll({2, 1, 3, 2}, CellStrokeInfo::kLeftEdge)) << "an inner column is not watched";
        EXPECT_EQ(laysOutAll({1, 0, 2, 1}, CellStrokeInfo::kLeftEdge), c.left) << "the left edge widened";
        EXPECT_EQ(laysOutAll({1, 2, 2, 3}, CellStrokeInfo::kRightEdge), c.right) << "the right edge widened";
    }
}

TEST_F(TableNoticesTest, ATableInItsStoryIsListedThereAndSteppedOver)
{
    const UID story = host::NewStory(m_db);
    InterfacePtr<ITextModel> model(m_db, story, ITextModel::kDefaultIID);
    model->Insert(0, WideString(u"0123456789abc"));
    const UIDRef table = m_host.NewTable(m_db, 3, 2);
    auto link = Of<ITableStoryLink>(table);
    // Until the table is attached it has no index, no text and a range of -1, yet its length is
    // already known: one character for each of its three rows.
    EXPECT_EQ(link->GetTextIndex(), -1);
    EXPECT_FALSE(link->QueryTextAtIndex());
    EXPECT_EQ(link->GetTextLength(Of<IGridmere>(table)->GetTotalArea()), 3);
    EXPECT_EQ(link->GetTextRange(), (RangeData{-1, -1, 0})) << "no story";

    const UID frame = m_db->NewUID(kTestOwnedItemBoss);
    InterfacePtr<IOwnedItemStrand> anchors(
        static_cast<IOwnedItemStrand*>(model->QueryStrand(kOwnedItemStrandBoss, IOwnedItemStrand::kDefaultIID)));
    // The inserted text fills indexes 0 to 12, so the anchor goes inside it with text on both
    // sides.
    ASSERT_TRUE(anchors->AnchorItem(10, frame));
    link->SetOwnedItem(frame);
    link->Attach(story);
    EXPECT_EQ(link->GetStoryRef(), UIDRef(m_db, story));
    EXPECT_EQ(link->GetTextIndex(), 10);
    InterfacePtr<ITextStoryThread> at(static_cast<ITextStoryThread*>(link->QueryTextAtIndex()));
    ASSERT_TRUE(at);
    // The thread found at the anchor is the story's own, as its dictionary is the story itself and
    // not the table.
    EXPECT_EQ(at->GetDictUID(), story);
    // An empty range at 14, one past the 13 characters inserted, so cell text would follow the
    // story's text rather than sit at the anchor.
    EXPECT_EQ(link->GetTextRange(), (RangeData{14, 14, 0})) << "where the cells' text would go";

    InterfacePtr<ITableTextRanges> ranges(m_db, story, ITableTextRanges::kDefaultIID);
    // Stops the test here if the list is empty, since the next lines read entry 0.
    ASSERT_EQ(ranges->GetTableCount(), 1);
    EXPECT_EQ(ranges->GetTableUID(0), table.GetUID());
    EXPECT_TRUE(InterfacePtr<IGridmere>(ranges->QueryTable(0)));
    InterfacePtr<IStoryTableThreads> threads(m_db, story, IStoryTableThreads::kDefaultIID);
    // The story knows the table's thread by the table's own UID.
    EXPECT_EQ(threads->GetTableThread(table.GetUID()), table.GetUID());
    struct Case {
        // The three rows hold indexes 10, 11 and 12. From the first, a step of 2 leads to the
        // last, and from the last, -2 leads back; the middle one and the indexes on either side, 9
        // and 13, give 0.
        int32_t index, skip;
    } skips[] = {{10, 2}, {11, 0}, {12, -2}, {9, 0}, {13, 0}};
    for (const Case& c : skips) {
        SCOPED_TRACE(c.index);
        EXPECT_EQ(ranges->GetTableSkip(c.index), c.skip);
    }
    std::vector<RangeData> collected;
    ranges->CollectTableRanges(3, &collected);
    // Starts at the anchor and ends at 13, exclusive: one character for each of the three rows.
    EXPECT_EQ(collected, (std::vector<RangeData>{{10, 13, 0}}));

    // Attached again, then detached: the list and the threads keep what
    // they had, the owned item stays.
    link->Detach();
    EXPECT_EQ(ranges->GetTableCount(), 0);
    EXPECT_EQ(threads->CountTables(), 0);
    EXPECT_EQ(link->GetStoryRef().GetUID(), kInvalidUID);
    // Detaching cuts the tie to the story but not to the item, so the link still names what it was
    // anchored by.
    EXPECT_EQ(link->GetOwnedItem(), frame);
    EXPECT_EQ(ranges->GetTableSkip(10), 0);
    // The table has already left the list, so removing it again must change nothing.
    ranges->RemoveTable(table.GetUID());
    EXPECT_EQ(ranges->GetTableCount(), 0);
}

TEST_F(TableNoticesTest, TheStoryCharacterServiceNamesTheAnchorAndRowCharactersForItsRequests)
{
    InterfacePtr<IK2ServiceRegistry> registry(m_host.Host().HostObject(), IK2ServiceRegistry::kDefaultIID);
    InterfacePtr<IK2ServiceProvider> provider(
        registry->QueryServiceProviderByClassID(kStoryCharService, kTableCharServiceBoss));
    // Fatal, because both the next query and the calls in the loop go through this provider.
    ASSERT_TRUE(provider);
    InterfacePtr<IStoryCharService> chars(provider, IStoryCharService::kDefaultIID);
    ASSERT_TRUE(chars);
    using Pairs = std::vector<std::pair<int16_t, int16_t>>;
    // Passed by address, as the service takes a pointer and accepts null; a null value is reported
    // as 0 in the pairs.
    const int16_t three = 3;
    // Both larger IDs add the same two pairs, 0x16 and then 0x17, each with the value. IDs are
    // answered one by one without merging, so asking for both gives four pairs, and 0x5 adds none.
    const struct {
        std::vector<int32_t> ids;
        const int16_t* value;
        Pairs expected;
    } cases[] = {
        {{0x11601, 0x5}, &three, {{0x16, 3}, {0x17, 3}}},
        {{0x13501}, nullptr, {{0x16, 0}, {0x17, 0}}},
        {{0x13501, 0x11601}, &three, {{0x16, 3}, {0x17, 3}, {0x16, 3}, {0x17, 3}}},
        {{0x5}, &three, {}},
    };
    for (const auto& c : cases) {
        // Starts with a pair that no case expects, so a match proves GetChars replaces the
        // contents instead of adding to them, even when the result is empty.
        Pairs out{{1, 1}};
        chars->GetChars(out, c.ids, c.value);
        EXPECT_EQ(out, c.expected);
    }
}

} // namespace
} // namespace gridmere
