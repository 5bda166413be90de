// The table utilities: a new table's cell size from the column that shows
// its place, an area's kind, areas of whole cells, the stroke edges of a
// selection, the table at a text position.
#include "Platform/Host/Text/TextFrames.h"
#include "Platform/Public/DataInterfaces.h"
#include "Platform/Public/ICmdUtils.h"
#include "Platform/Public/ISelectionUtils.h"
#include "Platform/Public/IStoryOptions.h"
#include "Platform/Public/WLocaleSetting.h"
#include "Platform/Public/ITextFocus.h"
#include "Platform/Public/ITextFrames.h"
#include "Platform/Public/Utils.h"
#include "Required/Gridmere/GridmereIDs.h"
#include "Required/Gridmere/celltext/ITableCellText.h"
#include "Required/Gridmere/commands/ITableCommandData.h"
#include "Required/Gridmere/commands/ITableCommands.h"
#include "Required/Gridmere/commands/ITableUtils.h"
#include "Required/Gridmere/grid/IGridmere.h"
#include "Required/Gridmere/grid/ITableStoryLink.h"
#include "Required/Gridmere/selection/ITableSelection.h"
#include "Required/Gridmere/testing/StoryFixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace gridmere {
namespace {

std::string AreasText(const std::vector<GridArea>* areas)
{
    if (!areas)
        return "null";
    std::string s;
    for (const GridArea& a : *areas)
        s += testing::AreaText(a) + " ";
    return s;
}

class TableUtilsTest : public testing::StoryFixture {
protected:
    UIDRef Table(int32_t rows, int32_t columns)
    {
        InterfacePtr<ICommand> cmd(m_cmds->CreateCommand(kNewTableCmdBoss));
        InterfacePtr<INewTableCmdData>(cmd, INewTableCmdData::kDefaultIID)
            ->Set(m_db, m_story, 10, rows, columns, 20.0, 50.0, kTextCellStoryThreadBoss);
        EXPECT_EQ(m_cmds->ProcessCommand(cmd), 0);
        return cmd->GetItemList()->GetRef(0);
    }
    Utils<ICmdUtils> m_cmds;
    Utils<ITableUtils> m_utils;
};

TEST_F(TableUtilsTest, ANewTablesCellsShareTheColumnThatShowsItsPlace)
{
    ASSERT_TRUE(m_utils);
    IZelUnknown* story = m_model.get();
    ZelReal h = 0, w = 0;
    // Shown in no frame: the defaults.
    m_utils->GetNewTableCellSize(story, 5, 3, 3, h, w);
    EXPECT_DOUBLE_EQ(double(h), 40.0);
    EXPECT_DOUBLE_EQ(double(w), 40.0);

    host::NewTextFrame(m_db, m_story, {0, 0, 300, 200}, 1, 0.0);
    InterfacePtr<IParcelList> parcels(m_db, m_story, IParcelList::kDefaultIID);
    InterfacePtr<IFrameList>(m_db, m_story, IFrameList::kDefaultIID)->Recompose();
    const ZelRect column = parcels->GetParcelBounds(0);
    ASSERT_DOUBLE_EQ(double(column.right - column.left), 300.0);
    ASSERT_DOUBLE_EQ(double(column.bottom - column.top), 200.0);
    const struct {
        int32_t rows, columns;
        double height, width;
    } cases[] = {
        {5, 3, 40.0, 299.0 / 3},  // 99.67: five rows fit at 40
        {10, 3, 19.9, 299.0 / 3}, // (200 - 1) / 10
        {100, 200, 3.0, 3.0},     // never below 3
        {0, 3, 40.0, 40.0},       // nothing to share among
        {3, 0, 40.0, 40.0},
        {-2, -1, 40.0, 40.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.rows) + " x " + std::to_string(c.columns));
        m_utils->GetNewTableCellSize(story, 5, c.rows, c.columns, h, w);
        EXPECT_NEAR(double(h), c.height, 1e-9);
        EXPECT_NEAR(double(w), c.width, 1e-9);
    }
}

