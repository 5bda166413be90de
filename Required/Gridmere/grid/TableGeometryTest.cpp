// Distances of a table: row heights and column widths summed, cell
// rectangles, and the size cache of the layout.
#include "Platform/Host/Database/DataBase.h"
#include "Platform/Public/ICmdUtils.h"
#include "Required/Gridmere/attributes/ITableAttr.h"
#include "Required/Gridmere/attributes/ITableAttributes.h"
#include "Required/Gridmere/attributes/TableAttrClasses.h"
#include "Required/Gridmere/grid/CGridmere.h"
#include "Required/Gridmere/grid/ITableCellStore.h"
#include "Required/Gridmere/grid/ITableGeometry.h"
#include "Required/Gridmere/testing/GridmereTestHost.h"

#include <gtest/gtest.h>

namespace gridmere {
namespace {

// Checks the distances a table's geometry gives, against numbers worked out by hand and against
// sums added line by line. Both fixtures build a document and a table in SetUp, set heights and
// widths through ITableAttributes and then ask ITableGeometry for sums and rectangles. The first
// also drives a TableSizeCache, which is expected to go on giving old values until told to
// refresh. The second takes one table through a list of edits, undo and redo and compares the sums
// after every step.
class TableGeometryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_host.Ready()) << m_host.Error();
        m_db = m_host.NewDocument();
        m_table = m_host.NewTable(m_db, 10, 4);
        InterfacePtr<ITableAttributes> attributes(m_table, ITableAttributes::kDefaultIID);
        // Row r is 10 + r high, so two different runs of the same number of rows never have the
        // same sum, and a sum begun at the wrong row shows.
        for (int32_t r = 0; r < 10; ++r)
            attributes->SetRowHeight({r, 1}, 10.0 + r, nullptr);
        attributes->SetColumnWidth({0, 4}, 50.0, nullptr);
        // Has to come after the call for all four columns, whose 50 it replaces; the widths end as
        // 50, 30, 50, 50.
        attributes->SetColumnWidth({1, 1}, 30.0, nullptr);
        m_geometry = InterfacePtr<ITableGeometry>(m_table, ITableGeometry::kDefaultIID);
    }
    // Declared first and so destroyed last: members go in reverse order, which lets m_geometry
    // release its interface while the host is still there.
    testing::GridmereTestHost m_host;
    IDataBase* m_db = nullptr;
    UIDRef m_table;
    InterfacePtr<ITableGeometry> m_geometry;
};

TEST_F(TableGeometryTest, CellRectanglesAddUpRowsAndColumns)
{
    // A count of 0 gives 0 even when the run starts past row 0. Whole numbers are exact in binary,
    // so EXPECT_EQ on doubles is fair here.
    EXPECT_EQ(double(m_geometry->GetRowsHeight(3, 0)), 0.0);
    EXPECT_EQ(double(m_geometry->GetRowsHeight(0, 3)), 33.0);
    EXPECT_EQ(double(m_geometry->GetColumnsWidth(0, 2)), 80.0);
    EXPECT_EQ(double(m_geometry->GetRowsMaxSize(0, 2)), 1200.0);
    EXPECT_EQ(m_geometry->GetCellBounds({0, 0}), (ZelRect{0, 0, 50, 10}));
    GridAccess(m_table)->SetSpan({1, 1}, {2, 2});
    // The merged cell takes rows 1 and 2 and columns 1 and 2: right is 50 + 30 + 50 = 130, bottom
    // 10 + 11 + 12 = 33.
    EXPECT_EQ(m_geometry->GetCellBounds({1, 1}), (ZelRect{50, 10, 130, 33}));
    // The grid variant leaves the span out: one column to 50 + 30 = 80, one row to 10 + 11 = 21.
    EXPECT_EQ(m_geometry->GetGridCellBounds({1, 1}), (ZelRect{50, 10, 80, 21}));
    EXPECT_EQ(m_geometry->GetCellBoundsFrom({2, 3}, {2, 3}), (ZelRect{0, 0, 50, 12}));
    // The second address is the origin, so a cell above and left of it gets negative coordinates.
    // Row 2 starts at 10 + 11 = 21 and column 1 at 50, also when a merged cell covers that
    // position.
    EXPECT_EQ(m_geometry->GetCellBoundsFrom({0, 0}, {2, 1}), (ZelRect{-50, -21, 0, -11}));
    EXPECT_EQ(m_geometry->GetGridCellBoundsFrom({3, 2}, {1, 1}), (ZelRect{30, 23, 80, 36}));
}

