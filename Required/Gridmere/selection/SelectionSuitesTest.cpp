// The table selection's small answers: the stroke edges it works on and
// their refresh, the area selector that selects through the table-area
// command, the bounds of the selected cells on the pasteboard, and the
// context menu's name.
#include "Platform/Public/DataInterfaces.h"
#include "Platform/Public/ISelection.h"
#include "Platform/Public/ISelectionUtils.h"
#include "Platform/Public/IStoryOptions.h"
#include "Platform/Public/ISubject.h"
#include "Platform/Public/ITextFrames.h"
#include "Platform/Public/WLocaleSetting.h"
#include "Required/Gridmere/draw/DrawFixture.h"
#include "Required/Gridmere/commands/ITableCommands.h"
#include "Required/Gridmere/selection/ITableSelection.h"
#include "Required/Gridmere/selection/ITableSuite.h"
#include "Required/Gridmere/selection/ITableStrokeEdges.h"
#include "Required/Gridmere/selection/ITableTargetObserver.h"

#include <gtest/gtest.h>

#include <memory>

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

// Under the Japanese feature set, in a vertical story, the chosen edges
// read as the user sees them on the turned page; otherwise as stored.
TEST_F(SelectionSuitesTest, TheChosenEdgesReadTurnedInAVerticalStoryOfTheJapaneseFeatureSet)
{
    m_table = Table(4, 3);
    Select({1, 1, 2, 2});
    InterfacePtr<ITableStrokeEdges> edges(m_selection, ITableStrokeEdges::kDefaultIID);
    const auto setDirection = [&](bool16 vertical) {
        InterfacePtr<ICommand> cmd(m_cmds->CreateCommand(kSetStoryDirectionCmdBoss));
        InterfacePtr<IUIDData>(cmd, IUIDData::kDefaultIID)->Set(UIDRef(m_db, m_story));
        InterfacePtr<IBoolData>(cmd, IBoolData::kDefaultIID)->Set(vertical);
        ASSERT_EQ(m_cmds->ProcessCommand(cmd), 0);
    };
    const struct {
        const char* name;
        uint16_t featureSet;
        bool vertical;
        uint32_t chosen, read;
    } cases[] = {
        {"Japanese, vertical: top and the lines between rows", kJapaneseFeatureSet, true, 0x14, 0x21},
        {"Japanese, vertical: left, right and bottom", kJapaneseFeatureSet, true, 0xb, 0xe},
        {"Japanese, vertical: all", kJapaneseFeatureSet, true, 0x3f, 0x3f},
        {"Japanese, horizontal", kJapaneseFeatureSet, false, 0x14, 0x14},
        {"Roman, vertical", kRomanFeatureSet, true, 0x14, 0x14},
    };
    const uint16_t before = m_host.Host().FeatureSet();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        m_host.Host().SetFeatureSet(c.featureSet);
        setDirection(c.vertical ? kTrue : kFalse);
        edges->SetChosenEdges(c.chosen, kFalse);
        EXPECT_EQ(edges->GetChosenEdges(), c.read);
    }
    m_host.Host().SetFeatureSet(before);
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

