#pragma once

#include <QCoreApplication>
#include <QString>

#include <new>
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

// Raised when the user cancels long work: a load or save, an import or export, a copy to the
// clipboard, a search, a check or a fix. It unwinds the command like an error, so that nothing is
// half done, but the error box passes over it: the user asked for it.
class TintCancelled : public std::exception
{
public:
    const char *what() const noexcept override { return "cancelled"; }
};

// The error of work that ran out of memory: "Not enough memory to <work>", work being what the user
// asked for in words such as "open the picture big.png".
inline TintError OutOfMemory(const QString &work)
{
    return TintError(QCoreApplication::translate("TintError", "Not enough memory to %1").arg(work));
}

// Runs work, turning a std::bad_alloc inside it into OutOfMemory(name): a picture or a table too large
// for the memory there is ends the command with a message that says which work it was, never with an
// abort or a bare "std::bad_alloc". Each command names its work once, here.
template<class Work> decltype(auto) NamingWork(const QString &name, Work &&work)
{
    try {
        return work();
    } catch (const std::bad_alloc &) {
        throw OutOfMemory(name);
    }
}

} // namespace tint
