#include "Workgroup/Testing/ApacheDavServer.h"

#include "Workgroup/Testing/ServerProcess.h"
#include "Workgroup/Testing/TestFiles.h"

#include <sha1.h>
#include <md5.h>

#include <cstdlib>
#include <sstream>
#include <stdexcept>

namespace fs = std::filesystem;

namespace wgtest {

namespace {

constexpr const char* kHttpd = "/usr/sbin/apache2";
constexpr const char* kModules = "/usr/lib/apache2/modules";

std::string Base64(const uint8_t* data, size_t n)
{
    static const char* k = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    for (size_t i = 0; i < n; i += 3) {
        uint32_t v = uint32_t(data[i]) << 16;
        if (i + 1 < n)
            v |= uint32_t(data[i + 1]) << 8;
        if (i + 2 < n)
            v |= data[i + 2];
        out += k[(v >> 18) & 63];
        out += k[(v >> 12) & 63];
        out += i + 1 < n ? k[(v >> 6) & 63] : '=';
        out += i + 2 < n ? k[v & 63] : '=';
    }
    return out;
}

std::string Md5Hex(const std::string& text)
{
    char hex[MD5_DIGEST_STRING_LENGTH];
    MD5Data(reinterpret_cast<const uint8_t*>(text.data()), text.size(), hex);
    return hex;
}

std::string ShaPasswordEntry(const std::string& password)
{
    SHA1_CTX ctx;
    SHA1Init(&ctx);
    SHA1Update(&ctx, reinterpret_cast<const uint8_t*>(password.data()), password.size());
    uint8_t digest[SHA1_DIGEST_LENGTH];
    SHA1Final(digest, &ctx);
    return "{SHA}" + Base64(digest, sizeof digest);
}
} // namespace

std::unique_ptr<ApacheDavServer> ApacheDavServer::Start(const Options& options)
{
    std::unique_ptr<ApacheDavServer> server(new ApacheDavServer);
    server->m_options = options;
    server->m_root = MakeServerFolder("httpd", {"conf", "logs", "run", "var", "htdocs/dav", "htdocs/basic",
                                                "htdocs/digest"});
    server->m_docroot = server->m_root / "htdocs";

    WriteFile(server->m_root / "conf/users.basic",
        std::string(kUser) + ":" + ShaPasswordEntry(kPassword) + "\n");
    WriteFile(server->m_root / "conf/users.digest",
        std::string(kUser) + ":" + kRealm + ":" + Md5Hex(std::string(kUser) + ":" + kRealm + ":" + kPassword) + "\n");

    if (options.tls) {
        int rc = RunProgram("/usr/bin/openssl",
            {"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "2", "-subj", "/CN=127.0.0.1",
                "-keyout", (server->m_root / "conf/server.key").string(), "-out",
                server->CertificateFile().string()});
        if (rc != 0)
            throw std::runtime_error("openssl could not make a test certificate");
    }

    GiveToServerAccount(server->m_root);
    StartOnAFreePort([&](uint16_t port, std::string& why) { return server->TryStart(port, why); }, "Apache httpd");
    return server;
}

bool ApacheDavServer::TryStart(uint16_t port, std::string& why)
{
    m_port = port;
    const std::string root = m_root.string();
    std::ostringstream c;
    c << "ServerRoot \"" << root << "\"\n"
      << "ServerName 127.0.0.1\n"
      << "Listen 127.0.0.1:" << port << "\n"
      << "PidFile \"" << root << "/run/httpd.pid\"\n"
      << "DefaultRuntimeDir \"" << root << "/run\"\n"
      << "Mutex file:" << root << "/run default\n"
      << "ErrorLog \"" << root << "/logs/error.log\"\n"
      << "LogLevel warn\n"
      << "LogFormat \"%h %u \\\"%r\\\" %>s %b\" plain\n"
      << "CustomLog \"" << root << "/logs/access.log\" plain\n";
    for (const char* mod : {"mpm_event", "authz_core", "authz_user", "authn_core", "authn_file", "auth_basic",
             "auth_digest", "dav", "dav_fs", "mime"})
        c << "LoadModule " << mod << "_module " << kModules << "/mod_" << mod << ".so\n";
    if (m_options.tls)
        c << "LoadModule ssl_module " << kModules << "/mod_ssl.so\n";
    if (!ServerAccount().empty())
        c << "User " << ServerAccount() << "\nGroup " << ServerAccount() << "\n";
    c << "TypesConfig /etc/mime.types\n"
      << "StartServers 1\nServerLimit 2\nThreadsPerChild 16\nMaxRequestWorkers 32\n"
      << "Timeout 60\nKeepAlive On\nMaxKeepAliveRequests 0\n"
      << "DocumentRoot \"" << root << "/htdocs\"\n"
      << "DavLockDB \"" << root << "/var/DavLock\"\n"
      << "<Directory />\n  Require all denied\n  AllowOverride None\n</Directory>\n"
      << "<Directory \"" << root << "/htdocs\">\n  Require all granted\n  Options None\n</Directory>\n"
      << "<Directory \"" << root << "/htdocs/dav\">\n  Dav On\n</Directory>\n"
      << "<Directory \"" << root << "/htdocs/basic\">\n  Dav On\n  AuthType Basic\n  AuthName \"" << kRealm
      << "\"\n  AuthBasicProvider file\n  AuthUserFile \"" << root
      << "/conf/users.basic\"\n  Require valid-user\n</Directory>\n"
      << "<Directory \"" << root << "/htdocs/digest\">\n  Dav On\n  AuthType Digest\n  AuthName \"" << kRealm
      << "\"\n  AuthDigestDomain /digest/\n  AuthDigestProvider file\n  AuthUserFile \"" << root
      << "/conf/users.digest\"\n  Require valid-user\n</Directory>\n";
    if (m_options.tls)
        c << "SSLEngine on\nSSLCertificateFile \"" << CertificateFile().string() << "\"\nSSLCertificateKeyFile \""
          << root << "/conf/server.key\"\n";
    WriteFile(m_root / "conf/httpd.conf", c.str());

    fs::path console = m_root / "logs/console.log";
    m_pid = StartProgram({kHttpd, "-d", root, "-f", (m_root / "conf/httpd.conf").string(), "-DFOREGROUND"}, console);
    if (m_pid < 0) {
        why = "cannot run " + std::string(kHttpd);
        return false;
    }
    if (WaitUntilServing(m_pid, m_root / "run/httpd.pid", port))
        return true;
    why = m_pid < 0 ? ReadFile(console) + ErrorLog() : "no answer within the start-up time\n" + ErrorLog();
    Stop();
    return false;
}

void ApacheDavServer::Stop() { StopProgram(m_pid); }

ApacheDavServer::~ApacheDavServer()
{
    Stop();
    std::error_code ec;
    if (!getenv("VELTRANE_KEEP_HTTPD"))
        fs::remove_all(m_root, ec);
}

std::string ApacheDavServer::BaseUrl() const
{
    return std::string(m_options.tls ? "https" : "http") + "://127.0.0.1:" + std::to_string(m_port);
}

std::string ApacheDavServer::ErrorLog() const { return ReadFile(m_root / "logs/error.log"); }
std::string ApacheDavServer::AccessLog() const { return ReadFile(m_root / "logs/access.log"); }

} // namespace wgtest
