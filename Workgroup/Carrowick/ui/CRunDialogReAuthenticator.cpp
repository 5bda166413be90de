#include "Carrowick/ui/CRunDialogReAuthenticator.h"

#include "Carrowick/ui/CAuthenticationDialog.h"
#include "Shared/NoCaseText.h"
#include "Shared/UrlText.h"

namespace {

std::string HostOf(const std::string& url)
{
    std::string host;
    if (!url.empty())
        GetURLHost(url, host);
    return host;
}

} // namespace

CRunDialogReAuthenticator::CRunDialogReAuthenticator(std::string userName, std::string password,
                                                     std::string serverURL) :
    m_userName(std::move(userName)), m_password(std::move(password)), m_host(HostOf(serverURL))
{
}

bool CRunDialogReAuthenticator::ForThisServer() const
{
    if (!m_status)
        return true;
    std::string host = HostOf(m_status->url);
    if (m_host.empty())
        m_host = host;  // the first server talked to keeps them
    return EqualNoCase(host, m_host);
}

std::string CRunDialogReAuthenticator::UserName() const { return ForThisServer() ? m_userName : std::string(); }

std::string CRunDialogReAuthenticator::Password() const { return ForThisServer() ? m_password : std::string(); }

bool CRunDialogReAuthenticator::Ask()
{
    CAuthenticationDialog dialog;
    bool found = false;
    if (m_status && m_status->request)
        dialog.serverName = m_status->request->GetDecoded("service", found);
    if (dialog.serverName.empty() && m_status)
        dialog.serverName = HostOf(m_status->url);
    if (dialog.DoModal() != mfc::IDOK)
        return false;
    m_userName = dialog.userID;
    m_password = dialog.password;
    // Entered for this server: bound to it from now on.
    if (m_status)
        m_host = HostOf(m_status->url);
    return true;
}
