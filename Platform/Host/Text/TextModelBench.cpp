// How the text model's cost grows with the story: stories of 10,000,
// 100,000 and 1,000,000 characters (a paragraph end every 80), each given
// one style or override edit per ten characters at random positions (of
// 1 to 40 characters: character styles and size overrides, paragraph styles
// and left indents), then as many lookups by index (the character run's
// style and overrides, the paragraph and its run), then every edit undone
// and redone. Reported per operation, then as ratios to the smallest story:
// an operation that costs what it touches gives ratios near 1 whatever the
// length of the story.
//
// Then typing: one character typed and one deleted at random positions,
// 10,000 of each, in a story of one thread and no owned items, in one with
// a thread per 100 characters (a table's cells) and in one with an owned
// item anchored every 20 characters; again per operation and as ratios.
//
// Then copy and paste: stretches of 200 characters with their styles copied
// and pasted at random places, per operation (the counters); and two cells'
// threads copied and pasted, under new keys, between two other cells of a
// story whose second half is cells of 100 characters.
//
// Then scaling text: stretches of 200 characters (a size every 10) scaled
// at random places through the text utility, each undone again, per
// operation (the counter).
//
// Then text attributes through the text selection: 200 stretches of 200
// characters (a size every 10) selected at random places, a size applied to
// each through the selection's text-attribute suite (one step) and the
// attributes reported, each step undone again; per operation (the counters).
// Selecting and the report cost the selected runs; the apply step's undo
// images hold the whole character strand's section, so it grows with the
// story's runs.
//
// Then editing a style that 1 % of the paragraphs are set in, per edit.
//
// VELTRANE_BENCH_SMOKE=1 (the CTest run) uses 1,000 and 10,000 characters.
#include "Platform/Host/Database/DataBase.h"
#include "Platform/Host/Program/HostParts.h"
#include "Platform/Host/Text/StoryPart.h"
#include "Platform/Public/AttributeBossList.h"
#include "Platform/Public/IAttributeStrand.h"
#include "Platform/Public/ICmdUtils.h"
#include "Platform/Public/ICommand.h"
#include "Platform/Public/ISelection.h"
#include "Platform/Public/IDocument.h"
#include "Platform/Public/ILinguisticUtils.h"
#include "Platform/Public/IOwnedItem.h"
#include "Platform/Public/IStoryThreads.h"
#include "Platform/Public/ITextAttrValues.h"
#include "Platform/Public/ITextAttributeSuite.h"
#include "Platform/Public/ITextModel.h"
#include "Platform/Public/ITextSelection.h"
#include "Platform/Public/ITextStyles.h"
#include "Platform/Public/InterfacePtr.h"
#include "Platform/Public/TextUndo.h"
#include "Platform/Public/Utils.h"
#include "Platform/Host/Model/PlugInHost.h"
#include "Platform/Win32/TempFolder.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

bool Smoke() { return std::getenv("VELTRANE_BENCH_SMOKE") != nullptr; }
std::vector<int32_t> Sizes()
{
    return Smoke() ? std::vector<int32_t>{1000, 10000} : std::vector<int32_t>{10000, 100000, 1000000};
}

const char* const kPhases[] = {"edit", "lookup", "undo", "redo"};
constexpr int kPhaseCount = 4;

struct Timing {
    double seconds[kPhaseCount] = {}; // per operation, summed over the runs
    int runs = 0;
};
std::map<int32_t, Timing> g_results;

double Seconds(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double>(b - a).count(); }

// An owned item of the bench's own (a stand-in for inline frames).
constexpr ClassID kBenchOwnedItem{0xfe98};
constexpr ImplementationID kBenchOwnedItemImpl{0xfe98};
class CBenchOwnedItem : public COwnedItem {
public:
    using COwnedItem::COwnedItem;
};

// A dictionary whose key walk gives keys never given before, and whose
// every key has a thread: each paste of copied threads goes in under keys
// of its own.
constexpr ClassID kBenchDictionary{0xfe99};
constexpr ImplementationID kBenchDictionaryImpl{0xfe99};
class CBenchDictionary : public CZelImplementation<ITextStoryThreadDict> {
public:
    explicit CBenchDictionary(IZelUnknown* boss) : CZelImplementation(boss) {}
    IZelUnknown* QueryThread(int32_t) override { return QueryInterface(IID_IZELUNKNOWN); }
    RangeData GetTextRange(bool16* found) override
    {
        if (found)
            *found = kFalse;
        return {};
    }
    void GetCellTextRange(RangeData*) override {}
    int32_t FirstKey() override { return m_next++; }
    int32_t NextKey() override { return m_next++; }

private:
    int32_t m_next = 1 << 24;
};

