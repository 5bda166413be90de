/*
 * Checks how a computer's identity and user agent text come about. The tests set COMPUTERNAME or
 * OS through EnvScope, call the code and compare the text it gives back. Those that store an
 * identity open a UserDataScope first, so GetClientID reads and writes an options file in a fresh
 * folder and not the user's own.
 */
#include "Workgroup/Kestrum/settings/ClientIdentity.h"

#include "Workgroup/Kestrum/http/DavResourceManager.h"
#include "Workgroup/Kestrum/settings/OptionsFile.h"
#include "Workgroup/Kestrum/settings/TestFolder.h"
#include "Workgroup/Shared/SharedTestSupport.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace kestrum {
namespace {

using shared_test::EnvScope;

TEST(ClientIdentityTest, IdentityIsSeededOnceFromTheComputerName)
{
    UserDataScope user;
    EnvScope name("COMPUTERNAME", "first-name");
    std::string id;
    ASSERT_TRUE(GetClientID(id));
    EXPECT_EQ(id, "first-name");
    EXPECT_NE(Slurp(user.OptionsFile()).find("first-name"), std::string::npos);
    // By now the options file holds a Client-ID, and the stored value must win over the changed
    // variable.
    EnvScope renamed("COMPUTERNAME", "second-name");
    ASSERT_TRUE(GetClientID(id));
    EXPECT_EQ(id, "first-name") << "a renamed computer keeps its identity";
}

TEST(ClientIdentityTest, AnEmptyStoredIdentityIsReplaced)
{
    UserDataScope user;
    std::filesystem::create_directories(user.WorkflowFolder());
    std::ofstream(user.OptionsFile()) << "Client-ID=\n";
    EnvScope name("COMPUTERNAME", "box");
    std::string id;
    ASSERT_TRUE(GetClientID(id));
    EXPECT_EQ(id, "box");
    std::string stored;
    EXPECT_TRUE(GetOption("Client-ID", stored));
    EXPECT_EQ(stored, "box");
}

TEST(ClientIdentityTest, MachineNameFallsBackToTheSystemsName)
{
    EnvScope name("COMPUTERNAME", nullptr);
    std::string machine;
    ASSERT_TRUE(GetMachineName(machine));
    EXPECT_FALSE(machine.empty());
    // 400 characters do not fit the 260 byte buffer, so 259 of them and the ending null remain.
    const std::string longName(400, 'n');
    EnvScope longOne("COMPUTERNAME", longName.c_str());
    ASSERT_TRUE(GetMachineName(machine));
    EXPECT_EQ(machine.size(), 259u);
}

TEST(UserAgentTest, BuildsTheIdentityText)
{
    // A null os leaves the variable unset and gives "Win95/98". An empty product turns into
    // "VeltraneWorkflowClient" and an empty token into "?".
    struct Case {
        const char* os;
        const char* product;
        const char* token;
        const char* expected;
    } cases[] = {
        {nullptr, "Kestrum", "Kestrum2.8.1.19", "Kestrum/2.8.1.19 [en] (Kestrum2.8.1.19 Win95/98)"},
        {"Windows_NT", "", "", "VeltraneWorkflowClient/2.8.1.19 [en] (? Windows_NT)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        EnvScope os("OS", c.os);
        std::string agent;
        BuildUserAgent(c.product, "2.8.1.19", "en", c.token, agent);
        EXPECT_EQ(agent, c.expected);
    }
    char buffer[kOsNameBufferSize];
    {
        EnvScope os("OS", nullptr);
        EXPECT_EQ(GetOSName(buffer, sizeof buffer), 0u);
        EXPECT_STREQ(buffer, "Win95/98");
    }
    const std::string longOs(300, 'o');
    EnvScope os("OS", longOs.c_str());
    // The result counts the whole variable, 300, though the 200 byte buffer holds only 199
    // characters and the null. A result not below the buffer's size thus tells a caller that the
    // text was cut.
    EXPECT_EQ(GetOSName(buffer, sizeof buffer), 300u);
    EXPECT_EQ(std::string(buffer).size(), 199u);
}

TEST(UserAgentTest, DefaultHeadersHoldOnlyTheUserAgent)
{
    EnvScope os("OS", "Linux");
    auto manager = BuildDefaultHeaders("Kestrum", "2.8.1.19", "en", "Kestrum2.8.1.19");
    ASSERT_NE(manager, nullptr);
    ASSERT_EQ(manager->DefaultHeaders().size(), 1u);
    std::string agent;
    ASSERT_TRUE(manager->DefaultHeaders().Get("User-Agent", agent));
    EXPECT_EQ(agent, "Kestrum/2.8.1.19 [en] (Kestrum2.8.1.19 Linux)");
}

} // namespace
} // namespace kestrum
