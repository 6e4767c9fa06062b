#include "FindCommands.h"

#include "Commands.h"
#include "HueDocument.h"
#include "analysis/HueChecker.h"
#include "analysis/HueSearch.h"
#include "dialogs/FindDlg.h"
#include "platform/ProgressRun.h"
#include "widgets/DrawGrid.h"

#include <QAction>
#include <QMenu>

namespace tint {

namespace {

// Searching more hues than this runs on a worker thread through the progress runner; a search takes
// one or two microseconds a hue.
constexpr qint64 SearchHuesAtOnce = 8192;

TWorkLength SearchLength(const THueTable &table)
{
    return table.HueCount() > SearchHuesAtOnce ? TWorkLength::MayBeLong : TWorkLength::Short;
}

} // namespace

TFindCommands::TFindCommands(THueDocument &document, TDrawGrid &grid, QWidget *window)
    : QObject(window)
    , m_doc(document)
    , m_grid(grid)
    , m_window(window)
{
    connect(&m_doc, &THueDocument::TableReplaced, this, [this] { SetEnabled(m_actions, true); });
}

void TFindCommands::AddTo(QMenu *menu)
{
    m_actions << AddCommand(menu, m_window, QStringLiteral("actFindColor"), tr("Find C&olour..."),
        {QKeySequence(tr("Ctrl+Shift+F"))}, [this] { FindColorCmd(); });
    m_actions << AddCommand(menu, m_window, QStringLiteral("actFindSimilar"), tr("Find Si&milar Hues..."), {},
        [this] { FindSimilarCmd(); });
    SetEnabled(m_actions, m_doc.Loaded());
}

void TFindCommands::FindColorCmd()
{
    if (!m_doc.Loaded())
        return;
    const auto search = [this](Color15 color) {
        std::vector<TColorMatch> matches;
        RunWithProgress(
            m_window, tr("Finding the colour..."),
            [&](TProgress &progress) { matches = FindColor(m_doc.Table(), color, ListedHues, &progress); },
            SearchLength(m_doc.Table()));
        std::vector<TFoundHue> found;
        for (const TColorMatch &match : matches) {
            const THueEntry &entry = m_doc.Table().Entry(match.hue);
            found.push_back({match.hue, m_doc.Hue(match.hue).Name.value_or(QString()), match.index,
                Color15(entry.Colors[match.index] & 0x7fff), match.distance});
        }
        return found;
    };
    TdlgFindColor dialog(search, m_lastColor, m_window);
    connect(&dialog, &TdlgFindColor::HueChosen, this, &TFindCommands::GoToHue);
    dialog.exec();
    m_lastColor = dialog.ColorText();
}

void TFindCommands::FindSimilarCmd()
{
    const qint64 hue = m_grid.Row();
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
    connect(&dialog, &TdlgFindSimilar::HueChosen, this, &TFindCommands::GoToHue);
    dialog.exec();
}

void TFindCommands::GoToHue(qint64 hue)
{
    if (hue < m_doc.Table().HueCount())
        m_grid.SetRow(hue);
}

} // namespace tint
