// How the host core's cost grows with a document: 10,000, 100,000 and
// 1,000,000 page items (graphic frames, 1,000 to a spread) created, saved,
// reopened, one item changed and the change undone. Each size runs in a
// child process of its own, so its resident memory is its own and no size
// reuses another's freed heap. Reported per item (time of each phase,
// resident memory of the open document) and for the one change (its time,
// its undo step's bytes), then printed as ratios between the sizes: flat
// costs per item give ratios near 1, and the change and its undo step near 1
// whatever the size.
//
// Then, on the reopened document, steps as plug-ins make them: commands of
// the bench's own (Command subclasses) processed through CmdUtils, each
// moving 1,000 frames spread over the document, then each making 1,000
// frames in a spread, every step undone and redone through CmdUtils.
// Reported per changed object (the step, its undo, its redo), with the
// bytes the history of those steps holds (the sum of their change sets'
// images): flat per changed object from 10^4 to 10^6 items means a step
// costs what it changed, not the document.
//
// VELTRANE_BENCH_SMOKE=1 (the CTest run) uses 1,000 and 10,000 items.
#include "Platform/Host/Commands/CommandProcessor.h"
#include "Platform/Host/Database/DataBase.h"
#include "Platform/Host/Documents/DocumentsPart.h"
#include "Platform/Host/Program/HostParts.h"
#include "Platform/Public/DataInterfaces.h"
#include "Platform/Public/ICmdUtils.h"
#include "Platform/Public/ICommand.h"
#include "Platform/Public/IHierarchy.h"
#include "Platform/Public/InterfacePtr.h"
#include "Platform/Host/Model/testing/BenchSupport.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

using benchsupport::Clock;
using benchsupport::InChild;
using benchsupport::ResidentBytes;
using benchsupport::Seconds;
using benchsupport::Smoke;

struct Result {
    double createNs = 0, saveNs = 0, reopenNs = 0; // per item
    double rssBytes = 0;                            // per item, the reopened document
    double changeUs = 0;                            // one change and its undo, whole
    double undoBytes = 0;                           // the change's undo step
    // Steps through commands, per changed object.
    double moveNs = 0, moveUndoNs = 0, moveRedoNs = 0;
    double makeNs = 0, makeUndoNs = 0, makeRedoNs = 0;
    double historyBytes = 0; // the history of every command step, whole
    bool ok = false;
};

constexpr int kSteps = 5;
constexpr int64_t kChangedPerStep = 1000;

// The bench's own commands (IDs of the test range, this program only).
constexpr ClassID kMoveFramesCmdBoss{0xfe66};
constexpr ClassID kMakeFramesCmdBoss{0xfe67};
constexpr ImplementationID kMoveFramesCmdImpl{0xfe66};
constexpr ImplementationID kMakeFramesCmdImpl{0xfe67};
constexpr ImplementationID kIntDataImpl{0x1007};

// Moves each frame of its item list by its IIntData.
class CMoveFramesCmd : public Command {
public:
    explicit CMoveFramesCmd(IZelUnknown* boss) : Command(boss) {}

protected:
    void Do() override
    {
        const double by = InterfacePtr<IIntData>(this, IIntData::kDefaultIID)->Get();
        const UIDList& items = *GetItemList();
        for (int32_t i = 0; i < items.Length(); ++i) {
            InterfacePtr<IGeometry> geometry(items.GetRef(i), IGeometry::kDefaultIID);
            ZelRect r = geometry->GetBounds();
            r.left = r.left + by;
            r.right = r.right + by;
            geometry->SetBounds(r);
        }
    }
    ZelString* CreateName() override { return new ZelString("Move Frames"); }
};

// Makes IIntData frames in the spread its item list names.
class CMakeFramesCmd : public Command {
public:
    explicit CMakeFramesCmd(IZelUnknown* boss) : Command(boss) {}

protected:
    void Do() override
    {
        const int32_t count = InterfacePtr<IIntData>(this, IIntData::kDefaultIID)->Get();
        const UIDList& items = *GetItemList();
        for (int32_t i = 0; i < count; ++i) {
            const double x = double(i % 100) * 10;
            host::NewFrame(items.GetDataBase(), items[0], {x, 30, x + 8, 38});
        }
    }
    ZelString* CreateName() override { return new ZelString("Make Frames"); }
};

std::string RegisterBenchCommands(host::HostRegistrar& r)
{
    r.Implementation<CMoveFramesCmd>(kMoveFramesCmdImpl);
    r.Implementation<CMakeFramesCmd>(kMakeFramesCmdImpl);
    std::string e = r.Class(kMoveFramesCmdBoss, kInvalidClass,
                            {{ICommand::kDefaultIID.Get(), kMoveFramesCmdImpl.Get()},
                             {IIntData::kDefaultIID.Get(), kIntDataImpl.Get()}});
    e += r.Class(kMakeFramesCmdBoss, kInvalidClass,
                 {{ICommand::kDefaultIID.Get(), kMakeFramesCmdImpl.Get()},
                  {IIntData::kDefaultIID.Get(), kIntDataImpl.Get()}});
    return e;
}

