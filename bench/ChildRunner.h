#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include <sys/types.h>

namespace tint::bench {

// Runs programs from a small helper process forked before the benchmark grows. A child's peak
// memory as the kernel reports it includes the memory of the process that spawned it, so children
// spawned straight from a benchmark holding a large table would all look that large.
class TChildRunner
{
public:
    // What a program may take. A program that would grow past the machine's memory, or run for
    // many minutes, then ends in a figure that says so instead of taking the machine with it.
    struct Limits
    {
        std::size_t addressSpace = 0; // bytes it may map (RLIMIT_AS); 0 for no limit
        double seconds = 0; // killed once it has run this long; 0 for no limit
        int cores = 0; // runs on this many of the cores it could use; 0 for all of them
    };

    enum class TEnd
    {
        Exited,
        Signalled, // status is the signal
        TimedOut,
    };

    struct Result
    {
        double seconds = 0; // -1 when the program could not be started
        double peakMiB = 0;
        int status = 0;
        TEnd end = TEnd::Exited;
    };

    TChildRunner();
    ~TChildRunner();
    TChildRunner(const TChildRunner &) = delete;
    TChildRunner &operator=(const TChildRunner &) = delete;

    // Runs argv to its end, its output thrown away. Throws std::runtime_error when it cannot be
    // started or its exit status is not the one expected.
    Result Run(const std::vector<std::string> &argv, int expectedStatus = 0) const;
    // Runs argv within limits and says how it ended. Throws std::runtime_error only when it cannot
    // be started.
    Result RunWithin(const std::vector<std::string> &argv, const Limits &limits) const;

private:
    pid_t m_helper = -1;
    int m_toHelper = -1;
    int m_fromHelper = -1;
};

} // namespace tint::bench
