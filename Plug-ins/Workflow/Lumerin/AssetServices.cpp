// The service provider the session plug-in finds by kAssetManagementService
// (class 0x9d04): the asset-management service (the document hooks, drag
// placing, class queries and option flags), the asset-link service (every
// document and link operation) and the descriptor (the operation progress
// functions); and the front document's workgroup state.
#include "Plug-ins/Workflow/Lumerin/AssetServices.h"

#include "Plug-ins/Workflow/Lumerin/AuxiliaryInfo.h"
#include "Plug-ins/Workflow/Lumerin/DocumentOperations.h"
#include "Plug-ins/Workflow/Lumerin/DocumentSteps.h"
#include "Plug-ins/Workflow/Lumerin/ErrorMessages.h"
#include "Plug-ins/Workflow/Lumerin/LinkOperations.h"
#include "Plug-ins/Workflow/Lumerin/LinkRecords.h"
#include "Plug-ins/Workflow/Lumerin/LumerinIDs.h"
#include "Plug-ins/Workflow/Lumerin/MultiPartOperation.h"
#include "Plug-ins/Workflow/Lumerin/OperationSteps.h"
#include "Plug-ins/Workflow/Lumerin/OperationUtils.h"
#include "Plug-ins/Workflow/Lumerin/ServerChecks.h"
#include "Plug-ins/Workflow/Lumerin/SessionAccess.h"
#include "PluginFrame/ImplementationRecord.h"
#include "PluginFrame/PlugIn.h"
#include "Platform/Public/DataInterfaces.h"
#include "Platform/Public/ICmdUtils.h"
#include "Platform/Public/IDocument.h"
#include "Platform/Public/IResponder.h"
#include "Platform/Public/IServiceRegistry.h"
#include "Platform/Public/InterfacePtr.h"
#include "Platform/Vistrel/VistrelInterfaces.h"

#include <memory>

namespace lumerin {

namespace {

constexpr int32_t kRefused = 2;

void Refuse() { ErrorUtils::ZelSetGlobalErrorCode(kRefused); }

class CAssetManagementServiceProvider : public CServiceProvider {
public:
    explicit CAssetManagementServiceProvider(IZelUnknown* boss) : CServiceProvider(boss, kAssetManagementService) {}
};

class CAssetManagementService : public CZelImplementation<IAssetManagementService> {
public:
    explicit CAssetManagementService(IZelUnknown* boss) : CZelImplementation(boss) {}

    ClassID GetDocumentURLDataClass() override { return kDocumentURLDataBoss; }
    ClassID GetAssetURLDataClass() override { return kAssetURLDataBoss; }
    ClassID GetURLDataClass() override { return kPlainURLDataBoss; }
    ClassID GetDocFileHandlerClass() override { return kManagedDocFileHandlerBoss; }
    ClassID GetReservedClass1() override { return kInvalidClass; }
    ClassID GetReservedClass2() override { return kInvalidClass; }
    ClassID GetReservedClass3() override { return kInvalidClass; }

    void DragPlaceLink(const UIDRef& target, const ZelString& url) override
    {
        if (!IsEnabled())
            return;
        if (RequireOnline(ZelString("Ewsku_DragPlaceLink")))
            DragPlaceLinkOperation(url, target);
    }

