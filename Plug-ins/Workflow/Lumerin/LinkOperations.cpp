/*
 * Carries out the workgroup operations on links, from checking a URL to adding, placing,
 * downloading, verifying, checking out and in, and releasing. Failures travel in a shared
 * operation error that later steps test, not in return values. Functions count progress in steps,
 * and a branch that does nothing still reports its steps as skipped, so the totals given to the
 * scopes have to match the branches. Functions that call BeginMultiPartOperation start an
 * operation of their own; the others only open a step scope. Success is read inside the scope, and
 * change notifications go out after it in the functions that use a success flag.
 */
#include "Plug-ins/Workflow/Lumerin/LinkOperations.h"

#include "Plug-ins/Workflow/Lumerin/DocumentOperations.h"
#include "Plug-ins/Workflow/Lumerin/DocumentSteps.h"
#include "Plug-ins/Workflow/Lumerin/ErrorMessages.h"
#include "Plug-ins/Workflow/Lumerin/LinkRecords.h"
#include "Plug-ins/Workflow/Lumerin/LumerinIDs.h"
#include "Plug-ins/Workflow/Lumerin/MimeTypes.h"
#include "Plug-ins/Workflow/Lumerin/MultiPartOperation.h"
#include "Plug-ins/Workflow/Lumerin/OperationSteps.h"
#include "Plug-ins/Workflow/Lumerin/OperationUtils.h"
#include "Plug-ins/Workflow/Lumerin/SessionAccess.h"
#include "Plug-ins/Workflow/Shared/WorkflowURLText.h"
#include "PluginFrame/PlugIn.h"
#include "Platform/Public/DataInterfaces.h"
#include "Platform/Public/ICmdUtils.h"
#include "Platform/Public/IDocument.h"
#include "Platform/Public/IPageItemCommands.h"
#include "Platform/Public/InterfacePtr.h"

#include <strings.h>

#include <filesystem>
#include <memory>
#include <set>

namespace lumerin {

namespace {

namespace fs = std::filesystem;

const ZelString kNoText;

// Used for URLs and extensions alike, so ".TIF" matches ".tif".
bool SameNoCase(const std::string& a, const std::string& b) { return ::strcasecmp(a.c_str(), b.c_str()) == 0; }

// Returns the extension with its dot: "art/ad.tif" gives ".tif". A dot before the last slash
// belongs to a folder, so "v1.2/readme" gives an empty string.
std::string Extension(const std::string& name)
{
    const size_t dot = name.rfind('.');
    const size_t slash = name.rfind('/');
    return dot == std::string::npos || (slash != std::string::npos && dot < slash) ? std::string() : name.substr(dot);
}

// The document is the root item of the item's database. An item without a database gives an empty
// reference.
UIDRef DocumentOf(const UIDRef& item)
{
    IDataBase* db = item.GetDataBase();
    return db ? UIDRef(db, db->GetRootUID()) : UIDRef();
}

// Turns the document observer off while the operation's own commands change
// links.
class QuietObserver {
public:
    // Keeps the state from before, so guards can be nested: an inner one finds the observer off
    // and leaves it off.
    explicit QuietObserver(IDataBase* db) : m_db(db), m_before(SetDocumentObserverEnabled(db, kFalse)) {}
    ~QuietObserver() { SetDocumentObserverEnabled(m_db, m_before); }

private:
    IDataBase* m_db;
    bool16 m_before;
};

// A command sequence around an operation: ended, or aborted (its changes
// put back) when asked.
class CommandSequence {
public:
    // When no sequence can be begun the pointer stays null, and End does nothing.
    explicit CommandSequence(const ZelString& name)
    {
        Utils<ICmdUtils> cmds;
        m_sequence = cmds ? cmds->BeginCommandSequence() : nullptr;
        if (m_sequence) {
            // Translate changes the string in place, so it works on a copy of the name.
            ZelString shown = name;
            shown.Translate();
            m_sequence->SetName(shown);
        }
    }
    // Leaving the scope without a call to End keeps the changes. After an explicit End the pointer
    // is null and this does nothing.
    ~CommandSequence() { End(false); }
    void End(bool abort)
    {
        if (!m_sequence)
            return;
        Utils<ICmdUtils> cmds;
        if (abort) {
            cmds->AbortCommandSequence(m_sequence);
            // The host's global error is cleared after an abort, and also after an end that fails,
            // so it does not linger into later commands.
            ErrorUtils::ZelSetGlobalErrorCode(0);
        } else if (cmds->EndCommandSequence(m_sequence) != 0) {
            ErrorUtils::ZelSetGlobalErrorCode(0);
        }
        m_sequence = nullptr;
    }

private:
    ICommandSequence* m_sequence = nullptr;
};

// Makes the frame a workgroup link by running Set DataLink on it, as one step.
void MakePlacement(const ZelString& url, const UIDRef& link)
{
    OperationStepScope scope(1, kTrue);
    StepMultiPartOperation(ZelString("Make Placement"));
    InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kSetDataLinkCmdBoss));
    InterfacePtr<IStringData> data(cmd, IStringData::kDefaultIID);
    if (!cmd || !data)
        return FailOperation(kErrMakePlacementErr);
    data->Set(url);
    cmd->SetItemList(UIDList(link.GetDataBase(), {link.GetUID()}));
    // Stays in force until the function returns, so it covers the command and the link commands
    // nested in it.
    QuietObserver quiet(link.GetDataBase());
    if (CmdUtils::ProcessCommand(cmd) != 0) {
        // The failure moves from the host's global error to the operation error, which the
        // following steps test.
        ErrorUtils::ZelSetGlobalErrorCode(0);
        FailOperation(kErrMakePlacementErr);
    }
}

