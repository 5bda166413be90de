// The session implementation (kKestrumSessionImpl 0x8133 on the session
// workspace): Kestrum loaded once per host session from the shared Workflow
// folder, one Kestrum object, its login authenticator and progress adaptor,
// and IKestrumSession as a one-to-one wrapper over Kestrum's methods.
//
// Traps: Kestrum hands back pointers to its own storage, valid until its
// next call: every text is copied at once. The texts the authenticator gives
// Kestrum must stay valid after Authenticate returns: they point into the
// authenticator's own strings.
#include "Plug-ins/Workflow/Workflow/KestrumSession.h"

#include "Plug-ins/Workflow/Shared/WorkflowURLText.h"
#include "Plug-ins/Workflow/Workflow/KestrumTables.h"
#include "Plug-ins/Workflow/Workflow/WorkflowIDs.h"
#include "PluginFrame/ImplementationRecord.h"
#include "PluginFrame/PlugIn.h"
#include "Platform/Public/ICmdUtils.h"
#include "Platform/Public/IDocument.h"
#include "Platform/Public/IGRUser.h"
#include "Platform/Public/InterfacePtr.h"
#include "Platform/Vistrel/CAlert.h"
#include "Platform/Win32/Modules.h"

#include <cstring>
#include <memory>
#include <new>

namespace workflow {

namespace {

// Kestrum's callback signatures.
extern "C" {
// AuthenticateThunk returns 0 with the texts filled in, 1 when there is no log-on to give and 2
// after an exception.
typedef int32_t (*AuthenticateFn)(void* client, const char* site, const char* rest, const char* realm,
                                  int32_t attempts, const char** user, const char** password, const char** login);
typedef void (*NotifyFn)(void* client);
typedef int32_t (*UpdateFn)(void* client, const void* info);
}

using NewKestrumFn = Handle32 (*)(const char*, const char*, const char*, const void*);
using HandleFn = Handle32 (*)(Handle32);
using ReleaseFn = void (*)(Handle32);
using SetHandleFn = void (*)(Handle32, Handle32);
using NewClientAuthFn = Handle32 (*)(void*, AuthenticateFn, NotifyFn, NotifyFn, NotifyFn);
using NewClientProgressFn = Handle32 (*)(void*, UpdateFn, NotifyFn);
using NewNullFn = Handle32 (*)();

// Laid over the memory Kestrum passes to UpdateThunk, so the order and types of the fields must
// match Kestrum's structure exactly.
struct ProgressInfo { // KestrumProgressInfo
    int32_t bytesDone;
    int32_t bytesTotal;
    const char* text1;
    const char* text2;
    const char* method;
    const char* text4;
    const char* filePath;
};

constexpr const char* kKestrumLibraryFile = "libKestrum.so"; // "Kestrum.dll" on the original platform

// A holder from the broker's memory interface (Kestrum frees its objects
// there too); null when the broker gives no memory.
KestrumHandleHolder* NewHolder(Handle32 handle)
{
    void* block = WrenloMemAlloc(sizeof(KestrumHandleHolder));
    if (!block)
        return nullptr;
    // Built in place in the broker's block, so it has to go back through WrenloMemFree and not
    // through delete.
    return ::new (block) KestrumHandleHolder{handle};
}

// Frees the holder's memory only; the Kestrum object behind the handle must be released
// beforehand. The pointer becomes null, so a second call does nothing.
void FreeHolder(KestrumHandleHolder*& holder)
{
    if (holder)
        WrenloMemFree(holder);
    holder = nullptr;
}

bool16 Flag(int32_t v) { return v != 0 ? kTrue : kFalse; }

// A null text leaves out as it was. Callers that need to tell "no text" from an old value must
// clear out first.
void Copy(ZelString& out, const char* text)
{
    if (text)
        out = ZelString(text);
}

// The first bytes of a 16-byte digest up to a zero byte.
ZelString DigestText(const uint8_t (&digest)[16])
{
    // The limit of 16 matters for a digest without a zero byte, which is taken whole; a zero at
    // position 5 gives the first 5 bytes.
    size_t n = 0;
    while (n < 16 && digest[n] != 0)
        ++n;
    return ZelString(std::string(reinterpret_cast<const char*>(digest), n));
}

// For optional inputs: null stays null for Kestrum. The pointer belongs to *t, so it holds only
// while that string lives unchanged.
const char* TextIn(const ZelString* t) { return t ? t->GrabCString() : nullptr; }

// Buffers of 260 bytes: at most 259 characters, longer texts are cut.
void ToBuffer(const ZelString& text, char (&buffer)[260])
{
    // The memset supplies the closing zero, because strncpy adds none when it cuts at 259 bytes.
    std::memset(buffer, 0, sizeof buffer);
    std::strncpy(buffer, text.GrabCString(), sizeof buffer - 1);
}

// ---- the adaptors Kestrum calls ----------------------------------------------

extern "C" int32_t AuthenticateThunk(void* client, const char* site, const char* rest, const char* realm,
                                     int32_t attempts, const char** user, const char** password, const char** login)
{
    // Exceptions are turned into a result here because they must not unwind through Kestrum's
    // frames. client is the &m_authenticator that the constructor registered.
    try {
        auto* a = static_cast<LoginAuthenticator*>(client);
        return a->Authenticate(site, rest, realm, attempts, user, password, login) ? 0 : 1;
    } catch (...) {
        return 2;
    }
}

extern "C" void RegisteringThunk(void* client)
{
    try {
        static_cast<LoginAuthenticator*>(client)->Registering();
    } catch (...) {
    }
}

extern "C" void UnregisteringThunk(void*) {}
extern "C" void ReleaseAdaptorThunk(void*) {} // the adaptors are members of the session

extern "C" int32_t UpdateThunk(void* client, const void* info)
{
    try {
        // Here client is the session itself, not the authenticator, so the cast must match the
        // this pointer given to newClientProgress. An exception answers 0, the same as an Update
        // that returned kFalse.
        return static_cast<CKestrumSession*>(client)->ProgressUpdate(info) ? 1 : 0;
    } catch (...) {
        return 0;
    }
}

} // namespace

// ---- login authenticator ---------------------------------------------------------

void LoginAuthenticator::Registering()
{
    // Also used for a log-off and at session end. Pointers that an earlier Authenticate gave out
    // must not be used after this.
    m_userName.Clear();
    m_password.Clear();
}

// Runs the log-on command: site and realm go in through its ILogOnData, and the user name and
// password are read back from the same object. False means that the command could not be made or
// was cancelled, and the out pointers are then not set.
bool LoginAuthenticator::Authenticate(const char* site, const char*, const char* realm, int32_t failedAttempts,
                                      const char** userOut, const char** passwordOut, const char** loginOut)
{
    // With 0 failed attempts no alert appears; from 1 on it is shown before the log-on command
    // runs again.
    if (failedAttempts > 0)
        vistrel::CAlert::ErrorAlert(ZelString("UnauthorizedUser"));
    InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kLogOnCmdBoss));
    InterfacePtr<ILogOnData> data(cmd, ILogOnData::kDefaultIID);
    if (!cmd || !data)
        return false;
    cmd->SetName(ZelString("LogOnCommand"));
    data->SetSite(ZelString(site));
    data->SetRealm(ZelString(realm));
    const int32_t result = CmdUtils::ProcessCommand(cmd);
    // The command's result goes to the global error code, but whether to go on is decided by
    // IsCancelled alone.
    ErrorUtils::ZelSetGlobalErrorCode(result);
    if (data->IsCancelled())
        return false;
    // Both getters hand over strings that the caller must delete, which the unique_ptrs do on
    // return.
    std::unique_ptr<ZelString> user(data->GetUserName());
    std::unique_ptr<ZelString> password(data->GetPassword());
    // A null from the data counts as an empty text. The copies go into members because the local
    // strings end with this call, while Kestrum still reads the pointers.
    m_userName = user ? *user : ZelString();
    m_password = password ? *password : ZelString();
    *userOut = m_userName.GrabCString();
    *passwordOut = m_password.GrabCString();
    *loginOut = nullptr;
    return true;
}

