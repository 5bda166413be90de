// The auxiliary files of a check in. A server whose rendition pattern is
// "**suppress**" (or unset) gets none. A rendition URL that equals the
// document's own, or one already prepared in the same check in (a pattern
// without %r), is never uploaded: it would overwrite the document or the
// file before it.
#include "Plug-ins/Workflow/Lumerin/AuxiliaryInfo.h"

#include "Plug-ins/Workflow/Lumerin/DocumentSteps.h"
#include "Plug-ins/Workflow/Lumerin/ErrorMessages.h"
#include "Plug-ins/Workflow/Lumerin/LumerinIDs.h"
#include "Plug-ins/Workflow/Lumerin/MimeTypes.h"
#include "Plug-ins/Workflow/Lumerin/MultiPartOperation.h"
#include "Plug-ins/Workflow/Lumerin/OperationSteps.h"
#include "Plug-ins/Workflow/Lumerin/OperationUtils.h"
#include "Plug-ins/Workflow/Lumerin/SessionAccess.h"
#include "Platform/Public/DataInterfaces.h"
#include "Platform/Public/ICmdUtils.h"
#include "Platform/Public/IStoryService.h"
#include "Platform/Public/InterfacePtr.h"

#include <strings.h>

#include <memory>

namespace lumerin {

namespace {

constexpr int32_t kNoStoryService = -12999;
constexpr int32_t kDesignUpdateMode = 2;
const ZelString kSkipPreparation("Skipping Auxiliary Information Preparation");

bool16& DesignUpdateFlag()
{
    static bool16 inProgress = kFalse; // the plug-in's: true only inside the story service's calls
    return inProgress;
}

class DesignUpdateScope {
public:
    DesignUpdateScope() { DesignUpdateFlag() = kTrue; }
    ~DesignUpdateScope() { DesignUpdateFlag() = kFalse; }
};

// The rendition URL of the document for name; false when the server keeps
// none.
bool Rendition(AuxiliaryFiles* files, const ZelString& url, const char* name, std::string* rendition)
{
    InterfacePtr<IKestrumSession> session(GetKestrumSession());
    return session && workflow::BuildRenditionURL(session, files->patterns, url, ZelString(name), *rendition);
}

// Keeps the file for upload unless its URL is the document's or already
// taken; a file not kept is deleted.
void Keep(AuxiliaryFiles* files, const ZelString& documentURL, const std::string& rendition, const ZelString& path)
{
    if (::strcasecmp(rendition.c_str(), documentURL.GrabCString()) == 0 || files->files.count(rendition)) {
        DeleteLocalFile(SysFile(path.GetPlatformString()));
        return;
    }
    files->files[rendition] = path.GetPlatformString();
}

} // namespace

bool16 IsDesignUpdateInProgress() { return DesignUpdateFlag(); }

void PrepareAuxiliaryInformation(const UIDRef& document, const ZelString& url, AuxiliaryFiles* files)
{
    OperationStepScope scope(4, kTrue);
    std::string pubinfoURL;
    if (OperationHasError() || !Rendition(files, url, "pubinfo", &pubinfoURL)) {
        SkipMultiPartOperation(kSkipPreparation, 4);
        return;
    }
    StepMultiPartOperation(ZelString("Preparing Auxiliary XML Placement Information"));
    ZelString path;
    if (!CreatePubInfoFile(document, &path))
        SetOperationError(kErrMemErr, kFalse);
    else
        Keep(files, url, pubinfoURL, path);
    if (OperationHasError()) {
        SkipMultiPartOperation(kSkipPreparation, 3);
        return;
    }
    const int32_t n = CountSpreads(document);
    ErrorParameters failed;
    int32_t failure = 0;
    {
        BeginMultiPartOperation(ZelString("Preparing Auxiliary Spread Previews"), n > 0 ? n : 0);
        OperationStepScope previews(n > 0 ? n : 0, kTrue, kTrue);
        for (int32_t i = 0; i < n && !OperationHasError(); ++i) {
            std::string previewURL;
            const bool named = Rendition(files, url, ("master_preview_" + std::to_string(i + 1)).c_str(), &previewURL);
            ZelString preview;
            if (!WriteSpreadPreview(document, i, &preview))
                SetOperationError(kErrMemErr, kFalse);
            else if (named)
                Keep(files, url, previewURL, preview);
            else
                DeleteLocalFile(SysFile(preview.GetPlatformString()));
            StepMultiPartOperation(ZelString());
        }
        failure = TakeOperationFailure(&failed); // it belongs to the check in: shown once, there
    }
    if (failure != 0)
        RecordOperationFailure(failure, failed);
    if (OperationHasError()) {
        SkipMultiPartOperation(kSkipPreparation, 3);
        return;
    }
    StepMultiPartOperation(ZelString("Preparing Auxiliary Scrivle Design Update"));
    std::string dudURL;
    const bool named = Rendition(files, url, "DUD", &dudURL);
    ZelString dud;
    const int32_t result = ExportDesignUpdate(document, &dud);
    if (result == kNoStoryService)
        return;
    if (result == 0) {
        if (named)
            Keep(files, url, dudURL, dud);
        else
            DeleteLocalFile(SysFile(dud.GetPlatformString()));
    } else if (result == kErrDocReadOnlyAndModified) {
        SetOperationError(kErrDocReadOnlyAndModified, kFalse);
    } else {
        UnexpectedKestrumStatus(result);
        SetOperationError(kErrUnexpected, kFalse);
    }
}

void UploadAuxiliaryInformation(AuxiliaryFiles* files)
{
    const bool failed = OperationHasError();
    ErrorParameters parameters;
    int32_t failure = 0;
    {
        const int32_t n = int32_t(files->files.size());
        BeginMultiPartOperation(ZelString(failed ? "Deleting Auxiliary Information" : "Uploading Auxiliary Information"), n);
        OperationStepScope scope(n, kTrue, kTrue);
        const ZelString title(failed ? "Deleting Auxiliary Information" : "Uploading Auxiliary Information");
        for (const auto& [rendition, localPath] : files->files) {
            if (!failed && !OperationHasError()) {
                std::unique_ptr<ZelString> type(GetMIMETypeOfFile(SysFile(localPath)));
                UploadFileToURL(ZelString(rendition), ZelString(localPath), *type);
            }
            DeleteLocalFile(SysFile(localPath));
            StepMultiPartOperation(title);
        }
        // An upload failure belongs to the check in too.
        failure = TakeOperationFailure(&parameters);
    }
    if (failure != 0)
        RecordOperationFailure(failure, parameters);
    StepMultiPartOperation(ZelString());
    files->files.clear();
}

bool16 CreatePubInfoFile(const UIDRef& document, ZelString* path)
{
    InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kCreatePubInfoCmdBoss));
    InterfacePtr<ISysFileData> result(cmd, ISysFileData::kDefaultIID);
    if (!cmd || !result)
        return kFalse;
    cmd->SetItemList(UIDList(document.GetDataBase(), {document.GetUID()}));
    cmd->SetName(ZelString("Create PubInfo"));
    if (CmdUtils::ProcessCommand(cmd) != 0 || result->GetSysFile().GetPath().empty()) {
        ErrorUtils::ZelSetGlobalErrorCode(0);
        return kFalse;
    }
    if (path)
        *path = ZelString(result->GetSysFile().GetPath());
    return kTrue;
}

