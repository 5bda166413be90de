/*
 * Answers questions about workgroup servers, local files and documents for the dialogs and
 * commands around it. The validators show an error alert themselves and return kFalse, so a caller
 * just stops. The lookups stay silent and signal a miss by -1, null, kFalse or an empty string.
 * Most of them go from a URL or path through the Kestrum session to a mounted folder, turn that
 * into a host path and search the server list for it. Nothing is kept between calls: session and
 * list are fetched anew each time.
 */
#include "Plug-ins/Workflow/Lumerin/ServerChecks.h"

#include "Plug-ins/Workflow/Lumerin/ErrorMessages.h"
#include "Plug-ins/Workflow/Lumerin/MultiPartOperation.h"
#include "Plug-ins/Workflow/Lumerin/OperationUtils.h"
#include "Plug-ins/Workflow/Lumerin/SessionAccess.h"
#include "PluginFrame/PlugIn.h"
#include "Platform/Public/IDocument.h"
#include "Platform/Public/InterfacePtr.h"

#include <filesystem>
#include <memory>

namespace lumerin {

namespace {

constexpr size_t kMaxNameLength = 255;

// A null list or a missing server gives an empty nickname.
ZelString NicknameAt(IWorkgroupServerList* list, int32_t index)
{
    InterfacePtr<IWorkgroupServerData> server(list ? list->GetServer(index) : nullptr);
    return server ? server->GetNickname() : ZelString();
}

} // namespace

// The list is searched first, so a URL already listed is refused, with its server's nickname in
// the alert, before the server is contacted.
bool16 ValidateServerURL(const ZelString& url)
{
    InterfacePtr<IWorkgroupServerList> list(GetServerList());
    const int32_t i = list ? list->IndexOfURL(url) : -1;
    if (i != -1) {
        const ZelString nickname = NicknameAt(list, i);
        ShowErrorAlert(Message("0x9e_0068", &nickname));
        return kFalse;
    }
    bool16 exists = kFalse, collection = kFalse;
    // Stays -1 without a session, which then ends in the same alert as a failed request.
    int32_t status = -1;
    {
        // The braces end the step scope before any of the alerts below is shown.
        BeginMultiPartOperation(ZelString("0x9e_0082"), 1);
        OperationStepScope scope(1, kTrue, kTrue);
        InterfacePtr<IKestrumSession> session(GetKestrumSession());
        status = session ? session->Exists(url, &exists, &collection) : -1;
        StepMultiPartOperation(ZelString("0x9e_007b"));
    }
    if (status != 0 || !exists) {
        ShowErrorAlert(Message("0x9e_0066"));
        return kFalse;
    }
    if (!collection) {
        ShowErrorAlert(Message("0x9e_0067"));
        return kFalse;
    }
    return kTrue;
}

// A nickname may be taken only by the server that has this URL. With n = 2 and u = 2 the server
// keeps its own name; with n = 2 and u = -1 a new server is refused.
bool16 ValidateServerNickname(const ZelString& nickname, const ZelString& url)
{
    InterfacePtr<IWorkgroupServerList> list(GetServerList());
    const int32_t n = list ? list->IndexOfNickname(nickname) : -1;
    const int32_t u = list ? list->IndexOfURL(url) : -1;
    if (n != -1 && n != u) {
        ShowErrorAlert(Message("0x9e_0069"));
        return kFalse;
    }
    return kTrue;
}

bool16 ValidateFilesFolder(const ZelString& folder)
{
    InterfacePtr<IWorkgroupServerList> list(GetServerList());
    const int32_t i = list ? list->IndexOfLocation(folder) : -1;
    if (i != -1) {
        const ZelString nickname = NicknameAt(list, i);
        ShowErrorAlert(Message("0x9e_006a", &nickname));
        return kFalse;
    }
    return kTrue;
}

int32_t FindServerIndexForDocument(const UIDRef& document)
{
    ZelString url;
    GetDocumentURL(document, &url);
    InterfacePtr<IKestrumSession> session(GetKestrumSession());
    InterfacePtr<IWorkgroupServerList> list(GetServerList());
    if (!session || !list)
        return -1;
    bool16 mounted = kFalse;
    ZelString first, second, folder;
    (void)session->MountInfo(url, &mounted, first, second, folder);
    // The mount's folder decides, not the mounted flag; it must become a host path before the list
    // can be searched.
    return folder.IsEmpty() ? -1 : list->IndexOfLocation(ToHostPath(folder));
}

IWorkgroupServerData* GetServerForDocument(const UIDRef& document)
{
    const int32_t i = FindServerIndexForDocument(document);
    InterfacePtr<IWorkgroupServerList> list(GetServerList());
    return i == -1 || !list ? nullptr : list->GetServer(i);
}

// Both outputs are optional and reset first. The URL is set before the mount check, so it can be
// filled although the result is kFalse.
bool16 FindServerForLocalFile(const ZelString& localPath, ZelString* url, int32_t* index)
{
    if (url)
        *url = ZelString();
    if (index)
        *index = -1;
    InterfacePtr<IKestrumSession> session(GetKestrumSession());
    ZelString found;
    if (!session || session->ResourcePath(ToKestrumPath(localPath), found) != 0)
        return kFalse;
    if (url)
        *url = found;
    bool16 mounted = kFalse;
    ZelString first, second, folder;
    (void)session->MountInfo(found, &mounted, first, second, folder);
    if (!mounted)
        return kFalse;
    InterfacePtr<IWorkgroupServerList> list(GetServerList());
    // The index can stay -1 with a kTrue result, when the mounted folder belongs to no listed
    // server.
    if (index && list)
        *index = list->IndexOfLocation(ToHostPath(folder));
    return kTrue;
}

// Knowing a URL for the path is not enough: the server is asked whether the resource exists.
bool16 IsLocalFileOnServer(const ZelString& localPath, ZelString* url)
{
    ZelString found;
    if (!FindServerForLocalFile(localPath, &found, nullptr))
        return kFalse;
    if (url)
        *url = found;
    InterfacePtr<IKestrumSession> session(GetKestrumSession());
    bool16 exists = kFalse, collection = kFalse;
    return session && session->Exists(found, &exists, &collection) == 0 && exists ? kTrue : kFalse;
}

bool16 ContainsIllegalCharacter(const ZelString& text)
{
    return text.GetPlatformString().find_first_of(GetIllegalURLCharacters().GetPlatformString()) != std::string::npos
               ? kTrue
               : kFalse;
}

// Both ends count: 1 and 255 characters pass, 0 and 256 do not.
bool16 IsValidNameLength(const ZelString& text)
{
    return text.CharCount() >= 1 && text.CharCount() <= kMaxNameLength ? kTrue : kFalse;
}

void GetServerURLByNickname(const ZelString& nickname, ZelString* url)
{
    if (!url)
        return;
    *url = ZelString();
    InterfacePtr<IWorkgroupServerList> list(GetServerList());
    const int32_t i = list ? list->IndexOfNickname(nickname) : -1;
    // An index other than -1 implies a list, so it is not tested again here.
    InterfacePtr<IWorkgroupServerData> server(i == -1 ? nullptr : list->GetServer(i));
    if (server && !server->GetURLs().empty())
        *url = server->GetURLs().front();
}

bool16 FindOpenDocumentForURL(const ZelString& url, ZelString* name)
{
    InterfacePtr<IKestrumSession> session(GetKestrumSession());
    ZelString replica;
    if (!session || session->ReplicaPath(url, replica) != 0)
        return kFalse;
    // The URL's replica path is the file an open document must have.
    const std::string want = ToHostPath(replica).GetPlatformString();
    InterfacePtr<ISession> host(gPlugInHost, ISession::kDefaultIID);
    InterfacePtr<IApplication> app(host ? host->QueryApplication() : nullptr);
    for (int32_t i = 0; app && i < app->CountDocuments(); ++i) {
        InterfacePtr<IDocument> doc(app->QueryNthDocument(i));
        IDataBase* db = doc ? doc->GetDocDataBase() : nullptr;
        const UIDRef ref(db, db ? db->GetRootUID() : kInvalidUID);
        InterfacePtr<IWorkflowDocumentData> data(ref, IWorkflowDocumentData::kDefaultIID);
        if (!data || !data->IsManaged())
            continue;
        InterfacePtr<IWorkflowURLData> record(GetDocumentRecordURLData(ref));
        SysFile file;
        std::error_code ec;
        // Compares the files themselves, not the spelling of their paths; with the error code, a
        // path that can't be examined counts as no match instead of throwing.
        if (record && record->GetLocalFile(&file) == 0 && std::filesystem::equivalent(file.GetPath(), want, ec)) {
            if (name)
                doc->GetName(name);
            return kTrue;
        }
    }
    return kFalse;
}

} // namespace lumerin
