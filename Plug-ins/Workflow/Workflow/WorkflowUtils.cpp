// IWorkflowUtils (kWorkflowUtilsImpl 0x8130 on the session 0x101): the
// asset-management services through the registry, the shared folders, URLs
// and local paths under the Workflow folder, previews, Place Asset, and
// whether a document is managed.
//
// Safe forms: without CommonFilesDir (or with one that is not absolute)
// there is no shared folder, never one relative to the current folder; a
// URL becomes a local path only when its host, every folder and its name
// are real names (not empty, ".", ".." and without a separator or NUL),
// otherwise nothing is answered and nothing is created.
#include "Plug-ins/Workflow/Workflow/WorkflowIDs.h"

#include "Plug-ins/Workflow/Workflow/Previews.h"
#include "PluginFrame/PlugIn.h"
#include "Platform/Public/ICmdUtils.h"
#include "Platform/Public/IDocument.h"
#include "Platform/Public/IHierarchy.h"
#include "Platform/Public/IServiceRegistry.h"
#include "Platform/Public/InterfacePtr.h"
#include "Platform/Win32/Files.h"
#include "Platform/Win32/Paths.h"
#include "Platform/Win32/Registry.h"
#include "Workgroup/Shared/ShortcutFiles.h"

#include <algorithm>
#include <filesystem>
#include <memory>

namespace workflow {

namespace {

// RegQueryValueExA is given this size, so a value too long for it comes back as an error and
// MakerFolder answers empty instead of using a cut path.
constexpr uint32_t kCommonFilesBuffer = 255;

// The maker's folder in the Windows form: CommonFilesDir + "\Veltrane";
// empty when the value is missing, empty or not absolute.
std::string MakerFolder()
{
    win32::HKEY key = 0;
    if (win32::RegOpenKeyExA(win32::HKEY_LOCAL_MACHINE, win32::kSystemVersionKey, 0,
                             win32::KEY_READ, &key) != 0)
        return {};
    char buffer[kCommonFilesBuffer] = {};
    uint32_t size = sizeof buffer;
    uint32_t type = 0;
    const auto read = win32::RegQueryValueExA(key, "CommonFilesDir", nullptr, &type, reinterpret_cast<uint8_t*>(buffer), &size);
    // Closed before the result is looked at, so a failed read does not leave the key open.
    win32::RegCloseKey(key);
    if (read != 0)
        return {};
    // Registry text need not end in a NUL. The zero-filled buffer and this last byte keep the
    // string constructor below from reading past the end.
    buffer[sizeof buffer - 1] = 0;
    const std::string folder(buffer);
    // "C:\Common" passes through its third character and "\\server\share" through its first.
    // "C:Common" fails, because it depends on the current folder of drive C.
    const bool absolute = !folder.empty() && (folder[0] == '\\' || folder[0] == '/' ||
                                              (folder.size() > 2 && folder[1] == ':' && (folder[2] == '\\' || folder[2] == '/')));
    if (!absolute)
        return {};
    return folder + "\\Veltrane";
}

// The shared sub-folder (created when missing) as a native path; false
// without a maker's folder.
bool SharedFolder(const char* name, SysFile& out)
{
    // Cleared first, so a caller that reuses the object never sees an older path after a failure.
    out = SysFile();
    const std::string maker = MakerFolder();
    if (maker.empty())
        return false;
    std::string folder = maker + "\\" + name;
    char target[win32::MAX_PATH] = {};
    // The sub-folder may be a shortcut to another place. Only a resolved, non-empty target
    // replaces the default folder.
    if (plt::ResolveShortcut(folder, target) && target[0])
        folder = target;
    const std::string native = win32::ToNativePath(folder);
    // A relative result would make create_directories work under the process's current folder, so
    // it is refused before anything is made.
    if (native.empty() || native[0] != '/')
        return false;
    std::error_code ec;
    std::filesystem::create_directories(native, ec);
    // This test decides, not the error of the creation: a folder that already exists passes, and a
    // plain file of the same name fails.
    if (!std::filesystem::is_directory(native, ec))
        return false;
    out = SysFile(native);
    return true;
}

// A name that may become one local path component.
bool SafeComponent(const std::string& name)
{
    // Only the exact names "." and ".." are refused, so "a..b" may pass. The cast to uint8_t in
    // the test below keeps bytes from 0x80 up acceptable: as signed chars they would be negative
    // and count as control characters.
    if (name.empty() || name == "." || name == "..")
        return false;
    // No separator, and no control character (a NUL cuts, a CR or LF splits).
    return std::none_of(name.begin(), name.end(),
                        [](char c) { return c == '/' || c == '\\' || uint8_t(c) < 0x20 || c == 0x7f; });
}

// Answers the first registered provider, or null when there is none. The caller owns the
// reference, which QueryFromProvider adopts in an InterfacePtr.
IK2ServiceProvider* QueryProvider()
{
    InterfacePtr<IK2ServiceRegistry> registry(gPlugInHost, IK2ServiceRegistry::kDefaultIID);
    if (!registry || registry->GetServiceProviderCount(kAssetManagementService) < 1)
        return nullptr;
    return registry->QueryNthServiceProvider(kAssetManagementService, 0);
}

template <class T>
T* QueryFromProvider()
{
    // The provider's own reference ends with this function, while the returned interface carries
    // one that the caller must release. A null provider passes through QueryInterfaceOrNil as
    // null.
    InterfacePtr<IK2ServiceProvider> provider(QueryProvider());
    return static_cast<T*>(QueryInterfaceOrNil(provider, T::kDefaultIID));
}

// Adds no fields: services and folders are looked up again on each call, so no provider reference
// is kept between calls.
class CWorkflowUtils : public CZelImplementation<IWorkflowUtils> {
public:
    explicit CWorkflowUtils(IZelUnknown* boss) : CZelImplementation(boss) {}

