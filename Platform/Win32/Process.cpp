/*
 * Starts child processes, either plainly through posix_spawn or with resource limits through fork
 * and execve, and keeps each one as an entry in a single handle table. Waiting, reading the exit
 * code and terminating all go through Reap, which collects a child's status once and stores it in
 * the entry under the entry's mutex. Pipes to limited children are plain descriptors owned by the
 * caller and are used with a deadline. Command lines are split and joined under the Windows
 * quoting rules, and environment variables are read and set in the process's own environment.
 */
#include "Platform/Win32/Process.h"
#include "Platform/Win32/Errors.h"
#include "Platform/Win32/Paths.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <chrono>
#include <fstream>
#include <memory>
#include <mutex>
#include <thread>

// Both ways of starting a child pass this on, so variables set through SetEnvironmentVariableA
// reach children started later.
extern char** environ;

namespace win32 {

namespace {

// The pid is set before the entry gets its handle and does not change afterwards; the other fields
// are read and written with the mutex held. Once ended is true, status is final and the pid must
// no longer be used.
struct ProcessEntry {
    std::mutex mutex;
    pid_t pid = 0;
    bool ended = false;
    int status = 0;
    bool terminated = false; // by TerminateProcess, with this code
    uint32_t terminateCode = 0;
};

// Carries only the id of the child's first thread, which equals its pid. Waiting and exit codes
// work on ProcessEntry, not on this.
struct ThreadEntry {
    uint32_t id = 0;
};

HandleTable& Table()
{
    // Built on first use, so the table is ready even for a call made while other static objects
    // are being set up.
    static HandleTable table;
    return table;
}

uint32_t ErrorOfErrno(int e)
{
    return e == ENOEXEC ? 193 /* ERROR_BAD_EXE_FORMAT */ : ErrorFromErrno(e);
}

// Collects the exit status without blocking (or blocking when asked).
bool Reap(ProcessEntry& p, bool block)
{
    // A child can be collected only once, and its pid may be reused afterwards, so waitpid must
    // not be called for it again. The caller holds p.mutex.
    if (p.ended)
        return true;
    int status = 0;
    pid_t r;
    do {
        r = waitpid(p.pid, &status, block ? 0 : WNOHANG);
    } while (r < 0 && errno == EINTR);
    // Without blocking, waitpid returns 0 while the child runs; only its own pid means that it
    // ended and that status was filled in.
    if (r == p.pid) {
        p.ended = true;
        p.status = status;
    }
    return p.ended;
}

} // namespace

// The first word follows simpler rules than the rest, because a program path may hold backslashes
// before its closing quote. An empty or blank line gives no arguments at all.
std::vector<std::string> SplitCommandLine(std::string_view line)
{
    std::vector<std::string> args;
    size_t i = 0, n = line.size();
    auto blank = [](char c) { return c == ' ' || c == '\t'; };
    while (i < n && blank(line[i]))
        ++i;
    if (i >= n)
        return args;
    // The program name: up to the closing quote or the first blank, no escapes.
    std::string program;
    if (line[i] == '"') {
        ++i;
        while (i < n && line[i] != '"')
            program += line[i++];
        if (i < n)
            ++i;
    } else {
        while (i < n && !blank(line[i]))
            program += line[i++];
    }
    args.push_back(std::move(program));
    while (true) {
        while (i < n && blank(line[i]))
            ++i;
        if (i >= n)
            break;
        std::string arg;
        bool quoted = false;
        // Quotes switch quoting on and off in the middle of an argument and are not copied, so a"b
        // c"d is the one argument ab cd, and "" gives an empty one.
        while (i < n && (quoted || !blank(line[i]))) {
            size_t slashes = 0;
            while (i < n && line[i] == '\\') {
                ++slashes;
                ++i;
            }
            if (i < n && line[i] == '"') {
                // Backslashes are special only before a quote: each pair gives one, and an odd one
                // left over makes the quote literal. Two backslashes and a quote give one
                // backslash and switch quoting; three give one backslash and a quote character.
                arg.append(slashes / 2, '\\');
                if (slashes % 2) {
                    arg += '"';
                    ++i;
                } else if (quoted && i + 1 < n && line[i + 1] == '"') {
                    // A doubled quote inside quotes stands for one quote character, and quoting
                    // goes on.
                    arg += '"';
                    i += 2;
                } else {
                    quoted = !quoted;
                    ++i;
                }
            } else {
                arg.append(slashes, '\\');
                // Backslashes may have led up to a blank outside quotes; it is not taken, and the
                // loop ends the argument there.
                if (i < n && (quoted || !blank(line[i])))
                    arg += line[i++];
            }
        }
        args.push_back(std::move(arg));
    }
    return args;
}

std::string QuoteArgument(std::string_view arg)
{
    // Backslashes alone need no quoting, so C:\dir\x passes unchanged. An empty argument does need
    // quotes, or it would vanish from the line.
    if (!arg.empty() && arg.find_first_of(" \t\"") == std::string_view::npos)
        return std::string(arg);
    std::string out = "\"";
    size_t slashes = 0;
    for (char c : arg) {
        if (c == '\\') {
            ++slashes;
            continue;
        }
        if (c == '"') {
            // The backslashes before a quote are doubled and one more escapes the quote itself,
            // which SplitCommandLine undoes: one backslash and a quote become three backslashes
            // and a quote.
            out.append(slashes * 2 + 1, '\\');
        } else {
            out.append(slashes, '\\');
        }
        slashes = 0;
        out += c;
    }
    out.append(slashes * 2, '\\');
    out += '"';
    return out;
}

const char* GetCommandLineA()
{
    // Built once and kept until the process ends, so the pointer handed out stays valid and later
    // calls give the same text.
    static const std::string line = [] {
        std::vector<std::string> arguments;
        std::ifstream in("/proc/self/cmdline", std::ios::binary);
        // The system separates the arguments with NUL bytes; splitting at them keeps blanks within
        // an argument and empty arguments too.
        for (std::string argument; std::getline(in, argument, '\0');)
            arguments.push_back(argument);
        const std::string program = GetModuleFileName(nullptr);
        // The list may be empty when the file cannot be read; the program's name needs a first
        // element to go into.
        if (arguments.empty())
            arguments.emplace_back();
        arguments[0] = ToWindowsPath(program);
        return JoinCommandLine(arguments);
    }();
    return line.c_str();
}

std::string JoinCommandLine(const std::vector<std::string>& arguments)
{
    std::string line;
    for (const auto& a : arguments) {
        // An empty argument is written as a pair of quotes, so the line is empty only before the
        // first argument.
        if (!line.empty())
            line += ' ';
        line += QuoteArgument(a);
    }
    return line;
}

bool CreateProcessA(const char* applicationName, const char* commandLine, const char* currentDirectory,
                    PROCESS_INFORMATION* info)
{
    std::vector<std::string> args = SplitCommandLine(commandLine ? commandLine : "");
    // The application name decides what runs; the command line's first word stands in only when it
    // is null or empty. That word is still passed on as the child's argv[0], unconverted.
    std::string program = applicationName && *applicationName ? applicationName : (args.empty() ? "" : args[0]);
    if (program.empty()) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return false;
    }
    program = ToNativePath(program);
    if (args.empty())
        args.push_back(program);

