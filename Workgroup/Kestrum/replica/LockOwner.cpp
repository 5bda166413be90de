#include "Workgroup/Kestrum/replica/LockOwner.h"

#include "Workgroup/Kestrum/dav/XmlText.h"
#include "Workgroup/Kestrum/xml/XmlPropertyValue.h"

namespace kestrum {

namespace {

bool EndsWith(const std::string& text, const std::string& suffix)
{
    return text.size() >= suffix.size() && text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

std::string Suffix(const std::string& identifier, LockForm form)
{
    return form == LockForm::CheckOut ? " ([" + identifier + "])" : " (" + identifier + ")";
}

} // namespace

std::string LockOwnerContent(const std::string& ownerXml)
{
    std::string content;
    if (!OwnerElementContent(ownerXml, content))
        return {};
    return UnescapeXmlText(content);
}

std::string BuildLockOwnerXml(const std::string& user, const std::string& identifier, LockForm form)
{
    return XmlPropertyValue("DAV:owner", user + Suffix(identifier, form)).Text();
}

OwnLock RecogniseOwnLock(const std::string& ownerXml, const std::string& databaseIdentifier,
                         const std::string& clientIdentifier)
{
    const std::string content = LockOwnerContent(ownerXml);
    for (const LockForm form : {LockForm::Plain, LockForm::CheckOut})
        for (const std::string* id : {&databaseIdentifier, &clientIdentifier})
            if (EndsWith(content, Suffix(*id, form)))
                return {true, form == LockForm::CheckOut};
    return {};
}

void ParseLockOwner(const std::string& ownerXml, std::string& user, std::string& identifier)
{
    user.clear();
    identifier.clear();
    std::string content;
    if (!OwnerElementContent(ownerXml, content))
        return;
    content = UnescapeXmlText(content);
    const size_t open = content.find(" (");
    const size_t close = content.rfind(')');
    if (open == std::string::npos || close == std::string::npos || close <= open + 2) {
        user = content;
        return;
    }
    user = content.substr(0, open);
    const size_t from = open + 2;
    if (content[from] == '[' && content[close - 1] == ']' && close - 1 > from)
        identifier = content.substr(from + 1, close - 1 - (from + 1));
    else
        identifier = content.substr(from, close - from);
}

std::string LockIdentifierOfClient(const std::string& clientIdentity)
{
    std::string id = clientIdentity;
    for (char& c : id) {
        const bool keep = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '(' ||
                          c == ')' || c == '[' || c == ']';
        if (!keep)
            c = '_';
    }
    return id;
}

} // namespace kestrum
