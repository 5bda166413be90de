// Distances of a table: row heights and column widths summed, cell
// rectangles, and the size cache of the layout.
#include "Required/Gridmere/attributes/ITableAttributes.h"
#include "Required/Gridmere/grid/CGridmere.h"
#include "Required/Gridmere/grid/ITableGeometry.h"
#include "Required/Gridmere/testing/GridmereTestHost.h"

#include <gtest/gtest.h>

namespace gridmere {
namespace {

class TableGeometryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_host.Ready()) << m_host.Error();
        m_db = m_host.NewDocument();
        m_table = m_host.NewTable(m_db, 10, 4);
        InterfacePtr<ITableAttributes> attributes(m_table, ITableAttributes::kDefaultIID);
        for (int32_t r = 0; r < 10; ++r)
            attributes->SetRowHeight({r, 1}, 10.0 + r, nullptr);
        attributes->SetColumnWidth({0, 4}, 50.0, nullptr);
        attributes->SetColumnWidth({1, 1}, 30.0, nullptr);
        m_geometry = InterfacePtr<ITableGeometry>(m_table, ITableGeometry::kDefaultIID);
    }
    testing::GridmereTestHost m_host;
    IDataBase* m_db = nullptr;
    UIDRef m_table;
    InterfacePtr<ITableGeometry> m_geometry;
};

TEST_F(TableGeometryTest, CellRectanglesAddUpRowsAndColumns)
{
    EXPECT_EQ(double(m_geometry->GetRowsHeight(3, 0)), 0.0);
    EXPECT_EQ(double(m_geometry->GetRowsHeight(0, 3)), 33.0);
    EXPECT_EQ(double(m_geometry->GetColumnsWidth(0, 2)), 80.0);
    EXPECT_EQ(double(m_geometry->GetRowsMaxSize(0, 2)), 1200.0);
    EXPECT_EQ(m_geometry->GetCellBounds({0, 0}), (ZelRect{0, 0, 50, 10}));
    GridAccess(m_table)->SetSpan({1, 1}, {2, 2});
    EXPECT_EQ(m_geometry->GetCellBounds({1, 1}), (ZelRect{50, 10, 130, 33}));
    EXPECT_EQ(m_geometry->GetGridCellBounds({1, 1}), (ZelRect{50, 10, 80, 21}));
    EXPECT_EQ(m_geometry->GetCellBoundsFrom({2, 3}, {2, 3}), (ZelRect{0, 0, 50, 12}));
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
    EXPECT_EQ(double(cache.GetRowsHeight(2, 2)), 25.0);
    EXPECT_EQ(cache.CachedArea().topRow, 2) << "rows 2 to 4 read before them";
    EXPECT_EQ(cache.CachedArea().bottomRow, 8) << "nothing more read";
    cache.Clear();
    EXPECT_EQ(double(cache.GetRowsHeight(2, 2)), 25.0);
    EXPECT_EQ(cache.CachedArea(), GridArea(2, 0, 4, 0));
    EXPECT_EQ(double(cache.GetColumnsWidth(1, 2)), 80.0);
    EXPECT_EQ(cache.CachedArea(), GridArea(2, 1, 4, 3));

    InterfacePtr<ITableAttributes>(m_table, ITableAttributes::kDefaultIID)->SetRowHeight({2, 1}, 99.0, nullptr);
    EXPECT_EQ(double(cache.GetRowsHeight(2, 1)), 12.0) << "cached";
    cache.RefreshRowHeight(2);
    EXPECT_EQ(double(cache.GetRowsHeight(2, 1)), 99.0);
    InterfacePtr<IGridmere> model(cache.QueryGridmere());
    EXPECT_EQ(model->GetRowCount(), 10);
}

} // namespace
} // namespace gridmere