// One started host and one document for every run.
class Host {
public:
    Host()
    {
        setenv("VELTRANE_WORKSPACE", (m_folder.Path() + "/Session.vws").c_str(), 1);
        m_error = host::RegisterHostParts(m_host);
        if (m_error.empty())
            m_error = m_host.RegisterHostPart([](host::HostRegistrar& r) {
                r.Implementation<CBenchOwnedItem>(kBenchOwnedItemImpl);
                r.Implementation<CBenchDictionary>(kBenchDictionaryImpl);
                return r.Class(kBenchOwnedItem, kInvalidClass,
                               {{IOwnedItem::kDefaultIID.Get(), kBenchOwnedItemImpl.Get()}}) +
                       r.Class(kBenchDictionary, kInvalidClass,
                               {{ITextStoryThreadDict::kDefaultIID.Get(), kBenchDictionaryImpl.Get()}});
            });
        if (m_error.empty())
            m_error = m_host.StartUp();
        if (!m_error.empty())
            return;
        InterfacePtr<IDocFileHandler> handler(CreateObjectTyped<IDocFileHandler>(kDocFileHandlerBoss));
        if (!handler || handler->New(&m_document) != 0)
            m_error = "no document";
    }
    ~Host()
    {
        m_host.ShutDown();
        unsetenv("VELTRANE_WORKSPACE");
    }
    const std::string& Error() const { return m_error; }
    IDataBase* DataBase() const { return m_document.GetDataBase(); }
    IZelUnknown* Application() { return m_host.ApplicationObject(); }

private:
    win32::TempFolder m_folder;
    host::PlugInHost m_host;
    UIDRef m_document;
    std::string m_error;
};

Host& TheHost()
{
    static Host host;
    return host;
}

AttributeBossList RealAttribute(ClassID cls, double value)
{
    AttributeBossList list;
    InterfacePtr<IZelUnknown> a(CreateObject(cls, IID_IZELUNKNOWN));
    if (InterfacePtr<ITextAttrRealNumber> v{a, ITextAttrRealNumber::kDefaultIID})
        v->Set(value);
    list.ApplyAttribute(a);
    return list;
}

