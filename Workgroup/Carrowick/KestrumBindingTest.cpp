#include "Workgroup/Carrowick/KestrumBinding.h"

#include "Platform/Win32/Paths.h"
#include "Platform/Win32/TempFolder.h"
#include "Workgroup/Carrowick/CRunOperationThread.h"
#include "Workgroup/Kestrum/transport/RavelinWrapper.h"
#include "Workgroup/Shared/SharedTestSupport.h"
#include "Workgroup/Testing/ApacheDavServer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>
#include <vector>

#ifndef KESTRUM_LIBRARY
#error "KESTRUM_LIBRARY must name the built library"
#endif

namespace {

std::string Fixture(const char* defect)
{
    return std::string(KESTRUM_FIXTURES) + "/libKestrumFixture" + defect + ".so";
}

// The shared folders, the user's data and the registry in a temporary folder;
// the given library installed as the shared Workflow folder's client library.
class SharedFolderTest : public ::testing::Test {
protected:
    void Install(const std::string& library)
    {
        std::string target = win32::ToNativePath(carrowick::CKestrumBinding::LibraryPath());
        std::filesystem::create_directories(std::filesystem::path(target).parent_path());
        std::filesystem::copy_file(library, target, std::filesystem::copy_options::overwrite_existing);
        std::string web = kestrum::Ravelin::LibraryPath();
        std::filesystem::create_directories(std::filesystem::path(web).parent_path());
        std::filesystem::copy_file(RAVELIN_MODULE, web, std::filesystem::copy_options::overwrite_existing);
    }

    // The client library sends through the web transport component, which
    // it looks for among the same shared components.
    void InstallTransport()
    {
        const std::filesystem::path target = kestrum::Ravelin::LibraryPath();
        std::filesystem::create_directories(target.parent_path());
        std::filesystem::copy_file(RAVELIN_MODULE, target, std::filesystem::copy_options::overwrite_existing);
        std::filesystem::permissions(target, std::filesystem::perms::owner_all | std::filesystem::perms::group_read
                | std::filesystem::perms::group_exec | std::filesystem::perms::others_read
                | std::filesystem::perms::others_exec);
    }

    win32::TempFolder m_root;
    shared_test::EnvScope m_common{"XDG_DATA_DIRS", m_root / "common"};
    shared_test::EnvScope m_home{"XDG_DATA_HOME", m_root / "home"};
};

// One Apache peer for the whole binary, started on first use.
wgtest::ApacheDavServer& Server()
{
    static std::unique_ptr<wgtest::ApacheDavServer> server = wgtest::ApacheDavServer::Start();
    return *server;
}

class AskOnce : public CRunReAuthenticator {
public:
    int asked = 0;
    bool given = false;
    std::string UserName() const override { return given ? wgtest::ApacheDavServer::kUser : ""; }
    std::string Password() const override { return given ? wgtest::ApacheDavServer::kPassword : ""; }
    bool Ask() override
    {
        ++asked;
        given = true;
        return true;
    }
};

class CountedProgress : public carrowick::KestrumClientProgress {
public:
    static inline int destroyed = 0;
    ~CountedProgress() override { ++destroyed; }
    bool Update(const void*) override { return true; }
};

} // namespace

TEST_F(SharedFolderTest, RefusalsCarryTheirCodes)
{
    struct Case {
        const char* defect;
        int32_t code;
        const char* text;
        bool loaded;
    } cases[] = {
        {"NoTerminate", carrowick::kErrorKestrumEntry, "can't find KestrumTerminate in Kestrum library", true},
        {"OldVersion", carrowick::kErrorKestrumEntry, "version of Kestrum is too low", true},
        {"InitFails", carrowick::kErrorKestrumEntry, "can't initialize Kestrum", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.defect);
        Install(Fixture(c.defect));
        carrowick::CKestrumBinding binding;
        try {
            binding.Bind();
            ADD_FAILURE() << "bound";
        } catch (const gen::CError& e) {
            EXPECT_EQ(e.GetCode(), c.code);
            EXPECT_STREQ(e.what(), c.text);
        }
        EXPECT_FALSE(binding.KestrumInitialized());
        EXPECT_TRUE(binding.BrokerStarted()) << "what succeeded stays until Unbind";
        EXPECT_EQ(binding.Loaded(), c.loaded);
        binding.Unbind();
        EXPECT_FALSE(binding.BrokerStarted());
        EXPECT_FALSE(binding.Loaded());
    }

    // No library in the shared folder, or one named without a folder.
    std::filesystem::remove(win32::ToNativePath(carrowick::CKestrumBinding::LibraryPath()));
    for (std::string path : {carrowick::CKestrumBinding::LibraryPath(), std::string(carrowick::kKestrumLibraryName)}) {
        SCOPED_TRACE(path);
        carrowick::CKestrumBinding binding;
        try {
            binding.BindPath(carrowick::kRequiredKestrumVersion, path);
            ADD_FAILURE() << "bound";
        } catch (const gen::CError& e) {
            EXPECT_EQ(e.GetCode(), carrowick::kErrorLoadKestrum);
        }
    }
}

