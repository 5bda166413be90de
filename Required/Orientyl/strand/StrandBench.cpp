// How the CJK story strand's cost grows with the story: stories of 10^4,
// 10^5 and 10^6 characters with a ruby group of three characters every 20
// (so the strand holds a run per ten characters), then, at random places,
// one character typed, one deleted, and ruby applied to three characters,
// each undone at once (so the runs stay as many: typing inside a group
// turns it plain, and its undo makes it a group again); and typing in the
// same story without the strand, for the text model's own share. Each timed
// per edit and undo. An edit that costs what it touches gives about the
// same time at every size. Last, one character typed by the insert command
// and the step undone, with and without the strand: the step stores the
// strand's section and its undo reads it back whole.
//
// VELTRANE_BENCH_SMOKE=1 (the CTest run) uses 10^3 and 10^4 characters.
#include "Platform/Host/Program/HostParts.h"
#include "Platform/Public/AttributeBossList.h"
#include "Platform/Public/ICJKAttributes.h"
#include "Platform/Public/ICJKStrand.h"
#include "Platform/Public/ICmdUtils.h"
#include "Platform/Public/IDocument.h"
#include "Platform/Public/ITextAttrValues.h"
#include "Platform/Public/ITextModel.h"
#include "Platform/Public/InterfacePtr.h"
#include "Platform/Public/Utils.h"
#include "Platform/Win32/TempFolder.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <random>
#include <string>

namespace {

bool Smoke() { return std::getenv("VELTRANE_BENCH_SMOKE") != nullptr; }

struct Story {
    Story()
    {
        setenv("VELTRANE_WORKSPACE", (folder.Path() + "/Session.vws").c_str(), 1);
        host::RegisterHostParts(host);
        host.LoadPlugIn(ORIENTYL_MODULE);
        host.StartUp();
        InterfacePtr<IDocFileHandler> handler(CreateObjectTyped<IDocFileHandler>(kDocFileHandlerBoss));
        handler->New(&doc);
        db = doc.GetDataBase();
        InterfacePtr<ICommand> story(CmdUtils::CreateCommand(kNewStoryCmdBoss));
        story->SetTargetDataBase(db);
        CmdUtils::ProcessCommand(story);
        model = InterfacePtr<ITextModel>(db, (*story->GetItemList())[0], ITextModel::kDefaultIID);
        InterfacePtr<ITextAttrWideString> text(
            static_cast<ITextAttrWideString*>(CreateObject(kRubyStringAttrBoss, ITextAttrWideString::kDefaultIID)));
        text->Set(WideString(u"\u3042"));
        ruby.ApplyAttribute(text.get());
    }
    ~Story()
    {
        model = InterfacePtr<ITextModel>();
        runs = InterfacePtr<IAsianRunData>();
        host.ShutDown();
        unsetenv("VELTRANE_WORKSPACE");
    }
    void Fill(int32_t length)
    {
        std::u16string chars(size_t(length - 1), u'\u6f22');
        model->Insert(0, WideString(chars));
        model->AddStrand(kAsianStrandBoss);
        runs = InterfacePtr<IAsianRunData>(
            static_cast<IAsianRunData*>(model->QueryStrand(kAsianStrandBoss, IAsianRunData::kDefaultIID)));
        for (int32_t at = 5; at + 3 < length; at += 20) {
            int32_t start = at, count = 3;
            runs->ApplyRuby(&start, &count, &ruby, kFalse, kFalse);
        }
    }

    win32::TempFolder folder;
    host::PlugInHost host;
    UIDRef doc;
    IDataBase* db = nullptr;
    InterfacePtr<ITextModel> model;
    InterfacePtr<IAsianRunData> runs;
    AttributeBossList ruby;
};

enum Edit { kType, kDelete, kApply, kTypeWithoutStrand, kTypeInStep, kTypeInStepWithoutStrand };

void BM_StrandEdit(benchmark::State& state)
{
    const auto length = int32_t(state.range(0));
    const auto edit = Edit(state.range(1));
    Story story;
    if (edit == kTypeWithoutStrand || edit == kTypeInStepWithoutStrand)
        story.model->Insert(0, WideString(std::u16string(size_t(length - 1), u'\u6f22')));
    else
        story.Fill(length);
    std::mt19937 random(42);
    const WideString one(u"\u304b");
    for (auto _ : state) {
        const int32_t at = int32_t(random() % uint32_t(length - 4));
        std::unique_ptr<UndoInfo> undo;
        switch (edit) {
        case kType:
        case kTypeWithoutStrand: undo = story.model->Insert(at, one); break;
        case kTypeInStep:
        case kTypeInStepWithoutStrand: {
            InterfacePtr<ICommand> cmd(story.model->CreateInsertCmd(at, one));
            CmdUtils::ProcessCommand(cmd);
            Utils<ICmdUtils>()->Undo();
            break;
        }
        case kDelete: undo = story.model->Delete(at, 1); break;
        case kApply: {
            int32_t start = at, count = 3;
            undo = story.runs->ApplyRuby(&start, &count, &story.ruby, kFalse, kTrue);
            break;
        }
        }
        if (undo)
            undo->Undo();
    }
    state.counters["runs"] = story.runs ? story.runs->CountRuns() : 0;
}

void Sizes(benchmark::internal::Benchmark* b)
{
    for (int edit : {kType, kDelete, kApply, kTypeWithoutStrand, kTypeInStep, kTypeInStepWithoutStrand})
        for (int64_t n : Smoke() ? std::vector<int64_t>{1000, 10000} : std::vector<int64_t>{10000, 100000, 1000000})
            b->Args({n, edit});
}

BENCHMARK(BM_StrandEdit)->Apply(Sizes)->ArgNames({"chars", "edit"});

} // namespace
