/*
 * Offers the mount point list through calls that use plain pointers, buffers and handles. Most
 * methods convert their arguments and pass them on to the shared list. Enumeration is by index: a
 * handle does not freeze the list, it only owns the URL text returned for it, so the entries can
 * change between two calls.
 */
#include "Workgroup/Kestrum/replica/CMountPointMethods.h"

#include "Workgroup/Kestrum/broker/KestrumResult.h"
#include "Workgroup/Kestrum/replica/KestrumOuts.h"

#include <algorithm>

namespace kestrum {

int32_t CMountPointMethods::NameMountPoint(const TextArg& displayName, const TextArg& mountFolder)
{
    return MountPointData().MountPoints().NameMountPoint(displayName.Str(), mountFolder.Str());
}

int32_t CMountPointMethods::Unmount(const TextArg& url)
{
    return MountPointData().MountPoints().Unmount(url.Str());
}

int32_t CMountPointMethods::ForgetMountPoint(const TextArg& displayName)
{
    return MountPointData().MountPoints().Forget(displayName.Str());
}

int32_t CMountPointMethods::GetMountPointRoot(KestrumPathBuffer* rootFolder)
{
    if (!rootFolder)
        return kBadParameter;
    std::string root;
    int32_t rc = MountPointData().MountPoints().GetRoot(root);
    if (rc == kOK && !SetPath(rootFolder, root))
        rc = kDiskFailure;
    return rc;
}

int32_t CMountPointMethods::SetMountPointRoot(const TextArg& rootFolder)
{
    if (rootFolder.IsNull())
        return kBadParameter;
    return MountPointData().MountPoints().SetRoot(rootFolder.Str());
}

Handle32 CMountPointMethods::EnumerateMountPoints()
{
    const Handle32 handle = m_nextEnumeration++;
    // When the counter wraps, 0 and -1 are skipped and numbering starts again at 1.
    if (m_nextEnumeration == 0 || m_nextEnumeration == static_cast<Handle32>(-1))
        m_nextEnumeration = 1;
    m_enumerations.push_back({handle, {}});
    return handle;
}

int32_t CMountPointMethods::GetMountPointInfo(Handle32 enumeration, int32_t index, const char** name,
                                            KestrumPathBuffer* folder, const char** urlList)
{
    auto it = std::find_if(m_enumerations.begin(), m_enumerations.end(),
                           [&](const Enumeration& e) { return e.handle == enumeration; });
    // The result here is 1 for an entry and 0 for none, not a result code. An unknown handle also
    // gives 0.
    if (it == m_enumerations.end() || index < 0 || index >= MountPointData().MountPoints().GetCount())
        return 0;
    const MountPoint* point = MountPointData().MountPoints().GetMountPoint(index);
    // The list may have been reloaded and become shorter since the count was checked, so null is
    // possible.
    if (!point || !SetPath(folder, point->folder))
        return 0;
    m_mountName = point->name;
    it->urlList.clear();
    // Each URL ends with a zero and one more closes the list: "u1\0u2\0\0". The text lasts until
    // the next call with this handle or its release.
    for (const std::string& url : point->urls)
        it->urlList.append(url).push_back('\0');
    it->urlList.push_back('\0');
    SetText(name, m_mountName);
    if (urlList)
        *urlList = it->urlList.data();
    return 1;
}

int32_t CMountPointMethods::GetMountCount(Handle32 enumeration)
{
    return MountPointData().MountPoints().GetCount();
}

void CMountPointMethods::ReleaseMountEnumeration(Handle32 enumeration)
{
    std::erase_if(m_enumerations, [&](const Enumeration& e) { return e.handle == enumeration; });
}

} // namespace kestrum
