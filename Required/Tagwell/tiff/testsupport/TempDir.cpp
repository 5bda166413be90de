// Tools run through posix_spawnp with their output in a temporary file;
// no shell ever sees an argument.
#include "Required/Tagwell/tiff/testsupport/TempDir.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace tagwell::tiff::testing {

TempDir::TempDir()
{
    // mkdtemp writes the final name over the X's, so the pattern is a string of its own and
    // becomes the path only afterwards.
    std::string pattern = (std::filesystem::temp_directory_path() / "tagwell-XXXXXX").string();
    if (!mkdtemp(pattern.data()))
        throw std::runtime_error("mkdtemp failed");
    m_path = pattern;
}

TempDir::~TempDir()
{
    // With an error code remove_all does not throw for a file it cannot delete, which matters in a
    // destructor.
    std::error_code ec;
    std::filesystem::remove_all(m_path, ec);
}

int RunTool(const std::vector<std::string>& argv, std::string* output)
{
    char outName[] = "/tmp/tagwell-out-XXXXXX";
    const int fd = mkstemp(outName);
    if (fd < 0)
        return -1;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Both streams share one descriptor and so one file position: messages and errors follow each
    // other without overwriting.
    posix_spawn_file_actions_adddup2(&actions, fd, 1);
    posix_spawn_file_actions_adddup2(&actions, fd, 2);
    // A tool that reads its input gets end of file at once and does not wait.
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    std::vector<char*> args;
    // The pointers lead into the strings of `argv`, which outlive the spawn.
    for (const std::string& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    pid_t pid;
    const int rc = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    int status = -1;
    if (rc == 0)
        waitpid(pid, &status, 0);
    // The child has ended by now, so its output is complete and is read by name from the start.
    close(fd);
    if (output) {
        std::ifstream in(outName);
        output->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    std::remove(outName);
    // A tool ended by a signal has no exit status and also answers -1.
    if (rc != 0 || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

bool LimitAddressSpace(uint64_t moreBytes)
{
#if defined(__SANITIZE_ADDRESS__)
    (void)moreBytes;
    return false;
#else
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
    (void)moreBytes;
    return false;
#endif
#endif
    std::ifstream status("/proc/self/status");
    std::string line;
    uint64_t kib = 0;
    // The line gives the size in KiB after 7 characters of label; strtoull skips the blanks.
    // Without such a line `kib` stays 0 and no limit is set.
    while (std::getline(status, line))
        if (line.rfind("VmSize:", 0) == 0)
            kib = std::strtoull(line.c_str() + 7, nullptr, 10);
    if (kib == 0)
        return false;
    // The hard limit is lowered too, so an unprivileged process cannot raise it again.
    const rlimit limit{rlim_t(kib * 1024 + moreBytes), rlim_t(kib * 1024 + moreBytes)};
    return setrlimit(RLIMIT_AS, &limit) == 0;
#endif
}

std::vector<uint8_t> ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void WriteFile(const std::string& path, const std::vector<uint8_t>& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

} // namespace tagwell::tiff::testing
