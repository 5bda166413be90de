#include "Workgroup/Kestrum/http/DavAuthManager.h"

#include "Platform/Win32/System.h"
#include "Workgroup/Kestrum/http/Base64.h"
#include "Workgroup/Kestrum/http/HttpTokenScanner.h"
#include "Workgroup/Kestrum/http/UrlParts.h"

#include <md5.h>

#include <cstdio>
#include <stdexcept>
#include <vector>

namespace kestrum {

namespace {

using Digest = std::array<uint8_t, 16>;

Digest Md5(std::initializer_list<std::string_view> parts)
{
    MD5_CTX ctx;
    MD5Init(&ctx);
    for (std::string_view p : parts)
        MD5Update(&ctx, reinterpret_cast<const uint8_t*>(p.data()), p.size());
    Digest out{};
    MD5Final(out.data(), &ctx);
    return out;
}

std::string Hex(const uint8_t* bytes, size_t count)
{
    static const char digits[] = "0123456789abcdef";
    std::string out;
    out.reserve(count * 2);
    for (size_t i = 0; i < count; ++i) {
        out += digits[bytes[i] >> 4];
        out += digits[bytes[i] & 15];
    }
    return out;
}

std::string Hex(const Digest& d) { return Hex(d.data(), d.size()); }

std::string RandomClientNonce()
{
    uint8_t bytes[16];
    if (!win32::RtlGenRandom(bytes, sizeof bytes))
        throw std::runtime_error("no random bytes for the client nonce");
    return Hex(bytes, sizeof bytes);
}

// A quoted-string of RFC 2616 §2.2: '"' and '\' escaped; CR and LF, which a
// quoted string cannot carry, are dropped.
std::string Quote(std::string_view text)
{
    std::string out = "\"";
    for (char c : text) {
        if (c == '\r' || c == '\n')
            continue;
        if (c == '"' || c == '\\')
            out += '\\';
        out += c;
    }
    out += '"';
    return out;
}

bool ContainsAt(const std::string& text, size_t at, std::string_view what)
{
    return text.compare(at, what.size(), what) == 0;
}

int32_t QopMode(const std::string& value)
{
    bool auth = false, authInt = false;
    for (size_t at = value.find("auth"); at != std::string::npos; at = value.find("auth", at + 4)) {
        if (ContainsAt(value, at, "auth-int"))
            authInt = true;
        else
            auth = true;
    }
    if (auth && authInt)
        return DavAuthRealm::kQopBoth;
    if (auth)
        return DavAuthRealm::kQopAuth;
    return authInt ? DavAuthRealm::kQopAuthIntOnly : DavAuthRealm::kQopNeither;
}

std::string PrefixOf(const std::string& text)
{
    if (!text.empty() && text.back() == '/')
        return text;
    size_t slash = text.rfind('/');
    return slash == std::string::npos ? text : text.substr(0, slash);
}

} // namespace

void DavAuthRealm::SetProtectedPrefix(const std::string& text) { protectedPrefix = PrefixOf(text); }

void DavAuthRealm::WidenProtectedPrefix(const std::string& text)
{
    if (protectedPrefix.empty()) {
        SetProtectedPrefix(text);
        return;
    }
    std::string candidate = PrefixOf(text);
    if (candidate.size() < protectedPrefix.size())
        protectedPrefix = candidate;
}

void DavAuthRealm::UpdateFromChallenge(const DavAuthRealm& challenge)
{
    if (challenge.nonce != nonce) {
        nonce = challenge.nonce;
        nonceCount = 0;
        nonceCountText.clear();
    }
    if (challenge.opaque != opaque)
        opaque = challenge.opaque;
}

void DavAuthRealm::NextNonceCount()
{
    ++nonceCount;
    char text[9];
    std::snprintf(text, sizeof text, "%08x", nonceCount);
    nonceCountText = text;
}

bool DavAuthRealm::Covers(const std::string& rest) const
{
    return rest.size() >= protectedPrefix.size() && NoCaseEqual(std::string_view(rest).substr(0, protectedPrefix.size()), protectedPrefix);
}

DavAuthRealm ParseChallenge(const std::string& text)
{
    std::vector<HttpToken> tokens;
    HttpTokenScanner scanner(text);
    scanner.EnableComments(false);
    scanner.EnableAngleBrackets(false);
    scanner.Scan(tokens);

    DavAuthRealm r;
    for (size_t i = 0; i < tokens.size(); ++i) {
        const std::string& t = tokens[i].text;
        const bool hasValue = i + 2 < tokens.size();
        auto value = [&]() -> const std::string& { return tokens[i + 2].text; };
        if (NoCaseEqual(t, "basic") || NoCaseEqual(t, "digest")) {
            if (r.scheme != DavAuthRealm::kNone)
                break; // a second challenge follows
            const bool basic = NoCaseEqual(t, "basic");
            r.scheme = basic ? DavAuthRealm::kBasic : DavAuthRealm::kDigest;
            r.algorithm = basic ? DavAuthRealm::kNotApplicable : DavAuthRealm::kMd5;
            r.qop = DavAuthRealm::kQopAbsent;
            r.stale = false;
        } else if (!hasValue) {
            continue; // a name without a value at the end of the text
        } else if (NoCaseEqual(t, "realm")) {
            r.realm = value(), i += 2;
        } else if (NoCaseEqual(t, "nonce")) {
            r.nonce = value(), i += 2;
        } else if (NoCaseEqual(t, "opaque")) {
            r.opaque = value(), i += 2;
        } else if (NoCaseEqual(t, "stale")) {
            r.stale = NoCaseEqual(value(), "true"), i += 2;
        } else if (NoCaseEqual(t, "algorithm")) {
            const std::string& v = value();
            r.algorithm = NoCaseEqual(v, "md5") ? DavAuthRealm::kMd5
                          : NoCaseEqual(v, "md5-sess") ? DavAuthRealm::kMd5Sess
                                                       : DavAuthRealm::kUnsupported;
            i += 2;
        } else if (NoCaseEqual(t, "qop")) {
            r.qop = QopMode(value()), i += 2;
        } else if (NoCaseEqual(t, "domain")) {
            i += 2;
        }
    }
    return r;
}

std::string WriteAuthorizationHeader(const DavAuthRealm& r, const std::string& method, const std::string& requestUri)
{
    if (r.scheme == DavAuthRealm::kBasic)
        return "Basic " + Base64Encode(r.userName + ":" + r.password);

    Digest ha1 = Md5({r.userName, ":", r.realm, ":", r.password});
    if (r.algorithm == DavAuthRealm::kMd5Sess)
        ha1 = Md5({std::string_view(reinterpret_cast<const char*>(ha1.data()), ha1.size()), ":", r.nonce, ":",
                   r.clientNonce});
    const std::string ha2 = Hex(Md5({method, ":", requestUri}));
    const bool withQop = r.qop == DavAuthRealm::kQopAuth || r.qop == DavAuthRealm::kQopBoth;
    const std::string response =
        withQop ? Hex(Md5({Hex(ha1), ":", r.nonce, ":", r.nonceCountText, ":", r.clientNonce, ":", "auth", ":", ha2}))
                : Hex(Md5({Hex(ha1), ":", r.nonce, ":", ha2}));

    std::string out = "Digest username=" + Quote(r.userName) + ", realm=" + Quote(r.realm);
    if (!r.nonce.empty())
        out += ", nonce=" + Quote(r.nonce);
    out += ", uri=" + Quote(requestUri);
    if (withQop)
        out += ", qop=\"auth\", nc=" + r.nonceCountText + ", cnonce=" + Quote(r.clientNonce);
    out += ", response=" + Quote(response);
    if (!r.opaque.empty())
        out += ", opaque=" + Quote(r.opaque);
    out += r.algorithm == DavAuthRealm::kMd5Sess ? ", algorithm=\"MD5-sess\"" : ", algorithm=\"MD5\"";
    return out;
}

DavAuthManager::DavAuthManager() : m_clientNonce(RandomClientNonce) {}

DavAuthManager::~DavAuthManager()
{
    if (m_provider)
        m_provider->Detach();
}

void DavAuthManager::SetProvider(CredentialProvider* provider)
{
    if (m_provider) {
        m_provider->Detach();
        m_hosts.clear();
    }
    m_provider = provider;
}

void DavAuthManager::Forget()
{
    if (m_provider)
        m_hosts.clear();
}

void DavAuthManager::BuildAuthorization(const std::string& rest, const std::string& method, bool widen,
                                        DavAuthRealm& realm, NoCaseStringMap& headers)
{
    realm.NextNonceCount();
    realm.clientNonce = m_clientNonce();
    headers.Set("Authorization", WriteAuthorizationHeader(realm, method, RequestUri(rest)));
    if (widen)
        realm.WidenProtectedPrefix(rest);
}

void DavAuthManager::AddPreemptiveAuthorization(const std::string& origin, const std::string& rest,
                                                const std::string& method, NoCaseStringMap& headers)
{
    if (!m_provider)
        return;
    auto host = m_hosts.find(origin);
    if (host == m_hosts.end())
        return;
    for (auto& [name, realm] : host->second)
        if (realm.Covers(rest))
            BuildAuthorization(rest, method, false, realm, headers);
}

bool DavAuthManager::OnChallenge(const std::string& challenge, const std::string& origin, const std::string& rest,
                                 const std::string& method, NoCaseStringMap& headers, int32_t attempt)
{
    if (!m_provider)
        return false;
    const DavAuthRealm parsed = ParseChallenge(challenge);
    if (!parsed.IsUsable())
        return false;
    RealmTable& realms = m_hosts[origin];
    auto it = realms.find(parsed.realm);
    if (it == realms.end()) {
        std::string user, password;
        if (!m_provider->OnChallenge(origin, rest, parsed, user, password, attempt))
            return false;
        DavAuthRealm remembered = parsed;
        remembered.userName = user;
        remembered.password = password;
        remembered.SetProtectedPrefix(rest);
        remembered.nonceCount = 0;
        remembered.nonceCountText.clear();
        it = realms.emplace(parsed.realm, std::move(remembered)).first;
    }
    DavAuthRealm& realm = it->second;
    if (headers.Contains("Authorization")) {
        if (parsed.scheme == DavAuthRealm::kDigest)
            realm.UpdateFromChallenge(parsed);
        if (!(parsed.scheme == DavAuthRealm::kDigest && parsed.stale)) {
            if (!m_provider->OnChallenge(origin, rest, realm, realm.userName, realm.password, attempt)) {
                realms.erase(it);
                return false;
            }
            headers.Remove("Authorization");
        }
        BuildAuthorization(rest, method, false, realm, headers);
        return true;
    }
    BuildAuthorization(rest, method, true, realm, headers);
    return true;
}

bool DavAuthManager::GetAuthenticationInfo(const std::string& origin, const std::string& rest, std::string* realm,
                                           std::string* userName) const
{
    auto host = m_hosts.find(origin);
    if (host == m_hosts.end())
        return false;
    for (const auto& [name, r] : host->second) {
        if (r.Covers(rest)) {
            if (realm)
                *realm = r.realm;
            if (userName)
                *userName = r.userName;
            return true;
        }
    }
    return false;
}

} // namespace kestrum
