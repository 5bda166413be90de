// NginxDavServer: a second real WebDAV peer for tests. Starts nginx with its
// DAV module (PUT, DELETE, MKCOL, COPY, MOVE) and the DAV extension module
// (PROPFIND, OPTIONS) from a configuration generated in a fresh temporary
// folder, on a loopback port found by binding port 0 (retried on a clash),
// and stops it on destruction; no packaged nginx service is involved.
//
// Served folder: /dav/, backed by DocumentRoot()/dav, without
// authentication and without create_full_put_path, so that a file lands
// only in a collection that was made first, as nginx is usually set up.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

namespace wgtest {

class NginxDavServer {
public:
    // Throws std::runtime_error (with the server's error log) when the server
    // cannot be started.
    static std::unique_ptr<NginxDavServer> Start();

    ~NginxDavServer();
    NginxDavServer(const NginxDavServer&) = delete;
    NginxDavServer& operator=(const NginxDavServer&) = delete;

    uint16_t Port() const { return m_port; }
    // "http://127.0.0.1:<port>", without a trailing slash.
    std::string BaseUrl() const;
    // The folder that holds dav/.
    const std::filesystem::path& DocumentRoot() const { return m_docroot; }
    std::string ErrorLog() const;

private:
    NginxDavServer() = default;
    bool TryStart(uint16_t port, std::string& why);

    std::filesystem::path m_root;
    std::filesystem::path m_docroot;
    uint16_t m_port = 0;
    int m_pid = -1;
};

} // namespace wgtest
