// The pick-up tool over table cells, with the table plug-in loaded: a
// cell's strokes and fill picked up and applied to other cells, a page
// item's colours and stroke applied to cells, each drag one undo step.
#include "Plug-ins/Layout/Colorsip/ColorsipIDs.h"
#include "Plug-ins/Layout/Colorsip/ColorsipTool.h"
#include "Plug-ins/Layout/Colorsip/IColorsip.h"
#include "Plug-ins/Layout/Colorsip/testing/ColorsipTables.h"

#include "Platform/Host/Program/testing/HostDocumentTest.h"
#include "Platform/Public/ICmdUtils.h"
#include "Platform/Public/ICommand.h"
#include "Platform/Public/IGraphicAttributes.h"
#include "Platform/Public/IInks.h"
#include "Platform/Public/ILayoutViews.h"
#include "Platform/Public/ISelectionUtils.h"
#include "Platform/Public/ITextFrames.h"
#include "Platform/Public/ITextModel.h"
#include "Platform/Vistrel/ActionsPart.h"
#include "Required/Gridmere/GridmereIDs.h"
#include "Required/Gridmere/commands/ITableCommandData.h"
#include "Required/Gridmere/frame/ITableFrameList.h"
#include "Required/Gridmere/frame/ITableLayout.h"
#include "Platform/Public/ISwatches.h"
#include "Platform/Public/ITools.h"
#include "Platform/Public/InterfacePtr.h"
#include "Platform/Public/Utils.h"
#include "Required/Gridmere/attributes/ITableAttr.h"
#include "Required/Gridmere/attributes/TableAttrClasses.h"
#include "Required/Gridmere/commands/ITableCommands.h"
#include "Required/Gridmere/grid/IGridmere.h"
#include "Required/Gridmere/grid/ITableCellStore.h"
#include "Required/Gridmere/selection/ITableSelection.h"

#include <gtest/gtest.h>

#include <vector>

namespace colorsip {
namespace {

using gridmere::CellStrokeInfo;

// One side of a cell as the table's cell store resolves it.
struct Side {
    double weight;
    UID colour;
    int32_t type;
    double tint;
    // The comparison is exact, doubles included. The tests put whole numbers such as 3 and 40 into
    // the store and expect the same values back, so a weight or tint rounded on the way to a cell
    // would fail.
    bool operator==(const Side&) const = default;
};

// The fixture has one document with two swatches and a plain 4 by 4 table. The tests build samples
// by hand and pass them to the tool's transfer engine, or click on a layout view. Results are read
// back through the cell store, not through the samples.
class ColorsipTableTest : public host::fixtures::HostDocumentTest {
protected:
    ColorsipTableTest() : HostDocumentTest(host::fixtures::HostSetUp{{}, {COLORSIP_MODULE, GRIDMERE_MODULE}, nullptr})
    {
        m_tools = InterfacePtr<IToolManager>(CTool::ApplicationManager());
        Utils<ISwatchListUtils> lists;
        m_red = lists->CreateColorSwatch(m_db, ZelString("Red"), kProcessColor, kColorSpaceKindRGB, {1, 0, 0});
        m_blue = lists->CreateColorSwatch(m_db, ZelString("Blue"), kProcessColor, kColorSpaceKindRGB, {0, 0, 1});
        // With four rows and columns, an area such as (1, 1, 3, 3) has untouched cells on every
        // side of it. The tests use those cells to show that an apply stays within its area.
        m_table = NewTable(m_db, 4, 4);
    }
    ~ColorsipTableTest() override
    {
        // A failed ASSERT leaves the test body early, so the clean-up is done here, where it still
        // runs. The tool manager is let go first. The second document is closed only if a test
        // opened one, since a default UIDRef has no database.
        m_tools = {};
        if (m_other.GetDataBase())
            m_files->Close(m_other, 0, kFalse, kTrue);
    }

