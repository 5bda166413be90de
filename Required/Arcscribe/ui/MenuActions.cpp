// The type-on-path submenu's two actions: "&Options..." opens the options
// dialog (view 1300 of the plug-in, in the current locale) and "&Delete"
// removes the text from the selected paths. Each is enabled as the
// availability test of the front selection allows.
#include "Required/Arcscribe/ui/ArcscribeUI.h"
#include "Required/Arcscribe/ui/OpenOptionsDialog.h"

#include "Platform/Public/IActions.h"
#include "Platform/Public/ICmdUtils.h"
#include "Platform/Public/ICommand.h"
#include "Platform/Public/IDocument.h"
#include "Platform/Public/InterfacePtr.h"
#include "Platform/Vistrel/VistrelInterfaces.h"
#include "PluginFrame/ImplementationRecord.h"
#include "PluginFrame/PlugIn.h"
#include "Required/Arcscribe/commands/CommandIDs.h"

namespace arcscribe {

class CArcscribeActionComponent final : public CActionComponent {
public:
    explicit CArcscribeActionComponent(IZelUnknown* boss) : CActionComponent(boss) {}

    void UpdateActionStates(IActionStateList* list) override
    {
        const ArcscribeAvailability can = ArcscribeActionsAvailable();
        for (int32_t i = 0; list && i < list->Length(); ++i) {
            const ActionID action = list->GetNthAction(i);
            const bool enabled = action == kArcscribeOptionsAction ? can.options
                                 : action == kArcscribeDeleteAction ? can.remove
                                                                    : false;
            list->SetNthActionState(i, enabled ? kEnabledAction : kDisabled_Unselected);
        }
    }

    void DoAction(ActionID action) override
    {
        if (action == kArcscribeOptionsAction)
            OpenOptionsDialog(IDialogMgr::kModal);
        else if (action == kArcscribeDeleteAction)
            RemoveTextFromSelection();
    }

private:
    static void RemoveTextFromSelection()
    {
        const UIDList paths = SelectedPathItems();
        if (paths.IsEmpty())
            return;
        InterfacePtr<ICommand> remove(CmdUtils::CreateCommand(kZYPRemoveTextFromPathCmdBoss));
        if (!remove)
            return;
        remove->SetItemList(paths);
        (void)CmdUtils::ProcessCommand(remove);
    }
};

} // namespace arcscribe

ZEL_REGISTER_IMPLEMENTATION(arcscribe::CArcscribeActionComponent, arcscribe::kArcscribeActionComponentImpl)
