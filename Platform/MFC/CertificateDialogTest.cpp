#include "Platform/MFC/CertificateDialog.h"

#include "Platform/MFC/ScriptedDialogHost.h"

#include <gtest/gtest.h>

namespace {

mfc::CertificateFacts SelfSigned()
{
    mfc::CertificateFacts facts;
    facts.server = "dav.example";
    facts.problems = {"self-signed certificate", "hostname mismatch"};
    facts.subject = "CN=other.example";
    facts.issuer = "CN=other.example";
    facts.validFrom = "Jan  1 00:00:00 2030 GMT";
    facts.validUntil = "Jan  3 00:00:00 2030 GMT";
    facts.fingerprint = "AB:CD";
    return facts;
}

TEST(CertificateDialog, ShowsTheFactsAndRefusesByDefault)
{
    mfc::Dialog dialog = mfc::CertificateDialog(SelfSigned());
    EXPECT_EQ(dialog.Transcript(),
              "[Certificate Problem]\n"
              "The certificate of the server \"dav.example\" is not trusted:\n"
              "  self-signed certificate\n  hostname mismatch\n"
              "Issued to: CN=other.example\n"
              "Issued by: CN=other.example\n"
              "Valid from Jan  1 00:00:00 2030 GMT until Jan  3 00:00:00 2030 GMT\n"
              "SHA-256 fingerprint: AB:CD\n"
              "Trust this certificate for this server until the program ends?\n"
              "[Trust for this run] [Do not trust]\n");
    EXPECT_EQ(dialog.DefaultButton(), mfc::IDCANCEL);

    // Only what is known is shown.
    mfc::CertificateFacts bare;
    bare.problems = {"certificate has expired"};
    EXPECT_EQ(mfc::CertificateDialog(bare).Transcript(),
              "[Certificate Problem]\n"
              "The server's certificate is not trusted:\n"
              "  certificate has expired\n"
              "Trust this certificate for this server until the program ends?\n"
              "[Trust for this run] [Do not trust]\n");
}

TEST(CertificateDialog, TrustIsTheUsersChoiceOnly)
{
    struct Case {
        const char* name;
        bool scripted;
        uint32_t press;
        bool trusted;
    };
    const Case cases[] = {
        {"trust", true, mfc::IDOK, true},
        {"do not trust", true, mfc::IDCANCEL, false},
        {"no host: the default button", false, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        mfc::ScriptedDialogHost host;
        host.Press(mfc::IDD_CERTIFICATE_PROBLEM, c.press);
        mfc::SetDialogHost(c.scripted ? &host : nullptr);
        EXPECT_EQ(mfc::AskToTrustCertificate(SelfSigned()), c.trusted);
        mfc::SetDialogHost(nullptr);
    }
}

} // namespace
