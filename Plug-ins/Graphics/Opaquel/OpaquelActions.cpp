// The Object menu's Drop Shadow... and Feather... (also on the layout's
// context menu): enabled while page items are selected as items, each
// opening its dialog.
#include "Plug-ins/Graphics/Opaquel/OpaquelIDs.h"
#include "Plug-ins/Graphics/Opaquel/OpaquelWidgets.h"

#include "Platform/Public/IActions.h"
#include "Platform/Public/IDocument.h"
#include "PluginFrame/ImplementationRecord.h"
#include "PluginFrame/PlugIn.h"

namespace opaquel {

namespace {

class COpaquelDialogActions : public CActionComponent {
public:
    explicit COpaquelDialogActions(IZelUnknown* boss) : CActionComponent(boss) {}

    void UpdateActionStates(IActionStateList* list) override
    {
        const bool items = LayoutSuite().get() != nullptr;
        for (int32_t i = 0; list && i < list->Length(); ++i)
            list->SetNthActionState(i, items ? kEnabledAction : kDisabled_Unselected);
    }
    void DoAction(ActionID action) override
    {
        if (!LayoutSuite())
            return;
        const uint32_t view = action == kDropShadowAction ? kDropShadowDialogView
                              : action == kFeatherAction  ? kFeatherDialogView
                                                          : 0;
        if (!view)
            return;
        InterfacePtr<ISession> session(gPlugInHost, ISession::kDefaultIID);
        InterfacePtr<IApplication> app(session ? session->QueryApplication() : nullptr);
        InterfacePtr<IDialogMgr> dialogs(app, IDialogMgr::kDefaultIID);
        InterfacePtr<IDialog> dialog(
            dialogs ? dialogs->CreateNewDialog(RsrcSpec{0, kOpaquelPluginID, 501, view}, IDialogMgr::kModal) : nullptr);
        if (dialog)
            (void)dialog->Open();
    }
};

} // namespace

} // namespace opaquel

ZEL_REGISTER_IMPLEMENTATION(opaquel::COpaquelDialogActions, opaquel::kDialogActionsImpl)
