#include "ProblemText.h"

#include <QCoreApplication>

namespace tint {

namespace {

// This file's texts, written TProblemText::tr("..."), where lupdate reads them with their context
// "ProblemText".
struct TProblemText
{
    Q_DECLARE_TR_FUNCTIONS(ProblemText)
};

} // namespace

QString ProblemText(const THueProblem &problem)
{
    const QString colors = problem.first == problem.last
        ? QString::number(problem.first)
        : QStringLiteral("%1-%2").arg(problem.first).arg(problem.last);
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
    return (problem.exact ? TProblemText::tr("hue %1 and hue %2 are exact copies")
                          : TProblemText::tr("hue %1 and hue %2 are near-copies"))
        .arg(problem.hue)
        .arg(problem.other);
}

} // namespace tint
