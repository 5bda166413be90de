// The composite-font folder and the release of held font files. The font
// engine holds the files of the composite fonts it has loaded (deletes and
// moves of them fail with a sharing violation) until a rescan finds its
// folders changed: a placeholder font written into the folder is that
// change, and the wait for it polls on the host clock.
#include "Required/Mosaicor/commands/FontFolder.h"

#include "Platform/Public/DataInterfaces.h"
#include "Platform/Public/ICmdUtils.h"
#include "Platform/Public/ICommand.h"
#include "Platform/Public/ICompositeFonts.h"
#include "Platform/Public/IDocument.h"
#include "Platform/Public/IFonts.h"
#include "Platform/Public/ILinguisticUtils.h"
#include "Platform/Public/IZelFont.h"
#include "Platform/Public/InterfacePtr.h"
#include "Platform/Public/Utils.h"
#include "Platform/Win32/FileHolds.h"
#include "Platform/Win32/Files.h"
#include "PluginFrame/PlugIn.h"

#include <algorithm>
#include <cctype>
#include <vector>

namespace mosaicor {
namespace {

constexpr int32_t kReleaseWaitTicks = 200; // 1/60 s each
// Entries of one folder a scan deletes; more are left for the next scan.
constexpr size_t kMaxScanEntries = 100000;
constexpr int32_t kMaxScanDepth = 32; // folders below the one scanned

bool IsFolder(const std::string& path)
{
    const uint32_t a = win32::GetFileAttributesA(path.c_str());
    return a != win32::INVALID_FILE_ATTRIBUTES && (a & win32::FILE_ATTRIBUTE_DIRECTORY) != 0;
}

void DeleteIfThere(const std::string& path)
{
    if (FileExists(path))
        (void)win32::DeleteFileA(path.c_str());
}

// Runs the placeholder command with the number; false (the error cleared)
// when it leaves a global error.
bool WritePlaceholder(int32_t number)
{
    Utils<ICmdUtils> cmds;
    InterfacePtr<ICommand> cmd(cmds ? cmds->CreateCommand(kCompositeFontPlaceholderCmdBoss) : nullptr);
    InterfacePtr<ISession> session(gPlugInHost, ISession::kDefaultIID);
    if (!cmd || !session)
        return false;
    if (IDataBase* db = session->GetWorkspaceDataBase())
        cmd->SetItemList(UIDList(db, {db->GetRootUID()}));
    if (InterfacePtr<IIntData> n{cmd, IIntData::kDefaultIID})
        n->Set(number);
    (void)cmds->ProcessCommand(cmd);
    if (ErrorUtils::ZelGetGlobalErrorCode() != 0) {
        ErrorUtils::ZelSetGlobalErrorCode(0);
        return false;
    }
    return true;
}

int32_t FontListState()
{
    InterfacePtr<IFontMgr> fonts(gPlugInHost, IFontMgr::kDefaultIID);
    return fonts ? fonts->GetFontListState(0) : 0;
}

// The font list's state once it differs from before, or after the wait.
int32_t WaitForFontList(int32_t before)
{
    InterfacePtr<IFontFolderService> service(gPlugInHost, IFontFolderService::kDefaultIID);
    return service ? service->WaitForFontList(before, kReleaseWaitTicks, 1) : before;
}

void RefreshFontMenus()
{
    if (InterfacePtr<IFontMenuService> menus{gPlugInHost, IFontMenuService::kDefaultIID}) {
        menus->RefreshFontMenus();
        menus->UpdateFontMenus(0);
    }
}

} // namespace

bool IsPlainFileName(std::string_view name)
{
    if (name.empty() || name.front() == '.')
        return false;
    for (const char c : name)
        if (c == '\\' || c == '/' || c == ':' || static_cast<unsigned char>(c) < 0x20 || c == 0x7f)
            return false;
    return true;
}

bool FileExists(const std::string& path)
{
    if (win32::IsSymbolicLinkA(path.c_str()))
        return true;
    const uint32_t a = win32::GetFileAttributesA(path.c_str());
    return a != win32::INVALID_FILE_ATTRIBUTES && (a & win32::FILE_ATTRIBUTE_DIRECTORY) == 0;
}

uint64_t FileSize(const std::string& path)
{
    win32::FileStatus st;
    return win32::Stat(path.c_str(), &st) ? st.size : 0;
}

int16_t GetCompositeFontFolder(std::string& folder)
{
    ZelString app;
    FileUtils::GetAppFolder(&app);
    if (app.IsEmpty())
        return 0;
    std::string fonts = app.GetPlatformString() + "\\Fonts";
    if (win32::IsSymbolicLinkA(fonts.c_str()))
        return 0;
    if (win32::GetFileAttributesA(fonts.c_str()) == win32::INVALID_FILE_ATTRIBUTES) {
        if (!win32::CreateDirectoryA(fonts.c_str()))
            return 0;
    } else if (!IsFolder(fonts)) {
        return 0;
    }
    folder = fonts + "\\CompositeFont";
    return 1;
}

int16_t CompositeFontFolderPath(std::string& folder)
{
    ZelString app;
    FileUtils::GetAppFolder(&app);
    if (app.IsEmpty())
        return 0;
    folder = app.GetPlatformString() + "\\Fonts\\CompositeFont";
    return 1;
}

int16_t GetCompositeFontFilePath(std::string& path, std::string_view fileName)
{
    std::string folder;
    if (!GetCompositeFontFolder(folder) || !IsPlainFileName(fileName))
        return 0;
    path = folder + "\\" + std::string(fileName);
    return 1;
}

bool MakeCompositeFontFolder(std::string& folder)
{
    if (!GetCompositeFontFolder(folder) || win32::IsSymbolicLinkA(folder.c_str()))
        return false;
    if (IsFolder(folder))
        return true;
    return win32::GetFileAttributesA(folder.c_str()) == win32::INVALID_FILE_ATTRIBUTES &&
           win32::CreateDirectoryA(folder.c_str());
}

namespace {

void Scan(const std::string& folder, int16_t registerRelease, int32_t depth)
{
    if (depth > kMaxScanDepth || win32::IsSymbolicLinkA(folder.c_str()) || !IsFolder(folder))
        return;
    std::vector<std::string> names;
    win32::WIN32_FIND_DATAA found;
    const std::string pattern = folder + "\\*.*";
    const win32::HANDLE find = win32::FindFirstFileA(pattern.c_str(), &found);
    if (find == win32::INVALID_HANDLE_VALUE)
        return;
    do {
        if (found.cFileName[0] != '.' && names.size() < kMaxScanEntries)
            names.emplace_back(found.cFileName);
    } while (win32::FindNextFileA(find, &found));
    (void)win32::FindClose(find);
    // Deleted after the walk: a find does not promise what it reports of a
    // folder that changes under it.
    for (std::string& name : names) {
        std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return char(std::toupper(c)); });
        const std::string path = folder + "\\" + name;
        if (!win32::IsSymbolicLinkA(path.c_str()) && IsFolder(path)) {
            Scan(path, registerRelease, depth + 1);
            continue;
        }
        (void)win32::DeleteFileA(path.c_str());
        if (FileExists(path) && registerRelease) {
            (void)ReleaseFontFile(path);
            (void)win32::DeleteFileA(path.c_str());
        }
    }
}

} // namespace