// The link's workgroup data link brought up to date; the variant relinks
// the one workgroup link to the replica only.
void SyncDataLink(const ZelString& url, const UIDRef& link, bool variant)
{
    OperationStepScope scope(1, kTrue);
    StepMultiPartOperation(ZelString("Verifying Workflow Datalink"));
    QuietObserver quiet(link.GetDataBase());
    if (variant) {
        if (!RelinkWorkgroupLinkToReplica(url, link))
            FailOperationBecause("Unexpected error to sync Workflow DataLink.");
        // The variant ends here and does not go on to UpdateWorkgroupDataLink.
        return;
    }
    // An empty token means that no lock is recorded, and it is passed on as null.
    const ZelString token = GetLinkLockToken(link);
    if (!UpdateWorkgroupDataLink(url, link, 0, token.IsEmpty() ? nullptr : &token))
        FailOperationBecause("Ewsku_WFSyncDataLinkErr");
}

// Copies the file the item links to over the replica of the URL, so that the upload, which sends
// the replica, has the asset's content. An item without a linked file is an error.
void CopyAssetToManagedSpace(const ZelString& url, const UIDRef& link)
{
    OperationStepScope scope(1, kTrue);
    StepMultiPartOperation(ZelString("Copy Asset To Managed Space"));
    ZelString local, target;
    if (!GetItemLinkFilePath(link, &local))
        return FailOperation(kErrNoLinkedFileErr);
    (void)GetReplicaPath(url, &target);
    SetOperationFileName(NamePart(local));
    std::error_code ec;
    // An item already linked to the replica needs no copy. The comparison is of files, not of path
    // text, so another path to the same file counts as well.
    if (!target.IsEmpty() && fs::exists(local.GetPlatformString(), ec) &&
        fs::equivalent(local.GetPlatformString(), target.GetPlatformString(), ec))
        return;
    bool copied = false;
    if (!target.IsEmpty()) {
        // Taken before write permission is added below, and used only when the target existed.
        const auto before = fs::status(target.GetPlatformString(), ec).permissions();
        const bool existed = fs::exists(target.GetPlatformString(), ec);
        fs::create_directories(fs::path(target.GetPlatformString()).parent_path(), ec);
        // A read-only replica could not be overwritten: one with mode 0444 becomes 0644 for the
        // copy and goes back to 0444 afterwards.
        if (existed)
            fs::permissions(target.GetPlatformString(), fs::perms::owner_write, fs::perm_options::add, ec);
        // The error code form does not throw for file system errors, so the result needs both a
        // true return and a clear code. It is settled here because the restoring call below reuses
        // the code.
        copied = fs::copy_file(local.GetPlatformString(), target.GetPlatformString(), fs::copy_options::overwrite_existing,
                               ec) &&
                 !ec;
        if (existed)
            fs::permissions(target.GetPlatformString(), before, ec); // the target keeps the state it had
    }
    // An empty target path also ends up here. The message then names the target, where it named
    // the source before.
    if (!copied) {
        SetOperationFileName(NamePart(target));
        FailOperation(kErrFileCopyErr);
    }
}