void BM_TextModel(benchmark::State& state)
{
    const int32_t length = int32_t(state.range(0));
    if (!TheHost().Error().empty()) {
        state.SkipWithError(TheHost().Error().c_str());
        return;
    }
    IDataBase* db = TheHost().DataBase();
    const int32_t operations = length / 10;
    // A few attribute lists, made once: an edit's cost is the strand's.
    std::vector<AttributeBossList> sizes, indents;
    for (int i = 0; i < 8; ++i) {
        sizes.push_back(RealAttribute(ClassID(0x1b03), 6 + i));
        indents.push_back(RealAttribute(ClassID(0x1b16), 4 * i));
    }
    Timing& t = g_results[length];
    for (auto _ : state) {
        const UID story = host::NewStory(db);
        InterfacePtr<ITextModel> model(db, story, ITextModel::kDefaultIID);
        std::u16string text;
        text.reserve(size_t(length));
        for (int32_t i = 1; i < length; ++i)
            text += i % 80 == 0 ? kParagraphEnd : char16_t(u'a' + i % 26);
        model->Insert(0, WideString(text)); // with the story's own paragraph end: `length` characters
        InterfacePtr<IAttributeStrand> chars(
            static_cast<IAttributeStrand*>(model->QueryStrand(kCharacterStrandBoss, IAttributeStrand::kDefaultIID)));
        InterfacePtr<IAttributeStrand> paras(
            static_cast<IAttributeStrand*>(model->QueryStrand(kParagraphStrandBoss, IAttributeStrand::kDefaultIID)));
        InterfacePtr<IStrand> paragraphs(
            static_cast<IStrand*>(model->QueryStrand(kParagraphStrandBoss, IStrand::kDefaultIID)));

        std::mt19937 random(42);
        std::uniform_int_distribution<int32_t> where(0, length - 41), span(1, 40), pick(0, 7), kind(0, 9);
        Compound_Undo undo;
        const auto a = Clock::now();
        for (int32_t i = 0; i < operations; ++i) {
            const int32_t at = where(random), count = span(random), k = kind(random), v = pick(random);
            if (k < 4)
                undo.AddUndoInfo(chars->ApplyStyle(at, count, UID(uint32_t(100 + v))));
            else if (k < 8)
                undo.AddUndoInfo(chars->ApplyOverrides(at, count, sizes[size_t(v)]));
            else if (k == 8)
                undo.AddUndoInfo(paras->ApplyStyle(at, count, UID(uint32_t(200 + v))));
            else
                undo.AddUndoInfo(paras->ApplyOverrides(at, count, indents[size_t(v)]));
        }
        const auto b = Clock::now();
        std::uniform_int_distribution<int32_t> index(0, length - 1);
        int64_t seen = 0;
        for (int32_t i = 0; i < operations; ++i) {
            const int32_t at = index(random);
            int32_t start = 0, runLength = 0;
            seen += chars->GetStyleUID(at, &start, &runLength).Get() + start + runLength;
            seen += chars->GetOverrides(at)->CountBosses();
            seen += paragraphs->FindRun(at, &start, &runLength) + start;
            seen += paras->GetStyleUID(at, nullptr, nullptr).Get();
        }
        benchmark::DoNotOptimize(seen);
        const auto c = Clock::now();
        undo.Undo();
        const auto d = Clock::now();
        undo.Redo();
        const auto e = Clock::now();
        const double per = 1.0 / operations;
        t.seconds[0] += Seconds(a, b) * per;
        t.seconds[1] += Seconds(b, c) * per;
        t.seconds[2] += Seconds(c, d) * per;
        t.seconds[3] += Seconds(d, e) * per;
        ++t.runs;
        state.SetIterationTime(Seconds(a, e));
        state.counters["edit_us"] = 1e6 * Seconds(a, b) * per;
        state.counters["lookup_us"] = 1e6 * Seconds(b, c) * per;
        state.counters["undo_us"] = 1e6 * Seconds(c, d) * per;
        state.counters["redo_us"] = 1e6 * Seconds(d, e) * per;
        state.PauseTiming();
        model = InterfacePtr<ITextModel>();
        state.ResumeTiming();
    }
    state.counters["characters"] = length;
    state.counters["operations"] = operations;
}

// Typing and deleting single characters; mode 0 plain, 1 with a thread per
// 100 characters, 2 with an owned item every 20.
const char* const kModes[] = {"plain", "threads", "items"};
constexpr int kModeCount = 3;
struct TypingTiming {
    double type = 0, erase = 0; // per operation, summed over the runs
    int runs = 0;
};
std::map<std::pair<int, int32_t>, TypingTiming> g_typing;

std::u16string StoryText(int32_t length)
{
    std::u16string text;
    text.reserve(size_t(length));
    for (int32_t i = 0; i < length; ++i)
        text += i % 80 == 79 ? kParagraphEnd : char16_t(u'a' + i % 26);
    return text;
}

