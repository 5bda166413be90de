// The file information dialog: "File Information..." in the File menu opens
// it over the front document with its General, Keywords and Summary panels.
// Its own buttons load a metadata file into the document (then, with
// "Preserve Additional Information" off, drop the properties that have no
// field), append one, or save the document's metadata to a file. Every
// change is a host command run at once; the dialog keeps no metadata.
//
// Save writes through a replacement of the target (a temporary renamed over
// it once complete), so a failed save leaves the old file as it was and
// says so.
#include "Plug-ins/Architecture/Provenor/FileInfoShared.h"

#include "Platform/Host/Database/FileReplacement.h"
#include "Platform/Public/IActions.h"
#include "Platform/Public/IFileDialogs.h"
#include "Platform/Public/StreamUtil.h"
#include "Platform/Vistrel/CAlert.h"
#include "Platform/Vistrel/CDialogController.h"
#include "PluginFrame/ImplementationRecord.h"
#include "PluginFrame/PlugIn.h"

#include <cstdio>
#include <filesystem>
#include <unistd.h>

namespace provenor {

namespace {

IApplication* QueryApp()
{
    InterfacePtr<ISession> session(gPlugInHost, ISession::kDefaultIID);
    return session ? session->QueryApplication() : nullptr;
}

// The alert of a file the load or append command refused.
void InvalidFileAlert(const std::string& path)
{
    vistrel::CAlert::WarningAlert(ZelString(path + Translated("InValidXAPFile")));
}

template <class Data>
int32_t RunFileCommand(ClassID boss, const UIDRef& doc, const std::string& path)
{
    InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(boss));
    InterfacePtr<Data> data(cmd, Data::kDefaultIID);
    if (!data)
        return 1;
    data->Set(doc, SysFile(path));
    return Process(cmd);
}

int32_t DropExtras(const UIDRef& doc)
{
    InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kDropExtraMetadataCmdBoss));
    InterfacePtr<IDropExtraMetadataCmdData> data(cmd, IDropExtraMetadataCmdData::kDefaultIID);
    if (!data)
        return 1;
    data->Set(doc);
    return Process(cmd);
}

// Mode 0 Load, 1 Append; true and the path when a file was chosen.
bool ChooseMetadataFile(int32_t mode, std::string* path)
{
    InterfacePtr<IOpenFileDialog> chooser(CreateObjectTyped<IOpenFileDialog>(kOpenFileDialogBoss));
    if (!chooser)
        return false;
    const ZelString title(mode == 0 ? "Load Document Information" : "Append Document Information");
    chooser->SetTitle(title);
    chooser->AddExtension(ZelString(Translated("Document Information Files")), ZelString("xmp"));
    chooser->AddStandardTypes();
    chooser->SetFileTypeOption(4);
    SysFileList files;
    if (!chooser->DoDialog(nullptr, &files, kFalse, &title) || files.Length() < 1)
        return false;
    *path = files.GetNthSysFile(0).GetPath();
    return !path->empty();
}

// True and the path when one was chosen; the chooser starts on the
// document's name with the extension "xmp".
bool ChooseSaveFile(const UIDRef& doc, std::string* path)
{
    InterfacePtr<ISaveFileDialog> chooser(CreateObjectTyped<ISaveFileDialog>(kSaveFileDialogBoss));
    if (!chooser)
        return false;
    chooser->SetTitle(ZelString("Save Document Information"));
    chooser->AddExtension(ZelString(Translated("Document Information File")), ZelString("xmp"));
    ZelString name;
    if (InterfacePtr<IDocument> document{doc, IDocument::kDefaultIID})
        document->GetName(&name);
    const std::string proposed = std::filesystem::path(name.GetPlatformString()).stem().string() + ".xmp";
    chooser->SetDefaultName(ZelString(proposed));
    SysFile chosen;
    if (!chooser->DoDialog(&chosen) || chosen.GetPath().empty())
        return false;
    std::filesystem::path p(chosen.GetPath());
    if (p.extension().empty())
        p += ".xmp";
    *path = p.string();
    return true;
}

// The document's metadata into the file, replacing it only once all of it
// is written; false (the old file untouched) when it could not be.
bool SaveMetadata(const UIDRef& doc, const std::string& path)
{
    InterfacePtr<IMetadataFileWriter> writer(doc, IMetadataFileWriter::kDefaultIID);
    if (!writer)
        return false;
    host::FileReplacement out(path);
    if (out.Descriptor() < 0)
        return false;
    const int fd = out.Release();
    std::FILE* file = ::fdopen(fd, "wb");
    if (!file) {
        ::close(fd);
        return false;
    }
    int32_t written = 1;
    {
        InterfacePtr<IZelStream> stream(StreamUtil::CreateFileStreamWrite(file));
        if (!stream)
            return false;
        written = writer->Write(stream, kTrue, kTrue, kTrue, kFalse);
        if (written == 0) {
            stream->Flush();
            written = stream->GetStreamState() == kStreamStateGood ? 0 : 1;
        }
    } // the stream closes the file
    return written == 0 && out.Commit();
}