// Uploads the replica's content, then either keeps the lock or releases it.
void UploadLinkToServer(const ZelString& url, const UIDRef&, bool16 keepCheckedOut, const ZelString& lockInfo)
{
    OperationStepScope scope(3, kTrue);
    StepMultiPartOperation(ZelString("Upload to Server"));
    ZelString replica, type;
    (void)GetReplicaPath(url, &replica);
    // The content type follows from the file name of the replica.
    GetMIMETypeOfName(NamePart(replica), &type);
    const ZelString* extra = lockInfo.IsEmpty() ? nullptr : &lockInfo;
    scope.Run(1, ZelString("Skipping Placement Upload"), [&] { UploadReplicaContent(url, type, nullptr, kFalse, extra); });
    // A failed upload does not release the lock here. AddLinkToWorkgroup does so itself when it
    // ends in an error.
    if (keepCheckedOut || OperationHasError())
        SkipMultiPartOperation(ZelString("Ewsku_SkipReleaseLock"), 1);
    else
        UnlockAsset(url, extra);
}

// Whether the frame must get the replica's content: it shows no link to the
// replica, or the entity tag it recorded is not the replica's.
bool NeedsContentReplaced(const ZelString& url, const UIDRef& link)
{
    ZelString replica;
    // Without a replica path there is nothing to place, so the answer is no.
    if (GetReplicaPath(url, &replica) != 0 || replica.IsEmpty())
        return false;
    const UID l = FindReplicaLink(link, url);
    if (l == kInvalidUID)
        return true;
    InterfacePtr<IWorkgroupLinkData> values(QueryLinkData(UIDRef(link.GetDataBase(), l)));
    ZelString version;
    GetReplicaState(url, nullptr, &version, nullptr, nullptr, nullptr, nullptr);
    // With a recorded tag "a1" and a replica at "a2" the content is replaced; at "a1" it stays.
    // Missing link data counts as out of date.
    return !values || !(values->GetETag() == version);
}

void ExportStory(const UIDRef& link, bool* hadStory)
{
    // This host holds no stories of the companion application: there is
    // nothing to export.
    *hadStory = HasLinkedContent(link) && FirstLinkFlag(link);
    // Both branches use one step, which callers rely on: CheckInPlacement opens two, one for this
    // and one for the check-in.
    if (!*hadStory)
        SkipMultiPartOperation(ZelString("No Story To Export"), 1);
    else
        StepMultiPartOperation(ZelString("Exporting Scrivle Story"));
}

} // namespace

