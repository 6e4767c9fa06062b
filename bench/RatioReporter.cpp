/*
 * Gathers each benchmark's per-iteration real time, counters and label as Google Benchmark reports
 * its runs. After the console output, it prints a table setting each configured figure against its
 * floor, followed by lines for memory, copy memory, bounds and fix rate. ReportRuns fills maps
 * keyed by function name and Finalize only reads them, so every figure depends on run names
 * matching the names in the Ratio list. The counters it reads, such as peak_MiB, must be present
 * too, or the map lookups throw.
 */
#include "RatioReporter.h"

#include <cmath>
#include <cstdio>
#include <utility>

namespace tint::bench {

namespace {

// Converts from the run's own unit, so 1500 at kMicrosecond gives 0.0015; any other unit is taken
// as seconds already.
double ToSeconds(double value, benchmark::TimeUnit unit)
{
    switch (unit) {
    case benchmark::kNanosecond:
        return value * 1e-9;
    case benchmark::kMicrosecond:
        return value * 1e-6;
    case benchmark::kMillisecond:
        return value * 1e-3;
    default:
        return value;
    }
}

std::string Pretty(double seconds)
{
    char text[32];
    if (seconds >= 10)
        std::snprintf(text, sizeof text, "%.2f s", seconds);
    else if (seconds >= 1e-3)
        std::snprintf(text, sizeof text, "%.2f ms", seconds * 1e3);
    else
        std::snprintf(text, sizeof text, "%.2f us", seconds * 1e6);
    return text;
}

// A target such as 1.25 keeps its second decimal; 1.5 and 2.0 are shown with one.
int Decimals(double target)
{
    // 1.5 × 10 = 15 is whole, so one decimal; 1.25 × 10 = 12.5 is not, so two.
    return std::nearbyint(target * 10) == target * 10 ? 1 : 2;
}

} // namespace

TRatioReporter::TRatioReporter(std::vector<Ratio> ratios)
    : m_ratios(std::move(ratios))
{ }

void TRatioReporter::ReportRuns(const std::vector<Run> &runs)
{
    ConsoleReporter::ReportRuns(runs);
    // With repetitions, the median stands for the figure; without, the one run does.
    for (const Run &run : runs) {
        // Only the median aggregate counts; mean and stddev aggregates fall to the skip below.
        const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
        if (run.error_occurred || !(median || run.run_type == Run::RT_Iteration))
            continue;
        const std::string name = run.run_name.function_name;
        // Once a median has been recorded for a name, later single runs of that name cannot
        // overwrite it.
        if (!median && m_medians.count(name))
            continue;
        if (median)
            m_medians.insert(name);
        // All three maps are written together, so a name found in m_counters always has a label
        // for Failed's callers to read.
        m_seconds[name] = ToSeconds(run.GetAdjustedRealTime(), run.time_unit);
        m_counters[name] = run.counters;
        m_labels[name] = run.report_label;
    }
}

void TRatioReporter::Finalize()
{
    ConsoleReporter::Finalize();
    std::printf("\n| figure | ours | floor | ratio | target |\n|---|---|---|---|---|\n");
    for (const Ratio &r : m_ratios) {
        const auto ours = m_seconds.find(r.ours);
        const auto floor = m_seconds.find(r.floor);
        if (ours == m_seconds.end() || floor == m_seconds.end())
            continue;
        // A failed run still shows both times, but no ratio, and its label takes the target's
        // place.
        if (Failed(r.ours) || Failed(r.floor)) {
            const std::string &failed = Failed(r.ours) ? r.ours : r.floor;
            std::printf("| %s | %s | %s | - | MISSED: %s %s |\n", r.what.c_str(),
                Pretty(ours->second).c_str(), Pretty(floor->second).c_str(), failed.c_str(),
                m_labels.at(failed).c_str());
            continue;
        }
        const double ratio = ours->second / floor->second;
        char target[32] = "-";
        if (r.target > 0)
            std::snprintf(target, sizeof target, "<= %.*fx %s", Decimals(r.target), r.target,
                ratio <= r.target ? "met" : "MISSED");
        // When both a target and a budget are set, the budget's text replaces the target's.
        if (r.budget > 0)
            std::snprintf(target, sizeof target, "<= %s %s", Pretty(r.budget).c_str(),
                ours->second <= r.budget ? "met" : "MISSED");
        std::printf("| %s | %s | %s | %.2fx | %s |\n", r.what.c_str(), Pretty(ours->second).c_str(),
            Pretty(floor->second).c_str(), ratio, target);
    }
    PrintMemory();
    PrintCopyMemory();
    PrintBounds();
    PrintFixRate();
    std::fflush(stdout);
}

void TRatioReporter::PrintMemory() const
{
    const auto ours = m_counters.find("PeakMemory");
    const auto bare = m_counters.find("StartupBareQt");
    if (ours == m_counters.end() || bare == m_counters.end())
        return;
    const double peak = ours->second.at("peak_MiB");
    const double table = ours->second.at("table_MiB");
    const double bareWindow = bare->second.at("peak_MiB");
    // For example, a 80 MiB table and a 30 MiB bare window give a budget of 130 MiB.
    const double budget = table + bareWindow + 20;
    std::printf(
        "\npeak memory with the 1,000,000-hue table open: %.1f MiB; budget %.1f MiB (table %.1f + bare Qt "
        "window %.1f + 20): %s\n",
        peak, budget, table, bareWindow, peak <= budget ? "met" : "MISSED");
}

void TRatioReporter::PrintCopyMemory() const
{
    const auto copy = m_counters.find("CopyMemory1M");
    if (copy == m_counters.end())
        return;
    const double peak = copy->second.at("peak_MiB");
    const double text = copy->second.at("text_MiB");
    std::printf(
        "\npeak memory of a 1,000,000-hue copy: %.1f MiB above the open table, %.2fx its text of %.1f "
        "MiB; target under 2.5x: %s\n",
        peak, peak / text, text, peak < 2.5 * text ? "met" : "MISSED");
}

bool TRatioReporter::Failed(const std::string &name) const
{
    const auto counters = m_counters.find(name);
    return counters != m_counters.end() && counters->second.count("failed");
}

void TRatioReporter::PrintBounds() const
{
    bool first = true;
    for (const auto &[name, counters] : m_counters) {
        if (!counters.count("bound_MiB"))
            continue;
        // std::exchange is true only on the first bounded run, so the header prints once, and not
        // at all when no run has a bound.
        if (std::exchange(first, false))
            std::printf(
                "\n| peak memory, within the table + 64 bytes a hue + 64 MiB | peak | bound | target |\n"
                "|---|---|---|---|\n");
        const double peak = counters.at("peak_MiB");
        const double bound = counters.at("bound_MiB");
        std::printf("| %s | %.1f MiB | %.1f MiB | %s%s%s |\n", name.c_str(), peak, bound,
            !Failed(name) && peak <= bound ? "met" : "MISSED", Failed(name) ? ": " : "",
            Failed(name) ? m_labels.at(name).c_str() : "");
    }
}

// The time a hue takes to fix, without the start, the read and the save that fixing one hue takes
// too, on one core and on two.
void TRatioReporter::PrintFixRate() const
{
    const auto one = m_seconds.find("FixEvenOne");
    const auto run1 = m_seconds.find("FixEvenRun1Core");
    const auto run2 = m_seconds.find("FixEvenRun2Cores");
    if (one == m_seconds.end() || run1 == m_seconds.end() || run2 == m_seconds.end() || Failed("FixEvenOne")
        || Failed("FixEvenRun1Core") || Failed("FixEvenRun2Cores"))
        return;
    // FixEvenOne already pays for the start, the read, the save and one hue, so the difference is
    // spread over the remaining hues. For example, 5.0 s against 0.2 s with a hues counter of 1001
    // gives 4.8 ms a hue. The 1,000,000-hue estimate is then 0.2 + 999999 × 0.0048, about 4800 s.
    const double hues = m_counters.at("FixEvenRun2Cores").at("hues") - 1;
    const double perHue1 = (run1->second - one->second) / hues;
    const double perHue2 = (run2->second - one->second) / hues;
    std::printf("\nMake Lightness Even, %.0f hues: %s a hue on 1 core, %s on 2 (%.2fx); 1,000,000 hues "
                "would take %.1f s on 2 cores\n",
        hues + 1, Pretty(perHue1).c_str(), Pretty(perHue2).c_str(), perHue1 / perHue2,
        one->second + 999999 * perHue2);
}

} // namespace tint::bench
