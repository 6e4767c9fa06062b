#pragma once

#include <QList>
#include <QObject>
#include <QString>

class QAction;
class QLabel;
class QMenu;
class QWidget;

namespace tint {

class TDrawGrid;
class TFileCommands;
class THueDocument;

// "3,000 hues in 375 blocks": a table's size in the locale's digit grouping.
QString TableSizeText(qint64 blocks);

// The commands that make a table or change its size, and Clear: File > New, Edit > Append Hues...,
// Table Size... and Clear. Blocks come and go at the end of the table only, so every hue keeps its
// number. Each change is one undo step; commands throw TintError on failure, changing nothing.
class TTableCommands : public QObject
{
    Q_OBJECT
public:
    TTableCommands(THueDocument &document, TDrawGrid &grid, TFileCommands &files, QWidget *window);

    // Adds New to menu.
    void AddNewTo(QMenu *menu);
    // Adds Clear to menu.
    void AddClearTo(QMenu *menu);
    // Adds Append Hues and Table Size to menu.
    void AddSizeTo(QMenu *menu);
    // The status bar's label of the table's size, kept up to date.
    QLabel *MakeSizeLabel();

    // Makes a fresh table of hues hues, rounded up to whole blocks, without asking about unsaved
    // changes: the step that follows the questions of New.
    void NewTable(qint64 hues);
    // Grows the table by hues hues, rounded up to whole blocks, and makes the first new one current.
    void AppendHues(qint64 hues);
    // Makes the table hues hues long, rounded up to whole blocks; before it drops any, asks, naming
    // them. False when the user kept them.
    bool SetTableSize(qint64 hues);
    // Makes the selected hues black and nameless.
    void ClearSelection();

signals:
    void StatusMessage(const QString &text);

private:
    void NewCmd();
    void AppendCmd();
    void TableSizeCmd();
    bool ConfirmDropping(qint64 blocks);

    THueDocument &m_doc;
    TDrawGrid &m_grid;
    TFileCommands &m_files;
    QWidget *m_window;
    QList<QAction *> m_actions; // enabled once a table is loaded
};

} // namespace tint
