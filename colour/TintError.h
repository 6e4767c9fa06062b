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

// Raised when the user cancels a long load or save. It unwinds the command like an error, so that
// nothing is half done, but the error box passes over it: the user asked for it.
class TintCancelled : public std::exception
{
public:
    const char *what() const noexcept override { return "cancelled"; }
};

} // namespace tint
