// Strokes of an area turned into cell sides: which sides of which cells get
// the stroke (neighbours across the outer edges included), what a stroke of
// overprint alone leaves out, borders made equal after edits, sides copied
// within an area, and a table-level colour's companions.
#include "Platform/Public/ISwatches.h"
#include "Platform/Public/InterfacePtr.h"
#include "Platform/Public/Utils.h"
#include "Required/Gridmere/GridmereIDs.h"
#include "Required/Gridmere/attributes/CellStrokes.h"
#include "Required/Gridmere/attributes/ITableAttr.h"
#include "Required/Gridmere/attributes/ITableAttrList.h"
#include "Required/Gridmere/attributes/ITableAttributes.h"
#include "Required/Gridmere/attributes/TableAttrClasses.h"
#include "Required/Gridmere/grid/IGridmere.h"
#include "Required/Gridmere/grid/ITableCellStore.h"
#include "Required/Gridmere/testing/GridmereTestHost.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace gridmere {
namespace {

using testing::GridmereTestHost;

// Indexed by the side order of CellSideClasses: 0 left, 1 right, 2 top, 3 bottom.
// StrokeEdgeSync::CopySide numbers top and right the other way round, so its values must not index
// this string.
const char* const kSideNames = "LRTB";

// Each test strokes a 5 x 5 table through ITableAttributes and reads the result back as text from
// the cells' own overrides, so an expected map shows both which cells were reached and which were
// left alone.
class CellStrokesTest : public ::testing::Test {
protected:
    // Beyond the call gtest makes before each test, several tests call this again in their body to
    // go on with a fresh document and table on the same host.
    void SetUp() override
    {
        ASSERT_TRUE(m_host.Ready()) << m_host.Error();
        m_db = m_host.NewDocument();
        m_table = m_host.NewTable(m_db, 5, 5);
    }
    // The sides of a cell whose weight the cell itself overrides, as
    // "L3 T1" (weight rounded), with "+" where its int32 side is set too
    // and "o" where only the overprint is.
    std::string Sides(const GridAddress& at)
    {
        static const CellSideClasses classes;
        InterfacePtr<ITableCellStore> store(m_table, ITableCellStore::kDefaultIID);
        std::string out;
        for (size_t side = 0; side < 4; ++side) {
            InterfacePtr<ITableAttrReal> weight(static_cast<ITableAttrReal*>(
                store->QueryCellAttributeOverride(at, classes.weight[side], ITableAttrReal::kDefaultIID, nullptr)));
            InterfacePtr<IZelUnknown> counter(
                store->QueryCellAttributeOverride(at, classes.int32[side], IID_IZELUNKNOWN, nullptr));
            InterfacePtr<IZelUnknown> overprint(
                store->QueryCellAttributeOverride(at, classes.overprint[side], IID_IZELUNKNOWN, nullptr));
            // A side with neither weight nor overprint prints nothing, even if its int32 override
            // is set. A weight of zero still prints, as "L0", so a side that was cleared can be
            // told from one that was set to zero.
            if (!weight && !overprint)
                continue;
            if (!out.empty())
                out += " ";
            out += kSideNames[side];
            // Adding 0.5 before the cut to int rounds to the nearest whole number: 2.6 prints as
            // 3. The overprint shows only where there is no weight, so "L3" does not tell whether
            // the side has an overprint too.
            out += weight ? std::to_string(int(double(weight->GetValue()) + 0.5)) : std::string("o");
            if (counter)
                out += "+";
        }
        return out;
    }
    // One string per row, one bracket per cell. The bounds of 5 have to follow the table size
    // given in SetUp.
    std::vector<std::string> Map()
    {
        std::vector<std::string> rows;
        for (int32_t r = 0; r < 5; ++r) {
            std::string row;
            for (int32_t c = 0; c < 5; ++c)
                row += "[" + Sides({r, c}) + "]";
            rows.push_back(row);
        }
        return rows;
    }
    // The area is top, left, bottom, right with the last two exclusive: {1, 2, 3, 4} is rows 1-2
    // of columns 2-3. The edge bits are 0x1 left, 0x2 right, 0x4 top, 0x8 bottom, 0x10 the inner
    // horizontal lines and 0x20 the inner vertical ones.
    void Stroke(const GridArea& area, uint32_t edges, uint32_t mask, double weight = 3.0, bool16 apply = kTrue)
    {
        CellStrokeInfo stroke;
        stroke.edges = edges;
        stroke.valueMask = mask;
        stroke.weight = weight;
        // Set for every stroke, but it counts only when the mask names it; the weight cases pass
        // kWeight alone.
        stroke.overprint = kTrue;
        InterfacePtr<ITableAttributes> attributes(m_table, ITableAttributes::kDefaultIID);
        apply ? attributes->ApplyCellStrokes(area, stroke, nullptr)
              : attributes->ApplyCellStrokesUnflagged(area, stroke, nullptr);
    }