void BM_Typing(benchmark::State& state)
{
    const int32_t length = int32_t(state.range(0));
    const int mode = int(state.range(1));
    if (!TheHost().Error().empty()) {
        state.SkipWithError(TheHost().Error().c_str());
        return;
    }
    IDataBase* db = TheHost().DataBase();
    constexpr int32_t kOperations = 10000;
    constexpr UID kCells{0x7ffffff0}; // a dictionary's UID: threads name it, nothing reads it here
    TypingTiming& t = g_typing[{mode, length}];
    for (auto _ : state) {
        state.PauseTiming();
        const UID story = host::NewStory(db);
        InterfacePtr<ITextModel> model(db, story, ITextModel::kDefaultIID);
        if (mode == 1) {
            // Half the story is its own text, the rest cells of 100 characters.
            model->Insert(0, WideString(StoryText(length / 2 - 1)));
            const std::u16string cell = StoryText(100);
            for (int32_t key = 0; model->TotalLength() + 100 <= length; ++key)
                model->InsertStoryThread(kCells, key, model->TotalLength(), WideString(cell));
        } else {
            model->Insert(0, WideString(StoryText(length - 1)));
        }
        std::vector<UID> items;
        if (mode == 2) {
            InterfacePtr<IOwnedItemStrand> anchors(static_cast<IOwnedItemStrand*>(
                model->QueryStrand(kOwnedItemStrandBoss, IOwnedItemStrand::kDefaultIID)));
            for (int32_t at = 10; at < length; at += 20) {
                items.push_back(db->NewUID(kBenchOwnedItem));
                anchors->AnchorItem(at, items.back());
            }
        }
        std::mt19937 random(7);
        state.ResumeTiming();
        const auto a = Clock::now();
        for (int32_t i = 0; i < kOperations; ++i) {
            std::uniform_int_distribution<int32_t> where(0, model->TotalLength() - 1);
            benchmark::DoNotOptimize(model->Insert(where(random), WideString(u"x")));
        }
        const auto b = Clock::now();
        for (int32_t i = 0; i < kOperations; ++i) {
            std::uniform_int_distribution<int32_t> where(0, model->TotalLength() - 2);
            benchmark::DoNotOptimize(model->Delete(where(random), 1));
        }
        const auto c = Clock::now();
        t.type += Seconds(a, b) / kOperations;
        t.erase += Seconds(b, c) / kOperations;
        ++t.runs;
        state.SetIterationTime(Seconds(a, c));
        state.counters["type_us"] = 1e6 * Seconds(a, b) / kOperations;
        state.counters["delete_us"] = 1e6 * Seconds(b, c) / kOperations;
        state.PauseTiming();
        model = InterfacePtr<ITextModel>();
        for (UID item : items)
            db->DeleteUID(item);
        state.ResumeTiming();
    }
    state.counters["characters"] = length;
}

void Arguments(benchmark::internal::Benchmark* b)
{
    for (int32_t length : Sizes())
        b->Arg(length);
}
BENCHMARK(BM_TextModel)->Apply(Arguments)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

// After the style edits, so that their stories meet a database as fresh as before.
void TypingArguments(benchmark::internal::Benchmark* b)
{
    for (int mode = 0; mode < kModeCount; ++mode)
        for (int32_t length : Sizes())
            b->Args({length, mode});
}
BENCHMARK(BM_Typing)->Apply(TypingArguments)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

// Copy and paste: a story with a character style every 100 characters and
// a paragraph style on every paragraph (its runs grow with it); 1,000 times
// a stretch of 200 characters copied at a random place and pasted at
// another, each paste undone again so the story keeps its length.
void BM_CopyPaste(benchmark::State& state)
{
    const int32_t length = int32_t(state.range(0));
    if (!TheHost().Error().empty()) {
        state.SkipWithError(TheHost().Error().c_str());
        return;
    }
    IDataBase* db = TheHost().DataBase();
    constexpr int32_t kOperations = 1000, kStretch = 200;
    for (auto _ : state) {
        state.PauseTiming();
        const UID story = host::NewStory(db);
        InterfacePtr<ITextModel> model(db, story, ITextModel::kDefaultIID);
        model->Insert(0, WideString(StoryText(length - 1)));
        InterfacePtr<IAttributeStrand> chars(
            static_cast<IAttributeStrand*>(model->QueryStrand(kCharacterStrandBoss, IAttributeStrand::kDefaultIID)));
        InterfacePtr<IAttributeStrand> paras(
            static_cast<IAttributeStrand*>(model->QueryStrand(kParagraphStrandBoss, IAttributeStrand::kDefaultIID)));
        for (int32_t at = 0; at + 10 < length; at += 100)
            chars->ApplyStyle(at, 10, UID(0x7ff00000u + uint32_t(at / 100 % 7)));
        for (int32_t at = 0; at + 80 < length; at += 80)
            paras->ApplyStyle(at, 1, UID(0x7ff10000u + uint32_t(at / 80 % 5)));
        std::mt19937 random(11);
        std::uniform_int_distribution<int32_t> where(0, length - kStretch - 2);
        double copying = 0, pasting = 0;
        state.ResumeTiming();
        for (int32_t i = 0; i < kOperations; ++i) {
            const auto a = Clock::now();
            std::unique_ptr<CopiedText> copy = model->Copy(where(random), kStretch);
            const auto b = Clock::now();
            std::unique_ptr<UndoInfo> undo = model->Paste(where(random), *copy);
            const auto c = Clock::now();
            copying += Seconds(a, b);
            pasting += Seconds(b, c);
            state.PauseTiming();
            undo->Undo();
            state.ResumeTiming();
        }
        state.SetIterationTime(copying + pasting);
        state.counters["copy_us"] = 1e6 * copying / kOperations;
        state.counters["paste_us"] = 1e6 * pasting / kOperations;
    }
    state.counters["characters"] = length;
}
BENCHMARK(BM_CopyPaste)->Apply(Arguments)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