// ---- construction and destruction ----------------------------------------------

CKestrumSession::CKestrumSession(IZelUnknown* boss) : CZelImplementation(boss)
{
    // Set-up stops at the first of these steps that fails and leaves m_kestrum null. The session
    // object still exists then, but Handle() gives 0 and IsConnected answers kFalse.
    if (LoadLibrary() != 0)
        return;
    InterfacePtr<IGRUser> user(gPlugInHost, IGRUser::kDefaultIID);
    WrenloBootstrap cookie = user ? user->GetInitCookie() : nullptr;
    // Zero from m_initialize means failure, the reverse of LoadLibrary above, where zero is
    // success.
    if (!cookie || m_initialize(cookie) == 0)
        return;
    m_initialized = true;

    // These values stand when the host gives no application object to ask.
    ZelString name("Marrowby"), version("1.0");
    {
        InterfacePtr<ISession> session(gPlugInHost, ISession::kDefaultIID);
        InterfacePtr<IApplication> app(session ? session->QueryApplication() : nullptr);
        if (app) {
            app->GetApplicationName(&name);
            app->GetVersionText(&version);
        }
    }
    ZelString language("KestrumLocaleString");
    {
        // Translate runs while the access object exists; the inner block ends that access before
        // Kestrum is created.
        PlugInResourceAccess access;
        language.Translate();
    }

    // If the method is missing or gives nothing, a holder with handle 0 is still made; only a lack
    // of memory leaves m_kestrum null.
    auto newKestrum = KestrumProc<NewKestrumFn>(kNewKestrum);
    m_kestrum = NewHolder(newKestrum ? newKestrum(name.GrabCString(), version.GrabCString(), language.GrabCString(), nullptr) : 0);
    if (!m_kestrum)
        return;
    // The session's own reference, given back through kDeleteKestrum in the destructor. The
    // enumerators take further ones on the same handle.
    if (auto addRef = KestrumProc<HandleFn>(kAddRef); addRef && m_kestrum->handle)
        addRef(m_kestrum->handle);

    auto addRefAuth = AuthenticatorProc<HandleFn>(kAuthAddRef);
    auto newClientAuth = AuthenticatorProc<NewClientAuthFn>(kNewClientAuth);
    // The client authenticator leads Kestrum back to m_authenticator. The null one made next is
    // its stand-by, which SetChallengeAuthentication(kFalse) puts in its place.
    m_clientAuth = NewHolder(newClientAuth ? newClientAuth(&m_authenticator, &AuthenticateThunk, &RegisteringThunk,
                                                           &UnregisteringThunk, &ReleaseAdaptorThunk)
                                           : 0);
    if (m_clientAuth && m_clientAuth->handle && addRefAuth)
        addRefAuth(m_clientAuth->handle);
    auto newNullAuth = AuthenticatorProc<NewNullFn>(kNewNullAuth);
    m_nullAuth = NewHolder(newNullAuth ? newNullAuth() : 0);
    if (m_nullAuth && m_nullAuth->handle && addRefAuth)
        addRefAuth(m_nullAuth->handle);

    auto addRefProgress = ProgressProc<HandleFn>(kProgressAddRef);
    auto newClientProgress = ProgressProc<NewClientProgressFn>(kNewClientProgress);
    // Kestrum keeps this as the client pointer, so the adaptor must be out of use before the
    // session ends; the destructor installs the null adaptor for that.
    m_clientProgress = NewHolder(newClientProgress ? newClientProgress(this, &UpdateThunk, &ReleaseAdaptorThunk) : 0);
    if (m_clientProgress && m_clientProgress->handle && addRefProgress)
        addRefProgress(m_clientProgress->handle);
    auto newNullProgress = ProgressProc<NewNullFn>(kNewNullProgress);
    m_nullProgress = NewHolder(newNullProgress ? newNullProgress() : 0);
    if (m_nullProgress && m_nullProgress->handle && addRefProgress)
        addRefProgress(m_nullProgress->handle);

    // Done last, because both calls read the holders filled in above.
    SetProgressUpdater(m_clientProgress);
    SetChallengeAuthentication(kTrue);
}

