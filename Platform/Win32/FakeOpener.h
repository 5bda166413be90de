// For tests: a stand-in for xdg-open first on PATH while the object lives.
// It writes down the one argument of each call, a line a call (a call with
// any other number of arguments is written down as such), so a test can
// see exactly what was opened, also by programs it starts.
#pragma once

#include "Platform/Win32/TempFolder.h"

#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace win32 {

class FakeOpener {
public:
    FakeOpener()
    {
        std::filesystem::create_directories(m_folder / "bin");
        std::ofstream(m_folder / "bin/xdg-open")
            << "#!/bin/sh\n"
               "if [ \"$#\" -eq 1 ]; then line=\"$1\"; else line=\"(called with $# arguments)\"; fi\n"
               "printf '%s\\n' \"$line\" >> '"
            << Record() << "'\n";
        ::chmod((m_folder / "bin/xdg-open").c_str(), 0755);
        const char* path = std::getenv("PATH");
        m_oldPath = path ? path : "";
        ::setenv("PATH", (m_folder / "bin:" + m_oldPath).c_str(), 1);
    }
    ~FakeOpener() { ::setenv("PATH", m_oldPath.c_str(), 1); }
    FakeOpener(const FakeOpener&) = delete;
    FakeOpener& operator=(const FakeOpener&) = delete;

    // What was opened so far, in order, after waiting up to limit for at
    // least count calls (the opener may run after the caller returned).
    std::vector<std::string> Opened(size_t count = 0,
                                    std::chrono::milliseconds limit = std::chrono::seconds(5)) const
    {
        auto deadline = std::chrono::steady_clock::now() + limit;
        for (;;) {
            std::vector<std::string> calls = Calls();
            if (calls.size() >= count || std::chrono::steady_clock::now() >= deadline)
                return calls;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }

    // Forgets the calls so far.
    void Clear() const { std::filesystem::remove(Record()); }

    std::string Folder() const { return m_folder.Path(); }

private:
    std::string Record() const { return m_folder / "opened"; }

    // Complete lines only: a call may be writing its line right now.
    std::vector<std::string> Calls() const
    {
        std::ifstream in(Record(), std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        std::vector<std::string> calls;
        std::string all = text.str();
        for (size_t at = 0, end; (end = all.find('\n', at)) != std::string::npos; at = end + 1)
            calls.push_back(all.substr(at, end - at));
        return calls;
    }

    TempFolder m_folder;
    std::string m_oldPath;
};

} // namespace win32