// Copying cells' threads and pasting them as another dictionary's: half the
// story its own text, the rest cells of 100 characters; 1,000 times two
// neighbouring cells copied and pasted, bound to the dictionary, between two
// other cells, each paste undone again so the story keeps its length.
void BM_CopyPasteThreads(benchmark::State& state)
{
    const int32_t length = int32_t(state.range(0));
    if (!TheHost().Error().empty()) {
        state.SkipWithError(TheHost().Error().c_str());
        return;
    }
    IDataBase* db = TheHost().DataBase();
    constexpr int32_t kOperations = 1000, kCell = 100;
    constexpr UID kCells{0x7ffffff0}; // the source's threads name it, nothing reads it here
    const UID target = db->NewUID(kBenchDictionary);
    for (auto _ : state) {
        state.PauseTiming();
        const UID story = host::NewStory(db);
        InterfacePtr<ITextModel> model(db, story, ITextModel::kDefaultIID);
        model->Insert(0, WideString(StoryText(length / 2 - 1)));
        const int32_t first = model->TotalLength();
        const std::u16string cell = StoryText(kCell);
        int32_t cells = 0;
        for (; model->TotalLength() + kCell <= length; ++cells)
            model->InsertStoryThread(kCells, cells, model->TotalLength(), WideString(cell));
        std::mt19937 random(17);
        std::uniform_int_distribution<int32_t> which(0, cells - 2);
        double copying = 0, pasting = 0;
        int32_t failed = 0;
        state.ResumeTiming();
        for (int32_t i = 0; i < kOperations; ++i) {
            const int32_t from = first + which(random) * kCell, to = first + which(random) * kCell;
            const auto a = Clock::now();
            std::unique_ptr<CopiedText> copy = model->Copy(from, 2 * kCell);
            copy->BindThreads(target);
            const auto b = Clock::now();
            std::unique_ptr<UndoInfo> undo = model->Paste(to, *copy);
            const auto c = Clock::now();
            copying += Seconds(a, b);
            pasting += Seconds(b, c);
            state.PauseTiming();
            if (undo)
                undo->Undo();
            else
                ++failed;
            state.ResumeTiming();
        }
        if (failed)
            state.SkipWithError("a paste of threads was refused");
        state.SetIterationTime(copying + pasting);
        state.counters["copy_us"] = 1e6 * copying / kOperations;
        state.counters["paste_us"] = 1e6 * pasting / kOperations;
    }
    state.counters["characters"] = length;
}
BENCHMARK(BM_CopyPasteThreads)->Apply(Arguments)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

