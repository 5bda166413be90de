// carrowick-demo: one sample workflow carried out by the built `carrowick`
// against a local Apache httpd with mod_dav. Makes, in a work folder under
// the temporary folder ($TMPDIR, else /tmp), a sample folder tree and a
// signed workflow file that uploads it to /dav/, runs the program on the
// terminal, lists what landed on the server and stops Apache. Its exit
// status is the program's. The sample needs no dialog, so it also runs with
// stdin closed.
#include "Carrowick/app/testing/ProgramSupport.h"
#include "Testing/ApacheDavServer.h"
#include "Win32/Paths.h"
#include "Win32/TempFolder.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using namespace carrowick_testing;

namespace {

void MakeSampleTree(const fs::path& tree)
{
    WriteAll(tree / "readme.txt", "A sample folder carried to the server by carrowick.\n");
    WriteAll(tree / "notes" / "week 1.txt", "Monday: layout review.\nFriday: proofs.\n");
    WriteAll(tree / "notes" / "week 2.txt", "Wednesday: print run.\n");
}

std::string SampleWorkflow(const std::string& serverFolder, const fs::path& tree)
{
    return SignedWorkflow("<Runabout>\r\n"
                          "<SetBehavior><service>Demo server</service></SetBehavior>\r\n"
                          "<UploadFiles><url>" +
                          serverFolder + "</url><filePath>" + win32::ToWindowsPath(tree.string()) +
                          "</filePath></UploadFiles>\r\n"
                          "</Runabout>\r\n");
}

void ListServerFolder(const fs::path& folder)
{
    std::vector<std::string> lines;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder))
        if (entry.is_regular_file())
            lines.push_back("  /dav/" + entry.path().lexically_relative(folder).generic_string() + " (" +
                            std::to_string(entry.file_size()) + " bytes)");
    std::sort(lines.begin(), lines.end());
    std::printf("On the server under /dav/:\n");
    for (const std::string& line : lines)
        std::printf("%s\n", line.c_str());
    if (lines.empty())
        std::printf("  (nothing)\n");
}

int RunDemo()
{
    win32::TempFolder folder;
    if (folder.Path().empty())
        throw std::runtime_error("cannot make a work folder in " + fs::temp_directory_path().string());
    fs::path work = folder.Path();
    std::printf("Work folder (removed at the end): %s\n", work.c_str());
    // The program's folders inside the work folder leave the user's own alone;
    // without an answer script its dialogs use the terminal.
    UseOwnFolders(work);
    ::unsetenv("CARROWICK_ANSWERS");
    InstallClientLibraries(KESTRUM_LIBRARY, RAVELIN_MODULE);

    std::unique_ptr<wgtest::ApacheDavServer> server = wgtest::ApacheDavServer::Start();
    std::printf("Apache httpd with mod_dav: %s/dav/\n", server->BaseUrl().c_str());

    fs::path tree = work / "sample";
    MakeSampleTree(tree);
    fs::path workflow = work / "sample.qwf";
    WriteAll(workflow, SampleWorkflow(server->BaseUrl() + "/dav/", tree));
    std::printf("Running carrowick on %s\n", workflow.c_str());
    std::fflush(stdout);

    int status = RunOnTerminal(CARROWICK_PROGRAM, {workflow.string()});
    std::printf("carrowick ended with status %d\n", status);
    ListServerFolder(server->DocumentRoot() / "dav");
    return status < 0 ? 1 : status;
}

} // namespace

int main()
{
    try {
        return RunDemo();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "carrowick-demo: %s\n", e.what());
        return 1;
    }
}
