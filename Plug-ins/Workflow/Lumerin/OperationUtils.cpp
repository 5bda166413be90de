#include "Plug-ins/Workflow/Lumerin/OperationUtils.h"

#include "Plug-ins/Workflow/Lumerin/ErrorMessages.h"
#include "Plug-ins/Workflow/Lumerin/LinkRecords.h"
#include "Plug-ins/Workflow/Lumerin/MultiPartOperation.h"
#include "Plug-ins/Workflow/Lumerin/OperationSteps.h"
#include "Plug-ins/Workflow/Lumerin/SessionAccess.h"
#include "Plug-ins/Workflow/Shared/WorkflowURLText.h"
#include "PluginFrame/PlugIn.h"
#include "Platform/Public/DataInterfaces.h"
#include "Platform/Public/ICmdUtils.h"
#include "Platform/Public/IDocument.h"
#include "Platform/Public/IHierarchy.h"
#include "Platform/Public/ILinks.h"
#include "Platform/Public/ISubject.h"
#include "Platform/Public/InterfacePtr.h"
#include "Platform/Public/Utils.h"
#include "Platform/Vistrel/CAlert.h"
#include "Platform/Vistrel/ListWidgets.h"
#include "Platform/Vistrel/VistrelInterfaces.h"

#include <memory>

namespace lumerin {

namespace {

constexpr uint32_t kCollisionViewIndex = 2800;
constexpr int32_t kCollisionDiscard = 0x9e35;

} // namespace

bool16 IsEnabled()
{
    InterfacePtr<IWorkgroupPrefs> prefs(GetWorkgroupPrefs());
    return prefs && prefs->IsEnabled() ? kTrue : kFalse;
}

bool16 IsOnline()
{
    InterfacePtr<IWorkgroupPrefs> prefs(GetWorkgroupPrefs());
    return prefs && prefs->IsOnline() ? kTrue : kFalse;
}

bool16 AskConnect(const ZelString& operationName)
{
    ZelString name = operationName;
    name.Translate();
    return AskOKCancel(Message("0x9d_000e", &name)) == 1 ? kTrue : kFalse;
}

void SetOnline(bool16 online)
{
    InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kSetOnlineCmdBoss));
    InterfacePtr<IBoolData> data(cmd, IBoolData::kDefaultIID);
    if (!cmd || !data)
        return;
    cmd->SetName(ZelString(online ? "0x9d_0009" : "0x9d_0008"));
    data->Set(online);
    if (CmdUtils::ProcessCommand(cmd) != 0)
        ErrorUtils::ZelSetGlobalErrorCode(0);
}

bool16 RequireOnline(const ZelString& operationName)
{
    if (!IsOnline() && AskConnect(operationName))
        SetOnline(kTrue);
    return IsOnline();
}

bool16 ConfirmOfflineEdit()
{
    if (IsOnline())
        return kTrue;
    switch (AskYesNoCancel(Message("0x9e_002c"), 4)) {
    case 1: SetOnline(kTrue); return kTrue;
    case 2: return AskOKCancel(Message("0x9e_0030")) == 1 ? kTrue : kFalse;
    default: return kFalse;
    }
}

bool16 AskReplaceExistingLink()
{
    InterfacePtr<IWorkgroupPrefs> prefs(GetWorkgroupPrefs());
    switch (prefs ? prefs->GetReplaceLinkedFile() : IWorkgroupPrefs::kNever) {
    case IWorkgroupPrefs::kAlways: return kTrue;
    case IWorkgroupPrefs::kAsk:
        return vistrel::CAlert::ModalAlert(ZelString("Ewsku_ReplaceExistingLink"), ZelString("Yes"), ZelString("No"),
                                           ZelString(), 2, 4) == 1
                   ? kTrue
                   : kFalse;
    case IWorkgroupPrefs::kNever: return kFalse;
    default: return kTrue;
    }
}

bool16 MayPlaceIntoFrame(const UIDRef& frame)
{
    UID link, dataLink;
    if (!FindFrameLink(frame, &link, &dataLink) || link == kInvalidUID)
        return kTrue;
    InterfacePtr<IWorkgroupLinkData> values(QueryLinkData(UIDRef(frame.GetDataBase(), link)));
    if (values && values->IsWorkgroupLink())
        return kTrue;
    return AskReplaceExistingLink();
}

