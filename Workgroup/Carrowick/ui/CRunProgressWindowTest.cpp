#include "Workgroup/Carrowick/ui/CRunProgressWindow.h"

#include "Platform/MFC/ScriptedDialogHost.h"
#include "Platform/Md/MessageQueue.h"
#include "Workgroup/Carrowick/ui/CRunAlert.h"
#include "Workgroup/Carrowick/ui/CRunRequestTarget.h"
#include "Workgroup/Shared/UrlText.h"

#include <gtest/gtest.h>

#include <map>
#include <thread>

namespace {

class FakeOwner : public CRunProgressOwner {
public:
    std::string GetSetting(const std::string& key) override { return settings[key]; }
    void SetSetting(const std::string& key, const std::string& value) override { settings[key] = value; }
    void CancelQueue() override { ++cancels; }

    std::map<std::string, std::string> settings;
    int cancels = 0;
};

std::string Text(const CRunProgressWindowMd& w, uint32_t id) { return w.Window().Find(id)->text; }

// Four samples of 4096 bytes per tick.
void FeedSteadyRate(CRunProgressWindowMi& w)
{
    w.AddSample(8192, 2);
    for (int i = 0; i < 3; ++i)
        w.AddSample(4096, 1);
}

TEST(ProgressRate, SampleThresholdsAndWindow)
{
    FakeOwner owner;
    CRunProgressWindowMd w(&owner);
    for (int i = 0; i < 5; ++i)
        w.AddSample(1000, 1);
    w.AddSample(999, 0);  // no ticks: ignored
    EXPECT_EQ(w.SampleCount(), 0);  // 5000 bytes never make the first sample
    w.AddSample(3192, 1);
    EXPECT_EQ(w.SampleCount(), 1);  // 8192 accumulated
    w.AddSample(4095, 1);
    EXPECT_EQ(w.SampleCount(), 1);
    w.AddSample(1, 1);
    EXPECT_EQ(w.SampleCount(), 2);
    for (int i = 0; i < 9; ++i)
        w.AddSample(4096, 1);
    EXPECT_EQ(w.SampleCount(), CRunProgressWindowMi::kMaxSamples);
}

TEST(ProgressRate, RemainingTimeTexts)
{
    struct Case {
        uint64_t remainingTicks;
        bool enoughSamples;
        const char* text;
    };
    const Case cases[] = {
        {3630 * 60, true, "1 hour "},                  // 1 h 0 min 30 s: no seconds past an hour
        {61 * 60, true, "1 minute 1 second"},
        {(2 * 3600 + 5 * 60 + 7) * 60, true, "2 hours 5 minutes "},
        {125 * 60, true, "2 minutes 5 seconds"},
        {3630 * 60, false, ""},                         // three samples are too few
        {0, true, ""},                                  // nothing left
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        FakeOwner owner;
        CRunProgressWindowMd w(&owner);
        FeedSteadyRate(w);
        if (!c.enoughSamples)
            w.Reset();
        if (!c.enoughSamples)
            for (int i = 0; i < 2; ++i)
                w.AddSample(i ? 4096 : 8192, 1);
        uint64_t total = c.remainingTicks * 4096 + 100;
        w.SetCounts(1, 3, 100, static_cast<int64_t>(total));
        EXPECT_EQ(w.TimeRemainingText(), c.text);
        EXPECT_EQ(Text(w, IDC_PROGRESS_TIME), c.text);
        EXPECT_EQ(Text(w, IDC_PROGRESS_ITEMS), "2 of 3");
    }
}

TEST(ProgressRate, PerMillePastFourGiB)
{
    FakeOwner owner;
    CRunProgressWindowMd w(&owner);
    w.SetCounts(0, 1, int64_t{3} << 32, int64_t{6} << 32);
    EXPECT_EQ(w.PerMille(), 500);
    w.SetCounts(0, 1, 1, 3);
    EXPECT_EQ(w.PerMille(), 333);
}

TEST(ProgressTexts, ItemLines)
{
    FakeOwner owner;
    CRunCommandStatus item;
    item.kind = CRunCommandStatus::kUpload;
    item.localPath = "C:\\Work\\a b.txt";
    item.url = "https://h.example/dav/a%20b.txt";
    item.size = 0;
    CRunProgressWindowMd w(&owner);
    w.SetCurrentItem(&item);
    w.SetCounts(0, 1, 0, 10);
    EXPECT_EQ(Text(w, IDC_PROGRESS_ACTION), "Uploading:");
    EXPECT_EQ(Text(w, IDC_PROGRESS_NAME), "a b.txt");
    EXPECT_EQ(Text(w, IDC_PROGRESS_SOURCE), "C:\\Work");
    EXPECT_EQ(Text(w, IDC_PROGRESS_DESTINATION), "https://h.example/dav/");
    EXPECT_TRUE(w.SourceIsLocal());
    EXPECT_EQ(Text(w, IDC_PROGRESS_CONNECTION), "Securely connected to \"h.example\"");
    EXPECT_EQ(Text(w, IDC_PROGRESS_ICON), "2010");
    EXPECT_TRUE(Text(w, IDC_PROGRESS_BYTES).ends_with(" - 0%")) << Text(w, IDC_PROGRESS_BYTES);

    item.localPath = "C:\\a b.txt";  // a drive root keeps its backslash
    item.size = 10;
    item.bytesDone = 25;
    item.service = "Team Files";
    item.certDecision = 1;
    EXPECT_EQ(w.SourceText(), "C:\\");
    EXPECT_TRUE(w.BytesText().ends_with(" - 100%")) << w.BytesText();
    EXPECT_EQ(w.ConnectionText(), "Connected to \"Team Files\"");  // an accepted problem is not shown as secure
    EXPECT_EQ(w.ConnectionIcon(), IDI_CONNECTION_ACCEPTED);

    item.url = "HTTPS://h.example/dav/x";  // compared case-sensitively: plain
    EXPECT_EQ(w.ConnectionKind(), 1);
    EXPECT_EQ(w.ConnectionText(), "Connected to \"Team Files\"");
    item.synchronous = true;
    EXPECT_EQ(w.ConnectionText(), "Contacting \"Team Files\"");
    EXPECT_EQ(w.BytesText(), "");
    EXPECT_FALSE(w.CanSkip());
    item.synchronous = false;
    item.kind = CRunCommandStatus::kMakeCollection;
    EXPECT_EQ(w.ActionText(), "Creating:");
    w.OnCommand(IDC_PROGRESS_SKIP);
    EXPECT_TRUE(item.skipRequested);
    EXPECT_EQ(w.ActionText(), "Skipping:");
    EXPECT_FALSE(w.CanSkip());
}

// The connection line names the service that the target's SetBehavior set,
// though the transfer request names none; without one, the URL's host.
TEST(ProgressTexts, ConnectionLineNamesTheTargetsService)
{
    SetTrustedDomainSuffix(".example.org");
    std::vector<CRunCommandStatus*> made;
    CRunRequestHandlers handlers;
    handlers.uploadFiles = [&](CRunRequestTarget&, CRunRequestItem& item) {
        CRunCommandStatus* s = item.NewCommandStatus();
        s->kind = CRunCommandStatus::kUpload;
        s->url = item.Params().Get("url") + "f.txt";
        made.push_back(s);
        return true;
    };
    std::list<CQWFRequest> requests = {
        {"UploadFiles", {{"url", "https://dav.example.org/a/"}}},
        {"SetBehavior", {{"service", "My Service"}}},
        {"UploadFiles", {{"url", "https://dav.example.org/b/"}}},
        {"UploadFiles", {{"url", "http://dav.example.org/c/"}}},
    };
    CRunRequestTarget target(handlers);
    target.Attach(&requests);
    ASSERT_TRUE(target.Begin());
    while (target.Run()) {
    }
    SetTrustedDomainSuffix("");
    ASSERT_EQ(made.size(), 3u);

    const char* expected[] = {"Securely connected to \"dav.example.org\"", "Securely connected to \"My Service\"",
                              "Connected to \"My Service\""};
    FakeOwner owner;
    CRunProgressWindowMd w(&owner);
    for (size_t i = 0; i < made.size(); ++i) {
        SCOPED_TRACE(i);
        w.SetCurrentItem(made[i]);
        w.SetCounts(0, 1, 0, 10);
        EXPECT_EQ(Text(w, IDC_PROGRESS_CONNECTION), expected[i]);
    }
}

TEST(ProgressWindow, StopAsksFirstAndHistoryBoxIsASetting)
{
    mfc::ScriptedDialogHost host;
    mfc::SetDialogHost(&host);
    FakeOwner owner;
    owner.settings["ShowHistory"] = "yes";
    CRunProgressWindowMd w(&owner);
    EXPECT_TRUE(w.GetShowHistory());
    EXPECT_TRUE(w.Window().Find(IDC_PROGRESS_SHOW_HISTORY)->checked);
    w.OnCommand(IDC_PROGRESS_SHOW_HISTORY);
    EXPECT_EQ(owner.settings["ShowHistory"], "no");

    host.Press(IDD_RUN_ALERT, IDC_ALERT_MIDDLE);  // Cancel: keep going
    w.OnCommand(IDC_PROGRESS_STOP);
    EXPECT_EQ(owner.cancels, 0);
    EXPECT_TRUE(w.CanStop());
    host.Press(IDD_RUN_ALERT, IDC_ALERT_RIGHT);  // OK
    w.OnCommand(IDC_PROGRESS_STOP);
    EXPECT_EQ(owner.cancels, 1);
    EXPECT_TRUE(w.IsStopRequested());
    EXPECT_FALSE(w.Window().Find(IDC_PROGRESS_STOP)->enabled);
    auto shown = host.Shown();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].transcript,
              "[Veltrane Carrowick]\nThere are items to be transferred. Are you sure you want to stop?\n"
              "Files that have already been transferred will be unaffected, but those that have not been "
              "transferred will be purged from the queue.\n[Cancel] [OK]\n");
    mfc::SetDialogHost(nullptr);
}