CKestrumSession::~CKestrumSession()
{
    // The order matters: Kestrum is first pointed away from the adaptors that call into this
    // object, then the Kestrum object is released, then the adaptors, and m_terminate comes after
    // all of them.
    if (m_kestrum) {
        SetProgressUpdater(m_nullProgress);
        // Releases the reference held on the host's progress object.
        SetProgress(nullptr);
        SetChallengeAuthentication(kFalse);
        // Logoff at session end: what the authenticator kept goes too.
        m_authenticator.Registering();
        if (auto del = KestrumProc<ReleaseFn>(kDeleteKestrum); del && m_kestrum->handle)
            del(m_kestrum->handle);
        FreeHolder(m_kestrum);
        auto releaseAuth = AuthenticatorProc<ReleaseFn>(kAuthRelease);
        // The loop takes the addresses of the members, so that FreeHolder sets the members
        // themselves to null.
        for (KestrumHandleHolder** h : {&m_clientAuth, &m_nullAuth}) {
            if (*h && (*h)->handle && releaseAuth)
                releaseAuth((*h)->handle);
            FreeHolder(*h);
        }
        auto releaseProgress = ProgressProc<ReleaseFn>(kProgressRelease);
        for (KestrumHandleHolder** h : {&m_clientProgress, &m_nullProgress}) {
            if (*h && (*h)->handle && releaseProgress)
                releaseProgress((*h)->handle);
            FreeHolder(*h);
        }
        if (m_terminate)
            m_terminate();
    }
    // Covers a session whose set-up ended without m_kestrum; clearing a second time changes
    // nothing.
    m_authenticator.Registering();
}

// Returns 0 on success, 1 when the folder or the library cannot be had, 2 without
// KestrumInitialize and 3 without KestrumTerminate. The constructor goes on only with 0.
int32_t CKestrumSession::LoadLibrary()
{
    InterfacePtr<IWorkflowUtils> utils(gPlugInHost, IWorkflowUtils::kDefaultIID);
    SysFile folder;
    if (!utils || !utils->GetWorkflowFolder(folder) || folder.GetPath().empty())
        return 1;
    const std::string path = folder.GetPath() + "/" + kKestrumLibraryFile;
    win32::HMODULE module = win32::LoadLibraryA(path.c_str()); // an absolute path: no search decides
    if (!module)
        return 1;
    m_initialize = reinterpret_cast<InitializeFn>(win32::GetProcAddress(module, "KestrumInitialize"));
    if (!m_initialize)
        return 2;
    m_terminate = reinterpret_cast<TerminateFn>(win32::GetProcAddress(module, "KestrumTerminate"));
    if (!m_terminate) {
        // Taken back so that a library without KestrumTerminate does not leave half of the pair
        // behind.
        m_initialize = nullptr;
        return 3;
    }
    return 0; // the library stays loaded for the life of the process
}

// Zero covers both a missing holder and a holder without an object, so the wrappers need a single
// test.
Handle32 CKestrumSession::Handle() const { return m_kestrum ? m_kestrum->handle : 0; }

// ---- progress -----------------------------------------------------------------

bool CKestrumSession::ProgressUpdate(const void* info)
{
    // GetProgress adds a reference for this pointer, so the object lives through Update even if
    // SetProgress replaces it in the meantime.
    InterfacePtr<IWorkflowTransferProgress> progress(GetProgress());
    // With nobody to report to, the answer is true, and UpdateThunk hands Kestrum 1.
    if (!progress)
        return true;
    const auto* p = static_cast<const ProgressInfo*>(info);
    TransferProgressRecord record;
    // A null info still reaches Update, with the record as it was constructed.
    if (p) {
        record.bytesDone = p->bytesDone;
        record.bytesTotal = p->bytesTotal;
        // A null text leaves the record's string as constructed; the others are copied because
        // Kestrum reuses its storage.
        auto take = [](ZelString& s, const char* t, bool translatable) {
            if (t)
                s.SetCString(t, translatable ? 1 : 0);
        };
        take(record.text1, p->text1, false);
        take(record.text2, p->text2, false);
        take(record.method, p->method, true);
        take(record.text4, p->text4, false);
        take(record.filePath, p->filePath, true);
    }
    return progress->Update(record) != kFalse;
}

IWorkflowTransferProgress* CKestrumSession::GetProgress()
{
    // The caller receives a reference of its own and has to release it; null when no progress
    // object is set.
    if (m_progress)
        m_progress->AddRef();
    return m_progress;
}

void CKestrumSession::SetProgress(IWorkflowTransferProgress* progress)
{
    // The new object is referenced before the old one is released: when both are the same, the
    // reverse order could drop the last reference in between.
    if (progress)
        progress->AddRef();
    if (m_progress)
        m_progress->Release();
    m_progress = progress;
}

// ---- the wrapper ---------------------------------------------------------------

