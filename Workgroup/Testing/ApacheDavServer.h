// ApacheDavServer: a real WebDAV peer for tests. Starts Apache httpd with
// mod_dav and mod_dav_fs from a configuration generated in a fresh temporary
// folder, on a loopback port found by binding port 0 (retried on a clash),
// waits until it answers, and stops it on destruction.
//
// Served folders (each a DAV collection backed by DocumentRoot()/<name>):
//   /dav/     no authentication
//   /basic/   Basic authentication   (kUser / kPassword, realm kRealm)
//   /digest/  Digest authentication  (same user, realm kRealm)
// With tls, the server speaks HTTPS with a fresh self-signed certificate.
#pragma once

#include "Workgroup/Testing/ServerProcess.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

namespace wgtest {

class ApacheDavServer {
public:
    static constexpr const char* kUser = "alice";
    static constexpr const char* kPassword = "looking-glass";
    static constexpr const char* kRealm = "Veltrane Test";

    struct Options {
        bool tls = false;
    };

    // Throws std::runtime_error (with the server's error log) when the server
    // cannot be started.
    static std::unique_ptr<ApacheDavServer> Start(const Options& options);
    static std::unique_ptr<ApacheDavServer> Start() { return Start(Options{}); }

    ~ApacheDavServer();
    ApacheDavServer(const ApacheDavServer&) = delete;
    ApacheDavServer& operator=(const ApacheDavServer&) = delete;

    uint16_t Port() const { return m_port; }
    // "http://127.0.0.1:<port>" (or https), without a trailing slash.
    std::string BaseUrl() const;
    // The folder that holds dav/, basic/ and digest/.
    const std::filesystem::path& DocumentRoot() const { return m_docroot; }
    const std::filesystem::path& Root() const { return m_root; }
    // PEM of the self-signed certificate (tls only).
    std::filesystem::path CertificateFile() const { return m_root / "conf" / "server.crt"; }
    std::string ErrorLog() const;
    std::string AccessLog() const;

private:
    ApacheDavServer() = default;
    bool TryStart(uint16_t port, std::string& why);
    void Stop();

    Options m_options;
    std::filesystem::path m_root;
    std::filesystem::path m_docroot;
    uint16_t m_port = 0;
    int m_pid = -1;
};

} // namespace wgtest