int32_t ScanFontFolder(const std::string& folder, int16_t registerRelease)
{
    Scan(folder, registerRelease, 0);
    return 0;
}

int32_t ReleaseFontFile(const std::string& path)
{
    std::string folder;
    if (!GetCompositeFontFolder(folder))
        return 1;
    const std::string p1 = folder + "\\" + std::string(kPlaceholderFileName);
    const std::string p2 = p1 + "1";
    char temp[win32::MAX_PATH] = {};
    const uint32_t length = win32::GetPrivateTempPathA(sizeof temp, temp);
    // Without a private folder the file is not moved: a fixed name in the
    // shared temporary folder could be planted by another user.
    const std::string p3 = length > 0 && length < sizeof temp ? std::string(temp, length) + std::string(kPlaceholderFileName) : std::string();
    DeleteIfThere(p1);
    DeleteIfThere(p2);
    if (!p3.empty())
        DeleteIfThere(p3);

    const int32_t before = FontListState();
    if (!WritePlaceholder(0))
        return 1;
    const int32_t after = WaitForFontList(before);
    if (after != before && !p3.empty()) {
        DeleteIfThere(p3);
        (void)win32::MoveFileA(path.c_str(), p3.c_str());
    }
    if (!p3.empty())
        DeleteIfThere(p3);
    DeleteIfThere(path);
    DeleteIfThere(p1);

    if (FileExists(path)) {
        // Emptied where it can be: never through a link, and not while held
        // (the engine's open file refuses writers, as on Windows).
        if (!win32::IsSymbolicLinkA(path.c_str()) && !win32::IsNativeFileHeld(win32::ToNativePath(path).c_str()))
            (void)win32::WriteFileReplacing(path.c_str(), {});
        if (FileSize(path) > 0 && WritePlaceholder(1)) {
            (void)WaitForFontList(after);
            DeleteIfThere(path);
        }
    }
    DeleteIfThere(p1);
    DeleteIfThere(p2);
    RefreshFontMenus();
    return 1;
}

} // namespace mosaicor
