// The table as its cells' thread dictionary: keys walked in row-major order
// (merged cells once, at their anchor), a key's thread, the table's stretch
// of its story, and the order of two keys.
#include "Platform/Public/ICmdUtils.h"
#include "Platform/Public/IStoryThreads.h"
#include "Platform/Public/Utils.h"
#include "Required/Gridmere/GridmereIDs.h"
#include "Required/Gridmere/celltext/ITableCellText.h"
#include "Required/Gridmere/commands/ITableCommandData.h"
#include "Required/Gridmere/commands/ITableCommands.h"
#include "Required/Gridmere/grid/IGridmere.h"
#include "Required/Gridmere/grid/ITableStoryLink.h"
#include "Required/Gridmere/grid/ITableThreadOrder.h"
#include "Required/Gridmere/testing/StoryFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace gridmere {
namespace {

// Builds real tables through the platform's commands and checks that the table's own interfaces
// agree about its cells. Each test makes a table, takes the grid, dictionary or order interface
// from the same object, and compares what they say about a cell's key. The first test also merges
// cells and writes text, so that keys, threads and story positions are checked after edits.
// Expectations are phrased as row and column addresses, and keys come from the grid.
class TableThreadDictionaryTest : public testing::StoryFixture {
protected:
    // The new table's reference is read from the command's item list, so the command has to be
    // processed first. EXPECT is used since gtest's ASSERT macros cannot return from a function
    // that gives a value.
    UIDRef Table(int32_t rows, int32_t columns)
    {
        InterfacePtr<ICommand> cmd(m_cmds->CreateCommand(kNewTableCmdBoss));
        InterfacePtr<INewTableCmdData>(cmd, INewTableCmdData::kDefaultIID)
            ->Set(m_db, m_story, 10, rows, columns, 20.0, 50.0, kTextCellStoryThreadBoss);
        EXPECT_EQ(m_cmds->ProcessCommand(cmd), 0);
        return cmd->GetItemList()->GetRef(0);
    }
    Utils<ICmdUtils> m_cmds;
};

TEST_F(TableThreadDictionaryTest, KeysGoInRowOrderAndFindTheirCellsThreads)
{
    const UIDRef table = Table(3, 3);
    // The area reads top, left, bottom, right with the last two exclusive: rows 0 and 1 of columns
    // 1 and 2 become one cell, so nine cells leave six keys.
    ASSERT_EQ(InterfacePtr<ITableCommands>(table, ITableCommands::kDefaultIID)->MergeCells({0, 1, 2, 3}), 0);
    InterfacePtr<IGridmere> grid(table, IGridmere::kDefaultIID);
    InterfacePtr<ITextStoryThreadDict> dict(table, ITextStoryThreadDict::kDefaultIID);
    ASSERT_TRUE(dict);
    std::string walked;
    // The dictionary holds the walk's position itself: FirstKey starts it over and each NextKey
    // moves it on.
    for (int32_t key = dict->FirstKey(); key != kInvalidGridID; key = dict->NextKey()) {
        const GridAddress at = grid->GetGridAddress(key);
        walked += std::to_string(at.row) + "," + std::to_string(at.col) + " ";
    }
    EXPECT_EQ(walked, "0,0 0,1 1,0 2,0 2,1 2,2 ") << "from (0, 0), the merged cell once";
    EXPECT_EQ(dict->NextKey(), kInvalidGridID) << "past the end it stays there";

    InterfacePtr<ITableCellText> cells(InterfacePtr<IZelUnknown>(grid->QueryTextCellStore()), ITableCellText::kDefaultIID);
    ASSERT_EQ(cells->SetCellText({2, 2}, WideString(u"here"), 1), 0);
    InterfacePtr<ITextStoryThread> thread(
        static_cast<ITextStoryThread*>(dict->QueryThread(grid->GetGridID({2, 2}))));
    ASSERT_TRUE(thread);
    EXPECT_EQ(thread->GetDictUID(), table.GetUID());
    EXPECT_EQ(thread->GetDictKey(), grid->GetGridID({2, 2}));
    EXPECT_FALSE(dict->QueryThread(12345678)) << "no such cell";
    // The story's text model finds the thread through the dictionary.
    int32_t start = 0, length = 0;
    InterfacePtr<ITextStoryThread> found(
        static_cast<ITextStoryThread*>(m_model->QueryTextObject(m_model->TotalLength() - 2, &start, &length)));
    ASSERT_TRUE(found);
    EXPECT_EQ(found->GetDictKey(), grid->GetGridID({2, 2}));
    // Four letters of "here" and the cell's closing return.
    EXPECT_EQ(length, 5);

    bool16 has = kFalse;
    const RangeData range = dict->GetTextRange(&has);
    EXPECT_TRUE(has);
    const int32_t anchor = InterfacePtr<ITableStoryLink>(table, ITableStoryLink::kDefaultIID)->GetTextIndex();
    EXPECT_EQ(range, (RangeData{anchor, anchor + 3, 0})) << "one character per row";
}

TEST_F(TableThreadDictionaryTest, KeyOrderAndTheFlag)
{
    const UIDRef table = Table(2, 2);
    InterfacePtr<IGridmere> grid(table, IGridmere::kDefaultIID);
    InterfacePtr<ITableThreadOrder> order(table, ITableThreadOrder::kDefaultIID);
    ASSERT_TRUE(order);
    // The row decides before the column: (0, 1) comes before (1, 0) although its column is
    // greater. The order is strict, so a key is not before itself.
    const GridID a = grid->GetGridID({0, 1}), b = grid->GetGridID({1, 0});
    EXPECT_TRUE(order->IsBefore(a, b));
    EXPECT_FALSE(order->IsBefore(b, a));
    EXPECT_FALSE(order->IsBefore(a, a));
    EXPECT_TRUE(order->GetFlag());
    order->SetFlag(kFalse);
    EXPECT_FALSE(order->GetFlag());

    // A table in no story has no stretch.
    const UIDRef loose = m_host.NewTable(m_db, 2, 2);
    // Starts true so that the check below proves the call wrote false and did not just leave the
    // flag alone.
    bool16 has = kTrue;
    InterfacePtr<ITextStoryThreadDict>(loose, ITextStoryThreadDict::kDefaultIID)->GetTextRange(&has);
    EXPECT_FALSE(has);
}

} // namespace
} // namespace gridmere
