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
