// The whole tagged-text import into the host: the built module's import
// provider reads an ANSI file into a new story of a document (lines,
// decoding, tokenizer, story builder, the host's text model and strands),
// at 1, 5 and 50 MB, with a character attribute switched every twenty
// characters and with none, beside iconv converting the same bytes in a
// child process of its own. Each import runs in a forked child with its
// own host, so that its peak memory is its own; the counters give the
// children's CPU time per run (the import alone, not the host's start),
// per megabyte and as a rate, with the child's resident memory before the
// import and at its peak; the ratios at the end set ours against iconv.
// The time columns are the parent's, which only waits. A child over the CPU limit
// (TAGGED_BENCH_CPU_LIMIT seconds, 900 by default) is stopped and its run
// marked failed, so a model whose cost grows faster than the text does
// shows as such instead of holding the run for hours.
#include "Plug-ins/Filters/Bracketin/BracketinIDs.h"
#include "Plug-ins/Filters/Bracketin/ITTImportPrefs.h"

#include "Platform/Host/Program/HostParts.h"
#include "Platform/Public/ICmdUtils.h"
#include "Platform/Public/IDocument.h"
#include "Platform/Public/IImportProvider.h"
#include "Platform/Public/IServiceRegistry.h"
#include "Platform/Public/InterfacePtr.h"
#include "Platform/Public/ITextModel.h"
#include "Platform/Public/StreamUtil.h"
#include "Platform/Public/Utils.h"
#include "Platform/Win32/TempFolder.h"

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

extern char** environ;

namespace {

bool Smoke() { return std::getenv("VELTRANE_BENCH_SMOKE") != nullptr; }

// The sizes in bytes: a two-hundredth of them for a smoke run.
size_t Bytes(size_t megabytes) { return Smoke() ? (megabytes << 20) / 200 : megabytes << 20; }

rlim_t CpuLimit()
{
    const char* text = std::getenv("TAGGED_BENCH_CPU_LIMIT");
    const long value = text ? std::atol(text) : 0;
    return value > 0 ? rlim_t(value) : rlim_t(900);
}

// Paragraphs of about two hundred characters, each opened by its style;
// styled: every twenty characters a size switched on or off.
std::string MakeFile(size_t bytes, bool styled)
{
    std::string out = "<ANSI-WIN>\r\n<DefineParaStyle:Body=<cSize:11>>\r\n";
    out.reserve(bytes + 256);
    static const char* const kWords[] = {"Plain words ", "of a story, ", "caf\xe9 and ", "na\xefve, told ",
                                         "line by line", " in a frame."};
    size_t word = 0;
    while (out.size() < bytes) {
        out += "<ParaStyle:Body>";
        for (int piece = 0; piece < 10; ++piece) {
            if (styled)
                out += piece % 2 == 0 ? "<cSize:14>" : "<cSize:>";
            // Twenty characters of text.
            std::string text;
            while (text.size() < 20)
                text += kWords[word++ % std::size(kWords)];
            out.append(text, 0, 20);
        }
        if (styled)
            out += "<cSize:>";
        out += "\r\n";
    }
    return out;
}

struct Inputs {
    win32::TempFolder folder;
    std::map<std::string, std::string> files; // name -> path
    const std::string& File(size_t megabytes, bool styled)
    {
        const std::string name = std::to_string(megabytes) + (styled ? "-styled" : "-plain") + ".txt";
        auto it = files.find(name);
        if (it == files.end()) {
            const std::string path = folder.Path() + "/" + name;
            std::ofstream(path, std::ios::binary) << MakeFile(Bytes(megabytes), styled);
            it = files.emplace(name, path).first;
        }
        return it->second;
    }
};

Inputs& TheInputs()
{
    static Inputs inputs;
    return inputs;
}

double CpuSeconds(const rusage& u)
{
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

long StatusKiB(const char* field)
{
    std::ifstream in("/proc/self/status");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind(field, 0) == 0)
            return std::atol(line.c_str() + std::strlen(field));
    return -1;
}

// What a child reports through its pipe.
struct Measured {
    bool ok = false;
    bool overLimit = false;
    double importSeconds = 0; // CPU time of the import alone
    double baseMiB = 0;       // resident before the import
    double peakMiB = 0;       // the child's peak
    int64_t storyLength = 0;
};

// In the child: a host with the three modules, a new document, the file
// imported once through the provider.
void ImportInChild(const std::string& path, const std::string& workspace, int out)
{
    setenv("VELTRANE_WORKSPACE", workspace.c_str(), 1);
    const rlimit limit{CpuLimit(), CpuLimit() + 5};
    setrlimit(RLIMIT_CPU, &limit);
    std::string bytes;
    {
        std::ifstream in(path, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), {});
    }
    Measured m;
    {
        host::PlugInHost h;
        bool ready = host::RegisterHostParts(h).empty();
        for (const char* module : {GRIDMERE_MODULE, BRACKETON_MODULE, BRACKETIN_MODULE})
            ready = ready && h.LoadPlugIn(module).error.empty();
        ready = ready && h.StartUp().empty();
        UIDRef document;
        InterfacePtr<IDocFileHandler> files(ready ? CreateObjectTyped<IDocFileHandler>(kDocFileHandlerBoss) : nullptr);
        if (files && files->New(&document) == 0) {
            InterfacePtr<ITTImportPrefs> prefs(static_cast<ITTImportPrefs*>(
                QueryPreferences(ITTImportPrefs::kDefaultIID, kSessionPreferences, nullptr)));
            if (prefs)
                prefs->SetProblemTagsSetting(ITTImportPrefs::kHideProblemTags);
            InterfacePtr<ISession> session(h.HostObject(), ISession::kDefaultIID);
            InterfacePtr<IK2ServiceRegistry> registry(session, IK2ServiceRegistry::kDefaultIID);
            InterfacePtr<IK2ServiceProvider> service(
                registry ? registry->QueryServiceProviderByClassID(kImportService, kTTImportProviderBoss) : nullptr);
            InterfacePtr<IImportProvider> provider(service, IImportProvider::kDefaultIID);
            InterfacePtr<IZelStream> stream(StreamUtil::CreatePointerStreamRead(bytes.data(), bytes.size()));
            if (provider && stream) {
                m.baseMiB = double(StatusKiB("VmRSS:")) / 1024.0;
                timespec a{}, b{};
                clock_gettime(CLOCK_THREAD_CPUTIME_ID, &a);
                UIDRef story;
                provider->Import(document.GetDataBase(), stream, 0, &story);
                clock_gettime(CLOCK_THREAD_CPUTIME_ID, &b);
                m.importSeconds = double(b.tv_sec - a.tv_sec) + double(b.tv_nsec - a.tv_nsec) / 1e9;
                InterfacePtr<ITextModel> model(story, ITextModel::kDefaultIID);
                m.ok = ErrorUtils::ZelGetGlobalErrorCode() == 0 && model;
                m.storyLength = model ? model->TotalLength() : 0;
            }
            m.peakMiB = double(StatusKiB("VmHWM:")) / 1024.0;
        }
        // The measured numbers go out before the host's teardown.
        (void)!write(out, &m, sizeof m);
        std::fflush(nullptr);
        _exit(m.ok ? 0 : 1); // the document and host die with the process
    }
}

