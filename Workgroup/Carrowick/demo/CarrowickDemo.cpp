// carrowick-demo: one sample workflow carried out by the built `carrowick`
// against a local Apache httpd with mod_dav. Makes, in a work folder under
// the temporary folder ($TMPDIR, else /tmp), a sample folder tree and a
// signed workflow file that uploads it to /dav/, runs the program on the
// terminal and lists what landed on the server; then a second file that
// downloads one of the uploaded files into the work folder, and its result;
// then stops Apache. Its exit status is the program's. The samples need no
// dialog, so they also run with stdin closed.
#include "Platform/Win32/Paths.h"
#include "Platform/Win32/TempFolder.h"
#include "Workgroup/Carrowick/app/testing/ProgramSupport.h"
#include "Workgroup/Shared/UrlText.h"
#include "Workgroup/Testing/ApacheDavServer.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <system_error>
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

// Downloads url into folder, which must lie on a drive of the program: the
// path is read percent-decoded, and absolute with a trailing "\" it names
// the folder, so no location dialog comes up; "openLocal" "no" leaves the
// file unopened without asking.
std::string FetchWorkflow(const std::string& url, const fs::path& folder)
{
    return SignedWorkflow("<Runabout>\r\n"
                          "<SetBehavior><service>Demo server</service></SetBehavior>\r\n"
                          "<DownloadFile><url>" +
                          url + "</url><filePath>" + EscapeURLSegment(win32::ToWindowsPath(folder.string()) + "\\") +
                          "</filePath><openLocal>no</openLocal></DownloadFile>\r\n"
                          "</Runabout>\r\n");
}

// Prints the files below folder as prefix + relative path and size.
void ListFiles(const char* title, const fs::path& folder, const std::string& prefix)
{
    std::vector<std::string> lines;
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(folder, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec))
        if (it->is_regular_file())
            lines.push_back("  " + prefix + it->path().lexically_relative(folder).generic_string() + " (" +
                            std::to_string(it->file_size()) + " bytes)");
    std::sort(lines.begin(), lines.end());
    std::printf("%s\n", title);
    for (const std::string& line : lines)
        std::printf("%s\n", line.c_str());
    if (lines.empty())
        std::printf("  (nothing)\n");
}

// Runs carrowick on workflow with the terminal's stdin, stdout and stderr.
int RunCarrowick(const fs::path& workflow)
{
    std::printf("Running carrowick on %s\n", workflow.c_str());
    std::fflush(stdout);
    int status = RunOnTerminal(CARROWICK_PROGRAM, {workflow.string()});
    std::printf("carrowick ended with status %d\n", status);
    return status;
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
    fs::path upload = work / "sample.qwf";
    WriteAll(upload, SampleWorkflow(server->BaseUrl() + "/dav/", tree));
    int status = RunCarrowick(upload);
    ListFiles("On the server under /dav/:", server->DocumentRoot() / "dav", "/dav/");

    // A second file, run once the upload is done: a download checks its
    // server file while the requests are read, before any queued upload runs.
    if (status == 0) {
        fs::path fetch = work / "fetch.qwf";
        // Drive D: of the program lies in the work folder's user data.
        fs::path downloads = fs::path(win32::GetDriveRoot('d')) / "downloads";
        WriteAll(fetch, FetchWorkflow(server->BaseUrl() + "/dav/sample/readme.txt", downloads));
        status = RunCarrowick(fetch);
        std::string title = "Downloaded into " + win32::ToWindowsPath(downloads.string()) + " (" + downloads.string() + "):";
        ListFiles(title.c_str(), downloads, "");
    }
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
