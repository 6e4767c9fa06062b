/*
 * Turns Edit menu actions into searches over the document's hue table and makes the result the
 * grid's current row. Name searches keep their text in m_findText so that Find Next and Previous
 * can repeat them. Find Colour and Find Similar run the analysis searches through RunWithProgress
 * and turn the matches into TFoundHue rows carrying the hue names. They then open a list dialog
 * whose HueChosen signal returns to ShowFound. The actions are enabled at AddTo only if a table is
 * already loaded, and from then on by each TableReplaced signal.
 */
#include "FindCommands.h"

#include "Commands.h"
#include "HueDocument.h"
#include "analysis/HueChecker.h"
#include "analysis/HueSearch.h"
#include "base/TintError.h"
#include "dialogs/FindDlg.h"
#include "platform/ProgressRun.h"
#include "widgets/DrawGrid.h"

#include <QAction>
#include <QInputDialog>
#include <QMenu>

namespace tint {

namespace {

// Searching more hues than this runs on a worker thread through the progress runner; a search takes
// one or two microseconds a hue.
constexpr qint64 SearchHuesAtOnce = 8192;

TWorkLength SearchLength(const THueTable &table)
{
    // Example: a table of 10000 hues exceeds 8192 and runs as MayBeLong, while exactly 8192 hues
    // stays Short.
    return table.HueCount() > SearchHuesAtOnce ? TWorkLength::MayBeLong : TWorkLength::Short;
}

} // namespace

TFindCommands::TFindCommands(THueDocument &document, TDrawGrid &grid, QWidget *window)
    : QObject(window)
    , m_doc(document)
    , m_grid(grid)
    , m_window(window)
{
    // Each TableReplaced means a table now exists, so the actions are enabled without checking
    // Loaded.
    connect(&m_doc, &THueDocument::TableReplaced, this, [this] { SetEnabled(m_actions, true); });
}

void TFindCommands::AddTo(QMenu *menu)
{
    m_actions << AddCommand(menu, m_window, QStringLiteral("actFind"), tr("&Find..."),
        Keys(QKeySequence::Find), [this] { FindCmd(); });
    // Go to Hue owns Ctrl+G, so it is removed from Find Next's keys in case the platform's
    // standard Find Next keys include it.
    const QKeySequence goKey(tr("Ctrl+G"));
    m_actions << AddCommand(menu, m_window, QStringLiteral("actFindNext"), tr("Find &Next"),
        Without(Keys(QKeySequence::FindNext, {QKeySequence(Qt::Key_F3)}), goKey),
        [this] { FindAgainCmd(true); });
    m_actions << AddCommand(menu, m_window, QStringLiteral("actFindPrevious"), tr("Find Pre&vious"),
        Keys(QKeySequence::FindPrevious, {QKeySequence(Qt::SHIFT | Qt::Key_F3)}),
        [this] { FindAgainCmd(false); });
    m_actions << AddCommand(
        menu, m_window, QStringLiteral("actGoToHue"), tr("&Go to Hue..."), {goKey}, [this] { GoToHueCmd(); });
    m_actions << AddCommand(menu, m_window, QStringLiteral("actFindColor"), tr("Find C&olour..."),
        {QKeySequence(tr("Ctrl+Shift+F"))}, [this] { FindColorCmd(); });
    m_actions << AddCommand(menu, m_window, QStringLiteral("actFindSimilar"), tr("Find Si&milar Hues..."), {},
        [this] { FindSimilarCmd(); });
    // AddTo may run before any table exists; the actions then start disabled.
    SetEnabled(m_actions, m_doc.Loaded());
}

void TFindCommands::GoToHue(const QString &text)
{
    const QString trimmed = text.trimmed();
    bool ok = false;
    const bool hex = trimmed.startsWith(QLatin1String("0x"), Qt::CaseInsensitive);
    // Example: " 0x1F" trims to "0x1F" and parses as hex 31, while "1F" without the prefix fails
    // the decimal parse and is refused.
    const qint64 hue = hex ? trimmed.mid(2).toLongLong(&ok, 16) : trimmed.toLongLong(&ok, 10);
    const qint64 count = m_doc.Table().HueCount();
    if (!ok || hue < 0 || hue >= count)
        throw TintError(tr("There is no hue %1: the table holds hues 0 to %2").arg(trimmed).arg(count - 1));
    m_grid.SetRow(hue);
}

void TFindCommands::GoToHueCmd()
{
    bool ok = false;
    const QString text = QInputDialog::getText(m_window, tr("Go to Hue"),
        tr("Hue number (decimal, or hexadecimal after 0x):"), QLineEdit::Normal, {}, &ok);
    if (ok)
        GoToHue(text);
}

void TFindCommands::FindHue(const QString &text, bool forward)
{
    m_findText = text;
    // The search starts one row past (or before) the current row, so repeating it does not find
    // the same hue again.
    const qint64 from = m_grid.Row() + (forward ? 1 : -1);
    const qint64 hue = THueFinder(text).Next(m_doc.Table(), from, forward);
    // A negative result means no name matched.
    if (hue < 0) {
        emit StatusMessage(tr("\"%1\" not found").arg(text));
        return;
    }
    // An empty message clears an earlier not-found message.
    emit StatusMessage({});
    m_grid.SetRow(hue);
}

void TFindCommands::FindCmd()
{
    bool ok = false;
    const QString text = QInputDialog::getText(
        m_window, tr("Find"), tr("Find a hue whose name holds:"), QLineEdit::Normal, m_findText, &ok);
    // An empty or cancelled entry leaves m_findText as it was, since only FindHue sets it.
    if (ok && !text.isEmpty())
        FindHue(text, true);
}

void TFindCommands::FindAgainCmd(bool forward)
{
    // With nothing searched yet, Find Next and Find Previous ask for a text instead.
    if (m_findText.isEmpty())
        FindCmd();
    else
        FindHue(m_findText, forward);
}

void TFindCommands::FindColorCmd()
{
    if (!m_doc.Loaded())
        return;
    // The search is handed to the dialog. Each run blocks in RunWithProgress and then reads the
    // names and stored colours from the table as it is at that moment.
    const auto search = [this](Color15 color) {
        std::vector<TColorMatch> matches;
        RunWithProgress(
            m_window, tr("Finding the colour..."),
            [&](TProgress &progress) { matches = FindColor(m_doc.Table(), color, ListedHues, &progress); },
            SearchLength(m_doc.Table()));
        std::vector<TFoundHue> found;
        for (const TColorMatch &match : matches) {
            const THueEntry &entry = m_doc.Table().Entry(match.hue);
            // The & 0x7fff keeps the low 15 bits of the stored colour word, the width of a
            // Color15.
            found.push_back({match.hue, m_doc.Hue(match.hue).Name.value_or(QString()), match.index,
                Color15(entry.Colors[match.index] & 0x7fff), match.distance});
        }
        return found;
    };
    TdlgFindColor dialog(search, m_lastColor, m_window);
    connect(&dialog, &TdlgFindColor::HueChosen, this, &TFindCommands::ShowFound);
    dialog.exec();
    // The text is kept even when the dialog is cancelled, so the next Find Colour starts from it.
    m_lastColor = dialog.ColorText();
}

void TFindCommands::FindSimilarCmd()
{
    const qint64 hue = m_grid.Row();
    // Without a current row there is no hue to compare the others with.
    if (!m_doc.Loaded() || hue < 0)
        return;
    std::vector<TSimilarHue> similar;
    RunWithProgress(
        m_window, tr("Finding hues like hue %1...").arg(hue),
        [&](TProgress &progress) { similar = FindSimilar(m_doc.Table(), hue, ListedHues, &progress); },
        SearchLength(m_doc.Table()));
    std::vector<TFoundHue> found;
    for (const TSimilarHue &like : similar)
        found.push_back({like.hue, m_doc.Hue(like.hue).Name.value_or(QString()), -1, 0, like.distance});
    TdlgFindSimilar dialog(hue, found, m_window);
    connect(&dialog, &TdlgFindSimilar::HueChosen, this, &TFindCommands::ShowFound);
    dialog.exec();
}

void TFindCommands::ShowFound(qint64 hue)
{
    // A listed hue may lie past the end of the table if it has shrunk since the list was made;
    // such a choice is ignored.
    if (hue < m_doc.Table().HueCount())
        m_grid.SetRow(hue);
}

} // namespace tint
