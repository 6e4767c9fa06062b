#pragma once

#include "colour/TintError.h"
#include "huefile/HueTable.h"

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

namespace tint::test {

// Bytes that look like nothing in particular, the same for the same seed.
QByteArray RandomBytes(qsizetype size, quint32 seed);

QByteArray ReadAll(const QString &path);
void WriteAll(const QString &path, const QByteArray &bytes);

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
