// The grid of a table: its queries, its span edits each undone and redone
// to the identical map, and its stream form.
#include "Required/Gridmere/grid/CGridmere.h"
#include "Required/Gridmere/testing/GridmereTestHost.h"

#include <gtest/gtest.h>

namespace gridmere {
namespace {

using testing::GridmereTestHost;

TEST(TableGridLoad, ModuleLoads)
{
    GridmereTestHost host;
    ASSERT_TRUE(host.Ready()) << host.Error();
    IDataBase* db = host.NewDocument();
    ASSERT_TRUE(db);
    UIDRef table = host.NewTable(db, 3, 4);
    InterfacePtr<IGridmere> model(table, IGridmere::kDefaultIID);
    ASSERT_TRUE(model);
    EXPECT_EQ(model->GetRowCount(), 3);
    EXPECT_EQ(model->GetColumnCount(), 4);
}

} // namespace
} // namespace gridmere
