// The table selection over a table of the loaded plug-in: the areas that
// selecting, extending and growing give with merged cells about, the
// observer that moves the area with grid edits, the keyboard steps and
// what they remember, and the host's selection utilities answering it.
#include "Platform/Public/IDocument.h"
#include "Platform/Public/ISelection.h"
#include "Platform/Public/ISelectionUtils.h"
#include "Platform/Public/ISubject.h"
#include "Platform/Public/Utils.h"
#include "Required/Gridmere/attributes/ITableAttributes.h"
#include "Required/Gridmere/grid/CGridmere.h"
#include "Required/Gridmere/selection/ITableSelection.h"
#include "Required/Gridmere/selection/TableMoves.h"
#include "Required/Gridmere/testing/GridmereTestHost.h"

#include <gtest/gtest.h>

namespace gridmere {
namespace {

using testing::AreaText;

// Drives a live table selection over tables made in a test host and compares its area, anchor,
// targeted table and message count after each call. Make builds the table first and then a new
// selection, takes the target, navigation and subject interfaces from that same selection, and
// attaches the spy to the subject. Areas are half-open, so {3, 1, 4, 2} is the single cell at row
// 3, column 1. Some tests give each case a table of its own, while others run their steps in order
// on one selection, where each step starts from what the last one left.
class MessageSpy : public CObserver {
public:
    // The id is the one that attaching in Make and detaching in TearDown pass along with the
    // protocol, so the three have to agree.
    MessageSpy() : CObserver(nullptr, ZelIID(0xfe87)) {}
    // Selection changes (type 0); a suite's changed answers are type 1.
    void Update(ClassID, ISubject*, ZelIID protocol, void* changedBy) override
    {
        // The protocol is tested before the cast, because changedBy is read as a SelectionMessage
        // only under that protocol.
        if (protocol == IID_ISELECTIONMESSAGEPROTOCOL && changedBy &&
            static_cast<const SelectionMessage*>(changedBy)->type == 0)
            ++messages;
    }
    // A running total: tests set it to 0 once their starting selection is made, so that only the
    // later edits are counted.
    int messages = 0;
};

// A merged cell by its top left address and its size in rows and columns: {{3, 0}, {3, 3}} covers
// rows 3 to 5 and columns 0 to 2.
struct Span {
    GridAddress at;
    GridSpan span;
};

class TableSelectionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A failed assertion returns from SetUp here, so no document is asked of a host that is
        // not ready.
        ASSERT_TRUE(m_host.Ready()) << m_host.Error();
        m_db = m_host.NewDocument();
    }
    void TearDown() override
    {
        // The subject is still null when SetUp failed or a test ended before Make reached it, and
        // TearDown runs even then.
        if (m_subject)
            m_subject->DetachObserver(&m_spy, IID_ISELECTIONMESSAGEPROTOCOL, ZelIID(0xfe87));
    }
    // A table of the size with the merged cells, and a new table selection.
    void Make(int32_t rows, int32_t columns, std::initializer_list<Span> merged = {})
    {
        m_table = m_host.NewTable(m_db, rows, columns);
        // The cells are merged before the selection exists, so the spy sees nothing of it.
        for (const Span& m : merged)
            GridAccess(m_table)->SetSpan(m.at, m.span);
        m_model = InterfacePtr<IGridmere>(m_table, IGridmere::kDefaultIID);
        m_selection = InterfacePtr<ITableSelection>(CreateObjectTyped<ITableSelection>(kTableSelectionBoss));
        ASSERT_TRUE(m_model && m_selection);
        // These are further interfaces of the one selection object, so what Select changes is what
        // the target and the navigation answer for.
        m_target = InterfacePtr<ITableTarget>(m_selection, ITableTarget::kDefaultIID);
        m_navigation = InterfacePtr<ITableNavigationSuite>(m_selection, ITableNavigationSuite::kDefaultIID);
        m_subject = InterfacePtr<ISubject>(m_selection, ISubject::kDefaultIID);
        ASSERT_TRUE(m_target && m_navigation && m_subject);
        m_subject->AttachObserver(&m_spy, IID_ISELECTIONMESSAGEPROTOCOL, ZelIID(0xfe87));
    }