    static UIDRef NewTable(IDataBase* db, int32_t rows, int32_t columns)
    {
        return testing::NewTable(db, rows, columns);
    }
    static InterfacePtr<gridmere::ITableCommands> Commands(const UIDRef& table)
    {
        return InterfacePtr<gridmere::ITableCommands>(table, gridmere::ITableCommands::kDefaultIID);
    }
    // The edges are a bit mask: 1 left, 2 right, 4 top, 8 bottom, so 15 sets all four. The side
    // numbers that SideOf takes are the positions of these bits; side 3, the bottom, is bit 8.
    static CellStrokeInfo Stroke(uint32_t edges, double weight, UID colour, int32_t type, double tint)
    {
        return testing::Stroke(edges, weight, colour, type, tint);
    }
    static Side SideOf(const UIDRef& table, GridAddress at, int32_t side)
    {
        InterfacePtr<gridmere::ITableCellStore> cells(table, gridmere::ITableCellStore::kDefaultIID);
        // The fields start at zero because each getter writes through a reference. If one of them
        // wrote nothing, the comparison would still work on defined values.
        Side s{};
        cells->GetStrokeWeight(s.weight, at, side, nullptr, nullptr);
        cells->GetStrokeColor(s.colour, at, side, nullptr, nullptr);
        s.type = cells->GetStrokeType(at, side, nullptr, nullptr);
        cells->GetStrokeTint(s.tint, at, side, nullptr, nullptr);
        return s;
    }
    // The order is left, right, top, bottom. Expected vectors in the tests have to be written in
    // the same order, or equal strokes would compare as different.
    static std::vector<Side> SidesOf(const UIDRef& table, GridAddress at)
    {
        return {SideOf(table, at, 0), SideOf(table, at, 1), SideOf(table, at, 2), SideOf(table, at, 3)};
    }
    static UID FillOf(const UIDRef& table, GridAddress at)
    {
        InterfacePtr<gridmere::ITableCellStore> cells(table, gridmere::ITableCellStore::kDefaultIID);
        UID fill = kInvalidUID;
        cells->GetFillColor(fill, at);
        return fill;
    }
    static double FillTintOf(const UIDRef& table, GridAddress at)
    {
        InterfacePtr<gridmere::ITableCellStore> cells(table, gridmere::ITableCellStore::kDefaultIID);
        double tint = 0;
        cells->GetFillTint(tint, at);
        return tint;
    }
    void SetFill(const UIDRef& table, const GridArea& area, UID colour, double tint)
    {
        // Colour and tint travel in one attribute list, so the cells get both in a single call. A
        // GridArea's end row and column are not part of it: (0, 0, 1, 1) is the one cell (0, 0).
        // The ASSERT ends this helper only; the calling test goes on with the failure recorded.
        AttributeBossList list;
        gridmere::ApplyNewTableAttr<gridmere::ITableAttrUID>(list, gridmere::kCellFillColorAttrBoss, colour);
        gridmere::ApplyNewTableAttr<gridmere::ITableAttrReal>(list, gridmere::kCellFillTintAttrBoss, ZelReal(tint));
        ASSERT_EQ(Commands(table)->ApplyCellAttributes(area, &list), 0);
    }

