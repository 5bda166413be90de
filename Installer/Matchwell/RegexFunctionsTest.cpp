/*
 * Checks the regular-expression exports through direct calls and once through the built library,
 * loaded by name. Most file tests put their input into a temporary folder, call an export, then
 * compare its answer and the bytes left on disk. Where a result depends on the engine's own rules,
 * the expected value comes from calling boost on the same text.
 */
#include "Installer/Matchwell/RegexFunctions.h"

#include "Platform/Win32/Modules.h"
#include "Platform/Win32/TempFolder.h"

#include <boost/regex.hpp>
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>

using namespace std::string_literals;

namespace {

namespace fs = std::filesystem;

std::string ReadFile(const std::string& path)
{
    // Binary mode keeps zero bytes and line ends as they are, which the comparisons below depend
    // on.
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteFile(const std::string& path, const std::string& content)
{
    std::ofstream(path, std::ios::binary) << content;
}

TEST(RegexMatch, WholeTextOnly)
{
    struct Case {
        const char* text;
        const char* pattern;
        int32_t answer;
    };
    // Covers a partial match ("abcd" against "abc" is 0), empty text, a back reference, letter
    // case, and two patterns that do not compile and so answer -1.
    const Case cases[] = {
        {"abc", "a.c", 1},           {"abcd", "abc", 0},          {"", "a*", 1},
        {"", "a+", 0},               {"aa", "(a)\\1", 1},         {"12-34", "[\\d-]+", 1},
        {"Hello", "[[:alpha:]]+", 1}, {"aaaa", "a{2,3}", 0},       {"ABC", "abc", 0},
        {"a(b", "a\\(b", 1},         {"x", "a(", -1},             {"x", "[z-a]", -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " ~ " + c.pattern);
        EXPECT_EQ(regexDll_Match(c.text, c.pattern), c.answer);
    }
    EXPECT_EQ(regexDll_Match(nullptr, "a"), -1);
    EXPECT_EQ(regexDll_Match("a", nullptr), -1);
}

TEST(RegexFiles, CountsAsTheEngineDoes)
{
    win32::TempFolder dir;
    // The s suffix keeps the text beyond its zero byte. "one" occurs four times, the last after
    // that byte, so handling the text as a C string would lose a match.
    const std::string text = "one two one\ntwo one\0one"s;
    WriteFile(dir / "f.txt", text);
    for (const char* pattern : {"one", "o", "x*", "\\w+", "^t\\w+", "one\\x00"}) {
        SCOPED_TRACE(pattern);
        boost::regex re(pattern);
        auto expected = std::distance(boost::sregex_iterator(text.begin(), text.end(), re), boost::sregex_iterator());
        EXPECT_EQ(regexDll_MatchesInFile((dir / "f.txt").c_str(), pattern), expected);
    }
    WriteFile(dir / "empty", "");
    // "x*" would find one empty match in an empty text, so -1 shows that the check for an empty
    // file comes before the count.
    EXPECT_EQ(regexDll_MatchesInFile((dir / "empty").c_str(), "x*"), -1);
    EXPECT_EQ(regexDll_MatchesInFile((dir / "missing").c_str(), "one"), -1);
    EXPECT_EQ(regexDll_MatchesInFile((dir / "missing").c_str(), "(("), -1);
    EXPECT_EQ(regexDll_FileRegExpUpdate((dir / "missing").c_str(), "((", "x"), -1);
}

TEST(RegexFiles, RewriteReplacesEveryMatchAndKeepsZeroBytes)
{
    win32::TempFolder dir;
    const std::string path = dir / "setup.ini";
    const std::string text = "Version=1.2\0\nPath=C:\\old\nVersion=3.4\n"s;
    WriteFile(path, text);
    const char* pattern = "Version=(\\d)\\.(\\d)";
    // Swaps the two digits and appends the whole match: "Version=1.2" becomes "Version=2.1
    // [Version=1.2]".
    const char* format = "Version=$2.$1 [$&]";
    std::string expected = boost::regex_replace(text, boost::regex(pattern), std::string(format));
    EXPECT_EQ(regexDll_FileRegExpUpdate(path.c_str(), pattern, format), 2);
    EXPECT_EQ(ReadFile(path), expected);
    EXPECT_EQ(ReadFile(path).size(), expected.size());

    // Everything replaced by nothing leaves an empty file.
    WriteFile(path, "aaaa");
    EXPECT_EQ(regexDll_FileRegExpUpdate(path.c_str(), "a", ""), 4);
    EXPECT_EQ(fs::file_size(path), 0u);
}

TEST(RegexFiles, NoMatchLeavesTheFileAlone)
{
    win32::TempFolder dir;
    const std::string path = dir / "keep.txt";
    WriteFile(path, "nothing to see");
    // The old time stamp exposes a rewrite with identical content, which comparing the bytes alone
    // would miss.
    auto old = fs::file_time_type::clock::now() - std::chrono::hours(48);
    fs::last_write_time(path, old);
    EXPECT_EQ(regexDll_FileRegExpUpdate(path.c_str(), "absent", "x"), 0);
    EXPECT_EQ(ReadFile(path), "nothing to see");
    EXPECT_EQ(fs::last_write_time(path), old);
}

TEST(RegexFiles, FailedRewriteIsReportedAndChangesNothing)
{
    // Readable, but nothing can be created beside it.
    std::string before = ReadFile("/proc/self/comm");
    // An empty file would answer -1 before the write is tried, so the test needs content to start
    // from.
    ASSERT_FALSE(before.empty());
    EXPECT_EQ(regexDll_FileRegExpUpdate("/proc/self/comm", ".", "x"), -1);
    EXPECT_EQ(ReadFile("/proc/self/comm"), before);
}

TEST(MatchwellLibrary, ExportsLoadByName)
{
    win32::HMODULE lib = win32::LoadLibraryA(MATCHWELL_LIBRARY);
    ASSERT_NE(lib, nullptr) << win32::GetModuleLoadError();
    using Match = int32_t (*)(const char*, const char*);
    // The exports have C linkage, so the plain name finds them.
    auto match = reinterpret_cast<Match>(win32::GetProcAddress(lib, "regexDll_Match"));
    ASSERT_NE(match, nullptr);
    EXPECT_EQ(match("setup.exe", "\\w+\\.exe"), 1);
    EXPECT_EQ(match("setup.exe", "(("), -1);
    win32::FreeLibrary(lib);
}

} // namespace
