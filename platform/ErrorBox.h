#pragma once

#include <QString>

#include <exception>

namespace tint {

// The text of the error box: the message, with "." appended when its last character sorts after
// the full stop.
QString ErrorBoxText(const QString &message);

// Shows an exception in the application's error box: stop icon, one OK button, the application's
// name as caption. Blocks until the box is closed. A cancelled command shows nothing: the user
// asked for it. Memory that ran out where no command named its work (NamingWork in
// base/TintError.h) shows "Not enough memory to finish the command.".
void ShowException(const std::exception &error);

// Runs one command and shows whatever it throws in the error box; the program carries on. Every
// entry point from the event loop into a command goes through here, because exceptions must not
// unwind through Qt's event dispatch.
template<class Command> void Guarded(Command &&command) noexcept
{
    try {
        command();
    } catch (const std::exception &error) {
        ShowException(error);
    }
}

} // namespace tint
