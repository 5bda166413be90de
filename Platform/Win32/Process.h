// Starting programs: CreateProcessA over posix_spawn, never through a shell.
//
// The command line is split into arguments by the Windows rules (quotes
// group blanks, backslashes escape only before a quote), so a quoted path
// stays one argument. The program is the application name when one is given,
// else the first argument; it is never searched for by trying the prefixes
// of an unquoted line. Paths are in the Windows form of Paths.h.
#pragma once

#include "Platform/Win32/HandleTable.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace win32 {

constexpr uint32_t INFINITE = 0xFFFFFFFF;
constexpr uint32_t WAIT_OBJECT_0 = 0;
constexpr uint32_t WAIT_TIMEOUT = 258;
constexpr uint32_t WAIT_FAILED = 0xFFFFFFFF;
constexpr uint32_t STILL_ACTIVE = 259;
constexpr uint32_t ERROR_BROKEN_PIPE = 109;
constexpr uint32_t ERROR_TIMEOUT = 1460;

struct PROCESS_INFORMATION {
    Handle32 hProcess = 0;
    Handle32 hThread = 0;
    uint32_t dwProcessId = 0;
    uint32_t dwThreadId = 0;
};

// False (with the errno-mapped error) when the program cannot be started.
// The caller closes both handles.
bool CreateProcessA(const char* applicationName, const char* commandLine, const char* currentDirectory,
                    PROCESS_INFORMATION* info);
// Waits for the process (a timeout of INFINITE waits for good; others poll
// the state once and then every millisecond).
uint32_t WaitForSingleObject(Handle32 process, uint32_t milliseconds);
bool GetExitCodeProcess(Handle32 process, uint32_t* exitCode);
// Releases a process or thread handle; the process runs on.
bool CloseProcessHandle(Handle32 handle);
// Ends the process at once (SIGKILL); its exit code then reads as the code
// given. False for a handle that is no process or a process already reaped.
bool TerminateProcess(Handle32 process, uint32_t exitCode);

// A program started under limits, talking over pipes: the helpers that run
// code we do not trust with the host's memory (a reader of a foreign format).
// The arguments are the program's argv as given: the first is the program's
// native path, run as it is (never searched for, never through a shell), and
// no argument is ever split or joined. The limits are set in the child before
// it runs the program: CPU seconds (the child is killed when they are spent)
// and address space in bytes; 0 sets none. A child never writes a core
// file. The pipes are connected socket
// pairs, so that writing to a child that has gone fails instead of raising
// SIGPIPE. Other descriptors are closed in the child; the child is killed
// when the process that started it ends.
struct LIMITED_PROCESS_OPTIONS {
    std::vector<std::string> arguments;
    uint32_t cpuSeconds = 0;
    uint64_t memoryBytes = 0;
    bool pipeInput = false;  // else the child's input is /dev/null
    bool pipeOutput = false; // else its output is the parent's
};

struct LIMITED_PROCESS_INFORMATION {
    Handle32 hProcess = 0;
    uint32_t dwProcessId = 0;
    int inputPipe = -1;  // written by the parent, the child's standard input
    int outputPipe = -1; // read by the parent, the child's standard output
};

// False (with the errno-mapped error) when the program cannot be started;
// nothing is left open then. The caller closes the handle and both pipes.
bool CreateLimitedProcess(const LIMITED_PROCESS_OPTIONS& options, LIMITED_PROCESS_INFORMATION* info);
// Writes all the bytes within the milliseconds (INFINITE waits for good);
// false when the other end has gone (ERROR_BROKEN_PIPE), the time ran out
// (ERROR_TIMEOUT) or the write fails. A descriptor that is no socket (a
// helper's output redirected to a file) is written as a file.
bool WritePipe(int pipe, const void* data, size_t count, uint32_t milliseconds = INFINITE);
// Reads what is there, up to count bytes, waiting at most the milliseconds
// (INFINITE waits for good): the count read, 0 at the end of the stream,
// -1 with ERROR_TIMEOUT when nothing came in time or another error.
int64_t ReadPipe(int pipe, void* buffer, size_t count, uint32_t milliseconds);
// Closes one end (the child then sees the end of its input).
void ClosePipe(int pipe);

// The arguments of a command line by the Windows rules.
std::vector<std::string> SplitCommandLine(std::string_view commandLine);
// An argument quoted so that SplitCommandLine gives it back unchanged.
std::string QuoteArgument(std::string_view argument);
// argv[first..] joined into one command line.
std::string JoinCommandLine(const std::vector<std::string>& arguments);

// The program's command line: its own full path in the Windows form, then
// its arguments, each quoted as QuoteArgument does. The text lives as long
// as the process.
const char* GetCommandLineA();

// The process environment. GetEnvironmentVariableA answers the value's
// length and copies it with its terminator when the buffer holds both,
// else answers the size it needs; an unset name answers 0 with
// ERROR_ENVVAR_NOT_FOUND. A null value removes the name.
uint32_t GetEnvironmentVariableA(const char* name, char* buffer, uint32_t size);
bool SetEnvironmentVariableA(const char* name, const char* value);

} // namespace win32
