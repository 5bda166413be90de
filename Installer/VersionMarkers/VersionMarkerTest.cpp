/*
 * Checks version reading on three levels: the exported path-and-buffer functions, the shared
 * ReadMarker and LeadingNumber beneath them, and the two built libraries loaded at run time. Most
 * cases are tables of fixture files with the expected code and text, while inputs that depend on
 * exact line lengths or folder names are written into a temporary folder. Text buffers hold 21
 * characters, the 20 of the longest text and its terminator.
 */
#include "Installer/VersionMarkers/CMapVersion.h"
#include "Installer/VersionMarkers/FileVersion.h"
#include "Installer/VersionMarkers/VersionMarker.h"

#include "Platform/Win32/Modules.h"
#include "Platform/Win32/TempFolder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <tuple>

namespace {

std::string Fixture(const char* name) { return std::string(VERSION_FIXTURES) + "/" + name; }

TEST(CMapVersions, TextFromTheFourteenthCharacter)
{
    struct Case {
        const char* file;
        int32_t answer;
        const char* text;
    };
    const Case cases[] = {
        {"cmap-1001", 0, "1.001"},    {"cmap-2", 0, "2\n"},      {"cmap-midline", 0, "sion"},
        {"cmap-crlf", 0, "1.5"},      {"cmap-last-line", -9, ""}, {"cmap-none", -9, ""},
        {"does-not-exist", -1, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        // The preset text shows that a failing call leaves the caller's buffer alone.
        char text[21] = "untouched";
        EXPECT_EQ(GetCMapVer(Fixture(c.file).c_str(), text), c.answer);
        EXPECT_STREQ(text, c.answer == 0 ? c.text : "untouched");
    }
    versionmarker::Reading r;
    ASSERT_EQ(versionmarker::ReadMarker(Fixture("cmap-1001"), "/cmapversion", versionmarker::ValueRule::FromColumn14, &r), 0);
    EXPECT_FLOAT_EQ(r.value, 1.001f);
}

// Swapping the files turns 2 into 3, and a file compared with itself gives 4.
TEST(CMapVersions, Comparisons)
{
    EXPECT_EQ(CompCMapVers(Fixture("cmap-1001").c_str(), Fixture("cmap-101").c_str()), 2);
    EXPECT_EQ(CompCMapVers(Fixture("cmap-101").c_str(), Fixture("cmap-1001").c_str()), 3);
    EXPECT_EQ(CompCMapVers(Fixture("cmap-crlf").c_str(), Fixture("cmap-crlf").c_str()), 4);
    // Both files would fail here, with -1 and -9, so the answer shows that the first failure wins.
    EXPECT_EQ(CompCMapVers(Fixture("does-not-exist").c_str(), Fixture("cmap-none").c_str()), -1);
    EXPECT_EQ(CompCMapVers(Fixture("cmap-1001").c_str(), Fixture("cmap-none").c_str()), -9);
}

TEST(CMapVersions, LongLinesArriveInChunks)
{
    win32::TempFolder dir;
    {
        std::ofstream f(dir / "long");
        // The 111 characters fill the first chunk exactly, so the marker opens the second one.
        // "/CMapVersion " is 13 characters long, which puts the value at the 14th character of
        // that chunk.
        f << std::string(111, 'x') << "/CMapVersion 4.2 def\n";
        f << std::string(300, 'y') << "\n";
    }
    char text[21];
    EXPECT_EQ(GetCMapVer((dir / "long").c_str(), text), 0);
    EXPECT_STREQ(text, "4.2") << "the second chunk of the line starts at the marker";
    {
        std::ofstream f(dir / "wide");
        // Forty digits exceed the text limit, so only the first 20 may reach the buffer.
        f << "/CMapVersion " << std::string(40, '7') << "\n";
    }
    EXPECT_EQ(GetCMapVer((dir / "wide").c_str(), text), 0);
    EXPECT_EQ(std::string(text), std::string(20, '7'));
}

TEST(FileVersions, MarkerByExtension)
{
    struct Case {
        const char* file;
        int32_t answer;
        const char* text;
        float value;
    };
    const Case cases[] = {
        {"fonts.db", 0, ".5\n", 0.5f}, // the line end belongs to a text without a blank
        {"fonts-spaced.db", 0, "2.5\n", 2.5f},
        {"readme.TXT", 0, "7.1", 7.1f},
        {"other.ini", -9, "", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        char text[21] = "untouched";
        EXPECT_EQ(GetVer(Fixture(c.file).c_str(), text), c.answer);
        EXPECT_STREQ(text, c.answer == 0 ? c.text : "untouched");
    }
    EXPECT_EQ(CompFileVers(Fixture("fonts.db").c_str(), Fixture("fonts-spaced.db").c_str()), 2);
    EXPECT_EQ(CompFileVers(Fixture("readme.TXT").c_str(), Fixture("fonts-spaced.db").c_str()), 3);

    // No "." anywhere: a character-map marker, its value after the marker.
    win32::TempFolder dir;
    // The case needs a path without any dot, so a temporary folder with one in its name would make
    // the next check meaningless.
    ASSERT_EQ(dir.Path().find('.'), std::string::npos);
    std::ofstream(dir / "cmapfile") << "/CMapVersion 3.25 def\n";
    char text[21];
    EXPECT_EQ(GetVer((dir / "cmapfile").c_str(), text), 0);
    EXPECT_STREQ(text, "3.25");
    // A dot in a folder counts when the name has none.
    std::filesystem::create_directory(dir / "fonts.d");
    std::ofstream(dir / "fonts.d/cmapfile") << "/CMapVersion 3.25 def\n";
    // The content is the same as before, yet the dot in "fonts.d" is enough to lose the
    // character-map marker.
    EXPECT_EQ(GetVer((dir / "fonts.d/cmapfile").c_str(), text), -9);
}

TEST(VersionNumbers, LeadingDecimalNumber)
{
    struct Case {
        const char* text;
        float value;
    };
    // Hexadecimal and "inf" must give 0 although strtof would accept them, and an exponent without
    // digits is ignored, so "1e" is 1.
    const Case cases[] = {{" 1.5x", 1.5f}, {"-2e1 ", -20.0f}, {"+.25", 0.25f}, {"1e", 1.0f},
                          {"abc", 0.0f},   {"0x10", 0.0f},    {"inf", 0.0f},  {"3.", 3.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_FLOAT_EQ(versionmarker::LeadingNumber(c.text), c.value);
    }
}

// Each library must export its own function and not the other's. The same fixture then tells the
// two apart, as fonts.db has a version for GetVer and no marker for GetCMapVer.
TEST(VersionLibraries, EachServesItsOwnPair)
{
    using GetText = int32_t (*)(const char*, char*);
    for (auto [path, own, other] : {std::tuple{CODELEDGER_LIBRARY, "GetCMapVer", "GetVer"},
                                    std::tuple{STAMPWISE_LIBRARY, "GetVer", "GetCMapVer"}}) {
        SCOPED_TRACE(path);
        win32::HMODULE lib = win32::LoadLibraryA(path);
        ASSERT_NE(lib, nullptr) << win32::GetModuleLoadError();
        auto get = reinterpret_cast<GetText>(win32::GetProcAddress(lib, own));
        ASSERT_NE(get, nullptr);
        EXPECT_EQ(win32::GetProcAddress(lib, other), nullptr);
        char text[21];
        EXPECT_EQ(get(Fixture("fonts.db").c_str(), text), std::string(own) == "GetVer" ? 0 : -9);
        win32::FreeLibrary(lib);
    }
}

} // namespace
