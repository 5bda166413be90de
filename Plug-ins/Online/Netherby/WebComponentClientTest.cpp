// The client against the component's built variants in the component
// folder on drive C:: loading and its gate, the waiting update, two
// clients, the current folder, the record, results, and the reload after a
// download from Apache httpd.
#include "Plug-ins/Online/Netherby/WebComponentClient.h"
#include "Plug-ins/Online/Netherby/NetherbyTestSupport.h"

#include "Platform/Ravelin/RavelinLoader.h"

#include "Platform/Win32/Modules.h"
#include "PluginFrame/ReloadedModulesLeakCheck.h"
#include "Workgroup/Testing/ApacheDavServer.h"

#include <cstring>
#include <functional>
#include <memory>

namespace netherby {
namespace {

using namespace netherby::testing;

std::string Variant(const char* name) { return std::string(RAVELIN_VARIANTS) + "/VeltraneWeb" + name + ".dll"; }

// The scripted variant's own report of what it was handed and how often.
struct Script {
    win32::HMODULE module;
    bool (*initialization)(ravelin::RavelinSettings*, uint8_t*, uint8_t*);
    int32_t (*live)();
    explicit Script(const std::string& path) : module(win32::LoadLibraryA(path.c_str()))
    {
        initialization = reinterpret_cast<decltype(initialization)>(win32::GetProcAddress(module, "RavelinTestInitialization"));
        live = reinterpret_cast<decltype(live)>(win32::GetProcAddress(module, "RavelinTestLiveInstances"));
    }
    ~Script() { win32::FreeLibrary(module); }
};

class ClientTest : public MachineTest {
protected:
    void SetUp() override
    {
        MachineTest::SetUp();
        SetHome("C:\\");
        ::unsetenv("RAVELIN_TEST_RESULT");
        ::unsetenv("RAVELIN_TEST_POSTS");
        ::setenv("RAVELIN_TEST_POSTS", "0", 1);
    }
    static ClientSetup Setup(int32_t level = 2)
    {
        ClientSetup s;
        s.apiLevel = level;
        s.applicationCode = 43;
        s.applicationName = "Marrowby, the layout application of the test";
        s.language = 12;
        s.interfaceFont = "Sans";
        s.pair[0] = 5, s.pair[1] = 0;
        s.quadruple[0] = 5, s.quadruple[1] = 1, s.quadruple[2] = 1, s.quadruple[3] = 0;
        return s;
    }
    static std::string Library() { return Native(kComponentFolderOnC) + "/VeltraneWeb.dll"; }
};

TEST_F(ClientTest, LoadFailuresBecomeTheStatusAndEveryFunctionAnswersMissing)
{
    struct Case {
        const char* what;
        const char* variant; // null: no library file
        bool home;
        int32_t level;
        int32_t status;
    } cases[] = {
        {"no folder registered", "", false, 2, ravelin::kLoadFailed},
        {"no library in the folder", nullptr, true, 2, ravelin::kLoadFailed},
        {"2.0 at level 2", "V20", true, 2, ravelin::kTooOld},
        {"2.1 at level 2", "V21", true, 2, 0},
        {"3.0 at level 2", "Next", true, 2, 0},
        {"2.0 at level 1", "V20", true, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MachineTest::SetUp();
        if (c.home)
            SetHome("C:\\");
        if (c.variant)
            Install(*c.variant ? Variant(c.variant) : std::string(RAVELIN_MODULE), kComponentFolderOnC);
        CWebComponentClient client(Setup(c.level));
        EXPECT_EQ(client.Status(), c.status);
        if (c.status != 0) {
            EXPECT_EQ(client.OpenSettings(0), kComponentMissing);
            EXPECT_EQ(client.OpenHome(0, 0), kComponentMissing);
            EXPECT_FALSE(client.HasNewDownloadables());
        }
    }
}

TEST_F(ClientTest, AWaitingUpdateIsSwappedInAtTheNextLoadUnlessOthersMayWriteIt)
{
    Install(Variant("V20"), kComponentFolderOnC);
    Install(Variant("V21"), kComponentFolderOnC, "VeltraneWeb.dll.tmp", fs::perms(0775));
    {
        CWebComponentClient client(Setup());
        EXPECT_EQ(client.Status(), ravelin::kTooOld) << "the group-writable copy stays out";
        EXPECT_TRUE(fs::exists(Library() + ".tmp"));
    }
    fs::permissions(Library() + ".tmp", fs::perms(0755));
    CWebComponentClient client(Setup());
    EXPECT_EQ(client.Status(), 0);
    EXPECT_FALSE(fs::exists(Library() + ".tmp"));
    EXPECT_TRUE(ReadBytes(Library()) == ReadBytes(Variant("V21")));
}

TEST_F(ClientTest, TwoClientsKeepTheLibraryAndTheRecordArrivesWhole)
{
    Install(Variant("Scripted"), kComponentFolderOnC);
    auto first = std::make_unique<CWebComponentClient>(Setup());
    CWebComponentClient second(Setup());
    ASSERT_EQ(first->Status(), 0);
    const Script script(Library());
    ASSERT_NE(script.live, nullptr);
    EXPECT_EQ(script.live(), 2);
    first.reset();
    EXPECT_EQ(script.live(), 1) << "the first instance goes, the library stays";
    ::setenv("RAVELIN_TEST_RESULT", "0", 1);
    EXPECT_EQ(second.OpenTopIssues(0), 0);

    ravelin::RavelinSettings record;
    uint8_t pair[8], quad[16];
    ASSERT_TRUE(script.initialization(&record, pair, quad));
    uint8_t bytes[376];
    std::memcpy(bytes, &record, sizeof bytes);
    auto i32 = [&](size_t at) {
        int32_t v;
        std::memcpy(&v, bytes + at, 4);
        return v;
    };
    EXPECT_EQ(i32(0), 2);
    EXPECT_EQ(i32(4), 43);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(bytes + 8)), "Marrowby, the layout applicatio") << "31 bytes";
    EXPECT_EQ(bytes[39], 0);
    EXPECT_EQ(i32(40), 12);
    EXPECT_EQ(bytes[44], 0) << "the text is empty";
    EXPECT_EQ(std::string(reinterpret_cast<char*>(bytes + 108)), "Sans");
    EXPECT_EQ(i32(364), 0);
    EXPECT_EQ(i32(368), 0);
    EXPECT_EQ(i32(372), 0);
    const int32_t expectedPair[2] = {5, 0}, expectedQuad[4] = {5, 1, 1, 0};
    EXPECT_EQ(std::memcmp(pair, expectedPair, 8), 0);
    EXPECT_EQ(std::memcmp(quad, expectedQuad, 16), 0);
}

TEST_F(ClientTest, EveryCallPutsTheCurrentFolderBack)
{
    Install(Variant("Scripted"), kComponentFolderOnC);
    const fs::path before = fs::current_path();
    CWebComponentClient client(Setup());
    ASSERT_EQ(client.Status(), 0);
    EXPECT_EQ(fs::current_path(), before) << "creation";
    ::setenv("RAVELIN_TEST_RESULT", "0", 1);
    const std::pair<const char*, std::function<void()>> calls[] = {
        {"home", [&] { (void)client.OpenHome(0, 0); }},
        {"second entry", [&] { (void)client.SecondEntry(0, 0); }},
        {"settings", [&] { (void)client.OpenSettings(0); }},
        {"top issues", [&] { (void)client.OpenTopIssues(0); }},
        {"downloadables", [&] { (void)client.OpenDownloadables(0); }},
        {"link", [&] { (void)client.OpenLink(0x10000, true, 0); }},
        {"news", [&] { (void)client.OpenNews(0); }},
        {"update links", [&] { (void)client.UpdateLinks(1, 2); }},
        {"new downloadables", [&] { (void)client.HasNewDownloadables(); }},
        {"link state", [&] { (void)client.QueryLinkState(1, 2); }},
        {"attach", [&] { client.AttachWindow(0, 0); }},
        {"pending work", [&] { client.DoPendingWork(0); }},
        {"shut down", [&] { client.ShutDownComponent(); }},
    };
    for (const auto& [what, call] : calls) {
        SCOPED_TRACE(what);
        call();
        EXPECT_EQ(fs::current_path(), before);
    }
}

TEST_F(ClientTest, ResultsPassOnOrBecomeMissing)
{
    Install(Variant("Scripted"), kComponentFolderOnC);
    CWebComponentClient client(Setup());
    struct Case {
        const char* result;
        int32_t function, secondEntry;
    } cases[] = {{"0", 0, 0}, {"9", 9, 9}, {"148", 148, 148}, {"20", 20, kComponentMissing},
                 {"3", kComponentMissing, kComponentMissing}, {"101", kComponentMissing, kComponentMissing}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.result);
        ::setenv("RAVELIN_TEST_RESULT", c.result, 1);
        EXPECT_EQ(client.OpenNews(0), c.function);
        EXPECT_EQ(client.OpenHome(0, 0), c.function);
        EXPECT_EQ(client.SecondEntry(0, 0), c.secondEntry);
    }
    ::setenv("RAVELIN_TEST_NEW_DOWNLOADABLES", "1", 1);
    EXPECT_TRUE(client.HasNewDownloadables());
    ::unsetenv("RAVELIN_TEST_NEW_DOWNLOADABLES");
    EXPECT_FALSE(client.HasNewDownloadables());
}

