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
        double seconds = 0; // -1 when the program could not be started or did not exit
        double peakMiB = 0;
        int status = 0;
    };

    TChildRunner();
    ~TChildRunner();
    TChildRunner(const TChildRunner &) = delete;
    TChildRunner &operator=(const TChildRunner &) = delete;

    // Runs argv to its end, its output thrown away. Throws std::runtime_error when it cannot be
    // started or its exit status is not the one expected.
    Result Run(const std::vector<std::string> &argv, int expectedStatus = 0) const;

private:
    pid_t m_helper = -1;
    int m_toHelper = -1;
    int m_fromHelper = -1;
};

} // namespace tint::bench