    std::vector<char*> argv;
    // These pointers lead into the strings of args, which must not be changed or resized until the
    // child has been started.
    for (auto& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (currentDirectory && *currentDirectory)
        posix_spawn_file_actions_addchdir_np(&actions, ToNativePath(currentDirectory).c_str());
    pid_t pid = 0;
    // Unlike posix_spawnp, this does not search PATH, so a bare name is not looked for in the
    // system's program folders.
    int rc = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The error comes back as the return value, not through errno.
    if (rc != 0) {
        SetLastError(ErrorOfErrno(rc));
        return false;
    }
    auto entry = std::make_shared<ProcessEntry>();
    entry->pid = pid;
    auto thread = std::make_shared<ThreadEntry>();
    thread->id = static_cast<uint32_t>(pid);
    PROCESS_INFORMATION pi;
    pi.hProcess = Table().Add(entry);
    pi.hThread = Table().Add(thread);
    pi.dwProcessId = static_cast<uint32_t>(pid);
    pi.dwThreadId = static_cast<uint32_t>(pid);
    // Without a place to return them, no one could close the handles, so they are released here;
    // the child keeps running.
    if (info)
        *info = pi;
    else {
        Table().Release(pi.hProcess);
        Table().Release(pi.hThread);
    }
    return true;
}

uint32_t WaitForSingleObject(Handle32 process, uint32_t milliseconds)
{
    auto p = Table().Get<ProcessEntry>(process);
    if (!p) {
        SetLastError(ERROR_INVALID_HANDLE);
        return WAIT_FAILED;
    }
    std::lock_guard lock(p->mutex);
    if (milliseconds == INFINITE)
        return Reap(*p, true) ? WAIT_OBJECT_0 : WAIT_FAILED;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    // The child is checked before the clock, so a time of 0 makes exactly one check, and a child
    // that has already ended is never reported as a timeout.
    while (!Reap(*p, false)) {
        if (std::chrono::steady_clock::now() >= deadline)
            return WAIT_TIMEOUT;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return WAIT_OBJECT_0;
}

bool GetExitCodeProcess(Handle32 process, uint32_t* exitCode)
{
    auto p = Table().Get<ProcessEntry>(process);
    if (!p || !exitCode) {
        SetLastError(ERROR_INVALID_HANDLE);
        return false;
    }
    std::lock_guard lock(p->mutex);
    // The code given to TerminateProcess counts only if SIGKILL really ended the child; one that
    // finished by itself just before keeps its own code. Exit codes hold 8 bits, so exit(256)
    // reads as 0. Any other signal is added to 0xC0000000: signal 11 gives 0xC000000B.
    if (!Reap(*p, false))
        *exitCode = STILL_ACTIVE;
    else if (p->terminated && WIFSIGNALED(p->status) && WTERMSIG(p->status) == SIGKILL)
        *exitCode = p->terminateCode;
    else if (WIFEXITED(p->status))
        *exitCode = static_cast<uint32_t>(WEXITSTATUS(p->status));
    else
        *exitCode = 0xC0000000u | static_cast<uint32_t>(WTERMSIG(p->status));
    return true;
}

bool CloseProcessHandle(Handle32 handle)
{
    if (!Table().Release(handle)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return false;
    }
    return true;
}

bool TerminateProcess(Handle32 process, uint32_t exitCode)
{
    auto p = Table().Get<ProcessEntry>(process);
    if (!p) {
        SetLastError(ERROR_INVALID_HANDLE);
        return false;
    }
    std::lock_guard lock(p->mutex);
    // Once reaped the pid may belong to another process: never signalled.
    if (Reap(*p, false)) {
        SetLastError(ERROR_ACCESS_DENIED);
        return false;
    }
    // Reap has just found the child uncollected and the mutex is held, so the pid still belongs to
    // it, even if it ends at this moment.
    if (::kill(p->pid, SIGKILL) != 0) {
        SetLastErrorFromErrno();
        return false;
    }
    p->terminated = true;
    p->terminateCode = exitCode;
    // kill returns before the child is gone. Waiting here means that a following
    // GetExitCodeProcess finds the final code and not STILL_ACTIVE.
    Reap(*p, true);
    return true;
}

namespace {

// An end of -1 is not open, so Close may be called on a pair never opened or closed before.
// Setting an end to -1 takes it out of the pair, which is how the parent's end is handed to the
// caller.
struct SocketPair {
    int parent = -1;
    int child = -1;
    bool Open()
    {
        int ends[2];
        if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0)
            return false;
        parent = ends[0];
        child = ends[1];
        return true;
    }
    void Close()
    {
        if (parent >= 0)
            ::close(parent);
        if (child >= 0)
            ::close(child);
        parent = child = -1;
    }
};

// In the forked child: only async-signal-safe calls until exec.
[[noreturn]] void RunChild(const LIMITED_PROCESS_OPTIONS& options, char* const* argv, int input, int output,
                           int report, pid_t parent)
{
    // The first failure skips all later steps and is sent to the parent through the report pipe.
    int error = 0;
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (::getppid() != parent)
        ::_exit(127); // the parent ended before the line above
    // dup2 leaves the copy without close-on-exec, so the standard streams survive execve while the
    // originals do not. An output of -1 leaves the parent's standard output in place.
    if (input >= 0 && ::dup2(input, STDIN_FILENO) < 0)
        error = errno;
    if (!error && output >= 0 && ::dup2(output, STDOUT_FILENO) < 0)
        error = errno;
    // A limit of 0 means none was asked for; the same holds for the memory below.
    if (!error && options.cpuSeconds) {
        // The soft limit sends SIGXCPU, the hard one a second later SIGKILL.
        const rlimit cpu{options.cpuSeconds, static_cast<rlim_t>(options.cpuSeconds) + 1};
        if (::setrlimit(RLIMIT_CPU, &cpu) != 0)
            error = errno;
    }
    if (!error) {
        // A crash leaves no core file of what the child was reading.
        const rlimit core{0, 0};
        if (::setrlimit(RLIMIT_CORE, &core) != 0)
            error = errno;
    }
    if (!error && options.memoryBytes) {
        const rlimit memory{options.memoryBytes, options.memoryBytes};
        if (::setrlimit(RLIMIT_AS, &memory) != 0)
            error = errno;
    }
    if (!error) {
        // Every descriptor but the standard three and the report pipe
        // (close-on-exec) goes: the child sees no file of the parent's.
        for (int fd = 3; fd < report; ++fd)
            ::close(fd);
        ::close_range(static_cast<unsigned>(report) + 1, ~0u, 0);
        // The signal mask passes through fork and execve. Without this the program would start
        // with whatever signals the calling thread had blocked.
        sigset_t none;
        sigemptyset(&none);
        ::sigprocmask(SIG_SETMASK, &none, nullptr);
        ::execve(argv[0], argv, environ);
        // execve returns only when it has failed; on success the new program has replaced this
        // code.
        error = errno;
    }
    (void)!::write(report, &error, sizeof error);
    ::_exit(127);
}

} // namespace

// The report pipe tells whether the program really started. Its write end closes on a successful
// execve, so the parent reads the end of the stream; if a step fails, the child writes its errno
// instead. A missing program is therefore reported here and not later as exit code 127.
bool CreateLimitedProcess(const LIMITED_PROCESS_OPTIONS& options, LIMITED_PROCESS_INFORMATION* info)
{
    if (options.arguments.empty() || options.arguments[0].empty()) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return false;
    }
    // The argument list is complete before fork, because the child may not allocate memory in a
    // process that may have had other threads.
    std::vector<std::string> arguments = options.arguments;
    std::vector<char*> argv;
    for (auto& a : arguments)
        argv.push_back(a.data());
    argv.push_back(nullptr);

