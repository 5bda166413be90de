// What the fixtures of real peers (Apache httpd, nginx) share: a loopback
// port, a server program started in the background with its output in a
// file, the wait until it serves, and its stop.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

namespace wgtest {

// A port on 127.0.0.1 that was free a moment ago.
uint16_t FindFreeLoopbackPort();

// Runs a program (no shell) and waits; returns its exit status, -1 when it
// could not be started.
int RunProgram(const std::string& program, const std::initializer_list<std::string>& args);

// Starts argv[0] with stdin from /dev/null and stdout and stderr appended to
// output; the process id, or -1.
int StartProgram(const std::vector<std::string>& argv, const std::filesystem::path& output);

// Waits until the server of pid has written pidFile and accepts connections
// on port; false, with pid -1, when it ended first (most often the port was
// taken meanwhile), false with the server still running after the time-out.
bool WaitUntilServing(int& pid, const std::filesystem::path& pidFile, uint16_t port);

// Asks the server to end (SIGTERM), kills it when it does not, and reaps it.
void StopProgram(int& pid);

// A fresh folder "/tmp/veltrane-<tag>-XXXXXX" holding the given folders;
// throws std::runtime_error when it cannot be made.
std::filesystem::path MakeServerFolder(const std::string& tag, std::initializer_list<const char*> folders);

// Calls tryStart(port, why) with fresh loopback ports until it answers true,
// a few times at most (another process may take a port between the probe
// and the start); then throws std::runtime_error with what and the last why.
void StartOnAFreePort(const std::function<bool(uint16_t port, std::string& why)>& tryStart, const std::string& what);

// The folders of a test server belong to the account its workers run as
// (www-data) when the tests run as root, since servers refuse to serve as root.
void GiveToServerAccount(const std::filesystem::path& root);
// The "User"/"user" account name for that case; empty when not root.
std::string ServerAccount();

} // namespace wgtest