namespace {
// The escaped UTF-8 form of a URL; a segment kept escaped goes out as the
// server sent it.
int32_t Encode(const ZelString& url, std::string& out)
{
    return EscapeURLKeepingBytes(url.GetPlatformString(), out);
}
// A URL from Kestrum decoded, or as given when decoding fails.
ZelString Decode(const char* url)
{
    std::string out;
    if (!url)
        return {};
    if (UnescapeURLKeepingBytes(url, out) != 0)
        return ZelString(url);
    return ZelString(out);
}
} // namespace

// Runs body(handle, encodedURL) with the rules of a URL operation.
template <class Body>
int32_t CKestrumSession::WithURL(const ZelString& url, Body&& body)
{
    // Gate for the methods that take one URL: -1 without Kestrum, 1 for an empty URL, the
    // encoder's status when escaping fails, and otherwise the result of body. In the first three
    // cases body does not run, so the caller's outputs stay untouched.
    if (!Handle())
        return -1;
    if (url.IsEmpty())
        return 1;
    std::string encoded;
    if (int32_t status = Encode(url, encoded); status != 0)
        return status;
    // The encoded text lives until body returns, so body must not keep the pointer.
    return body(Handle(), encoded.c_str());
}

int32_t CKestrumSession::LastHTTPStatus(int32_t* status)
{
    // status goes to Kestrum directly; when the result is -1 because there is no handle or method,
    // *status has not been written.
    auto f = KestrumProc<int32_t (*)(Handle32, int32_t*)>(kLastHTTPStatus);
    return Handle() && f ? f(Handle(), status) : -1;
}

int32_t CKestrumSession::GetAuthentication(ZelString& userName, bool16* handedOver, ZelString& realm)
{
    auto f = KestrumProc<int32_t (*)(Handle32, const char**, const char**, int32_t*)>(kGetAuthentication);
    if (!Handle() || !f)
        return -1;
    const char* user = nullptr;
    const char* r = nullptr;
    int32_t flag = 0;
    // user and r point into Kestrum's storage and are copied before any other call. The outputs
    // are filled whatever the result says, so the caller has to look at the result as well.
    const int32_t result = f(Handle(), &user, &r, &flag);
    Copy(userName, user);
    Copy(realm, r);
    if (handedOver)
        *handedOver = Flag(flag);
    return result;
}

int32_t CKestrumSession::SetAuthentication(const ZelString& userName, const ZelString& password)
{
    auto f = KestrumProc<int32_t (*)(Handle32, const char*, const char*)>(kSetAuthentication);
    if (!Handle() || !f)
        return -1;
    // Without this, the name and password of the last log-on would stay in the authenticator after
    // the user is gone.
    if (userName.IsEmpty())
        m_authenticator.Registering(); // a log-off: what the authenticator kept goes as well
    return f(Handle(), userName.GrabCString(), password.GrabCString());
}

int32_t CKestrumSession::SetTemporaryAuthentication(const ZelString& a, const ZelString& b, const ZelString& c)
{
    auto f = KestrumProc<int32_t (*)(Handle32, const char*, const char*, const char*)>(kSetTemporaryAuthentication);
    // The three texts go through in the order a, b, c and are not escaped, since none is treated
    // as a URL.
    return Handle() && f ? f(Handle(), a.GrabCString(), b.GrabCString(), c.GrabCString()) : -1;
}

int32_t CKestrumSession::SetChallengeAuthentication(bool16 useClient)
{
    auto f = KestrumProc<SetHandleFn>(kSetChallengeAuthentication);
    // Chooses who answers a challenge: the client adaptor, which runs the log-on command, or the
    // null adaptor. The result is 0 even when no Kestrum is there to be told.
    const KestrumHandleHolder* h = useClient ? m_clientAuth : m_nullAuth;
    if (Handle() && f)
        f(Handle(), h ? h->handle : 0);
    return 0;
}

int32_t CKestrumSession::Exists(const ZelString& url, bool16* exists, bool16* isCollection)
{
    auto f = KestrumProc<int32_t (*)(Handle32, const char*, int32_t*, int32_t*)>(kExists);
    // The URL methods share this shape: the method is looked up, WithURL checks and escapes the
    // URL, and the lambda calls Kestrum with int32_t locals. They are needed because Kestrum
    // writes int32_t where the caller has a bool16, and the caller's pointers may be null.
    return WithURL(url, [&](Handle32 h, const char* u) {
        if (!f)
            return -1;
        int32_t e = 0, c = 0;
        const int32_t r = f(h, u, &e, &c);
        if (exists)
            *exists = Flag(e);
        if (isCollection)
            *isCollection = Flag(c);
        return r;
    });
}

int32_t CKestrumSession::MountInfo(const ZelString& url, bool16* mounted, ZelString& first, ZelString& second,
                                   ZelString& localFolder)
{
    auto f = KestrumProc<int32_t (*)(Handle32, const char*, int32_t*, const char**, const char**, char*)>(kMountInfo);
    return WithURL(url, [&](Handle32 h, const char* u) {
        if (!f)
            return -1;
        int32_t m = 0;
        const char* a = nullptr;
        const char* b = nullptr;
        // Kestrum fills this buffer itself instead of returning a pointer. Starting from zeros, a
        // call that writes nothing gives an empty localFolder.
        char folder[260] = {};
        const int32_t r = f(h, u, &m, &a, &b, folder);
        if (mounted)
            *mounted = Flag(m);
        // first and second keep their old values when Kestrum gives no text, while localFolder is
        // overwritten in any case.
        Copy(first, a);
        Copy(second, b);
        folder[259] = 0;
        localFolder = ZelString(folder);
        return r;
    });
}

int32_t CKestrumSession::Mount(const ZelString& url, const ZelString& folder)
{
    auto f = KestrumProc<int32_t (*)(Handle32, const char*, const char*)>(kMount);
    // Only the URL is escaped; folder is a local path and goes out as it is.
    return WithURL(url, [&](Handle32 h, const char* u) { return f ? f(h, u, folder.GrabCString()) : -1; });
}

