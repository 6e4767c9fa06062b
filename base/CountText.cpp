#include "CountText.h"

#include <QLocale>

namespace tint {

QString CountText(qint64 count, const QString &one, const QString &many)
{
    return (count == 1 ? one : many).arg(QLocale().toString(count));
}

} // namespace tint
