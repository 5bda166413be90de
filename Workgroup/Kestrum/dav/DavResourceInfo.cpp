/*
 * Turns the property records of WebDAV responses into flat listing entries. AppendResourceInfo
 * walks the responses with one shared date memo, and ResourceInfoOf fills an entry in a fixed
 * order: url and properties first, then the display name and date texts, which are derived from
 * the url and date already set. ServerRootOf supplies the prefix that relative hrefs need.
 */
#include "Workgroup/Kestrum/dav/DavResourceInfo.h"

#include "Workgroup/Kestrum/dav/XmlText.h"
#include "Workgroup/Kestrum/xml/LockProps.h"

#include "Workgroup/Shared/CDateTime.h"
#include "Workgroup/Shared/UrlText.h"

#include <limits>

namespace kestrum {

namespace {

std::string DisplayNameOf(const std::string& url)
{
    const size_t slash = url.rfind('/');
    if (slash == std::string::npos)
        return url;
    // A collection's url ends in a slash, so its name lies between the last two: "/dav/docs/"
    // gives "docs". For "/" alone, slash - 1 would wrap round and find the same slash again, hence
    // the test for 0; the name is then empty.
    if (slash + 1 == url.size()) {
        const size_t before = slash == 0 ? std::string::npos : url.rfind('/', slash - 1);
        const size_t from = before == std::string::npos ? 0 : before + 1;
        return url.substr(from, slash - from);
    }
    return url.substr(slash + 1);
}

int32_t ClampToInt32(int64_t seconds)
{
    // Times past 2147483647 (19 January 2038, 03:14:07 UTC) stay at that limit instead of wrapping
    // to a negative number.
    if (seconds > std::numeric_limits<int32_t>::max())
        return std::numeric_limits<int32_t>::max();
    if (seconds < std::numeric_limits<int32_t>::min())
        return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(seconds);
}

} // namespace

KestrumResourceInfo ResourceInfoOf(const std::string& serverRoot, const ResourceProperties& entry)
{
    ModifiedTextMemo memo;
    return ResourceInfoOf(serverRoot, entry, memo);
}

KestrumResourceInfo ResourceInfoOf(const std::string& serverRoot, const ResourceProperties& entry,
                                   ModifiedTextMemo& memo)
{
    KestrumResourceInfo info;
    // A colon anywhere marks the href as absolute: "/dav/x" gets the root in front, "odd:name"
    // stays as it is.
    info.url = entry.href.find(':') == std::string::npos ? serverRoot + entry.href : entry.href;
    info.lockOwner = ExtractLockOwnerName(entry);
    // Names are matched by a part of them, and the first branch that fits takes the record. The
    // collection mark is an empty element without text, so it is looked for in the XML.
    for (const auto& [fullName, record] : entry.properties) {
        const std::string_view name = fullName;
        if (name.find("getcontentlength") != std::string::npos)
            info.contentLength = record.GetValue();
        else if (name.find("getlastmodified") != std::string::npos)
            info.lastModified = record.GetValue();
        else if (name.find("getcontenttype") != std::string::npos)
            info.contentType = record.GetValue();
        else if (name.find("lockdiscovery") != std::string::npos)
            info.isLocked = !record.m_value.empty();
        else if (name.find("resourcetype") != std::string::npos)
            info.isCollection = record.m_xml.View().find("collection") != std::string::npos;
    }
    info.displayName = Cp1252ToAnsi(DisplayNameOf(info.url));
    auto known = memo.dates.find(info.lastModified);
    if (known == memo.dates.end()) {
        // Emptied before the insert below, so the new date survives and known is set afresh.
        if (memo.dates.size() >= ModifiedTextMemo::kMaxDates)
            memo.dates.clear();
        // A date that does not parse is stored with these defaults, "" and 0, so its next
        // occurrence is not parsed again.
        ModifiedTextMemo::Texts texts;
        CDateTime modified(0);
        if (modified.ParseHTTPDate(info.lastModified)) {
            texts.modifiedText = modified.FormatLocal();
            texts.modifiedTime = ClampToInt32(modified.Get());
        }
        known = memo.dates.emplace(info.lastModified, std::move(texts)).first;
    }
    info.modifiedText = known->second.modifiedText;
    info.modifiedTime = known->second.modifiedTime;
    return info;
}

const std::vector<std::string>& ResourceInfoPropertyNames()
{
    // A name added here also needs a branch in ResourceInfoOf, or its value is dropped.
    static const std::vector<std::string> kNames = {"DAV:getcontentlength", "DAV:getlastmodified",
                                                    "DAV:getcontenttype", "DAV:lockdiscovery", "DAV:resourcetype"};
    return kNames;
}

std::string ServerRootOf(const std::string& url)
{
    size_t at = std::string::npos;
    for (int i = 0; i < 3; ++i) {
        at = url.find('/', at == std::string::npos ? 0 : at + 1);
        if (at == std::string::npos)
            return {};
    }
    return url.substr(0, at);
}

std::string ExtractLockOwnerName(const ResourceProperties& entry)
{
    const auto found = entry.properties.find("DAV:lockdiscovery");
    // No text in it, no lock (the listing's lock flag reads it so too): most
    // members of a listing, whose XML need not be read again.
    if (found == entry.properties.end() || found->second.m_value.empty())
        return {};
    std::vector<ActiveLock> locks;
    LockDiscoveryPropertyValue::FromXml(found->second.GetXml())->GetActiveLocks(locks);
    if (locks.size() != 1)
        return {};
    std::string content;
    if (!OwnerElementContent(locks[0].owner.Text(), content))
        return {};
    const size_t open = content.find(" (");
    const size_t close = content.rfind(')');
    std::string name = content;
    // "bob (1)" has open 3 and close 6, so it is cut to "bob"; "dave ()" has 4 and 6, nothing
    // between the parentheses, and stays whole.
    if (open != std::string::npos && close != std::string::npos && close > open + 2)
        name = content.substr(0, open);
    return UnescapeXmlText(name);
}

void AppendResourceInfo(const std::string& serverRoot, const std::vector<ResourceProperties>& responses,
                        std::vector<KestrumResourceInfo>& entries)
{
    ModifiedTextMemo memo;
    entries.reserve(entries.size() + responses.size());
    for (const ResourceProperties& entry : responses)
        entries.push_back(ResourceInfoOf(serverRoot, entry, memo));
}

} // namespace kestrum
