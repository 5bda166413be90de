// A document exported as one HTML file: the time a character (one text
// frame holding n characters in paragraphs of 64, every other paragraph
// with a run of its own size; 10^4 to 10^6), the time an item (n text
// frames, 100 on each page, 10^4 to 10^5) and the time a drawn item (n
// frames written as image files, 100 on each page, 10^4 to 10^5) stay
// flat: the export costs what it writes.
#include "Plug-ins/Filters/Webberly/IHTMLExportOptions.h"

#include "Platform/Host/Documents/DocumentsPart.h"
#include "Platform/Host/Program/HostParts.h"
#include "Platform/Host/Text/StoryPart.h"
#include "Platform/Host/Text/TextFrames.h"
#include "Platform/Public/AttributeBossList.h"
#include "Platform/Public/IAttributeStrand.h"
#include "Platform/Public/ICmdUtils.h"
#include "Platform/Public/ICommand.h"
#include "Platform/Public/IDocument.h"
#include "Platform/Public/IExportProvider.h"
#include "Platform/Public/IHierarchy.h"
#include "Platform/Public/IPageItemCommands.h"
#include "Platform/Public/IPageItems.h"
#include "Platform/Public/IPathGeometry.h"
#include "Platform/Public/ITextAttrValues.h"
#include "Platform/Public/ITextModel.h"
#include "Platform/Public/InterfacePtr.h"
#include "Platform/Public/Utils.h"
#include "Platform/Public/WideString.h"
#include "Platform/Win32/TempFolder.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>

namespace {

// Starts a plug-in host in a temporary folder, opens a new document and times its export to one
// HTML file. Each benchmark makes its own host, fills the document outside the timed loop and then
// calls Export, which repeats the export and records the size of the result. The document handle
// and database opened at construction are shared by the helpers, so ok has to be tested before any
// of them is used. Destruction closes the document before it shuts the host down.
struct BenchHost {
    win32::TempFolder folder;
    host::PlugInHost h;
    InterfacePtr<IDocFileHandler> files;
    UIDRef doc;
    IDataBase* db = nullptr;
    bool ok = false;

    BenchHost()
    {
        // Set before the parts are registered and the host starts, so code that reads the variable
        // during either finds the temporary path. setenv copies the string, so the temporary may
        // go.
        setenv("VELTRANE_WORKSPACE", (folder.Path() + "/Session.vws").c_str(), 1);
        // The steps run left to right and stop at the first failure, leaving ok false and db null.
        // An empty result from registration or start-up means success.
        if (!host::RegisterHostParts(h).empty() || !h.LoadPlugIn(OUTWARDEN_MODULE).ok ||
            !h.LoadPlugIn(WEBBERLY_MODULE).ok || !h.StartUp().empty())
            return;
        files = InterfacePtr<IDocFileHandler>(CreateObjectTyped<IDocFileHandler>(kDocFileHandlerBoss));
        ok = files && files->New(&doc) == 0;
        db = doc.GetDataBase();
    }
    ~BenchHost()
    {
        // db is still null when start-up failed, and then files is empty too, so there is nothing
        // to close.
        if (db)
            files->Close(doc, IDocFileHandler::kSuppressUI, kFalse, kTrue);
        // Released by hand because members are destroyed only after this body ends, which would be
        // after ShutDown.
        files = {};
        h.ShutDown();
        unsetenv("VELTRANE_WORKSPACE");
    }
    // Takes the first child of the root that answers to ISpread, passing over children of other
    // kinds, and makes a spread of 612 by 792 only when none does.
    UID FirstSpread()
    {
        InterfacePtr<IHierarchy> root(db, db->GetRootUID(), IHierarchy::kDefaultIID);
        for (int32_t i = 0; i < root->GetChildCount(); ++i)
            if (InterfacePtr<ISpread>(db, root->GetChildUID(i), ISpread::kDefaultIID))
                return root->GetChildUID(i);
        return host::NewSpread(db, ZelRect{0, 0, 612, 792}, 1);
    }
    // Each call makes a new story, then a frame over it, hangs the frame under the spread and puts
    // the text in at position 0. Only the frame's UID is returned; the story is reached through
    // the frame.
    UID Frame(UID spread, const ZelRect& bounds, const std::u16string& text)
    {
        const UID story = host::NewStory(db);
        const UID frame = host::NewTextFrame(db, story, bounds, 1, 0);
        InterfacePtr<IHierarchy>(db, spread, IHierarchy::kDefaultIID)->AddChild(frame);
        InterfacePtr<ITextModel>(db, story, ITextModel::kDefaultIID)->Insert(0, WideString(text));
        return frame;
    }
    // The interfaces are looked up before the loop, so only DoExportToFile is timed. Each pass
    // writes to the same path.
    void Export(benchmark::State& state)
    {
        InterfacePtr<IDocument> document(doc, IDocument::kDefaultIID);
        InterfacePtr<IExportProvider> provider(CreateObjectTyped<IExportProvider>(kHTMLExportProviderBoss));
        const std::string file = folder.Path() + "/out.html";
        for (auto _ : state)
            provider->DoExportToFile(SysFile(file), document.get(), nullptr, ZelString("HTML"), 0);
        // file_size throws when the file is absent, so an export that wrote nothing cannot pass
        // for a fast one.
        state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(file));
    }
};