Measured RunChild(const std::string& path)
{
    int pipeEnds[2];
    Measured m;
    if (pipe(pipeEnds) != 0)
        return m;
    const std::string workspace = TheInputs().folder.Path() + "/Session.vws";
    const pid_t pid = fork();
    if (pid == 0) {
        close(pipeEnds[0]);
        ImportInChild(path, workspace, pipeEnds[1]);
        _exit(1);
    }
    close(pipeEnds[1]);
    Measured got;
    const bool read = pid > 0 && ::read(pipeEnds[0], &got, sizeof got) == ssize_t(sizeof got);
    close(pipeEnds[0]);
    int status = 0;
    rusage usage{};
    if (pid > 0 && wait4(pid, &status, 0, &usage) == pid) {
        if (read)
            m = got;
        m.overLimit = WIFSIGNALED(status) && (WTERMSIG(status) == SIGXCPU || WTERMSIG(status) == SIGKILL);
        m.ok = m.ok && WIFEXITED(status) && WEXITSTATUS(status) == 0;
        m.peakMiB = std::max(m.peakMiB, double(usage.ru_maxrss) / 1024.0);
    }
    return m;
}

void Report(benchmark::State& state, double cpuSeconds, size_t bytes, double baseMiB, double peakMiB)
{
    const double perIteration = cpuSeconds / double(std::max<benchmark::IterationCount>(state.iterations(), 1));
    const double megabytes = double(bytes) / double(1 << 20);
    state.counters["cpu_seconds"] = perIteration;
    state.counters["s_per_MB"] = megabytes > 0 ? perIteration / megabytes : 0;
    state.counters["base_MiB"] = baseMiB;
    state.counters["peak_MiB"] = peakMiB;
    state.counters["MB_per_cpu_s"] = perIteration > 0 ? megabytes / perIteration : 0;
}

void BM_Import_Ours(benchmark::State& state, size_t megabytes, bool styled)
{
    const std::string& path = TheInputs().File(megabytes, styled);
    Measured m;
    double cpu = 0;
    for (auto _ : state) {
        m = RunChild(path);
        cpu += m.importSeconds;
        if (!m.ok)
            break;
    }
    if (m.overLimit)
        state.SkipWithError(("over the CPU limit of " + std::to_string(CpuLimit()) + " s").c_str());
    else if (!m.ok)
        state.SkipWithError("the import failed");
    else
        state.counters["story_chars"] = double(m.storyLength);
    Report(state, cpu, Bytes(megabytes), m.baseMiB, m.peakMiB);
}

// The same bytes through the iconv program: the floor of reading them.
void BM_Import_Iconv(benchmark::State& state, size_t megabytes, bool styled)
{
    const std::string& path = TheInputs().File(megabytes, styled);
    double cpu = 0, peak = 0;
    bool ok = true;
    for (auto _ : state) {
        const char* argv[] = {"iconv", "-f", "WINDOWS-1252", "-t", "UTF-16LE", "-o", "/dev/null", path.c_str(), nullptr};
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        pid_t pid = -1;
        const int rc = posix_spawnp(&pid, argv[0], &actions, nullptr, const_cast<char**>(argv), environ);
        posix_spawn_file_actions_destroy(&actions);
        int status = 0;
        rusage usage{};
        if (rc != 0 || wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            ok = false;
            break;
        }
        cpu += CpuSeconds(usage);
        peak = std::max(peak, double(usage.ru_maxrss) / 1024.0);
    }
    if (!ok)
        state.SkipWithError("iconv failed");
    Report(state, cpu, Bytes(megabytes), 0, peak);
}

void Register()
{
    for (bool styled : {true, false})
        for (size_t megabytes : {1, 5, 50}) {
            const std::string name =
                "BM_TaggedTextImport/" + std::string(styled ? "styled" : "plain") + "_" + std::to_string(megabytes) + "MB";
            benchmark::RegisterBenchmark((name + "/ours").c_str(), BM_Import_Ours, megabytes, styled)
                ->Unit(benchmark::kSecond);
            benchmark::RegisterBenchmark((name + "/iconv").c_str(), BM_Import_Iconv, megabytes, styled)
                ->Unit(benchmark::kSecond);
        }
}

const bool gRegistered = (Register(), true);

} // namespace
