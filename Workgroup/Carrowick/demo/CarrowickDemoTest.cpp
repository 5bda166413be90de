// The demo run as scripts/run.sh runs it, with stdin closed: it must need no
// dialog, succeed, and list the sample tree as it landed on the server.
#include "Carrowick/app/testing/ProgramSupport.h"
#include "Win32/TempFolder.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace carrowick_testing;

TEST(CarrowickDemo, UploadsTheSampleTreeWithoutADialog)
{
    win32::TempFolder folder;
    RunResult run = RunProgram(CARROWICK_DEMO, {}, std::filesystem::path(folder.Path()) / "stdout.txt");
    ASSERT_EQ(run.status, 0) << run.output;
    const char* landed[] = {
        "  /dav/sample/readme.txt (52 bytes)\n",
        "  /dav/sample/notes/week 1.txt (39 bytes)\n",
        "  /dav/sample/notes/week 2.txt (22 bytes)\n",
    };
    for (const char* line : landed) {
        SCOPED_TRACE(line);
        EXPECT_NE(run.output.find(line), std::string::npos) << run.output;
    }
    EXPECT_NE(run.output.find("carrowick ended with status 0\n"), std::string::npos) << run.output;
}

} // namespace
