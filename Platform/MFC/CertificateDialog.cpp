#include "Platform/MFC/CertificateDialog.h"

namespace mfc {

namespace {

void AddLine(Dialog& dialog, uint32_t id, const std::string& label, const std::string& value)
{
    Control& line = dialog.Add(id, ControlKind::Static, value.empty() ? std::string() : label + value);
    line.visible = !value.empty();
}

} // namespace

Dialog CertificateDialog(const CertificateFacts& facts)
{
    Dialog dialog(IDD_CERTIFICATE_PROBLEM, "Certificate Problem");
    dialog.Add(IDC_CERT_SERVER, ControlKind::Static,
               facts.server.empty() ? "The server's certificate is not trusted:"
                                    : "The certificate of the server \"" + facts.server + "\" is not trusted:");
    std::string problems;
    for (const std::string& problem : facts.problems)
        problems += (problems.empty() ? "  " : "\n  ") + problem;
    AddLine(dialog, IDC_CERT_PROBLEMS, "", problems);
    AddLine(dialog, IDC_CERT_SUBJECT, "Issued to: ", facts.subject);
    AddLine(dialog, IDC_CERT_ISSUER, "Issued by: ", facts.issuer);
    std::string validity;
    if (!facts.validFrom.empty() || !facts.validUntil.empty())
        validity = "from " + facts.validFrom + " until " + facts.validUntil;
    AddLine(dialog, IDC_CERT_VALIDITY, "Valid ", validity);
    AddLine(dialog, IDC_CERT_FINGERPRINT, "SHA-256 fingerprint: ", facts.fingerprint);
    dialog.Add(IDC_CERT_QUESTION, ControlKind::Static,
               "Trust this certificate for this server until the program ends?");
    dialog.Add(IDOK, ControlKind::Button, "&Trust for this run");
    dialog.Add(IDCANCEL, ControlKind::Button, "&Do not trust");
    dialog.SetDefaultButton(IDCANCEL);
    return dialog;
}

bool AskToTrustCertificate(const CertificateFacts& facts)
{
    Dialog dialog = CertificateDialog(facts);
    return RunModal(dialog) == IDOK;
}

} // namespace mfc