// Answers -1 without a call to Kestrum.
int32_t CKestrumSession::Reserved11(const ZelString&, const ZelString&) { return -1; }

int32_t CKestrumSession::ReplicaPath(const ZelString& url, ZelString& localPath)
{
    auto f = KestrumProc<int32_t (*)(Handle32, const char*, char*)>(kReplicaPath);
    return WithURL(url, [&](Handle32 h, const char* u) {
        if (!f)
            return -1;
        // As in MountInfo, the zeros and the forced end make a path of at most 259 bytes;
        // localPath becomes empty if Kestrum writes nothing.
        char buffer[260] = {};
        const int32_t r = f(h, u, buffer);
        buffer[259] = 0;
        localPath = ZelString(buffer);
        return r;
    });
}

int32_t CKestrumSession::ResourcePath(const ZelString& localPath, ZelString& url)
{
    auto f = KestrumProc<int32_t (*)(Handle32, const char*, const char**)>(kResourcePath);
    // Goes from a local path to a URL, so WithURL does not fit: the checks are made here, and the
    // escaping is undone on the result instead. url keeps its value when Kestrum returns none.
    if (!Handle() || !f)
        return -1;
    const char* out = nullptr;
    const int32_t r = f(Handle(), localPath.GrabCString(), &out);
    if (out)
        url = Decode(out);
    return r;
}

int32_t CKestrumSession::ServerState(const ZelString& url, ZelString& t1, ZelString& t2, ZelString& t3, ZelString& t4,
                                     int32_t* outNumber)
{
    auto f = KestrumProc<int32_t (*)(Handle32, const char*, const char**, uint8_t*, const char**, const char**,
                                     int32_t*)>(kServerState);
    return WithURL(url, [&](Handle32 h, const char* u) {
        if (!f)
            return -1;
        const char *a = nullptr, *c = nullptr, *d = nullptr;
        // Kestrum writes the digest into this array and does not return a pointer to it. t2 is
        // therefore replaced on each call, perhaps by an empty text, whereas t1, t3 and t4 keep
        // their values when Kestrum gives null.
        uint8_t digest[16] = {};
        int32_t n = 0;
        const int32_t r = f(h, u, &a, digest, &c, &d, &n);
        Copy(t1, a);
        t2 = DigestText(digest);
        Copy(t3, c);
        Copy(t4, d);
        if (outNumber)
            *outNumber = n;
        return r;
    });
}

int32_t CKestrumSession::ReplicaState(const ZelString& url, bool16* f1, ZelString& t1, ZelString& t2, bool16* f2,
                                      bool16* f3, ZelString* t3)
{
    auto f = KestrumProc<int32_t (*)(Handle32, const char*, int32_t*, const char**, uint8_t*, int32_t*, int32_t*,
                                     int32_t*, const char*)>(kReplicaState);
    return WithURL(url, [&](Handle32 h, const char* u) {
        if (!f)
            return -1;
        // number takes a value that Kestrum's signature delivers but this method does not hand on.
        int32_t a = 0, b = 0, number = 0, c = 0;
        const char* etag = nullptr;
        uint8_t digest[16] = {};
        // Copied before the call so that Kestrum reads a buffer of this method's own; without t3
        // Kestrum gets null instead.
        const std::string in = t3 ? t3->GetPlatformString() : std::string();
        const int32_t r = f(h, u, &a, &etag, digest, &b, &number, &c, t3 ? in.c_str() : nullptr);
        if (f1)
            *f1 = Flag(a);
        Copy(t1, etag);
        t2 = DigestText(digest);
        if (f2)
            *f2 = Flag(b);
        if (f3)
            *f3 = Flag(c);
        // Kestrum takes this text as input only, so the caller gets back what was put in.
        if (t3)
            *t3 = ZelString(in);
        return r;
    });
}

int32_t CKestrumSession::LockState(const ZelString& url, bool16* f1, bool16* f2, bool16* f3, ZelString& t1,
                                   ZelString& t2, ZelString& t3, ZelString& t4, ZelString& t5, const ZelString* t6)
{
    auto f = KestrumProc<int32_t (*)(Handle32, const char*, int32_t*, int32_t*, int32_t*, const char**, const char**,
                                     const char**, const char**, const char**, const char*)>(kLockState);
    return WithURL(url, [&](Handle32 h, const char* u) {
        if (!f)
            return -1;
        int32_t a = 0, b = 0, c = 0;
        const char *p1 = nullptr, *p2 = nullptr, *p3 = nullptr, *p4 = nullptr, *p5 = nullptr;
        // Three flags and five texts come out, and t6 is an optional input. The five pointers all
        // refer to Kestrum's storage, which is why they are copied below before anything else is
        // called.
        const int32_t r = f(h, u, &a, &b, &c, &p1, &p2, &p3, &p4, &p5, TextIn(t6));
        if (f1)
            *f1 = Flag(a);
        if (f2)
            *f2 = Flag(b);
        if (f3)
            *f3 = Flag(c);
        Copy(t1, p1);
        Copy(t2, p2);
        Copy(t3, p3);
        Copy(t4, p4);
        Copy(t5, p5);
        return r;
    });
}

int32_t CKestrumSession::VerifyReplicaState(const ZelString& url, bool16* f1, bool16* f2, const ZelString* t)
{
    auto f = KestrumProc<int32_t (*)(Handle32, const char*, int32_t*, int32_t*, const char*)>(kVerifyReplicaState);
    return WithURL(url, [&](Handle32 h, const char* u) {
        if (!f)
            return -1;
        int32_t a = 0, b = 0;
        // t is an input that may be null; the two flags are the only outputs, and either may be
        // left out by the caller.
        const int32_t r = f(h, u, &a, &b, TextIn(t));
        if (f1)
            *f1 = Flag(a);
        if (f2)
            *f2 = Flag(b);
        return r;
    });
}

