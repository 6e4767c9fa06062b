#include "ProblemText.h"

#include <QCoreApplication>
#include <QStringList>

namespace tint {

namespace {

// This file's texts, written TProblemText::tr("..."), where lupdate reads them with their context
// "ProblemText".
struct TProblemText
{
    Q_DECLARE_TR_FUNCTIONS(ProblemText)
};

} // namespace

QString RunText(qint64 first, qint64 last)
{
    return first == last ? QString::number(first) : QStringLiteral("%1-%2").arg(first).arg(last);
}

QString ProblemText(const THueProblem &problem)
{
    const QString colors = RunText(problem.first, problem.last);
    switch (problem.kind) {
    case TProblemKind::Collapsed:
        return TProblemText::tr("hue %1: colours %2 are one colour").arg(problem.hue).arg(colors);
    case TProblemKind::Reversed:
        return TProblemText::tr("hue %1: the lightness runs backwards over colours %2")
            .arg(problem.hue)
            .arg(colors);
    case TProblemKind::Jump:
        return TProblemText::tr("hue %1: a jump over colours %2").arg(problem.hue).arg(colors);
    case TProblemKind::NearCopy:
        break;
    }
    const qint64 others = problem.count - 1;
    if (others == 0) {
        return (problem.exact ? TProblemText::tr("hue %1 is an exact copy of hue %2")
                              : TProblemText::tr("hue %1 is a near-copy of hue %2"))
            .arg(problem.hue)
            .arg(problem.other);
    }
    // The count goes in first: %Ln would otherwise take the hues' numbers in.
    return (problem.exact
            ? TProblemText::tr("hue %1 is an exact copy of hue %2 and %Ln other(s)", nullptr, int(others))
            : TProblemText::tr("hue %1 is a near-copy of hue %2 and %Ln other(s)", nullptr, int(others)))
        .arg(problem.hue)
        .arg(problem.other);
}

QString GroupText(const TCopyGroup &group)
{
    QStringList hues;
    for (const qint64 hue : group.firstHues)
        hues << QString::number(hue);
    if (group.count > qint64(group.firstHues.size()))
        hues << QStringLiteral("...");
    const int count = int(group.count);
    return (group.exact
            ? TProblemText::tr("%Ln hue(s) are exact copies of each other: hues %1", nullptr, count)
            : TProblemText::tr("%Ln hue(s) are near-copies of each other: hues %1", nullptr, count))
        .arg(hues.join(QStringLiteral(", ")));
}

} // namespace tint
