#include "Workgroup/Carrowick/ui/CRunUploadSelection.h"

#include "Platform/MFC/ScriptedDialogHost.h"
#include "Platform/Win32/Paths.h"
#include "Platform/Win32/TempFolder.h"
#include "Workgroup/Carrowick/ui/CRunAlert.h"

#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <fstream>
#include <map>

namespace {

class UploadSelectionTest : public ::testing::Test {
protected:
    void SetUp() override { mfc::SetDialogHost(&m_host); }
    void TearDown() override { mfc::SetDialogHost(nullptr); }

    // Creates a file of size bytes under the temp folder; answers its Windows path.
    std::string File(const std::string& relative, size_t size = 10)
    {
        std::filesystem::path p = std::filesystem::path(m_dir.Path()) / relative;
        std::filesystem::create_directories(p.parent_path());
        std::ofstream(p) << std::string(size, 'x');
        return win32::ToWindowsPath(p.string());
    }
    std::string Folder(const std::string& relative)
    {
        std::filesystem::path p = std::filesystem::path(m_dir.Path()) / relative;
        std::filesystem::create_directories(p);
        return win32::ToWindowsPath(p.string());
    }

    win32::TempFolder m_dir;
    mfc::ScriptedDialogHost m_host;
};

TEST_F(UploadSelectionTest, FileCountLimitAddsNothingAndNamesTheService)
{
    UploadLimits limits;
    limits.maxFileCount = 3;
    CRunUploadSelection selection(limits, "Team Files");
    EXPECT_EQ(selection.AddFiles({File("a.txt"), File("b.txt")}), -1);
    File("dir/c.txt");
    File("dir/d.txt");
    m_host.Press(IDD_RUN_ALERT, IDC_ALERT_RIGHT);
    EXPECT_EQ(selection.AddFiles({Folder("dir")}), kTooManyFiles);
    EXPECT_EQ(selection.FileCount(), 2u);
    EXPECT_EQ(selection.Tree().CountNodes(), 2u);
    auto shown = m_host.Shown();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_NE(shown[0].transcript.find("Team Files will not accept more than 1 items."), std::string::npos)
        << shown[0].transcript;
    EXPECT_EQ(selection.AddFiles({File("a.txt")}), -1);  // already selected: nothing changes
    EXPECT_EQ(selection.FileCount(), 2u);
}

TEST_F(UploadSelectionTest, FileSizeLimitIsInclusive)
{
    UploadLimits limits;
    limits.maxFileSize = 1000;
    CRunUploadSelection selection(limits, "S");
    EXPECT_EQ(selection.AddFiles({File("ok.bin", 1000)}), -1);
    m_host.Press(IDD_RUN_ALERT, IDC_ALERT_RIGHT);
    EXPECT_EQ(selection.AddFiles({File("big.bin", 1001)}), kFileTooLarge);
    EXPECT_EQ(selection.FileCount(), 1u);
    EXPECT_EQ(selection.TotalBytes(), 1000u);
    EXPECT_EQ(selection.TotalSizeText(), "1000 Bytes");
    EXPECT_NE(m_host.Shown().at(0).transcript.find("S will not accept a file larger than "), std::string::npos);
}

TEST_F(UploadSelectionTest, FolderPolicies)
{
    File("top/x.txt");
    File("top/sub/x.txt");
    File("top/.hidden");
    std::string one = File("one.txt");
    struct Case {
        FolderPolicy policy;
        size_t topLevel;
        size_t nodes;
        uint32_t files;
    };
    const Case cases[] = {
        {FolderPolicy::kKeep, 2, 5, 3},    // top, top\x, top\sub, top\sub\x, one
        {FolderPolicy::kRefuse, 1, 1, 1},  // only the file, silently
        {FolderPolicy::kFlatten, 3, 3, 3}, // both x.txt stay: their paths differ
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.policy));
        UploadLimits limits;
        limits.onFolder = c.policy;
        CRunUploadSelection selection(limits, "S");
        EXPECT_EQ(selection.AddFiles({Folder("top"), one}), -1);
        EXPECT_EQ(selection.Tree().Root().children.size(), c.topLevel);
        EXPECT_EQ(selection.Tree().CountNodes(), c.nodes);
        EXPECT_EQ(selection.FileCount(), c.files);
    }
    EXPECT_TRUE(m_host.Shown().empty());
}