// A snapshot holds the table and area: valid while both exist, invalid once
// rows went so that the area reaches past the table, or once the table
// went; put back, it selects the area in the host's table selection. A
// null snapshot is neither empty nor valid.
TEST_F(SelectionSuitesTest, ASnapshotIsValidWhileItsTableAndAreaExist)
{
    m_table = Table(4, 3);
    InterfacePtr<ISelectionSnapshots> snapshots(m_selection, ISelectionSnapshots::kDefaultIID);
    ASSERT_TRUE(snapshots);
    EXPECT_FALSE(snapshots->IsSnapshotEmpty(nullptr));
    EXPECT_FALSE(snapshots->IsSnapshotValid(nullptr));
    std::unique_ptr<SelectionSnapshot> none(snapshots->CreateSnapshot());
    EXPECT_TRUE(snapshots->IsSnapshotEmpty(none.get())) << "nothing selected";
    EXPECT_FALSE(snapshots->IsSnapshotValid(none.get()));

    Select({2, 1, 4, 3});
    std::unique_ptr<SelectionSnapshot> taken(snapshots->CreateSnapshot());
    EXPECT_EQ(taken->GetClass(), kTableSelectionBoss);
    const SelectionSnapshot copy = *taken;
    EXPECT_FALSE(snapshots->IsSnapshotEmpty(&copy));
    EXPECT_TRUE(snapshots->IsSnapshotValid(&copy));

    snapshots->RestoreSnapshot(&copy);
    Utils<ISelectionUtils> utils;
    InterfacePtr<ITableSelection> host(static_cast<ITableSelection*>(utils->QueryTableSelectionHelper()));
    EXPECT_EQ(host->GetArea(), (GridArea{2, 1, 4, 3}));
    host->Deselect(kFalse);

    InterfacePtr<ITableCommands> commands(m_table, ITableCommands::kDefaultIID);
    ASSERT_EQ(commands->DeleteRows({3, 1}), 0);
    EXPECT_FALSE(snapshots->IsSnapshotValid(taken.get())) << "the area reaches past the table";
    ASSERT_EQ(Utils<ICmdUtils>()->Undo(), 0);
    EXPECT_TRUE(snapshots->IsSnapshotValid(taken.get()));
    InterfacePtr<ITableSuite> suite(m_selection, ITableSuite::kDefaultIID);
    ASSERT_TRUE(suite->CanDeleteTable());
    suite->DeleteTable();
    EXPECT_FALSE(snapshots->IsSnapshotValid(taken.get())) << "the table went";
    EXPECT_FALSE(snapshots->IsSnapshotEmpty(taken.get()));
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

// The table suite's selection hooks: a selection change drops the cells'
// attribute report, an attribute change keeps it; both mark the suite in
// the outgoing list, once however often they are called.
TEST_F(SelectionSuitesTest, TheSuitesHooksMarkItOnceAndASelectionChangeDropsTheReport)
{
    m_table = Table(4, 3);
    InterfacePtr<ITableSuite> suite(m_selection, ITableSuite::kDefaultIID);
    InterfacePtr<ICellAttributeSuite> report(m_selection, ICellAttributeSuite::kDefaultIID);
    ASSERT_TRUE(suite && report);
    Select({0, 0, 1, 1});
    report->CountValues(kCellFillTintAttrBoss);
    SelectionMessageList outgoing;
    suite->SelectionAttributesChanged(&outgoing, 0);
    EXPECT_TRUE(report->IsValid());
    suite->SelectionChanged(0, &outgoing);
    suite->SelectionChanged(0, &outgoing);
    EXPECT_FALSE(report->IsValid());
    ASSERT_EQ(outgoing.Entries().size(), 1u);
    EXPECT_EQ(outgoing.Entries()[0].first, IID_ITABLESUITE);
    suite->SelectionChanged(0, nullptr); // no list: nothing to mark
}

// The frames that show the selected cells' text: each once, in the order
// of the rows, only those of the rows selected.
TEST_F(SelectionSuitesTest, TheTextFocusFramesAreTheFramesShowingTheSelectedCells)
{
    host::NewTextFrame(m_db, m_story, {0, 0, 250, 100}, 1, 0.0);
    host::NewTextFrame(m_db, m_story, {300, 0, 550, 300}, 1, 0.0);
    m_table = Table(8, 3, 20, 60);
    for (int32_t row = 0; row < 8; ++row)
        Text(m_table, {row, 1}, u"x");
    Compose();
    const std::vector<UID> layouts = Frames(m_table);
    ASSERT_EQ(layouts.size(), 2u);
    InterfacePtr<ITableLayout> first(m_db, layouts[0], ITableLayout::kDefaultIID);
    const int32_t split = first->GetGridArea().bottomRow;
    const std::vector<UID> frames = m_db->UIDsOfClass(kTextFrameBoss);
    ASSERT_EQ(frames.size(), 2u);

    InterfacePtr<ITableSuite> suite(m_selection, ITableSuite::kDefaultIID);
    ASSERT_TRUE(suite && suite->HasTextFocus());
    struct Case {
        GridArea area;
        std::vector<UID> frames;
    } const cases[] = {
        {{0, 0, 8, 3}, {frames[0], frames[1]}},     // every row: both frames, each once
        {{0, 1, split, 2}, {frames[0]}},            // the first frame's rows of one column
        {{split, 0, split + 1, 3}, {frames[1]}},    // a row of the second
        {kZeroGridArea, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::AreaText(c.area));
        Select(c.area);
        std::unique_ptr<std::vector<ITextFrame*>> found(suite->QueryTextFocusFrames());
        ASSERT_TRUE(found);
        std::vector<UID> uids;
        for (ITextFrame* frame : *found) {
            uids.push_back(::GetUIDRef(frame).GetUID());
            frame->Release();
        }
        EXPECT_EQ(uids, c.frames);
    }
}

} // namespace
} // namespace gridmere
