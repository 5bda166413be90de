/*
 * Runs nginx as a direct child of the test process, with its configuration, logs, pid file and
 * temporary folders under one root. Start makes that root, then StartOnAFreePort calls TryStart,
 * which writes a new configuration for the port it is given. m_pid links the steps: TryStart sets
 * it, the waiting and stopping helpers set it to -1 once the process is reaped, and the destructor
 * stops what still runs.
 */
#include "Workgroup/Testing/NginxDavServer.h"

#include "Workgroup/Testing/ServerProcess.h"
#include "Workgroup/Testing/TestFiles.h"

#include <cstdlib>
#include <sstream>
#include <stdexcept>

namespace fs = std::filesystem;

namespace wgtest {

namespace {

constexpr const char* kNginx = "/usr/sbin/nginx";
constexpr const char* kDavExtModule = "/usr/lib/nginx/modules/ngx_http_dav_ext_module.so";

} // namespace

std::unique_ptr<NginxDavServer> NginxDavServer::Start()
{
    // Held from here on, so that a throw from a later step runs the destructor, which stops the
    // process and removes the folder.
    std::unique_ptr<NginxDavServer> server(new NginxDavServer);
    server->m_root = MakeServerFolder("nginx", {"conf", "logs", "run", "temp", "htdocs/dav"});
    server->m_docroot = server->m_root / "htdocs";
    // Before the start, since the workers, not the root master, store uploads in htdocs/dav and
    // temp.
    GiveToServerAccount(server->m_root);
    StartOnAFreePort([&](uint16_t port, std::string& why) { return server->TryStart(port, why); }, "nginx");
    return server;
}

bool NginxDavServer::TryStart(uint16_t port, std::string& why)
{
    m_port = port;
    const std::string root = m_root.string();
    std::ostringstream c;
    c << "load_module " << kDavExtModule << ";\n"
      << "worker_processes 1;\n"
      << "pid " << root << "/run/nginx.pid;\n"
      << "error_log " << root << "/logs/error.log warn;\n";
    if (!ServerAccount().empty())
        c << "user " << ServerAccount() << ";\n";
    c << "events { worker_connections 64; }\n"
      << "http {\n"
      << "  access_log " << root << "/logs/access.log;\n"
      << "  include /etc/nginx/mime.types;\n"
      << "  default_type application/octet-stream;\n"
      << "  client_max_body_size 0;\n";
    // Every temporary folder inside ours: the packaged ones belong to the service.
    for (const char* kind : {"client_body", "proxy", "fastcgi", "uwsgi", "scgi"})
        c << "  " << kind << "_temp_path " << root << "/temp/" << kind << ";\n";
    c << "  server {\n"
      << "    listen 127.0.0.1:" << port << ";\n"
      << "    server_name 127.0.0.1;\n"
      << "    root " << root << "/htdocs;\n"
      << "    location /dav/ {\n"
      << "      dav_methods PUT DELETE MKCOL COPY MOVE;\n"
      << "      dav_ext_methods PROPFIND OPTIONS;\n"
      << "      dav_access user:rw group:rw all:r;\n"
      << "    }\n"
      << "  }\n"
      << "}\n";
    WriteFile(m_root / "conf/nginx.conf", c.str());

    fs::path console = m_root / "logs/console.log";
    // With "daemon off;" the spawned process stays the master, so the id in the pid file equals
    // m_pid, which WaitUntilServing compares.
    m_pid = StartProgram({kNginx, "-p", root, "-c", (m_root / "conf/nginx.conf").string(), "-e",
                          (m_root / "logs/error.log").string(), "-g", "daemon off;"},
                         console);
    if (m_pid < 0) {
        why = "cannot run " + std::string(kNginx);
        return false;
    }
    if (WaitUntilServing(m_pid, m_root / "run/nginx.pid", port))
        return true;
    // A negative m_pid means nginx ended by itself, so its console output holds the reason;
    // otherwise the wait timed out and StopProgram has a process to end.
    why = (m_pid < 0 ? ReadFile(console) : "no answer within the start-up time\n") + ErrorLog();
    StopProgram(m_pid);
    return false;
}

NginxDavServer::~NginxDavServer()
{
    // Stopped first, so that nginx no longer writes into the folder being removed. The error_code
    // overload keeps remove_all from throwing filesystem errors out of the destructor.
    StopProgram(m_pid);
    std::error_code ec;
    if (!getenv("VELTRANE_KEEP_HTTPD"))
        fs::remove_all(m_root, ec);
}

std::string NginxDavServer::BaseUrl() const { return "http://127.0.0.1:" + std::to_string(m_port); }

std::string NginxDavServer::ErrorLog() const { return ReadFile(m_root / "logs/error.log"); }

} // namespace wgtest
