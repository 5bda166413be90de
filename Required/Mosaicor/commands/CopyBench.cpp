// What copying a session composite font of seven components into a
// document costs beside the document's own text of 10^4, 10^5 and 10^6
// runs (words set in two families in turn), through the add-to-document
// command 0xcb0d and the copy command 0xcb0e, each copy undone again. A copy
// costs what it makes (the font, its components, their families found by
// name), so the time per copy stays the same at every size.
//
// VELTRANE_BENCH_SMOKE=1 (the CTest run) uses 1,000 and 10,000 runs.
#include "Platform/Host/Program/HostParts.h"
#include "Required/Mosaicor/commands/BenchText.h"
#include "Platform/Public/DataInterfaces.h"
#include "Platform/Public/ICmdUtils.h"
#include "Platform/Public/ICommand.h"
#include "Platform/Public/ICompositeFonts.h"
#include "Platform/Public/IDocument.h"
#include "Platform/Public/IFonts.h"
#include "Platform/Public/InterfacePtr.h"
#include "Platform/Public/Utils.h"
#include "Platform/Win32/TempFolder.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

bool Smoke() { return std::getenv("VELTRANE_BENCH_SMOKE") != nullptr; }

std::map<std::pair<int64_t, int64_t>, double> g_perCopy; // (command, runs) -> us per copy

// A session font of seven components, each on a family of its own.
UID SessionFont(IDataBase* session)
{
    const UID workspace = session->GetRootUID();
    InterfacePtr<IFontFamilyList> families(session, workspace, IFontFamilyList::kDefaultIID);
    const UID uid = session->NewUID(kCompositeFontBoss);
    InterfacePtr<ICompositeFontData> font(session, uid, ICompositeFontData::kDefaultIID);
    font->SetName(ZelString("Copied"));
    for (int32_t k = 0; k < 7; ++k) {
        InterfacePtr<ICompositeFontComponent> c(font->AddNewComponent());
        c->SetName(ZelString("Class" + std::to_string(k)));
        c->SetFontUID(families->GetFontFamilyUID(ZelString("Family " + std::to_string(k)), 1));
        c->AddIdentityRange(uint16_t(0x100 * (k + 1)), uint16_t(0x100 * (k + 1) + 0x7f), k < 4 ? 1 : -1);
    }
    InterfacePtr<ICompositeFontList>(session, workspace, ICompositeFontList::kDefaultIID)->AddStyle(uid);
    return uid;
}

void BM_CopyIntoADocument(benchmark::State& state)
{
    const int32_t runs = int32_t(state.range(0));
    const ClassID command(uint32_t(state.range(1)));
    win32::TempFolder folder;
    setenv("VELTRANE_WORKSPACE", (folder / "Session.vws").c_str(), 1);
    setenv("VELTRANE_APP_FOLDER", folder.Path().c_str(), 1);
    host::PlugInHost host;
    if (!host::RegisterHostParts(host).empty() || !host.LoadPlugIn(MOSAICOR_MODULE).ok || !host.StartUp().empty())
        return state.SkipWithError("no host");
    IDataBase* session = InterfacePtr<ISession>(host.HostObject(), ISession::kDefaultIID)->GetWorkspaceDataBase();
    InterfacePtr<IDocFileHandler> handler(CreateObjectTyped<IDocFileHandler>(kDocFileHandlerBoss));
    UIDRef document;
    handler->New(&document);
    IDataBase* db = document.GetDataBase();
    const UID workspace = InterfacePtr<IDocument>(db, db->GetRootUID(), IDocument::kDefaultIID)->GetDocWorkSpace();
    // Made after the document, which would otherwise have its copy already.
    const UID source = SessionFont(session);
    mosaicor::bench::FillRuns(db, runs);
    // The list is asked for again after each step: undo and redo put its
    // object back.
    auto named = [&] {
        InterfacePtr<ICompositeFontList> list(db, workspace, ICompositeFontList::kDefaultIID);
        return list && list->FindEntryByName(ZelString("Copied")) != kInvalidUID;
    };
    Utils<ICmdUtils> cmds;
    constexpr int32_t kCopies = 50;
    for (auto _ : state) {
        double seconds = 0;
        // The first copy, untimed, also takes the text just made into the
        // database's first step and looks the new families up once.
        for (int32_t i = -1; i < kCopies; ++i) {
            InterfacePtr<ICommand> cmd(cmds->CreateCommand(command));
            InterfacePtr<IUIDData>(cmd, IUIDData::kDefaultIID)->Set(UIDRef(session, source));
            cmd->SetItemList(command == kCopyCompositeFontCmdBoss ? UIDList(db, {workspace}) : UIDList(db, {db->GetRootUID()}));
            const auto a = Clock::now();
            const int32_t error = cmds->ProcessCommand(cmd);
            if (i >= 0)
                seconds += std::chrono::duration<double>(Clock::now() - a).count();
            if (error != 0 || !named())
                return state.SkipWithError("no copy");
            if (cmds->Undo() != 0 || named())
                return state.SkipWithError("the copy stays after its undo");
        }
        g_perCopy[{int64_t(command.Get()), runs}] = 1e6 * seconds / kCopies;
        state.SetIterationTime(seconds);
    }
    state.counters["runs"] = runs;
    handler->Close(document, IDocFileHandler::kSuppressUI, kFalse, kTrue);
    handler = InterfacePtr<IDocFileHandler>();
    host.ShutDown();
    unsetenv("VELTRANE_APP_FOLDER");
    unsetenv("VELTRANE_WORKSPACE");
}

void Arguments(benchmark::internal::Benchmark* b)
{
    const std::vector<int64_t> sizes = Smoke() ? std::vector<int64_t>{1000, 10000} : std::vector<int64_t>{10000, 100000, 1000000};
    for (const ClassID command : {kAddCompositeFontToDocumentCmdBoss, kCopyCompositeFontCmdBoss})
        for (int64_t runs : sizes)
            b->Args({runs, int64_t(command.Get())});
}
BENCHMARK(BM_CopyIntoADocument)->Apply(Arguments)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

void PrintFigures()
{
    std::printf("\n%8s %10s %12s %8s   per copy of a font of seven components\n", "command", "runs", "us per copy", "ratio");
    std::map<int64_t, double> first;
    for (const auto& [key, us] : g_perCopy) {
        const double base = first.emplace(key.first, us).first->second;
        std::printf("  0x%04llx %10lld %12.1f %8.2f\n", (unsigned long long)key.first, (long long)key.second, us,
                    base > 0 ? us / base : 0);
    }
}

} // namespace

int main(int argc, char** argv) { return mosaicor::bench::RunThenPrint(argc, argv, PrintFigures); }