    SocketPair input, output;
    int nullInput = -1;
    int report[2] = {-1, -1};
    // Used on every way out after this point; descriptors that were never opened or were handed
    // over are -1 and are skipped.
    auto closeAll = [&] {
        input.Close();
        output.Close();
        if (nullInput >= 0)
            ::close(nullInput);
        for (int fd : report)
            if (fd >= 0)
                ::close(fd);
    };
    // Each step runs only if the one before succeeded, so errno still belongs to the step that
    // failed.
    bool opened = ::pipe2(report, O_CLOEXEC) == 0;
    if (opened && options.pipeInput)
        opened = input.Open();
    else if (opened)
        opened = (nullInput = ::open("/dev/null", O_RDONLY | O_CLOEXEC)) >= 0;
    if (opened && options.pipeOutput)
        opened = output.Open();
    if (!opened) {
        // The error is taken first, since the closing calls may change errno.
        SetLastErrorFromErrno();
        closeAll();
        return false;
    }
    // Read before fork, so the child can compare it with getppid and notice a parent that is
    // already gone.
    const pid_t parent = ::getpid();
    const pid_t pid = ::fork();
    if (pid < 0) {
        SetLastErrorFromErrno();
        closeAll();
        return false;
    }
    if (pid == 0)
        RunChild(options, argv.data(), options.pipeInput ? input.child : nullInput,
                 options.pipeOutput ? output.child : -1, report[1], parent);

