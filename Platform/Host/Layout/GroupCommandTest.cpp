// "Group" and "Lock": members of one parent go into a new group at the topmost
// member's place, in their parent's order, the group's bounds their union;
// undo puts them back; members of different parents fail and change
// nothing.
#include "Platform/Host/Documents/DocumentsPart.h"
#include "Platform/Host/Program/testing/HostDocumentTest.h"
#include "Platform/Public/DataInterfaces.h"
#include "Platform/Public/ICmdUtils.h"
#include "Platform/Public/ICommand.h"
#include "Platform/Public/IHierarchy.h"
#include "Platform/Public/IPageItemCommands.h"
#include "Platform/Public/InterfacePtr.h"
#include "Platform/Public/Utils.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Four frames share one spread and a fifth sits on another, so a test can group siblings or mix
// parents. Group runs the command and hands back the new group, while Children lists what a parent
// holds in drawing order, which is how the tests see both the move and its undo.
class GroupCommandTest : public host::fixtures::HostDocumentTest {
protected:
    GroupCommandTest()
    {
        m_db->BeginTransaction("Layout");
        m_spread = host::NewSpread(m_db, ZelRect{0, 0, 612, 792}, 1);
        // Frame i runs from 20i to 20i + 10 across and down to 10 + i, so each one leaves its own
        // mark on a union of bounds.
        for (int i = 0; i < 4; ++i)
            m_items.push_back(host::NewFrame(m_db, m_spread, ZelRect{i * 20.0, 0, i * 20.0 + 10, 10 + i}));
        m_other = host::NewSpread(m_db, ZelRect{0, 0, 612, 792}, 1);
        m_elsewhere = host::NewFrame(m_db, m_other, ZelRect{0, 0, 5, 5});
        m_db->EndTransaction();
    }
    std::vector<UID> Children(UID parent)
    {
        std::vector<UID> out;
        InterfacePtr<IHierarchy> tree(m_db, parent, IHierarchy::kDefaultIID);
        // A spread's pages are children too; they are left out, so positions in the result are not
        // child indexes.
        for (int32_t i = 0; i < tree->GetChildCount(); ++i)
            if (m_db->GetClass(tree->GetChildUID(i)) != kPageBoss)
                out.push_back(tree->GetChildUID(i));
        return out;
    }
    // The group is read from the command's item list, which Do replaces on success. A failed
    // command keeps its list, so two members or none give kInvalidUID.
    int32_t Group(const std::vector<UID>& items, UID* group)
    {
        InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kGroupItemsCmdBoss));
        EXPECT_TRUE(cmd);
        cmd->SetItemList(UIDList(m_db, items));
        const int32_t result = CmdUtils::ProcessCommand(cmd);
        *group = cmd->GetItemList()->Length() == 1 ? (*cmd->GetItemList())[0] : kInvalidUID;
        return result;
    }

    UID m_spread = kInvalidUID, m_other = kInvalidUID, m_elsewhere = kInvalidUID;
    std::vector<UID> m_items;
};

TEST_F(GroupCommandTest, MembersGoIntoAGroupAtTheTopmostMembersPlace)
{
    const std::vector<UID> before = Children(m_spread);
    UID group = kInvalidUID;
    // Listed against their order on the spread, to show that the command sorts them.
    ASSERT_EQ(Group({m_items[2], m_items[0]}, &group), 0);
    ASSERT_EQ(m_db->GetClass(group), kGroupItemBoss);
    // If item 0 is at index p, item 2 is at p + 2, and the place is p + 2 - 2 + 1 = p + 1. With
    // both members taken out, item 1 is at p, so the group lands right after it.
    EXPECT_EQ(Children(m_spread), (std::vector<UID>{m_items[1], group, m_items[3]}));
    EXPECT_EQ(Children(group), (std::vector<UID>{m_items[0], m_items[2]}));
    const ZelRect b = InterfacePtr<IGeometry>(m_db, group, IGeometry::kDefaultIID)->GetBounds();
    // Item 0 covers 0, 0, 10, 10 and item 2 covers 40, 0, 50, 12; the union takes the right and
    // bottom edges from item 2.
    EXPECT_EQ(std::vector<double>({b.left, b.top, b.right, b.bottom}), (std::vector<double>{0, 0, 50, 12}));

    ASSERT_EQ(Utils<ICmdUtils>()->Undo(), 0);
    EXPECT_EQ(Children(m_spread), before);
}

TEST_F(GroupCommandTest, MembersOfDifferentParentsFailAndChangeNothing)
{
    const std::vector<UID> before = Children(m_spread);
    UID group = kInvalidUID;
    // The parent is that of the first item; the other frame has no index under it, so Do fails
    // before it creates the group.
    EXPECT_NE(Group({m_items[0], m_elsewhere}, &group), 0);
    // Group leaves the error code set, so it is cleared here before the next command runs.
    ErrorUtils::ZelSetGlobalErrorCode(0);
    EXPECT_EQ(Children(m_spread), before);
    EXPECT_EQ(Children(m_other), std::vector<UID>{m_elsewhere});
    // An empty list has no first item to take a parent from and is refused at the start.
    EXPECT_NE(Group({}, &group), 0);
    ErrorUtils::ZelSetGlobalErrorCode(0);
}

// "Lock": the listed items take the state; undo gives the old one back.
TEST_F(GroupCommandTest, LockSetsTheItemsStateAndUndoTakesItBack)
{
    auto lockState = [&](UID item) { return InterfacePtr<IItemLock>(m_db, item, IItemLock::kDefaultIID)->IsLocked(); };
    EXPECT_FALSE(lockState(m_items[0]));
    InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kLockItemsCmdBoss));
    // Any value but 0 locks and 0 unlocks, so the one command serves both ways.
    InterfacePtr<IIntData>(cmd, IIntData::kDefaultIID)->Set(1);
    cmd->SetItemList(UIDList(m_db, {m_items[0], m_items[2]}));
    ASSERT_EQ(CmdUtils::ProcessCommand(cmd), 0);
    EXPECT_TRUE(lockState(m_items[0]));
    // Item 1 lies between the two locked ones but was not listed.
    EXPECT_FALSE(lockState(m_items[1]));
    EXPECT_TRUE(lockState(m_items[2]));
    ASSERT_EQ(Utils<ICmdUtils>()->Undo(), 0);
    EXPECT_FALSE(lockState(m_items[0]));
    EXPECT_FALSE(lockState(m_items[2]));
}

} // namespace