int32_t Run(ClassID cls, int32_t value, UIDList items)
{
    InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(cls));
    if (!cmd)
        return IErrorUtils::kFailure;
    InterfacePtr<IIntData>(cmd, IIntData::kDefaultIID)->Set(value);
    cmd->SetItemList(items);
    return CmdUtils::ProcessCommand(cmd);
}

// The first half, in a child: create and save.
Result MeasureCreateAndSave(int64_t items, const std::string& file)
{
    Result r;
    host::PlugInHost h;
    if (!host::RegisterHostParts(h).empty() || !h.StartUp().empty())
        return r;
    constexpr int64_t kPerSpread = 1000;
    {
        auto db = std::make_unique<host::DataBase>(h.Model(), kDocBoss);
        const auto t0 = Clock::now();
        UID spread = kInvalidUID;
        for (int64_t i = 0; i < items; ++i) {
            if (i % kPerSpread == 0) {
                db->WriteBackAll(); // a bulk load: written back as it goes, no undo
                spread = host::NewSpread(db.get(), {0, 0, 1224, 792}, 2);
            }
            const double x = double(i % 100) * 10;
            host::NewFrame(db.get(), spread, {x, 10, x + 8, 18});
        }
        db->WriteBackAll();
        const auto t1 = Clock::now();
        if (!db->SaveAs(SysFile(file)))
            return r;
        const auto t2 = Clock::now();
        r.createNs = Seconds(t0, t1) * 1e9 / double(items);
        r.saveNs = Seconds(t1, t2) * 1e9 / double(items);
    }
    r.ok = true;
    return r;
}

// The second half, in a fresh child (so the heap of the first does not hide
// the document's memory): reopen, change one item, undo.
Result MeasureReopenAndChange(int64_t items, const std::string& file)
{
    Result r;
    host::PlugInHost h;
    if (!host::RegisterHostParts(h).empty() || !h.RegisterHostPart(RegisterBenchCommands).empty() ||
        !h.StartUp().empty())
        return r;
    host::CommandProcessor* processor = host::TheCommandProcessor();
    const size_t before = ResidentBytes();
    const auto t3 = Clock::now();
    std::string error;
    std::unique_ptr<host::DataBase> db = host::DataBase::Open(h.Model(), SysFile(file), nullptr, &error);
    const auto t4 = Clock::now();
    if (!db)
        return r;
    r.reopenNs = Seconds(t3, t4) * 1e9 / double(items);
    r.rssBytes = double(ResidentBytes() - before) / double(items);

    // One item changed in a step, then undone.
    processor->Track(db.get());
    const std::vector<UID> frames = db->UIDsOfClass(kGraphicFrameBoss);
    const UID one = frames[frames.size() / 2];
    const auto t5 = Clock::now();
    db->BeginTransaction("Move");
    InterfacePtr<IGeometry>(db.get(), one, IGeometry::kDefaultIID)->SetBounds({1, 2, 3, 4});
    db->EndTransaction();
    r.undoBytes = double(processor->LastStepBytes());
    Utils<ICmdUtils> cmds;
    const bool undone = cmds && cmds->Undo() == 0;
    const auto t6 = Clock::now();
    r.changeUs = Seconds(t5, t6) * 1e6;
    r.ok = undone && InterfacePtr<IGeometry>(db.get(), one, IGeometry::kDefaultIID)->GetBounds().left != 1.0;

    // Steps through commands: kSteps moving frames spread over the whole
    // document, then kSteps making frames, each set undone and redone.
    Utils<ICmdUtils> utils;
    const int64_t changed = std::min<int64_t>(kChangedPerStep, int64_t(frames.size()));
    const int64_t stride = int64_t(frames.size()) / changed;
    const double objects = double(changed * kSteps);
    auto timed = [&](auto&& body) {
        const auto a = Clock::now();
        const bool fine = body();
        r.ok = r.ok && fine;
        return Seconds(a, Clock::now()) * 1e9 / objects;
    };
    auto repeat = [&](auto&& one) {
        return [&, one] {
            bool fine = true;
            for (int step = 0; step < kSteps; ++step)
                fine = one(step) && fine;
            return fine;
        };
    };
    size_t history = 0;
    r.moveNs = timed(repeat([&](int step) {
        std::vector<UID> uids;
        uids.reserve(size_t(changed));
        for (int64_t i = 0; i < changed; ++i)
            uids.push_back(frames[size_t(i * stride + step % stride)]);
        const bool fine = Run(kMoveFramesCmdBoss, 5, UIDList(db.get(), std::move(uids))) == 0;
        history += processor->LastStepBytes();
        return fine;
    }));
    r.moveUndoNs = timed(repeat([&](int) { return utils->Undo() == 0; }));
    r.moveRedoNs = timed(repeat([&](int) { return utils->Redo() == 0; }));
    const UID spread = InterfacePtr<IHierarchy>(db.get(), frames[frames.size() / 2], IHierarchy::kDefaultIID)->GetParentUID();
    r.makeNs = timed(repeat([&](int) {
        const bool fine = Run(kMakeFramesCmdBoss, int32_t(changed), UIDList(db.get(), {spread})) == 0;
        history += processor->LastStepBytes();
        return fine;
    }));
    r.makeUndoNs = timed(repeat([&](int) { return utils->Undo() == 0; }));
    r.makeRedoNs = timed(repeat([&](int) { return utils->Redo() == 0; }));
    r.historyBytes = double(history);
    r.ok = r.ok && int64_t(db->UIDsOfClass(kGraphicFrameBoss).size()) == int64_t(frames.size()) + changed * kSteps;
    processor->Untrack(db.get());
    return r;
}