TEST_F(TableUtilsTest, AreaKindsAndAreasOfWholeCells)
{
    const UIDRef table = Table(4, 4);
    InterfacePtr<IGridmere> grid(table, IGridmere::kDefaultIID);
    const struct {
        GridArea area;
        uint32_t kind;
    } kinds[] = {
        {{1, 1, 2, 2}, kAreaKindCells},  {{1, 0, 2, 4}, kAreaKindRow},   {{0, 2, 4, 3}, kAreaKindColumn},
        {{1, 0, 3, 4}, kAreaKindCells},  {{0, 0, 4, 4}, kAreaKindCells}, {{1, 0, 2, 3}, kAreaKindCells},
    };
    for (const auto& k : kinds) {
        SCOPED_TRACE(testing::AreaText(k.area));
        EXPECT_EQ(m_utils->GetAreaKind(k.area, grid), k.kind);
    }
    EXPECT_EQ(m_utils->GetAreaKind({0, 0, 4, 1}, nullptr), kAreaKindCells);

    InterfacePtr<ITableCommands> commands(table, ITableCommands::kDefaultIID);
    ASSERT_EQ(commands->MergeCells({1, 1, 3, 3}), 0);
    const struct {
        GridArea area;
        const char* want;
    } splits[] = {
        {{0, 0, 1, 4}, "0,0,1,4 "},                      // no merged cell cut: the area itself
        {{0, 0, 4, 4}, "0,0,4,4 "},
        {{1, 0, 3, 4}, "1,0,3,4 "},                      // the merge lies inside
        {{2, 0, 3, 4}, "2,0,3,1 2,3,3,4 "},              // the cells the area holds: the merged one starts above
        {{0, 0, 2, 2}, "0,0,1,2 1,0,2,1 1,1,3,3 "},
        {{2, 2, 2, 2}, "null"},
    };
    for (const auto& c : splits) {
        SCOPED_TRACE(testing::AreaText(c.area));
        std::unique_ptr<std::vector<GridArea>> areas(m_utils->SplitIntoWholeCellAreas(c.area, grid));
        EXPECT_EQ(AreasText(areas.get()), c.want);
    }
}

// The edges a stroke can go on, by hand from the grid lines each area
// holds: 0xf the outer ones, 0x10 inner horizontal, 0x20 inner vertical.
TEST_F(TableUtilsTest, StrokeEdgesOfASelection)
{
    Utils<ISelectionUtils> selection;
    ASSERT_TRUE(selection);
    InterfacePtr<ITableSelection> tables(static_cast<ITableSelection*>(selection->QueryTableSelectionHelper()));
    InterfacePtr<ITableTarget> target(tables, ITableTarget::kDefaultIID);
    ASSERT_TRUE(target);
    const struct {
        const char* name;
        std::vector<GridArea> merges; // in a 5 x 5 table
        GridArea area;
        uint32_t edges;
    } cases[] = {
        {"3 x 3 plain cells", {}, {1, 1, 4, 4}, 0x3f},
        {"one cell", {}, {2, 2, 3, 3}, 0xf},
        {"two cells one below the other", {}, {1, 2, 3, 3}, 0x1f},
        {"one whole row", {}, {2, 0, 3, 5}, 0x2f},
        {"two whole rows", {}, {1, 0, 3, 5}, 0x3f},
        {"one whole column", {}, {0, 3, 5, 4}, 0x1f},
        {"one merged cell: nothing inside it", {{1, 1, 3, 3}}, {1, 1, 3, 3}, 0xf},
        {"inside a merged cell anchored above", {{0, 0, 3, 3}}, {1, 1, 2, 2}, 0xf},
        // Its bottom line runs inside the area, but the top row holds no
        // cell of the area's own: no stroke goes between the rows.
        {"the top row covered by a merged cell anchored above", {{0, 0, 2, 2}}, {1, 0, 3, 2}, 0x2f},
        {"a merged cell across the area's top edge", {{0, 2, 2, 3}}, {1, 0, 2, 5}, 0x2f},
        {"a merged cell below the area's bottom edge", {{2, 1, 4, 2}}, {2, 1, 3, 3}, 0x2f},
        {"a merged cell down the left side", {{1, 1, 4, 2}}, {1, 1, 4, 3}, 0x3f},
        {"two tall merged cells side by side", {{1, 1, 3, 2}, {1, 2, 3, 3}}, {1, 1, 3, 3}, 0x2f},
        {"a boundary part of the way across", {{1, 1, 3, 3}}, {1, 1, 3, 4}, 0x3f},
        {"empty selection", {}, {2, 2, 2, 2}, 0xf},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const UIDRef table = Table(5, 5);
        InterfacePtr<ITableCommands> commands(table, ITableCommands::kDefaultIID);
        for (const GridArea& m : c.merges)
            ASSERT_EQ(commands->MergeCells(m), 0);
        target->SetTableRef(table);
        target->SetArea(c.area);
        EXPECT_EQ(m_utils->GetStrokeEdges(target), c.edges);
    }
    // Without a table or a target: the outer edges, as for no cells.
    target->SetTableRef(UIDRef());
    target->SetArea({0, 0, 2, 2});
    EXPECT_EQ(m_utils->GetStrokeEdges(target), 0xfu);
    EXPECT_EQ(m_utils->GetStrokeEdges(nullptr), 0xfu);
}

