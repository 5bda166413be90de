// Runs of the built program against a WebDAV server that presents a
// self-signed certificate: the certificate dialog shows its facts, trusting
// it lets the transfers through for the rest of the run, and refusing it, or
// having no one to ask, stops them.
#include "Workgroup/Carrowick/app/testing/ProgramTest.h"

#include <gtest/gtest.h>

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

namespace {

namespace fs = std::filesystem;
using namespace carrowick_testing;

// The one server of this binary: Apache speaking HTTPS with a fresh
// self-signed certificate.
wgtest::ApacheDavServer& TlsServer()
{
    static std::unique_ptr<wgtest::ApacheDavServer> server = wgtest::ApacheDavServer::Start({.tls = true});
    return *server;
}

// The SHA-256 fingerprint of the PEM certificate at path, "AB:CD:...".
std::string Fingerprint(const fs::path& path)
{
    std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(path.c_str(), "r"), &std::fclose);
    if (!file)
        return {};
    std::unique_ptr<X509, void (*)(X509*)> cert(PEM_read_X509(file.get(), nullptr, nullptr, nullptr), &X509_free);
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (!cert || X509_digest(cert.get(), EVP_sha256(), digest, &length) != 1)
        return {};
    std::string text;
    char hex[3];
    for (unsigned int i = 0; i < length; ++i) {
        std::snprintf(hex, sizeof hex, "%02X", digest[i]);
        text += (i ? ":" : "") + std::string(hex);
    }
    return text;
}

size_t Count(const std::string& text, const std::string& part)
{
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++n;
    return n;
}

class CertificateTest : public ProgramTest {
protected:
    // A folder of two files, to be uploaded to the server's /dav/.
    std::string UploadOfTwo(const std::string& folder)
    {
        WriteAll(Root() / folder / "one.txt", "first\n");
        WriteAll(Root() / folder / "two.txt", "second\n");
        return Workflow(folder + ".qwf", Upload(TlsServer().BaseUrl() + "/dav/", Root() / folder));
    }
};

TEST_F(CertificateTest, TrustedOnceForTheRunTheUploadGoesThrough)
{
    std::string file = UploadOfTwo("trusted");
    RunResult run = Run({file}, "2200 1\n");
    EXPECT_EQ(run.status, 0) << run.output;
    fs::path stored = TlsServer().DocumentRoot() / "dav" / "trusted";
    EXPECT_EQ(ReadAll(stored / "one.txt"), "first\n");
    EXPECT_EQ(ReadAll(stored / "two.txt"), "second\n");
    // Asked once for the whole run (a check, a folder and two files), with the
    // certificate's facts.
    EXPECT_EQ(Count(run.output, "[Certificate Problem]"), 1u) << run.output;
    EXPECT_NE(run.output.find("The certificate of the server \"127.0.0.1\" is not trusted:\n  self-signed certificate\n"),
              std::string::npos)
        << run.output;
    EXPECT_NE(run.output.find("\nIssued to: CN=127.0.0.1\nIssued by: CN=127.0.0.1\nValid from "), std::string::npos)
        << run.output;
    std::string fingerprint = Fingerprint(TlsServer().CertificateFile());
    ASSERT_FALSE(fingerprint.empty());
    EXPECT_NE(run.output.find("\nSHA-256 fingerprint: " + fingerprint + "\n"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("[Trust for this run] [Do not trust]\n[pressed 1]"), std::string::npos) << run.output;
}

TEST_F(CertificateTest, RefusedOrUnaskedNothingIsTransferred)
{
    struct Case {
        const char* folder;
        const char* answers;  // null: on the terminal, with nothing to read
    };
    const Case cases[] = {
        {"refused", "2200 2\n"},
        {"unasked", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.folder);
        std::string file = UploadOfTwo(c.folder);
        if (c.answers) {
            RunResult run = Run({file}, c.answers);
            EXPECT_EQ(Count(run.output, "[Certificate Problem]"), 1u) << run.output;
            EXPECT_NE(run.output.find("[pressed 2]"), std::string::npos) << run.output;
        } else {
            shared_test::EnvScope terminal("CARROWICK_ANSWERS", "");
            RunningProgram running(CARROWICK_PROGRAM, {file}, Root() / "stdout.txt");
            running.CloseInput();
            ASSERT_TRUE(running.WaitForExit(std::chrono::seconds(120))) << running.Errors();
            EXPECT_EQ(Count(running.Errors(), "[Certificate Problem]"), 1u) << running.Errors();
        }
        EXPECT_FALSE(fs::exists(TlsServer().DocumentRoot() / "dav" / c.folder));
    }
}

} // namespace
