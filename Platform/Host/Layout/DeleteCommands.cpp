// "Delete Layer" and "Delete Spread": what they take away goes through the
// host's delete of page items (0xf03, run inside their step by class, as a
// plug-in would), so the page items' own say in a delete (their observers
// and what the delete does with text frames and links) is the same as for
// any other delete. Both are announced on the document's subject before
// they do, so observers can take away first what hangs on the items.
//
// Undo: everything they change is stored, so the host's undo gives it
// back.
#include "Platform/Host/Commands/CommandProcessor.h"
#include "Platform/Host/Commands/CommandsPart.h"
#include "Platform/Host/Documents/DocumentsPart.h"
#include "Platform/Host/Layout/LayoutPart.h"

#include "Platform/Public/IBossIdentity.h"
#include "Platform/Public/ICmdUtils.h"
#include "Platform/Public/ICommand.h"
#include "Platform/Public/IHierarchy.h"
#include "Platform/Public/ILayers.h"
#include "Platform/Public/IPageItemCommands.h"
#include "Platform/Public/ISubject.h"
#include "Platform/Public/InterfacePtr.h"

#include <unordered_set>

namespace host {

namespace {

void Fail() { ErrorUtils::ZelSetGlobalErrorCode(IErrorUtils::kFailure); }

int32_t DeleteItems(const UIDList& items)
{
    if (items.IsEmpty())
        return 0;
    InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kDeletePageItemsCmdBoss));
    if (!cmd)
        return 1;
    cmd->SetItemList(items);
    return CmdUtils::ProcessCommand(cmd);
}

// Each item once, all of them of the class and in the database.
bool AllOf(const UIDList& items, ClassID cls)
{
    IDataBase* db = items.GetDataBase();
    std::unordered_set<uint32_t> seen;
    for (UID uid : items.UIDs())
        if (!db || !db->IsValidUID(uid) || db->GetClass(uid) != cls || !seen.insert(uid.Get()).second)
            return false;
    return db && !items.IsEmpty();
}

class CDeleteLayerCmd final : public Command {
public:
    explicit CDeleteLayerCmd(IZelUnknown* boss) : Command(boss) {}

protected:
    void Do() override
    {
        const UIDList layers = *GetItemList();
        IDataBase* db = layers.GetDataBase();
        InterfacePtr<ILayerList> list(db, db ? db->GetRootUID() : kInvalidUID, ILayerList::kDefaultIID);
        InterfacePtr<IHierarchy> root(db, db ? db->GetRootUID() : kInvalidUID, IHierarchy::kDefaultIID);
        // The first layer is the document itself, of another class: it
        // never passes.
        if (!list || !root || !AllOf(layers, kDocumentLayerBoss))
            return Fail();
        for (UID layer : layers.UIDs())
            if (list->GetLayerIndex(layer) <= 0)
                return Fail();
        UIDList items(db);
        for (UID layer : layers.UIDs())
            for (int32_t i = 0; i < root->GetChildCount(); ++i) {
                InterfacePtr<IHierarchy> part(db, list->GetSpreadLayer(root->GetChildUID(i), layer), IHierarchy::kDefaultIID);
                for (int32_t n = 0; part && n < part->GetChildCount(); ++n)
                    items.Append(part->GetChildUID(n));
            }
        if (DeleteItems(items) != 0)
            return;
        for (UID layer : layers.UIDs())
            if (!list->RemoveLayer(layer))
                return Fail();
    }
    ZelString* CreateName() override { return new ZelString("Delete Layer"); }
};

class CDeleteSpreadCmd final : public Command {
public:
    explicit CDeleteSpreadCmd(IZelUnknown* boss) : Command(boss) {}

protected:
    void Do() override
    {
        const UIDList spreads = *GetItemList();
        IDataBase* db = spreads.GetDataBase();
        InterfacePtr<IHierarchy> root(db, db ? db->GetRootUID() : kInvalidUID, IHierarchy::kDefaultIID);
        if (!root || !AllOf(spreads, kSpreadBoss))
            return Fail();
        int32_t left = 0;
        for (int32_t i = 0; i < root->GetChildCount(); ++i)
            left += db->GetClass(root->GetChildUID(i)) == kSpreadBoss ? 1 : 0;
        for (UID spread : spreads.UIDs()) {
            if (root->GetChildIndex(spread) < 0)
                return Fail();
            --left;
        }
        if (left < 1)
            return Fail();
        // The delete takes each spread with everything below it.
        (void)DeleteItems(spreads);
    }
    ZelString* CreateName() override { return new ZelString("Delete Spread"); }
};

// Spread commands tell the document's subject under the spread protocol,
// their class as the change.
class CSpreadAnnouncer final : public CZelImplementation<ICommandAnnouncer> {
public:
    explicit CSpreadAnnouncer(IZelUnknown* boss) : CZelImplementation(boss) {}
    void Announce(ICommand* cmd) override
    {
        InterfacePtr<IBossIdentity> identity(cmd, IBossIdentity::kDefaultIID);
        const UIDList* items = cmd ? cmd->GetItemList() : nullptr;
        IDataBase* db = items ? items->GetDataBase() : nullptr;
        if (!db || db->GetClass(db->GetRootUID()) != kDocBoss)
            return;
        InterfacePtr<ISubject> subject(db, db->GetRootUID(), ISubject::kDefaultIID);
        if (identity && subject)
            subject->Change(identity->GetClass(), IID_ISPREADPROTOCOL, cmd);
    }
};

} // namespace

std::string RegisterDeleteCommands(HostRegistrar& r)
{
    r.Implementation<CDeleteLayerCmd>(kDeleteLayerCmdImpl);
    r.Implementation<CDeleteSpreadCmd>(kDeleteSpreadCmdImpl);
    r.Implementation<CSpreadAnnouncer>(kSpreadAnnouncerImpl);
    const uint32_t announce = ICommandAnnouncer::kDefaultIID.Get();
    std::string e;
    e += r.Class(kDeleteLayerCmdBoss, kInvalidClass,
                 {{ICommand::kDefaultIID.Get(), kDeleteLayerCmdImpl.Get()}, {announce, kLayerListAnnouncerImpl.Get()}});
    e += r.Class(kDeleteSpreadCmdBoss, kInvalidClass,
                 {{ICommand::kDefaultIID.Get(), kDeleteSpreadCmdImpl.Get()}, {announce, kSpreadAnnouncerImpl.Get()}});
    return e;
}

} // namespace host