// The observer of the dialog's own buttons and check box.
class CDocInfoDialogObserver final : public vistrel::CDialogObserver {
public:
    explicit CDocInfoDialogObserver(IZelUnknown* boss) : CDialogObserver(boss, kWidgetObserverIID) {}
    void AutoAttach() override
    {
        CDialogObserver::AutoAttach();
        for (WidgetID id : {kAppendButtonWidget, kSaveButtonWidget, kLoadButtonWidget})
            AttachToWidget(id, kButtonPressProtocol);
        AttachToWidget(kPreserveBoxWidget, ITriStateControlData::kDefaultIID);
    }
    void AutoDetach() override
    {
        for (WidgetID id : {kAppendButtonWidget, kSaveButtonWidget, kLoadButtonWidget})
            DetachFromWidget(id, kButtonPressProtocol);
        DetachFromWidget(kPreserveBoxWidget, ITriStateControlData::kDefaultIID);
        CDialogObserver::AutoDetach();
    }
    void Update(ClassID change, ISubject* subject, ZelIID protocol, void* data) override
    {
        const WidgetID from = WidgetIDOf(subject);
        const UIDRef doc = FrontDocument();
        std::string path;
        if (protocol == kButtonPressProtocol && (from == kLoadButtonWidget || from == kAppendButtonWidget)) {
            const bool load = from == kLoadButtonWidget;
            if (!ChooseMetadataFile(load ? 0 : 1, &path))
                return;
            const int32_t result = load ? RunFileCommand<ILoadMetadataCmdData>(kLoadMetadataCmdBoss, doc, path)
                                        : RunFileCommand<IAppendMetadataCmdData>(kAppendMetadataCmdBoss, doc, path);
            if (result != 0) {
                ErrorUtils::ZelSetGlobalErrorCode(0);
                return InvalidFileAlert(path);
            }
            if (load && !PreserveOn())
                (void)DropExtras(doc);
        } else if (protocol == kButtonPressProtocol && from == kSaveButtonWidget) {
            if (ChooseSaveFile(doc, &path) && !SaveMetadata(doc, path))
                vistrel::CAlert::WarningAlert(ZelString(path + Translated("NotSavedXAPFile")));
        } else if (protocol == ITriStateControlData::kDefaultIID && from == kPreserveBoxWidget) {
            if (change.Get() == uint32_t(ITriStateControlData::kUnselected))
                (void)DropExtras(doc);
        } else {
            CDialogObserver::Update(change, subject, protocol, data);
        }
    }

private:
    bool PreserveOn()
    {
        InterfacePtr<ITriStateControlData> box(FindWidget(kPreserveBoxWidget), ITriStateControlData::kDefaultIID);
        return box && box->IsSelected();
    }
};

// "File Information...": opens the dialog on its General panel.
class CDocInfoAction final : public CActionComponent {
public:
    explicit CDocInfoAction(IZelUnknown* boss) : CActionComponent(boss) {}
    void UpdateActionStates(IActionStateList* list) override
    {
        for (int32_t i = list ? list->Length() - 1 : -1; i >= 0; --i)
            list->SetNthActionState(i, FrontDocument().GetDataBase() ? kEnabledAction : kDisabled_Unselected);
    }
    void DoAction(ActionID action) override
    {
        if (action != kDocInfoActionID || !FrontDocument().GetDataBase())
            return;
        InterfacePtr<IApplication> app(QueryApp());
        InterfacePtr<IDialogMgr> dialogs(app, IDialogMgr::kDefaultIID);
        InterfacePtr<IDialog> dialog(
            dialogs ? dialogs->CreateNewDialog(RsrcSpec{0, kProvenorPluginID, 501, kDocInfoDialogView}, IDialogMgr::kModal)
                    : nullptr);
        InterfacePtr<ISelectableDialogSwitcher> switcher(dialog, ISelectableDialogSwitcher::kDefaultIID);
        if (!dialog || !switcher)
            return;
        switcher->AddPanels(kDocInfoDialogBoss.Get(), RsrcSpec{0, kProvenorPluginID, 505, kDocInfoPanelOrder},
                            kPanelAreaWidget);
        switcher->SetPanelList(kPanelListWidget, kPanelTitleWidget);
        (void)switcher->SwitchToPanel(kGeneralPanelWidget);
        InterfacePtr<IPanelControlData> widgets(dialog, IPanelControlData::kDefaultIID);
        if (InterfacePtr<ITriStateControlData> box{widgets ? widgets->FindWidget(kPreserveBoxWidget) : nullptr,
                                                   ITriStateControlData::kDefaultIID})
            box->SetState(ITriStateControlData::kSelected, kFalse);
        (void)dialog->Open();
    }
};

} // namespace

} // namespace provenor

ZEL_REGISTER_IMPLEMENTATION(provenor::CDocInfoDialogObserver, provenor::kDocInfoDialogObserverImpl)
ZEL_REGISTER_IMPLEMENTATION(provenor::CDocInfoAction, provenor::kDocInfoActionComponentImpl)