    ::close(report[1]);
    // The parent must give up its own copy of the write end before reading, or the read would
    // never see the end of the stream. The -1 keeps closeAll from closing the number again.
    report[1] = -1;
    int childError = 0;
    ssize_t got;
    do {
        got = ::read(report[0], &childError, sizeof childError);
    } while (got < 0 && errno == EINTR);
    if (got > 0) {
        int status = 0;
        // No entry exists yet for this child, so it is collected here; otherwise it would remain
        // as a zombie.
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
        SetLastError(ErrorOfErrno(childError));
        closeAll();
        return false;
    }
    auto entry = std::make_shared<ProcessEntry>();
    entry->pid = pid;
    LIMITED_PROCESS_INFORMATION pi;
    pi.hProcess = Table().Add(entry);
    pi.dwProcessId = static_cast<uint32_t>(pid);
    pi.inputPipe = input.parent;
    pi.outputPipe = output.parent;
    // These ends now belong to the caller. closeAll still closes the child's ends, without which
    // the parent would not see the end of the output when the child exits.
    input.parent = output.parent = -1;
    closeAll();
    if (info)
        *info = pi;
    else {
        ClosePipe(pi.inputPipe);
        ClosePipe(pi.outputPipe);
        Table().Release(pi.hProcess);
    }
    return true;
}

