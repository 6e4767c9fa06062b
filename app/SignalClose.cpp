#include "SignalClose.h"

#include "Hues.h"
#include "platform/ProgressRun.h"
#include "platform/QuitSignals.h"

#include <QApplication>

namespace tint {

void CloseOnQuitSignals(TQuitSignals &requests, TfrmHues &window)
{
    QObject::connect(
        &requests, &TQuitSignals::QuitRequested, &window, [&requests, &window](TQuitRequest request) {
            CancelWorkFor(&window);
            // The close waits until the cancelled work has stopped, as every command does.
            RunWhenNoWork(&window, [&requests, &window, request] {
                if (request == TQuitRequest::Terminate)
                    window.CloseForTermination();
                else
                    window.close();
                // While a question is still up (a close that was asking already, which refuses this
                // one, or a box from before), the next request ends the program at once.
                if (window.isVisible() && !QApplication::activeModalWidget())
                    requests.Rearm();
            });
        });
}

} // namespace tint
