#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

namespace tint::test {

// Bytes that look like nothing in particular, the same for the same seed.
QByteArray RandomBytes(qsizetype size, quint32 seed);

QByteArray ReadAll(const QString &path);
void WriteAll(const QString &path, const QByteArray &bytes);

// A scratch folder that is removed with the object.
class ScratchDir
{
public:
    ScratchDir();
    QString Path(const QString &name) const { return m_dir.filePath(name); }

private:
    QTemporaryDir m_dir;
};

} // namespace tint::test
