// The download processor over a request target, with the worker's check and
// the disk replaced by a small stand-in and the dialogs answered by script.
#include "Workgroup/Carrowick/ui/CRunDownloadProc.h"

#include "Platform/MFC/ScriptedDialogHost.h"
#include "Platform/Win32/Paths.h"
#include "Platform/Win32/TempFolder.h"
#include "Workgroup/Carrowick/ui/CRunAlert.h"
#include "Workgroup/Carrowick/ui/CRunChooseFolder.h"
#include "Workgroup/Carrowick/ui/CRunRequestTarget.h"
#include "Workgroup/Shared/UrlText.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <climits>
#include <fstream>
#include <map>
#include <set>
#include <stdexcept>

namespace {

// The worker's existence check answers from sizes by URL: a URL it does
// not know is absent on the server.
class FakeServices final : public CRunDownloadServices {
public:
    // Completes at once in the calling thread. Conflict and size are filled in only for a
    // completed check, so a failed or stopped one leaves them as they were.
    void RunSync(CRunCommandStatus& status) override
    {
        EXPECT_EQ(status.kind, CRunCommandStatus::kCheckExistence);
        ++checks;
        status.commandState = checkState;
        status.resultCode = checkResult;
        if (checkState != CRunCommandStatus::kCompleted)
            return;
        // The lookup uses the URL as written, so sizes must be keyed by the escaped form, such as
        // "two%20x.txt".
        auto it = sizes.find(status.url);
        status.conflict = it == sizes.end() ? CRunCommandStatus::kNoConflict : CRunCommandStatus::kExists;
        status.serverSize = it == sizes.end() ? 0 : it->second;
    }
    // An option that was never set is created empty by operator[], which sends Reset() to the
    // desktop folder.
    std::string GetWorkflowOption(const char* name) override { return options[name]; }
    void SetWorkflowOption(const char* name, const std::string& value) override { options[name] = value; }
    std::string SharedDesktopFolder() override
    {
        // An empty desktop stands for a system without one and takes Reset() into its catch block.
        if (desktop.empty())
            throw std::runtime_error("no desktop");
        return desktop;
    }
    std::optional<uint64_t> FreeSpace(const std::string& path) override
    {
        // The path is ignored; the count shows how often a target asks for the free space.
        ++freeQueries;
        return freeSpace;
    }

