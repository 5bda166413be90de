// "Delete Layer" and "Delete Spread" on a started host: what goes with a
// layer or a spread, what stays, what is refused, the announcements before
// and after, and undo.
#include "Platform/Host/Documents/DocumentsPart.h"
#include "Platform/Host/Program/testing/HostDocumentTest.h"
#include "Platform/Host/Program/HostParts.h"
#include "Platform/Public/DataInterfaces.h"
#include "Platform/Public/ICmdUtils.h"
#include "Platform/Public/IDocument.h"
#include "Platform/Public/IHierarchy.h"
#include "Platform/Public/ILayers.h"
#include "Platform/Public/IPageItemCommands.h"
#include "Platform/Public/ISubject.h"
#include "Platform/Public/InterfacePtr.h"
#include "Platform/Public/Utils.h"
#include "Platform/Public/testing/UnownedObserver.h"
#include "Platform/Win32/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

using Announcements = testing_observer::CommandStatesHeard;

// The constructor adds a second layer to the document and then makes two spreads, each with one
// frame on the first layer and one on the second. Entry i of m_own and of m_onLayer belongs to
// m_spreads[i], so a test can tell what went with a layer from what went with a spread. Run
// processes one command over a list of UIDs, and the tests then ask the database which UIDs are
// still valid.
class DeleteCommandsTest : public host::fixtures::HostDocumentTest {
protected:
    DeleteCommandsTest()
    {
        InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kNewLayerCmdBoss));
        InterfacePtr<IUIDData>(cmd, IUIDData::kDefaultIID)->Set(m_doc);
        EXPECT_EQ(CmdUtils::ProcessCommand(cmd), 0);
        // The command leaves the new layer in its item list, so this can be read only after
        // processing.
        m_layer = (*cmd->GetItemList())[0];
        m_db->BeginTransaction("Layout");
        for (UID& spread : m_spreads) {
            spread = host::NewSpread(m_db, ZelRect{0, 0, 612, 792}, 1);
            m_own.push_back(host::NewFrame(m_db, spread, ZelRect{10, 10, 50, 50}));
            // A frame is on the second layer when its parent is the spread's part for that layer,
            // not the spread itself. The layer therefore has to exist before this loop asks for
            // the part.
            m_onLayer.push_back(host::NewFrame(m_db, Layers()->GetSpreadLayer(spread, m_layer), ZelRect{20, 20, 60, 60}));
        }
        m_db->EndTransaction();
    }
    InterfacePtr<ILayerList> Layers() { return InterfacePtr<ILayerList>(m_doc, ILayerList::kDefaultIID); }
    int32_t Run(ClassID cls, std::vector<UID> items)
    {
        InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(cls));
        EXPECT_TRUE(cmd);
        cmd->SetItemList(UIDList(m_db, std::move(items)));
        const int32_t result = CmdUtils::ProcessCommand(cmd);
        // A refused command sets the global error code. It is reset after the result is taken, so
        // one refusal does not carry over into the next command or undo.
        ErrorUtils::ZelSetGlobalErrorCode(IErrorUtils::kSuccess);
        return result;
    }
    bool AllValid(const std::vector<UID>& uids)
    {
        for (UID uid : uids)
            if (!m_db->IsValidUID(uid))
                return false;
        return true;
    }
    // Not the opposite of AllValid: a list with both valid and deleted UIDs fails both, and an
    // empty list passes both.
    bool NoneValid(const std::vector<UID>& uids)
    {
        for (UID uid : uids)
            if (m_db->IsValidUID(uid))
                return false;
        return true;
    }

    UID m_layer = kInvalidUID;
    UID m_spreads[2] = {};
    std::vector<UID> m_own, m_onLayer; // frames on the first layer, on the second
};

TEST_F(DeleteCommandsTest, ALayerGoesWithItsPartsAndItemsAndUndoPutsThemBack)
{
    // Noted before the delete, since the layer cannot be asked for its parts once it is gone.
    std::vector<UID> parts;
    for (UID spread : m_spreads)
        parts.push_back(Layers()->GetSpreadLayer(spread, m_layer));
    Announcements heard(ZelIID{0x301});
    InterfacePtr<ISubject> subject(m_doc, ISubject::kDefaultIID);
    subject->AttachObserver(&heard, ZelIID{0x301}, ZelIID{0xfe60});
    ASSERT_EQ(Run(kDeleteLayerCmdBoss, {m_layer}), 0);
    // Detached before the undo and redo below, so only the delete itself is recorded.
    subject->DetachObserver(&heard, ZelIID{0x301}, ZelIID{0xfe60});
    // Two entries for one command: the first while it is not done and its items still exist, the
    // second after Do. The nested delete of page items adds none under this protocol.
    EXPECT_EQ(heard.heard, (std::vector<std::pair<uint32_t, int32_t>>{{0x30b, ICommand::kNotDone}, {0x30b, ICommand::kDone}}));
    EXPECT_EQ(Layers()->CountLayers(), 1);
    EXPECT_TRUE(NoneValid(m_onLayer));
    EXPECT_TRUE(NoneValid(parts));
    EXPECT_FALSE(m_db->IsValidUID(m_layer));
    EXPECT_TRUE(AllValid(m_own)) << "the first layer's items stay";

    // One undo restores the frames, the parts and the layer together, although Do ran another
    // command inside its own step.
    ASSERT_EQ(Utils<ICmdUtils>()->Undo(), 0);
    EXPECT_EQ(Layers()->CountLayers(), 2);
    EXPECT_TRUE(AllValid(m_onLayer));
    // The parts return under their old UIDs, so references to them hold again.
    for (size_t i = 0; i < parts.size(); ++i)
        EXPECT_EQ(Layers()->GetSpreadLayer(m_spreads[i], m_layer), parts[i]);
    ASSERT_EQ(Utils<ICmdUtils>()->Redo(), 0);
    EXPECT_EQ(Layers()->CountLayers(), 1);
    EXPECT_TRUE(NoneValid(m_onLayer));
}