TEST(ProgressWindow, WorkerUpdatesAreDrawnOnTheMainThreadInOrder)
{
    md::MainThreadQueue().Pump();
    FakeOwner owner;
    auto w = CreateProgressWindow(&owner);
    ASSERT_TRUE(w);
    std::thread worker([&] {
        for (int i = 1; i <= 3; ++i)
            w->SetCounts(i, 4, i, 4);
    });
    worker.join();
    EXPECT_EQ(w->PendingSnapshots(), 3);
    EXPECT_EQ(Text(*w, IDC_PROGRESS_ITEMS), "0 of 0");  // nothing drawn from the worker
    md::MainThreadQueue().Pump();
    EXPECT_EQ(w->PendingSnapshots(), 0);
    EXPECT_EQ(Text(*w, IDC_PROGRESS_ITEMS), "1 of 4");
    EXPECT_EQ(Text(*w, IDC_PROGRESS_BAR), "750");

    std::thread later([&] { w->SetCounts(4, 4, 4, 4); });
    later.join();
    CloseProgressWindow(std::move(w));  // drains, then the queued message finds no window
    md::MainThreadQueue().Pump();
}

} // namespace

namespace {

TEST(ProgressWindow, TerminalLineShowsShareItemsActionAndRate)
{
    FakeOwner owner;
    CRunProgressWindowMd w(&owner);
    char* text = nullptr;
    size_t size = 0;
    std::FILE* out = open_memstream(&text, &size);
    w.SetLineOutput(out);
    CRunCommandStatus item;
    item.kind = CRunCommandStatus::kDownload;
    item.localPath = "C:\\In\\big.iso";
    item.url = "http://h/big.iso";
    FeedSteadyRate(w);  // 4096 bytes a tick: 240 KB/s
    w.SetCurrentItem(&item);
    w.SetCounts(1, 2, 500, 1000);
    w.SetLineOutput(nullptr);
    std::fclose(out);
    std::string line(text, size);
    std::free(text);
    EXPECT_NE(line.find("\r[##########          ]  50%  1 of 2  Downloading: big.iso  240KB/s"), std::string::npos)
        << line;
    // The live line is ended when its output goes away, once; before it
    // stands the connection line.
    EXPECT_EQ(line.rfind("Connected to \"h\"\n", 0), 0u) << line;
    EXPECT_EQ(line.back(), '\n') << line;
    EXPECT_EQ(line.find('\n', line.find('\r')), line.size() - 1) << line;
}

// The terminal shows the window's connection line, service and all, on a
// line of its own each time it changes, never again while it stays.
TEST(ProgressWindow, TerminalShowsTheConnectionLineWhenItChanges)
{
    FakeOwner owner;
    CRunProgressWindowMd w(&owner);
    char* text = nullptr;
    size_t size = 0;
    std::FILE* out = open_memstream(&text, &size);
    w.SetLineOutput(out);
    CRunCommandStatus first;
    first.kind = CRunCommandStatus::kUpload;
    first.localPath = "C:\\Work\\a.txt";
    first.url = "https://h.example/dav/a.txt";
    first.service = "Team Files";
    first.synchronous = true;
    w.SetCurrentItem(&first);
    w.SetCounts(0, 2, 0, 10);
    first.synchronous = false;
    w.SetCounts(0, 2, 1, 10);
    w.SetCounts(0, 2, 2, 10);
    CRunCommandStatus second;
    second.kind = CRunCommandStatus::kUpload;
    second.localPath = "C:\\Work\\b.txt";
    second.url = "http://h.example/plain/b.txt";
    second.service = "Archive";
    w.SetCurrentItem(&second);
    w.SetCounts(1, 2, 6, 10);
    w.SetLineOutput(nullptr);
    std::fclose(out);
    std::string written(text, size);
    std::free(text);

    std::vector<std::string> lines;  // the lines of their own, live lines left out
    for (size_t at = 0, end; (end = written.find('\n', at)) != std::string::npos; at = end + 1) {
        std::string line = written.substr(at, end - at);
        if (line.find('\r') == std::string::npos)
            lines.push_back(line);
        else
            EXPECT_EQ(line.find('\r'), 0u) << "a connection line ends the live line first: " << written;
    }
    EXPECT_EQ(lines, (std::vector<std::string>{"Contacting \"Team Files\"", "Securely connected to \"Team Files\"",
                                               "Connected to \"Archive\""}))
        << written;
}

// What a window leaves on its terminal output when it is destroyed.
std::string LeftByWindow(bool drawn)
{
    FakeOwner owner;
    char* text = nullptr;
    size_t size = 0;
    std::FILE* out = open_memstream(&text, &size);
    {
        CRunProgressWindowMd w(&owner);
        w.SetLineOutput(out);
        if (drawn)
            w.SetCounts(1, 2, 500, 1000);
    }
    std::fclose(out);
    std::string line(text, size);
    std::free(text);
    return line;
}

TEST(ProgressWindow, TerminalLineEndsWithTheWindow)
{
    std::string drawn = LeftByWindow(true);
    EXPECT_TRUE(drawn.ends_with("\033[K\n")) << drawn;
    EXPECT_EQ(drawn.find('\n'), drawn.size() - 1) << drawn;
    EXPECT_EQ(LeftByWindow(false), "");
}

} // namespace
