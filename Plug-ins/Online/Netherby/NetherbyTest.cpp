// The built Netherby module in a started host: its menu and action rows,
// the download offered for a missing component against Apache httpd, the
// services button, the component's posted work, and the messages. The
// module is copied into a folder of the test's own, beside the public key
// the test made, and the component opens its pages through a fake opener.
#include "Plug-ins/Online/Netherby/IOnlineService.h"
#include "Plug-ins/Online/Netherby/NetherbyIDs.h"
#include "Plug-ins/Online/Netherby/NetherbyTestSupport.h"

#include "Platform/Ravelin/RavelinLoader.h"
#include "Plug-ins/Online/Netherby/OnlineMessages.h"
#include "Plug-ins/Online/Netherby/WebComponentClient.h"

#include "Platform/Host/Program/HostParts.h"
#include "Platform/Public/IActions.h"
#include "Platform/Public/IApplicationState.h"
#include "Platform/Public/InterfacePtr.h"
#include "Platform/Ravelin/Ravelin.h"
#include "Platform/Vistrel/ActionsPart.h"
#include "Platform/Vistrel/VistrelInterfaces.h"
#include "Platform/Vistrel/VistrelPart.h"
#include "Platform/Win32/FakeOpener.h"
#include "Platform/Win32/MessageWindows.h"
#include "Platform/Win32/Modules.h"
#include "Workgroup/Testing/ApacheDavServer.h"

#include <chrono>
#include <thread>

namespace netherby {
namespace {

using namespace netherby::testing;

// The base address that the fixture writes to the registry. Tests expect an opened page to be this
// with a word such as "home" added.
constexpr const char* kServices = "http://services.test/";

// Builds what the tests share, once per run: the key, the opener, the web server and the host with
// the plug-in loaded. The fixture's SetUp then resets the state that tests change.
class HostEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        // Root() also sets the variables naming the drives and the registry file, so it has to run
        // before the module is loaded.
        const fs::path plugins = Root() / "plugins";
        fs::create_directories(plugins);
        fs::copy_file(NETHERBY_MODULE, plugins / "Netherby.so", fs::copy_options::overwrite_existing);
        s_key = new ravelin::testing::SigningKey();
        // The public half goes beside the module; tests sign their libraries with the same s_key.
        s_key->WritePublicKey((plugins / "Netherby.pem").string());
        ::setenv("VELTRANE_WORKSPACE", (Root() / "workspace.vws").c_str(), 1);
        s_opener = new win32::FakeOpener();
        // Ownership passes to the raw pointer, which TearDown deletes.
        s_apache = wgtest::ApacheDavServer::Start().release();
        s_host = new host::PlugInHost();
        ASSERT_EQ(host::RegisterHostParts(*s_host), "");
        const host::LoadResult loaded = s_host->LoadPlugIn((plugins / "Netherby.so").string());
        ASSERT_TRUE(loaded.ok) << loaded.error;
        ASSERT_EQ(s_host->StartUp(), "");
        InterfacePtr<IOnlineService> service(s_host->HostObject(), IOnlineService::kDefaultIID);
        // GetClient returns none before StartUp, so a client here proves that the service was
        // started without a call from the test.
        ASSERT_TRUE(service && service->GetClient()) << "the start-up service starts the online service";
    }
    void TearDown() override
    {
        // Reverse order of creation: the host goes first, while the server and the opener still
        // exist. If SetUp stopped early, the pointers not yet set are null and deleting them does
        // nothing.
        delete s_host;
        delete s_apache;
        delete s_opener;
        delete s_key;
    }
    static inline ravelin::testing::SigningKey* s_key = nullptr;
    static inline win32::FakeOpener* s_opener = nullptr;
    static inline wgtest::ApacheDavServer* s_apache = nullptr;
    static inline host::PlugInHost* s_host = nullptr;
};

// The initialiser registers the environment before main runs. The test framework owns and deletes
// the object, so the pointer is not used again.
const auto* const gEnvironment = ::testing::AddGlobalTestEnvironment(new HostEnvironment);

std::string Variant(const char* name) { return std::string(RAVELIN_VARIANTS) + "/VeltraneWeb" + name + ".dll"; }

// Gives the expected text for a string key. Tests that compare with it check which message is
// shown; EachCodeShowsItsMessage checks the wording itself.
std::string English(const char* key)
{
    ZelString text(key);
    text.Translate();
    return text.GetPlatformString();
}

