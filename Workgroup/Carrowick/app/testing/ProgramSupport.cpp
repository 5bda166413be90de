#include "Carrowick/app/testing/ProgramSupport.h"

#include "Carrowick/KestrumBinding.h"
#include "Carrowick/WorkflowFile.h"
#include "transport/Ravelin.h"
#include "Win32/Paths.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <utility>

extern char** environ;

namespace carrowick_testing {

namespace fs = std::filesystem;

std::string ReadAll(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

void WriteAll(const fs::path& path, const std::string& text)
{
    if (path.has_parent_path())
        fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

std::string SignedWorkflow(const std::string& inner)
{
    constexpr char kBlank[] = "<Signature>                                </Signature>";
    std::string text = std::string("<?xml version=\"1.0\"?>\r\n<VeltraneWorkflow>") + kBlank + "\r\n" + inner +
                       "</VeltraneWorkflow>\r\n";
    size_t at = text.find("<Signature>");
    std::string digest = WorkflowDigest(text.data(), text.size());
    text.replace(at + 11, 32, digest);
    return text;
}

namespace {

void Install(const std::string& from, const std::string& to)
{
    fs::create_directories(fs::path(to).parent_path());
    fs::copy_file(from, to, fs::copy_options::overwrite_existing);
}

} // namespace

void InstallClientLibraries(const std::string& kestrumLibrary, const std::string& transportModule)
{
    Install(kestrumLibrary, win32::ToNativePath(carrowick::CKestrumBinding::LibraryPath()));
    Install(transportModule, kestrum::Ravelin::LibraryPath());
}

void UseOwnFolders(const fs::path& root)
{
    const std::pair<const char*, const char*> folders[] = {
        {"XDG_DATA_DIRS", "common"}, {"XDG_DATA_HOME", "home"}, {"XDG_CONFIG_HOME", "config"}, {"XDG_RUNTIME_DIR", "run"}};
    for (const auto& [variable, name] : folders) {
        fs::create_directories(root / name);
        ::setenv(variable, (root / name).c_str(), 1);
    }
    fs::permissions(root / "run", fs::perms::owner_all, fs::perm_options::replace);
    ::setenv("CARROWICK_TRUSTED_DOMAIN", ".0.0.1", 1);
}

namespace {

// Starts program with arguments and the given file actions; returns its
// exit status (128 + signal when it was killed), -1 when it did not start.
int SpawnAndWait(const std::string& program, const std::vector<std::string>& arguments,
                 const posix_spawn_file_actions_t* actions)
{
    std::vector<std::string> all{program};
    all.insert(all.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& a : all)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawn(&pid, program.c_str(), actions, nullptr, argv.data(), environ) != 0)
        return -1;
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

} // namespace

RunResult RunProgram(const std::string& program, const std::vector<std::string>& arguments, const fs::path& outPath)
{
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    RunResult result;
    result.status = SpawnAndWait(program, arguments, &actions);
    posix_spawn_file_actions_destroy(&actions);
    result.output = ReadAll(outPath);
    return result;
}

int RunOnTerminal(const std::string& program, const std::vector<std::string>& arguments)
{
    return SpawnAndWait(program, arguments, nullptr);
}

} // namespace carrowick_testing
