// What the host's benches and the plug-ins' benches over the host share: the
// smoke switch, the sizes a bench runs at, a clock, resident memory, and a
// measurement run in a child process (so each one starts from a fresh
// process, and its memory figures are its own). Header-only and free of the
// host's headers, so a bench at any layer can include it.
#pragma once

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <sys/wait.h>
#include <type_traits>
#include <unistd.h>
#include <utility>
#include <vector>

namespace benchsupport {

using Clock = std::chrono::steady_clock;

// VELTRANE_BENCH_SMOKE=1 (the CTest run) asks for small sizes.
inline bool Smoke()
{
    const char* s = std::getenv("VELTRANE_BENCH_SMOKE");
    return s && *s == '1';
}

// 10^4, 10^5 and 10^6; 10^3 and 10^4 in a smoke run.
inline std::vector<int64_t> Sizes()
{
    return Smoke() ? std::vector<int64_t>{1000, 10000} : std::vector<int64_t>{10000, 100000, 1000000};
}

inline double Seconds(Clock::time_point a, Clock::time_point b)
{
    return std::chrono::duration<double>(b - a).count();
}

// The process's resident memory in bytes (0 when it cannot be read).
inline size_t ResidentBytes()
{
    long pages = 0, resident = 0;
    FILE* f = std::fopen("/proc/self/statm", "r");
    if (f) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2)
            resident = 0;
        std::fclose(f);
    }
    return size_t(resident) * size_t(sysconf(_SC_PAGESIZE));
}

// Runs `measure` in a child and reads its result back through a pipe; a
// default Result (whose `ok` is false) when the child fails or dies.
template <class Result, class Measure>
Result InChild(Measure&& measure)
{
    static_assert(std::is_trivially_copyable_v<Result>, "the result crosses a pipe as bytes");
    int fds[2];
    Result r{};
    if (pipe(fds) != 0)
        return r;
    const pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        const Result child = measure();
        const ssize_t written = write(fds[1], &child, sizeof child);
        _exit(written == ssize_t(sizeof child) ? 0 : 1);
    }
    close(fds[1]);
    if (pid > 0) {
        if (read(fds[0], &r, sizeof r) != ssize_t(sizeof r))
            r = Result{};
        waitpid(pid, nullptr, 0);
    }
    close(fds[0]);
    return r;
}

// A bench's main: `bench` registered at every size, `iterations` runs each
// timed by hand in milliseconds, then `report` prints the figures across
// the sizes.
inline int RunAtSizes(int argc, char** argv, const char* name, void (*bench)(benchmark::State&), int iterations,
                      void (*report)())
{
    auto* b = benchmark::RegisterBenchmark(name, bench);
    for (int64_t n : Sizes())
        b->Arg(n);
    b->Iterations(iterations)->UseManualTime()->Unit(benchmark::kMillisecond);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    report();
    return 0;
}

// The ratio table of a bench measured at several sizes: a header of size
// pairs, then one row per field, each the larger size's value over the
// smaller's (1.0 is flat; 0 where the smaller is 0).
template <class Result, size_t N>
void PrintRatioRows(const std::vector<std::pair<int64_t, Result>>& sizes,
                    const std::pair<const char*, double Result::*> (&rows)[N])
{
    for (size_t i = 1; i < sizes.size(); ++i)
        std::printf("  %9lld/%-9lld", (long long)sizes[i].first, (long long)sizes[i - 1].first);
    std::printf("\n");
    for (const auto& [name, field] : rows) {
        std::printf("%-22s", name);
        for (size_t i = 1; i < sizes.size(); ++i) {
            const double a = sizes[i - 1].second.*field, b = sizes[i].second.*field;
            std::printf("  %19.2f", a > 0 ? b / a : 0.0);
        }
        std::printf("\n");
    }
}

} // namespace benchsupport