// Gives each test a fresh machine pointed at the local server, with an empty script and opener. It
// does not start the service: a test that needs a client lays out its files and then calls
// Restart.
class NetherbyHostTest : public MachineTest {
protected:
    void SetUp() override
    {
        MachineTest::SetUp();
        // Environment variables outlive a test, so values left by an earlier one are removed here.
        for (const char* variable : {"RAVELIN_TEST_RESULT", "RAVELIN_TEST_NEW_DOWNLOADABLES"})
            ::unsetenv(variable);
        ::setenv("RAVELIN_TEST_POSTS", "0", 1);
        // The same folder that PublishLibrary fills below the server's document root.
        SetText(win32::HKEY_CURRENT_USER, "Software\\Veltrane\\Netherby", "ContentURL",
                HostEnvironment::s_apache->BaseUrl() + "/dav/netherby/");
        SetText(win32::HKEY_CURRENT_USER, ravelin::kComponentKey, ravelin::kServicesAddressValue, kServices);
        std::error_code ec;
        // A library published by an earlier test must not be offered to this one. The error is
        // ignored because the folder may not exist yet.
        fs::remove_all(HostEnvironment::s_apache->DocumentRoot() / "dav" / "netherby", ec);
        Script().Clear();
        HostEnvironment::s_opener->Clear();
    }
    // The library freed before the next test lays out its machine.
    void TearDown() override { Service()->ShutDown(); }

    static IOnlineService* Service()
    {
        // Looked up once and kept as a raw pointer, which relies on the host object to keep the
        // service alive until the environment's TearDown.
        static IOnlineService* service = [] {
            InterfacePtr<IOnlineService> s(HostEnvironment::s_host->HostObject(), IOnlineService::kDefaultIID);
            return s.get();
        }();
        return service;
    }
    // The client made again for the machine as it is now.
    static void Restart()
    {
        Service()->ShutDown();
        Service()->StartUp();
        ASSERT_NE(Service()->GetClient(), nullptr);
    }
    static vistrel::DialogScript& Script() { return *vistrel::TheDialogScript(*HostEnvironment::s_host); }
    static IActionManager* Actions()
    {
        static IActionManager* manager = [] {
            InterfacePtr<IActionManager> m(HostEnvironment::s_host->ApplicationObject(), IActionManager::kDefaultIID);
            return m.get();
        }();
        return manager;
    }
    static void PublishLibrary(const std::string& bytes, const std::string& signature)
    {
        Publish(HostEnvironment::s_apache->DocumentRoot() / "dav" / "netherby", "VeltraneWeb.dll", bytes, signature);
    }
    // Without a count the opener gets 200 ms instead of 5000, which keeps the checks that nothing
    // was opened short.
    static std::vector<std::string> Opened(size_t count = 0)
    {
        return HostEnvironment::s_opener->Opened(count, std::chrono::milliseconds(count ? 5000 : 200));
    }
};

TEST_F(NetherbyHostTest, MenuAndActionRows)
{
    // Action, menu path and position, in the order the rows are listed, which is not the order of
    // position. By ascending position Help has a separator (600), 0x8d01 (700), a separator (800),
    // then 0x8d03, 0x8d04 and 0x8d06.
    const std::vector<std::tuple<uint32_t, std::string, double>> menus = {
        {0x8d02, "Main:&Edit:Preferences", 1200}, {0x8d01, "Main:&Help", 700},   {0x8d03, "Main:&Help", 900},
        {0x8d04, "Main:&Help", 1000},             {0x8d06, "Main:&Help", 1100},  {0x8d07, "Main:&Help:-", 600},
        {0x8d08, "Main:&Help:-", 800}};
    // Stops the test on a differing count, so an extra row is noticed and the loop stays within
    // the table.
    ASSERT_EQ(Actions()->CountMenuItems(), int32_t(menus.size()));
    for (int32_t i = 0; i < int32_t(menus.size()); ++i) {
        SCOPED_TRACE(i);
        MenuItemInfo item;
        ASSERT_TRUE(Actions()->GetNthMenuItem(i, item));
        EXPECT_EQ(item.action.Get(), std::get<0>(menus[size_t(i)]));
        EXPECT_EQ(item.path, std::get<1>(menus[size_t(i)]));
        EXPECT_EQ(item.position, std::get<2>(menus[size_t(i)]));
    }
    // Five rows against seven menu items: the two separators have a menu row but no action row.
    const std::vector<std::tuple<uint32_t, std::string, uint32_t>> actions = {
        {0x8d01, "&Netherby...", 0x80},           {0x8d02, "&Online Settings...", 0x80},
        {0x8d03, "&Top Issues...", 0x80},         {0x8d04, "&Downloadables...", 0x81},
        {0x8d06, "Veltrane Corporate &News...", 0x80}};
    ASSERT_EQ(Actions()->CountActions(), int32_t(actions.size()));
    for (int32_t i = 0; i < int32_t(actions.size()); ++i) {
        SCOPED_TRACE(i);
        ActionInfo action;
        ASSERT_TRUE(Actions()->GetNthAction(i, action));
        EXPECT_EQ(action.action.Get(), std::get<0>(actions[size_t(i)]));
        EXPECT_EQ(action.component, kOnlineActionsBoss);
        EXPECT_EQ(action.plugin, kNetherbyPlugIn);
        EXPECT_EQ(action.name, std::get<1>(actions[size_t(i)]));
        EXPECT_EQ(action.area, "KBSCE Help menu");
        EXPECT_EQ(action.enabling, std::get<2>(actions[size_t(i)]));
    }
}