void WatchSubject(IObserver* observer, IZelUnknown* widget, ZelIID protocol, ZelIID attachedAs, bool attach)
{
    InterfacePtr<ISubject> subject(widget, ISubject::kDefaultIID);
    if (!subject)
        return;
    if (attach)
        subject->AttachObserver(observer, protocol, attachedAs);
    else
        subject->DetachObserver(observer, protocol, attachedAs);
}

IDialog* CreateLumerinDialog(uint32_t view)
{
    InterfacePtr<ISession> session(gPlugInHost, ISession::kDefaultIID);
    InterfacePtr<IApplication> app(session ? session->QueryApplication() : nullptr);
    InterfacePtr<IDialogMgr> dialogs(app, IDialogMgr::kDefaultIID);
    return dialogs ? dialogs->CreateNewDialog(RsrcSpec{0, kLumerinPlugInID, 501, view}, IDialogMgr::kModal) : nullptr;
}

IControlView* FindInDialog(IZelUnknown* dialogPart, WidgetID id)
{
    InterfacePtr<IControlView> view(dialogPart, IControlView::kDefaultIID);
    return view ? vistrel::FindRelatedWidget(view, id) : nullptr;
}

bool16 AskForFilesFolder(SysFile* chosen)
{
    InterfacePtr<IFolderChooser> chooser(CreateObjectTyped<IFolderChooser>(kFolderChooserBoss));
    if (!chooser)
        return kFalse;
    ZelString prompt("0x9e_0063");
    prompt.Translate();
    chooser->SetPrompt(prompt);
    return chooser->DoDialog(chosen);
}

int32_t RunCollisionDialog(const ZelString& name)
{
    InterfacePtr<IDialog> dialog(CreateLumerinDialog(kCollisionViewIndex));
    InterfacePtr<IStringData> fileName(dialog, IStringData::kDefaultIID);
    InterfacePtr<IIntData> answer(dialog, IIntData::kDefaultIID);
    if (!dialog || !fileName || !answer)
        return -1;
    fileName->Set(name);
    answer->Set(-1);
    (void)dialog->Open();
    return answer->Get();
}

int32_t ChooseCollisionAction(const ZelString& url, const UIDRef& document)
{
    bool16 present = kFalse, modified = kFalse;
    GetReplicaState(url, &present, nullptr, nullptr, &modified, nullptr, nullptr);
    const bool documentModified = document.ExistsInDB() && IsDocumentModified(document);
    if ((present && modified) || documentModified)
        return RunCollisionDialog(DocumentName(document));
    return kCollisionDiscard;
}

void NotifyWorkgroupChange(ClassID change, void* changedBy)
{
    InterfacePtr<ISubject> subject(GetWorkspaceSubject());
    if (subject)
        subject->Change(change, IID_IKESTRUMSESSION, changedBy);
}

UIDRef OpenDocumentOfValue(int32_t value)
{
    Utils<IDataBaseTable> table;
    IDataBase* db = table && value != 0 ? table->FromValue32(value) : nullptr;
    if (!db)
        return {};
    const UIDRef root(db, db->GetRootUID());
    InterfacePtr<IDocument> doc(root, IDocument::kDefaultIID);
    return doc ? root : UIDRef(); // the document's, never the workspace's
}

void FailCommand() { ErrorUtils::ZelSetGlobalErrorCode(IErrorUtils::kFailure); }

UIDRef FirstItem(ICommand* cmd)
{
    const UIDList* items = cmd ? cmd->GetItemList() : nullptr;
    return items && items->Length() > 0 ? items->GetRef(0) : UIDRef();
}

ZelString RecordURL(IDataBase* db, UID record)
{
    InterfacePtr<IWorkflowURLData> data(db, record, IWorkflowURLData::kDefaultIID);
    std::unique_ptr<ZelString> url(data ? data->GetURL() : nullptr);
    return url ? *url : ZelString();
}