// Places a file in the frame: the given local file if there is one, else the replica of the URL.
// The frame's lock flag is cleared for the placing and set from the story state after success.
void PlacePlacement(const ZelString& url, const UIDRef& link, const ZelString* localFile)
{
    OperationStepScope scope(1, kTrue);
    StepMultiPartOperation(ZelString("Place Placement"));
    const bool16 storyState = StoryServiceFlag();
    ZelString path;
    if (localFile && !localFile->IsEmpty())
        path = *localFile;
    else
        (void)GetReplicaPath(url, &path);
    std::error_code ec;
    if (path.IsEmpty() || !fs::exists(path.GetPlatformString(), ec))
        return FailOperation(kErrPlacePlacementErr);
    // The resolved path is used from here on, so the permission changes and the placing act on the
    // same file even if the path went through a symbolic link.
    const std::string file = fs::weakly_canonical(path.GetPlatformString(), ec).string();
    const auto before = fs::status(file, ec).permissions();
    fs::permissions(file, fs::perms::owner_write, fs::perm_options::add, ec);
    (void)SetFrameLockFlag(link, kFalse);
    InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kPlaceFileCmdBoss));
    InterfacePtr<IPlaceFileCmdData> data(cmd, IPlaceFileCmdData::kDefaultIID);
    // Starts as a failure, so a command or data interface that could not be had takes the error
    // path below.
    int32_t placed = IErrorUtils::kFailure;
    if (cmd && data) {
        data->Set(link, SysFile(file));
        placed = CmdUtils::ProcessCommand(cmd);
    }
    // Put back before the result is looked at, so success and failure both leave the file's
    // permissions as they were.
    fs::permissions(file, before, ec); // its read-only state as it was
    if (placed != 0) {
        ErrorUtils::ZelSetGlobalErrorCode(0);
        return FailOperation(kErrPlacePlacementErr);
    }
    (void)SetFrameLockFlag(link, storyState);
}

// Runs its checks in order, and the first error keeps the later ones from running. The two steps
// are the check that the document is managed and the check that the asset exists; the comparisons
// after them use none.
bool16 ValidateLinkURL(const ZelString& url, const UIDRef& link, bool16 skipExists)
{
    OperationStepScope scope(2, kTrue);
    const UIDRef document = DocumentOf(link);
    SetOperationItemName(DocumentName(document));
    SetOperationURL(url);
    SetOperationResourceURL(url);
    ZelString documentURL;
    scope.Run(1, ZelString("Ewsku_SkipDocManagementVerify"), [&] { VerifyDocumentIsManaged(document, &documentURL); });
    if (skipExists || OperationHasError()) {
        SkipMultiPartOperation(ZelString("Ewsku_SkipCheckASsetExists"), 1);
    } else {
        bool16 exists = kFalse, collection = kFalse;
        CheckAssetExists(url, &exists, &collection);
        // A collection exists on the server but cannot be linked, so it gets the same error as a
        // missing asset.
        if (!OperationHasError() && (!exists || collection))
            FailOperation(kErrURLDoesNotExist);
    }
    // A document must not link to itself. Case is ignored in the comparison.
    if (!OperationHasError() && SameNoCase(url.GetPlatformString(), documentURL.GetPlatformString()))
        FailOperation(kErrLinkMatchesDoc);
    // Works on a copy: only the success of the conversion counts, and the caller's URL is not
    // changed.
    ZelString canonical = url;
    if (!OperationHasError() && CanonicalizeAgainst(&canonical, documentURL) != 0)
        FailOperation(kErrLinkURLMatchErr);
    if (!OperationHasError() && link.GetDataBase()) {
        ZelString scheme, host, folder, file;
        if (!workflow::SplitURLText(url, scheme, host, folder, file)) {
            FailOperation(kErrInvalidURL);
        } else {
            const std::string extension = Extension(file.GetPlatformString());
            ZelString placed;
            // A layout document is refused outright, before any comparison with the placed file.
            if (SameNoCase(extension, kLayoutDocumentExtension)) {
                // A URL without an extension, or an item without a linked file, has nothing to
                // compare. A URL ending in "ad.tif" over a placed "ad.jpg" leads to the question
                // below; over "old.TIF" it does not.
                FailOperation(kErrNoMarrowbyExtensions);
            } else if (!extension.empty() && GetItemLinkFilePath(link, &placed) &&
                       !SameNoCase(Extension(placed.GetPlatformString()), extension)) {
                SetOperationFileName(NamePart(placed));
                // Only the answer 1 accepts the different file type. Any other answer cancels the
                // operation.
                if (ShowOperationError(kErrFileExtensionErr) != 1)
                    CancelOperation();
            }
        }
    }
    return OperationHasError() ? kFalse : kTrue;
}