    InterfacePtr<IColorsipTransfer> Engine()
    {
        // The transfer interface sits on the tool's own boss, so the sample that QueryPickupSample
        // answers is the one the tool uses when it is clicked. What a test picks up or clears here
        // is therefore what a later click finds.
        InterfacePtr<ITool> tool(m_tools->QueryTool(kColorsipToolBoss));
        return InterfacePtr<IColorsipTransfer>(tool, IID_ICOLORSIPTRANSFER);
    }
    // A sample of the table's area, of kind 6: the sample given (a reference
    // the caller hands over, as a Query answers it), or a new one.
    static InterfacePtr<IColorsipSampleKind> CellSample(IColorsipSampleKind* sample, const UIDRef& table,
                                                        const GridArea& area)
    {
        InterfacePtr<IColorsipSampleKind> s(sample);
        if (!s)
            s = InterfacePtr<IColorsipSampleKind>(static_cast<IColorsipSampleKind*>(CreateObject(kColorsipSampleBoss, IID_ICOLORSIPSAMPLEKIND)));
        // The table target is asked of the same object as the sample kind, so setting it fills in
        // the sample itself. EXPECT does not stop the function, hence the test for null before the
        // target is used.
        InterfacePtr<gridmere::ITableTarget> target(s, gridmere::ITableTarget::kDefaultIID);
        EXPECT_TRUE(target) << "the sample carries the table plug-in's table target";
        if (target) {
            target->SetTableRef(table);
            target->SetArea(area);
        }
        s->SetKind(kColorsipTableCell);
        return s;
    }
    // A pick-up from the cell, then an apply onto the area as one drag: one
    // "Apply Attributes" step, as the tool's tracker makes it.
    void Drag(IColorsipSampleKind* source, IColorsipSampleKind* target, int16_t shift = 0)
    {
        InterfacePtr<IColorsipTransfer> engine = Engine();
        // The engine is checked before the sequence begins. A return after that point would leave
        // the sequence open and spoil the undo counts that follow.
        ASSERT_TRUE(engine);
        Utils<ICmdUtils> cmds;
        ICommandSequence* sequence = cmds->BeginCommandSequence();
        sequence->SetName(ZelString("Apply Attributes"));
        // The flag belongs to the shared engine and not to this call, so it is set just before the
        // apply and put back to 0 after it. Otherwise the next drag would carry one colour only.
        engine->SetShiftFlag(shift);
        engine->Apply(source, target);
        engine->SetShiftFlag(0);
        cmds->EndCommandSequence(sequence);
    }
    static std::string UndoName()
    {
        Utils<ICmdUtils> cmds;
        ZelString name;
        cmds->GetUndoName(&name);
        return name.GetPlatformString();
    }