void BM_ExportCharacters(benchmark::State& state)
{
    // Only the presence of the variable counts, not its value. With it set, every range runs with
    // 10000.
    const int64_t n = std::getenv("VELTRANE_BENCH_SMOKE") ? 10000 : state.range(0);
    BenchHost b;
    if (!b.ok) {
        state.SkipWithError("host");
        return;
    }
    std::u16string text;
    while (static_cast<int64_t>(text.size()) < n)
        text += u"Paragraph text of sixty-four characters in all, & <escaped>.\r";
    // Whole paragraphs overshoot n, so the last is cut to make the character count exactly the one
    // per_char is worked out from.
    text.resize(static_cast<size_t>(n));
    b.db->BeginTransaction("Text");
    const UID frame = b.Frame(b.FirstSpread(), ZelRect{36, 36, 576, 756}, text);
    InterfacePtr<ITextFrame> f(b.db, frame, ITextFrame::kDefaultIID);
    InterfacePtr<ITextModel> model(b.db, f->GetStoryUID(), ITextModel::kDefaultIID);
    InterfacePtr<IAttributeStrand> chars(
        static_cast<IAttributeStrand*>(model->QueryStrand(kCharacterStrandBoss, IAttributeStrand::kDefaultIID)));
    AttributeBossList size;
    InterfacePtr<IZelUnknown> value(
        static_cast<IZelUnknown*>(CreateObject(kTextAttrPointSizeBoss, ITextAttrRealNumber::kDefaultIID)));
    InterfacePtr<ITextAttrRealNumber>(value, ITextAttrRealNumber::kDefaultIID)->Set(18);
    size.ApplyAttribute(value);
    // The bound keeps each run of 9 characters inside the text. For n = 10000 it gives 78 runs,
    // the last starting at 9856.
    for (int64_t at = 0; at + 128 <= n; at += 128)
        chars->ApplyOverrides(static_cast<int32_t>(at), 9, size);
    b.db->EndTransaction();
    b.Export(state);
    // The rate counts n once for each iteration and kInvert turns it into seconds for one
    // character: 10000 characters in 20 ms give 500000 a second, shown as 2 microseconds.
    state.counters["per_char"] = benchmark::Counter(static_cast<double>(n), benchmark::Counter::kIsIterationInvariantRate |
                                                                             benchmark::Counter::kInvert);
}
BENCHMARK(BM_ExportCharacters)->RangeMultiplier(10)->Range(10000, 1000000)->Unit(benchmark::kMillisecond);

void BM_ExportItems(benchmark::State& state)
{
    const int64_t n = std::getenv("VELTRANE_BENCH_SMOKE") ? 10000 : state.range(0);
    BenchHost b;
    if (!b.ok) {
        state.SkipWithError("host");
        return;
    }
    b.db->BeginTransaction("Items");
    UID spread = b.FirstSpread();
    for (int64_t i = 0; i < n; ++i) {
        // The first spread already exists, so i = 0 is left out; 10000 items need 99 more spreads.
        if (i > 0 && i % 100 == 0)
            spread = host::NewSpread(b.db, ZelRect{0, 0, 612, 792}, 1);
        InterfacePtr<ISpread> s(b.db, spread, ISpread::kDefaultIID);
        const ZelRect page = s->GetBounds();
        // A step of 7 under frames 6 high leaves a gap of 1. The hundredth frame starts 693 below
        // the top and ends at 699, still within the page height of 792.
        const double top = page.top + 7.0 * static_cast<double>(i % 100);
        b.Frame(spread, ZelRect{page.left + 36, top, page.left + 336, top + 6}, u"Item text");
    }
    b.db->EndTransaction();
    b.Export(state);
    state.counters["per_item"] = benchmark::Counter(static_cast<double>(n), benchmark::Counter::kIsIterationInvariantRate |
                                                                             benchmark::Counter::kInvert);
}
// Up to 10^5 items: the document of 10^6 text frames (each its own story)
// needs some 7 GB to make, more than a shared machine should give a run.
BENCHMARK(BM_ExportItems)->RangeMultiplier(10)->Range(10000, 100000)->Unit(benchmark::kMillisecond);

// Each frame a GIF of its own in the images folder, which fills up over the
// iterations: a new image's number is found from the last one taken.
void BM_ExportDrawnItems(benchmark::State& state)
{
    const int64_t n = std::getenv("VELTRANE_BENCH_SMOKE") ? 10000 : state.range(0);
    BenchHost b;
    if (!b.ok) {
        state.SkipWithError("host");
        return;
    }
    UID spread = b.FirstSpread();
    for (int64_t i = 0; i < n; ++i) {
        if (i > 0 && i % 100 == 0) {
            // The transaction covers only the new spread and ends before the next command is
            // processed.
            b.db->BeginTransaction("Spread");
            spread = host::NewSpread(b.db, ZelRect{0, 0, 612, 792}, 1);
            b.db->EndTransaction();
        }
        InterfacePtr<ISpread> s(b.db, spread, ISpread::kDefaultIID);
        const ZelRect page = s->GetBounds();
        const double top = page.top + 7.0 * static_cast<double>(i % 100);
        // Each item gets a fresh command, filled with its parent spread and two opposite corners,
        // here a box 20 wide and 6 high.
        InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kNewPageItemCmdBoss));
        InterfacePtr<INewPageItemCmdData>(cmd, INewPageItemCmdData::kDefaultIID)
            ->Set(b.db, kSplineItemBoss, 0, spread, {{page.left + 36, top}, {page.left + 56, top + 6}});
        // A nonzero result ends the benchmark with an error, so a document with fewer than n items
        // is never timed.
        if (CmdUtils::ProcessCommand(cmd) != 0) {
            state.SkipWithError("frame");
            return;
        }
    }
    b.Export(state);
    state.counters["per_item"] = benchmark::Counter(static_cast<double>(n), benchmark::Counter::kIsIterationInvariantRate |
                                                                             benchmark::Counter::kInvert);
}
BENCHMARK(BM_ExportDrawnItems)->RangeMultiplier(10)->Range(10000, 100000)->Unit(benchmark::kMillisecond);

} // namespace


