#pragma once

#include "exchange/PaletteExchange.h"

#include <QList>
#include <QObject>

#include <optional>

class QAction;
class QMenu;
class QWidget;

namespace tint {

class TDrawGrid;
class THueDocument;

// The commands that carry hues between the table and other programs: Copy and Paste through the
// clipboard, Export and Import through palette files. They work on the grid's selection and current
// row, run long work in window with progress, and say in the status bar what they did. Commands throw
// TintError or TintCancelled on failure, and the table then stays as it was.
class TExchangeCommands : public QObject
{
    Q_OBJECT
public:
    TExchangeCommands(THueDocument &document, TDrawGrid &grid, QWidget *window);

    // Adds Import and Export to menu.
    void AddPaletteTo(QMenu *menu);
    // Adds Cut, Copy and Paste to menu.
    void AddClipboardTo(QMenu *menu);

    void Copy();
    // Copy, then the copied hues made black and nameless as one undo step.
    void Cut();
    // Writes the clipboard's hues over the rows from the current one down, as one undo step. When they
    // run past the end of the table, asks to append the blocks they need, in the same step. Throws
    // TintError, changing nothing, when the clipboard holds no hues.
    void Paste();
    // Writes count hues from first to path in the given palette format, with progress.
    void ExportHues(const QString &path, TPaletteFormat format, qint64 first, qint64 count);
    // Reads the palette file at path and writes its hues over the rows from the current one down, as
    // one undo step. A palette that is not a whole number of hues is fitted as the user chooses; hues
    // past the end of the table come after asking to append the blocks they need, in the same step.
    // Throws TintError, changing nothing, when it does not parse or cannot fit.
    void ImportHues(const QString &path);

signals:
    void StatusMessage(const QString &text);

private:
    void ExportCmd();
    // Runs the Export dialog until it gives a name that is new or may be replaced; nullopt when cancelled.
    std::optional<TExportTarget> ChooseExportTarget();
    bool ConfirmReplacing(const QString &path);
    void ImportCmd();
    // Whether count hues from first fit in the table, or the user lets it grow by the blocks they
    // need; `what` says whose hues they are ("The palette"). False when the user keeps the table.
    bool RoomOrGrowth(const QString &what, qint64 first, qint64 count);
    // Where palette files were last exported or imported, for the next dialog.
    QString ExchangeFolder() const;
    void SetExchangeFolder(const QString &path);

    THueDocument &m_doc;
    TDrawGrid &m_grid;
    QWidget *m_window;
    QList<QAction *> m_actions; // enabled once a table is loaded
};

} // namespace tint
