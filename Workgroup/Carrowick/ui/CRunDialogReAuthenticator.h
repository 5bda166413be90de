// Credentials of a request target that asks the user through the
// authentication dialog when a server refuses them. Credentials belong to
// the server whose URL they were given for: for a status of another host
// the holder answers empty credentials, so they never travel elsewhere.
#pragma once

#include "Workgroup/Carrowick/CRunCommandStatus.h"

#include <string>

class CRunDialogReAuthenticator : public CRunReAuthenticator {
public:
    // serverURL: the URL of the requests the credentials were given for
    // (empty: bound to the first status asked about).
    CRunDialogReAuthenticator(std::string userName, std::string password, std::string serverURL = {});

    // The status whose server is being talked to; its service names the
    // server in the dialog, else the URL's host.
    void SetStatus(const CRunCommandStatus* status) { m_status = status; }

    std::string UserName() const override;
    std::string Password() const override;
    bool Ask() override;

private:
    bool ForThisServer() const;

    std::string m_userName;
    std::string m_password;
    mutable std::string m_host;
    const CRunCommandStatus* m_status = nullptr;
};
