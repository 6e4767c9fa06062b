#pragma once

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
    struct Result
    {
        double seconds = 0;
        double peakMiB = 0;
    };

    TChildRunner();
    ~TChildRunner();
    TChildRunner(const TChildRunner &) = delete;
    TChildRunner &operator=(const TChildRunner &) = delete;

    // Runs argv to its end. Throws std::runtime_error when it cannot be started or fails.
    Result Run(const std::vector<std::string> &argv) const;

private:
    pid_t m_helper = -1;
    int m_toHelper = -1;
    int m_fromHelper = -1;
};

} // namespace tint::bench
