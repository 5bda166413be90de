// "Group Items": the items of the list, all children of one parent, become
// the children of a new group in their parent's order; the group takes the
// place of the topmost of them (the one drawn last). Its bounds are the
// union of theirs. Afterwards the item list holds the group alone.
//
// Undo: the hierarchy and the bounds are stored with the document, so the
// host's undo gives them back.
#include "Platform/Host/Commands/CommandsPart.h"
#include "Platform/Host/Layout/LayoutPart.h"

#include "Platform/Public/ICmdUtils.h"
#include "Platform/Public/ICommand.h"
#include "Platform/Public/IHierarchy.h"
#include "Platform/Public/IPageItemCommands.h"
#include "Platform/Public/InterfacePtr.h"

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

} // namespace

std::string RegisterGroupCommand(HostRegistrar& r)
{
    r.Implementation<CGroupItemsCmd>(kGroupItemsCmdImpl);
    return r.Class(kGroupItemsCmdBoss, kInvalidClass, {{ICommand::kDefaultIID.Get(), kGroupItemsCmdImpl.Get()}});
}

} // namespace host
