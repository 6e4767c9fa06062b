/*
 * Builds the table commands (New, Append Hues, Table Size and Clear) and puts them into menus
 * through AddCommand. Each menu command asks for a count of hues in a dialog, AskHues. That dialog
 * shows the size in whole blocks under the spin box, and the answer goes to a public step
 * (NewTable, AppendHues, SetTableSize) that can also be called without asking. Every size is
 * rounded up to whole blocks by BlocksFor before it reaches the document. Clear, Append Hues and
 * Table Size are enabled once a table is loaded or replaced.
 */
#include "TableCommands.h"

#include "Commands.h"
#include "FileCommands.h"
#include "HueDocument.h"
#include "base/TintError.h"
#include "widgets/DrawGrid.h"

#include <QAction>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>
#include <functional>
#include <optional>

namespace tint {

namespace {

qint64 BlocksFor(qint64 hues)
{
    // Ceiling division: a hue past a whole block costs another block, so HuesPerBlock + 1 hues
    // give 2 blocks, and 0 hues give 0.
    return (hues + HuesPerBlock - 1) / HuesPerBlock;
}

QString HuesText(qint64 hues)
{
    // %Ln takes an int for the count, so the count is narrowed here.
    return TTableCommands::tr("%Ln hue(s)", nullptr, int(hues));
}

// What a number of hues asked for comes to, in whole blocks, said under the number as it is typed.
using TDescribe = std::function<QString(qint64 blocks)>;

// Asks for a number of hues from least to most, starting at value; the blocks it rounds up to are
// shown before OK. nullopt when cancelled.
std::optional<qint64> AskHues(QWidget *parent, const QString &title, const QString &question, qint64 value,
    qint64 least, qint64 most, const TDescribe &describe)
{
    QDialog dialog(parent);
    dialog.setObjectName(QStringLiteral("dlgHues"));
    dialog.setWindowTitle(title);
    auto *layout = new QVBoxLayout(&dialog);
    layout->addWidget(new QLabel(question, &dialog));
    auto *hues = new QSpinBox(&dialog);
    hues->setObjectName(QStringLiteral("spnHues"));
    // The spin box holds int values, so least and most are narrowed; the start value is clamped so
    // that a current size outside the range still opens the dialog.
    hues->setRange(int(least), int(most));
    hues->setGroupSeparatorShown(true);
    hues->setValue(int(std::clamp(value, least, most)));
    layout->addWidget(hues);
    auto *blocks = new QLabel(&dialog);
    blocks->setObjectName(QStringLiteral("lblBlocks"));
    layout->addWidget(blocks);
    // The spin box passes hues, but describe receives blocks, already rounded up through
    // BlocksFor.
    const auto show = [=](int n) { blocks->setText(describe(BlocksFor(n))); };
    QObject::connect(hues, &QSpinBox::valueChanged, blocks, show);
    // Called once by hand so that the label reads right before the first change.
    show(hues->value());
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    layout->addWidget(buttons);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return hues->value();
}

} // namespace

QString TableSizeText(qint64 blocks)
{
    // The hues are whole blocks times HuesPerBlock, so the text states the rounded size, not the
    // number typed.
    return TTableCommands::tr("%1 in %2")
        .arg(HuesText(blocks * HuesPerBlock), TTableCommands::tr("%Ln block(s)", nullptr, int(blocks)));
}

TTableCommands::TTableCommands(THueDocument &document, TDrawGrid &grid, TFileCommands &files, QWidget *window)
    : QObject(window)
    , m_doc(document)
    , m_grid(grid)
    , m_files(files)
    , m_window(window)
{
    // A new or opened table enables Clear, Append Hues and Table Size, whatever was added before
    // it.
    connect(&m_doc, &THueDocument::TableReplaced, this, [this] { SetEnabled(m_actions, true); });
}

void TTableCommands::AddNewTo(QMenu *menu)
{
    AddCommand(menu, m_window, QStringLiteral("actNew"), tr("&New..."), Keys(QKeySequence::New),
        [this] { NewCmd(); });
}

void TTableCommands::AddClearTo(QMenu *menu)
{
    m_actions << AddCommand(menu, m_window, QStringLiteral("actClear"), tr("C&lear"),
        Keys(QKeySequence::Delete), [this] { ClearSelection(); });
    // Clear may be added before a table exists, so its state follows Loaded at that moment.
    SetEnabled(m_actions, m_doc.Loaded());
}

void TTableCommands::AddSizeTo(QMenu *menu)
{
    m_actions << AddCommand(
        menu, m_window, QStringLiteral("actAppendHues"), tr("Appen&d Hues..."), {}, [this] { AppendCmd(); });
    m_actions << AddCommand(
        menu, m_window, QStringLiteral("actTableSize"), tr("Table Si&ze..."), {}, [this] { TableSizeCmd(); });
    SetEnabled(m_actions, m_doc.Loaded());
}

QLabel *TTableCommands::MakeSizeLabel()
{
    auto *label = new QLabel(m_window);
    label->setObjectName(QStringLiteral("lblSize"));
    // The label text is set only when TableReplaced or SizeChanged fires.
    const auto show = [this, label] { label->setText(TableSizeText(m_doc.Table().BlockCount())); };
    connect(&m_doc, &THueDocument::TableReplaced, label, show);
    connect(&m_doc, &THueDocument::SizeChanged, label, show);
    return label;
}

void TTableCommands::NewCmd()
{
    // A refused close question leaves the current table untouched and asks for nothing.
    if (!m_files.CloseCheck(TFileCommands::TCloseFor::Replace))
        return;
    // With no table loaded, the dialog starts at 3000; otherwise it starts at the current hue
    // count.
    const qint64 hues = m_doc.Loaded() ? m_doc.Table().HueCount() : 3000;
    if (const std::optional<qint64> chosen = AskHues(
            m_window, tr("New"), tr("Number of hues in the new table:"), hues, 1, MostHues, TableSizeText))
        NewTable(*chosen);
}

void TTableCommands::NewTable(qint64 hues)
{
    m_doc.New(BlocksFor(hues));
    emit StatusMessage({});
}

void TTableCommands::AppendCmd()
{
    const qint64 blocks = m_doc.Table().BlockCount();
    const qint64 room = MostHues - m_doc.Table().HueCount();
    // Even a single appended hue becomes a whole block, so less room than one block means nothing
    // can be appended at all.
    if (room < HuesPerBlock)
        throw TintError(tr("The table holds %1, the most it can").arg(HuesText(m_doc.Table().HueCount())));
    // added is in blocks, as AskHues passes it, so the text gives both the hues added and the
    // table's size afterwards.
    const auto describe = [blocks](qint64 added) {
        return tr("%1 at the end: the table then holds %2")
            .arg(HuesText(added * HuesPerBlock), TableSizeText(blocks + added));
    };
    if (const std::optional<qint64> chosen = AskHues(
            m_window, tr("Append Hues"), tr("Number of hues to append:"), HuesPerBlock, 1, room, describe))
        AppendHues(*chosen);
}

void TTableCommands::AppendHues(qint64 hues)
{
    // The old hue count is the number of the first new hue, since blocks are only added at the
    // end.
    const qint64 first = m_doc.Table().HueCount();
    m_doc.Resize(m_doc.Table().BlockCount() + BlocksFor(hues));
    m_grid.SetRow(first);
}

void TTableCommands::TableSizeCmd()
{
    // A table already larger than MostHues keeps its own size within the range, so it can be
    // confirmed unchanged.
    const qint64 most = std::max(MostHues, m_doc.Table().HueCount());
    if (const std::optional<qint64> chosen = AskHues(m_window, tr("Table Size"),
            tr("Number of hues in the table:"), m_doc.Table().HueCount(), 1, most, TableSizeText))
        SetTableSize(*chosen);
}

bool TTableCommands::SetTableSize(qint64 hues)
{
    const qint64 blocks = BlocksFor(hues);
    // Only a shrink in whole blocks asks: for a 3-block table, 2 × HuesPerBlock + 1 hues rounds
    // back up to 3 blocks, so no question is asked.
    if (blocks < m_doc.Table().BlockCount() && !ConfirmDropping(blocks))
        return false;
    m_doc.Resize(blocks);
    return true;
}

// Names the hues that go, and how many of them hold anything, so that nobody drops work unawares.
bool TTableCommands::ConfirmDropping(qint64 blocks)
{
    // The first hue that goes is the first hue past the kept blocks; the dropped hues run from it
    // to the old last hue.
    const qint64 first = blocks * HuesPerBlock;
    const qint64 dropped = m_doc.Table().HueCount() - first;
    const qint64 used = m_doc.Table().UsedHues(first, dropped);
    const QString from = QLocale().toString(first);
    const QString to = QLocale().toString(first + dropped - 1);
    // When none of the dropped hues is used, the shorter wording is chosen.
    const QString question = used == 0
        ? tr("Remove hues %1 to %2 from the end of the table? That drops %3, all black and unnamed.")
              .arg(from, to, HuesText(dropped))
        : tr("Remove hues %1 to %2 from the end of the table? That drops %3, %4 of them not black and "
             "unnamed.")
              .arg(from, to, HuesText(dropped), QLocale().toString(used));
    return ConfirmLoss(m_window, tr("Table Size"), question, tr("&Remove"));
}

void TTableCommands::ClearSelection()
{
    // With no selection, SelectionFirst is negative; the check after it returns before anything is
    // cleared.
    const qint64 first = m_grid.SelectionFirst();
    const qint64 count = m_grid.SelectionLast() - first + 1;
    if (!m_doc.Loaded() || first < 0)
        return;
    // The undo text names the hue when exactly one is cleared, and gives the count otherwise.
    m_doc.ClearHues(first, count,
        count == 1 ? tr("Clear Hue %1").arg(first) : tr("Clear %Ln Hue(s)", nullptr, int(count)));
}

} // namespace tint