IWorkflowURLData* GetDocumentRecordURLData(const UIDRef& document)
{
    InterfacePtr<IWorkflowDocumentData> data(document, IWorkflowDocumentData::kDefaultIID);
    if (!data)
        return nullptr;
    return static_cast<IWorkflowURLData*>(
        InstantiateOrNil(document.GetDataBase(), data->GetRecord(), IWorkflowURLData::kDefaultIID));
}

UIDRef GetDocumentStateObject(const UIDRef& document)
{
    InterfacePtr<IWorkflowDocumentState> state(document, IWorkflowDocumentState::kDefaultIID);
    const UID second = state ? state->GetSecondRecord() : kInvalidUID;
    const UIDRef ref(document.GetDataBase(), second);
    return ref.ExistsInDB() ? ref : UIDRef();
}

void GetDocumentURL(const UIDRef& document, ZelString* url)
{
    if (!url)
        return;
    *url = ZelString();
    const SysFile file = DocumentFile(document);
    if (!file.GetPath().empty()) {
        GetResourcePath(ZelString(file.GetPath()), url);
        return;
    }
    InterfacePtr<IWorkflowURLData> record(GetDocumentRecordURLData(document));
    std::unique_ptr<ZelString> u(record ? record->GetURL() : nullptr);
    if (u)
        *url = *u;
}

int32_t OpenDocumentFile(const ZelString& path, UIDRef* document, bool16 variant, bool16 suppressUI)
{
    InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(variant ? kOpenFileCopyCmdBoss : kOpenFileCmdBoss));
    InterfacePtr<IOpenFileCmdData> data(cmd, IOpenFileCmdData::kDefaultIID);
    if (!cmd || !data)
        return IErrorUtils::kFailure;
    data->Set(SysFile(path.GetPlatformString()), suppressUI ? IDocFileHandler::kSuppressUI : IDocFileHandler::kFullUI, 0,
              0);
    const int32_t result = CmdUtils::ProcessCommand(cmd);
    if (result == 0 && document && cmd->GetItemList()->Length() > 0)
        *document = cmd->GetItemList()->GetRef(0);
    return result;
}

int32_t OpenReplica(const ZelString& url, UIDRef* document, bool16 suppressUI, bool16 variant)
{
    ZelString path;
    if (GetReplicaPath(url, &path) != 0 || path.IsEmpty())
        return IErrorUtils::kFailure;
    return OpenDocumentFile(path, document, variant, suppressUI);
}

int32_t CloseDocument(const UIDRef& document, bool16 suppressUI)
{
    InterfacePtr<IDocFileHandlerRegistry> registry(gPlugInHost, IDocFileHandlerRegistry::kDefaultIID);
    InterfacePtr<IDocFileHandler> handler(registry ? registry->QueryHandler(document) : nullptr);
    if (!handler)
        return IErrorUtils::kFailure;
    (void)handler->Close(document, suppressUI ? IDocFileHandler::kSuppressUI : IDocFileHandler::kFullUI, kFalse, kTrue);
    InterfacePtr<ISession> session(gPlugInHost, ISession::kDefaultIID);
    InterfacePtr<IApplication> app(session ? session->QueryApplication() : nullptr);
    InterfacePtr<IApplicationState> state(app, IApplicationState::kDefaultIID);
    return state && state->QueryState(0) ? ErrorUtils::ZelGetGlobalErrorCode() : IErrorUtils::kFailure;
}

int32_t RunCreateManagementRecord(const UIDRef& document)
{
    InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kCreateManagementRecordCmdBoss));
    if (!cmd)
        return IErrorUtils::kFailure;
    cmd->SetItemList(UIDList(document.GetDataBase(), {document.GetUID()}));
    if (CmdUtils::ProcessCommand(cmd) == 0)
        return 0;
    ErrorUtils::ZelSetGlobalErrorCode(0);
    return IErrorUtils::kFailure;
}

bool16 FirstLinkFlag(const UIDRef& item)
{
    UIDList links;
    CollectItemWorkgroupLinks(item, &links);
    if (links.IsEmpty())
        return kTrue;
    InterfacePtr<IWorkgroupLinkData> values(QueryLinkData(links.GetRef(0)));
    return values ? values->IsStoryLink() : kTrue;
}

