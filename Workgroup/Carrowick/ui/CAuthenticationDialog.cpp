#include "Carrowick/ui/CAuthenticationDialog.h"

namespace {

constexpr size_t kPromptLimit = 49;

} // namespace

CAuthenticationDialog::CAuthenticationDialog(const void* /*parent*/) : m_dialog(IDD_AUTHENTICATION, "Authentication")
{
    m_dialog.Add(IDC_AUTH_PROMPT, mfc::ControlKind::Static, "Connect to \"^0\" as:");
    m_dialog.Add(0, mfc::ControlKind::Static, "User ID:");
    m_dialog.Add(IDC_AUTH_USER, mfc::ControlKind::Edit);
    m_dialog.Add(0, mfc::ControlKind::Static, "Password:");
    m_dialog.Add(IDC_AUTH_PASSWORD, mfc::ControlKind::Password);
    m_dialog.Add(mfc::IDOK, mfc::ControlKind::Button, "&OK");
    m_dialog.Add(mfc::IDCANCEL, mfc::ControlKind::Button, "&Cancel");
    m_dialog.SetDefaultButton(mfc::IDOK);
}

uint32_t CAuthenticationDialog::DoModal()
{
    mfc::Control* prompt = m_dialog.Find(IDC_AUTH_PROMPT);
    std::string text = prompt->text.substr(0, kPromptLimit);
    if (size_t at = text.find("^0"); at != std::string::npos)
        text.replace(at, 2, serverName);
    prompt->text = text;
    m_dialog.Find(IDC_AUTH_USER)->text = userID;
    m_dialog.Find(IDC_AUTH_PASSWORD)->text = password;
    uint32_t pressed = mfc::RunModal(m_dialog);
    if (pressed != mfc::IDOK)
        return mfc::IDCANCEL;
    userID = m_dialog.Find(IDC_AUTH_USER)->text;
    password = m_dialog.Find(IDC_AUTH_PASSWORD)->text;
    return mfc::IDOK;
}
