// "Group" and "Lock" of page items, and the item's lock state.
//
// "Group": the items of the list, all children of one parent, become
// the children of a new group in their parent's order; the group takes the
// place of the topmost of them (the one drawn last). Its bounds are the
// union of theirs. Afterwards the item list holds the group alone.
//
// Undo: the hierarchy and the bounds are stored with the document, so the
// host's undo gives them back.
#include "Platform/Host/Commands/CommandsPart.h"
#include "Platform/Host/Layout/LayoutPart.h"

#include "Platform/Public/DataInterfaces.h"
#include "Platform/Public/ICmdUtils.h"
#include "Platform/Public/ICommand.h"
#include "Platform/Public/IHierarchy.h"
#include "Platform/Public/IPageItemCommands.h"
#include "Platform/Public/IPathGeometry.h"
#include "Platform/Public/IZelStream.h"
#include "Platform/Public/InterfacePtr.h"
#include "Platform/Public/ZelImplementation.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace host {

namespace {

class CGroupItemsCmd final : public Command {
public:
    explicit CGroupItemsCmd(IZelUnknown* boss) : Command(boss) {}

protected:
    void Do() override
    {
        const UIDList items = *GetItemList();
        IDataBase* db = items.GetDataBase();
        if (!db || items.IsEmpty())
            return ErrorUtils::ZelSetGlobalErrorCode(IErrorUtils::kFailure);
        InterfacePtr<IHierarchy> first(db, items[0], IHierarchy::kDefaultIID);
        InterfacePtr<IHierarchy> parent(first ? first->QueryParent() : nullptr);
        if (!parent)
            return ErrorUtils::ZelSetGlobalErrorCode(IErrorUtils::kFailure);
        // Each member once, by its place under the parent; a member under
        // another parent fails the command before anything changes.
        std::vector<std::pair<int32_t, UID>> members;
        for (int32_t i = 0; i < items.Length(); ++i) {
            const int32_t at = parent->GetChildIndex(items[i]);
            if (at < 0)
                return ErrorUtils::ZelSetGlobalErrorCode(IErrorUtils::kFailure);
            members.emplace_back(at, items[i]);
        }
        std::sort(members.begin(), members.end());
        members.erase(std::unique(members.begin(), members.end()), members.end());
        const UID group = db->NewUID(kGroupItemBoss);
        InterfacePtr<IHierarchy> tree(db, group, IHierarchy::kDefaultIID);
        InterfacePtr<IGeometry> groupBounds(db, group, IGeometry::kDefaultIID);
        if (!tree || !groupBounds)
            return ErrorUtils::ZelSetGlobalErrorCode(IErrorUtils::kFailure);
        // The topmost member's place, counted among the items that stay.
        const int32_t place = members.back().first - static_cast<int32_t>(members.size()) + 1;
        ZelRect bounds;
        bool any = false;
        for (const auto& [at, item] : members) {
            parent->RemoveChild(item);
            tree->AddChild(item);
            if (InterfacePtr<IGeometry> g{db, item, IGeometry::kDefaultIID}) {
                bounds = any ? RectUnion(bounds, g->GetBounds()) : g->GetBounds();
                any = true;
            }
        }
        groupBounds->SetBounds(bounds);
        parent->AddChild(group, place);
        SetItemList(UIDList(db, {group}));
    }
    ZelString* CreateName() override { return new ZelString("Group"); }
};

// An item's lock state, stored with it.
class CItemLock final : public CZelImplementation<IItemLock> {
public:
    explicit CItemLock(IZelUnknown* boss) : CZelImplementation(boss) {}
    bool16 IsLocked() override { return m_locked; }
    void SetLocked(bool16 locked) override
    {
        locked = locked ? kTrue : kFalse;
        if (locked == m_locked)
            return;
        m_locked = locked;
        ZelUnknownDirty();
    }
    void ReadWrite(IZelStream* s, ImplementationID)
    {
        s->XferBool16(m_locked);
        m_locked = m_locked ? kTrue : kFalse;
    }

private:
    bool16 m_locked = kFalse;
};

// "Lock": the listed items take the state of the command's IIntData.
class CLockItemsCmd final : public Command {
public:
    explicit CLockItemsCmd(IZelUnknown* boss) : Command(boss) {}

protected:
    void Do() override
    {
        InterfacePtr<IIntData> state(this, IIntData::kDefaultIID);
        const UIDList& items = *GetItemList();
        if (!state || !items.GetDataBase())
            return ErrorUtils::ZelSetGlobalErrorCode(IErrorUtils::kFailure);
        for (int32_t i = 0; i < items.Length(); ++i)
            if (InterfacePtr<IItemLock> lock{items.GetRef(i), IItemLock::kDefaultIID})
                lock->SetLocked(state->Get() != 0 ? kTrue : kFalse);
    }
    ZelString* CreateName() override { return new ZelString("Lock"); }
};

} // namespace

std::string RegisterGroupCommand(HostRegistrar& r)
{
    r.Implementation<CGroupItemsCmd>(kGroupItemsCmdImpl);
    r.Implementation<CItemLock>(kItemLockImpl);
    r.Implementation<CLockItemsCmd>(kLockItemsCmdImpl);
    for (ClassID item : {kGraphicFrameBoss, kGroupItemBoss, kSplineItemBoss})
        r.AddIn(item, {{IItemLock::kDefaultIID.Get(), kItemLockImpl.Get()}});
    std::string e = r.Class(kGroupItemsCmdBoss, kInvalidClass, {{ICommand::kDefaultIID.Get(), kGroupItemsCmdImpl.Get()}});
    e += r.Class(kLockItemsCmdBoss, kInvalidClass,
                 {{ICommand::kDefaultIID.Get(), kLockItemsCmdImpl.Get()},
                  {IIntData::kDefaultIID.Get(), kIntDataImpl.Get()}});
    return e;
}

} // namespace host