TEST_F(TableGeometryTest, TheSizeCacheKeepsOneRunOfRows)
{
    TableSizeCache cache;
    cache.SetTable(m_table);
    EXPECT_EQ(double(cache.GetRowsHeight(5, 3)), 15.0 + 16 + 17);
    EXPECT_EQ(cache.CachedArea().topRow, 5) << "an empty cache reads only the rows asked for";
    EXPECT_EQ(cache.CachedArea().bottomRow, 8);
    // Reading rows 2 and 3 alone would leave a gap before the cached rows 5 to 7, so row 4 is read
    // as well and the run stays unbroken; the answer is still just 12 + 13.
    EXPECT_EQ(double(cache.GetRowsHeight(2, 2)), 25.0);
    EXPECT_EQ(cache.CachedArea().topRow, 2) << "rows 2 to 4 read before them";
    EXPECT_EQ(cache.CachedArea().bottomRow, 8) << "nothing more read";
    // After this the run starts afresh at the rows asked for instead of growing from the old one,
    // and the columns stay empty until a width is wanted.
    cache.Clear();
    EXPECT_EQ(double(cache.GetRowsHeight(2, 2)), 25.0);
    EXPECT_EQ(cache.CachedArea(), GridArea(2, 0, 4, 0));
    EXPECT_EQ(double(cache.GetColumnsWidth(1, 2)), 80.0);
    EXPECT_EQ(cache.CachedArea(), GridArea(2, 1, 4, 3));

    // This changes the table without telling the cache, so the old 12 must come back until
    // RefreshRowHeight reads row 2 again.
    InterfacePtr<ITableAttributes>(m_table, ITableAttributes::kDefaultIID)->SetRowHeight({2, 1}, 99.0, nullptr);
    EXPECT_EQ(double(cache.GetRowsHeight(2, 1)), 12.0) << "cached";
    cache.RefreshRowHeight(2);
    EXPECT_EQ(double(cache.GetRowsHeight(2, 1)), 99.0);
    InterfacePtr<IGridmere> model(cache.QueryGridmere());
    EXPECT_EQ(model->GetRowCount(), 10);
}

// Sums from the first row or column are kept as running sums by the line
// attribute lists; whatever changes the lines, the answers must stay the
// very doubles a plain row-by-row sum gives. Heights like 10.37 are not
// exact in binary, so a sum added in another order would differ in its
// last bits. Every step is followed by asking every sum, so the kept sums
// are warm before the next change.
class TableGeometrySumsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_host.Ready()) << m_host.Error();
        m_db = m_host.NewDocument();
        m_table = m_host.NewTable(m_db, 40, 3);
        m_attributes = InterfacePtr<ITableAttributes>(m_table, ITableAttributes::kDefaultIID);
        // Rows 0, 3, 6 up to 39 get heights of their own, from 10.37 to 15.44, and the two rows
        // between are left alone, so sums of two rows or more mix both kinds.
        for (int32_t r = 0; r < 40; r += 3) // every third row keeps the table's height
            m_attributes->SetRowHeight({r, 1}, 10.37 + 0.13 * r, nullptr);
        m_attributes->SetColumnWidth({1, 1}, 33.3, nullptr);
        m_geometry = InterfacePtr<ITableGeometry>(m_table, ITableGeometry::kDefaultIID);
        m_store = InterfacePtr<ITableCellStore>(m_table, ITableCellStore::kDefaultIID);
        m_grid = InterfacePtr<IGridmere>(m_table, IGridmere::kDefaultIID);
    }
    double Plain(bool rows, ClassID cls, int32_t count)
    {
        double total = 0;
        for (int32_t i = 0; i < count; ++i) {
            InterfacePtr<ITableAttrReal> v(static_cast<ITableAttrReal*>(
                rows ? m_store->QueryRowAttribute(i, cls, ITableAttrReal::kDefaultIID)
                     : m_store->QueryColumnAttribute(i, cls, ITableAttrReal::kDefaultIID)));
            if (v)
                total += double(v->GetValue());
        }
        return total;
    }
    double PlainHeight(int32_t row)
    {
        InterfacePtr<ITableAttrReal> v(
            static_cast<ITableAttrReal*>(m_store->QueryRowAttribute(row, kRowHeightAttrBoss, ITableAttrReal::kDefaultIID)));
        return v ? double(v->GetValue()) : 0.0;
    }
    // Asks for sums of every length from the first line, then the rectangle of each cell in column
    // 1. The ASSERT macros of gtest return from the function they stand in, so it has to return
    // void, and a mismatch ends this check while the caller carries on.
    void ExpectPlainSums()
    {
        const int32_t rows = m_grid->GetRowCount(), columns = m_grid->GetColumnCount();
        for (int32_t n = 1; n <= rows; ++n) {
            SCOPED_TRACE("rows " + std::to_string(n));
            ASSERT_EQ(double(m_geometry->GetRowsHeight(0, n)), Plain(true, kRowHeightAttrBoss, n));
            ASSERT_EQ(double(m_geometry->GetRowsMaxSize(0, n)), Plain(true, kRowMaxRowSizeAttrBoss, n));
        }
        for (int32_t n = 1; n <= columns; ++n)
            ASSERT_EQ(double(m_geometry->GetColumnsWidth(0, n)), Plain(false, kColWidthAttrBoss, n)) << n;
        const double left = Plain(false, kColWidthAttrBoss, 1), right = Plain(false, kColWidthAttrBoss, 2);
        for (int32_t r = 0; r < rows; ++r) {
            const double top = Plain(true, kRowHeightAttrBoss, r);
            // The bottom is top plus one height, which is the same last addition as in a plain sum
            // of r + 1 rows, so the doubles can match exactly.
            ASSERT_EQ(m_geometry->GetCellBounds({r, 1}), (ZelRect{left, top, right, top + PlainHeight(r)})) << "row " << r;
        }
    }
    void SetTableRowHeight(double height)
    {
        AttributeBossList list;
        ApplyNewTableAttr<ITableAttrReal>(list, kRowHeightAttrBoss, ZelReal(height));
        m_attributes->ApplyTableAttributes(&list);
    }

    testing::GridmereTestHost m_host;
    IDataBase* m_db = nullptr;
    UIDRef m_table;
    InterfacePtr<ITableAttributes> m_attributes;
    InterfacePtr<ITableGeometry> m_geometry;
    InterfacePtr<ITableCellStore> m_store;
    InterfacePtr<IGridmere> m_grid;
};

