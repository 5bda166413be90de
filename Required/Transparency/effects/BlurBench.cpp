// A 4000 x 4000 mask blurred at sigma 5, 20, 60 and 150: ours in memory and
// through the tile cache, beside vips gaussblur (float precision, minimum
// amplitude 0.001, as the tests compare) and ImageMagick's convert -blur
// 0xsigma on the same mask as a PGM file. Each tool's time is its blur run
// less a plain copy of the same file by the same tool (start-up, decoding
// and encoding). The tools run on one thread (VIPS_CONCURRENCY=1,
// MAGICK_THREAD_LIMIT=1), as ours does. Counters: peak_MiB is the resident
// memory a run added (ours: a forked child's peak over its start; tools:
// the child's peak). bench_ratios.py turns the JSON into ratios.
#include "Required/Transparency/effects/BlurEngine.h"
#include "Required/Transparency/effects/XPMemoryImage.h"
#include "Required/Transparency/effects/XPVirtualImage.h"

#include "Platform/Blitwell/BlitwellCairo.h"
#include "Platform/Win32/TempFolder.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using namespace transparency;

int32_t Side() { return std::getenv("VELTRANE_BENCH_SMOKE") ? 400 : 4000; }

struct Setup {
    WrenloBootstrap boot = nullptr;
    win32::TempFolder folder;
    std::vector<uint8_t> mask;
    std::string pgm;

    Setup()
    {
        boot = WrenloBrokerStart(0, 0, 0, 0, 0, 0, nullptr, 1);
        BlitwellRegister(boot);
        XPBindPlatform(boot);
        ::setenv("XDG_CACHE_HOME", (folder / "cache").c_str(), 1);
        const int32_t n = Side();
        XPImageRef image = Gray(n);
        BlitwellRef pixels;
        image->GetImage(&pixels);
        cairo_surface_t* surface = BlitwellWrapImageRows(pixels.Get());
        cairo_t* cr = cairo_create(surface);
        const double s = n / 4000.0;
        cairo_arc(cr, 1200 * s, 1300 * s, 800 * s, 0, 2 * M_PI);
        cairo_fill(cr);
        cairo_rectangle(cr, 2200 * s, 300 * s, 1500 * s, 2600 * s);
        cairo_fill(cr);
        cairo_move_to(cr, 300 * s, 3900 * s);
        cairo_line_to(cr, 3800 * s, 3100 * s);
        cairo_line_to(cr, 2000 * s, 2400 * s);
        cairo_close_path(cr);
        cairo_fill(cr);
        cairo_destroy(cr);
        cairo_surface_destroy(surface);
        mask.resize(size_t(n) * size_t(n));
        image->ReadRows({0, 0, n, n}, mask.data());
        pgm = folder / "mask.pgm";
        std::ofstream out(pgm, std::ios::binary);
        out << "P5\n" << n << " " << n << "\n255\n";
        out.write(reinterpret_cast<const char*>(mask.data()), std::streamsize(mask.size()));
    }

    static XPImageRef Gray(int32_t n)
    {
        BlitwellRef space(blitwell::NewColorSpaceBase(kBlitwellFamilyGray, 0, 1));
        return XPImageRef(new XPMemoryImage(BlitwellRef(blitwell::NewImageAlloc({0, 0, n, n}, space.Get(), 8))));
    }
    static XPImageRef Disk(int32_t n)
    {
        return XPImageRef(new XPVirtualImage(n, n, BlitwellRef(blitwell::NewColorSpaceBase(kBlitwellFamilyGray, 0, 1))));
    }
};

Setup& Shared()
{
    static Setup setup;
    return setup;
}

double Seconds(std::chrono::steady_clock::duration d) { return std::chrono::duration<double>(d).count(); }

// Runs a tool; its time and the peak resident memory of the child in KiB.
double RunTool(const std::vector<std::string>& argv, long* peakKiB)
{
    std::vector<char*> args;
    for (const std::string& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    std::vector<std::string> env = {"VIPS_CONCURRENCY=1", "MAGICK_THREAD_LIMIT=1", "PATH=/usr/bin:/bin"};
    std::vector<char*> envp;
    for (std::string& e : env)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    const auto start = std::chrono::steady_clock::now();
    pid_t pid;
    if (posix_spawn(&pid, args[0], nullptr, nullptr, args.data(), envp.data()) != 0)
        return -1.0;
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    const double seconds = Seconds(std::chrono::steady_clock::now() - start);
    if (peakKiB)
        *peakKiB = usage.ru_maxrss;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? seconds : -1.0;
}

// A line "Key:  N kB" of /proc/self/status, in KiB.
long StatusKiB(const char* key)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind(key, 0) == 0)
            return std::atol(line.c_str() + std::strlen(key));
    return -1;
}

