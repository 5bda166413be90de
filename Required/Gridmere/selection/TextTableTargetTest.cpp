// The host's text selection inside a table: the cell its text begins in is
// the target (a merged cell whole), so the table suite on the text
// selection acts on that cell as one undo step; text outside a table
// targets nothing.
#include "Platform/Host/Database/DataBase.h"
#include "Platform/Public/ICmdUtils.h"
#include "Platform/Public/ISelection.h"
#include "Platform/Public/ISubject.h"
#include "Platform/Public/ITextSelection.h"
#include "Platform/Public/Utils.h"
#include "Required/Gridmere/GridmereIDs.h"
#include "Required/Gridmere/attributes/ITableAttr.h"
#include "Required/Gridmere/attributes/TableAttrClasses.h"
#include "Required/Gridmere/commands/ITableCommandData.h"
#include "Required/Gridmere/commands/ITableCommands.h"
#include "Required/Gridmere/grid/IGridmere.h"
#include "Required/Gridmere/selection/ITableSelection.h"
#include "Required/Gridmere/selection/ITableSuite.h"
#include "Required/Gridmere/selection/ITableTargetObserver.h"
#include "Required/Gridmere/selection/TableMoves.h"
#include "Required/Gridmere/testing/StoryFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace gridmere {
namespace {

class TextTableTargetTest : public testing::StoryFixture {
protected:
    void SetUp() override
    {
        StoryFixture::SetUp();
        if (HasFatalFailure())
            return;
        Utils<ICmdUtils> cmds;
        InterfacePtr<ICommand> cmd(cmds->CreateCommand(kNewTableCmdBoss));
        InterfacePtr<INewTableCmdData>(cmd, INewTableCmdData::kDefaultIID)
            ->Set(m_db, m_story, 4, 3, 3, 14.0, 60.0, kTextCellStoryThreadBoss);
        ASSERT_EQ(cmds->ProcessCommand(cmd), 0);
        m_table = UIDRef(m_db, (*cmd->GetItemList())[0]);
        m_grid = InterfacePtr<IGridmere>(m_table, IGridmere::kDefaultIID);
        InterfacePtr<ITableCommands> commands(m_table, ITableCommands::kDefaultIID);
        ASSERT_TRUE(m_grid && commands);
        for (int32_t row = 0; row < 3; ++row)
            for (int32_t column = 0; column < 3; ++column)
                ASSERT_EQ(commands->SetCellText({row, column}, WideString(std::u16string(1, char16_t(u'a' + row * 3 + column)))), 0);
        ASSERT_EQ(commands->MergeCells({1, 1, 3, 3}), 0);
        m_manager = InterfacePtr<ISelectionManager>(m_host.Host().ApplicationObject(), ISelectionManager::kDefaultIID);
        ASSERT_TRUE(m_manager);
    }
    void TearDown() override { m_manager = InterfacePtr<ISelectionManager>(); }
    // Where a letter of a cell lies in the story (the last one: the story's
    // own "abc" lies before the table's text).
    int32_t IndexOf(char16_t letter)
    {
        WideString text;
        m_model->GetText(0, m_model->TotalLength(), &text);
        return int32_t(text.Get().rfind(letter));
    }
    void SelectText(int32_t start, int32_t end)
    {
        Utils<ISelectionCmdUtils> utils;
        RangeData range;
        range.start = start;
        range.end = end;
        InterfacePtr<ICommand> cmd(utils->MakeSelectTextCmd(range, UIDRef(m_db, m_story)));
        ASSERT_EQ(Utils<ICmdUtils>()->ProcessCommand(cmd), 0);
    }
    InterfacePtr<IZelUnknown> Concrete() { return InterfacePtr<IZelUnknown>(m_manager->QueryConcreteSelection()); }
    using Image = decltype(std::declval<host::DataBase&>().StoredImage());
    Image Stored()
    {
        auto* db = static_cast<host::DataBase*>(m_db);
        db->WriteBackAll();
        return db->StoredImage();
    }

