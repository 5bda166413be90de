// Gathering a frame's fills and strokes into batches, from 10^4 to 10^6
// cells: two looks alternating by row (a striped table), and every cell a
// tint of its own (a table of shades), where finding a look's group must
// not walk all the groups made so far. The cost per cell stays flat.
#include "Required/Gridmere/draw/TableBatches.h"

#include <benchmark/benchmark.h>

#include <cstdlib>

namespace gridmere {
namespace {

constexpr int32_t kColumns = 100;

PaintLook LookOf(int64_t n, bool distinct)
{
    PaintLook look;
    look.color = UID(distinct ? 11 : uint32_t(11 + (n / kColumns) % 2));
    look.tint = distinct ? double(n) / 1e4 : 100;
    look.weight = 0.5;
    return look;
}

void Fills(benchmark::State& state, bool distinct)
{
    const int64_t cells = state.range(0);
    int32_t groups = 0;
    for (auto _ : state) {
        TableFillBatch fills;
        for (int64_t n = 0; n < cells; ++n) {
            const double x = double(n % kColumns) * 10, y = double(n / kColumns) * 10;
            fills.AddRect(nullptr, {x, y, x + 10, y + 10}, LookOf(n, distinct), nullptr);
        }
        groups = fills.CountGroups();
        benchmark::DoNotOptimize(groups);
    }
    state.counters["groups"] = groups;
    state.counters["ns_per_cell"] =
        benchmark::Counter(double(cells), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.SetItemsProcessed(state.iterations() * cells);
}

void Strokes(benchmark::State& state, bool distinct)
{
    const int64_t cells = state.range(0);
    int32_t groups = 0;
    for (auto _ : state) {
        TableStrokeBatch strokes;
        for (int64_t n = 0; n < cells; ++n) {
            const double x = double(n % kColumns) * 10, y = double(n / kColumns) * 10;
            strokes.AddSegment(nullptr, {{x, y}, kStrokeEndPlain}, {{x + 10, y}, kStrokeEndPlain}, LookOf(n, distinct),
                               nullptr);
        }
        strokes.FinishBuild();
        groups = strokes.CountGroups();
        benchmark::DoNotOptimize(groups);
    }
    state.counters["groups"] = groups;
    state.counters["ns_per_cell"] =
        benchmark::Counter(double(cells), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.SetItemsProcessed(state.iterations() * cells);
}

int64_t Largest() { return std::getenv("VELTRANE_BENCH_SMOKE") ? 10000 : 1000000; }

void Sizes(benchmark::internal::Benchmark* b)
{
    for (int64_t n = 10000; n <= Largest(); n *= 10)
        b->Arg(n);
    b->Unit(benchmark::kMillisecond);
}

BENCHMARK_CAPTURE(Fills, striped, false)->Apply(Sizes);
BENCHMARK_CAPTURE(Fills, every_cell_its_tint, true)->Apply(Sizes);
BENCHMARK_CAPTURE(Strokes, striped, false)->Apply(Sizes);
BENCHMARK_CAPTURE(Strokes, every_cell_its_tint, true)->Apply(Sizes);

} // namespace
} // namespace gridmere