    void DocumentOpened(const ZelString& path, const UIDRef& document) override
    {
        if (!IsEnabled() || !m_recoveredCheckOnOpen)
            return;
        InterfacePtr<IDocument> doc(document, IDocument::kDefaultIID);
        InterfacePtr<IWorkflowDocumentData> data(document, IWorkflowDocumentData::kDefaultIID);
        if (!doc || !data)
            return;
        if (InterfacePtr<IDocFileHandlerClass> handler{document, IDocFileHandlerClass::kDefaultIID})
            handler->SetHandlerClass(kManagedDocFileHandlerBoss);
        if (m_checkOutDecided)
            AddManagementInformation(document);
        if (!data->IsManaged())
            return;
        ZelString url;
        GetResourcePath(path, &url);
        bool16 locked = kFalse, lockedHere = kFalse;
        {
            BeginMultiPartOperation(ZelString("Locking the Resource"), 1);
            OperationStepScope scope(1, kTrue, kTrue);
            GetLockState(url, &locked, &lockedHere, nullptr, nullptr, nullptr);
            scope.Advance(1, kTrue);
        }
        const bool recovered = doc->IsRecovered(), converted = doc->IsConverted();
        if (locked && lockedHere) {
            if (!recovered && !converted)
                return;
            const int32_t answer = AskOKCancel(Message(recovered ? "0x9d_0015" : "0x9d_0016", &url));
            data->SetFlag(1);
            if (answer == 1) {
                InterfacePtr<ICommand> save(CmdUtils::CreateCommand(kSaveDocumentToPathCmdBoss));
                InterfacePtr<ISysFileData> target(save, ISysFileData::kDefaultIID);
                if (save && target) {
                    save->SetItemList(UIDList(document.GetDataBase(), {document.GetUID()}));
                    target->Set(SysFile(path.GetPlatformString()));
                    (void)CmdUtils::ScheduleCommand(save);
                }
            } else {
                ShowInformationAlert(ZelString("0x9d_0017"));
            }
            return;
        }
        if (url.IsEmpty() || doc->GetSysFile().GetPath().empty() || recovered || converted) {
            data->SetFlag(1);
            ShowInformationAlert(ZelString("0x9d_0017"));
        }
    }

    void BeforeOpenDocument(const SysFile& file) override
    {
        if (!IsEnabled() || !IsOnline() || !m_currentCheckOnOpen)
            return;
        ClearLastOperationStatus();
        const ZelString name(NamePart(ZelString(file.GetPath())));
        ZelString url;
        if (!IsLocalFileOnServer(ZelString(file.GetPath()), &url))
            return;
        bool16 locked = kFalse, lockedHere = kFalse;
        GetLockState(url, &locked, &lockedHere, nullptr, nullptr, nullptr);
        bool askDownload = false;
        if (!locked) {
            int32_t answer = 0;
            if (!m_checkOutDecided)
                answer = AskCheckOutOnOpen(name, url);
            else
                answer = m_checkOutWanted ? 1 : 2;
            if (answer == 3)
                return Refuse();
            if (answer == 1) {
                bool16 replace = kFalse;
                (void)AskOverwriteLocalChanges(ZelString(file.GetPath()), url, &replace);
                CheckOutURL(url, replace);
            } else {
                askDownload = true;
            }
        } else if (!lockedHere) {
            askDownload = true;
        }
        if (askDownload) {
            const int32_t answer = AskDownloadLatest(name, url);
            if (answer == 3)
                return Refuse();
            if (m_checkOutDecided || answer == 1) {
                bool16 isCurrent = kFalse;
                bool failed = false;
                {
                    BeginMultiPartOperation(ZelString("Checking if document is current"), 1);
                    OperationStepScope scope(1, kTrue, kTrue);
                    if (OperationHasError())
                        SkipMultiPartOperation(ZelString(), 1);
                    else
                        (void)CheckWorkflowState(url, &isCurrent, nullptr, nullptr);
                    failed = OperationHasError();
                }
                if (!failed && !isCurrent)
                    DownloadURL(url, kTrue);
            }
        }
        bool16 present = kFalse;
        GetReplicaState(url, &present, nullptr, nullptr, nullptr, nullptr, nullptr);
        if (!present || GetLastOperationStatus() != 0)
            Refuse();
    }

    void CopyUpdateDesignDataA(const UIDRef& target, int32_t source) override { CopyData(target, source, true); }
    void CopyUpdateDesignDataB(const UIDRef& target, int32_t source) override { CopyData(target, source, false); }
    void SetRecoveredCheckOnOpen(bool16 on) override { m_recoveredCheckOnOpen = on ? kTrue : kFalse; }
    void SetCurrentCheckOnOpen(bool16 on) override { m_currentCheckOnOpen = on ? kTrue : kFalse; }
    void SetCheckOutDecided(bool16 decided) override { m_checkOutDecided = decided ? kTrue : kFalse; }
    void SetCheckOutWanted(bool16 wanted) override { m_checkOutWanted = wanted ? kTrue : kFalse; }

private:
    void CopyData(const UIDRef& target, int32_t source, bool relocate)
    {
        if (!IsEnabled() || !IsDesignUpdateInProgress())
            return;
        InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(relocate ? kRelocateManagementDataCmdBoss : kCopyManagementDataCmdBoss));
        InterfacePtr<IDocumentPairData> pair(cmd, IDocumentPairData::kDefaultIID);
        IDataBase* db = target.GetDataBase();
        if (!cmd || !pair || !db)
            return;
        pair->SetSourceDatabase(source);
        pair->SetTargetDatabase(db->GetValue32());
        if (relocate)
            pair->SetPath(ZelString(db->GetSysFile() ? db->GetSysFile()->GetPath() : std::string()));
        cmd->SetItemList(UIDList(db, {target.GetUID()}));
        if (CmdUtils::ProcessCommand(cmd) != 0)
            ErrorUtils::ZelSetGlobalErrorCode(0);
    }

