// The Layout menu's and the context menus' table-of-contents actions: the
// Table of Contents dialog, the Define TOC Styles dialog, and the update of
// the selected table (with the style it was built with) or of every table
// (with the document's current style).
#include "Plug-ins/Layout/Chapterix/ChapterixModel.h"

#include "Platform/Public/DataInterfaces.h"
#include "Platform/Public/IActions.h"
#include "Platform/Public/ICmdUtils.h"
#include "Platform/Public/ICommand.h"
#include "Platform/Vistrel/CAlert.h"
#include "PluginFrame/ImplementationRecord.h"

namespace chapterix {

namespace {

void UpdateTables(bool byStyle, const UIDRef& style)
{
    InterfacePtr<ICommand> update(CmdUtils::CreateCommand(kUpdateTOCCmdBoss));
    if (!update)
        return;
    InterfacePtr<IBoolData>(update, IBoolData::kDefaultIID)->Set(byStyle ? kTrue : kFalse);
    if (InterfacePtr<ITOCStyleRef> ref{update, ITOCStyleRef::kDefaultIID})
        ref->Set(style);
    if (RunOnWorkspace(update) == 0)
        (void)vistrel::CAlert::WarningAlertWithDontShowAgain(ZelString("ReplaceTOCCompleteAlert"), kReplaceTOCCompleteAlertID, 0, 0, ZelString());
    // A failing update shows nothing; the error code is left for the
    // sequence, which closes either way.
}

class CContentsActions final : public CActionComponent {
public:
    explicit CContentsActions(IZelUnknown* boss) : CActionComponent(boss) {}

    void UpdateActionStates(IActionStateList* list) override
    {
        const bool document = FrontDocument().GetDataBase() != nullptr;
        const bool inTable = document && FindSelectedTOCStyle(&m_selected);
        if (!inTable)
            m_selected = UIDRef();
        for (int32_t i = 0; list && i < list->Length(); ++i) {
            const ActionID a = list->GetNthAction(i);
            bool on = false;
            if (a == kTOCStylesAction)
                on = true;
            else if (a == kTOCDialogAction || a == kTOCDialogContextAction)
                on = document;
            else if (a == kUpdateTOCAction || a == kUpdateTOCContextAction)
                on = inTable;
            list->SetNthActionState(i, on ? kEnabledAction : kDisabled_Unselected);
        }
    }

    void DoAction(ActionID action) override
    {
        if (action == kTOCStylesAction) {
            if (InterfacePtr<IDialog> dialog{MakeDialog(kDefineTOCStylesView)})
                (void)dialog->Open();
        } else if (action == kTOCDialogAction || action == kTOCDialogContextAction) {
            OpenContentsDialog();
        } else if (action == kUpdateTOCAction || action == kUpdateTOCContextAction) {
            Update();
        }
    }

private:
    static void OpenContentsDialog()
    {
        InterfacePtr<ITOCStyleList> styles(QueryStyleList());
        if (!styles || styles->CountStyles() == 0)
            return;
        UID style = styles->GetCurrentStyle();
        if (style == kInvalidUID)
            style = styles->GetNthStyle(0);
        InterfacePtr<IDialog> dialog(MakeDialog(kTOCDialogView));
        if (!dialog)
            return;
        if (InterfacePtr<ITOCStyleRef> ref{dialog, ITOCStyleRef::kDefaultIID})
            ref->Set(UIDRef(ActiveWorkspace().GetDataBase(), style));
        if (InterfacePtr<IBoolData> build{dialog, IBoolData::kDefaultIID})
            build->Set(kTrue);
        if (InterfacePtr<IBoolData> editing{dialog, IID_ITOCSTYLEEDITINGFLAG})
            editing->Set(kFalse);
        if (InterfacePtr<IIntData> result{dialog, IIntData::kDefaultIID})
            result->Set(1);
        if (InterfacePtr<ITextControlData> title{dialog, ITextControlData::kDefaultIID})
            title->SetString(Translated("Table of Contents"));
        (void)dialog->Open();
    }

    void Update()
    {
        UIDRef style = m_selected;
        if (!style.GetDataBase() && !FindSelectedTOCStyle(&style))
            style = UIDRef();
        InterfacePtr<ITOCStyle> stored(style, ITOCStyle::kDefaultIID);
        if (stored && stored->GetSettings().entries.empty()) {
            ErrorUtils::ZelSetGlobalErrorCode(0);
            (void)vistrel::CAlert::WarningAlert(ZelString("This is an invalid TOC style with no paragraph styles included!"));
            return;
        }
        CmdUtils::SequenceContext sequence(Translated("Update Table of Content"));
        UpdateTables(true, style);
    }

    UIDRef m_selected;
};

class CContentsUpdateActions final : public CActionComponent {
public:
    explicit CContentsUpdateActions(IZelUnknown* boss) : CActionComponent(boss) {}
    void UpdateActionStates(IActionStateList* list) override
    {
        const bool document = FrontDocument().GetDataBase() != nullptr;
        for (int32_t i = 0; list && i < list->Length(); ++i)
            list->SetNthActionState(i, list->GetNthAction(i) == kUpdateTOCCurrentStyleAction && document ? kEnabledAction
                                                                                                        : kDisabled_Unselected);
    }
    void DoAction(ActionID action) override
    {
        if (action == kUpdateTOCCurrentStyleAction)
            UpdateTables(false, UIDRef());
    }
};

} // namespace

} // namespace chapterix

ZEL_REGISTER_IMPLEMENTATION(chapterix::CContentsActions, kContentsActionsImpl)
ZEL_REGISTER_IMPLEMENTATION(chapterix::CContentsUpdateActions, kContentsUpdateActionsImpl)
