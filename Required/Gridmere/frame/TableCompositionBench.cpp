// What composing a table costs by its rows: tables of 100, 1,000 and 10,000
// rows by 5 columns, anchored in a story that flows through A4 text frames
// (one per page, as many as the rows need), composed whole by the story's
// composer, then composed again after the text of one cell in the middle
// changed (its row damaged as a text edit damages it, its height kept). Every
// tenth row is three lines high (the rest one line), fixed, since cells have
// no text of their own here yet. Reported per size as the medians of the
// runs, per row, and as ratios between the sizes (the full compose should
// grow with the rows, the one-row edit not at all); beside it, in the same
// run, headless chromium printing the same table as HTML to PDF, its empty
// page subtracted (nothing when chromium-headless-shell is not installed).
//
// VELTRANE_BENCH_SMOKE=1 (the CTest run) uses 100 and 1,000 rows and no
// browser.
#include "Platform/Host/Model/testing/BenchSupport.h"
#include "Platform/Host/Text/StoryPart.h"
#include "Platform/Host/Text/TextFrames.h"
#include "Platform/Public/ICmdUtils.h"
#include "Platform/Public/ITextFrames.h"
#include "Platform/Public/ITextModel.h"
#include "Platform/Public/InterfacePtr.h"
#include "Platform/Public/Utils.h"
#include "Required/Gridmere/GridmereIDs.h"
#include "Required/Gridmere/attributes/ITableAttr.h"
#include "Required/Gridmere/attributes/ITableAttributes.h"
#include "Required/Gridmere/attributes/TableAttrClasses.h"
#include "Required/Gridmere/commands/ITableCommandData.h"
#include "Required/Gridmere/frame/ITableFrameList.h"
#include "Required/Gridmere/frame/ITableLayout.h"
#include "Required/Gridmere/testing/GridmereTestHost.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace gridmere {
namespace {

using benchsupport::Clock;
using benchsupport::Seconds;

constexpr double kLine = 14.4;          // one line of 12 pt text
constexpr double kPageHeight = 842, kPageWidth = 595, kMargin = 36;

struct Figures {
    std::vector<double> full, edit, browser;
    int32_t frames = 0;
    int32_t editLines = 0; // lines (table frames) the story composed again after the edit
};
std::map<int64_t, Figures> g_figures;

double Median(std::vector<double> v)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

gridmere::testing::GridmereTestHost& Host()
{
    static auto* host = new gridmere::testing::GridmereTestHost;
    return *host;
}

// The same table as HTML: a word a cell, every tenth row three lines.
std::string Html(int64_t rows)
{
    std::string html = "<!DOCTYPE html><html><head><style>@page{size:A4;margin:0.5in}table{border-collapse:collapse}"
                       "td{border:1px solid black;font:12pt serif;width:100pt}</style></head><body><table>";
    for (int64_t r = 0; r < rows; ++r) {
        html += "<tr>";
        for (int c = 0; c < 5; ++c)
            html += r % 10 == 9 ? "<td>word<br>word<br>word</td>" : "<td>word</td>";
        html += "</tr>";
    }
    return html + "</table></body></html>";
}

// Seconds headless chromium takes to print the file to PDF; -1 when it
// cannot be run.
double PrintToPdf(const std::string& html)
{
    static const bool present = std::system("command -v chromium-headless-shell >/dev/null 2>&1") == 0;
    if (!present)
        return -1;
    const std::string dir = "/tmp/gridmere-bench-" + std::to_string(getpid());
    std::system(("mkdir -p " + dir).c_str());
    std::ofstream(dir + "/t.html") << html;
    const std::string cmd = "chromium-headless-shell --no-sandbox --disable-gpu --no-pdf-header-footer --print-to-pdf=" +
                            dir + "/t.pdf " + dir + "/t.html >/dev/null 2>&1";
    const auto t0 = Clock::now();
    const int rc = std::system(cmd.c_str());
    const auto t1 = Clock::now();
    return rc == 0 ? Seconds(t0, t1) : -1;
}

void BM_Compose(benchmark::State& state)
{
    const int64_t rows = state.range(0);
    auto& host = Host();
    if (!host.Ready()) {
        state.SkipWithError(host.Error().c_str());
        return;
    }
    Figures& figures = g_figures[rows];
    for (auto _ : state) {
        IDataBase* db = host.NewDocument();
        const UID story = host::NewStory(db);
        InterfacePtr<ITextModel> model(db, story, ITextModel::kDefaultIID);
        model->Insert(0, WideString(u"Table:"));
        // Enough A4 pages for the rows: a row is at least one line.
        const int32_t pages = int32_t(rows * 1.3 * kLine / (kPageHeight - 2 * kMargin)) + 4;
        for (int32_t p = 0; p < pages; ++p) {
            const double top = p * (kPageHeight + 20);
            host::NewTextFrame(db, story, {kMargin, top + kMargin, kPageWidth - kMargin, top + kPageHeight - kMargin}, 1,
                               0.0);
        }
        Utils<ICmdUtils> cmds;
        InterfacePtr<ICommand> cmd(cmds->CreateCommand(kNewTableCmdBoss));
        InterfacePtr<INewTableCmdData>(cmd, INewTableCmdData::kDefaultIID)
            ->Set(db, story, 6, int32_t(rows), 5, kLine, 100.0, kTextCellStoryThreadBoss);
        cmds->ProcessCommand(cmd);
        const UIDRef table = cmd->GetItemList()->GetRef(0);
        InterfacePtr<ITableAttributes> attributes(table, ITableAttributes::kDefaultIID);
        AttributeBossList fixed;
        ApplyNewTableAttr<ITableAttrInt32>(fixed, kRowAutoGrowAttrBoss, 0);
        attributes->ApplyRowAttributes({0, int32_t(rows)}, &fixed, nullptr);
        for (int32_t r = 9; r < rows; r += 10)
            attributes->SetRowHeight({r, 1}, 3 * kLine, nullptr);
        InterfacePtr<IFrameList> frames(db, story, IFrameList::kDefaultIID);

        const auto t0 = Clock::now();
        frames->Recompose();
        const auto t1 = Clock::now();
        // One cell's text in the middle changed, as a text edit reports it
        // (its row damaged as changed; its height stays).
        InterfacePtr<ITableFrameList> tableFrames(table, ITableFrameList::kDefaultIID);
        tableFrames->DamageRow(int32_t(rows / 2));
        const auto t2 = Clock::now();
        frames->Recompose();
        const auto t3 = Clock::now();
        int32_t firstLine = 0;
        frames->GetLastComposed(&firstLine, &figures.editLines);
        figures.full.push_back(Seconds(t0, t1));
        figures.edit.push_back(Seconds(t2, t3));
        state.SetIterationTime(Seconds(t0, t1));
        figures.frames = int32_t(db->UIDsOfClass(kTableFrameBoss).size());
        if (frames->GetFirstOversetIndex() != -1)
            state.SkipWithError("the table did not fit its pages");
        host.Host().Model(); // keep the host
    }
    if (!benchsupport::Smoke()) {
        const std::string html = Html(rows);
        const double empty = PrintToPdf("<!DOCTYPE html><html><body></body></html>");
        const double full = PrintToPdf(html);
        if (empty >= 0 && full >= 0)
            figures.browser.push_back(std::max(0.0, full - empty));
    }
}

void Sizes(benchmark::internal::Benchmark* b)
{
    for (int64_t n : benchsupport::Smoke() ? std::vector<int64_t>{100, 1000} : std::vector<int64_t>{100, 1000, 10000})
        b->Arg(n);
}

BENCHMARK(BM_Compose)->Apply(Sizes)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

void Report()
{
    std::printf("\nmedians of the runs (5 columns; every tenth row three lines)\n%8s %7s %12s %12s %12s %11s %12s "
                "%14s\n",
                "rows", "frames", "compose ms", "us per row", "edit ms", "edit lines", "browser ms", "browser us/row");
    for (const auto& [rows, f] : g_figures) {
        const double browser = Median(f.browser);
        std::printf("%8lld %7d %12.3f %12.3f %12.3f %11d %12s %14s\n", (long long)rows, f.frames, 1e3 * Median(f.full),
                    1e6 * Median(f.full) / double(rows), 1e3 * Median(f.edit), f.editLines,
                    f.browser.empty() ? "-" : std::to_string(int(1e3 * browser)).c_str(),
                    f.browser.empty() ? "-" : std::to_string(1e6 * browser / double(rows)).c_str());
    }
    std::printf("\nratios to the next smaller table (compose grows with the rows: 10 for ten times the rows; the "
                "one-row edit stays near 1)\n");
    const Figures* previous = nullptr;
    int64_t previousRows = 0;
    for (const auto& [rows, f] : g_figures) {
        if (previous && Median(previous->full) > 0 && Median(previous->edit) > 0) {
            std::printf("%6lld/%-6lld compose %.2f  edit %.2f", (long long)rows, (long long)previousRows,
                        Median(f.full) / Median(previous->full), Median(f.edit) / Median(previous->edit));
            if (!f.browser.empty() && !previous->browser.empty() && Median(previous->browser) > 0)
                std::printf("  browser %.2f", Median(f.browser) / Median(previous->browser));
            std::printf("\n");
        }
        previous = &f;
        previousRows = rows;
    }
}

} // namespace
} // namespace gridmere

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    gridmere::Report();
    benchmark::Shutdown();
    return 0;
}
