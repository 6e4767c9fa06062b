// The floor of tintbench-cli's commands that read files whole, as a process: the least any program
// can do to give their answers. With one file it reads it through, as info and check must; with two
// it reads both side by side and compares them, as diff must, and ends with status 1 when they
// differ, as cmp does; with none it only starts and writes one line, as --version does.
//
// It is linked statically and uses the system's calls alone, so that no library is loaded and
// little is set up before main, and it reads into one small buffer that stays in the cache: no page
// of fresh memory is touched, and the file's bytes come from the page cache once each.

#include <cstring>

#include <fcntl.h>
#include <unistd.h>

namespace {

// Bytes read at a time: large enough that the calls cost nothing beside the copying, small enough
// that the buffers of both files stay in the core's own cache while they are compared.
constexpr ssize_t RunSize = 256 << 10;

// The one buffer of each file, on main's stack.
struct TRuns
{
    char first[RunSize];
    char second[RunSize];
};

// Reads up to RunSize bytes, fewer only at the file's end; -1 on an error.
ssize_t ReadRun(int fd, char *buffer)
{
    ssize_t got = 0;
    while (got < RunSize) {
        const ssize_t n = ::read(fd, buffer + got, std::size_t(RunSize - got));
        if (n < 0)
            return -1;
        if (n == 0)
            break;
        got += n;
    }
    return got;
}

int ReadThrough(const char *path, TRuns &runs)
{
    const int fd = ::open(path, O_RDONLY);
    if (fd < 0)
        return 2;
    ssize_t n = 0;
    while ((n = ReadRun(fd, runs.first)) > 0) { }
    return n < 0 ? 2 : 0;
}

int Compare(const char *a, const char *b, TRuns &runs)
{
    const int fa = ::open(a, O_RDONLY);
    const int fb = ::open(b, O_RDONLY);
    if (fa < 0 || fb < 0)
        return 2;
    bool differ = false;
    for (;;) {
        const ssize_t na = ReadRun(fa, runs.first);
        const ssize_t nb = ReadRun(fb, runs.second);
        if (na < 0 || nb < 0)
            return 2;
        differ = differ || na != nb || std::memcmp(runs.first, runs.second, std::size_t(na)) != 0;
        if (na == 0 || nb == 0)
            return differ ? 1 : 0;
    }
}

} // namespace

int main(int argc, char *argv[])
{
    TRuns runs;
    switch (argc) {
    case 1: {
        static const char line[] = "read_floor\n";
        return ::write(STDOUT_FILENO, line, sizeof line - 1) == sizeof line - 1 ? 0 : 2;
    }
    case 2:
        return ReadThrough(argv[1], runs);
    case 3:
        return Compare(argv[1], argv[2], runs);
    default:
        return 2;
    }
}