    std::map<std::string, int32_t> sizes;
    int32_t checkState = CRunCommandStatus::kCompleted;
    int32_t checkResult = 0;
    std::map<std::string, std::string> options;
    std::string desktop = "C:\\Desktop\\";
    // 1 TiB, far above the sizes used here, so space stops a target only in the test that lowers
    // it.
    std::optional<uint64_t> freeSpace = uint64_t(1) << 40;
    int checks = 0;
    int freeQueries = 0;
};

// Runs lists of requests through a real target and processor over FakeServices. The m_sizes,
// m_freeSpace, m_desktop, m_checkState and m_checkResult settings are copied into the fake when a
// target's downloads begin, so a test must set them before Run(); changing them afterwards has no
// effect on that target.
class DownloadProcTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetTrustedDomainSuffix(".example.org");
        ResetHost();
        // An absolute "filePath" names a drive; T: is the test's folder.
        win32::SetDriveRoot('t', m_dir.Path());
        m_folder = "T:\\";
        m_handlers.beginDownloads = [this](CRunRequestTarget& target) {
            // Each target gets its processor on the first call and keeps it; Reset() runs on every
            // call.
            if (!target.DownloadProc()) {
                auto services = std::make_unique<FakeServices>();
                services->sizes = m_sizes;
                services->freeSpace = m_freeSpace;
                services->desktop = m_desktop;
                services->checkState = m_checkState;
                services->checkResult = m_checkResult;
                // The raw pointer has to be taken before the move empties services. The processor
                // owns the fake from then on, so m_services is valid only while the current
                // m_target lives.
                m_services = services.get();
                target.SetDownloadProc(std::make_unique<CRunDownloadProc>(target, std::move(services)));
            }
            target.DownloadProc()->Reset();
        };
        m_handlers.downloadFile = [](CRunRequestTarget& target, CRunRequestItem& item) {
            target.DownloadProc()->HandleDownloadFile(item);
        };
        // Nothing is downloaded: the statuses are recorded in the order the target hands them
        // over, and the tests inspect them.
        m_handlers.enqueue = [this](CRunCommandStatus* s) { m_queued.push_back(s); };
    }
    void TearDown() override
    {
        // The dialog host, the drive root and the domain suffix are set process-wide, so they are
        // taken back here; otherwise the next test would inherit them, along with a pointer to a
        // destroyed host.
        mfc::SetDialogHost(nullptr);
        win32::SetDriveRoot('t', "");
        SetTrustedDomainSuffix("");
    }

    // Runs the requests through a fresh target; answers whether it stopped.
    bool Run(std::list<CQWFRequest> requests)
    {
        // Attach() is given the address of this list, so it is kept in a member that outlives the
        // call rather than in the parameter.
        m_requests = std::move(requests);
        m_queued.clear();
        // A new target has no processor yet, so the beginDownloads handler builds a new fake from
        // the current settings. Nothing carries over from an earlier run in the same test.
        m_target = std::make_unique<CRunRequestTarget>(m_handlers);
        m_target->Attach(&m_requests);
        if (m_target->Begin())
            while (m_target->Run()) {
            }
        // Read before Finish(), so the answer describes how the requests went and not what
        // finishing does to the target.
        bool stopped = m_target->IsStopped();
        m_target->Finish();
        return stopped;
    }

    static CQWFRequest Download(const std::string& url, CQWFParamMap extra = {})
    {
        // Set last, so the url argument wins over a "url" in extra.
        extra["url"] = url;
        return {"DownloadFile", extra};
    }

    // A fresh script for the next run.
    void ResetHost()
    {
        // Replacing the host also drops the dialogs recorded so far, so Shown() counts only those
        // of the following run.
        m_host = std::make_unique<mfc::ScriptedDialogHost>();
        mfc::SetDialogHost(m_host.get());
    }

    // The transcripts of the dialogs shown, in order.
    std::vector<std::string> Shown() const
    {
        std::vector<std::string> texts;
        for (const mfc::ShownDialog& shown : m_host->Shown())
            texts.push_back(shown.transcript);
        return texts;
    }

    win32::TempFolder m_dir;
    std::string m_folder;  // m_dir as a drive, ending in "\"
    std::unique_ptr<mfc::ScriptedDialogHost> m_host;
    CRunRequestHandlers m_handlers;
    std::map<std::string, int32_t> m_sizes;
    std::optional<uint64_t> m_freeSpace = uint64_t(1) << 40;
    std::string m_desktop = "C:\\Desktop\\";
    int32_t m_checkState = CRunCommandStatus::kCompleted;
    int32_t m_checkResult = 0;
    FakeServices* m_services = nullptr;
    std::list<CQWFRequest> m_requests;
    std::unique_ptr<CRunRequestTarget> m_target;
    std::vector<CRunCommandStatus*> m_queued;
};

bool Contains(const std::vector<std::string>& texts, const std::string& part)
{
    for (const std::string& text : texts)
        if (text.find(part) != std::string::npos)
            return true;
    return false;
}

TEST_F(DownloadProcTest, BatchPositionsFollowTheTargetsDownloads)
{
    const std::string url = "http://dav.example.org/a/f.txt";
    // The files of every row share this URL and differ only in their local names.
    m_sizes[url] = 5;
    struct Case {
        int count;
        std::set<int> skipped;  // files already there, kept by "onConflict" "skip"
        // One entry for each queued command. A skipped file is queued too, but as kMiddle: in the
        // row {3, {0, 2}} files 0 and 2 are skipped, which makes file 1 the only one carried out
        // and gives it kOnly.
        std::vector<int32_t> positions;
    } cases[] = {
        {1, {}, {CRunCommandStatus::kOnly}},
        {2, {}, {CRunCommandStatus::kFirst, CRunCommandStatus::kLast}},
        {4, {}, {CRunCommandStatus::kFirst, CRunCommandStatus::kMiddle, CRunCommandStatus::kMiddle, CRunCommandStatus::kLast}},
        // The notifications go with the first and last files carried out.
        {3, {0, 2}, {CRunCommandStatus::kMiddle, CRunCommandStatus::kOnly, CRunCommandStatus::kMiddle}},
        {3, {2}, {CRunCommandStatus::kFirst, CRunCommandStatus::kLast, CRunCommandStatus::kMiddle}},
        {2, {0, 1}, {CRunCommandStatus::kMiddle, CRunCommandStatus::kMiddle}},
    };
    int run = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(run);
        // A request that is not a download comes first, so the first download is never the first
        // request of the list.
        std::list<CQWFRequest> requests = {{"SetBehavior", {{"service", "Team"}}}};
        for (int i = 0; i < c.count; ++i) {
            // The run number keeps rows apart: "3-0.txt", created for the fourth row, cannot cause
            // a conflict in the fifth, which uses "4-0.txt".
            std::string name = std::to_string(run) + "-" + std::to_string(i) + ".txt";
            CQWFParamMap params = {{"filePath", m_folder + name}, {"openLocal", "no"}, {"macFileType", "TEXT%20"}};
            if (c.skipped.count(i)) {
                // The temporary stream closes at the end of the statement, so the file is on disk
                // before Run() looks for a conflict.
                std::ofstream(m_dir / name) << "local";
                params["onConflict"] = "skip";
            }
            requests.push_back(Download(url, params));
        }
        ++run;
        ASSERT_FALSE(Run(requests));
        std::vector<int32_t> positions;
        for (const CRunCommandStatus* s : m_queued) {
            positions.push_back(s->batchPosition);
            EXPECT_EQ(s->kind, CRunCommandStatus::kDownload);
            EXPECT_EQ(s->url, url);
            EXPECT_EQ(s->size, 5);
            // The parameter was written "TEXT%20", so this also shows that the type is decoded
            // while the URL above is kept as written.
            EXPECT_EQ(s->fileType, "TEXT ");
            EXPECT_NE(s->commandID, -1);
            EXPECT_EQ(s->reAuthenticator, m_target->LatestReAuthenticator());
        }
        EXPECT_EQ(positions, c.positions);
    }
    EXPECT_TRUE(Shown().empty()) << "absolute paths and a settled openLocal ask nothing";
}

