/*
 * Holds one user name and password tied to one host, and compares that host with the current
 * status's URL each time they are read. An accepted Ask replaces the credentials and ties them to
 * the status's host.
 */
#include "Workgroup/Carrowick/ui/CRunDialogReAuthenticator.h"

#include "Workgroup/Carrowick/ui/CAuthenticationDialog.h"
#include "Workgroup/Carrowick/ui/RunUiFiles.h"
#include "Workgroup/Shared/NoCaseText.h"

CRunDialogReAuthenticator::CRunDialogReAuthenticator(std::string userName, std::string password,
                                                     std::string serverURL) :
    m_userName(std::move(userName)), m_password(std::move(password)), m_host(URLHostOf(serverURL))
{
}

bool CRunDialogReAuthenticator::ForThisServer() const
{
    // With no status there is no host to compare, so the credentials are answered as they are.
    if (!m_status)
        return true;
    std::string host = URLHostOf(m_status->url);
    // Even a read through the const getters can bind the host, which is why m_host is mutable.
    if (m_host.empty())
        m_host = host;  // the first server talked to keeps them
    return EqualNoCase(host, m_host);
}

std::string CRunDialogReAuthenticator::UserName() const { return ForThisServer() ? m_userName : std::string(); }

std::string CRunDialogReAuthenticator::Password() const { return ForThisServer() ? m_password : std::string(); }

bool CRunDialogReAuthenticator::Ask()
{
    CAuthenticationDialog dialog;
    if (m_status)
        dialog.serverName = m_status->service;
    if (dialog.serverName.empty() && m_status)
        dialog.serverName = URLHostOf(m_status->url);
    // A cancel leaves before anything is written, so the old credentials and their host remain.
    if (dialog.DoModal() != mfc::IDOK)
        return false;
    m_userName = dialog.userID;
    m_password = dialog.password;
    // Entered for this server: bound to it from now on.
    if (m_status)
        m_host = URLHostOf(m_status->url);
    return true;
}