    bool16 m_recoveredCheckOnOpen = kTrue;
    bool16 m_currentCheckOnOpen = kTrue;
    bool16 m_checkOutDecided = kFalse;
    bool16 m_checkOutWanted = kFalse;
};

class CAssetManagementDescriptor : public CZelImplementation<IAssetManagementDescriptor> {
public:
    explicit CAssetManagementDescriptor(IZelUnknown* boss) : CZelImplementation(boss) {}
    void BeginMultiPartOperation(const ZelString& name, int32_t n) override { lumerin::BeginMultiPartOperation(name, n); }
    void StepMultiPartOperation(const ZelString& text) override { lumerin::StepMultiPartOperation(text); }
    void SkipMultiPartOperation(const ZelString& text, int32_t n) override { lumerin::SkipMultiPartOperation(text, n); }
    void SetOperationError(int32_t code, bool16 suppress) override { lumerin::SetOperationError(code, suppress); }
    void ClearOperationError() override { lumerin::ClearOperationError(); }
    void CancelOperation() override { lumerin::CancelOperation(); }
    bool16 IsInOperation() override { return lumerin::IsInOperation(); }
    bool16 OperationHasError() override { return lumerin::OperationHasError(); }
    void EndMultiPartOperation() override { lumerin::EndMultiPartOperation(); }
    void SetOperationResourceURL(const ZelString& t) override { lumerin::SetOperationResourceURL(t); }
    void SetOperationURL(const ZelString& t) override { lumerin::SetOperationURL(t); }
    void SetOperationItemName(const ZelString& t) override { lumerin::SetOperationItemName(t); }
    void SetOperationFileName(const ZelString& t) override { lumerin::SetOperationFileName(t); }
    void SetOperationLockOwner(const ZelString& t) override { lumerin::SetOperationLockOwner(t); }
    void SetOperationNumber(int32_t v) override { lumerin::SetOperationNumber(v); }
    void SetOperationFolderPath(const ZelString& t) override { lumerin::SetOperationFolderPath(t); }
    void SetOperationExtraText(const ZelString& t) override { lumerin::SetOperationExtraText(t); }
    void SetOperationFailureReason(const ZelString& r) override { lumerin::SetOperationFailureReason(r); }
    ZelString GetOperationResourceURL() override { return lumerin::GetOperationResourceURL(); }
    ZelString GetOperationURL() override { return lumerin::GetOperationURL(); }
    ZelString GetOperationItemName() override { return lumerin::GetOperationItemName(); }
    ZelString GetOperationFileName() override { return lumerin::GetOperationFileName(); }
    ZelString GetOperationLockOwner() override { return lumerin::GetOperationLockOwner(); }
    int32_t GetOperationNumber() override { return lumerin::GetOperationNumber(); }
    ZelString GetOperationFolderPath() override { return lumerin::GetOperationFolderPath(); }
    ZelString GetOperationExtraText() override { return lumerin::GetOperationExtraText(); }
    ZelString GetOperationFailureText() override { return lumerin::GetOperationFailureText(); }
    int32_t GetOperationErrorCode() override { return lumerin::GetOperationErrorCode(); }
    void ClearLastOperationStatus() override { lumerin::ClearLastOperationStatus(); }
    int32_t GetLastOperationStatus() override { return lumerin::GetLastOperationStatus(); }
};

class CAssetLinkService : public CZelImplementation<IAssetLinkService> {
public:
    explicit CAssetLinkService(IZelUnknown* boss) : CZelImplementation(boss) {}

