// What closing a document with composite fonts costs beside another open
// document of 10^4, 10^5 and 10^6 runs (words set in two families in turn):
// the close looks at what the other document's text uses, once, whatever
// the number of the closing document's fonts (1 or 20, each with its file).
// Reported per run of the other document; a close that costs what it
// touches gives the same time per run at every size, and 20 fonts cost
// about what one does.
//
// VELTRANE_BENCH_SMOKE=1 (the CTest run) uses 1,000 and 10,000 runs.
#include "Platform/Host/Program/HostParts.h"
#include "Required/Mosaicor/commands/BenchText.h"
#include "Platform/Md/Clock.h"
#include "Platform/Public/ICmdUtils.h"
#include "Platform/Public/ICommand.h"
#include "Platform/Public/ICompositeFonts.h"
#include "Platform/Public/IDocument.h"
#include "Platform/Public/IFonts.h"
#include "Platform/Public/InterfacePtr.h"
#include "Platform/Public/Utils.h"
#include "Platform/Public/WLocaleSetting.h"
#include "Platform/Win32/TempFolder.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// Only the variable's presence counts: VELTRANE_BENCH_SMOKE=0 picks the small sizes too.
bool Smoke() { return std::getenv("VELTRANE_BENCH_SMOKE") != nullptr; }

// Sorted by font count, then by runs, an order PrintFigures relies on to meet the smallest size
// first. A skipped run leaves no entry.
std::map<std::pair<int32_t, int32_t>, double> g_perRun; // (fonts, runs) -> us per run

UID WorkspaceOf(IDataBase* db) { return InterfacePtr<IDocument>(db, db->GetRootUID(), IDocument::kDefaultIID)->GetDocWorkSpace(); }

// A document with that many composite fonts, each with its file.
IDataBase* DocumentWithFonts(IDocFileHandler& handler, int32_t fonts)
{
    // Null when no document can be made, which the caller turns into a skipped benchmark. The
    // document gets no text of its own here.
    UIDRef document;
    if (handler.New(&document) != 0)
        return nullptr;
    IDataBase* db = document.GetDataBase();
    const UID workspace = WorkspaceOf(db);
    InterfacePtr<IFontFamilyList> families(db, workspace, IFontFamilyList::kDefaultIID);
    InterfacePtr<ICompositeFontList> list(db, workspace, ICompositeFontList::kDefaultIID);
    for (int32_t f = 0; f < fonts; ++f) {
        const std::string name = "Closing" + std::to_string(f);
        const UID uid = db->NewUID(kCompositeFontBoss);
        InterfacePtr<ICompositeFontData> font(db, uid, ICompositeFontData::kDefaultIID);
        font->SetName(ZelString(name));
        for (const char* family : {"Noto Sans CJK JP", "DejaVu Sans"}) {
            InterfacePtr<ICompositeFontComponent> c(font->AddNewComponent());
            c->SetFontUID(families->GetFontFamilyUID(ZelString(family), 1));
            // The family's first letter picks the style and the range's last argument: "Noto Sans
            // CJK JP" gets "Regular" and 1, "DejaVu Sans" gets "Book" and -1.
            c->SetStyleName(ZelString(family[0] == 'N' ? "Regular" : "Book"));
            c->AddIdentityRange(0x41, 0x5a, family[0] == 'N' ? 1 : -1);
        }
        list->AddStyle(uid);
        // The command is given the workspace and the font's name but no UID, so the font is named
        // and put in the list first.
        InterfacePtr<ICommand> write(CmdUtils::CreateCommand(kWriteCompositeFontFileCmdBoss));
        InterfacePtr<ICompositeFontData>(write, ICompositeFontData::kDefaultIID)->SetName(ZelString(name));
        write->SetItemList(UIDList(db, {workspace}));
        (void)CmdUtils::ProcessCommand(write);
    }
    return db;
}

