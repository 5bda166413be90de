// The table selection's small answers: the stroke edges it works on and
// their refresh, the area selector that selects through the table-area
// command, the bounds of the selected cells on the pasteboard, and the
// context menu's name.
#include "Platform/Public/ISelection.h"
#include "Platform/Public/ISelectionUtils.h"
#include "Platform/Public/ISubject.h"
#include "Required/Gridmere/draw/DrawFixture.h"
#include "Required/Gridmere/selection/ITableSelection.h"
#include "Required/Gridmere/selection/ITableStrokeEdges.h"
#include "Required/Gridmere/selection/ITableTargetObserver.h"

#include <gtest/gtest.h>

namespace gridmere {
namespace {

class Messages : public CObserver {
public:
    Messages() : CObserver(nullptr, ZelIID(0xfe87)) {}
    void Update(ClassID, ISubject*, ZelIID protocol, void* changedBy) override
    {
        if (protocol == IID_ISELECTIONMESSAGEPROTOCOL && changedBy &&
            static_cast<const SelectionMessage*>(changedBy)->type == 0)
            ++count;
    }
    int count = 0;
};

class SelectionSuitesTest : public testing::DrawFixture {
protected:
    void SetUp() override
    {
        DrawFixture::SetUp();
        m_selection = InterfacePtr<ITableSelection>(CreateObjectTyped<ITableSelection>(kTableSelectionBoss));
        ASSERT_TRUE(m_selection);
    }
    void Select(const GridArea& area)
    {
        InterfacePtr<IGridmere> grid(m_table, IGridmere::kDefaultIID);
        m_selection->Select(grid, area, 0, kFalse, kFalse);
    }
    InterfacePtr<ITableSelection> m_selection;
    UIDRef m_table;
};

// From one cell to the two cells below one another the offered edges grow
// from the outer four to the line between the rows as well: a refresh takes
// them as chosen, untold, and drops the attribute report once; a refresh
// with nothing changed keeps both.
TEST_F(SelectionSuitesTest, ARefreshTakesTheEdgesTheNewAreaOffers)
{
    m_table = Table(4, 3);
    InterfacePtr<ITableStrokeEdges> edges(m_selection, ITableStrokeEdges::kDefaultIID);
    InterfacePtr<ICellAttributeSuite> report(m_selection, ICellAttributeSuite::kDefaultIID);
    ASSERT_TRUE(edges && report);
    EXPECT_EQ(edges->GetChosenEdges(), 0x3fu) << "all until set";
    Select({1, 1, 2, 2});
    edges->Refresh();
    EXPECT_EQ(edges->GetChosenEdges(), 0xfu);

    Select({1, 1, 3, 2});
    report->CountValues(kCellFillTintAttrBoss);
    ASSERT_TRUE(report->IsValid());
    Messages messages;
    InterfacePtr<ISubject> subject(m_selection, ISubject::kDefaultIID);
    subject->AttachObserver(&messages, IID_ISELECTIONMESSAGEPROTOCOL, ZelIID(0xfe87));
    edges->Refresh();
    EXPECT_EQ(edges->GetChosenEdges(), 0x1fu);
    EXPECT_FALSE(report->IsValid()) << "the report is gathered again";
    EXPECT_EQ(messages.count, 0) << "a refresh is not told";
    report->CountValues(kCellFillTintAttrBoss);
    edges->Refresh();
    EXPECT_TRUE(report->IsValid()) << "nothing changed since the last refresh";

    edges->SetChosenEdges(0x3, kTrue);
    edges->SetChosenEdges(0x3, kTrue);
    EXPECT_EQ(edges->GetChosenEdges(), 0x3u);
    EXPECT_EQ(messages.count, 1) << "a change told once, the same edges not again";
    subject->DetachObserver(&messages, IID_ISELECTIONMESSAGEPROTOCOL, ZelIID(0xfe87));
}

// The area selector selects through the table-area command, which selects
// in the host's table selection while the pointer tool is in use.
TEST_F(SelectionSuitesTest, TheAreaSelectorSelectsThroughTheCommand)
{
    m_table = Table(4, 3);
    InterfacePtr<ITableAreaSelector> selector(m_selection, ITableAreaSelector::kDefaultIID);
    ASSERT_TRUE(selector);
    selector->SelectArea(InterfacePtr<IGridmere>(m_table, IGridmere::kDefaultIID), {1, 1, 3, 2}, 1);
    Utils<ISelectionUtils> utils;
    InterfacePtr<ITableSelection> host(static_cast<ITableSelection*>(utils->QueryTableSelectionHelper()));
    ASSERT_TRUE(host);
    EXPECT_EQ(host->GetArea(), (GridArea{1, 1, 3, 2}));
    host->Deselect(kFalse);
}

// The bounds are the selected cells' outer bounds in the frame showing the
// area's top row, on the pasteboard; rows in a later frame are left out.
TEST_F(SelectionSuitesTest, TheBoundsAreTheCellsOfTheFrameShowingTheTopRow)
{
    host::NewTextFrame(m_db, m_story, {0, 0, 250, 100}, 1, 0.0);
    host::NewTextFrame(m_db, m_story, {300, 0, 550, 300}, 1, 0.0);
    m_table = Table(8, 3, 20, 60);
    const std::vector<UID> frames = Frames(m_table);
    ASSERT_EQ(frames.size(), 2u);
    InterfacePtr<ITableLayout> first(m_db, frames[0], ITableLayout::kDefaultIID);
    const int32_t split = first->GetGridArea().bottomRow;
    InterfacePtr<ISelectionBounds> bounds(m_selection, ISelectionBounds::kDefaultIID);
    ASSERT_TRUE(bounds);
    EXPECT_TRUE(RectIsEmpty(bounds->GetBounds())) << "nothing selected";
    Select({1, 1, 8, 3});
    const ZelRect a = first->GetCellBounds({1, 1}, kCellOutsideStrokes);
    const ZelRect z = first->GetCellBounds({split - 1, 2}, kCellOutsideStrokes);
    const ZelRect expected = first->GetInnerToPasteboard().TransformRect({a.left, a.top, z.right, z.bottom});
    EXPECT_EQ(bounds->GetBounds(), expected);
    const ZelPoint centre = bounds->GetCenter();
    EXPECT_DOUBLE_EQ(double(centre.x), (double(expected.left) + double(expected.right)) / 2);
    EXPECT_DOUBLE_EQ(double(centre.y), (double(expected.top) + double(expected.bottom)) / 2);
}

TEST_F(SelectionSuitesTest, TheContextMenuIsTheTablesAndNotTranslated)
{
    InterfacePtr<IContextMenuName> menu(m_selection, IContextMenuName::kDefaultIID);
    ASSERT_TRUE(menu);
    EXPECT_TRUE(menu->HasContextMenu());
    const ZelString name = menu->GetContextMenu();
    EXPECT_EQ(name.GetPlatformString(), "RtMouseTable");
    EXPECT_FALSE(name.GetTranslatable());
}

} // namespace
} // namespace gridmere
