// The built-in readers on generated input, beside the programs they are
// checked against: the text reader on Windows-1252 and CP932 text beside
// glibc's iconv decoding the same bytes to UTF-16 in process, and the RTF
// reader beside `unrtf --text` (a child process, its CPU time) on the same
// generated RTF, from 10^5 bytes to 4 MB (bytes per second; unrtf takes
// time growing with the square of the size: two minutes of CPU at 8 MB).
// VELTRANE_BENCH_SMOKE=1 (the CTest run) keeps to the smallest size.
#include "Platform/Orvelle/RtfReader.h"
#include "Platform/Orvelle/TextReader.h"
#include "Platform/Orvelle/testing/GeneratedRtf.h"

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <iconv.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

extern char** environ;

namespace {

using namespace orvelle;

// The value does not matter: being set, even to "0", counts as a smoke run.
bool Smoke() { return std::getenv("VELTRANE_BENCH_SMOKE") != nullptr; }

// Lines of roman text with upper-half letters, or of kana and kanji in CP932.
std::string GeneratedText(bool japanese, size_t n)
{
    static const std::string kJapanese = "\x93\xfa\x96\x7b\x8c\xea\x82\xcc\x83\x65\x83\x4c\x83\x58\x83\x67 ABC \xb6\xc0\xb6\xc5\r\n";
    // The literal is split because a hex escape takes every hex digit that follows it, and the
    // next letter, "e", would be read as part of the number.
    static const std::string kRoman = "Caf\xe9 cr\xe8me br\xfbl\xe9" "e and other words \x93quoted\x94 here\r\n";
    std::string text;
    // The loop adds whole lines and can pass n by less than one line. Both lines are shorter than
    // 64 bytes, so the string does not have to grow again.
    text.reserve(n + 64);
    while (text.size() < n)
        text += japanese ? kJapanese : kRoman;
    return text;
}

std::string RtfOfSize(size_t n)
{
    // A sample of at least 1 KB makes the average below less dependent on bytes that do not repeat
    // with each paragraph.
    size_t paragraphs = 1;
    while (testing::GeneratedRtf(paragraphs).size() < 1024)
        paragraphs *= 2;
    const size_t perParagraph = testing::GeneratedRtf(paragraphs).size() / paragraphs;
    // The size comes out near n, not exact. At an average of 100 bytes, 100000 would give 1000
    // paragraphs. The lower bound of 1 covers an n smaller than one paragraph.
    return testing::GeneratedRtf(std::max<size_t>(1, n / perParagraph));
}

void Read(benchmark::State& state, OVReader& reader, const std::string& bytes, const OVPreferenceList& prefs)
{
    OVMemXferBytes source;
    source.Write(bytes.data(), bytes.size());
    for (auto _ : state) {
        // Each pass needs its own stream, because the one before has been read. The source bytes
        // are shared and filled once, outside the timing.
        OVMemStreamRead stream(source);
        if (!reader.Read(stream, prefs)) {
            state.SkipWithError("the read failed");
            return;
        }
        // Takes the first chunk alone. DoNotOptimize keeps the compiler from treating the result
        // as unused.
        benchmark::DoNotOptimize(reader.GetNextChunkElement());
        reader.Close();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
}

void BM_Text_Ours(benchmark::State& state, bool japanese, size_t n)
{
    const std::string text = GeneratedText(japanese, n);
    TextReader reader;
    OVMemXferBytes none;
    // The empty stream serves just to obtain the default preferences. The encoding is then set on
    // the first of them, so the filling has to come before it.
    OVMemStreamRead stream(none);
    OVPreferenceList prefs;
    reader.FillDefaultPrefs(prefs, stream);
    prefs.GetNthPreference(0)->SetValue(ValueString(OVString(japanese ? "ShiftJIS" : "ANSI")));
    Read(state, reader, text, prefs);
}

void BM_Text_Iconv(benchmark::State& state, bool japanese, size_t n)
{
    std::string text = GeneratedText(japanese, n);
    // Naming the byte order keeps glibc from writing a byte order mark in front, as it does for
    // plain "UTF-16".
    iconv_t cd = iconv_open("UTF-16LE", japanese ? "CP932" : "CP1252");
    // iconv_open reports failure as -1 cast to its handle type, not as null.
    if (cd == reinterpret_cast<iconv_t>(-1)) {
        state.SkipWithError("no iconv converter");
        return;
    }
    // A byte of either encoding gives at most one UTF-16 unit, so twice the input is enough. The
    // 16 bytes are spare.
    std::vector<char> out(2 * text.size() + 16);
    for (auto _ : state) {
        // iconv moves the pointers and lowers the counts as it works, so all four must be set
        // again for each pass.
        char* in = text.data();
        size_t inLeft = text.size();
        char* o = out.data();
        size_t oLeft = out.size();
        // A call without input puts the converter back in its starting state, so no pass depends
        // on the one before.
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
        benchmark::DoNotOptimize(iconv(cd, &in, &inLeft, &o, &oLeft));
        benchmark::DoNotOptimize(o);
    }
    iconv_close(cd);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}

void BM_Rtf_Ours(benchmark::State& state, size_t n)
{
    const std::string rtf = RtfOfSize(n);
    RtfReader reader;
    OVMemXferBytes none;
    OVMemStreamRead stream(none);
    OVPreferenceList prefs;
    reader.FillDefaultPrefs(prefs, stream);
    Read(state, reader, rtf, prefs);
}

void BM_Rtf_Unrtf(benchmark::State& state, size_t n)
{
    const std::string rtf = RtfOfSize(n);
    // A writable array and not a pointer to a literal, since mkstemp puts the real name in place
    // of the X characters.
    char path[] = "/tmp/orvelle-bench-XXXXXX";
    const int fd = mkstemp(path);
    if (fd < 0) {
        state.SkipWithError("no temporary file");
        return;
    }
    close(fd);
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before a child opens it.
    std::ofstream(path, std::ios::binary).write(rtf.data(), static_cast<std::streamsize>(rtf.size()));
    double cpu = 0;
    for (auto _ : state) {
        const char* argv[] = {"unrtf", "--text", path, nullptr};
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        pid_t pid = -1;
        const int rc = posix_spawnp(&pid, argv[0], &actions, nullptr, const_cast<char**>(argv), environ);
        posix_spawn_file_actions_destroy(&actions);
        int status = 0;
        rusage usage{};
        // The order matters: pid is waited for just when the spawn worked, and the exit code has a
        // meaning only after a normal exit.
        if (rc != 0 || wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            state.SkipWithError("unrtf is not installed or failed");
            // Leaves the loop instead of returning, so the temporary file is still removed below.
            break;
        }
        // User and system time of this one child, in seconds. wait4 reports them for the process
        // it collected, so earlier children are not counted twice.
        cpu += double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
               1e-6 * double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec);
    }
    std::remove(path);
    // The mean for one run. The lower bound of 1 avoids dividing by zero when the benchmark was
    // skipped.
    state.counters["cpu_seconds"] = cpu / double(std::max<benchmark::IterationCount>(state.iterations(), 1));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * rtf.size()));
}

// The variable exists so that its initialiser runs during static initialisation and registers the
// benchmarks before main looks for them.
const bool gRegistered = [] {
    for (size_t n : {size_t(100000), size_t(1000000), size_t(4000000)}) {
        // The sizes rise, so stopping at the first one above 100000 leaves just the smallest.
        if (Smoke() && n > 100000)
            break;
        for (bool japanese : {false, true}) {
            const std::string name = std::string(japanese ? "text_cp932/" : "text_cp1252/") + std::to_string(n);
            // Names pair up by size, such as "text_cp1252/100000/ours" and
            // "text_cp1252/100000/iconv", which puts the two rivals side by side in the results.
            benchmark::RegisterBenchmark((name + "/ours").c_str(), BM_Text_Ours, japanese, n);
            benchmark::RegisterBenchmark((name + "/iconv").c_str(), BM_Text_Iconv, japanese, n);
        }
        const std::string name = "rtf/" + std::to_string(n);
        benchmark::RegisterBenchmark((name + "/ours").c_str(), BM_Rtf_Ours, n)->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark((name + "/unrtf").c_str(), BM_Rtf_Unrtf, n)->Unit(benchmark::kMillisecond);
    }
    return true;
}();

} // namespace