// The component missing, "Downloadables..." asks; "Cancel" shows nothing
// more; "OK" downloads the signed library, loads it and opens the page.
TEST_F(NetherbyHostTest, DownloadablesOffersTheMissingComponentAndOpensItsPage)
{
    Restart();
    // The machine's drives are empty, so the restarted client has no component to load.
    ASSERT_EQ(Service()->GetClient()->Status(), ravelin::kLoadFailed);
    // The answer is the button's number, counted from 1: 2 is "Cancel" and 1 is "OK". It is set
    // beforehand because the question is asked and answered inside PerformAction.
    Script().ExpectAlert(2);
    EXPECT_TRUE(Actions()->PerformAction(kDownloadablesAction));
    ASSERT_EQ(Script().Questions().size(), 1u);
    EXPECT_EQ(Script().Questions()[0].text, English(kDownloadQuestionKey));
    EXPECT_EQ(Script().Questions()[0].buttons, (std::vector<std::string>{"OK", "Cancel"}));
    // Alerts counts questions as well, so 1 means the question alone.
    EXPECT_EQ(Script().Alerts().size(), 1u) << "nothing after Cancel";
    EXPECT_TRUE(Opened().empty());

    const std::string library = ReadBytes(RAVELIN_MODULE);
    PublishLibrary(library, HostEnvironment::s_key->Sign(library));
    Script().ExpectAlert(1);
    EXPECT_TRUE(Actions()->PerformAction(kDownloadablesAction));
    // The script is not cleared in between: one question from the cancelled try and one from this
    // try.
    EXPECT_EQ(Script().Alerts().size(), 2u) << "the question, and no message";
    EXPECT_EQ(Opened(1), std::vector<std::string>{std::string(kServices) + "downloadables"});
    EXPECT_EQ(Service()->GetClient()->Status(), 0);
    // The installed file must match the published one byte for byte. Comparing inside EXPECT_TRUE
    // keeps a failure from printing the whole library.
    EXPECT_TRUE(ReadBytes(Native(kComponentFolderOnC) + "/VeltraneWeb.dll") == library);
    EXPECT_EQ(Script().Unexpected(), 0);
}

TEST_F(NetherbyHostTest, AComponentStillUnusableAfterItsDownloadShowsCodeFive)
{
    Restart();
    // Signed with the right key, so the signature is no reason to refuse it; the status checked
    // below shows that its age is.
    const std::string tooOld = ReadBytes(Variant("V20"));
    PublishLibrary(tooOld, HostEnvironment::s_key->Sign(tooOld));
    Script().ExpectAlert(1);
    EXPECT_TRUE(Actions()->PerformAction(kTopIssuesAction));
    ASSERT_EQ(Script().Alerts().size(), 2u);
    EXPECT_EQ(Script().Alerts()[1],
              "Cannot download the new version of the Netherby software. There may be a network problem.  Please try "
              "again later or reinstall the software from your Veltrane Marrowby CD-ROM.");
    // kTooOld rather than kLoadFailed shows that the downloaded library was installed and
    // examined.
    EXPECT_EQ(Service()->GetClient()->Status(), ravelin::kTooOld);
    EXPECT_TRUE(Opened().empty());
}