    bool16 LockResource(const ZelString& url, bool16 forLayout, ZelString* lockText) override
    {
        return ReserveURL(url, forLayout, lockText);
    }
    bool16 AssetExists(const ZelString& url) override { return GetResourceStatus(url); }
    bool16 ValidateURL(const ZelString& url, const UIDRef& link, bool16 showErrors, bool16 skipExists) override
    {
        return lumerin::ValidateURL(url, link, showErrors, skipExists);
    }
    void OpenFromServer(const ZelString& url, bool16 checkOut) override
    {
        InterfacePtr<IAssetManagementService> service(GetAssetManagementService());
        if (service) {
            service->SetCheckOutDecided(kTrue);
            service->SetCheckOutWanted(checkOut);
        }
        lumerin::OpenFromServer(url);
        if (service)
            service->SetCheckOutDecided(kFalse);
    }
    void AddDocument(UIDRef* document, const ZelString& url, bool16 keepCheckedOut) override
    {
        (void)AddDocumentToWorkgroup(document, url, keepCheckedOut, kTrue);
    }
    void CheckOut(UIDRef* document, bool16 discard) override { CheckOutDocument(document, discard); }
    void CheckIn(const UIDRef& document) override { CheckInDocument(document); }
    void UndoCheckOut(UIDRef* document) override { lumerin::UndoCheckOut(document); }
    void Upload(UIDRef* document) override { UploadDocument(document); }
    void Download(UIDRef* document, bool16 flag) override { DownloadDocument(document, flag); }
    void UpdateDesign(const UIDRef& document) override { lumerin::UpdateDesign(document); }
    void AddLink(const ZelString& url, UIDRef item, bool16 keepCheckedOut) override
    {
        AddLinkToWorkgroup(url, item, keepCheckedOut, ZelString());
    }
    void CheckOutPlacement(const ZelString& url, UIDRef item) override { lumerin::CheckOutPlacement(url, item); }
    void CheckInPlacement(const ZelString& url, const UIDRef& item) override { lumerin::CheckInPlacement(url, item); }
    void DownloadPlacement(const ZelString& url, const UIDRef& item, bool16 a, bool16 b) override
    {
        NotifyLinkUpdate(item, kTrue, kFalse);
        lumerin::DownloadPlacement(url, item, a, b);
        NotifyLinkUpdate(item, kFalse, kTrue);
    }
    void ReleaseLinkLock(const ZelString& url, const UIDRef& item) override { ReleasePlacement(url, item); }
    void UploadLink(const ZelString& url, const UIDRef& item) override { UploadStoryLink(url, item); }
    void PlaceLink(const ZelString& url, const UIDRef& target) override { PlaceLinkOperation(url, target); }
    void DragPlaceLink(const ZelString& url, const UIDRef& target) override { DragPlaceLinkOperation(url, target); }
    void VerifyDataLink(const ZelString& url) override { lumerin::VerifyDataLink(url); }
    void DownloadAllLinks(const UIDRef& document, bool16 flag) override { lumerin::DownloadAllLinks(document, flag); }
    void VerifyAllLinks(const UIDRef& document) override { lumerin::VerifyAllLinks(document); }
    void GetReplicaState(const ZelString& url, bool16* present, ZelString* text1, ZelString* text2, bool16* modified,
                         bool16* checkedOut, ZelString* extra) override
    {
        lumerin::GetReplicaState(url, present, text1, text2, modified, checkedOut, extra);
    }
    bool16 DownloadFromServer(const ZelString& url) override
    {
        bool16 present = kFalse;
        lumerin::GetReplicaState(url, &present, nullptr, nullptr, nullptr, nullptr, nullptr);
        if (present)
            return kTrue;
        bool16 ok = kFalse;
        BeginMultiPartOperation(ZelString("Ewsku_DownloadFromServer"), 1);
        OperationStepScope scope(1, kTrue, kTrue);
        DownloadReplicaFromServer(url, &ok, kTrue, kTrue, kTrue, nullptr);
        return ok;
    }
    int32_t GetReplicaPath(const ZelString& url, ZelString* path) override { return lumerin::GetReplicaPath(url, path); }
    void GetResourceURL(const ZelString& path, ZelString* url) override { GetResourcePath(path, url); }
    void PlaceItemPlacement(UIDRef* item, const ZelString& url, int32_t option) override;
    int32_t SetLinkURL(const UIDRef& link, const ZelString& url) override { return lumerin::SetLinkURL(link, url); }
    IDialog* CreatePlaceDialog(const ZelString&) override { return CreatePlaceFromServerDialog(); }
    IDialog* CreateDefaultPlaceDialog() override { return CreatePlaceDialog(ZelString("0x9e_002e")); }
    IDialog* CreateSaveAsDialogWithText(const ZelString& text) override
    {
        IDialog* dialog = CreateLumerinDialog(kSaveAsDialogView);
        InterfacePtr<IStringData> title(dialog ? dialog->GetDialogPanel() : nullptr, IStringData::kDefaultIID);
        if (title)
            title->Set(text);
        return dialog;
    }
    void ShowError(const ZelString& text) override { ShowErrorAlert(text); }
    int16_t AskOKCancel(const ZelString& text) override { return int16_t(lumerin::AskOKCancel(text)); }
    int16_t AskYesNo(const ZelString& text) override { return int16_t(lumerin::AskYesNo(text)); }
    int16_t AskYesNoCancel(const ZelString& text, int32_t kind) override
    {
        return int16_t(lumerin::AskYesNoCancel(text, kind));
    }
    bool16 FindMountForPath(const ZelString& path, ZelString* url, int32_t* index) override
    {
        return FindServerForLocalFile(path, url, index);
    }
    int32_t FindServerIndex(const UIDRef& document) override { return FindServerIndexForDocument(document); }
    bool16 IsFrontDocumentCheckedOut() override
    {
        InterfacePtr<IFrontDocUtils> front(static_cast<IFrontDocUtils*>(UtilsBoss::QueryUtils(IFrontDocUtils::kDefaultIID)));
        const UIDRef document = front ? front->GetFrontDocumentRef() : UIDRef();
        InterfacePtr<IWorkflowDocumentData> data(document, IWorkflowDocumentData::kDefaultIID);
        if (!data || !data->IsManaged() ||
            !(data->IsRecordOfClass(kDocumentURLDataBoss) || data->IsRecordOfClass(kAssetURLDataBoss)))
            return kFalse;
        bool16 checkedOut = kFalse;
        lumerin::GetReplicaState(RecordURL(document.GetDataBase(), data->GetRecord()), nullptr, nullptr, nullptr, nullptr,
                                 &checkedOut, nullptr);
        return checkedOut;
    }
    void SetWorkgroupURL(const UIDRef& item, const ZelString& text) override { (void)RunSetWorkgroupURL(item, text, kFalse); }
    bool16 RequireOnline(const ZelString& name) override { return lumerin::RequireOnline(name); }
    bool16 IsOnline() override { return lumerin::IsOnline(); }
    void DownloadReplica(const ZelString& url, bool16* downloaded, bool16 a, bool16 b, bool16 c,
                         const ZelString* extra) override
    {
        DownloadReplicaFromServer(url, downloaded, a, b, c, extra);
    }

private:
    static constexpr uint32_t kSaveAsDialogView = 1900;

