/*
 * Finds ports, spawns programs and tracks them by process id for the server fixtures.
 * StartOnAFreePort drives a start: it passes a probed port to the fixture's callback, which can
 * use StartProgram, then WaitUntilServing, and StopProgram on failure. The last two take the id by
 * reference and set it to -1 once the process is reaped, so a later StopProgram does nothing
 * instead of signalling an id the system may have reused.
 */
#include "Workgroup/Testing/ServerProcess.h"

#include "Workgroup/Testing/TestFiles.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <pwd.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <stdexcept>
#include <thread>

extern char** environ;

namespace fs = std::filesystem;

namespace wgtest {

namespace {

constexpr auto kReadyTimeout = std::chrono::seconds(20);
constexpr const char* kServerAccount = "www-data";

bool CanConnect(uint16_t port)
{
    int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(port);
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bool ok = connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
    close(fd);
    return ok;
}

} // namespace

uint16_t FindFreeLoopbackPort()
{
    int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        throw std::runtime_error("socket failed");
    // sin_port stays 0, so bind lets the kernel choose a port, and getsockname reads the choice
    // back into addr.
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    if (bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0
        || getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
        close(fd);
        throw std::runtime_error("cannot bind a loopback port");
    }
    close(fd);
    return ntohs(addr.sin_port);
}

int StartProgram(const std::vector<std::string>& argv, const fs::path& output)
{
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    // Appending keeps the output of earlier attempts. The dup2 has to follow this open, as it
    // copies descriptor 1 to stderr.
    posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    // These pointers refer to the strings in argv, which must outlive the spawn call. argv needs
    // at least one entry, and posix_spawn does not search PATH for it.
    std::vector<char*> args;
    for (const auto& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    pid_t pid = -1;
    int rc = posix_spawn(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    return rc == 0 ? pid : -1;
}

int RunProgram(const std::string& program, const std::initializer_list<std::string>& args)
{
    std::vector<std::string> argv{program};
    argv.insert(argv.end(), args.begin(), args.end());
    int pid = StartProgram(argv, "/dev/null");
    if (pid < 0)
        return -1;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid)
        return -1;
    // A program ended by a signal has no exit status and gives -1 too.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool WaitUntilServing(int& pid, const fs::path& pidFile, uint16_t port)
{
    // Ready once our own server has bound the port: it writes its pid file
    // after opening its listeners. A connection alone could reach another
    // test's server that took the port between the probe and our start.
    auto deadline = std::chrono::steady_clock::now() + kReadyTimeout;
    while (std::chrono::steady_clock::now() < deadline) {
        int status = 0;
        if (waitpid(pid, &status, WNOHANG) == pid) {
            pid = -1;
            return false;
        }
        // A missing pid file reads as empty and becomes 0, and one left by an earlier attempt
        // holds another id, so neither counts as ready.
        if (std::atoi(ReadFile(pidFile).c_str()) == pid && CanConnect(port))
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

void StopProgram(int& pid)
{
    if (pid <= 0)
        return;
    kill(pid, SIGTERM);
    // 500 polls 10 ms apart allow about 5 seconds for a clean end before SIGKILL, which a process
    // cannot catch or ignore.
    for (int i = 0; i < 500; ++i) {
        int status = 0;
        if (waitpid(pid, &status, WNOHANG) == pid) {
            pid = -1;
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    pid = -1;
}

fs::path MakeServerFolder(const std::string& tag, std::initializer_list<const char*> folders)
{
    // mkdtemp replaces the XXXXXX in place, so pattern must be writable and afterwards holds the
    // real name.
    std::string pattern = "/tmp/veltrane-" + tag + "-XXXXXX";
    if (!mkdtemp(pattern.data()))
        throw std::runtime_error("cannot make a temporary folder");
    const fs::path root = pattern;
    for (const char* folder : folders)
        fs::create_directories(root / folder);
    return root;
}

void StartOnAFreePort(const std::function<bool(uint16_t port, std::string& why)>& tryStart, const std::string& what)
{
    // Any failure uses up an attempt, not just a port clash: a server that never answers can cost
    // 5 waits of 20 seconds.
    constexpr int kStartAttempts = 5;
    std::string why;
    for (int attempt = 0; attempt < kStartAttempts; ++attempt)
        if (tryStart(FindFreeLoopbackPort(), why))
            return;
    throw std::runtime_error(what + " did not start: " + why);
}

std::string ServerAccount()
{
    // Also empty for root when the system has no such account; callers then leave owner and
    // configuration alone.
    return geteuid() == 0 && getpwnam(kServerAccount) ? kServerAccount : "";
}

void GiveToServerAccount(const fs::path& root)
{
    if (ServerAccount().empty())
        return;
    const passwd* pw = getpwnam(kServerAccount);
    // The iterator does not yield root itself, hence the separate chown after the loop. Files
    // created after this call keep their creator as owner.
    for (const auto& entry : fs::recursive_directory_iterator(root))
        (void)chown(entry.path().c_str(), pw->pw_uid, pw->pw_gid);
    (void)chown(root.c_str(), pw->pw_uid, pw->pw_gid);
}

} // namespace wgtest
