#include "RecentFiles.h"

#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QSettings>

namespace tint {

namespace {

const QString SettingsKey = QStringLiteral("RecentFiles");

} // namespace

TRecentFiles::TRecentFiles(QMenu *menu, QObject *parent)
    : QObject(parent)
    , m_menu(menu)
{
    Fill();
}

QStringList TRecentFiles::Files() const
{
    return QSettings().value(SettingsKey).toStringList();
}

void TRecentFiles::Add(const QString &path)
{
    const QString full = QFileInfo(path).absoluteFilePath();
    QStringList files = Files();
    files.removeAll(full);
    files.prepend(full);
    Store(files.mid(0, MaxFiles));
}

void TRecentFiles::Store(const QStringList &files)
{
    QSettings().setValue(SettingsKey, files);
    Fill();
}

void TRecentFiles::Fill()
{
    // Later, not now: the entry that asked for this may still be reporting its click.
    for (QAction *old : m_menu->actions()) {
        m_menu->removeAction(old);
        old->deleteLater();
    }
    const QStringList files = Files();
    for (qsizetype i = 0; i < files.size(); ++i) {
        const QString path = files[i];
        // "&1 HUES.MUL", the folder in the tooltip; "&&" keeps an "&" of the name from becoming a mnemonic.
        QAction *action = m_menu->addAction(tr("&%1 %2").arg(i + 1).arg(
            QFileInfo(path).fileName().replace(QLatin1Char('&'), QStringLiteral("&&"))));
        action->setToolTip(QDir::toNativeSeparators(path));
        action->setStatusTip(QDir::toNativeSeparators(path));
        connect(action, &QAction::triggered, this, [this, path] { emit Chosen(path); });
    }
    m_menu->setEnabled(!files.isEmpty());
}

} // namespace tint
