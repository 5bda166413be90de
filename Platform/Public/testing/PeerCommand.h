// Test support: runs a peer tool (a validator, a reader of our files) on a
// fixed command line the test builds from its own paths, and gives back its
// exit status and what it wrote.
#pragma once

#include <cstdio>
#include <string>
#include <sys/wait.h>

namespace testing_peer {

struct PeerOutput {
    int status = -1; // the exit status; -1 when it could not run or was killed
    std::string output;

    bool Succeeded() const { return status == 0; }
};

// What the command writes to its standard output; its standard error goes
// where the test's own does.
inline PeerOutput ReadPeer(const std::string& command)
{
    PeerOutput result;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return result;
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0)
        result.output.append(buffer, n);
    const int status = pclose(pipe);
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

// Standard output and standard error together, as a message to show.
inline PeerOutput RunPeer(const std::string& command) { return ReadPeer(command + " 2>&1"); }

} // namespace testing_peer
