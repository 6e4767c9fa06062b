#pragma once

#include <QByteArrayView>
#include <QString>
#include <QStringList>

#include <filesystem>

namespace tint {

// A path as the system's bytes, and back: UTF-8, with every byte that is not part of valid UTF-8
// carried as RawByteMark + byte (see TextEscape.h). Every byte string comes back exactly from
// NativePath(PathFromNative(bytes)); every open, check and rename in this unit goes through them.
QString PathFromNative(QByteArrayView native);
QByteArray NativePath(const QString &path);
// A program's arguments with their exact bytes, as PathFromNative carries them: a file name that is
// not valid UTF-8 reaches the system as it was given, instead of as another name with U+FFFD in it.
QStringList ArgumentsFromNative(int argc, char **argv);

// The same name as std::filesystem takes it, and back, with every byte kept.
std::filesystem::path FsPath(const QString &path);
QString PathOf(const std::filesystem::path &native);

} // namespace tint
