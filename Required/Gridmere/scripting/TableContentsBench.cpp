// Setting the contents of every cell of a table as a script does ('tcnt'
// of the table: one sequence, one undo step), beside setting each cell by
// itself through the table's SetCellText (a step per cell), beside SQLite
// updating the same cells in one transaction of a file database (its
// rollback journal measured before the commit). Tables of 100 columns and
// 100, 1,000 and 10,000 rows (10^4 to 10^6 cells), each made once; every
// iteration writes new text into every cell. Reported: time per cell, the
// undo step's bytes (the journal's for SQLite), and the ratio between
// sizes is read off the per-cell times. Beside them a one-cell scrap
// pasted tiled over the whole table, and a table reached through its
// paragraph in stories of 10^4 to 10^6 paragraphs.
//
// VELTRANE_BENCH_SMOKE=1 (the CTest run) uses 10 and 100 rows, and 100
// paragraphs.
#include "Platform/Host/Commands/CommandProcessor.h"
#include "Platform/Host/Scripting/ScriptingPart.h"
#include "Platform/Public/ICmdUtils.h"
#include "Platform/Public/IDataExchange.h"
#include "Platform/Vistrel/VistrelInterfaces.h"
#include "Required/Gridmere/selection/ITableSelection.h"
#include "Platform/Public/ITextModel.h"
#include "Platform/Public/Utils.h"
#include "Platform/Public/WideString.h"
#include "Platform/Win32/TempFolder.h"
#include "Platform/Host/Text/StoryPart.h"
#include "Required/Gridmere/GridmereIDs.h"
#include "Required/Gridmere/commands/ITableCommands.h"
#include "Required/Gridmere/commands/ITableUtils.h"
#include "Required/Gridmere/grid/IGridmere.h"
#include "Required/Gridmere/grid/ITableStoryLink.h"
#include "Required/Gridmere/scripting/ITableScriptArea.h"
#include "Required/Gridmere/testing/GridmereTestHost.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace gridmere {
namespace {

constexpr int32_t kColumns = 100;

testing::GridmereTestHost& Host()
{
    static auto* host = new testing::GridmereTestHost();
    return *host;
}

// A table of rows x 100 text cells in a story of its own, made once per
// size, the undo history kept short so the sizes do not pile up.
InterfacePtr<IGridmere> TableOf(int32_t rows)
{
    static std::map<int32_t, UIDRef> tables;
    if (auto it = tables.find(rows); it != tables.end())
        return InterfacePtr<IGridmere>(it->second, IGridmere::kDefaultIID);
    if (!Host().Ready())
        return {};
    Utils<ICmdUtils> cmds;
    cmds->SetUndoHistoryLimit(4, int64_t(1) << 40);
    IDataBase* db = Host().NewDocument();
    InterfacePtr<ITextModel> story(db, host::NewStory(db), ITextModel::kDefaultIID);
    Utils<ITableUtils> utils;
    if (!story || !utils ||
        utils->InsertTable(story, 0, 0, rows, kColumns, ZelReal(20.0), ZelReal(30.0), kTextCellStoryThreadBoss, 0) != 0)
        return {};
    const UIDRef table = utils->GetTableAt(story, 0);
    tables[rows] = table;
    return InterfacePtr<IGridmere>(table, IGridmere::kDefaultIID);
}

void Report(benchmark::State& state, int64_t cells, double stepBytes)
{
    state.counters["cells"] = double(cells);
    state.counters["s_per_cell"] =
        benchmark::Counter(double(cells), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.counters["undo_bytes"] = stepBytes;
    state.counters["undo_bytes_per_cell"] = stepBytes / double(cells);
}

void ScriptContents(benchmark::State& state)
{
    InterfacePtr<IGridmere> table = TableOf(int32_t(state.range(0)));
    InterfacePtr<IScript> script(table, IScript::kDefaultIID);
    if (!script) {
        state.SkipWithError("no table");
        return;
    }
    host::ScriptDriver driver;
    double bytes = 0;
    int32_t n = 0;
    for (auto _ : state) {
        const int32_t result = driver.Set(script, FourCC("tcnt"), ScriptData::String(("cell " + std::to_string(++n)).c_str()));
        state.PauseTiming();
        bytes = double(host::TheCommandProcessor()->LastStepBytes());
        if (result != 0)
            state.SkipWithError("the set failed");
        state.ResumeTiming();
    }
    Report(state, int64_t(table->GetRowCount()) * kColumns, bytes);
}

// One cell copied into the scrap and pasted tiled over the whole table:
// a "Paste Cells" command per cell, all in one step.
void ScrapTiledOverTheTable(benchmark::State& state)
{
    InterfacePtr<IGridmere> table = TableOf(int32_t(state.range(0)));
    InterfacePtr<IClipboardController> clipboard(Host().Host().HostObject(), IClipboardController::kDefaultIID);
    InterfacePtr<ITableSelection> selection(CreateObjectTyped<ITableSelection>(kTableSelectionBoss));
    InterfacePtr<ITableTarget> target(selection, ITableTarget::kDefaultIID);
    InterfacePtr<IScrapSuite> suite(selection, IScrapSuite::kDefaultIID);
    if (!table || !clipboard || !target || !suite) {
        state.SkipWithError("no table or clipboard");
        return;
    }
    Utils<ICmdUtils> cmds;
    target->SetTableRef(UIDRef(::GetDataBase(table), ::GetUID(table)));
    double bytes = 0;
    for (auto _ : state) {
        state.PauseTiming();
        target->SetArea({0, 0, 1, 1});
        const bool copied = suite->Copy(clipboard) == 0;
        target->SetArea(table->GetTotalArea());
        state.ResumeTiming();
        if (!copied || suite->Paste(clipboard) != 0) {
            state.SkipWithError("copy or paste failed");
            break;
        }
        state.PauseTiming();
        bytes = double(host::TheCommandProcessor()->LastStepBytes());
        state.ResumeTiming();
    }
    Report(state, int64_t(table->GetRowCount()) * kColumns, bytes);
}

void EachCellThroughTheFacade(benchmark::State& state)
{
    InterfacePtr<IGridmere> table = TableOf(int32_t(state.range(0)));
    InterfacePtr<ITableCommands> commands(table, ITableCommands::kDefaultIID);
    if (!commands) {
        state.SkipWithError("no table");
        return;
    }
    double bytes = 0;
    int32_t n = 0;
    for (auto _ : state) {
        const WideString text(zeltext::UTF8ToUTF16("cell " + std::to_string(++n)));
        double step = 0;
        for (auto it = table->BeginAllCells(), end = table->EndAllCells(); it != end; ++it) {
            commands->SetCellText(*it, text);
            step += double(host::TheCommandProcessor()->LastStepBytes());
        }
        bytes = step;
    }
    Report(state, int64_t(table->GetRowCount()) * kColumns, bytes);
}

void SQLiteOneTransaction(benchmark::State& state)
{
    const int32_t rows = int32_t(state.range(0));
    win32::TempFolder folder;
    const std::string path = (std::filesystem::path(folder.Path()) / "cells.db").string();
    sqlite3* db = nullptr;
    if (sqlite3_open(path.c_str(), &db) != SQLITE_OK) {
        state.SkipWithError("no database");
        return;
    }
    sqlite3_exec(db, "PRAGMA journal_mode=DELETE; CREATE TABLE cells(r INTEGER, c INTEGER, text TEXT, PRIMARY KEY (r, c));",
                 nullptr, nullptr, nullptr);
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO cells VALUES (?, ?, '')", -1, &insert, nullptr);
    for (int32_t r = 0; r < rows; ++r)
        for (int32_t c = 0; c < kColumns; ++c) {
            sqlite3_bind_int(insert, 1, r);
            sqlite3_bind_int(insert, 2, c);
            sqlite3_step(insert);
            sqlite3_reset(insert);
        }
    sqlite3_finalize(insert);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_stmt* update = nullptr;
    sqlite3_prepare_v2(db, "UPDATE cells SET text = ? WHERE r = ? AND c = ?", -1, &update, nullptr);
    double journal = 0;
    int32_t n = 0;
    for (auto _ : state) {
        const std::string text = "cell " + std::to_string(++n);
        sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
        for (int32_t r = 0; r < rows; ++r)
            for (int32_t c = 0; c < kColumns; ++c) {
                sqlite3_bind_text(update, 1, text.c_str(), int(text.size()), SQLITE_STATIC);
                sqlite3_bind_int(update, 2, r);
                sqlite3_bind_int(update, 3, c);
                sqlite3_step(update);
                sqlite3_reset(update);
            }
        state.PauseTiming();
        std::error_code error;
        journal = double(std::filesystem::file_size(path + "-journal", error));
        state.ResumeTiming();
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    }
    sqlite3_finalize(update);
    sqlite3_close(db);
    Report(state, int64_t(rows) * kColumns, journal);
}

// A story of n paragraphs with a 2 x 2 table in the middle one, made once
// per size.
InterfacePtr<IScript> StoryOfParagraphs(int32_t paragraphs)
{
    static std::map<int32_t, UIDRef> stories;
    if (auto it = stories.find(paragraphs); it != stories.end())
        return InterfacePtr<IScript>(it->second, IScript::kDefaultIID);
    if (!Host().Ready())
        return {};
    IDataBase* db = Host().NewDocument();
    const UID uid = host::NewStory(db);
    InterfacePtr<ITextModel> story(db, uid, ITextModel::kDefaultIID);
    std::u16string text;
    for (int32_t i = 1; i < paragraphs; ++i)
        text += u"p\r";
    Utils<ITableUtils> utils;
    if (!story || !utils || !story->Insert(0, WideString(text)) ||
        utils->InsertTable(story, 2 * (paragraphs / 2), 0, 2, 2, ZelReal(20.0), ZelReal(30.0), kTextCellStoryThreadBoss, 0) != 0)
        return {};
    stories[paragraphs] = UIDRef(db, uid);
    return InterfacePtr<IScript>(story, IScript::kDefaultIID);
}

// The middle paragraph found by its number, its tables counted and its
// specifier resolved again: what a script does to reach a table in a
// paragraph. Each costs log(paragraphs).
void TablesOfAParagraph(benchmark::State& state)
{
    const int32_t paragraphs = int32_t(state.range(0));
    InterfacePtr<IScript> story = StoryOfParagraphs(paragraphs);
    if (!story) {
        state.SkipWithError("no story");
        return;
    }
    host::ScriptDriver driver;
    for (auto _ : state) {
        std::vector<InterfacePtr<IScript>> found, again;
        ScriptData count;
        if (driver.Lookup(story, FourCC("cpar"), kFormByIndex, ScriptData::Int32(paragraphs / 2 + 1), found) != 0 ||
            found.size() != 1 ||
            driver.Event(found[0], FourCC("cnte"), {{FourCC("kocl"), ScriptData::Enum(kTableScriptType)}}, {}, &count) != 0 ||
            driver.Resolve(found[0]->GetScriptObject(), again) != 0 || again.size() != 1) {
            state.SkipWithError("the lookup failed");
            break;
        }
        int32_t n = 0;
        if (count.GetInt32(&n) != 0 || n != 1) {
            state.SkipWithError("the table was not found in its paragraph");
            break;
        }
    }
    state.counters["paragraphs"] = double(paragraphs);
}

// A word of the middle paragraph, a character of that word and the
// character's specifier resolved again through both, beside the middle
// character of the whole story and the tables at it: each costs what the
// units' parents hold, never the story's length.
void UnitsOfAParagraph(benchmark::State& state)
{
    const int32_t paragraphs = int32_t(state.range(0));
    InterfacePtr<IScript> story = StoryOfParagraphs(paragraphs);
    if (!story) {
        state.SkipWithError("no story");
        return;
    }
    host::ScriptDriver driver;
    for (auto _ : state) {
        std::vector<InterfacePtr<IScript>> paragraph, word, character, middle, again;
        ScriptData count;
        if (driver.Lookup(story, FourCC("cpar"), kFormByIndex, ScriptData::Int32(paragraphs / 2), paragraph) != 0 ||
            paragraph.size() != 1 ||
            driver.Lookup(paragraph[0], FourCC("cwor"), kFormByIndex, ScriptData::Int32(1), word) != 0 || word.size() != 1 ||
            driver.Lookup(word[0], FourCC("cha "), kFormByIndex, ScriptData::Int32(-1), character) != 0 ||
            character.size() != 1 || driver.Resolve(character[0]->GetScriptObject(), again) != 0 || again.size() != 1 ||
            driver.Lookup(story, FourCC("cha "), kFormByIndex, ScriptData::Int32(paragraphs), middle) != 0 ||
            middle.size() != 1 ||
            driver.Event(middle[0], FourCC("cnte"), {{FourCC("kocl"), ScriptData::Enum(kTableScriptType)}}, {}, &count) != 0) {
            state.SkipWithError("the lookup failed");
            break;
        }
    }
    state.counters["paragraphs"] = double(paragraphs);
}

void Sizes(benchmark::internal::Benchmark* b)
{
    if (std::getenv("VELTRANE_BENCH_SMOKE")) {
        b->Arg(10)->Arg(100);
        return;
    }
    b->Arg(100)->Arg(1000)->Arg(10000);
}

// A step per cell keeps the story's whole stored text for its undo, so
// setting every cell this way costs the square of the cells: 10^3 and 10^4
// cells only (10^4 takes some 20 s).
void FacadeSizes(benchmark::internal::Benchmark* b)
{
    b->Arg(10);
    if (!std::getenv("VELTRANE_BENCH_SMOKE"))
        b->Arg(100);
}

// A paste command per cell in one step: 10^4 to 10^6 cells like the
// others (some 100 s of CPU at 10^6). A tile costs the cell it pastes:
// its text moved in the story (which grows with the log of the story's
// threads), its record split and joined without a step per row, and no
// edit of neighbours whose strokes already match.
void TiledSizes(benchmark::internal::Benchmark* b)
{
    if (std::getenv("VELTRANE_BENCH_SMOKE")) {
        b->Arg(10)->Arg(100);
        return;
    }
    b->Arg(100)->Arg(1000)->Arg(10000);
}

void ParagraphSizes(benchmark::internal::Benchmark* b)
{
    if (std::getenv("VELTRANE_BENCH_SMOKE")) {
        b->Arg(100);
        return;
    }
    b->Arg(10000)->Arg(100000)->Arg(1000000);
}

BENCHMARK(ScriptContents)->Apply(Sizes)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(ScrapTiledOverTheTable)->Apply(TiledSizes)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(EachCellThroughTheFacade)->Apply(FacadeSizes)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(SQLiteOneTransaction)->Apply(Sizes)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(TablesOfAParagraph)->Apply(ParagraphSizes)->Unit(benchmark::kMicrosecond);
BENCHMARK(UnitsOfAParagraph)->Apply(ParagraphSizes)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace gridmere
