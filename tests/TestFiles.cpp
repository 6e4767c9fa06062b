/*
 * Helpers shared by the tests. They make seeded random bytes and hue tables laid out as 708-byte
 * blocks of eight 88-byte entries, read and write files, throwing on failure, and keep scratch
 * folders. On Unix they also cut a save short in a child process and set an alarm as a deadline.
 * The file also builds compressed SVG and PNG inputs whose declared or unpacked size far exceeds
 * their bytes.
 */
#include "TestFiles.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QtEndian>

#include <algorithm>
#include <cstring>
#include <filesystem>
#ifdef Q_OS_UNIX
#include <dirent.h>
#include <sys/wait.h>
#include <unistd.h>
#endif
#include <random>
#include <stdexcept>

#include <zlib.h>

namespace tint::test {

// The same size and seed always give the same bytes, so a test can rebuild the contents it
// expects.
QByteArray RandomBytes(qsizetype size, quint32 seed)
{
    std::mt19937 engine(seed);
    std::uniform_int_distribution<int> byte(0, 255);
    QByteArray bytes(size, Qt::Uninitialized);
    for (char &b : bytes)
        b = char(byte(engine));
    return bytes;
}

// Throws instead of returning an empty array, so a missing file cannot compare equal to empty
// contents.
QByteArray ReadAll(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("cannot read test file " + path.toStdString());
    return file.readAll();
}

void WriteAll(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    // A short write counts as a failure as well as a failed open.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        throw std::runtime_error("cannot write test file " + path.toStdString());
}

qsizetype EntryOffset(qint64 hue)
{
    // Each block begins with 4 bytes before its entries. Hue 10, for example, is at 708 * 1 + 4 +
    // 88 * 2 = 888.
    return qsizetype(708 * (hue / 8) + 4 + 88 * (hue % 8));
}

QByteArray SoundHueFile(int blocks, quint32 seed)
{
    QByteArray bytes = RandomBytes(708 * blocks, seed);
    for (int h = 0; h < blocks * 8; ++h) {
        const qsizetype entry = EntryOffset(h);
        for (int i = 0; i < 32; ++i)
            bytes[entry + 2 * i + 1] = char(bytes[entry + 2 * i + 1] & 0x7f);
        const QByteArray name = "Ramp " + QByteArray::number(h);
        // The copy includes the terminating null. The name sits 68 bytes into the entry, after the
        // 64 colour bytes and 4 bytes left random.
        std::memcpy(bytes.data() + entry + 68, name.constData(), std::size_t(name.size() + 1));
    }
    return bytes;
}

THueFields FieldsNumbered(int n)
{
    THueFields fields {};
    for (int i = 0; i < ColorsPerHue; ++i)
        fields.Colors[i] = quint16((n * 37 + i) & 0x7fff);
    // The literal holds a null after "Numbered", so the bytes after the terminator are not zero.
    // The last byte is then set to n, so fields of different n differ there too.
    std::memcpy(fields.Name, "Numbered\0kept bytes", NameLength);
    fields.Name[NameLength - 1] = char(n);
    return fields;
}

QByteArray NumberedTable(int blocks, quint16 extraBits)
{
    QByteArray bytes = RandomBytes(708 * blocks, 11);
    for (int h = 0; h < blocks * 8; ++h) {
        char *entry = bytes.data() + 708 * (h / 8) + 4 + 88 * (h % 8);
        for (int i = 0; i < 32; ++i) {
            // Hue h, colour i holds h * 32 + i; for hue 3, colour 5 that is 101, written as bytes
            // 0x65 then 0x00. extraBits is ORed in, and 0x8000 sets the bit a 15-bit colour leaves
            // free.
            const quint16 color = (quint16(h * 32 + i) & 0x7fff) | extraBits;
            entry[2 * i] = char(color & 0xff);
            entry[2 * i + 1] = char(color >> 8);
        }
        const QByteArray name = "Hue " + QByteArray::number(h);
        std::memcpy(entry + 68, name.constData(), std::size_t(name.size() + 1));
    }
    return bytes;
}

THueTable TableOf(const QByteArray &bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    THueTable table;
    table.Load(buffer, QStringLiteral("memory"));
    return table;
}

#ifdef Q_OS_UNIX
std::set<QByteArray> NamesIn(const QString &folder)
{
    std::set<QByteArray> names;
    DIR *dir = ::opendir(QFile::encodeName(folder).constData());
    // A folder that cannot be opened yields an empty set. Names are kept as the system's bytes, so
    // names that are not valid text still show.
    while (const dirent *entry = dir ? ::readdir(dir) : nullptr) {
        const QByteArray name = entry->d_name;
        if (name != "." && name != "..")
            names.insert(name);
    }
    if (dir)
        ::closedir(dir);
    return names;
}

Deadline::Deadline(unsigned seconds)
{
    ::alarm(seconds);
}

Deadline::~Deadline()
{
    ::alarm(0);
}
#endif

ScratchDir::ScratchDir()
{
    if (!m_dir.isValid())
        throw std::runtime_error("cannot make a scratch folder");
    // Automatic removal is turned off, so only the destructor below removes the folder.
    m_dir.setAutoRemove(false);
}

// By the system's bytes: Qt's own removal would not find names that are not valid text.
ScratchDir::~ScratchDir()
{
    std::error_code code;
    // The error_code overload, so a failed removal is ignored instead of throwing out of a
    // destructor.
    std::filesystem::remove_all(QFile::encodeName(m_dir.path()).toStdString(), code);
}

QString MakeHardLinked(
    const ScratchDir &dir, const QString &name, const QString &other, const QByteArray &bytes)
{
    WriteAll(dir.Path(name), bytes);
    std::error_code code;
    // name is written first and other becomes a second name for the same file; the path of name is
    // returned.
    std::filesystem::create_hard_link(QFile::encodeName(dir.Path(name)).toStdString(),
        QFile::encodeName(dir.Path(other)).toStdString(), code);
    if (code)
        throw std::runtime_error("cannot make a second name: " + code.message());
    return dir.Path(name);
}

#ifdef Q_OS_UNIX
void InterruptSaveInPlace(const QString &target, const QByteArray &fresh, qint64 written)
{
    const pid_t child = ::fork();
    if (child == 0) {
        // The child exits 1 when TReplacingFile or Save throws before the writer runs, and 0 only
        // from inside the writer.
        try {
            TReplacingFile file(target, "Cannot create file " + target);
            file.Save(
                [&](QIODevice &device) {
                    device.write(fresh.constData(), written);
                    ::_exit(0); // nothing after this write runs, as if the process were killed
                },
                fresh.size());
        } catch (...) { }
        ::_exit(1);
    }
    int status = 0;
    // A failed fork, a failed wait, death by a signal or exit code 1 all throw.
    if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        throw std::runtime_error("the save in place did not stop where it was to");
}
#endif

CacheFolder::CacheFolder()
    : m_old(qgetenv("XDG_CACHE_HOME"))
{
    const QString cache = m_dir.Path("cache");
    // The outer folder gets owner read, write and enter, and read and enter for others, with
    // nothing for the group. 0x7777 sets every QFileDevice permission flag on the cache folder.
    if (!QDir().mkpath(cache)
        || !QFile::setPermissions(m_dir.Path(""),
            QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner | QFileDevice::ReadOther
                | QFileDevice::ExeOther)
        || !QFile::setPermissions(cache, QFileDevice::Permissions(0x7777)))
        throw std::runtime_error("cannot make a scratch cache folder");
    qputenv("XDG_CACHE_HOME", QFile::encodeName(cache));
}

CacheFolder::~CacheFolder()
{
    // A variable that was set but empty comes back unset.
    if (m_old.isEmpty())
        qunsetenv("XDG_CACHE_HOME");
    else
        qputenv("XDG_CACHE_HOME", m_old);
}

QStringList CacheFolder::Copies() const
{
    // Not the lock file a killed save leaves: it is empty, holds nothing and the next save of that file
    // takes it over and removes it.
    QStringList files = QDir(Path()).entryList(QDir::Files | QDir::Hidden);
    files.removeIf([](const QString &name) { return name.endsWith(QStringLiteral(".lock")); });
    return files;
}

QByteArray SvgzBomb(qint64 commentBytes)
{
    const QByteArray head = "<?xml version=\"1.0\"?><svg xmlns=\"http://www.w3.org/2000/svg\" width=\"10\" "
                            "height=\"10\"><!--";
    const QByteArray tail = "--><rect width=\"10\" height=\"10\"/></svg>";
    z_stream stream {};
    // 16 more window bits make zlib write the gzip wrapper that an .svgz has.
    if (deflateInit2(&stream, 9, Z_DEFLATED, 15 + 16, 9, Z_RLE) != Z_OK)
        throw std::runtime_error("deflateInit2 failed");
    QByteArray out;
    // Calls deflate until it leaves room in the 64 KiB piece, which means it has nothing more to
    // write for this input.
    const auto feed = [&](QByteArray in, int flush) {
        stream.next_in = reinterpret_cast<Bytef *>(in.data());
        stream.avail_in = uInt(in.size());
        do {
            char piece[1 << 16];
            stream.next_out = reinterpret_cast<Bytef *>(piece);
            stream.avail_out = sizeof piece;
            deflate(&stream, flush);
            out.append(piece, qsizetype(sizeof piece - stream.avail_out));
        } while (stream.avail_out == 0);
    };
    feed(head, Z_NO_FLUSH);
    const QByteArray filler(1 << 20, 'x');
    // 2.5 MiB of comment, for example, goes in as pieces of 1 MiB, 1 MiB and 0.5 MiB.
    for (qint64 left = commentBytes; left > 0; left -= filler.size())
        feed(filler.first(qsizetype(std::min<qint64>(left, filler.size()))), Z_NO_FLUSH);
    feed(tail, Z_FINISH);
    deflateEnd(&stream);
    return out;
}

QByteArray ForgedPng(quint32 width, quint32 height)
{
    const auto chunk = [](const char *type, const QByteArray &data) {
        const QByteArray typed = QByteArray(type) + data;
        QByteArray bytes(4, Qt::Uninitialized);
        qToBigEndian(quint32(data.size()), bytes.data());
        QByteArray crc(4, Qt::Uninitialized);
        qToBigEndian(
            quint32(crc32(0, reinterpret_cast<const Bytef *>(typed.data()), uInt(typed.size()))), crc.data());
        return bytes + typed + crc;
    };
    QByteArray header(13, '\0');
    qToBigEndian(width, header.data());
    qToBigEndian(height, header.data() + 4);
    // Byte 8 is the bit depth. Byte 9, the colour type, stays 0 for grey, and compression, filter
    // and interlace stay 0.
    header[8] = 8; // grey, 8 bits
    // The header claims width by height pixels, but IDAT holds only 1000 zero bytes. qCompress
    // prefixes a 4-byte length, which sliced(4) drops to leave the zlib stream IDAT takes. Each
    // chunk is a big-endian length, its type and data, then a CRC32 over type and data.
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + chunk("IHDR", header)
        + chunk("IDAT", qCompress(QByteArray(1000, '\0')).sliced(4)) + chunk("IEND", {});
}

} // namespace tint::test
