// One member of a collection listing as the replica manager hands it out,
// built from the properties of a depth-1 PROPFIND (RFC 4918 §9.1). Hrefs are
// kept as the server sent them (not decoded); a relative one gets the
// server root in front.
#pragma once

#include "Workgroup/Kestrum/http/DavRecords.h"

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace kestrum {

struct KestrumResourceInfo {
    std::string url;
    bool isCollection = false;
    bool isLocked = false;
    std::string lastModified;  // DAV:getlastmodified as sent
    std::string contentType;
    std::string contentLength; // DAV:getcontentlength as text
    std::string lockOwner;     // the name part of the only lock's owner
    std::string displayName;   // the last segment of url, in the ANSI code page
    std::string modifiedText;  // lastModified as local date and time; empty when it does not parse
    int32_t modifiedTime = 0;  // lastModified in seconds since 1970 UTC; 0 when it does not parse
};

// The properties a listing asks for, in request order.
const std::vector<std::string>& ResourceInfoPropertyNames();

// The URL before its third "/" (scheme, "//", host and port); empty when it
// has fewer than three.
std::string ServerRootOf(const std::string& url);

// The owner content of the resource's only active lock, up to " (" when a
// parenthesised identifier follows; "" without exactly one lock. XML
// character references are resolved, so the name reads as the user typed it.
std::string ExtractLockOwnerName(const ResourceProperties& entry);

// The date texts of the DAV:getlastmodified values read so far in one
// listing: the members of a folder written together mostly share a handful
// of dates, each then read and formatted once. Valid for one locale (a
// listing's); it holds at most kMaxDates dates, then starts again.
struct ModifiedTextMemo {
    static constexpr size_t kMaxDates = 4096;
    struct Texts {
        std::string modifiedText;
        int32_t modifiedTime = 0;
    };
    std::unordered_map<std::string, Texts> dates;
};

// The entry of one response.
KestrumResourceInfo ResourceInfoOf(const std::string& serverRoot, const ResourceProperties& entry);
// The same, taking the date texts from `memo` when the date was read before,
// and keeping this one's there.
KestrumResourceInfo ResourceInfoOf(const std::string& serverRoot, const ResourceProperties& entry,
                                   ModifiedTextMemo& memo);

// Appends one entry per response, in order.
void AppendResourceInfo(const std::string& serverRoot, const std::vector<ResourceProperties>& responses,
                        std::vector<KestrumResourceInfo>& entries);

} // namespace kestrum
