// The link placeholder (class 0x9d7f): the page item a frame holds while
// its workgroup asset is not placed yet. It carries the frame's data link,
// draws nothing, and knows the items that share it; its delete command
// detaches it from its links first.
#include "Plug-ins/Workflow/Lumerin/LumerinIDs.h"
#include "PluginFrame/ImplementationRecord.h"
#include "Platform/Public/DataInterfaces.h"
#include "Platform/Public/ICmdUtils.h"
#include "Platform/Public/ICommand.h"
#include "Platform/Public/IImages.h"
#include "Platform/Public/ILinks.h"
#include "Platform/Public/IPageItemCommands.h"
#include "Platform/Public/IZelStream.h"
#include "Platform/Public/InterfacePtr.h"

#include <cstddef>
#include <memory>
#include <vector>

namespace lumerin {

namespace {

class CLinkPlaceholderShape : public CZelImplementation<IPageItemDrawer> {
public:
    explicit CLinkPlaceholderShape(IZelUnknown* boss) : CZelImplementation(boss) {}
    // A placeholder shows nothing of its own.
    void Draw(IGraphicsPort*, int32_t) override {}
    void DrawItem(GraphicsData*, int32_t) override {}
};

ICommand* DeletePlaceholdersCommand(const UIDList& items)
{
    ICommand* cmd = CmdUtils::CreateCommand(kDeletePlaceholdersCmdBoss);
    if (cmd)
        cmd->SetItemList(items);
    return cmd;
}

class CLinkPlaceholderItem : public CZelImplementation<IItemCommands> {
public:
    explicit CLinkPlaceholderItem(IZelUnknown* boss) : CZelImplementation(boss) {}

    ICommand* GetDeleteCommand(bool16 withSharers) override
    {
        IDataBase* db = ::GetDataBase(this);
        const UID self = ::GetUID(this);
        if (!withSharers || !m_sharers)
            return DeletePlaceholdersCommand(UIDList(db, {self}));
        UIDList items(db, {self});
        for (UID u : m_sharers->UIDs())
            if (db->IsValidUID(u) && items.Location(u) < 0)
                items.Append(u);
        // One item gets its own command; with sharers the placeholders among
        // them are detached from their links, then every item goes in one
        // delete.
        return DeletePlaceholdersCommand(items);
    }
    ICommand* GetDuplicateCommand(const UIDRef& parent, bool16 withSharers) override
    {
        IDataBase* db = ::GetDataBase(this);
        InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kDuplicatePageItemsCmdBoss));
        if (!cmd)
            return nullptr;
        UIDList items(db, {::GetUID(this)});
        if (withSharers && m_sharers)
            for (UID u : m_sharers->UIDs())
                if (db->IsValidUID(u) && items.Location(u) < 0)
                    items.Append(u);
        cmd->SetItemList(items);
        if (InterfacePtr<IUIDData> target{cmd, IID_IDUPLICATETARGETDATA})
            target->Set(parent);
        return cmd.forget();
    }
    ICommand* GetDuplicateCommandFor(bool16 withSharers, const UIDRef& parent) override
    {
        return GetDuplicateCommand(parent, withSharers);
    }
    // No service of this host adds commands for page items.
    ICommand* GetServiceCommands(int32_t) override { return nullptr; }
    ICommand* GetServiceCommandsFor(int32_t, const UIDRef&) override { return nullptr; }
    bool16 AddSharer(UID uid) override
    {
        if (uid == ::GetUID(this) || IsSharer(uid) || !IsKnownUID(uid))
            return kFalse;
        if (!m_sharers)
            m_sharers = std::make_unique<PersistUIDList>(::GetDataBase(this));
        m_sharers->Append(uid);
        ZelUnknownDirty();
        return kTrue;
    }
    bool16 RemoveSharer(UID uid) override
    {
        if (uid == ::GetUID(this) || !m_sharers || !m_sharers->Remove(uid))
            return kFalse;
        if (m_sharers->IsEmpty())
            m_sharers.reset();
        ZelUnknownDirty();
        return kTrue;
    }
    bool16 IsSharer(UID uid) override { return m_sharers && m_sharers->Location(uid) >= 0 ? kTrue : kFalse; }
    bool16 HasSharers() override { return m_sharers ? kTrue : kFalse; }
    const PersistUIDList* GetSharers() override { return m_sharers.get(); }
    bool16 IsKnownUID(UID uid) override
    {
        IDataBase* db = ::GetDataBase(this);
        return db && db->IsValidUID(uid) ? kTrue : kFalse;
    }

    void ReadWrite(IZelStream* s, ImplementationID)
    {
        bool16 has = m_sharers ? kTrue : kFalse;
        s->XferBool16(has);
        if (s->IsWriting()) {
            if (has)
                m_sharers->ReadWrite(s);
            return;
        }
        m_sharers.reset();
        if (!has)
            return;
        m_sharers = std::make_unique<PersistUIDList>(s->GetDataBase());
        m_sharers->ReadWrite(s);
        // Sharers whose objects are gone are dropped, the last first, from
        // anywhere in the list: a dead UID kept would answer as a sharer,
        // and go with this item's delete once a new object takes it.
        IDataBase* db = s->GetDataBase();
        auto& uids = const_cast<std::vector<UID>&>(m_sharers->UIDs());
        for (size_t i = uids.size(); i-- > 0;)
            if (!db || !db->IsValidUID(uids[i]))
                uids.erase(uids.begin() + std::ptrdiff_t(i));
        if (uids.empty())
            m_sharers.reset();
    }

private:
    std::unique_ptr<PersistUIDList> m_sharers;
};

class CDeletePlaceholdersCmd : public Command {
public:
    explicit CDeletePlaceholdersCmd(IZelUnknown* boss) : Command(boss) { SetUndoability(kAutoUndo); }

protected:
    void Do() override
    {
        const UIDList items = *GetItemList();
        IDataBase* db = items.GetDataBase();
        if (!db)
            return;
        InterfacePtr<ILinkManager> links(CreateObjectTyped<ILinkManager>(kLinkManagerBoss));
        for (UID u : items.UIDs())
            if (links && db->GetClass(u) == kLinkPlaceholderBoss)
                links->DetachLinks(UIDList(db, {u}));
        InterfacePtr<ICommand> del(CmdUtils::CreateCommand(kDeletePageItemsCmdBoss));
        if (!del)
            return ErrorUtils::ZelSetGlobalErrorCode(IErrorUtils::kFailure);
        del->SetItemList(items);
        (void)CmdUtils::ProcessCommand(del);
    }
};

} // namespace

ZEL_REGISTER_IMPLEMENTATION(CLinkPlaceholderShape, kLinkPlaceholderShapeImpl)
ZEL_REGISTER_PERSISTENT_IMPLEMENTATION(CLinkPlaceholderItem, kLinkPlaceholderItemImpl)
ZEL_REGISTER_IMPLEMENTATION(CDeletePlaceholdersCmd, kDeletePlaceholdersCmdImpl)

} // namespace lumerin