// One blur in a forked child, whose peak resident memory is reset first
// (a child inherits its parent's peak): the memory the blur added at its peak.
long OursPeakKiB(XPBlurImage* source, XPBlurImage* destination, float sigma)
{
    int fds[2];
    if (pipe(fds) != 0)
        return -1;
    const pid_t pid = fork();
    if (pid == 0) {
        std::ofstream("/proc/self/clear_refs") << "5";
        const long start = StatusKiB("VmRSS:");
        const int32_t result = XPBlurMask(source, destination, sigma, 0);
        long added = result == kBlurOK ? StatusKiB("VmHWM:") - start : -1;
        ssize_t written = write(fds[1], &added, sizeof added);
        _exit(written == sizeof added ? 0 : 1);
    }
    close(fds[1]);
    long added = -1;
    if (read(fds[0], &added, sizeof added) != sizeof added)
        added = -1;
    close(fds[0]);
    waitpid(pid, nullptr, 0);
    return added;
}

void Report(benchmark::State& state, long peakKiB)
{
    const int64_t pixels = int64_t(Side()) * Side();
    state.SetBytesProcessed(int64_t(state.iterations()) * pixels);
    state.counters["peak_MiB"] = double(peakKiB) / 1024.0;
}

void BM_BlurOurs(benchmark::State& state, float sigma, bool tiles)
{
    Setup& s = Shared();
    const int32_t n = Side();
    XPImageRef src = tiles ? Setup::Disk(n) : Setup::Gray(n);
    XPImageRef dst = tiles ? Setup::Disk(n) : Setup::Gray(n);
    src->WriteRows({0, 0, n, n}, s.mask.data());
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        if (XPBlurMask(src.Get(), dst.Get(), sigma, 0) != kBlurOK)
            state.SkipWithError("blur failed");
        state.SetIterationTime(Seconds(std::chrono::steady_clock::now() - start));
    }
    Report(state, OursPeakKiB(src.Get(), dst.Get(), sigma));
}

std::string SigmaText(float sigma)
{
    char text[16];
    std::snprintf(text, sizeof text, "%g", double(sigma));
    return text;
}

void BM_BlurTool(benchmark::State& state, float sigma, bool vips)
{
    Setup& s = Shared();
    const std::string out = s.folder / (vips ? "vips.v" : "magick.pgm");
    const std::vector<std::string> blur
        = vips ? std::vector<std::string>{"/usr/bin/vips", "gaussblur", s.pgm, out, SigmaText(sigma), "--precision",
                                          "float", "--min-ampl", "0.001"}
               : std::vector<std::string>{"/usr/bin/convert", s.pgm, "-blur", "0x" + SigmaText(sigma), out};
    const std::vector<std::string> copy = vips ? std::vector<std::string>{"/usr/bin/vips", "copy", s.pgm, out}
                                               : std::vector<std::string>{"/usr/bin/convert", s.pgm, out};
    long peak = 0;
    for (auto _ : state) {
        const double blurred = RunTool(blur, &peak);
        const double copied = RunTool(copy, nullptr);
        if (blurred < 0 || copied < 0) {
            state.SkipWithError("tool failed");
            break;
        }
        state.SetIterationTime(std::max(blurred - copied, 1e-6));
    }
    Report(state, peak);
}

void Register()
{
    const std::string size = std::to_string(Side()) + "x" + std::to_string(Side());
    for (float sigma : {5.0f, 20.0f, 60.0f, 150.0f}) {
        const std::string group = "BM_Blur/" + size + "/sigma" + SigmaText(sigma) + "/";
        benchmark::RegisterBenchmark((group + "ours-memory").c_str(), BM_BlurOurs, sigma, false)->UseManualTime()->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark((group + "ours-tiles").c_str(), BM_BlurOurs, sigma, true)->UseManualTime()->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark((group + "vips").c_str(), BM_BlurTool, sigma, true)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);
        benchmark::RegisterBenchmark((group + "convert").c_str(), BM_BlurTool, sigma, false)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);
    }
}

const bool kRegistered = (Register(), true);

} // namespace
