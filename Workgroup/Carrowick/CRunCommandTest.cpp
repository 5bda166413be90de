// The transfer commands' library calls, against a stand-in of the client
// library registered with the broker under the library's own names.
#include "Workgroup/Carrowick/CRunCommand.h"

#include "Platform/Md/Clock.h"
#include "Platform/Win32/FakeOpener.h"
#include "Platform/Win32/Paths.h"
#include "Platform/Win32/TempFolder.h"
#include "Workgroup/Carrowick/CRunFile.h"
#include "Workgroup/Shared/UrlText.h"
#include "Workgroup/Shared/WrenloClient.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>
#include <string>
#include <vector>

namespace {

std::vector<std::string> gCalls;
std::deque<int32_t> gAnswers; // answers of the status calls, in order; 0 when empty
int32_t gExists = 0, gIsCollection = 0, gSize = 0;

int32_t Next()
{
    if (gAnswers.empty())
        return 0;
    int32_t r = gAnswers.front();
    gAnswers.pop_front();
    return r;
}

void Unused() {}
int32_t SetAuthentication(uint32_t, const char* user, const char* password)
{
    gCalls.push_back(std::string("auth ") + user + ":" + password);
    return 0;
}
int32_t Exists(uint32_t, const char* url, int32_t* exists, int32_t* isCollection)
{
    gCalls.push_back(std::string("exists ") + url);
    *exists = gExists;
    *isCollection = gIsCollection;
    return Next();
}
int32_t ServerState(uint32_t, const char* url, const char**, uint8_t*, const char**, const char**, int32_t* size)
{
    gCalls.push_back(std::string("state ") + url);
    *size = gSize;
    return Next();
}
int32_t UploadFile(uint32_t, const char* url, const char* local, const char* type, const char*)
{
    gCalls.push_back(std::string("upload ") + url + " " + local + " " + type);
    return Next();
}
// Writes the file as the library does, only on success.
int32_t DownloadFile(uint32_t, const char* url, const char* local, const char** etag, const char* extra)
{
    EXPECT_EQ(etag, nullptr);
    EXPECT_EQ(extra, nullptr);
    gCalls.push_back(std::string("download ") + url + " " + local);
    int32_t r = Next();
    if (r == 0)
        std::ofstream(win32::ToNativePath(local)) << "from " << url;
    return r;
}
int32_t MakeCollection(uint32_t, const char* url)
{
    gCalls.push_back(std::string("mkcol ") + url);
    return Next();
}
int32_t PokeServer(uint32_t, const char* url, const char* body, const char* type, const char*, const char** response)
{
    EXPECT_EQ(body, nullptr);
    EXPECT_STREQ(type, "application/x-www-form-urlencoded");
    *response = "ok";
    gCalls.push_back(std::string("poke ") + url);
    return 0;
}
int32_t OpenBrowser(uint32_t, const char* url)
{
    gCalls.push_back(std::string("browse ") + url);
    return 0;
}

WrenloProc ProcFor(const std::string& method)
{
    if (method == "SetAuthentication") return reinterpret_cast<WrenloProc>(&SetAuthentication);
    if (method == "Exists") return reinterpret_cast<WrenloProc>(&Exists);
    if (method == "ServerState") return reinterpret_cast<WrenloProc>(&ServerState);
    if (method == "UploadFile") return reinterpret_cast<WrenloProc>(&UploadFile);
    if (method == "MakeCollection") return reinterpret_cast<WrenloProc>(&MakeCollection);
    if (method == "DownloadFile") return reinterpret_cast<WrenloProc>(&DownloadFile);
    if (method == "PokeServer") return reinterpret_cast<WrenloProc>(&PokeServer);
    if (method == "OpenBrowser") return reinterpret_cast<WrenloProc>(&OpenBrowser);
    return &Unused;
}

class Credentials : public CRunReAuthenticator {
public:
    std::string user = "alice", password = "first";
    std::deque<bool> answers;
    std::string UserName() const override { return user; }
    std::string Password() const override { return password; }
    bool Ask() override
    {
        bool given = !answers.empty() && answers.front();
        if (!answers.empty())
            answers.pop_front();
        if (given)
            password = "again";
        return given;
    }
};

class TransferCommands : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_NE(WrenloStart(0, 0, nullptr), nullptr);
        std::vector<std::string> procs;
        for (size_t i = 0; i < carrowick::kKestrumInterfaceSize; ++i)
            procs.push_back(carrowick::KestrumInterfaceProc(i));
        std::vector<WrenloMethodTriple> triples;
        for (size_t i = 0; i < carrowick::kKestrumInterfaceSize; ++i)
            triples.push_back({carrowick::KestrumInterfaceMethod(i), procs[i].c_str(),
                               ProcFor(carrowick::KestrumInterfaceMethod(i))});
        ASSERT_TRUE(WrenloRegisterMethods(triples.data(), triples.size(), "KestrumInterface"));
        gCalls.clear();
        gAnswers.clear();
        gExists = gIsCollection = gSize = 0;
        m_status.reAuthenticator = &m_credentials;
        m_status.request = &m_request;
        SetTrustedDomainSuffix(".example.org");
    }
    void TearDown() override
    {
        SetTrustedDomainSuffix("");
        WrenloUnregisterInterface("KestrumInterface");
        WrenloStop();
    }

    Credentials m_credentials;
    CQWFRequestParams m_request;
    CRunCommandStatus m_status;
};

} // namespace

