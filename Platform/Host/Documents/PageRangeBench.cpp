// Page ranges over a document of 10,000 to 1,000,000 pages (spreads of ten
// pages): reading a range text that names every page ("1-N") and a text of
// single pages (every tenth page), and writing a list of every other page
// back as range text. Each reads the document's page numbers once (never
// once per item of the text); the time per page grows only as the page
// walk and the name table outgrow the kept objects and the caches.
//
// The page list's own questions over the same documents: a thousand pages
// by number, each one's number and its name, and a page put into a middle
// spread and taken out again with the questions after each: time per
// question, flat from 10,000 to 1,000,000 pages, since the list keeps an
// index of its pages.
//
// VELTRANE_BENCH_SMOKE=1 (the CTest run) stops at 10,000 pages.
#include "Platform/Host/Documents/DocumentsPart.h"
#include "Platform/Public/IDocument.h"
#include "Platform/Public/IHierarchy.h"
#include "Platform/Public/IPageNumbering.h"
#include "Platform/Public/IPageRange.h"
#include "Platform/Public/InterfacePtr.h"
#include "Platform/Public/Utils.h"
#include "Platform/Win32/TempFolder.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

namespace {

struct PagedDocument {
    explicit PagedDocument(int32_t pages)
    {
        setenv("VELTRANE_WORKSPACE", (folder.Path() + "/Session.vws").c_str(), 1);
        (void)host::RegisterCoreParts(host);
        (void)host.StartUp();
        files = InterfacePtr<IDocFileHandler>(CreateObjectTyped<IDocFileHandler>(kDocFileHandlerBoss));
        files->New(&doc);
        db = doc.GetDataBase();
        db->BeginTransaction("Pages");
        for (int32_t made = 0; made < pages; made += 10)
            host::NewSpread(db, {0, 0, 6000, 800}, 10);
        db->EndTransaction();
        document = InterfacePtr<IDocument>(doc, IDocument::kDefaultIID);
        list = InterfacePtr<IPageList>(db, db->GetRootUID(), IPageList::kDefaultIID);
    }
    ~PagedDocument()
    {
        document = {};
        list = {};
        files->Close(doc, IDocFileHandler::kSuppressUI, kFalse, kFalse);
        files = {};
        host.ShutDown();
        unsetenv("VELTRANE_WORKSPACE");
    }
    win32::TempFolder folder;
    host::PlugInHost host;
    InterfacePtr<IDocFileHandler> files;
    UIDRef doc;
    IDataBase* db = nullptr;
    InterfacePtr<IDocument> document;
    InterfacePtr<IPageList> list;
};

void Sizes(benchmark::internal::Benchmark* b)
{
    b->ArgName("pages");
    b->Arg(10000);
    const char* s = std::getenv("VELTRANE_BENCH_SMOKE");
    if (!s || std::string(s) != "1") {
        b->Arg(100000);
        b->Arg(1000000);
    }
    b->Unit(benchmark::kMillisecond);
}

void Report(benchmark::State& state, int32_t pages)
{
    // Seconds per page (shown with its prefix: "470n" is 470 ns).
    state.counters["per_page"] =
        benchmark::Counter(double(pages), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_ReadEveryPage(benchmark::State& state)
{
    const int32_t pages = int32_t(state.range(0));
    PagedDocument d(pages);
    Utils<IPageRangeUtils> ranges;
    const ZelString text("1-" + std::to_string(pages));
    for (auto _ : state) {
        UIDList out;
        benchmark::DoNotOptimize(ranges->ParsePageRange(d.document, text, &out));
        if (out.Length() != pages)
            state.SkipWithError("not every page");
    }
    Report(state, pages);
}

void BM_ReadEveryTenthPage(benchmark::State& state)
{
    const int32_t pages = int32_t(state.range(0));
    PagedDocument d(pages);
    Utils<IPageRangeUtils> ranges;
    std::string text;
    for (int32_t i = 1; i <= pages; i += 10)
        text += (text.empty() ? "" : ", ") + std::to_string(i);
    const ZelString range(text);
    for (auto _ : state) {
        UIDList out;
        benchmark::DoNotOptimize(ranges->ParsePageRange(d.document, range, &out));
        if (out.Length() != pages / 10)
            state.SkipWithError("not every tenth page");
    }
    Report(state, pages);
}

void BM_WriteEveryOtherPage(benchmark::State& state)
{
    const int32_t pages = int32_t(state.range(0));
    PagedDocument d(pages);
    UIDList all;
    (void)Utils<IPageRangeUtils>()->ParsePageRange(d.document, ZelString("1-" + std::to_string(pages)), &all);
    UIDList every(d.db);
    for (int32_t i = 0; i < all.Length(); i += 2)
        every.Append(all[i]);
    if (every.Length() != (pages + 1) / 2)
        state.SkipWithError("not every other page");
    for (auto _ : state) {
        ZelString text;
        d.list->GetPageRangeString(every, &text, kFalse, kTrue, 1);
        benchmark::DoNotOptimize(text);
    }
    Report(state, pages);
}

constexpr int32_t kQuestions = 1000;

void Per(benchmark::State& state, const char* what, int32_t count)
{
    state.counters[what] =
        benchmark::Counter(double(count), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// A page by number, its number again and its name, for pages strided across
// the document.
void BM_PageQuestions(benchmark::State& state)
{
    const int32_t pages = int32_t(state.range(0));
    PagedDocument d(pages);
    const int32_t stride = pages / kQuestions;
    if (d.list->GetPageCount() != pages)
        state.SkipWithError("not every page");
    for (auto _ : state) {
        for (int32_t i = 0; i < pages; i += stride) {
            const UID page = d.list->GetNthPageUID(i);
            if (d.list->GetPageIndex(page) != i)
                state.SkipWithError("the page's number");
            ZelString name;
            benchmark::DoNotOptimize(d.list->GetPageString(page, &name));
        }
    }
    Per(state, "per_question", 3 * kQuestions);
}

// One page put at the front of the middle spread and taken out again; after
// each, the last page's number and the page at the middle.
void BM_PageInsertedAndRemoved(benchmark::State& state)
{
    const int32_t pages = int32_t(state.range(0));
    PagedDocument d(pages);
    const int32_t middle = (pages / 20) * 10; // the first page of a middle spread
    const UID last = d.list->GetNthPageUID(pages - 1);
    InterfacePtr<IHierarchy> pageTree(d.db, d.list->GetNthPageUID(middle), IHierarchy::kDefaultIID);
    InterfacePtr<IHierarchy> spread(pageTree->QueryParent());
    const UID page = d.db->NewUID(kPageBoss);
    for (auto _ : state) {
        spread->AddChild(page, 0);
        if (d.list->GetPageIndex(last) != pages || d.list->GetNthPageUID(middle) != page)
            state.SkipWithError("the page put in");
        spread->RemoveChild(page);
        if (d.list->GetPageIndex(last) != pages - 1 || d.list->GetPageCount() != pages)
            state.SkipWithError("the page taken out");
    }
    Per(state, "per_change", 2);
}

BENCHMARK(BM_PageQuestions)->Apply(Sizes);
BENCHMARK(BM_PageInsertedAndRemoved)->Apply(Sizes);
BENCHMARK(BM_ReadEveryPage)->Apply(Sizes);
BENCHMARK(BM_ReadEveryTenthPage)->Apply(Sizes);
BENCHMARK(BM_WriteEveryOtherPage)->Apply(Sizes);

} // namespace
