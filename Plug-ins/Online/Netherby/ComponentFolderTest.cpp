// Where the component's folder is found, chosen and registered, on
// temporary drives C: and D: with a registry of the test's own.
#include "Plug-ins/Online/Netherby/ComponentFolder.h"
#include "Plug-ins/Online/Netherby/NetherbyTestSupport.h"

#include "Platform/Win32/CodePages.h"
#include "Platform/Win32/FreeSpace.h"

#include <map>

namespace netherby {
namespace {

using namespace netherby::testing;

std::map<std::string, uint64_t> gFreeBytes; // by root as asked; missing: plenty

bool TestFreeSpace(const std::string& root, uint64_t* freeBytes, uint64_t* totalBytes)
{
    auto it = gFreeBytes.find(root);
    *freeBytes = it == gFreeBytes.end() ? uint64_t(1) << 30 : it->second;
    *totalBytes = uint64_t(1) << 40;
    return true;
}

class FolderTest : public MachineTest {
protected:
    void SetUp() override
    {
        MachineTest::SetUp();
        gFreeBytes.clear();
        win32::SetFreeSpaceSource(TestFreeSpace);
    }
    void TearDown() override { win32::SetFreeSpaceSource(nullptr); }
};

TEST_F(FolderTest, FoldersFoundChosenAndRegistered)
{
    struct Case {
        const char* what;
        const char* home;        // "VeltraneHome", null for none
        bool folderOnD;          // D: has the component folder
        bool blockC;             // a file stands where C:'s folder would go
        const char* homeDrive;   // HOMEDRIVE, null for none
        uint64_t freeOnC, freeOnD;
        bool prepare;            // PrepareInstallFolder, else FindComponentFolder
        int32_t code;
        const char* path;
        const char* homeAfter;
        int64_t usageCount;
    } cases[] = {
        {"D: found from C:\\;D:\\", "C:\\;D:\\", true, false, nullptr, 1 << 30, 1 << 30, false, 0, kComponentFolderOnD,
         "C:\\;D:\\", -1},
        {"C: made when no listed drive has it", "D:\\", false, false, nullptr, 1 << 30, 1 << 30, false, 0,
         kComponentFolderOnC, "D:\\", -1},
        {"nothing found without a list", nullptr, true, false, nullptr, 1 << 30, 1 << 30, false, 0, "", "(none)", -1},
        {"first installation on the Windows folder's drive", nullptr, false, false, nullptr, 1 << 30, 1 << 30, true, 0,
         kComponentFolderOnC, "C:\\", 1},
        {"no drive has more than 262144 bytes", nullptr, false, false, "D:", 262144, 262144, true, kNoDriveWithSpace,
         "", "(none)", -1},
        {"HOMEDRIVE's drive when C: is full", nullptr, false, false, "D:", 262144, 266240, true, 0,
         kComponentFolderOnD, "D:\\", 1},
        {"the installation finds a listed drive and lists nothing new", "d:\\", true, false, nullptr, 1 << 30, 1 << 30, true, 0,
         "d:\\Program Files\\Common Files\\Veltrane\\Web", "d:\\", -1},
        {"C:'s folder cannot be made", nullptr, false, true, nullptr, 1 << 30, 1 << 30, true, kFolderNotMade, "",
         "(none)", -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MachineTest::SetUp();
        if (c.home)
            SetHome(c.home);
        if (c.folderOnD)
            MakeFolder(kComponentFolderOnD);
        if (c.blockC)
            WriteBytes(Native("C:\\Program Files"), "a file, not a folder");
        if (c.homeDrive)
            ::setenv("HOMEDRIVE", c.homeDrive, 1);
        gFreeBytes = {{"C:\\", c.freeOnC}, {"D:\\", c.freeOnD}};
        const fs::path before = fs::current_path();

        std::string path = "stale";
        EXPECT_EQ(c.prepare ? PrepareInstallFolder(path) : FindComponentFolder(path), c.code);
        EXPECT_EQ(path, c.path);
        if (*c.path) {
            EXPECT_TRUE(fs::is_directory(Native(c.path)));
        }
        EXPECT_EQ(GetText(win32::HKEY_LOCAL_MACHINE, kCommonFilesKey, kHomeValue), c.homeAfter);
        EXPECT_EQ(GetNumber(win32::HKEY_LOCAL_MACHINE, kCommonFilesKey, kUsageCountValue), c.usageCount);
        EXPECT_EQ(fs::current_path(), before) << "the current folder is put back";
        if (c.code != 0 || !*c.path) {
            EXPECT_EQ(Listing(Native("C:\\")), c.blockC ? "Program Files" : "") << "nothing made on C:";
        }
    }
}

TEST_F(FolderTest, HomeRootsAreAddedOnceAndSharedLibrariesCountedOnce)
{
    EXPECT_EQ(RegisterHomeRoot("D:\\"), 0);
    EXPECT_EQ(GetText(win32::HKEY_LOCAL_MACHINE, kCommonFilesKey, kHomeValue), "D:\\");
    EXPECT_EQ(GetNumber(win32::HKEY_LOCAL_MACHINE, kCommonFilesKey, kUsageCountValue), 1);
    EXPECT_EQ(RegisterHomeRoot("C:\\"), 0);
    EXPECT_EQ(RegisterHomeRoot("c:\\"), 0);
    EXPECT_EQ(GetText(win32::HKEY_LOCAL_MACHINE, kCommonFilesKey, kHomeValue), "D:\\;C:\\");

    const std::string library = std::string(kComponentFolderOnC) + "\\VeltraneWeb.dll";
    EXPECT_EQ(RegisterSharedLibrary(library), 0);
    EXPECT_EQ(GetNumber(win32::HKEY_LOCAL_MACHINE, SharedDllsKey().c_str(), library.c_str()), 1);
    win32::HKEY key = 0;
    ASSERT_EQ(win32::RegOpenKeyExA(win32::HKEY_LOCAL_MACHINE, SharedDllsKey().c_str(), 0, win32::KEY_ALL_ACCESS, &key), 0);
    const uint32_t three = 3;
    ASSERT_EQ(win32::RegSetValueExA(key, library.c_str(), 0, win32::REG_DWORD, reinterpret_cast<const uint8_t*>(&three),
                                    sizeof three),
              0);
    win32::RegCloseKey(key);
    EXPECT_EQ(RegisterSharedLibrary(library), 0);
    EXPECT_EQ(GetNumber(win32::HKEY_LOCAL_MACHINE, SharedDllsKey().c_str(), library.c_str()), 3) << "a count is kept";
}

TEST_F(FolderTest, RootsAndTheCommonFilesPath)
{
    struct Case {
        const char* path;
        const char* root;
    } cases[] = {{"C:\\WINDOWS", "C:\\"},         {"\\\\server\\share\\dir\\x", "\\\\server\\share\\"},
                 {"D:", "D:\\"},                  {"\\home\\me\\program", "\\"},
                 {"program", ""},                 {"\\\\server", ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(RootOfPath(c.path), c.root);
    }
    // The second byte of a double-byte character may be a backslash.
    win32::SetACP(932);
    EXPECT_EQ(RootOfPath("\\\\s\x95\\v\\share\\x"), "\\\\s\x95\\v\\share\\");
    win32::SetACP(0);

    struct Dir {
        const char* value;
        const char* path;
    } dirs[] = {{"C:\\Program Files\\Common Files", "\\Program Files\\Common Files"},
                {"E:\\Shared\\", "\\Shared"},
                {"\\\\server\\share\\Common", "\\Common"},
                {"", "\\Program Files\\Common Files"}};
    for (const Dir& d : dirs) {
        SCOPED_TRACE(d.value);
        MachineTest::SetUp();
        SetText(win32::HKEY_LOCAL_MACHINE, win32::kSystemVersionKey, "CommonFilesDir", d.value);
        EXPECT_EQ(CommonFilesPath(), d.path);
    }
}

} // namespace
} // namespace netherby
