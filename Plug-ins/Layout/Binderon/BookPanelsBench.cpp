// A book's panel at book size: its rows brought in step after one document
// moved (one row moves, the others are only compared) beside recreating
// every row (the palette shown again with its rows gone), a click on a
// row's name (two rows change their selection) and the Remove Documents
// button pressed for the last row with its undo, for books of 10^2 to
// 10^4 documents. One book of each size is made once and kept.
#include "Plug-ins/Layout/Binderon/BinderonIDs.h"
#include "Plug-ins/Layout/Binderon/BookOperations.h"
#include "Plug-ins/Layout/Binderon/testing/BookDocuments.h"

#include "Platform/Host/Documents/DocumentsPart.h"
#include "Platform/Host/Program/HostParts.h"
#include "Platform/Public/DataInterfaces.h"
#include "Platform/Public/IBooks.h"
#include "Platform/Public/ICmdUtils.h"
#include "Platform/Public/IDocument.h"
#include "Platform/Public/InterfacePtr.h"
#include "Platform/Public/Utils.h"
#include "Platform/Vistrel/ActionsPart.h"
#include "Platform/Vistrel/ListWidgets.h"
#include "Platform/Vistrel/PalettePanels.h"
#include "Platform/Win32/TempFolder.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>

namespace {

// Builds a complete host with one book on disk and its palette on screen. The constructor's order
// matters: the plug-in is loaded before the host starts, and the documents go into the book before
// the view request that shows it.
struct Fixture {
    explicit Fixture(int64_t documents)
    {
        setenv("VELTRANE_WORKSPACE", (folder.Path() + "/Session.vws").c_str(), 1);
        (void)host::RegisterHostParts(host);
        (void)host.LoadPlugIn(BINDERON_MODULE);
        (void)host.StartUp();
        InterfacePtr<IDocFileHandler> files(CreateObjectTyped<IDocFileHandler>(kDocFileHandlerBoss));
        const std::string first = folder.Path() + "/d0.mrbd";
        // Only d0 is saved through the document handler; the others are file copies of that
        // one-page document. For 100 documents the loop copies d1 to d99.
        const SysFile firstFile = binderon::testing::SaveDocument(files, first, 1);
        std::vector<SysFile> docs{firstFile};
        for (int64_t i = 1; i < documents; ++i) {
            const std::string path = folder.Path() + "/d" + std::to_string(i) + ".mrbd";
            std::filesystem::copy_file(first, path);
            docs.emplace_back(path);
        }
        shelf = InterfacePtr<IBookShelf>(static_cast<IBookShelf*>(QueryInterfaceOrNil(host.HostObject(), IBookShelf::kDefaultIID)));
        const SysFile bookFile(folder.Path() + "/Book.mrbb");
        (void)binderon::CreateBookFile(bookFile);
        book = shelf->LookupBook(bookFile);
        (void)binderon::InsertDocuments(shelf, bookFile, docs, -1);
        InterfacePtr<ICommand> view(Utils<ICmdUtils>()->CreateCommand(kBookViewRequestCmdBoss));
        InterfacePtr<ISysFileData>(view, ISysFileData::kDefaultIID)->Set(bookFile);
        (void)Utils<ICmdUtils>()->ProcessCommand(view);
        // BookPanelsTest expects this same widget ID for the first book a host shows, and each
        // fixture shows just one book in its own host.
        palette = InterfacePtr<IControlView>(Utils<IPaletteUtils>()->QueryPalette(WidgetID(0x10165)));
        rows = InterfacePtr<IPanelControlData>(vistrel::FindWidgetBelow(palette, kBookContentListWidgetID),
                                               IPanelControlData::kDefaultIID);
    }
    // Members are destroyed only after this body has run, so the interface pointers are emptied by
    // hand; otherwise they would be released after the host had shut down.
    ~Fixture()
    {
        rows = {};
        palette = {};
        shelf = {};
        host.ShutDown();
    }
    // The last document moved to the front.
    void MoveLastToFront()
    {
        // The list is read afresh on each call, so repeated calls rotate the book: a b c becomes c
        // a b, then b c a. The number of documents stays the same.
        InterfacePtr<IBookDocList> list(book->GetBookRef(), IBookDocList::kDefaultIID);
        InterfacePtr<ICommand> cmd(Utils<ICmdUtils>()->CreateCommand(kBookMoveDocsCmdBoss));
        InterfacePtr<IBookDocsCmdData> data(cmd, IBookDocsCmdData::kDefaultIID);
        data->SetBookPath(book->GetBookFile());
        data->SetDocs({list->GetNthDoc(list->GetDocCount() - 1)});
        data->SetPosition(-1);
        (void)Utils<ICmdUtils>()->ProcessCommand(cmd);
    }