namespace {
// What is left of the time up to the deadline, for poll; -1 for INFINITE.
int PollWait(std::chrono::steady_clock::time_point deadline, uint32_t milliseconds)
{
    if (milliseconds == INFINITE)
        return -1;
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    // A deadline already passed gives 0, so poll still checks once without waiting; the upper
    // bound is what its int argument can hold.
    return static_cast<int>(std::clamp<int64_t>(left.count(), 0, INT32_MAX));
}
} // namespace

// The time covers the whole block, not each piece. After a failure part of the data may already
// have been sent, and the count is not reported.
bool WritePipe(int pipe, const void* data, size_t count, uint32_t milliseconds)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    const auto* bytes = static_cast<const char*>(data);
    // Assumed until send says otherwise. For sockets MSG_NOSIGNAL turns a closed peer into an
    // error instead of a SIGPIPE; a descriptor that is no socket gives ENOTSOCK, and write takes
    // over from then on.
    bool socket = true;
    while (count > 0) {
        pollfd entry{pipe, POLLOUT, 0};
        const int ready = ::poll(&entry, 1, PollWait(deadline, milliseconds));
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready == 0) {
            SetLastError(ERROR_TIMEOUT);
            return false;
        }
        ssize_t sent = socket ? ::send(pipe, bytes, count, MSG_NOSIGNAL | MSG_DONTWAIT) : ::write(pipe, bytes, count);
        if (sent < 0 && errno == ENOTSOCK) {
            socket = false;
            continue;
        }
        // Room reported by poll may be gone by now; the loop goes back to poll, which keeps to the
        // same deadline.
        if (sent < 0 && (errno == EINTR || errno == EAGAIN))
            continue;
        if (sent <= 0) {
            SetLastError(sent < 0 && (errno == EPIPE || errno == ECONNRESET) ? ERROR_BROKEN_PIPE
                                                                              : ErrorOfErrno(errno));
            return false;
        }
        // A send may take only part of the data, so the next round continues behind it.
        bytes += sent;
        count -= static_cast<size_t>(sent);
    }
    return true;
}

// Returns as soon as some data is there, often less than count, so a caller that needs a full
// block has to loop. 0 is the end of the stream; -1 is a failure or a timeout, told apart by the
// last error.
int64_t ReadPipe(int pipe, void* buffer, size_t count, uint32_t milliseconds)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    while (true) {
        const int wait = PollWait(deadline, milliseconds);
        pollfd entry{pipe, POLLIN, 0};
        const int ready = ::poll(&entry, 1, wait);
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready < 0) {
            SetLastErrorFromErrno();
            return -1;
        }
        if (ready == 0) {
            SetLastError(ERROR_TIMEOUT);
            return -1;
        }
        const ssize_t got = ::read(pipe, buffer, count);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            // A peer that went away mid-stream reads as the end.
            if (errno == ECONNRESET)
                return 0;
            SetLastErrorFromErrno();
            return -1;
        }
        return got;
    }
}

void ClosePipe(int pipe)
{
    // A pipe that was not asked for is -1 in the process information, so callers may close both
    // without checking.
    if (pipe >= 0)
        ::close(pipe);
}

uint32_t GetEnvironmentVariableA(const char* name, char* buffer, uint32_t size)
{
    const char* value = name != nullptr && *name != '\0' ? std::getenv(name) : nullptr;
    if (value == nullptr) {
        SetLastError(ERROR_ENVVAR_NOT_FOUND);
        return 0;
    }
    const size_t length = std::strlen(value);
    // Same size rule as CopyToBuffer: for the value "abc", 4 bytes give 3, while 3 bytes or a null
    // buffer give 4 and nothing is written. A variable set to an empty text gives 0 as well, but
    // leaves the last error alone.
    if (buffer == nullptr || length + 1 > size)
        return static_cast<uint32_t>(length + 1);
    std::memcpy(buffer, value, length + 1);
    return static_cast<uint32_t>(length);
}

bool SetEnvironmentVariableA(const char* name, const char* value)
{
    if (name == nullptr || *name == '\0' || std::strchr(name, '=') != nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return false;
    }
    // A null value removes the variable, while an empty text keeps it with an empty value. The 1
    // lets setenv replace an existing value.
    const int result = value != nullptr ? ::setenv(name, value, 1) : ::unsetenv(name);
    if (result != 0) {
        SetLastErrorFromErrno();
        return false;
    }
    return true;
}

} // namespace win32