    UIDRef m_table;
    InterfacePtr<IGridmere> m_grid;
    InterfacePtr<ISelectionManager> m_manager;
};

TEST_F(TextTableTargetTest, TheCellTheTextBeginsInIsTheTargetAMergedCellWhole)
{
    struct Case {
        const char* what;
        int32_t start; // -1: the story's own "0"
        char16_t letter;
        bool inTable;
        GridArea area;
    } const cases[] = {
        {"a caret in a plain cell", 0, u'b', true, {0, 1, 1, 2}},
        {"a range from a cell on", 1, u'd', true, {1, 0, 2, 1}},
        {"a caret in the merged cell", 0, u'e', true, {1, 1, 3, 3}},
        {"text outside the table", -1, u'0', false, kZeroGridArea},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const int32_t at = c.start < 0 ? 0 : IndexOf(c.letter);
        SelectText(at, at + (c.start > 0 ? 3 : 0));
        InterfacePtr<IZelUnknown> selection = Concrete();
        InterfacePtr<ITableTarget> target(selection, ITableTarget::kDefaultIID);
        ASSERT_TRUE(target) << "the text selection carries the table target";
        EXPECT_EQ(target->GetTableRef() == m_table, c.inTable);
        EXPECT_EQ(target->GetArea(), c.area);
        InterfacePtr<IGridmere> table(target->QueryTable());
        EXPECT_EQ(table != nullptr, c.inTable);
    }
}

TEST_F(TextTableTargetTest, TheTableSuiteOnTheTextSelectionActsOnTheCaretsCellAsOneStep)
{
    SelectText(IndexOf(u'b'), IndexOf(u'b'));
    InterfacePtr<IZelUnknown> selection = Concrete();
    InterfacePtr<ITableSuite> suite(selection, ITableSuite::kDefaultIID);
    ASSERT_TRUE(suite);
    EXPECT_TRUE(suite->CanInsertRows(0));
    const Image before = Stored();
    Utils<ICmdUtils> cmds;
    const int32_t steps = cmds->GetUndoCount();
    suite->InsertRows(1, 0, ZelReal(14.0));
    EXPECT_EQ(m_grid->GetTotalArea().bottomRow, 4);
    EXPECT_EQ(cmds->GetUndoCount(), steps + 1);
    ASSERT_EQ(cmds->Undo(), 0);
    EXPECT_TRUE(Stored() == before);

    // Outside the table the suite can do nothing.
    SelectText(0, 0);
    EXPECT_FALSE(suite->CanInsertRows(0));
}

// A cell's text selected by placement: s its start, e its end (after the
// last character); a placement that does not fit selects the whole text.
TEST_F(TextTableTargetTest, ACellsTextSelectedByPlacement)
{
    InterfacePtr<ITableCommands> commands(m_table, ITableCommands::kDefaultIID);
    ASSERT_EQ(commands->SetCellText({2, 0}, WideString(u"vwxyz")), 0);
    SelectText(0, 0);
    InterfacePtr<IZelUnknown> selection = Concrete();
    InterfacePtr<ITableTextSelection> text(selection, ITableTextSelection::kDefaultIID);
    ASSERT_TRUE(text);
    EXPECT_FALSE(text->IsInTableCell()) << "the caret outside the table";

    struct Case {
        int32_t placement, offset;
        int32_t start, end; // from the cell text's start
    } const cases[] = {
        {0, 0, 0, 0}, {1, 0, 5, 5},  {3, 2, 2, 2},  {3, 9, 0, 5}, {3, -1, 0, 5}, {4, 3, 0, 3},
        {4, 5, 0, 5}, {4, -1, 0, 5}, {5, 2, 2, 5}, {5, -3, 0, 5}, {7, 1, 0, 5},
    };
    const int32_t s = IndexOf(u'v');
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.placement) + " " + std::to_string(c.offset));
        text->SelectCellText(m_grid, {2, 0}, c.placement, 0, c.offset);
        EXPECT_EQ(text->GetSelectionStart() - s, c.start);
        EXPECT_EQ(text->GetSelectionEnd() - s, c.end);
        EXPECT_TRUE(text->IsInTableCell());
        EXPECT_EQ(text->GetTableRef(), m_table);
        EXPECT_EQ(text->GetArea(), GridArea(2, 0, 3, 1));
    }
    text->SelectCellText(m_grid, {7, 7}, 0, 0, 0);
    EXPECT_EQ(text->GetSelectionStart() - s, 0) << "no such cell: the selection as it was";
}

// Keyboard steps on the text selection put the caret into the cell they
// reach: at the end of its text after a step up or left, at its start
// after a step down or right, round the whole text for the cell and jump
// steps. Steps along one axis keep the column they started from; text
// selected by hand in between starts afresh.
TEST_F(TextTableTargetTest, KeyboardStepsPutTheCaretIntoTheCellTheyReach)
{
    // a b c
    // d e e   (e: the merged cell over rows 1-2, columns 1-2)
    // g e e
    struct Step {
        char16_t from; // the caret put there by hand; 0: on from the step before
        int32_t type;
        char16_t to;
        int32_t start, end; // from the start of the reached cell's text
    } const steps[] = {
        {u'b', kMoveLeft, u'a', 1, 1},
        {u'b', kMoveRight, u'c', 0, 0},
        {u'd', kMoveUp, u'a', 1, 1},
        {u'b', kMoveNextCell, u'c', 0, 1},
        {u'd', kMovePreviousCell, u'c', 0, 1},
        {u'g', kMoveTableTop, u'a', 0, 1},
        {u'a', kMoveRowEnd, u'c', 0, 1},
        {u'c', kMoveDown, u'e', 0, 0}, // into the merged cell
        {0, kMoveDown, u'c', 0, 0},    // on from it in column 2 (wrapping), not its own column 1
        {u'e', kMoveDown, u'b', 0, 0}, // selected by hand: from the merged cell's own column
    };
    InterfacePtr<IZelUnknown> selection;
    for (const Step& s : steps) {
        SCOPED_TRACE(std::string(1, char(s.from ? s.from : '-')) + " type " + std::to_string(s.type));
        if (s.from) {
            SelectText(IndexOf(s.from), IndexOf(s.from));
            selection = Concrete();
        }
        InterfacePtr<ITableNavigationSuite> navigation(selection, ITableNavigationSuite::kDefaultIID);
        ASSERT_TRUE(navigation) << "the text selection carries the keyboard steps";
        navigation->Navigate(s.type, 0);
        InterfacePtr<ITableTextSelection> text(Concrete(), ITableTextSelection::kDefaultIID);
        ASSERT_TRUE(text);
        EXPECT_EQ(text->GetSelectionStart() - IndexOf(s.to), s.start);
        EXPECT_EQ(text->GetSelectionEnd() - IndexOf(s.to), s.end);
    }
}