    // Takes a side's weight (and counter) from the cells of the area alone.
    void ClearSide(const GridArea& area, int32_t side)
    {
        static const CellSideClasses classes;
        // The list only names the classes to clear. Its zeros need not match what the cell holds:
        // a side of weight 2 is emptied with them as well. An overprint on the side is not in the
        // list and would stay.
        AttributeBossList list;
        ApplyNewTableAttr<ITableAttrReal>(list, classes.weight[size_t(side)], 0.0);
        ApplyNewTableAttr<ITableAttrInt32>(list, classes.int32[size_t(side)], 0);
        InterfacePtr<ITableAttributes> attributes(m_table, ITableAttributes::kDefaultIID);
        attributes->ClearCellAttributes(area, &list, nullptr);
    }

    GridmereTestHost m_host;
    IDataBase* m_db = nullptr;
    // A reference to the table, not an interface pointer: the helpers query what they need from it
    // on each call, so they follow a repeated SetUp by themselves.
    UIDRef m_table;
};

TEST_F(CellStrokesTest, AStrokeOfEdgesReachesTheSidesOnBothSidesOfEachLine)
{
    // Each line has two faces. In the 3 x 3 case the line above row 1 gives T to cell (1, 1) and B
    // to its neighbour (0, 1), while corner cell (0, 0) shares no edge with the area and stays
    // empty.
    const uint32_t w = CellStrokeInfo::kWeight;
    struct Case {
        const char* name;
        GridArea area;
        uint32_t edges, mask;
        std::vector<std::string> map;
    } cases[] = {
        {"outer left of columns 2-3: column 1's right side too", {1, 2, 3, 4}, 0x1, w,
         {"[][][][][]", "[][R3+][L3+][][]", "[][R3+][L3+][][]", "[][][][][]", "[][][][][]"}},
        {"outer left at column 0: nothing outside", {0, 0, 1, 2}, 0x1, w,
         {"[L3+][][][][]", "[][][][][]", "[][][][][]", "[][][][][]", "[][][][][]"}},
        {"inner vertical of one column: nothing", {0, 2, 2, 3}, 0x20, w,
         {"[][][][][]", "[][][][][]", "[][][][][]", "[][][][][]", "[][][][][]"}},
        {"left and right of one column", {4, 4, 5, 5}, 0x3, w,
         {"[][][][][]", "[][][][][]", "[][][][][]", "[][][][][]", "[][][][R3+][L3+ R3+]"}},
        {"overprint alone: no int32 side", {0, 1, 1, 2}, 0x1, CellStrokeInfo::kOverprint,
         {"[Ro][Lo][][][]", "[][][][][]", "[][][][][]", "[][][][][]", "[][][][][]"}},
        {"every edge of a 3x3 area", {1, 1, 4, 4}, 0x3f, w,
         {"[][B3+][B3+][B3+][]", "[R3+][L3+ R3+ T3+ B3+][L3+ R3+ T3+ B3+][L3+ R3+ T3+ B3+][L3+]",
          "[R3+][L3+ R3+ T3+ B3+][L3+ R3+ T3+ B3+][L3+ R3+ T3+ B3+][L3+]",
          "[R3+][L3+ R3+ T3+ B3+][L3+ R3+ T3+ B3+][L3+ R3+ T3+ B3+][L3+]", "[][T3+][T3+][T3+][]"}},
        {"inner lines only", {0, 0, 2, 3}, 0x30, w,
         {"[R3+ B3+][L3+ R3+ B3+][L3+ B3+][][]", "[R3+ T3+][L3+ R3+ T3+][L3+ T3+][][]", "[][][][][]", "[][][][][]",
          "[][][][][]"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new table for each case, since strokes left by the case before would show up in this
        // map.
        SetUp();
        Stroke(c.area, c.edges, c.mask);
        EXPECT_EQ(Map(), c.map);
    }
}

TEST_F(CellStrokesTest, ClearingAStrokeTakesItsSidesAway)
{
    Stroke({1, 1, 3, 3}, 0x3f, CellStrokeInfo::kWeight);
    // Same edges and mask as the stroke before, so the clearing has to reach the facing sides of
    // the neighbours too, such as B of (0, 1). Had it written weight 0 instead of removing the
    // override, the map would show "B0".
    Stroke({1, 1, 3, 3}, 0x3f, CellStrokeInfo::kWeight, 0.0, kFalse);
    for (const std::string& row : Map())
        EXPECT_EQ(row, "[][][][][]");
}

TEST_F(CellStrokesTest, BordersTakeTheirNeighboursStrokesAndSidesCopyWithinAnArea)
{
    // The area's border cells carry strokes; their neighbours do not.
    Stroke({1, 1, 3, 3}, 0xf, CellStrokeInfo::kWeight, 2.0);
    // Applying the stroke also wrote the facing sides of the neighbours. These four calls take
    // them away again, so that whatever the map shows there later can only come from the sync.
    ClearSide({1, 0, 3, 1}, kRightSide);
    ClearSide({0, 1, 1, 3}, kBottomSide);
    ClearSide({3, 1, 4, 3}, kTopSide);
    ClearSide({1, 3, 3, 4}, kLeftSide);
    InterfacePtr<IGridmere> grid(m_table, IGridmere::kDefaultIID);
    // StrokeEdgeSync keeps a reference to the request, so the request is declared first and
    // outlives it.
    SingleUndoerRequest undo;
    StrokeEdgeSync sync(grid, undo);
    // The result is the number of rows walked: the area covers rows 1 and 2.
    EXPECT_EQ(sync.SyncBorders({1, 1, 3, 3}, StrokeEdgeSync::kAll), 2);
    EXPECT_EQ(Map(), (std::vector<std::string>{"[][B2+][B2+][][]", "[R2+][L2+ T2+][R2+ T2+][L2+][]",
                                               "[R2+][L2+ B2+][R2+ B2+][L2+][]", "[][T2+][T2+][][]",
                                               "[][][][][]"}));
    // Only the sync ran with this request, so undoing it returns (0, 1) to its state after
    // ClearSide, which is empty, and not to the B2 the stroke had first put there.
    undo.OrphanUndoer()->Undo();
    EXPECT_EQ(Sides({0, 1}), "") << "the sync's changes undo";

    // In row 0 there is no top step: only the sides and the bottom.
    SetUp();
    Stroke({0, 1, 2, 2}, 0xf, CellStrokeInfo::kWeight, 4.0);
    ClearSide({0, 0, 2, 1}, kRightSide);
    ClearSide({0, 2, 2, 3}, kLeftSide);
    ClearSide({2, 1, 3, 2}, kTopSide);
    // The pointer still refers to the table of the earlier SetUp and has to be fetched again for
    // the new one.
    grid = InterfacePtr<IGridmere>(m_table, IGridmere::kDefaultIID);
    StrokeEdgeSync(grid, UndoerRequest::kNotRequired).SyncBorders({0, 1, 2, 2}, StrokeEdgeSync::kAll);
    EXPECT_EQ(Sides({0, 0}), "R4+");
    EXPECT_EQ(Sides({1, 0}), "R4+");
    EXPECT_EQ(Sides({2, 1}), "T4+");

    // New rows' top sides take their bottom sides.
    SetUp();
    // Bottom edge plus inner horizontal line over rows 2-3: row 2 starts with B5 alone, row 3 with
    // T5 and B5. The copy below therefore shows in row 2, where T5 is added.
    Stroke({2, 0, 4, 5}, 0x8 | 0x10, CellStrokeInfo::kWeight, 5.0);
    grid = InterfacePtr<IGridmere>(m_table, IGridmere::kDefaultIID);
    // Only columns 0-1 are copied although all five are stroked, which leaves (2, 2) as the cell
    // that must keep its single side.
    StrokeEdgeSync(grid, UndoerRequest::kNotRequired).CopySides({2, 0, 4, 2}, StrokeEdgeSync::kCopyBottom);
    EXPECT_EQ(Sides({2, 0}), "T5+ B5+");
    EXPECT_EQ(Sides({3, 1}), "T5+ B5+");
    EXPECT_EQ(Sides({2, 2}), "B5+") << "outside the area";
}

// A border whose neighbours already show its sides edits nothing (no undo
// record: the cell list is not touched); one neighbour that differs is made
// equal again.
TEST_F(CellStrokesTest, NeighboursThatAlreadyMatchAreLeftAlone)
{
    Stroke({1, 1, 3, 3}, 0xf, CellStrokeInfo::kWeight, 2.0);
    InterfacePtr<IGridmere> grid(m_table, IGridmere::kDefaultIID);
    // ApplyCellStrokes has already written both faces of each border line, so the table is in step
    // before any sync runs.
    const std::vector<std::string> synced = Map();
    EXPECT_EQ(Map(), synced) << "read again";
    {
        SingleUndoerRequest undo;
        StrokeEdgeSync(grid, undo).SyncBorders({1, 1, 3, 3}, StrokeEdgeSync::kAll);
        EXPECT_EQ(Map(), synced);
        // The map alone could not show this: writing an equal value again would leave it the same
        // but add an undo record.
        EXPECT_EQ(undo.Count(), 0u) << "a neighbour that matched was edited";
    }
    // Puts a single neighbour out of step, the cell below the area's bottom right cell; (3, 1)
    // beside it still matches.
    ClearSide({3, 2, 4, 3}, kTopSide);
    ASSERT_EQ(Sides({3, 2}), "");
    SingleUndoerRequest undo;
    StrokeEdgeSync(grid, undo).SyncBorders({1, 1, 3, 3}, StrokeEdgeSync::kAll);
    EXPECT_EQ(Map(), synced);
    // Makes sure that the repair was recorded before its undoer is taken and run.
    ASSERT_GT(undo.Count(), 0u);
    undo.OrphanUndoer()->Undo();
    EXPECT_EQ(Sides({3, 2}), "") << "the repair undoes";
    // The undo goes back to the state just before the repair, where this neighbour had its side,
    // and not to a table without strokes.
    EXPECT_EQ(Sides({3, 1}), "T2+");
}

TEST_F(CellStrokesTest, ATableLevelColourClearsWhatItImplies)
{
    Utils<ISwatchListUtils> lists;
    InterfacePtr<ISwatchList> swatches(lists->QuerySwatchList(m_db));
    InterfacePtr<ITableAttributes> attributes(m_table, ITableAttributes::kDefaultIID);
    InterfacePtr<ITableCellStore> store(m_table, ITableCellStore::kDefaultIID);
    InterfacePtr<ITableAttrList> own(store->QueryTableAttributeHolder());
    AttributeBossList overprint;
    ApplyNewTableAttr<ITableAttrBoolean>(overprint, kOuterLeftStrokeOverprintAttrBoss, kTrue);
    attributes->ApplyTableAttributes(&overprint);
    // Without this the check after the colour change could pass merely because the overprint had
    // never been set.
    ASSERT_TRUE(own->GetList()->ContainsClass(kOuterLeftStrokeOverprintAttrBoss));

    AttributeBossList none;
    ApplyNewTableAttr<ITableAttrUID>(none, kOuterLeftStrokeColorAttrBoss, swatches->GetNoneSwatchUID());
    // The list holds the colour alone, so the overprint's disappearance is a consequence the
    // table-level change draws itself. The colour must stay in the table's own list.
    attributes->ApplyTableAttributes(&none);
    EXPECT_FALSE(own->GetList()->ContainsClass(kOuterLeftStrokeOverprintAttrBoss)) << "None cannot overprint";
    EXPECT_TRUE(own->GetList()->ContainsClass(kOuterLeftStrokeColorAttrBoss));
}

TEST_F(CellStrokesTest, AColumnPatternColourLeavesNoColumnEdgeWeightAsItWas)
{
    Utils<ISwatchListUtils> lists;
    InterfacePtr<ISwatchList> swatches(lists->QuerySwatchList(m_db));
    InterfacePtr<ITableAttributes> attributes(m_table, ITableAttributes::kDefaultIID);
    InterfacePtr<ITableCellStore> store(m_table, ITableCellStore::kDefaultIID);
    // Reads the weight at the right edge of each column: indexes 0 to 3 are the inner lines, index
    // 4 is the table's outer right edge.
    auto edges = [&] {
        std::vector<double> out;
        for (int32_t c = 0; c < 5; ++c) {
            double w = 0;
            store->GetColumnEdgeWeight(w, c, kTrue);
            out.push_back(w);
        }
        return out;
    };
    const std::vector<double> before = edges(); // read, so remembered
    AttributeBossList pattern;
    // Both counts are 1 and both colours None, so whichever half of the alternating pattern an
    // inner line falls in, it paints nothing.
    ApplyNewTableAttr<ITableAttrInt32>(pattern, kColStrokePatternFirstCountAttrBoss, 1);
    ApplyNewTableAttr<ITableAttrInt32>(pattern, kColStrokePatternSecondCountAttrBoss, 1);
    ApplyNewTableAttr<ITableAttrUID>(pattern, kColStrokePatternFirstColorAttrBoss, swatches->GetNoneSwatchUID());
    ApplyNewTableAttr<ITableAttrUID>(pattern, kColStrokePatternSecondColorAttrBoss, swatches->GetNoneSwatchUID());
    attributes->ApplyTableAttributes(&pattern);
    // The weights were read once before the change, so remembered values that outlived it would
    // come back here equal to the first reading.
    const std::vector<double> after = edges();
    for (int32_t c = 0; c < 4; ++c) {
        // A line that had no weight to begin with would make the zero below prove nothing.
        EXPECT_GT(before[size_t(c)], 0.0);
        EXPECT_EQ(after[size_t(c)], 0.0) << "the inner line after column " << c << " paints nothing";
    }
    EXPECT_EQ(after[4], before[4]) << "the outer right edge is no column line";
}

} // namespace
} // namespace gridmere