TEST_F(TransferCommands, UploadOfTheOnlyFileNotifiesInOrder)
{
    m_request = CQWFRequestParams("UploadFiles", {{"urlPokeBegin", "http://p.example.org/begin?id=7"},
                                                  {"urlPokeFileBegin", "http://p.example.org/file"},
                                                  {"urlPokeFileEnd", "http://p.example.org/fileend"},
                                                  {"urlPokeEnd", "http://p.example.org/end"},
                                                  {"urlBrowseEnd", "http://p.example.org/done"}});
    m_status.kind = CRunCommandStatus::kUpload;
    m_status.batchPosition = CRunCommandStatus::kOnly;
    m_status.batchFileCount = 1;
    m_status.batchTotalBytes = 12;
    m_status.size = 12;
    m_status.localPath = "C:\\My Docs\\a&b.txt";
    m_status.fileType = ".txt";
    m_status.url = "http://dav.example.org/in/a%26b.txt";
    gAnswers = {2, 0}; // refused once, then accepted with new credentials
    m_credentials.answers = {true};
    CRunUploadFiles(1, &m_status).Run();
    std::string type = CRunFileMd(m_status.localPath).ContentType();
    EXPECT_EQ(gCalls, (std::vector<std::string>{
                          "poke http://p.example.org/begin?id=7&numFiles=1&totalSize=12",
                          "poke http://p.example.org/file&localPath=C%3A%5CMy%20Docs%5Ca%26b.txt&length=12&macFileType=.txt&macCreator=",
                          "upload http://dav.example.org/in/a%26b.txt C:\\My Docs\\a&b.txt " + type,
                          "auth alice:again",
                          "upload http://dav.example.org/in/a%26b.txt C:\\My Docs\\a&b.txt " + type,
                          "poke http://p.example.org/fileend&status=completed",
                          "poke http://p.example.org/end",
                          "browse http://p.example.org/done",
                      }));
    EXPECT_EQ(m_status.resultCode, 0);
}

TEST_F(TransferCommands, NotificationsAndPagesOutsideTheTrustedDomainAreNotSent)
{
    m_request = CQWFRequestParams("UploadFiles", {{"urlPokeBegin", "http://evil.test/begin"},
                                                  {"urlPokeEnd", "http://p.example.org.evil.test/end"},
                                                  {"urlBrowseEnd", "http://evil.test/done"}});
    m_status.kind = CRunCommandStatus::kUpload;
    m_status.batchPosition = CRunCommandStatus::kOnly;
    m_status.localPath = "C:\a.txt";
    m_status.url = "http://dav.example.org/in/a.txt";
    gAnswers = {0};
    CRunUploadFiles(1, &m_status).Run();
    for (const std::string& call : gCalls)
        EXPECT_EQ(call.find("evil"), std::string::npos) << call;
    EXPECT_EQ(m_status.resultCode, 0);
}

