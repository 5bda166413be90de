// The transparency menus: the Object menu's Drop Shadow... and Feather...
// (also on the layout's context menu), enabled while page items are
// selected as items, each opening its dialog; the View menu's Overprint
// Preview; the Edit menu's blend space and flattener styles.
#include "Plug-ins/Graphics/Opaquel/OpaquelIDs.h"
#include "Plug-ins/Graphics/Opaquel/OpaquelWidgets.h"

#include "Platform/Public/DataInterfaces.h"
#include "Platform/Public/IActions.h"
#include "Platform/Public/ICmdUtils.h"
#include "Platform/Public/IDocument.h"
#include "Platform/Public/IGenericStyleEditor.h"
#include "Platform/Public/ILayoutViews.h"
#include "Platform/Public/IServiceRegistry.h"
#include "Required/Transparency/interfaces/IXPPreferences.h"
#include "PluginFrame/ImplementationRecord.h"
#include "PluginFrame/PlugIn.h"

namespace opaquel {

namespace {

// Connects menu actions to dialogs, a window switch, a preferences command and a style editor. The
// components keep no data of their own: whatever a state update or an action needs is looked up
// again from the selection, the front document, the front window or the session. Where a component
// works out its menu state, its action looks at the same source, so the menu and the effect agree.
// When the object an action needs is not there, the action quietly does nothing.
class COpaquelDialogActions : public CActionComponent {
public:
    explicit COpaquelDialogActions(IZelUnknown* boss) : CActionComponent(boss) {}

    void UpdateActionStates(IActionStateList* list) override
    {
        // Asked once and used for the whole list, since both dialogs depend on the same selection.
        const bool items = LayoutSuite().get() != nullptr;
        for (int32_t i = 0; list && i < list->Length(); ++i)
            list->SetNthActionState(i, items ? kEnabledAction : kDisabled_Unselected);
    }
    void DoAction(ActionID action) override
    {
        // Tested again because the action may arrive without a state update just before it.
        if (!LayoutSuite())
            return;
        // An action that is neither of the two gives view 0 and opens nothing.
        const uint32_t view = action == kDropShadowAction ? kDropShadowDialogView
                              : action == kFeatherAction  ? kFeatherDialogView
                                                          : 0;
        if (!view)
            return;
        InterfacePtr<ISession> session(gPlugInHost, ISession::kDefaultIID);
        InterfacePtr<IApplication> app(session ? session->QueryApplication() : nullptr);
        InterfacePtr<IDialogMgr> dialogs(app, IDialogMgr::kDefaultIID);
        // Created as modal. The view number alone decides which dialog appears; the rest of the
        // resource address is shared.
        InterfacePtr<IDialog> dialog(
            dialogs ? dialogs->CreateNewDialog(RsrcSpec{0, kOpaquelPluginID, 501, view}, IDialogMgr::kModal) : nullptr);
        if (dialog)
            (void)dialog->Open();
    }
};

// The overprint preview switch of the front layout view's window; null
// without one.
InterfacePtr<transparency::IXPOverprintPreview> FrontOverprintPreview()
{
    // Goes from the front view to its window, because the switch belongs to the window and not to
    // the document.
    Utils<IFrontDocUtils> front;
    InterfacePtr<IZelUnknown> view(front ? front->QueryFrontView() : nullptr);
    InterfacePtr<IWindow> window(view ? QueryLayoutWindowOfView(view) : nullptr);
    return InterfacePtr<transparency::IXPOverprintPreview>(window, transparency::IXPOverprintPreview::kDefaultIID);
}

class COverprintPreviewActions : public CActionComponent {
public:
    explicit COverprintPreviewActions(IZelUnknown* boss) : CActionComponent(boss) {}

    // The host has no other preview that would take the view's place, so
    // the switch is usable whenever there is a front layout view.
    void UpdateActionStates(IActionStateList* list) override
    {
        InterfacePtr<transparency::IXPOverprintPreview> preview(FrontOverprintPreview());
        // Three states: no switch gives disabled, on gives enabled with a check mark, off gives
        // plain enabled. The cast is needed because combining the flags with | yields an int.
        const int16_t state = !preview ? kDisabled_Unselected : preview->IsOn() ? int16_t(kEnabledAction | kSelectedAction) : kEnabledAction;
        for (int32_t i = 0; list && i < list->Length(); ++i)
            list->SetNthActionState(i, state);
    }
    void DoAction(ActionID) override
    {
        // The switch is looked up anew, so the one flipped is that of the window in front now.
        if (InterfacePtr<transparency::IXPOverprintPreview> preview{FrontOverprintPreview()})
            preview->SetOn(preview->IsOn() ? 0 : 1);
    }
};

int32_t BlendSpaceOf(ActionID action)
{
    // Every action other than the CMYK one counts as RGB, so a third blend space needs its own
    // case here before it is routed to this component.
    return action == kBlendSpaceCMYKAction ? transparency::kBlendingSpaceCMYK : transparency::kBlendingSpaceRGB;
}

// The blend space of the front document, or the application's without one.
class CBlendSpaceActions : public CActionComponent {
public:
    explicit CBlendSpaceActions(IZelUnknown* boss) : CActionComponent(boss) {}