TEST_F(ClientTest, AtLevelZeroOnlyTheGeneralEntriesReachTheComponent)
{
    Install(Variant("Scripted"), kComponentFolderOnC);
    ::setenv("RAVELIN_TEST_RESULT", "0", 1);
    ::setenv("RAVELIN_TEST_NEW_DOWNLOADABLES", "1", 1);
    CWebComponentClient client(Setup(0));
    ASSERT_EQ(client.Status(), 0);
    EXPECT_EQ(client.OpenHome(0, 0), 0);
    EXPECT_EQ(client.SecondEntry(0, 0), 0);
    EXPECT_EQ(client.OpenSettings(0), kComponentMissing);
    EXPECT_EQ(client.OpenLink(0x10000, false, 0), kComponentMissing);
    EXPECT_FALSE(client.HasNewDownloadables());
    ::unsetenv("RAVELIN_TEST_NEW_DOWNLOADABLES");
}

TEST_F(ClientTest, DownloadAndReloadReplacesATooOldLibrary)
{
    ravelin::testing::SigningKey key;
    const std::string keyFile = (Root() / "Netherby.pem").string();
    key.WritePublicKey(keyFile);
    auto apache = wgtest::ApacheDavServer::Start();
    const std::string current = ReadBytes(Variant("V21"));
    Publish(apache->DocumentRoot() / "dav" / "netherby", "VeltraneWeb.dll", current, key.Sign(current));

    Install(Variant("V20"), kComponentFolderOnC);
    ClientSetup setup = Setup();
    setup.publicKeyFile = keyFile;
    setup.contentBaseAddress = apache->BaseUrl() + "/dav/netherby/";
    CWebComponentClient client(setup);
    ASSERT_EQ(client.Status(), ravelin::kTooOld);
    EXPECT_EQ(client.DownloadAndReload(), 0);
    EXPECT_EQ(client.Status(), 0);
    EXPECT_TRUE(ReadBytes(Library()) == current);
    EXPECT_FALSE(fs::exists(Library() + ".tmp")) << "swapped in at the reload";

}

TEST_F(ClientTest, AFailedDownloadLeavesTheLibraryThatWasLoaded)
{
    auto apache = wgtest::ApacheDavServer::Start();
    Install(Variant("V21"), kComponentFolderOnC);
    ClientSetup setup = Setup();
    setup.contentBaseAddress = apache->BaseUrl() + "/dav/missing/";
    CWebComponentClient client(setup);
    ASSERT_EQ(client.Status(), 0);
    EXPECT_EQ(client.DownloadAndReload(), 105);
    EXPECT_EQ(client.Status(), 0);
    EXPECT_TRUE(ReadBytes(Library()) == ReadBytes(Variant("V21")));
}

} // namespace
} // namespace netherby
