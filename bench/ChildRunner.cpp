#include "ChildRunner.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <utility>

#include <fcntl.h>
#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

namespace tint::bench {

namespace {

bool ReadFully(int fd, void *data, std::size_t size)
{
    auto *p = static_cast<char *>(data);
    while (size > 0) {
        const ssize_t n = ::read(fd, p, size);
        if (n <= 0)
            return false;
        p += n;
        size -= std::size_t(n);
    }
    return true;
}

bool WriteFully(int fd, const void *data, std::size_t size)
{
    const auto *p = static_cast<const char *>(data);
    while (size > 0) {
        const ssize_t n = ::write(fd, p, size);
        if (n <= 0)
            return false;
        p += n;
        size -= std::size_t(n);
    }
    return true;
}

// Each core's busy time so far, in clock ticks, from /proc/stat; empty when it cannot be read.
std::vector<long long> BusyTicks()
{
    std::vector<long long> busy;
    FILE *stat = std::fopen("/proc/stat", "r");
    if (!stat)
        return busy;
    char line[512];
    while (std::fgets(line, sizeof line, stat)) {
        int cpu = 0;
        long long user = 0, nice = 0, system = 0, idle = 0, wait = 0, irq = 0, softirq = 0;
        if (std::sscanf(line, "cpu%d %lld %lld %lld %lld %lld %lld %lld", &cpu, &user, &nice, &system, &idle,
                &wait, &irq, &softirq)
            == 8) {
            busy.resize(std::size_t(std::max(cpu + 1, int(busy.size()))));
            busy[std::size_t(cpu)] = user + nice + system + irq + softirq;
        }
    }
    std::fclose(stat);
    return busy;
}

// Keeps the `count` cores of `cores` that were least busy over the last tenth of a second: on a
// machine that others share, a core that another program is held to would halve the figure.
void KeepIdlest(cpu_set_t &cores, int count)
{
    const std::vector<long long> before = BusyTicks();
    ::usleep(100000);
    const std::vector<long long> after = BusyTicks();
    std::vector<std::pair<long long, int>> load;
    for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu) {
        if (CPU_ISSET(cpu, &cores)) {
            const std::size_t at = std::size_t(cpu);
            load.emplace_back(at < before.size() && at < after.size() ? after[at] - before[at] : 0, cpu);
        }
    }
    std::stable_sort(load.begin(), load.end());
    for (std::size_t i = std::size_t(count); i < load.size(); ++i)
        CPU_CLR(load[i].second, &cores);
}

// Sets a started program's limits. posix_spawn returns once the program has replaced the child,
// before it has done more than map its libraries, so the limits hold for all it does; a fork and
// limits set before the exec would cost every small process a fifth of a millisecond more.
void Limit(pid_t pid, const TChildRunner::Limits &limits, const cpu_set_t *cores)
{
    if (limits.addressSpace > 0) {
        const rlimit bound {limits.addressSpace, limits.addressSpace};
        ::prlimit(pid, RLIMIT_AS, &bound, nullptr);
    }
    if (cores)
        ::sched_setaffinity(pid, sizeof *cores, cores);
}

// Waits for pid to end, killing it once it has run for `seconds` (0: waits as long as it takes).
// Says whether it ended by itself.
bool AwaitWithin(pid_t pid, double seconds)
{
    if (seconds <= 0)
        return true;
    // A kernel older than pidfd (5.3) cannot be watched so: the program then runs to its end.
    const int handle = int(::syscall(SYS_pidfd_open, pid, 0));
    if (handle < 0)
        return true;
    pollfd ended {handle, POLLIN, 0};
    const bool inTime = ::poll(&ended, 1, int(seconds * 1000)) == 1;
    if (!inTime)
        ::kill(pid, SIGKILL);
    ::close(handle);
    return inTime;
}

// Runs one program to its end, or to its limits. Its output goes to /dev/null, so that results do
// not mix with the benchmark's table.
TChildRunner::Result RunProgram(char **args, const TChildRunner::Limits &limits)
{
    TChildRunner::Result result {-1, 0, 0, TChildRunner::TEnd::Exited};
    // The cores are chosen before the clock starts: choosing takes a tenth of a second.
    cpu_set_t cores;
    const bool held = limits.cores > 0 && ::sched_getaffinity(0, sizeof cores, &cores) == 0;
    if (held)
        KeepIdlest(cores, limits.cores);
    posix_spawn_file_actions_t quiet;
    posix_spawn_file_actions_init(&quiet);
    posix_spawn_file_actions_addopen(&quiet, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    const int error = posix_spawn(&pid, args[0], &quiet, nullptr, args, environ);
    posix_spawn_file_actions_destroy(&quiet);
    if (error != 0)
        return result;
    Limit(pid, limits, held ? &cores : nullptr);
    const bool inTime = AwaitWithin(pid, limits.seconds);
    int status = 0;
    rusage usage {};
    if (wait4(pid, &status, 0, &usage) != pid)
        return result;
    result.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    result.peakMiB = usage.ru_maxrss / 1024.0;
    if (!inTime)
        result.end = TChildRunner::TEnd::TimedOut;
    else if (WIFSIGNALED(status))
        result = {result.seconds, result.peakMiB, WTERMSIG(status), TChildRunner::TEnd::Signalled};
    else
        result.status = WEXITSTATUS(status);
    return result;
}

// The helper's loop: a request is its limits, the length of a NUL-separated argv and its bytes; the
// answer is how the program ended, or -1 seconds when it could not be started.
[[noreturn]] void ServeRequests(int in, int out)
{
    TChildRunner::Limits limits;
    std::size_t length = 0;
    while (ReadFully(in, &limits, sizeof limits) && ReadFully(in, &length, sizeof length)) {
        std::string packed(length, '\0');
        if (!ReadFully(in, packed.data(), length))
            break;
        std::vector<char *> args;
        for (std::size_t at = 0; at < packed.size(); at += std::strlen(packed.c_str() + at) + 1)
            args.push_back(packed.data() + at);
        args.push_back(nullptr);
        const TChildRunner::Result result = RunProgram(args.data(), limits);
        if (!WriteFully(out, &result, sizeof result))
            break;
    }
    _exit(0);
}

} // namespace

TChildRunner::TChildRunner()
{
    int down[2];
    int up[2];
    if (::pipe(down) != 0 || ::pipe(up) != 0)
        throw std::runtime_error("cannot make pipes for the child runner");
    m_helper = ::fork();
    if (m_helper < 0)
        throw std::runtime_error("cannot fork the child runner");
    if (m_helper == 0) {
        ::close(down[1]);
        ::close(up[0]);
        ServeRequests(down[0], up[1]);
    }
    ::close(down[0]);
    ::close(up[1]);
    m_toHelper = down[1];
    m_fromHelper = up[0];
}

TChildRunner::~TChildRunner()
{
    ::close(m_toHelper);
    ::close(m_fromHelper);
    ::waitpid(m_helper, nullptr, 0);
}

TChildRunner::Result TChildRunner::Run(const std::vector<std::string> &argv, int expectedStatus) const
{
    const Result result = RunWithin(argv, {});
    if (result.end != TEnd::Exited || result.status != expectedStatus)
        throw std::runtime_error("running " + argv.front() + " failed");
    return result;
}

TChildRunner::Result TChildRunner::RunWithin(const std::vector<std::string> &argv, const Limits &limits) const
{
    std::string packed;
    for (const std::string &arg : argv)
        packed.append(arg).push_back('\0');
    const std::size_t length = packed.size();
    Result result;
    if (!WriteFully(m_toHelper, &limits, sizeof limits) || !WriteFully(m_toHelper, &length, sizeof length)
        || !WriteFully(m_toHelper, packed.data(), length) || !ReadFully(m_fromHelper, &result, sizeof result)
        || result.seconds < 0)
        throw std::runtime_error("running " + argv.front() + " failed");
    return result;
}

} // namespace tint::bench
