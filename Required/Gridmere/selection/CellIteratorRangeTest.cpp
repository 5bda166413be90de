// Cells of an area forward and backward: the iterators of a table's model
// and the reverse range's last cell.
#include "Required/Gridmere/grid/CGridmere.h"
#include "Required/Gridmere/selection/CellIteratorRange.h"
#include "Required/Gridmere/testing/GridmereTestHost.h"

#include <gtest/gtest.h>

namespace gridmere {
namespace {

// The 4 by 4 table has one merged cell anchored at (1, 1), which leaves (1, 2), (2, 1) and (2, 2)
// covered. The expected cells below all follow from that.
class CellIteratorRangeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_host.Ready()) << m_host.Error();
        m_table = m_host.NewTable(m_host.NewDocument(), 4, 4);
        GridAccess(m_table)->SetSpan({1, 1}, {2, 2});
        m_model = InterfacePtr<IGridmere>(m_table, IGridmere::kDefaultIID);
    }
    testing::GridmereTestHost m_host;
    UIDRef m_table;
    InterfacePtr<IGridmere> m_model;
};

TEST_F(CellIteratorRangeTest, CellsRunRowMajorOverAnchorsBothWays)
{
    std::vector<GridAddress> forward;
    for (auto it = m_model->BeginCells({1, 1, 3, 4}); it != m_model->EndCells({1, 1, 3, 4}); ++it)
        forward.push_back(*it);
    // Rows 1 and 2 over columns 1 to 3 make six positions; the three covered ones are skipped.
    EXPECT_EQ(forward, (std::vector<GridAddress>{{1, 1}, {1, 3}, {2, 3}}));
    std::vector<GridAddress> backward;
    // The end lies past the last cell, so the iterator steps back before it is read, and the loop
    // has no step of its own.
    for (auto it = m_model->EndCells({1, 1, 3, 4}); it != m_model->BeginCells({1, 1, 3, 4});)
        backward.push_back(*--it);
    EXPECT_EQ(backward, (std::vector<GridAddress>{{2, 3}, {1, 3}, {1, 1}}));
    // The area is just (2, 2), whose anchor lies outside it, so there is nothing to visit.
    EXPECT_EQ(m_model->BeginCells({2, 2, 3, 3}), m_model->EndCells({2, 2, 3, 3})) << "only covered positions";
}

TEST_F(CellIteratorRangeTest, TheReverseRangeStartsAtTheLastAnchor)
{
    CellIteratorRange last = m_model->ReverseBeginCells({0, 0, 3, 3});
    EXPECT_TRUE(FirstCellsDiffer(last, m_model->ReverseEndCells({0, 0, 3, 3})));
    // In row 2 of the area, (2, 2) and (2, 1) are covered, so the last anchor is (2, 0).
    EXPECT_EQ(last.GetLastCell(), GridAddress(2, 0));
    EXPECT_EQ(last.GetLastCell(), GridAddress(2, 0)) << "the same again";
    CellIteratorRange one = m_model->ReverseBeginCells({3, 3, 4, 4});
    EXPECT_EQ(one.GetLastCell(), GridAddress(3, 3));
    // Top and bottom are both 2, so the area has columns but no rows.
    EXPECT_FALSE(FirstCellsDiffer(m_model->ReverseBeginCells({2, 2, 2, 4}), m_model->ReverseEndCells({2, 2, 2, 4})))
        << "an empty area";
    CellIteratorRange all = m_model->ReverseBeginAllCells();
    EXPECT_EQ(all.GetLastCell(), GridAddress(3, 3));
    EXPECT_FALSE(InterfacePtr<IZelUnknown>(QueryFrontView())) << "a host without windows has no view";
}

} // namespace
} // namespace gridmere