    testing::GridmereTestHost m_host;
    IDataBase* m_db = nullptr;
    UIDRef m_table;
    InterfacePtr<IGridmere> m_model;
    InterfacePtr<ITableSelection> m_selection;
    InterfacePtr<ITableTarget> m_target;
    InterfacePtr<ITableNavigationSuite> m_navigation;
    InterfacePtr<ISubject> m_subject;
    MessageSpy m_spy;
};

// One call of Select. In the cases below mode 0 starts a new selection, 1 extends from the anchor,
// and 2 grows the area and moves the anchor to the added part.
struct SelectStep {
    GridArea area;
    int32_t mode;
};

// The merged cells are set first, then the steps run in order; area and anchor are what is
// expected after the last step only.
struct AreaCase {
    const char* name;
    std::vector<Span> merged;
    std::vector<SelectStep> steps;
    GridArea area;
    GridAddress anchor;
};

TEST_F(TableSelectionTest, SelectingExtendingAndGrowingGiveWholeCells)
{
    // Extending joins the anchor's cell with the new area: {2, 2, 3, 3} and {5, 4, 6, 5} give {2,
    // 2, 6, 5}. A merged cell at row 3 over three rows and all three selected columns pulls the
    // bottom of {2, 0, 4, 3} from 4 to 6. When it covers column 1 alone, row 3 still has cells
    // starting in columns 0 and 2, and the bottom stays at 4.
    const AreaCase cases[] = {
        {"a plain cell", {}, {{{3, 1, 4, 2}, 0}}, {3, 1, 4, 2}, {3, 1}},
        // A new selection has no anchor: extending selects the area itself.
        {"extending with no anchor yet", {}, {{{2, 2, 3, 4}, 1}}, {2, 2, 3, 4}, {2, 2}},
        {"shift-extending keeps the anchor", {}, {{{2, 2, 3, 3}, 0}, {{5, 4, 6, 5}, 1}}, {2, 2, 6, 5}, {2, 2}},
        {"extending back above the anchor", {}, {{{4, 4, 5, 5}, 0}, {{1, 1, 2, 2}, 1}}, {1, 1, 5, 5}, {4, 4}},
        {"growing moves the anchor", {}, {{{1, 1, 3, 3}, 0}, {{4, 4, 5, 5}, 2}}, {1, 1, 5, 5}, {4, 4}},
        {"growing inside cuts to the far row and column",
         {},
         {{{1, 1, 4, 4}, 0}, {{1, 1, 2, 2}, 2}},
         {1, 1, 4, 4},
         {1, 1}},
        {"a cell merged over the area's width joins below",
         {{{3, 0}, {3, 3}}},
         {{{2, 0, 4, 3}, 0}},
         {2, 0, 6, 3},
         {2, 0}},
        {"a merge below with anchors beside it does not",
         {{{3, 1}, {3, 1}}},
         {{{2, 0, 4, 3}, 0}},
         {2, 0, 4, 3},
         {2, 0}},
        {"a merge to the right joins over columns of its own",
         {{{1, 3}, {2, 2}}, {{0, 3}, {1, 1}}},
         {{{1, 2, 3, 4}, 0}},
         {1, 2, 3, 5},
         {1, 2}},
        {"an area inside one merged cell is that cell", {{{3, 0}, {3, 3}}}, {{{4, 1, 5, 2}, 0}}, {3, 0, 6, 3}, kBadGridAddress},
        {"nothing selected", {}, {{kZeroGridArea, 0}}, kZeroGridArea, kBadGridAddress},
    };
    for (const AreaCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A new table and a new selection for each case, so no anchor is left over from the case
        // before; the case without an anchor depends on it.
        Make(8, 6);
        // Make takes an initializer list, which a vector does not convert to, so the case's merged
        // cells are set here, still ahead of the first step.
        for (const Span& m : c.merged)
            GridAccess(m_table)->SetSpan(m.at, m.span);
        for (const SelectStep& s : c.steps)
            m_selection->Select(m_model, s.area, s.mode, kFalse, kTrue);
        EXPECT_EQ(AreaText(m_selection->GetArea()), AreaText(c.area));
        EXPECT_EQ(m_selection->GetAnchor(), c.anchor);
        EXPECT_EQ(m_target->GetTableRef(), m_table) << "the table is kept with any area";
        // Detaches the spy from this case's subject before the next Make replaces m_subject; the
        // fixture's own call would reach only the last one.
        TearDown();
    }
}

