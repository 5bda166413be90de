/*
 * Builds a small language library in a temporary folder and runs error texts, library loading,
 * resource slots and name translation against it. The code under test keeps its state in
 * process-wide tables, so a test has to give back the slots, translation and libraries it used, or
 * the next one would start with them. Two tests stand apart from the fixture: one checks the
 * library that ships with the program against the result codes, the other reads language paths
 * from a registry file of its own.
 */
#include "Legacy/FileManager.h"
#include "Legacy/Resources.h"
#include "Legacy/ResultCodes.h"

#include "Platform/Win32/Registry.h"
#include "Platform/Win32/Resources.h"
#include "Platform/Win32/TempFolder.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using win32::ResourceLibraryEntry;

std::vector<uint8_t> Bytes(const std::string& s) { return {s.begin(), s.end()}; }

class LanguageLibrary : public ::testing::Test {
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/spoolden-res-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_dir = pattern;
        std::vector<uint8_t> table(256);
        // Turns a to z into capitals, so 97 becomes 65, and leaves other values alone. The two
        // lines below add an accent-like case and one that ends up forbidden.
        for (unsigned i = 0; i < 256; ++i)
            table[i] = static_cast<uint8_t>(i >= 'a' && i <= 'z' ? i - 32 : i);
        table[0x80] = '/'; // an old character that becomes a forbidden one
        table[0x81] = 'e';
        // The string 10000 differs from the built-in "Untitled", so a test can see which of the
        // two was used. The text "1-2" is for vrGetShortInt.
        std::vector<ResourceLibraryEntry> entries = {
            {win32::RT_STRING, uint32_t{16384}, Bytes("Memory allocation failed.")},
            {win32::RT_STRING, uint32_t{2}, Bytes("The file was not found.")},
            {win32::RT_STRING, uint32_t{10000}, Bytes("Sans titre")},
            {win32::RT_STRING, uint32_t{5}, Bytes("1-2")},
            {win32::RT_RCDATA, uint32_t{130}, table},
            {std::string("ICONS"), std::string("Main"), Bytes("icon bytes")},
        };
        ASSERT_TRUE(win32::WriteResourceLibrary(m_dir + "/" + kLanguageLibrary, entries));
        // Refused unless the library is in the folder, so it has to be written first.
        ASSERT_EQ(VMSetDLLLanguage(m_dir.c_str()), kOk);
    }
    void TearDown() override
    {
        // The translation holds a slot that points into the library, so it ends before the
        // libraries are unloaded and the files removed.
        EndTranslation();
        VMSetDLLLanguage(nullptr);
        fs::remove_all(m_dir);
    }
    std::string m_dir;
};

TEST_F(LanguageLibrary, ErrorTextsByCode)
{
    char text[64];
    EXPECT_EQ(VMErrorStr(16384, text, sizeof text), 1);
    EXPECT_STREQ(text, "Memory allocation failed.");
    EXPECT_EQ(VMErrorStr(2, text, sizeof text), 1);
    EXPECT_STREQ(text, "The file was not found.");
    std::strcpy(text, "junk");
    // 100 lies just outside the first range of codes. The old content must be gone as well.
    EXPECT_EQ(VMErrorStr(100, text, sizeof text), 0);
    EXPECT_STREQ(text, "");
    std::strcpy(text, "junk");
    EXPECT_EQ(VMErrorStr(16401, text, sizeof text), 0) << "known range, no text";
    EXPECT_STREQ(text, "");
    EXPECT_EQ(VMErrorStr(2, nullptr, 10), 0);
    // Five bytes hold four characters and the terminator. A shortened text still counts as found.
    char tiny[5];
    EXPECT_EQ(VMErrorStr(2, tiny, sizeof tiny), 1);
    EXPECT_STREQ(tiny, "The ");
}