TEST_F(DownloadProcTest, FolderAndOpenQuestionAreAskedOncePerTarget)
{
    std::vector<std::string> urls = {"http://dav.example.org/a/one.txt", "http://dav.example.org/a/two%20x.txt",
                                     "http://dav.example.org/a/b/three.txt"};
    for (const std::string& url : urls)
        m_sizes[url] = 1;
    // One folder answer is scripted for three requests. The later two rely on m_folderChosen, and
    // the folder they get is the one picked for the first.
    m_host->Expect({IDD_CHOOSE_FOLDER, mfc::IDOK, {}, {{IDC_CHOOSE_FOLDER_PATH, m_folder}}});
    m_host->Press(IDD_RUN_ALERT, IDC_ALERT_RIGHT);  // Yes
    // Three ways to a local name: no "filePath" takes the server's file name, "sub\" names a
    // folder below the chosen one, and "rootUrl" keeps what follows it, so "b/three.txt" becomes
    // "b\three.txt".
    ASSERT_FALSE(Run({Download(urls[0]), Download(urls[1], {{"filePath", "sub\\"}}),
                      Download(urls[2], {{"rootUrl", "http://dav.example.org/a/"}})}));
    std::vector<std::string> shown = Shown();
    ASSERT_EQ(shown.size(), 2u);
    // No service is set, so the title falls back to the host of the first URL.
    EXPECT_NE(shown[0].find("Choose a location to save files from \"dav.example.org\""), std::string::npos);
    EXPECT_NE(shown[1].find("Do you want to open 3 files after downloading?"), std::string::npos);
    ASSERT_EQ(m_queued.size(), 3u);
    EXPECT_EQ(m_queued[0]->localPath, m_folder + "one.txt");
    EXPECT_EQ(m_queued[1]->localPath, m_folder + "sub\\two x.txt");
    EXPECT_EQ(m_queued[2]->localPath, m_folder + "b\\three.txt");
    // No request held "openLocal"; the one answer was written into the parameters of all three.
    for (const CRunCommandStatus* s : m_queued)
        EXPECT_EQ(s->request->Get("openLocal"), "yes");
    // The chosen folder has replaced the desktop folder that Reset() stored at the start.
    EXPECT_EQ(m_services->options["Download Folder"], m_folder);
    EXPECT_EQ(m_services->freeQueries, 1);
}

