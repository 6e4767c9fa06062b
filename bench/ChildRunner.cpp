#include "ChildRunner.h"

#include <chrono>
#include <cstring>
#include <stdexcept>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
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

// The helper's loop: a request is the length of a NUL-separated argv and its bytes; the answer
// is the seconds taken, the peak resident memory and the exit status, or -1 seconds when the
// program did not run to its exit. Its stdout goes to /dev/null, so results do not mix with the
// benchmark's table.
[[noreturn]] void ServeRequests(int in, int out)
{
    posix_spawn_file_actions_t quiet;
    posix_spawn_file_actions_init(&quiet);
    posix_spawn_file_actions_addopen(&quiet, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    std::size_t length = 0;
    while (ReadFully(in, &length, sizeof length)) {
        std::string packed(length, '\0');
        if (!ReadFully(in, packed.data(), length))
            break;
        std::vector<char *> args;
        for (std::size_t at = 0; at < packed.size(); at += std::strlen(packed.c_str() + at) + 1)
            args.push_back(packed.data() + at);
        args.push_back(nullptr);

        TChildRunner::Result result {-1, 0, 0};
        const auto start = std::chrono::steady_clock::now();
        pid_t pid = 0;
        if (posix_spawn(&pid, args[0], &quiet, nullptr, args.data(), environ) == 0) {
            int status = 0;
            rusage usage {};
            if (wait4(pid, &status, 0, &usage) == pid && WIFEXITED(status)) {
                result.seconds
                    = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
                result.peakMiB = usage.ru_maxrss / 1024.0;
                result.status = WEXITSTATUS(status);
            }
        }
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
    std::string packed;
    for (const std::string &arg : argv)
        packed.append(arg).push_back('\0');
    const std::size_t length = packed.size();
    Result result;
    if (!WriteFully(m_toHelper, &length, sizeof length) || !WriteFully(m_toHelper, packed.data(), length)
        || !ReadFully(m_fromHelper, &result, sizeof result) || result.seconds < 0
        || result.status != expectedStatus)
        throw std::runtime_error("running " + argv.front() + " failed");
    return result;
}

} // namespace tint::bench
