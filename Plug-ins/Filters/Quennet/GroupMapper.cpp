// The group: the items its members made, gathered into one host group at
// the place of the topmost member in their layer.
#include "Plug-ins/Filters/Quennet/PageItemMappers.h"

#include "Plug-ins/Filters/Quennet/ConversionExceptions.h"
#include "Plug-ins/Filters/Quennet/ConversionIDMaps.h"
#include "Plug-ins/Filters/Quennet/ConversionProgress.h"

#include "Platform/Public/ICmdUtils.h"
#include "Platform/Public/ICommand.h"
#include "Platform/Public/IPageItemCommands.h"
#include "Platform/Public/InterfacePtr.h"

#include <algorithm>
#include <unordered_set>

namespace quennet {

std::vector<UID> GroupMapper::MemberItems() const
{
    std::vector<UID> items;
    const auto* list = dynamic_cast<const orvelle::ValueIdRefList*>(Peek("GetIdRefList"));
    if (!list)
        return items;
    for (uint32_t id : list->Items()) {
        UID item = kInvalidUID, frame = kInvalidUID;
        if (!GetUIDForElement(id, item))
            continue;
        // A picture's member is the frame made for it.
        if (GetFrameUID(id, frame) && frame != kInvalidUID)
            item = frame;
        items.push_back(item);
    }
    return items;
}

UID GroupMapper::CreatePageItem(UID)
{
    UID group = kInvalidUID;
    try {
        if (!Peek("GetIdRefList"))
            throw BadParameter("No items to group");
        const std::vector<UID> members = MemberItems();
        const UID layer = GetSpreadLayerUID();
        const auto key = static_cast<int32_t>(layer.Get());
        // The members as their layer orders them; one the layer's list does
        // not hold goes last.
        std::unordered_set<uint32_t> wanted;
        for (UID m : members)
            wanted.insert(m.Get());
        UIDList ordered(DataBase());
        if (const UIDList* inLayer = GetGroupMembers(key))
            for (UID uid : inLayer->UIDs())
                if (wanted.erase(uid.Get()))
                    ordered.Append(uid);
        for (UID m : members)
            if (wanted.erase(m.Get()))
                ordered.Append(m);
        ThrowIfFalse(!ordered.IsEmpty(), "No items in list");

        InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kGroupItemsCmdBoss));
        ThrowIfNil(cmd.get(), "Unable to creat Group Command");
        cmd->SetItemList(ordered);
        if (CmdUtils::ProcessCommand(cmd) != 0) {
            ErrorUtils::ZelSetGlobalErrorCode(0);
            throw BadParameter("Unable to group the items");
        }
        const UIDList* result = cmd->GetItemList();
        if (!result)
            throw BadParameter("Unable to get item list from command");
        ThrowIfFalse(!result->IsEmpty(), "No items in list");
        group = (*result)[0];

        // In the layer's list the group takes the last member's place.
        ReplaceGroupMember(key, ordered[ordered.Length() - 1], group);
        for (int32_t i = 0; i + 1 < ordered.Length(); ++i)
            RemoveGroupMember(ordered[i]);
        AddElementUID(group, static_cast<ElementID>(GetElementID()));
        SetItemLocked(group, false);
    } catch (const Exception&) {
        if (group == kInvalidUID)
            GetWarningLogger()->LogWarning(ZelString("A group without items that could be grouped was left out."));
    }
    return group;
}

bool GroupMapper::IsLocked()
{
    GetWarningLogger()->LogWarning(ZelString("Lock/Unlock property of objects are set based on group's property."));
    return ReadBool("GetLockPosition");
}

void GroupMapper::ApplyGraphicAttributes()
{
    // Host groups carry no transform of their own: the group's rotation and
    // skew turned on its members' paths would be undone on them at once
    // (each member's own mapper applied its own), so neither is issued.
    // Scale and flips act on the members through the group.
    ApplyScale();
    ApplyFlip();
    ApplyNonPrinting();
    try {
        if (IsLocked())
            SetItemLocked(GetItemUID(), true);
    } catch (const Exception&) {
    }
}

} // namespace quennet
