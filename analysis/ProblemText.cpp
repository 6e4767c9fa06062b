#include "ProblemText.h"

#include <QCoreApplication>

namespace tint {

namespace {

QString tr(const char *text)
{
    return QCoreApplication::translate("ProblemText", text);
}

} // namespace

QString ProblemText(const THueProblem &problem)
{
    const QString colors = problem.first == problem.last
        ? QString::number(problem.first)
        : QStringLiteral("%1-%2").arg(problem.first).arg(problem.last);
    switch (problem.kind) {
    case TProblemKind::Collapsed:
        return tr("hue %1: colours %2 are one colour").arg(problem.hue).arg(colors);
    case TProblemKind::Reversed:
        return tr("hue %1: the lightness runs backwards over colours %2").arg(problem.hue).arg(colors);
    case TProblemKind::Jump:
        return tr("hue %1: a jump over colours %2").arg(problem.hue).arg(colors);
    case TProblemKind::NearCopy:
        break;
    }
    return (
        problem.exact ? tr("hue %1 and hue %2 are exact copies") : tr("hue %1 and hue %2 are near-copies"))
        .arg(problem.hue)
        .arg(problem.other);
}

} // namespace tint