TEST(UploadLimitsRead, Parameters)
{
    CQWFRequestParams request("r", {{"maxFileCount", "12abc"}, {"maxFileSize", "x"}, {"onFolder", "Flatten"},
                                    {"onConflict", "skip"}});
    UploadLimits limits = ReadUploadLimits(request);
    EXPECT_EQ(limits.maxFileCount, 12u);
    EXPECT_EQ(limits.maxFileSize, 0u);
    EXPECT_EQ(limits.onFolder, FolderPolicy::kKeep);  // compared exactly
    EXPECT_EQ(ReadConflictChoice(request), 1);
    EXPECT_EQ(ReadConflictChoice(CQWFRequestParams("r", {})), 2);
}

// A server stand-in: items named in existing answer "exists".
class FakeTarget : public CRunUploadTarget {
public:
    CRunCommandStatus* NewStatus() override { return &statuses.emplace_back(); }
    void RunCheck(CRunCommandStatus& s) override
    {
        checked.push_back(s.url);
        s.commandState = CRunCommandStatus::kCompleted;
        auto it = existing.find(s.url);
        if (it == existing.end()) {
            s.conflict = CRunCommandStatus::kNoConflict;
            s.absentOnServer = true;
        } else {
            s.conflict = it->second;
        }
    }
    void Queue(CRunCommandStatus& s) override { queued.push_back(&s); }
    void MarkRequestFailed() override { ++failed; }

    std::deque<CRunCommandStatus> statuses;
    std::map<std::string, int32_t> existing;
    std::vector<std::string> checked;
    std::vector<CRunCommandStatus*> queued;
    int failed = 0;
};

TEST_F(UploadSelectionTest, WalkPositionsUrlsAndKinds)
{
    File("tree/a b.txt", 5);
    File("tree/sub/c.txt", 7);
    CRunUploadSelection selection({}, "S");
    ASSERT_EQ(selection.AddFiles({Folder("tree")}), -1);
    FakeTarget target;
    target.existing["http://h/dav/tree/"] = CRunCommandStatus::kExists;
    target.existing["http://h/dav/tree/sub/"] = CRunCommandStatus::kExists;
    m_host.Expect({IDD_RUN_CONFLICT, IDC_ALERT_RIGHT, {{IDC_APPLY_TO_ALL, true}}, {}});  // replace all
    ASSERT_TRUE(UploadSelection(selection.Tree(), "http://h/dav/", 2, target));
    EXPECT_EQ(m_host.Shown().size(), 1u);
    ASSERT_EQ(target.queued.size(), 4u);
    std::map<std::string, CRunCommandStatus*> byUrl;
    for (CRunCommandStatus* s : target.queued)
        byUrl[s->url] = s;
    ASSERT_TRUE(byUrl.count("http://h/dav/tree/a%20b.txt"));
    ASSERT_TRUE(byUrl.count("http://h/dav/tree/sub/c.txt"));
    EXPECT_EQ(byUrl["http://h/dav/tree/"]->kind, CRunCommandStatus::kMakeCollection);
    EXPECT_EQ(byUrl["http://h/dav/tree/sub/"]->conflict, CRunCommandStatus::kReplace);
    EXPECT_EQ(byUrl["http://h/dav/tree/sub/c.txt"]->kind, CRunCommandStatus::kUpload);
    EXPECT_EQ(byUrl["http://h/dav/tree/sub/c.txt"]->fileType, ".txt");
    EXPECT_EQ(target.queued.front()->batchFileCount, 2);
    EXPECT_EQ(target.queued.front()->batchTotalBytes, 12);
}

