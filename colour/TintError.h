#pragma once

#include <QString>
#include <stdexcept>

namespace tint {

// The one exception type of the core: a message meant for the user, shown as it stands by the
// application's error box. Commands raise it and never catch it.
class TintError : public std::runtime_error
{
public:
    explicit TintError(const QString &message)
        : std::runtime_error(message.toStdString())
        , m_message(message)
    { }

    const QString &message() const noexcept { return m_message; }

private:
    QString m_message;
};

} // namespace tint