bool16 StoryServiceFlag()
{
    InterfacePtr<IStoryService> story(GetStoryService());
    return story && story->GetServiceFlag() ? kTrue : kFalse;
}

int32_t RunSetWorkgroupURL(const UIDRef& item, const ZelString& text, bool16 schedule)
{
    InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kSetWorkgroupURLCmdBoss));
    InterfacePtr<IStringData> data(cmd, IStringData::kDefaultIID);
    if (!cmd || !data)
        return IErrorUtils::kFailure;
    data->Set(text);
    cmd->SetItemList(UIDList(item.GetDataBase(), {item.GetUID()}));
    if (schedule)
        return CmdUtils::ScheduleCommand(cmd);
    if (CmdUtils::ProcessCommand(cmd) == 0)
        return 0;
    ErrorUtils::ZelSetGlobalErrorCode(0);
    return IErrorUtils::kFailure;
}

void RunLinkFlagCommand(const UIDRef& item, bool16 value)
{
    InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kSetLinkFlagCmdBoss));
    InterfacePtr<IBoolData> data(cmd, IBoolData::kDefaultIID);
    if (!cmd || !data)
        return;
    data->Set(value);
    cmd->SetItemList(UIDList(item.GetDataBase(), {item.GetUID()}));
    (void)CmdUtils::ProcessCommand(cmd);
}

void RememberURLValue(const ZelString& url, int32_t value)
{
    InterfacePtr<ISession> session(gPlugInHost, ISession::kDefaultIID);
    InterfacePtr<IWorkflowURLMap> map(
        static_cast<IWorkflowURLMap*>(session ? session->QueryWorkspace(IWorkflowURLMap::kDefaultIID) : nullptr));
    if (map)
        map->Add(url, uint32_t(value));
}

void VerifyDataLink(const ZelString& url)
{
    OperationStepScope scope(2, kTrue);
    SetOperationURL(url);
    StepMultiPartOperation(ZelString("Verifying Workflow Datalink"));
    InterfacePtr<IKestrumSession> session(GetKestrumSession());
    bool16 current = kFalse, checkedOut = kFalse;
    const int32_t status = session ? session->VerifyReplicaState(url, &current, &checkedOut, nullptr) : -1;
    if (status == 0 || status == kKestrumNoSuchResource) {
        RememberURLValue(url, status == 0 ? (current ? 1 : 2) : 3);
        scope.Advance(1, kTrue);
        return;
    }
    UnexpectedKestrumStatus(status);
    SetOperationError(kErrUnexpected, kFalse);
    SkipMultiPartOperation(ZelString(), 1);
}

void ConvertURLText(const ZelString& in, ZelString* out, bool16 forceWindows1252)
{
    if (!out)
        return;
    std::string decoded;
    *out = workflow::URLTranscodePath(in.GetPlatformString(), decoded, true, forceWindows1252 != kFalse, true) == 0
               ? ZelString(decoded)
               : in;
}

ZelString DocumentName(const UIDRef& document)
{
    InterfacePtr<IDocument> doc(document, IDocument::kDefaultIID);
    ZelString name;
    if (doc)
        doc->GetName(&name);
    return name;
}

bool16 IsDocumentModified(const UIDRef& document)
{
    InterfacePtr<IDocument> doc(document, IDocument::kDefaultIID);
    return doc && doc->IsModified() ? kTrue : kFalse;
}

SysFile DocumentFile(const UIDRef& document)
{
    InterfacePtr<IDocument> doc(document, IDocument::kDefaultIID);
    return doc ? doc->GetSysFile() : SysFile();
}

SaveFlagScope::SaveFlagScope(const UIDRef& document) : m_document(document)
{
    InterfacePtr<IDocumentSaveFlag> flag(document, IDocumentSaveFlag::kDefaultIID);
    if (!flag)
        return;
    m_has = true;
    m_before = flag->Get();
    flag->Set(kTrue);
}

SaveFlagScope::~SaveFlagScope()
{
    if (!m_has)
        return;
    InterfacePtr<IDocumentSaveFlag> flag(m_document, IDocumentSaveFlag::kDefaultIID);
    if (flag)
        flag->Set(m_before);
}

} // namespace lumerin
