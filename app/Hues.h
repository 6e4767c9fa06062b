#pragma once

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

    // Open without the dialog: the steps that follow choosing a path. Throws TintError when the file
    // cannot be read; the table and every state but the file name then stay as they were.
    void OpenFile(const QString &path);
    // Writes the table to FileName. Throws TintError, and the table then stays modified.
    void Save();
    // Save As without the dialog: names the window after path, then writes the table there.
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
    // Asks to save unsaved changes; false when closing is to be cancelled. Throws when Save fails.
    bool CloseCheck();
    void HuesGridDrawCell(QPainter &painter, int col, qint64 row, const QRect &rect);
    void HuesGridDblClick();
    void DrawTextCell(QPainter &painter, int col, qint64 row, const QRect &rect);

    qint64 m_lastRow = 0;
    THueTable m_blocks;
    bool m_loaded = false;
    QString m_fileName;
    bool m_modified = false;
    QString m_openDialogFile = QStringLiteral("HUES.MUL");
    bool m_shown = false;

    TDrawGrid *m_grid = nullptr;
    QAction *m_actSave = nullptr;
    QAction *m_actSaveAs = nullptr;
};

} // namespace tint
