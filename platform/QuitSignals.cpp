#include "QuitSignals.h"

#include <QSocketNotifier>

#ifdef Q_OS_UNIX
#include <atomic>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>
#endif

namespace tint {

#ifdef Q_OS_UNIX

namespace {

constexpr int Handled[] = {SIGTERM, SIGINT, SIGHUP};

// The write end of the pipe from the signal handler to the GUI thread. A signal handler can reach
// nothing but a global and may do little more than write(), so this is a global, lock-free so that
// the handler may read it on any thread. It is set before the handler is installed and cleared once
// the handler is removed.
std::atomic<int> s_signalWriteEnd {-1};
// How many handlers are between reading s_signalWriteEnd and their write(). The handler may run on
// any thread (a worker's, one of Qt's), and removing it does not wait for one that has begun, so the
// write end is closed only once none is left that could write to a number reused by then.
std::atomic<int> s_handlersWriting {0};
static_assert(std::atomic<int>::is_always_lock_free, "a signal handler may use only lock-free atomics");

extern "C" void WriteSignalNumber(int number)
{
    const int saved = errno;
    ++s_handlersWriting;
    const auto byte = static_cast<unsigned char>(number);
    // A full pipe holds requests enough already; one that is closing takes none (-1 fails at once).
    [[maybe_unused]] const ssize_t written = ::write(s_signalWriteEnd, &byte, 1);
    --s_handlersWriting;
    errno = saved;
}

// Closes the write end once no handler can write to it any more; the handlers are removed already.
void CloseWriteEnd()
{
    const int end = s_signalWriteEnd.exchange(-1);
    while (s_handlersWriting != 0) {
        // A handler that read the end before the exchange is one write() from done.
    }
    ::close(end);
}

void SetHandlers(void (*handler)(int))
{
    struct sigaction action = {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    // A request that comes during a slow system call must not fail that call.
    action.sa_flags = SA_RESTART;
    for (int number : Handled)
        ::sigaction(number, &action, nullptr);
}

TQuitRequest RequestOf(int number)
{
    return number == SIGTERM ? TQuitRequest::Terminate : TQuitRequest::Interrupt;
}

} // namespace

TQuitSignals::TQuitSignals(QObject *parent)
    : QObject(parent)
{
    Q_ASSERT(s_signalWriteEnd < 0);
    int ends[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, ends) != 0)
        return; // without the pipe the signals keep their default actions
    // Neither end may block (the handler must not wait, the GUI thread reads what there is), and a
    // program the editor starts inherits neither. Set one by one: macOS has no socketpair flags.
    for (const int end : ends) {
        ::fcntl(end, F_SETFL, ::fcntl(end, F_GETFL) | O_NONBLOCK);
        ::fcntl(end, F_SETFD, FD_CLOEXEC);
    }
    m_readEnd = ends[0];
    s_signalWriteEnd = ends[1];
    m_notifier = new QSocketNotifier(m_readEnd, QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &TQuitSignals::ReadRequests);
    Rearm();
}

TQuitSignals::~TQuitSignals()
{
    if (m_readEnd < 0)
        return;
    SetHandlers(SIG_DFL);
    delete m_notifier; // before its socket closes
    CloseWriteEnd();
    ::close(m_readEnd);
}

void TQuitSignals::Rearm()
{
    if (m_readEnd >= 0)
        SetHandlers(WriteSignalNumber);
}

void TQuitSignals::ReadRequests()
{
    unsigned char numbers[16];
    const ssize_t count = ::read(m_readEnd, numbers, sizeof numbers);
    if (count <= 0)
        return;
    // Until the request has been answered, the next one is not asked about.
    SetHandlers(SIG_DFL);
    emit QuitRequested(RequestOf(numbers[count - 1]));
}

#else

TQuitSignals::TQuitSignals(QObject *parent)
    : QObject(parent)
{ }

TQuitSignals::~TQuitSignals() = default;

void TQuitSignals::Rearm() { }

void TQuitSignals::ReadRequests() { }

#endif

} // namespace tint