    // Declared before the host and so destroyed after it, which keeps the folder in place until
    // the host is gone.
    win32::TempFolder folder;
    host::PlugInHost host;
    InterfacePtr<IBookShelf> shelf;
    IBookModel* book = nullptr;
    InterfacePtr<IControlView> palette;
    InterfacePtr<IPanelControlData> rows;
};

Fixture& BookOf(int64_t documents)
{
    // Holds one fixture at most. Repeated calls with the same size share it, along with whatever
    // order and selection earlier runs left; asking for 100, 1000 and 100 again builds three. A
    // reference returned earlier dangles once another size is requested.
    static std::map<int64_t, std::unique_ptr<Fixture>> books;
    if (!books.count(documents)) {
        books.clear(); // one host at a time
        books[documents] = std::make_unique<Fixture>(documents);
    }
    return *books[documents];
}

// Only the variable's presence counts, so an empty value or "0" also turns smoke mode on. Sizes
// are then capped at 100.
bool Smoke() { return std::getenv("VELTRANE_BENCH_SMOKE") != nullptr; }

void BM_RowsAfterOneMove(benchmark::State& state)
{
    // Fetched before the loop, so building the book is not timed.
    Fixture& f = BookOf(Smoke() ? std::min<int64_t>(state.range(0), 100) : state.range(0));
    for (auto _ : state)
        f.MoveLastToFront();
    // The real row count; in smoke mode the benchmark named for 10000 still runs on 100 documents.
    state.counters["rows"] = double(f.rows ? f.rows->Length() : 0);
    state.SetItemsProcessed(state.iterations());
}

void BM_RecreateEveryRow(benchmark::State& state)
{
    Fixture& f = BookOf(Smoke() ? std::min<int64_t>(state.range(0), 100) : state.range(0));
    for (auto _ : state) {
        // Hiding and emptying the list stay outside the measurement, leaving only the showing
        // timed.
        state.PauseTiming();
        Utils<IPaletteUtils>()->HidePalette(f.palette);
        f.rows->RemoveAllWidgets();
        state.ResumeTiming();
        Utils<IPaletteUtils>()->ShowPalette(f.palette);
    }
    state.counters["rows"] = double(f.rows ? f.rows->Length() : 0);
    state.SetItemsProcessed(state.iterations());
}

// Clicks on the names of two rows in the middle of the book, in turn.
void BM_ClickARowsName(benchmark::State& state)
{
    Fixture& f = BookOf(Smoke() ? std::min<int64_t>(state.range(0), 100) : state.range(0));
    // With 100 rows these are rows 50 and 51. The book needs at least three rows for middle + 1 to
    // exist.
    const int32_t middle = f.rows->Length() / 2;
    IControlView* names[] = {vistrel::FindWidgetBelow(f.rows->GetWidget(middle), kDocumentNameWidgetID),
                             vistrel::FindWidgetBelow(f.rows->GetWidget(middle + 1), kDocumentNameWidgetID)};
    int32_t n = 0;
    // Alternating the two names means each click lands on the row that was not clicked last, so
    // the selection really moves.
    for (auto _ : state)
        benchmark::DoNotOptimize(vistrel::ClickWidget(names[n++ % 2]));
    state.counters["rows"] = double(f.rows->Length());
    state.SetItemsProcessed(state.iterations());
}

// The last row selected, removed by its button and put back by undo.
void BM_RemoveTheLastRowAndUndo(benchmark::State& state)
{
    Fixture& f = BookOf(Smoke() ? std::min<int64_t>(state.range(0), 100) : state.range(0));
    IControlView* list = vistrel::FindWidgetBelow(f.palette, kBookContentListWidgetID);
    InterfacePtr<vistrel::IListBoxController> rows(list, vistrel::IListBoxController::kDefaultIID);
    IControlView* remove = vistrel::FindWidgetBelow(f.palette, kRemoveDocumentButtonWidgetID);
    for (auto _ : state) {
        // Selecting is part of the timed work and must come first, because the remove button is
        // disabled without a selection. The undo restores the row count, so each pass over 100
        // rows picks row 99.
        rows->SelectRows({f.rows->Length() - 1}, kTrue);
        benchmark::DoNotOptimize(vistrel::ClickWidget(remove));
        (void)Utils<ICmdUtils>()->Undo();
    }
    state.counters["rows"] = double(f.rows->Length());
    state.SetItemsProcessed(state.iterations());
}

BENCHMARK(BM_RowsAfterOneMove)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RecreateEveryRow)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ClickARowsName)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RemoveTheLastRowAndUndo)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

} // namespace

// Expands to main, so it has to stay outside the unnamed namespace.
BENCHMARK_MAIN();
