// The fixture of tests that run the built `carrowick` against a real
// WebDAV server: shared folders, the user's data and the runtime folder in
// a temporary folder, with the client library and its transport installed.
#pragma once

#include "Platform/Win32/Paths.h"
#include "Platform/Win32/TempFolder.h"
#include "Workgroup/Carrowick/app/testing/ProgramSupport.h"
#include "Workgroup/Shared/SharedTestSupport.h"
#include "Workgroup/Testing/ApacheDavServer.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace carrowick_testing {

// One Apache peer for the whole test binary, started on first use.
inline wgtest::ApacheDavServer& Server()
{
    static std::unique_ptr<wgtest::ApacheDavServer> server = wgtest::ApacheDavServer::Start();
    return *server;
}

class ProgramTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::filesystem::create_directories(Root() / "run");
        ::chmod((Root() / "run").c_str(), 0700);
        InstallClientLibraries(KESTRUM_LIBRARY, RAVELIN_MODULE);
    }

    // Runs the program with the given arguments and answer script (none: no
    // dialog may come up); stdout is collected.
    RunResult Run(const std::vector<std::string>& arguments, const std::string& answers = "")
    {
        std::filesystem::path script = Root() / "answers.txt";
        WriteAll(script, answers);
        shared_test::EnvScope scripted("CARROWICK_ANSWERS", script.string());
        return RunProgram(CARROWICK_PROGRAM, arguments, Root() / "stdout.txt");
    }

    // A signed workflow file named name whose "Runabout" target holds requests.
    std::string Workflow(const std::string& name, const std::string& requests)
    {
        std::filesystem::path path = Root() / name;
        WriteAll(path, SignedWorkflow("<Runabout>" + requests + "</Runabout>\r\n"));
        return path.string();
    }

    static std::string Upload(const std::string& url, const std::filesystem::path& local, const std::string& extra = "")
    {
        return "<UploadFiles><url>" + url + "</url><filePath>" + win32::ToWindowsPath(local.string()) +
               "</filePath>" + extra + "</UploadFiles>";
    }

    std::filesystem::path Root() const { return m_root.Path(); }

    win32::TempFolder m_root;
    shared_test::EnvScope m_common{"XDG_DATA_DIRS", m_root / "common"};
    shared_test::EnvScope m_home{"XDG_DATA_HOME", m_root / "home"};
    shared_test::EnvScope m_config{"XDG_CONFIG_HOME", m_root / "config"};
    shared_test::EnvScope m_runtime{"XDG_RUNTIME_DIR", m_root / "run"};
    shared_test::EnvScope m_trusted{"CARROWICK_TRUSTED_DOMAIN", ".0.0.1"};
};

} // namespace carrowick_testing
