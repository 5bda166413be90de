/*
 * Runs the steps an operation takes on the host's documents and their local replicas: checking a
 * URL, closing and reopening, writing the management record, saving, and asking the user. Many
 * steps record a failure in the current operation, and later steps look at it through
 * OperationHasError and skip their work. The save functions instead return a code, 0 for success,
 * which the caller has to turn into a failure. The host's global error code is shared state: it is
 * read right after a host call and reset to 0, so a handled error is not taken for the result of
 * the next call.
 */
#include "Plug-ins/Workflow/Lumerin/DocumentSteps.h"

#include "Plug-ins/Workflow/Lumerin/ErrorMessages.h"
#include "Plug-ins/Workflow/Lumerin/LumerinIDs.h"
#include "Plug-ins/Workflow/Lumerin/MultiPartOperation.h"
#include "Plug-ins/Workflow/Lumerin/OperationSteps.h"
#include "Plug-ins/Workflow/Lumerin/OperationUtils.h"
#include "Plug-ins/Workflow/Lumerin/SessionAccess.h"
#include "PluginFrame/PlugIn.h"
#include "Platform/Public/DataInterfaces.h"
#include "Platform/Public/ICmdUtils.h"
#include "Platform/Public/IDocument.h"
#include "Platform/Public/IHierarchy.h"
#include "Platform/Public/InterfacePtr.h"
#include "Platform/Public/Utils.h"

#include <strings.h>

#include <filesystem>
#include <memory>

