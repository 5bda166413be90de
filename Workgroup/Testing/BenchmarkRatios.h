// For benchmarks that set ours beside a reference in one run: a reporter
// that prints each run as the console does and keeps its time, so that the
// run can end by printing ours against the reference as ratios.
#pragma once

#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

namespace wgtest {

class KeepingReporter : public benchmark::ConsoleReporter {
public:
    // With repetitions, the median of a benchmark's runs stands for it.
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.error_occurred)
                continue;
            const double seconds = run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median")
                m_medians[run.run_name.str()] = seconds;
            else if (run.run_type == Run::RT_Iteration)
                m_seconds[run.run_name.str()] = seconds;
        }
    }

    // Seconds per iteration of the benchmark named name, or of name
    // followed by "/" and a suffix (such as "manual_time"); 0 when it did not
    // run.
    double Seconds(const std::string& name) const
    {
        for (const auto* kept : {&m_medians, &m_seconds})
            for (const auto& [run, seconds] : *kept)
                if (run == name || run.rfind(name + "/", 0) == 0)
                    return seconds;
        return 0;
    }

private:
    std::map<std::string, double> m_medians;
    std::map<std::string, double> m_seconds;
};

// Runs the benchmarks the command line selects with the reporter.
inline int RunWithRatios(int argc, char** argv, KeepingReporter& reporter)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}

} // namespace wgtest
