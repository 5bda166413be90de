// Response header blocks and authentication challenges from servers: the
// request cycle's header reader and the challenge parser with the Digest
// answer built from what it parsed. A header written for any challenge
// never carries a line break.
#include "Workgroup/Kestrum/http/DavAuthManager.h"
#include "Workgroup/Kestrum/http/DavResourceManager.h"

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    kestrum::DavResponse response;
    response.statuses.emplace();
    response.headers.emplace();
    kestrum::NoCaseStringMap received;
    int32_t status = 0;
    if (kestrum::ReadResponseHeaders(text, status, received, response)) {
        if (response.statuses->size() != 1 || response.headers->size() != received.size())
            std::abort();
        std::string challenge;
        if (received.Get("WWW-Authenticate", challenge)) {
            kestrum::DavAuthRealm realm = kestrum::ParseChallenge(challenge);
            realm.userName = "user";
            realm.clientNonce = "cn";
            realm.NextNonceCount();
            if (kestrum::WriteAuthorizationHeader(realm, "GET", "/x").find_first_of("\r\n") != std::string::npos)
                std::abort();
        }
    }
    kestrum::DavAuthRealm realm = kestrum::ParseChallenge(text);
    realm.NextNonceCount();
    if (kestrum::WriteAuthorizationHeader(realm, "PUT", "/y").find_first_of("\r\n") != std::string::npos)
        std::abort();
    return 0;
}
