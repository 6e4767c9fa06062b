#pragma once

#include <QObject>
#include <QStringList>

class QMenu;

namespace tint {

// The last eight files opened or saved, newest first, kept in the user's settings and shown as a
// menu whose entries emit Chosen.
class TRecentFiles : public QObject
{
    Q_OBJECT
public:
    static constexpr int MaxFiles = 8;

    // menu is filled anew whenever the list changes; it stays owned by its parent.
    TRecentFiles(QMenu *menu, QObject *parent);

    QStringList Files() const;
    void Add(const QString &path);

signals:
    void Chosen(const QString &path);

private:
    void Store(const QStringList &files);
    void Fill();

    QMenu *m_menu;
};

} // namespace tint