// The batch begins with the first file sent and ends with the last one:
// folders and skipped files are in its middle.
TEST_F(UploadSelectionTest, BatchPositionsGoToTheFilesSent)
{
    using S = CRunCommandStatus;
    struct Case {
        const char* name;
        std::vector<std::string> items;  // a trailing "/" makes a folder
        std::vector<std::string> existing;  // skipped, by URL
        std::map<std::string, int32_t> positions;  // by URL
    };
    const Case cases[] = {
        {"one file", {"a.txt"}, {}, {{"http://h/a.txt", S::kOnly}}},
        {"three files",
         {"a.txt", "b.txt", "c.txt"},
         {},
         {{"http://h/a.txt", S::kFirst}, {"http://h/b.txt", S::kMiddle}, {"http://h/c.txt", S::kLast}}},
        {"a folder first and an empty one last",
         {"d/", "d/x.txt", "y.txt", "e/"},
         {},
         {{"http://h/d/", S::kMiddle},
          {"http://h/d/x.txt", S::kFirst},
          {"http://h/y.txt", S::kLast},
          {"http://h/e/", S::kMiddle}}},
        {"the first and the last file skipped",
         {"a.txt", "b.txt", "c.txt", "f.txt"},
         {"http://h/a.txt", "http://h/f.txt"},
         {{"http://h/a.txt", S::kMiddle},
          {"http://h/b.txt", S::kFirst},
          {"http://h/c.txt", S::kLast},
          {"http://h/f.txt", S::kMiddle}}},
        {"everything skipped", {"a.txt"}, {"http://h/a.txt"}, {{"http://h/a.txt", S::kMiddle}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> top;
        for (const std::string& item : c.items) {
            std::string path = item.back() == '/' ? Folder(c.name + std::string("/") + item.substr(0, item.size() - 1))
                                                  : File(c.name + std::string("/") + item);
            if (item.find('/') == std::string::npos || item.find('/') == item.size() - 1)
                top.push_back(path);
        }
        CRunUploadSelection selection({}, "S");
        ASSERT_EQ(selection.AddFiles(top), -1);
        FakeTarget target;
        for (const std::string& url : c.existing)
            target.existing[url] = S::kExists;
        ASSERT_TRUE(UploadSelection(selection.Tree(), "http://h/", 1, target));
        std::map<std::string, int32_t> positions;
        for (CRunCommandStatus* s : target.queued)
            positions[s->url] = s->batchPosition;
        EXPECT_EQ(positions, c.positions);
    }
}

TEST_F(UploadSelectionTest, SkipAllAsksOnceAndChildrenOfSkippedFoldersAreChecked)
{
    File("t/x.txt");
    File("t/y.txt");
    CRunUploadSelection selection({}, "S");
    ASSERT_EQ(selection.AddFiles({Folder("t")}), -1);
    FakeTarget target;
    for (const char* u : {"http://h/t/", "http://h/t/x.txt", "http://h/t/y.txt"})
        target.existing[u] = CRunCommandStatus::kExists;
    m_host.Expect({IDD_RUN_CONFLICT, IDC_ALERT_MIDDLE, {{IDC_APPLY_TO_ALL, true}}, {}});
    ASSERT_TRUE(UploadSelection(selection.Tree(), "http://h/", 2, target));
    EXPECT_EQ(m_host.Shown().size(), 1u);
    EXPECT_EQ(target.checked.size(), 3u);
    for (CRunCommandStatus* s : target.queued)
        EXPECT_EQ(s->conflict, CRunCommandStatus::kSkip);
    EXPECT_EQ(target.queued.front()->batchFileCount, 0);
}

TEST_F(UploadSelectionTest, FailuresQueueNothing)
{
    struct Case {
        int32_t conflict;
        uint32_t press;
        int failed;
        size_t alerts;
    };
    const Case cases[] = {
        {CRunCommandStatus::kOtherKind, 0, 1, 1},            // a folder of that name: alert 3128
        {CRunCommandStatus::kExists, IDC_ALERT_LEFT, 1, 1},  // Cancel in the conflict dialog
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.conflict);
        mfc::ScriptedDialogHost host;
        mfc::SetDialogHost(&host);
        host.Expect({0, c.press ? c.press : IDC_ALERT_RIGHT, {}, {}});
        CRunUploadSelection selection({}, "S");
        std::string a = File("f" + std::to_string(c.conflict) + ".txt");
        ASSERT_EQ(selection.AddFiles({a}), -1);
        FakeTarget target;
        target.existing["http://h/f" + std::to_string(c.conflict) + ".txt"] = c.conflict;
        EXPECT_FALSE(UploadSelection(selection.Tree(), "http://h/", 2, target));
        EXPECT_TRUE(target.queued.empty());
        EXPECT_EQ(target.failed, c.failed);
        ASSERT_EQ(host.Shown().size(), c.alerts);
        if (c.conflict == CRunCommandStatus::kOtherKind) {
            EXPECT_NE(host.Shown()[0].transcript.find("because a folder of that same name"), std::string::npos);
        }
    }
    mfc::SetDialogHost(&m_host);
}

} // namespace