    // The host's link-update notification around a placement's download;
    // the second stops at the first responder that leaves an error.
    static void NotifyLinkUpdate(const UIDRef& item, bool16 flag, bool16 stopOnError)
    {
        InterfacePtr<ILinkUpdateNotifier> notifier(CreateObjectTyped<ILinkUpdateNotifier>(kLinkUpdateNotifierBoss));
        if (!notifier)
            return;
        if (InterfacePtr<IUIDData> data{notifier, IUIDData::kDefaultIID})
            data->Set(item);
        if (InterfacePtr<IBoolData> data{notifier, IBoolData::kDefaultIID})
            data->Set(flag);
        notifier->SetNotificationID(kLinkUpdateNotification);
        (void)notifier->Notify(stopOnError);
        notifier->Close();
    }
};

void CAssetLinkService::PlaceItemPlacement(UIDRef* item, const ZelString& url, int32_t option)
{
    if (!item)
        return;
    InterfacePtr<ILinkObject> itemLink(*item, ILinkObject::kDefaultIID);
    const UIDRef holder(item->GetDataBase(), itemLink ? itemLink->GetHolderUID() : kInvalidUID);
    if (!holder.ExistsInDB())
        return;
    const UIDRef placed(item->GetDataBase(), GetLinkedItem(holder));
    if (!placed.ExistsInDB())
        return;
    const ZelString token = GetLinkLockToken(placed);
    const UID link = FindItemLink(*item);
    InterfacePtr<IWorkgroupLinkData> values(QueryLinkData(UIDRef(item->GetDataBase(), link)));
    if (!values)
        return;
    const bool placedBefore = values->IsPlaced();
    values = InterfacePtr<IWorkgroupLinkData>();
    if (!placedBefore && option != 0) {
        ZelString replica;
        InterfacePtr<ILinkResource> resource(CreateObjectTyped<ILinkResource>(kLinkResourceBoss));
        SysFile file;
        if (lumerin::GetReplicaPath(url, &replica) == 0 && resource &&
            resource->SetFromPath(SysFile(replica.GetPlatformString())) == 0 && resource->GetFile(&file) == 0) {
            BeginMultiPartOperation(ZelString("Place Placement"), 1);
            OperationStepScope scope(1, kTrue, kTrue);
            const ZelString path(file.GetPath());
            PlacePlacement(url, *item, &path);
            scope.Advance(1, kFalse);
        }
    }
    const UIDRef current(item->GetDataBase(), FindItemLink(*item));
    if (RememberDocumentURLOnLink(current) == 0 && lumerin::SetLinkURL(current, url) == 0)
        (void)UpdateLinkETag(current, url);
    if (HasLinkedContent(*item))
        (void)SetFrameLockFlag(*item, token.IsEmpty() ? kTrue : kFalse);
}

} // namespace