int32_t CKestrumSession::DownloadReplica(const ZelString& url, bool16* f1, ZelString* t1, bool16 b1, bool16 b2,
                                         bool16 b3, const ZelString* t2)
{
    auto f = KestrumProc<int32_t (*)(Handle32, const char*, int32_t*, const char**, int32_t, int32_t, int32_t,
                                     const char*)>(kDownloadReplica);
    return WithURL(url, [&](Handle32 h, const char* u) {
        if (!f)
            return -1;
        int32_t a = 0;
        const char* type = nullptr;
        // The switches b1 to b3 widen to int32_t in the call and keep their order. f1 and t1 may
        // be null when the caller has no use for them.
        const int32_t r = f(h, u, &a, &type, b1, b2, b3, TextIn(t2));
        if (f1)
            *f1 = Flag(a);
        if (t1)
            Copy(*t1, type);
        return r;
    });
}

int32_t CKestrumSession::CaptureReplica(const ZelString& url, const ZelString& t1, bool16* f1, bool16 b1, bool16 b2,
                                        bool16 b3, const ZelString* t2)
{
    auto f = KestrumProc<int32_t (*)(Handle32, const char*, const char*, int32_t*, int32_t, int32_t, int32_t,
                                     const char*)>(kCaptureReplica);
    return WithURL(url, [&](Handle32 h, const char* u) {
        if (!f)
            return -1;
        int32_t a = 0;
        // Of the texts only the URL is escaped; t1 and t2 go out as the host string holds them.
        const int32_t r = f(h, u, t1.GrabCString(), &a, b1, b2, b3, TextIn(t2));
        if (f1)
            *f1 = Flag(a);
        return r;
    });
}

int32_t CKestrumSession::ObtainLocalLock(const ZelString& url, int32_t* outNumber, int32_t number, ZelString* t)
{
    auto f = KestrumProc<int32_t (*)(Handle32, const char*, int32_t*, int32_t, const char**)>(kObtainLocalLock);
    return WithURL(url, [&](Handle32 h, const char* u) {
        if (!f)
            return -1;
        const char* token = nullptr;
        // Without t, Kestrum gets null in place of &token. outNumber goes straight through, so its
        // value after a failure is whatever Kestrum left there.
        const int32_t r = f(h, u, outNumber, number, t ? &token : nullptr);
        if (t)
            Copy(*t, token);
        return r;
    });
}

int32_t CKestrumSession::CheckOutReplica(const ZelString& url, bool16* f1, int32_t* outNumber, bool16* f2, void*,
                                         int32_t number, bool16 b1, bool16 b2, bool16 b3, ZelString* t)
{
    auto f = KestrumProc<int32_t (*)(Handle32, const char*, int32_t*, int32_t*, int32_t*, const char**, int32_t,
                                     int32_t, int32_t, int32_t, const char**)>(kCheckOutReplica);
    return WithURL(url, [&](Handle32 h, const char* u) {
        if (!f)
            return -1;
        int32_t a = 0, b = 0;
        // Kestrum's signature calls for this pointer; the text it receives stays inside this
        // method.
        const char* local = nullptr;
        const char* token = nullptr;
        // Two kinds of output meet here: a and b are converted to bool16 below, while outNumber is
        // written by Kestrum itself. As in ObtainLocalLock, the token is asked for only when the
        // caller gives t.
        const int32_t r = f(h, u, &a, outNumber, &b, &local, number, b1, b2, b3, t ? &token : nullptr);
        if (f1)
            *f1 = Flag(a);
        if (f2)
            *f2 = Flag(b);
        if (t)
            Copy(*t, token);
        return r;
    });
}

int32_t CKestrumSession::UploadReplica(const ZelString& url, const ZelString& t1, bool16* f1, bool16 b1,
                                       const ZelString* t2)
{
    auto f = KestrumProc<int32_t (*)(Handle32, const char*, const char*, int32_t*, int32_t, const char*)>(kUploadReplica);
    return WithURL(url, [&](Handle32 h, const char* u) {
        if (!f)
            return -1;
        int32_t a = 0;
        // a starts at 0, so *f1 is kFalse if Kestrum returns without writing the flag.
        const int32_t r = f(h, u, t1.GrabCString(), &a, b1, TextIn(t2));
        if (f1)
            *f1 = Flag(a);
        return r;
    });
}

int32_t CKestrumSession::ReleaseLocalLock(const ZelString& url, const ZelString* t)
{
    auto f = KestrumProc<int32_t (*)(Handle32, const char*, const char*)>(kReleaseLocalLock);
    // The method is tested inside the body, after WithURL's own checks, so an empty URL gives 1
    // even when Kestrum lacks the method.
    return WithURL(url, [&](Handle32 h, const char* u) { return f ? f(h, u, TextIn(t)) : -1; });
}

int32_t CKestrumSession::CheckInReplica(const ZelString& url, const ZelString& t1, bool16* f1, bool16 b1,
                                        const ZelString* t2)
{
    auto f = KestrumProc<int32_t (*)(Handle32, const char*, const char*, int32_t*, int32_t, const char*)>(kCheckInReplica);
    return WithURL(url, [&](Handle32 h, const char* u) {
        if (!f)
            return -1;
        int32_t a = 0;
        // Same argument list as UploadReplica; the difference lies wholly in the Kestrum method
        // that is called.
        const int32_t r = f(h, u, t1.GrabCString(), &a, b1, TextIn(t2));
        if (f1)
            *f1 = Flag(a);
        return r;
    });
}

