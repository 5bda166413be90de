// The certificate dialog: the facts of a server certificate that could not
// be verified, and the question whether to trust it for the rest of the run.
// "Do not trust" is the default button, so Enter, Escape, the end of the
// terminal's input and a program without dialogs all refuse.
#pragma once

#include "Platform/MFC/Dialog.h"

#include <string>
#include <vector>

namespace mfc {

constexpr uint32_t IDD_CERTIFICATE_PROBLEM = 2200;
constexpr uint32_t IDC_CERT_SERVER = 2201;
constexpr uint32_t IDC_CERT_PROBLEMS = 2202;
constexpr uint32_t IDC_CERT_SUBJECT = 2203;
constexpr uint32_t IDC_CERT_ISSUER = 2204;
constexpr uint32_t IDC_CERT_VALIDITY = 2205;
constexpr uint32_t IDC_CERT_FINGERPRINT = 2206;
constexpr uint32_t IDC_CERT_QUESTION = 2207;
// The buttons: IDOK trusts, IDCANCEL does not.

struct CertificateFacts {
    std::string server;                 // the host the connection was made to
    std::vector<std::string> problems;  // why it could not be verified
    std::string subject;                // whom it was issued to
    std::string issuer;
    std::string validFrom;
    std::string validUntil;
    std::string fingerprint;            // SHA-256, "AB:CD:..."
};

// The dialog for the facts; a fact left empty leaves out its line.
Dialog CertificateDialog(const CertificateFacts& facts);

// Shows the dialog (RunModal); true when the user chose to trust.
bool AskToTrustCertificate(const CertificateFacts& facts);

} // namespace mfc
