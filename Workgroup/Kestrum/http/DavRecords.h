// The records of one WebDAV request and its outcome. Plain values: the
// resource manager fills DavRequest; the caller decides which members of
// DavResponse exist, and absent members are neither filled nor cleared.
#pragma once

#include "Workgroup/Kestrum/http/NoCaseStringMap.h"
#include "Workgroup/Kestrum/xml/HttpStatus.h"
#include "Workgroup/Kestrum/xml/LockProps.h"
#include "Workgroup/Kestrum/xml/PropertyMap.h"
#include "Workgroup/Kestrum/xml/PropertyRecord.h"
#include "Workgroup/Kestrum/xml/XmlPropertyValue.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace kestrum {

struct LockRequest {
    LockEntry lockEntry;    // scope ("exclusive") and type ("write")
    XmlPropertyValue owner; // a DAV:owner element
};

struct DavRequest {
    int32_t method = 0;
    std::string url;
    std::string destination; // COPY and MOVE
    NoCaseStringMap headers;
    std::string localFile;        // receives a GET body, or is sent by PUT and POST
    std::string postResponseFile; // receives a POST response body
    std::vector<std::string> lockTokens; // without angle brackets
    std::vector<std::string> names;      // PROPFIND names, or the COPY/MOVE keep-alive list
    std::vector<PropertyRecord> propertyUpdates;
    LockRequest lockRequest;
};

struct ResourceProperties {
    std::string href; // as the server wrote it: trimmed, entities expanded, not decoded
    PropertyMap properties; // by full name; the first one read is kept
};

struct DavResponse {
    // First entry: the response's status line; then one entry per property
    // or per href response of a multistatus body (unless entryStatuses is
    // false), and one per failure.
    std::optional<std::vector<HttpStatus>> statuses;
    // A caller that needs only the responses of a multistatus (a listing)
    // keeps none of its entries' statuses, the most of a large answer.
    bool entryStatuses = true;
    std::optional<NoCaseStringMap> headers;
    std::optional<std::string> body;
    std::optional<std::vector<ResourceProperties>> responses;
    std::optional<ActiveLock> lock;
    // Told of each multistatus response as it goes into responses, while
    // the rest of the body may still be on its way; what it was told
    // counts only once the request has succeeded (a body that breaks or
    // never arrives whole takes its responses back). The index is the
    // response's place in responses: 0 after others starts a new attempt
    // (the attempt before was taken back).
    std::function<void(const ResourceProperties&, size_t index)> onResponse;
    // False (with onResponse): each response is told and then dropped, so
    // responses never holds more than the one being told, and the index
    // counts the responses told since the attempt began. A listing that
    // makes its own entries from what it is told then holds each member once.
    bool keepResponses = true;
};

} // namespace kestrum