int32_t CKestrumSession::CancelLocalLock(const ZelString& url, const ZelString* t)
{
    auto f = KestrumProc<int32_t (*)(Handle32, const char*, const char*)>(kCancelLocalLock);
    // Takes the same optional text as ReleaseLocalLock, with null passed on when the caller has
    // none.
    return WithURL(url, [&](Handle32 h, const char* u) { return f ? f(h, u, TextIn(t)) : -1; });
}

int32_t CKestrumSession::BeginMetadataEdit(const ZelString& url)
{
    auto f = KestrumProc<int32_t (*)(Handle32, const char*)>(kBeginMetadataEdit);
    return WithURL(url, [&](Handle32 h, const char* u) { return f ? f(h, u) : -1; });
}

int32_t CKestrumSession::EndMetadataEdit(const ZelString& url)
{
    auto f = KestrumProc<int32_t (*)(Handle32, const char*)>(kEndMetadataEdit);
    return WithURL(url, [&](Handle32 h, const char* u) { return f ? f(h, u) : -1; });
}

int32_t CKestrumSession::CompareURLs(const ZelString& a, const ZelString& b, bool16* same)
{
    auto f = KestrumProc<int32_t (*)(Handle32, const char*, const char*, int32_t*)>(kCompareURLs);
    // With two URLs WithURL does not fit, so the handle is checked here, and an empty URL is not
    // turned away with 1 as it is there.
    if (!Handle() || !f)
        return -1;
    std::string ea, eb; // the encoding results are not examined: a failure reaches Kestrum empty
    (void)Encode(a, ea);
    (void)Encode(b, eb);
    int32_t s = 0;
    const int32_t r = f(Handle(), ea.c_str(), eb.c_str(), &s);
    if (same)
        *same = Flag(s);
    return r;
}

// Shared by the three methods below. The number of URLs picks Kestrum's signature: two take the
// short form, anything else the long one. The list must hold two or three entries, because the
// long form reads encoded[2] without a test.
int32_t CKestrumSession::UrlResult(int method, std::initializer_list<const ZelString*> urls, ZelString& result)
{
    if (!Handle())
        return -1;
    // The encoded texts stay in this vector until the call is over, since Kestrum is given
    // pointers into them.
    std::vector<std::string> encoded;
    for (const ZelString* u : urls) {
        std::string e;
        (void)Encode(*u, e);
        encoded.push_back(std::move(e));
    }
    const char* out = nullptr;
    int32_t r = -1;
    if (encoded.size() == 2) {
        auto f = KestrumProc<int32_t (*)(Handle32, const char*, const char*, const char**)>(method);
        if (!f)
            return -1;
        r = f(Handle(), encoded[0].c_str(), encoded[1].c_str(), &out);
    } else {
        auto f = KestrumProc<int32_t (*)(Handle32, const char*, const char*, const char*, const char**)>(method);
        if (!f)
            return -1;
        r = f(Handle(), encoded[0].c_str(), encoded[1].c_str(), encoded[2].c_str(), &out);
    }
    // Without a text from Kestrum, result keeps the value it came with, so the returned status has
    // to be checked.
    if (out)
        result = Decode(out);
    return r;
}

int32_t CKestrumSession::CanonicalizeURL(const ZelString& a, const ZelString& b, ZelString& result)
{
    return UrlResult(kCanonicalizeURL, {&a, &b}, result);
}

int32_t CKestrumSession::RelativizeLink(const ZelString& a, const ZelString& b, ZelString& result)
{
    return UrlResult(kRelativizeLink, {&a, &b}, result);
}

int32_t CKestrumSession::RelinkRelative(const ZelString& a, const ZelString& b, const ZelString& c, ZelString& result)
{
    // The order a, b, c is the order in which Kestrum receives the URLs.
    return UrlResult(kRelinkRelative, {&a, &b, &c}, result);
}

int32_t CKestrumSession::UploadFile(const ZelString& url, const ZelString& t1, const ZelString& t2, const ZelString* t3)
{
    auto f = KestrumProc<int32_t (*)(Handle32, const char*, const char*, const char*, const char*)>(kUploadFile);
    return WithURL(url, [&](Handle32 h, const char* u) {
        // t1 and t2 are sent unescaped, and t3 may be null.
        return f ? f(h, u, t1.GrabCString(), t2.GrabCString(), TextIn(t3)) : -1;
    });
}

int32_t CKestrumSession::DownloadFile(const ZelString& url, const ZelString& t1, ZelString* t2, const ZelString* t3)
{
    auto f = KestrumProc<int32_t (*)(Handle32, const char*, const char*, const char**, const char*)>(kDownloadFile);
    return WithURL(url, [&](Handle32 h, const char* u) {
        if (!f)
            return -1;
        // Stays null if Kestrum returns no text, in which case Copy leaves *t2 as it was.
        const char* out = nullptr;
        const int32_t r = f(h, u, t1.GrabCString(), &out, TextIn(t3));
        if (t2)
            Copy(*t2, out);
        return r;
    });
}

IKestrumCollectionEnumerator* CKestrumSession::EnumerateCollection(const ZelString& base, const ZelString& collection)
{
    // The caller takes over the reference to the new object. Null means that it could not be
    // created; a listing that fails still gives an enumerator, with a count of 0.
    IKestrumCollectionEnumerator* e = CreateObjectTyped<IKestrumCollectionEnumerator>(kKestrumCollectionEnumeratorBoss);
    if (!e)
        return nullptr;
    // Has to happen before Open, which takes its Kestrum handle from this holder. Without the
    // connection the enumerator opens with handle 0 and stays empty.
    if (InterfacePtr<IKestrumConnection> c{e, IKestrumConnection::kDefaultIID})
        c->SetHolder(m_kestrum);
    e->Open(base, collection);
    return e;
}

