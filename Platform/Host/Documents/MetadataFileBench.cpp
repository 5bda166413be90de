// A metadata file of 1 MB (a long keyword list and as many properties
// without a field) read and written again: ours (the file read, parsed and
// written back to a file) beside exiftool reading it and writing it out as a
// new metadata file, in a child process whose CPU time is counted.
#include "Platform/Host/Documents/MetadataFile.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <spawn.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

// A private folder for the run, removed at its end.
struct RunFolder {
    RunFolder()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "metadata-bench-XXXXXX").string();
        if (mkdtemp(pattern.data()))
            path = pattern;
    }
    ~RunFolder()
    {
        std::error_code ec;
        if (!path.empty())
            std::filesystem::remove_all(path, ec);
    }
    std::filesystem::path path;
};

const std::filesystem::path& Folder()
{
    static const RunFolder folder;
    return folder.path;
}

// The 1 MB file, made once with our writer.
const std::string& Input()
{
    static const std::string path = [] {
        host::MetadataValues v;
        v.title = "A catalogue of every keyword";
        v.author = "Ana Vidal";
        v.notice = "(c) 2026 Vidal & Sons";
        for (int i = 0; v.keywords.size() * 24 < 480 * 1024; ++i)
            v.keywords.emplace_back("keyword number " + std::to_string(i));
        for (int i = 0; i < 4000; ++i)
            v.extras.push_back({"urn:example:extra", "p" + std::to_string(i),
                                "<ex:p" + std::to_string(i) + " xmlns:ex=\"urn:example:extra\">value " +
                                    std::to_string(i) + "</ex:p" + std::to_string(i) + ">"});
        const std::string p = (Folder() / "large.xmp").string();
        std::ofstream(p, std::ios::binary) << host::WriteMetadataFile(v, {});
        return p;
    }();
    return path;
}

void BM_Ours(benchmark::State& state)
{
    const std::string out = (Folder() / "ours.xmp").string();
    for (auto _ : state) {
        auto bytes = host::ReadMetadataFileBytes(Input());
        auto values = bytes ? host::ParseMetadataFile(*bytes) : std::nullopt;
        if (!values) {
            state.SkipWithError("not read");
            return;
        }
        std::ofstream(out, std::ios::binary) << host::WriteMetadataFile(*values, {});
    }
    state.counters["bytes"] = double(std::filesystem::file_size(Input()));
}

double ChildSeconds(const rusage& u)
{
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

void BM_Exiftool(benchmark::State& state)
{
    const std::string out = (Folder() / "exiftool.xmp").string();
    double seconds = 0;
    for (auto _ : state) {
        std::filesystem::remove(out);
        std::vector<std::string> argv = {"exiftool", "-q", "-o", out, Input()};
        std::vector<char*> args;
        for (std::string& a : argv)
            args.push_back(a.data());
        args.push_back(nullptr);
        pid_t pid = -1;
        if (posix_spawnp(&pid, "exiftool", nullptr, nullptr, args.data(), environ) != 0) {
            state.SkipWithError("exiftool could not be started");
            return;
        }
        int status = 0;
        rusage usage{};
        if (wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            state.SkipWithError("exiftool failed");
            return;
        }
        seconds += ChildSeconds(usage);
    }
    state.counters["cpu_seconds"] = seconds / double(std::max<benchmark::IterationCount>(state.iterations(), 1));
}

} // namespace

BENCHMARK(BM_Ours)->Name("BM_MetadataFile/1MB/ours")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Exiftool)->Name("BM_MetadataFile/1MB/exiftool")->Unit(benchmark::kMillisecond);