TEST_F(TableGeometrySumsTest, SumsAndCellBoundsStayThoseOfAPlainSumThroughEveryLineEdit)
{
    enum Op { kNothing, kHeight, kInsert, kDelete, kClearHeight, kTableHeight, kWidth, kInsertColumn, kRecordUndone,
              kStepUndone, kStepRedone };
    struct Step {
        const char* name;
        Op op;
        int32_t first, count;
        double value;
    };
    // The steps run on one table, each starting from what the one before left, so order and line
    // numbers belong together. The inserts and deletes take the row count from 40 to 44, 46, 40
    // and 37. The redo entry needs the undone step right before it.
    static const Step kSteps[] = {
        {"first asked", kNothing, 0, 0, 0},
        {"heights set in the middle", kHeight, 12, 5, 21.91},
        {"heights set on the first row", kHeight, 0, 1, 3.33},
        {"rows inserted in the middle", kInsert, 20, 4, 7.77},
        {"rows inserted at the start", kInsert, 0, 2, 9.01},
        {"rows deleted in the middle", kDelete, 15, 6, 0},
        {"the last rows deleted", kDelete, 30, 3, 0},
        {"heights cleared (rows take the table's)", kClearHeight, 4, 6, 0},
        {"the table's row height changed", kTableHeight, 0, 0, 5.55},
        {"a column's width set", kWidth, 0, 1, 44.44},
        {"a column inserted at the start", kInsertColumn, 0, 1, 12.12},
        {"a height change undone by its record", kRecordUndone, 8, 9, 99.99},
        {"a step undone (its lists read again)", kStepUndone, 10, 3, 17.17},
        {"the step redone", kStepRedone, 0, 0, 0},
        {"heights set after the undo", kHeight, 1, 30, 8.08},
    };
    auto* db = static_cast<host::DataBase*>(m_db);
    Utils<ICmdUtils> cmds;
    for (const Step& step : kSteps) {
        SCOPED_TRACE(step.name);
        UndoerRequest& none = UndoerRequest::kNotRequired;
        switch (step.op) {
        case kNothing:
            break;
        case kHeight:
            m_attributes->SetRowHeight({step.first, step.count}, step.value, nullptr);
            break;
        case kInsert:
            m_grid->InsertRows({step.first, step.count}, kFalse, step.value, 1, none);
            break;
        case kDelete:
            m_grid->DeleteRows({step.first, step.count}, none);
            break;
        case kClearHeight: {
            AttributeBossList height;
            ApplyNewTableAttr<ITableAttrReal>(height, kRowHeightAttrBoss, ZelReal(1.0));
            m_attributes->ClearRowAttributes({step.first, step.count}, &height, nullptr);
            break;
        }
        case kTableHeight:
            SetTableRowHeight(step.value);
            break;
        case kWidth:
            m_attributes->SetColumnWidth({step.first, step.count}, step.value, nullptr);
            break;
        case kInsertColumn:
            m_grid->InsertColumns({step.first, step.count}, kFalse, step.value, 1, none);
            break;
        case kRecordUndone: {
            SingleUndoerRequest request;
            m_attributes->SetRowHeight({step.first, step.count}, step.value, &request);
            // Asks the sums while the 99.99 heights are in force, so that Undo meets sums already
            // built from them; without this call a stale sum could go unnoticed.
            ExpectPlainSums();
            request.OrphanUndoer()->Undo();
            break;
        }
        case kStepUndone:
            // Both edits share one transaction, so the single Undo below takes back the heights
            // and the inserted rows together.
            db->BeginTransaction("Row Heights");
            m_attributes->SetRowHeight({step.first, step.count}, step.value, nullptr);
            m_grid->InsertRows({step.first, 2}, kTrue, step.value, 1, none);
            db->EndTransaction();
            ExpectPlainSums();
            ASSERT_EQ(cmds->Undo(), 0);
            break;
        case kStepRedone:
            ASSERT_EQ(cmds->Redo(), 0);
            break;
        }
        ExpectPlainSums();
    }
}

} // namespace
} // namespace gridmere