Result MeasureInChild(int64_t items)
{
    const std::string file = (std::filesystem::temp_directory_path() /
                              ("veltrane-core-bench-" + std::to_string(getpid()) + "-" + std::to_string(items) + ".doc"))
                                 .string();
    const Result first = InChild<Result>([&] { return MeasureCreateAndSave(items, file); });
    Result r = first.ok ? InChild<Result>([&] { return MeasureReopenAndChange(items, file); }) : Result{};
    r.createNs = first.createNs;
    r.saveNs = first.saveNs;
    std::filesystem::remove(file);
    return r;
}

std::map<int64_t, Result>& Results()
{
    static std::map<int64_t, Result> results;
    return results;
}

void BM_DocumentOfPageItems(benchmark::State& state)
{
    const int64_t items = state.range(0);
    Result r;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        r = MeasureInChild(items);
        state.SetIterationTime(Seconds(t0, Clock::now()));
    }
    if (!r.ok) {
        state.SkipWithError("the measurement failed");
        return;
    }
    Results()[items] = r;
    state.counters["create_ns_per_item"] = r.createNs;
    state.counters["save_ns_per_item"] = r.saveNs;
    state.counters["reopen_ns_per_item"] = r.reopenNs;
    state.counters["rss_bytes_per_item"] = r.rssBytes;
    state.counters["change_and_undo_us"] = r.changeUs;
    state.counters["undo_step_bytes"] = r.undoBytes;
    state.counters["cmd_move_ns_per_object"] = r.moveNs;
    state.counters["cmd_make_ns_per_object"] = r.makeNs;
    state.counters["history_bytes"] = r.historyBytes;
}

void PrintRatios()
{
    const auto& results = Results();
    if (results.size() < 2)
        return;
    std::printf("\nCost growth (ratio of the larger size's value to the smaller's; 1.0 is flat)\n");
    std::printf("%-22s", "");
    std::vector<std::pair<int64_t, Result>> sizes(results.begin(), results.end());
    const std::pair<const char*, double Result::*> rows[] = {
        {"create per item", &Result::createNs},     {"save per item", &Result::saveNs},
        {"reopen per item", &Result::reopenNs},     {"memory per item", &Result::rssBytes},
        {"one change + undo", &Result::changeUs},   {"undo step bytes", &Result::undoBytes},
        {"move step per object", &Result::moveNs},  {"  its undo", &Result::moveUndoNs},
        {"  its redo", &Result::moveRedoNs},        {"make step per object", &Result::makeNs},
        {"  its undo", &Result::makeUndoNs},        {"  its redo", &Result::makeRedoNs},
        {"history bytes", &Result::historyBytes},
    };
    benchsupport::PrintRatioRows(sizes, rows);
    std::printf("\nAbsolute values\n");
    for (const auto& [n, r] : sizes)
        std::printf("%9lld items: create %.0f ns, save %.0f ns, reopen %.0f ns, %.0f bytes per item; "
                    "change + undo %.1f us, undo step %.0f bytes\n",
                    (long long)n, r.createNs, r.saveNs, r.reopenNs, r.rssBytes, r.changeUs, r.undoBytes);
    std::printf("\nSteps through commands (%d of each, %lld objects changed a step), per changed object\n", kSteps,
                (long long)kChangedPerStep);
    for (const auto& [n, r] : sizes)
        std::printf("%9lld items: move %.0f ns, undo %.0f ns, redo %.0f ns; make %.0f ns, undo %.0f ns, "
                    "redo %.0f ns; history of the %d steps %.0f bytes\n",
                    (long long)n, r.moveNs, r.moveUndoNs, r.moveRedoNs, r.makeNs, r.makeUndoNs, r.makeRedoNs,
                    2 * kSteps, r.historyBytes);
}

} // namespace

int main(int argc, char** argv)
{
    return benchsupport::RunAtSizes(argc, argv, "BM_DocumentOfPageItems", &BM_DocumentOfPageItems, 1, &PrintRatios);
}
