// The replica manager: the object, its authentication and settings, URLs,
// collection listings and mount points. Mounting and states are in
// CKestrumImplStates.cpp, transfers and locks in CKestrumImplTransfers.cpp.
#include "Workgroup/Kestrum/replica/CKestrumImpl.h"

#include "Workgroup/Kestrum/broker/KestrumResult.h"
#include "Workgroup/Kestrum/replica/HttpStatusMap.h"
#include "Workgroup/Kestrum/replica/KestrumOuts.h"
#include "Workgroup/Kestrum/replica/RelativeLinks.h"
#include "Workgroup/Kestrum/settings/OptionsFile.h"

#include "Workgroup/Shared/CFilePath.h"

#include <algorithm>

namespace kestrum {

CKestrumImpl::CKestrumImpl(const TextArg& product, const TextArg& version, const TextArg& language)
    : m_dav(std::make_unique<CDavService>(product.CStr(), version.CStr(), language.CStr()))
{
}

int32_t CKestrumImpl::NoteStatus()
{
    m_lastHTTPStatus = m_dav->LastHTTPStatus();
    return m_lastHTTPStatus;
}

int32_t CKestrumImpl::FailureCode(int32_t status, std::initializer_list<StatusCode> own) const
{
    if (status == 401)
        return AuthenticationAnswer();
    for (const StatusCode& entry : own)
        if (entry.status == status)
            return entry.code;
    return MapHTTPStatus(status);
}

int32_t CKestrumImpl::LastHTTPStatus(int32_t* status)
{
    SetInt(status, m_lastHTTPStatus);
    return kOK;
}

int32_t CKestrumImpl::GetAuthentication(const char** user, const char** realm, KestrumFlag* authenticated)
{
    SetFlag(authenticated, m_dav->GetAuthentication(m_user, m_realm));
    SetText(user, m_user);
    SetText(realm, m_realm);
    return kOK;
}

int32_t CKestrumImpl::SetAuthentication(const TextArg& user, const TextArg& password)
{
    m_dav->SetAuthentication(user.IsNull() ? nullptr : user.CStr(), password.IsNull() ? nullptr : password.CStr(),
                             nullptr);
    return kOK;
}

int32_t CKestrumImpl::SetTemporaryAuthentication(const TextArg& user, const TextArg& loginName,
                                                 const TextArg& password)
{
    m_dav->SetAuthentication(user.IsNull() ? nullptr : user.CStr(), password.IsNull() ? nullptr : password.CStr(),
                             loginName.IsNull() ? nullptr : loginName.CStr());
    return kOK;
}

void CKestrumImpl::SetChallengeAuthentication(const KestrumAuthenticatorRef& authenticator)
{
    m_dav->SetChallengeAuthenticator(authenticator.Get());
}

void CKestrumImpl::SetProgressUpdater(const KestrumProgressRef& progress)
{
    m_dav->SetProgressUpdater(progress.Get());
}

void CKestrumImpl::SetCertErrorReporter(const KestrumCertErrorRef& reporter)
{
    m_dav->SetCertErrorReporter(reporter.Get());
}

int32_t CKestrumImpl::DoCertErrorDialog(const void* request, uint8_t* answer)
{
    return m_dav->DoCertErrorDialog(request, answer) ? kOK : kThunkFailure;
}

int32_t CKestrumImpl::GetURLAuthentication(const TextArg& url, const char** user, const char** realm,
                                           KestrumFlag* known)
{
    m_urlUser.clear();
    m_urlRealm.clear();
    SetFlag(known, m_dav->GetURLAuthentication(url.Str(), m_urlUser, m_urlRealm));
    SetText(user, m_urlUser);
    SetText(realm, m_urlRealm);
    return kOK;
}

int32_t CKestrumImpl::GetWorkflowOption(const TextArg& key, const char** value)
{
    if (!GetOption(key.Str(), m_optionValue))
        m_optionValue.clear();
    SetText(value, m_optionValue);
    return kOK;
}

int32_t CKestrumImpl::SetWorkflowOption(const TextArg& key, const TextArg& value)
{
    return SetOption(key.Str(), value.Str()) ? kOK : kDatabaseFailure;
}

int32_t CKestrumImpl::OpenBrowser(const TextArg& url)
{
    return m_dav->OpenBrowser(url.Str()) ? kOK : kThunkFailure;
}

int32_t CKestrumImpl::LookupTwo(const std::string& first, const std::string& second, MountLookup& a,
                                MountLookup& b)
{
    if (int32_t rc = LookupMount(first, a))
        return rc;
    if (int32_t rc = LookupMount(second, b))
        return rc;
    try {
        if (!plt::CFilePath(a.mountFolder).IsSamePath(plt::CFilePath(b.mountFolder)))
            return kMountPointsDiffer;
    } catch (...) {
        return kMountPointsDiffer;
    }
    return kOK;
}

int32_t CKestrumImpl::CompareURLs(const TextArg& first, const TextArg& second, KestrumFlag* same)
{
    MountLookup a, b;
    if (int32_t rc = LookupTwo(first.Str(), second.Str(), a, b))
        return rc;
    SetFlag(same, a.relativePath == b.relativePath);
    return kOK;
}

int32_t CKestrumImpl::CanonicalizeURL(const TextArg& first, const TextArg& second, const char** result)
{
    MountLookup a, b;
    if (int32_t rc = LookupTwo(first.Str(), second.Str(), a, b))
        return rc;
    m_canonicalUrl = a.mountUrl + b.relativePath;
    SetText(result, m_canonicalUrl);
    return kOK;
}

int32_t CKestrumImpl::RelativizeLink(const TextArg& base, const TextArg& target, const char** relativeLink)
{
    MountLookup a, b;
    if (int32_t rc = LookupTwo(base.Str(), target.Str(), a, b))
        return rc;
    const auto link = RelativeLinkPath(a.relativePath, b.relativePath);
    if (!link)
        return kIllegalURL;
    m_relativeLink = *link;
    SetText(relativeLink, m_relativeLink);
    return kOK;
}

int32_t CKestrumImpl::RelinkRelative(const TextArg& oldBase, const TextArg& newBase, const TextArg& target,
                                     const char** newTarget)
{
    UrlSplit oldParts, targetParts;
    if (!SplitURL(oldBase.Str(), oldParts) || !SplitURL(target.Str(), targetParts))
        return kIllegalURL;
    if (oldParts.scheme != targetParts.scheme || oldParts.host != targetParts.host)
        return kMountPointsDiffer;
    const auto link = RelativeLinkPath(oldParts.path, targetParts.path);
    if (!link)
        return kIllegalURL;
    MountLookup mount;
    if (int32_t rc = LookupMount(newBase.Str(), mount))
        return rc;
    const auto path = ApplyRelativeLink(mount.relativePath, *link);
    if (!path)
        return kMountPointsDiffer;
    m_newTarget = mount.mountUrl + *path;
    SetText(newTarget, m_newTarget);
    return kOK;
}

CKestrumImpl::Enumeration* CKestrumImpl::FindEnumeration(Handle32 handle)
{
    for (const auto& e : m_enumerations)
        if (handle && e->handle == handle)
            return e.get();
    return nullptr;
}

int32_t CKestrumImpl::EnumerateCollection2(const TextArg& url, Handle32* enumeration)
{
    if (!enumeration)
        return kRequestError;
    *enumeration = 0;
    auto made = std::make_unique<Enumeration>();
    made->handle = m_nextEnumeration++;
    if (m_nextEnumeration == 0)
        m_nextEnumeration = 1;
    const bool ok = m_dav->EnumerateCollection(url.Str(), made->entries);
    const int32_t status = NoteStatus();
    if (!ok)
        return FailureCode(status, {{404, kNoSuchResource}});
    *enumeration = made->handle;
    m_enumerations.push_back(std::move(made));
    return kOK;
}

int32_t CKestrumImpl::EnumerateCollectionArriving(const TextArg& url, Handle32* enumeration,
                                                  KestrumArrivalProc arrived, void* context)
{
    if (!enumeration)
        return kRequestError;
    *enumeration = 0;
    if (!arrived)
        return EnumerateCollection2(url, enumeration);
    auto made = std::make_unique<Enumeration>();
    made->handle = m_nextEnumeration++;
    if (m_nextEnumeration == 0)
        m_nextEnumeration = 1;
    made->arriving = true;
    // Listed while it arrives, so that the members told can be read; the
    // callback may release it, which takes effect once the call is over.
    Enumeration* e = made.get();
    m_enumerations.push_back(std::move(made));
    const bool ok = m_dav->EnumerateCollectionArriving(url.Str(), e->entries, [&](size_t n) {
        arrived(context, e->handle, static_cast<int32_t>(std::min<size_t>(n, INT32_MAX)));
    });
    const int32_t status = NoteStatus();
    e->arriving = false;
    const Handle32 handle = e->handle;
    if (!ok || e->released) {
        ReleaseCollection(handle);
        return ok ? kRequestError : FailureCode(status, {{404, kNoSuchResource}});
    }
    *enumeration = handle;
    return kOK;
}

Handle32 CKestrumImpl::EnumerateCollection(const TextArg& url)
{
    Handle32 handle = 0;
    return EnumerateCollection2(url, &handle) == kOK ? handle : 0;
}

int32_t CKestrumImpl::GetCollectionCount(Handle32 enumeration)
{
    const Enumeration* e = FindEnumeration(enumeration);
    return e ? static_cast<int32_t>(std::min<size_t>(e->entries.size(), INT32_MAX)) : 0;
}

void CKestrumImpl::ReleaseCollection(Handle32 enumeration)
{
    if (Enumeration* e = FindEnumeration(enumeration); e && e->arriving) {
        e->released = true;
        return;
    }
    std::erase_if(m_enumerations, [&](const auto& e) { return enumeration && e->handle == enumeration; });
}

int32_t CKestrumImpl::Stampwise(Handle32 enumeration, int32_t index, const char** url, const char** text2,
                                const char** text3, const char** text4, KestrumFlag* flag1, KestrumFlag* flag2,
                                const char** text5, const char** text6, const char** text7, int32_t* number)
{
    const Enumeration* e = FindEnumeration(enumeration);
    if (!e || index < 0 || static_cast<size_t>(index) >= e->entries.size())
        return 0;
    const KestrumResourceInfo& info = e->entries[static_cast<size_t>(index)];
    SetText(url, info.url);
    SetText(text2, info.contentLength);
    SetText(text3, info.contentType);
    SetText(text4, info.lastModified);
    SetFlag(flag1, info.isLocked);
    SetFlag(flag2, info.isCollection);
    SetText(text5, info.lockOwner);
    SetText(text6, info.displayName);
    SetText(text7, info.modifiedText);
    SetInt(number, info.modifiedTime);
    return 1;
}

int32_t CKestrumImpl::GetCollectionStampwise(Handle32 enumeration, int32_t index, const char** url,
                                             const char** text2, const char** text3, const char** text4,
                                             KestrumFlag* flag1, KestrumFlag* flag2)
{
    return Stampwise(enumeration, index, url, text2, text3, text4, flag1, flag2, nullptr, nullptr, nullptr, nullptr);
}

int32_t CKestrumImpl::GetCollectionStampwise2(Handle32 enumeration, int32_t index, const char** url,
                                              const char** text2, const char** text3, const char** text4,
                                              KestrumFlag* flag1, KestrumFlag* flag2, const char** text5,
                                              const char** text6)
{
    return Stampwise(enumeration, index, url, text2, text3, text4, flag1, flag2, text5, text6, nullptr, nullptr);
}

int32_t CKestrumImpl::GetCollectionStampwise3(Handle32 enumeration, int32_t index, const char** url,
                                              const char** text2, const char** text3, const char** text4,
                                              KestrumFlag* flag1, KestrumFlag* flag2, const char** text5,
                                              const char** text6, const char** text7, int32_t* number)
{
    return Stampwise(enumeration, index, url, text2, text3, text4, flag1, flag2, text5, text6, text7, number);
}

int32_t CKestrumImpl::MakeCollection(const TextArg& url)
{
    UrlSplit parts;
    if (!SplitURL(url.Str(), parts) || parts.path.empty())
        return kIllegalURL;
    std::string target = url.Str();
    if (parts.path.back() == '/')
        target.pop_back();
    KestrumFlag exists{0}, isCollection{0};
    if (int32_t rc = Exists(TextArg(target.c_str()), &exists, &isCollection))
        return rc;
    if (exists.value)
        return isCollection.value ? kCollectionExists : kResourceExists;
    // Sent to the collection's own URL, with its "/": nginx refuses MKCOL
    // without it (409), and RFC 4918 §5.2 names collections that way.
    const bool ok = m_dav->MakeCollection(target + "/");
    const int32_t status = NoteStatus();
    if (ok)
        return kOK;
    return FailureCode(status, {{400, kIllegalURL}, {403, kPermissionDenied}, {409, kNoSuchParent}});
}

} // namespace kestrum
