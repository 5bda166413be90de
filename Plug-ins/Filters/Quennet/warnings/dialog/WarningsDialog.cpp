// The Conversion Warnings dialog: the warnings of a conversion (the dialog's
// string data, one warning a line) in its text view, a Close button and a
// Save button that writes them to a text file the user picks. A save that
// fails alerts and leaves the dialog open; a cancelled pick writes nothing.
#include "Plug-ins/Filters/Quennet/warnings/dialog/WarningsDialogIDs.h"
#include "Plug-ins/Filters/Quennet/warnings/WarningsFile.h"

#include "Platform/Public/DataInterfaces.h"
#include "Platform/Public/ICommand.h"
#include "Platform/Public/IDocument.h"
#include "Platform/Public/IFileDialogs.h"
#include "Platform/Vistrel/CAlert.h"
#include "Platform/Vistrel/CDialogController.h"
#include "PluginFrame/ImplementationRecord.h"
#include "PluginFrame/PlugIn.h"

namespace quennet {

namespace {

ZelString DialogText(IZelUnknown* dialog)
{
    InterfacePtr<IStringData> data(dialog, IStringData::kDefaultIID);
    return data ? data->GetString() : ZelString();
}

class CWarningDialogController : public vistrel::CDialogController {
public:
    explicit CWarningDialogController(IZelUnknown* boss) : CDialogController(boss) {}

    void InitializeFields() override
    {
        CDialogController::InitializeFields();
        SetTextControlData(kWarningsTextWidget, DialogText(this));
    }
};

class CWarningDialogObserver : public vistrel::CDialogObserver {
public:
    explicit CWarningDialogObserver(IZelUnknown* boss) : CDialogObserver(boss, kWidgetObserverIID) {}

    void AutoAttach() override
    {
        CDialogObserver::AutoAttach();
        AttachToWidget(kWarningsSaveWidget, kButtonPressProtocol);
    }
    void AutoDetach() override
    {
        DetachFromWidget(kWarningsSaveWidget, kButtonPressProtocol);
        CDialogObserver::AutoDetach();
    }
    void Update(ClassID change, ISubject* subject, ZelIID protocol, void* changedBy) override
    {
        CDialogObserver::Update(change, subject, protocol, changedBy);
        if (protocol == kButtonPressProtocol && WidgetIDOf(subject) == kWarningsSaveWidget)
            Save();
    }

private:
    void Save()
    {
        InterfacePtr<ISaveFileDialog> dialog(CreateObjectTyped<ISaveFileDialog>(kSaveFileDialogBoss));
        if (!dialog) {
            vistrel::CAlert::ErrorAlert(ZelString(kWarningsFileAlert));
            return;
        }
        ZelString name(kWarningsFileName);
        name.Translate();
        ZelString type("Text");
        type.Translate();
        dialog->SetFileTypeOption(0x8006);
        dialog->AddExtension(type, ZelString("TXT"));
        SysFile chosen;
        if (!dialog->DoDialogFrom(SysFile(name.GetPlatformString()), &chosen, nullptr, kTrue, kTrue, nullptr))
            return; // cancelled: nothing written
        if (chosen.GetPath().empty() || !SaveWarningsFile(chosen.GetPath(), DialogText(this)))
            vistrel::CAlert::ErrorAlert(ZelString(kWarningsFileAlert));
    }
};

// Opens the dialog on the command's string data (the warnings text). Its
// changes join the step before it: opening a dialog changes no document.
class OpenWarningsDlgCmd : public Command {
public:
    explicit OpenWarningsDlgCmd(IZelUnknown* boss) : Command(boss) { SetUndoability(kAutoUndo); }

protected:
    void Do() override
    {
        InterfacePtr<ISession> session(gPlugInHost, ISession::kDefaultIID);
        InterfacePtr<IApplication> app(session ? session->QueryApplication() : nullptr);
        InterfacePtr<IDialogMgr> dialogs(app, IDialogMgr::kDefaultIID);
        InterfacePtr<IDialog> dialog(
            dialogs ? dialogs->CreateNewDialog(RsrcSpec{0, kQuennetPluginID, 501, kWarningsDialogView}, IDialogMgr::kModal)
                    : nullptr);
        if (!dialog)
            return;
        InterfacePtr<IStringData> into(dialog, IStringData::kDefaultIID);
        if (into)
            into->Set(DialogText(this));
        (void)dialog->Open();
    }
};

} // namespace

} // namespace quennet

ZEL_REGISTER_IMPLEMENTATION(quennet::OpenWarningsDlgCmd, quennet::kOpenWarningsDlgCmdImpl)

ZEL_REGISTER_IMPLEMENTATION(quennet::CWarningDialogController, quennet::kWarningDialogControllerImpl)
ZEL_REGISTER_IMPLEMENTATION(quennet::CWarningDialogObserver, quennet::kWarningDialogObserverImpl)