TEST_F(DownloadProcTest, FreeSpaceCoversTheWholeBatch)
{
    // Sizes past 2 GiB reach the processor clamped to the 32-bit field.
    const int32_t clamped = INT32_MAX;
    struct Case {
        const char* name;
        int files;
        // nullopt is a failed query, which counts as 4294967296 bytes. Two clamped files need
        // 4294967294 and just fit; three need 6442450941 and do not.
        std::optional<uint64_t> freeSpace;
        bool queued;
    } cases[] = {
        {"two clamped files on 3 GiB", 2, uint64_t(3) << 30, false},
        {"two clamped files, query failed", 2, std::nullopt, true},
        {"three clamped files, query failed", 3, std::nullopt, false},
        {"two clamped files on 5 GB", 2, 5000000000u, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_freeSpace = c.freeSpace;
        m_sizes.clear();
        std::list<CQWFRequest> requests;
        for (int i = 0; i < c.files; ++i) {
            std::string url = "http://dav.example.org/big" + std::to_string(i) + ".iso";
            m_sizes[url] = clamped;
            // The "filePath" ends in a separator, so it names the folder and "big0.iso" comes from
            // the URL. With "openLocal" settled, the space alert is the only dialog that can be
            // expected.
            requests.push_back(Download(url, {{"filePath", m_folder}, {"openLocal", "no"}}));
        }
        ResetHost();
        if (!c.queued)
            m_host->Press(IDD_RUN_ALERT, IDC_ALERT_RIGHT);
        bool stopped = Run(requests);
        EXPECT_EQ(stopped, !c.queued);
        // With 3 GiB free the first file passes its own comparison and only the second fails, yet
        // the first must not be queued either.
        EXPECT_EQ(m_queued.size(), c.queued ? size_t(c.files) : 0u) << "a full disk transfers nothing";
        EXPECT_EQ(Contains(Shown(), "There is not enough space on your hard disk to save the requested files."),
                  !c.queued);
        // Counted in 64 bits: 32 would wrap before the comparison.
        EXPECT_EQ(m_target->DownloadProc()->BytesAccepted(), uint64_t(clamped) * c.files);
    }
}

TEST_F(DownloadProcTest, ProblemsStopTheTargetWithTheirAlert)
{
    // "blocker" is a file where a path needs a folder, and "taken.txt" a folder where a path needs
    // a file. Both are found while the local path is prepared, before the server is asked.
    std::ofstream(m_dir / "blocker") << "a file";
    ASSERT_EQ(::mkdir((m_dir / "taken.txt").c_str(), 0777), 0);
    const std::string base = "http://dav.example.org/a/";
    struct Case {
        const char* name;
        CQWFRequest request;
        // What the fake check reports. Rows that are refused while the path is prepared never
        // reach the check, so the value has no effect on them.
        int32_t checkState;
        int32_t checkResult;
        // Null fits two kinds of row: a check that was cancelled, and a name or host that goes to
        // ReportRefusal() instead of an alert.
        const char* alert;  // null: stopped without one
    };
    const Case cases[] = {
        {"folder component is a file",
         Download(base + "f.txt", {{"filePath", m_folder + "blocker\\inner\\"}}), 4, 0,
         "A folder \"blocker\" cannot be downloaded because a file of that same name already exists"},
        {"file name is a folder", Download(base + "taken.txt", {{"filePath", m_folder}}), 4, 0,
         "The file \"taken.txt\" cannot be downloaded because a folder of that same name already exists"},
        {"missing on the server", Download(base + "gone.txt", {{"filePath", m_folder}}), 4, 0,
         "The server \"dav.example.org\" reported an error."},
        {"failed check", Download(base + "f.txt", {{"filePath", m_folder}}), 5, -6658,
         "The download could not be completed because there was a network problem."},
        {"check cancelled", Download(base + "f.txt", {{"filePath", m_folder}}), 8, 1, nullptr},
        {"untrusted server", Download("http://dav.evil.test/f.txt", {{"filePath", m_folder}}), 4, 0, nullptr},
        {"decoded host untrusted", Download("http://dav.evil.test%2F.example.org/f.txt", {{"filePath", m_folder}}), 4,
         0, nullptr},
        // Sent as written, this one reaches dav.evil.test.
        {"written host untrusted", Download("http://dav.example.org%2Fx@dav.evil.test/f.txt", {{"filePath", m_folder}}),
         4, 0, nullptr},
        {"name that climbs out", Download(base + "%2E%2E", {{"filePath", m_folder}}), 4, 0, nullptr},
    };
    // "gone.txt" is left out on purpose: the fake then answers kNoConflict, which the processor
    // shows as a server error.
    m_sizes[base + "f.txt"] = 3;
    m_sizes[base + "taken.txt"] = 3;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ResetHost();
        if (c.alert)
            m_host->Press(IDD_RUN_ALERT, IDC_ALERT_RIGHT);
        m_checkState = c.checkState;
        m_checkResult = c.checkResult;
        // The table is const, so a copy takes the settled "openLocal" that keeps the open question
        // out of the dialogs counted below.
        CQWFRequest failing = c.request;
        failing.params["openLocal"] = "no";
        // A good download after the failing one is not queued either.
        EXPECT_TRUE(Run({failing, Download(base + "f.txt", {{"filePath", m_folder + "ok\\"}, {"openLocal", "no"}})}));
        EXPECT_TRUE(m_queued.empty());
        std::vector<std::string> shown = Shown();
        if (c.alert) {
            // Exactly one alert: the second request must not add another after the target has
            // stopped.
            ASSERT_EQ(shown.size(), 1u);
            EXPECT_NE(shown[0].find(c.alert), std::string::npos) << shown[0];
        } else {
            // shown[0] is evaluated only when the expectation fails, and then the vector is not
            // empty.
            EXPECT_TRUE(shown.empty()) << shown[0];
        }
    }
}

