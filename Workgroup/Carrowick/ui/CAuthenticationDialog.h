// Dialog 136 "Authentication": asks for a user ID and password for a named
// server. The caller sets the three values before showing it; OK writes the
// edits back, Cancel leaves the values as they were.
#pragma once

#include "Platform/MFC/Dialog.h"

#include <string>

constexpr uint32_t IDD_AUTHENTICATION = 136;
constexpr uint32_t IDC_AUTH_USER = 1700;
constexpr uint32_t IDC_AUTH_PASSWORD = 1701;
constexpr uint32_t IDC_AUTH_PROMPT = 1800;

class CAuthenticationDialog {
public:
    explicit CAuthenticationDialog(const void* parent = nullptr);

    // IDOK or IDCANCEL.
    uint32_t DoModal();

    std::string serverName;
    std::string userID;
    std::string password;

private:
    mfc::Dialog m_dialog;
};
