#include "ErrorBox.h"

#include "base/TextEscape.h"
#include "base/TintError.h"

#include <QCoreApplication>
#include <QMessageBox>

namespace tint {

QString ErrorBoxText(const QString &message)
{
    if (!message.isEmpty() && message.back() > QLatin1Char('.'))
        return message + QLatin1Char('.');
    return message;
}

void ShowException(const std::exception &error)
{
    if (dynamic_cast<const TintCancelled *>(&error))
        return;
    const auto *own = dynamic_cast<const TintError *>(&error);
    // Memory that ran out in a command that did not name its work (see NamingWork) still says what
    // happened, never the bare "std::bad_alloc".
    const bool outOfMemory = dynamic_cast<const std::bad_alloc *>(&error) != nullptr;
    const QString message = own ? own->message()
        : outOfMemory ? OutOfMemory(QCoreApplication::translate("ErrorBox", "finish the command")).message()
                      : QString::fromLocal8Bit(error.what());
    // Plain text with its controls escaped: a message may quote a file, which must not be read as
    // markup or carry control characters into the box.
    QMessageBox box(QMessageBox::Critical, QCoreApplication::applicationName(),
        ErrorBoxText(EscapeControls(message, TLineBreaks::Keep)), QMessageBox::Ok);
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

} // namespace tint