TEST_F(DeleteCommandsTest, ASpreadGoesWithEverythingOnItButTheLastStays)
{
    Announcements heard(IID_ISPREADPROTOCOL);
    InterfacePtr<ISubject> subject(m_doc, ISubject::kDefaultIID);
    subject->AttachObserver(&heard, IID_ISPREADPROTOCOL, ZelIID{0xfe60});
    // Two spreads less the one listed leaves 1, the least that the command accepts.
    ASSERT_EQ(Run(kDeleteSpreadCmdBoss, {m_spreads[0]}), 0);
    subject->DetachObserver(&heard, IID_ISPREADPROTOCOL, ZelIID{0xfe60});
    // The number is the command's own class, which the announcer passes as the change.
    EXPECT_EQ(heard.heard, (std::vector<std::pair<uint32_t, int32_t>>{{0x506, ICommand::kNotDone}, {0x506, ICommand::kDone}}));
    EXPECT_FALSE(m_db->IsValidUID(m_spreads[0]));
    EXPECT_FALSE(m_db->IsValidUID(m_own[0]));
    EXPECT_FALSE(m_db->IsValidUID(m_onLayer[0]));
    EXPECT_TRUE(m_db->IsValidUID(m_own[1]));
    EXPECT_NE(Layers()->GetSpreadLayer(m_spreads[1], m_layer), kInvalidUID) << "the other spread keeps its parts";

    // Now 1 spread less 1 leaves 0, so Do fails before it deletes anything.
    EXPECT_EQ(Run(kDeleteSpreadCmdBoss, {m_spreads[1]}), 1) << "a document keeps a spread";
    EXPECT_TRUE(m_db->IsValidUID(m_spreads[1]));

    // The refused command left no step, so this undo reaches the delete of the first spread.
    ASSERT_EQ(Utils<ICmdUtils>()->Undo(), 0);
    EXPECT_TRUE(AllValid({m_spreads[0], m_own[0], m_onLayer[0]}));
    // The spread returns to its old place ahead of the other one, not to the end.
    EXPECT_EQ(InterfacePtr<IHierarchy>(m_doc, IHierarchy::kDefaultIID)->GetChildIndex(m_spreads[0]), 0);
}

TEST_F(DeleteCommandsTest, WhatCannotGoIsRefusedAndNothingChanges)
{
    const UID root = m_db->GetRootUID();
    static const struct {
        const char* what;
        ClassID cls;
        int list; // 0 the first layer, 1 a spread as a layer, 2 a layer twice, 3 both spreads, 4 a layer as a spread, 5 nothing
    } cases[] = {
        {"the document's own layer", kDeleteLayerCmdBoss, 0},
        {"a spread for a layer", kDeleteLayerCmdBoss, 1},
        {"a layer twice", kDeleteLayerCmdBoss, 2},
        {"every spread", kDeleteSpreadCmdBoss, 3},
        {"a layer for a spread", kDeleteSpreadCmdBoss, 4},
        {"an empty list", kDeleteLayerCmdBoss, 5},
    };
    // The order must match the numbers used in the cases' list field.
    const std::vector<UID> lists[] = {{root},  {m_spreads[0]}, {m_layer, m_layer}, {m_spreads[0], m_spreads[1]},
                                      {m_layer}, {}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each refusal comes before the first change in Do. AllOf turns away the wrong class, the
        // repeated UID and the empty list; the root fails there too, as its class is not that of a
        // layer. Listing both spreads passes AllOf but leaves 2 - 2 = 0.
        EXPECT_EQ(Run(c.cls, lists[c.list]), 1);
        EXPECT_EQ(Layers()->CountLayers(), 2);
        EXPECT_TRUE(AllValid({m_spreads[0], m_spreads[1], m_layer}));
        EXPECT_TRUE(AllValid(m_own));
        EXPECT_TRUE(AllValid(m_onLayer));
    }
}

} // namespace