// In a vertical story under the Japanese feature set the two inner bits
// trade places when only one is set; in every other case they stay.
TEST_F(TableUtilsTest, StrokeEdgesTradeTheInnerLinesInAVerticalStoryOfTheJapaneseFeatureSet)
{
    Utils<ISelectionUtils> selection;
    InterfacePtr<ITableSelection> tables(static_cast<ITableSelection*>(selection->QueryTableSelectionHelper()));
    InterfacePtr<ITableTarget> target(tables, ITableTarget::kDefaultIID);
    ASSERT_TRUE(target);
    const UIDRef table = Table(5, 5);
    target->SetTableRef(table);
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
        GridArea area;
        uint32_t edges;
    } cases[] = {
        {"Japanese, vertical, rows only", kJapaneseFeatureSet, true, {1, 2, 3, 3}, 0x2f},
        {"Japanese, vertical, columns only", kJapaneseFeatureSet, true, {2, 0, 3, 5}, 0x1f},
        {"Japanese, vertical, both", kJapaneseFeatureSet, true, {1, 1, 4, 4}, 0x3f},
        {"Japanese, vertical, neither", kJapaneseFeatureSet, true, {2, 2, 3, 3}, 0xf},
        {"Japanese, horizontal, rows only", kJapaneseFeatureSet, false, {1, 2, 3, 3}, 0x1f},
        {"Japanese, horizontal, columns only", kJapaneseFeatureSet, false, {2, 0, 3, 5}, 0x2f},
        {"Roman, vertical, rows only", kRomanFeatureSet, true, {1, 2, 3, 3}, 0x1f},
        {"Roman, vertical, columns only", kRomanFeatureSet, true, {2, 0, 3, 5}, 0x2f},
        {"Roman, horizontal, rows only", kRomanFeatureSet, false, {1, 2, 3, 3}, 0x1f},
    };
    const uint16_t before = m_host.Host().FeatureSet();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        m_host.Host().SetFeatureSet(c.featureSet);
        setDirection(c.vertical ? kTrue : kFalse);
        target->SetArea(c.area);
        EXPECT_EQ(m_utils->GetStrokeEdges(target), c.edges);
    }
    m_host.Host().SetFeatureSet(before);
}

