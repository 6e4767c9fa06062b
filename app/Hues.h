#pragma once

#include "exchange/PictureRamp.h"

#include <QMainWindow>

class QLabel;

namespace tint {

class TExchangeCommands;
class TFileCommands;
class TFileRouter;
class TFindCommands;
class TFixCommands;
class THueDocument;
class THuesGrid;
class TTableCommands;
class TfrmProblems;
class TdlgRange;
class TfrmPreview;

// The main window: the document's grid, the menus and the status bar, and the wiring between them.
// The document owns the table, its file and its history; the file, exchange and table commands and
// the grid do the work; the window holds no copy of their state. Commands throw on failure; their menu
// entry points show the error box.
class TfrmHues : public QMainWindow
{
    Q_OBJECT
public:
    explicit TfrmHues(QWidget *parent = nullptr);
    ~TfrmHues() override;

    THueDocument *Document() const { return m_doc; }
    TFileCommands &Files() const { return *m_files; }
    TExchangeCommands &Exchange() const { return *m_exchange; }
    THuesGrid &Grid() const { return *m_grid; }
    TTableCommands &TableCommands() const { return *m_table; }
    TfrmProblems &Problems() const { return *m_problems; }
    TFindCommands &FindCommands() const { return *m_finds; }
    TFixCommands &FixCommands() const { return *m_fixes; }

    void SetModified(bool value);
    // Writes the journal of unsaved edits to the disk at once; true when it then holds every one of
    // them (or there are none), so that a close may keep it and ask nothing.
    bool FlushJournal();
    void UpdateCaption();
    const QString &FileName() const;
    bool Modified() const;
    bool Loaded() const;
    // Closes for a request to end that no one may be there to answer (SIGTERM): when the journal
    // holds every unsaved edit, so that the next start offers them back, every open question goes
    // unanswered and the application's event loop ends; asking as any close does only when the
    // journal could not keep them. True when the event loop is ending.
    bool CloseForTermination();

protected:
    void closeEvent(QCloseEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    void BuildFileMenu();
    void BuildEditMenu();
    void BuildViewMenu();
    void BuildStatusBar();
    void ConnectDocument();
    // Opens the preview beside the window, or brings it to the front.
    void ShowPreview();
    // Shows the picture at path in the preview, opening the preview for it.
    void ShowPicture(const QString &path);
    void UpdatePreview();
    void FollowInPreview(TdlgRange &dialog);
    void AboutCmd();
    void HuesGridDblClick(qint64 row);
    void RampFromPicture(const TSampledColors &samples, bool snapAlongPath);
    void FitWidth(int extraWidth);
    void UpdateWidth();

    THueDocument *m_doc;
    THuesGrid *m_grid;
    TFileCommands *m_files;
    TExchangeCommands *m_exchange;
    TTableCommands *m_table;
    TfrmProblems *m_problems;
    TFindCommands *m_finds;
    TFixCommands *m_fixes;
    TFileRouter *m_router; // where a dropped file goes
    TfrmPreview *m_preview = nullptr; // made when first asked for
    QLabel *m_lblCell = nullptr; // the cell under the pointer, in the status bar
    int m_extraWidth = 0; // the grid's text columns beyond their design widths
    bool m_closeKeepsJournal = false; // a close on SIGTERM, whose edits the journal holds
};

} // namespace tint