TEST_F(LanguageLibrary, LibrariesLoadByPlainNameAsDataOnly)
{
    void* first = VMGetDLLResHdl(kLanguageLibrary);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(VMGetDLLResHdl("spoolden r32.rsl"), nullptr);
    EXPECT_EQ(VMGetDLLResHdl("spoolDENr32.rsl"), first) << "names compare without regard to case";
    // The same folder with or without its separator changes nothing.
    EXPECT_EQ(VMSetDLLLanguage((m_dir + "/").c_str()), kOk);
    EXPECT_EQ(VMGetDLLResHdl(kLanguageLibrary), first);
    for (const char* bad : {"../SpooldenR32.RSL", "sub/x.rsl", "sub\\x.rsl", "C:x.rsl", "..", ""}) {
        SCOPED_TRACE(bad);
        EXPECT_EQ(VMGetDLLResHdl(bad), nullptr);
    }
    std::ofstream(m_dir + "/code.rsl", std::ios::binary) << "\x7f" "ELF\x02\x01\x01";
    EXPECT_EQ(VMGetDLLResHdl("code.rsl"), nullptr) << "an executable is no resource library";
    // The refused file took no entry, so there is nothing to free.
    EXPECT_EQ(VMFreeDLLResHdl("code.rsl"), 2);
    EXPECT_EQ(VMFreeDLLResHdl(kLanguageLibrary), 0);

    VMSetDLLLanguage(nullptr);
    EXPECT_NE(VMGetDLLResHdl(kLanguageLibrary), nullptr) << "unloading keeps the folder";

    // A folder without the language library is refused and changes nothing.
    EXPECT_NE(VMSetDLLLanguage("/nonexistent-folder"), kOk);
    char text[64];
    // Works only if the refused folder did not replace the former one.
    EXPECT_EQ(VMErrorStr(2, text, sizeof text), 1);
}

TEST_F(LanguageLibrary, ResourceSlotsAndNumbers)
{
    void* lib = VMGetDLLResHdl(kLanguageLibrary);
    std::vector<int16_t> held;
    // Asks for the same resource each time: every call takes a slot of its own, and "main" finds
    // "Main".
    for (int i = 0; i < 7; ++i) {
        int16_t h = vrGetResource(lib, "ICONS", "main");
        ASSERT_NE(h, 0);
        held.push_back(h);
    }
    EXPECT_EQ(vrGetResource(lib, "ICONS", "Main"), 0) << "an eighth while seven are held";
    EXPECT_EQ(std::string(static_cast<const char*>(vrLockResource(held[3])), 10), "icon bytes");
    vrUnlockResource(held[3]);
    int16_t h = 0;
    const void* p = nullptr;
    EXPECT_EQ(vrGetItLockIt(lib, MakeIntResource(10), MakeIntResource(130), &h, &p), 0);
    // The slot just given back is the only free one, so its number returns.
    EXPECT_EQ(h, held[3]);
    EXPECT_EQ(vrGetItLockIt(lib, MakeIntResource(10), MakeIntResource(131), &h, &p), -1);
    EXPECT_EQ(vrLockResource(0), nullptr);
    EXPECT_EQ(vrLockResource(8), nullptr);
    // The slots outlive the test and must be free for the next one.
    for (int16_t s = 1; s <= 7; ++s)
        vrUnlockResource(s);

    int16_t value = 0;
    EXPECT_EQ(vrGetShortInt(lib, 0, 5, &value), 0);
    // The minus stands between the digits and still makes the whole number negative: 1, then 12,
    // then -12.
    EXPECT_EQ(value, -12);
    EXPECT_EQ(vrGetShortInt(lib, 0, 6, &value), -1);
    char text[32];
    EXPECT_EQ(vrLoadString(lib, 0, 10000, text, sizeof text), 10);
}

TEST_F(LanguageLibrary, FileNamesTranslateIntoTheTargetFolder)
{
    char out[4];
    // No translation has been started yet.
    EXPECT_EQ(TransText("ab", out, 2), kErrNoTranslation);
    FMFileSpec folder;
    ASSERT_EQ(FMWInitFS(&folder, "/data/converted/", "FOLD"), kOk);
    ASSERT_EQ(StartTranslation(&folder), kOk);
    ASSERT_EQ(TransText("ab?", out, 3), kOk);
    // The question mark stays: TransText only applies the table, while forbidden characters are
    // removed from file names alone.
    EXPECT_EQ(std::string(out, 3), "AB?");

    struct Case {
        const char* oldName;
        const char* translated;
    };
    // Each byte goes through the table once, so 0x81 becomes a small e and is not made a capital
    // afterwards. 0x80 becomes a slash and drops out. The last name loses every character and
    // takes the library's text, which keeps its small letters.
    const Case cases[] = {
        {"caf\x81 menu", "\\data\\converted\\CAFe MENU"},
        {"Q1/Q2: plan", "\\data\\converted\\Q1Q2 PLAN"},
        {"re\x80port?<1>", "\\data\\converted\\REPORT1"},
        {"??**||", "\\data\\converted\\Sans titre"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.oldName);
        FMFileSpec s{};
        // Nonzero values throughout, so that a field the call fails to reset shows up below.
        s.fileSystem = 3;
        s.flags = kFMOpen | kFMWrite | 0x0500;
        s.handle = 9;
        s.position = 77;
        std::strcpy(s.path, c.oldName);
        ASSERT_EQ(TransFileSpec(&s), kOk);
        EXPECT_STREQ(s.path, c.translated);
        EXPECT_EQ(s.fileSystem, kFSWindows);
        EXPECT_EQ(s.flags, 0);
        EXPECT_EQ(s.handle, 0u);
        EXPECT_EQ(s.position, 0u);
    }
    EndTranslation();
    FMFileSpec s{};
    // Ending the translation makes the call refuse again, before it looks at the record.
    EXPECT_EQ(TransFileSpec(&s), kErrNoTranslation);
}

