// Benchmark main that ends each run with ratios: benchmarks are named
// <case>/<size>/<backend>, and for every case each backend whose name starts
// with "ours" is set against every other backend as our CPU time over theirs
// (below 1: ours is faster); a run that works in child processes gives their
// CPU time in its counter "cpu_seconds". Repeated runs use their median. The table goes to
// standard output after the console report, or to standard error when the
// report is JSON so that the report stays machine-readable.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <iostream>
#include <map>
#include <string>
#include <vector>

namespace {

struct Timing {
    double median = -1; // seconds per iteration
    double sum = 0;
    int runs = 0;
    double Seconds() const { return median >= 0 ? median : (runs ? sum / runs : -1); }
};

std::map<std::string, std::map<std::string, Timing>>& Cases()
{
    static std::map<std::string, std::map<std::string, Timing>> cases;
    return cases;
}

void Record(const benchmark::BenchmarkReporter::Run& run)
{
    if (run.error_occurred)
        return;
    const std::string name = run.run_name.str();
    const size_t slash = name.rfind('/');
    if (slash == std::string::npos)
        return;
    Timing& t = Cases()[name.substr(0, slash)][name.substr(slash + 1)];
    double seconds = run.GetAdjustedCPUTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
    // Work done in child processes, which this process's clock does not see,
    // is reported per iteration in the counter "cpu_seconds".
    if (const auto child = run.counters.find("cpu_seconds"); child != run.counters.end())
        seconds = child->second.value;
    if (run.run_type == benchmark::BenchmarkReporter::Run::RT_Aggregate) {
        if (run.aggregate_name == "median")
            t.median = seconds;
        return;
    }
    t.sum += seconds;
    ++t.runs;
}

template <class Base> class RatioRecorder : public Base {
public:
    using Base::Base;
    void ReportRuns(const std::vector<benchmark::BenchmarkReporter::Run>& runs) override
    {
        for (const auto& run : runs)
            Record(run);
        Base::ReportRuns(runs);
    }
};

void PrintRatios(std::ostream& out)
{
    bool header = false;
    for (const auto& [name, backends] : Cases()) {
        for (const auto& [ours, ourTime] : backends) {
            if (ours.rfind("ours", 0) != 0 || ourTime.Seconds() <= 0)
                continue;
            std::string line;
            for (const auto& [peer, peerTime] : backends) {
                if (peer.rfind("ours", 0) == 0 || peerTime.Seconds() <= 0)
                    continue;
                char ratio[160];
                std::snprintf(ratio, sizeof ratio, "%s%s / %s = %.2f", line.empty() ? "" : ", ", ours.c_str(),
                    peer.c_str(), ourTime.Seconds() / peerTime.Seconds());
                line += ratio;
            }
            if (line.empty())
                continue;
            if (!header) {
                out << "\nOur CPU time over the reference's (below 1: ours is faster):\n";
                header = true;
            }
            out << "  " << name << ": " << line << "\n";
        }
    }
}

} // namespace

int main(int argc, char** argv)
{
    std::string format = "console";
    for (int i = 1; i < argc; ++i)
        if (std::strncmp(argv[i], "--benchmark_format=", 19) == 0)
            format = argv[i] + 19;
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    if (format == "json") {
        RatioRecorder<benchmark::JSONReporter> reporter;
        benchmark::RunSpecifiedBenchmarks(&reporter);
        PrintRatios(std::cerr);
    } else {
        RatioRecorder<benchmark::ConsoleReporter> reporter;
        benchmark::RunSpecifiedBenchmarks(&reporter);
        PrintRatios(std::cout);
    }
    benchmark::Shutdown();
    return 0;
}
