// Recomposing a paragraph of about 100 lines after one character typed into
// it, with the break records kept by the composer strand, beside composing
// the paragraph fresh: the paragraph sits at the end of a story of 10^4 to
// 10^6 characters, the character is typed through the story (the strand
// tells the cache) and taken out again; each half is followed by a
// composition of the paragraph. "Recompose/<story>/ours" against
// "Recompose/<story>/fresh": the ratio is the cache's gain, and neither
// depends on the story's size.
#include "Required/Linwright/LinwrightIDs.h"
#include "Required/Linwright/breaks/ScriptedParagraph.h"
#include "Required/Linwright/composer/ComposerContext.h"
#include "Required/Linwright/strand/ComposerStrand.h"

#include "Platform/Host/Program/HostParts.h"
#include "Platform/Public/ICmdUtils.h"
#include "Platform/Public/ICommand.h"
#include "Platform/Public/IDocument.h"
#include "Platform/Public/ITextModel.h"
#include "Platform/Public/InterfacePtr.h"
#include "Platform/Public/Utils.h"
#include "Platform/Win32/TempFolder.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>

namespace linwright::test {
namespace {

std::string RegisterStrand(host::HostRegistrar& r)
{
    r.Implementation<ComposerStrand>(kComposerStrandImpl);
    return r.Class(kComposerStrandBoss, kInvalidClass,
                   {{IStrand::kDefaultIID.Get(), kComposerStrandImpl.Get()}, {0x130, 0x14f}});
}

// A host with the strand's class, a document and one story: filler
// paragraphs, then the paragraph composed (about 100 lines of 60).
struct Story {
    explicit Story(int32_t length)
    {
        setenv("VELTRANE_WORKSPACE", (folder.Path() + "/Session.vws").c_str(), 1);
        (void)host::RegisterHostParts(host);
        (void)host.RegisterHostPart(RegisterStrand);
        (void)host.StartUp();
        files = InterfacePtr<IDocFileHandler>(CreateObjectTyped<IDocFileHandler>(kDocFileHandlerBoss));
        (void)files->New(&doc);
        IDataBase* db = doc.GetDataBase();
        InterfacePtr<ICommand> make(CmdUtils::CreateCommand(kNewStoryCmdBoss));
        make->SetTargetDataBase(db);
        (void)CmdUtils::ProcessCommand(make);
        story = (*make->GetItemList())[0];
        model = InterfacePtr<ITextModel>(db, story, ITextModel::kDefaultIID);
        while (paragraph.text.size() < 6000)
            paragraph.text += u"words of a paragraph kept ";
        std::u16string filler;
        while (int32_t(filler.size() + paragraph.text.size()) < length)
            filler += u"another paragraph of the story\r";
        start = int32_t(filler.size());
        db->BeginTransaction("Text");
        model->AddStrand(kComposerStrandBoss);
        std::u16string all = filler;
        all.append(paragraph.text);
        (void)model->Insert(0, WideString(all));
        db->EndTransaction();
        paragraph.text.push_back(u'\r');
        id = ComposerStoryIdentity(db, story);
    }
    ~Story()
    {
        model = {};
        files->Close(doc, 0, kFalse, kTrue);
        files = {};
        host.ShutDown();
        unsetenv("VELTRANE_WORKSPACE");
    }
    // One character typed into the paragraph (or taken out) through the
    // story: the strand tells the cache.
    void Type(bool in)
    {
        IDataBase* db = doc.GetDataBase();
        db->BeginTransaction("Typing");
        if (in) {
            (void)model->Insert(start + 100, WideString(u"x"));
            paragraph.text.insert(paragraph.text.begin() + 100, u'x');
        } else {
            (void)model->Delete(start + 100, 1);
            paragraph.text.erase(paragraph.text.begin() + 100);
        }
        db->EndTransaction();
    }

    win32::TempFolder folder;
    host::PlugInHost host;
    InterfacePtr<IDocFileHandler> files;
    UIDRef doc;
    UID story = kInvalidUID;
    InterfacePtr<ITextModel> model;
    ScriptedParagraph paragraph;
    int32_t start = 0;
    StoryIdentity id;
};

void BM_RecomposeOurs(benchmark::State& state, int32_t length)
{
    ComposerContext* context = AcquireComposerContext();
    {
        Story s(length);
        BreakRecordStore& store = context->Store();
        store.Prepare(s.id, &s.paragraph, s.start, true, 0, 0);
        EnsureAll(store);
        store.FinishParagraph();
        int64_t measured = 0;
        bool in = true;
        for (auto _ : state) {
            s.Type(in);
            in = !in;
            store.Prepare(s.id, &s.paragraph, s.start, true, 0, 0);
            benchmark::DoNotOptimize(EnsureAll(store));
            store.FinishParagraph();
            measured += store.Measured();
        }
        state.counters["measured/edit"] = benchmark::Counter(double(measured) / double(state.iterations()));
    }
    ReleaseComposerContext();
}

void BM_RecomposeFresh(benchmark::State& state, int32_t length)
{
    // The strand tells the context all the same: the same work per edit.
    (void)AcquireComposerContext();
    {
        Story s(length);
        bool in = true;
        int64_t measured = 0;
        for (auto _ : state) {
            s.Type(in);
            in = !in;
            BreakRecordStore fresh;
            fresh.Prepare(s.id, &s.paragraph, s.start, true, 0, 0);
            benchmark::DoNotOptimize(EnsureAll(fresh));
            measured += fresh.Measured();
        }
        state.counters["measured/edit"] = benchmark::Counter(double(measured) / double(state.iterations()));
    }
    ReleaseComposerContext();
}

const bool kRegistered = [] {
    for (int32_t length : {10000, 100000, 1000000}) {
        const std::string size = std::to_string(length);
        benchmark::RegisterBenchmark(("Recompose/" + size + "/ours").c_str(), BM_RecomposeOurs, length);
        benchmark::RegisterBenchmark(("Recompose/" + size + "/fresh").c_str(), BM_RecomposeFresh, length);
    }
    return true;
}();

} // namespace
} // namespace linwright::test
