#include "NativePath.h"

#include "base/TextEscape.h"

namespace tint {

namespace {

// The length of the well-formed UTF-8 sequence that bytes start with, or 0 when they start with none:
// no overlong forms, no surrogates, nothing above U+10FFFF.
qsizetype Utf8SequenceLength(QByteArrayView bytes)
{
    const auto byte = [&](qsizetype i) { return quint8(bytes[i]); };
    const quint8 lead = byte(0);
    if (lead < 0x80)
        return 1;
    qsizetype length = 0;
    quint8 low = 0x80; // the range of the second byte
    quint8 high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        low = lead == 0xE0 ? 0xA0 : low;
        high = lead == 0xED ? 0x9F : high;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        low = lead == 0xF0 ? 0x90 : low;
        high = lead == 0xF4 ? 0x8F : high;
    } else {
        return 0;
    }
    if (bytes.size() < length || byte(1) < low || byte(1) > high)
        return 0;
    for (qsizetype i = 2; i < length; ++i) {
        if ((byte(i) & 0xC0) != 0x80)
            return 0;
    }
    return length;
}

} // namespace

std::filesystem::path FsPath(const QString &path)
{
#ifdef Q_OS_WIN
    return std::filesystem::path(path.toStdWString());
#else
    return std::filesystem::path(NativePath(path).toStdString());
#endif
}

QString PathOf(const std::filesystem::path &native)
{
#ifdef Q_OS_WIN
    return QString::fromStdWString(native.native());
#else
    return PathFromNative(native.native());
#endif
}

QString PathFromNative(QByteArrayView native)
{
    QString path;
    path.reserve(native.size());
    while (!native.isEmpty()) {
        qsizetype text = 0; // the run of valid UTF-8 at the start
        for (qsizetype n; text < native.size() && (n = Utf8SequenceLength(native.sliced(text))) > 0;)
            text += n;
        path += QString::fromUtf8(native.first(text));
        native = native.sliced(text);
        if (!native.isEmpty()) {
            path += QChar(char16_t(RawByteMark + quint8(native.front())));
            native = native.sliced(1);
        }
    }
    return path;
}

QByteArray NativePath(const QString &path)
{
    QByteArray native;
    native.reserve(path.size());
    qsizetype text = 0; // where the text since the last raw byte starts
    for (qsizetype i = 0; i < path.size(); ++i) {
        if (!IsRawByteAt(path, i))
            continue;
        native += QStringView(path).sliced(text, i - text).toUtf8();
        native += char(path[i].unicode() - RawByteMark);
        text = i + 1;
    }
    native += QStringView(path).sliced(text).toUtf8();
    return native;
}

QStringList ArgumentsFromNative(int argc, char **argv)
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << PathFromNative(argv[i]);
    return arguments;
}

} // namespace tint