TEST_F(SharedFolderTest, TopBitIsIgnoredAndMissingInterfacesAreReported)
{
    Install(Fixture("TopBitVersion"));
    carrowick::CKestrumBinding binding;
    ASSERT_NO_THROW(binding.Bind());
    EXPECT_TRUE(binding.KestrumInitialized());
    // The library registered nothing.
    EXPECT_EQ(carrowick::LookupKestrumInterface(), nullptr);
    EXPECT_FALSE(carrowick::LookupKestrumProgressInterface());
    try {
        carrowick::NewKestrum();
        ADD_FAILURE() << "made";
    } catch (const JVRException& e) {
        EXPECT_STREQ(e.what(), "couldn't construct CKestrum");
    }
    CountedProgress::destroyed = 0;
    EXPECT_EQ(carrowick::NewClientProgress(new CountedProgress), 0u);
    EXPECT_EQ(CountedProgress::destroyed, 1) << "the object is freed when no handle can be made";
}

TEST_F(SharedFolderTest, RealLibraryBindsAndMakesItsObjects)
{
    Install(KESTRUM_LIBRARY);
    carrowick::CKestrumBinding binding;
    ASSERT_NO_THROW(binding.Bind());
    const carrowick::KestrumProcs* procs = carrowick::LookupKestrumInterface();
    ASSERT_NE(procs, nullptr);
    carrowick::Handle32 kestrum = carrowick::NewKestrum();
    EXPECT_NE(kestrum, 0u);
    EXPECT_EQ(procs->AddRef(kestrum), kestrum);

    CountedProgress::destroyed = 0;
    carrowick::Handle32 progress = carrowick::NewClientProgress(new CountedProgress);
    ASSERT_NE(progress, 0u);
    carrowick::ProgressAddRef(progress);
    carrowick::ProgressRelease(progress);
    EXPECT_EQ(CountedProgress::destroyed, 1) << "the library's release frees it through the broker";
    procs->DeleteKestrum(kestrum);
    binding.Unbind();
    EXPECT_EQ(carrowick::LookupKestrumInterface(), nullptr);
}

