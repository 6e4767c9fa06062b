#pragma once

#include "HueChecker.h"

#include <QHash>
#include <QString>

#include <array>
#include <vector>

namespace tint {

// A run of numbers, both ends included, as the reports write it: "7", or "3-5".
QString RunText(qint64 first, qint64 last);

// The line that tells a ramp problem: "hue 12: colours 3-5 are one colour", "hue 12 is a near-copy of
// hue 340 and 2 others".
QString ProblemText(const THueProblem &problem);
// The line that tells a group: "3 hues are near-copies of each other: hues 12, 13, 340", its first
// hues followed by ", ..." when there are more.
QString GroupText(const TCopyGroup &group);

// The lines of ProblemText for a report of millions of problems: each sentence is translated once
// (a near-copy's once for each count it is said with) and cut at its %1 and %2, so that a line costs
// its numbers and one copy of its words, without a translator's look-up or QString::arg's parsing.
// The lines are ProblemText's to the letter; a translation with placeholders of another form (%L1,
// %3) is filled in by ProblemText itself.
class TProblemTexts
{
public:
    TProblemTexts();

    // ProblemText(problem), written over line, which keeps its room from one line to the next.
    void Make(const THueProblem &problem, QString &line);

private:
    // A sentence cut at its placeholders: words, the first or second number, words...
    struct TSentence
    {
        std::vector<QString> words; // one more than the numbers
        std::vector<int> numbers; // 0 for the first (%1), 1 for the second (%2)
        qsizetype wordsLength = 0;
        bool cut = false; // false when only QString::arg fills it in exactly
    };
    static TSentence Cut(const QString &sentence);
    const TSentence &NearCopySentence(const THueProblem &problem);

    std::array<TSentence, 3> m_stepSentences; // collapsed, reversed, jump
    std::array<TSentence, 2> m_alone; // near, exact copy with no other
    std::array<QHash<qint64, TSentence>, 2> m_withOthers; // by the count of others
};

} // namespace tint
