#pragma once

#include "analysis/HueChecker.h"

#include <QAbstractItemView>
#include <QAbstractListModel>
#include <QHash>
#include <QStaticText>

#include <limits>
#include <vector>

namespace tint {

class THueDocument;

// The problems of a table in the checker's order (by hue, kind, then index), each shown as the line
// `check` prints for it with the hue's name after it; only those of the kinds the filter lets through,
// and of one hue if it says so. The list holds no problem: per hue the number of its rows, and per
// block of hues how many rows lie before it, so that a row is found from its number in a search of
// the blocks and a short scan of one, and its problem is asked of the checker when it is shown. A few
// bytes a hue, where the problems of a million hues would take gigabytes.
class TProblemList : public QAbstractListModel
{
    Q_OBJECT
public:
    TProblemList(const THueDocument &document, QObject *parent);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;

    // Lists checker's problems, which must outlive its use here; nullptr lists none, while no answer
    // is known. Resets the list, unless it listed none and is to list none.
    void Show(const THueChecker *checker);
    const THueChecker *Checker() const { return m_checker; }
    // Follows a recheck of the checker shown, which changed the problems of hues (sorted) and may
    // have followed a table that grew or shrank: hue by hue, rows are removed or inserted for the
    // difference and the rest told of as changed, so that every other row keeps its index.
    void Follow(const std::vector<qint64> &hues);
    // Lets through the problems of kinds only, and with hue >= 0 those of that hue only.
    void SetFilter(TProblemKinds kinds, qint64 hue);
    bool Filtered() const { return m_kinds != AllProblemKinds || m_onlyHue >= 0; }

    // The problems of every kind in the table, listed or not.
    qint64 ProblemCount() const { return m_problems; }
    THueProblem ProblemAt(int row) const;
    // The row that holds problem (the same kind and run of the same hue; for a copy, its relation),
    // or -1.
    int RowOf(const THueProblem &problem) const;
    // The first row of a hue from hue on, or -1 past the last.
    int RowFrom(qint64 hue) const;
    // The first row of a hue after hue, or before it (its last row), wrapping; -1 for an empty list.
    int RowAfter(qint64 hue) const;
    int RowBefore(qint64 hue) const;

    // Whether a and b are one problem, told again after a recheck.
    static bool SameProblem(const THueProblem &a, const THueProblem &b);

private:
    static constexpr qint64 BlockHues = 1024;

    int CountOf(qint64 hue) const;
    int AllOf(qint64 hue) const;
    void Recount();
    void Resize(qint64 hues);
    void Touch(qint64 hue);
    void Shift(qint64 hue, qint64 rows);
    void Settle() const;
    qint64 FirstRowOf(qint64 hue) const;
    // The hue of row and which of its listed problems it is.
    std::pair<qint64, int> Locate(qint64 row) const;

    const THueDocument &m_doc;
    const THueChecker *m_checker = nullptr;
    TProblemKinds m_kinds = AllProblemKinds;
    qint64 m_onlyHue = -1;
    // Per hue: its rows in the list, and while a filter leaves some out, its problems of every kind
    // (else its rows): a byte a hue each is room enough.
    static_assert(MostProblemsOfAHue <= std::numeric_limits<quint8>::max());
    std::vector<quint8> m_rows;
    std::vector<quint8> m_all;
    // The rows before each block of BlockHues hues, and all of them at the end; right up to the end
    // of the first m_settled blocks, the rest made again when next asked for.
    mutable std::vector<qint64> m_blockStart {0};
    mutable std::size_t m_settled = 0;
    qint64 m_rowCount = 0;
    qint64 m_problems = 0;
};

// The view of the list: rows of one height, one column, a row's place its number times the height,
// so that showing or changing a list of millions of rows costs no more than one of a few. (QListView
// keeps a position for every row and makes them all again after each insertion or removal: a
// quarter of a second on every edit of a table with fifteen million problems.) The scroll bar goes
// by rows.
class TRowsView : public QAbstractItemView
{
    Q_OBJECT
public:
    explicit TRowsView(QWidget *parent);

    void setModel(QAbstractItemModel *model) override;
    QRect visualRect(const QModelIndex &index) const override;
    void scrollTo(const QModelIndex &index, ScrollHint hint = EnsureVisible) override;
    QModelIndex indexAt(const QPoint &point) const override;

protected:
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;
    int horizontalOffset() const override { return 0; }
    int verticalOffset() const override;
    bool isIndexHidden(const QModelIndex &) const override { return false; }
    void setSelection(const QRect &rect, QItemSelectionModel::SelectionFlags flags) override;
    QRegion visualRegionForSelection(const QItemSelection &selection) const override;
    void paintEvent(QPaintEvent *event) override;
    void updateGeometries() override;
    void scrollContentsBy(int dx, int dy) override;
    void changeEvent(QEvent *event) override;

private:
    int Rows() const;
    int TopRow() const;
    // The rows the viewport holds whole, at least one.
    int RowsInView() const;
    QRect RowRect(int row) const;
    void FitRowHeight();
    const QStaticText &LineOf(const QString &text, int width);

    static constexpr qsizetype LinesKept = 512;
    int m_rowHeight = 1;
    QHash<QString, QStaticText> m_lines;
    int m_linesWidth = 0;
};

} // namespace tint
