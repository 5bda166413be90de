// What runs of the built `carrowick` need around them: signed workflow
// files, the client library and its transport installed where the program
// looks for them, and a way to start the program and collect its output.
#pragma once

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <sys/types.h>

namespace carrowick_testing {

std::string ReadAll(const std::filesystem::path& path);
// Writes text to path, making its folders.
void WriteAll(const std::filesystem::path& path, const std::string& text);

// A workflow file holding inner (target elements), signed.
std::string SignedWorkflow(const std::string& inner);

// Copies the client library and the web transport to the places the
// program loads them from under the current XDG folders.
void InstallClientLibraries(const std::string& kestrumLibrary, const std::string& transportModule);

// Points this process and the programs it starts at folders of their own
// under root (shared files, user data, settings, a private runtime folder)
// and trusts the loopback server 127.0.0.1. For the whole process: nothing
// is restored.
void UseOwnFolders(const std::filesystem::path& root);

struct RunResult {
    int status = -1;
    std::string output;
};

// Runs program with arguments; stdin is /dev/null, stdout goes to outPath
// and is read back; stderr is inherited.
RunResult RunProgram(const std::string& program, const std::vector<std::string>& arguments,
                     const std::filesystem::path& outPath);

// Runs program with arguments on this process's stdin, stdout and stderr;
// returns its exit status, -1 when it could not be started.
int RunOnTerminal(const std::string& program, const std::vector<std::string>& arguments);

// A program running beside the test: its stdin is a pipe the test writes,
// its stdout goes to a file, its stderr is collected as it comes.
class RunningProgram {
public:
    RunningProgram(const std::string& program, const std::vector<std::string>& arguments,
                   const std::filesystem::path& outPath);
    // Ends the program (killed when it still runs) and its readers.
    ~RunningProgram();
    RunningProgram(const RunningProgram&) = delete;
    RunningProgram& operator=(const RunningProgram&) = delete;

    void Write(const std::string& text);
    // Ends the program's input: what it reads next is the end of it.
    void CloseInput();
    // Waits until stderr holds text or the program ended; true when it holds it.
    bool WaitForError(const std::string& text, std::chrono::seconds limit);
    // Waits for the end; false when the program still runs after limit.
    bool WaitForExit(std::chrono::seconds limit);
    // After the end: the exit status and stdout.
    RunResult Result() const;
    std::string Errors() const;

private:
    void ReadErrors();

    pid_t m_pid = -1;
    int m_input = -1;
    int m_errors = -1;
    std::filesystem::path m_outPath;
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    std::string m_errorText;
    bool m_errorsEnded = false;
    bool m_exited = false;
    int m_status = -1;
    std::thread m_errorReader;
    std::thread m_waiter;
};

} // namespace carrowick_testing