// The size includes the terminator, because VMBuildLangPath writes a zero over the last byte it
// reads. A failed ASSERT here leaves only this helper, not the calling test.
void SetText(win32::HKEY root, const char* name, const std::string& value)
{
    win32::HKEY key = 0;
    ASSERT_EQ(win32::RegCreateKeyExA(root, "Software\\Veltrane\\Tarnwell65", 0, nullptr, 0, win32::KEY_ALL_ACCESS,
                                     nullptr, &key, nullptr),
              win32::ERROR_SUCCESS);
    win32::RegSetValueExA(key, name, 0, win32::REG_SZ, reinterpret_cast<const uint8_t*>(value.c_str()),
                          static_cast<uint32_t>(value.size() + 1));
    win32::RegCloseKey(key);
}

TEST(DefaultLanguageLibrary, CarriesTheResultTexts)
{
    ASSERT_EQ(VMSetDLLLanguage(SPOOLDEN_LANGUAGE_FOLDER), kOk);
    char text[128];
    // Every positive result code must have a text in the library and lie in a range VMErrorStr
    // accepts, so a new code needs both.
    for (const auto& code : kResultCodes) {
        if (code.value <= 0)
            continue;
        SCOPED_TRACE(code.name);
        EXPECT_EQ(VMErrorStr(code.value, text, sizeof text), 1);
        EXPECT_GT(std::strlen(text), 3u);
    }
    FMFileSpec folder, s{};
    ASSERT_EQ(FMWInitFS(&folder, "/out/", "FOLD"), kOk);
    ASSERT_EQ(StartTranslation(&folder), kOk);
    std::strcpy(s.path, "a:b*c");
    ASSERT_EQ(TransFileSpec(&s), kOk);
    // The small letters remain, so this library's table does not turn them into capitals as the
    // fixture's does.
    EXPECT_STREQ(s.path, "\\out\\abc");
    std::strcpy(s.path, "***");
    ASSERT_EQ(TransFileSpec(&s), kOk);
    EXPECT_STREQ(s.path, "\\out\\Untitled");
    EndTranslation();
    VMSetDLLLanguage(nullptr);
}

TEST(LanguagePath, ReadFromTheRegistry)
{
    win32::TempFolder folder;
    win32::SetRegistryFile(folder / "registry.reg");
    SetText(win32::HKEY_LOCAL_MACHINE, "Root", "C:\\Tarnwell");
    SetText(win32::HKEY_LOCAL_MACHINE, "Lang", "Machine");
    char path[64];
    EXPECT_EQ(VMBuildLangPath("Root", "Lang", path, sizeof path), 0);
    EXPECT_STREQ(path, "C:\\Tarnwell\\Machine");
    // The user's values now win over the machine's. Their names are in small letters and are still
    // found.
    SetText(win32::HKEY_CURRENT_USER, "lang", "User");
    SetText(win32::HKEY_CURRENT_USER, "root", "D:\\T");
    EXPECT_EQ(VMBuildLangPath("Root", "Lang", path, sizeof path), 0);
    EXPECT_STREQ(path, "D:\\T\\User");
    EXPECT_EQ(VMBuildLangPath("Root", "Missing", path, sizeof path), 3);
    // The path from the call before is gone, although one of the two values exists.
    EXPECT_STREQ(path, "");
    // Too small for "D:\T\User", which needs 10 bytes with the terminator.
    char small[6];
    EXPECT_EQ(VMBuildLangPath("Root", "Lang", small, sizeof small), 3);
    // Done while the folder still exists; it is destroyed at the end of the test.
    win32::SetRegistryFile("");
    EXPECT_EQ(VMRevision(), 0x0207FFFFu);
}

} // namespace