// Runs the checks as an operation of their own.
bool16 ValidateURL(const ZelString& url, const UIDRef& link, bool16 showErrors, bool16 skipExists)
{
    BeginMultiPartOperation(ZelString("Ewsku_ValidateURL"), 2);
    OperationStepScope scope(2, kTrue, kTrue);
    const bool16 valid = ValidateLinkURL(url, link, skipExists);
    // The result was taken before the error is cleared, so a silent check still returns false for
    // a bad URL.
    if (!showErrors)
        ClearOperationError();
    return valid;
}

// Turns a local asset into a server asset with a workgroup link. The nine steps are existence 1,
// copy 1, lock 1, upload 3, frame lock 1, placement 1 and data link 1.
void AddLinkToWorkgroup(const ZelString& url, const UIDRef& link, bool16 keepCheckedOut, const ZelString& lockInfo)
{
    bool succeeded = false;
    {
        BeginMultiPartOperation(ZelString("Add Link To Workflow"), 9);
        OperationStepScope scope(9, kTrue, kTrue);
        SetOperationURL(url);
        scope.Run(1, ZelString("Skipping existence check"), [&] {
            // A URL not yet on the server passes without a question. A collection is an error, and
            // an existing asset needs the user's consent.
            bool16 exists = kFalse, collection = kFalse;
            CheckAssetExists(url, &exists, &collection);
            if (OperationHasError() || !exists)
                return;
            if (collection)
                FailOperation(kErrNoFileNameErr);
            else if (!AskResourceExists(url))
                CancelOperation();
        });
        scope.Run(1, ZelString("Ewsku_SkipMakePlacement"), [&] { CopyAssetToManagedSpace(url, link); });
        // The lock is requested before the upload, and only when the asset is to stay checked out.
        if (keepCheckedOut && !OperationHasError())
            LockAsset(url, nullptr);
        else
            SkipMultiPartOperation(ZelString("Skipping lock request"), 1);
        scope.Advance(1, kFalse);
        scope.Run(3, ZelString("Skipping Placement Upload"), [&] { UploadLinkToServer(url, link, keepCheckedOut, lockInfo); });
        if (!OperationHasError() && FirstLinkFlag(link) && HasLinkedContent(link) && !keepCheckedOut)
            (void)SetFrameLockFlag(link, kFalse);
        else
            SkipMultiPartOperation(ZelString("Skip asset unlock"), 1);
        scope.Advance(1, kFalse);
        // The link is made only once the content is on the server. The sync comes after it because
        // Set DataLink writes an empty etag.
        scope.Run(1, ZelString("Ewsku_SkipMakePlacement"), [&] { MakePlacement(url, link); });
        scope.Run(1, ZelString("Skipping Data Link"), [&] { SyncDataLink(url, link, false); });
        if (!OperationHasError() && keepCheckedOut && !lockInfo.IsEmpty())
            RememberLinkLockToken(link, lockInfo);
        succeeded = !OperationHasError();
        // An operation that failed or was cancelled must not leave the asset locked.
        if (!succeeded)
            UnlockAsset(url, lockInfo.IsEmpty() ? nullptr : &lockInfo);
    }
    // Announced after the scope has closed, and only for a link that was really added.
    if (succeeded)
        NotifyWorkgroupChange(kLinkAddedChange, nullptr);
}

