#pragma once

#include "analysis/HueChecker.h"
#include "base/Progress.h"

#include <QAbstractListModel>
#include <QDockWidget>

#include <memory>
#include <optional>
#include <utility>
#include <vector>

class QAction;
class QLabel;
class QListView;
class QMenu;

namespace tint {

class THueDocument;
class THuesGrid;

// The problems of a table in the checker's order (by hue, kind, then index), each shown as the line
// `check` prints for it with the hue's name after it. The list is held as plain records and its texts
// are made only for the rows in view, so that a million problems cost no more than their records.
class TProblemList : public QAbstractListModel
{
    Q_OBJECT
public:
    TProblemList(const THueDocument &document, QObject *parent);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;

    const std::vector<THueProblem> &Problems() const { return m_problems; }
    void SetProblems(std::vector<THueProblem> problems);
    // The row that holds problem, or -1.
    int RowOf(const THueProblem &problem) const;
    // The first row of a hue after hue, or before it (its last row), wrapping; -1 for an empty list.
    int RowAfter(qint64 hue) const;
    int RowBefore(qint64 hue) const;

    // Whether a comes before b in the list.
    static bool Before(const THueProblem &a, const THueProblem &b);

private:
    const THueDocument &m_doc;
    std::vector<THueProblem> m_problems;
};

// View > Problems: a dock beside the grid that lists every problem of the table, kept up to date as
// edits happen, and the grid's marks of the hues with problems. The checker belongs here, to the
// window's view of the document: it runs only while the dock is shown. The first check of a table
// runs through the progress runner; an edit re-checks only the hues it touched (and their
// near-copies), an edit of many hues through the progress runner too, once the event loop turns after
// the edit, for every edit made until then. Double-click or Enter on a problem, and Next and Previous
// Problem, go to its hue.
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

    void CheckWhole();
    void NoteHues(qint64 first, qint64 last);
    void NoteResize();
    void QueueRecheck();
    void RecheckDirty();
    void RecheckHues(qint64 first, qint64 last);
    void RecheckMany(qint64 first, qint64 last);
    void FollowSize();
    void Forget();
    void ShowResults();
    void ShowCancelled();
    void GoToRow(int row);

    THueDocument &m_doc;
    THuesGrid &m_grid;
    QWidget *m_window;
    TJobRunner m_run;
    std::unique_ptr<THueChecker> m_checker; // none while checks are off, running or cancelled
    TProblemList *m_list;
    QListView *m_view;
    QLabel *m_lblSummary;
    QAction *m_actProblems = nullptr;
    bool m_on = false;
    std::optional<TDirty> m_dirty; // set while a re-check waits for the event loop
};

} // namespace tint
