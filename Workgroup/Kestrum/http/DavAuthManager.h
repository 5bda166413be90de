// Answers HTTP authentication challenges (RFC 2617: Basic, and Digest with
// MD5 or MD5-sess and qop "auth") and sends remembered credentials ahead of
// the challenge to URLs under a realm's protected prefix.
//
// Realms are remembered per origin (scheme, host and port), never per host
// alone, so credentials given over https are not sent over plain http. Every
// Digest header gets a fresh random client nonce.
#pragma once

#include "Workgroup/Kestrum/http/NoCaseStringMap.h"
#include "Workgroup/Kestrum/http/UrlParts.h"

#include <cstdint>
#include <functional>
#include <map>
#include <string>

namespace kestrum {

struct DavAuthRealm {
    enum Scheme : int32_t { kNone = 0, kBasic = 1, kDigest = 2 };
    enum Algorithm : int32_t { kMd5 = 0, kMd5Sess = 1, kUnsupported = 2, kNotApplicable = 3 };
    enum Qop : int32_t { kQopNeither = 0, kQopAbsent = 1, kQopAuth = 2, kQopAuthIntOnly = 3, kQopBoth = 4 };

    std::string realm;
    int32_t scheme = kNone;
    int32_t algorithm = kMd5;
    bool stale = false;
    std::string protectedPrefix; // URL text after "//" under which credentials go ahead
    std::string userName;
    std::string password;
    std::string nonce;
    std::string opaque;
    int32_t qop = kQopAbsent;
    uint32_t nonceCount = 0;
    std::string nonceCountText;
    std::string clientNonce;

    // Basic, or Digest with MD5/MD5-sess offering "auth" or no qop.
    bool IsUsable() const
    {
        return scheme != kNone && algorithm != kUnsupported && qop != kQopNeither && qop != kQopAuthIntOnly;
    }
    void SetProtectedPrefix(const std::string& text);
    void WidenProtectedPrefix(const std::string& text);
    void UpdateFromChallenge(const DavAuthRealm& challenge);
    void NextNonceCount();
    bool Covers(const std::string& rest) const;
};

// The first challenge of a "WWW-Authenticate" value.
DavAuthRealm ParseChallenge(const std::string& text);

// The "Authorization" value for the realm; requestUri is the path and query.
std::string WriteAuthorizationHeader(const DavAuthRealm& realm, const std::string& method, const std::string& requestUri);

// The key realms are remembered under: scheme, "//", host, ":" and port.
inline std::string AuthOrigin(const UrlParts& url) { return url.scheme + "//" + url.host + ":" + url.port; }

class CredentialProvider {
public:
    virtual ~CredentialProvider() = default;
    // Told the origin (AuthOrigin) of every request about to be sent.
    virtual void OnRequest(const std::string& /*origin*/) {}
    // Fills user name and password for a challenge from origin; false gives
    // up. attempt counts the challenges already answered during this request.
    virtual bool OnChallenge(const std::string& origin, const std::string& rest, const DavAuthRealm& realm,
                             std::string& userName, std::string& password, int32_t attempt) = 0;
    virtual void Detach() = 0;
};

class DavAuthManager {
public:
    DavAuthManager();
    ~DavAuthManager();
    DavAuthManager(const DavAuthManager&) = delete;
    DavAuthManager& operator=(const DavAuthManager&) = delete;

    // Not owned. A previous provider is detached and every realm forgotten.
    void SetProvider(CredentialProvider* provider);
    void Forget();
    // Passes the origin of a request about to be sent to the provider.
    void OnRequest(const std::string& origin)
    {
        if (m_provider)
            m_provider->OnRequest(origin);
    }

    // origin: AuthOrigin of the URL; rest: the
    // URL text after "//".
    void AddPreemptiveAuthorization(const std::string& origin, const std::string& rest, const std::string& method,
                                    NoCaseStringMap& headers);
    // True when the request should go again with the "Authorization" set.
    bool OnChallenge(const std::string& challenge, const std::string& origin, const std::string& rest,
                     const std::string& method, NoCaseStringMap& headers, int32_t attempt);
    // Outputs are written only on success and only where given.
    bool GetAuthenticationInfo(const std::string& origin, const std::string& rest, std::string* realm,
                               std::string* userName) const;

    // Tests fix the client nonce (RFC 2617 §3.5); by default 16 random bytes
    // in hexadecimal, new for every header.
    void SetClientNonceSource(std::function<std::string()> source) { m_clientNonce = std::move(source); }

private:
    using RealmTable = std::map<std::string, DavAuthRealm>;
    void BuildAuthorization(const std::string& rest, const std::string& method, bool widen, DavAuthRealm& realm,
                            NoCaseStringMap& headers);

    CredentialProvider* m_provider = nullptr;
    std::map<std::string, RealmTable, NoCaseLess> m_hosts;
    std::function<std::string()> m_clientNonce;
};

} // namespace kestrum