// Scaling text: a story with a size override every 10 characters (its runs
// grow with it); 1,000 times a stretch of 200 characters scaled at a random
// place, each undone again so that the runs stay as they were.
void BM_ScaleText(benchmark::State& state)
{
    const int32_t length = int32_t(state.range(0));
    if (!TheHost().Error().empty()) {
        state.SkipWithError(TheHost().Error().c_str());
        return;
    }
    IDataBase* db = TheHost().DataBase();
    constexpr int32_t kOperations = 1000, kStretch = 200;
    Utils<ITextNormalizer> text;
    for (auto _ : state) {
        state.PauseTiming();
        const UID story = host::NewStory(db);
        InterfacePtr<ITextModel> model(db, story, ITextModel::kDefaultIID);
        model->Insert(0, WideString(StoryText(length - 1)));
        InterfacePtr<IAttributeStrand> chars(
            static_cast<IAttributeStrand*>(model->QueryStrand(kCharacterStrandBoss, IAttributeStrand::kDefaultIID)));
        for (int32_t at = 0; at + 10 < length; at += 10)
            chars->ApplyOverrides(at, 10, RealAttribute(kTextAttrPointSizeBoss, 8 + at / 10 % 9));
        std::mt19937 random(13);
        std::uniform_int_distribution<int32_t> where(0, length - kStretch - 2);
        double scaling = 0;
        state.ResumeTiming();
        for (int32_t i = 0; i < kOperations; ++i) {
            Compound_Undo undo;
            const auto a = Clock::now();
            benchmark::DoNotOptimize(text->ScaleText(model, where(random), kStretch, 1.5, 2, 0, &undo));
            scaling += Seconds(a, Clock::now());
            state.PauseTiming();
            undo.Undo();
            state.ResumeTiming();
        }
        state.SetIterationTime(scaling);
        state.counters["scale_us"] = 1e6 * scaling / kOperations;
    }
    state.counters["characters"] = length;
}
BENCHMARK(BM_ScaleText)->Apply(Arguments)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_TextAttributes(benchmark::State& state)
{
    const int32_t length = int32_t(state.range(0));
    if (!TheHost().Error().empty()) {
        state.SkipWithError(TheHost().Error().c_str());
        return;
    }
    IDataBase* db = TheHost().DataBase();
    constexpr int32_t kOperations = 200, kStretch = 200;
    Utils<ICmdUtils> cmds;
    Utils<ISelectionCmdUtils> select;
    InterfacePtr<ISelectionManager> manager(TheHost().Application(), ISelectionManager::kDefaultIID);
    const AttributeBossList size = RealAttribute(kTextAttrPointSizeBoss, 30);
    for (auto _ : state) {
        state.PauseTiming();
        const UID story = host::NewStory(db);
        InterfacePtr<ITextModel> model(db, story, ITextModel::kDefaultIID);
        model->Insert(0, WideString(StoryText(length - 1)));
        InterfacePtr<IAttributeStrand> chars(
            static_cast<IAttributeStrand*>(model->QueryStrand(kCharacterStrandBoss, IAttributeStrand::kDefaultIID)));
        for (int32_t at = 0; at + 10 < length; at += 10)
            chars->ApplyOverrides(at, 10, RealAttribute(kTextAttrPointSizeBoss, 8 + at / 10 % 9));
        // The story was built by direct edits: the next command's step would
        // begin by writing them back, and the first select would time that.
        static_cast<host::DataBase*>(db)->WriteBackAll();
        std::mt19937 random(17);
        std::uniform_int_distribution<int32_t> where(0, length - kStretch - 2);
        double selecting = 0, applying = 0, reporting = 0;
        state.ResumeTiming();
        for (int32_t i = 0; i < kOperations; ++i) {
            RangeData range;
            range.start = where(random);
            range.end = range.start + kStretch;
            auto a = Clock::now();
            InterfacePtr<ICommand> cmd(select->MakeSelectTextCmd(range, UIDRef(db, story)));
            cmds->ProcessCommand(cmd);
            InterfacePtr<IZelUnknown> selection(manager->QueryConcreteSelection());
            InterfacePtr<ITextAttributeSuite> suite(selection, ITextAttributeSuite::kDefaultIID);
            auto b = Clock::now();
            selecting += Seconds(a, b);
            suite->ApplyAttributes(&size, nullptr, 0);
            a = Clock::now();
            applying += Seconds(b, a);
            AttributeBossList common, mixed;
            suite->CopyToAttributeLists(&common, &mixed);
            reporting += Seconds(a, Clock::now());
            state.PauseTiming();
            cmds->Undo();
            state.ResumeTiming();
        }
        manager->DeselectAll();
        state.SetIterationTime(selecting + applying + reporting);
        state.counters["select_us"] = 1e6 * selecting / kOperations;
        state.counters["apply_us"] = 1e6 * applying / kOperations;
        state.counters["report_us"] = 1e6 * reporting / kOperations;
    }
    state.counters["characters"] = length;
}
BENCHMARK(BM_TextAttributes)->Apply(Arguments)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

