#pragma once

#include "huefile/PaletteExchange.h"

#include <QMainWindow>

#include <optional>

class QAction;
class QFontMetrics;
class QLabel;
class QMenu;

namespace tint {

class TDrawGrid;
class THueDocument;
class THueTable;
class TRecentFiles;
class TdlgRange;
class TfrmPreview;

// The main window: shows the document's hues, one grid row each, and drives the file and edit
// commands. The document owns the table and its history; the window holds no copy of that state.
// Commands throw on failure; their menu entry points show the error box.
class TfrmHues : public QMainWindow
{
    Q_OBJECT
public:
    explicit TfrmHues(QWidget *parent = nullptr);
    ~TfrmHues() override;

    // Open without the dialog and without asking about unsaved changes: the steps that follow
    // choosing a path. Throws TintError when the file cannot be read, or TintCancelled; the table,
    // the file name and every other state then stay as they were.
    void OpenFile(const QString &path);
    // Asks about unsaved changes as closing does, then opens path; every way of opening a file
    // but the start-up one goes through here.
    void OpenWithCheck(const QString &path);
    // Writes the table to FileName, asking first when another program has changed the file since
    // it was opened or saved. False when the user chose not to replace it; the table then stays
    // modified. Throws TintError or TintCancelled, and the table then stays modified too.
    bool Save();
    // Save As without the dialog: writes the table to path, then names the window after it. When
    // the write fails nothing changes.
    void SaveAsFile(const QString &path);
    // Writes the clipboard's hues over the rows from the current one down, as one undo step.
    // Throws TintError, changing nothing, when the clipboard holds no hues or more than fit.
    void Paste();
    void Copy();
    // Writes count hues from first to path in the given palette format, with progress.
    void ExportHues(const QString &path, TPaletteFormat format, qint64 first, qint64 count);
    // Reads the palette file at path and writes its hues over the rows from the current one down, as
    // one undo step. Throws TintError, changing nothing, when it does not parse or its hues do not fit.
    void ImportHues(const QString &path);
    // Makes hue `text` (decimal, or hexadecimal after 0x) current; throws TintError when the table
    // has no such hue or the text is no number.
    void GoToHue(const QString &text);
    // Finds the next (or previous) hue whose name holds text, from the current row on, wrapping.
    void FindHue(const QString &text, bool forward);

    // The text of a row's number cell: decimal, then upper-case hexadecimal, "26 (0x1A)".
    static QString RowNumberText(qint64 row);
    // The width of the number column for a table of hueCount hues: 80 pixels, or what the largest
    // hue number needs in full.
    static int NumberColumnWidth(const QFontMetrics &metrics, qint64 hueCount);

    void SetModified(bool value);
    void UpdateCaption();

    THueDocument *Document() const { return m_doc; }
    const QString &FileName() const;
    bool Modified() const;
    bool Loaded() const;

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    void RunCommand(std::function<void()> command);
    QAction *AddCommand(QMenu *menu, const QString &name, const QString &text, QList<QKeySequence> keys,
        std::function<void()> command);
    void BuildFileMenu();
    void BuildEditMenu();
    void BuildGrid();
    void BuildViewMenu();
    // Opens the preview beside the window, or brings it to the front.
    void ShowPreview();
    void UpdatePreview();
    void FollowInPreview(TdlgRange &dialog);
    void ConnectDocument();
    void OpenCmd();
    void SaveAsCmd();
    void AboutCmd();
    void ExportCmd();
    // Runs the Export dialog until it gives a name that is new or may be replaced; nullopt when cancelled.
    std::optional<TExportTarget> ChooseExportTarget();
    bool ConfirmReplacing(const QString &path);
    void ImportCmd();
    // Where palette files were last exported or imported, for the next dialog.
    QString ExchangeFolder() const;
    void SetExchangeFolder(const QString &path);
    void FindCmd();
    void FindAgainCmd(bool forward);
    void GoToHueCmd();
    // Asks to save unsaved changes; false when closing (or opening another file) is to be cancelled.
    // Throws when Save fails.
    bool CloseCheck();
    bool ConfirmReplacingOutsideChange();
    void WriteTable(const QString &path);
    void ShowLoadNotice(bool changedWhileRead);
    void UpdateEditActions();
    const THueTable &Table() const;
    void HuesGridDrawCell(QPainter &painter, int col, qint64 row, const QRect &rect);
    void HuesGridDblClick(qint64 row);
    void DrawTextCell(QPainter &painter, int col, qint64 row, const QRect &rect);
    void HuesGridCellHovered(int col, qint64 row);
    void HuesGridCellToolTip(int col, qint64 row, const QPoint &at);
    // Column 0 is 80 pixels unless the table's largest hue number needs more; the window widens with it.
    void FitNumberColumn();

    THueDocument *m_doc = nullptr;
    TRecentFiles *m_recent = nullptr;
    TfrmPreview *m_preview = nullptr; // made when first asked for
    qint64 m_lastRow = 0;
    QString m_openDialogFile = QStringLiteral("HUES.MUL");
    QString m_findText;
    bool m_shown = false;

    TDrawGrid *m_grid = nullptr;
    QAction *m_actSave = nullptr;
    QAction *m_actSaveAs = nullptr;
    QAction *m_actCopy = nullptr;
    QAction *m_actPaste = nullptr;
    QList<QAction *> m_tableActions; // enabled once a table is loaded
    QLabel *m_lblCell = nullptr; // the cell under the pointer, in the status bar
    QLabel *m_lblHelp = nullptr; // over the grid until a file is open
};

} // namespace tint
