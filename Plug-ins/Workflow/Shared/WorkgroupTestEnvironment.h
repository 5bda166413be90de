// What the workgroup plug-ins' tests share: the process's environment (the
// shared folders, the user's data, the registry and the workspace in one
// temporary folder; the broker for the whole binary; one Apache, started
// when first asked for), installing the built client library and its web
// transport into the shared folders, and reading files back. A test binary
// that includes it defines KESTRUM_LIBRARY and RAVELIN_MODULE.
#pragma once

#include "Platform/Win32/Paths.h"
#include "Platform/Win32/TempFolder.h"
#include "Workgroup/Shared/FileUtilities.h"
#include "Workgroup/Shared/WrenloClient.h"
#include "Workgroup/Testing/ApacheDavServer.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

namespace workgrouptest {

namespace fs = std::filesystem;

class Environment : public ::testing::Environment {
public:
    void SetUp() override
    {
        m_root = std::make_unique<win32::TempFolder>();
        const fs::path root = m_root->Path();
        fs::create_directories(root / "common");
        auto set = [](const char* name, const fs::path& value) { setenv(name, value.string().c_str(), 1); };
        set("XDG_DATA_DIRS", root / "common");
        set("XDG_DATA_HOME", root / "home");
        set("XDG_CONFIG_HOME", root / "config");
        set("VELTRANE_REGISTRY", root / "registry.reg");
        set("VELTRANE_WORKSPACE", root / "workspace.vws");
        set("VELTRANE_DRIVES", root / "drives");
        s_broker = WrenloStart(0, 0, nullptr);
        ASSERT_NE(s_broker, nullptr);
        s_root = root;
    }
    void TearDown() override
    {
        s_server.reset();
        WrenloStop();
        m_root.reset();
    }

    static inline WrenloBootstrap s_broker = nullptr;
    static inline fs::path s_root;
    static inline std::unique_ptr<wgtest::ApacheDavServer> s_server;

private:
    std::unique_ptr<win32::TempFolder> m_root;
};

inline wgtest::ApacheDavServer& Server()
{
    if (!Environment::s_server)
        Environment::s_server = wgtest::ApacheDavServer::Start();
    return *Environment::s_server;
}

inline fs::path Root() { return Environment::s_root; }

inline fs::path WorkflowFolder() { return Root() / "common" / "Veltrane" / "Workflow"; }

// Copied beside and renamed: a library already loaded keeps its own file.
inline void Install(const fs::path& from, const fs::path& to)
{
    fs::create_directories(to.parent_path());
    const fs::path temp = to.string() + ".new";
    fs::copy_file(from, temp, fs::copy_options::overwrite_existing);
    fs::rename(temp, to);
}

inline void InstallKestrum()
{
    Install(KESTRUM_LIBRARY, WorkflowFolder() / "libKestrum.so");
    Install(RAVELIN_MODULE,
            win32::ToNativePath(plt::FileUtilities::GetSharedFolder("Web").GetPath() + "\\VeltraneWeb.dll"));
}

inline std::string ReadFile(const fs::path& p)
{
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

} // namespace workgrouptest