TEST_F(NetherbyHostTest, UnsignedAlteredOrWronglySignedLibrariesAreDeletedAndNeverLoaded)
{
    const std::string library = ReadBytes(RAVELIN_MODULE);
    // A key whose public half is not the one beside the module, so its signatures are well formed
    // but do not match.
    ravelin::testing::SigningKey stranger;
    const struct {
        const char* what;
        std::string bytes, signature;
    } cases[] = {
        {"unsigned", library, ""},
        {"altered", library + "!", HostEnvironment::s_key->Sign(library)},
        {"wrongly signed", library, stranger.Sign(library)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The fixture's SetUp runs once per test, not once per case, so each case wipes the
        // machine itself. That also wipes the registry, and ContentURL has to be written again.
        MachineTest::SetUp();
        SetText(win32::HKEY_CURRENT_USER, "Software\\Veltrane\\Netherby", "ContentURL",
                HostEnvironment::s_apache->BaseUrl() + "/dav/netherby/");
        Script().Clear();
        Restart();
        std::error_code ec;
        fs::remove_all(HostEnvironment::s_apache->DocumentRoot() / "dav" / "netherby", ec);
        PublishLibrary(c.bytes, c.signature);
        // PublishLibrary writes a signature file even for an empty signature. Removing it makes
        // the server answer that there is none, rather than hand out an empty one.
        if (c.signature.empty())
            fs::remove(HostEnvironment::s_apache->DocumentRoot() / "dav" / "netherby" / "VeltraneWeb.dll.sig");
        Script().ExpectAlert(1);
        EXPECT_TRUE(Actions()->PerformAction(kServicesHomeAction));
        ASSERT_EQ(Script().Alerts().size(), 2u);
        // The three cases end alike: the question is answered with "OK", then the message of code
        // 5 is shown.
        EXPECT_EQ(Script().Alerts()[1], English(MessageKeyOfCode(5)));
        EXPECT_EQ(Listing(Native(kComponentFolderOnC)), "") << "nothing left in the folder";
        // The status from before the download still stands, as no library was loaded.
        EXPECT_EQ(Service()->GetClient()->Status(), ravelin::kLoadFailed);
    }
}

TEST_F(NetherbyHostTest, TheDownloadablesItemSaysWhenThereAreNewOnes)
{
    SetHome("C:\\");
    // Installed before Restart, so that the client finds the component as it starts.
    Install(Variant("Scripted"), kComponentFolderOnC);
    Restart();
    ZelString name;
    ::setenv("RAVELIN_TEST_NEW_DOWNLOADABLES", "1", 1);
    // The variable changes after Restart and again before the second update, with no restart
    // between. The name must therefore follow the component's answer at each update, not one kept
    // from the start.
    EXPECT_EQ(Actions()->UpdateActionState(kDownloadablesAction, &name), kEnabledAction);
    EXPECT_EQ(name.GetPlatformString(), "&New Downloadables...");
    ::unsetenv("RAVELIN_TEST_NEW_DOWNLOADABLES");
    EXPECT_EQ(Actions()->UpdateActionState(kDownloadablesAction, &name), kEnabledAction);
    EXPECT_EQ(name.GetPlatformString(), "&Downloadables...");
}

TEST_F(NetherbyHostTest, AClickOnTheServicesButtonWhileModalDoesNothing)
{
    SetHome("C:\\");
    Install(RAVELIN_MODULE, kComponentFolderOnC);
    Restart();
    InterfacePtr<IControlView> button(CreateObjectTyped<IControlView>(vistrel::kServicesButtonWidgetBoss));
    ASSERT_TRUE(button);
    {
        // The modal state lasts to the end of this block.
        AcquireModalDialogState modal(HostEnvironment::s_host->HostObject());
        EXPECT_TRUE(vistrel::ClickWidget(button)) << "handled all the same";
        EXPECT_TRUE(Opened().empty());
    }
    // The same button now opens the page, so it was the modal state that held the first click
    // back.
    EXPECT_TRUE(vistrel::ClickWidget(button));
    EXPECT_EQ(Opened(1), std::vector<std::string>{std::string(kServices) + "home"});
}

// The component's thread posts WM_USER to the message window; the pending
// work runs when the main thread pumps, and on that thread.
TEST_F(NetherbyHostTest, PostedWorkRunsOnTheMainThread)
{
    SetHome("C:\\");
    const std::string library = Install(Variant("Scripted"), kComponentFolderOnC);
    ::setenv("RAVELIN_TEST_POSTS", "3", 1);
    Restart();
    // A second hold on the library the client has loaded: it gives access to the test export and
    // keeps the module in memory past ShutDown.
    win32::HMODULE held = win32::LoadLibraryA(library.c_str());
    auto runs = reinterpret_cast<int32_t (*)(int32_t*)>(win32::GetProcAddress(held, "RavelinTestPendingRuns"));
    ASSERT_NE(runs, nullptr);
    // Holds even if the component's thread has already posted, because no messages have been
    // pumped yet.
    EXPECT_EQ(runs(nullptr), 0) << "nothing runs until the main thread pumps";
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // Messages arrive from another thread, so the loop pumps until three have run or ten seconds
    // are over. Running out of time is reported by the checks after it.
    while (runs(nullptr) < 3 && std::chrono::steady_clock::now() < deadline) {
        win32::PumpMessages();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    int32_t onMainThread = 0;
    // The call returns the number of runs and stores how many of them were on the main thread;
    // both must be 3.
    EXPECT_EQ(runs(&onMainThread), 3);
    EXPECT_EQ(onMainThread, 3);
    // The client lets go before the test's own hold is freed. TearDown calls ShutDown once more,
    // so a repeated call has to be harmless.
    Service()->ShutDown();
    win32::FreeLibrary(held);
}

TEST_F(NetherbyHostTest, EachCodeShowsItsMessage)
{
    // The table, through the plug-in's strings.
    const std::pair<int32_t, const char*> table[] = {
        {1, "This Netherby function is currently not enabled"},
        {2, "Netherby invalid data error"},
        {3, "Cannot perform this Netherby function because the Netherby Software is not initialized."},
        {4, "Netherby software not found"},
        {5, "Cannot download the new version of the Netherby software. There may be a network problem.  Please try "
            "again later or reinstall the software from your Veltrane Marrowby CD-ROM."},
        {6, "Invalid window identifier used by Netherby"},
        {7, "Not enough memory to use Netherby. Please free up some memory and try again."},
        {8, "Cannot connect to the Internet. Please make sure your system is set up to connect to the Internet, and "
            "try again."},
        {9, "Netherby is already running in another window"},
        {10, "Internal Netherby error"},
        {11, "An unknown Netherby error has occurred"},
        {148, "An unknown Netherby error has occurred"},
    };
    // 11 and 148 expect the same text: a code with no message of its own gets the general one.
    for (const auto& [code, text] : table) {
        SCOPED_TRACE(code);
        EXPECT_EQ(English(MessageKeyOfCode(code)), text);
    }

    // And as the dispatcher reports them.
    SetHome("C:\\");
    Install(Variant("Scripted"), kComponentFolderOnC);
    Restart();
    // The result the scripted library is told to give, the function run and the code expected.
    // Function 5 is not in OnlineFunction, so it yields 1 although the library is set to report 0.
    const struct {
        const char* result;
        int32_t function;
        int32_t code;
    } runs[] = {{"9", kOpenCorporateNews, 9}, {"148", kOpenOnlineSettings, 148}, {"0", 5, 1}, {"0", kOpenServicesHome, 0}};
    for (const auto& r : runs) {
        SCOPED_TRACE(r.function);
        // Cleared for each run, so that Alerts holds this run's message alone.
        Script().Clear();
        ::setenv("RAVELIN_TEST_RESULT", r.result, 1);
        EXPECT_EQ(Service()->RunFunction(r.function, 0), r.code);
        if (r.code == 0) {
            EXPECT_TRUE(Script().Alerts().empty());
        } else {
            // A failing run shows exactly one message, the one belonging to the code it returned.
            EXPECT_EQ(Script().Alerts(), std::vector<std::string>{English(MessageKeyOfCode(r.code))});
        }
    }
    Script().Clear();
    // RAVELIN_TEST_RESULT is still "0" from the last run, so pending work is expected to succeed
    // without a message.
    EXPECT_EQ(Service()->RunFunction(kDoPendingWork, 0), 0);
    EXPECT_TRUE(Script().Alerts().empty());
}

} // namespace
} // namespace netherby
