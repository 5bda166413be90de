// How a table's cells look: attribute inheritance, the stroke of every cell
// side, fills with their alternating patterns, the widest edges, and the
// caches behind the answers.
#include "Platform/Public/ISwatches.h"
#include "Platform/Public/Utils.h"
#include "Required/Gridmere/GridmereIDs.h"
#include "Required/Gridmere/attributes/ITableAttr.h"
#include "Required/Gridmere/attributes/ITableAttributes.h"
#include "Required/Gridmere/attributes/TableAttrClasses.h"
#include "Required/Gridmere/grid/CGridmere.h"
#include "Required/Gridmere/grid/ITableCellStore.h"
#include "Required/Gridmere/grid/ITableStoreRegistry.h"
#include "Required/Gridmere/testing/GridmereTestHost.h"

#include <gtest/gtest.h>

#include <functional>

namespace gridmere {
namespace {

using testing::GridmereTestHost;

// Builds a list with one real attribute per pair, such as {kColStrokeWeightAttrBoss, 1.5}. Ints
// and Color do the same for int32 and UID values, and a test hands the list to Table() or Cells().
AttributeBossList Reals(std::initializer_list<std::pair<ClassID, double>> values)
{
    AttributeBossList list;
    for (auto [cls, v] : values)
        ApplyNewTableAttr<ITableAttrReal>(list, cls, ZelReal(v));
    return list;
}

AttributeBossList Ints(std::initializer_list<std::pair<ClassID, int32_t>> values)
{
    AttributeBossList list;
    for (auto [cls, v] : values)
        ApplyNewTableAttr<ITableAttrInt32>(list, cls, v);
    return list;
}

AttributeBossList Color(ClassID cls, UID swatch)
{
    AttributeBossList list;
    ApplyNewTableAttr<ITableAttrUID>(list, cls, swatch);
    return list;
}

// Gives every test a new document with one 6 by 6 table, so lines run from 0 to 5 and an area's
// exclusive end goes up to 6. Attributes are written through m_attributes and read back through
// m_store, which covers the path from an edit to the resolved answer.
class CellStoreTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure here ends SetUp and makes gtest skip the test body, so no test runs on a
        // host that did not start.
        ASSERT_TRUE(m_host.Ready()) << m_host.Error();
        m_db = m_host.NewDocument();
        m_table = m_host.NewTable(m_db, 6, 6);
        m_attributes = InterfacePtr<ITableAttributes>(m_table, ITableAttributes::kDefaultIID);
        m_store = InterfacePtr<ITableCellStore>(m_table, ITableCellStore::kDefaultIID);
        InterfacePtr<ISwatchList> swatches(Utils<ISwatchListUtils>()->QuerySwatchList(m_db));
        m_none = swatches->GetNoneSwatchUID();
    }
    void Table(const AttributeBossList& list) { m_attributes->ApplyTableAttributes(&list); }
    void Cells(const GridArea& area, const AttributeBossList& list)
    {
        m_attributes->ApplyCellAttributes(area, &list, nullptr);
    }
    double Weight(const GridAddress& at, int32_t side, bool16* fromCell = nullptr)
    {
        // Starts at a weight that none of the tests expects, so a store that leaves the result
        // unwritten fails the comparison.
        double w = -1;
        m_store->GetStrokeWeight(w, at, side, fromCell, nullptr);
        return w;
    }
    UID FillColor(const GridAddress& at)
    {
        UID u;
        m_store->GetFillColor(u, at);
        return u;
    }

    GridmereTestHost m_host;
    IDataBase* m_db = nullptr;
    UIDRef m_table;
    InterfacePtr<ITableAttributes> m_attributes;
    InterfacePtr<ITableCellStore> m_store;
    UID m_none;
};