// Editing a style: a story whose paragraphs (of 80 characters) are set in
// two styles, one in a hundred in the rarer; the rarer style's size edited
// by its command (one step) and undone again, 100 times. The edit damages
// the runs set in it, found by a walk over every run of the strand (here
// the common paragraphs between two rare ones are one run: two runs per
// rare paragraph), so both the walk and the damage grow with the rare
// paragraphs, 1 % of the story's.
void BM_EditStyle(benchmark::State& state)
{
    const int32_t length = int32_t(state.range(0));
    if (!TheHost().Error().empty()) {
        state.SkipWithError(TheHost().Error().c_str());
        return;
    }
    IDataBase* db = TheHost().DataBase();
    constexpr int32_t kOperations = 100;
    Utils<ICmdUtils> cmds;
    const UID workspace = GetWorkspaceUID(db);
    auto newStyle = [&](const char* name) {
        InterfacePtr<ICommand> cmd(cmds->CreateCommand(kCreateParaStyleCmdBoss));
        InterfacePtr<IStyleInfo>(cmd, IStyleInfo::kDefaultIID)->SetName(name);
        InterfacePtr<ITextAttributes>(cmd, ITextAttributes::kDefaultIID)->SetList(RealAttribute(kTextAttrPointSizeBoss, 12));
        cmd->SetItemList(UIDList(db, {workspace}));
        cmds->ProcessCommand(cmd);
        return InterfacePtr<IStyleNameTable>(db, workspace, IStyleNameTable::kDefaultIID)->FindEntryByName(name);
    };
    static const UID common = newStyle("Bench Common"), rare = newStyle("Bench Rare");
    for (auto _ : state) {
        state.PauseTiming();
        const UID story = host::NewStory(db);
        InterfacePtr<ITextModel> model(db, story, ITextModel::kDefaultIID);
        model->Insert(0, WideString(StoryText(length - 1)));
        InterfacePtr<IAttributeStrand> paragraphs(
            static_cast<IAttributeStrand*>(model->QueryStrand(kParagraphStrandBoss, IAttributeStrand::kDefaultIID)));
        for (int32_t at = 0, n = 0; at + 80 <= length; at += 80, ++n)
            paragraphs->ApplyStyle(at, 80, n % 100 == 50 ? rare : common);
        static_cast<host::DataBase*>(db)->WriteBackAll();
        double editing = 0;
        state.ResumeTiming();
        for (int32_t i = 0; i < kOperations; ++i) {
            InterfacePtr<ICommand> cmd(cmds->CreateCommand(kEditTextStyleCmdBoss));
            InterfacePtr<ITextAttributes>(cmd, ITextAttributes::kDefaultIID)->SetList(RealAttribute(kTextAttrPointSizeBoss, 13 + i % 5));
            cmd->SetItemList(UIDList(db, {rare}));
            const auto a = Clock::now();
            cmds->ProcessCommand(cmd);
            editing += Seconds(a, Clock::now());
            state.PauseTiming();
            cmds->Undo();
            state.ResumeTiming();
        }
        state.SetIterationTime(editing);
        state.counters["edit_us"] = 1e6 * editing / kOperations;
        state.PauseTiming();
        model->Delete(0, model->TotalLength() - 1);
        state.ResumeTiming();
    }
    state.counters["characters"] = length;
}
BENCHMARK(BM_EditStyle)->Apply(Arguments)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

void PrintGrowth()
{
    std::printf("\n%10s %10s", "characters", "operations");
    for (const char* phase : kPhases)
        std::printf(" %10s us", phase);
    std::printf("\n");
    for (const auto& [length, t] : g_results) {
        if (!t.runs)
            continue;
        std::printf("%10d %10d", length, length / 10);
        for (double s : t.seconds)
            std::printf(" %13.3f", 1e6 * s / t.runs);
        std::printf("\n");
    }
    std::printf("\nper-operation cost over the smallest story's (1.0 is flat)\n");
    const Timing* first = nullptr;
    int32_t firstLength = 0;
    for (const auto& [length, t] : g_results) {
        if (!t.runs)
            continue;
        if (!first) {
            first = &t;
            firstLength = length;
            continue;
        }
        std::printf("%10d/%-10d", length, firstLength);
        for (int p = 0; p < kPhaseCount; ++p)
            std::printf(" %s %.2f ", kPhases[p],
                        first->seconds[p] > 0 ? (t.seconds[p] / t.runs) / (first->seconds[p] / first->runs) : 0.0);
        std::printf("\n");
    }
    std::printf("\n%8s %10s %10s %10s   typed and deleted characters, per operation\n", "story", "characters",
                "type us", "delete us");
    for (int mode = 0; mode < kModeCount; ++mode) {
        const TypingTiming* first = nullptr;
        for (const auto& [key, t] : g_typing) {
            if (key.first != mode || !t.runs)
                continue;
            std::printf("%8s %10d %10.3f %10.3f", kModes[mode], key.second, 1e6 * t.type / t.runs,
                        1e6 * t.erase / t.runs);
            if (first)
                std::printf("   ratio %.2f %.2f", (t.type / t.runs) / (first->type / first->runs),
                            (t.erase / t.runs) / (first->erase / first->runs));
            else
                first = &t;
            std::printf("\n");
        }
    }
}

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    PrintGrowth();
    benchmark::Shutdown();
    return 0;
}