// The attribute report on the text selection is the caret's cell's: it
// follows the caret from cell to cell and the cell's own edits, and
// reports nothing outside the table.
TEST_F(TextTableTargetTest, TheAttributeReportFollowsTheCaretsCell)
{
    InterfacePtr<ITableCommands> commands(m_table, ITableCommands::kDefaultIID);
    auto tint = [&](const GridArea& area, double value) {
        AttributeBossList list;
        ASSERT_TRUE(ApplyNewTableAttr<ITableAttrReal>(list, kCellFillTintAttrBoss, ZelReal(value)));
        ASSERT_EQ(commands->ApplyCellAttributes(area, &list), 0);
    };
    tint({0, 0, 1, 1}, 30.0);
    tint({0, 1, 1, 2}, 60.0);
    tint({1, 1, 3, 3}, 90.0);

    struct Step {
        char16_t caret;    // '0': the story's own text, outside the table
        double edit;       // > 0: the caret's cell given this tint after the caret was put there
        int32_t count;     // distinct tints reported
        double value;      // the one reported
    } const steps[] = {
        {u'a', 0, 1, 30.0},
        {u'b', 0, 1, 60.0},  // another cell: a report of its own
        {u'b', 45.0, 1, 45.0}, // the cell's own edit
        {u'e', 0, 1, 90.0},  // the merged cell
        {u'0', 0, 0, -1.0},
        {u'a', 0, 1, 30.0},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(std::string(1, char(s.caret)) + " " + std::to_string(s.edit));
        const int32_t at = s.caret == u'0' ? 0 : IndexOf(s.caret);
        SelectText(at, at);
        InterfacePtr<IZelUnknown> selection = Concrete();
        InterfacePtr<ICellAttributeSuite> report(selection, ICellAttributeSuite::kDefaultIID);
        ASSERT_TRUE(report) << "the text selection carries the report";
        report->CountValues(kCellFillTintAttrBoss); // gathered before the edit
        if (s.edit > 0) {
            InterfacePtr<ITableTarget> target(selection, ITableTarget::kDefaultIID);
            tint(target->GetArea(), s.edit);
        }
        ASSERT_EQ(report->CountValues(kCellFillTintAttrBoss), s.count);
        InterfacePtr<ITableAttrReal> value(
            static_cast<ITableAttrReal*>(report->QueryValue(0, kCellFillTintAttrBoss, ITableAttrReal::kDefaultIID)));
        EXPECT_EQ(value ? double(value->GetValue()) : -1.0, s.value);
    }
}

// The suites a text selection's change marks, as the abstract selection
// passes them on.
class MarkedSuites : public CObserver {
public:
    MarkedSuites() : CObserver(nullptr, ZelIID(0xfe87)) {}
    void Update(ClassID change, ISubject*, ZelIID protocol, void* changedBy) override
    {
        // The abstract selection's own lists (highlight messages share the protocol).
        if (change != kAbstractSelectionBoss || protocol != IID_ISELECTIONMESSAGEPROTOCOL || !changedBy)
            return;
        for (const auto& [suite, data] : static_cast<SelectionMessageList*>(changedBy)->Entries())
            suites.push_back(suite);
    }
    std::vector<ZelIID> suites;
};

// Each change of the text selection tells panels that the table suite's
// answers changed, once per change.
TEST_F(TextTableTargetTest, ATextSelectionChangeMarksTheTableSuite)
{
    InterfacePtr<IZelUnknown> abstract(m_manager->QueryAbstractSelection());
    InterfacePtr<ISubject> subject(abstract, ISubject::kDefaultIID);
    ASSERT_TRUE(subject);
    MarkedSuites marked;
    subject->AttachObserver(&marked, IID_ISELECTIONMESSAGEPROTOCOL, ZelIID(0xfe87));
    SelectText(IndexOf(u'b'), IndexOf(u'b'));
    SelectText(IndexOf(u'e'), IndexOf(u'e'));
    subject->DetachObserver(&marked, IID_ISELECTIONMESSAGEPROTOCOL, ZelIID(0xfe87));
    EXPECT_EQ(std::count(marked.suites.begin(), marked.suites.end(), IID_ITABLESUITE), 2);
}

} // namespace
} // namespace gridmere
