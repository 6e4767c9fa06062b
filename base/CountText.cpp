#include "CountText.h"

#include <QLocale>

#include <limits>

namespace tint {

namespace {

// The text with each {singular|plural} replaced by the form for the count. Only the untranslated
// English text has braces; a translation's text is already in the form for the count.
QString EnglishForms(qint64 count, QStringView text)
{
    QString words;
    qsizetype from = 0;
    for (;;) {
        const qsizetype open = text.indexOf(QLatin1Char('{'), from);
        const qsizetype bar = open < 0 ? -1 : text.indexOf(QLatin1Char('|'), open);
        const qsizetype close = bar < 0 ? -1 : text.indexOf(QLatin1Char('}'), bar);
        if (close < 0)
            break;
        words += text.sliced(from, open - from);
        words += count == 1 ? text.sliced(open + 1, bar - open - 1) : text.sliced(bar + 1, close - bar - 1);
        from = close + 1;
    }
    words += text.sliced(from);
    return words;
}

} // namespace

QString CountText(qint64 count, const QString &text)
{
    return EnglishForms(count, text).arg(QLocale().toString(count));
}

int CountForm(qint64 count)
{
    constexpr qint64 nineDigits = 1000000000;
    const qint64 size = count < 0 ? -count : count;
    return int(size <= std::numeric_limits<int>::max() ? size : size % nineDigits + nineDigits);
}

} // namespace tint