int32_t CountSpreads(const UIDRef& document)
{
    if (!document.GetDataBase())
        return -1;
    return int32_t(Spreads(document).size());
}

bool16 WriteSpreadPreview(const UIDRef& document, int32_t spreadIndex, ZelString* path)
{
    const UID spread = NthSpread(document, spreadIndex);
    InterfacePtr<IWorkflowUtils> utils(GetWorkflowUtils());
    ZelString file;
    if (spread == kInvalidUID || !utils || !MakeTemporaryFile(&file, nullptr, ZelString(".jpg"), document))
        return kFalse;
    if (utils->WritePreviewToFile(UIDRef(document.GetDataBase(), spread), SysFile(file.GetPlatformString())) != 1) {
        DeleteLocalFile(SysFile(file.GetPlatformString()));
        return kFalse;
    }
    if (path)
        *path = file;
    return kTrue;
}

int32_t ExportDesignUpdate(const UIDRef& document, ZelString* path)
{
    OperationStepScope scope(2, kTrue);
    int32_t result = kNoStoryService;
    InterfacePtr<IStoryService> story(GetStoryService());
    if (!story) {
        SkipMultiPartOperation(ZelString(), 2);
        return result;
    }
    ZelString file;
    if (!MakeTemporaryFile(&file, nullptr, ZelString(".skwd"), document))
        return kErrMemErr;
    int32_t status = 0;
    {
        DesignUpdateScope updating;
        status = story->ExportDesignUpdate(document, SysFile(file.GetPlatformString()), kDesignUpdateMode);
    }
    if (path)
        *path = file;
    if (status != 0) {
        DeleteLocalFile(SysFile(file.GetPlatformString()));
        SkipMultiPartOperation(ZelString("Skip saving document"), 2);
        return status;
    }
    return AssureDocumentSaved(document, nullptr);
}