int32_t GetDocumentWorkgroupState(int32_t* lockRelation, const UIDRef* document)
{
    if (lockRelation)
        *lockRelation = 0;
    UIDRef doc = document ? *document : UIDRef();
    if (!doc.GetDataBase()) {
        InterfacePtr<IFrontDocUtils> front(static_cast<IFrontDocUtils*>(UtilsBoss::QueryUtils(IFrontDocUtils::kDefaultIID)));
        doc = front ? front->GetFrontDocumentRef() : UIDRef();
    }
    if (!doc.GetDataBase())
        return 0;
    InterfacePtr<IWorkflowDocumentData> data(doc, IWorkflowDocumentData::kDefaultIID);
    if (!data || !data->IsManaged())
        return 1;
    ZelString url;
    GetDocumentURL(doc, &url);
    InterfacePtr<IKestrumSession> session(GetKestrumSession());
    bool16 locked = kFalse, here = kFalse, mine = kFalse;
    ZelString t[5];
    if (session)
        (void)session->LockState(url, &locked, &here, &mine, t[0], t[1], t[2], t[3], t[4], nullptr);
    if (!locked)
        return 2;
    if (lockRelation)
        *lockRelation = LockRelationOf(t);
    return 3;
}

int32_t LockRelationOf(const ZelString texts[5])
{
    // A lock taken without a user name is written as the client library's
    // anonymous user, while the session then reports no current user: the
    // same user.
    static const ZelString kAnonymousLockUser("anonymous");
    const ZelString& current = texts[3].IsEmpty() ? kAnonymousLockUser : texts[3];
    const bool sameUser = texts[1] == current, sameComputer = texts[2] == texts[4];
    return sameUser && sameComputer ? kLockedByMeHere
           : sameUser               ? kLockedByMeElsewhere
           : sameComputer           ? kLockedByOtherHere
                                    : kLockedByOtherElsewhere;
}

ZEL_REGISTER_IMPLEMENTATION(CAssetManagementServiceProvider, kAssetManagementServiceProviderImpl)
ZEL_REGISTER_IMPLEMENTATION(CAssetManagementService, kAssetManagementServiceImpl)
ZEL_REGISTER_IMPLEMENTATION(CAssetManagementDescriptor, kAssetManagementDescriptorImpl)
ZEL_REGISTER_IMPLEMENTATION(CAssetLinkService, kAssetLinkServiceImpl)

IDialog* CreatePlaceFromServerDialog()
{
    InterfacePtr<IFrontDocUtils> front(static_cast<IFrontDocUtils*>(UtilsBoss::QueryUtils(IFrontDocUtils::kDefaultIID)));
    InterfacePtr<IWorkgroupServerData> server(front ? GetServerForDocument(front->GetFrontDocumentRef()) : nullptr);
    InterfacePtr<IKestrumSession> session(GetKestrumSession());
    bool16 exists = kFalse, collection = kFalse;
    const ZelString main = server && !server->GetURLs().empty() ? server->GetURLs().front() : ZelString();
    if (!session || session->Exists(main, &exists, &collection) != 0)
        return nullptr;
    return CreateLumerinDialog(kPlaceFromServerView);
}

} // namespace lumerin
