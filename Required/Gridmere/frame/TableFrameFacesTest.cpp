// The table frame as a page item: its table scaled once however many of
// its frames one operation scales, swatch questions answered by the anchor
// frame alone, its bounds under a matrix and its matrix to its text frame.
#include "Platform/Public/IPageItems.h"
#include "Platform/Public/IAttributeStrand.h"
#include "Platform/Public/IDocument.h"
#include "Platform/Public/IFonts.h"
#include "Platform/Public/ISwatches.h"
#include "Platform/Public/ITextAttrValues.h"
#include "Platform/Public/ITextReferences.h"
#include "Required/Gridmere/frame/TableInStoryFixture.h"
#include "Required/Gridmere/grid/ITableCellStore.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace gridmere {
namespace {

// Helpers over the fixture's table. They read the frames and line sizes from the table anew on
// each call, so a test sees the state after its last change.
class TableFrameFacesTest : public testing::TableInStoryFixture {
protected:
    // The frames in row order.
    std::vector<UID> FrameUIDs()
    {
        // GetFrameForRow answers for a row inside a frame as well as for its first row. The entry
        // for row 0 is the anchor frame, which the swatch test relies on.
        std::vector<UID> out;
        InterfacePtr<ITableFrameList> frames(m_table, ITableFrameList::kDefaultIID);
        for (int32_t row : FrameRows())
            out.push_back(frames->GetFrameForRow(row));
        return out;
    }
    double LineValue(bool row, int32_t at)
    {
        InterfacePtr<ITableCellStore> store(m_table, ITableCellStore::kDefaultIID);
        InterfacePtr<ITableAttrReal> value(static_cast<ITableAttrReal*>(
            row ? store->QueryRowAttribute(at, kRowHeightAttrBoss, ITableAttrReal::kDefaultIID)
                : store->QueryColumnAttribute(at, kColWidthAttrBoss, ITableAttrReal::kDefaultIID)));
        // -1 stands for a line that carries no such attribute, so a missing value fails the
        // comparison with an expected size instead of crashing the test.
        return value ? double(value->GetValue()) : -1;
    }
};

TEST_F(TableFrameFacesTest, TwoFramesOfOneTableScaleItOnceAndASecondOperationAgain)
{
    const std::vector<UID> frames = FrameUIDs();
    // An assertion that ends the test, because the frames are indexed up to 2 below.
    ASSERT_EQ(frames.size(), 3u);
    HashedUIDSet processed;
    // Both frames share one set. The second call must also return 0: finding the table already
    // done is not an error.
    for (UID frame : {frames[0], frames[1]}) {
        InterfacePtr<ITableScaler> scaler(m_db, frame, ITableScaler::kDefaultIID);
        ASSERT_TRUE(scaler);
        EXPECT_EQ(scaler->ScaleTable(2.0, 1.5, &processed), 0);
    }
    EXPECT_TRUE(processed.Contains(m_table.GetUID()));
    // 20 points times 1.5 gives 30. Had the second frame scaled the table as well, the value would
    // be 45.
    EXPECT_DOUBLE_EQ(LineValue(true, 0), 30.0) << "rows by the factor up, once";
    EXPECT_DOUBLE_EQ(LineValue(true, 9), 30.0);
    // The columns start at 60 points, so one scaling by 2 gives 120 and a second would give 240.
    EXPECT_DOUBLE_EQ(LineValue(false, 0), 120.0) << "columns by the factor across";

    // The table is still in the first set, so a new operation needs a set of its own. The call
    // goes through the third frame, which has not been asked before.
    HashedUIDSet again;
    InterfacePtr<ITableScaler>(m_db, frames[2], ITableScaler::kDefaultIID)->ScaleTable(1.0, 2.0, &again);
    // Starts from the 30 points left by the first operation, times 2.
    EXPECT_DOUBLE_EQ(LineValue(true, 0), 60.0) << "a new operation scales it again";
    EXPECT_DOUBLE_EQ(LineValue(false, 1), 120.0) << "a factor of 1 leaves it";
}

TEST_F(TableFrameFacesTest, OnlyTheAnchorFrameAnswersForTheTablesSwatches)
{
    const std::vector<UID> frames = FrameUIDs();
    ASSERT_EQ(frames.size(), 3u);
    // A cell filled with a swatch of the document's list.
    Utils<ISwatchListUtils> utils;
    InterfacePtr<ISwatchList> swatches(utils->QuerySwatchList(m_db));
    const UID swatch = m_db->NewUID(kColorSwatchBoss);
    swatches->AddSwatch(swatch);
    AttributeBossList fill;
    ApplyNewTableAttr<ITableAttrUID>(fill, kCellFillColorAttrBoss, swatch);
    // The area is top, left, bottom, right with the last two exclusive, so this fills just the
    // cell at row 0, column 0.
    InterfacePtr<ITableAttributes>(m_table, ITableAttributes::kDefaultIID)->ApplyCellAttributes({0, 0, 1, 1}, &fill, nullptr);
    // The table is asked directly as well, which gives the answer that the anchor frame has to
    // pass on unchanged.
    std::vector<UID> fromTable, fromAnchor, fromOther;
    InterfacePtr<ISwatchReferenceData>(m_table, ISwatchReferenceData::kDefaultIID)->CollectUsedSwatches(fromTable, kFalse);
    InterfacePtr<ISwatchReferenceData>(m_db, frames[0], ISwatchReferenceData::kDefaultIID)
        ->CollectUsedSwatches(fromAnchor, kFalse);
    InterfacePtr<ISwatchReferenceData>(m_db, frames[1], ISwatchReferenceData::kDefaultIID)
        ->CollectUsedSwatches(fromOther, kFalse);
    EXPECT_EQ(fromTable, std::vector<UID>{swatch});
    EXPECT_EQ(fromAnchor, fromTable);
    // Empty because the forwarder finds that its layout is not the anchor frame's and leaves the
    // vector as it was.
    EXPECT_TRUE(fromOther.empty());
}

TEST_F(TableFrameFacesTest, BoundsUnderAMatrixAndTheMatrixToTheTextFrame)
{
    const std::vector<UID> frames = FrameUIDs();
    ASSERT_EQ(frames.size(), 3u);
    for (UID frame : frames) {
        SCOPED_TRACE(frame.Get());
        InterfacePtr<ITableLayout> layout(m_db, frame, ITableLayout::kDefaultIID);
        InterfacePtr<IItemBounds> bounds(m_db, frame, IItemBounds::kDefaultIID);
        // Two different offsets, one of them negative, so that mixed-up axes or a matrix left out
        // would show.
        const ZelMatrix shift = ZelMatrix::Translation(5, -7);
        EXPECT_EQ(bounds->GetStrokeBoundingBox(shift), shift.TransformRect(layout->GetBounds()));
        // A default matrix changes nothing here, so the inner bounds must come back as they are.
        EXPECT_EQ(bounds->GetPathBoundingBox(ZelMatrix()), layout->GetInnerBounds());
        // Without this, the comparison above would also hold for two empty rectangles, which is
        // what a frame that was never laid out could give.
        EXPECT_FALSE(RectIsEmpty(layout->GetInnerBounds()));
        ZelMatrix to;
        InterfacePtr<ITransform> transform(m_db, frame, ITransform::kDefaultIID);
        EXPECT_TRUE(transform->GetMatrixTo(&to, nullptr));
        // With a null target the result must still be the plain matrix into the parcel, with
        // nothing added by steps beyond it.
        EXPECT_EQ(to, layout->GetInnerToParcel());
    }
}

// Each frame stands for its rows' characters and lists the owned items in
// its own cells' text, leaving out those in text its cells cannot hold.
TEST_F(TableFrameFacesTest, EachFrameSpansItsRowsAndListsTheItemsInItsCellsText)
{
    InterfacePtr<IOwnedItemStrand> strand(
        static_cast<IOwnedItemStrand*>(m_model->QueryStrand(kOwnedItemStrandBoss, IOwnedItemStrand::kDefaultIID)));
    // An item in the text of row 1's and row 5's first cell ("r1", "r5").
    InterfacePtr<IGridmere> grid(m_table, IGridmere::kDefaultIID);
    std::vector<UID> items;
    for (int32_t row : {1, 5}) {
        RangeData cell{};
        // The thread of a cell is found by the table's UID and the cell's grid ID. It is looked up
        // inside the loop, after the previous item was anchored.
        ASSERT_TRUE(m_model->GetThreadRange(m_table.GetUID(), int32_t(grid->GetGridID({row, 0})), &cell));
        items.push_back(m_db->NewUID(kTableFrameBoss));
        // One past the start puts the item at the second character, so it lies inside the cell's
        // text and not at its edge.
        ASSERT_TRUE(strand->AnchorItem(cell.start + 1, items.back()));
    }
    // Run twice with the same items: when held is false the expected lists are empty, otherwise
    // each item is expected in the frame that shows its row.
    const auto check = [&](const char* what, bool held) {
        SCOPED_TRACE(what);
        // Damages all rows before composing, so the layouts checked below come from this state of
        // the table and not from an earlier one.
        InterfacePtr<ITableFrameList>(m_table, ITableFrameList::kDefaultIID)->DamageRows(0, kRows, kFalse);
        Compose();
        // Asked for again after composing, which may create or remove frames when row heights
        // change.
        for (UID frame : FrameUIDs()) {
            InterfacePtr<ITableLayout> layout(m_db, frame, ITableLayout::kDefaultIID);
            const GridArea rows = layout->GetGridArea();
            SCOPED_TRACE(testing::AreaText(rows));
            // The table has one character in its story per row, so a frame showing 4 rows spans 4
            // characters.
            EXPECT_EQ(InterfacePtr<IOwnedItem>(m_db, frame, IOwnedItem::kDefaultIID)->GetTextSpan(), rows.Rows());
            std::vector<UID> expected;
            for (size_t i = 0; i < 2 && held; ++i)
                if (const int32_t row = i == 0 ? 1 : 5; row >= rows.topRow && row < rows.bottomRow)
                    expected.push_back(items[i]);
            InterfacePtr<IFrameOwnedItems> list(m_db, frame, IFrameOwnedItems::kDefaultIID);
            std::vector<UID> found;
            // Rebuild runs once, in the loop's start, and gives the count; the items are read
            // after it.
            for (int32_t n = list->Rebuild(), i = 0; i < n; ++i)
                found.push_back(list->GetItem(i).uid);
            EXPECT_EQ(found, expected);
            // An index one past the last item must give an entry with text index -1, not a read
            // beyond the list.
            EXPECT_EQ(list->GetItem(int32_t(found.size())).textIndex, -1);
        }
    };
    // Rows of 20 points hold no line of the cells' text: all of it is overset.
    check("overset", false);
    AttributeBossList tall;
    ApplyNewTableAttr<ITableAttrReal>(tall, kRowHeightAttrBoss, ZelReal(40.0));
    InterfacePtr<ITableAttributes> attributes(m_table, ITableAttributes::kDefaultIID);
    // Just the two rows with items grow to 40 points. This can move the frame breaks, which is why
    // the expected lists are worked out from each frame's area.
    for (int32_t row : {1, 5})
        attributes->ApplyRowAttributes({row, 1}, &tall, nullptr);
    check("held", true);
}

// Every frame of a table reports what the whole table's text uses: the
// families with their styles, the one not installed.
TEST_F(TableFrameFacesTest, TextReferencesReportTheFamiliesAndStylesOfTheCellsText)
{
    InterfacePtr<IFontFamilyList> families(m_db, GetWorkspaceUID(m_db), IFontFamilyList::kDefaultIID);
    ASSERT_TRUE(families);
    const UID serif = families->GetFontFamilyUID(ZelString("DejaVu Serif"), 1);
    const UID nowhere = families->GetFontFamilyUID(ZelString("Nowhere Grotesk"), 1);
    // A null style leaves the style attribute out, so the override changes just the family.
    const auto font = [&](UID family, const char* style) {
        AttributeBossList list;
        InterfacePtr<IZelUnknown> a(static_cast<IZelUnknown*>(CreateObject(kTextAttrFontUIDBoss, ITextAttrUID::kDefaultIID)));
        InterfacePtr<ITextAttrUID>(a, ITextAttrUID::kDefaultIID)->Set(family);
        list.ApplyAttribute(a);
        if (style) {
            InterfacePtr<IZelUnknown> f(
                static_cast<IZelUnknown*>(CreateObject(kTextAttrFontStyleBoss, ITextAttrFont::kDefaultIID)));
            InterfacePtr<ITextAttrFont>(f, ITextAttrFont::kDefaultIID)->Set(ZelString(style), {});
            list.ApplyAttribute(f);
        }
        return list;
    };
    InterfacePtr<IGridmere> grid(m_table, IGridmere::kDefaultIID);
    InterfacePtr<IAttributeStrand> chars(
        static_cast<IAttributeStrand*>(m_model->QueryStrand(kCharacterStrandBoss, IAttributeStrand::kDefaultIID)));
    const auto cell = [&](int32_t row) {
        RangeData range{};
        // EXPECT and not ASSERT, because a fatal assertion returns without a value and this lambda
        // returns the range.
        EXPECT_TRUE(m_model->GetThreadRange(m_table.GetUID(), int32_t(grid->GetGridID({row, 0})), &range));
        return range;
    };
    // Both ranges are read before the overrides, which change attributes and not the text, so the
    // positions stay right.
    const RangeData r2 = cell(2), r9 = cell(9);
    ASSERT_TRUE(chars->ApplyOverrides(r2.start, 2, font(serif, "Bold")));
    ASSERT_TRUE(chars->ApplyOverrides(r9.start, 1, font(nowhere, nullptr)));
    // Each frame must report both families, although the two changed rows lie far apart in the
    // table.
    for (int32_t row : FrameRows()) {
        SCOPED_TRACE(row);
        InterfacePtr<ITableFrameList> frames(m_table, ITableFrameList::kDefaultIID);
        InterfacePtr<ITextReferences> refs(m_db, frames->GetFrameForRow(row), ITextReferences::kDefaultIID);
        ASSERT_TRUE(refs);
        std::vector<UID> used;
        for (int32_t n = 0; n < refs->CountUsedFontFamilies(); ++n)
            used.push_back(refs->GetUsedFontFamily(n));
        // The families are searched for instead of comparing whole lists, as text without an
        // override may add others and the order is not what is tested.
        const auto serifAt = std::find(used.begin(), used.end(), serif);
        ASSERT_NE(serifAt, used.end());
        EXPECT_NE(std::find(used.begin(), used.end(), nowhere), used.end());
        // Variants are asked for by the family's place in the used list, not by its UID.
        const int32_t s = int32_t(serifAt - used.begin());
        ASSERT_EQ(refs->CountUsedFontVariants(s), 1);
        EXPECT_EQ(refs->GetUsedFontVariant(s, 0), ZelString("Bold"));
        ASSERT_EQ(refs->CountMissingFonts(), 1) << "only the family not installed";
        EXPECT_EQ(refs->GetMissingFont(0), nowhere);
        // An index one past the end gives kInvalidUID.
        EXPECT_EQ(refs->GetUsedFontFamily(int32_t(used.size())), kInvalidUID);
    }
}

} // namespace
} // namespace gridmere