// The line between two plain cells could be answered by either. The right side of the cell before
// it counts first: (3,2) answers 8.0 from (3,1), although its own left says 9.0. In row 2 the
// neighbour (2,1) is covered by the anchor (2,0), so that anchor's 7.0 is passed over and (2,2)
// answers its own 6.0.
TEST_F(CellStoreTest, SidesResolveFromOverridesOuterAndInnerStrokes)
{
    Table(Reals({{kOuterLeftStrokeWeightAttrBoss, 2.0}, {kOuterRightStrokeWeightAttrBoss, 2.5},
                 {kColStrokeWeightAttrBoss, 1.5}, {kRowStrokeWeightAttrBoss, 1.25}}));
    // Row 2: (2,0) merged over two columns. Row 3: plain cells.
    GridAccess(m_table)->SetSpan({2, 0}, {1, 2});
    Cells({2, 2, 3, 3}, Reals({{kCellLeftStrokeWeightAttrBoss, 6.0}}));
    Cells({2, 0, 3, 1}, Reals({{kCellRightStrokeWeightAttrBoss, 7.0}}));
    Cells({3, 1, 4, 2}, Reals({{kCellRightStrokeWeightAttrBoss, 8.0}}));
    Cells({3, 2, 4, 3}, Reals({{kCellLeftStrokeWeightAttrBoss, 9.0}}));
    Cells({5, 5, 6, 6}, Reals({{kCellBottomStrokeWeightAttrBoss, 0.5}}));

    const struct {
        const char* what;
        GridAddress at;
        int32_t side;
        double weight;
        bool fromCell;
    } cases[] = {
        {"(0,0) left: the outer stroke", {0, 0}, kLeftSide, 2.0, false},
        {"a left side inside: the inner column stroke", {0, 3}, kLeftSide, 1.5, false},
        {"a top side inside: the inner row stroke", {4, 3}, kTopSide, 1.25, false},
        {"the last column's right side: the outer stroke", {1, 5}, kRightSide, 2.5, false},
        {"left of a covered neighbour: the cell's own left", {2, 2}, kLeftSide, 6.0, true},
        {"left of an anchor: that cell's right, not its own left", {3, 2}, kLeftSide, 8.0, true},
        {"a cell's own bottom on the last row", {5, 5}, kBottomSide, 0.5, true},
        {"no side 4", {1, 1}, 4, 0.0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Starts as kTrue so that the cases expecting false prove that the store writes the flag.
        bool16 fromCell = kTrue;
        EXPECT_EQ(Weight(c.at, c.side, &fromCell), c.weight);
        EXPECT_EQ(bool(fromCell), c.fromCell);
    }
    Cells({0, 0, 1, 1}, Reals({{kCellLeftStrokeWeightAttrBoss, 0.75}}));
    bool16 fromCell = kFalse;
    EXPECT_EQ(Weight({0, 0}, kLeftSide, &fromCell), 0.75);
    EXPECT_TRUE(fromCell);
}

TEST_F(CellStoreTest, AColumnStrokePatternAlternatesOverTheInnerLines)
{
    // Two lines of the first stroke, then one of the second, counted from the line right of column
    // 0: 3, 3, 4, 3, 3. The right side of column 5 is the table's border, so it takes the outer
    // 2.5 instead.
    Table(Ints({{kColStrokePatternFirstCountAttrBoss, 2}, {kColStrokePatternSecondCountAttrBoss, 1}}));
    Table(Reals({{kColStrokePatternFirstWeightAttrBoss, 3.0}, {kColStrokePatternSecondWeightAttrBoss, 4.0},
                 {kOuterRightStrokeWeightAttrBoss, 2.5}}));
    const double expected[6] = {3.0, 3.0, 4.0, 3.0, 3.0, 2.5};
    for (int32_t c = 0; c < 6; ++c)
        EXPECT_EQ(Weight({1, c}, kRightSide), expected[c]) << "right side of column " << c;
    EXPECT_EQ(Weight({1, 1}, kLeftSide), 3.0) << "the same line seen from the right";
}

TEST_F(CellStoreTest, ARowFillPatternAlternatesBetweenItsStartAndEnd)
{
    // Start and end values of 1 leave out rows 0 and 5; rows 1 to 4 then alternate in runs of one:
    // 11, 12, 11, 12.
    Table(Ints({{kRowFillPatternFirstCountAttrBoss, 1}, {kRowFillPatternSecondCountAttrBoss, 1},
                {kRowFillPatternStartValueAttrBoss, 1}, {kRowFillPatternEndValueAttrBoss, 1}}));
    AttributeBossList colors = Color(kRowFillPatternFirstColorAttrBoss, UID(11));
    ApplyNewTableAttr<ITableAttrUID>(colors, kRowFillPatternSecondColorAttrBoss, UID(12));
    // A column colour without column counts makes no pattern. It is set so that reading the column
    // pattern by mistake would show up as UID 21.
    ApplyNewTableAttr<ITableAttrUID>(colors, kColFillPatternFirstColorAttrBoss, UID(21));
    Table(colors);
    const UID expected[6] = {m_none, UID(11), UID(12), UID(11), UID(12), m_none};
    for (int32_t r = 0; r < 6; ++r)
        EXPECT_EQ(FillColor({r, 2}), expected[r]) << "row " << r;
    // The test sets no tint itself: a row inside the pattern takes the pattern's tint along with
    // its colour.
    double tint = 0;
    m_store->GetFillTint(tint, {1, 0});
    EXPECT_EQ(tint, 20.0) << "the first pattern tint";

    Cells({3, 2, 4, 3}, Color(kCellFillColorAttrBoss, UID(30)));
    EXPECT_EQ(FillColor({3, 2}), UID(30)) << "a cell's own fill wins";

    // Columns first: the row pattern no longer counts, even where the column pattern gives nothing.
    Table(Ints({{kTableFillPatternPriorityAttrBoss, 1}}));
    for (int32_t r = 0; r < 6; ++r)
        EXPECT_EQ(FillColor({r, 0}), m_none);
}

// The line between (4,4) and (4,5) must have no width from either side once its colour is None, in
// spite of the weight of 4.0. The int32 value is a separate attribute: 0 until it is overridden,
// and still readable on a stroke without width.
TEST_F(CellStoreTest, AStrokeOfTheColourNoneHasNoWidth)
{
    AttributeBossList right = Reals({{kCellRightStrokeWeightAttrBoss, 4.0}});
    ApplyNewTableAttr<ITableAttrUID>(right, kCellRightStrokeColorAttrBoss, m_none);
    Cells({4, 4, 5, 5}, right);
    EXPECT_EQ(Weight({4, 4}, kRightSide), 0.0);
    EXPECT_EQ(Weight({4, 5}, kLeftSide), 0.0) << "the same line";
    EXPECT_EQ(m_store->GetStrokeInt32({4, 4}, kRightSide), 0) << "no int32 override";
    Cells({4, 4, 5, 5}, Ints({{kCellRightStrokeInt32AttrBoss, 5}}));
    EXPECT_EQ(m_store->GetStrokeInt32({4, 4}, kRightSide), 5);
}

TEST_F(CellStoreTest, TheWidestStrokesAlongEdgesTakeNeighboursIntoAccount)
{
    // The merged cell covers columns 0 to 2 of row 2, so its top side borders three cells. The 5.0
    // sits over the middle one, which a look at the anchor's column alone would miss.
    GridAccess(m_table)->SetSpan({2, 0}, {1, 3});
    Cells({1, 1, 2, 2}, Reals({{kCellBottomStrokeWeightAttrBoss, 5.0}}));
    // The line left of column 4 belongs to the cells of column 3.
    Cells({3, 3, 4, 4}, Reals({{kCellRightStrokeWeightAttrBoss, 3.5}}));
    double w = 0;
    m_store->GetMaxSideWeight(w, {2, 0}, kTopSide);
    EXPECT_EQ(w, 5.0) << "a cell above the merged cell";
    m_store->GetRowEdgeWeight(w, 2, kTopSide);
    EXPECT_EQ(w, 5.0);
    m_store->GetRowEdgeWeight(w, 4, kTopSide);
    EXPECT_EQ(w, 1.0);
    // kFalse asks for the line at the column's start, kTrue for the one at its end.
    m_store->GetColumnEdgeWeight(w, 4, kFalse);
    EXPECT_EQ(w, 3.5);
    m_store->GetColumnEdgeWeight(w, 3, kTrue);
    EXPECT_EQ(w, 3.5) << "a column's end is the next one's start";
    // This edge has just been asked for, so an answer remembered from then would still be 3.5.
    Cells({0, 3, 1, 4}, Reals({{kCellRightStrokeWeightAttrBoss, 6.0}}));
    m_store->GetColumnEdgeWeight(w, 4, kFalse);
    EXPECT_EQ(w, 6.0) << "found again after the edit";
    ZelRect edges;
    // The area starts at column 4, so its left edge is the line with the 6.0; its right edge is
    // the table's border, where nothing was set.
    m_store->GetAreaEdgeWeights(edges, {0, 4, 6, 6});
    EXPECT_EQ(double(edges.left), 6.0);
    EXPECT_EQ(double(edges.right), 1.0);
}

// Makes the kept record and the list behind it disagree, 40 against 41, so that the UID returned
// tells which of the two was read.
TEST_F(CellStoreTest, OneUniformBlockIsReadFromTheCellListOnce)
{
    Cells({0, 0, 3, 3}, Color(kCellFillColorAttrBoss, UID(40))); // records of rows 0-2 and 3-5
    EXPECT_EQ(FillColor({1, 1}), UID(40)); // reads the record of rows 0-2
    // Cut the cell list off from its table: its edits no longer reach the
    // store's caches. Its records are replaced by new ones of another fill.
    InterfacePtr<ITableStoreRegistry> registry(m_table, ITableStoreRegistry::kDefaultIID);
    InterfacePtr<ITableSubStore> cells(registry->QueryBuiltInStore(2));
    cells->SetTable(kInvalidUID);
    UndoerRequest& none = UndoerRequest::kNotRequired;
    cells->DeleteRows({0, 6}, none);
    cells->InsertRows({0, 6}, kFalse, nullptr, none);
    cells->ApplyCellAttributes({0, 0, 6, 6}, Color(kCellFillColorAttrBoss, UID(41)), none);
    EXPECT_EQ(FillColor({2, 2}), UID(40)) << "the record read before, kept: the list is not read again";
    EXPECT_EQ(FillColor({0, 0}), UID(40)) << "the same record";
    EXPECT_EQ(FillColor({4, 0}), UID(41)) << "outside it: read again";
    m_store->InvalidateCaches();
    EXPECT_EQ(FillColor({2, 2}), UID(41));
}

// A kept record given over to another record's rows answers that record's
// cells: the run it last stood at belonged to the record before.
TEST_F(CellStoreTest, AKeptRecordTakenOverByAnotherRowAnswersThatRowsCells)
{
    Cells({0, 5, 1, 6}, Color(kCellFillColorAttrBoss, UID(50))); // row 0: two runs
    Cells({1, 0, 2, 1}, Color(kCellFillColorAttrBoss, UID(61)));
    Cells({2, 1, 3, 2}, Color(kCellFillColorAttrBoss, UID(62)));
    for (int32_t c = 0; c < 6; ++c)
        Cells({3, c, 4, c + 1}, Color(kCellFillColorAttrBoss, UID(70 + c))); // row 3: a run per cell
    // Empties the store so that the reads below fill its places in a known order, beginning with
    // row 0.
    m_store->InvalidateCaches();
    EXPECT_EQ(FillColor({0, 5}), UID(50)); // row 0 kept, at its last run
    EXPECT_EQ(FillColor({1, 0}), UID(61));
    EXPECT_EQ(FillColor({2, 1}), UID(62));
    // Four records read in turn: row 3 takes over row 0's place.
    for (int32_t c : {4, 0, 5, 2})
        EXPECT_EQ(FillColor({3, c}), UID(70 + c)) << "column " << c;
    // Row 0 has lost its place to row 3, so this answer needs a new read of its record.
    EXPECT_EQ(FillColor({0, 5}), UID(50));
}

// No list sets an inner stroke weight here, yet the query returns an attribute holding 1.0 instead
// of null. kInvalidClass has no initial value to offer and gives null.
TEST_F(CellStoreTest, ClassesTheTableListsLackAnswerTheirInitialValue)
{
    InterfacePtr<ITableAttrReal> inner(static_cast<ITableAttrReal*>(
        m_store->QueryTableAttribute(kInnerHorizontalStrokeWeightAttrBoss, ITableAttrReal::kDefaultIID)));
    ASSERT_TRUE(inner);
    EXPECT_EQ(double(inner->GetValue()), 1.0);
    EXPECT_FALSE(m_store->QueryTableAttribute(kInvalidClass, ITableAttrReal::kDefaultIID));

    // The second call overwrites row 0 of a uniform table, which leaves two blocks of equal
    // attributes: row 0 with 2.0 and rows 1 to 5 with 9.0, expected from top to bottom and at full
    // width.
    Cells({0, 0, 6, 6}, Reals({{kCellTopInsetAttrBoss, 9.0}}));
    Cells({0, 0, 1, 6}, Reals({{kCellTopInsetAttrBoss, 2.0}}));
    std::vector<GridArea> blocks;
    struct Collect : CellBlockVisitor {
        std::vector<GridArea>* out;
        bool16 Visit(const GridArea& b, const AttributeBossList*) override
        {
            out->push_back(b);
            return kTrue;
        }
    } collect;
    collect.out = &blocks;
    m_store->ForEachCellBlock(collect);
    EXPECT_EQ(blocks, (std::vector<GridArea>{{0, 0, 1, 6}, {1, 0, 6, 6}}));
}

} // namespace
} // namespace gridmere