    IAssetLinkService* GetLinkService() override
    {
        InterfacePtr<ISession> session(gPlugInHost, ISession::kDefaultIID);
        // Serves only as a condition: without an IKestrumSession on the session's workspace no
        // link service is answered, even if a provider has one. The two getters below have no such
        // condition.
        InterfacePtr<IKestrumSession> kestrum(
            static_cast<IKestrumSession*>(session ? session->QueryWorkspace(IKestrumSession::kDefaultIID) : nullptr));
        return kestrum ? QueryFromProvider<IAssetLinkService>() : nullptr;
    }
    IAssetManagementDescriptor* GetDescriptor() override { return QueryFromProvider<IAssetManagementDescriptor>(); }
    IAssetManagementService* GetManagementService() override { return QueryFromProvider<IAssetManagementService>(); }

    int32_t WritePreviewToFile(const UIDRef& item, const SysFile& file) override
    {
        // Here 1 means success, whereas PlaceAsset answers 1 when there is nothing to place.
        return RenderPreviewToFile(item, file.GetPath(), 0, 0x200, false, false) ? 1 : 0;
    }

    ZelString* WritePreview(IZelUnknown* item, int32_t number, const ZelString& basePath) override
    {
        // The number follows the base path directly, without a separator: "/tmp/p" and 3 give
        // "/tmp/p3.jpg".
        const std::string path = basePath.GetPlatformString() + std::to_string(number) + ".jpg";
        InterfacePtr<ILinkResource> file(CreateObjectTyped<ILinkResource>(kLinkResourceBoss));
        // An existing file that is locked or read-only is left alone. If the link resource cannot
        // be made or does not take the path, rendering is still tried.
        if (file && file->SetFilePath(path) == 0 && file->Exists() && (file->IsLocked() || file->IsReadOnly()))
            return nullptr;
        if (!RenderPreviewToFile(GetUIDRef(item), path, 0, 0x200, false, false))
            return nullptr;
        // Allocated for the caller, who must delete it; nothing here keeps the pointer. The URL
        // conversions below answer in the same way.
        return new ZelString(path);
    }

    int32_t PlaceAsset(IZelUnknown* dataSource, IZelUnknown* target) override;

    bool16 GetWorkflowFolder(SysFile& folder) override { return SharedFolder("Workflow", folder); }
    bool16 GetWebFolder(SysFile& folder) override { return SharedFolder("Web", folder); }

