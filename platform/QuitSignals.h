#pragma once

#include <QObject>

class QSocketNotifier;

namespace tint {

// How a request to end the program came.
enum class TQuitRequest
{
    Interrupt, // SIGINT or SIGHUP: from a terminal, where someone may answer a question
    Terminate // SIGTERM: from the system (a shutdown, say), where no one may be there to answer
};

// Turns the signals that ask the program to end (SIGTERM, SIGINT, SIGHUP) into a Qt signal on the
// GUI thread, so that the window can close as it does for the user. From a request until Rearm(), a
// second one ends the program at once with the signal's default action, as a program that is asking
// a question is expected to do. One at a time; on systems without these signals it does nothing.
class TQuitSignals : public QObject
{
    Q_OBJECT
public:
    explicit TQuitSignals(QObject *parent = nullptr);
    ~TQuitSignals() override;
    TQuitSignals(const TQuitSignals &) = delete;
    TQuitSignals &operator=(const TQuitSignals &) = delete;

    // Takes requests again, once one has been answered without ending the program.
    void Rearm();

signals:
    void QuitRequested(tint::TQuitRequest request);

private:
    void ReadRequests();

    int m_readEnd = -1;
    QSocketNotifier *m_notifier = nullptr;
};

} // namespace tint