    InterfacePtr<IToolManager> m_tools;
    UID m_red = kInvalidUID, m_blue = kInvalidUID;
    UIDRef m_table, m_other;
};

// A picked cell goes onto each cell of a 2 by 2 area: its four edges (one
// record when they are equal, else each edge its own, left, top, right,
// bottom over every cell in turn, so a line two cells share ends with the
// later edge's stroke), its fill colour and tint; the source keeps its own;
// one step, undone and redone whole.
TEST_F(ColorsipTableTest, APickedCellGoesOntoEveryCellOfTheAreaInOneStep)
{
    // In the second case the four edges differ in weight and type, and neighbouring ones in colour
    // too, so an edge that lands on the wrong side cannot pass unnoticed. The strokes are what is
    // applied; the sides are what the store must then answer.
    struct Case {
        const char* what;
        std::vector<CellStrokeInfo> strokes; // onto cell (0, 0)
        Side left, right, top, bottom;       // as cell (0, 0) shows them
    };
    const Case cases[] = {
        {"four equal edges", {Stroke(15, 3, m_red, 2, 40)},
         {3, m_red, 2, 40}, {3, m_red, 2, 40}, {3, m_red, 2, 40}, {3, m_red, 2, 40}},
        {"four different edges",
         {Stroke(1, 1, m_red, 1, 100), Stroke(2, 2, m_blue, 3, 90), Stroke(4, 4, m_red, 5, 80),
          Stroke(8, 6, m_blue, 7, 70)},
         {1, m_red, 1, 100}, {2, m_blue, 3, 90}, {4, m_red, 5, 80}, {6, m_blue, 7, 70}},
    };
    Utils<ICmdUtils> cmds;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets a table of its own, so strokes left by the case before it cannot show up
        // in the expected sides.
        const UIDRef table = NewTable(m_db, 4, 4);
        for (const CellStrokeInfo& r : c.strokes)
            ASSERT_EQ(Commands(table)->ApplyCellStroke(GridArea(0, 0, 1, 1), r), 0);
        SetFill(table, GridArea(0, 0, 1, 1), m_blue, 35);
        const std::vector<Side> source = SidesOf(table, {0, 0});
        ASSERT_EQ(source, (std::vector<Side>{c.left, c.right, c.top, c.bottom}));
        // The area holds cells (2, 2) to (3, 3). It touches neither cell (0, 0) nor any line of
        // it, which is why the source can be expected to stay exactly as it was. Cell (1, 1) meets
        // the area only at a corner.
        const GridArea area(2, 2, 4, 4);
        const std::vector<Side> before = SidesOf(table, {2, 2});
        const UID fillBefore = FillOf(table, {3, 3});
        // Cell (r, c) of the area: its left line is the area's edge or the
        // line it shares with the cell before it, which took that cell's
        // right edge after its own left; the same for the top.
        auto expected = [&](GridAddress at) {
            // Take cell (2, 3) in the second case. Its column is not the area's first, so its left
            // line shows the right stroke, weight 2 in blue. Its row is the first, so its top
            // shows the top stroke, weight 4 in red. Right and bottom are weights 2 and 6.
            return std::vector<Side>{at.col == 2 ? c.left : c.right, c.right, at.row == 2 ? c.top : c.bottom, c.bottom};
        };

        InterfacePtr<IColorsipTransfer> engine = Engine();
        // The tool's own pick-up sample is given a table and area first, because PickUpTableCell
        // has to know which cell to read. The target below is a fresh sample, so aiming it at the
        // area leaves the loaded one alone.
        InterfacePtr<IColorsipSampleKind> pickup = CellSample(engine->QueryPickupSample(), table, GridArea(0, 0, 1, 1));
        engine->PickUpTableCell(pickup);
        InterfacePtr<IColorsipSampleKind> target = CellSample(nullptr, table, area);
        // The count is taken after the strokes, the fill and the pick-up, so the difference
        // checked below comes from the drag alone.
        const int32_t steps = cmds->GetUndoCount();
        Drag(pickup, target);
        EXPECT_EQ(cmds->GetUndoCount(), steps + 1);
        EXPECT_EQ(UndoName(), "Apply Attributes");
        for (GridAddress at : {GridAddress{2, 2}, GridAddress{2, 3}, GridAddress{3, 2}, GridAddress{3, 3}}) {
            EXPECT_EQ(SidesOf(table, at), expected(at)) << at.row << "," << at.col;
            EXPECT_EQ(FillOf(table, at), m_blue);
            EXPECT_DOUBLE_EQ(FillTintOf(table, at), 35);
        }
        EXPECT_EQ(SidesOf(table, {0, 0}), source) << "the source keeps its own";
        EXPECT_NE(FillOf(table, {1, 1}), m_blue) << "cells outside the area keep theirs";

        // One undo has to bring back both the strokes and the fill. They are checked at different
        // cells, (2, 2) and (3, 3), so that a partly undone area would also be caught.
        ASSERT_EQ(cmds->Undo(), 0);
        EXPECT_EQ(SidesOf(table, {2, 2}), before);
        EXPECT_EQ(FillOf(table, {3, 3}), fillBefore);
        ASSERT_EQ(cmds->Redo(), 0);
        EXPECT_EQ(SidesOf(table, {3, 3}), expected({3, 3}));
        EXPECT_EQ(FillOf(table, {2, 3}), m_blue);
        engine->Clear(pickup);
    }
}

// A cell picked up while cells are selected goes onto them at once, in the
// pick-up's one step; with no cells selected nothing changes.
TEST_F(ColorsipTableTest, APickUpWhileCellsAreSelectedGoesOntoThem)
{
    Commands(m_table)->ApplyCellStroke(GridArea(0, 0, 1, 1), Stroke(15, 3, m_red, 2, 40));
    SetFill(m_table, GridArea(0, 0, 1, 1), m_red, 100);
    Utils<ISelectionUtils> utils;
    InterfacePtr<gridmere::ITableSelection> selection(
        static_cast<gridmere::ITableSelection*>(utils->QueryTableSelectionHelper()));
    ASSERT_TRUE(selection);
    InterfacePtr<gridmere::IGridmere> model(m_table, gridmere::IGridmere::kDefaultIID);
    InterfacePtr<IColorsipTransfer> engine = Engine();
    InterfacePtr<IColorsipSampleKind> pickup = CellSample(engine->QueryPickupSample(), m_table, GridArea(0, 0, 1, 1));
    // The scope lives on the pick-up sample too. After ApplyToSelection it tells whether the
    // attributes went only into the tool or onto the selection as well.
    InterfacePtr<IColorsipApplyScope> scope(pickup, IID_ICOLORSIPAPPLYSCOPE);
    Utils<ICmdUtils> cmds;
    // Picking up and applying to the selection share one sequence, so together they make at most
    // one undo step. When nothing is selected the sequence changes nothing and no step is added.
    auto pickUp = [&] {
        ICommandSequence* sequence = cmds->BeginCommandSequence();
        sequence->SetName(ZelString("Pickup Attributes"));
        engine->PickUpTableCell(pickup);
        engine->ApplyToSelection(pickup);
        cmds->EndCommandSequence(sequence);
    };

    selection->Deselect(kFalse);
    const int32_t steps = cmds->GetUndoCount();
    pickUp();
    EXPECT_EQ(scope->GetScope(), kColorsipCurrentOnly);
    EXPECT_NE(FillOf(m_table, {1, 1}), m_red);
    EXPECT_EQ(cmds->GetUndoCount(), steps) << "a pick-up alone changes no document";

    // The area covers cells (1, 1), (1, 2), (2, 1) and (2, 2). Cell (3, 3) lies just outside it
    // and serves as the check that the apply stops at the selection.
    selection->Select(model, GridArea(1, 1, 3, 3), 0, kFalse, kFalse);
    pickUp();
    EXPECT_EQ(scope->GetScope(), kColorsipSelectedItemsToo);
    for (GridAddress at : {GridAddress{1, 1}, GridAddress{2, 2}}) {
        EXPECT_EQ(FillOf(m_table, at), m_red);
        EXPECT_EQ(SideOf(m_table, at, 3), (Side{3, m_red, 2, 40}));
    }
    EXPECT_NE(FillOf(m_table, {3, 3}), m_red) << "only the selected cells";
    // The count dates from before the first pick-up, so a difference of one proves two things: the
    // pick-up without a selection added no step, and the one with a selection added a single step.
    EXPECT_EQ(cmds->GetUndoCount(), steps + 1);
    ASSERT_EQ(cmds->Undo(), 0);
    EXPECT_NE(FillOf(m_table, {2, 2}), m_red);
    selection->Deselect(kFalse);
    engine->Clear(pickup);
}

// On the layout view: a click on a cell of a table a text frame shows picks
// the cell up (kind 6, its table and anchor cell's area), a click on another
// cell applies it there in one step; a click on the frame's text outside
// the table stays text.
TEST_F(ColorsipTableTest, ClicksOnATablesCellsPickUpAndApply)
{
    const UID spread = NewPageSpread();
    const UID frame = host::NewFrame(m_db, spread, ZelRect{100, 100, 400, 400});
    // The frame becomes a text frame through this command. Only then does its content UID lead to
    // an ITextFrame, and from there to the story that the table is put into.
    InterfacePtr<ICommand> content(CmdUtils::CreateCommand(kTextFrameContentCmdBoss));
    content->SetItemList(UIDList(m_db, {frame}));
    ASSERT_EQ(CmdUtils::ProcessCommand(content), 0);
    InterfacePtr<IGraphicFrameData> data(m_db, frame, IGraphicFrameData::kDefaultIID);
    InterfacePtr<ITextFrame> text(m_db, data->GetContentUID(), ITextFrame::kDefaultIID);
    const UID story = text->GetStoryUID();
    InterfacePtr<ITextModel>(m_db, story, ITextModel::kDefaultIID)->Insert(0, WideString(u"Before\rAfter"));
    // The table goes in at index 7, the start of the second paragraph: "Before" fills 0 to 5 and
    // its paragraph end is 6. So there is text both above and below the table in the same frame.
    InterfacePtr<ICommand> make(CmdUtils::CreateCommand(gridmere::kNewTableCmdBoss));
    InterfacePtr<gridmere::INewTableCmdData>(make, gridmere::INewTableCmdData::kDefaultIID)
        ->Set(m_db, story, 7, 3, 3, 20.0, 60.0, gridmere::kTextCellStoryThreadBoss);
    ASSERT_EQ(CmdUtils::ProcessCommand(make), 0);
    const UIDRef table = make->GetItemList()->GetRef(0);
    Commands(table)->ApplyCellStroke(GridArea(0, 0, 1, 1), Stroke(15, 3, m_red, 2, 40));
    SetFill(table, GridArea(0, 0, 1, 1), m_red, 60);
    // The click points are worked out from the composed layout, so the story is composed after the
    // table and its strokes are in place. Without a layout for row 0 there would be no cell
    // rectangles to aim at.
    InterfacePtr<IFrameList>(m_db, story, IFrameList::kDefaultIID)->Recompose();
    InterfacePtr<gridmere::ITableFrameList> frames(table, gridmere::ITableFrameList::kDefaultIID);
    InterfacePtr<gridmere::ITableLayout> layout(frames->QueryLayoutForRow(0));
    ASSERT_TRUE(layout) << "the table is composed in the frame";
    // The middle of the cell's rectangle is as far from the cell lines as a point can be. The
    // rectangle is in the table's inner coordinates, so the point is carried over to the
    // pasteboard before it is returned.
    auto centre = [&](GridAddress at) {
        const ZelRect r = layout->GetCellGridRect(at);
        return layout->GetInnerToPasteboard().Transform(
            ZelPoint{(double(r.left) + double(r.right)) / 2, (double(r.top) + double(r.bottom)) / 2});
    };
    OpenLayout(m_db, spread);
    ASSERT_TRUE(m_tools->SetActiveTool(kColorsipToolBoss));
    auto click = [&](const ZelPoint& p) {
        const ZelPoint w = m_view->GetPasteboardToDevice().Transform(p);
        // The same point given twice is a press and release without movement, which is a click.
        EXPECT_TRUE(vistrel::DragAlong(m_view, {w, w}));
    };
    InterfacePtr<IColorsipTransfer> engine = Engine();
    InterfacePtr<IColorsipSampleKind> pickup(engine->QueryPickupSample());
    // The tool must be empty here, as a loaded tool would apply at the first click instead of
    // picking up.
    engine->Clear(pickup);
    Utils<ICmdUtils> cmds;

    click(centre({0, 0}));
    ASSERT_EQ(pickup->GetKind(), kColorsipTableCell);
    InterfacePtr<gridmere::ITableTarget> picked(pickup, gridmere::ITableTarget::kDefaultIID);
    EXPECT_EQ(picked->GetTableRef(), table);
    EXPECT_EQ(picked->GetArea(), GridArea(0, 0, 1, 1));
    const int32_t steps = cmds->GetUndoCount();
    click(centre({2, 1}));
    EXPECT_EQ(FillOf(table, {2, 1}), m_red);
    EXPECT_DOUBLE_EQ(FillTintOf(table, {2, 1}), 60);
    EXPECT_EQ(SideOf(table, {2, 1}, 1), (Side{3, m_red, 2, 40}));
    EXPECT_NE(FillOf(table, {2, 2}), m_red);
    EXPECT_EQ(cmds->GetUndoCount(), steps + 1);
    EXPECT_EQ(UndoName(), "Apply Attributes");
    ASSERT_EQ(cmds->Undo(), 0);
    EXPECT_NE(FillOf(table, {2, 1}), m_red);

    engine->Clear(pickup);
    // Classify gets a sample of its own, so the tool's pick-up stays as it was cleared. The point
    // (390, 390) is still inside the frame but below its text, so it counts as the frame's inside.
    InterfacePtr<IColorsipSampleKind> probe(
        static_cast<IColorsipSampleKind*>(CreateObject(kColorsipSampleBoss, IID_ICOLORSIPSAMPLEKIND)));
    EXPECT_EQ(engine->Classify(probe, UIDRef(m_db, frame), centre({1, 1})), kColorsipTableCell);
    EXPECT_EQ(engine->Classify(probe, UIDRef(m_db, frame), ZelPoint{390, 390}), kColorsipItemInside)
        << "below the text and the table";
    CloseLayout();
}

// With the shift flag only one colour reaches the cells: the fill colour
// from a cell or a page item's inside, the stroke colour from an outline.
TEST_F(ColorsipTableTest, ShiftCarriesOneColour)
{
    Commands(m_table)->ApplyCellStroke(GridArea(0, 0, 1, 1), Stroke(15, 4, m_red, 2, 50));
    SetFill(m_table, GridArea(0, 0, 1, 1), m_red, 20);
    InterfacePtr<IColorsipTransfer> engine = Engine();
    InterfacePtr<IColorsipSampleKind> pickup = CellSample(engine->QueryPickupSample(), m_table, GridArea(0, 0, 1, 1));
    engine->PickUpTableCell(pickup);
    InterfacePtr<IColorsipSampleKind> target = CellSample(nullptr, m_table, GridArea(1, 1, 3, 3));
    // The tint and side of the plain cell (1, 1) are kept as the baseline. The source has tint 20,
    // weight 4 and stroke tint 50, and none of these may turn up in the area; only the red fill
    // may.
    const Side side = SideOf(m_table, {1, 1}, 0);
    const double tint = FillTintOf(m_table, {1, 1});
    Drag(pickup, target, 1);
    EXPECT_EQ(FillOf(m_table, {2, 2}), m_red);
    EXPECT_DOUBLE_EQ(FillTintOf(m_table, {2, 2}), tint) << "the tint stays";
    EXPECT_EQ(SideOf(m_table, {1, 1}, 0), side) << "strokes stay";
    engine->Clear(pickup);
}

// From a page item: its fill colour and tint, and its stroke colour,
// weight, type and tint onto every edge of the area; with shift an outline
// gives only its stroke colour.
TEST_F(ColorsipTableTest, APageItemsColoursAndStrokeGoOntoEveryEdge)
{
    const UID spread = NewPageSpread();
    const UID frame = host::NewFrame(m_db, spread, ZelRect{100, 100, 200, 200});
    AttributeBossList list;
    // The colours are references to swatches and the other values are numbers, so two helpers are
    // needed, each setting the value through its own interface. Both gather into one list that is
    // applied to the frame in one go.
    auto swatch = [&](ClassID cls, UID uid) {
        InterfacePtr<ISwatchReference> a(static_cast<ISwatchReference*>(CreateObject(cls, ISwatchReference::kDefaultIID)));
        a->SetReferenceUID(uid);
        list.ApplyAttribute(a);
    };
    auto real = [&](ClassID cls, double v) {
        InterfacePtr<IGraphicAttrRealNumber> a(
            static_cast<IGraphicAttrRealNumber*>(CreateObject(cls, IGraphicAttrRealNumber::kDefaultIID)));
        a->Set(v);
        list.ApplyAttribute(a);
    };
    swatch(kFillColorAttrBoss, m_blue);
    swatch(kStrokeColorAttrBoss, m_red);
    real(kFillTintAttrBoss, 45);
    real(kStrokeWeightAttrBoss, 5);
    real(kStrokeTintAttrBoss, 60);
    InterfacePtr<IGraphicAttrInt32> type(
        static_cast<IGraphicAttrInt32*>(CreateObject(kStrokeTypeAttrBoss, IGraphicAttrInt32::kDefaultIID)));
    type->Set(0xb004); // the cells' stroke type 3
    list.ApplyAttribute(type);
    InterfacePtr<IGraphicAttributeList>(m_db, frame, IGraphicAttributeList::kDefaultIID)->ApplyAttributes(list);

    // This sample is made by hand and is not the tool's own, so the tool stays empty and nothing
    // has to be cleared at the end. The kind says which part of the frame was hit; it is changed
    // below to try the outline with the same item.
    InterfacePtr<IColorsipSampleKind> source(static_cast<IColorsipSampleKind*>(CreateObject(kColorsipSampleBoss, IID_ICOLORSIPSAMPLEKIND)));
    InterfacePtr<IColorsipSampleItem>(source, IID_ICOLORSIPSAMPLEITEM)->SetItem(UIDRef(m_db, frame));
    source->SetKind(kColorsipItemInside);
    InterfacePtr<IColorsipSampleKind> target = CellSample(nullptr, m_table, GridArea(0, 0, 2, 2));
    Utils<ICmdUtils> cmds;
    const std::vector<Side> before = SidesOf(m_table, {0, 0});
    Drag(source, target);
    const Side stroked{5, m_red, 3, 60};
    for (GridAddress at : {GridAddress{0, 0}, GridAddress{1, 1}}) {
        // The frame has a single stroke, so lines shared by two cells get the same values from
        // either side, and all four sides of every checked cell are equal.
        EXPECT_EQ(SidesOf(m_table, at), (std::vector<Side>{stroked, stroked, stroked, stroked}));
        EXPECT_EQ(FillOf(m_table, at), m_blue);
        EXPECT_DOUBLE_EQ(FillTintOf(m_table, at), 45);
    }
    ASSERT_EQ(cmds->Undo(), 0);
    EXPECT_EQ(SidesOf(m_table, {0, 0}), before);

    source->SetKind(kColorsipItemOutline);
    Drag(source, target, 1);
    // The bottom of cell (1, 1) is on the area's lower edge. Its weight is compared with that of
    // cell (0, 0) from before the first drag, which works because the undo has made the table
    // plain again.
    const Side side = SideOf(m_table, {1, 1}, 3);
    EXPECT_EQ(side.colour, m_red);
    EXPECT_EQ(side.weight, before[3].weight) << "only the colour";
    EXPECT_NE(FillOf(m_table, {1, 1}), m_blue);
}

// Into a table of another document the picked cell's colours are copied
// there by name; undo takes the copy out, redo gives the same UID.
TEST_F(ColorsipTableTest, IntoAnotherDocumentSwatchesAreCopied)
{
    Commands(m_table)->ApplyCellStroke(GridArea(0, 0, 1, 1), Stroke(15, 2, m_red, 1, 100));
    SetFill(m_table, GridArea(0, 0, 1, 1), m_blue, 100);
    ASSERT_EQ(m_files->New(&m_other), 0);
    IDataBase* other = m_other.GetDataBase();
    const UIDRef table = NewTable(other, 2, 2);
    Utils<ISwatchListUtils> lists;
    InterfacePtr<ISwatchList> swatches(lists->QuerySwatchList(other));
    // The new document must not have "Red" yet, or finding it after the drag would not show that
    // it had been copied.
    ASSERT_EQ(swatches->FindSwatch(ZelString("Red")), kInvalidUID);

    InterfacePtr<IColorsipTransfer> engine = Engine();
    InterfacePtr<IColorsipSampleKind> pickup = CellSample(engine->QueryPickupSample(), m_table, GridArea(0, 0, 1, 1));
    engine->PickUpTableCell(pickup);
    InterfacePtr<IColorsipSampleKind> target = CellSample(nullptr, table, GridArea(0, 0, 2, 2));
    Drag(pickup, target);
    const UID red = swatches->FindSwatch(ZelString("Red")), blue = swatches->FindSwatch(ZelString("Blue"));
    ASSERT_NE(red, kInvalidUID);
    ASSERT_NE(blue, kInvalidUID);
    EXPECT_EQ(SideOf(table, {1, 1}, 2).colour, red);
    EXPECT_EQ(FillOf(table, {0, 1}), blue);
    Utils<ICmdUtils> cmds;
    ASSERT_EQ(cmds->Undo(), 0);
    EXPECT_EQ(swatches->FindSwatch(ZelString("Red")), kInvalidUID);
    // The redo has to bring the swatch back under the UID it had, because the cells name their
    // colours by UID. With a new one, the redone strokes would point at nothing.
    ASSERT_EQ(cmds->Redo(), 0);
    EXPECT_EQ(swatches->FindSwatch(ZelString("Red")), red);
    EXPECT_EQ(SideOf(table, {1, 1}, 2).colour, red);
    engine->Clear(pickup);
}

} // namespace
} // namespace colorsip
