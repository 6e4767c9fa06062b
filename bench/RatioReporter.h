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
    // Each run within a memory bound: its peak against the bound, met or missed.
    void PrintBounds() const;
    void PrintFixRate() const;
    // Whether the run ended otherwise than it should have (its label says how).
    bool Failed(const std::string &name) const;

    std::vector<Ratio> m_ratios;
    std::map<std::string, double> m_seconds;
    std::map<std::string, benchmark::UserCounters> m_counters;
    std::map<std::string, std::string> m_labels;
    std::set<std::string> m_medians;
};

} // namespace tint::bench
