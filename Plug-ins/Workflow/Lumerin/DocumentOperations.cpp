#include "Plug-ins/Workflow/Lumerin/DocumentOperations.h"

#include "Plug-ins/Workflow/Lumerin/AuxiliaryInfo.h"
#include "Plug-ins/Workflow/Lumerin/DocumentSteps.h"
#include "Plug-ins/Workflow/Lumerin/ErrorMessages.h"
#include "Plug-ins/Workflow/Lumerin/LumerinIDs.h"
#include "Plug-ins/Workflow/Lumerin/MimeTypes.h"
#include "Plug-ins/Workflow/Lumerin/MultiPartOperation.h"
#include "Plug-ins/Workflow/Lumerin/OperationSteps.h"
#include "Plug-ins/Workflow/Lumerin/OperationUtils.h"
#include "Plug-ins/Workflow/Shared/WorkflowURLText.h"
#include "Platform/Public/ICmdUtils.h"
#include "Platform/Public/IDocument.h"
#include "Platform/Public/InterfacePtr.h"

#include <strings.h>

#include <filesystem>

namespace lumerin {

namespace {

namespace fs = std::filesystem;

const ZelString kNoText;

bool SameNoCase(const std::string& a, const std::string& b) { return ::strcasecmp(a.c_str(), b.c_str()) == 0; }

// The file part's extension (from its last "."), or empty.
std::string Extension(const ZelString& fileName)
{
    const std::string& n = fileName.GetPlatformString();
    const size_t dot = n.rfind('.');
    return dot == std::string::npos ? std::string() : n.substr(dot);
}

void MakeWritable(const std::string& path)
{
    std::error_code ec;
    fs::permissions(path, fs::perms::owner_write, fs::perm_options::add, ec);
}

// The temporary copy of a checked-out document's unsaved changes: made
// beside the replica, copied over the new replica, and kept (the user is
// told where) whenever it could not be.
class UnsavedChanges {
public:
    // Saves a copy of the document beside the replica; false when the host
    // could not write it (the reason is recorded).
    bool Save(const UIDRef& document, const ZelString& replicaPath)
    {
        const fs::path replica(replicaPath.GetPlatformString());
        const ZelString base(replica.stem().string());
        ZelString path;
        if (!MakeTemporaryFileIn(&path, ZelString(replica.parent_path().string()), &base,
                                 ZelString(replica.extension().string()))) {
            FailBecause();
            return false;
        }
        InterfacePtr<IDocFileHandler> handler(CreateObjectTyped<IDocFileHandler>(kDocFileHandlerBoss));
        const SysFile file(path.GetPlatformString());
        {
            SaveFlagScope saving(document);
            RecentDocumentListGuard recent(kTrue);
            if (handler)
                (void)handler->SaveACopy(document, &file, IDocFileHandler::kSuppressUI, 0);
        }
        if (!handler || ErrorUtils::ZelGetGlobalErrorCode() != 0) {
            ErrorUtils::ZelSetGlobalErrorCode(0);
            DeleteLocalFile(file);
            FailBecause();
            return false;
        }
        m_path = path.GetPlatformString();
        m_name = DocumentName(document);
        return true;
    }
    // Puts the copy over the replica and deletes it.
    void CopyOver(const ZelString& replicaPath)
    {
        if (m_path.empty())
            return;
        std::error_code ec;
        MakeWritable(replicaPath.GetPlatformString());
        if (fs::copy_file(m_path, replicaPath.GetPlatformString(), fs::copy_options::overwrite_existing, ec) && !ec) {
            fs::remove(m_path, ec);
            m_path.clear();
        }
    }
    // A copy that was not put back stays, and the user learns where.
    void TellWhereIfKept() const
    {
        if (m_path.empty())
            return;
        const ZelString where(m_path);
        ShowInformationAlert(Message("Ewsku_UnsavedChangesKept", &m_name, &where));
    }
    bool Exists() const { return !m_path.empty(); }

private:
    static void FailBecause() { FailOperationBecause("Failed to save to tempory file."); }