IKestrumCollectionEnumerator* CKestrumSession::EnumerateCollectionArriving(const ZelString& base,
                                                                           const ZelString& collection,
                                                                           IKestrumMemberArrivals* arrivals)
{
    IKestrumCollectionEnumerator* e = CreateObjectTyped<IKestrumCollectionEnumerator>(kKestrumCollectionEnumeratorBoss);
    if (!e)
        return nullptr;
    if (InterfacePtr<IKestrumConnection> c{e, IKestrumConnection::kDefaultIID})
        c->SetHolder(m_kestrum);
    // The members are told during this call, before the caller has the enumerator in hand; the
    // receiver gets it as an argument instead. arrivals is not kept once the call returns.
    e->OpenArriving(base, collection, arrivals);
    return e;
}

IKestrumMountEnumerator* CKestrumSession::EnumerateMountPoints()
{
    IKestrumMountEnumerator* e = CreateObjectTyped<IKestrumMountEnumerator>(kKestrumMountEnumeratorBoss);
    if (!e)
        return nullptr;
    // The enumerator keeps using this holder for its whole life, as MountState takes no reference
    // of its own; it has to be gone before the session frees the holder.
    if (InterfacePtr<IKestrumConnection> c{e, IKestrumConnection::kDefaultIID})
        c->SetHolder(m_kestrum);
    e->Open();
    return e;
}

void CKestrumSession::SetProgressUpdater(const KestrumHandleHolder* progress)
{
    auto f = KestrumProc<SetHandleFn>(kSetProgressUpdater);
    // A null holder, as after a failed allocation, reaches Kestrum as handle 0.
    if (Handle() && f)
        f(Handle(), progress ? progress->handle : 0);
}

int32_t CKestrumSession::GetWorkflowOption(const ZelString& name, ZelString& value)
{
    auto f = KestrumProc<int32_t (*)(Handle32, const char*, const char**)>(kGetWorkflowOption);
    if (!Handle() || !f)
        return -1;
    const char* out = nullptr;
    const int32_t r = f(Handle(), name.GrabCString(), &out);
    // A null from Kestrum leaves value as it was, so an option that is not there does not wipe a
    // default the caller put in.
    Copy(value, out);
    return r;
}

int32_t CKestrumSession::SetWorkflowOption(const ZelString& name, const ZelString& value)
{
    auto f = KestrumProc<int32_t (*)(Handle32, const char*, const char*)>(kSetWorkflowOption);
    return Handle() && f ? f(Handle(), name.GrabCString(), value.GrabCString()) : -1;
}

int32_t CKestrumSession::MakeCollection(const ZelString& url)
{
    auto f = KestrumProc<int32_t (*)(Handle32, const char*)>(kMakeCollection);
    // An empty URL is answered with 1 by WithURL and does not reach Kestrum.
    return WithURL(url, [&](Handle32 h, const char* u) { return f ? f(h, u) : -1; });
}

int32_t CKestrumSession::GetMountPointRoot(ZelString& root)
{
    auto f = KestrumProc<int32_t (*)(Handle32, char*)>(kGetMountPointRoot);
    if (!Handle() || !f)
        return -1;
    char buffer[260] = {};
    const int32_t r = f(Handle(), buffer);
    buffer[259] = 0;
    // Result -6643 gives an empty root whatever the buffer holds; for other results the buffer is
    // taken as written. The result itself is passed on in both cases.
    root = ZelString(r == -6643 ? "" : buffer);
    return r;
}

int32_t CKestrumSession::SetMountPointRoot(const ZelString& root)
{
    auto f = KestrumProc<int32_t (*)(Handle32, const char*)>(kSetMountPointRoot);
    if (!Handle() || !f)
        return -1;
    // Needs no initial value, because ToBuffer clears all 260 bytes first.
    char buffer[260];
    ToBuffer(root, buffer);
    return f(Handle(), buffer);
}

int32_t CKestrumSession::NameMountPoint(const ZelString& nickname, const ZelString& localFolder)
{
    auto f = KestrumProc<int32_t (*)(Handle32, const char*, const char*)>(kNameMountPoint);
    if (!Handle() || !f)
        return -1;
    char buffer[260];
    // The folder goes through a buffer of fixed size like the mount point root, while the nickname
    // is passed at its full length.
    ToBuffer(localFolder, buffer);
    return f(Handle(), nickname.GrabCString(), buffer);
}

int32_t CKestrumSession::ForgetMountPoint(const ZelString& a)
{
    auto f = KestrumProc<int32_t (*)(Handle32, const char*)>(kForgetMountPoint);
    // a is not escaped and not checked for being empty, since this method does not go through
    // WithURL.
    return Handle() && f ? f(Handle(), a.GrabCString()) : -1;
}

int32_t CKestrumSession::Unmount(const ZelString& url)
{
    auto f = KestrumProc<int32_t (*)(Handle32, const char*)>(kUnmount);
    return WithURL(url, [&](Handle32 h, const char* u) { return f ? f(h, u) : -1; });
}

int32_t CKestrumSession::MountNamed(const ZelString& url, const ZelString& name)
{
    auto f = KestrumProc<int32_t (*)(Handle32, const char*, const char*)>(kMountNamed);
    // Differs from Mount in its second text: a name is passed where Mount gives a local folder.
    return WithURL(url, [&](Handle32 h, const char* u) { return f ? f(h, u, name.GrabCString()) : -1; });
}

// Tells whether a Kestrum object exists. No call is made, so it says nothing about a server being
// reachable or a user being logged on.
bool16 CKestrumSession::IsConnected() { return Handle() != 0 ? kTrue : kFalse; }

ZEL_REGISTER_IMPLEMENTATION(CKestrumSession, kKestrumSessionImpl)

} // namespace workflow
