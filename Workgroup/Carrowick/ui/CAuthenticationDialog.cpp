#include "Workgroup/Carrowick/ui/CAuthenticationDialog.h"

#include "Workgroup/Carrowick/ui/RunUiStrings.h"

namespace {

constexpr size_t kPromptLimit = 49;

// The first limit characters of UTF-8 text; a character is never split.
std::string FirstCharacters(const std::string& text, size_t limit)
{
    size_t end = 0, count = 0;
    while (end < text.size() && count < limit) {
        ++end;
        while (end < text.size() && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
            ++end;
        ++count;
    }
    return text.substr(0, end);
}

} // namespace

CAuthenticationDialog::CAuthenticationDialog(const void* /*parent*/) :
    m_dialog(IDD_AUTHENTICATION, RunUiString(kTextAuthTitle))
{
    m_dialog.Add(IDC_AUTH_PROMPT, mfc::ControlKind::Static, RunUiString(kTextAuthPrompt));
    m_dialog.Add(0, mfc::ControlKind::Static, RunUiString(kTextAuthUserID));
    m_dialog.Add(IDC_AUTH_USER, mfc::ControlKind::Edit);
    m_dialog.Add(0, mfc::ControlKind::Static, RunUiString(kTextAuthPassword));
    m_dialog.Add(IDC_AUTH_PASSWORD, mfc::ControlKind::Password);
    m_dialog.Add(mfc::IDOK, mfc::ControlKind::Button, RunUiString(kTextAuthOk));
    m_dialog.Add(mfc::IDCANCEL, mfc::ControlKind::Button, RunUiString(kTextAuthCancel));
    m_dialog.SetDefaultButton(mfc::IDOK);
}

uint32_t CAuthenticationDialog::DoModal()
{
    mfc::Control* prompt = m_dialog.Find(IDC_AUTH_PROMPT);
    std::string text = FirstCharacters(prompt->text, kPromptLimit);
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