void UpdateDesign(const UIDRef& document)
{
    BeginMultiPartOperation(ZelString("Update Design"), 2);
    OperationStepScope scope(2, kTrue, kTrue);
    InterfacePtr<IStoryService> story(GetStoryService());
    InterfacePtr<IWorkflowDocumentState> state(document, IWorkflowDocumentState::kDefaultIID);
    if (!state || state->GetSecondRecord() == kInvalidUID)
        return;
    ZelString url;
    GetDocumentURL(document, &url);
    AuxiliaryFiles renditions;
    std::string dudURL;
    if (!Rendition(&renditions, url, "DUD", &dudURL))
        SetOperationError(kErrUpdateDesignRendURLErr, kFalse);
    scope.Run(1, ZelString("Ewsku_SkipWFState"), [&] { (void)CheckWorkflowState(url, nullptr, nullptr, nullptr); });
    if (OperationHasError()) {
        SkipMultiPartOperation(ZelString("Skipping Update Design"), 1);
        return;
    }
    ZelString replicaVersion;
    GetReplicaState(url, nullptr, &replicaVersion, nullptr, nullptr, nullptr, nullptr);
    std::unique_ptr<ZelString> stored(state->GetText());
    if (stored && ::strcasecmp(stored->GrabCString(), replicaVersion.GrabCString()) == 0) {
        SetOperationError(kErrCurrentUpdateDesignErr, kFalse);
        SkipMultiPartOperation(ZelString("Skipping Update Design"), 1);
        return;
    }
    ZelString tmp;
    if (!MakeTemporaryFile(&tmp, nullptr, ZelString(".skwd"), document)) {
        SetOperationError(kErrMemErr, kFalse);
        return;
    }
    scope.Run(1, ZelString("Skipping Download"), [&] { DownloadFileFromURL(ZelString(dudURL), tmp); });
    if (!OperationHasError() && story) {
        int32_t result = 0;
        {
            DesignUpdateScope updating;
            result = story->ImportDesignUpdate(document, SysFile(tmp.GetPlatformString()), kDesignUpdateMode);
        }
        if (result == IStoryService::kMissingStory)
            SetOperationError(kErrUpdateDesignMissingStoryErr, kFalse);
        else if (result == IStoryService::kBadStory)
            SetOperationError(kErrUpdateDesignBadStoryErr, kFalse);
        else if (result != 0)
            SetOperationError(kErrUpdateDesignFail, kFalse);
    }
    DeleteLocalFile(SysFile(tmp.GetPlatformString()));
}

} // namespace lumerin
