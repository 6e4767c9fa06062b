/*
 * Runs the three ramp fixes over the grid's selected range of hues. FixSelection opens a TdlgFix,
 * and Show works the fix out with WorkOutFix, on a worker through RunWithProgress when more than
 * 16 hues are selected. Show writes an outcome sentence into the dialog and emits PreviewHue for
 * one hue. On OK, the worked-out fields replace the range in the document as one undo step. The
 * fix is worked out again whenever the dialog's reference hue changes, so what is applied is the
 * latest result, and nothing if that work-out failed. PreviewEnded follows a failed work-out and
 * is emitted again once the dialog closes.
 */
#include "FixCommands.h"

#include "Commands.h"
#include "HueDocument.h"
#include "dialogs/FixDlg.h"
#include "platform/ProgressRun.h"
#include "widgets/DrawGrid.h"

#include <QAction>
#include <QMenu>

#include <QLocale>

#include <algorithm>

namespace tint {

namespace {

// Fixing more hues than this runs on a worker thread through the progress runner: the even and the
// matched lightness snap each hue as the ramp maker does, near a millisecond a hue.
constexpr qint64 FixHuesAtOnce = 16;

QString HuesText(qint64 hues)
{
    // %Ln takes the count to choose the translated singular or plural, e.g. "1 hue" or "3 hues".
    return TFixCommands::tr("%Ln hue(s)", nullptr, int(hues));
}

// The fix's name; with the hue it takes from, for Match Lightness, as its undo step says it.
QString FixTitle(TRampFix fix, qint64 reference = -1)
{
    switch (fix) {
    case TRampFix::EvenLightness:
        return TFixCommands::tr("Make Lightness Even");
    case TRampFix::MatchLightness:
        // Without a reference the hue number is left out; with reference 7 the undo text reads
        // "Match Lightness of Hue 7".
        return reference < 0 ? TFixCommands::tr("Match Lightness of Hue")
                             : TFixCommands::tr("Match Lightness of Hue %1").arg(reference);
    case TRampFix::Reverse:
        break;
    }
    // Reverse leaves the switch and gets its name here.
    return TFixCommands::tr("Reverse");
}

QString FixDescription(TRampFix fix)
{
    switch (fix) {
    case TRampFix::EvenLightness:
        return TFixCommands::tr("Each selected hue takes the stored colours nearest to it whose lightness "
                                "runs strictly one way, its two end colours kept.");
    case TRampFix::MatchLightness:
        return TFixCommands::tr("Each selected hue takes the lightness of this hue at every step, keeping "
                                "its own hue and chroma where the colours allow.");
    case TRampFix::Reverse:
        break;
    }
    return TFixCommands::tr("The colours of each selected hue run the other way round.");
}

QString OutcomeText(qint64 first, qint64 count, qint64 changed)
{
    // Example: hue 12 alone and unchanged gives "Hue 12 is already as this makes it: nothing
    // changes."; 5 selected with 3 changed gives "3 of the 5 hues selected change."
    if (count == 1) {
        return changed == 0
            ? TFixCommands::tr("Hue %1 is already as this makes it: nothing changes.").arg(first)
            : TFixCommands::tr("Hue %1 changes.").arg(first);
    }
    if (changed == 0) {
        return TFixCommands::tr("None of the %1 selected changes: each is already as this makes it.")
            .arg(HuesText(count));
    }
    return TFixCommands::tr("%1 of the %2 selected change.")
        .arg(QLocale().toString(changed), HuesText(count));
}

} // namespace

TFixCommands::TFixCommands(THueDocument &document, TDrawGrid &grid, QWidget *window)
    : QObject(window)
    , m_doc(document)
    , m_grid(grid)
    , m_window(window)
{
    // Each TableReplaced means a table now exists, so the submenu is enabled without checking
    // Loaded.
    connect(&m_doc, &THueDocument::TableReplaced, this, [this] { SetEnabled(m_actions, true); });
}

void TFixCommands::AddTo(QMenu *menu)
{
    QMenu *fixes = menu->addMenu(tr("Fi&x"));
    fixes->setObjectName(QStringLiteral("mnuFix"));
    // Only the submenu's own action is enabled or disabled. The three fixes have no keys and are
    // reached through it, and FixSelection checks Loaded too.
    m_actions << fixes->menuAction();
    AddCommand(fixes, m_window, QStringLiteral("actEvenLightness"), tr("Make Lightness &Even..."), {},
        [this] { FixSelection(TRampFix::EvenLightness); });
    AddCommand(fixes, m_window, QStringLiteral("actMatchLightness"), tr("&Match Lightness of Hue..."), {},
        [this] { FixSelection(TRampFix::MatchLightness); });
    AddCommand(fixes, m_window, QStringLiteral("actReverse"), tr("&Reverse..."), {},
        [this] { FixSelection(TRampFix::Reverse); });
    SetEnabled(m_actions, m_doc.Loaded());
}

void TFixCommands::FixSelection(TRampFix fix)
{
    const TSelection hues {m_grid.SelectionFirst(), m_grid.SelectionLast()};
    // A negative first row is taken as no selection, and the command does nothing.
    if (!m_doc.Loaded() || hues.first < 0)
        return;
    const std::optional<qint64> reference
        = fix == TRampFix::MatchLightness ? std::optional(std::max<qint64>(0, m_grid.Row())) : std::nullopt;
    TdlgFix dialog(FixTitle(fix), FixDescription(fix), reference, m_doc.Table().HueCount(), m_window);
    std::optional<TFixedHues> result;
    // Each reference change in the open dialog works the fix out again in place, so the fields
    // applied on OK belong to the reference shown.
    connect(&dialog, &TdlgFix::ReferenceChanged, &dialog, [&] { result = Show(dialog, hues, fix); });
    // The first work-out runs before exec; if it is cancelled, Show rethrows TintCancelled out of
    // this command and no dialog is shown.
    result = Show(dialog, hues, fix);
    // OK while the latest work-out failed applies nothing.
    const bool applied = dialog.exec() == QDialog::Accepted && result;
    // The preview goes back to the table whether or not the fix is applied.
    emit PreviewEnded();
    if (!applied)
        return;
    // Only Match Lightness uses the reference in its title.
    const QString title = FixTitle(fix, dialog.Reference());
    const qint64 changed = result->changed;
    // The fields were worked out from the table while the dialog was open, and they replace the
    // hues from hues.first on as one undo step.
    m_doc.ReplaceHueFields(hues.first, std::move(result->fields),
        hues.Count() == 1 ? tr("%1: Hue %2").arg(title).arg(hues.first)
                          : tr("%1: %Ln Hue(s)", nullptr, int(hues.Count())).arg(title));
    emit StatusMessage(tr("%1: %Ln hue(s) changed", nullptr, int(changed)).arg(title));
}

std::optional<TFixedHues> TFixCommands::Show(TdlgFix &dialog, const TSelection &hues, TRampFix fix)
{
    try {
        // Before the dialog opens, the progress shows over the main window.
        QWidget *parent = dialog.isVisible() ? static_cast<QWidget *>(&dialog) : m_window;
        TFixedHues result = WorkOut(hues, fix, dialog.Reference(), parent);
        // The second argument is true only when at least one hue changes.
        dialog.ShowOutcome(OutcomeText(hues.first, hues.Count(), result.changed), result.changed > 0);
        Preview(hues, result);
        return result;
    } catch (const TintError &error) {
        // The error text takes the outcome's place, passed with false as when nothing changes.
        dialog.ShowOutcome(error.message(), false);
    } catch (const TintCancelled &) {
        // Cancelling the first work-out cancels the command; a later one keeps the dialog open.
        if (!dialog.isVisible())
            throw;
        dialog.ShowOutcome(tr("Not worked out: cancelled."), false);
    }
    // Each failure clears any earlier preview, since no result stands behind it any more.
    emit PreviewEnded();
    return std::nullopt;
}

TFixedHues TFixCommands::WorkOut(
    const TSelection &hues, TRampFix fix, qint64 reference, QWidget *parent) const
{
    TFixedHues result;
    const THueTable &table = m_doc.Table();
    const auto work = [&](TProgress &progress) {
        result = WorkOutFix(table, hues.first, hues.last, fix, reference, &progress);
    };
    // Example: a selection of 17 hues exceeds 16 and runs as MayBeLong, while 16 hues stays Short.
    RunWithProgress(parent, tr("Working out the fix for %1...").arg(HuesText(hues.Count())), work,
        hues.Count() > FixHuesAtOnce ? TWorkLength::MayBeLong : TWorkLength::Short);
    return result;
}

// The current hue where it is selected, else the first selected one.
void TFixCommands::Preview(const TSelection &hues, const TFixedHues &result)
{
    const qint64 row = m_grid.Row();
    // Example: with hues 10 to 20 selected, row 15 previews hue 15 and row 3 previews hue 10.
    const qint64 hue = row >= hues.first && row <= hues.last ? row : hues.first;
    THueValue value = m_doc.Hue(hue);
    // result.fields counts from the selection's first hue, so hue 15 in 10 to 20 is fields[5].
    const THueFields &fields = result.fields[std::size_t(hue - hues.first)];
    // Only the colours are taken, and the name stays as the table holds it.
    std::copy(std::begin(fields.Colors), std::end(fields.Colors), value.Colors.begin());
    emit PreviewHue(hue, value);
}

} // namespace tint