TEST_F(TransferCommands, UploadOutcomesAndMissingNotifications)
{
    struct Case {
        const char* name;
        std::deque<int32_t> answers;
        std::deque<bool> asks;
        int32_t result;
        const char* status;
    } cases[] = {
        {"failed", {5}, {}, 5, "failed"},
        {"cancelled", {1}, {}, 1, "cancelled"},
        {"credentials refused", {2}, {false}, 2, "cancelled"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        gCalls.clear();
        gAnswers = c.answers;
        m_credentials.answers = c.asks;
        m_request = CQWFRequestParams("UploadFiles", {{"urlPokeFileEnd", "http://p.example.org/e"}});
        m_status.batchPosition = CRunCommandStatus::kMiddle;
        m_status.localPath = "C:\\a";
        m_status.url = "http://d/a";
        CRunUploadFiles(1, &m_status).Run();
        EXPECT_EQ(m_status.resultCode, c.result);
        ASSERT_FALSE(gCalls.empty());
        EXPECT_EQ(gCalls.back(), std::string("poke http://p.example.org/e&status=") + c.status);
        EXPECT_EQ(gCalls.front().rfind("upload ", 0), 0u) << "no begin notification without its key";
    }
}

TEST_F(TransferCommands, ConflictChecksForFilesAndFolders)
{
    struct Case {
        const char* name;
        const char* url;
        int32_t answer;
        int32_t exists, isCollection;
        int32_t conflict;
        int32_t result;
        bool absent;
    } cases[] = {
        {"file absent", "http://d/a.txt", 3, 0, 0, CRunCommandStatus::kNoConflict, 0, true},
        {"file present", "http://d/a.txt", 0, 0, 0, CRunCommandStatus::kExists, 0, false},
        {"no content", "http://d/a.txt", 4, 0, 0, CRunCommandStatus::kConflictNone, 4, false},
        {"file is a folder", "http://d/a.txt", -6663, 0, 0, CRunCommandStatus::kOtherKind, 0, false},
        {"folder is a file", "http://d/a/", 0, 1, 0, CRunCommandStatus::kOtherKind, 0, false},
        {"folder present", "http://d/a/", 0, 1, 1, CRunCommandStatus::kNoConflict, 0, false},
        {"folder absent", "http://d/a/", 0, 0, 0, CRunCommandStatus::kNoConflict, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CRunCommandStatus status;
        status.url = c.url;
        gAnswers = {c.answer};
        gExists = c.exists;
        gIsCollection = c.isCollection;
        gSize = 77;
        gCalls.clear();
        CRunCheckConflict(1, &status).Run();
        EXPECT_EQ(status.conflict, c.conflict);
        EXPECT_EQ(status.resultCode, c.result);
        EXPECT_EQ(status.absentOnServer, c.absent);
        if (c.conflict == CRunCommandStatus::kExists) {
            EXPECT_EQ(status.serverSize, 77);
        }
        if (std::string(c.url).back() == '/') {
            EXPECT_EQ(gCalls.back(), "exists http://d/a") << "the trailing slash is removed";
        }
    }
}

TEST_F(TransferCommands, MakeCollectionAnswers)
{
    struct Case {
        int32_t answer;
        int32_t conflict;
    } cases[] = {{0, CRunCommandStatus::kNoConflict}, {21, CRunCommandStatus::kExists},
                 {22, CRunCommandStatus::kExists}, {5, CRunCommandStatus::kConflictNone}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        CRunCommandStatus status;
        status.url = "http://d/new";
        gAnswers = {c.answer};
        CRunMakeCollection(1, &status).Run();
        EXPECT_EQ(status.resultCode, c.answer);
        EXPECT_EQ(status.conflict, c.conflict);
    }
    CRunCommandStatus status;
    EXPECT_THROW(CRunMakeCollection(0, &status).Run(), CRunCommand::tRunException) << "no Kestrum object";
}

TEST_F(TransferCommands, DownloadOfTheOnlyFileMakesItsFolderAndNotifiesInOrder)
{
    win32::TempFolder dir;
    std::string local = win32::ToWindowsPath(dir / "new/sub/f x.txt");
    m_request = CQWFRequestParams("DownloadFile", {{"urlPokeBegin", "http://p.example.org/begin?id=7"},
                                                   {"urlPokeEnd", "http://p.example.org/end"},
                                                   {"urlBrowseEnd", "http://p.example.org/done"},
                                                   {"openLocal", "no"}});
    m_status.kind = CRunCommandStatus::kDownload;
    m_status.batchPosition = CRunCommandStatus::kOnly;
    m_status.localPath = local;
    m_status.url = "http://dav.example.org/a/f%20x.txt";
    gAnswers = {2, 0};
    m_credentials.answers = {true};
    CRunDownloadFiles(1, &m_status).Run();
    EXPECT_EQ(gCalls, (std::vector<std::string>{
                          "poke http://p.example.org/begin?id=7&localPath=" + EscapeURLSegment(local),
                          "auth alice:first",
                          "download http://dav.example.org/a/f%20x.txt " + local,
                          "auth alice:again",
                          "download http://dav.example.org/a/f%20x.txt " + local,
                          "poke http://p.example.org/end&status=completed",
                          "browse http://p.example.org/done",
                      }));
    EXPECT_EQ(m_status.resultCode, 0);
    std::ifstream in(dir / "new/sub/f x.txt");
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_EQ(text.str(), "from http://dav.example.org/a/f%20x.txt");
}

TEST_F(TransferCommands, DownloadOutcomesReachTheEndNotification)
{
    win32::TempFolder dir;
    std::ofstream(dir / "blocker") << "a file where a folder should be";
    struct Case {
        const char* name;
        const char* local;  // below dir
        std::deque<int32_t> answers;
        std::deque<bool> asks;
        int32_t result;
        const char* status;
        bool downloads;
    } cases[] = {
        {"completed", "a.txt", {0}, {}, 0, "completed", true},
        {"cancelled", "a.txt", {1}, {}, 1, "cancelled", true},
        {"credentials refused", "a.txt", {2}, {false}, 2, "failed", true},
        {"server error", "a.txt", {7}, {}, 7, "failed", true},
        {"folder cannot be made", "blocker/a.txt", {0}, {}, -6654, "failed", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        gCalls.clear();
        gAnswers = c.answers;
        m_credentials.answers = c.asks;
        m_request = CQWFRequestParams("DownloadFile", {{"urlPokeBegin", "http://p.example.org/b"},
                                                       {"urlPokeEnd", "http://p.example.org/e"}});
        CRunCommandStatus status;
        status.kind = CRunCommandStatus::kDownload;
        status.batchPosition = CRunCommandStatus::kLast;  // no begin notification
        status.request = &m_request;
        status.reAuthenticator = &m_credentials;
        status.localPath = win32::ToWindowsPath(dir / c.local);
        status.url = "http://dav.example.org/a.txt";
        CRunDownloadFiles(1, &status).Run();
        EXPECT_EQ(status.resultCode, c.result);
        bool downloaded = false;
        for (const std::string& call : gCalls) {
            downloaded = downloaded || call.rfind("download ", 0) == 0;
            EXPECT_EQ(call.find("/b"), std::string::npos) << call;
        }
        EXPECT_EQ(downloaded, c.downloads);
        ASSERT_FALSE(gCalls.empty());
        EXPECT_EQ(gCalls.back(), std::string("poke http://p.example.org/e&status=") + c.status);
    }
}

TEST_F(TransferCommands, DownloadOpensOnlyASuccessfulFileWhenAskedTo)
{
    win32::TempFolder dir;
    win32::FakeOpener opener;

    struct Case {
        const char* name;
        const char* openLocal;  // null: absent
        int32_t answer;
    } cases[] = {
        {"absent", nullptr, 0},
        {"no", "no", 0},
        {"failed download of an existing file", "yes", 5},
        {"yes in capitals", "YES", 0},  // the only one opened, last
    };
    std::string opened;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string name = std::string(c.name) + ".txt";
        std::ofstream(dir / name) << "old";
        CQWFParamMap params;
        if (c.openLocal)
            params["openLocal"] = c.openLocal;
        m_request = CQWFRequestParams("DownloadFile", params);
        CRunCommandStatus status;
        status.kind = CRunCommandStatus::kDownload;
        status.batchPosition = CRunCommandStatus::kMiddle;
        status.request = &m_request;
        status.localPath = win32::ToWindowsPath(dir / name);
        status.url = "http://dav.example.org/x.txt";
        gAnswers = {c.answer};
        CRunDownloadFiles(1, &status).Run();
        opened = dir / name;
    }
    EXPECT_EQ(opener.Opened(1), std::vector<std::string>{opened});
}

TEST(CommandStatus, SamplesMeasureEachStep)
{
    md::TestClock clock(17 * 100);
    md::SetClock(&clock);
    CRunCommandStatus status;
    status.RecordSample(100);
    EXPECT_EQ(status.bytesDone, 100) << "the first sample only starts the count";
    EXPECT_EQ(status.lastStepBytes, 0);
    clock.Advance(17 * 5);
    status.RecordSample(350);
    EXPECT_EQ(status.lastStepBytes, 250);
    EXPECT_EQ(status.lastStepTicks, 5u);
    EXPECT_EQ(status.bytesDone, 350);
    status.RecordSample(400); // within the same tick
    EXPECT_EQ(status.lastStepTicks, 0u);
    EXPECT_EQ(status.lastStepBytes, 50);
    md::SetClock(nullptr);
}