TEST_F(SharedFolderTest, UploadCommandPutsAFileOnTheServer)
{
    Install(KESTRUM_LIBRARY);
    InstallTransport();
    wgtest::ApacheDavServer* server = &Server();
    CHistoryLogFile::SetLogPath(win32::ToWindowsPath(m_root / "Quorvex_History.log"));
    {
        CRunCommandStatus status;
        CRunApplicationHooks hooks;
        CRunOperationThreadMd worker(&hooks);
        ASSERT_NO_THROW(worker.StartServices());

        std::string local = m_root / "report one.txt";
        std::ofstream(local, std::ios::binary) << "uploaded by the worker\n";
        status.kind = CRunCommandStatus::kUpload;
        status.localPath = win32::ToWindowsPath(local);
        status.url = server->BaseUrl() + "/dav/report%20one.txt";
        status.size = 23;
        worker.Enqueue(&status);
        worker.Resume();
        for (int i = 0; i < 30000 && worker.GetState() != CRunOperationThreadMi::kFinished; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        ASSERT_EQ(worker.GetState(), CRunOperationThreadMi::kFinished);
        EXPECT_EQ(status.resultCode, 0);
        EXPECT_EQ(status.commandState, CRunCommandStatus::kCompleted);
        std::ifstream put(server->DocumentRoot() / "dav" / "report one.txt", std::ios::binary);
        std::stringstream body;
        body << put.rdbuf();
        EXPECT_EQ(body.str(), "uploaded by the worker\n");
        CHistoryLogEntry entry;
        ASSERT_TRUE(worker.History()->ReadFirst(entry));
        EXPECT_EQ(entry.Status(), 4);
        EXPECT_EQ(entry.Detail(), status.url);
    }
    CHistoryLogFile::SetLogPath("");
}

TEST_F(SharedFolderTest, FolderCheckAndUploadRunInOneBatch)
{
    Install(KESTRUM_LIBRARY);
    wgtest::ApacheDavServer* server = &Server();
    CHistoryLogFile::SetLogPath(win32::ToWindowsPath(m_root / "Quorvex_History.log"));
    {
        std::string local = m_root / "inside.txt";
        std::ofstream(local, std::ios::binary) << "inside\n";
        const std::string folder = server->BaseUrl() + "/dav/made/";
        CRunCommandStatus make, again, check, upload, recheck;
        make.kind = again.kind = CRunCommandStatus::kMakeCollection;
        make.url = again.url = server->BaseUrl() + "/dav/made";
        make.localPath = again.localPath = "made";
        check.kind = CRunCommandStatus::kCheckExistence;
        check.url = folder;
        upload.kind = CRunCommandStatus::kUpload;
        upload.localPath = win32::ToWindowsPath(local);
        upload.url = folder + "inside.txt";
        recheck.kind = CRunCommandStatus::kCheckConflict;
        recheck.url = upload.url;

        CRunApplicationHooks hooks;
        CRunOperationThreadMd worker(&hooks);
        ASSERT_NO_THROW(worker.StartServices());
        for (CRunCommandStatus* s : {&make, &again, &check, &upload, &recheck})
            worker.Enqueue(s);
        worker.Resume();
        for (int i = 0; i < 30000 && worker.GetState() != CRunOperationThreadMi::kFinished; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        ASSERT_EQ(worker.GetState(), CRunOperationThreadMi::kFinished);

        EXPECT_EQ(make.resultCode, 0) << server->AccessLog();
        EXPECT_TRUE(std::filesystem::is_directory(server->DocumentRoot() / "dav" / "made"));
        EXPECT_EQ(again.resultCode, 21) << "the folder exists";
        EXPECT_EQ(again.commandState, CRunCommandStatus::kCompleted);
        EXPECT_EQ(check.conflict, CRunCommandStatus::kNoConflict);
        EXPECT_FALSE(check.absentOnServer);
        EXPECT_EQ(upload.commandState, CRunCommandStatus::kCompleted);
        EXPECT_TRUE(std::filesystem::exists(server->DocumentRoot() / "dav" / "made" / "inside.txt"));
        EXPECT_EQ(recheck.conflict, CRunCommandStatus::kExists);
        EXPECT_EQ(recheck.serverSize, 7);

        // One record each for the folder made and the upload; none for the
        // folder that existed or the checks.
        std::vector<int32_t> codes;
        CHistoryLogEntry entry;
        for (bool ok = worker.History()->ReadFirst(entry); ok; ok = worker.History()->ReadNext(entry))
            codes.push_back(entry.Status());
        EXPECT_EQ(codes, (std::vector<int32_t>{16, 4}));
    }
    CHistoryLogFile::SetLogPath("");
}

TEST_F(SharedFolderTest, RefusedUploadRetriesWithTheCredentialsAskedFor)
{
    Install(KESTRUM_LIBRARY);
    wgtest::ApacheDavServer* server = &Server();
    CHistoryLogFile::SetLogPath(win32::ToWindowsPath(m_root / "Quorvex_History.log"));
    {
        std::string local = m_root / "secret.txt";
        std::ofstream(local, std::ios::binary) << "behind basic\n";
        AskOnce credentials;
        CRunCommandStatus status;
        status.kind = CRunCommandStatus::kUpload;
        status.localPath = win32::ToWindowsPath(local);
        status.url = server->BaseUrl() + "/basic/secret.txt";
        status.reAuthenticator = &credentials;

        CRunApplicationHooks hooks;
        CRunOperationThreadMd worker(&hooks);
        ASSERT_NO_THROW(worker.StartServices());
        worker.Enqueue(&status);
        worker.Resume();
        for (int i = 0; i < 30000 && worker.GetState() != CRunOperationThreadMi::kFinished; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        ASSERT_EQ(worker.GetState(), CRunOperationThreadMi::kFinished);
        EXPECT_EQ(credentials.asked, 1) << server->AccessLog();
        EXPECT_EQ(status.resultCode, 0);
        EXPECT_EQ(status.commandState, CRunCommandStatus::kCompleted);
        EXPECT_TRUE(std::filesystem::exists(server->DocumentRoot() / "basic" / "secret.txt"));
    }
    CHistoryLogFile::SetLogPath("");
}