void BM_CloseBesideADocument(benchmark::State& state)
{
    const int32_t runs = int32_t(state.range(0));
    const int32_t fonts = int32_t(state.range(1));
    win32::TempFolder folder;
    // Both variables are set before the host starts, so the session workspace and the font files
    // lie in this run's own folder.
    setenv("VELTRANE_WORKSPACE", (folder / "Session.vws").c_str(), 1);
    setenv("VELTRANE_APP_FOLDER", folder.Path().c_str(), 1);
    md::TestClock clock{1000, 100};
    md::SetClock(&clock);
    host::PlugInHost host;
    // The steps run in this order and stop at the first failure; an empty string from the first
    // and last means success.
    if (!host::RegisterHostParts(host).empty() || !host.LoadPlugIn(MOSAICOR_MODULE).ok || !host.StartUp().empty())
        return state.SkipWithError("no host");
    // EnsureFontFile and the replace command choose a font's display name over its PostScript name
    // under this feature set, so it is set before any document is made.
    host.SetFeatureSet(kJapaneseFeatureSet);
    InterfacePtr<IDocFileHandler> handler(CreateObjectTyped<IDocFileHandler>(kDocFileHandlerBoss));
    UIDRef other;
    handler->New(&other);
    IDataBase* db = other.GetDataBase();
    // Filled once and outside the timed part; only the close below is measured, by the steady
    // clock and not the test clock.
    mosaicor::bench::FillRuns(db, runs);
    const std::filesystem::path files = std::filesystem::path(folder.Path()) / "Fonts" / "CompositeFont";
    for (auto _ : state) {
        IDataBase* closing = DocumentWithFonts(*handler, fonts);
        if (!closing)
            return state.SkipWithError("no document");
        const auto a = Clock::now();
        handler->Close(UIDRef(closing, closing->GetRootUID()), IDocFileHandler::kSuppressUI, kFalse, kFalse);
        const auto b = Clock::now();
        // A close that left the file would not have done the work being timed. "Closing0" exists
        // with 1 font and with 20, so one name serves both.
        if (std::filesystem::exists(files / "Closing0"))
            return state.SkipWithError("the close kept a file nothing uses");
        // Divided by the other document's runs, not by the fonts: a close of 0.5 s beside 100,000
        // runs gives 5 us per run.
        g_perRun[{fonts, runs}] = 1e6 * std::chrono::duration<double>(b - a).count() / runs;
        state.SetIterationTime(std::chrono::duration<double>(b - a).count());
    }
    state.counters["runs"] = runs;
    handler->Close(other, IDocFileHandler::kSuppressUI, kFalse, kTrue);
    // Released by hand, since the pointer would otherwise hold the handler until after the
    // shut-down.
    handler = InterfacePtr<IDocFileHandler>();
    host.ShutDown();
    // The clock is a local of this function, so the global pointer to it is cleared before it
    // goes.
    md::SetClock(nullptr);
    unsetenv("VELTRANE_APP_FOLDER");
    unsetenv("VELTRANE_WORKSPACE");
}

void Arguments(benchmark::internal::Benchmark* b)
{
    const std::vector<int32_t> sizes = Smoke() ? std::vector<int32_t>{1000, 10000} : std::vector<int32_t>{10000, 100000, 1000000};
    // Runs come first here, as range(0), while g_perRun's key has the fonts first.
    for (int32_t fonts : {1, 20})
        for (int32_t runs : sizes)
            b->Args({runs, fonts});
}
// Apply calls Arguments during static initialisation, so the smoke variable has to be set before
// the program starts. Manual time keeps the building of the closing document out of the result.
BENCHMARK(BM_CloseBesideADocument)->Apply(Arguments)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

void PrintFigures()
{
    std::printf("\n%6s %10s %12s %8s   per run of the other document\n", "fonts", "runs", "us per run", "ratio");
    std::map<int32_t, double> first;
    for (const auto& [key, us] : g_perRun) {
        // emplace keeps an entry already there, so the base stays the first size recorded for that
        // font count: 0.004 us and then 0.005 us print the ratios 1.00 and 1.25.
        const double base = first.emplace(key.first, us).first->second;
        std::printf("%6d %10d %12.3f %8.2f\n", key.first, key.second, us, base > 0 ? us / base : 0);
    }
}

} // namespace

int main(int argc, char** argv) { return mosaicor::bench::RunThenPrint(argc, argv, PrintFigures); }
