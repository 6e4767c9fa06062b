#include "ProblemText.h"

#include <QCoreApplication>
#include <QStringList>

#include <algorithm>
#include <array>
#include <charconv>

namespace tint {

namespace {

// This file's texts, written TProblemText::tr("..."), where lupdate reads them with their context
// "ProblemText".
struct TProblemText
{
    Q_DECLARE_TR_FUNCTIONS(ProblemText)
};

void AppendNumber(QString &text, qint64 n)
{
    std::array<char, 24> digits;
    const char *end = std::to_chars(digits.data(), digits.data() + digits.size(), n).ptr;
    text.append(QLatin1StringView(digits.data(), end));
}

void AppendRun(QString &text, qint64 first, qint64 last)
{
    AppendNumber(text, first);
    if (first == last)
        return;
    text.append(QLatin1Char('-'));
    AppendNumber(text, last);
}

// The sentence of a step problem, its hue and colours still to be filled in.
QString StepSentence(TProblemKind kind)
{
    switch (kind) {
    case TProblemKind::Collapsed:
        return TProblemText::tr("hue %1: colours %2 are one colour");
    case TProblemKind::Reversed:
        return TProblemText::tr("hue %1: the lightness runs backwards over colours %2");
    case TProblemKind::Jump:
    case TProblemKind::NearCopy: // not a step problem, and never asked for
        break;
    }
    return TProblemText::tr("hue %1: a jump over colours %2");
}

// The sentence of a hue with copies, its hue and nearest copy still to be filled in.
QString CopySentence(bool exact, qint64 others)
{
    if (others == 0)
        return exact ? TProblemText::tr("hue %1 is an exact copy of hue %2")
                     : TProblemText::tr("hue %1 is a near-copy of hue %2");
    // The count goes in first: %Ln would otherwise take the hues' numbers in.
    return exact
        ? TProblemText::tr("hue %1 is an exact copy of hue %2 and %Ln other(s)", nullptr, int(others))
        : TProblemText::tr("hue %1 is a near-copy of hue %2 and %Ln other(s)", nullptr, int(others));
}

// The number of the placeholder %1 or %2 at i, or 0 for any other use of a percent sign.
int PlaceholderAt(const QString &sentence, qsizetype i)
{
    if (i + 1 >= sentence.size())
        return 0;
    const int number = sentence[i + 1].digitValue();
    const bool twoDigits = i + 2 < sentence.size() && sentence[i + 2].isDigit();
    return (number == 1 || number == 2) && !twoDigits ? number : 0;
}

} // namespace

QString RunText(qint64 first, qint64 last)
{
    QString text;
    AppendRun(text, first, last);
    return text;
}

QString ProblemText(const THueProblem &problem)
{
    if (problem.kind == TProblemKind::NearCopy)
        return CopySentence(problem.exact, problem.count - 1).arg(problem.hue).arg(problem.other);
    return StepSentence(problem.kind).arg(problem.hue).arg(RunText(problem.first, problem.last));
}

TProblemTexts::TProblemTexts()
    : m_stepSentences {Cut(StepSentence(TProblemKind::Collapsed)), Cut(StepSentence(TProblemKind::Reversed)),
        Cut(StepSentence(TProblemKind::Jump))}
    , m_alone {Cut(CopySentence(false, 0)), Cut(CopySentence(true, 0))}
{ }

TProblemTexts::TSentence TProblemTexts::Cut(const QString &sentence)
{
    TSentence cut;
    qsizetype wordsFrom = 0;
    for (qsizetype i = 0; i < sentence.size(); ++i) {
        if (sentence[i] != u'%')
            continue;
        const int placeholder = PlaceholderAt(sentence, i);
        // Any other percent sign could take part in QString::arg's numbering.
        if (placeholder == 0)
            return {};
        cut.words.push_back(sentence.mid(wordsFrom, i - wordsFrom));
        cut.numbers.push_back(placeholder - 1);
        wordsFrom = i + 2;
        ++i;
    }
    cut.words.push_back(sentence.mid(wordsFrom));
    // Each of the two numbers, or arg would put the second where the first is missing.
    cut.cut = std::count(cut.numbers.begin(), cut.numbers.end(), 0) > 0
        && std::count(cut.numbers.begin(), cut.numbers.end(), 1) > 0;
    return cut;
}

const TProblemTexts::TSentence &TProblemTexts::NearCopySentence(const THueProblem &problem)
{
    const qint64 others = problem.count - 1;
    if (others == 0)
        return m_alone[problem.exact];
    QHash<qint64, TSentence> &sentences = m_withOthers[problem.exact];
    auto found = sentences.find(others);
    if (found == sentences.end())
        found = sentences.insert(others, Cut(CopySentence(problem.exact, others)));
    return *found;
}

void TProblemTexts::Make(const THueProblem &problem, QString &line)
{
    const bool copy = problem.kind == TProblemKind::NearCopy;
    const TSentence &sentence = copy ? NearCopySentence(problem) : m_stepSentences[std::size_t(problem.kind)];
    if (!sentence.cut) {
        line = ProblemText(problem);
        return;
    }
    line.resize(0);
    for (std::size_t i = 0; i < sentence.numbers.size(); ++i) {
        line += sentence.words[i];
        if (sentence.numbers[i] == 0)
            AppendNumber(line, problem.hue);
        else if (copy)
            AppendNumber(line, problem.other);
        else
            AppendRun(line, problem.first, problem.last);
    }
    line += sentence.words.back();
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
