#pragma once

#include "base/Progress.h"
#include "base/TintError.h"
#include "huefile/HueTable.h"
#include "huefile/HueValue.h"

#include <QBuffer>
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <atomic>
#include <set>
#include <thread>

namespace tint::test {

// Bytes that look like nothing in particular, the same for the same seed.
QByteArray RandomBytes(qsizetype size, quint32 seed);

QByteArray ReadAll(const QString &path);
void WriteAll(const QString &path, const QByteArray &bytes);

// Where hue h's entry starts in a hue file.
qsizetype EntryOffset(qint64 hue);

// Writes colorAt(i) as hue h's colour i, i = 0..31, into the bytes of a hue file.
template<class ColorAt> void PutColors(QByteArray &bytes, qint64 hue, ColorAt &&colorAt)
{
    for (int i = 0; i < 32; ++i) {
        const quint16 word = colorAt(i);
        bytes[EntryOffset(hue) + 2 * i] = char(word & 0xff);
        bytes[EntryOffset(hue) + 2 * i + 1] = char(word >> 8);
    }
}

// Random blocks with nothing for a check to find: every colour has bit 15 clear and hue h is named
// "Ramp h", so that the bytes after each name's NUL are random.
QByteArray SoundHueFile(int blocks, quint32 seed = 3);

// A table of `blocks` blocks of random bytes whose hue h has colour i = h * 32 + i (with `extraBits`
// or'ed in, bit 15 say) and the name "Hue h".
QByteArray NumberedTable(int blocks, quint16 extraBits = 0);

// The colours and name field of a hue, different for each n, with bytes after the name's NUL.
THueFields FieldsNumbered(int n);

// A compressed vector drawing (.svgz) of a 10 x 10 square behind a comment of commentBytes bytes: a
// small file whose decoding takes as long and as much memory as the comment is large.
QByteArray SvgzBomb(qint64 commentBytes);

// A PNG whose header says it is width x height pixels, with a few bytes of pixel data: what a decoder
// that trusted the header would allocate for is the header's size.
QByteArray ForgedPng(quint32 width, quint32 height);

// The table that these bytes load as.
THueTable TableOf(const QByteArray &bytes);

// The message a call throws, or "" when it does not throw.
template<class F> QString ThrownMessage(F &&call)
{
    try {
        call();
    } catch (const TintError &e) {
        return e.message();
    }
    return {};
}

// Sets progress.Cancel as soon as progress.Done reaches `at`, from another thread, as the dialog's
// Cancel does; at 0 the work is cancelled before it starts.
class TCancelAt
{
public:
    TCancelAt(TProgress &progress, qint64 at)
        : m_watch([&progress, at, this] {
            while (progress.Done < at && !m_stop)
                std::this_thread::yield();
            progress.Cancel = m_stop ? progress.Cancel.load() : true;
        })
    {
        if (at == 0)
            progress.Cancel = true;
    }
    ~TCancelAt()
    {
        m_stop = true;
        m_watch.join();
    }

private:
    std::atomic<bool> m_stop {false};
    std::thread m_watch;
};

// A device that reports more bytes than it can deliver, like a file shrunk by another program.
class ShrinkingDevice : public QBuffer
{
public:
    explicit ShrinkingDevice(qint64 reportedSize)
        : m_reportedSize(reportedSize)
    { }
    qint64 size() const override { return m_reportedSize; }

private:
    qint64 m_reportedSize;
};

#ifdef Q_OS_UNIX
// The names in a folder as the system's bytes, "." and ".." left out.
std::set<QByteArray> NamesIn(const QString &folder);

// Ends the test process with SIGALRM when it is still alive after `seconds`, so that a call which
// blocks (on a FIFO, say) fails the test instead of hanging it.
class Deadline
{
public:
    explicit Deadline(unsigned seconds);
    ~Deadline();
    Deadline(const Deadline &) = delete;
    Deadline &operator=(const Deadline &) = delete;
};
#endif

// A scratch folder that is removed with the object, names that are not valid text included.
class ScratchDir
{
public:
    ScratchDir();
    ~ScratchDir();
    ScratchDir(const ScratchDir &) = delete;
    ScratchDir &operator=(const ScratchDir &) = delete;
    QString Path(const QString &name) const { return m_dir.filePath(name); }

private:
    QTemporaryDir m_dir;
};

// Writes bytes to `name` in dir and gives the file the second name `other`, so that saves write it
// in place; returns the path under `name`.
QString MakeHardLinked(
    const ScratchDir &dir, const QString &name, const QString &other, const QByteArray &bytes);

#ifdef Q_OS_UNIX
// A save in place of fresh over target (which must have a second name) that dies, as a killed
// process does, once `written` bytes of it are down: the target is then torn, and its copy and
// record are left in the cache folder. Throws when the child did not end that way.
void InterruptSaveInPlace(const QString &target, const QByteArray &fresh, qint64 written);
#endif

// Points the user's cache folder, where a save in place keeps its copy of the old bytes, at a
// scratch folder that any user may write, for as long as the object lives.
class CacheFolder
{
public:
    CacheFolder();
    ~CacheFolder();
    CacheFolder(const CacheFolder &) = delete;
    CacheFolder &operator=(const CacheFolder &) = delete;

    // Where the copies go, and the copies and records there now.
    QString Path() const { return m_dir.Path("cache/tintbench"); }
    QStringList Copies() const;

private:
    ScratchDir m_dir;
    QByteArray m_old;
};

} // namespace tint::test
