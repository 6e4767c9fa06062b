#pragma once

#include "huefile/FileAccess.h"
#include "huefile/HueTable.h"

#include <QMainWindow>

class QAction;

namespace tint {

class TDrawGrid;

// The main window: owns the hue table for the whole run, shows one grid row per hue and drives the
// file commands. Commands throw on failure; their menu entry points show the error box.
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
    // Writes the table to FileName, asking first when another program has changed the file since
    // it was opened or saved. False when the user chose not to replace it; the table then stays
    // modified. Throws TintError or TintCancelled, and the table then stays modified too.
    bool Save();
    // Save As without the dialog: writes the table to path, then names the window after it. When
    // the write fails nothing changes.
    void SaveAsFile(const QString &path);

    // The text of a row's number cell: decimal, then upper-case hexadecimal, "26 (0x1A)".
    static QString RowNumberText(qint64 row);

    void SetFileName(const QString &name);
    void SetModified(bool value);
    void UpdateCaption();

    const QString &FileName() const { return m_fileName; }
    bool Modified() const { return m_modified; }
    bool Loaded() const { return m_loaded; }
    const THueTable &Blocks() const { return m_blocks; }
    TDrawGrid *HuesGrid() const { return m_grid; }
    QAction *SaveAction() const { return m_actSave; }
    QAction *SaveAsAction() const { return m_actSaveAs; }

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void BuildMenu();
    void BuildGrid();
    void OpenCmd();
    void SaveAsCmd();
    void AboutCmd();
    // Asks to save unsaved changes; false when closing (or opening another file) is to be cancelled.
    // Throws when Save fails.
    bool CloseCheck();
    bool ConfirmReplacingOutsideChange();
    void WriteTable(const QString &path);
    void ShowLoadNotice();
    void HuesGridDrawCell(QPainter &painter, int col, qint64 row, const QRect &rect);
    void HuesGridDblClick();
    void DrawTextCell(QPainter &painter, int col, qint64 row, const QRect &rect);

    qint64 m_lastRow = 0;
    THueTable m_blocks;
    bool m_loaded = false;
    QString m_fileName;
    TFileStamp m_stamp; // the file as the last Open or Save left it
    bool m_modified = false;
    QString m_openDialogFile = QStringLiteral("HUES.MUL");
    bool m_shown = false;

    TDrawGrid *m_grid = nullptr;
    QAction *m_actSave = nullptr;
    QAction *m_actSaveAs = nullptr;
};

} // namespace tint