// Brings the replica up to date, then the frame, then verifies. Of the five steps the download
// takes one, placing and syncing two, and verifying two; each branch below accounts for its share.
void DownloadPlacement(const ZelString& url, const UIDRef& link, bool16 a, bool16 b)
{
    OperationStepScope scope(5, kTrue);
    SetOperationURL(url);
    const ZelString token = GetLinkLockToken(link);
    bool16 downloaded = kFalse;
    scope.Run(1, ZelString("Skipping Placement Download"),
              [&] { DownloadReplicaFromServer(url, &downloaded, a, b, a, token.IsEmpty() ? nullptr : &token); });
    if (OperationHasError()) {
        // The frame is left alone when the download failed.
        SkipMultiPartOperation(ZelString("Skipping Place Placement"), 2);
    } else if (NeedsContentReplaced(url, link)) {
        PlacePlacement(url, link, nullptr);
        // The sync follows the placing, since the data link describes the content now in the
        // frame.
        scope.Run(1, ZelString("Skipping Data Link"), [&] { SyncDataLink(url, link, false); });
    } else if (downloaded) {
        // The file was fetched but the frame already records its version, so the link is only
        // pointed at the replica again.
        SkipMultiPartOperation(ZelString("Skipping Place Placement"), 1);
        SyncDataLink(url, link, true);
    } else {
        SkipMultiPartOperation(ZelString("No download was necessary"), 2);
    }
    if (OperationHasError())
        SkipMultiPartOperation(ZelString("Ewsku_SkipVerify"), 2);
    else
        VerifyDataLink(url);
}

// Makes the link, then fetches and places its content: 1 + 5 = 6 steps.
void DownloadAndPlaceAsset(const ZelString& url, const UIDRef& link, bool16 askAllowed)
{
    OperationStepScope scope(6, kTrue);
    // Callers may come here with an error standing. PlaceLinkOperation does not look at the result
    // of its validation and relies on this test.
    if (OperationHasError()) {
        SkipMultiPartOperation(ZelString("Ewsku_SkipDownPlaceAsset"), 6);
        return;
    }
    // The user is asked before anything changes. Declining still makes the link, without
    // downloading its content.
    const bool16 download = AskDownloadThisLink(askAllowed);
    scope.Run(1, ZelString("Ewsku_SkipMakePlacement"), [&] { MakePlacement(url, link); });
    if (download)
        scope.Run(5, ZelString("Ewsku_SkipDownPlaceAsset"), [&] { DownloadPlacement(url, link, kFalse, kFalse); });
    else
        SkipMultiPartOperation(ZelString("Ewsku_SkipDownPlaceAsset"), 5);
    if (!OperationHasError())
        NotifyWorkgroupChange(kAssetPlacedChange, nullptr);
}

void PlaceLinkOperation(const ZelString& url, const UIDRef& link)
{
    // Declared before the step scope, so it is destroyed after it and the sequence ends last. It
    // ends without an abort even when a step failed.
    CommandSequence sequence(ZelString("Ewsku_PlaceLink"));
    BeginMultiPartOperation(ZelString("Ewsku_PlaceLink"), 8);
    // Two steps for the validation and six for the placing.
    OperationStepScope scope(8, kTrue, kTrue);
    (void)ValidateLinkURL(url, link, kFalse);
    scope.Advance(2, kFalse);
    DownloadAndPlaceAsset(url, link, kTrue);
}

// Like PlaceLinkOperation, but it does not allow the download question and aborts the sequence on
// failure.
void DragPlaceLinkOperation(const ZelString& url, const UIDRef& link)
{
    CommandSequence sequence(ZelString("Ewsku_DragPlaceLink"));
    bool failed = false;
    {
        BeginMultiPartOperation(ZelString("Ewsku_DragPlaceLink"), 8);
        OperationStepScope scope(8, kTrue, kTrue);
        SetOperationItemName(DocumentName(DocumentOf(link)));
        SetOperationURL(url);
        (void)ValidateLinkURL(url, link, kFalse);
        scope.Advance(2, kFalse);
        scope.Run(6, ZelString("Skipping Place Link"), [&] { DownloadAndPlaceAsset(url, link, kFalse); });
        // Read while the scope is still open and used after it has closed.
        failed = OperationHasError();
    }
    sequence.End(failed); // a failed drag puts back everything it changed
}

