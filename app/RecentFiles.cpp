#include "RecentFiles.h"

#include "platform/AfterPaint.h"

#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QSettings>

#include <utility>

namespace tint {

namespace {

const QString SettingsKey = QStringLiteral("RecentFiles");

QStringList StoredFiles()
{
    return QSettings().value(SettingsKey).toStringList();
}

// files with each of added put in front in turn, so that the last one added comes first.
QStringList WithInFront(QStringList files, const QStringList &added)
{
    for (const QString &full : added) {
        files.removeAll(full);
        files.prepend(full);
    }
    return files.mid(0, TRecentFiles::MaxFiles);
}

// Writes files unless they are what is stored already: reopening the newest file is common, and a
// settings write waits for the disk twice.
void StoreChanged(const QStringList &stored, const QStringList &files)
{
    if (files != stored)
        QSettings().setValue(SettingsKey, files);
}

} // namespace

TRecentFiles::TRecentFiles(QMenu *menu, QObject *parent)
    : QObject(parent)
    , m_menu(menu)
{
    connect(menu, &QMenu::aboutToShow, this, &TRecentFiles::Read);
    // A submenu found empty is disabled, and a disabled one never shows: the menu above it reads.
    if (auto *above = qobject_cast<QMenu *>(menu->parentWidget()))
        connect(above, &QMenu::aboutToShow, this, &TRecentFiles::Read);
    RunAfterNextPaint(this, [this] { Read(); });
}

// The menu may be gone already: only the settings are written.
TRecentFiles::~TRecentFiles()
{
    if (m_held.isEmpty())
        return;
    const QStringList stored = StoredFiles();
    StoreChanged(stored, WithInFront(stored, m_held));
}

void TRecentFiles::Add(const QString &path)
{
    const QString full = QFileInfo(path).absoluteFilePath();
    if (m_read)
        Update({full});
    else
        m_held << full;
}

void TRecentFiles::Read()
{
    if (m_read)
        return;
    m_read = true;
    Update(std::exchange(m_held, {}));
}

void TRecentFiles::Update(const QStringList &added)
{
    const QStringList stored = StoredFiles();
    const QStringList files = WithInFront(stored, added);
    StoreChanged(stored, files);
    Fill(files);
}

void TRecentFiles::Fill(const QStringList &files)
{
    // Later, not now: the entry that asked for this may still be reporting its click.
    for (QAction *old : m_menu->actions()) {
        m_menu->removeAction(old);
        old->deleteLater();
    }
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
