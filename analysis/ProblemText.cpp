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

// A number, or a run of them, written at to: returns where it ends.
constexpr qsizetype MostRunLength = 2 * 20 + 1;
QChar *PutNumber(QChar *to, qint64 n)
{
    std::array<char, 20> digits;
    const char *const end = std::to_chars(digits.data(), digits.data() + digits.size(), n).ptr;
    return std::transform(
        static_cast<const char *>(digits.data()), end, to, [](char c) { return QChar(QLatin1Char(c)); });
}

QChar *PutRun(QChar *to, qint64 first, qint64 last)
{
    to = PutNumber(to, first);
    if (first == last)
        return to;
    *to++ = u'-';
    return PutNumber(to, last);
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
    QString text(MostRunLength, Qt::Uninitialized);
    text.resize(PutRun(text.data(), first, last) - text.constData());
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
    cut.wordsLength = sentence.size() - 2 * qsizetype(cut.numbers.size());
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
    // Moved in, never copied: a copy that runs out of memory would leave a half-made entry behind.
    if (found == sentences.end())
        found = sentences.emplace(others, Cut(CopySentence(problem.exact, others)));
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
    // Written in place, in room for the words and the longest numbers, then cut to what was written:
    // a line costs no call for each of its parts.
    line.resize(sentence.wordsLength + qsizetype(sentence.numbers.size()) * MostRunLength);
    QChar *to = line.data();
    for (std::size_t i = 0; i < sentence.numbers.size(); ++i) {
        to = std::copy(sentence.words[i].cbegin(), sentence.words[i].cend(), to);
        if (sentence.numbers[i] == 0)
            to = PutNumber(to, problem.hue);
        else if (copy)
            to = PutNumber(to, problem.other);
        else
            to = PutRun(to, problem.first, problem.last);
    }
    to = std::copy(sentence.words.back().cbegin(), sentence.words.back().cend(), to);
    line.resize(to - line.constData());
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
