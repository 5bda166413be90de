/*
 * Runs the log writer against a real folder in which a symbolic link already has the log's name,
 * then checks that the link is gone, its target unchanged and the log complete. XDG_STATE_HOME
 * leads the writer to a temporary root and is put back at the end.
 */
#include "Plug-ins/Filters/Bracketin/TTErrorLogFile.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>

namespace bracketin {
namespace {

std::string Read(const std::filesystem::path& p)
{
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(TTErrorLogFile, GoesToTheLogFolderAndReplacesALink)
{
    namespace fs = std::filesystem;
    // The random number keeps runs that overlap out of each other's folders.
    fs::path root = fs::path(testing::TempDir()) / ("ttlog-" + std::to_string(std::random_device{}()));
    fs::remove_all(root);
    fs::create_directories(root);
    const char* saved = std::getenv("XDG_STATE_HOME");
    // Copied because the pointer from getenv may no longer hold the old value after setenv.
    std::string savedValue = saved ? saved : "";
    ::setenv("XDG_STATE_HOME", root.c_str(), 1);

    taggedtext::TTErrorList errors;
    errors.SetLine(3);
    errors.Report(6, u"caf\u00e9>");
    fs::path logs = root / "Veltrane" / "Logs";
    fs::create_directories(logs);
    fs::path victim = root / "victim.txt";
    std::ofstream(victim) << "keep";
    fs::create_symlink(victim, logs / kTTImportErrorLogName);

    std::string written = WriteImportErrorLog(errors);
    EXPECT_EQ(written, (logs / kTTImportErrorLogName).string());
    EXPECT_FALSE(fs::is_symlink(logs / kTTImportErrorLogName)) << "the link is replaced";
    EXPECT_EQ(Read(victim), "keep") << "never written through";
    EXPECT_EQ(Read(logs / kTTImportErrorLogName), errors.LogBytes());
    // The reported text has U+00E9, which the log spells out as "<0x00E9>".
    EXPECT_NE(errors.LogBytes().find("<Erroneous Text>:-caf<0x00E9>>\r\n"), std::string::npos);

    if (saved)
        ::setenv("XDG_STATE_HOME", savedValue.c_str(), 1);
    else
        ::unsetenv("XDG_STATE_HOME");
    fs::remove_all(root);
}

} // namespace
} // namespace bracketin
