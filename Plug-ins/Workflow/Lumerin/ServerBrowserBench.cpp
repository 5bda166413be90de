// A server folder of 10,000 files listed, sorted and shown by the browse
// dialogs' server browser list (the listing through the session plug-in and
// Kestrum, a row per member with its four texts and icon, sorted by name
// and put into the list box), again by one list and once by a new list
// each time, beside curl's PROPFIND with Depth 1 of the same folder of the
// same local Apache httpd with mod_dav, and the two in turn. The run ends
// by printing our times against curl's.
#include "Plug-ins/Workflow/Lumerin/LumerinTestHost.h"

#include "Platform/Vistrel/ListWidgets.h"
#include "Workgroup/Testing/BenchmarkRatios.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include <sys/resource.h>

namespace {

using namespace lumerin;
namespace fs = std::filesystem;

constexpr int kFullCount = 10000;
constexpr int kSmokeCount = 200;

bool Smoke()
{
    const char* smoke = std::getenv("VELTRANE_BENCH_SMOKE");
    return smoke && *smoke && std::string(smoke) != "0";
}

std::string FolderURL() { return lumtest::Server().BaseUrl() + "/dav/bench/"; }

// The environment, a started host with the workgroup plug-ins, a server for
// the folder and the folder's files, made once for the run.
class Bench {
public:
    Bench()
    {
        m_environment.SetUp();
        lumtest::InstallKestrum();
        lumtest::Server();
        m_host = std::make_unique<lumtest::Host>();
        (void)m_host->Session()->SetMountPointRoot(
            ZelString(win32::ToWindowsPath((lumtest::Root() / "mounts").string())));
        (void)lumtest::CreateServer(m_host->Session(), "Bench", {"bench"});
        const fs::path folder = lumtest::Server().DocumentRoot() / "dav" / "bench";
        const int count = Smoke() ? kSmokeCount : kFullCount;
        char name[32];
        for (int i = 0; i < count; ++i) {
            std::snprintf(name, sizeof name, "file-%05d.mrbd", (i * 7919) % count);
            lumtest::WriteFile(folder / name, std::string(size_t(100 + i % 4000), 'x'));
        }
        InterfacePtr<ISession> session(m_host->Raw().HostObject(), ISession::kDefaultIID);
        InterfacePtr<IApplication> app(session->QueryApplication());
        InterfacePtr<IDialogMgr> dialogs(app, IDialogMgr::kDefaultIID);
        m_widget = InterfacePtr<IControlView>(
            dialogs->CreateWidgetFromView(RsrcSpec{0, kLumerinPlugInID, 501, kBrowserListView}));
        m_browser = InterfacePtr<IServerBrowserList>(m_widget, IServerBrowserList::kDefaultIID);
        InterfacePtr<IBrowseLocation> where(m_widget, IBrowseLocation::kDefaultIID);
        if (where)
            where->GoTo(ZelString(FolderURL()), ZelString("Bench"), 0, kFalse);
    }
    ~Bench()
    {
        m_browser = InterfacePtr<IServerBrowserList>();
        m_widget = InterfacePtr<IControlView>();
        m_host.reset();
        m_environment.TearDown();
    }
    IServerBrowserList* Browser() { return m_browser; }
    // A browser list of its own on the folder, as a browse dialog that
    // opens makes one: its first listing makes every row.
    InterfacePtr<IControlView> NewList()
    {
        InterfacePtr<ISession> session(m_host->Raw().HostObject(), ISession::kDefaultIID);
        InterfacePtr<IApplication> app(session->QueryApplication());
        InterfacePtr<IDialogMgr> dialogs(app, IDialogMgr::kDefaultIID);
        InterfacePtr<IControlView> widget(
            dialogs->CreateWidgetFromView(RsrcSpec{0, kLumerinPlugInID, 501, kBrowserListView}));
        InterfacePtr<IBrowseLocation> where(widget, IBrowseLocation::kDefaultIID);
        if (where)
            where->GoTo(ZelString(FolderURL()), ZelString("Bench"), 0, kFalse);
        return widget;
    }
    // The rows the list box shows.
    int32_t Shown()
    {
        InterfacePtr<IPanelControlData> rows(vistrel::FindRelatedWidget(m_widget, kBrowserRowsWidgetID),
                                             IPanelControlData::kDefaultIID);
        return rows ? rows->Length() : -1;
    }

private:
    workgrouptest::Environment m_environment;
    std::unique_ptr<lumtest::Host> m_host;
    InterfacePtr<IControlView> m_widget;
    InterfacePtr<IServerBrowserList> m_browser;
};

std::unique_ptr<Bench> g_bench;
std::vector<double> g_inTurnRatios; // ListSortShowInTurnWithCurl's pairs, of every repetition

Bench& TheBench()
{
    if (!g_bench)
        g_bench = std::make_unique<Bench>();
    return *g_bench;
}

void ListSortShow(benchmark::State& state)
{
    Bench& bench = TheBench();
    if (!bench.Browser()) {
        state.SkipWithError("no browser list");
        return;
    }
    for (auto _ : state)
        bench.Browser()->Populate();
    const int expected = Smoke() ? kSmokeCount : kFullCount;
    if (bench.Shown() != expected)
        state.SkipWithError("the list box does not show every file");
    state.counters["rows"] = bench.Shown();
}

// The same on a browser list made for the listing, whose rows are all made
// (the list's making and going are not timed).
void ListSortShowNewList(benchmark::State& state)
{
    Bench& bench = TheBench();
    InterfacePtr<IControlView> widget;
    for (auto _ : state) {
        state.PauseTiming();
        widget = bench.NewList();
        InterfacePtr<IServerBrowserList> browser(widget, IServerBrowserList::kDefaultIID);
        if (!browser) {
            state.SkipWithError("no browser list");
            return;
        }
        state.ResumeTiming();
        browser->Populate();
        state.PauseTiming();
        widget = InterfacePtr<IControlView>();
        state.ResumeTiming();
    }
}

// The body the client sends for a folder listing (its named properties),
// so that the server does the same work for both and answers the same bytes.
constexpr char kListingBody[] =
    "<?xml version=\"1.0\" encoding=\"utf-8\" ?>\r\n<A:propfind xmlns:A=\"DAV:\">\r\n\t<A:prop>\r\n"
    "\t\t<A:getcontentlength/>\r\n\t\t<A:getlastmodified/>\r\n\t\t<A:getcontenttype/>\r\n"
    "\t\t<A:lockdiscovery/>\r\n\t\t<A:resourcetype/>\r\n\t</A:prop>\r\n</A:propfind>";

double ChildrenCpuSeconds()
{
    rusage used{};
    if (getrusage(RUSAGE_CHILDREN, &used) != 0)
        return 0;
    const auto seconds = [](const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
    return seconds(used.ru_utime) + seconds(used.ru_stime);
}

// curl's PROPFIND of the folder with the client's body, its answer into out.
bool RunCurl(const fs::path& out)
{
    const fs::path body = lumtest::Root() / "propfind-body.xml";
    if (!fs::exists(body))
        lumtest::WriteFile(body, kListingBody);
    return wgtest::RunProgram("/usr/bin/curl", {"-sS", "-f", "-X", "PROPFIND", "-H", "Depth: 1", "-H",
                                                "Content-Type: text/xml", "--data-binary", "@" + body.string(), "-o",
                                                out.string(), FolderURL()}) == 0;
}

void CurlPropfind(benchmark::State& state)
{
    TheBench();
    const fs::path out = lumtest::Root() / "propfind-bench.xml";
    // curl's own processor time, user and system, per listing: what its
    // children used while the loop ran.
    const double before = ChildrenCpuSeconds();
    for (auto _ : state) {
        if (!RunCurl(out)) {
            state.SkipWithError("curl failed");
            return;
        }
    }
    state.counters["bytes"] = double(fs::file_size(out));
    if (state.iterations() > 0)
        state.counters["curl_cpu_ms"] = (ChildrenCpuSeconds() - before) * 1000.0 / double(state.iterations());
}

// ListSortShow and curl's PROPFIND in turn, each pair in the other order
// from the one before, so that both meet the same load on a shared machine:
// the time is ours, and "ratio" the median of ours over curl's of a pair.
void ListSortShowInTurnWithCurl(benchmark::State& state)
{
    Bench& bench = TheBench();
    if (!bench.Browser()) {
        state.SkipWithError("no browser list");
        return;
    }
    const fs::path out = lumtest::Root() / "propfind-turns.xml";
    using Clock = std::chrono::steady_clock;
    const auto timed = [](auto&& run) {
        const Clock::time_point start = Clock::now();
        const bool ok = run();
        return ok ? std::chrono::duration<double>(Clock::now() - start).count() : -1.0;
    };
    const auto ours = [&] {
        bench.Browser()->Populate();
        return true;
    };
    const auto curl = [&] { return RunCurl(out); };
    std::vector<double> ratios;
    for (auto _ : state) {
        const bool oursFirst = ratios.size() % 2 == 0;
        const double first = oursFirst ? timed(ours) : timed(curl);
        const double second = oursFirst ? timed(curl) : timed(ours);
        const double mine = oursFirst ? first : second, theirs = oursFirst ? second : first;
        if (theirs <= 0) {
            state.SkipWithError("curl failed");
            return;
        }
        state.SetIterationTime(mine);
        ratios.push_back(mine / theirs);
    }
    g_inTurnRatios.insert(g_inTurnRatios.end(), ratios.begin(), ratios.end());
    std::sort(ratios.begin(), ratios.end());
    if (!ratios.empty())
        state.counters["ratio"] = ratios[ratios.size() / 2];
}

BENCHMARK(ListSortShow)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(ListSortShowInTurnWithCurl)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(15);
BENCHMARK(ListSortShowNewList)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(CurlPropfind)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    wgtest::KeepingReporter reporter;
    const int rc = wgtest::RunWithRatios(argc, argv, reporter);
    g_bench.reset(); // the host and the server go before the process ends
    const double ours = reporter.Seconds("ListSortShow"), curl = reporter.Seconds("CurlPropfind");
    const double fresh = reporter.Seconds("ListSortShowNewList");
    if (ours > 0 && curl > 0)
        std::printf("listed, sorted and shown against curl's PROPFIND: %.2f times its time\n", ours / curl);
    if (fresh > 0 && curl > 0)
        std::printf("the same into a new list: %.2f times its time\n", fresh / curl);
    if (!g_inTurnRatios.empty()) {
        std::sort(g_inTurnRatios.begin(), g_inTurnRatios.end());
        std::printf("listed, sorted and shown in turn with curl: %.2f times its time (median of %zu pairs)\n",
                    g_inTurnRatios[g_inTurnRatios.size() / 2], g_inTurnRatios.size());
    }
    return rc;
}