TEST_F(TableSelectionTest, SelectingRowsTakesInTheRowsOfTheirMergedCells)
{
    // The merged cell spans all three columns, so rows 4 and 5 have no cell starting in them; the
    // cases below turn on that.
    Make(8, 3, {{{3, 0}, {3, 3}}});
    // anchorAtStart puts the anchor in the first selected row, otherwise in the last. Asking for
    // row 4 alone gives rows 3 to 5, the whole merged cell. Asking for rows 5 and 6 drops row 5,
    // since row 6 has cells of its own, and leaves {6, 0, 7, 3}.
    struct Case {
        const char* name;
        int32_t first, count;
        bool16 anchorAtStart;
        GridArea area;
        GridAddress anchor;
    } const cases[] = {
        {"continuation rows move the top up", 4, 1, kTrue, {3, 0, 6, 3}, {3, 0}},
        {"and the bottom down over rows without anchors", 3, 1, kFalse, {3, 0, 6, 3}, {3, 0}},
        {"plain rows, anchor in the last", 0, 2, kFalse, {0, 0, 2, 3}, {1, 0}},
        {"a continuation row leading rows with anchors is cut", 5, 2, kFalse, {6, 0, 7, 3}, {6, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_selection->SelectRows(c.first, c.count, m_model, c.anchorAtStart, kFalse, kTrue);
        EXPECT_EQ(AreaText(m_selection->GetArea()), AreaText(c.area));
        EXPECT_EQ(m_selection->GetAnchor(), c.anchor);
    }
    // The area keeps its single column and is not widened to the three columns of the merged cell.
    m_selection->SelectColumns(1, 1, m_model, kTrue, kFalse, kTrue);
    EXPECT_EQ(AreaText(m_selection->GetArea()), AreaText({0, 1, 8, 2})) << "a column through the merged cell";

    // No rows, or rows of a table without columns, select nothing: the
    // upward scan ends at row 0 instead of running on.
    const GridArea before = m_selection->GetArea();
    m_selection->SelectRows(2, 0, m_model, kTrue, kFalse, kTrue);
    EXPECT_EQ(m_selection->GetArea(), before);
    m_selection->SelectAll(kTrue);
    EXPECT_EQ(AreaText(m_selection->GetArea()), AreaText({0, 0, 8, 3}));
    // Deselect lets go of the table as well, unlike selecting an empty area, which keeps the table
    // targeted.
    m_selection->Deselect(kTrue);
    EXPECT_EQ(m_selection->GetArea(), kZeroGridArea);
    EXPECT_EQ(m_selection->GetAnchor(), kBadGridAddress);
    EXPECT_EQ(m_selection->GetTableSpan(), GridSpan(0, 0));
    m_selection->SelectAll(kTrue);
    EXPECT_EQ(m_selection->GetArea(), kZeroGridArea) << "no table targeted: nothing to select";
}

TEST_F(TableSelectionTest, GridEditsAroundTheAreaMoveItAndAreToldOnce)
{
    Make(8, 4);
    m_selection->Select(m_model, {2, 0, 4, 3}, 0, kFalse, kTrue);
    // The Select above sends a message of its own, which must not be counted with the edits.
    m_spy.messages = 0;
    // Two rows go in at row 0, above the area, so both of its row bounds move by 2: 2 to 4 becomes
    // 4 to 6.
    m_model->InsertRows({0, 2}, kFalse, 0.0, 0, UndoerRequest::kNotRequired);
    EXPECT_EQ(AreaText(m_selection->GetArea()), AreaText({4, 0, 6, 3})) << "rows inserted above";
    EXPECT_EQ(m_spy.messages, 1);

    // Row 8 lies past the area's bottom bound of 6, so nothing moves and the count stays at 1.
    m_model->InsertRows({8, 1}, kFalse, 0.0, 0, UndoerRequest::kNotRequired);
    EXPECT_EQ(AreaText(m_selection->GetArea()), AreaText({4, 0, 6, 3})) << "rows inserted below";
    EXPECT_EQ(m_spy.messages, 1);

    // Column 0 is itself selected: the left bound stays at 0 and the right one drops from 3 to 2.
    m_model->DeleteColumns({0, 1}, UndoerRequest::kNotRequired);
    EXPECT_EQ(AreaText(m_selection->GetArea()), AreaText({4, 0, 6, 2}));
    EXPECT_EQ(m_spy.messages, 2);

    // Another table targeted: the first one's edits no longer reach it, and
    // its going away no longer clears the selection.
    const UIDRef other = m_host.NewTable(m_db, 3, 3);
    InterfacePtr<IGridmere> second(other, IGridmere::kDefaultIID);
    // Selecting in the second table changes the target, and with it the table whose edits the
    // selection follows.
    m_selection->Select(second, {1, 1, 2, 2}, 0, kFalse, kTrue);
    m_spy.messages = 0;
    m_model->InsertRows({0, 3}, kFalse, 0.0, 0, UndoerRequest::kNotRequired);
    EXPECT_EQ(AreaText(m_selection->GetArea()), AreaText({1, 1, 2, 2}));
    EXPECT_EQ(m_spy.messages, 0);
    // The notice is sent by hand; the table itself stays, so only the selection's answer to the
    // notice is tested.
    InterfacePtr<ITableObservers>(m_model, ITableObservers::kDefaultIID)->TableGoingAway();
    EXPECT_EQ(m_target->GetTableRef(), other);

    // The targeted table going away leaves nothing selected.
    InterfacePtr<ITableObservers>(second, ITableObservers::kDefaultIID)->TableGoingAway();
    EXPECT_EQ(m_target->GetTableRef(), UIDRef());
    EXPECT_EQ(m_selection->GetArea(), kZeroGridArea);
    EXPECT_EQ(m_selection->GetAnchor(), kBadGridAddress);
    EXPECT_EQ(m_spy.messages, 1);
}

TEST_F(TableSelectionTest, AClosedDocumentsTableIsNoLongerSelected)
{
    Make(3, 3);
    m_selection->Select(m_model, {0, 0, 2, 2}, 0, kFalse, kTrue);
    // The fixture lets go of its table interface before the document closes, so it does not hold
    // on to an object of a closed database.
    m_model = InterfacePtr<IGridmere>();
    InterfacePtr<IDocFileHandler> handler(CreateObjectTyped<IDocFileHandler>(kDocFileHandlerBoss));
    handler->Close(UIDRef(m_db, m_db->GetRootUID()), IDocFileHandler::kSuppressUI, kFalse, kTrue);
    EXPECT_FALSE(m_target->GetTableRef().GetDataBase());
    EXPECT_EQ(m_selection->GetArea(), kZeroGridArea);
    InterfacePtr<IGridmere> none(m_target->QueryTable());
    EXPECT_FALSE(none);
}

// Steps of the navigation suite: (type, kind) and the area after it.
struct NavStep {
    // Kind 0 moves the selection to one cell; kind 1 extends the area from its anchor.
    int32_t type, kind;
    GridArea area;
};

TEST_F(TableSelectionTest, KeyboardStepsRememberTheColumnAlongOneAxis)
{
    // Row 2 is one cell over columns 0 to 2.
    Make(6, 4, {{{2, 0}, {1, 3}}});
    m_selection->Select(m_model, {1, 1, 2, 2}, 0, kFalse, kTrue);
    // The order matters, since each step starts where the last one ended. From the merged cell the
    // next cell is row 2, column 3, the one after wraps to row 3, column 0, and the previous one
    // goes back over the row end. Going to the table's bottom keeps column 3.
    const NavStep steps[] = {
        {kMoveDown, 0, {2, 0, 3, 3}},  // onto the merged cell, whole
        {kMoveDown, 0, {3, 1, 4, 2}},  // back in the column the steps started in
        {kMoveRight, 0, {3, 2, 4, 3}}, // a horizontal step starts afresh
        {kMoveUp, 0, {2, 0, 3, 3}},
        {kMoveUp, 0, {1, 2, 2, 3}},    // the column of the horizontal step
        {kMoveDown, 1, {1, 0, 3, 3}},  // extending takes the merged cell in whole
        {kMoveDown, 0, {2, 0, 3, 3}},  // from the anchor's cell, nothing remembered
        {kMoveNextCell, 0, {2, 3, 3, 4}},
        {kMoveNextCell, 0, {3, 0, 4, 1}},
        {kMovePreviousCell, 0, {2, 3, 3, 4}},
        {kMoveTableBottom, 0, {5, 3, 6, 4}},
        {kMoveRowStart, 0, {5, 0, 6, 1}},
    };
    for (const NavStep& s : steps) {
        SCOPED_TRACE(std::to_string(s.type) + " kind " + std::to_string(s.kind));
        m_navigation->Navigate(s.type, s.kind);
        EXPECT_EQ(AreaText(m_selection->GetArea()), AreaText(s.area));
    }
    EXPECT_EQ(m_navigation->GetLastType(), kMoveRowStart);
    // This goes past the navigation suite, so the suite has to notice the change and drop its
    // remembered column and last type.
    m_selection->Select(m_model, {0, 0, 1, 1}, 0, kFalse, kTrue);
    EXPECT_EQ(m_navigation->GetLastType(), 0) << "a change no step made forgets the steps";
    EXPECT_EQ(m_navigation->GetRememberedArea(), kZeroGridArea);
    m_navigation->Navigate(kMoveUp, 1);
    EXPECT_EQ(AreaText(m_selection->GetArea()), AreaText({0, 0, 1, 1})) << "extending up at the top: no move";
}

TEST_F(TableSelectionTest, TheHostsSelectionUtilitiesAnswerTheTableSelection)
{
    Make(3, 3);
    Utils<ISelectionUtils> utils;
    ASSERT_TRUE(utils);
    // The helper's result is cast to the table selection's interface, and the smart pointer takes
    // over the reference it came with.
    InterfacePtr<ITableSelection> front(static_cast<ITableSelection*>(utils->QueryTableSelectionHelper()));
    ASSERT_TRUE(front);
    InterfacePtr<ITableSelection> again(static_cast<ITableSelection*>(utils->QueryTableSelectionHelper()));
    EXPECT_EQ(front.get(), again.get()) << "one table selection for the session";
    front->Select(m_model, {1, 1, 2, 3}, 0, kFalse, kTrue);
    EXPECT_EQ(AreaText(again->GetArea()), AreaText({1, 1, 2, 3}));
    // The session's selection outlives this test, so it is emptied here; otherwise it would go on
    // targeting this test's table.
    front->Deselect(kTrue);
}

} // namespace
} // namespace gridmere
