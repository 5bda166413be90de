// Books: what a repagination costs per document beside opening and closing
// the same documents alone, and what adding a document at the end costs as
// the book grows (it touches the new document only).
#include "Platform/Host/Documents/DocumentsPart.h"
#include "Platform/Host/Program/HostParts.h"
#include "Platform/Host/Structure/BookFile.h"
#include "Platform/Public/DataInterfaces.h"
#include "Platform/Public/IBooks.h"
#include "Platform/Public/ICmdUtils.h"
#include "Platform/Public/ICommand.h"
#include "Platform/Public/IDocument.h"
#include "Platform/Public/InterfacePtr.h"
#include "Platform/Public/Utils.h"
#include "Platform/Win32/TempFolder.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// Just the pointer is tested, so the variable counts as set whatever its value. The benchmarks
// then take a small book (5 or 100 entries) and leave their Arg unread; the number of iterations
// stays as registered.
bool Smoke() { return std::getenv("VELTRANE_BENCH_SMOKE") != nullptr; }

// A started host with its document handler and book shelf, made afresh by each benchmark. The
// pointers that come back from the shelf are plain ones, so they must not be used once this object
// is gone.
class BookGround {
public:
    BookGround()
    {
        // Set before StartUp, so the host starts with a workspace path inside the temporary folder
        // and not with one left in the environment.
        setenv("VELTRANE_WORKSPACE", Path("workspace.vws").c_str(), 1);
        (void)host::RegisterHostParts(m_host);
        (void)m_host.StartUp();
        m_files = InterfacePtr<IDocFileHandler>(CreateObjectTyped<IDocFileHandler>(kDocFileHandlerBoss));
        m_shelf = InterfacePtr<IBookShelf>(
            static_cast<IBookShelf*>(QueryInterfaceOrNil(m_host.HostObject(), IBookShelf::kDefaultIID)));
    }
    // The interface pointers are let go before ShutDown, since the objects behind them belong to
    // the running host.
    ~BookGround()
    {
        m_shelf = {};
        m_files = {};
        m_host.ShutDown();
        unsetenv("VELTRANE_WORKSPACE");
    }
    std::string Path(const std::string& name) const { return (std::filesystem::path(m_folder.Path()) / name).string(); }
    // Makes a document of one spread that holds all the pages, 300 wide each (two pages: 600 by
    // 400), saves it under the name and closes it. The benchmarks thus start from documents that
    // are on disk and not open.
    std::string Document(const std::string& name, int32_t pages)
    {
        UIDRef doc;
        m_files->New(&doc);
        doc.GetDataBase()->BeginTransaction("Pages");
        host::NewSpread(doc.GetDataBase(), {0, 0, 300.0 * pages, 400}, pages);
        doc.GetDataBase()->EndTransaction();
        const SysFile file(Path(name));
        m_files->SaveAs(doc, &file, 0, 0);
        m_files->Close(doc, 0, kFalse, kTrue);
        return file.GetPath();
    }
    // Makes the command, lets the caller fill its data, runs it and returns its error code, 0 for
    // success. The item list is copied while the command is still held, because it belongs to the
    // command.
    int32_t Run(ClassID cls, const std::function<void(ICommand*)>& fill, UIDList* items = nullptr)
    {
        InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(cls));
        fill(cmd.get());
        const int32_t r = CmdUtils::ProcessCommand(cmd);
        if (items)
            *items = *cmd->GetItemList();
        return r;
    }
    IBookModel* Open(const std::string& path)
    {
        // The path is given through the command's data; the model is then looked up on the shelf,
        // which gives null when the open failed.
        Run(kBookOpenCmdBoss,
            [&](ICommand* c) { InterfacePtr<IBookFileCmdData>(c, IBookFileCmdData::kDefaultIID)->SetPath(ZelString(path)); });
        return m_shelf->LookupBook(SysFile(path));
    }
    // The panel's add: prepare, insert after the position, repaginate from
    // the first inserted, one step.
    bool Add(IBookModel* book, const std::string& doc, int32_t after)
    {
        // Holds the three commands below together as one step under one name, until it leaves
        // scope.
        CmdUtils::SequenceContext step(ZelString("Add Documents"));
        UIDList made;
        if (Run(kBookPrepareDocsCmdBoss, [&](ICommand* c) {
                InterfacePtr<IBookDocsCmdData> d(c, IBookDocsCmdData::kDefaultIID);
                d->SetBookPath(book->GetBookFile());
                d->SetFiles({SysFile(doc)});
            }, &made) != 0)
            return false;
        if (Run(kBookInsertDocsCmdBoss, [&](ICommand* c) {
                InterfacePtr<IBookDocsCmdData> d(c, IBookDocsCmdData::kDefaultIID);
                d->SetBookPath(book->GetBookFile());
                // The UIDs the prepare command made, read from its item list; the insert command
                // takes entries, not files.
                d->SetDocs(made.UIDs());
                d->SetPosition(after);
            }) != 0)
            return false;
        return Run(kBookRepaginateCmdBoss, [&](ICommand* c) {
                   InterfacePtr<IBookPagination>(c, IBookPagination::kDefaultIID)->SetBookRef(book->GetBookRef());
                   // The index of the first inserted entry. With after = -1 the walk starts at 0;
                   // with after = 99 in a book of 100 it starts at 100 and continues from the last
                   // page of entry 99.
                   InterfacePtr<IIntData>(c, IIntData::kDefaultIID)->Set(after + 1);
                   InterfacePtr<IBoolData>(c, IBoolData::kDefaultIID)->Set(kFalse);
               }) == 0;
    }

    // Members are destroyed in reverse order, so the folder is declared first to outlast the host
    // that works in it.
    win32::TempFolder m_folder;
    host::PlugInHost m_host;
    InterfacePtr<IDocFileHandler> m_files;
    InterfacePtr<IBookShelf> m_shelf;
};