TEST_F(TableUtilsTest, TheTableAtATextPosition)
{
    const UIDRef table = Table(2, 2);
    InterfacePtr<IGridmere> grid(table, IGridmere::kDefaultIID);
    InterfacePtr<ITableCellText> cells(InterfacePtr<IZelUnknown>(grid->QueryTextCellStore()), ITableCellText::kDefaultIID);
    ASSERT_EQ(cells->SetCellText({1, 1}, WideString(u"in a cell"), 1), 0);
    const int32_t anchor = InterfacePtr<ITableStoryLink>(table, ITableStoryLink::kDefaultIID)->GetTextIndex();
    IZelUnknown* story = m_model.get();
    EXPECT_EQ(m_utils->GetTableAt(story, anchor), table) << "the anchor frame's character";
    EXPECT_EQ(m_utils->GetTableAt(story, 2).GetUID(), kInvalidUID) << "the story's own text";
    // The cells' threads follow the story's own text.
    const int32_t end = m_model->TotalLength();
    EXPECT_EQ(m_utils->GetTableAt(story, end - 3), table) << "a cell's text";
}

// Insert Table replaces the range by a table in one step named "Insert
// Table" and puts the caret into its first cell; undone, the text is back.
TEST_F(TableUtilsTest, InsertTableReplacesTheRangeInOneStepAndPlacesTheCaret)
{
    IZelUnknown* story = m_model.get();
    WideString before;
    m_model->GetText(0, m_model->TotalLength(), &before);
    ASSERT_EQ(m_utils->InsertTable(story, 2, 3, 2, 3, ZelReal(20.0), ZelReal(50.0), kTextCellStoryThreadBoss, 1), 0);
    ZelString name;
    m_cmds->GetUndoName(&name);
    EXPECT_EQ(name.GetPlatformString(), "Insert Table");
    const UIDRef table = m_utils->GetTableAt(story, 2);
    ASSERT_NE(table.GetUID(), kInvalidUID) << "the table stands where the range was";
    InterfacePtr<IGridmere> grid(table, IGridmere::kDefaultIID);
    EXPECT_EQ(grid->GetRowCount(), 2);
    EXPECT_EQ(grid->GetColumnCount(), 3);
    EXPECT_EQ(m_model->GetChar(4), u'5') << "\"234\" went; \"5\" follows the table's two row characters";
    InterfacePtr<ITextFocusManager> foci(m_model, ITextFocusManager::kDefaultIID);
    ASSERT_GT(foci->CountFoci(), 0);
    InterfacePtr<ITextFocus> caret(foci->QueryNthFocus(0));
    RangeData cell;
    ASSERT_TRUE(m_model->GetThreadRange(table.GetUID(), grid->GetGridID({0, 0}), &cell));
    EXPECT_EQ(caret->GetRange().start, cell.start) << "the caret in cell (0, 0)";

    ASSERT_EQ(m_cmds->Undo(), 0);
    WideString after;
    m_model->GetText(0, m_model->TotalLength(), &after);
    EXPECT_TRUE(after == before);
}

// A command of the step that fails puts the whole step back: the table New
// Table had made before its anchoring was refused is gone again.
TEST_F(TableUtilsTest, InsertTableThatFailsPutsTheStepBack)
{
    IZelUnknown* story = m_model.get();
    WideString before;
    m_model->GetText(0, m_model->TotalLength(), &before);
    const int32_t steps = m_cmds->GetUndoCount();
    // The table cannot be anchored past the story.
    EXPECT_NE(m_utils->InsertTable(story, 100, 0, 2, 2, ZelReal(20.0), ZelReal(50.0), kTextCellStoryThreadBoss, 1), 0);
    ErrorUtils::ZelSetGlobalErrorCode(0);
    WideString after;
    m_model->GetText(0, m_model->TotalLength(), &after);
    EXPECT_TRUE(after == before);
    EXPECT_EQ(m_cmds->GetUndoCount(), steps);
    EXPECT_TRUE(m_db->UIDsOfClass(kTableModelBoss).empty());
}

} // namespace
} // namespace gridmere
