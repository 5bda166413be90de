/*
 * Checks for which server the credentials are answered and how the dialog replaces them. The first
 * test only switches the status between two hosts; the second scripts one accepted and one
 * cancelled dialog.
 */
#include "Workgroup/Carrowick/ui/CRunDialogReAuthenticator.h"

#include "Platform/MFC/ScriptedDialogHost.h"
#include "Workgroup/Carrowick/ui/CAuthenticationDialog.h"

#include <gtest/gtest.h>

namespace {

TEST(ReAuthenticator, CredentialsStayWithTheirServer)
{
    CRunDialogReAuthenticator credentials("alice", "looking-glass", "http://dav.example/files/");
    CRunCommandStatus same;
    // Differs from the credentials' URL in the case of the host, which must not matter.
    same.url = "http://DAV.example/files/a.txt";
    CRunCommandStatus other;
    other.url = "http://elsewhere.example/a.txt";
    credentials.SetStatus(&same);
    EXPECT_EQ(credentials.UserName(), "alice");
    EXPECT_EQ(credentials.Password(), "looking-glass");
    credentials.SetStatus(&other);
    EXPECT_EQ(credentials.UserName(), "");
    EXPECT_EQ(credentials.Password(), "");

    // Without a URL they belong to the first server asked about.
    CRunDialogReAuthenticator unbound("bob", "pw");
    unbound.SetStatus(&same);
    // This read binds the credentials to dav.example, so the order counts: had the other status
    // been asked about first, they would belong to elsewhere.example.
    EXPECT_EQ(unbound.Password(), "pw");
    unbound.SetStatus(&other);
    EXPECT_EQ(unbound.Password(), "");
}

TEST(ReAuthenticator, AskNamesServiceOrHostAndCancelKeepsOldValues)
{
    mfc::ScriptedDialogHost host;
    mfc::SetDialogHost(&host);
    CRunCommandStatus status;
    status.url = "http://dav.example/a.txt";
    // Bound to no host until the accepted dialog ties them to dav.example.
    CRunDialogReAuthenticator credentials("", "");
    credentials.SetStatus(&status);

    host.Expect({IDD_AUTHENTICATION, mfc::IDOK, {}, {{IDC_AUTH_USER, "alice"}, {IDC_AUTH_PASSWORD, "looking-glass"}}});
    EXPECT_TRUE(credentials.Ask());
    EXPECT_EQ(credentials.UserName(), "alice");
    // From here on the service name takes the place of the URL's host in the prompt.
    status.service = "Team Files";
    host.Expect({IDD_AUTHENTICATION, mfc::IDCANCEL, {}, {{IDC_AUTH_USER, "mallory"}}});
    EXPECT_FALSE(credentials.Ask());
    // The "mallory" typed into the second dialog was dropped with the cancel.
    EXPECT_EQ(credentials.UserName(), "alice");

    auto shown = host.Shown();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_NE(shown[0].transcript.find("Connect to \"dav.example\" as:"), std::string::npos);
    EXPECT_NE(shown[1].transcript.find("Connect to \"Team Files\" as:"), std::string::npos);
    EXPECT_EQ(shown[1].transcript.find("looking-glass"), std::string::npos);  // fields start empty
    mfc::SetDialogHost(nullptr);
}

} // namespace
