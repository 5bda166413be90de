// The adornment commands on a started host: adding and removing a class on
// page items with undo, and the commands that change nothing making no step.
#include "Platform/Host/Documents/DocumentsPart.h"
#include "Platform/Host/Program/testing/HostDocumentTest.h"
#include "Platform/Host/Program/HostParts.h"
#include "Platform/Public/DataInterfaces.h"
#include "Platform/Public/ICmdUtils.h"
#include "Platform/Public/IDocument.h"
#include "Platform/Public/IPageItems.h"
#include "Platform/Public/IPathGeometry.h"
#include "Platform/Public/InterfacePtr.h"
#include "Platform/Public/Utils.h"
#include "Platform/Win32/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

constexpr ClassID kSomeAdornment{0xfe61};
constexpr ClassID kSomeHandles{0xfe62};

// Two spline items on one spread stand ready for each test. Run sends a class to some of them
// through a command, and Has reads the result back from an item's own list, so the tests check the
// stored state and not only the command's answer.
class AdornmentCommandsTest : public host::fixtures::HostDocumentTest {
protected:
    AdornmentCommandsTest()
    {
        // Creating the UIDs and hanging them in the hierarchy is done directly on the database,
        // without a command, so it needs a transaction around it.
        m_db->BeginTransaction("Layout");
        const UID spread = host::NewSpread(m_db, ZelRect{0, 0, 612, 792}, 1);
        for (UID& item : m_items) {
            item = m_db->NewUID(kSplineItemBoss);
            InterfacePtr<IHierarchy>(m_db, spread, IHierarchy::kDefaultIID)->AddChild(item);
        }
        m_db->EndTransaction();
    }
    // Answers the result of ProcessCommand, or 1 when the command could not be created, so a test
    // that expects 0 fails then too.
    int32_t Run(ClassID cmdClass, ClassID adornment, std::vector<UID> items, ICommand::Undoability* undoability = nullptr)
    {
        InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(cmdClass));
        EXPECT_TRUE(cmd);
        if (!cmd)
            return 1;
        // Do reads the class from here; with kInvalidClass its loop would not touch any item.
        InterfacePtr<IClassIDData>(cmd, IClassIDData::kDefaultIID)->Set(adornment);
        cmd->SetItemList(UIDList(m_db, std::move(items)));
        const int32_t result = CmdUtils::ProcessCommand(cmd);
        // Read only after processing, because Do itself switches to kAutoUndo once it knows that
        // no list changed.
        if (undoability)
            *undoability = cmd->GetUndoability();
        return result;
    }
    bool Has(int i, ClassID cls)
    {
        return InterfacePtr<IAdornmentList>(m_db, m_items[i], IAdornmentList::kDefaultIID)->HasAdornment(cls) != kFalse;
    }

    UID m_items[2];
};

TEST_F(AdornmentCommandsTest, AddAndRemoveWithUndo)
{
    ASSERT_EQ(Run(kAddAdornmentCmdBoss, kSomeAdornment, {m_items[0], m_items[1]}), 0);
    ASSERT_EQ(Run(kAddHandleAdornmentCmdBoss, kSomeHandles, {m_items[0]}), 0);
    EXPECT_TRUE(Has(0, kSomeAdornment));
    EXPECT_TRUE(Has(1, kSomeAdornment));
    EXPECT_TRUE(Has(0, kSomeHandles));
    EXPECT_FALSE(Has(1, kSomeHandles));

    // The order of the two removals matters below: the handles go last, so they are the first to
    // come back.
    ASSERT_EQ(Run(kRemoveAdornmentCmdBoss, kSomeAdornment, {m_items[0], m_items[1]}), 0);
    ASSERT_EQ(Run(kRemoveHandleAdornmentCmdBoss, kSomeHandles, {m_items[0]}), 0);
    EXPECT_FALSE(Has(0, kSomeAdornment));
    EXPECT_FALSE(Has(0, kSomeHandles));

    Utils<ICmdUtils> cmds;
    ASSERT_EQ(cmds->Undo(), 0);
    EXPECT_TRUE(Has(0, kSomeHandles));
    // One undo takes back one command, so the class removed by the earlier command is still gone.
    EXPECT_FALSE(Has(0, kSomeAdornment));
    ASSERT_EQ(cmds->Undo(), 0);
    EXPECT_TRUE(Has(0, kSomeAdornment));
    // Both items were in one command's list and come back in one undo.
    EXPECT_TRUE(Has(1, kSomeAdornment));
    ZelString name;
    // With both removals undone, the next redo is the earlier of them, not the handle removal.
    cmds->GetRedoName(&name);
    EXPECT_EQ(name.GetPlatformString(), "Remove Adornment");
}

TEST_F(AdornmentCommandsTest, ACommandThatChangesNoListIsNoStepOfItsOwn)
{
    struct Case {
        const char* what;
        ClassID cmd;
    } const cases[] = {
        {"removing a class the items do not carry", kRemoveAdornmentCmdBoss},
        {"removing handles the items do not carry", kRemoveHandleAdornmentCmdBoss},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Starts as the opposite of what is expected, so the check can pass only if Run wrote the
        // value.
        ICommand::Undoability u = ICommand::kRegularUndo;
        // Having nothing to remove is no failure: HasAdornment is false, which equals Add, so the
        // item is skipped and the result stays 0.
        ASSERT_EQ(Run(c.cmd, kSomeAdornment, {m_items[0]}, &u), 0);
        EXPECT_EQ(u, ICommand::kAutoUndo);
    }
    ICommand::Undoability u = ICommand::kRegularUndo;
    ASSERT_EQ(Run(kAddAdornmentCmdBoss, kSomeAdornment, {m_items[0]}, &u), 0);
    EXPECT_EQ(u, ICommand::kRegularUndo);
    // Now HasAdornment is true and so is Add; the item is skipped and no second entry is made.
    ASSERT_EQ(Run(kAddAdornmentCmdBoss, kSomeAdornment, {m_items[0]}, &u), 0);
    EXPECT_EQ(u, ICommand::kAutoUndo) << "already there";
}

} // namespace
