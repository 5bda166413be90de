// Restore Table Cells: blocks handed over by handle give a table its grid
// and cells back; a handle that names no blocks fails the command.
#include "Platform/Host/Text/StoryPart.h"
#include "Platform/Public/DataInterfaces.h"
#include "Platform/Public/ICmdUtils.h"
#include "Platform/Public/ITextModel.h"
#include "Platform/Public/InterfacePtr.h"
#include "Platform/Public/Utils.h"
#include "Required/Gridmere/GridmereIDs.h"
#include "Required/Gridmere/attributes/ITableAttributes.h"
#include "Required/Gridmere/commands/CellBlockHandles.h"
#include "Required/Gridmere/grid/IGridmere.h"
#include "Required/Gridmere/grid/ITableGeometry.h"
#include "Required/Gridmere/grid/ITableStoryLink.h"
#include "Required/Gridmere/testing/StoryFixture.h"

#include <gtest/gtest.h>

namespace gridmere {
namespace {

class RestoreTableCellsCmdTest : public testing::StoryFixture {
protected:
    // A block of a table of rows x 4, its rows `height` high.
    std::unique_ptr<CellBlock> Block(int32_t rows, double height)
    {
        const UIDRef source = m_host.NewTable(m_db, rows, 4);
        InterfacePtr<ITableAttributes>(source, ITableAttributes::kDefaultIID)->SetRowHeight({0, rows}, height, nullptr);
        InterfacePtr<IGridmere> grid(source, IGridmere::kDefaultIID);
        return grid->CopyCellBlock(grid->GetTotalArea());
    }
    int32_t Restore(const UIDRef& table, uint32_t handle)
    {
        InterfacePtr<ICommand> cmd(m_cmds->CreateCommand(kRestoreTableCellsCmdBoss));
        InterfacePtr<IIntData>(cmd, IIntData::kDefaultIID)->Set(int32_t(handle));
        cmd->SetItemList(UIDList(m_db, {table.GetUID(), m_story}));
        const int32_t error = m_cmds->ProcessCommand(cmd);
        ErrorUtils::ZelSetGlobalErrorCode(0);
        return error;
    }
    std::u16string Text()
    {
        WideString text;
        m_model->GetText(0, m_model->TotalLength(), &text);
        return text.Get();
    }

    Utils<ICmdUtils> m_cmds;
};

TEST_F(RestoreTableCellsCmdTest, BlocksOfTwoAndThreeRowsGiveATableOfFiveByFour)
{
    CellBlockList blocks;
    blocks.push_back(Block(2, 11.0));
    blocks.push_back(Block(3, 22.0));
    const UIDRef table = m_host.NewTable(m_db, 0, 0);
    // The table's first frame already stands at its anchor character.
    InterfacePtr<ICommand> anchor(m_cmds->CreateCommand(kAnchorTableCmdBoss));
    InterfacePtr<IIntData>(anchor, IIntData::kDefaultIID)->Set(10);
    anchor->SetItemList(UIDList(m_db, {table.GetUID(), m_story}));
    ASSERT_EQ(m_cmds->ProcessCommand(anchor), 0);
    InterfacePtr<ITableStoryLink> link(table, ITableStoryLink::kDefaultIID);
    link->Detach();

    ASSERT_EQ(Restore(table, HoldCellBlocks(std::move(blocks))), 0);
    InterfacePtr<IGridmere> grid(table, IGridmere::kDefaultIID);
    EXPECT_EQ(grid->GetRowCount(), 5);
    EXPECT_EQ(grid->GetColumnCount(), 4);
    InterfacePtr<ITableGeometry> geometry(table, ITableGeometry::kDefaultIID);
    for (int32_t r = 0; r < 5; ++r)
        EXPECT_EQ(double(geometry->GetRowsHeight(r, 1)), r < 2 ? 11.0 : 22.0) << "row " << r;
    EXPECT_EQ(link->GetStoryRef().GetUID(), m_story) << "attached again";
    EXPECT_EQ(m_model->GetChar(10), char16_t(0x16)) << "the anchor character was there: none added";
    EXPECT_NE(m_model->GetChar(11), char16_t(0x16));
}

TEST_F(RestoreTableCellsCmdTest, AHandleThatNamesNoBlocksFailsWithoutChangingTheTable)
{
    CellBlockList blocks;
    blocks.push_back(Block(2, 11.0));
    const uint32_t taken = HoldCellBlocks(std::move(blocks));
    ASSERT_NE(TakeCellBlocks(taken), nullptr);
    const UIDRef table = m_host.NewTable(m_db, 0, 0);
    const std::u16string text = Text();
    const struct {
        const char* what;
        uint32_t handle;
    } cases[] = {
        {"a handle already taken", taken},
        {"no handle", 0},
        {"a number that was never a handle", 0x12345678},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Restore(table, c.handle), 1);
        EXPECT_EQ(InterfacePtr<IGridmere>(table, IGridmere::kDefaultIID)->GetRowCount(), 0);
        EXPECT_EQ(Text(), text);
    }
}

} // namespace
} // namespace gridmere
