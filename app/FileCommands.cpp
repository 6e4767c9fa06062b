#include "FileCommands.h"

#include "Commands.h"
#include "HueDocument.h"
#include "RecentFiles.h"
#include "fileio/InterruptedSave.h"
#include "platform/ProgressRun.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLocale>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>

namespace tint {

namespace {

// How many steps a journal brings back and when the last was made.
QString EditsText(const TJournalContents &journal)
{
    return TFileCommands::tr("%1, the last made %2")
        .arg(TFileCommands::tr("%Ln step(s)", nullptr, int(journal.StepCount())),
            QLocale().toString(journal.LastEdit, QLocale::ShortFormat));
}

// Files without an extension are common outside Windows, where "*.*" would hide them.
QString AllFilesFilter()
{
#ifdef Q_OS_WIN
    return QObject::tr("All Files (*.*)");
#else
    return QObject::tr("All Files (*)");
#endif
}

// Runs a file dialog for hue files, starting at file; returns the chosen path, or "" when cancelled.
QString ChooseHueFile(
    QWidget *parent, const QString &title, QFileDialog::AcceptMode mode, const QString &file)
{
    QFileDialog dialog(parent, title);
    dialog.setAcceptMode(mode);
    // Open takes a typed name that does not exist yet; Save asks before replacing a file.
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilters({QObject::tr("MUL Files (*.mul)"), AllFilesFilter()});
    dialog.setDefaultSuffix(QStringLiteral("MUL"));
    dialog.selectFile(file);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}

} // namespace

TFileCommands::TFileCommands(THueDocument &document, QWidget *window)
    : QObject(window)
    , m_doc(document)
    , m_window(window)
{
    connect(&m_doc, &THueDocument::ModifiedChanged, this, &TFileCommands::UpdateEnabled);
    connect(&m_doc, &THueDocument::FileNameChanged, this, &TFileCommands::UpdateEnabled);
    connect(&m_doc, &THueDocument::TableReplaced, this, &TFileCommands::UpdateEnabled);
}

TFileCommands::~TFileCommands() = default;

void TFileCommands::AddTo(QMenu *menu)
{
    AddCommand(menu, m_window, QStringLiteral("actOpen"), tr("&Open..."), Keys(QKeySequence::Open),
        [this] { OpenCmd(); });
    QMenu *recent = menu->addMenu(tr("Open &Recent"));
    recent->setObjectName(QStringLiteral("mnuRecent"));
    m_recent = new TRecentFiles(recent, this);
    connect(m_recent, &TRecentFiles::Chosen, this,
        [this](const QString &path) { RunCommand(m_window, [this, path] { OpenWithCheck(path); }); });
    m_actSave = AddCommand(
        menu, m_window, QStringLiteral("actSave"), tr("&Save"), Keys(QKeySequence::Save), [this] { Save(); });
    m_actSaveAs = AddCommand(menu, m_window, QStringLiteral("actSaveAs"), tr("Save &As..."),
        Keys(QKeySequence::SaveAs, {QKeySequence(tr("Ctrl+Shift+S"))}), [this] { SaveAsCmd(); });
    m_actRevert
        = AddCommand(menu, m_window, QStringLiteral("actRevert"), tr("Re&vert"), {}, [this] { Revert(); });
    // Another program may change the file at any time; Revert has no key, so the menu is where it
    // is seen.
    connect(menu, &QMenu::aboutToShow, this, &TFileCommands::UpdateEnabled);
    UpdateEnabled();
}

// Save for changes, and for a table that has no file yet; Revert for changes, and for a file that
// another program has changed.
void TFileCommands::UpdateEnabled()
{
    if (!m_actSave)
        return;
    m_actSave->setEnabled(m_doc.Modified() || m_doc.Untitled());
    m_actSaveAs->setEnabled(m_doc.Loaded());
    m_actRevert->setEnabled(
        m_doc.Loaded() && !m_doc.Untitled() && (m_doc.Modified() || m_doc.ChangedOnDisk()));
}

// The recent files live in the File menu; without a menu there is no list to keep.
void TFileCommands::AddRecent(const QString &path)
{
    if (m_recent)
        m_recent->Add(path);
}

void TFileCommands::OpenCmd()
{
    if (!CloseCheck(TCloseFor::Replace))
        return;
    const QString path = ChooseHueFile(
        m_window, tr("Select the Hue file to open."), QFileDialog::AcceptOpen, m_openDialogFile);
    if (path.isEmpty())
        return;
    m_openDialogFile = path;
    OpenFile(path);
}

void TFileCommands::OpenWithCheck(const QString &path)
{
    if (CloseCheck(TCloseFor::Replace))
        OpenFile(path);
}

void TFileCommands::OpenFile(const QString &path)
{
    if (!SettleInterruptedSave(path))
        return;
    const bool changedWhileRead = m_doc.Open(path, ProgressRunnerFor(m_window));
    AddRecent(path);
    ShowLoadNotice(changedWhileRead);
    OfferRecovery();
}

// Edits made on the file as it still is come back as they were; edits made on a file that has since
// changed can only be shown applied to it as it is now, in a table of their own.
void TFileCommands::OfferRecovery()
{
    const std::optional<TJournalContents> journal = m_doc.LeftJournal();
    if (!journal)
        return;
    if (journal->Records.empty()) {
        m_doc.DiscardLeftJournal();
        return;
    }
    const bool fits = m_doc.JournalFits(*journal);
    const QString text = fits
        ? tr("%1 has unsaved changes, kept when the editor ended without saving them (%2).")
        : tr("%1 has changed since these edits were made (%2). They can be applied to the file as it "
             "is now, in a new untitled table.");
    const TRecoveryAnswer answer = AskRecovery(text.arg(m_doc.DisplayName(), EditsText(*journal)),
        fits ? tr("&Recover unsaved changes") : tr("Open as &Untitled"));
    if (answer == TRecoveryAnswer::Unanswered)
        return;
    if (answer == TRecoveryAnswer::Discard)
        m_doc.DiscardLeftJournal();
    else if (fits)
        m_doc.Recover(*journal);
    else
        m_doc.RecoverAsUntitled(*journal);
}

void TFileCommands::OfferUntitledRecovery()
{
    const QStringList left = LeftUntitledJournals();
    if (left.isEmpty())
        return;
    // Held through the question and the recovery or discard: another editor starting meanwhile
    // then neither offers the same journal nor removes the one recovered here.
    std::unique_ptr<QLockFile> lock = LockJournal(left.first());
    if (!lock)
        return;
    const std::optional<TJournalContents> journal = ReadJournal(left.first());
    if (!journal || journal->Records.empty() || journal->Origin.BlankBlocks < 1) {
        RemoveJournal(left.first());
        return;
    }
    const QString hues
        = tr("an untitled table of %Ln hue(s)", nullptr, int(journal->Origin.BlankBlocks * HuesPerBlock));
    const TRecoveryAnswer answer
        = AskRecovery(tr("The editor ended without saving %1 (%2).").arg(hues, EditsText(*journal)),
            tr("&Recover unsaved changes"));
    if (answer == TRecoveryAnswer::Take)
        m_doc.RecoverUntitled(*journal, left.first(), std::move(lock));
    else if (answer == TRecoveryAnswer::Discard)
        RemoveJournal(left.first());
}

// No escape: closing the box would leave the edits neither taken nor dropped.
TFileCommands::TRecoveryAnswer TFileCommands::AskRecovery(const QString &text, const QString &take)
{
    QMessageBox box(QMessageBox::Question, QCoreApplication::applicationName(), text);
    QPushButton *yes = box.addButton(take, QMessageBox::AcceptRole);
    QPushButton *discard = box.addButton(tr("&Discard"), QMessageBox::DestructiveRole);
    box.setDefaultButton(yes);
    box.exec();
    if (box.clickedButton() == yes)
        return TRecoveryAnswer::Take;
    return box.clickedButton() == discard ? TRecoveryAnswer::Discard : TRecoveryAnswer::Unanswered;
}

bool TFileCommands::SettleInterruptedSave(const QString &path)
{
    const std::optional<TInterruptedSave> save = FindInterruptedSave(path);
    if (!save)
        return true;
    if (save->Fate == TInterruptedSave::TFate::InProgress) {
        // What is on the disk is half written until that save is over: nothing to open or restore yet.
        QMessageBox::warning(m_window, QCoreApplication::applicationName(), InterruptedSaveMessage(*save));
        return false;
    }
    QMessageBox box(QMessageBox::Warning, QCoreApplication::applicationName(), InterruptedSaveMessage(*save),
        QMessageBox::NoButton, m_window);
    // A file that another has since replaced, or that is gone, has nothing to put the copy back into.
    QPushButton *restore = save->Fate == TInterruptedSave::TFate::Interrupted
        ? box.addButton(tr("&Restore"), QMessageBox::AcceptRole)
        : nullptr;
    QPushButton *keep = box.addButton(tr("&Keep as it is"), QMessageBox::DestructiveRole);
    QPushButton *cancel = box.addButton(tr("Cancel"), QMessageBox::RejectRole);
    box.setDefaultButton(restore ? restore : cancel);
    box.setEscapeButton(cancel);
    box.exec();
    if (restore && box.clickedButton() == restore) {
        ProgressRunnerFor(m_window)(
            tr("Restoring %1...").arg(QFileInfo(path).fileName()),
            [&](TProgress &) { RestoreInterruptedSave(*save); }, TWorkLength::MayBeLong);
        return true;
    }
    if (box.clickedButton() != keep
        || !ConfirmLoss(m_window, tr("Keep as it is"),
            tr("Remove the copy of the contents of %1 from before the interrupted save? It cannot be put "
               "back afterwards.")
                .arg(QFileInfo(path).fileName()),
            tr("&Remove")))
        return false;
    DiscardInterruptedSave(*save);
    return true;
}

// Says what the grid cannot show: a file changed by another program while it was read (what is shown
// may mix old and new bytes), a file with no whole block, or bytes after the last one.
void TFileCommands::ShowLoadNotice(bool changedWhileRead)
{
    const qint64 tail = m_doc.Table().Tail().size();
    const QString name = QFileInfo(m_doc.FileName()).fileName();
    QString notice;
    if (changedWhileRead)
        notice = tr("%1 changed while it was being read").arg(name);
    else if (m_doc.Table().BlockCount() == 0)
        notice = tr("%1 holds no whole hue block").arg(name);
    else if (tail > 0)
        notice
            = tr("%Ln byte(s) after the last whole block is/are kept as it is/they are", nullptr, int(tail));
    emit StatusMessage(notice);
}

bool TFileCommands::Save()
{
    if (m_doc.Untitled())
        return SaveAsCmd();
    switch (AskAboutOutsideChange()) {
    case TOutsideChange::Keep:
        return false;
    case TOutsideChange::Reload:
        OpenFile(m_doc.FileName());
        return false;
    case TOutsideChange::Replace:
        break;
    }
    ShowSaved(m_doc.Save(ProgressRunnerFor(m_window)) == TSaveWay::InPlace);
    return true;
}

TFileCommands::TOutsideChange TFileCommands::AskAboutOutsideChange()
{
    if (!m_doc.ChangedOnDisk())
        return TOutsideChange::Replace;
    QMessageBox box(QMessageBox::Warning, QCoreApplication::applicationName(),
        tr("%1 has changed on disk since it was opened. Replace it?").arg(m_doc.DisplayName()),
        QMessageBox::Yes | QMessageBox::No);
    QPushButton *reload = box.addButton(tr("&Reload"), QMessageBox::ResetRole);
    reload->setToolTip(tr("Read the file as it is now; the changes made here are lost"));
    box.setDefaultButton(QMessageBox::No);
    box.setEscapeButton(QMessageBox::No);
    const int answer = box.exec();
    if (box.clickedButton() == reload)
        return TOutsideChange::Reload;
    return answer == QMessageBox::Yes ? TOutsideChange::Replace : TOutsideChange::Keep;
}

bool TFileCommands::Revert()
{
    if (m_doc.Modified()
        && !ConfirmLoss(m_window, tr("Revert"),
            tr("Revert to %1 as it is saved on disk? Your changes are lost.").arg(m_doc.DisplayName()),
            tr("&Revert")))
        return false;
    OpenFile(m_doc.FileName());
    return true;
}

void TFileCommands::ShowSaved(bool inPlace)
{
    emit StatusMessage(inPlace ? tr("saved in place") : QString());
}

bool TFileCommands::SaveAsCmd()
{
    const QString path
        = ChooseHueFile(m_window, tr("Select where to save the file."), QFileDialog::AcceptSave,
            m_doc.Untitled() ? QFileInfo(m_openDialogFile).dir().filePath(QStringLiteral("HUES.MUL"))
                             : m_doc.FileName());
    if (path.isEmpty())
        return false;
    SaveAsFile(path);
    return true;
}

void TFileCommands::SaveAsFile(const QString &path)
{
    ShowSaved(m_doc.SaveAs(path, ProgressRunnerFor(m_window)) == TSaveWay::InPlace);
    AddRecent(path);
}

bool TFileCommands::CloseCheck(TCloseFor purpose)
{
    if (!m_doc.Modified()) {
        m_doc.DropJournal();
        return true;
    }
    QMessageBox box(QMessageBox::Question, tr("Confirm"), tr("Would you like to save your changes?"));
    QPushButton *yes = box.addButton(tr("&Yes"), QMessageBox::YesRole);
    QPushButton *no = box.addButton(tr("&No"), QMessageBox::NoRole);
    QPushButton *cancel = box.addButton(tr("Cancel"), QMessageBox::RejectRole);
    box.setDefaultButton(yes);
    box.setEscapeButton(cancel);
    box.exec();
    if (box.clickedButton() == yes)
        return Save();
    if (box.clickedButton() != no)
        return false;
    if (purpose == TCloseFor::Close)
        m_doc.DropJournal();
    return true;
}

} // namespace tint