// A book of n two-page documents, numbered; one one-page document added at
// the front moves every other document by a page, so each is renumbered in
// its file.
void BM_RepaginateAfterInsertingAtTheFront(benchmark::State& state)
{
    const int32_t n = Smoke() ? 5 : int32_t(state.range(0));
    BookGround g;
    host::BookFileContent content;
    // The entries start uncounted (-1 pages, start 0), so the first repagination has to open each
    // file.
    for (int32_t i = 0; i < n; ++i)
        content.entries.push_back({g.Document("doc" + std::to_string(i) + ".mrdoc", 2), -1, 0, kUnknownPageRange});
    const std::vector<uint8_t> bytes = host::WriteBookFile(content);
    std::ofstream(g.Path("Book.mrbb"), std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    IBookModel* book = g.Open(g.Path("Book.mrbb"));
    // This forced, untimed pass numbers the whole book from index 0: document i starts at page 2i
    // + 1, so the hundredth holds pages 199-200. The timed adds then measure a shift and not the
    // first count.
    g.Run(kBookRepaginateCmdBoss, [&](ICommand* c) {
        InterfacePtr<IBookPagination>(c, IBookPagination::kDefaultIID)->SetBookRef(book->GetBookRef());
        InterfacePtr<IIntData>(c, IIntData::kDefaultIID)->Set(0);
        InterfacePtr<IBoolData>(c, IBoolData::kDefaultIID)->Set(kTrue);
    });
    int32_t added = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // Each pass needs a new name, as the book refuses a document it lists already. Making the
        // file is kept out of the timing.
        const std::string doc = g.Document("new" + std::to_string(added++) + ".mrdoc", 1);
        state.ResumeTiming();
        if (!g.Add(book, doc, -1))
            state.SkipWithError("the add failed");
    }
    // The rate is n times the iterations over the time, and inverted it gives the time per
    // document: 3 passes over 100 documents are divided by 300.
    state.counters["per_document"] =
        benchmark::Counter(double(n), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_RepaginateAfterInsertingAtTheFront)->Arg(100)->Unit(benchmark::kMillisecond)->Iterations(3);

// Opening and closing the same n documents alone.
void BM_OpenAndCloseTheSameDocuments(benchmark::State& state)
{
    const int32_t n = Smoke() ? 5 : int32_t(state.range(0));
    BookGround g;
    std::vector<std::string> docs;
    for (int32_t i = 0; i < n; ++i)
        docs.push_back(g.Document("doc" + std::to_string(i) + ".mrdoc", 2));
    // Nothing is paused here, so the opens and closes are the whole of the measured time.
    for (auto _ : state)
        for (const std::string& doc : docs) {
            UIDRef ref;
            g.m_files->Open(SysFile(doc), &ref);
            g.m_files->Close(ref, 0, kFalse, kTrue);
        }
    state.counters["per_document"] =
        benchmark::Counter(double(n), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_OpenAndCloseTheSameDocuments)->Arg(100)->Unit(benchmark::kMillisecond)->Iterations(3);

// A book of n counted entries (their files need not exist: nothing before
// the end is touched) takes one document at its end.
void BM_AddAtTheEndOfALargeBook(benchmark::State& state)
{
    const int32_t n = Smoke() ? 100 : int32_t(state.range(0));
    BookGround g;
    host::BookFileContent content;
    // Entry i is stored as one page starting at i + 1, already counted. A book of 10000 thus ends
    // at page 10000 and the first added document becomes page 10001.
    for (int32_t i = 0; i < n; ++i)
        content.entries.push_back({g.Path("far/doc" + std::to_string(i) + ".mrdoc"), 1, i + 1, std::to_string(i + 1)});
    const std::vector<uint8_t> bytes = host::WriteBookFile(content);
    std::ofstream(g.Path("Large.mrbb"), std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    IBookModel* book = g.Open(g.Path("Large.mrbb"));
    if (!book)
        return state.SkipWithError("the book did not open");
    // The entries' paths are gathered once, at the first look-up.
    (void)InterfacePtr<IBookDocList>(book->GetBookRef(), IBookDocList::kDefaultIID)->FindDoc(SysFile(g.Path("none")));
    int32_t added = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const std::string doc = g.Document("end" + std::to_string(added++) + ".mrdoc", 1);
        InterfacePtr<IBookDocList> list(book->GetBookRef(), IBookDocList::kDefaultIID);
        // Read anew in each pass, because the add before it made the list one longer.
        const int32_t last = list->GetDocCount() - 1;
        state.ResumeTiming();
        if (!g.Add(book, doc, last))
            state.SkipWithError("the add failed");
    }
}
BENCHMARK(BM_AddAtTheEndOfALargeBook)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
