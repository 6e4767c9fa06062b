#include "SignalClose.h"

#include "Hues.h"
#include "platform/ProgressRun.h"
#include "platform/QuitSignals.h"

#include <QApplication>

namespace tint {

namespace {

// Takes requests again once the window stays open with no question up. While a question is up (a
// close that was asking already, which refuses this one, or a box from before), the next request
// ends the program at once; the signals are armed again when the last question has gone.
void RearmOnceAnswered(TQuitSignals &requests, TfrmHues &window)
{
    if (!window.isVisible())
        return; // the program is ending
    QWidget *question = QApplication::activeModalWidget();
    if (!question) {
        requests.Rearm();
        return;
    }
    // Queued, so that a close that asked has ended, and hidden the window if it closed, by then.
    QObject::connect(
        question, &QObject::destroyed, &window, [&requests, &window] { RearmOnceAnswered(requests, window); },
        Qt::QueuedConnection);
}

} // namespace

void CloseOnQuitSignals(TQuitSignals &requests, TfrmHues &window)
{
    QObject::connect(
        &requests, &TQuitSignals::QuitRequested, &window, [&requests, &window](TQuitRequest request) {
            CancelWorkFor(&window);
            // The close waits until the cancelled work has stopped, as every command does.
            RunWhenNoWork(&window, [&requests, &window, request] {
                // Once the program is ending, a second request ends it at once.
                if (request == TQuitRequest::Terminate && window.CloseForTermination())
                    return;
                if (request == TQuitRequest::Interrupt)
                    window.close();
                RearmOnceAnswered(requests, window);
            });
        });
}

} // namespace tint