namespace lumerin {

namespace {

// Counted in char units of the platform string, not in characters as the user sees them: 255
// passes, 256 fails.
constexpr size_t kMaxAssetNameLength = 255;
constexpr int32_t kHostShownItsOwnMessage = 29441;

// Empty when there is no session, so callers test the result before using it.
InterfacePtr<IApplication> Application()
{
    InterfacePtr<ISession> session(gPlugInHost, ISession::kDefaultIID);
    return InterfacePtr<IApplication>(session ? session->QueryApplication() : nullptr);
}

// Missing preferences count as kAsk, so the user decides rather than a silent default.
int32_t Policy(int32_t (IWorkgroupPrefs::*get)())
{
    InterfacePtr<IWorkgroupPrefs> prefs(GetWorkgroupPrefs());
    return prefs ? (prefs.get()->*get)() : IWorkgroupPrefs::kAsk;
}

// The question of an open-time policy: 1 Yes, 2 No, 3 Cancel.
int32_t AskByPolicy(int32_t (IWorkgroupPrefs::*get)(), const char* key, const ZelString& fileName, const ZelString& url)
{
    // Offline answers No before the policy is read, so even kAlways gives 2 and no question
    // appears.
    if (!IsOnline())
        return 2;
    switch (Policy(get)) {
    case IWorkgroupPrefs::kAlways: return 1;
    case IWorkgroupPrefs::kAsk: return AskYesNoCancel(Message(key, &fileName, &url), 4);
    case IWorkgroupPrefs::kNever: return 2;
    // A value outside the three known policies acts like kAlways.
    default: return 1;
    }
}

InterfacePtr<IDocFileHandler> HostFileHandler()
{
    return InterfacePtr<IDocFileHandler>(CreateObjectTyped<IDocFileHandler>(kDocFileHandlerBoss));
}

} // namespace

// Checks just the part after the last slash and stops at the first failure. In "jobs.old/page" the
// name is "page", so the dot in the folder does not count as an extension. A URL ending in a slash
// has an empty name, which fails only when an extension is required.
void PreflightURL(const ZelString& url, bool16 requireExtension)
{
    OperationStepScope scope(1, kTrue);
    StepMultiPartOperation(ZelString("Preflighting URL"));
    const std::string& u = url.GetPlatformString();
    const size_t slash = u.rfind('/');
    if (u.empty() || slash == std::string::npos)
        return FailOperation(kErrInvalidURL);
    const std::string name = u.substr(slash + 1);
    if (name.size() > kMaxAssetNameLength ||
        name.find_first_of(GetIllegalURLCharacters().GetPlatformString()) != std::string::npos)
        return FailOperation(kErrIllegalCharsInURLErr);
    if (requireExtension && name.find('.') == std::string::npos)
        FailOperation(kErrURLNoExtErr);
}

// Each output pointer may be null. The outputs are written even after a failure: without a match
// the flags are kFalse and the index is -1.
void CompareWithOpenDocuments(const ZelString& url, bool16* isOpen, bool16* isFrontDocument, bool16* isRecovered,
                              int32_t* index)
{
    OperationStepScope scope(1, kTrue);
    StepMultiPartOperation(ZelString("Ewsku_Comparing_With_Open_Docs"));
    bool16 open = kFalse, front = kFalse, recovered = kFalse;
    int32_t at = -1;
    InterfacePtr<IApplication> app = Application();
    if (!app) {
        FailOperation(kErrMemErr);
    } else {
        InterfacePtr<IDocument> frontDoc(app->QueryFrontDocument());
        // Runs from the last document to the first without stopping at a match, so the lowest
        // index wins: with matches at 3 and 1, the results describe document 1. A document without
        // a database records a failure, but the rest are still compared.
        for (int32_t i = app->CountDocuments() - 1; i >= 0; --i) {
            InterfacePtr<IDocument> doc(app->QueryNthDocument(i));
            IDataBase* db = doc ? doc->GetDocDataBase() : nullptr;
            if (!db) {
                FailOperation(kErrMemErr);
                continue;
            }
            ZelString docURL;
            GetDocumentURL(UIDRef(db, db->GetRootUID()), &docURL);
            // Documents without a URL are passed over; otherwise an empty url would match each of
            // them. The comparison ignores case.
            if (!docURL.IsEmpty() && ::strcasecmp(docURL.GrabCString(), url.GrabCString()) == 0) {
                open = kTrue;
                front = doc.get() == frontDoc.get() ? kTrue : kFalse;
                recovered = doc->IsRecovered();
                at = i;
            }
        }
    }
    if (isOpen)
        *isOpen = open;
    if (isFrontDocument)
        *isFrontDocument = front;
    if (isRecovered)
        *isRecovered = recovered;
    if (index)
        *index = at;
}

// Requires a managed document whose replica is checked out. The URL is handed back before the
// check out is tested, so a caller can have it even when that last test fails; after an earlier
// failure documentURL is left untouched.
void VerifyDocumentIsManaged(const UIDRef& document, ZelString* documentURL)
{
    OperationStepScope scope(1, kTrue);
    StepMultiPartOperation(ZelString("Ewsku_VerifyDocumentIsManaged"));
    InterfacePtr<IWorkflowDocumentData> data(document, IWorkflowDocumentData::kDefaultIID);
    if (!data)
        return FailOperation(kErrMemErr);
    if (!data->IsManaged())
        return FailOperation(kErrLinkURLMatchErr);
    InterfacePtr<IWorkflowURLData> record(GetDocumentRecordURLData(document));
    if (!record)
        return FailOperation(kErrMemErr);
    // GetURL's string is owned here and freed on return; a null one is treated as an empty URL.
    std::unique_ptr<ZelString> url(record->GetURL());
    const ZelString u = url ? *url : ZelString();
    if (documentURL)
        *documentURL = u;
    bool16 checkedOut = kFalse;
    GetReplicaState(u, nullptr, nullptr, nullptr, nullptr, &checkedOut, nullptr);
    if (!checkedOut) {
        SetOperationResourceURL(u);
        FailOperation(kErrDocPermissionErr);
    }
}

void CloseManagedDocument(const UIDRef& document, bool16 suppressUI)
{
    OperationStepScope scope(1, kTrue);
    StepMultiPartOperation(ZelString("Closing Managed Document"));
    if (CloseDocument(document, suppressUI) != 0) {
        // The failure is kept by the operation from here on, so the host's own code is reset.
        ErrorUtils::ZelSetGlobalErrorCode(0);
        FailOperationBecause("Unexpected error while closing document.");
    }
}

// Returns an empty UIDRef unless the open succeeded. A cancel is passed on as a cancel, not
// recorded as kErrLocalFileOpenErr.
UIDRef OpenManagedDocument(const ZelString& url, bool16 suppressUI, bool16 variant)
{
    OperationStepScope scope(1, kTrue);
    StepMultiPartOperation(ZelString("Opening Managed Document"));
    UIDRef document;
    int32_t result = 0;
    int32_t hostError = 0;
    {
        BeginMultiPartOperation(ZelString(), 5);
        OperationStepScope opening(5, kTrue, kTrue);
        result = OpenReplica(url, &document, suppressUI, variant);
        // Must be copied before the reset below, because the choice of how to report the failure
        // still needs it.
        hostError = ErrorUtils::ZelGetGlobalErrorCode();
        if (result != 0)
            ErrorUtils::ZelSetGlobalErrorCode(0);
    }
    if (result == kOperationCancelled)
        CancelOperation();
    else if (result != 0)
        SetOperationError(kErrLocalFileOpenErr, hostError == kHostShownItsOwnMessage ? kTrue : kFalse);
    return result == 0 ? document : UIDRef();
}

void AddManagementInformation(const UIDRef& document)
{
    OperationStepScope scope(1, kTrue);
    StepMultiPartOperation(ZelString("Add Management Information"));
    InterfacePtr<IWorkflowDocumentData> data(document, IWorkflowDocumentData::kDefaultIID);
    // An existing record is kept, so calling this again on the same document changes nothing.
    if (data && data->HasRecord())
        return;
    if (RunCreateManagementRecord(document) != 0)
        FailOperationBecause("Failed to add asset data to document.");
}

// Makes sure a record exists, stores the URL in it, then saves to the replica of that URL. The
// save comes last so that the file holds the new record and document info.
void UpdateManagementInformation(const UIDRef& document, const ZelString& url)
{
    OperationStepScope scope(3, kTrue);
    AddManagementInformation(document);
    scope.Advance(1, kFalse);
    if (OperationHasError()) {
        SkipMultiPartOperation(ZelString("Ewsku_SkipDocManagementVerify"), 1);
        return;
    }
    StepMultiPartOperation(ZelString("Update Management Information"));
    InterfacePtr<IWorkflowURLData> record(GetDocumentRecordURLData(document));
    std::unique_ptr<ZelString> stored(record ? record->GetURL() : nullptr);
    InterfacePtr<IDocument> doc(document, IDocument::kDefaultIID);
    // A missing stored URL counts as different, so a fresh record gets its URL.
    const bool differs = !stored || !(*stored == url);
    // With the same URL, a writable and unmodified document needs no save and is skipped. A
    // read-only or modified one still goes on to the save, though its URL is not written again.
    if (!differs && !(doc && (doc->IsReadOnly() || doc->IsModified()))) {
        SkipMultiPartOperation(ZelString("Ewsku_SkipDocManagementVerify"), 1);
        return;
    }
    // The resource URL set here is the one stored before the change, not the new one.
    if (stored)
        SetOperationResourceURL(*stored);
    InterfacePtr<IWorkflowDocumentData> data(document, IWorkflowDocumentData::kDefaultIID);
    const UIDRef recordRef(document.GetDataBase(), data ? data->GetRecord() : kInvalidUID);
    if (differs && RunSetWorkgroupURL(recordRef, url, kFalse) != 0) {
        FailOperationBecause("Unexpected error to set URL in document.");
        SkipMultiPartOperation(ZelString("Ewsku_SkipDocManagementVerify"), 1);
        return;
    }
    {
        NonRecordingScope quiet(document.GetDataBase());
        InterfacePtr<ICommand> info(CmdUtils::CreateCommand(kDocumentInfoCmdBoss));
        InterfacePtr<IStringData> text(info, IStringData::kDefaultIID);
        if (info && text) {
            text->Set(url);
            info->SetItemList(UIDList(document.GetDataBase(), {document.GetUID()}));
            // Failing to set the info text does not stop the update. The error is cleared because
            // SaveDocumentToReplica judges its save by the same global code and could report a
            // good save as failed.
            if (CmdUtils::ProcessCommand(info) != 0)
                ErrorUtils::ZelSetGlobalErrorCode(0);
        }
    }
    if (SaveDocumentToReplica(document, url) != 0)
        FailOperationBecause("Failed to save the document.");
}

// The outcome is read from the global error code, not from Save's return value, so an error
// pending before the call would count as a failed save. The failure is returned, not recorded in
// the operation.
int32_t SaveDocument(const UIDRef& document)
{
    InterfacePtr<IDocFileHandler> handler = HostFileHandler();
    if (!handler) {
        SkipMultiPartOperation(ZelString(), 1);
        return kErrMemErr;
    }
    StepMultiPartOperation(ZelString("Saving Document"));
    (void)handler->Save(document, IDocFileHandler::kSuppressUI);
    if (ErrorUtils::ZelGetGlobalErrorCode() != 0) {
        ErrorUtils::ZelSetGlobalErrorCode(0);
        return 1;
    }
    return 0;
}

// Writes the document under the replica path of url, which need not be the file it was opened
// from. Like SaveDocument, it leaves recording a failure to the caller.
int32_t SaveDocumentToReplica(const UIDRef& document, const ZelString& url)
{
    InterfacePtr<IDocFileHandler> handler = HostFileHandler();
    if (!handler) {
        SkipMultiPartOperation(ZelString(), 1);
        return kErrMemErr;
    }
    StepMultiPartOperation(ZelString("Saving Document"));
    ZelString replica;
    // An empty path is refused even when the lookup reports success, since SaveAs needs a real
    // target.
    if (GetReplicaPath(url, &replica) != 0 || replica.IsEmpty())
        return 1;
    const SysFile file(replica.GetPlatformString());
    {
        SaveFlagScope saving(document);
        (void)handler->SaveAs(document, &file, IDocFileHandler::kSuppressUI, 0);
    }
    if (ErrorUtils::ZelGetGlobalErrorCode() != 0) {
        ErrorUtils::ZelSetGlobalErrorCode(0);
        return 1;
    }
    return 0;
}

// Returns 0 both when a save worked and when none was needed; only *saved tells them apart. An
// unmodified document with a file gives 0 and kFalse, a modified one saved in place gives 0 and
// kTrue.
int32_t AssureDocumentSaved(const UIDRef& document, bool16* saved)
{
    OperationStepScope scope(2, kTrue);
    StepMultiPartOperation(ZelString("Assuring document is saved"));
    if (saved)
        *saved = kFalse;
    InterfacePtr<IDocument> doc(document, IDocument::kDefaultIID);
    if (!doc)
        return kErrMemErr;
    int32_t result = 0;
    // A document without a file cannot be saved in place, so it goes to the replica of its own
    // URL.
    if (doc->GetSysFile().GetPath().empty()) {
        ZelString url;
        GetDocumentURL(document, &url);
        result = SaveDocumentToReplica(document, url);
        if (saved)
            *saved = result == 0 ? kTrue : kFalse;
    } else if (doc->IsModified()) {
        // Saving in place is not possible here, and the changes must not be passed over silently,
        // so the caller gets a distinct code.
        if (doc->IsReadOnly())
            return kErrDocReadOnlyAndModified;
        result = SaveDocument(document);
        if (saved)
            *saved = result == 0 ? kTrue : kFalse;
    } else {
        SkipMultiPartOperation(ZelString("Skip saving document"), 1);
    }
    return result;
}

// An error already recorded on entry skips both halves; the skipped amounts, 1 and 5, add up to
// the 6 of the scope.
void CheckAndDownload(const ZelString& url, bool16 a, bool16 b, bool16 c)
{
    OperationStepScope scope(6, kTrue);
    if (OperationHasError()) {
        SkipMultiPartOperation(ZelString("Skipping Check & Download"), 1);
    } else {
        bool16 present = kFalse;
        GetReplicaState(url, &present, nullptr, nullptr, nullptr, nullptr, nullptr);
        // Without a local replica, the caller's choice for b is overridden.
        if (!present)
            b = kTrue;
        if (OperationHasError())
            SkipMultiPartOperation(ZelString("Skipping Download"), 1);
        else
            DownloadReplicaFromServer(url, nullptr, a, b, c, nullptr);
    }
    if (OperationHasError()) {
        SkipMultiPartOperation(ZelString("Skipping Management Information Update"), 5);
        return;
    }
    // Asked again because the download may have created the replica; the earlier answer is out of
    // date.
    bool16 present = kFalse;
    GetReplicaState(url, &present, nullptr, nullptr, nullptr, nullptr, nullptr);
    if (present) {
        FixManagementMarker(url);
    } else {
        SkipMultiPartOperation(ZelString("Skipping Marker Fixup"), 5);
        SetOperationResourceURL(url);
        FailOperation(kErrNoContentErr);
    }
}

// On success the file already exists on disk, so the caller has to remove it when done. The path
// is written only on success, and an empty folder is refused.
bool16 MakeTemporaryFileIn(ZelString* path, const ZelString& folder, const ZelString* baseName, const ZelString& extension)
{
    Utils<IHostFiles> files;
    SysFile file;
    if (!files || folder.IsEmpty() ||
        !files->CreateUniqueFile(SysFile(folder.GetPlatformString()), baseName ? *baseName : ZelString("Workgroup"),
                                 extension, &file))
        return kFalse;
    if (path)
        *path = ZelString(file.GetPath());
    return kTrue;
}

// For a document at /jobs/a.mrbd the folder is /jobs. If the host's file service is missing, the
// folder stays empty and MakeTemporaryFileIn returns kFalse.
bool16 MakeTemporaryFile(ZelString* path, const ZelString* baseName, const ZelString& extension, const UIDRef& document)
{
    const SysFile own = DocumentFile(document);
    ZelString folder;
    if (!own.GetPath().empty()) {
        folder = ZelString(std::filesystem::path(own.GetPath()).parent_path().string());
    } else {
        Utils<IHostFiles> files;
        folder = files ? ZelString(files->GetCurrentFolder().GetPath()) : ZelString();
    }
    return MakeTemporaryFileIn(path, folder, baseName, extension);
}

void DeleteLocalFile(const SysFile& file)
{
    // With an error code argument, remove reports a missing or locked file there instead of
    // throwing; the result is ignored.
    std::error_code ec;
    if (!file.GetPath().empty())
        std::filesystem::remove(file.GetPath(), ec);
}

bool16 AskResourceExists(const ZelString& url)
{
    return AskOKCancel(Message("Ewsku_Resource_Exists_Err", &url)) == 1 ? kTrue : kFalse;
}

// Returns 0 to go on and 3 when the user declines. *replace is set only if the question was shown,
// so callers should initialize it: without a replica or local changes the result is 0 and *replace
// is untouched.
int32_t AskOverwriteLocalChanges(const ZelString& localFile, const ZelString& url, bool16* replace)
{
    bool16 present = kFalse, modified = kFalse;
    GetReplicaState(url, &present, nullptr, nullptr, &modified, nullptr, nullptr);
    if (!present || !modified)
        return 0;
    const ZelString name = NamePart(localFile);
    const bool yes = AskYesNo(Message("Ewsku_Overwrite_Local_Changes", &name)) == 1;
    if (replace)
        *replace = yes ? kTrue : kFalse;
    return yes ? 0 : 3;
}

int32_t AskDownloadLatest(const ZelString& fileName, const ZelString& url)
{
    return AskByPolicy(&IWorkgroupPrefs::GetUpdateOnOpen, "Ewsku_DownloadLatest", fileName, url);
}

int32_t AskCheckOutOnOpen(const ZelString& fileName, const ZelString& url)
{
    return AskByPolicy(&IWorkgroupPrefs::GetCheckOutOnOpen, "Ewsku_WO_Ask_CO_On_Open", fileName, url);
}

// Unlike the open-time questions, this one does not look at the online state. When the policy is
// kAsk but asking is not allowed, the answer is kFalse and no dialog appears.
bool16 AskDownloadThisLink(bool16 askAllowed)
{
    switch (Policy(&IWorkgroupPrefs::GetUpdateLinkOnPlace)) {
    case IWorkgroupPrefs::kAlways: return kTrue;
    case IWorkgroupPrefs::kAsk:
        return askAllowed && AskYesNo(Message("Ewsku_WO_Download_This_Link")) == 1 ? kTrue : kFalse;
    case IWorkgroupPrefs::kNever: return kFalse;
    default: return kTrue;
    }
}

// Children of other classes are left out, so positions in the result count spreads only. If the
// first child is not a spread and the next two are, index 0 is the second child. Without a
// hierarchy the list is empty.
std::vector<UID> Spreads(const UIDRef& document)
{
    std::vector<UID> spreads;
    InterfacePtr<IHierarchy> tree(document, IHierarchy::kDefaultIID);
    IDataBase* db = document.GetDataBase();
    for (int32_t n = 0; tree && n < tree->GetChildCount(); ++n)
        if (db->GetClass(tree->GetChildUID(n)) == kSpreadBoss)
            spreads.push_back(tree->GetChildUID(n));
    return spreads;
}

UID NthSpread(const UIDRef& document, int32_t index)
{
    const std::vector<UID> spreads = Spreads(document);
    // The sign is tested before the cast, as -1 would turn into a huge size_t. An index out of
    // range gives kInvalidUID.
    return index >= 0 && size_t(index) < spreads.size() ? spreads[size_t(index)] : kInvalidUID;
}

// Copies the list at construction, so the guard must be created before the save whose effect it is
// to undo.
RecentDocumentListGuard::RecentDocumentListGuard(bool16 restore) : m_restore(restore)
{
    InterfacePtr<IApplication> app = Application();
    InterfacePtr<IRecentDocuments> recent(app, IRecentDocuments::kDefaultIID);
    for (int32_t i = 0; recent && i < recent->Count(); ++i)
        m_entries.push_back(recent->GetNth(i));
}

RecentDocumentListGuard::~RecentDocumentListGuard()
{
    if (!m_restore)
        return;
    InterfacePtr<IApplication> app = Application();
    InterfacePtr<IRecentDocuments> recent(app, IRecentDocuments::kDefaultIID);
    if (!recent)
        return;
    // Clearing first drops what was added during the guard's lifetime. A saved list A, B, C is
    // then added as C, B, A and reads A, B, C again.
    recent->RemoveAll();
    for (auto it = m_entries.rbegin(); it != m_entries.rend(); ++it)
        recent->Add(*it); // Add puts each at the front: oldest first keeps the order
}

} // namespace lumerin