TEST_F(DownloadProcTest, ExistingLocalFilesFollowTheChoice)
{
    const std::string base = "http://dav.example.org/a/";
    // "a.txt" and "b.txt" exist on both sides and conflict; "c.txt" is only on the server and
    // shows the case without a conflict.
    for (const char* name : {"a.txt", "b.txt", "c.txt"}) {
        m_sizes[base + name] = 2;
        if (std::string(name) != "c.txt")
            std::ofstream(m_dir / name) << "old";
    }
    // The shared parameters are added to a copy of extra, so each call builds a full list and only
    // "onConflict" varies between runs.
    auto requests = [&](CQWFParamMap extra) {
        extra["filePath"] = m_folder;
        extra["openLocal"] = "no";
        return std::list<CQWFRequest>{Download(base + "a.txt", extra), Download(base + "b.txt", extra),
                                      Download(base + "c.txt", extra)};
    };

    // Skip with "Apply this to all files": asked once, every existing file skipped.
    m_host->Expect({IDD_RUN_CONFLICT, IDC_ALERT_MIDDLE, {{IDC_APPLY_TO_ALL, true}}, {}});
    ASSERT_FALSE(Run(requests({})));
    ASSERT_EQ(m_queued.size(), 3u);
    // A skipped file still gets its command, marked kSkip, so three are queued although one is
    // downloaded.
    EXPECT_EQ(m_queued[0]->conflict, CRunCommandStatus::kSkip);
    EXPECT_EQ(m_queued[1]->conflict, CRunCommandStatus::kSkip);
    EXPECT_EQ(m_queued[2]->conflict, CRunCommandStatus::kConflictNone);
    // Two files conflict but one dialog appears, because the first answer was given for all files.
    EXPECT_EQ(m_host->Shown().size(), 1u);

    // The parameter decides without asking.
    ResetHost();
    ASSERT_FALSE(Run(requests({{"onConflict", "replace"}})));
    ASSERT_EQ(m_queued.size(), 3u);
    for (const CRunCommandStatus* s : m_queued)
        EXPECT_EQ(s->conflict, CRunCommandStatus::kReplace);
    EXPECT_TRUE(m_host->Shown().empty());

    // Cancel stops the target: nothing is queued, not even the earlier ones.
    ResetHost();
    // The answers are used in order. Neither sets "Apply this to all files", so "b.txt" asks again
    // after "a.txt" was settled.
    m_host->Press(IDD_RUN_CONFLICT, IDC_ALERT_RIGHT);  // replace a.txt
    m_host->Press(IDD_RUN_CONFLICT, IDC_ALERT_LEFT);   // cancel at b.txt
    EXPECT_TRUE(Run(requests({})));
    // "a.txt" had already been accepted with replace, so an empty queue shows that commands wait
    // until the whole target succeeds.
    EXPECT_TRUE(m_queued.empty());
    EXPECT_EQ(m_host->Shown().size(), 2u);
}

TEST_F(DownloadProcTest, ResetKeepsTheFolderOptionAndStopsWhenThereIsNone)
{
    const std::string url = "http://dav.example.org/f.txt";
    m_sizes[url] = 1;
    // An absolute "filePath" asks for no folder, so the option can only have come from Reset().
    ASSERT_FALSE(Run({Download(url, {{"filePath", m_folder}, {"openLocal", "no"}})}));
    EXPECT_EQ(m_services->options["Download Folder"], "C:\\Desktop\\");
    EXPECT_EQ(m_target->DownloadProc()->DownloadFolder(), "C:\\Desktop\\");

    // Takes effect in the next Run(), whose new fake starts without a stored option and with no
    // desktop to offer.
    m_desktop.clear();  // no desktop to fall back to
    m_host->Press(IDD_RUN_ALERT, IDC_ALERT_RIGHT);
    EXPECT_TRUE(Run({Download(url, {{"filePath", m_folder}, {"openLocal", "no"}})}));
    EXPECT_TRUE(m_queued.empty());
    // The file name is empty because Reset() fails before a request is handled and passes no path
    // to the alert.
    EXPECT_TRUE(Contains(Shown(), "The file \"\" could not be saved due to a problem with the chosen disk."));
}

} // namespace
