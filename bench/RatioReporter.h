#pragma once

#include <benchmark/benchmark.h>

#include <map>
#include <set>
#include <string>
#include <vector>

namespace tint::bench {

// The console output of Google Benchmark, followed by a table that sets each measured figure against
// the floor measured in the same run.
class TRatioReporter : public benchmark::ConsoleReporter
{
public:
    struct Ratio
    {
        std::string what;
        std::string ours;
        std::string floor;
        double target; // at most this many times the floor; 0 when no target is set
        double budget = 0; // and at most this many seconds, as for a frame; 0 when no budget is set
    };

    explicit TRatioReporter(std::vector<Ratio> ratios);

    void ReportRuns(const std::vector<Run> &runs) override;
    void Finalize() override;

private:
    void PrintMemory() const;
    void PrintCopyMemory() const;

    std::vector<Ratio> m_ratios;
    std::map<std::string, double> m_seconds;
    std::map<std::string, benchmark::UserCounters> m_counters;
    std::set<std::string> m_medians;
};

} // namespace tint::bench
