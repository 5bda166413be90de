/*
 * Sets up the objects behind a WebDAV service and answers its authentication challenges.
 * Credentials from SetAuthentication wait as pending, OnRequest ties them to the origin of the
 * next request, and OnChallenge spends them once on a challenge from that origin; other challenges
 * go to the host's authenticator. Progress and certificate callbacks are static and find their
 * service through s_active. The constructor can leave the resource manager null, so methods test
 * it before use.
 */
#include "Workgroup/Kestrum/dav/CDavService.h"

#include "Workgroup/Kestrum/dav/DavTrace.h"
#include "Workgroup/Kestrum/settings/ClientIdentity.h"

namespace kestrum {

namespace {

constexpr const char* kDefaultProduct = "Kestrum";
constexpr const char* kDefaultVersion = "2.8.1.19";
constexpr const char* kDefaultLanguage = "en";
constexpr int kAuthenticatorTries = 5;

// Authentication attempts of the process, across services.
int32_t g_attemptCounter = 0;

std::string OrDefault(const char* text, const char* fallback)
{
    return text && *text ? text : fallback;
}

// Calls entry 0 of the callback table to get a handle for a default object, or 0 when the table
// has no such entry.
template <class Table>
Handle32 NewNullObject()
{
    using Fn = Handle32 (*)();
    auto fn = Table::template Proc<Fn>(0);
    return fn ? fn() : 0;
}

} // namespace

CDavService* CDavService::s_active = nullptr;

CDavService::CDavService(const char* product, const char* version, const char* language)
{
    // The three callback references are filled first, so they are set even when the constructor
    // returns early below.
    m_authenticatorRef.Set(NewNullObject<KestrumAuthenticatorTable>());
    m_progress.Set(NewNullObject<KestrumProgressTable>());
    m_certError.Set(NewNullObject<KestrumCertErrorTable>());

    m_resourceManager = BuildDefaultHeaders(OrDefault(product, kDefaultProduct), OrDefault(version, kDefaultVersion),
                                            OrDefault(language, kDefaultLanguage),
                                            std::string(kDefaultProduct) + kDefaultVersion);
    if (!m_resourceManager) {
        DavTrace(false, "Can't create resource manager in CDavService constructor");
        return;
    }
    m_authenticator = std::make_unique<CDavAuthenticator>(*this);
    m_resourceManager->SetChallengeAuthenticator(m_authenticator.get());
    if (HttpTransport* transport = m_resourceManager->GetTransport()) {
        transport->RegisterHttpProgressProc(&CDavService::ProgressProc, 0);
        transport->RegisterCertificateErrorProc(&CDavService::CertErrorProc, 0);
    }
    m_lockManager = NewDavLockManager(*m_resourceManager);
    if (!m_lockManager)
        DavTrace(false, "Can't create lock manager in CDavService constructor");
}

CDavService::~CDavService()
{
    // The order matters. The lock manager was built on the resource manager and goes first; the
    // resource manager holds a raw pointer to the authenticator, so that is taken back before
    // either is destroyed.
    m_lockManager.reset();
    if (m_resourceManager)
        m_resourceManager->SetChallengeAuthenticator(nullptr);
    m_resourceManager.reset();
    m_authenticator.reset();
    if (s_active == this)
        s_active = nullptr;
}

void CDavService::ProgressProc(const void* event, bool* answer)
{
    // With no request running a transfer goes on, whereas CertErrorProc refuses the certificate in
    // the same case.
    const bool goOn = s_active ? s_active->m_progress.Update(event) != 0 : true;
    if (answer)
        *answer = goOn;
}

void CDavService::CertErrorProc(const void* event, bool* answer)
{
    const bool accept = s_active ? s_active->m_certError.Report(event) != 0 : false;
    if (answer)
        *answer = accept;
}

bool CDavService::GetAuthentication(std::string& user, std::string& realm) const
{
    // Both texts are written even when the answer is false; they then describe the last known user
    // and realm.
    user = m_userName;
    realm = m_realm;
    return m_authenticated;
}

bool CDavService::GetURLAuthentication(const std::string& url, std::string& user, std::string& realm)
{
    const size_t scheme = url.find("://");
    if (scheme == std::string::npos || !m_resourceManager)
        return false;
    const std::string rest = url.substr(scheme + 3);
    if (rest.substr(0, rest.find_first_of(":/")).empty())
        return false;
    // The resource manager takes the realm before the user, the reverse of this method's own
    // order.
    return m_resourceManager->GetAuthenticationInfo(url, &realm, &user);
}

void CDavService::SetAuthentication(const char* user, const char* password, const char* loginName)
{
    if (user && *user) {
        m_pendingUser = user;
        m_pendingPassword = password ? password : "";
        m_pendingLoginName = loginName ? loginName : user;
        // An empty origin marks the credentials as not yet tied to a server, so new ones never
        // inherit the origin of the old.
        m_pendingOrigin.clear();
    } else {
        ClearPending();
    }
    if (m_resourceManager)
        m_resourceManager->Reset();
}

void CDavService::SetChallengeAuthenticator(Handle32 authenticator)
{
    // The old object is told before Set replaces the reference, and the new one after it.
    m_authenticatorRef.Unregistering();
    m_authenticatorRef.Set(authenticator);
    m_authenticatorRef.Registering();
}

bool CDavService::DoCertErrorDialog(const void* request, void* answer)
{
    HttpTransport* transport = m_resourceManager ? m_resourceManager->GetTransport() : nullptr;
    return transport && transport->DoCertificteErrorDialog(request, answer) == 0;
}

bool CDavService::OpenBrowser(const std::string& url)
{
    HttpTransport* transport = m_resourceManager ? m_resourceManager->GetTransport() : nullptr;
    return transport && transport->GoToURL(url) == 0;
}

void CDavService::ClearPending()
{
    m_pendingUser.clear();
    m_pendingPassword.clear();
    m_pendingLoginName.clear();
    m_pendingOrigin.clear();
}

void CDavAuthenticator::OnRequest(const std::string& origin)
{
    CDavService& s = m_service;
    // Only the first request after SetAuthentication sets the origin. Later requests, to whatever
    // server, leave it alone.
    if (!s.m_pendingUser.empty() && s.m_pendingOrigin.empty())
        s.m_pendingOrigin = origin;
}

bool CDavAuthenticator::OnChallenge(const std::string& origin, const std::string& rest, const DavAuthRealm& realm,
                                    std::string& userName, std::string& password, int32_t attempt)
{
    CDavService& s = m_service;
    // The counter also rises in the loop below, so it can run ahead of attempt. If the host is
    // asked with 0, 1 and 2 before it gives a usable answer, the next challenge, attempt 1, asks
    // with 3.
    g_attemptCounter = attempt == 0 ? 0 : g_attemptCounter + 1;
    s.m_realm = realm.realm;
    s.m_authenticated = false;
    // Stays 2 if every try below ends without a usable user.
    s.m_lastAuthenticationResult = 2;

    if (!s.m_pendingUser.empty() && !s.m_pendingOrigin.empty() && NoCaseEqual(origin, s.m_pendingOrigin)) {
        s.m_userName = s.m_pendingUser;
        s.m_authenticated = true;
        userName = s.m_pendingLoginName;
        password = s.m_pendingPassword;
        // Spent on first use: if the server refuses them and challenges again, the host's
        // authenticator is asked instead of the same password being repeated.
        s.ClearPending();
        s.m_lastAuthenticationResult = 0;
        return true;
    }

    // Splits the rest of the URL: "//host:80/a/b" gives server "host:80" and path "/a/b", and
    // "//host" gives an empty path.
    const size_t start = rest.find_first_not_of('/');
    const std::string tail = start == std::string::npos ? std::string() : rest.substr(start);
    const size_t slash = tail.find('/');
    const std::string server = tail.substr(0, slash);
    const std::string path = slash == std::string::npos ? std::string() : tail.substr(slash);

    for (int i = 0; i < kAuthenticatorTries; ++i) {
        // Reset on each try, so texts left unset by the authenticator read as null, not as those
        // of the try before.
        const char* user = nullptr;
        const char* pass = nullptr;
        const char* login = nullptr;
        const int32_t answer = s.m_authenticatorRef.Authenticate(server.c_str(), path.c_str(), s.m_realm.c_str(),
                                                                 g_attemptCounter, &user, &pass, &login);
        // These two answers end the challenge at once; any other answer without an acceptable user
        // is asked again, up to kAuthenticatorTries times.
        if (answer == 1 || answer == 2) {
            s.m_lastAuthenticationResult = answer;
            return false;
        }
        const bool acceptable = user && *user && (!s.m_requireSameUser || s.m_userName == user);
        if (acceptable) {
            s.m_userName = user;
            s.m_authenticated = true;
            // The login name is what goes to the server, while m_userName keeps the user that
            // GetAuthentication reports.
            userName = login && *login ? login : user;
            password = pass ? pass : "";
            s.m_lastAuthenticationResult = answer;
            return true;
        }
        ++g_attemptCounter;
    }
    return false;
}

std::string LockTimeoutHeader(uint32_t seconds)
{
    // 180 gives "Second-180"; 0 asks for an infinite lock first and names a finite time as second
    // choice.
    return seconds ? "Second-" + std::to_string(seconds) : "Infinite, Second-2147483648";
}

} // namespace kestrum
