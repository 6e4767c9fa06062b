#pragma once

#include <QObject>
#include <QString>

class QAction;
class QMenu;
class QWidget;

namespace tint {

class THueDocument;
class TRecentFiles;

// The File menu's commands on the hue file itself: Open, Open Recent, Save, Save As and Revert, and
// the question asked before unsaved changes are dropped. The document reads and writes; these ask the
// user, show the progress in window and say in the status bar what happened. Commands throw
// TintError or TintCancelled on failure, and the document then stays as it was.
class TFileCommands : public QObject
{
    Q_OBJECT
public:
    TFileCommands(THueDocument &document, QWidget *window);
    ~TFileCommands() override;

    // Adds Open, Open Recent, Save, Save As and Revert to menu; the recent files are kept from then on.
    void AddTo(QMenu *menu);

    // Open without the dialog and without asking about unsaved changes: the steps that follow
    // choosing a path. Throws TintError when the file cannot be read, or TintCancelled; the table,
    // the file name and every other state then stay as they were.
    void OpenFile(const QString &path);
    // Asks about unsaved changes as closing does, then opens path; every way of opening a file
    // but the start-up one goes through here.
    void OpenWithCheck(const QString &path);
    // Writes the table to its file, asking first when another program has changed the file since
    // it was opened or saved; an untitled table goes through Save As. False when nothing was saved:
    // the user chose not to replace the file (the table then stays modified), to reload it instead,
    // or cancelled the name. Throws TintError or TintCancelled, and the table then stays modified too.
    bool Save();
    // Reads the document's file again, asking first when that loses changes; false when the user
    // chose to keep them. Throws as OpenFile does, changing nothing.
    bool Revert();
    // Save As without the dialog: writes the table to path, then names the window after it. When
    // the write fails nothing changes.
    void SaveAsFile(const QString &path);
    // At a start without a file: offers the unsaved edits of an untitled table that a run which
    // ended without saving left, the latest such run's.
    void OfferUntitledRecovery();
    // What the close check is for: the table closes, or another takes its place once it is made.
    enum class TCloseFor
    {
        Close,
        Replace,
    };
    // Asks to save unsaved changes; false when closing (or opening another file) is to be cancelled.
    // For a Replace, "No" keeps the journal: the Open that follows may fail or be cancelled and leave
    // this table open, and taking the new one ends the journal anyway. Throws when Save fails.
    bool CloseCheck(TCloseFor purpose = TCloseFor::Close);

signals:
    void StatusMessage(const QString &text);

private:
    void OpenCmd();
    // Where an earlier save of path was interrupted, says so and lets the user restore the file from
    // the copy kept of it, or keep it as it is and let the copy go. False when the user cancelled:
    // nothing is opened then.
    bool SettleInterruptedSave(const QString &path);
    // False when the dialog was cancelled.
    bool SaveAsCmd();
    enum class TOutsideChange
    {
        Replace,
        Keep,
        Reload
    };
    TOutsideChange AskAboutOutsideChange();
    void UpdateEnabled();
    void ShowLoadNotice(bool changedWhileRead);
    // Offers the unsaved edits that a run which ended without saving left for the file just opened.
    void OfferRecovery();
    enum class TRecoveryAnswer
    {
        Take,
        Discard,
        Unanswered // the box went without an answer, as the program ends: the journal stays
    };
    // Asks whether to take the journal's edits, told by text; take names the button that does.
    TRecoveryAnswer AskRecovery(const QString &text, const QString &take);
    void ShowSaved(bool inPlace);
    void AddRecent(const QString &path);

    THueDocument &m_doc;
    QWidget *m_window;
    TRecentFiles *m_recent = nullptr; // made with the File menu
    QString m_openDialogFile = QStringLiteral("HUES.MUL");
    QAction *m_actSave = nullptr;
    QAction *m_actSaveAs = nullptr;
    QAction *m_actRevert = nullptr;
};

} // namespace tint
