#pragma once

#include "ProblemList.h"
#include "analysis/HueChecker.h"
#include "base/Progress.h"

#include <QDockWidget>

#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

class QAction;
class QCheckBox;
class QComboBox;
class QLabel;
class QMenu;

namespace tint {

class THueDocument;
class THuesGrid;

// View > Problems: a dock beside the grid that lists every problem of the table, or those of one kind
// or of the current hue, kept up to date as edits happen, and the grid's marks of the hues with
// problems. The checker belongs here, to the window's view of the document: it runs only while the
// dock is shown. The first check of a table runs through the progress runner; an edit re-checks only
// the hues it touched (and their near-copies) once the event loop turns after the edit, for every
// edit made until then, and the list changes only their rows. A re-check too large for a frame runs
// through the progress runner, and an edit of a large share of the table is checked whole there.
// Double-click or Enter on a problem, and Next and Previous Problem, go to its hue.
class TfrmProblems : public QDockWidget
{
    Q_OBJECT
public:
    // Long checks run through run (ProgressRunnerFor(window) in the editor).
    TfrmProblems(THueDocument &document, THuesGrid &grid, QWidget *window, TJobRunner run);
    ~TfrmProblems() override;

    // Adds Problems, Next Problem and Previous Problem to menu.
    void AddTo(QMenu *menu);

    // Shows the dock and checks the table, or hides it and stops checking.
    void SetChecking(bool on);
    bool Checking() const { return m_on; }
    // Makes the problem after (or before) the grid's current row current, wrapping, and goes to its
    // hue; with checks off, or the last check cancelled, checks the table first.
    void GoToNext(bool forward);
    // The width the dock takes from the window beside the grid: 0 while hidden, floating or below it.
    int WidthBeside() const;

signals:
    void StatusMessage(const QString &text);

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    // What the edits since the last re-check changed: the hues first..last, and the table's size.
    struct TDirty
    {
        std::optional<std::pair<qint64, qint64>> hues;
        bool resized = false;
    };

    // Where the list is: its current problem and the problem at its top, found again after a change.
    struct TPlace
    {
        std::optional<THueProblem> current;
        std::optional<THueProblem> top;
    };

    static QString ProblemsText(qint64 count);
    static QString CheckWork();
    QWidget *MakeFilter(QWidget *parent);
    void CheckWhole();
    void NoteHues(qint64 first, qint64 last);
    void NoteResize();
    void QueueRecheck();
    void RecheckDirty();
    void RecheckNow(qint64 first, qint64 last);
    void RecheckOnWorker(qint64 first, qint64 last);
    void CheckFresh();
    bool RunCheck(const std::function<void(TProgress &)> &check, TWorkLength length);
    void Forget();
    void ShowResults(const TPlace &place);
    void ShowCancelled();
    void ShowUnfinished();
    void ShowSummary();
    void ApplyFilter();
    TPlace Place() const;
    void ReturnTo(const TPlace &place);
    void GoToRow(int row);

    THueDocument &m_doc;
    THuesGrid &m_grid;
    QWidget *m_window;
    TJobRunner m_run;
    std::unique_ptr<THueChecker> m_checker; // none while checks are off, running or cancelled
    TProblemList *m_list;
    QComboBox *m_cboKind = nullptr;
    QCheckBox *m_chkThisHue = nullptr;
    TRowsView *m_view;
    QLabel *m_lblSummary;
    QAction *m_actProblems = nullptr;
    bool m_on = false;
    std::optional<TDirty> m_dirty; // set while a re-check waits for the event loop
};

} // namespace tint
