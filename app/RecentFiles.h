#pragma once

#include <QObject>
#include <QStringList>

class QMenu;

namespace tint {

// The last eight files opened or saved, newest first, kept in the user's settings and shown as a
// menu whose entries emit Chosen.
//
// The settings are not read, nor written, before the window's first paint: they are read after it,
// or when the menu (or the menu it sits in) is about to show, whichever comes first. A file added
// before then is held and put in front of the list once it has been read; whatever is still held
// at destruction is stored then.
class TRecentFiles : public QObject
{
    Q_OBJECT
public:
    static constexpr int MaxFiles = 8;

    // menu is filled anew whenever the list changes; it stays owned by its parent.
    TRecentFiles(QMenu *menu, QObject *parent);
    ~TRecentFiles() override;

    void Add(const QString &path);

signals:
    void Chosen(const QString &path);

private:
    void Read();
    void Update(const QStringList &added);
    void Fill(const QStringList &files);

    QMenu *m_menu;
    bool m_read = false;
    QStringList m_held; // added before the read, oldest first
};

} // namespace tint