// Downloads and places the document's workgroup links one after the other, with five steps for a
// link, so four links make 20.
void DownloadAllLinks(const UIDRef& document, bool16 flag)
{
    UIDList links;
    CollectWorkgroupLinks(document.GetDataBase(), &links, nullptr);
    CommandSequence sequence(ZelString("Downloading all links"));
    BeginMultiPartOperation(ZelString("Downloading all links"), 5 * links.Length());
    OperationStepScope scope(5 * links.Length(), kTrue, kTrue);
    InterfacePtr<ISession> session(gPlugInHost, ISession::kDefaultIID);
    InterfacePtr<IWorkflowURLMap> map(
        static_cast<IWorkflowURLMap*>(session ? session->QueryWorkspace(IWorkflowURLMap::kDefaultIID) : nullptr));
    bool cleared = false;
    for (int32_t i = 0; i < links.Length(); ++i) {
        InterfacePtr<IWorkgroupLinkData> values(QueryLinkData(links.GetRef(i)));
        const ZelString url = values ? values->GetLinkURL() : ZelString();
        // Released before the download, which may change this same link.
        values = InterfacePtr<IWorkgroupLinkData>();
        bool16 checkedOut = kFalse;
        GetReplicaState(url, nullptr, nullptr, nullptr, nullptr, &checkedOut, nullptr);
        // Without a map, or without an entry that changes it, the state stays 0 and does not hold
        // back the download.
        uint32_t state = 0;
        if (map)
            map->Lookup(url, &state);
        const UIDRef holder = FollowLinkToItem(links.GetRef(i));
        const UIDRef frame = GetLinkedFrame(holder);
        // A link whose replica is checked out is passed over, so the download does not replace a
        // file being worked on. The frame around the linked item is preferred, and the item itself
        // stands in when there is none.
        if (!checkedOut && state != 3)
            DownloadPlacement(url, frame.GetDataBase() ? frame : holder, flag, kFalse);
        const int32_t code = GetOperationErrorCode();
        // One such error is cleared so that the remaining links still get their turn. A second one
        // stays as the operation's error, and a document with a single link keeps its own message.
        if (!cleared && links.Length() > 1 && (code == kErrCannotReplaceTextErr || code == kErrAlreadyCO)) {
            ClearOperationError();
            cleared = true;
        }
    }
    // The cleared error is reported here in general form, unless a later one still stands.
    if (cleared && !OperationHasError())
        FailOperation(kErrMultipleOperationErr);
}

void VerifyAllLinks(const UIDRef& document)
{
    UIDList links;
    CollectWorkgroupLinks(document.GetDataBase(), &links, nullptr);
    CommandSequence sequence(ZelString("Verify All Links"));
    BeginMultiPartOperation(ZelString("Verifying Workflow Datalink"), 2 * links.Length());
    OperationStepScope scope(2 * links.Length(), kTrue, kTrue);
    std::set<std::string> verified;
    for (int32_t i = 0; i < links.Length(); ++i) {
        InterfacePtr<IWorkgroupLinkData> values(QueryLinkData(links.GetRef(i)));
        const ZelString url = values ? values->GetLinkURL() : ZelString();
        // Several links may share a URL, which is verified once: three links to two URLs make two
        // verifications.
        if (verified.insert(url.GetPlatformString()).second)
            VerifyDataLink(url);
    }
    // Whatever went wrong with a single link is reported as an error of the whole run.
    if (OperationHasError())
        FailOperation(kErrMultipleOperationErr);
}

