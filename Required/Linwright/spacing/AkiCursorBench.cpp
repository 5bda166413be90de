// The mojikumi walk over Japanese text of 10^4 to 10^6 characters in runs
// of 40 (ideographs, kana, brackets, stops, a Latin word, a zero-width
// space now and then) with the workspace's basic table: collecting the
// capacities, then the natural widths. The cost is the characters walked:
// characters per second stay flat as the text grows.
#include "Required/Linwright/spacing/AkiCursor.h"

#include "Required/Linwright/composer/ComposerContext.h"
#include "Required/Linwright/measure/testing/StyleRunFont.h"

#include "PluginFrame/PlugIn.h"
#include "Platform/Host/Program/HostParts.h"
#include "Platform/Public/ICJKRunSettings.h"
#include "Platform/Public/ICJKTables.h"
#include "Platform/Public/IDocument.h"
#include "Platform/Public/IRunStyle.h"
#include "Platform/Public/InterfacePtr.h"
#include "Platform/Public/Utils.h"
#include "Platform/Win32/TempFolder.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace linwright::bench {
namespace {

// One started host with a document, a run style and a font, shared by all sizes of the benchmark.
// The constructor gives up by returning early, and ok is set only in its last step, so it must be
// checked before the other members are used.
struct World {
    win32::TempFolder folder;
    host::PlugInHost host;
    UIDRef document;
    InterfacePtr<IZelUnknown> style;
    test::StyleRunFont font;
    bool ok = false;

    World()
    {
        // Set before the host is registered and started; the last argument replaces a value
        // inherited from the environment.
        setenv("VELTRANE_WORKSPACE", (folder.Path() + "/Session.vws").c_str(), 1);
        if (!host::RegisterHostParts(host).empty() || !host.LoadPlugIn(ORIENTYL_MODULE).ok || !host.StartUp().empty())
            return;
        gPlugInHost = host.HostObject();
        InterfacePtr<IDocFileHandler> handler(CreateObjectTyped<IDocFileHandler>(kDocFileHandlerBoss));
        if (handler->New(&document) != 0)
            return;
        IDataBase* db = document.GetDataBase();
        InterfacePtr<IDocument> doc(db, db->GetRootUID(), IDocument::kDefaultIID);
        InterfacePtr<IMojikumiTableList> mojikumi(db, doc->GetDocWorkSpace(), IMojikumiTableList::kDefaultIID);
        InterfacePtr<IKinsokuTableList> kinsoku(db, doc->GetDocWorkSpace(), IKinsokuTableList::kDefaultIID);
        style = InterfacePtr<IZelUnknown>(CreateObject(kRunStyleBoss, IRunStyle::kDefaultIID));
        InterfacePtr<IRunStyle> run(style, IRunStyle::kDefaultIID);
        // The tables below are named by UID, which means something only within a database, so the
        // style is given the document's.
        run->SetDataBase(db);
        InterfacePtr<IAsianComposeSettings> cjk(style, IAsianComposeSettings::kDefaultIID);
        cjk->SetMojikumiTable(mojikumi->GetDefault());
        cjk->SetKinsokuTable(kinsoku->GetDefault());
        font.Make(db, "Noto Sans CJK JP", 10.0);
        ok = font.Ok();
    }
};

// The first call pays for starting the host, before any timed loop. A failed setup is kept too:
// later calls get the same object with ok still false.
World& TheWorld()
{
    static World* world = new World(); // lives to the process's end, as the host does
    return *world;
}

void AkiWalk(benchmark::State& state)
{
    World& w = TheWorld();
    if (!w.ok) {
        state.SkipWithError("no host, table or font");
        return;
    }
    const int32_t n = int32_t(state.range(0));
    const std::u16string piece = u"\u6f22\u5b57\u300c\u304b\u306a\u300d\u3001\u65e5\u672c\u8a9e\u3002Latin "
                                 u"\u6587\u5b57\u200b\u7d44\u307f\uff08\u6e2c\u5b9a\uff09\u3002";
    std::u16string text;
    // The piece is 27 UTF-16 units, so 10000 characters take 371 pieces (10017 units) and the
    // resize drops 17. No character needs a surrogate pair, so the cut can fall anywhere.
    while (int32_t(text.size()) < n)
        text += piece;
    text.resize(size_t(n));
    std::vector<GlyphRecord> records(text.size() + 1);
    for (size_t i = 0; i < text.size(); ++i) {
        records[i].x = int32_t(i) * ToFixed(10);
        // The walk looks at the glyph as well as the character: one shown as the space glyph is
        // passed over.
        records[i].glyph = w.font.Glyph(text[i]);
    }
    records.back().x = n * ToFixed(10);
    std::vector<SpacingRun> runs;
    // The last run takes what is left, so the run lengths always add up to n.
    for (int32_t at = 0; at < n; at += 40)
        runs.push_back(SpacingRun{std::min(40, n - at), 0, w.font.Get(), w.style.get()});

    ComposerContext context;
    context.SetCallFlags(1, 0);
    context.BeginParagraph(w.style.get(), nullptr, nullptr, 0, 0);
    for (auto _ : state) {
        // New lists for each pass, or the capacities would pile up from one pass to the next.
        PriorityAdjustmentLists lists;
        AkiCollector collect(lists);
        AkiCursor cursor(context, runs.data(), int32_t(runs.size()));
        cursor.Init(0, 0, records.data(), text.data(), n, 22, 22);
        cursor.Walk(collect, n);
        // The natural widths move the glyphs in place, so each pass works on a copy and starts
        // from the same positions. The copying is part of the measured time.
        std::vector<GlyphRecord> out = records;
        AkiNaturalWidths widths(out.data(), nullptr);
        // Takes the cursor back to the line start and points it at the copy.
        cursor.Init(0, 0, out.data(), text.data(), n, 22, 22);
        cursor.Walk(widths, n);
        benchmark::DoNotOptimize(widths.Finish(cursor));
    }
    context.EndParagraph();
    // A character counts once per pass, though two walks go over it.
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(AkiWalk)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace linwright::bench
