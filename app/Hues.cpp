#include "Hues.h"

#include "colour/Color15bit.h"
#include "dialogs/RangeDlg.h"
#include "huefile/Progress.h"
#include "platform/ErrorBox.h"
#include "platform/ProgressRun.h"
#include "platform/SystemLook.h"
#include "widgets/DrawGrid.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QMenuBar>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QStatusBar>

namespace tint {

namespace {

constexpr int ColCount = 34;
constexpr int FirstSwatchCol = 2;
constexpr int UnloadedRows = 1024;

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

TfrmHues::TfrmHues(QWidget *parent)
    : QMainWindow(parent)
{
    setFont(syslook::DialogFont());
    setWindowTitle(tr("Hues"));
    BuildMenu();
    BuildGrid();
    move(265, 142);
    resize(561, 265);
    setFixedWidth(561);
}

TfrmHues::~TfrmHues() = default;

void TfrmHues::BuildMenu()
{
    QMenu *file = menuBar()->addMenu(tr("&File"));
    file->addAction(tr("&Open..."), this, [this] { Guarded([this] { OpenCmd(); }); });
    m_actSave = file->addAction(tr("&Save"), this, [this] { Guarded([this] { Save(); }); });
    m_actSaveAs = file->addAction(tr("Save &As..."), this, [this] { Guarded([this] { SaveAsCmd(); }); });
    file->addSeparator();
    file->addAction(tr("E&xit"), this, &QWidget::close);
    m_actSave->setEnabled(false);
    m_actSaveAs->setEnabled(false);

    QMenu *help = menuBar()->addMenu(tr("&Help"));
    help->addAction(tr("&About"), this, [this] { AboutCmd(); });
}

void TfrmHues::BuildGrid()
{
    m_grid = new TDrawGrid(this);
    m_grid->SetColCount(ColCount, 10);
    m_grid->SetRowHeight(20);
    m_grid->SetRowCount(UnloadedRows);
    m_grid->SetOnDblClick([this] { Guarded([this] { HuesGridDblClick(); }); });
    m_grid->SetOnDrawCell([this](QPainter &painter, int col, qint64 row, const QRect &rect) {
        HuesGridDrawCell(painter, col, row, rect);
    });
    setCentralWidget(m_grid);
}

void TfrmHues::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    if (m_shown)
        return;
    m_shown = true;
    m_grid->SetColWidth(0, 80);
    m_grid->SetColWidth(1, 100);
    m_loaded = false;
}

QString TfrmHues::RowNumberText(qint64 row)
{
    return QString::asprintf("%lld (0x%llX)", row, row);
}

void TfrmHues::SetFileName(const QString &name)
{
    m_fileName = name;
    UpdateCaption();
}

void TfrmHues::UpdateCaption()
{
    QString caption = tr("Hues - ") + QFileInfo(m_fileName).fileName();
    if (m_modified)
        caption += QLatin1Char('*');
    setWindowTitle(caption);
}

void TfrmHues::SetModified(bool value)
{
    if (value == m_modified)
        return;
    m_modified = value;
    m_actSave->setEnabled(value);
    UpdateCaption();
}

void TfrmHues::OpenCmd()
{
    if (!CloseCheck())
        return;
    const QString path
        = ChooseHueFile(this, tr("Select the Hue file to open."), QFileDialog::AcceptOpen, m_openDialogFile);
    if (path.isEmpty())
        return;
    m_openDialogFile = path;
    OpenFile(path);
}

void TfrmHues::OpenFile(const QString &path)
{
    // Read into a table of its own first, so that a failed or cancelled open changes nothing.
    THueTable table;
    RunWithProgress(this, tr("Opening %1...").arg(QFileInfo(path).fileName()),
        [&](TProgress &progress) { table.Load(path, &progress); });
    m_blocks = std::move(table);
    m_stamp = StampOf(path);
    m_loaded = true;
    SetFileName(path);
    m_grid->SetRowCount(m_blocks.HueCount());
    m_grid->SetRow(0);
    m_grid->viewport()->update();
    SetModified(false);
    m_actSaveAs->setEnabled(true);
    ShowLoadNotice();
}

// Says what the grid cannot show: a file with no whole block, or bytes after the last one.
void TfrmHues::ShowLoadNotice()
{
    const qint64 tail = m_blocks.Tail().size();
    QString notice;
    if (m_blocks.BlockCount() == 0)
        notice = tr("%1 holds no whole hue block").arg(QFileInfo(m_fileName).fileName());
    else if (tail == 1)
        notice = tr("1 byte after the last whole block is kept as it is");
    else if (tail > 1)
        notice = tr("%1 bytes after the last whole block are kept as they are").arg(tail);
    statusBar()->showMessage(notice);
}

bool TfrmHues::Save()
{
    if (!ConfirmReplacingOutsideChange())
        return false;
    WriteTable(m_fileName);
    return true;
}

bool TfrmHues::ConfirmReplacingOutsideChange()
{
    const TFileStamp now = StampOf(m_fileName);
    if (now.Size < 0 || now == m_stamp)
        return true;
    QMessageBox box(QMessageBox::Warning, QCoreApplication::applicationName(),
        tr("%1 has changed on disk since it was opened. Replace it?").arg(QFileInfo(m_fileName).fileName()),
        QMessageBox::Yes | QMessageBox::No);
    box.setDefaultButton(QMessageBox::No);
    box.setEscapeButton(QMessageBox::No);
    return box.exec() == QMessageBox::Yes;
}

void TfrmHues::WriteTable(const QString &path)
{
    RunWithProgress(this, tr("Saving %1...").arg(QFileInfo(path).fileName()),
        [&](TProgress &progress) { m_blocks.Save(path, &progress); });
    m_stamp = StampOf(path);
    SetModified(false);
}

void TfrmHues::SaveAsCmd()
{
    const QString path
        = ChooseHueFile(this, tr("Select where to save the file."), QFileDialog::AcceptSave, m_fileName);
    if (!path.isEmpty())
        SaveAsFile(path);
}

void TfrmHues::SaveAsFile(const QString &path)
{
    WriteTable(path);
    SetFileName(path);
}

void TfrmHues::AboutCmd()
{
    QMessageBox box(QMessageBox::NoIcon, QCoreApplication::applicationName(),
        tr("Tintbench") + QLatin1Char('\n')
            + tr("Written by the Tintbench developers, https://tintbench.example/"),
        QMessageBox::Ok);
    box.setEscapeButton(QMessageBox::Ok);
    box.exec();
}

bool TfrmHues::CloseCheck()
{
    if (!m_modified)
        return true;
    QMessageBox box(QMessageBox::Question, tr("Confirm"), tr("Would you like to save your changes?"));
    QPushButton *yes = box.addButton(tr("&Yes"), QMessageBox::YesRole);
    QPushButton *no = box.addButton(tr("&No"), QMessageBox::NoRole);
    QPushButton *cancel = box.addButton(tr("Cancel"), QMessageBox::RejectRole);
    box.setDefaultButton(yes);
    box.setEscapeButton(cancel);
    box.exec();
    if (box.clickedButton() == yes)
        return Save();
    return box.clickedButton() == no;
}

void TfrmHues::closeEvent(QCloseEvent *event)
{
    // Stays open unless the check lets it close; a Save that throws leaves it open too.
    event->ignore();
    Guarded([&] {
        if (CloseCheck())
            event->accept();
    });
}

void TfrmHues::HuesGridDrawCell(QPainter &painter, int col, qint64 row, const QRect &rect)
{
    if (!m_loaded || row >= m_blocks.HueCount())
        return;
    if (col < FirstSwatchCol)
        DrawTextCell(painter, col, row, rect);
    else
        painter.fillRect(rect, QColor(Color15ToColor(m_blocks.Entry(row).Colors[col - FirstSwatchCol])));

    // The current row's number cell is repainted together with the one of the row it replaced.
    if (row == m_grid->Row() && row != m_lastRow) {
        m_grid->InvalidateCell(0, row);
        m_grid->InvalidateCell(0, m_lastRow);
        m_lastRow = row;
    }
}

void TfrmHues::HuesGridDblClick()
{
    const qint64 row = m_grid->Row();
    if (!m_loaded || row < 0 || row >= m_blocks.HueCount())
        return;
    THueEntry &entry = m_blocks.Entry(row);
    THueValue hue {{}, ReadName(entry.Name)};
    std::copy(std::begin(entry.Colors), std::end(entry.Colors), hue.Colors.begin());
    if (const std::optional<THueValue> edited = EditHueEntry(hue, this)) {
        std::copy(edited->Colors.begin(), edited->Colors.end(), std::begin(entry.Colors));
        WriteName(entry.Name, edited->Name);
        m_grid->viewport()->update();
        SetModified(true);
    }
}

void TfrmHues::DrawTextCell(QPainter &painter, int col, qint64 row, const QRect &rect)
{
    const bool current = row == m_grid->Row();
    const QColor back = current ? syslook::Highlight(palette()) : syslook::Window(palette());
    const QColor text = current ? syslook::HighlightText(palette()) : syslook::WindowText(palette());
    painter.setPen(Qt::NoPen);
    painter.fillRect(rect, back);
    painter.setPen(text);
    painter.setFont(font());
    const int flags = Qt::TextSingleLine | Qt::TextShowMnemonic | Qt::AlignVCenter;
    if (col == 0) {
        painter.drawText(rect, flags | Qt::AlignHCenter, RowNumberText(row));
    } else {
        painter.drawText(rect, flags | Qt::AlignLeft, ReadName(m_blocks.Entry(row).Name));
    }
}

} // namespace tint