// Checks the replica out, replaces the frame's content if it is out of date, and syncs the data
// link, at one step each.
void CheckOutPlacement(const ZelString& url, const UIDRef& link)
{
    bool succeeded = false;
    {
        OperationStepScope scope(3, kTrue);
        ZelString token;
        scope.Run(1, ZelString("Skipping Placement Checkout"),
                  [&] { CheckOutReplicaStep(url, nullptr, kTrue, kTrue, kFalse, &token); });
        if (OperationHasError())
            SkipMultiPartOperation(ZelString("Skipping Place Placement"), 1);
        else if (NeedsContentReplaced(url, link))
            PlacePlacement(url, link, nullptr);
        else
            SkipMultiPartOperation(ZelString("Skipping Place Placement"), 1);
        scope.Run(1, ZelString("Skipping Data Link"), [&] { SyncDataLink(url, link, false); });
        // The token from the check-out is stored on the link, where check-in, upload and download
        // later look for it. It is stored last, after the sync has succeeded.
        if (!OperationHasError())
            RememberLinkLockToken(link, token);
        succeeded = !OperationHasError();
    }
    if (succeeded)
        NotifyWorkgroupChange(kCheckedOutChange, nullptr);
}

// Checks the replica in under the link's lock token and then forgets the token.
void CheckInPlacement(const ZelString& url, const UIDRef& link)
{
    bool succeeded = false;
    {
        OperationStepScope scope(2, kTrue);
        bool story = false;
        ExportStory(link, &story);
        // Has to be read before the check-in, which needs it, and before it is cleared below.
        const ZelString token = GetLinkLockToken(link);
        ZelString replica, type;
        (void)GetReplicaPath(url, &replica);
        GetMIMETypeOfName(NamePart(replica), &type);
        scope.Run(1, ZelString("Skipping Placement Checkin"),
                  [&] { CheckInReplicaStep(url, type, nullptr, kFalse, token.IsEmpty() ? nullptr : &token); });
        // After a failed check-in the token stays, so the link still knows its lock.
        if (!OperationHasError())
            RememberLinkLockToken(link, ZelString());
        succeeded = !OperationHasError();
    }
    if (succeeded)
        NotifyWorkgroupChange(kCheckedInChange, nullptr);
}

// Sends the replica to the server without checking it in: the lock and its token are kept.
void UploadStoryLink(const ZelString& url, const UIDRef& link)
{
    BeginMultiPartOperation(ZelString("Upload\t Link"), 2);
    OperationStepScope scope(2, kTrue, kTrue);
    bool story = false;
    ExportStory(link, &story);
    ZelString replica, type;
    (void)GetReplicaPath(url, &replica);
    GetMIMETypeOfName(NamePart(replica), &type);
    const ZelString token = GetLinkLockToken(link);
    scope.Run(1, ZelString("Skipping Placement Upload"),
              [&] { UploadReplicaContent(url, type, nullptr, kFalse, token.IsEmpty() ? nullptr : &token); });
    if (!OperationHasError()) {
        // After the upload the data link is brought up to date with the observer off. The result
        // of the update is not used.
        QuietObserver quiet(link.GetDataBase());
        (void)UpdateWorkgroupDataLink(url, link, 0, token.IsEmpty() ? nullptr : &token);
    }
}

// Gives up the check-out and fetches the server's content again: one step for the reservation and
// five for DownloadPlacement.
void ReleasePlacement(const ZelString& url, const UIDRef& link)
{
    bool succeeded = false;
    {
        OperationStepScope scope(6, kTrue);
        scope.Run(1, ZelString("Ewsku_SkipReleaseLock"), [&] { CancelReservation(url, nullptr); });
        // Cleared before the download, because DownloadPlacement reads the token from the link and
        // would otherwise pass on that of the cancelled reservation.
        if (!OperationHasError())
            RememberLinkLockToken(link, ZelString());
        DownloadPlacement(url, link, kTrue, kTrue);
        succeeded = !OperationHasError();
    }
    // Announced with the same change as a check-in.
    if (succeeded)
        NotifyWorkgroupChange(kCheckedInChange, nullptr);
}

} // namespace lumerin