    ZelString* URLToLocalPath(const ZelString& url) override
    {
        const std::string& u = url.GetPlatformString();
        if (u.find('\0') != std::string::npos)
            return nullptr;
        const size_t lastSlash = u.rfind('/');
        if (lastSlash == std::string::npos)
            return nullptr;
        const std::string name = u.substr(lastSlash + 1);
        const size_t sep = u.find("://");
        // Without a scheme the host starts at the first character, so "host/b.txt" is accepted
        // too.
        const size_t hostStart = sep == std::string::npos ? 0 : sep + 3;
        const size_t hostEnd = u.find('/', hostStart);
        if (hostEnd == std::string::npos || hostEnd > lastSlash)
            return nullptr;
        const std::string hostName = u.substr(hostStart, hostEnd - hostStart);
        std::vector<std::string> folders;
        if (lastSlash > hostEnd) {
            std::string middle = u.substr(hostEnd + 1, lastSlash - hostEnd - 1);
            size_t at = 0;
            while (true) {
                const size_t next = middle.find('/', at);
                // Empty pieces are kept on purpose: "a//b" gives "a", "" and "b", and the empty
                // one makes the check below refuse the URL.
                folders.push_back(middle.substr(at, next == std::string::npos ? std::string::npos : next - at));
                if (next == std::string::npos)
                    break;
                at = next + 1;
            }
        }
        // All parts are checked before GetWorkflowFolder is called, because that call already
        // creates folders on disk.
        if (!SafeComponent(hostName) || !SafeComponent(name))
            return nullptr;
        for (const std::string& f : folders)
            if (!SafeComponent(f))
                return nullptr;
        SysFile root;
        if (!GetWorkflowFolder(root))
            return nullptr;
        std::filesystem::path path = std::filesystem::path(root.GetPath()) / hostName;
        for (const std::string& f : folders)
            path /= f;
        std::error_code ec;
        // Makes the folders above the file but not the file itself.
        std::filesystem::create_directories(path, ec);
        if (ec)
            return nullptr;
        return new ZelString((path / name).string());
    }

    ZelString* LocalPathToURL(const ZelString& localPath) override
    {
        SysFile root;
        std::string path = localPath.GetPlatformString();
        // GetWorkflowFolder must come first in this condition, since it fills the root that the
        // comparison then reads.
        if (!GetWorkflowFolder(root) || path.compare(0, root.GetPath().size(), root.GetPath()) != 0)
            return nullptr;
        path.erase(0, root.GetPath().size());
        for (char& c : path)
            if (c == '\\')
                c = '/';
        return new ZelString("http:/" + path);
    }

    bool16 IsManagedDocument(IZelUnknown* document) override
    {
        IDataBase* db = GetDataBase(document);
        if (!db)
            return kFalse;
        // The managed flag is read from the root object of the database, so another object of the
        // same document gives the same answer.
        InterfacePtr<IWorkflowDocumentData> data(db, db->GetRootUID(), IWorkflowDocumentData::kDefaultIID);
        return data ? data->IsManaged() : kFalse;
    }
};

int32_t CWorkflowUtils::PlaceAsset(IZelUnknown* dataSource, IZelUnknown* target)
{
    InterfacePtr<IAssetFrameData> dragged(dataSource, IAssetFrameData::kDefaultIID);
    // Leaves before a command is made, and without touching the global error code, which is set
    // only once a command has been scheduled.
    if (!dragged || dragged->IsEmpty())
        return 1;
    InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kPlaceAssetCmdBoss));
    // A second interface of the same command object, so the values set through it travel with cmd.
    // A null cmd gives null data, which lets one test cover both.
    InterfacePtr<IPlaceAssetCmdData> data(cmd, IPlaceAssetCmdData::kDefaultIID);
    if (!cmd || !data)
        return 1;
    data->SetURL(*dragged->PeekURL());
    data->SetTargetItem(target);
    cmd->SetName(ZelString("Place Asset"));
    const int32_t result = CmdUtils::ScheduleCommand(cmd);
    ErrorUtils::ZelSetGlobalErrorCode(result);
    return result;
}

} // namespace

// Builds a static record without a read-writer, so the class counts as not persistent. It has to
// stand in this source file because the class is in an unnamed namespace.
ZEL_REGISTER_IMPLEMENTATION(CWorkflowUtils, kWorkflowUtilsImpl)

} // namespace workflow
