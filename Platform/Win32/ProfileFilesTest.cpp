/*
 * Checks two lookups against real files written into a temporary folder: values read from INI
 * text, and resources packed into a library file and loaded again. The first test writes one INI
 * file and queries it through a table of cases, then by single calls for truncation and numbers.
 * The second runs a library through write, load, find and free, then feeds the loader shortened
 * copies of the same bytes.
 */
#include "Platform/Win32/ProfileFiles.h"
#include "Platform/Win32/Resources.h"
#include "Platform/Win32/TempFolder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>

namespace {

using namespace win32;

TEST(ProfileFiles, WindowsLookupRules)
{
    TempFolder dir;
    std::string file = dir / "quorra.ini";
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before the first lookup reads it.
    std::ofstream(file) << "; comment\r\n"
                           "[LauncherApp]\r\n"
                           "  Launch =  Disk1\\setup.exe  \r\n"
                           "Quoted=\"  padded  \"\r\n"
                           "Single='x'\r\n"
                           "launch=second wins not\r\n"
                           "[ launcherapp ]\r\n"
                           "Other=later section\r\n"
                           "[Numbers]\n"
                           "Count=12abc\nHex=0x1F\nNeg=-3\nText=abc\n";
    struct Case {
        const char* section;
        const char* key;
        const char* fallback;
        const char* value;
    };
    // Keys and sections match without regard to case, and the first of two equal keys wins.
    // "Other" is found only because a repeated section is searched too. One pair of quotes is
    // removed but the blanks inside it stay, while a fallback loses its trailing blanks.
    const Case cases[] = {
        {"LAUNCHERAPP", "launch", "", "Disk1\\setup.exe"},
        {"LauncherApp", "Quoted", "", "  padded  "},
        {"LauncherApp", "Single", "", "x"},
        {"LauncherApp", "Other", "none", "later section"},
        {"LauncherApp", "Missing", "dflt  ", "dflt"},
        {"Nowhere", "Launch", nullptr, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        char buf[64];
        uint32_t n = GetPrivateProfileStringA(c.section, c.key, c.fallback, buf, sizeof buf, file.c_str());
        EXPECT_STREQ(buf, c.value);
        EXPECT_EQ(n, std::strlen(c.value));
    }
    // Five bytes hold "Disk" and the terminator, so the call returns 4, the characters copied and
    // not the full length.
    char small[5];
    EXPECT_EQ(GetPrivateProfileStringA("LauncherApp", "Launch", "", small, sizeof small, file.c_str()), 4u);
    EXPECT_STREQ(small, "Disk");
    EXPECT_EQ(GetPrivateProfileIntA("Numbers", "Count", 1, file.c_str()), 12u);
    EXPECT_EQ(GetPrivateProfileIntA("Numbers", "Hex", 1, file.c_str()), 31u);
    EXPECT_EQ(static_cast<int32_t>(GetPrivateProfileIntA("Numbers", "Neg", 1, file.c_str())), -3);
    // A key that exists without leading digits gives 0; the fallback is used only when the key is
    // absent, as with 7 below.
    EXPECT_EQ(GetPrivateProfileIntA("Numbers", "Text", 1, file.c_str()), 0u);
    EXPECT_EQ(GetPrivateProfileIntA("Numbers", "None", 7, file.c_str()), 7u);
    EXPECT_EQ(ReadProfileString(dir / "missing.ini", "a", "b", "fallback"), "fallback");
}

TEST(ResourceData, LibrariesRoundTripAndRefuseOtherFiles)
{
    TempFolder dir;
    std::vector<ResourceLibraryEntry> entries = {
        {RT_STRING, uint32_t{7}, {'h', 'e', 'l', 'l', 'o'}},
        {std::string("Tables"), std::string("Map"), {1, 2, 3}},
        {RT_RCDATA, uint32_t{1}, {}},
    };
    ASSERT_TRUE(WriteResourceLibrary(dir / "lib.rsl", entries));
    HMODULE lib = LoadResourceLibraryA((dir / "lib.rsl").c_str());
    ASSERT_NE(lib, nullptr);
    EXPECT_TRUE(IsResourceLibrary(lib));
    // The name comes before the type here, the reverse of the entry's field order, and both match
    // in another case.
    HRSRC r = FindResourceA(lib, std::string("MAP"), std::string("tables"));
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(SizeofResource(lib, r), 3u);
    EXPECT_EQ(static_cast<const uint8_t*>(LockResource(LoadResource(lib, r)))[2], 3);
    // A resource of zero bytes must still load as non-null, so that it can be told from a missing
    // one.
    HRSRC empty = FindResourceA(lib, uint32_t{1}, RT_RCDATA);
    EXPECT_NE(LoadResource(lib, empty), nullptr);
    EXPECT_EQ(FindResourceA(lib, uint32_t{8}, RT_STRING), nullptr);
    char text[4];
    EXPECT_EQ(LoadStringA(lib, 7, text, sizeof text), 3u);
    EXPECT_STREQ(text, "hel");
    EXPECT_EQ(LoadStringA(lib, 9, text, sizeof text), 0u);
    EXPECT_TRUE(FreeResourceLibrary(lib));
    EXPECT_FALSE(IsResourceLibrary(lib));

    // Cut at every length, the container is refused, never read past.
    std::ifstream in(dir / "lib.rsl", std::ios::binary);
    std::string whole((std::istreambuf_iterator<char>(in)), {});
    // The loop stops one byte short of the whole file, since the full length would load.
    for (size_t n = 0; n < whole.size(); ++n) {
        std::ofstream(dir / "cut.rsl", std::ios::binary).write(whole.data(), static_cast<std::streamsize>(n));
        EXPECT_EQ(LoadResourceLibraryA((dir / "cut.rsl").c_str()), nullptr) << n;
    }
    EXPECT_EQ(LoadResourceLibraryA((dir / "none.rsl").c_str()), nullptr);
    EXPECT_EQ(FindResourceA(nullptr, uint32_t{1}, RT_RCDATA), nullptr);
}

} // namespace
