#include "Workgroup/Carrowick/app/testing/ProgramSupport.h"

#include "Platform/Win32/Paths.h"
#include "Workgroup/Carrowick/KestrumBinding.h"
#include "Workgroup/Carrowick/WorkflowFile.h"
#include "Workgroup/Kestrum/transport/RavelinWrapper.h"
#include "Workgroup/Testing/TestFiles.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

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
    return wgtest::ReadFile(path);
}

void WriteAll(const fs::path& path, const std::string& text)
{
    if (path.has_parent_path())
        fs::create_directories(path.parent_path());
    wgtest::WriteFile(path, text);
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

// Starts program with arguments and the test's environment.
bool Spawn(pid_t& pid, const std::string& program, const std::vector<std::string>& arguments,
           const posix_spawn_file_actions_t* actions)
{
    std::vector<std::string> all{program};
    all.insert(all.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& a : all)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    return posix_spawn(&pid, program.c_str(), actions, nullptr, argv.data(), environ) == 0;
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
    pid_t pid = 0;
    if (!Spawn(pid, program, arguments, actions))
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

RunningProgram::RunningProgram(const std::string& program, const std::vector<std::string>& arguments,
                               const fs::path& outPath) :
    m_outPath(outPath)
{
    int input[2] = {-1, -1}, errors[2] = {-1, -1};
    if (::pipe2(input, O_CLOEXEC) != 0 || ::pipe2(errors, O_CLOEXEC) != 0)
        return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, input[0], 0);
    posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_adddup2(&actions, errors[1], 2);
    if (!Spawn(m_pid, program, arguments, &actions))
        m_pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    ::close(input[0]);
    ::close(errors[1]);
    m_input = input[1];
    m_errors = errors[0];
    m_errorReader = std::thread([this] { ReadErrors(); });
    if (m_pid < 0) {
        std::lock_guard lock(m_mutex);
        m_exited = true;
        return;
    }
    m_waiter = std::thread([this] {
        int status = 0;
        while (::waitpid(m_pid, &status, 0) < 0 && errno == EINTR) {
        }
        std::lock_guard lock(m_mutex);
        m_status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        m_exited = true;
        m_changed.notify_all();
    });
}

RunningProgram::~RunningProgram()
{
    if (m_input >= 0)
        ::close(m_input);
    if (!WaitForExit(std::chrono::seconds(0)) && m_pid > 0)
        ::kill(m_pid, SIGKILL);
    if (m_waiter.joinable())
        m_waiter.join();
    if (m_errorReader.joinable())
        m_errorReader.join();
    if (m_errors >= 0)
        ::close(m_errors);
}

void RunningProgram::ReadErrors()
{
    char buffer[4096];
    for (;;) {
        ssize_t n = ::read(m_errors, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        std::lock_guard lock(m_mutex);
        if (n <= 0) {
            m_errorsEnded = true;
            m_changed.notify_all();
            return;
        }
        m_errorText.append(buffer, static_cast<size_t>(n));
        m_changed.notify_all();
    }
}

void RunningProgram::Write(const std::string& text)
{
    size_t done = 0;
    while (m_input >= 0 && done < text.size()) {
        ssize_t n = ::write(m_input, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return;
        done += static_cast<size_t>(n);
    }
}

void RunningProgram::CloseInput()
{
    if (m_input >= 0)
        ::close(m_input);
    m_input = -1;
}

bool RunningProgram::WaitForError(const std::string& text, std::chrono::seconds limit)
{
    std::unique_lock lock(m_mutex);
    return m_changed.wait_for(lock, limit, [&] {
        return m_errorText.find(text) != std::string::npos || m_errorsEnded;
    }) && m_errorText.find(text) != std::string::npos;
}

bool RunningProgram::WaitForExit(std::chrono::seconds limit)
{
    std::unique_lock lock(m_mutex);
    return m_changed.wait_for(lock, limit, [&] { return m_exited; });
}

RunResult RunningProgram::Result() const
{
    RunResult result;
    {
        std::lock_guard lock(m_mutex);
        result.status = m_status;
    }
    result.output = ReadAll(m_outPath);
    return result;
}

std::string RunningProgram::Errors() const
{
    std::lock_guard lock(m_mutex);
    return m_errorText;
}

int RunOnTerminal(const std::string& program, const std::vector<std::string>& arguments)
{
    return SpawnAndWait(program, arguments, nullptr);
}

} // namespace carrowick_testing