    std::string m_path;
    ZelString m_name;
};

// Check in and its upload form: close, upload what changed (with the
// auxiliary files), release or keep the lock, reopen.
void CheckInBody(UIDRef* document, const ZelString& url, bool16 keepCheckedOut, bool16 openFlag, bool16 reopen)
{
    OperationStepScope scope(10, kTrue);
    bool16 isCurrent = kFalse, isCheckedOut = kFalse;
    bool16 modified = kFalse;
    if (OperationHasError()) {
        SkipMultiPartOperation(ZelString("Ewsku_SkipWFState"), 1);
    } else {
        (void)CheckWorkflowState(url, &isCurrent, &isCheckedOut, nullptr);
        if (GetOperationErrorCode() == kErrResourceNotFoundErr) {
            ClearOperationError(); // a new document: nothing on the server yet
            isCheckedOut = kTrue;
        }
        bool16 replicaModified = kFalse;
        GetReplicaState(url, nullptr, nullptr, nullptr, &replicaModified, nullptr, nullptr);
        if (isCheckedOut) {
            modified = replicaModified || IsDocumentModified(*document) ? kTrue : kFalse;
        } else {
            SetOperationFileName(DocumentName(*document));
            SetOperationItemName(DocumentName(*document));
            FailOperation(kErrNoLongerCheckedOutErr);
        }
    }
    const bool needsUpload = modified || !isCurrent;
    AuxiliaryFiles auxiliary;
    if (OperationHasError() || !needsUpload)
        SkipMultiPartOperation(ZelString("Skipping Auxiliary Information Preparation"), 4);
    else
        PrepareAuxiliaryInformation(*document, url, &auxiliary);
    scope.Run(1, ZelString("Skipping Document Upload"), [&] { CloseManagedDocument(*document, kTrue); });
    const bool proceed = !OperationHasError();
    if (needsUpload) {
        scope.Run(1, ZelString("Skipping Document Upload"),
                  [&] { UploadReplicaContent(url, LayoutDocumentMIMEType(), nullptr, kFalse, nullptr); });
        // After a failure the prepared files are deleted without an upload.
        UploadAuxiliaryInformation(&auxiliary);
    } else {
        SkipMultiPartOperation(ZelString("Skipping Document Upload"), 2);
    }
    if (keepCheckedOut)
        SkipMultiPartOperation(ZelString("Retaining Reservation"), 1);
    else
        scope.Run(1, ZelString("Ewsku_SkipReleaseLock"), [&] { UnlockAsset(url, nullptr); });
    // An upload that failed after the close leaves the edits in the locked
    // replica: it is opened again, so the user keeps the document.
    const bool uploadFailed = proceed && needsUpload && OperationHasError();
    if (proceed && (reopen || uploadFailed))
        *document = OpenManagedDocument(url, openFlag, kTrue);
    else
        SkipMultiPartOperation(ZelString("Ewsku_SkipOpenDoc"), 1);
}

void CheckInPreparation(UIDRef* document, bool16 keepCheckedOut, bool16 reopen)
{
    ZelString url;
    GetDocumentURL(*document, &url);
    SetOperationResourceURL(url);
    SetOperationURL(url);
    SetOperationItemName(DocumentName(*document));
    OperationStepScope scope(12, kTrue);
    scope.Run(2, ZelString("Ewsku_SkipDocManagementVerify"), [&] {
        // A save that fails stops the check in: the document closes next,
        // and its changes must not go unsaved.
        const int32_t saved = AssureDocumentSaved(*document, nullptr);
        if (saved == kErrDocReadOnlyAndModified) {
            SetOperationFileName(DocumentName(*document));
            FailOperation(saved);
        } else if (saved != 0) {
            ZelString reason("Failed to save the document.");
            reason.Translate();
            SetOperationFailureReason(reason);
            FailOperation(kErrUnexpected);
        }
    });
    if (OperationHasError())
        SkipMultiPartOperation(kNoText, 10);
    else
        CheckInBody(document, url, keepCheckedOut, kTrue, reopen);
}

} // namespace

void OpenFromServer(const ZelString& url)
{
    BeginMultiPartOperation(ZelString("Opening document from server"), 12);
    OperationStepScope scope(12, kTrue, kTrue);
    SetOperationURL(url);
    bool16 present = kFalse;
    GetReplicaState(url, &present, nullptr, nullptr, nullptr, nullptr, nullptr);
    if (!present) {
        BeginMultiPartOperation(ZelString("Ewsku_DownloadFromServer"), 1);
        OperationStepScope download(1, kTrue, kTrue);
        DownloadReplicaFromServer(url, nullptr, kTrue, kTrue, kTrue, nullptr);
    }
    GetReplicaState(url, &present, nullptr, nullptr, nullptr, nullptr, nullptr);
    if (present && ErrorUtils::ZelGetGlobalErrorCode() == 0)
        (void)OpenManagedDocument(url, kTrue, kFalse);
    else
        StepMultiPartOperation(kNoText);
}

void CheckOutDocument(UIDRef* document, bool16 discardLocalChanges)
{
    UnsavedChanges changes;
    bool succeeded = false;
    {
        ZelString url, replicaPath;
        GetDocumentURL(*document, &url);
        BeginMultiPartOperation(ZelString("Checking Out"), 12);
        OperationStepScope scope(12, kTrue, kTrue);
        (void)GetReplicaPath(url, &replicaPath);
        SetOperationURL(url);
        if (OperationHasError()) {
            SkipMultiPartOperation(ZelString("Ewsku_SkipWFState"), 2);
        } else {
            bool16 isCheckedOut = kFalse;
            (void)CheckWorkflowState(url, nullptr, &isCheckedOut, nullptr);
            if (isCheckedOut || OperationHasError())
                SkipMultiPartOperation(ZelString("Ewsku_SkipWFState"), 1);
            else
                LockAsset(url, nullptr);
        }
        if (!OperationHasError() && !discardLocalChanges && IsDocumentModified(*document))
            (void)changes.Save(*document, replicaPath);
        scope.Run(1, ZelString("Skipping Document Close"), [&] { CloseManagedDocument(*document, kTrue); });
        const bool proceed = !OperationHasError();
        scope.Run(1, ZelString("Skipping Document Checkout"),
                  [&] { CheckOutReplicaStep(url, nullptr, kTrue, kTrue, discardLocalChanges, nullptr); });
        if (proceed) {
            scope.Run(5, ZelString("Skipping Marker Fixup"), [&] { FixManagementMarker(url); });
            if (OperationHasError()) {
                SkipMultiPartOperation(ZelString("Ewsku_SkipOpenDoc"), 1);
            } else {
                StepMultiPartOperation(kNoText);
                changes.CopyOver(replicaPath);
            }
            // Reopened also after a failure: the user keeps the document.
            *document = OpenManagedDocument(url, kTrue, kFalse);
        } else {
            SkipMultiPartOperation(ZelString("Skipping Fixup & Open"), 7);
        }
        succeeded = !OperationHasError();
    } // the operation ends: its failure is shown first
    if (succeeded)
        NotifyWorkgroupChange(kCheckedOutChange, nullptr);
    changes.TellWhereIfKept();
}

void CheckOutURL(const ZelString& url, bool16 flag)
{
    BeginMultiPartOperation(ZelString("Checking Out"), 6);
    OperationStepScope scope(6, kTrue, kTrue);
    SetOperationURL(url);
    CheckOutReplicaStep(url, nullptr, kTrue, kTrue, flag, nullptr);
    scope.Advance(1, kFalse);
    scope.Run(5, ZelString("Skipping Marker Fixup"), [&] { FixManagementMarker(url); });
}

void ReopenWritable(UIDRef* document)
{
    ZelString url, replica;
    GetDocumentURL(*document, &url);
    BeginMultiPartOperation(ZelString("Checking Out"), 2);
    OperationStepScope scope(2, kTrue, kTrue);
    CloseManagedDocument(*document, kTrue);
    if (GetReplicaPath(url, &replica) == 0)
        MakeWritable(replica.GetPlatformString());
    *document = OpenManagedDocument(url, kTrue, kFalse);
}

void CheckInDocument(const UIDRef& document)
{
    UIDRef doc = document;
    BeginMultiPartOperation(ZelString("Checking In document"), 12);
    OperationStepScope scope(12, kTrue, kTrue);
    CheckInPreparation(&doc, kFalse, kFalse);
    if (!OperationHasError())
        NotifyWorkgroupChange(kCheckedInChange, nullptr);
}

void UploadDocument(UIDRef* document)
{
    BeginMultiPartOperation(ZelString("Uploading Document to Server"), 12);
    OperationStepScope scope(12, kTrue, kTrue);
    CheckInPreparation(document, kTrue, kTrue);
}

void UndoCheckOut(UIDRef* document)
{
    ZelString url;
    GetDocumentURL(*document, &url);
    BeginMultiPartOperation(ZelString("Undoing CheckOut"), 10);
    OperationStepScope scope(10, kTrue, kTrue);
    SetOperationURL(url);
    bool16 isCurrent = kFalse;
    scope.Run(1, ZelString("Ewsku_SkipWFState"), [&] { (void)CheckWorkflowState(url, &isCurrent, nullptr, nullptr); });
    scope.Run(1, ZelString("Skipping Document Close"), [&] { CloseManagedDocument(*document, kTrue); });
    const bool proceed = !OperationHasError();
    bool16 present = kFalse, modified = kFalse;
    if (!OperationHasError())
        GetReplicaState(url, &present, nullptr, nullptr, &modified, nullptr, nullptr);
    if ((isCurrent && present && !modified) || OperationHasError())
        SkipMultiPartOperation(ZelString("Skipping Download"), 6);
    else
        CheckAndDownload(url, kTrue, kTrue, kTrue);
    scope.Run(1, ZelString("Ewsku_SkipReleaseLock"), [&] { CancelReservation(url, nullptr); });
    if (proceed)
        *document = OpenManagedDocument(url, kTrue, kFalse);
    else
        SkipMultiPartOperation(ZelString("Ewsku_SkipOpenDoc"), 1);
    if (!OperationHasError())
        NotifyWorkgroupChange(kCheckedInChange, nullptr);
}

void DownloadDocument(UIDRef* document, bool16 flag)
{
    ZelString url;
    GetDocumentURL(*document, &url);
    BeginMultiPartOperation(ZelString("Downloading document from server"), 9);
    OperationStepScope scope(9, kTrue, kTrue);
    SetOperationURL(url);
    scope.Run(1, ZelString("Ewsku_SkipWFState"), [&] { (void)CheckWorkflowState(url, nullptr, nullptr, nullptr); });
    scope.Run(1, ZelString("Skipping Document Close"), [&] { CloseManagedDocument(*document, kTrue); });
    const bool proceed = !OperationHasError();
    scope.Run(6, ZelString("Skipping Download"), [&] { CheckAndDownload(url, flag, kTrue, flag); });
    if (proceed)
        *document = OpenManagedDocument(url, kTrue, kFalse);
    else
        SkipMultiPartOperation(ZelString("Ewsku_SkipOpenDoc"), 1);
}

void DownloadURL(const ZelString& url, bool16 flag)
{
    BeginMultiPartOperation(ZelString("Downloading document from server"), 6);
    OperationStepScope scope(6, kTrue, kTrue);
    SetOperationURL(url);
    CheckAndDownload(url, flag, kTrue, flag);
}

bool16 AddDocumentToWorkgroup(UIDRef* document, const ZelString& url, bool16 keepCheckedOut, bool16 reopenFlag)
{
    BeginMultiPartOperation(ZelString("Add Document To Workflow"), 14);
    OperationStepScope scope(14, kTrue, kTrue);
    SetOperationItemName(DocumentName(*document));
    SetOperationURL(url);
    scope.Run(1, ZelString("Skipping Add Management Information"), [&] { AddManagementInformation(*document); });
    scope.Run(3, ZelString("Skipping Management Information Update"),
              [&] { UpdateManagementInformation(*document, url); });
    scope.Run(10, ZelString("Skipping Document Upload"),
              [&] { CheckInBody(document, url, keepCheckedOut, reopenFlag, keepCheckedOut); });
    if (OperationHasError()) {
        UnlockAsset(url, nullptr);
        return kFalse;
    }
    NotifyWorkgroupChange(kDocumentAddedChange, nullptr);
    return kTrue;
}

bool16 ReserveURL(const ZelString& url, bool16 forLayout, ZelString* lockText)
{
    BeginMultiPartOperation(ZelString("Locking the Resource"), 4);
    OperationStepScope scope(4, kTrue, kTrue);
    SetOperationURL(url);
    SetOperationResourceURL(url);
    PreflightURL(url, kTrue);
    scope.Advance(1, kFalse);
    ZelString scheme, host, folder, file;
    if (!OperationHasError()) {
        if (!workflow::SplitURLText(url, scheme, host, folder, file)) {
            FailOperation(kErrInvalidURL);
        } else if (forLayout) {
            const std::string extension = Extension(file);
            if (!extension.empty() && !SameNoCase(extension, kLayoutDocumentExtension) &&
                !SameNoCase(extension, kLayoutTemplateExtension))
                FailOperation(kErrBadMarrowbyExtension);
        }
    }
    scope.Run(1, ZelString("Skipping comparison with open pubs"), [&] {
        bool16 open = kFalse, front = kFalse;
        CompareWithOpenDocuments(url, &open, &front, nullptr, nullptr);
        if (open && (!front || !forLayout)) {
            SetOperationFileName(file);
            FailOperation(kErrFileAlreadyOpenErr);
        }
    });
    scope.Run(1, ZelString("Skipping existence check"), [&] {
        bool16 exists = kFalse, collection = kFalse;
        CheckAssetExists(url, &exists, &collection);
        if (OperationHasError() || !exists)
            return;
        if (collection)
            return FailOperation(kErrNoFileNameErr);
        bool16 locked = kFalse, here = kFalse, mine = kFalse;
        GetLockState(url, &locked, &here, &mine, nullptr, nullptr);
        if (locked && here && mine) {
            if (!AskResourceExists(url))
                CancelOperation();
        } else {
            ZelString replica;
            (void)GetReplicaPath(url, &replica);
            SetOperationFileName(NamePart(replica));
            FailOperation(kErrDocReadOnlyAndModified);
        }
    });
    scope.Run(1, ZelString("Skipping lock request"), [&] {
        // Only the companion application's story documents lock with a
        // text; this host has no such selection.
        LockAsset(url, nullptr);
        if (lockText)
            *lockText = ZelString();
    });
    return OperationHasError() ? kFalse : kTrue;
}

bool16 GetResourceStatus(const ZelString& urlText)
{
    std::string trimmed = urlText.GetPlatformString();
    const size_t first = trimmed.find_first_not_of(" \t\r\n");
    trimmed = first == std::string::npos ? std::string() : trimmed.substr(first, trimmed.find_last_not_of(" \t\r\n") - first + 1);
    const ZelString url(trimmed);
    BeginMultiPartOperation(ZelString("Ewsku_Exists"), 3);
    OperationStepScope scope(3, kTrue, kTrue);
    SetOperationResourceURL(url);
    PreflightURL(url, kFalse);
    scope.Advance(1, kFalse);
    bool16 open = kFalse, recovered = kFalse;
    scope.Run(1, kNoText, [&] {
        CompareWithOpenDocuments(url, &open, nullptr, &recovered, nullptr);
        if (open) {
            SetOperationFileName(NamePart(url));
            FailOperation(recovered ? kErrFileIsRecoveredErr : kErrFileAlreadyOpenErr);
        }
    });
    bool16 exists = kFalse, collection = kFalse;
    bool answered = false;
    scope.Run(1, kNoText, [&] {
        CheckAssetExists(url, &exists, &collection);
        if (OperationHasError())
            return;
        int32_t state = -1;
        int32_t size = 0;
        if (exists && !collection) {
            ZelString etag, digest, date, type;
            state = GetServerState(url, &etag, &digest, &date, &type, &size);
            if (state == 0 && size != 0) {
                answered = true;
                return;
            }
        }
        if (collection)
            FailOperation(kErrNoFileNameErr);
        else if (exists && state != 4 && size != 0)
            FailOperation(kErrWrongTypeErr);
        else if (exists)
            FailOperation(kErrNoContentErr);
        else
            FailOperation(kErrNoSuchReplicaErr);
    });
    return answered && !OperationHasError() ? kTrue : kFalse;
}

void GetLatestVersion(bool16 skipLockCheck)
{
    InterfacePtr<IFrontDocUtils> front(static_cast<IFrontDocUtils*>(UtilsBoss::QueryUtils(IFrontDocUtils::kDefaultIID)));
    UIDRef document = front ? front->GetFrontDocumentRef() : UIDRef();
    if (!document.GetDataBase())
        return;
    ZelString url;
    GetDocumentURL(document, &url);
    if (!skipLockCheck) {
        bool16 locked = kFalse, here = kFalse, mine = kFalse;
        ZelString texts[5];
        bool failed = false;
        {
            BeginMultiPartOperation(ZelString("0x9d_0001"), 1);
            OperationStepScope scope(1, kTrue, kTrue);
            GetLockState(url, &locked, &here, &mine, texts, nullptr);
            scope.Advance(1, kTrue);
            failed = OperationHasError();
        }
        if (failed)
            return;
        if (here && !mine) {
            ShowErrorAlert(Message("0x9d_0011", &url, &texts[1]));
            return;
        }
    }
    bool16 isCurrent = kFalse;
    {
        BeginMultiPartOperation(ZelString("Checking if document is current"), 1);
        OperationStepScope scope(1, kTrue, kTrue);
        (void)CheckWorkflowState(url, &isCurrent, nullptr, nullptr);
        if (OperationHasError())
            return;
    }
    bool16 present = kFalse, modified = kFalse;
    GetReplicaState(url, &present, nullptr, nullptr, &modified, nullptr, nullptr);
    const bool documentModified = IsDocumentModified(document);
    if ((!present || !modified) && !documentModified && isCurrent) {
        ShowErrorAlert(Message("0x9d_0010"));
        return;
    }
    if ((present && modified) || documentModified) {
        ZelString replica;
        (void)GetReplicaPath(url, &replica);
        const ZelString name = NamePart(replica);
        if (AskOKCancel(Message("0x9d_000f", &name)) != 1)
            return;
    }
    DownloadDocument(&document, kTrue);
}

} // namespace lumerin
