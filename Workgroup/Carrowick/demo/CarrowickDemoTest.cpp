// The demo run as scripts/run.sh runs it, with stdin closed: it must need no
// dialog, succeed, and list the sample tree as it landed on the server and
// the file it downloaded back.
#include "Platform/Win32/TempFolder.h"
#include "Workgroup/Carrowick/app/testing/ProgramSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace carrowick_testing;

TEST(CarrowickDemo, UploadsTheSampleTreeAndDownloadsAFileWithoutADialog)
{
    win32::TempFolder folder;
    RunResult run = RunProgram(CARROWICK_DEMO, {}, std::filesystem::path(folder.Path()) / "stdout.txt");
    ASSERT_EQ(run.status, 0) << run.output;
    const char* landed[] = {
        "  /dav/sample/readme.txt (52 bytes)\n",
        "  /dav/sample/notes/week 1.txt (39 bytes)\n",
        "  /dav/sample/notes/week 2.txt (22 bytes)\n",
        "):\n  readme.txt (52 bytes)\n",
    };
    for (const char* line : landed) {
        SCOPED_TRACE(line);
        EXPECT_NE(run.output.find(line), std::string::npos) << run.output;
    }
    // Both runs ended well, and no dialog waited on the closed stdin.
    size_t first = run.output.find("carrowick ended with status 0\n");
    ASSERT_NE(first, std::string::npos) << run.output;
    EXPECT_NE(run.output.find("carrowick ended with status 0\n", first + 1), std::string::npos) << run.output;
}

} // namespace