    void UpdateActionStates(IActionStateList* list) override
    {
        Utils<IFrontDocUtils> front;
        InterfacePtr<IDocument> doc(front ? front->QueryFrontDocument() : nullptr);
        // The document's preferences are used when there is a front document, else the session's.
        // DoAction picks its target by the same rule, so the check mark shows the value that a
        // click would change.
        InterfacePtr<transparency::IXPPreferences> prefs(static_cast<transparency::IXPPreferences*>(
            QueryPreferences(transparency::IID_IXPPREFERENCES, doc ? kDocumentPreferences : kSessionPreferences, doc)));
        const int32_t space = prefs ? prefs->GetBlendingSpace() : 0;
        // Both entries stay enabled and the one that matches gets the check mark. With an RGB
        // document, the RGB action is checked and the CMYK one is just enabled.
        for (int32_t i = 0; list && i < list->Length(); ++i)
            list->SetNthActionState(i, space == BlendSpaceOf(list->GetNthAction(i)) ? int16_t(kEnabledAction | kSelectedAction)
                                                                                    : kEnabledAction);
    }
    void DoAction(ActionID action) override
    {
        InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(transparency::kSetXPPrefsCmdBoss));
        InterfacePtr<transparency::IXPPrefsCmdData> data(cmd, transparency::IXPPrefsCmdData::kDefaultIID);
        // Also covers a command that could not be created, since the data interface is asked of
        // the command itself.
        if (!data)
            return;
        data->SetBlendingSpace(BlendSpaceOf(action));
        Utils<IFrontDocUtils> front;
        const UIDRef doc = front ? front->GetFrontDocumentRef() : UIDRef();
        // A reference without a database means no front document. The command's target is then
        // left unset, which makes the change one to the application's preferences.
        if (doc.GetDataBase())
            if (InterfacePtr<IUIDData> target{cmd, IUIDData::kDefaultIID})
                target->Set(doc);
        (void)CmdUtils::ProcessCommand(cmd);
    }
};

// Transparency Flattener Styles...: the host's generic style editor on the
// flattener style list; nothing without the editor.
class CFlattenerStylesActions : public CActionComponent {
public:
    explicit CFlattenerStylesActions(IZelUnknown* boss) : CActionComponent(boss) {}

    // There is no state update in this class, so the menu entry's state is left to the base class.
    void DoAction(ActionID) override
    {
        InterfacePtr<ISession> session(gPlugInHost, ISession::kDefaultIID);
        InterfacePtr<IK2ServiceRegistry> registry(session, IK2ServiceRegistry::kDefaultIID);
        // Asks for whichever provider is the default for the service, so this component does not
        // depend on a particular editor.
        InterfacePtr<IK2ServiceProvider> provider(registry ? registry->QueryDefaultServiceProvider(kGenericStyleEditorService)
                                                           : nullptr);
        InterfacePtr<IGenericStyleEditor> editor(provider, IGenericStyleEditor::kDefaultIID);
        // Only the ID of the style list is handed over; the editor finds the list and does the
        // editing.
        if (editor)
            editor->EditStyles(transparency::IID_IFLATTENERSTYLELISTMGR);
    }
};

} // namespace

} // namespace opaquel

// Each component is tied to its own ID here; a new component in this unnamed namespace needs a
// line of its own to be usable.
ZEL_REGISTER_IMPLEMENTATION(opaquel::COpaquelDialogActions, opaquel::kDialogActionsImpl)
ZEL_REGISTER_IMPLEMENTATION(opaquel::COverprintPreviewActions, opaquel::kOverprintPreviewActionsImpl)
ZEL_REGISTER_IMPLEMENTATION(opaquel::CBlendSpaceActions, opaquel::kBlendSpaceActionsImpl)
ZEL_REGISTER_IMPLEMENTATION(opaquel::CFlattenerStylesActions, opaquel::kFlattenerStylesActionsImpl)
